#pragma once
// The roads of the loaded road design as the road selection asks for them: which roads there are,
// which one is open, and the open road's plan line, location and first cross-section. The road
// design's road object implements it and installs itself while a road design is loaded
// (SetCurrentRoadProject); until then, and in the field program before the road design exists,
// there is none. Tests install a fake.

#include <cstdint>
#include <memory>
#include <vector>

#include "common/values/RefCount.h"
#include "platform/core/CString.h"

class CDxf2dEntity;
class CRoadCrossSection;
struct CLocation;

namespace marvek::modes {

class CRoadProject {
 public:
  virtual ~CRoadProject();

  virtual int GetRoadCount() const = 0;
  // Opens road `index` (from 0) in the road design; false when it cannot be opened.
  virtual bool OpenRoad(int index) = 0;
  virtual void CloseRoad() = 0;
  // False when no road is open.
  virtual bool GetOpenRoadIndex(int& index) const = 0;
  virtual bool GetRoadName(int index, CString& name) const = 0;
  // The handle of the open road's horizontal alignment (roads may share one); false when no
  // road is open.
  virtual bool GetAlignmentHandle(std::uintptr_t& handle) const = 0;
  // The open road's station and offset of the position; false when it cannot be located.
  virtual bool GetStationOffset(const CLocation& position, double& station, double& offset) const = 0;
  // The plan entities of road `index`'s horizontal alignment, in world coordinates; the
  // caller's to keep.
  virtual void GetPlanEntities(std::vector<std::unique_ptr<CDxf2dEntity>>& entities, int index) = 0;
  // The station of the open road's first cross-section.
  virtual double GetStartStation() const = 0;
  // The open road's cross-section at the station (its point at offset 0 is the centre-line
  // point); none where it has none.
  virtual ZtRefPtr<CRoadCrossSection> GetCrossSectionAt(double station) const = 0;
  // The text number of the road engine's last error; 0 when it has none.
  virtual int GetLastErrorTextId() const = 0;
};

// The road design's roads; null while no road design is loaded.
CRoadProject* GetCurrentRoadProject() noexcept;
// Installs the roads (not owned; null: none) and returns the ones installed before.
CRoadProject* SetCurrentRoadProject(CRoadProject* project) noexcept;

}  // namespace marvek::modes
