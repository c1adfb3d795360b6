#pragma once
// What the road tests share: a straight road and its cross-sections.

#include <utility>
#include <vector>

#include "app/foundation/values/Extents2D.h"
#include "app/geometry/alignment/tests/StubRoadEngine.h"
#include "app/modes/map/SectionView.h"
#include "app/modes/pickers/StationPicker.h"

namespace marvek::fieldwork::testing {

// A road running east along y = 0 at elevation 100: station = x, offset = -y (right positive).
class EastRoad : public marvek::testing::StubRoadEngine {
 public:
  double GetEndStation() const override { return 1000.0; }
  bool StationOffsetOfPoint(const CLocation& p, double& station, double& offset) const override {
    station = p.x;
    offset = -p.y;
    return true;
  }
  bool PointAtStation(double station, CLocation& point, double& direction) const override {
    point = CLocation(station, 0.0, 100.0);
    direction = 1.5 * 3.14159265358979323846;  // towards positive offsets: south
    return true;
  }
};

// A road cross-section at any station: a crowned carriageway with shoulders, offsets -6 to 6.
class CrownedSection : public CMapCrossSection {
 public:
  explicit CrownedSection(double station) : m_station(station) {}
  int GetSegmentCount() const override { return 1; }
  void GetNodes(int, int, std::vector<CSectionNode>& out) const override {
    out.clear();
    for (const auto& [offset, z] : {std::pair{-6.0, 99.5}, {-3.5, 100.0}, {0.0, 100.1}, {3.5, 100.0}, {6.0, 99.5}}) {
      CSectionNode node;
      node.section = CLocation(offset, z);
      node.world = CLocation(m_station, -offset, z);
      out.push_back(node);
    }
  }
  Extents2D GetExtents() const override {
    Extents2D box;
    box.Set(6.0, -6.0, 99.5, 100.1);
    return box;
  }

 private:
  double m_station;
};

class SectionHooks : public CStationPickerHooks {
 public:
  SectionHooks() : m_previous(SetStationPickerHooks(this)) {}
  ~SectionHooks() override { SetStationPickerHooks(m_previous); }
  bool HasRoadCrossSections() override { return true; }
  ZtRefPtr<CMapCrossSection> RoadSectionAt(double station) override {
    return ZtRefPtr<CMapCrossSection>(new CrownedSection(station));
  }

 private:
  CStationPickerHooks* m_previous;
};

}  // namespace marvek::fieldwork::testing
