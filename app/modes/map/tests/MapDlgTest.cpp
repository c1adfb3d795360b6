/*
 * Runs whole map dialogs in their own message loop and checks how they share the one global map,
 * route keys and taps, and follow incoming positions. A test queues steps for the driver, which
 * plays them while the dialog runs; input goes in one step and its effect is usually checked in
 * the next. The dialog under test overrides a few operations to record what reaches the mode
 * behind it. Fake hooks supply the receiver, the station and the design, and a temporary data root
 * receives the written files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapBars.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/map/MapDlg.h"
#include "app/modes/map/SectionView.h"
#include "app/modes/map/tests/FakeMapHooks.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/tests/DataRootServices.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"

namespace {

namespace fs = std::filesystem;
using marvek::testing::FakeMapHooks;
using marvek::ui::DialogDriver;

using RootServices = marvek::testing::DataRootServices;

// A map dialog that records what reaches its operations.
class TestMapDlg : public CFSMapDlg {
 public:
  // Returns true, so a recorded tap counts as handled and moves no simulated position.
  bool OnMapTap(UINT flags, const CLocation& world) override {
    (void)flags;
    taps.push_back(world);
    return true;
  }
  bool OnSectionViewToggled(int type) override {
    toggles.push_back(type);
    return true;
  }
  void FillOptionMenu(std::vector<CFSCorvaneMenuItem>& items) override {
    // Counts the menus because the digits alone prove nothing: a 3 pressed without an open menu
    // would be recorded just the same.
    ++menus;
    for (const char16_t* text : {u"One", u"Two", u"Three"}) AddMenuItem(items, text, true);
  }
  bool OnKey(unsigned key, unsigned repeat, unsigned flags) override {
    // Records the digit and still passes the key on, so the base class handles it as usual.
    if (key >= '0' && key <= '9') digits.push_back(static_cast<int>(key - '0'));
    return CFSMapDlg::OnKey(key, repeat, flags);
  }
  std::vector<CLocation> taps;
  std::vector<int> toggles;
  std::vector<int> digits;
  int menus = 0;
};

// A cross-section of one level segment.
class FlatSection : public CMapCrossSection {
 public:
  int GetSegmentCount() const override { return 1; }
  void GetNodes(int, int, std::vector<CSectionNode>& out) const override {
    // Emptied first, so a vector that is used again does not collect old nodes. The segment
    // arguments are ignored, as there is just one segment.
    out.clear();
    // A node pairs its place in the section with its place in the world: section x equals world x,
    // and section y is the elevation, 100 throughout. Section and world values can therefore be
    // compared directly.
    for (double x : {-5.0, 0.0, 5.0}) out.push_back(CSectionNode{CLocation(x, 100.0), CLocation(x, 0.0, 100.0), false});
  }
  Extents2D GetExtents() const override {
    Extents2D box;
    // Top and bottom are both 100, so the extent has no height.
    box.Set(100.0, 100.0, -5.0, 5.0);
    return box;
  }
};

std::string ReadFile(const fs::path& path) {
  // Binary mode keeps the carriage returns, which the tap log test compares. A missing file yields
  // an empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Window {
  double minX, maxX, minY, maxY;
  double CentreX() const { return (minX + maxX) / 2.0; }
  double CentreY() const { return (minY + maxY) / 2.0; }
};

Window WindowOf(int viewType) {
  const CViewTransform& view = GetGlobalMap().GetViewConverter(viewType);
  return {view.GetWindowMinX(), view.GetWindowMaxX(), view.GetWindowMinY(), view.GetWindowMaxY()};
}

void ShowBox(int viewType, double left, double right, double bottom, double top) {
  Extents2D box;
  // The helper takes left, right, bottom, top, while Set wants top, bottom, left, right.
  box.Set(top, bottom, left, right);
  GetGlobalMap().ZoomViewToWindow(box, false, viewType);
}

class MapDlgTest : public marvek::testing::DialogTest {
 protected:
  // The services are built on the folder, so root must stay declared before them: members are
  // initialised in the order of declaration.
  MapDlgTest() : root(marvek::testing::MakeTempSubdir("data-root")), services(root) {
    CFSMap& map = GetGlobalMap();
    for (int type : {kPlanView, kCrossSectionView, kProfileView}) {
      map.GetViewConverter(type).SetMirrorX(false);
      map.GetViewConverter(type).SetMirrorY(false);
    }
  }
  ~MapDlgTest() override {
    GetMapControlGlobals() = MapControlGlobals();
    GetGlobalMap().SetBarsRect(RECT{});  // the dialog's tool bars are gone
  }

  // Runs the dialog with the steps, then ends it.
  void Run(TestMapDlg& dialog, std::vector<DialogDriver::Step> steps) {
    for (auto& step : steps) driver.Then(std::move(step));
    driver.Then([&dialog](DialogDriver&) { dialog.EndDialog(IDCANCEL); });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  }

  // Taps the plan control at a pixel of its client area.
  static void TapPlan(DialogDriver& d, int x, int y) { d.TapAt(d.Control(CFSMapDlg::kPlanControlId), x, y); }

  fs::path root;
  RootServices services;
  FakeMapHooks hooks;
};

// A view has one rectangle in the global map, whichever dialog is open. The second dialog changes
// it, so the first must restore its own size when it is on top again, and do so without waiting
// for the next paint message.
TEST_F(MapDlgTest, ClosingASecondMapDialogMakesTheFirstReapplyItsSizesAndRepaintAtOnce) {
  TestMapDlg first;
  TestMapDlg second;
  RECT area{};
  driver.Then([&](DialogDriver&) {
    area = first.GetPlanControl().GetMapArea();
    // Blocks inside this step until the second dialog ends. The next queued step is therefore
    // played in the inner loop, and the third again in the outer one.
    EXPECT_EQ(second.DoModal(), IDOK);
  });
  // Played in the second dialog's loop.
  driver.Then([&](DialogDriver&) {
    EXPECT_EQ(CFSMapDlg::TopMapDialog(), &second);
    EXPECT_EQ(CFSMapDlg::OpenMapDialogs().size(), 2u);
    // The second dialog's plan view has a size of its own.
    second.GetPlanControl().MoveWindow(0, 0, 150, 100, FALSE);
    // The tool bar's width is taken off the control's 150 pixels; what remains is the map's view.
    EXPECT_EQ(GetGlobalMap().GetViewRect(kPlanView).right, 150 - second.GetPlanControl().GetBarWidth());
    second.EndDialog(IDOK);
  });
  driver.Then([&](DialogDriver&) {
    EXPECT_EQ(CFSMapDlg::TopMapDialog(), &first);
    EXPECT_EQ(CFSMapDlg::OpenMapDialogs().size(), 1u);
    const RECT& view = GetGlobalMap().GetViewRect(kPlanView);
    EXPECT_EQ(view.right, area.right - area.left);
    EXPECT_EQ(view.bottom, area.bottom - area.top);
    RECT update{};
    // Asked before anything is pumped: a rectangle still waiting to be painted would show that the
    // repaint was merely scheduled.
    EXPECT_FALSE(::GetUpdateRect(first.GetPlanControl().GetSafeHwnd(), &update, FALSE)) << "painted at once";
    first.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(RunDialog(first), IDCANCEL);
  EXPECT_TRUE(CFSMapDlg::OpenMapDialogs().empty());
}

// The list runs from the first opened to the last, and the last is the top dialog. Closing the
// lower one must remove it by identity; taking off the last entry would drop the wrong dialog.
TEST_F(MapDlgTest, ADialogClosedUnderAnotherTakesOnlyItsOwnEntryOffTheList) {
  TestMapDlg under, over;
  ASSERT_TRUE(under.CreateModeless(kMapDialogTemplate));
  ASSERT_TRUE(over.CreateModeless(kMapDialogTemplate));
  ASSERT_EQ(CFSMapDlg::OpenMapDialogs(), (std::vector<CFSMapDlg*>{&under, &over}));
  under.DestroyWindow();
  EXPECT_EQ(CFSMapDlg::OpenMapDialogs(), (std::vector<CFSMapDlg*>{&over}));
  EXPECT_EQ(CFSMapDlg::TopMapDialog(), &over);
  over.DestroyWindow();
  EXPECT_TRUE(CFSMapDlg::OpenMapDialogs().empty());
}

TEST_F(MapDlgTest, TheTapLogWritesTapsWithTheDesignElevationAndKeepsThemFromTheMode) {
  // The right-hand pixel lies east of 50 and has a design elevation; the left-hand one has none,
  // and its null value is logged as 0.
  hooks.designElevation = [](const CLocation& p) { return p.x > 50.0 ? 12.25 : kNullValue; };
  // The answers are used in order, one for each of the two message boxes that the log brings up.
  driver.AnswerMessageBoxes({IDYES, IDOK});
  TestMapDlg dialog;
  CLocation right, left;
  Run(dialog, {[&](DialogDriver& d) {
                 ShowBox(kPlanView, 0.0, 100.0, 0.0, 100.0);
                 d.Press('F');
               },
               [&](DialogDriver& d) {
                 EXPECT_TRUE(dialog.IsTapLogOpen());
                 const CViewTransform& view = GetGlobalMap().GetViewConverter(kPlanView);
                 // Both points are converted while the view is as set above, to be compared with
                 // the file after the dialog has closed.
                 right = view.ScreenToWorld(200, 60);
                 left = view.ScreenToWorld(20, 60);
                 TapPlan(d, 200, 60);
               },
               [&](DialogDriver& d) {
                 clock.Advance(1000);
                 TapPlan(d, 20, 60);
               },
               [&](DialogDriver& d) { d.Press('F'); },
               [&](DialogDriver& d) {
                 EXPECT_FALSE(dialog.IsTapLogOpen());
                 clock.Advance(1000);
                 // The same pixel as the second logged tap, now with the log closed, so it has to
                 // arrive at the mode.
                 TapPlan(d, 20, 60);
               }});
  char expected[200];
  // Six decimals and a carriage return with line feed after each point: 12.25 appears in the file
  // as 12.250000.
  std::snprintf(expected, sizeof expected, "%f,%f,%f\r\n%f,%f,%f\r\n", right.x, right.y, 12.25, left.x, left.y, 0.0);
  EXPECT_EQ(ReadFile(root / "gpsxyz.new"), expected);
  ASSERT_EQ(dialog.taps.size(), 1u) << "only the tap after the log closed reaches the mode";
  EXPECT_DOUBLE_EQ(dialog.taps[0].x, left.x);
  ASSERT_EQ(driver.messageBoxTexts().size(), 2u);
}

TEST_F(MapDlgTest, TFiveAndTheReleaseOfSevenOpenTheOptionMenuWhoseItemActsAsItsDigit) {
  TestMapDlg dialog;
  std::vector<DialogDriver::Step> steps;
  for (UINT key : {static_cast<UINT>('T'), static_cast<UINT>(VK_F5), static_cast<UINT>(VK_F7)}) {
    // The key is captured by value, since the loop variable is gone by the time the step is
    // played.
    steps.push_back([key](DialogDriver& d) { d.Press(key); });
    steps.push_back([](DialogDriver& d) { d.Press('3'); });
  }
  Run(dialog, std::move(steps));
  // A press includes the release of the key. A menu on both halves of F7 would make the count 4.
  EXPECT_EQ(dialog.menus, 3) << "one menu for each key, F7 on its release only";
  EXPECT_EQ(dialog.digits, (std::vector<int>{3, 3, 3}));
}

TEST_F(MapDlgTest, TheSectionIconSwitchesBetweenPlanAndSection) {
  TestMapDlg dialog;
  Run(dialog, {[&](DialogDriver& d) {
                 dialog.ShowCrossSection(CLocation(0.0, 0.0, 100.0), false, new FlatSection, 0.0, false);
                 EXPECT_TRUE(dialog.IsCrossSectionShown());
                 const RECT icon = dialog.GetPlanControl().GetIconRect();
                 // Two pixels inside the icon's corner, so that the tap hits the icon and not the
                 // map beside it.
                 TapPlan(d, icon.left + 2, icon.top + 2);
               },
               [&](DialogDriver& d) {
                 EXPECT_TRUE(dialog.IsSectionViewActive());
                 EXPECT_TRUE(dialog.GetSectionControl().IsWindowVisible());
                 EXPECT_FALSE(dialog.GetPlanControl().IsWindowVisible());
                 clock.Advance(1000);
                 const RECT icon = dialog.GetSectionControl().GetIconRect();
                 d.TapAt(d.Control(CFSMapDlg::kSectionControlId), icon.left + 2, icon.top + 2);
               },
               [&](DialogDriver&) { EXPECT_TRUE(dialog.IsPlanViewActive()); }});
  // The type reported is the view being switched to: first the section, then the plan.
  EXPECT_EQ(dialog.toggles, (std::vector<int>{kCrossSectionView, kPlanView}));
  EXPECT_TRUE(dialog.taps.empty());
}

TEST_F(MapDlgTest, CtrlRSwitchesTheRateDisplayOnlyWithTheTestFunctions) {
  for (bool enabled : {false, true}) {
    SCOPED_TRACE(enabled ? "test functions" : "no test functions");
    hooks.testFunctions = enabled;
    // The setting is global, so it is cleared before each round; otherwise one round could pass on
    // the result of another.
    GetMapControlGlobals().rateDisplay = false;
    TestMapDlg dialog;
    Run(dialog, {[](DialogDriver& d) {
                   marvek::ui::InjectKey(VK_CONTROL, true);
                   d.Press('R');
                 },
                 [](DialogDriver& d) {
                   // Control is released in a step of its own, after R has been handled, so that
                   // it is not still held down in the next round.
                   marvek::ui::InjectKey(VK_CONTROL, false);
                   d.Pump();
                 }});
    EXPECT_EQ(GetMapControlGlobals().rateDisplay, enabled);
  }
}

TEST_F(MapDlgTest, LStartsAndStopsTheReplays) {
  TestMapDlg dialog;
  Run(dialog, {[&](DialogDriver& d) {
                 // One key serves both sources: which replay it starts depends on which of them is
                 // simulated at that moment. The flags are therefore changed while the dialog
                 // runs, and after the first replay has stopped.
                 hooks.gpsSimulated = true;
                 d.Press('L');
               },
               [&](DialogDriver& d) {
                 EXPECT_TRUE(hooks.gpsReplayRunning);
                 d.Press('L');
               },
               [&](DialogDriver& d) {
                 EXPECT_FALSE(hooks.gpsReplayRunning);
                 hooks.gpsSimulated = false;
                 hooks.tsConnected = hooks.tsSimulated = true;
                 // The station's replay needs a recording, which the fake chooser supplies; the
                 // receiver's replay is started without one.
                 hooks.chosenRecording = u"/data/run.obs";
                 d.Press('L');
               },
               [&](DialogDriver& d) {
                 EXPECT_TRUE(hooks.tsReplayRunning);
                 EXPECT_EQ(hooks.replayedRecording, CString(u"/data/run.obs"));
                 EXPECT_EQ(hooks.replayInterval, 500u);
                 d.Press('L');
               },
               [&](DialogDriver&) {
                 EXPECT_FALSE(hooks.tsReplayRunning);
                 EXPECT_EQ(hooks.tsReplayStops, 1);
                 // Two presses for the station but one choice: the second press finds the replay
                 // running and just ends it.
                 EXPECT_EQ(hooks.recordingChoices, 1) << "stopping asks for no recording";
               }});
}

TEST_F(MapDlgTest, TheSectionViewRecentresOnceAndIsNotChasedAfterAPan) {
  TestMapDlg dialog;
  Run(dialog, {[&](DialogDriver&) {
    dialog.ShowCrossSection(CLocation(0.0, 0.0, 100.0), false, new FlatSection, 0.0, false);
    dialog.SetActiveView(kCrossSectionView);
    ShowBox(kCrossSectionView, -10.0, 10.0, 90.0, 110.0);
    const Window shown = WindowOf(kCrossSectionView);
    // Positions by their pixels: the view keeps one scale for both axes.
    const CViewTransform& view = GetGlobalMap().GetViewConverter(kCrossSectionView);
    const RECT& r = GetGlobalMap().GetViewRect(kCrossSectionView);
    // Six tenths across lies near the centre: in a window from -10 to 10 it is x 2. The other
    // position is taken five pixels from the right edge, still visible but outside the core.
    const double inside = view.ScreenToWorld(r.right * 6 / 10, r.bottom / 2).x;
    const double outside = view.ScreenToWorld(r.right - 5, r.bottom / 2).x;
    // Twice the distance from the centre to that position, so nearly a full window: with a centre
    // of 0 and a position at 9.8 it is 19.6.
    const double width = 2.0 * (outside - shown.CentreX());
    hooks.DispatchPosition(CLocation(inside, 0.0, 100.0));
    EXPECT_DOUBLE_EQ(WindowOf(kCrossSectionView).CentreX(), shown.CentreX()) << "inside the core";
    hooks.DispatchPosition(CLocation(outside, 0.0, 100.0));
    EXPECT_NEAR(WindowOf(kCrossSectionView).CentreX(), outside, 1e-9) << "re-centred";
    EXPECT_NEAR(WindowOf(kCrossSectionView).CentreY(), 100.0, 1e-9);
    // The user pans the position out of sight: it is not chased.
    GetGlobalMap().PanBy(kCrossSectionView, width, 0.0);
    hooks.DispatchPosition(CLocation(outside + 0.1, 0.0, 100.0));
    // Sent twice, so a view that starts to follow again at the second position would also be
    // noticed.
    hooks.DispatchPosition(CLocation(outside + 0.2, 0.0, 100.0));
    EXPECT_NEAR(WindowOf(kCrossSectionView).CentreX(), outside + width, 1e-9);
  }});
}

TEST_F(MapDlgTest, ArrowKeysPanUnlessThePlanViewHasAFixedExtent) {
  TestMapDlg dialog;
  Window start{};
  Run(dialog, {[&](DialogDriver& d) {
                 // Set here because this fixture resets just the mirrors; with a turned map the
                 // right arrow need not raise x.
                 GetGlobalMap().SetMapOrientation(1);
                 ShowBox(kPlanView, 0.0, 100.0, 0.0, 100.0);
                 start = WindowOf(kPlanView);
                 d.Press(VK_RIGHT);
               },
               [&](DialogDriver& d) {
                 EXPECT_GT(WindowOf(kPlanView).CentreX(), start.CentreX());
                 Extents2D fixed;
                 fixed.Set(20.0, 10.0, 10.0, 20.0);
                 dialog.GetPlanControl().SetFixedExtent(fixed);
                 // Read again, as the fixed extent has changed the window; both arrows must then
                 // leave it exactly as it is.
                 start = WindowOf(kPlanView);
                 d.Press(VK_RIGHT);
                 d.Press(VK_UP);
               },
               [&](DialogDriver&) {
                 EXPECT_DOUBLE_EQ(WindowOf(kPlanView).CentreX(), start.CentreX());
                 EXPECT_DOUBLE_EQ(WindowOf(kPlanView).CentreY(), start.CentreY());
               }});
}

// A hidden wizard page must not keep its controls registered with the shared map. Loading the data
// registers all three again, so a page can be left and entered repeatedly.
TEST_F(MapDlgTest, AsAWizardPageTheControlsLeaveTheMapWhenHiddenAndReturnWithTheData) {
  TestMapDlg dialog;
  Run(dialog, {[&](DialogDriver&) {
    CFSMap& map = GetGlobalMap();
    EXPECT_TRUE(map.IsRegisteredMapCtrl(&dialog.GetPlanControl()));
    dialog.OnPageHidden();
    for (int type : {kPlanView, kCrossSectionView, kProfileView})
      EXPECT_FALSE(map.IsRegisteredMapCtrl(&dialog.GetMapControl(type)));
    EXPECT_TRUE(dialog.LoadData(true));
    for (int type : {kPlanView, kCrossSectionView, kProfileView})
      EXPECT_TRUE(map.IsRegisteredMapCtrl(&dialog.GetMapControl(type)));
  }});
}

TEST_F(MapDlgTest, TheDistanceModeIsSetForTheDialogAndRestoredAfterIt) {
  hooks.tsConnected = true;
  hooks.servo = true;
  // A mode other than the dialog's own 1. With 1 here, the check after the run could not tell
  // restoring from leaving it alone.
  hooks.edmMode = 3;
  TestMapDlg dialog;
  Run(dialog, {[&](DialogDriver&) {
    // Checked inside a step, because the mode and the handler are in place just while the dialog
    // is open.
    EXPECT_EQ(hooks.edmMode, 1);
    EXPECT_EQ(hooks.handlers.size(), 1u);
  }});
  EXPECT_EQ(hooks.edmMode, 3);
  EXPECT_TRUE(hooks.handlers.empty());
}

}  // namespace
