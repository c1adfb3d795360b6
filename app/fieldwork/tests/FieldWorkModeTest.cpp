// The field-work base mode against a recording host: the value bars it starts from and falls back
// to, the layout by display mode, the soft keys' menus, expanding and collapsing, the vertical
// offset's conditions and the current object as working alignment.

#include "app/fieldwork/FieldWorkMode.h"

#include <gmock/gmock.h>

#include <utility>
#include <vector>

#include "app/fieldwork/LaserDisplays.h"
#include "app/fieldwork/MethodSettings.h"
#include "app/fieldwork/WorkingAlignment.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/gnss/PositionService.h"
#include "app/ui/bars/KeyBar.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/values/Angles.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/map/GlobalMap.h"
#include "app/shell/services/FSApp.h"
#include "app/shell/services/tests/ShellTestDoubles.h"
#include "app/modes/framework/ModeHost.h"
#include "app/modes/framework/ModeMenus.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/sitedata/document/CutFillModeTolerances.h"
#include "platform/testing/LanguageTexts.h"
#include "app/fieldwork/tests/FieldWorkTestSupport.h"
#include "platform/testing/UiTest.h"

namespace marvek::fieldwork::testing {
namespace {

using namespace marvek::modes;
using ::testing::ElementsAre;

// Answers the base mode's dialog and settings hooks without opening windows. The overrides note
// the command or method they were asked for and return a fixed or preset answer, so a test can
// drive OnFieldCommand or the method menu and then compare the lists.
class TestFieldWorkMode : public CFSFieldWorkMode {
 public:
  int GetModeId() override { return 4097; }
  CFSModeToolBar* CreateToolbar() override { return new CFSModeToolBar(1); }
  std::vector<int> dialogs;
  std::vector<int> heights;
  std::vector<int> settings;
  // False plays a cancelled settings dialog; a test sets it to true to let the choice go through.
  bool settingsConfirmed = false;

 protected:
  // Notes the command together with whether this mode's laser bar is the active one at that
  // moment. Both lists grow by one per call, so equal indexes belong to the same dialog.
  void RunFieldDialog(int command) override {
    dialogs.push_back(command);
    activeDuringDialog.push_back(ActiveLaserBar() == LaserBar());
  }

 public:
  std::vector<bool> activeDuringDialog;

 protected:
  bool IsMeasureMethodSupported(int) override { return true; }
  bool EnsureMethodHeight(int method) override {
    heights.push_back(method);
    return true;
  }
  bool RunMethodSettings(int method) override {
    settings.push_back(method);
    return settingsConfirmed;
  }
};

class FieldWorkModeTest : public marvek::testing::DialogTest {
 protected:
  // The remembered value bars are static and outlive a mode, so they are cleared to -1 before each
  // test; otherwise a mode would start from the bars an earlier test left.
  FieldWorkModeTest() {
    CFSFieldWorkMode::SetRememberedValueBars(-1, -1);
    mode.m_host = host.Table();
  }
  // Ends the mode first, then puts back the process-wide state it may have changed. Clearing the
  // remembered bars before Exit could let the ending mode store its own again.
  ~FieldWorkModeTest() override {
    mode.Exit();
    CFSFieldWorkMode::SetRememberedValueBars(-1, -1);
    CutFillModeTolerances().ResetCutFillMode();
    gAllSites.General.LastBasicMode = lastBasicMode;
    ::SetMeasurementMode(methodBefore);
    ::SetInstrumentKind(kindBefore);
  }
  // Chooses the menu's item by its number key.
  void Choose(char number) {
    // The key press has to be queued before the menu opens, because ChooseMeasureMethod returns
    // only after the menu has closed. The digit's character code is also its virtual key code, so
    // '1' can be sent as it is.
    driver.Then([number](ui::DialogDriver& d) { d.Press(static_cast<UINT>(number)); });
    mode.ChooseMeasureMethod();
    // Fails if the menu never opened, since the queued key press would then still be waiting.
    EXPECT_TRUE(driver.finished());
  }
  // Both are read while the fixture is built, before a test body can change the method or the
  // instrument, and are written back by the destructor.
  const int methodBefore = ::MeasurementMode();
  const int kindBefore = ::InstrumentKind();
  // A failed assertion here leaves Start but not the calling test, whose remaining lines still
  // run.
  void Start() {
    ASSERT_TRUE(mode.Create());
    ASSERT_TRUE(mode.Enter(nullptr));
  }

  // Has to be read before Start, because entering the mode overwrites the setting with the mode's
  // own id, 4097.
  const int lastBasicMode = gAllSites.General.LastBasicMode;
  // Declared before the mode, so it is destroyed after it: the mode's callback table holds a
  // pointer to this object.
  marvek::fieldwork::testing::PostingHost host;
  TestFieldWorkMode mode;
};

TEST_F(FieldWorkModeTest, TheFirstModeShowsDesignCutFillAboveAndTheGnssLocationBelow) {
  Start();
  // With nothing remembered (-1, -1) the toolbars take their defaults, entry 4 above and entry 9
  // below.
  EXPECT_EQ(mode.FirstToolbar()->GetCurrentEntry(), 4);
  EXPECT_EQ(mode.SecondToolbar()->GetCurrentEntry(), 9);
  EXPECT_THAT(mode.TopBars(), ElementsAre(mode.FirstToolbar(), mode.SecondToolbar()));
  EXPECT_THAT(mode.LeftBars(), ElementsAre(mode.LaserBar())) << "display mode 2: the light bar";
  EXPECT_EQ(gAllSites.General.LastBasicMode, 4097);
  EXPECT_EQ(ActiveLaserBar(), mode.LaserBar()) << "the mode dialog's mute reaches it";
  MuteActiveLaserBar();
  EXPECT_TRUE(mode.LaserBar()->IsMuted());
  UnmuteActiveLaserBar();
  EXPECT_FALSE(mode.LaserBar()->IsMuted());
  // Moves the upper toolbar away from its default, so that the remembered pair 1 and 9 below can't
  // be mistaken for the starting pair 4 and 9.
  mode.FirstToolbar()->ShowEntry(1);
  mode.Deactivate();
  EXPECT_EQ(ActiveLaserBar(), nullptr);
  int first = 0, second = 0;
  CFSFieldWorkMode::GetRememberedValueBars(first, second);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 9);
}

TEST_F(FieldWorkModeTest, ARememberedStationBarWithoutStationAlignmentFallsBack) {
  // Set after the fixture has cleared the pair and before Start, which reads it. Entry 2 shows
  // station and offset and needs a station alignment, which a new mode lacks, so the upper toolbar
  // falls back to entry 0 and not to the default 4.
  CFSFieldWorkMode::SetRememberedValueBars(2, 9);
  Start();
  EXPECT_EQ(mode.FirstToolbar()->GetCurrentEntry(), 0);
  int first = 0, second = 0;
  CFSFieldWorkMode::GetRememberedValueBars(first, second);
  EXPECT_EQ(first, 0) << "the fallback is remembered";
}

TEST_F(FieldWorkModeTest, DisplayModeOneShowsOnlyTheLaserDisplays) {
  // Has to be chosen before Start, since the layout checked below is the one made on entering. The
  // fixture's destructor resets it.
  CutFillModeTolerances().SetDisplayMode(1);
  Start();
  EXPECT_TRUE(mode.TopBars().empty());
  EXPECT_THAT(mode.LeftBars(), ElementsAre(mode.LaserBar()));
  // The laser text takes the map's place, which is why the map view is hidden.
  EXPECT_EQ(mode.MapPanel(), mode.LaserText());
  EXPECT_EQ(mode.ViewState(), CFSMapMode::kViewHidden);
}

TEST_F(FieldWorkModeTest, SoftKeysOneToThreeAskForTheirMenus) {
  Start();
  // Drops whatever entering the mode posted, so that the comparison below sees just the messages
  // of the soft keys.
  host.posted.clear();
  for (int key : {'1', '2', '3'}) EXPECT_TRUE(mode.OnSoftKeyChar(key));
  EXPECT_FALSE(mode.OnSoftKeyChar('4'));
  // The menu ids don't follow the key order: key 1 asks for 8194, key 2 for 8193 and key 3 for
  // 8195. Key 4 is refused and posts nothing.
  EXPECT_THAT(host.posted, ElementsAre(std::pair<std::intptr_t, std::intptr_t>{kModeCodeOpenModeMenu, 8194},
                                       std::pair<std::intptr_t, std::intptr_t>{kModeCodeOpenModeMenu, 8193},
                                       std::pair<std::intptr_t, std::intptr_t>{kModeCodeOpenModeMenu, 8195}));
  EXPECT_EQ(mode.CreateModeMenu(8195), nullptr) << "a mode without menu 8195 shows nothing";
  // The caller owns the menu that CreateModeMenu returns, hence the unique pointer.
  std::unique_ptr<CFSModeMenu> work(mode.CreateModeMenu(8193));
  EXPECT_NE(work, nullptr);
}

TEST_F(FieldWorkModeTest, ExpandGivesARowPerAvailableChildAndCollapseRestores) {
  Start();
  EXPECT_TRUE(mode.OnModeCommand(kModeCodeSelection, 0));
  // Children 3 and 8 never; 2 without a station alignment, 7 (and 8) without a second design.
  ASSERT_EQ(mode.ExpandedBars().size(), 7u);
  std::vector<DWORD> masks;
  // The event masks identify the rows and their order. The bits 4 and 32 are absent from the
  // expected list.
  for (const auto& row : mode.ExpandedBars()) masks.push_back(row->Bar()->m_eventMask);
  EXPECT_THAT(masks, ElementsAre(1u, 2u, 8u, 16u, 64u, 128u, 256u));
  EXPECT_EQ(mode.TopBars().size(), 7u);
  // While expanded, the rows take over the top and the laser bar leaves the left side.
  EXPECT_TRUE(mode.LeftBars().empty());
  // Button 13910 collapses the rows and brings back the two toolbars.
  EXPECT_TRUE(mode.OnModeCommand(kModeCodeIconButton, 13910));
  EXPECT_FALSE(mode.IsExpanded());
  EXPECT_THAT(mode.TopBars(), ElementsAre(mode.FirstToolbar(), mode.SecondToolbar()));
}

TEST_F(FieldWorkModeTest, TheCorrectionLinkCommandOpensTheGnssLinkMenu) {
  Start();
  bool shown = false;
  // Queued first because the menu runs inside OnFieldCommand. Escape closes it without a choice,
  // and the flag proves that it was on screen.
  driver.Then([&](ui::DialogDriver& d) {
    shown = d.Dialog() != nullptr;
    d.Press(VK_ESCAPE);
  });
  EXPECT_TRUE(mode.OnFieldCommand(12302));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(driver.finished());
  // The command is answered by the menu and does not pass through RunFieldDialog.
  EXPECT_TRUE(mode.dialogs.empty());
}

TEST_F(FieldWorkModeTest, TheVerticalOffsetNeedsADesignToEdit) {
  Start();
  EXPECT_FALSE(mode.OnFieldCommand(12304)) << "no document, no design";
  EXPECT_TRUE(mode.OnFieldCommand(12289));
  EXPECT_TRUE(mode.OnFieldCommand(9999)) << "unknown commands are taken";
  // Neither the refused 12304 nor the unknown 9999 reaches RunFieldDialog, although 9999 is
  // reported as handled.
  EXPECT_THAT(mode.dialogs, ElementsAre(12289));
}

TEST_F(FieldWorkModeTest, TheCurrentObjectBecomesTheWorkingAndStationAlignment) {
  Start();
  ZtRefPtr<CPolyAlignment> line = new CPolyAlignment();
  line->SetFromTwoPoints(CLocation(0, 0), CLocation(0, 50));
  mode.SetCurrentObjectAndStation(line);
  EXPECT_EQ(mode.GetCurrentObject().Get(), static_cast<ZtRefCount*>(line.Get()));
  EXPECT_EQ(GetWorkingAlignment().Get(), line.Get());
  EXPECT_EQ(mode.Values().GetStationAlignment().Get(), line.Get());
  // A set bit n marks entry n as unavailable. Bit 2 is clear now because the alignment has been
  // set, the opposite of the fallback case above.
  EXPECT_EQ(mode.GetUnavailableValueBars() & (1 << 2), 0) << "station/offset is available now";
  mode.ClearCurrentObject();
  EXPECT_FALSE(mode.HasCurrentObject());
  // The working alignment is kept outside the mode, so it is reset here lest it reach later tests.
  SetCurrentAlignment(nullptr);
}

TEST_F(FieldWorkModeTest, TheDesignDirectionUpNeedsACurrentObject) {
  Start();
  const int setting = gWorkOrder.Display.MapRotationMode;
  const int shown = GetGlobalMap().GetOrientationMode();
  // Set before the object is, because SetCurrentObject applies the setting: 3 turns the map to the
  // design direction.
  gWorkOrder.Display.MapRotationMode = 3;
  ZtRefPtr<CPolyAlignment> line = new CPolyAlignment();
  line->SetFromTwoPoints(CLocation(0, 0), CLocation(0, 50));
  mode.SetCurrentObject(line);
  EXPECT_EQ(GetGlobalMap().GetOrientationMode(), 3);
  mode.ClearCurrentObject();
  EXPECT_EQ(GetGlobalMap().GetOrientationMode(), 1) << "north up without an object";
  // The setting and the global map outlive the test, so both are put back by hand. The checks
  // above don't end the test on failure, so these lines are still reached.
  gWorkOrder.Display.MapRotationMode = setting;
  GetGlobalMap().SetMapOrientation(shown);
}

TEST_F(FieldWorkModeTest, TheMapTurnsWithTheObjectsDirection) {
  ZtRefPtr<CPolyAlignment> north = new CPolyAlignment();
  north->SetFromTwoPoints(CLocation(0, 0), CLocation(0, 100));
  // A point 1 east of the line and halfway along it, so the direction is that of the line's single
  // segment.
  const CLocation at(1, 50);
  struct Case {
    int axes, orientation;
    double rotation;
  } const cases[] = {{1, 3, kHalfPi}, {1, 4, 1.5 * kPi}, {3, 3, kHalfPi}, {3, 4, 1.5 * kPi}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.axes) + " " + std::to_string(c.orientation));
    // Makes the axis setting current for this pass of the loop only. Orientation 4 is orientation
    // 3 turned by half a circle, pi/2 + pi = 1.5 pi, and axis setting 3 gives the same angles as
    // setting 1.
    ScopedGridDirection axes(c.axes);
    EXPECT_NEAR(MapRotationAlong(north.Get(), at, c.orientation), c.rotation, 1e-9);
  }
  EXPECT_TRUE(IsNullValue(MapRotationAlong(nullptr, at, 3))) << "no object: the rotation stays";
}

TEST_F(FieldWorkModeTest, TheGradeCheckStyleAndHiddenBarsReachBothToolbars) {
  Start();
  // Bit 9 stands for entry 9, the one the lower toolbar starts with.
  mode.SetHiddenValueBars(1 << 9);
  mode.SetGradeCheckStyle();
  for (CFSSelectionToolbar* toolbar : {mode.FirstToolbar(), mode.SecondToolbar()}) {
    EXPECT_EQ(dynamic_cast<CFSCutFillBar*>(toolbar->GetEntryBar(4))->m_cutFillItem.GetKind(), 4);
    // Compares bit 9 alone, because the mask can exclude other entries too, such as those without
    // an alignment.
    EXPECT_EQ(toolbar->GetExclusionMask() & (1 << 9), 1 << 9);
  }
}

TEST_F(FieldWorkModeTest, TheCurrentMethodAgainChangesNothingAndAnotherGetsItsKey) {
  Start();
  ::SetInstrumentKind(0);
  ::SetMeasurementMode(0);
  Choose('1');  // standing: the current method
  EXPECT_TRUE(mode.heights.empty()) << "no height dialog";
  Choose('2');  // walking
  EXPECT_EQ(::MeasurementMode(), 1);
  // One height request in total: the walking choice made it, while choosing the current method
  // again did not.
  EXPECT_THAT(mode.heights, ElementsAre(1));
  EXPECT_EQ(mode.KeyBar()->m_modeOkKey.m_commandId, 20495u) << "continuous recording";
  // Sets the method directly, without the menu, and the OK key must follow here too.
  mode.SetMeasureMethod(6);
  EXPECT_EQ(mode.KeyBar()->m_modeOkKey.m_commandId, 20491u) << "one measurement";
}

TEST_F(FieldWorkModeTest, TheAveragingItemOpensItsSettingsFirstAndCancelCancels) {
  Start();
  ::SetInstrumentKind(1);
  ::SetMeasurementMode(6);
  Choose('4');  // averaging
  EXPECT_THAT(mode.settings, ElementsAre(7));
  // The cancelled settings leave method 6 in force.
  EXPECT_EQ(::MeasurementMode(), 6);
  mode.settingsConfirmed = true;
  Choose('4');
  EXPECT_EQ(::MeasurementMode(), 7);
  // A single entry shows that the cancelled first choice stopped before the height was asked for.
  EXPECT_THAT(mode.heights, ElementsAre(7)) << "the averaging target height";
}

// The settings the static and averaging items open before they are chosen, the static recording's
// and the total station's averaging; their Cancel cancels the choice, other methods open none.
TEST_F(FieldWorkModeTest, TheStaticAndAveragingChoicesOpenTheirSettingsDialogs) {
  // Each id belongs to one of the two dialogs, so finding the control tells which dialog opened.
  constexpr int kStaticTimeEdit = 2803, kAveragingSetsEdit = 2811;
  ResetSiteSettings();
  gSite.StaticMode.Time = 15;
  gSite.StaticMode.HorzAccuracy = 0.025;
  gSite.StaticMode.VertAccuracy = 0.03;
  struct Case {
    int method;
    UINT key;     // that ends the dialog (0: none opens)
    int control;  // the dialog's own
    bool confirmed;
  } cases[] = {{3, VK_RETURN, kStaticTimeEdit, true},
               {3, VK_ESCAPE, kStaticTimeEdit, false},
               {7, VK_RETURN, kAveragingSetsEdit, true},
               {7, VK_ESCAPE, kAveragingSetsEdit, false},
               {6, 0, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.method << " " << c.key);
    bool opened = false;
    // With key 0 nothing is queued, so opened stays false and the driver counts as finished.
    if (c.key)
      driver.Then([&](ui::DialogDriver& d) {
        opened = d.Control(c.control) != nullptr;
        d.Focus(c.control);
        d.Press(c.key);
      });
    // Calls the free function directly, because the test mode replaces RunMethodSettings and would
    // never open the real dialogs.
    EXPECT_EQ(marvek::fieldwork::ConfirmMethodChoice(c.method, nullptr), c.confirmed);
    EXPECT_EQ(opened, c.key != 0);
    EXPECT_TRUE(driver.finished());
    EXPECT_THAT(driver.errors(), ElementsAre());
  }
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre()) << "no 'not available' notice";
  ResetSiteSettings();
}

// The base set-up runs with the mode suspended: its laser bar is not the active one meanwhile and
// is again afterwards; the other dialogs run with the mode as it is.
TEST_F(FieldWorkModeTest, TheBaseSetUpRunsWithTheModeSuspended) {
  Start();
  EXPECT_TRUE(mode.OnFieldCommand(12299));
  EXPECT_TRUE(mode.OnFieldCommand(12292));
  EXPECT_THAT(mode.dialogs, ElementsAre(12299, 12292));
  // Matches the commands by index: the laser bar was inactive during 12299 and active during
  // 12292.
  EXPECT_THAT(mode.activeDuringDialog, ElementsAre(false, true));
  EXPECT_EQ(ActiveLaserBar(), mode.LaserBar()) << "resumed";
}

TEST_F(FieldWorkModeTest, ChoosingAProjectPausesTheDetectorsAndResumesThemAfterCancel) {
  Start();
  CFSApp app;
  shell::testing::RecordingShellHooks hooks;
  // Declared after the recorder, so the hooks are uninstalled before the recorder is destroyed.
  shell::ScopedShellHooks useHooks(hooks);
  driver.Then([](ui::DialogDriver& d) { d.Press(VK_ESCAPE); });
  host.posted.clear();
  EXPECT_TRUE(mode.OnFieldCommand(12297));
  EXPECT_TRUE(driver.finished());
  // Both detectors are paused before either resumes, GPS first each time, and cancelling the
  // dialog doesn't skip the resume.
  EXPECT_THAT(hooks.log, ElementsAre("gps pause", "ts pause", "gps resume", "ts resume"));
  EXPECT_TRUE(host.posted.empty()) << "nothing chosen: no switch";
}

}  // namespace
}  // namespace marvek::fieldwork::testing
