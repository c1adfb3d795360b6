#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Units.h"
#include "app/foundation/values/tests/AxisSetting.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/segments/LineSegment.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapGnss.h"
#include "app/modes/map/MapServices.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/testing/UiTest.h"
#include "app/ui/SharedResources.h"
#include "app/ui/controls/ZtBitmap.h"
#include "platform/ui/Dc.h"

namespace {

// A registered map control that keeps what the map asked of it.
class FakeControl : public CMapControlLink {
 public:
  FakeControl(int type, const void* dialog) : m_type(type), m_dialog(dialog) {}
  int GetViewType() const override { return m_type; }
  const void* GetMapDialog() const override { return m_dialog; }
  bool IsDialogSwitchedOff() const override { return switchedOff; }
  void SendRedraw() override { ++redraws; }
  void InvalidateView(const RECT* rect) override { invalidated.push_back(rect ? std::optional<RECT>(*rect) : std::nullopt); }

  bool switchedOff = false;
  int redraws = 0;
  std::vector<std::optional<RECT>> invalidated;

 private:
  int m_type;
  const void* m_dialog;
};

using marvek::testing::AxisSetting;

class GlobalMapTest : public marvek::testing::UiTest {
 protected:
  GlobalMapTest() : savedDisplay(gSite.Display) {
    gSite.Display.DrawControlPts = gSite.Display.DrawStakeoutPts = true;
    gSite.Display.DrawSurveyData = gSite.Display.DrawSurfaceData = true;
    map.SetPointSource([this](std::uint32_t, std::vector<CPointRecord*>& out) {
      for (auto& p : points) out.push_back(p.get());
    });
    map.SetListChooser([this](unsigned titleId, const std::vector<CString>& entries) {
      asked.push_back(titleId);
      askedEntries = entries;
      return answer;
    });
    // 300 x 200 pixels showing 0..100 on both axes: 2 pixels per metre.
    map.SetViewSize(300, 200, kPlanView);
    Extents2D box;
    box.Set(100, 0, 0, 100);
    map.ZoomViewToWindow(box, false, kPlanView);
  }

  CPointRecord* AddPoint(double x, double y, const char16_t* name) {
    points.push_back(std::make_unique<CPointRecord>());
    points.back()->SetPointName(name);
    points.back()->SetPosition(x, y, 12.5);
    return points.back().get();
  }

  ~GlobalMapTest() override { gSite.Display = savedDisplay; }

  const decltype(gSite.Display) savedDisplay;
  marvek::testing::ScopedLanguageFile texts;
  CFSMap map;
  std::vector<std::unique_ptr<CPointRecord>> points;
  std::vector<unsigned> asked;
  std::vector<CString> askedEntries;
  int answer = 0;
};

TEST_F(GlobalMapTest, ZoomToNoDataShowsTheTwentyUnitSquareWithMargins) {
  map.ZoomViewToBox(0, nullptr, kPlanView);
  const CViewTransform& view = map.GetViewConverter(kPlanView);
  EXPECT_DOUBLE_EQ(view.GetWindowMinX(), -12.5);
  EXPECT_DOUBLE_EQ(view.GetWindowMaxX(), 12.5);
  EXPECT_DOUBLE_EQ(view.GetWindowMinY(), -12.5);
  EXPECT_DOUBLE_EQ(view.GetWindowMaxY(), 12.5);
  // It fills the shorter side: 200 pixels for 25 units.
  EXPECT_DOUBLE_EQ(std::fabs(view.GetScaleY()), 8.0);
  // Bars over the left 60 of 300 pixels widen every side by a fifth more.
  map.SetBarsRect(RECT{0, 0, 60, 20});
  map.ZoomViewToBox(0, nullptr, kPlanView);
  EXPECT_DOUBLE_EQ(map.GetViewConverter(kPlanView).GetWindowMinX(), -17.5);
  // The points of the shown kinds, the position and the target make the extents.
  AddPoint(10, 20, u"1");
  map.SetMapTargetPosition(CLocation(-5, 0));
  Extents2D box;
  map.ComputeMapExtents(box);
  EXPECT_EQ(box.left, -5);
  EXPECT_EQ(box.top, 20);
}

TEST_F(GlobalMapTest, HitTestPicksTheNearerOfSpreadPointsAndAsksForCoincidingOnes) {
  struct Case {
    const char* what;
    CLocation a, b;
    CLocation tap;
    int answer;
    int expected;  // index of the point returned, -1 for none
    bool asks;
  };
  const std::vector<Case> cases = {
      {"0.03 apart: asks", {50, 50}, {50.03, 50}, {50, 50}, 1, 1, true},
      {"0.03 apart, cancelled", {50, 50}, {50.03, 50}, {50, 50}, -1, -1, true},
      {"1 apart on a diagonal: the nearer", {50, 50}, {51, 51}, {50.8, 50.8}, 0, 1, false},
      {"1 apart at the same y: asks", {50, 50}, {51, 50}, {50.9, 50}, 0, 0, true},
      {"equal distances: the later", {50, 50}, {51, 51}, {50.5, 50.5}, 0, 1, false},
      {"nothing within the tolerance", {50, 50}, {51, 51}, {80, 80}, 0, -1, false},
  };
  for (const Case& c : cases) {
    points.clear();
    asked.clear();
    answer = c.answer;
    CPointRecord* a = AddPoint(c.a.x, c.a.y, u"A");
    CPointRecord* b = AddPoint(c.b.x, c.b.y, u"B");
    bool cancelled = true;
    CPointRecord* hit = map.HitTest(c.tap, 5, 0xFFFFFFFF, &cancelled);
    EXPECT_EQ(hit, c.expected < 0 ? nullptr : c.expected == 0 ? a : b) << c.what;
    EXPECT_EQ(cancelled, c.expected < 0 && c.asks) << c.what << ": only a cancelled choice stops the pick";
    EXPECT_EQ(asked.size(), c.asks ? 1u : 0u) << c.what;
    if (c.asks) {
      EXPECT_EQ(asked[0], static_cast<unsigned>(IDS_CHOOSE_POINT_TITLE));
      ASSERT_EQ(askedEntries.size(), 2u);
      EXPECT_NE(askedEntries[1].Find(u"B"), -1) << c.what;
    }
  }
}

TEST_F(GlobalMapTest, TapToleranceOfZeroIsTwentyFourPixels) {
  // 2 pixels per metre: 24 pixels are 12 m.
  CPointRecord* near = AddPoint(61.9, 50, u"N");
  AddPoint(50, 62.1, u"F");
  EXPECT_EQ(map.HitTest(CLocation(50, 50), 0, 0xFFFFFFFF), near);
  std::vector<CPointRecord*> found;
  map.CollectPointsNear(CLocation(50, 50), 12.2, 0xFFFFFFFF, found);
  EXPECT_EQ(found.size(), 2u);
  // Kinds that are not shown are not picked.
  gSite.Display.DrawControlPts = gSite.Display.DrawStakeoutPts = false;
  gSite.Display.DrawSurveyData = gSite.Display.DrawSurfaceData = false;
  EXPECT_EQ(map.GetPickableObjectKinds(), 0u);
  EXPECT_EQ(map.GetVisibleLineKinds(), 0u);
}

TEST_F(GlobalMapTest, OrientationNeedsADesignDirectionForModesThreeAndFour) {
  map.SetMapOrientation(kDesignDirectionUp);
  EXPECT_EQ(map.GetOrientationMode(), kNorthUp);
  EXPECT_FALSE(map.GetViewConverter(kPlanView).IsRotationActive());
  map.SetDesignDirectionAvailable(true);
  map.SetMapOrientation(kDesignDirectionUp);
  EXPECT_EQ(map.GetOrientationMode(), kDesignDirectionUp);
  map.SetMapAzimuth(kPi + 0.5);  // pending: taken
  EXPECT_DOUBLE_EQ(map.GetAzimuth(), kPi + 0.5);
  EXPECT_TRUE(map.GetViewConverter(kPlanView).IsRotationActive());
  EXPECT_NEAR(map.GetRotation().GetSine(), std::sin(0.5), 1e-12);
}

TEST_F(GlobalMapTest, SmallAzimuthChangesDoNotTurnTheMap) {
  map.SetDesignDirectionAvailable(true);
  map.SetMapOrientation(kDesignDirectionUp);
  map.SetMapAzimuth(1.0);  // pending: taken
  ASSERT_DOUBLE_EQ(map.GetAzimuth(), 1.0);
  const double sine = map.GetRotation().GetSine();
  map.SetMapAzimuth(1.5);  // the heading is not known again yet
  EXPECT_DOUBLE_EQ(map.GetAzimuth(), 1.0);
  map.UpdateCurrentPosition(CLocation(50, 50), true, 1.0);
  map.UpdateCurrentPosition(CLocation(50, 52), true, 1.0);  // a move of 2 makes it known
  map.SetMapAzimuth(1.05);
  EXPECT_DOUBLE_EQ(map.GetAzimuth(), 1.0);
  EXPECT_EQ(map.GetRotation().GetSine(), sine);
  map.SetMapAzimuth(1.2);
  EXPECT_DOUBLE_EQ(map.GetAzimuth(), 1.2);
  EXPECT_NE(map.GetRotation().GetSine(), sine);
}

TEST_F(GlobalMapTest, ShortMovesUpdateTheHeadingWithoutTurning) {
  map.SetMapOrientation(kTravelUp);
  map.UpdateCurrentPosition(CLocation(50, 50), true, 1.0);
  map.UpdateCurrentPosition(CLocation(50, 52), true, 1.0);  // north: anchors the rotation
  const double azimuth = map.GetAzimuth();
  map.UpdateCurrentPosition(CLocation(50.5, 52), true, 1.0);  // 0.5 east of the anchor
  EXPECT_DOUBLE_EQ(map.GetAzimuth(), azimuth);
  // The heading is the azimuth from the new position back to the old one: west, 3pi/2.
  EXPECT_NEAR(map.GetHeading(), 3 * kHalfPi, 1e-12);
  // North up: the heading follows, nothing turns.
  CFSMap other;
  other.UpdateCurrentPosition(CLocation(0, 0), true, kNullValue);
  other.UpdateCurrentPosition(CLocation(0, 5), true, kNullValue);
  EXPECT_NEAR(other.GetHeading(), kPi, 1e-12);
  other.UpdateCurrentPosition(CLocation(kNullValue, kNullValue), true, 1.0);
  EXPECT_EQ(other.GetHeading(), 0.0);
}

TEST_F(GlobalMapTest, RedrawOfTheCrossSectionKeepsTheBackground) {
  CDC* layer = map.GetBackground().GetMemoryDC();
  ASSERT_NE(layer, nullptr);
  layer->SetPixel(5, 5, RGB(255, 0, 0));
  map.Redraw(kCrossSectionView);
  EXPECT_EQ(layer->GetPixel(5, 5), RGB(255, 0, 0));
  map.Redraw(kPlanView);
  EXPECT_EQ(layer->GetPixel(5, 5), RGB(255, 255, 255));
  EXPECT_TRUE(map.IsBackgroundDirty());
}

TEST_F(GlobalMapTest, RedrawsReachOnlyTheTopMostSwitchedOnDialog) {
  int lower = 0, upper = 0;
  FakeControl lowerPlan(kPlanView, &lower), upperPlan(kPlanView, &upper), upperSection(kCrossSectionView, &upper);
  map.RegisterMapCtrl(&lowerPlan);
  map.RegisterMapCtrl(&upperPlan);
  map.RegisterMapCtrl(&upperSection);
  EXPECT_TRUE(map.IsInTopMapDialog(&upperPlan));
  EXPECT_FALSE(map.IsInTopMapDialog(&lowerPlan));
  EXPECT_FALSE(map.IsInTopMapDialog(nullptr));
  map.RedrawViews(true, false, false, nullptr);
  EXPECT_TRUE(lowerPlan.invalidated.empty());
  ASSERT_EQ(upperPlan.invalidated.size(), 1u);
  EXPECT_FALSE(upperPlan.invalidated[0].has_value());
  EXPECT_TRUE(upperSection.invalidated.empty());
  map.Redraw(kCrossSectionView);
  EXPECT_EQ(upperPlan.redraws, 1);
  EXPECT_EQ(upperSection.redraws, 1);
  EXPECT_EQ(lowerPlan.redraws, 0);
  EXPECT_EQ(upperSection.invalidated.size(), 1u);
  // A switched-off dialog gets nothing; dirty pixels go to the plan views as one rectangle.
  upperSection.switchedOff = true;
  map.Redraw(kCrossSectionView);
  EXPECT_EQ(upperSection.redraws, 1);
  map.AddDirtyPoint(POINT{10, 10}, 2);
  map.AddDirtyPoint(POINT{20, 30}, -1);
  map.FlushDirtyRect();
  ASSERT_EQ(upperPlan.invalidated.size(), 2u);
  const RECT r = *upperPlan.invalidated[1];
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(r.right, 22);
  EXPECT_EQ(r.bottom, 32);
  EXPECT_EQ(map.GetDirtyRect().right, 0);
  map.UnregisterMapCtrl(&upperPlan);
  map.UnregisterMapCtrl(&upperSection);
  EXPECT_TRUE(map.IsInTopMapDialog(&lowerPlan));
  EXPECT_FALSE(map.IsRegisteredMapCtrl(&upperPlan));
}

TEST_F(GlobalMapTest, AxisMirrorsFollowTheAxisSettingAndTheSectionFlag) {
  struct Case {
    int axes;
    bool flag;
    bool planX, planY, sectionX, sectionY;  // sectionY from the state before: off
  };
  const std::vector<Case> cases = {
      {1, true, false, false, false, false}, {1, false, false, false, true, false},
      {2, true, true, true, false, false},   {2, false, true, true, true, false},
      {3, true, true, false, true, false},   {3, false, true, false, false, false},
      {4, true, false, true, false, true},   {4, false, false, true, true, true},
  };
  for (const Case& c : cases) {
    AxisSetting axes(c.axes);
    CFSMap fresh;
    fresh.SetCrossSectionMirrored(c.flag);
    fresh.ApplyAxisMirrors();
    const std::string what = "axes " + std::to_string(c.axes) + (c.flag ? " flag" : " no flag");
    EXPECT_EQ(fresh.GetViewConverter(kPlanView).GetMirrorX(), c.planX) << what;
    EXPECT_EQ(fresh.GetViewConverter(kPlanView).GetMirrorY(), c.planY) << what;
    EXPECT_EQ(fresh.GetViewConverter(kCrossSectionView).GetMirrorX(), c.sectionX) << what;
    EXPECT_EQ(fresh.GetViewConverter(kCrossSectionView).GetMirrorY(), c.sectionY) << what;
    EXPECT_FALSE(fresh.GetViewConverter(kProfileView).GetMirrorX()) << what;
  }
}

TEST_F(GlobalMapTest, TargetDirectionAngleByAxisSettingAndOrientation) {
  // The current position moved to (10, 0) along +y; the target lies at (0, 0), along -x. The
  // angle is the target's direction on the screen, clockwise from up. North up, -x is drawn to
  // the left unless the axis setting mirrors x (2 and 3). Turned with the travel up, the target
  // lies to the left of the travel unless one axis alone is mirrored (3 and 4), which swaps the
  // sides.
  struct Case {
    int axes;
    bool rotated;
    double heading;
    double angle;
  };
  const std::vector<Case> cases = {
      {1, false, kPi, 3 * kHalfPi},     {2, false, 0.0, kHalfPi},    {3, false, 0.0, kHalfPi},
      {4, false, kPi, 3 * kHalfPi},     {1, true, kPi, 3 * kHalfPi}, {2, true, 0.0, 3 * kHalfPi},
      {3, true, kPi, kHalfPi},          {4, true, 2 * kPi, kHalfPi},
  };
  for (const Case& c : cases) {
    AxisSetting axes(c.axes);
    CFSMap fresh;
    fresh.ApplyAxisMirrors();
    EXPECT_EQ(fresh.GetTargetDirectionAngle(), 0.0);  // no target, no position
    if (c.rotated) fresh.SetMapOrientation(kTravelUp);
    fresh.UpdateCurrentPosition(CLocation(10, -5), true, kNullValue);
    fresh.UpdateCurrentPosition(CLocation(10, 0), true, kNullValue);
    fresh.SetMapTargetPosition(CLocation(0, 0));
    const std::string what = "axes " + std::to_string(c.axes) + (c.rotated ? " rotated" : "");
    EXPECT_NEAR(fresh.GetHeading(), c.heading, 1e-12) << what;
    EXPECT_NEAR(fresh.GetTargetDirectionAngle(), c.angle, 1e-9) << what;
  }
}

TEST_F(GlobalMapTest, LinesNearATapAndTheNearestOfThem) {
  auto makeLine = [](double y) {
    auto line = std::make_unique<CPolyRecord>();
    line->AppendSegment(nullptr, true, std::make_unique<CLineSegment>(CLocation(0, y), CLocation(100, y), false, 0, 100));
    return line;
  };
  auto low = makeLine(50), high = makeLine(53), twin = makeLine(50), far = makeLine(90);
  const std::vector<CPolyRecord*> all = {low.get(), high.get(), twin.get(), far.get()};
  std::vector<CPolyRecord*> near;
  // 24 pixels at 2 pixels per metre: 12 m about the tap.
  ASSERT_TRUE(map.CollectLinesNearPosition(near, 0, CLocation(50, 52), all));
  EXPECT_EQ(near, (std::vector<CPolyRecord*>{low.get(), high.get(), twin.get()}));
  EXPECT_EQ(map.PickNearestLine(near, CLocation(50, 52)), high.get());
  EXPECT_EQ(map.PickNearestLine(near, CLocation(50, 50.5)), low.get());  // equal to its twin: the earlier
  EXPECT_EQ(map.PickNearestLine({}, CLocation(50, 50)), nullptr);
  EXPECT_EQ(map.PickNearestLine(near, CLocation(kNullValue, kNullValue)), low.get());
  near.clear();
  EXPECT_FALSE(map.CollectLinesNearPosition(near, 1, CLocation(50, 70), all));
  gSite.Display.DrawSurveyData = gSite.Display.DrawSurfaceData = false;
  EXPECT_FALSE(map.CollectLinesNearPosition(near, 0, CLocation(50, 52), all));
  EXPECT_TRUE(near.empty());
}

// The tap search over points of every kind the document collects, in its order (the site lists'
// kinds before the job's layers): the site lists come from the index, built once a version of the
// lists, and the answers equal a plain scan of the source's list, order included.
TEST_F(GlobalMapTest, TheTapIndexAnswersAsAPlainScanOverEveryListKind) {
  // Control (by its three bits), stake-out, design drawing, reference; then the job's layers.
  constexpr std::uint32_t kKinds[] = {0x001, 0x080, 0x100, 0x002, 0x004, 0x200, 0x008, 0x010, 0x020, 0x040, 0x400};
  constexpr std::uint32_t kListed = 0x387;
  std::mt19937 random(11);
  std::uniform_real_distribution<double> offset(-3.0, 3.0), spread(-200.0, 200.0), unit(0.0, 1.0);
  std::vector<std::pair<std::size_t, CPointRecord*>> collected;  // (kind's place, point)
  for (int i = 0; i < 10000; ++i) {
    const int shape = i % 10;
    CPointRecord* point;
    if (shape == 0) point = AddPoint(kNullValue, kNullValue, u"U");
    else if (shape == 1) point = AddPoint(50, 50, u"C");
    else if (shape == 2) point = AddPoint(50 + (i % 3), 50, u"E");  // 0, 1 or 2 east: on the edge of 1 and 2
    else if (shape == 3) point = AddPoint(kNullValue, 50 + offset(random), u"X");  // only x unset
    else if (shape == 4) point = AddPoint(1e12, 50, u"F");  // far off the grid
    else if (shape == 5) point = AddPoint(50 + spread(random), 50 + spread(random), u"S");
    else point = AddPoint(50 + offset(random), 50 + offset(random), u"P");
    collected.emplace_back(static_cast<std::size_t>(random() % std::size(kKinds)), point);
  }
  std::stable_sort(collected.begin(), collected.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::uint64_t version = 1;
  int listedCollections = 0;
  map.SetPointSource(
      [&](std::uint32_t mask, std::vector<CPointRecord*>& out) {
        if (mask & kListed) ++listedCollections;
        for (const auto& [kind, point] : collected)
          if (mask & kKinds[kind]) out.push_back(point);
      },
      [&] { return version; });
  const auto plainScan = [&](const CLocation& tap, double tolerance, std::uint32_t mask) {
    std::vector<CPointRecord*> near;
    for (const auto& [kind, point] : collected) {
      const CLocation& p = point->GetPosition();
      if ((mask & kKinds[kind]) && std::fabs(p.x - tap.x) < tolerance && std::fabs(p.y - tap.y) < tolerance &&
          Distance2D(p, tap) < tolerance)
        near.push_back(point);
    }
    return near;
  };
  const std::uint32_t masks[] = {0xFFFFFFFF, 0x478, 0x181, 0x206, map.GetPickableObjectKinds(), 0x091};
  const double tolerances[] = {0.0, 0.5, 1.0, 2.0, 2.5, 40.0, 1e10};
  const auto check = [&](const CLocation& tap, double tolerance, std::uint32_t mask) {
    std::vector<CPointRecord*> found;
    map.CollectPointsNear(tap, tolerance, mask, found);
    EXPECT_EQ(found, plainScan(tap, tolerance, mask))
        << std::hex << mask << std::dec << ", " << tolerance << " at " << tap.x << "," << tap.y;
  };
  for (const std::uint32_t mask : masks) {
    // One index a mask while the version stays.
    const int collectedBefore = listedCollections;
    for (const double tolerance : tolerances)
      for (const CLocation tap : {CLocation(50, 50), CLocation(51.3, 49.1), CLocation(kNullValue, 50),
                                  CLocation(kNullValue, kNullValue), CLocation(1e12, 50), CLocation(-500, 50)})
        check(tap, tolerance, mask);
    for (int i = 0; i < 200; ++i)
      check(CLocation(50 + spread(random), 50 + spread(random)), 10.0 * unit(random), mask);
    EXPECT_EQ(listedCollections - collectedBefore, (mask & kListed) ? 1 : 0) << std::hex << mask;
  }
  // A change of the lists is seen at the next tap.
  check(CLocation(50, 50), 1.0, 0xFFFFFFFF);
  const int built = listedCollections;
  CPointRecord* moved = collected.front().second;
  moved->SetPosition(-700, -700, 0);
  ++version;
  check(CLocation(-700, -700), 1.0, 0xFFFFFFFF);
  EXPECT_EQ(listedCollections, built + 1);
}

TEST_F(GlobalMapTest, StartUpPositionsAndStoredPoints) {
  map.Initialize();
  ASSERT_NE(map.GetScaleBarFont(), nullptr);
  LOGFONT font{};
  ASSERT_NE(map.GetScaleBarFont()->GetLogFont(&font), 0);
  EXPECT_EQ(font.lfHeight, -10);
  ASSERT_NE(map.GetLabelFont(), nullptr);
  LOGBRUSH brush{};
  ASSERT_NE(map.GetScaleBarBrush()->GetObject(sizeof brush, &brush), 0);
  EXPECT_EQ(brush.lbColor, 0x4080FFu);
  map.Shutdown();
  EXPECT_EQ(map.GetLabelFont(), nullptr);
  // Blocked updates are ignored and leave the position unset; blocks nest, and the updates come
  // back with the end of the outermost (a computation run from the computations menu). An end
  // without a start changes nothing.
  map.OnGpsPosition(CLocation(10, 10), true, 1.0);
  EXPECT_EQ(map.GetCurrentPosition().x, 10);
  map.BlockPositionUpdates();
  EXPECT_TRUE(map.ArePositionUpdatesBlocked());
  EXPECT_FALSE(map.GetCurrentPosition().IsValid());
  map.OnGpsPosition(CLocation(20, 20), true, 1.0);
  EXPECT_FALSE(map.GetCurrentPosition().IsValid());
  map.BlockPositionUpdates();
  map.UnblockPositionUpdates();
  EXPECT_TRUE(map.ArePositionUpdatesBlocked());
  map.OnGpsPosition(CLocation(30, 30), true, 1.0);
  EXPECT_FALSE(map.GetCurrentPosition().IsValid());
  map.UnblockPositionUpdates();
  EXPECT_FALSE(map.ArePositionUpdatesBlocked());
  EXPECT_FALSE(map.GetCurrentPosition().IsValid()) << "unset again at the end";
  map.OnGpsPosition(CLocation(20, 20), true, 1.0);
  EXPECT_EQ(map.GetCurrentPosition().x, 20);
  map.UnblockPositionUpdates();
  EXPECT_FALSE(map.ArePositionUpdatesBlocked());
  EXPECT_EQ(map.GetCurrentPosition().x, 20);
  map.OnGpsPosition(CLocation(40, 40), true, 1.0);
  EXPECT_EQ(map.GetCurrentPosition().x, 40);
  // A stored point is drawn into the plan background as it stands, and only its area is
  // repainted; a removed one redraws the map.
  int dialog = 0;
  FakeControl plan(kPlanView, &dialog);
  map.RegisterMapCtrl(&plan);
  map.GetBackground().Clear();
  map.GetBackground().GetMemoryDC()->SetPixel(3, 3, RGB(255, 0, 0));
  CPointRecord* point = AddPoint(5, 5, u"S");
  map.AddPointToMap(*point);
  EXPECT_EQ(map.GetBackground().GetMemoryDC()->GetPixel(3, 3), RGB(255, 0, 0));
  const POINT pixel = map.GetViewConverter(kPlanView).WorldToScreen(5, 5);
  ASSERT_EQ(plan.invalidated.size(), 1u);
  ASSERT_TRUE(plan.invalidated[0].has_value());
  EXPECT_TRUE(PtInRect(&*plan.invalidated[0], pixel));
  EXPECT_LT(plan.invalidated[0]->right - plan.invalidated[0]->left, 40);
  EXPECT_EQ(plan.redraws, 0);
  map.OnMapPointRemoved(*point);
  EXPECT_EQ(plan.redraws, 1);
  map.UnregisterMapCtrl(&plan);
}

// The position-icon style and images of a GNSS operation, and its position handler list.
class FakeGnss : public CMapGnss {
 public:
  int GetPositionIconStyle() override { return style; }
  unsigned GetPositionIconId(int s, bool section) override {
    ++loads;
    if (s == 2 || !images) return 0;  // a style without an image
    return section ? kSectionImage : kImage;
  }
  unsigned GetDirectionMarkerId() override { return kMarker; }
  void RegisterPositionHandler(CFSMap& map) override { registered = &map; }
  void UnregisterPositionHandler(CFSMap& map) override {
    if (registered == &map) registered = nullptr;
  }
  // Bitmaps of the program's language file.
  static constexpr unsigned kImage = 20544, kSectionImage = 20542, kMarker = 20543;
  int style = 0;
  bool images = true;
  int loads = 0;
  CFSMap* registered = nullptr;
};

SIZE BitmapSize(unsigned id) {
  SIZE size{};
  marvek::ui::SharedZtBitmap(id)->GetSize(&size);
  return size;
}

TEST_F(GlobalMapTest, ThePositionIconFollowsTheStyleAndIsLoadedOnlyWhenItChanges) {
  FakeGnss gnss;
  SetMapGnss(&gnss);
  map.Initialize();
  EXPECT_EQ(gnss.registered, &map);
  const SIZE image = BitmapSize(FakeGnss::kImage), section = BitmapSize(FakeGnss::kSectionImage);
  ASSERT_GT(image.cx, 0);
  ASSERT_GT(section.cx, 0);
  ASSERT_NE(image.cx * 1000 + image.cy, section.cx * 1000 + section.cy);

  gnss.style = 3;
  ZtBitmap* icon = map.GetPositionIcon(false);
  ASSERT_NE(icon, nullptr);
  SIZE size{};
  icon->GetSize(&size);
  EXPECT_EQ(size.cx, image.cx);
  EXPECT_EQ(map.GetPositionIcon(false), icon);
  EXPECT_EQ(gnss.loads, 1);
  // The section variant and another style load again.
  map.GetPositionIcon(true)->GetSize(&size);
  EXPECT_EQ(size.cx, section.cx);
  EXPECT_EQ(gnss.loads, 2);
  gnss.style = 4;
  EXPECT_NE(map.GetPositionIcon(true), nullptr);
  EXPECT_EQ(gnss.loads, 3);
  // A style without an image: none, asked again while none is loaded.
  gnss.style = 2;
  EXPECT_EQ(map.GetPositionIcon(false), nullptr);
  EXPECT_EQ(map.GetPositionIcon(false), nullptr);
  EXPECT_EQ(gnss.loads, 5);

  map.Shutdown();
  EXPECT_EQ(gnss.registered, nullptr);
  SetMapGnss(nullptr);
}

// The position shown at (30, 30), then moved to (40, 30): the one area of the plan that move
// repaints.
void MoveThePosition(CFSMap& map, FakeControl& plan, RECT& dirty) {
  map.UpdateCurrentPosition(CLocation(kNullValue, kNullValue), true, kNullValue);
  map.UpdateCurrentPosition(CLocation(30, 30), true, kNullValue);
  plan.invalidated.clear();
  map.UpdateCurrentPosition(CLocation(40, 30), true, kNullValue);
  ASSERT_EQ(plan.invalidated.size(), 1u);
  ASSERT_TRUE(plan.invalidated[0].has_value());
  dirty = *plan.invalidated[0];
}

TEST_F(GlobalMapTest, APositionUpdateRepaintsTheIconAndTheDirectionMarker) {
  FakeGnss gnss;
  SetMapGnss(&gnss);
  int dialog = 0;
  FakeControl plan(kPlanView, &dialog);
  map.RegisterMapCtrl(&plan);
  const SIZE image = BitmapSize(FakeGnss::kImage), marker = BitmapSize(FakeGnss::kMarker);
  const int half = std::max(image.cx, image.cy) / 2;
  const CViewTransform& view = map.GetViewConverter(kPlanView);
  for (int style : {0, 6, 3}) {
    SCOPED_TRACE(style);
    gnss.style = style;
    RECT dirty{};
    ASSERT_NO_FATAL_FAILURE(MoveThePosition(map, plan, dirty));
    const POINT now = view.WorldToScreen(40, 30), before = view.WorldToScreen(30, 30);
    // The icon's square about each position (the image when the style draws no marker).
    for (const POINT& p : {now, before}) {
      const bool marked = style == 3;
      const int dx = marked ? marker.cx / 2 + (p.x == now.x ? 7 : 10) : 0;
      const int dy = marked ? marker.cy / 2 + (p.x == now.x ? 7 : 10) : 0;
      EXPECT_TRUE(PtInRect(&dirty, POINT{p.x + dx - half, p.y + dy - half}));
      EXPECT_TRUE(PtInRect(&dirty, POINT{p.x + dx + half, p.y + dy + half}));
    }
    // The image beside the marker lies outside the area of the driving styles.
    const POINT beside{now.x + marker.cx / 2 + 7 + half, now.y + marker.cy / 2 + 7 + half};
    EXPECT_EQ(PtInRect(&dirty, beside) != FALSE, style == 3);
  }
  map.UnregisterMapCtrl(&plan);
  SetMapGnss(nullptr);
}

// Without an image for the style (as in the program) a driving style is drawn as the others, the
// direction marker at the position: a move repaints the marker about the old position and the new
// one (it repainted a square of no size, and the old marker stayed on the plan).
TEST_F(GlobalMapTest, ADrivingStyleWithoutAnImageRepaintsTheDirectionMarker) {
  FakeGnss gnss;
  gnss.images = false;
  SetMapGnss(&gnss);
  int dialog = 0;
  FakeControl plan(kPlanView, &dialog);
  map.RegisterMapCtrl(&plan);
  const SIZE marker = BitmapSize(FakeGnss::kMarker);
  const int half = std::max(marker.cx, marker.cy) / 2;
  const CViewTransform& view = map.GetViewConverter(kPlanView);
  for (int style : {0, 6}) {
    SCOPED_TRACE(style);
    gnss.style = style;
    RECT dirty{};
    ASSERT_NO_FATAL_FAILURE(MoveThePosition(map, plan, dirty));
    for (const POINT& p : {view.WorldToScreen(40, 30), view.WorldToScreen(30, 30)}) {
      EXPECT_TRUE(PtInRect(&dirty, POINT{p.x - half, p.y - half}));
      EXPECT_TRUE(PtInRect(&dirty, POINT{p.x + half, p.y + half}));
    }
  }
  map.UnregisterMapCtrl(&plan);
  SetMapGnss(nullptr);
}

// A road of three elements; each puts one point on its layer, unless told to fail at an element.
class FakeRoad : public CMapRoadDesign {
 public:
  int GetElementCount() const override { return 3; }
  bool AddElementEntities(int index, CDxfFile& drawing, CDxfLayer& layer) override {
    if (index == failAt) return false;
    auto point = std::make_unique<CDxfPoint>();
    point->m_location = CLocation(100.0 * index, 10.0 * index);
    point->SetLayer(&layer);
    drawing.ModelSpace().AddEntity(std::move(point));
    return true;
  }
  bool HasCrossSections() const override { return sections; }
  bool AddCrossSectionEntities(int, CDxfFile& drawing, CDxfLayer& layer) override {
    auto point = std::make_unique<CDxfPoint>();
    point->m_location = CLocation(-50, -50);
    point->SetLayer(&layer);
    drawing.ModelSpace().AddEntity(std::move(point));
    return !failSections;
  }
  int failAt = -1;
  bool sections = true;
  bool failSections = false;
};

TEST_F(GlobalMapTest, RoadwayLayerHasOneLayerPerElement) {
  FakeRoad road;
  map.SetRoadDesign(&road);
  map.SetViewSize(200, 100, kCrossSectionView);
  map.ZoomViewToBox(0, nullptr, kCrossSectionView);
  ASSERT_TRUE(map.GetViewConverter(kCrossSectionView).IsValid());
  ASSERT_TRUE(map.BuildRoadwayLayer());
  CDxfFile& roadway = map.GetRoadwayLayer();
  EXPECT_NE(roadway.FindLayer(u"1"), nullptr);
  EXPECT_NE(roadway.FindLayer(u"2"), nullptr);
  EXPECT_NE(roadway.FindLayer(u"3"), nullptr);
  EXPECT_EQ(roadway.FindLayer(u"4"), nullptr);
  EXPECT_EQ(roadway.ModelSpace().m_entities.size(), 3u);
  EXPECT_FALSE(map.GetViewConverter(kCrossSectionView).IsValid());
  gSite.Display.DrawRoadway = true;
  Extents2D box;
  map.ComputeMapExtents(box);
  EXPECT_EQ(box.right, 200);
  // Hidden layers leave the extents.
  map.SetDesignLayerVisible(u"3", false);
  EXPECT_EQ(roadway.FindLayer(u"3")->m_hidden, 1);
  // Cross-sections on their own layer; a road without any changes nothing.
  ASSERT_TRUE(map.RebuildCrossSectionLayer(1));
  EXPECT_NE(map.GetCrossSectionLayer().FindLayer(u"Cross-Sections"), nullptr);
  road.sections = false;
  EXPECT_TRUE(map.RebuildCrossSectionLayer(1));
  EXPECT_EQ(map.GetCrossSectionLayer().ModelSpace().m_entities.size(), 1u);
  road.sections = true;
  road.failSections = true;
  EXPECT_FALSE(map.RebuildCrossSectionLayer(1));
  EXPECT_TRUE(map.GetCrossSectionLayer().ModelSpace().m_entities.empty());
  // A road that fails to deliver an element leaves the layer empty.
  road.failAt = 1;
  EXPECT_FALSE(map.BuildRoadwayLayer());
  EXPECT_EQ(roadway.FindLayer(u"1"), nullptr);
  EXPECT_TRUE(roadway.ModelSpace().m_entities.empty());
  map.SetRoadDesign(nullptr);
}

TEST_F(GlobalMapTest, AlignmentHooksRebuildTheCrossSectionsOnlyWhileShown) {
  FakeRoad road;
  CFSMap& global = GetGlobalMap();
  global.SetRoadDesign(&road);
  CMapAlignmentHooks hooks;
  for (bool shown : {false, true}) {
    gSite.Display.DrawRoadwayXSectionLines = shown;
    hooks.RebuildCrossSectionLayer();
    EXPECT_EQ(global.GetCrossSectionLayer().FindLayer(u"Cross-Sections") != nullptr, shown);
  }
  gSite.Display.DrawRoadwayXSectionLines = false;
  global.ClearCrossSectionLayer();
  global.SetRoadDesign(nullptr);
}

TEST_F(GlobalMapTest, DocumentServicesAndHooksReachTheProgramsMap) {
  CFSMap& global = GetGlobalMap();
  int dialog = 0;
  FakeControl plan(kPlanView, &dialog);
  global.RegisterMapCtrl(&plan);
  global.SetViewSize(100, 100, kPlanView);
  global.SetBarsRect(RECT{});  // no tool bars beside the view, whatever a map dialog left there
  CMapDocumentServices services;
  services.ZoomMapToSite();
  EXPECT_DOUBLE_EQ(global.GetViewConverter(kPlanView).GetWindowMaxX(), 12.5);
  {
    AxisSetting axes(2);
    services.ApplyMapAxisDirections();
    EXPECT_TRUE(global.GetViewConverter(kPlanView).GetMirrorX());
  }
  services.SetCoverageSurfaceKind(2);
  EXPECT_EQ(global.GetCoverageSurfaceKind(), 2);
  const int redraws = plan.redraws;
  services.RedrawMap();
  CMapWorkOrderHooks workOrder;
  workOrder.RedrawMap();
  workOrder.RefreshCoverageMap();
  CMapSiteHooks site;
  site.RedrawWholeMap();
  EXPECT_EQ(plan.redraws, redraws + 4);
  const std::size_t invalidated = plan.invalidated.size();
  site.RepaintPlanViews();
  EXPECT_EQ(plan.redraws, redraws + 4);
  EXPECT_EQ(plan.invalidated.size(), invalidated + 1);
  FakeRoad road;
  global.SetRoadDesign(&road);
  EXPECT_TRUE(services.BuildRoadMapLayers());
  services.ClearDesignBackgroundLayers();
  EXPECT_EQ(global.GetRoadwayLayer().FindLayer(u"1"), nullptr);
  global.SetRoadDesign(nullptr);
  global.UnregisterMapCtrl(&plan);
}

}  // namespace
