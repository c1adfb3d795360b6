/*
 * Drives a live map control through injected mouse, key and command messages and checks what it
 * does to the one global map and what it reports to its parent window. The fixture puts a fresh
 * control over a recording host, with fake hooks standing in for the position sources. A typical
 * test opens the control, injects input, pumps the pending messages and then compares the view's
 * world window or the host's records. Time comes from the test clock, so repeats and double clicks
 * depend on explicit advances. The map and the control globals outlive a test, so the fixture sets
 * orientation and mirrors first and resets the globals last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/modes/grids/MapGridTable.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapBars.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/map/AlignmentLayer.h"
#include "app/modes/map/MapPopup.h"
#include "app/modes/map/tests/FakeMapHooks.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/controls/Controls.h"

namespace {

using marvek::testing::FakeMapHooks;
using marvek::ui::InjectKey;
using marvek::ui::InjectMouseButton;
using marvek::ui::InjectMouseMove;
using marvek::ui::InjectTap;
using marvek::ui::MouseButton;
using marvek::ui::PumpPending;

// The window a map control sits in: records what the control sends and answers taps as told.
class Host : public CWnd {
 public:
  // Host and control both sit at 0,0 without a border, so a screen pixel, a client pixel of the
  // control and a coordinate in a tap message are the same number. The tests inject and compare
  // points without converting them.
  Host() { CreateEx(0, nullptr, u"host", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr); }
  ~Host() override {
    if (GetSafeHwnd()) DestroyWindow();
  }

  std::vector<UINT> messages;
  std::vector<POINT> taps;
  std::vector<Extents2D> regions;
  // 0 leaves the tap to the control, which may then move a simulated position; 1 claims it for the
  // dialog.
  LRESULT tapAnswer = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case kMsgMapTap:
        messages.push_back(message);
        // Both coordinates are packed into 16-bit halves. The cast to short keeps the sign:
        // without it a y of -5 would be read as 65531.
        taps.push_back(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return tapAnswer;
      case kMsgSectionIconTap:
      case kMsgProfileIconTap:
        messages.push_back(message);
        return 1;
      case kMsgRegionSelected:
        messages.push_back(message);
        // Stored as a copy, because the tests look at the box after the message has returned, when
        // the control has already emptied its own region box.
        regions.push_back(*reinterpret_cast<const Extents2D*>(wParam));
        return 0;
      default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
  }
};

struct Window {
  double minX, maxX, minY, maxY;
  double Width() const { return maxX - minX; }
  double CentreX() const { return (minX + maxX) / 2.0; }
  double CentreY() const { return (minY + maxY) / 2.0; }
};

Window WindowOf(int viewType) {
  const CViewTransform& view = GetGlobalMap().GetViewConverter(viewType);
  return {view.GetWindowMinX(), view.GetWindowMaxX(), view.GetWindowMinY(), view.GetWindowMaxY()};
}

// Exact comparison is intended: a view that was not zoomed keeps the very same doubles, and a
// tolerance could hide a tiny unwanted zoom.
bool SameWindow(const Window& a, const Window& b) {
  return a.minX == b.minX && a.maxX == b.maxX && a.minY == b.minY && a.maxY == b.maxY;
}

// Counts its paints.
class CountingMapCtrl : public CFSMapCtrl {
 public:
  CountingMapCtrl() : CFSMapCtrl(nullptr) {}
  int paints = 0;

 protected:
  void OnPaint() override {
    ++paints;
    CFSMapCtrl::OnPaint();
  }
};

class MapCtrlTest : public marvek::testing::UiTest {
 protected:
  // North up, no mirrors: earlier tests of the program may have turned the one map.
  MapCtrlTest() {
    CFSMap& map = GetGlobalMap();
    // The orientation belongs to the whole map, while the mirrors are set for each of the three
    // views.
    map.SetMapOrientation(1);
    for (int type : {kPlanView, kCrossSectionView, kProfileView}) {
      map.GetViewConverter(type).SetMirrorX(false);
      map.GetViewConverter(type).SetMirrorY(false);
    }
  }
  ~MapCtrlTest() override {
    // Destroys the window while the control is still a complete object and its parent still
    // exists. Some tests never open it, hence the check of the handle.
    if (control.GetSafeHwnd()) control.DestroyWindow();
    // Puts back the remembered bar as well. Otherwise a test that switches bars would change the
    // bar with which the next fixture's control starts.
    GetMapControlGlobals() = MapControlGlobals();
  }

  // Makes the control's window over the host, the plan showing 0..100 east and north up.
  void Open(int viewType = kPlanView) {
    control.SetViewType(viewType);
    // A failed ASSERT leaves just this helper, not the calling test, which would go on without a
    // window.
    ASSERT_TRUE(control.Create(nullptr, u"MapCtrl", WS_CHILD | WS_VISIBLE, RECT{0, 0, 320, 240}, &host, 1001));
    Extents2D box;
    // The arguments are top, bottom, left, right: 100 and 0 north, then 0 and 100 east.
    box.Set(100.0, 0.0, 0.0, 100.0);
    GetGlobalMap().ZoomViewToWindow(box, false, viewType);
    PumpPending();
  }

  // The press is pumped before the moves so that the tool has its start point. The move goes
  // through the midpoint: from 100,100 to 105,105 it passes 102,102, then the end point, and the
  // release comes at that same end point.
  void Drag(POINT from, POINT to) {
    InjectMouseButton(MouseButton::Left, true, from.x, from.y);
    PumpPending();
    InjectMouseMove((from.x + to.x) / 2, (from.y + to.y) / 2);
    InjectMouseMove(to.x, to.y);
    PumpPending();
    InjectMouseButton(MouseButton::Left, false, to.x, to.y);
    PumpPending();
  }

  // The centre of a bar button on the screen.
  POINT ButtonCentre(CFSMapBar& bar, UINT command) {
    // The command must belong to this bar, as the button found is used at once. Its rectangle is
    // relative to the bar, so the window's corner is added: a button from 0 to 40 in a bar that
    // starts at x 280 has its centre at 300.
    CFSIconButton* button = bar.FindButton(command);
    RECT window{};
    bar.GetWindowRect(&window);
    return POINT{window.left + (button->m_rect.left + button->m_rect.right) / 2,
                 window.top + (button->m_rect.top + button->m_rect.bottom) / 2};
  }

  // The order matters: language texts, hooks and host exist before the control is constructed, and
  // destruction runs in reverse, so the control goes before its parent.
  marvek::testing::ScopedLanguageFile texts;
  FakeMapHooks hooks;
  Host host;
  CountingMapCtrl control;
};

// One side of six pixels is enough to zoom, whatever the other side is, as long as it is not zero.
// The 5 by 5 box is dropped but still repaints the map, whereas a line of 40 pixels has no area
// and causes neither a zoom nor a paint.
TEST_F(MapCtrlTest, ZoomWindowDragsBelowSixPixelsDoNotZoomAndLinesDoNothing) {
  struct Case {
    const char* name;
    POINT to;
    bool zooms;
    bool repaints;
  } cases[] = {
      {"5 by 5", {105, 105}, false, true},
      {"6 wide, 1 high", {106, 101}, true, true},
      {"1 wide, 6 high", {101, 106}, true, true},
      {"a horizontal line", {140, 100}, false, false},
      {"a vertical line", {100, 140}, false, false},
  };
  Open();
  control.OnZoomWindow();
  ASSERT_TRUE(control.IsZoomWindowMode());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Extents2D box;
    box.Set(100.0, 0.0, 0.0, 100.0);
    // Each case starts from the same window, since a zoom in the previous case has changed it.
    GetGlobalMap().ZoomViewToWindow(box, false, kPlanView);
    PumpPending();
    clock.Advance(1000);  // no double click
    const Window before = WindowOf(kPlanView);
    // Read after the pump, so paints caused by resetting the view are not counted as paints of the
    // drag.
    const int paints = control.paints;
    Drag(POINT{100, 100}, c.to);
    EXPECT_EQ(!SameWindow(before, WindowOf(kPlanView)), c.zooms);
    EXPECT_EQ(control.paints > paints, c.repaints);
    EXPECT_TRUE(control.IsZoomWindowMode()) << "the tool stays on after a drag";
    EXPECT_TRUE(host.messages.empty()) << "a drag of the tool is no tap";
  }
}

TEST_F(MapCtrlTest, ZoomWindowShowsTheDraggedBoxNorthUp) {
  Open();
  control.OnZoomWindow();
  const CViewTransform& view = GetGlobalMap().GetViewConverter(kPlanView);
  // The corners are converted before the drag, because the zoom changes the transform and the same
  // pixels would then give other world points.
  const CLocation a = view.ScreenToWorld(50, 60);
  const CLocation b = view.ScreenToWorld(150, 140);
  Drag(POINT{50, 60}, POINT{150, 140});
  const Window now = WindowOf(kPlanView);
  EXPECT_NEAR(now.CentreX(), (a.x + b.x) / 2.0, 1e-6);
  EXPECT_NEAR(now.CentreY(), (a.y + b.y) / 2.0, 1e-6);
  // The centre is exact, but the width is only bounded: the dragged box of 100 by 80 pixels need
  // not have the proportions of the view.
  EXPECT_LT(now.Width(), 100.0);
}

TEST_F(MapCtrlTest, HeldZoomInZoomsAtThePressAndEvery100MsUntilReleasedAnywhere) {
  // Must be set before the control is constructed, since the constructor takes over the chosen
  // bar. The fixture's own control already exists with bar 0, so this test makes a second one.
  GetMapControlGlobals().lastChosenBar = 1;
  CFSMapCtrl zoomBarControl(nullptr);
  ASSERT_TRUE(zoomBarControl.Create(nullptr, u"MapCtrl", WS_CHILD | WS_VISIBLE, RECT{0, 0, 320, 240}, &host, 1002));
  ASSERT_EQ(zoomBarControl.GetCurrentBarIndex(), 1);
  Extents2D box;
  box.Set(100.0, 0.0, 0.0, 100.0);
  GetGlobalMap().ZoomViewToWindow(box, false, kPlanView);
  PumpPending();
  const double start = WindowOf(kPlanView).Width();
  const POINT button = ButtonCentre(zoomBarControl.GetZoomBar(), kCmdMapZoomIn);
  InjectMouseButton(MouseButton::Left, true, button.x, button.y);
  PumpPending();
  // A step multiplies the width by 0.75: a width of 100 becomes 75 at the press, 56.25 after 100
  // ms and 42.1875 after 200 ms.
  EXPECT_NEAR(WindowOf(kPlanView).Width(), start * 0.75, 1e-9) << "one step at the press";
  clock.Advance(100);
  PumpPending();
  EXPECT_NEAR(WindowOf(kPlanView).Width(), start * 0.75 * 0.75, 1e-9);
  clock.Advance(100);
  PumpPending();
  const double held = WindowOf(kPlanView).Width();
  EXPECT_NEAR(held, start * std::pow(0.75, 3), 1e-9);
  // Lifted far from the button: the control holds the mouse.
  InjectMouseButton(MouseButton::Left, false, 20, 200);
  PumpPending();
  // Long enough for five more steps if the repeat were still running.
  clock.Advance(500);
  PumpPending();
  EXPECT_DOUBLE_EQ(WindowOf(kPlanView).Width(), held);
  EXPECT_TRUE(host.messages.empty());
  // The local control is closed here, while the host it is a child of is still open.
  zoomBarControl.DestroyWindow();
}

// The host is asked first. When it answers 0, the tapped world point goes to the simulated
// receiver or station, with the design elevation as z. Where there is no design, the null value
// becomes 0.0 and is not passed on.
TEST_F(MapCtrlTest, AnUnhandledTapMovesTheSimulatedPositionWithTheDesignElevation) {
  struct Case {
    const char* name;
    bool total;
    LRESULT answer;
    POINT tap;
    double elevation;
    bool moves;
  } cases[] = {
      {"receiver, design here", false, 0, {150, 100}, 12.5, true},
      {"receiver, no design", false, 0, {40, 100}, 0.0, true},
      {"station", true, 0, {150, 100}, 12.5, true},
      {"the dialog takes the tap", false, 1, {150, 100}, 0.0, false},
  };
  // The limit lies between the two tapped pixels: pixel 150 falls on the design at 12.5, pixel 40
  // falls where there is none.
  hooks.designElevation = [](const CLocation& p) { return p.x > 40.0 ? 12.5 : kNullValue; };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hooks.gpsPositions.clear();
    hooks.tsPositions.clear();
    // Exactly one of the two sources is simulated in a case, so the check that the other list is
    // empty shows that the position went to the right one.
    hooks.gpsSimulated = !c.total;
    hooks.tsConnected = c.total;
    hooks.tsSimulated = c.total;
    host.tapAnswer = c.answer;
    InjectTap(c.tap.x, c.tap.y);
    PumpPending();
    clock.Advance(1000);
    const CLocation world = GetGlobalMap().GetViewConverter(kPlanView).ScreenToWorld(c.tap.x, c.tap.y);
    const std::vector<CLocation>& moved = c.total ? hooks.tsPositions : hooks.gpsPositions;
    ASSERT_EQ(moved.size(), c.moves ? 1u : 0u);
    EXPECT_TRUE(c.total ? hooks.gpsPositions.empty() : hooks.tsPositions.empty());
    // Nothing moved, so there is no first position to compare; the elevation in that row is
    // unused.
    if (!c.moves) continue;
    EXPECT_DOUBLE_EQ(moved[0].x, world.x);
    EXPECT_DOUBLE_EQ(moved[0].y, world.y);
    EXPECT_DOUBLE_EQ(moved[0].z, c.elevation);
  }
  // Four taps for four cases: the one the dialog claims is recorded too.
  ASSERT_EQ(host.taps.size(), 4u) << "every tap reaches the dialog first, on the press";
  EXPECT_EQ(host.taps[0].x, 150);
  EXPECT_EQ(host.taps[0].y, 100);
}

TEST_F(MapCtrlTest, ASecondProfilePlaneIsIgnoredWhileOneIsShown) {
  Open(kProfileView);
  // The third plane is deliberately left without a Define call for the last check.
  CFSVProfilePlane first, second, invalid;
  ASSERT_TRUE(first.Define(CLocation(0, 0), CLocation(10, 0), CLocation(5, -5)));
  ASSERT_TRUE(second.Define(CLocation(0, 50), CLocation(0, 60), CLocation(5, 55)));
  control.ShowProfile(first);
  EXPECT_TRUE(control.IsProfileShown());
  EXPECT_TRUE(GetGlobalMap().IsProfileShown());
  control.ShowProfile(second);
  // The second plane would have given x 0 here, as its point B is 0,60. An x of 10 shows that the
  // first plane was kept until HideProfile.
  EXPECT_DOUBLE_EQ(control.GetProfilePlane().GetPointB().x, 10.0);
  control.HideProfile();
  EXPECT_FALSE(GetGlobalMap().IsProfileShown());
  control.ShowProfile(second);
  EXPECT_DOUBLE_EQ(control.GetProfilePlane().GetPointB().y, 60.0);
  control.HideProfile();
  control.ShowProfile(invalid);
  EXPECT_FALSE(control.IsProfileShown()) << "a plane that is not defined shows nothing";
}

TEST_F(MapCtrlTest, ArrowKeysPanByATenthAndShiftUpZoomsWithoutPanning) {
  Open();
  const Window start = WindowOf(kPlanView);
  // OnMapKey is handed the arrow key alone, so the shift state has to come from the injected key,
  // and that must be pumped before the call.
  InjectKey(VK_SHIFT, true);
  PumpPending();
  control.OnMapKey(VK_UP);
  Window now = WindowOf(kPlanView);
  EXPECT_NEAR(now.Width(), start.Width() * 0.75, 1e-9);
  EXPECT_NEAR(now.CentreX(), start.CentreX(), 1e-9);
  EXPECT_NEAR(now.CentreY(), start.CentreY(), 1e-9);
  control.OnMapKey(VK_DOWN);
  // Zooming out is not the inverse of zooming in: 100 goes to 75 and then to 93.75, not back to
  // 100.
  EXPECT_NEAR(WindowOf(kPlanView).Width(), start.Width() * 0.75 * 1.25, 1e-9);
  InjectKey(VK_SHIFT, false);
  PumpPending();
  const Window before = WindowOf(kPlanView);
  control.OnMapKey(VK_UP);
  now = WindowOf(kPlanView);
  EXPECT_NEAR(now.Width(), before.Width(), 1e-9);
  // The vertical step is also a tenth of the window's width, not of its height: a width of 93.75
  // moves the centre 9.375 north.
  EXPECT_NEAR(now.CentreY() - before.CentreY(), before.Width() / 10.0, 1e-6) << "up shows what lies north";
  EXPECT_NEAR(now.CentreX(), before.CentreX(), 1e-6);
  control.OnMapKey(VK_LEFT);
  EXPECT_NEAR(WindowOf(kPlanView).CentreX() - now.CentreX(), -before.Width() / 10.0, 1e-6);
}

TEST_F(MapCtrlTest, ARegionDragEndingWhereItBeganReportsTheTappedPoint) {
  Open(kProfileView);
  CMapGridTable table;
  control.SetGridTable(&table);
  control.SetRegionSelect(true);
  // Press and release at one pixel give a box without width or height, which is reported all the
  // same and not discarded as too small.
  InjectTap(120, 80);
  PumpPending();
  ASSERT_EQ(host.regions.size(), 1u);
  const CLocation world = GetGlobalMap().GetViewConverter(kProfileView).ScreenToWorld(120, 80);
  const Extents2D& box = host.regions[0];
  EXPECT_DOUBLE_EQ(box.left, world.x);
  EXPECT_DOUBLE_EQ(box.right, world.x);
  EXPECT_DOUBLE_EQ(box.top, world.y);
  EXPECT_DOUBLE_EQ(box.bottom, world.y);
  EXPECT_TRUE(control.GetRegionBox().IsEmpty()) << "emptied after the report";
  EXPECT_TRUE(host.taps.empty());
}

TEST_F(MapCtrlTest, ToolbarCommandsAreIgnoredWithAFixedExtent) {
  Open();
  Extents2D fixed;
  fixed.Set(20.0, 10.0, 10.0, 20.0);
  control.SetFixedExtent(fixed);
  PumpPending();
  EXPECT_TRUE(control.IsFixedExtent());
  EXPECT_FALSE(control.GetOptionsBar().IsWindowVisible());
  EXPECT_FALSE(control.GetZoomBar().IsWindowVisible());
  // Taken after the fixed extent is set, as that call itself may change the window.
  const Window before = WindowOf(kPlanView);
  for (UINT command : {kCmdMapZoomIn, kCmdMapZoomOut, kCmdMapZoomExtents, kCmdMapSwitchBar, kCmdMapPanMode}) {
    control.SendMessage(WM_COMMAND, command, 0);
    PumpPending();
  }
  EXPECT_TRUE(SameWindow(before, WindowOf(kPlanView)));
  EXPECT_EQ(control.GetCurrentBarIndex(), 0);
  EXPECT_FALSE(control.IsPanMode());
  // An empty extent lifts the restriction and brings the bars back. The window stays as it was,
  // which is why the zoom below is measured from the fixed window.
  control.SetFixedExtent(Extents2D());
  EXPECT_FALSE(control.IsFixedExtent());
  EXPECT_TRUE(control.GetOptionsBar().IsWindowVisible());
  control.SendMessage(WM_COMMAND, kCmdMapZoomIn, 0);
  EXPECT_NEAR(WindowOf(kPlanView).Width(), before.Width() * 0.75, 1e-9);
}

// The callbacks are plain function pointers and can hold no state, so their calls are collected in
// a global that the test clears first.
std::vector<std::intptr_t> g_called;
void RecordCall(std::intptr_t argument) { g_called.push_back(argument); }
// Negates the argument to tell the two callbacks apart: 8 is recorded as -8.
void RecordOther(std::intptr_t argument) { g_called.push_back(-argument); }

TEST_F(MapCtrlTest, TopControlsCallTheirCallbacksAndTheIdsStartAgainWhenEmptied) {
  Open();
  g_called.clear();
  const RECT size{0, 0, 40, 20};
  // The ids count up from 4096. The offsets 60 and 30 place the top-left corner, so a button of 40
  // by 20 ends 20 pixels short of the right edge and 10 short of the bottom.
  EXPECT_EQ(control.AddTopButton(&RecordCall, 7, u"A", size, 60, 30), 4096u);
  EXPECT_EQ(control.AddTopButton(&RecordOther, 8, u"B", size, 110, 30), 4097u);
  PumpPending();
  for (const CFSMapCtrl::TOPCONTROL& top : control.GetTopControls()) {
    RECT r{};
    top.button->GetWindowRect(&r);
    InjectTap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PumpPending();
    clock.Advance(1000);
  }
  EXPECT_EQ(g_called, (std::vector<std::intptr_t>{7, -8}));
  EXPECT_TRUE(host.taps.empty()) << "a tap on a top control is no map tap";
  // Bottom-right corner: the offsets count from the map area's right and bottom edges.
  RECT first{};
  control.GetTopControls()[0].button->GetWindowRect(&first);
  EXPECT_EQ(first.left, control.GetMapArea().right - 60);
  EXPECT_EQ(first.top, control.GetMapArea().bottom - 30);
  control.RemoveTopControl(&RecordCall, 7);
  // A freed id is not handed out while another top control remains; the count returns to 4096 once
  // the last one is gone.
  EXPECT_EQ(control.GetNextTopControlId(), 4098u);
  control.RemoveTopControl(&RecordOther, 8);
  EXPECT_EQ(control.GetNextTopControlId(), 4096u);
  EXPECT_EQ(control.AddTopButton(&RecordCall, 9, u"C", size, 60, 30), 4096u);
  // The id is in use again, so the command must reach the callback registered last, with argument
  // 9, and not the removed one with 7.
  control.SendMessage(WM_COMMAND, 4096, 0);
  EXPECT_EQ(g_called.back(), 9);
  control.DestroyTopControls();
  EXPECT_EQ(control.GetNextTopControlId(), 4096u);
}

TEST_F(MapCtrlTest, SwitchingBarsEndsTheToolsAndIsRememberedForNewControls) {
  Open();
  control.OnPanMode();
  EXPECT_TRUE(control.IsPanMode());
  control.OnZoomWindow();
  EXPECT_FALSE(control.IsPanMode()) << "the tools exclude each other";
  EXPECT_TRUE(control.IsZoomWindowMode());
  control.OnSwitchBar();
  EXPECT_FALSE(control.IsZoomWindowMode());
  EXPECT_EQ(control.GetCurrentBarIndex(), 1);
  EXPECT_EQ(GetMapControlGlobals().lastChosenBar, 1);
  EXPECT_TRUE(control.GetZoomBar().IsWindowVisible());
  EXPECT_FALSE(control.GetOptionsBar().IsWindowVisible());
  // No window is needed: the constructor alone picks up the remembered bar.
  CFSMapCtrl later(nullptr);
  EXPECT_EQ(later.GetCurrentBarIndex(), 1);
  // Five items of 26 pixels, 130 in total.
  EXPECT_EQ(SumToolbarItemHeights(control.GetZoomBar()), 5 * 26);
}

TEST_F(MapCtrlTest, APressOnThePopupRunsItsActionAndAPressBesideItDismissesIt) {
  Open();
  int actions = 0;
  ShowMapPopup(u"Prism lost", [&actions] { ++actions; });
  // The pop-up's rectangle is read only after a paint has been forced, so that it has been laid
  // out.
  control.Invalidate(FALSE);
  PumpPending();
  const RECT popup = control.GetPopupRect();
  ASSERT_FALSE(IsRectEmpty(&popup));
  InjectTap((popup.left + popup.right) / 2, (popup.top + popup.bottom) / 2);
  PumpPending();
  EXPECT_EQ(actions, 1);
  EXPECT_FALSE(GetMapPopupText().IsEmpty()) << "the action decides whether the message stays";
  clock.Advance(1000);
  // Picks a point outside on both axes: 5 if the pop-up leaves more than 20 pixels free on that
  // side, otherwise 5 pixels beyond its far edge.
  InjectTap(popup.left > 20 ? 5 : popup.right + 5, popup.top > 20 ? 5 : popup.bottom + 5);
  PumpPending();
  EXPECT_TRUE(GetMapPopupText().IsEmpty());
  EXPECT_EQ(actions, 1);
  EXPECT_TRUE(host.taps.empty()) << "presses on or beside a pop-up are no map taps";
  EXPECT_FALSE(control.ShouldDrawPopup());
  // A later message is drawn again.
  ShowMapPopup(u"Driving mode");
  EXPECT_TRUE(control.ShouldDrawPopup());
  // The message belongs to the program and not to the control, so it would still be there for the
  // next test.
  ClearMapPopupMessage();
}

TEST_F(MapCtrlTest, RedrawMapRestartsTheAlignmentLayerOfTheControl) {
  Open();
  const auto before = control.GetAlignmentLayer().GetCounters().passes;
  ASSERT_TRUE(control.GetAlignmentLayer().WaitUntilIdle());
  // Called without naming the control; it must find the open one by itself.
  RedrawMap();
  // Waits for the pass that the redraw started, so the counter has settled when it is read.
  ASSERT_TRUE(control.GetAlignmentLayer().WaitUntilIdle());
  EXPECT_GT(control.GetAlignmentLayer().GetCounters().passes, before);
}

TEST_F(MapCtrlTest, MapControlScreenshots) {
  marvek::ui::SetTestFontMode(false);
  Open();
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  // Without the environment variable the pictures go to the temporary folder. Their content is not
  // compared; the test requires just that saving succeeds.
  const auto folder = dir ? std::filesystem::path(dir) : marvek::testing::TempDir();
  control.Invalidate(FALSE);
  PumpPending();
  EXPECT_TRUE(marvek::ui::SaveScreenPng(folder / "map-control-options-bar.png"));
  control.OnSwitchBar();
  control.Invalidate(FALSE);
  PumpPending();
  EXPECT_TRUE(marvek::ui::SaveScreenPng(folder / "map-control-zoom-bar.png"));
}

}  // namespace
