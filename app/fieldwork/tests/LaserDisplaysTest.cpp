// The laser displays: the light bar's shapes for the worked 55 x 400 bar, its blink states and
// sounds on the test clock (beep setting, the 0.3 m band, a robotic instrument without lock,
// mute, a value that goes), and the text display fed by the owner event.

#include "app/fieldwork/LaserDisplays.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "app/fieldwork/FieldWorkValues.h"
#include "app/fieldwork/tests/FieldWorkTestSupport.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/shell/services/ShellHooks.h"
#include "app/sitedata/document/CutFillModeTolerances.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/ui/UiKernel.h"

namespace marvek::fieldwork::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ui::PumpPending;

// Checks the light bar's computed geometry directly, and then a live bar and text display driven
// through one shared CFieldWorkValues object. A test sets a cut/fill value, pumps the queue, moves
// the test clock on and reads back the blink state, the blink phase and the recorded sound codes.
// Reading the sounds also clears them, so the order of the checks matters. The fixture changes the
// global work order and the cut/fill mode, and puts them back when a test ends.
bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

TEST(LightBarShapes, TheWorkedBarToThePixel) {
  const LightBarShapes s = ComputeLightBarShapes(55, 400);
  auto rect = [](const RECT& r) { return std::vector<LONG>{r.left, r.top, r.right, r.bottom}; };
  EXPECT_EQ(rect(s.topBar), (std::vector<LONG>{2, 20, 52, 37}));
  EXPECT_EQ(rect(s.centreBar), (std::vector<LONG>{2, 191, 52, 208}));
  EXPECT_EQ(rect(s.bottomBar), (std::vector<LONG>{2, 362, 52, 380}));
  // The corners run round the band: 0 and 1 along the upper edge, 2 and 3 back along the lower
  // one, so 3 lies below 0. The band narrows by 4 pixels on each side, from 2..52 to 6..48.
  const auto& band = s.cutBands[0];
  EXPECT_TRUE(band[0] == (POINT{2, 48}) && band[1] == (POINT{52, 48})) << band[0].x << "," << band[0].y;
  EXPECT_TRUE(band[3] == (POINT{6, 65}) && band[2] == (POINT{48, 65})) << band[3].x << "," << band[3].y;
  EXPECT_TRUE(s.cutHead[0] == (POINT{25, 162}) && s.cutHead[1] == (POINT{29, 162}) && s.cutHead[2] == (POINT{27, 171}));
  // Mirrored rows add up to 399, the last pixel row of a bar 400 high: 162 + 237 and 171 + 228.
  EXPECT_TRUE(s.fillHead[0] == (POINT{25, 237}) && s.fillHead[1] == (POINT{29, 237}) &&
              s.fillHead[2] == (POINT{27, 228}));
  // The fill arrow mirrors the cut arrow about the middle (its band edges truncated on their own).
  EXPECT_EQ(s.fillBands[0][0].y, 351);
  // The same sum holds here: 48 + 351 and 65 + 334 are both 399.
  EXPECT_EQ(s.fillBands[0][3].y, 334);
}

// A robotic instrument whose servo is on; the lock as the case sets it.
class RoboticStation : public shell::ShellHooks {
 public:
  bool HasTsConnection() override { return true; }
  std::intptr_t TsServoMode() override { return 1; }
  std::intptr_t TsIsTargetLocked() override { return locked; }
  std::intptr_t locked = 0;
};

class LaserBarTest : public FieldWorkTest {
 protected:
  LaserBarTest() : m_grade(gWorkOrder.Grade) {
    // With zero tolerances only a value of 0.0 counts as on grade in these tests, and a small
    // value such as 0.1 already blinks.
    gWorkOrder.Grade.HighTolerance = 0.0;
    gWorkOrder.Grade.LowTolerance = 0.0;
    bar.AttachValues(&values);
    EXPECT_TRUE(bar.Create(nullptr, u"Laser", WS_CHILD | WS_VISIBLE, CRect(0, 0, 55, 214), &host, 820));
    PumpPending();
  }
  ~LaserBarTest() override {
    bar.DestroyWindow();
    gWorkOrder.Grade = m_grade;
    // The tests switch the beep and the display mode through this shared object, so it is reset
    // for the next test.
    CutFillModeTolerances().ResetCutFillMode();
  }
  void Show(double cutFill) {
    values.SetCutFill(cutFill);
    PumpPending();
  }
  // Runs the clock on, a tick at a time.
  void Run(int ms) {
    // Short steps with a pump after each let the timers be handled in between, as they would not
    // be after one long jump. The time is rounded up to whole steps of 100 ms.
    for (int passed = 0; passed < ms; passed += 100) {
      clock.Advance(100);
      PumpPending();
    }
  }
  // Takes the sounds recorded since the last call, so each expectation covers only its own stretch
  // of time.
  std::vector<int> Sounds() {
    std::vector<int> sounds = app.sounds();
    app.Clear();
    return sounds;
  }

  RecordingAppServices app;
  ScopedAppServices useApp{app};
  CFieldWorkValues values;
  FSLaserCutFillBar bar{FALSE};

 private:
  // Initialised before the constructor's body runs, so it holds the tolerances from before they
  // are set to zero.
  decltype(gWorkOrder.Grade) m_grade;
};

TEST_F(LaserBarTest, WithinTheBandBeyondTheToleranceItBlinksAndBeeps) {
  Show(0.29);
  EXPECT_EQ(bar.GetBlinkState(), FSLaserCutFillBar::kAbove);
  // The phase turns every 500 ms: 1 after the first half second, 0 again after the second, with
  // one beep for each.
  Run(500);
  EXPECT_EQ(bar.GetBlinkPhase(), 1);
  Run(500);
  EXPECT_EQ(bar.GetBlinkPhase(), 0);
  EXPECT_THAT(Sounds(), ElementsAre(10, 10));
  Show(-0.29);
  EXPECT_EQ(bar.GetBlinkState(), FSLaserCutFillBar::kBelow);
  Run(400);
  EXPECT_THAT(Sounds(), ElementsAre(9, 9)) << "the fill side at the 200 ms beat";

  // Just outside the 0.3 m band, while 0.29 above was just inside it.
  Show(0.31);
  EXPECT_EQ(bar.GetBlinkState(), FSLaserCutFillBar::kNoBlink);
  Run(1000);
  EXPECT_THAT(Sounds(), ElementsAre(12)) << "steady and silent: the last beat is stopped once";
  EXPECT_EQ(bar.GetBlinkPhase(), 0);
}

TEST_F(LaserBarTest, WithoutBeepOrWithARoboticInstrumentWithoutLockItBlinksSilently) {
  CutFillModeTolerances().SetModeBeep(false);
  Show(0.1);
  Run(1000);
  EXPECT_EQ(bar.GetBlinkState(), FSLaserCutFillBar::kAbove);
  EXPECT_THAT(Sounds(), IsEmpty());
  CutFillModeTolerances().SetModeBeep(true);
  RoboticStation station;
  shell::ScopedShellHooks useStation(station);
  // The beep setting is on again, but the servo is on and locked is still 0, so the bar stays
  // silent.
  Run(1000);
  EXPECT_THAT(Sounds(), IsEmpty()) << "the prism is lost";
  station.locked = 1;
  Run(500);
  EXPECT_THAT(Sounds(), ElementsAre(10));
}

TEST_F(LaserBarTest, MuteStopsTheOnGradeToneAtOnceAndUnmuteLetsTheNextTickSoundIt) {
  Show(0.0);
  EXPECT_EQ(bar.GetBlinkState(), FSLaserCutFillBar::kOnGrade);
  // The tone is started once and left sounding; a full second does not start it again.
  Run(1000);
  EXPECT_THAT(Sounds(), ElementsAre(11));
  bar.Mute();
  EXPECT_THAT(Sounds(), ElementsAre(12)) << "at once";
  // Neither a new tone nor a second stop may come while the bar is muted.
  Run(2000);
  EXPECT_THAT(Sounds(), IsEmpty());
  bar.Unmute();
  PumpPending();
  Run(1000);
  EXPECT_THAT(Sounds(), ElementsAre(11));
}

TEST_F(LaserBarTest, ANullCutFillSilencesWithin200Ms) {
  Show(0.0);
  Run(1000);
  // Discards the start of the tone, so that the stop is the only sound left to check.
  Sounds();
  Show(kNullValue);
  EXPECT_EQ(bar.GetBlinkState(), FSLaserCutFillBar::kNoBlink);
  Run(200);
  EXPECT_THAT(Sounds(), ElementsAre(12));
}

TEST_F(LaserBarTest, TheTextDisplayShowsTheValuesOfItsOwnerEvent) {
  CGLaserCutFillTextDisplay display;
  display.AttachValues(&values);
  ASSERT_TRUE(display.Create(nullptr, u"Text", WS_CHILD | WS_VISIBLE, CRect(60, 0, 318, 160), &host, 821));
  CutFillModeTolerances().SetDisplayMode(1);
  values.SetVerticalOffset(0.05, true);
  values.SetCutFill(-0.12);
  values.SetMeasuredElevation(100.38);
  // The values agree with each other: 100.38 - 100.5 = -0.12. The offset is kept beside the design
  // elevation and not added to it, so the item holds 100.5 and not 100.55.
  values.SetDesignElevation(100.5);
  PumpPending();
  EXPECT_EQ(display.m_cutFillItem.GetValue(), -0.12);
  EXPECT_EQ(display.m_designItem.m_value, 100.5);
  EXPECT_EQ(display.m_measuredItem.m_value, 100.38);
  EXPECT_EQ(display.m_designItem.m_offset, 0.05);
}

// The light bar beside the text display, below and on grade.
TEST_F(LaserBarTest, LaserDisplaysScreenshot) {
  ui::SetTestFontMode(false);
  CGLaserCutFillTextDisplay display;
  display.AttachValues(&values);
  ASSERT_TRUE(display.Create(nullptr, u"Text", WS_CHILD | WS_VISIBLE, CRect(60, 0, 318, 160), &host, 821));
  // The tolerance makes the 0.01 case on grade although it is not zero; -0.15 stays below.
  gWorkOrder.Grade.HighTolerance = 0.02;
  gWorkOrder.Grade.LowTolerance = 0.02;
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  for (const auto& [name, cutFill] : {std::pair{"below", -0.15}, std::pair{"on-grade", 0.01}}) {
    values.SetVerticalOffset(0.05, true);
    // Derived from the cut/fill so that the picture is consistent: 100.35 for the first case and
    // 100.51 for the second.
    values.SetMeasuredElevation(100.5 + cutFill);
    CutFillModeTolerances().SetDisplayMode(2);
    values.SetCutFill(cutFill);
    display.SetValues(cutFill, 100.5, 100.5 + cutFill, 0.05);
    PumpPending();
    const auto path = (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) /
                      (std::string("laser-displays-") + name + ".png");
    // Only the writing of the picture is checked, not its pixels.
    EXPECT_TRUE(driver.Screenshot(path));
  }
}

}  // namespace
}  // namespace marvek::fieldwork::testing
