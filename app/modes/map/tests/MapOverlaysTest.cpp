#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Units.h"
#include "app/foundation/values/tests/AxisSetting.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapGnss.h"
#include "app/modes/map/MapOverlays.h"
#include "app/ui/InstrumentHooks.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/RecordingDc.h"

namespace {

using marvek::ui::DrawCall;
using marvek::ui::RecordingDC;

constexpr int kWidth = 300;
constexpr int kHeight = 200;

class FakeGnss : public CMapGnss {
 public:
  bool IsDispatchingPosition() override { return dispatching; }
  bool dispatching = false;
};

class FakeInstruments : public marvek::ui::InstrumentHooks {
 public:
  bool HasTsConnection() override { return connected; }
  bool connected = false;
};

using marvek::testing::AxisSetting;

class MapOverlaysTest : public marvek::testing::UiTest {
 protected:
  MapOverlaysTest() {
    saved = gSite.Display;
    gSite.Display.DrawGuideArrow = true;
    SetMapGnss(&gnss);
    marvek::ui::SetInstrumentHooks(&instruments);
    // 300 x 200 pixels showing 0..100 by 0..66.7: 3 pixels a metre.
    map.SetViewSize(kWidth, kHeight, kPlanView);
    Extents2D box;
    box.Set(200.0 / 3.0, 0, 0, 100);
    map.ZoomViewToWindow(box, false, kPlanView);
  }
  ~MapOverlaysTest() override {
    SetMapGnss(nullptr);
    marvek::ui::SetInstrumentHooks(nullptr);
    gSite.Display = saved;
  }

  POINT Pixel(double x, double y) const { return const_cast<CFSMap&>(map).GetViewConverter(kPlanView).WorldToScreen(x, y); }

  // Each corner within a pixel of the expected one (the corners are truncated).
  static void ExpectCorners(const std::vector<POINT>& got, const std::vector<POINT>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_LE(std::abs(got[i].x - want[i].x), 1) << "corner " << i << " x " << got[i].x << " for " << want[i].x;
      EXPECT_LE(std::abs(got[i].y - want[i].y), 1) << "corner " << i << " y " << got[i].y << " for " << want[i].y;
    }
  }

  // The shape's corners turned by `angle` (clockwise on the screen) about (0, 0), then moved.
  static std::vector<POINT> Turned(const std::vector<POINT>& shape, double angle, int cx, int cy) {
    std::vector<POINT> out;
    for (const POINT& p : shape)
      out.push_back(POINT{static_cast<LONG>(std::lround(p.x * std::cos(angle) - p.y * std::sin(angle) + cx)),
                          static_cast<LONG>(std::lround(p.x * std::sin(angle) + p.y * std::cos(angle) + cy))});
    return out;
  }

  marvek::testing::ScopedLanguageFile texts;
  FakeGnss gnss;
  FakeInstruments instruments;
  CFSMap map;
  decltype(gSite.Display) saved;
};

TEST_F(MapOverlaysTest, TheTargetLineRunsFromThePositionToTheTarget) {
  struct Case {
    const char* what;
    CLocation position, target;
    bool dispatching;
    bool drawn;
  };
  const Case cases[] = {
      {"both set", {10, 10}, {60, 40}, false, true},
      {"no position", {kNullValue, kNullValue}, {60, 40}, false, false},
      {"no target", {10, 10}, {kNullValue, kNullValue}, false, false},
      {"a position on its way to the handlers", {10, 10}, {60, 40}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    map.UpdateCurrentPosition(c.position, true, kNullValue);
    map.SetMapTargetPosition(c.target);
    gnss.dispatching = c.dispatching;
    RecordingDC dc(kWidth, kHeight);
    DrawTargetLine(map, &dc);
    const auto lines = dc.Calls("LineTo");
    if (!c.drawn) {
      EXPECT_TRUE(dc.Calls().empty());
      continue;
    }
    // The line itself, green and 3 pixels wide, then the green arrowhead at the target.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points[0].x, Pixel(10, 10).x);
    EXPECT_EQ(lines[0].points[0].y, Pixel(10, 10).y);
    EXPECT_EQ(lines[0].points[1].x, Pixel(60, 40).x);
    EXPECT_EQ(lines[0].points[1].y, Pixel(60, 40).y);
    EXPECT_EQ(lines[0].pen.lopnColor, static_cast<COLORREF>(0x00FF00));
    EXPECT_EQ(lines[0].pen.lopnWidth.x, 3);
    const auto heads = dc.Calls("Polygon");
    ASSERT_EQ(heads.size(), 1u);
    ASSERT_EQ(heads[0].points.size(), 3u);
    EXPECT_LE(std::abs(heads[0].points[1].x - Pixel(60, 40).x), 3);
    EXPECT_LE(std::abs(heads[0].points[1].y - Pixel(60, 40).y), 3);
    EXPECT_EQ(heads[0].brush.lbColor, static_cast<COLORREF>(0x00FF00));
  }
}

// The arrow's tip lies ahead of its centre in the direction it points: clockwise from the
// screen's up, in radians.
double TipDirection(const std::vector<POINT>& corners, int cx, int cy) {
  return NormalizeAngle(std::atan2(static_cast<double>(corners[0].x - cx), static_cast<double>(cy - corners[0].y)));
}

TEST_F(MapOverlaysTest, TheGuideArrowPointsFromThePositionTowardTheTarget) {
  const std::vector<POINT> arrow = {{0, -32}, {15, -10}, {6, -10}, {6, 32}, {-6, 32}, {-6, -10}, {-15, -10}, {0, -32}};
  // The centre: W/4 + W/2 + 26, H/4 + 4.
  const int cx = kWidth / 4 + kWidth / 2 + 26, cy = kHeight / 4 + 4;
  // Targets in the four quadrants around the position (50, 30), and due north, west and east;
  // the arrow's direction on the screen is the target's azimuth (clockwise from north), less the
  // azimuth the turned map shows up (east while travelling east).
  struct Target {
    const char* what;
    CLocation at;
    double azimuth;
  };
  const Target targets[] = {{"north-east", {60, 40}, kPi / 4},      {"south-east", {60, 20}, 3 * kPi / 4},
                            {"south-west", {40, 20}, 5 * kPi / 4},  {"north-west", {40, 40}, 7 * kPi / 4},
                            {"north", {50, 60}, 0.0},               {"west", {20, 30}, 3 * kHalfPi},
                            {"east", {80, 30}, kHalfPi}};
  struct View {
    const char* what;
    bool turned;
    CLocation from;  // the position before (50, 30)
    double up;       // the azimuth shown up the screen
  };
  for (const View& v : {View{"north up, standing", false, {kNullValue, kNullValue}, 0.0},
                        View{"north up, travelling north", false, {50, 20}, 0.0},
                        View{"north up, travelling west", false, {60, 30}, 0.0},
                        View{"turned, travelling east", true, {40, 30}, kHalfPi}}) {
    CFSMap turned;
    CFSMap& m = v.turned ? turned : map;
    if (v.turned) {
      m.SetViewSize(kWidth, kHeight, kPlanView);
      Extents2D box;
      box.Set(200.0 / 3.0, 0, 0, 100);
      m.ZoomViewToWindow(box, false, kPlanView);
      m.SetMapOrientation(kTravelUp);
    }
    m.UpdateCurrentPosition(CLocation(kNullValue, kNullValue), true, kNullValue);
    if (v.from.IsValid()) m.UpdateCurrentPosition(v.from, true, kNullValue);
    m.UpdateCurrentPosition(CLocation(50, 30), true, kNullValue);
    if (v.turned) {
      // The map shows the way of travel up: a point ahead of the position is drawn above it.
      const CViewTransform& plan = m.GetViewConverter(kPlanView);
      const POINT at = plan.WorldToScreen(50, 30), ahead = plan.WorldToScreen(60, 30);
      ASSERT_EQ(ahead.x, at.x) << v.what;
      ASSERT_LT(ahead.y, at.y) << v.what;
    }
    for (const Target& t : targets) {
      SCOPED_TRACE(std::string(v.what) + ", target " + t.what);
      m.SetMapTargetPosition(t.at);
      const double expected = NormalizeAngle(t.azimuth - v.up);
      RecordingDC dc(kWidth, kHeight);
      DrawGuideArrow(m, kPlanView, &dc, false);
      const auto polygons = dc.Calls("Polygon");
      ASSERT_EQ(polygons.size(), 1u);
      ExpectCorners(polygons[0].points, Turned(arrow, expected, cx, cy));
      // Within the 2 degrees the truncated corners leave.
      const double off = std::remainder(TipDirection(polygons[0].points, cx, cy) - expected, 2 * kPi);
      EXPECT_LT(std::fabs(off), 2 * kPi / 180);
      EXPECT_EQ(polygons[0].pen.lopnWidth.x, 3);
      EXPECT_EQ(polygons[0].pen.lopnColor, RGB(0, 0, 0));
      EXPECT_EQ(polygons[0].brush.lbStyle, static_cast<UINT>(BS_SOLID));
      EXPECT_EQ(polygons[0].brush.lbColor, RGB(255, 255, 255));
    }
  }
  map.SetMapTargetPosition(CLocation(20, 30));
  // The overlays draw it hollow.
  {
    RecordingDC dc(kWidth, kHeight);
    DrawOverlays(map, kOverlayGuideArrow, &dc, kPlanView, true, 0);
    const auto polygons = dc.Calls("Polygon");
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].brush.lbStyle, static_cast<UINT>(BS_HOLLOW));
  }
  // Not drawn: the option off, a total station connected, a position being dispatched, no
  // position.
  struct Off {
    const char* what;
    bool option, station, dispatching, position;
  };
  for (const Off& o : {Off{"option off", false, false, false, true}, Off{"total station", true, true, false, true},
                       Off{"dispatching", true, false, true, true}, Off{"no position", true, false, false, false}}) {
    SCOPED_TRACE(o.what);
    gSite.Display.DrawGuideArrow = o.option;
    instruments.connected = o.station;
    gnss.dispatching = o.dispatching;
    if (!o.position) map.UpdateCurrentPosition(CLocation(kNullValue, kNullValue), true, kNullValue);
    RecordingDC dc(kWidth, kHeight);
    DrawGuideArrow(map, kPlanView, &dc, false);
    EXPECT_TRUE(dc.Calls("Polygon").empty());
  }
}

TEST_F(MapOverlaysTest, TheNorthArrowTurnsWithTheMapAzimuth) {
  const std::vector<POINT> arrow = {{0, -16}, {4, 16}, {0, 8}, {-4, 16}, {0, -16}};
  const int left = 20, g = left + 32;
  struct Case {
    int axes;
    double azimuth;
    double turn;  // the angle the arrow is turned by
  };
  // The turn is 2 pi - (azimuth - pi), or (azimuth - pi) + 2 pi under axis settings 3 and 4.
  const Case cases[] = {
      {1, kPi, 0.0}, {1, 3 * kHalfPi, 3 * kHalfPi}, {2, kHalfPi, kHalfPi}, {3, 3 * kHalfPi, kHalfPi}, {4, kHalfPi, 3 * kHalfPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.axes) + " " + std::to_string(c.azimuth));
    AxisSetting axes(c.axes);
    CFSMap fresh;
    fresh.SetMapOrientation(kTravelUp);
    fresh.SetMapAzimuth(c.azimuth);
    RecordingDC dc(kWidth, kHeight);
    DrawNorthArrow(fresh, &dc, left);
    const auto polygons = dc.Calls("Polygon");
    ASSERT_EQ(polygons.size(), 1u);
    ExpectCorners(polygons[0].points, Turned(arrow, c.turn, g, 32));
    // The circle of radius 8 and the letter N over the centre.
    const auto circles = dc.Calls("Ellipse");
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0].points[0].x, g - 8);
    EXPECT_EQ(circles[0].points[0].y, 24);
    EXPECT_EQ(circles[0].points[1].x, g + 8);
    EXPECT_EQ(circles[0].points[1].y, 40);
    const auto strokes = dc.Calls("LineTo");
    ASSERT_EQ(strokes.size(), 3u);
    EXPECT_EQ(strokes[0].points[0].x, g - 4);
    EXPECT_EQ(strokes[0].points[0].y, 35);
    EXPECT_EQ(strokes[1].points[1].x, g + 4);
    EXPECT_EQ(strokes[1].points[1].y, 35);
    EXPECT_EQ(strokes[2].points[1].y, 29);
  }
}

TEST_F(MapOverlaysTest, ASuspendedRotationKeepsTheNorthArrowWhereTheMapPoints) {
  map.SetMapOrientation(kTravelUp);  // azimuth pi: north up still
  map.SuspendRotation();
  // Moving east turns the azimuth while the map stays as it was.
  map.UpdateCurrentPosition(CLocation(20, 20), true, kNullValue);
  map.UpdateCurrentPosition(CLocation(30, 20), true, kNullValue);
  ASSERT_NE(map.GetAzimuth(), kPi);
  RecordingDC dc(kWidth, kHeight);
  DrawNorthArrow(map, &dc, 0);
  const auto polygons = dc.Calls("Polygon");
  ASSERT_EQ(polygons.size(), 1u);
  ExpectCorners({polygons[0].points[0]}, {POINT{32, 16}});
  // The overlays draw the north arrow only while the map turns.
  RecordingDC overlays(kWidth, kHeight);
  DrawOverlays(map, 0, &overlays, kPlanView, true, 0);
  EXPECT_EQ(overlays.Calls("Ellipse").size(), 1u);
  map.ResumeRotation();
  map.SetMapOrientation(kNorthUp);
  RecordingDC northUp(kWidth, kHeight);
  DrawOverlays(map, 0, &northUp, kPlanView, true, 0);
  EXPECT_TRUE(northUp.Calls("Ellipse").empty());
  EXPECT_EQ(northUp.Calls("Rectangle").size(), 1u);  // the scale bar always
}

}  // namespace
