// The target search against a recording robotic instrument: the time-out table, SearchAndLockTarget
// (found, not found, cancelled, already locked, passive targets only, an instrument that cannot
// read its angles or start the search), the search window's corners and checks, the search
// dialog's tap and its close after a lock, the Tenacor settings.

#include "app/totalstation/TsSearch.h"

#include <gmock/gmock.h>

#include "app/modes/map/GlobalMap.h"
#include "app/ui/InstrumentHooks.h"
#include "app/totalstation/tests/TsRoboticTestSupport.h"
#include "platform/ui/WinUser.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using tstest::kDeg;
using tstest::Text;
using Driver = marvek::ui::DialogDriver;

TEST(TsSearchTimeout, FromTheTableByWholeDegrees) {
  struct Case {
    double h, v;
    unsigned ms;
  };
  // 30.9 x 15.2 gives the time of 30 x 15, so fractions are cut off. The time does not simply grow
  // with the window: 25 x 15 gives 300000 ms, ten times that of the larger 30 x 15.
  const Case cases[] = {{30, 15, 30000}, {30.9, 15.2, 30000}, {25, 15, 300000}, {2, 2, 7000},
                        {90, 60, 158000}, {60, 5, 20000},     {180, 60, 300000}, {15, 10, 19000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.h << " x " << c.v);
    EXPECT_EQ(GetSearchTimeout(c.h, c.v), c.ms);
  }
}

using SearchTest = tstest::RoboticDialogTest;

TEST_F(SearchTest, AFoundTargetIsLockedAndDrSwitchedOffUnlessThePanelForbidsIt) {
  // The free case comes first because the loop does not enable the command again once it has been
  // disabled.
  for (bool forbidden : {false, true}) {
    SCOPED_TRACE(forbidden ? "DR command disabled" : "DR command free");
    CTsManager::Reset();
    ConnectRobotic(3);
    robotic->SetPosition(40 * kDeg, 95 * kDeg);
    // Switched on beforehand, so that the search has something to switch off.
    robotic->SetDRMode(true, false, true);
    // The preparation has logged a "position" and a "dr" line of its own; without this the counts
    // below would include them.
    robotic->commands.clear();
    if (forbidden) DisableControlPanelCommand(1024);
    gAllSites.TotalStation.HorzSearchRange = 30;
    gAllSites.TotalStation.VertSearchRange = 15;
    // Starts with the opposite of the expected value, so the check proves that the call writes it.
    bool cancelled = true;
    EXPECT_TRUE(SearchAndLockTarget(cancelled));
    EXPECT_FALSE(cancelled);
    EXPECT_FALSE(IsTsSearchRunning());
    // The pointing set above, and the time-out that the table gives for the 30 x 15 degrees of the
    // settings.
    EXPECT_THAT(robotic->Logged("search"), ElementsAre("search 40 95 30000")) << "around the pointing";
    EXPECT_EQ(robotic->Logged("dr").size(), forbidden ? 0u : 1u);
    EXPECT_TRUE(robotic->IsServoOn());
  }
}

TEST_F(SearchTest, ANotFoundTargetAsksAndYesOpensTheSearchAgain) {
  ConnectRobotic(0);
  // Lets the search begin whatever the target type is; without this capability the type would be
  // checked first.
  robotic->capabilities[13] = true;
  robotic->searchFinds = false;
  robotic->SetServoMode(true);
  // Queued before the call, since the question comes up and is answered while SearchAndLockTarget
  // is still running.
  app.Answer(IDNO);
  bool cancelled = false;
  EXPECT_FALSE(SearchAndLockTarget(cancelled));
  EXPECT_FALSE(cancelled);
  EXPECT_THAT(Texts(), ElementsAre(Text(5883)));
  EXPECT_TRUE(robotic->IsServoOn()) << "the lock as it was";
  // Yes: the search again, through the Tenacor settings without an oriented station.
  app.Clear();
  app.Answer(IDYES);
  // Stays 0 if the step finds no such control, so the check after the call shows that the Tenacor
  // settings were the dialog that opened.
  UINT shown = 0;
  driver.Then([&](Driver& d) {
    shown = static_cast<UINT>(::GetDlgCtrlID(d.Control(CFSTSTenacorSettingsDlg::kHorizontalList)));
    d.Press(VK_ESCAPE);
  });
  // False again, because the Escape in the settings gives up the second search.
  EXPECT_FALSE(SearchAndLockTarget(cancelled));
  EXPECT_EQ(shown, static_cast<UINT>(CFSTSTenacorSettingsDlg::kHorizontalList));
}

TEST_F(SearchTest, CancellingTurnsBackAndRestoresTheLock) {
  ConnectRobotic(0);
  robotic->capabilities[13] = true;
  robotic->SetPosition(10 * kDeg, 80 * kDeg);
  robotic->SetServoMode(true);
  robotic->commands.clear();
  // Keeps the operation running, so that only the cancelling can end it.
  robotic->searchEndsAtOnce = false;
  int polls = 0;
  // Set before the search starts, because the instrument copies it into the operation at that
  // moment. The cancel is posted and not sent, so the poll returns before the window handles it;
  // the second poll is the one that posts it.
  robotic->searchPoll = [&] {
    if (++polls == 2) ::PostMessage(::GetActiveWindow(), WM_COMMAND, IDCANCEL, 0);
  };
  bool cancelled = false;
  EXPECT_FALSE(SearchAndLockTarget(cancelled));
  EXPECT_TRUE(cancelled);
  // Can still be read after the search is over, because `searchHeld` keeps the operation alive.
  EXPECT_TRUE(robotic->search->cancelled);
  // The servo goes off for the search and on again afterwards, as it was before.
  EXPECT_THAT(robotic->Logged("servo"), ElementsAre("servo off", "servo on"));
  // The one turn logged since the log was cleared: back to the 10/80 where the search began.
  EXPECT_THAT(robotic->Logged("position"), ElementsAre("position 10 80"));
  EXPECT_FALSE(IsTsSearchRunning());
}

TEST_F(SearchTest, AnInstrumentThatCannotReadItsAnglesOrStartTheSearchSaysWhy) {
  struct Case {
    const char* name;
    bool anglesReadable, searchStarts;
    const char16_t* reason;  // the instrument's error text
    CString shown;
  };
  // The instrument's own text is shown when it has one; an empty text falls back to a resource
  // string, 5974 for the angles and 5965 for the search.
  const Case cases[] = {
      {"angles, with a reason", false, true, u"The instrument is busy.", CString(u"The instrument is busy.")},
      {"angles, without one", false, true, u"", Text(5974)},
      {"the search, with a reason", true, false, u"No target was found.", CString(u"No target was found.")},
      {"the search, without one", true, false, u"", Text(5965)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTsManager::Reset();
    app.Clear();
    // A new instrument for each case, with its flags back at their defaults.
    ConnectRobotic(0);
    robotic->capabilities[13] = true;
    robotic->anglesReadable = c.anglesReadable;
    robotic->searchStarts = c.searchStarts;
    robotic->errorText = c.reason;
    bool cancelled = true;
    EXPECT_FALSE(SearchAndLockTarget(cancelled));
    // A failure is not a cancellation: the flag goes from true to false although the call returns
    // false.
    EXPECT_FALSE(cancelled);
    EXPECT_THAT(Texts(), ElementsAre(c.shown));
    EXPECT_FALSE(IsTsSearchRunning());
  }
}

TEST_F(SearchTest, AnOlderLockedInstrumentAndNonPassiveTargets) {
  ConnectRobotic(0);
  robotic->locked = true;
  bool cancelled = false;
  // A target already locked counts as success: a message is shown, and no search is started.
  EXPECT_TRUE(SearchAndLockTarget(cancelled));
  EXPECT_THAT(Texts(), ElementsAre(Text(6387)));
  EXPECT_THAT(robotic->Logged("search"), IsEmpty());
  // Without capability 13 the target must be passive: the settings until one is, or cancelled.
  robotic->locked = false;
  // Not a passive target, so the message 6063 comes and then the settings, which the queued Escape
  // leaves.
  gAllSites.TotalStation.PrismType = 7;
  app.Clear();
  driver.Then([](Driver& d) { d.Press(VK_ESCAPE); });
  EXPECT_FALSE(SearchAndLockTarget(cancelled));
  EXPECT_THAT(Texts(), ElementsAre(Text(6063)));
  EXPECT_THAT(robotic->Logged("search"), IsEmpty());
  // No instrument is current from here on, so the last call can only report that; `robotic` is not
  // used again.
  CTsManager::Reset();
  app.Clear();
  EXPECT_FALSE(SearchAndLockTarget(cancelled));
  EXPECT_THAT(Texts(), ElementsAre(Text(5935)));
}

// ---- the search window ----

using SearchWindowTest = tstest::RoboticDialogTest;

TEST_F(SearchWindowTest, AFaceTwoCornerFlipsAndTheWindowIsWritten) {
  ConnectRobotic(0);
  robotic->SetServoMode(true);
  // A vertical angle above 180 degrees means face 2.
  robotic->SetPosition(10 * kDeg, 270 * kDeg);  // face 2
  robotic->commands.clear();
  CFSTSDefineSearchWindowDlg dialog;
  // These checks run inside the open dialog, because the servo is off only until the dialog
  // closes.
  driver.Then([&](Driver& d) {
    EXPECT_FALSE(robotic->IsServoOn()) << "off while the corners are taken";
    dialog.CaptureCorner(CFSTSDefineSearchWindowDlg::kUpperLeft);
    EXPECT_THAT(robotic->Logged("flip"), ElementsAre("flip"));
    // The flip turns 10/270 into 190/90, and the corner is taken from the angles after it.
    EXPECT_NEAR(dialog.m_cornerVA[0], 90 * kDeg, 1e-9);
    EXPECT_EQ(dialog.m_shownPicture, 14298u);
    EXPECT_FALSE(d.Visible(1001)) << "the other pair's buttons go";
    robotic->SetPosition(60 * kDeg, 100 * kDeg);
    dialog.CaptureCorner(CFSTSDefineSearchWindowDlg::kLowerRight);
    EXPECT_EQ(dialog.m_shownPicture, 20704u);
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  // Left, right, upper, lower: 190 is the first corner's 10 after the flip and 90 its 270, while
  // 60 and 100 come from the second corner, which was already in face 1.
  EXPECT_THAT(robotic->Logged("window"), ElementsAre("window 190 60 90 100"));
  EXPECT_TRUE(robotic->IsServoOn()) << "back on";
  // Two corners taken, two sounds.
  EXPECT_EQ(app.sounds(), (std::vector<int>{1, 1}));
}

TEST_F(SearchWindowTest, NarrowCornersAskOrAreRefusedAndReset) {
  ConnectRobotic(0);
  CFSTSDefineSearchWindowDlg dialog;
  // Points the instrument and takes the corner in one go; the angles are given in degrees.
  auto capture = [&](int corner, double ha, double va) {
    robotic->SetPosition(ha * kDeg, va * kDeg);
    dialog.CaptureCorner(corner);
  };
  driver.Then([&](Driver&) {
    capture(CFSTSDefineSearchWindowDlg::kUpperLeft, 10, 80);
    EXPECT_FALSE(dialog.ValidateWindow()) << "half a pair";
    capture(CFSTSDefineSearchWindowDlg::kLowerRight, 13, 100);
    // Answers the question that the next check asks, as 10 to 13 is too narrow horizontally.
    app.Answer(IDYES);
    EXPECT_TRUE(dialog.ValidateWindow()) << "3 degrees: the whole circle";
    capture(CFSTSDefineSearchWindowDlg::kUpperLeft, 10, 80);
    // Wide enough horizontally with 50 degrees, but 80 to 81 is too little vertically, and this is
    // refused without a choice.
    capture(CFSTSDefineSearchWindowDlg::kLowerRight, 60, 81);
    EXPECT_FALSE(dialog.ValidateWindow()) << "1 degree vertically";
    EXPECT_FALSE(dialog.m_captured[0] || dialog.m_captured[1]) << "the corners are reset";
    EXPECT_EQ(dialog.m_shownPicture, CFSTSDefineSearchWindowDlg::kNoCornerPicture);
    // Vertical angles grow downwards from the zenith, so an upper corner at 100 lies below a lower
    // one at 80.
    capture(CFSTSDefineSearchWindowDlg::kUpperLeft, 10, 100);
    capture(CFSTSDefineSearchWindowDlg::kLowerRight, 60, 80);
    EXPECT_FALSE(dialog.ValidateWindow()) << "the upper corner lower";
  });
  driver.Then([](Driver& d) { d.Press(VK_ESCAPE); });
  RunDialog(dialog);
  EXPECT_THAT(Texts(), ElementsAre(Text(6096), Text(6091), Text(6090), Text(6097), Text(6097)));
  // Only the accepted window reaches the instrument: left and right both 0 stand for the whole
  // circle, and the vertical limits stay 80 and 100. The refused ones write nothing.
  EXPECT_THAT(robotic->Logged("window"), ElementsAre("window 0 0 80 100"));
}

TEST_F(SearchWindowTest, HeldKeysStepOnCompletionsAndAStopForgetsTheCommand) {
  ConnectRobotic(0);
  robotic->SetPosition(100 * kDeg, 90 * kDeg);
  robotic->commands.clear();
  CFSTSDefineSearchWindowDlg dialog;
  driver.Then([&](Driver& d) {
    // The key messages are handed to the dialog directly; true means that it has used them up.
    MSG down{d.Dialog(), WM_KEYDOWN, VK_LEFT, 0};
    EXPECT_TRUE(dialog.PreTranslateMessage(&down));
    // The test ends the first turn itself, and the message that follows makes the dialog, with the
    // key still held, begin the next step.
    robotic->last->finished = true;
    ::SendMessage(d.Dialog(), kTsDataChangedMessage, 23, 0);
    MSG up{d.Dialog(), WM_KEYUP, VK_LEFT, 0};
    EXPECT_TRUE(dialog.PreTranslateMessage(&up));
    // Releasing the key cancels the turn under way. The completion sent after it must not start a
    // third one.
    EXPECT_TRUE(robotic->last->cancelled);
    ::SendMessage(d.Dialog(), kTsDataChangedMessage, 23, 0);
    d.Press(VK_ESCAPE);
  });
  RunDialog(dialog);
  // Each step is 50 degrees on from the last goal: 100 - 50 = 50, then 50 - 50 = 0. It cannot come
  // from the angles read, which stay at 100 because TurnToAsync does not move them.
  EXPECT_THAT(robotic->Logged("turn"), ElementsAre("turn 50 90", "turn 0 90")) << "over a cable, left is negative";
}

// ---- the search dialog ----

class SearchDialogTest : public tstest::RoboticDialogTest {
 protected:
  // Station, backsight and azimuth together orient the station, which the search dialog's tap
  // needs. The map target gets a recognisable position, so that a test can tell whether it was put
  // back.
  SearchDialogTest() {
    ConnectRobotic(0);
    CTsManager::SetStationPoint(CLocation(1000, 1000, 100), u"STN");
    CTsManager::SetBacksightPoint(CLocation(1000, 1100, 100), u"BS");
    CTsManager::UpdateBacksightAzimuth();
    GetGlobalMap().SetMapTargetPosition(CLocation(1, 2, 3));
  }
  // The map is global and outlives the test, so its target is made invalid again.
  ~SearchDialogTest() override { GetGlobalMap().SetMapTargetPosition(CLocation(kNullValue, kNullValue, kNullValue)); }
};

TEST_F(SearchDialogTest, ATapTurnsTheInstrumentAndTheLineAndTheTargetComesBack) {
  CFSTsSearchDlg dialog;
  driver.Then([&](Driver& d) {
    EXPECT_FALSE(GetGlobalMap().GetTargetPosition().IsValid()) << "no target arrow while searching";
    const int redraws = dialog.m_redraws;
    // A point 100 m from the station along x, at a right angle to the backsight.
    EXPECT_TRUE(dialog.OnMapTap(0, CLocation(1100, 1000)));
    EXPECT_GT(dialog.m_redraws, redraws);
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  // The tap turns the instrument once, through SetPosition; the fixture's own preparation logs no
  // such line.
  ASSERT_EQ(robotic->Logged("position").size(), 1u);
  EXPECT_NEAR(dialog.m_ha, CircleReadingToPoint(CLocation(1100, 1000)), 1e-9);
  EXPECT_EQ(GetGlobalMap().GetTargetPosition().x, 1) << "put back";
}

TEST_F(SearchDialogTest, ALockClosesItOnceAfterThreeSecondsUnlessTheSearchWasStarted) {
  CFSTsSearchDlg dialog;
  // Declared outside the step because it is read again after the dialog has closed.
  std::uint64_t before = 0;
  driver.Then([&](Driver&) {
    before = clock.MonotonicMs();
    marvek::ui::InstrumentHooksInUse().FireTsEvent(robotic, kTsEventTargetLock, 1);
  });
  // No key is pressed here: the dialog closes itself with OK after the lock.
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_GE(clock.MonotonicMs() - before, 3000u);
  CFSTsSearchDlg started;
  // With a search started from the dialog the lock does not close it, so the Escape does, and the
  // result is Cancel.
  started.m_searchStarted = true;
  driver.Then([&](Driver& d) {
    marvek::ui::InstrumentHooksInUse().FireTsEvent(robotic, kTsEventTargetLock, 1);
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(started), IDCANCEL);
}

TEST_F(SearchDialogTest, OpenTsSearchWithAnOrientedStationShowsTheMapNotTheSettings) {
  bool map = false;
  driver.Then([&](Driver& d) {
    // The plan control belongs to the map dialog, so finding it shows which of the two dialogs was
    // opened.
    map = d.Control(CFSMapDlg::kPlanControlId) != nullptr;
    d.Press(VK_ESCAPE);
  });
  OpenTsSearch(false, 0);
  EXPECT_TRUE(map);
}

using TenacorSettingsTest = tstest::RoboticDialogTest;

TEST_F(TenacorSettingsTest, TheRangesAreStoredInDegreesOnOk) {
  ConnectRobotic(0);
  gAllSites.TotalStation.HorzSearchRange = 30;
  gAllSites.TotalStation.VertSearchRange = 15;
  CFSTSTenacorSettingsDlg dialog;
  driver.Then([&](Driver& d) {
    // The dialog holds the ranges in radians, the settings in degrees, so the value is converted
    // on the way in and again on OK.
    EXPECT_NEAR(dialog.m_horizontalRange, 30 * kDeg, 1e-12);
    d.Focus(CFSTSTenacorSettingsDlg::kHorizontalList);
    ::SetWindowText(d.Control(CFSTSTenacorSettingsDlg::kHorizontalList), u"60");
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_NEAR(gAllSites.TotalStation.HorzSearchRange, 60, 1e-9);
  // The untouched range survives the conversion both ways; the tolerance leaves room for rounding.
  EXPECT_NEAR(gAllSites.TotalStation.VertSearchRange, 15, 1e-9);
}

}  // namespace
