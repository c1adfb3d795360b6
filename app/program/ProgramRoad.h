#pragma once
// The program's road design: the road object of the open design (CVexlibRoad, made for a design
// folder that holds a road project) and its answers to the layers below while it is open: the
// current road of the road alignment, the road selection's roads, the map's road design and the
// station boxes' start station. Closing the design puts every hook back at "no road".
// User-interface thread only.

#include <memory>

#include "platform/core/CString.h"

class CVexlibRoad;
class RoadProjectFactoryInstaller;
class VexlibSectionFactoryInstaller;
struct CLocation;

namespace marvek::program {

class ProgramRoad {
 public:
  // Installs the road objects' factory for design folders and their cross-sections' factory.
  ProgramRoad();
  ~ProgramRoad();
  ProgramRoad(const ProgramRoad&) = delete;
  ProgramRoad& operator=(const ProgramRoad&) = delete;

  // Opens the road project of the design folder; true also when it holds none (`loaded` false).
  // A project that does not open is reported (6815) and answers false.
  bool Load(const CString& designFolder, bool& loaded);
  void Close();
  CVexlibRoad* Current() const { return m_road.get(); }
  bool HasCrossSections() const;
  void SetStationInterval(double interval);
  double DesignElevationAt(const CLocation& point) const;

 private:
  class Answers;
  void Install();
  void Uninstall();

  std::unique_ptr<RoadProjectFactoryInstaller> m_factory;
  std::unique_ptr<VexlibSectionFactoryInstaller> m_sections;
  std::unique_ptr<CVexlibRoad> m_road;
  std::unique_ptr<Answers> m_answers;
};

}  // namespace marvek::program
