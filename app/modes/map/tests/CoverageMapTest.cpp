#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/values/Units.h"
#include "app/foundation/values/tests/AxisSetting.h"
#include "app/modes/map/CoverageMap.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/tests/FakeMapSite.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Dc.h"

namespace {

using marvek::testing::FakeSite;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = 0x808080;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kGreen = 0x00C000;

// A plan control that counts what the map asks of it.
class CountingControl : public CMapControlLink {
 public:
  int GetViewType() const override { return kPlanView; }
  const void* GetMapDialog() const override { return this; }
  bool IsDialogSwitchedOff() const override { return false; }
  void SendRedraw() override { ++redraws; }
  void InvalidateView(const RECT*) override { ++invalidations; }
  int redraws = 0;
  int invalidations = 0;
};

using marvek::testing::AxisSetting;

// A clock that moves on by `step` ms every time it is read.
class SteppingClock : public marvek::Clock {
 public:
  explicit SteppingClock(std::uint64_t step) : m_step(step) {}
  std::uint64_t MonotonicMs() override { return m_ms += m_step; }
  std::int64_t UtcNow() override { return 0; }

 private:
  std::uint64_t m_step;
  std::uint64_t m_ms = 1000;
};

class CoverageMapTest : public marvek::testing::UiTest {
 protected:
  CoverageMapTest() : site(clock), coverage(map.GetCoverage()) {
    savedWorkOrder = gWorkOrder;
    savedDisplay = gSite.Display;
    gWorkOrder.GPS.CoverageSize = 1.0;
    gWorkOrder.Grade.HighTolerance = 0.02;
    gWorkOrder.Grade.LowTolerance = 0.02;
    gWorkOrder.Thickness.HighTolerance = 0.3;
    gWorkOrder.Thickness.LowTolerance = 0.2;
    map.SetSiteSource(&site);
    map.SetViewSize(kWidth, kHeight, kPlanView);
    Show(0, 0, 20);  // 16 pixels a metre: blocks of one cell
  }
  ~CoverageMapTest() override {
    gWorkOrder = savedWorkOrder;
    gSite.Display = savedDisplay;
  }

  // The plan view `width` metres wide from (left, bottom).
  void Show(double left, double bottom, double width) {
    Extents2D box;
    box.Set(bottom + width * kHeight / kWidth, bottom, left, left + width);
    map.ZoomViewToWindow(box, false, kPlanView);
  }

  CPointRecord* Surface(const std::u16string& name, double x, double y, double z = 10.0) {
    return site.AddJobPoint(name, x, y, JobPointLayer::kSurface, z);
  }

  // The grid built for `kind`, filled, and drawn whole.
  void Build(int kind) {
    map.SetCoverageSurfaceKind(0);
    map.SetCoverageSurfaceKind(kind);
    coverage.FillPendingPoints();
    map.Redraw(kPlanView);
    while (coverage.ContinueDrawing()) {
    }
  }

  double CellAt(double x, double y) const {
    const Extents2D& e = coverage.GetExtents();
    const double g = gWorkOrder.GPS.CoverageSize;
    return coverage.GetCell(static_cast<int>(std::floor((x - e.left) / g)), static_cast<int>(std::floor((e.top - y) / g)));
  }

  COLORREF PixelAt(double x, double y) {
    const POINT p = map.GetViewConverter(kPlanView).WorldToScreen(x, y);
    return coverage.GetMemoryDC()->GetPixel(p.x, p.y);
  }

  std::vector<COLORREF> Pixels() {
    std::vector<COLORREF> pixels;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) pixels.push_back(coverage.GetMemoryDC()->GetPixel(x, y));
    return pixels;
  }

  marvek::testing::ScopedLanguageFile texts;
  FakeSite site;
  CFSMap map;
  CFSCoverageMap& coverage;
  WorkOrderSettings savedWorkOrder;
  decltype(gSite.Display) savedDisplay;
};

TEST_F(CoverageMapTest, ASecondPointInACellKeepsTheLargerDeviation) {
  // The design lies at 10; grade tolerances 0.02 either way, thickness 0.3 above and 0.2 below a
  // sub-grade at 9.5.
  const double N = kNullValue;
  struct Case {
    const char* what;
    int kind;
    double first, second;  // elevations of the two points, the first stored first
    double secondDesign;   // design under the second point
    double expected;
  };
  const Case cases[] = {
      {"smaller deviation stays out", 1, 10.10, 10.05, 10, 0.08},
      {"larger deviation replaces", 1, 10.10, 10.30, 10, 0.28},
      {"equal magnitude: the earlier stays", 1, 10.10, 9.90, 10, 0.08},
      {"below the tolerance", 1, 10.01, 9.95, 10, -0.03},
      {"on grade is 0", 1, 10.01, 9.99, 10, 0.0},
      {"outside the design unsets", 1, 10.10, 10.0, N, N},
      {"thickness above", 3, 9.6, 10.0, 10, 0.2},
      {"thickness below", 3, 9.6, 9.0, 10, -0.3},
      {"elevations: the last wins", 2, 10.10, 9.0, 10, 9.0},
  };
  site.designElevation = 10.0;
  site.subgradeElevation = 9.5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    site.jobPoints.clear();
    site.designByName.clear();
    Surface(u"A", 5.5, 5.5, c.first);
    Surface(u"B", 5.6, 5.4, c.second);
    site.designByName[u"B"] = c.secondDesign;
    Build(c.kind);
    const double cell = CellAt(5.5, 5.5);
    if (IsValidValue(c.expected))
      EXPECT_NEAR(cell, c.expected, 1e-9);
    else
      EXPECT_FALSE(IsValidValue(cell));
  }
}

TEST_F(CoverageMapTest, BlocksArePaintedByTheirCells) {
  // Blocks of 2 x 2 cells: a view 40 m wide. Two far points keep the blocks looked at inside.
  Show(0, 0, 40);
  Surface(u"C1", 2.5, 2.5, 10);
  Surface(u"C2", 37.5, 27.5, 10);
  Surface(u"F1", 10.5, 10.5, 10);
  Surface(u"F2", 11.5, 10.5, 10);
  Surface(u"F3", 10.5, 11.5, 10);
  Surface(u"F4", 11.5, 11.5, 10);
  Surface(u"P1", 14.5, 10.5, 10);
  Build(2);
  ASSERT_EQ(coverage.GetBlockSize(), 2);
  // All elevations equal: the cyan brush.
  EXPECT_EQ(PixelAt(11, 11), CFSCoverageMap::ElevationColour(0));
  EXPECT_EQ(PixelAt(11, 11), RGB(0, 255, 255));
  // A block of one measured and three empty cells is grey; an empty block stays white.
  EXPECT_EQ(PixelAt(15, 11), kGrey);
  EXPECT_EQ(PixelAt(21, 11), kWhite);

  // Tolerance colours: the value of largest magnitude decides.
  site.designElevation = 10.0;
  site.designByName = {{u"F1", 10.2}, {u"F2", 9.9}, {u"F3", 10.0}, {u"F4", 10.0}};
  Build(1);
  EXPECT_EQ(PixelAt(11, 11), kBlue);  // -0.18 outweighs +0.08
  site.designByName = {{u"F1", 9.8}};
  Build(1);
  EXPECT_EQ(PixelAt(11, 11), kRed);
  site.designByName.clear();
  Build(1);
  EXPECT_EQ(PixelAt(11, 11), kGreen);
}

TEST_F(CoverageMapTest, ElevationBrushesStayInTheirTable) {
  // Negative elevations from -48 to -12 in steps of 3 (a twelfth of the range each).
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 7; ++j) {
      const std::string name = "E" + std::to_string(i * 10 + j);
      Surface(std::u16string(name.begin(), name.end()), 2.5 + i, 2.5 + j, -48.0 + 3.0 * ((i * 7 + j) % 13));
    }
  std::set<COLORREF> table;
  for (int k = 0; k <= CFSCoverageMap::kElevationSteps; ++k) table.insert(CFSCoverageMap::ElevationColour(k));
  EXPECT_EQ(CFSCoverageMap::ElevationColour(12), RGB(0, 0, 128));
  // Blocks of 1, 2 and 3 cells.
  for (double width : {20.0, 40.0, 60.0}) {
    SCOPED_TRACE(width);
    Show(0, 0, width);
    Build(2);
    std::size_t painted = 0, outside = 0;
    for (COLORREF p : Pixels()) {
      if (p == kWhite || p == kGrey) continue;
      ++painted;
      outside += table.count(p) == 0;
    }
    EXPECT_GT(painted, 0u);
    EXPECT_EQ(outside, 0u);
  }
  // A one-cell block takes its own elevation.
  Show(0, 0, 20);
  Build(2);
  EXPECT_EQ(coverage.GetMinElevation(), -48.0);
  EXPECT_EQ(coverage.GetMaxElevation(), -12.0);
  EXPECT_EQ(PixelAt(2.5, 2.5), CFSCoverageMap::ElevationColour(0));   // -48
  EXPECT_EQ(PixelAt(2.5, 7.5), CFSCoverageMap::ElevationColour(5));   // -33
  EXPECT_EQ(PixelAt(3.5, 7.5), CFSCoverageMap::ElevationColour(12));  // -12
}

TEST_F(CoverageMapTest, GridSizeFollowsThePointsAndTheCap) {
  struct Case {
    const char* what;
    std::vector<CLocation> points;
    int columns, rows;
  };
  const Case cases[] = {
      {"a point on cell corners: one cell", {{10, 20}}, 1, 1},
      {"a point inside a cell in x: two columns", {{10.5, 20}}, 2, 1},
      {"a point inside a cell: two by two", {{10.5, 20.5}}, 2, 2},
      {"600 x 1000 is built", {{0, 0}, {399, 665}}, 600, 1000},
      {"700 x 900 is not", {{0, 0}, {465, 599}}, 0, 0},
      {"no surface point", {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    site.jobPoints.clear();
    int n = 0;
    for (const CLocation& p : c.points) Surface(u"G" + std::u16string(1, static_cast<char16_t>(u'0' + n++)), p.x, p.y);
    site.AddJobPoint(u"X", 5000, 5000, JobPointLayer::kSurvey);  // not on "Surface"
    Build(2);
    EXPECT_EQ(coverage.GetColumns(), c.columns);
    EXPECT_EQ(coverage.GetRows(), c.rows);
  }
}

TEST_F(CoverageMapTest, WithoutWhatAKindNeedsNoGridIsBuilt) {
  Surface(u"A", 5.5, 5.5);
  struct Case {
    const char* what;
    int kind;
    bool design, subgrade, layer;
    double size;
    bool built;
  };
  const Case cases[] = {
      {"grade with a design", 1, true, false, true, 1.0, true},
      {"grade without a design", 1, false, true, true, 1.0, false},
      {"thickness without a sub-grade", 3, true, false, true, 1.0, false},
      {"elevations without the layer Surface", 2, true, true, false, 1.0, false},
      {"coverage size unset", 2, true, true, true, kNullValue, false},
      {"coverage size 0", 2, true, true, true, 0.0, false},
      {"nothing shown", 0, true, true, true, 1.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    site.hasDesign = c.design;
    site.hasSubgrade = c.subgrade;
    site.hasSurfaceLayer = c.layer;
    gWorkOrder.GPS.CoverageSize = c.size;
    Build(c.kind);
    EXPECT_EQ(coverage.GetColumns() > 0, c.built);
  }
}

TEST_F(CoverageMapTest, StoredPointsUpdateTheirCellOrRebuildTheGrid) {
  CountingControl plan;
  map.RegisterMapCtrl(&plan);
  Surface(u"A", 5.5, 5.5, 10);
  Surface(u"B", 8.5, 7.5, 11);
  Build(2);
  const Extents2D before = coverage.GetExtents();
  // Inside the grid: the cell at once and its block drawn, the pixels around it repainted.
  CPointRecord* inside = Surface(u"C", 6.5, 6.5, 12);
  const int invalidations = plan.invalidations;
  map.AddPointToMap(*inside);
  EXPECT_EQ(CellAt(6.5, 6.5), 12.0);
  EXPECT_EQ(coverage.GetExtents(), before);
  EXPECT_EQ(coverage.GetPendingPointCount(), 0u);
  EXPECT_NE(PixelAt(6.5, 6.5), kWhite);
  EXPECT_EQ(plan.invalidations, invalidations + 1);
  // A point that is not on "Surface" leaves the grid alone.
  CPointRecord* survey = site.AddJobPoint(u"D", 7.5, 6.5, JobPointLayer::kSurvey, 20);
  map.AddPointToMap(*survey);
  EXPECT_FALSE(IsValidValue(CellAt(7.5, 6.5)));
  // Outside: the grid is built again from the point database, which holds the new point.
  CPointRecord* outside = Surface(u"E", 30.5, 5.5, 13);
  map.AddPointToMap(*outside);
  EXPECT_GT(coverage.GetExtents().right, 30.5);
  EXPECT_EQ(coverage.GetPendingPointCount(), 4u);
  const int redraws = plan.redraws;
  coverage.FillPendingPoints();
  EXPECT_EQ(plan.redraws, redraws + 1);
  EXPECT_EQ(CellAt(30.5, 5.5), 13.0);
  EXPECT_EQ(coverage.GetMaxElevation(), 13.0);
  // With nothing pending no redraw.
  coverage.FillPendingPoints();
  map.ContinueBackgroundDrawing();
  EXPECT_EQ(plan.redraws, redraws + 1);
  // A point on the corner of cells lies in the one below and right of it, whose block is drawn
  // at once.
  CPointRecord* corner = Surface(u"F", 10, 6, 12);
  map.AddPointToMap(*corner);
  EXPECT_EQ(CellAt(10, 6), 12.0);
  EXPECT_NE(PixelAt(10.5, 5.5), kWhite);
  // The same kind again changes nothing; a removed "Surface" point rebuilds.
  EXPECT_EQ(map.GetCoverage().SetSurfaceKind(2), 2);
  EXPECT_EQ(CellAt(10, 6), 12.0);
  // The document takes the point out of the job and then tells the map; the caller keeps it.
  const std::unique_ptr<CPointRecord> removed = std::move(site.jobPoints[u"F"].point);
  site.jobPoints.erase(u"F");
  map.OnMapPointRemoved(*removed);
  EXPECT_EQ(coverage.GetPendingPointCount(), 4u);
  map.UnregisterMapCtrl(&plan);
}

TEST_F(CoverageMapTest, ADrawingInSlicesEqualsAWholeOne) {
  for (int i = 0; i < 18; ++i)
    for (int j = 0; j < 13; ++j) {
      const std::string name = "S" + std::to_string(100 * i + j);
      if ((i + j) % 3 != 0) Surface(std::u16string(name.begin(), name.end()), 1.5 + i, 1.5 + j, i + j);
    }
  Build(2);
  const std::vector<COLORREF> whole = Pixels();
  // Every reading of the clock 101 ms later: each slice stops before its tenth column.
  SteppingClock stepping(101);
  marvek::ScopedClock scoped(stepping);
  map.Redraw(kPlanView);
  int slices = 0;
  while (coverage.ContinueDrawing()) ++slices;
  EXPECT_GE(slices, 2);
  EXPECT_EQ(Pixels(), whole);
}

TEST_F(CoverageMapTest, ThePlanBackgroundLiesOverTheCoverage) {
  Surface(u"A", 5.5, 5.5, 10);
  Surface(u"B", 8.5, 7.5, 11);
  Build(2);
  CDC screen;
  ASSERT_TRUE(screen.CreateCompatibleDC(nullptr));
  CBitmap bitmap;
  CDC* desktop = CDC::FromHandle(::GetDC(nullptr));
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(desktop, kWidth, kHeight));
  screen.SelectObject(&bitmap);
  const POINT p = map.GetViewConverter(kPlanView).WorldToScreen(5.5, 5.5);
  gSite.Display.DrawSurfaceData = false;  // the point's own mark would cover the pixel
  gSite.Display.DrawCoverage = true;
  map.DrawPlanBackground(&screen);
  EXPECT_EQ(screen.GetPixel(p.x, p.y), PixelAt(5.5, 5.5));
  EXPECT_NE(screen.GetPixel(p.x, p.y), kWhite);
  gSite.Display.DrawCoverage = false;
  map.DrawPlanBackground(&screen);
  EXPECT_EQ(screen.GetPixel(p.x, p.y), kWhite);
}

TEST_F(CoverageMapTest, BlockRectanglesAreNormalisedForEveryAxisSetting) {
  Surface(u"A", 5.5, 5.5);
  Show(0, 0, 40);  // blocks of 2 cells, 8 pixels a metre
  for (int setting = 1; setting <= 4; ++setting) {
    SCOPED_TRACE(setting);
    AxisSetting axes(setting);
    map.ApplyAxisMirrors();
    map.Redraw(kPlanView);
    // The block size does not depend on the mirrors.
    EXPECT_EQ(coverage.GetBlockSize(), 2);
    CPointRecord point;
    point.SetPosition(10, 10, 0);
    RECT r{};
    EXPECT_TRUE(coverage.GetPointBlockRect(point, r));
    const POINT pixel = map.GetViewConverter(kPlanView).WorldToScreen(10, 10);
    EXPECT_EQ(r.right - r.left, 32);
    EXPECT_EQ(r.bottom - r.top, 32);
    EXPECT_EQ((r.left + r.right) / 2, pixel.x);
    EXPECT_EQ((r.top + r.bottom) / 2, pixel.y);
    // Far away: not near the view.
    point.SetPosition(500, 10, 0);
    EXPECT_FALSE(coverage.GetPointBlockRect(point, r));
  }
  map.ApplyAxisMirrors();
}

TEST_F(CoverageMapTest, AGridChosenZoomedOutIsDrawnOnceZoomedIn) {
  // Cells of 1 mm: a view 40 m wide would need blocks of 2000 cells, so nothing is drawn there.
  gWorkOrder.GPS.CoverageSize = 0.001;
  Surface(u"A", 10.0005, 10.0005, 10);
  Surface(u"B", 10.2005, 10.1005, 12);
  Show(0, 0, 40);
  map.SetCoverageSurfaceKind(2);
  EXPECT_EQ(coverage.GetBlockSize(), 0);
  EXPECT_GT(coverage.GetColumns(), 0);
  coverage.FillPendingPoints();
  while (coverage.ContinueDrawing()) {
  }
  // Zoomed in to 0.32 m: blocks of 16 cells (17 where the division rounds up), drawn.
  Show(9.9, 9.9, 0.32);
  EXPECT_GE(coverage.GetBlockSize(), 16);
  EXPECT_LE(coverage.GetBlockSize(), 17);
  EXPECT_TRUE(coverage.IsDrawingPending());
  while (coverage.ContinueDrawing()) {
  }
  std::size_t painted = 0;
  for (COLORREF p : Pixels()) painted += p != kWhite;
  EXPECT_GT(painted, 0u);
}

TEST_F(CoverageMapTest, NothingShownDropsTheCollectedPoints) {
  CountingControl plan;
  map.RegisterMapCtrl(&plan);
  Surface(u"A", 5.5, 5.5, 10);
  Surface(u"B", 8.5, 7.5, 11);
  map.SetCoverageSurfaceKind(2);
  EXPECT_EQ(coverage.GetPendingPointCount(), 2u);
  // The work order closes: the kind becomes 0 and the job's points are freed before idle time.
  map.SetCoverageSurfaceKind(0);
  site.jobPoints.clear();
  const int redraws = plan.redraws;
  map.ContinueBackgroundDrawing();
  EXPECT_EQ(plan.redraws, redraws);
  EXPECT_EQ(coverage.GetPendingPointCount(), 0u);
  map.UnregisterMapCtrl(&plan);
}

}  // namespace
