// The joystick and turn-to dialogs against a recording robotic instrument: the move step by
// capability and input, chained steps while held, a release stopping and re-reading, no late
// completion after a stop; turn-to's arrow bounds, its modes' availability, the display offset
// left out of the turn, a zero distance and an unknown point refused.

#include "app/totalstation/TsPointingDlgs.h"

#include <gmock/gmock.h>

#include "app/totalstation/tests/TsRoboticTestSupport.h"
#include "platform/ui/WinUser.h"

namespace {

using ::testing::ElementsAre;
using tstest::kDeg;
using tstest::Text;
using Driver = marvek::ui::DialogDriver;

// Drives the two dialogs from inside their modal loops and reads the result off a recording
// instrument. The static helpers (MoveOf, StepAngles, OffsetTarget) are checked with plain
// numbers; for the rest, steps are queued with driver.Then before RunDialog, which blocks until a
// step closes the dialog. The commands the dialog sends are logged as text with angles in degrees,
// while the dialogs themselves work in radians. A queued step that did not end in a key closing
// the dialog would leave it open for the next one, which the last test relies on.
TEST(TsJoystickMove, RatesAndStepsByCommandInputAndLink) {
  struct Case {
    UINT command;
    bool keys, radio;
    int h, v, third;
    double stepH, stepV;  // degrees
  };
  // An arrow's rate is 15 by key and 35 by button; the fast commands 1048 to 1051 use 75 either
  // way. The radio link turns the sign of the horizontal part only: 1044 by button is -35 over a
  // cable and 35 by radio, while 1046 stays at 35.
  const Case cases[] = {
      {1044, true, false, -15, 0, 25, -10, 0},  {1044, false, false, -35, 0, 25, -10, 0},
      {1044, false, true, 35, 0, 25, 10, 0},    {1045, true, false, 15, 0, 25, 10, 0},
      {1045, true, true, -15, 0, 25, -10, 0},   {1046, false, true, 0, 35, 25, 0, 1},
      {1047, true, false, 0, -15, 25, 0, -1},   {1048, false, false, -75, 0, 75, -120, 0},
      {1049, true, true, -75, 0, 75, -120, 0},  {1050, false, false, 0, 75, 75, 0, 5},
      {1051, true, true, 0, -75, 75, 0, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.command << (c.keys ? " keys" : " button") << (c.radio ? " radio" : ""));
    const auto m = CFSTsJoystickDlg::MoveOf(c.command, c.keys, c.radio);
    EXPECT_EQ(m.horizontalRate, c.h);
    EXPECT_EQ(m.verticalRate, c.v);
    EXPECT_EQ(m.third, c.third);
    // The table holds degrees, the move holds radians, hence the factor.
    EXPECT_NEAR(m.horizontalStep, c.stepH * kDeg, 1e-12);
    EXPECT_NEAR(m.verticalStep, c.stepV * kDeg, 1e-12);
  }
}

using JoystickTest = tstest::RoboticDialogTest;

TEST_F(JoystickTest, ARateInstrumentTurnsWhileTheButtonIsHeld) {
  ConnectRobotic(3);
  // With this capability a held arrow is sent as one continuous rate command rather than as a
  // chain of steps.
  robotic->capabilities[14] = true;
  CFSTsJoystickDlg dialog;
  driver.Then([&](Driver& d) {
    EXPECT_FALSE(dialog.m_buttons[8].IsActive()) << "the stop button idles black";
    dialog.OnButtonHeld(dialog.m_buttons[1], true);
    EXPECT_TRUE(dialog.m_buttons[8].IsActive());
    EXPECT_EQ(d.Text(CFSTsJoystickDlg::kStatusStatic), Text(6386));
    dialog.OnButtonHeld(dialog.m_buttons[1], true);  // the next tick: the turn still runs
    // Still one entry after two held calls: a running turn is not sent again.
    EXPECT_THAT(robotic->Logged("rate"), ElementsAre("rate 35 0 25"));
    dialog.OnButtonHeld(dialog.m_buttons[1], false);
    EXPECT_TRUE(robotic->last->cancelled);
    EXPECT_FALSE(dialog.m_buttons[8].IsActive());
    // Back to 0, so that the next press counts as a new command.
    EXPECT_EQ(dialog.m_lastCommand, 0u);
    EXPECT_TRUE(dialog.OnArrowKey(VK_UP, true));
    EXPECT_TRUE(dialog.OnArrowKey(VK_UP, false));
    // The key gives 15 where the button gave 35, and up is negative because the vertical angle
    // shrinks upwards.
    EXPECT_THAT(robotic->Logged("rate"), ElementsAre("rate 35 0 25", "rate 0 -15 25"));
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  // Closing the dialog must end its registration with the instrument, and nothing may be sent
  // after that.
  EXPECT_EQ(robotic->commands.back(), "unregister");
}

TEST_F(JoystickTest, SteppingChainsOnCompletionsWhileHeldAndRereadsAfterAStop) {
  ConnectRobotic(0);
  robotic->SetPosition(100 * kDeg, 90 * kDeg);
  // Drops what the setup logged, leaving only the dialog's own commands.
  robotic->commands.clear();
  CFSTsJoystickDlg dialog;
  driver.Then([&](Driver& d) {
    dialog.OnButtonHeld(dialog.m_buttons[1], true);  // right, by button
    // The test plays the instrument: it marks the running command finished and then sends the
    // message that makes the dialog look. With the button still held, each completion starts the
    // next step.
    robotic->last->finished = true;
    ::SendMessage(d.Dialog(), kTsDataChangedMessage, 23, 0);
    robotic->last->finished = true;
    ::SendMessage(d.Dialog(), kTsDataChangedMessage, 23, 0);
    // Three turns for two completions: the press sends 110 at once, and each completion adds 10 to
    // the previous target, giving 120 and 130.
    EXPECT_THAT(robotic->Logged("turn"), ElementsAre("turn 110 90", "turn 120 90", "turn 130 90"));
    // Released while the third step runs: it is cancelled; the next step starts from the
    // instrument's angles, measured again.
    const int measuresBefore = robotic->measures;
    dialog.OnButtonHeld(dialog.m_buttons[1], false);
    EXPECT_TRUE(robotic->last->cancelled);
    ::SendMessage(d.Dialog(), kTsDataChangedMessage, 23, 0);  // late: nothing moves
    // The cancelled step's message must not start a fourth turn, since the button is no longer
    // held.
    EXPECT_EQ(robotic->Logged("turn").size(), 3u);
    dialog.OnButtonHeld(dialog.m_buttons[2], true);  // down
    EXPECT_EQ(robotic->measures, measuresBefore + 1);
    // The recording instrument still reads 100, so 100 and 91 prove a start from the measured
    // angles; going on from the last target would give 130 and 91.
    EXPECT_EQ(robotic->Logged("turn").back(), "turn 100 91");
    d.Press(VK_ESCAPE);
  });
  RunDialog(dialog);
  EXPECT_TRUE(robotic->last->cancelled) << "Cancel stops the running step";
}

TEST_F(JoystickTest, RadioLinkMirrorsTheArrowKeysAndNoConnectionDoesNothing) {
  ConnectRobotic(3);
  robotic->capabilities[14] = true;
  robotic->radioLink = true;
  CFSTsJoystickDlg dialog;
  driver.Then([&](Driver& d) {
    EXPECT_TRUE(dialog.OnArrowKey(VK_LEFT, true));
    EXPECT_EQ(d.Text(CFSTsJoystickDlg::kStatusStatic), Text(6385));
    dialog.OnArrowKey(VK_LEFT, true);  // auto-repeat while the turn runs: nothing more
    EXPECT_TRUE(dialog.OnArrowKey(VK_LEFT, false));
    // Left is sent as plus 15, not minus 15, as the radio link turns the horizontal direction.
    EXPECT_THAT(robotic->Logged("rate"), ElementsAre("rate 15 0 25"));
    EXPECT_FALSE(dialog.OnArrowKey(VK_LEFT, false)) << "no key is held";
    d.Press(VK_ESCAPE);
  });
  RunDialog(dialog);
  // Takes the instrument away once the first dialog has closed; the second is built without a
  // connection, and its step must leave m_move empty.
  CTsManager::Reset();
  CFSTsJoystickDlg none;
  none.MoveStep(1044);
  EXPECT_FALSE(none.m_move);
}

TEST(TsTurnToArrows, StopAtTheBoundsWithoutWrapping) {
  struct Case {
    UINT command;
    double ha, va, wantHa, wantVa;  // degrees
  };
  // A step is 5 degrees and is dropped whole when it would pass a bound, not cut to fit: 4.9 stays
  // 4.9 instead of becoming 0. The upper bound lies below 360, so 355 stays while 354 goes to 359.
  const Case cases[] = {
      {1045, 350, 90, 355, 90}, {1045, 355, 90, 355, 90}, {1046, 0, 354, 0, 359}, {1046, 0, 356, 0, 356},
      {1044, 5, 90, 0, 90},     {1044, 4.9, 90, 4.9, 90}, {1047, 0, 5, 0, 0},     {1047, 0, 3, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.command << " " << c.ha << " " << c.va);
    double ha = c.ha * kDeg, va = c.va * kDeg;
    CFSTsTurnToDlg::StepAngles(c.command, ha, va);
    EXPECT_NEAR(ha, c.wantHa * kDeg, 1e-9);
    EXPECT_NEAR(va, c.wantVa * kDeg, 1e-9);
  }
}

TEST(TsTurnToOffsets, DivideByTheHorizontalDistanceAndRefuseNone) {
  double ha = 0, va = 0;
  ASSERT_TRUE(CFSTsTurnToDlg::OffsetTarget(10 * kDeg, 90 * kDeg, 100.0, false, 1.0, 2.0, false, ha, va));
  // The offset divided by the distance is taken as radians: 1.0 / 100 = 0.01. The tolerance is
  // tight enough to tell this from an arctangent, which differs by about 3e-7.
  EXPECT_NEAR(ha, 10 * kDeg + 0.01, 1e-9);
  // An upward offset of 2.0 makes the vertical angle smaller by 0.02.
  EXPECT_NEAR(va, 90 * kDeg - 0.02, 1e-9);
  ASSERT_TRUE(CFSTsTurnToDlg::OffsetTarget(10 * kDeg, 90 * kDeg, 100.0, false, 1.0, 0.0, true, ha, va));
  EXPECT_NEAR(ha, 10 * kDeg - 0.01, 1e-9) << "subtracted over the radio";
  // A distance of 0 is refused before the division.
  EXPECT_FALSE(CFSTsTurnToDlg::OffsetTarget(10 * kDeg, 90 * kDeg, 0.0, false, 1.0, 2.0, false, ha, va));
}

using TurnToTest = tstest::RoboticDialogTest;

TEST_F(TurnToTest, ModesNeedAShotAndAnOrientedStation) {
  ConnectRobotic(0);
  robotic->hasShot = false;
  CFSTsTurnToDlg dialog;
  driver.Then([&](Driver& d) {
    EXPECT_TRUE(d.Enabled(1032));
    EXPECT_FALSE(d.Enabled(1033)) << "no last shot";
    EXPECT_FALSE(d.Enabled(1035)) << "no oriented station";
    // Character 916 is the Greek capital delta, and a find result of 0 means that the label begins
    // with it.
    EXPECT_TRUE(d.Text(2516).Find(static_cast<char16_t>(916)) == 0);
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
}

TEST_F(TurnToTest, TheDisplayOffsetIsLeftOutOfTheTurn) {
  ConnectRobotic(0);
  robotic->SetPosition(20 * kDeg, 90 * kDeg);
  robotic->commands.clear();
  // The instrument stands at 20 and the offset is 30, so the dialog shows 50. The arrow makes that
  // 55, and taking the offset off again sends 25.
  CFSTsTurnToDlg dialog(30 * kDeg);
  driver.Then([&](Driver& d) {
    EXPECT_NEAR(dialog.m_ha, 50 * kDeg, 1e-9) << "shown with the offset";
    d.Tap(1045);
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_THAT(robotic->Logged("position"), ElementsAre("position 25 90"));
  EXPECT_NEAR(dialog.m_resultHA, 25 * kDeg, 1e-9) << "measured after the turn";
}

TEST_F(TurnToTest, AZeroDistanceAndAnUnknownPointKeepTheDialog) {
  ConnectRobotic(0);
  gAllSites.TotalStation.PrismType = 5;  // a constant of its own, here none
  gAllSites.TotalStation.CustomPrismConstant1 = 0;
  // A last shot exists, so its mode is offered, but with no prism constant its distance stays 0
  // and no offset can be divided by it.
  robotic->SetSimulatedShot(10 * kDeg, 90 * kDeg, 0.0);
  CTsManager::SetStationPoint(CLocation(0, 0, 0), u"S");
  CTsManager::SetBacksightPoint(CLocation(0, 10, 0), u"B");
  CFSTsTurnToDlg dialog;
  driver.Then([&](Driver& d) {
    ASSERT_TRUE(d.Enabled(1033));
    d.Tap(1033);
  });
  driver.Then([&](Driver& d) {
    EXPECT_EQ(dialog.m_mode, CFSTsTurnToDlg::kOffsets);
    EXPECT_EQ(dialog.m_lastShotSD, 0.0);
    d.Press(VK_RETURN);
  });
  // Works only because the refused Enter left the dialog open.
  driver.Then([&](Driver& d) { d.Tap(1035); });
  driver.Then([&](Driver& d) {
    EXPECT_EQ(dialog.m_mode, CFSTsTurnToDlg::kPoint);
    d.Focus(1110);
    d.Type(u"NOWHERE");
    d.Press(VK_RETURN);
  });
  driver.Then([&](Driver& d) { d.Press(VK_ESCAPE); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  CString unknown;
  unknown.Format(Text(5873), u"NOWHERE");
  // The order matters: first the refusal of the zero distance, then the unknown name.
  EXPECT_THAT(Texts(), ElementsAre(Text(5995), unknown));
  EXPECT_TRUE(robotic->Logged("position").empty());
}

}  // namespace
