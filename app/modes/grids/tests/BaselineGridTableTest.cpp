#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/geometry/alignment/PolyAlignment.h"
#include "app/geometry/alignment/tests/FakeAlignment.h"
#include "app/modes/grids/BaselineGridTable.h"

namespace {

// A measured baseline through the points, every vertex a key point.
ZtRefPtr<CAlignment> Baseline(const std::vector<CLocation>& points) {
  ZtRefPtr<CPolyAlignment> line(new CPolyAlignment());
  line->SetFromPoints(points);
  line->SetOffsets(0.0, 0.0, 0.0, true);
  return ZtRefPtr<CAlignment>(line.Get());
}

// The instrument 20 m in front of the plane y = 0 and a reference point 20 m behind it: the sight
// line meets the plane half way between their heights.
CLocation Instrument(double height = 1.5) { return CLocation(5.0, -20.0, height); }
CPointLocation Reference(double height = 30.0) { return CPointLocation(CLocation(5.0, 20.0, height), u"R", u""); }

// An unfolded baseline that gives no station for any point.
class NoStationAlignment : public CPolyAlignment {
 public:
  bool StationOffsetOfPoint(const CLocation&, double&, double&, bool) const override { return false; }
};

class BaselineProbe : public CBaselineMapGridTable {
 public:
  void ForgetStations() {
    ZtRefPtr<CPolyAlignment> none(new NoStationAlignment());
    none->SetFromPoints({CLocation(0.0, 0.0, 0.0), CLocation(1.0, 0.0, 0.0)});
    m_unfolded = none;
  }
};

TEST(BaselineGridTableTest, OneSegmentGivesNoStationPlanesAndEveryCellLiesInThePlane) {
  CBaselineMapGridTable table;
  auto baseline = Baseline({CLocation(0.0, 0.0, 0.0), CLocation(10.0, 0.0, 2.0)});
  ASSERT_TRUE(table.CanBuildAlongAlignment(baseline, Reference(), Instrument()));
  ASSERT_TRUE(table.BuildAlongAlignment(baseline, Reference(), Instrument(), 1.0, 1.0));
  EXPECT_EQ(table.GetStationPlaneCount(), 0);
  EXPECT_EQ(table.GetColumnCount(), 10);
  EXPECT_EQ(table.GetRowCount(), 16);  // from 0 up to the crossing at 15.75
  EXPECT_NEAR(table.GetTopPoint().location.z, 15.75, 1e-9);
  EXPECT_TRUE(table.GetTopPoint().name.IsEmpty());
  for (int cell = 0; cell < table.GetCellCount(); ++cell) {
    CLocation world;
    ASSERT_TRUE(table.GetCellWorldPoint(cell, world)) << cell;
    EXPECT_NEAR(world.y, 0.0, 1e-9) << cell;
  }
  EXPECT_DOUBLE_EQ(baseline->GetStakingInterval(), 1.0);
}

TEST(BaselineGridTableTest, AStraightBaselineWithVerticesGivesPlanesThatDoNotTurn) {
  CBaselineMapGridTable table;
  auto baseline = Baseline({CLocation(0.0, 0.0, 0.0), CLocation(4.0, 0.0, 1.0), CLocation(7.0, 0.0, 0.5),
                            CLocation(10.0, 0.0, 2.0)});
  ASSERT_TRUE(table.BuildAlongAlignment(baseline, Reference(), Instrument(), 1.0, 1.0));
  ASSERT_EQ(table.GetStationPlaneCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(table.GetStationPlane(i).rotationSine, 0.0, 1e-12);
    EXPECT_NEAR(table.GetStationPlane(i).rotationCosine, 1.0, 1e-12);
  }
  for (int cell = 0; cell < table.GetCellCount(); ++cell) {
    CLocation world;
    ASSERT_TRUE(table.GetCellWorldPoint(cell, world));
    EXPECT_NEAR(world.y, 0.0, 1e-9) << cell;
  }
}

TEST(BaselineGridTableTest, ABentBaselineFoldsItsCellsOntoTheSecondLeg) {
  // Along +x for 10 m, then along +y for 10 m; the instrument stands outside the bend.
  CBaselineMapGridTable table;
  auto baseline = Baseline({CLocation(0.0, 0.0, 0.0), CLocation(10.0, 0.0, 0.0), CLocation(10.0, 10.0, 0.0)});
  const CLocation instrument(20.0, -20.0, 1.5);
  const CPointLocation reference(CLocation(0.0, 20.0, 10.0), u"", u"");
  ASSERT_TRUE(table.BuildAlongAlignment(baseline, reference, instrument, 2.0, 1.0));
  ASSERT_EQ(table.GetColumnCount(), 10);
  ASSERT_EQ(table.GetStationPlaneCount(), 1);
  // Column 7 stands 14 m along the unfolded line: 4 m up the second leg.
  CLocation world;
  ASSERT_TRUE(table.GetCellWorldPoint(7 * table.GetRowCount() + 1, world));
  EXPECT_NEAR(world.x, 10.0, 1e-9);
  EXPECT_NEAR(world.y, 4.0, 1e-9);
  // Column 2 stands on the first leg.
  ASSERT_TRUE(table.GetCellWorldPoint(2 * table.GetRowCount() + 1, world));
  EXPECT_NEAR(world.x, 4.0, 1e-9);
  EXPECT_NEAR(world.y, 0.0, 1e-9);
  // At depth: the across value of the given point in the second leg's plane.
  ASSERT_TRUE(table.GetCellWorldPointAtDepth(7 * table.GetRowCount() + 1, CLocation(12.5, 0.0, 0.0), world));
  EXPECT_NEAR(world.x, 12.5, 1e-9);
  EXPECT_NEAR(world.y, 4.0, 1e-9);
}

TEST(BaselineGridTableTest, TheSightLineMustNotMeetTheSurfaceBelowTheLowestPoint) {
  auto baseline = Baseline({CLocation(0.0, 0.0, 5.0), CLocation(10.0, 0.0, 6.0)});
  struct Case {
    double instrument;
    double reference;
    bool builds;
  };
  for (const Case t : {Case{4.0, 4.0, false}, Case{5.0, 5.0, true}, Case{4.0, 8.0, true}}) {
    CBaselineMapGridTable table;
    EXPECT_EQ(table.CanBuildAlongAlignment(baseline, Reference(t.reference), Instrument(t.instrument)), t.builds)
        << t.instrument;
    EXPECT_EQ(table.BuildAlongAlignment(baseline, Reference(t.reference), Instrument(t.instrument), 1.0, 1.0),
              t.builds)
        << t.instrument;
  }
}

TEST(BaselineGridTableTest, AKeyPointWithoutAnElevationRefusesBoth) {
  auto baseline = Baseline({CLocation(0.0, 0.0, 0.0), CLocation(4.0, 0.0, kNullValue), CLocation(10.0, 0.0, 2.0)});
  CBaselineMapGridTable table;
  EXPECT_FALSE(table.CanBuildAlongAlignment(baseline, Reference(), Instrument()));
  EXPECT_FALSE(table.BuildAlongAlignment(baseline, Reference(), Instrument(), 1.0, 1.0));
  EXPECT_EQ(table.GetCellCount(), 0);
}

TEST(BaselineGridTableTest, GroundCrossingsCloseTheCellsBelowThem) {
  // The ground rises with slope k: column 3 (3 m along) meets it at height 3k.
  struct Case {
    double heightAtColumn3;
    int closed;
  };
  for (const Case t : {Case{2.99995, 3}, Case{2.3, 2}, Case{3.0, 3}}) {
    const double k = t.heightAtColumn3 / 3.0;
    auto baseline = Baseline({CLocation(0.0, 0.0, 0.0), CLocation(10.0, 0.0, 10.0 * k)});
    CBaselineMapGridTable table;
    ASSERT_TRUE(table.BuildAlongAlignment(baseline, Reference(), Instrument(), 1.0, 1.0));
    const int rows = table.GetRowCount();
    for (int row = 0; row < rows; ++row)
      EXPECT_EQ(table.IsClosed(3 * rows + row), row < t.closed) << t.heightAtColumn3 << " row " << row;
    const std::vector<int> ground = table.GetGroundCells();
    ASSERT_EQ(ground.size(), 10u);
    EXPECT_EQ(ground[3], 3 * rows + t.closed);
    // The lowest open cell is measured at the ground point, the others at their corners.
    CLocation plane;
    ASSERT_TRUE(table.GetCellPlanePoint(3, t.closed, plane));
    EXPECT_NEAR(plane.x, 3.0, 1e-9);
    EXPECT_NEAR(plane.y, t.heightAtColumn3, 1e-9);
    ASSERT_TRUE(table.GetCellPlanePoint(3, t.closed + 1, plane));
    EXPECT_NEAR(plane.y, t.closed + 1.0, 1e-9);
    // Column 0 meets the ground at the grid's bottom: nothing closed, the ground cell is row 0.
    EXPECT_EQ(ground[0], 0);
  }
}

TEST(BaselineGridTableTest, GroundAboveTheGridClosesTheWholeColumn) {
  // The ground climbs to 20 m; the grid ends at the sight line's 15.75 m (16 rows).
  auto baseline = Baseline({CLocation(0.0, 0.0, 0.0), CLocation(10.0, 0.0, 20.0)});
  CBaselineMapGridTable table;
  ASSERT_TRUE(table.BuildAlongAlignment(baseline, Reference(), Instrument(), 1.0, 1.0));
  const int rows = table.GetRowCount();
  ASSERT_EQ(rows, 16);
  for (int row = 0; row < rows; ++row) EXPECT_TRUE(table.IsClosed(9 * rows + row)) << row;
  EXPECT_EQ(table.FindNextCell(9 * rows - 1), -1);
}

TEST(BaselineGridTableTest, ABaselineAgainstTheAlongAxisMirrorsTheGrid) {
  // Travelling towards -x with the instrument on the right (at -y): the plane's along axis runs
  // towards +x, against the baseline.
  auto baseline = Baseline({CLocation(10.0, 0.0, 0.0), CLocation(0.0, 0.0, 2.0)});
  CBaselineMapGridTable table;
  ASSERT_TRUE(table.BuildAlongAlignment(baseline, Reference(), Instrument(), 1.0, 1.0));
  const CMapGridTableBuilder builder = table.GetBuilder();
  EXPECT_DOUBLE_EQ(builder.cellSizeX, -1.0);
  EXPECT_DOUBLE_EQ(table.GetOrigin().x, builder.extents.right);
  EXPECT_DOUBLE_EQ(builder.extents.right, 10.0);
  // Column 0 stands at the baseline's start.
  CLocation world;
  ASSERT_TRUE(table.GetCellWorldPoint(1, world));
  EXPECT_NEAR(world.x, 10.0, 1e-9);
}

TEST(BaselineGridTableTest, ACellWithoutAStationKeepsItsStraightPlanePoint) {
  BaselineProbe table;
  auto baseline = Baseline({CLocation(0.0, 0.0, 0.0), CLocation(10.0, 0.0, 0.0), CLocation(10.0, 10.0, 0.0)});
  ASSERT_TRUE(table.BuildAlongAlignment(baseline, CPointLocation(CLocation(0.0, 20.0, 10.0), u"", u""),
                                        CLocation(20.0, -20.0, 1.5), 2.0, 1.0));
  table.ForgetStations();
  const int cell = 7 * table.GetRowCount() + 1;  // 14 m along the straight plane, 1 m up
  CLocation world;
  ASSERT_TRUE(table.GetCellWorldPoint(cell, world));
  EXPECT_NEAR(world.x, 14.0, 1e-9);
  EXPECT_NEAR(world.y, 0.0, 1e-9);
  EXPECT_NEAR(world.z, 1.0, 1e-9);
  ASSERT_TRUE(table.GetCellWorldPointAtDepth(cell, CLocation(0.0, 3.0, 0.0), world));
  EXPECT_NEAR(world.x, 14.0, 1e-9);
  EXPECT_NEAR(world.y, 3.0, 1e-9);
}

// Key points along the direction `angle` (start at the origin, 10 m up): a vertex 7 m along whose
// two corner points stand one above the other (11 m and 14 m up), and the end 14 m along. The
// walk over the key points gives the vertex's two corner points in turn.
class StepAlignment : public marvek::testing::FakeAlignment {
 public:
  explicit StepAlignment(double angle) : FakeAlignment(14.0), m_c(std::cos(angle)), m_s(std::sin(angle)) {
    ClearKeyPoints();
    AddKeyPoint(0.0, CLocation(0.0, 0.0, 10.0));
    AddKeyPoint(7.0, At(7.0, 11.0));
    AddKeyPoint(14.0, At(14.0, 14.0));
    corners[7.0].count = 2;
  }
  CLocation At(double along, double z) const { return CLocation(along * m_c, along * m_s, z); }

 protected:
  bool NextCornerPoint(const CKeyPoint& vertex, const CKeyPoint& from, bool, CKeyPoint& out) const override {
    if (from.station < vertex.station - kKeyStationTolerance) {
      out = CKeyPoint::At(At(7.0, 11.0), vertex.station);
      return true;
    }
    if (from.z == 11.0) {
      out = CKeyPoint::At(At(7.0, 14.0), vertex.station);
      return true;
    }
    return false;
  }

 private:
  double m_c;
  double m_s;
};

TEST(BaselineGridTableTest, AStepStraightUpUnfoldsToFiniteCells) {
  // The slope length of the step equals its height difference, so the unfolded length's radicand
  // is minus the square of the first leg's across rounding: below 0 for some directions.
  int negative = 0;
  for (const double angle : {0.3, 0.7, 1.1, 2.3, 4.0, 5.5}) {
    ZtRefPtr<StepAlignment> baseline(new StepAlignment(angle));
    const double c = std::cos(angle), s = std::sin(angle);
    const CLocation instrument(3.5 * c + 20.0 * s, 3.5 * s - 20.0 * c, 1.5);  // on the right
    const CPointLocation reference(CLocation(3.5 * c - 20.0 * s, 3.5 * s + 20.0 * c, 40.0), u"", u"");
    CFSVProfilePlane first;
    first.Define(CLocation(0.0, 0.0, 10.0), baseline->At(7.0, 11.0), instrument);
    CLocation v;
    first.WorldToPlane(baseline->At(7.0, 11.0), v);
    if (v.z != first.GetAcrossOffset()) ++negative;

    CBaselineMapGridTable table;
    ASSERT_TRUE(table.BuildAlongAlignment(ZtRefPtr<CAlignment>(baseline.Get()), reference, instrument, 1.0, 1.0))
        << angle;
    ASSERT_GT(table.GetCellCount(), 0);
    // The step unfolds to a vertex straight above the one before it.
    const std::vector<CKeyPoint>& unfolded = table.GetUnfoldedBaseline()->GetKeyPoints();
    ASSERT_EQ(unfolded.size(), 4u) << angle;
    for (const CKeyPoint& key : unfolded)
      ASSERT_TRUE(std::isfinite(key.x) && std::isfinite(key.y) && key.Location().IsValid3D()) << angle;
    EXPECT_NEAR(unfolded[2].station, 7.0, 1e-9);
    for (int cell = 0; cell < table.GetCellCount(); ++cell) {
      CLocation world;
      ASSERT_TRUE(table.GetCellWorldPoint(cell, world));
      ASSERT_TRUE(std::isfinite(world.x) && std::isfinite(world.y) && std::isfinite(world.z)) << angle << " " << cell;
    }
  }
  EXPECT_GT(negative, 0);  // the fixture reaches the case
}

TEST(BaselineGridTableTest, ClearEmptiesTheGround) {
  CBaselineMapGridTable table;
  auto baseline = Baseline({CLocation(0.0, 0.0, 0.0), CLocation(10.0, 0.0, 5.0)});
  ASSERT_TRUE(table.BuildAlongAlignment(baseline, Reference(), Instrument(), 1.0, 1.0));
  EXPECT_EQ(table.GetGroundPolygons().size(), 1u);
  EXPECT_EQ(table.GetGroundPolygons()[0].size(), 4u);
  table.Clear();
  EXPECT_TRUE(table.GetGroundCells().empty());
  EXPECT_TRUE(table.GetGroundPolygons().empty());
  EXPECT_EQ(table.GetCellCount(), 0);
}

}  // namespace
