// The electronic level, headless against a recording instrument: the bubbles' arithmetic, the
// instrument's notifications and their repaints, the compensator switched on or refused with
// the older instrument's lock, laser and Vistrel put back; a screenshot.

#include "app/totalstation/TsLevelDlg.h"

#include <gmock/gmock.h>

#include <cmath>

#include "app/totalstation/TsLibrary.h"
#include "app/totalstation/tests/TsDialogTestSupport.h"
#include "platform/ui/WinUser.h"

namespace {

using ::testing::ElementsAre;
using tstest::Text;
using Driver = marvek::ui::DialogDriver;

// Tests the level dialog in two parts: static functions that turn tilts into pixel positions, and
// the live dialog driven by the messages an instrument would send. In the live part the fixture's
// instrument records its commands in order, so the tests can check what was switched off, tried
// and put back. Tilts are in radians; a gon is a 400th of a full circle, hence pi / 200.
constexpr double kGon = 3.14159265358979323846 / 200.0;

TEST(TsLevelArithmetic, BubblePositions) {
  struct Case {
    const char* name;
    double trunnion, sighting;
    CPoint bubble;
  };
  // Bubbles start from the centre (66, 66) and move about 110 pixels per gon: 0.01 gon gives 1
  // pixel, 0.28 gon gives 31, which is the limit. A positive trunnion tilt moves the bubble left,
  // a positive sighting tilt moves it down. A null reading lands at the negative limit on both
  // axes.
  const Case cases[] = {
      {"level", 0, 0, CPoint(66, 66)},
      {"a small tilt", 0.01 * kGon, -0.02 * kGon, CPoint(66 - 1, 66 - 2)},
      {"the clamp", 0.28 * kGon, 0.28 * kGon, CPoint(66 - 31, 66 + 31)},
      {"beyond the clamp", 5 * kGon, -5 * kGon, CPoint(66 - 31, 66 - 31)},
      {"a failed reading counts as the clamp", kNullValue, kNullValue, CPoint(66 + 31, 66 - 31)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CFSTSLevelDlg::BubblePosition(c.trunnion, c.sighting), c.bubble);
  }
}

TEST(TsLevelArithmetic, TheBubblesStayOnTheirScales) {
  EXPECT_EQ(CFSTSLevelDlg::CircularBubble(CPoint(70, 60)), CPoint(70, 60));
  // (97, 97) lies about 45.3 pixels from the centre (65, 65), outside the round vial, and is
  // pulled back along the diagonal to (90, 90), about 35.4 away. (70, 60) is well inside and
  // stays.
  const CPoint corner = CFSTSLevelDlg::CircularBubble(CPoint(97, 97));
  EXPECT_LE(std::hypot(corner.x - 65, corner.y - 65), 35.5);
  EXPECT_EQ(corner, CPoint(90, 90));
  EXPECT_EQ(CFSTSLevelDlg::VerticalVialY(35, 18), 35);
  // Both vials hold the bubble between 24 and 109 and pass a value in between unchanged.
  EXPECT_EQ(CFSTSLevelDlg::VerticalVialY(0, 18), 24);
  EXPECT_EQ(CFSTSLevelDlg::VerticalVialY(200, 18), 109);
  EXPECT_EQ(CFSTSLevelDlg::HorizontalVialX(0, 10), 24);
  EXPECT_EQ(CFSTSLevelDlg::HorizontalVialX(200, 10), 109);
  RECT left{}, right{};
  CFSTSLevelDlg::RepaintRects(240, left, right);
  EXPECT_EQ(left.bottom, 204);
  EXPECT_EQ(right.left, 160);
  EXPECT_EQ(right.bottom, 154);
}

using LevelDlgTest = tstest::SettingsDialogTest;

TEST_F(LevelDlgTest, ReadingsMoveTheBubbleAndRepeatedStatesRepaintNothing) {
  Connect(0);
  instrument->trunnion = 0.1 * kGon;
  CFSTSLevelDlg dialog;
  driver.Then([&](Driver& d) {
    EXPECT_TRUE(instrument->leveling != nullptr) << "the levelling stream runs";
    ::SendMessage(d.Dialog(), kTsDataChangedMessage, 6, 0);
    // 0.1 gon of trunnion tilt is 11 pixels to the left.
    EXPECT_EQ(dialog.m_bubble, CPoint(66 - 11, 66));
    EXPECT_EQ(dialog.m_repaints, 1);
    ::SendMessage(d.Dialog(), kTsDataChangedMessage, 21, 0);  // on while on
    EXPECT_EQ(dialog.m_repaints, 1);
    ::SendMessage(d.Dialog(), kTsDataChangedMessage, 20, 0);
    EXPECT_FALSE(dialog.m_compensatorDisplay);
    ::SendMessage(d.Dialog(), kTsDataChangedMessage, 20, 0);  // off while off
    ::SendMessage(d.Dialog(), kTsDataChangedMessage, 6, 0);   // no bubbles while off
    // Only the first switch to off has added a repaint; the second one and the reading that
    // followed left the count at 2.
    EXPECT_EQ(dialog.m_repaints, 2);
    ::SendMessage(d.Dialog(), kTsDataChangedMessage, 21, 0);
    EXPECT_EQ(dialog.m_repaints, 3);
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  // Closing the dialog has to end the levelling stream, or the instrument would go on measuring
  // for a window that is gone.
  EXPECT_TRUE(instrument->leveling->cancelled);
  // Registration brackets everything else, so notifications are on before the first command and
  // off after the last.
  EXPECT_EQ(instrument->commands.front(), "register");
  EXPECT_EQ(instrument->commands.back(), "unregister");
}

TEST_F(LevelDlgTest, ARefusedCompensatorKeepsTheLevelAndPutsTheOlderInstrumentBack) {
  Connect(0);
  // Compensator off, servo and laser on: a state in which the dialog has something to switch off
  // and later put back.
  instrument->DisableCompensator(false);
  instrument->SetServoMode(true);
  instrument->SetLaserPointerState(true);
  instrument->compensatorSwitches = false;
  // The set-up above is recorded as well, so the list is emptied for the dialog's own commands to
  // come first.
  instrument->commands.clear();
  CFSTSLevelDlg dialog;
  driver.Then([&](Driver& d) {
    EXPECT_EQ(dialog.m_caption, Text(6081) + u" - " + Text(6080));
    EXPECT_EQ(dialog.m_compensatorChoice, 1);
    d.Tap(1299);
  });
  driver.Then([](Driver& d) { d.Press(VK_RETURN); });
  driver.Then([&](Driver& d) {
    // The refused Return has left the dialog open, so this step still runs in it. The size check
    // protects the range of five taken below.
    ASSERT_GE(instrument->commands.size(), 5u);
    EXPECT_THAT(std::vector<std::string>(instrument->commands.begin(), instrument->commands.begin() + 5),
                ElementsAre("register", "servo off", "laser off", "vistrel 0", "compensator on"));
    EXPECT_TRUE(instrument->IsServoOn()) << "put back";
    EXPECT_TRUE(instrument->GetLaserPointerState()) << "put back";
    instrument->compensatorSwitches = true;
    d.Press(VK_RETURN);
  });
  // The second Return succeeds, so the dialog closes with OK and the one message comes from the
  // refusal.
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_THAT(Texts(), ElementsAre(Text(5961)));
  bool on = false;
  instrument->GetCompensatorStatus(on, false);
  EXPECT_TRUE(on);
}

}  // namespace
