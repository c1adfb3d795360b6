// The field-work values: which bars and owners each setter wakes and in what order, the guidance
// to the target (compass sectors under every display axis setting, grid differences, the total
// station's offsets), and setters on worker threads while bars read.

#include "app/fieldwork/FieldWorkValues.h"

#include <gmock/gmock.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/fieldwork/tests/FieldWorkTestSupport.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/sitedata/document/CutFillModeTolerances.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsSetupHelpers.h"
#include "app/ui/InstrumentHooks.h"
#include "platform/core/Thread.h"

namespace marvek::fieldwork::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Who was woken, in order: "<bar>:<event>" and "laser bar" / "laser text".
std::vector<std::string>* g_log = nullptr;

// A compound bar that accepts a fixed set of events.
class RecordingBar : public CFSCompoundToolBar {
 public:
  RecordingBar(std::string name, std::set<UINT> accepted) : name(std::move(name)), accepted(std::move(accepted)) {}
  // Looks up the whole value, not single bits: a bar accepting 1 and 2 would refuse a combined 3.
  // The log therefore shows that events are offered one at a time.
  BOOL WantsEvent(UINT bits) override { return accepted.count(bits) ? TRUE : FALSE; }
  // Static, so that it can serve as a plain callback; the bar comes back untyped and is cast.
  // Without a log in place it records nothing.
  static void Record(UINT event, void* bar) {
    if (g_log) g_log->push_back(static_cast<RecordingBar*>(bar)->name + ":" + std::to_string(event));
  }

  std::string name;
  std::set<UINT> accepted;
};

// The owner is just a text label here, read and never written, which is why the tests can cast
// string literals to fit the untyped pointer.
void RecordOwner(UINT event, void* owner) {
  if (g_log) g_log->push_back(std::string(static_cast<const char*>(owner)) + ":" + std::to_string(event));
}

// Keeps one set of values with five recording bars. The callbacks are static and reach the log
// through g_log, which is therefore set for the fixture's life and cleared before the log is
// destroyed.
class FieldWorkValuesTest : public FieldWorkTest {
 protected:
  FieldWorkValuesTest() { g_log = &log; }
  ~FieldWorkValuesTest() override {
    g_log = nullptr;
    CutFillModeTolerances().ResetCutFillMode();
    for (RecordingBar* bar : {&a, &b, &c, &none, &windowless}) bar->DestroyWindow();
  }
  // Gives the bar a real window inside the host dialog. Bars that skip this step stay without one.
  void Create(RecordingBar& bar) {
    ASSERT_TRUE(bar.Create(nullptr, u"Bar", WS_CHILD, CRect(0, 0, 318, 26), &host, 800));
  }
  // Registers the bars in a fixed order, which is also the order in which they are woken. The
  // windowless bar is registered but not created: it accepts the events used here, yet must never
  // show up in the log.
  void RegisterAll() {
    for (RecordingBar* bar : {&a, &b, &c, &none}) Create(*bar);
    for (RecordingBar* bar : {&a, &b, &c, &none, &windowless}) values.AddBarCallback(&RecordingBar::Record, bar);
  }

  std::vector<std::string> log;
  CFieldWorkValues values;
  // The accepted sets of a, b and c don't overlap, so the name in a log entry and its event
  // confirm each other. The log prints decimals: 0x2000 is 8192, 0x4000 is 16384 and 0x8000 is
  // 32768.
  RecordingBar a{"a", {8, 16}};
  RecordingBar b{"b", {0x4000, 0x8000, 1, 256}};
  RecordingBar c{"c", {2, 4, 32, 64, 0x2000}};
  RecordingBar none{"none", {}};
  RecordingBar windowless{"windowless", {1, 2, 4, 8, 16, 32, 64, 256, 0x2000, 0x4000, 0x8000}};
};

// One row of the wake-up table: a setter, the bar entries it must log in order, and whether the
// laser owners follow the display mode.
struct SetterCase {
  const char* name;
  std::function<void(CFieldWorkValues&)> set;
  std::vector<std::string> bars;
  bool ownersByMode;  // else: none, or both always for the measured elevation
};

// An empty bar list is a claim as well: SetCutFill reaches the laser owners alone and
// SetReferenceCutFill wakes nobody. SetNavigation wakes the same bar twice, once for event 1 and
// once for 256.
std::vector<SetterCase> SetterCases() {
  return {
      {"SetCutFill", [](CFieldWorkValues& v) { v.SetCutFill(0.1); }, {}, true},
      {"SetReferenceCutFill", [](CFieldWorkValues& v) { v.SetReferenceCutFill(0.1); }, {}, false},
      {"SetAheadBackInOut", [](CFieldWorkValues& v) { v.SetAheadBackInOut(1, 2); }, {"c:2"}, false},
      {"SetMeasuredElevation", [](CFieldWorkValues& v) { v.SetMeasuredElevation(5); }, {"c:32"}, false},
      {"SetVerticalOffset",
       [](CFieldWorkValues& v) { v.SetVerticalOffset(0.05, true); },
       {"a:8", "b:16384", "c:8192"},
       true},
      {"SetStationOffset", [](CFieldWorkValues& v) { v.SetStationOffset(nullptr, 1, 2); }, {"c:4"}, false},
      {"SetNavigation", [](CFieldWorkValues& v) { v.SetNavigation(CLocation(0, 0), CLocation(1, 1)); },
       {"b:1", "b:256"}, false},
      {"SetDesignElevation", [](CFieldWorkValues& v) { v.SetDesignElevation(4); }, {"a:8", "b:16384"}, true},
      {"SetDesignThickness", [](CFieldWorkValues& v) { v.SetDesignThickness(0.2); }, {"b:32768"}, false},
      {"SetReferenceSurfaceElevation", [](CFieldWorkValues& v) { v.SetReferenceSurfaceElevation(3); },
       {"a:16", "b:32768"}, false},
      {"SetComparisonElevation", [](CFieldWorkValues& v) { v.SetComparisonElevation(0.3); }, {"c:64"}, false},
  };
}

TEST_F(FieldWorkValuesTest, EachSetterWakesTheBarsOfItsRowAndTheOwnersByDisplayMode) {
  RegisterAll();
  values.SetLaserBarOwner(const_cast<char*>("laser bar"), &RecordOwner);
  values.SetLaserTextOwner(const_cast<char*>("laser text"), &RecordOwner);
  for (const SetterCase& setter : SetterCases()) {
    // The same value is set again in each mode and must wake the bars each time, so a setter may
    // not skip its notice because nothing changed.
    for (int mode : {0, 1, 2}) {
      SCOPED_TRACE(std::string(setter.name) + " in display mode " + std::to_string(mode));
      CutFillModeTolerances().SetDisplayMode(mode);
      log.clear();
      setter.set(values);
      std::vector<std::string> expected = setter.bars;
      // Mode 2 wakes the laser bar with 1024, mode 1 the laser text with 2048, and mode 0 neither.
      // Owners come after the bars.
      if (setter.ownersByMode && mode == 2) expected.push_back("laser bar:1024");
      if (setter.ownersByMode && mode == 1) expected.push_back("laser text:2048");
      // The exception to the mode rule: a measured elevation wakes both owners in each of the
      // three modes, the bar before the text.
      if (std::string(setter.name) == "SetMeasuredElevation") {
        expected.push_back("laser bar:1024");
        expected.push_back("laser text:2048");
      }
      // Compares the complete log, so an extra wake-up or a changed order fails as much as a
      // missing one.
      EXPECT_EQ(log, expected);
    }
  }
}

TEST_F(FieldWorkValuesTest, ABarRegisteredTwiceIsWokenTwiceAndRemovedOnce) {
  Create(c);
  Create(a);
  values.AddBarCallback(&RecordingBar::Record, &c);
  values.AddBarCallback(&RecordingBar::Record, &a);
  values.AddBarCallback(&RecordingBar::Record, &c);
  // Raises 8, 0x4000 and 0x2000. Here a takes the first and c the last, and since c is registered
  // on both sides of a, the log shows one call per registration in registration order.
  values.SetVerticalOffset(0.1, false);
  EXPECT_THAT(log, ElementsAre("c:8192", "a:8", "c:8192"));
  // Removes one registration, the earliest for that bar. The later one goes on working until a
  // second removal, and a third finds nothing and returns false.
  EXPECT_TRUE(values.RemoveBarCallback(&c));
  log.clear();
  values.SetVerticalOffset(0.1, false);
  EXPECT_THAT(log, ElementsAre("a:8", "c:8192")) << "the first entry went";
  EXPECT_TRUE(values.RemoveBarCallback(&c));
  EXPECT_FALSE(values.RemoveBarCallback(&c));
  EXPECT_FALSE(values.Unsubscribe(&b));
}

TEST_F(FieldWorkValuesTest, ALaterOwnerReplacesTheEarlierAndNoneIsCalledWithoutOne) {
  // No owner is set yet, so the notice has nowhere to go and the call must simply pass.
  values.SetMeasuredElevation(1);
  EXPECT_THAT(log, IsEmpty());
  values.SetLaserBarOwner(const_cast<char*>("first"), &RecordOwner);
  values.SetLaserBarOwner(const_cast<char*>("second"), &RecordOwner);
  // Only the second label may appear: setting an owner replaces the earlier one instead of adding
  // to it.
  values.SetDesignElevation(1);
  EXPECT_THAT(log, ElementsAre("second:1024"));
}

TEST_F(FieldWorkValuesTest, ANewRecordHoldsNoValues) {
  for (double v : {values.GetAheadBack(), values.GetInOut(), values.GetStation(), values.GetOffset(),
                   values.GetCutFill(), values.GetReferenceCutFill(), values.GetDesignElevation(),
                   values.GetReferenceSurfaceElevation(), values.GetDesignThickness(), values.GetMeasuredElevation(),
                   values.GetComparisonValue(), values.GetVerticalOffset(), values.GetFirstExtraValue(),
                   values.GetSecondExtraValue()})
    EXPECT_TRUE(IsNullValue(v));
  const FieldWorkGuidance g = values.GetGuidance();
  EXPECT_EQ(g.directionText, CString(u"---"));
  // Not everything starts as null: the distance and the current position's x start at zero, while
  // the target's height is null.
  EXPECT_EQ(g.targetDistance, 0.0);
  EXPECT_EQ(g.current.x, 0.0);
  EXPECT_TRUE(IsNullValue(g.target.z));
  EXPECT_FALSE(values.GetStationAlignment());
  EXPECT_EQ(values.GetVerticalOffsetFlag(), 0);
}

TEST_F(FieldWorkValuesTest, TheStationAlignmentIsHeldWithAReferenceOfItsOwn) {
  ZtRefPtr<CAlignment> line(new CPolyAlignment);
  values.SetStationOffset(line, 10, -1.5);
  // Old and new alignment are the same object here, so the setter must not lose it while swapping
  // references. The station still moves from 10 to 11.
  values.SetStationOffset(values.GetStationAlignment(), 11, -1.5);  // the one stored, passed again
  EXPECT_EQ(values.GetStationAlignment().Get(), line.Get());
  EXPECT_EQ(values.GetStation(), 11);
  // The record is the same object seen through its reference-counting base, not a copy.
  EXPECT_EQ(values.GetStationOffsetRecord().Get(), static_cast<ZtRefCount*>(line.Get()));
  values.SetStationOffset(nullptr, kNullValue, kNullValue);
  EXPECT_FALSE(values.GetStationAlignment());
}

// ---- guidance ----

struct SectorCase {
  int axes;
  double azimuthDegrees;
  unsigned text;
};

TEST_F(FieldWorkValuesTest, TheDirectionTextIsTheCompassSectorUnderEachAxisSetting) {
  // Sectors are 45 degrees wide and centred on the compass points, with ids rising clockwise from
  // 5043 for north. At 22.4 the text is still 5043, at 22.6 it is 5044. Setting 2 adds half a
  // circle: 22.6 becomes 202.6, giving 5048. Setting 3 mirrors the angle: 337.4 gives 5050.
  // Setting 4 does both: 157.4 gives 5046.
  const SectorCase cases[] = {
      {1, 22.4, 5043},  {1, 22.6, 5044},  {1, 337.6, 5043}, {1, 337.4, 5050}, {1, 180, 5047},
      {2, 22.4, 5047},  {2, 22.6, 5048},  {2, 337.6, 5047},
      {3, 22.4, 5043},  {3, 22.6, 5050},  {3, 337.6, 5043},
      {4, 22.4, 5047},  {4, 22.6, 5046},  {4, 337.6, 5047},
  };
  for (const SectorCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.axes) + " " + std::to_string(c.azimuthDegrees));
    ScopedGridDirection axes(c.axes);
    const double z = c.azimuthDegrees * kPi / 180.0;
    const CLocation current(100, 200, 5);
    // Azimuths count clockwise from north, so the sine goes to x and the cosine to y. The target
    // lies 12 away in plan, and the current height of 5 must not lengthen the distance.
    values.SetNavigation(current, CLocation(100 + 12 * std::sin(z), 200 + 12 * std::cos(z)));
    const FieldWorkGuidance g = values.GetGuidance();
    EXPECT_EQ(g.directionText, LoadResString(c.text));
    EXPECT_NEAR(g.targetDistance, 12.0, 1e-9);
  }
}

TEST_F(FieldWorkValuesTest, UnknownOrCoincidentPositionsGiveNoDirection) {
  // A valid pair first leaves a direction and a distance behind, so the checks prove that the next
  // call clears them and not merely that they were never set.
  values.SetNavigation(CLocation(1, 1), CLocation(5, 5));
  values.SetNavigation(CLocation(1, 1), CLocation(1, 1));
  EXPECT_EQ(values.GetGuidance().directionText, CString(u"---"));
  EXPECT_EQ(values.GetGuidance().targetDistance, 0.0);
  // Fills the values again, this time ahead of a position whose x is unknown.
  values.SetNavigation(CLocation(1, 1), CLocation(5, 5));
  values.SetNavigation(CLocation(kNullValue, 1), CLocation(5, 5));
  EXPECT_EQ(values.GetGuidance().directionText, CString(u"---"));
  EXPECT_EQ(values.GetGuidance().targetDistance, 0.0);
}

TEST_F(FieldWorkValuesTest, GridGuidanceKeepsTheDifferencesWhileAPositionIsUnknown) {
  values.SetNavigation(true, CLocation(10, 20), CLocation(13, 24));
  FieldWorkGuidance g = values.GetGuidance();
  // North is the difference in y, 24 - 20 = 4, and east the difference in x, 13 - 10 = 3, both
  // target minus current.
  EXPECT_EQ(g.northDifference, 4.0);
  EXPECT_EQ(g.eastDifference, 3.0);
  // An unknown position replaces the stored one, but the differences keep their last values.
  values.SetNavigation(true, CLocation(kNullValue, kNullValue), CLocation(13, 24));
  g = values.GetGuidance();
  EXPECT_EQ(g.northDifference, 4.0);
  EXPECT_EQ(g.eastDifference, 3.0);
  EXPECT_EQ(g.gridGuidance, 1);
  EXPECT_TRUE(IsNullValue(g.current.x)) << "the positions are stored";
  // The overload without the flag switches grid guidance off again.
  values.SetNavigation(CLocation(10, 20), CLocation(13, 24));
  EXPECT_EQ(values.GetGuidance().gridGuidance, 0);
}

// Reports a connected total station, which turns SetNavigation from compass guidance to the
// instrument's.
class ConnectedStation : public marvek::ui::InstrumentHooks {
 public:
  bool HasTsConnection() override { return true; }
};

// Installs the connected station for the life of a test. The station member is declared before
// m_before, whose initialiser hands it to SetInstrumentHooks and keeps the hooks that were there.
// The manager's state is static, so it is reset at both ends.
class InstrumentGuidanceTest : public FieldWorkValuesTest {
 protected:
  InstrumentGuidanceTest() : m_before(marvek::ui::SetInstrumentHooks(&station)) { CTsManager::Reset(); }
  ~InstrumentGuidanceTest() override {
    CTsManager::Reset();
    // Puts the earlier hooks back while the station still exists, so no pointer to a destroyed
    // object stays installed.
    marvek::ui::SetInstrumentHooks(m_before);
  }
  ConnectedStation station;
  marvek::ui::InstrumentHooks* m_before;
};

TEST_F(InstrumentGuidanceTest, WithoutAStationNothingIsComputed) {
  // The instrument is connected but no station point is set. The direction stays at dashes even
  // though both positions are known.
  values.SetNavigation(CLocation(0, 0), CLocation(0, 10));
  const FieldWorkGuidance g = values.GetGuidance();
  EXPECT_EQ(g.directionText, CString(u"---"));
  EXPECT_TRUE(IsNullValue(g.alongSightOffset));
  EXPECT_TRUE(IsNullValue(g.instrumentDistance));
  EXPECT_EQ(g.target.y, 10.0) << "the positions are stored";
}

TEST_F(InstrumentGuidanceTest, WithoutAPositionTheInstrumentsDistanceAndCircleReading) {
  CTsManager::SetStationPoint(CLocation(100, 200, 10), CString(u"STN"));
  // The backsight gives the circle its orientation; without it there would be no reference
  // direction for a reading to the target.
  CTsManager::SetBacksightPoint(CLocation(130, 240, 12), CString(u"BS"));
  const CLocation target(110, 230);
  values.SetNavigation(CLocation(kNullValue, kNullValue), target);
  const FieldWorkGuidance g = values.GetGuidance();
  // The expected values come from the same helpers the rest of the program can call, so the test
  // checks that they are passed on and not their arithmetic.
  EXPECT_DOUBLE_EQ(g.instrumentDistance, DistanceToPoint(target));
  EXPECT_DOUBLE_EQ(g.circleReading, CircleReadingToPoint(target));
  EXPECT_TRUE(IsValidValue(g.circleReading));
  EXPECT_TRUE(IsNullValue(g.alongSightOffset));
  EXPECT_EQ(g.instrument, 1);
}

TEST_F(InstrumentGuidanceTest, TheAcrossSightOffsetIsNegatedWhenAzimuthsCountCounterClockwise) {
  CTsManager::SetStationPoint(CLocation(0, 0, 10), CString(u"STN"));
  // The position is 2 short of the target along the sight line and 1.5 to its side, so both
  // offsets have something to show.
  const CLocation target(0, 20), position(1.5, 18);
  double along = 0, across = 0;
  ComputeLineOffsets(CLocation(0, 0, 10), target, position, along, across);
  // With an across offset of zero the sign check below would pass whatever the code did.
  ASSERT_NE(across, 0.0);
  for (int axes : {1, 2, 3, 4}) {
    SCOPED_TRACE(axes);
    ScopedGridDirection setting(axes);
    values.SetNavigation(position, target);
    const FieldWorkGuidance g = values.GetGuidance();
    EXPECT_DOUBLE_EQ(g.alongSightOffset, along);
    // Settings 3 and 4 count azimuths counter-clockwise and flip the sign across the sight; the
    // offset along it is the same under all four.
    EXPECT_DOUBLE_EQ(g.acrossSightOffset, axes >= 3 ? -across : across);
  }
  // Follows valid offsets, so the nulls show that an unknown target clears them.
  values.SetNavigation(position, CLocation(kNullValue, kNullValue));
  EXPECT_TRUE(IsNullValue(values.GetGuidance().alongSightOffset));
  EXPECT_TRUE(IsNullValue(values.GetGuidance().acrossSightOffset)) << "a null is never negated";
}

// ---- threads ----

// Setters on two worker threads while the bars' callbacks read: each value read is one a setter
// stored (a text read while another thread replaces it would be torn or freed).
TEST_F(FieldWorkValuesTest, ValuesSetOnTwoThreadsAreReadWhole) {
  // Reads the values back from inside the callbacks, on whichever worker thread called the setter.
  // Its vectors have no lock of their own, so the test depends on the callbacks running one at a
  // time.
  struct Reader : RecordingBar {
    using RecordingBar::RecordingBar;
    std::vector<double> aheadBacks;
    std::vector<CString> directions;
    CFieldWorkValues* hub = nullptr;
  };
  // Accepts event 2 from SetAheadBackInOut and event 1 from SetNavigation, but not the 256 that
  // SetNavigation also raises, so each setter call adds one entry.
  Reader reader("reader", {1, 2});
  Create(reader);
  values.AddBarCallback(
      [](UINT event, void* bar) {
        auto* r = static_cast<Reader*>(bar);
        if (event == 2) r->aheadBacks.push_back(r->hub->GetAheadBack());
        if (event == 1) r->directions.push_back(r->hub->GetGuidance().directionText);
      },
      &reader);
  // Has to be set before the threads start, because the callback uses it without a check.
  reader.hub = &values;
  constexpr int kRounds = 2000;
  // The two threads use separate ranges, 0 to 1999 and 10000 to 11999, and separate directions, so
  // a value read can be traced to a setter call.
  auto work = [this](double base, double angle) {
    for (int i = 0; i < kRounds; ++i) {
      values.SetAheadBackInOut(base + i, -(base + i));
      values.SetNavigation(CLocation(0, 0), CLocation(std::cos(angle), std::sin(angle)));
    }
  };
  {
    marvek::Thread first("first", [&] { work(0, 0.0); });     // east
    marvek::Thread second("second", [&] { work(10000, kHalfPi); });  // north
    // Both threads must have ended before the vectors are read below, and before the work function
    // they capture by reference goes away.
    first.Join();
    second.Join();
  }
  // Two threads of 2000 rounds make 4000 entries; a lost or doubled wake-up changes the count.
  ASSERT_EQ(reader.aheadBacks.size(), 2u * kRounds);
  for (double v : reader.aheadBacks) {
    // Takes the thread's base off again: 10037 becomes round 37, while a torn value would hardly
    // be a whole number within the rounds.
    const double i = v >= 10000 ? v - 10000 : v;
    EXPECT_TRUE(i >= 0 && i < kRounds && i == std::floor(i)) << v;
  }
  ASSERT_EQ(reader.directions.size(), 2u * kRounds);
  const CString east = LoadResString(5045), north = LoadResString(5043);
  for (const CString& text : reader.directions) EXPECT_TRUE(text == east || text == north) << text.ToUtf8();
  // The reader is local and is destroyed before the fixture's values, so its registration has to
  // go first or the values would keep a pointer to it.
  reader.DestroyWindow();
  values.RemoveBarCallback(&reader);
}

}  // namespace
}  // namespace marvek::fieldwork::testing
