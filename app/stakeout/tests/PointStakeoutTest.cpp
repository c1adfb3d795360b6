// Point stakeout with instrument doubles: the choice on entry, a stake from the store key to the
// next choice (record line, staked point), a refusal that writes nothing, the close-approach
// view, and the target held by its name while the editor deletes points.

#include "app/gnss/MeasuringMethods.h"
#include "app/stakeout/PointStakeout.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>

#include "app/shell/extensions/ExtensionApi.h"
#include "app/shell/extensions/ExtensionModules.h"

#include "app/foundation/util/AppBasics.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeController.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/map/tests/FakeMapHooks.h"
#include "app/modes/map/GlobalMap.h"
#include "app/stakeout/StakeoutReportDlg.h"
#include "app/stakeout/tests/StakeoutTestSupport.h"
#include "app/ui/bars/KeyBar.h"
#include "common/values/NullValue.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace marvek::stakeout::testing {
namespace {

using marvek::ui::DialogDriver;
using namespace marvek::modes;
using ::testing::Contains;
using ::testing::ElementsAre;
using Posted = std::pair<std::intptr_t, std::intptr_t>;

// Gives the window object of the dialog the driver is at. The cast yields null when another dialog
// is open; Choose checks for that, while the lambdas that use the result directly rely on the
// choice being open at their turn.
CFSSelectStakeoutPtDlg* ChoiceDialog(DialogDriver& d) {
  return dynamic_cast<CFSSelectStakeoutPtDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
}

// The choice dialog takes the named point.
DialogDriver::Step Choose(const char16_t* name) {
  // The step keeps the pointer and reads the text when the dialog opens, so the name must live
  // until then; the callers pass literals.
  return [name](DialogDriver& d) {
    CFSSelectStakeoutPtDlg* dialog = ChoiceDialog(d);
    ASSERT_NE(dialog, nullptr);
    // ApplyTypedName turns the text into a selection, so it must come before Return. After a
    // failed EXPECT the key is still pressed, whereas the ASSERT above ends the step without one.
    dialog->GetSelectBar().m_editBox.SetText(name);
    EXPECT_TRUE(dialog->GetSelectBar().ApplyTypedName());
    EXPECT_NE(dialog->GetSelectedPoint(), nullptr) << "no point named so";
    d.Press(VK_RETURN);
  };
}

DialogDriver::Step Press(UINT key) {
  return [key](DialogDriver& d) { d.Press(key); };
}

class PointStakeoutTest : public marvek::testing::DialogTest {
 protected:
  PointStakeoutTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    // The tolerance is set after the reset, which would overwrite it. The remembered point name
    // outlives a mode, so it is emptied here and in the destructor; otherwise one test's name
    // would be offered in the next.
    ResetAllSitesSettings();
    gAllSites.Stakeout.HorzTolerance = 0.025;
    CurrentStakePointName().Empty();
    s1 = site.AddStakeoutPoint(u"S1", CLocation(1035.0, 5065.0, 101.5));
    site.AddStakeoutPoint(u"S2", CLocation(1050.0, 5070.0, 101.8));
  }
  ~PointStakeoutTest() override {
    // The mode is exited while the site, the services and the host still exist, also in tests
    // whose entry was refused.
    mode.Exit();
    CurrentStakePointName().Empty();
    ClearMapTargetPosition();
    ResetAllSitesSettings();
  }
  // Creates and enters the mode, the point named chosen.
  bool EnterWith(CFSStakeoutPointMode& m, const char16_t* name) {
    m.m_host = host.Table();
    if (!m.Create()) return false;
    // Enter shows the choice and returns after it has closed, so the step has to be queued first.
    // A message box counts as a failure here, because a plain entry is expected to run without
    // one.
    driver.Then(Choose(name));
    const bool entered = m.Enter(nullptr);
    for (const auto& e : driver.errors()) ADD_FAILURE() << e;
    for (const auto& t : driver.messageBoxTexts()) ADD_FAILURE() << t.ToUtf8();
    return entered;
  }
  void Position(CFSStakeoutPointMode& m, const CLocation& at) {
    const std::int32_t record = 1;
    m.OnPosition(&record, &at, 0, 1);
  }

  OpenSite site;
  FakeStakeoutServices services;
  FakeMenus menus;
  PostingHost host;
  CFSStakeoutPointMode mode;
  CPointRecord* s1 = nullptr;
};

TEST_F(PointStakeoutTest, TheChosenPointBecomesTheTarget) {
  ASSERT_TRUE(site.opened);
  ASSERT_TRUE(EnterWith(mode, u"S1"));
  EXPECT_EQ(mode.TargetName(), CString(u"S1"));
  EXPECT_DOUBLE_EQ(mode.StakeElevation(), 101.5);
  EXPECT_EQ(CurrentStakePointName(), CString(u"S1"));
  EXPECT_DOUBLE_EQ(GetGlobalMap().GetTargetPosition().x, 1035.0);
  EXPECT_EQ(services.checks, 2) << "on entry and on the choice's OK";
}

TEST_F(PointStakeoutTest, NoPositionSourceOrNoChoiceKeepsTheModeFromStarting) {
  // No step is queued for the first Enter: the refusal has to come before the choice opens. The
  // second Enter, on the same mode and without another Create, reaches the choice and is ended
  // there by Escape.
  services.source = false;
  mode.m_host = host.Table();
  ASSERT_TRUE(mode.Create());
  EXPECT_FALSE(mode.Enter(nullptr));
  services.source = true;
  driver.Then(Press(VK_ESCAPE));
  EXPECT_FALSE(mode.Enter(nullptr));
  EXPECT_TRUE(mode.TargetName().IsEmpty());
}

TEST_F(PointStakeoutTest, AStakeStoresThePointWritesItsLineAndAsksForTheNext) {
  ASSERT_TRUE(EnterWith(mode, u"S1"));
  // The steps are used up in the order in which the store command opens its dialogs. Both dialogs
  // run inside OnModeCommand, so everything checked below has happened when it returns.
  driver.Then(Press(VK_RETURN));   // the report
  driver.Then(Press(VK_ESCAPE));   // no next point
  EXPECT_TRUE(mode.OnModeCommand(CFSStakeoutMode::kCommandStore, 0));
  EXPECT_TRUE(driver.finished());
  EXPECT_EQ(services.measurements, 1);
  CPointRecord* staked = site.document->FindPoint(kPointsStaked, CString(u"~S1"));
  ASSERT_NE(staked, nullptr);
  // The x of 1035.01 is 0.01 from S1: the staked point carries the measured position, not the
  // design one, and is found under the target's name with a tilde in front.
  EXPECT_DOUBLE_EQ(staked->GetPosition().x, 1035.01);
  EXPECT_NE(site.RecordFile().find("S1"), std::string::npos);
  // Declining the next point empties the remembered name and sends the host a request to pop the
  // mode with the cancelled result.
  EXPECT_TRUE(CurrentStakePointName().IsEmpty());
  EXPECT_THAT(host.posted, Contains(Posted{kModeCodeRequestPop, kModeResultCancelled}));
}

TEST_F(PointStakeoutTest, AStakeWhoseRecordLineCannotBeWrittenIsToldAndKeepsItsStakedPoint) {
  ASSERT_TRUE(EnterWith(mode, u"S1"));
  site.document->GetRecordFile().Close();  // the record file lost under the program
  driver.AnswerMessageBoxes({IDOK});
  driver.Then(Press(VK_RETURN));   // the report
  driver.Then(Press(VK_ESCAPE));   // no next point
  EXPECT_TRUE(mode.OnModeCommand(CFSStakeoutMode::kCommandStore, 0));
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(63001));
  EXPECT_NE(site.document->FindPoint(kPointsStaked, CString(u"~S1")), nullptr) << "the stake itself is kept";
  EXPECT_EQ(site.RecordFile().find("S1"), std::string::npos);
}

TEST_F(PointStakeoutTest, AStakeExactlyTheToleranceAwayCountsAsOutside) {
  ASSERT_TRUE(EnterWith(mode, u"S1"));
  struct Case {
    double miss;
    UINT firstKey;
  } const cases[] = {{0.025, 5173}, {0.02, 5032}};
  // Both cases have elevation 101.9 against the design's 101.5, so they differ in the plan miss
  // alone: 0.025 equals the tolerance and shows text 5173, 0.02 lies below it and shows 5032.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.miss);
    services.position = CLocation(1035.0 + c.miss, 5065.0, 101.9);
    CString shown;
    // The key's text is copied while the report is open, since the dialog pointer must not be used
    // after it closes. Escape then stores nothing and keeps S1 as the target, so the same mode
    // serves the next case.
    driver.Then([&](DialogDriver& d) {
      auto* report = dynamic_cast<CFSStakeoutReportDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
      ASSERT_NE(report, nullptr);
      shown = report->GetKeyBar()->m_pCancelKey->m_text;
      d.Press(VK_ESCAPE);
    });
    mode.OnModeCommand(CFSStakeoutMode::kCommandStore, 0);
    EXPECT_EQ(shown, LoadResString(c.firstKey));
  }
}

TEST_F(PointStakeoutTest, ACancelledReportOrTopOfStakeWritesNothing) {
  ASSERT_TRUE(EnterWith(mode, u"S1"));
  const std::string before = site.RecordFile();
  driver.Then(Press(VK_ESCAPE));  // the report not confirmed
  mode.OnModeCommand(CFSStakeoutMode::kCommandStore, 0);
  // With method 1 the store command first asks for the top of the stake, and an Escape there ends
  // the stake before the report.
  gAllSites.Stakeout.DefaultVertStakingMethod = 1;
  driver.Then(Press(VK_ESCAPE));  // the top of the stake not given
  mode.OnModeCommand(CFSStakeoutMode::kCommandStore, 0);
  EXPECT_TRUE(driver.finished());
  EXPECT_EQ(site.document->FindPoint(kPointsStaked, CString(u"~S1")), nullptr);
  EXPECT_EQ(site.RecordFile(), before);
  EXPECT_EQ(mode.TargetName(), CString(u"S1")) << "the target stays";
  EXPECT_TRUE(host.posted.empty());
}

TEST_F(PointStakeoutTest, AMeasurementWithoutElevationEndsTheStakeSilently) {
  ASSERT_TRUE(EnterWith(mode, u"S1"));
  // The plan position is exactly on S1, so the missing elevation alone stops the stake. No step is
  // queued, because no report is expected.
  services.position = CLocation(1035.0, 5065.0, kNullValue);
  mode.OnModeCommand(CFSStakeoutMode::kCommandStore, 0);
  EXPECT_TRUE(driver.messageBoxTexts().empty());
  EXPECT_EQ(site.document->FindPoint(kPointsStaked, CString(u"~S1")), nullptr);
}

TEST_F(PointStakeoutTest, TheApproachViewStartsInside2AndFixesThe44Box) {
  ASSERT_TRUE(EnterWith(mode, u"S1"));
  Position(mode, CLocation(1037.0, 5065.0, 101.0));  // 2.0 away: outside
  EXPECT_FALSE(mode.IsInApproachView());
  EXPECT_EQ(host.fixedExtents, 0);
  // 1.999 in plan is inside the strict limit of 2. With the elevation difference of 0.5 the
  // distance in space would be about 2.06, so the switch goes by the plan distance.
  Position(mode, CLocation(1036.999, 5065.0, 101.0));
  EXPECT_TRUE(mode.IsInApproachView());
  EXPECT_EQ(host.fixedExtents, 1);
  Position(mode, CLocation(1040.0, 5065.0, 101.0));
  EXPECT_FALSE(mode.IsInApproachView());
  EXPECT_FALSE(host.fixedExtent) << "the fixed extent is released";
}

// The measure button of the averaging measurement with search: shown with method 7 inside the
// approach view only; leaving it puts the instrument back in tracking mode. A position is judged
// by the approach view the one before left (the view follows each position after the button).
TEST_F(PointStakeoutTest, TheMeasureButtonShowsWithAveragingInTheApproachView) {
  const int methodBefore = ::MeasurementMode();
  ASSERT_TRUE(EnterWith(mode, u"S1"));
  ::SetMeasurementMode(7);
  Position(mode, CLocation(1040.0, 5065.0, 101.0));
  EXPECT_FALSE(host.promptButtons) << "outside the approach view";
  Position(mode, CLocation(1036.0, 5065.0, 101.0));
  ASSERT_TRUE(mode.IsInApproachView());
  Position(mode, CLocation(1036.0, 5065.0, 101.0));
  EXPECT_TRUE(host.promptButtons) << "inside it, method 7";
  ModesStandardModeFlag() = true;  // a measurement switched the instrument to standard mode
  // The first of these two positions, 5.0 away, ends the approach view; the second is judged by
  // that, takes the button off and puts the instrument back to tracking.
  Position(mode, CLocation(1040.0, 5065.0, 101.0));
  Position(mode, CLocation(1040.0, 5065.0, 101.0));
  EXPECT_FALSE(host.promptButtons);
  EXPECT_FALSE(ModesStandardModeFlag());
  EXPECT_EQ(services.standardModes, std::vector<bool>{false}) << "tracking again";
  ::SetMeasurementMode(6);
  Position(mode, CLocation(1036.0, 5065.0, 101.0));
  Position(mode, CLocation(1036.0, 5065.0, 101.0));
  EXPECT_FALSE(host.promptButtons) << "another method";
  ::SetMeasurementMode(methodBefore);
}

TEST_F(PointStakeoutTest, ATargetDeletedInTheEditorIsClearedAndNeverReached) {
  ASSERT_TRUE(EnterWith(mode, u"S1"));
  // The double calls this when the mode opens the editor, so the point disappears after the first
  // choice has closed and before the second opens. A lookup of the target's name after that finds
  // nothing.
  menus.editor = [&] { site.DeleteStakeoutPoint(u"S1"); };
  // Key '4': the choice ends for the editor, which deletes the target; the choice is cancelled.
  driver.Then([](DialogDriver& d) { ChoiceDialog(d)->EndDialog(CFSSelectStakeoutPtDlg::kCmdEditPoints); });
  driver.Then(Press(VK_ESCAPE));
  EXPECT_TRUE(mode.OnSoftKeyChar('4'));
  EXPECT_THAT(menus.ran, ElementsAre("EditStakeoutPoints"));
  EXPECT_TRUE(mode.TargetName().IsEmpty());
  EXPECT_FALSE(GetGlobalMap().GetTargetPosition().IsValid());
  EXPECT_FALSE(mode.GetStakeDesignPosition().IsValid());
  // The store key ends without a word and without a measurement's result.
  const std::string before = site.RecordFile();
  mode.OnModeCommand(CFSStakeoutMode::kCommandStore, 0);
  EXPECT_TRUE(driver.finished());
  EXPECT_EQ(site.RecordFile(), before);
}

TEST_F(PointStakeoutTest, ReEnteringOffersTheLastTargetByName) {
  ASSERT_TRUE(EnterWith(mode, u"S2"));
  // Leaving the mode keeps the remembered name, unlike declining the next point after a stake,
  // which empties it. That name is what links the two mode objects.
  mode.Deactivate();
  mode.Exit();
  CFSStakeoutPointMode next;
  next.m_host = host.Table();
  ASSERT_TRUE(next.Create());
  CPointRecord* offered = nullptr;
  driver.Then([&](DialogDriver& d) {
    // EnterWith is not used here because it types a name; the selection has to be read as the
    // dialog offers it, before any input.
    offered = ChoiceDialog(d)->GetSelectedPoint();
    d.Press(VK_RETURN);
  });
  EXPECT_TRUE(next.Enter(nullptr));
  ASSERT_NE(offered, nullptr);
  EXPECT_EQ(CString(offered->GetPointName()), CString(u"S2"));
  EXPECT_EQ(next.TargetName(), CString(u"S2"));
  // The fixture's destructor exits its own mode and not this one.
  next.Exit();
}

TEST_F(PointStakeoutTest, AChosenPointWithoutElevationNeedsTheControlPointEditor) {
  site.AddStakeoutPoint(u"S3", CLocation(1060.0, 5075.0, kNullValue));
  services.editedElevation = false;
  mode.m_host = host.Table();
  ASSERT_TRUE(mode.Create());
  // Return in Choose sends S3 to the elevation editor, which refuses. The dialog is therefore
  // still open, and the Escape of the next step goes to it.
  driver.Then(Choose(u"S3"));  // the editor refuses: the choice stays open
  driver.Then(Press(VK_ESCAPE));
  EXPECT_FALSE(mode.Enter(nullptr));
  EXPECT_EQ(services.edits, 1);
  services.editedElevation = true;
  driver.Then(Choose(u"S3"));
  EXPECT_TRUE(mode.Enter(nullptr));
  // S3 was added with a null elevation, so the 100.0 comes from the edit, and the mode has to take
  // the elevation after the editor has run.
  EXPECT_DOUBLE_EQ(mode.StakeElevation(), 100.0);
}

TEST_F(PointStakeoutTest, KeySixWithoutSurfaceIsLeftAndATurnNeedsATarget) {
  ASSERT_TRUE(EnterWith(mode, u"S1"));
  EXPECT_FALSE(mode.OnSoftKeyChar('6'));
  mode.OnModeCommand(CFSStakeoutPointMode::kCommandTurn, 0);
  ASSERT_EQ(services.turns.size(), 1u);
  EXPECT_DOUBLE_EQ(services.turns[0].z, 101.5);
  EXPECT_EQ(mode.FinishTurnRequest(false), &mode);
  EXPECT_EQ(mode.FinishTurnRequest(true), nullptr);
  // The point is deleted without telling the mode, which must notice it at the command: it shows
  // message 5811 and sends no second turn, so the count stays at 1.
  site.DeleteStakeoutPoint(u"S1");
  driver.AnswerMessageBoxes({IDOK});
  mode.OnModeCommand(CFSStakeoutPointMode::kCommandTurn, 0);
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(5811));
  EXPECT_EQ(services.turns.size(), 1u);
}

TEST_F(PointStakeoutTest, TheSampleModuleIsOfferedTheStakeWithItsReportAndAttributes) {
  const fs::path folder = marvek::testing::MakeTempSubdir("stake-modules");
  InitializeExtensionApi();
  // The log is opened before the modules are loaded, so that it can take their lines from the
  // start. The sample is copied into a folder of its own, where LoadModules meets no other module
  // and the log can be read afterwards.
  ExtensionModuleList().OpenLog(CString(folder.string() + "/"));
  fs::copy_file(ProgramFolder() / "examples" / "MRVE_Sample.so", folder / "MRVE_Sample.so");
  ExtensionModuleList().LoadModules(CString(folder.string() + "/"));
  ASSERT_TRUE(EnterWith(mode, u"S1"));
  services.position = CLocation(1035.01, 5065.0, 101.9);  // 0.01 off: within 0.025
  driver.Then(Press(VK_RETURN));
  driver.Then(Press(VK_ESCAPE));
  mode.OnModeCommand(CFSStakeoutMode::kCommandStore, 0);
  // The modules are torn down before the log is read, and the extension interface is taken away
  // again so that later tests run without a module.
  DestroyExtensionModules();
  InitializeAPI_Internal(nullptr);
  const std::string log = marvek::testing::ReadFile(folder / "MRVExtModLog.txt");
  EXPECT_NE(log.find("Staked point in tolerance; first attribute ''"), std::string::npos) << log;
  EXPECT_NE(site.document->FindPoint(kPointsStaked, CString(u"~S1")), nullptr) << "the module let it be stored";
}

TEST_F(PointStakeoutTest, HostDialogInTheApproachViewScreenshot) {
  ScopedModeRegistration registration(CFSStakeoutPointMode::kModeId,
                                      [](int) { return std::make_unique<CFSStakeoutPointMode>(); });
  marvek::testing::FakeMapHooks hooks;
  CFSStakeoutPointDlg dialog;
  driver.Then(Choose(u"S1"));
  // This step presses no key, so the host dialog stays open for the next one, which takes the
  // picture. The position is 0.6 and 0.8 off S1, 1.0 in plan, and so inside the limit of 2.
  driver.Then([&](DialogDriver&) {
    auto* point = dynamic_cast<CFSStakeoutPointMode*>(dialog.GetController()->CurrentMode());
    ASSERT_NE(point, nullptr);
    GetGlobalMap().UpdateCurrentPosition(CLocation(1035.6, 5064.2, 101.62), true, 0.0);
    Position(*point, CLocation(1035.6, 5064.2, 101.62));
    EXPECT_TRUE(point->IsInApproachView());
    dialog.Layout(1, true);
  });
  driver.Then([&](DialogDriver& d) {
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? fs::path(dir) : marvek::testing::TempDir()) / "stakeout-point.png"));
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  // The global map outlives the dialog; the null position removes the one set for the picture.
  GetGlobalMap().UpdateCurrentPosition(CLocation(kNullValue, kNullValue), true, 0.0);
}

}  // namespace
}  // namespace marvek::stakeout::testing
