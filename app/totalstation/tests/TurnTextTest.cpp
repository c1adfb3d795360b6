// The turn text: nothing without a station; with a target the two offsets, the across one by the
// site's grid direction and the link; without one the distance and the circle reading.

#include "app/totalstation/TurnText.h"

#include <gtest/gtest.h>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/foundation/values/tests/AxisSetting.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsSetupHelpers.h"
#include "app/totalstation/tests/TsDialogTestSupport.h"
#include "common/values/NullValue.h"

namespace {

using marvek::totalstation::FormatTurnText;

// Builds each expected text from the same string resources and number formatting as the program,
// so the checks cover which words and values are chosen, not their wording or units. Word formats
// one offset and Expected joins two of them into the full sentence. The offsets come from
// ComputeLineOffsets, so the test judges only how their signs are shown. The fixture clears the
// unit context when each test ends.
class TurnTextTest : public tstest::SettingsDialogTest {
 protected:
  ~TurnTextTest() override { SetCurrentUnitContext(nullptr); }
  static CString Word(unsigned id, double value) {
    CString text;
    text.Format(LoadResString(id).GetString(), FormatDistance(value).GetString());
    return text;
  }
  // The along part fills the first placeholder and the across part the second; both values come in
  // as magnitudes, since the direction lies in the chosen text id.
  static CString Expected(unsigned alongId, double along, unsigned acrossId, double across) {
    CString text;
    text.Format(LoadResString(marvek::totalstation::IDS_TURN_OFFSETS).GetString(),
                Word(alongId, along).GetString(), Word(acrossId, across).GetString());
    return text;
  }
};

TEST_F(TurnTextTest, WithoutAStationThereIsNoText) {
  EXPECT_TRUE(FormatTurnText(CLocation(1, 1), CLocation(2, 2)).IsEmpty());
}

TEST_F(TurnTextTest, TheAcrossOffsetFollowsTheGridDirectionAndTheLink) {
  CTsManager::SetStationPoint(CLocation(0, 0, 0), u"STN");
  const CLocation point(0, 20), target(2, 25);
  double along = 0, across = 0;
  ComputeLineOffsets(CLocation(0, 0, 0), target, point, along, across);
  ASSERT_TRUE(IsValidValue(across));
  struct Case {
    int grid;
    bool radio;
    double across;  // as shown, signed
  };
  // With grid 1 a cable link shows the across offset negated and a radio link shows it as
  // computed; grids 3 and 4 turn that round, and grid 2 over cable behaves like grid 1.
  const Case cases[] = {{1, false, -across}, {1, true, across}, {3, false, across}, {4, true, -across},
                        {2, false, -across}};
  using namespace marvek::totalstation;
  for (const Case& c : cases) {
    marvek::testing::AxisSetting grid(c.grid);
    tstest::RecordingInstrument* instrument = Connect();
    instrument->radioLink = c.radio;
    // An offset of exactly zero counts as away, and below as right.
    const unsigned alongId = along < 0 ? IDS_TURN_TOWARDS : IDS_TURN_AWAY;
    const unsigned acrossId = c.across < 0 ? IDS_TURN_LEFT : IDS_TURN_RIGHT;
    EXPECT_EQ(FormatTurnText(point, target), Expected(alongId, std::fabs(along), acrossId, std::fabs(c.across)))
        << c.grid << (c.radio ? " radio" : " cable");
  }
}

TEST_F(TurnTextTest, WithoutATargetTheDistanceAndTheTurnToThePoint) {
  CTsManager::SetStationPoint(CLocation(0, 0, 0), u"STN");
  const CLocation none(kNullValue, kNullValue);
  CString expected;
  expected.Format(LoadResString(marvek::totalstation::IDS_TURN_TO_POINT).GetString(), u"---", u"---");
  EXPECT_EQ(FormatTurnText(none, none), expected);
  // From the station at the origin, 30 and 40 give a distance of 50.
  const CLocation point(30, 40);
  expected.Format(LoadResString(marvek::totalstation::IDS_TURN_TO_POINT).GetString(),
                  FormatDistance(50.0).GetString(), FormatAngle(CircleReadingToPoint(point)).GetString());
  EXPECT_EQ(FormatTurnText(point, none), expected);
}

}  // namespace
