// The road alignment takes a road design cross-section where it takes any road cross-section:
// a section built of a roadway chain answers PointAtStationOffset through the road interface.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/geometry/alignment/tests/StubRoadEngine.h"
#include "app/geometry/road/RoadwayXSection.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A section across a road running along +x: positive offsets to the right of travel (-y), its
// elevations from one roadway's chain.
class ChainSection : public CRoadXSection {
 public:
  explicit ChainSection(double station) : m_station(station), m_roadway(new CRoadwayXSection(CString(u"Main"), 0)) {
    ZtRefPtr<CRoadXSectionSegment> road(new CRoadXSectionSegment(kRoadSegment, false));
    for (double x : {-3.5, 0.0, 3.5}) {
      CLocation world;
      SectionToWorld(world, CLocation(x, 10.0 - std::fabs(x) * 0.02));
      road->AddNode(ZtRefPtr<CRoadXSectionNode>(new CRoadXSectionNode(-1, CLocation(x, 10.0 - std::fabs(x) * 0.02), world)));
    }
    m_roadway->AddSegment(road);
  }
  double GetDirection() const override { return 3.0 * kPi / 2.0; }
  bool PointAtOffset(double offset, CLocation& point) const override {
    const double z = m_roadway->GetElevationAtOffset(offset);
    if (!IsValidValue(z)) return false;
    SectionToWorld(point, CLocation(offset, z));
    return true;
  }
  void SectionToWorld(CLocation& world, const CLocation& section) const override {
    world = CLocation(m_station, -section.x, section.y);
  }

 private:
  double m_station;
  ZtRefPtr<CRoadwayXSection> m_roadway;
};

// A road along +x from 0 to 200 whose sections are chain sections.
class ChainRoad : public marvek::testing::StubRoadEngine {
 public:
  double GetEndStation() const override { return 200.0; }
  bool PointAtStation(double station, CLocation& point, double& direction) const override {
    if (station < 0.0 || station > 200.0) return false;
    point = CLocation(station, 0.0, 10.0);
    direction = 0.0;
    return true;
  }
  ZtRefPtr<CRoadCrossSection> GetCrossSectionAt(double station) const override {
    return ZtRefPtr<CRoadCrossSection>(new ChainSection(station));
  }
};

TEST(RoadXSectionAlignment, TheRoadAlignmentTakesARoadDesignSection) {
  ChainRoad road;
  CRoadEngine* before = SetCurrentRoadEngine(&road);
  ZtRefPtr<CRoadingAlignment> alignment(new CRoadingAlignment);
  const struct {
    double offset, y, z, direction;
  } cases[] = {{2.0, -2.0, 9.96, 3.0 * kPi / 2.0}, {-3.5, 3.5, 9.93, kPi / 2.0}};
  for (const auto& c : cases) {
    CLocation point;
    double direction = -1.0;
    alignment->PointAtStationOffset(point, 50.0, c.offset, nullptr, &direction);
    ASSERT_TRUE(point.IsValid()) << c.offset;
    EXPECT_NEAR(point.x, 50.0, 1e-12);
    EXPECT_NEAR(point.y, c.y, 1e-12) << c.offset;
    EXPECT_NEAR(point.z, c.z, 1e-12) << "the roadway's elevation at the offset";
    EXPECT_NEAR(direction, c.direction, 1e-12) << c.offset;
  }
  SetCurrentRoadEngine(before);
}

}  // namespace
