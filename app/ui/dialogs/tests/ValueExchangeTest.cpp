// Typed fields saved and loaded through a real screen: what each routine stores, the message it
// shows and where the focus goes when the text does not read or the value is out of range, the
// field written again in the site's form, disabled fields, quiet saves, and both separator
// conventions.

#include "app/ui/dialogs/ValueExchange.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/foundation/util/AppBasics.h"
#include "app/sitedata/records/tests/FakeRecordOwner.h"
#include "app/ui/dialogs/tests/ExchangeDialogFixture.h"
#include "app/ui/parse/ValueParsers.h"
#include "common/values/NullValue.h"

namespace marvek::ui::testing {
namespace {

// Each test types text into a field of a real dialog, saves, and compares the outcome: the stored
// value, the message box, the focus and the text left in the field. Table tests list Case rows and
// pass them to Run, which opens the dialog afresh with the row's exchange routine; the others
// drive the dialog directly through Open, Save and UpdateData. Most expected messages are built
// from the same resource strings and number formatters as the program uses, so they follow the
// language file. The separator convention, the units, the display precision and the parser's point
// database live outside the dialog and have to be set before the field is filled or read.
constexpr double kPi = 3.14159265358979323846;
// Angles are stored in radians, so expected values are written as degrees times this factor.
constexpr double kDeg = kPi / 180.0;
// Used with the routines that take a field id. Routines without an id parameter work on a field of
// their own, and their rows must name that id, such as 1099 for the slope distance.
constexpr int kField = 1000;

CString Text(UINT id) { return LoadResString(id); }
// FormatMessage fills numbered inserts, here the lower and then the upper limit. Messages with
// printf-style placeholders are built with Format in their own rows instead.
CString Message(UINT id, const CString& a, const CString& b) {
  CString text;
  text.FormatMessage(id, a, b);
  return text;
}

using Exchange = std::function<void(CDataExchange*, double&)>;

// One row of a table test. The two text members are functions, so the expected text is formatted
// when Run compares it, under the units and separators in force then.
struct Case {
  const char* name;
  Exchange exchange;
  int field;
  const char16_t* text;
  bool ok;
  double value;         // when ok
  // A failing row must set this, because Run calls it without testing it, and calling an empty
  // std::function throws.
  std::function<CString()> box;     // when it fails: the message
  // Leaving this null is a check in itself: the field must still hold exactly what was typed, so a
  // rewrite nobody expected fails the row.
  std::function<CString()> shown;   // when ok: the field afterwards (null: the typed text)
};

class ValueExchangeTest : public ExchangeTest {
 protected:
  // The exchange passed to Open captures value and the row by reference. Both are gone once Run
  // returns, so a test that goes on using the dialog has to give it another exchange first.
  void Run(const Case& c) {
    SCOPED_TRACE(c.name);
    double value = 0.0;
    // Closes the window of the row before, so no text, focus or enabled state carries over into
    // this one.
    dialog.DestroyWindow();
    Open([&](CDataExchange* dx) { c.exchange(dx, value); });
    // The third argument goes with an expected message box, not with failure as such: the quiet
    // save further down fails and still passes false.
    const Saved saved = Save(c.field, c.text, !c.ok);
    EXPECT_EQ(saved.ok, c.ok);
    if (c.ok) {
      EXPECT_TRUE(saved.box.IsEmpty()) << saved.box.ToUtf8();
      // The tolerance absorbs rounding from unit conversion, as when 10 feet becomes 3.048 or 45.5
      // degrees becomes radians.
      EXPECT_NEAR(value, c.value, 1e-9);
      EXPECT_EQ(Field(c.field), c.shown ? c.shown() : CString(c.text));
    } else {
      // The value is not compared after a failure; only the message and the focus are.
      EXPECT_EQ(saved.box, c.box()) << saved.box.ToUtf8();
      EXPECT_EQ(saved.focus, c.field) << "the focus goes back to the field";
    }
  }
};

Exchange Horiz() {
  return [](CDataExchange* dx, double& v) { DDX_HorizDistance(dx, kField, v); };
}

// The upper limit is inclusive: 100000000 passes and 100000001 does not. Which message a negative
// number gets depends on the order of the checks. For the horizontal distance the range starts at
// 0, so -1 already fails there with 12043; the vertical range starts at -100000, so -1 passes it
// and only then meets the sign check with 5133. In the last two rows 99.0009 is accepted against a
// limit of 99 and stored unrounded, while 99.002 is refused.
TEST_F(ValueExchangeTest, DistancesReadRangeCheckAndRewrite) {
  const Case cases[] = {
      {"plain", Horiz(), kField, u"12.5", true, 12.5, nullptr, nullptr},
      {"another unit is written again in metres", Horiz(), kField, u"10 feet", true, 3.048,
       nullptr, [] { return FormatDistance(3.048, true, true); }},
      {"1e8 passes", Horiz(), kField, u"100000000", true, 1e8, nullptr, nullptr},
      {"over 1e8", Horiz(), kField, u"100000001", false, 0,
       [] { return Message(12043, FormatNumber(0, 2), FormatNumber(1e8, 2)); }, nullptr},
      {"not readable", Horiz(), kField, u"twelve", false, 0, [] { return Text(12000); }, nullptr},
      {"zero where none is allowed",
       [](CDataExchange* dx, double& v) { DDX_NonZeroHorizDistance(dx, kField, v); }, kField, u"0.00001", false, 0,
       [] { return Text(12000); }, nullptr},
      {"a negative distance is out of range first",
       [](CDataExchange* dx, double& v) { DDX_NonNegativeHorizDistance(dx, kField, v); }, kField, u"-1", false, 0,
       [] { return Message(12043, FormatNumber(0, 2), FormatNumber(1e8, 2)); }, nullptr},
      {"negative where none is allowed",
       [](CDataExchange* dx, double& v) { DDX_NonNegativeVertDistance(dx, kField, v); }, kField, u"-1", false, 0,
       [] { return Text(5133); }, nullptr},
      {"slope distance must be greater than 0.0001", [](CDataExchange* dx, double& v) { DDX_SlopeDistance(dx, v); },
       1099, u"0.0001", false, 0,
       [] {
         // The limit itself is refused here, since the typed 0.0001 equals it and the distance
         // must be greater.
         CString t;
         t.Format(12044u, 0, 4, 0.0001);
         return t;
       },
       nullptr},
      {"vertical within 100000", [](CDataExchange* dx, double& v) { DDX_VertDistance(dx, kField, v); }, kField,
       u"-100001", false, 0, [] { return Message(12043, FormatNumber(-100000, 2), FormatNumber(100000, 2)); }, nullptr},
      {"antenna above 8", [](CDataExchange* dx, double& v) { DDX_AntennaHeight(dx, v); }, 2132, u"8.5", false, 0,
       [] {
         CString t;
         t.Format(5180u, FormatHeight(8.0, true, false));
         return t;
       },
       nullptr},
      {"height below its minimum",
       [](CDataExchange* dx, double& v) { DDX_HeightInRange(dx, kField, v, 1.0); }, kField, u"0.5", false, 0,
       [] {
         // The row passes only the minimum of 1.0; the upper limit of 8.0 in the message comes
         // from the routine.
         CString t;
         t.Format(5181u, FormatHeight(1.0, true, false), FormatHeight(8.0, true, false));
         return t;
       },
       nullptr},
      {"within 99 in project units", [](CDataExchange* dx, double& v) { DDX_VertDistanceWithin99(dx, v); }, 2505,
       u"99.5", false, 0, [] { return Message(12043, FormatNumber(-99, 2), FormatNumber(99, 2)); }, nullptr},
      {"up to 99 by whole thousandths",
       [](CDataExchange* dx, double& v) { DDX_VertDistanceUpTo99(dx, kField, v, 0.0); }, kField, u"99.0009", true,
       99.0009, nullptr, nullptr},
      {"over 99 by a thousandth", [](CDataExchange* dx, double& v) { DDX_VertDistanceUpTo99(dx, kField, v, 0.0); },
       kField, u"99.002", false, 0, [] { return FormatDistanceRangeText(0.0, 99.0); }, nullptr},
  };
  for (const Case& c : cases) Run(c);
}

// Blanks count as empty, and an accepted empty field keeps its blanks instead of being rewritten.
// The same empty text is stored as kNullValue or refused with 12033, depending on the flag or the
// routine. Point names, which a distance field accepts, are refused in a coordinate.
TEST_F(ValueExchangeTest, EmptyFieldsCoordinatesAndElevations) {
  const Case cases[] = {
      {"an empty coordinate may be allowed",
       [](CDataExchange* dx, double& v) { DDX_Coordinate(dx, kField, v, true); }, kField, u"  ", true, kNullValue,
       nullptr, nullptr},
      {"else it fails", [](CDataExchange* dx, double& v) { DDX_Coordinate(dx, kField, v, false); }, kField, u"", false,
       0, [] { return Text(12033); }, nullptr},
      {"a coordinate takes no point names",
       [](CDataExchange* dx, double& v) { DDX_Coordinate(dx, kField, v, false); }, kField, u"P1-P2", false, 0,
       [] { return Text(12033); }, nullptr},
      {"an empty elevation is null", [](CDataExchange* dx, double& v) { DDX_Elevation(dx, kField, v); }, kField, u"",
       true, kNullValue, nullptr, nullptr},
      {"a required elevation is not", [](CDataExchange* dx, double& v) { DDX_RequiredElevation(dx, kField, v); },
       kField, u"", false, 0, [] { return Text(12033); }, nullptr},
      {"only the upper elevation limit counts", [](CDataExchange* dx, double& v) { DDX_Elevation(dx, kField, v); },
       kField, u"-5000000", true, -5e6, nullptr, nullptr},
  };
  for (const Case& c : cases) Run(c);
}

// Typed latitudes and longitudes pack minutes and seconds behind the separator: 45.3000S is 45
// degrees 30 minutes, so 45.5, and the S makes it negative; w10.1500 is 10 degrees 15 minutes, so
// -10.25, with the letter in either case. The azimuth is not stored as typed: 90 gives 0.0, and
// the field is then written from that stored value.
TEST_F(ValueExchangeTest, AnglesGradesLatitudesAndNumbers) {
  const Case cases[] = {
      {"a letter bearing is no turned angle",
       [](CDataExchange* dx, double& v) { DDX_SignedAngle(dx, kField, v); }, kField, u"N45E", false, 0,
       [] { return Text(12000); }, nullptr},
      {"a turned angle", [](CDataExchange* dx, double& v) { DDX_SignedAngle(dx, kField, v); }, kField, u"-10", true,
       -10 * kDeg, nullptr, nullptr},
      {"an azimuth is always written again",
       [](CDataExchange* dx, double& v) { DDX_Azimuth(dx, kField, v, true); }, kField, u"90", true, 0.0, nullptr,
       [] { return FormatAzimuth(0.0, true); }},
      {"an empty azimuth fails", [](CDataExchange* dx, double& v) { DDX_Azimuth(dx, kField, v, true); }, kField, u"",
       false, 0, [] { return Text(12000); }, nullptr},
      {"a search range under 2 degrees", [](CDataExchange* dx, double& v) { DDX_HorizSearchRange(dx, v); }, 1000,
       u"1", false, 0, [] { return Message(12043, FormatNumber(2, 2), FormatNumber(360, 2)); }, nullptr},
      {"a grade", [](CDataExchange* dx, double& v) { DDX_Grade(dx, kField, v); }, kField, u"2%", true, 0.02, nullptr,
       nullptr},
      {"a latitude over 90", [](CDataExchange* dx, double& v) { DDX_Latitude(dx, v); }, 1001, u"91", false, 0,
       [] { return Message(12043, FormatNumber(-90, 2), FormatNumber(90, 2)); }, nullptr},
      {"the south letter after the angle", [](CDataExchange* dx, double& v) { DDX_Latitude(dx, v); }, 1001,
       u"45.3000S", true, -45.5 * kDeg, nullptr, nullptr},
      {"the west letter before it", [](CDataExchange* dx, double& v) { DDX_Longitude(dx, v); }, 1002, u"w10.1500",
       true, -10.25 * kDeg, nullptr, nullptr},
      {"an empty latitude", [](CDataExchange* dx, double& v) { DDX_Latitude(dx, v); }, 1001, u" ", false, 0,
       [] { return Text(12033); }, nullptr},
      {"a number of four decimals is never written again",
       [](CDataExchange* dx, double& v) { DDX_Number4(dx, kField, v); }, kField, u"1.5", true, 1.5, nullptr, nullptr},
  };
  for (const Case& c : cases) Run(c);
}

TEST_F(ValueExchangeTest, TheCommaConventionReadsAndReportsInItsOwnForm) {
  // Has to come before the rows run, because both the reading of the typed text and the expected
  // messages depend on it.
  UseLocale(u",");
  const Case cases[] = {
      {"comma decimals", Horiz(), kField, u"12,5", true, 12.5, nullptr, nullptr},
      {"over 1e8", Horiz(), kField, u"100000001", false, 0,
       [] { return Message(12043, FormatNumber(0, 2), FormatNumber(1e8, 2)); }, nullptr},
      {"latitude with comma", [](CDataExchange* dx, double& v) { DDX_Latitude(dx, v); }, 1001, u"45,3000S", true,
       -45.5 * kDeg, nullptr, nullptr},
  };
  for (const Case& c : cases) Run(c);
  // The rows above format their expected text with the same function as the program, so they would
  // agree even if both ignored the convention. This line pins the comma itself.
  EXPECT_THAT(Message(12043, FormatNumber(0, 2), FormatNumber(1e8, 2)).ToUtf8(), ::testing::HasSubstr("0,00"));
}

// The points differ by 3 and 4, so the distance is 5. Their last values, 10 and 12, must not
// count; with them the result would be the square root of 29, about 5.39.
TEST_F(ValueExchangeTest, TwoPointNamesGiveTheirDistanceWrittenInTheSitesForm) {
  FakeRecordOwner points;
  ASSERT_TRUE(points.points.AddPoint(FakeRecordOwner::MakePoint(u"P1", 0, 0, 10), true, true));
  ASSERT_TRUE(points.points.AddPoint(FakeRecordOwner::MakePoint(u"P2", 3, 4, 12), true, true));
  // The parser works on this local object through a global pointer, which is why the test clears
  // it again at the end, before points is destroyed.
  marvek::SetParserPointDatabase(&points.points);
  Run({"two names", Horiz(), kField, u"P1-P2", true, 5.0, nullptr, [] { return FormatDistance(5.0, true, true); }});
  // A dialog that does not want rewriting keeps what was typed.
  double value = 0.0;
  // Replaces the exchange left by Run, which refers to variables that no longer exist.
  dialog.exchange = [&](CDataExchange* dx) { DDX_HorizDistance(dx, kField, value); };
  // With this at 0 the names are still turned into a distance, but the field is not rewritten.
  dialog.m_reformatAfterSave = 0;
  dialog.SetDlgItemText(kField, u"P1-P2");
  EXPECT_TRUE(dialog.UpdateData(TRUE));
  EXPECT_EQ(Field(kField), u"P1-P2");
  EXPECT_DOUBLE_EQ(value, 5.0);
  marvek::SetParserPointDatabase(nullptr);
}

// A disabled field is not read, so garbage in it neither fails the save nor changes the 7.0.
TEST_F(ValueExchangeTest, DisabledFieldsKeepTheirValueButRequiredChecksStillRun) {
  double distance = 7.0, elevation = kNullValue;
  Open([&](CDataExchange* dx) { DDX_HorizDistance(dx, kField, distance); });
  dialog.GetDlgItem(kField)->EnableWindow(FALSE);
  EXPECT_TRUE(Save(kField, u"garbage", false).ok);
  EXPECT_EQ(distance, 7.0);

  // The window stays open, so the field is still disabled. The typed 12 is therefore not read,
  // elevation stays null, and the required check fails on that stored null.
  dialog.exchange = [&](CDataExchange* dx) { DDX_RequiredElevation(dx, kField, elevation); };
  const Saved saved = Save(kField, u"12", true);
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(saved.box, Text(12033));
}

// A quiet save still reports failure through its result, so the caller can react, but it must not
// open a box or move the focus to the bad field.
TEST_F(ValueExchangeTest, AQuietSaveShowsNothingAndLeavesTheFocus) {
  double value = 1.0;
  Open([&](CDataExchange* dx) { DDX_HorizDistance(dx, kField, value); });
  const Saved saved = Save(kField, u"nonsense", false, true);
  EXPECT_FALSE(saved.ok);
  EXPECT_TRUE(saved.box.IsEmpty());
  EXPECT_EQ(saved.focus, kSpareField);
  EXPECT_TRUE(driver.messageBoxTexts().empty());
}

// The ratio is rise divided by run. When filling the fields, the routine shows the smaller part as
// 1: 0.25 becomes 1 and 4, while 3.0 becomes 3 and 1.
TEST_F(ValueExchangeTest, RiseAndRun) {
  double ratio = 0.25;
  // Set before Open, because opening fills the fields with this precision.
  gDisplayPrecision.distance = 3;
  Open([&](CDataExchange* dx) { DDX_RiseRun(dx, 2790, 2791, ratio, 3); });
  EXPECT_EQ(Field(2790), FormatNumberTrimmed(1, 0, true));
  EXPECT_EQ(Field(2790), u"1.000");
  EXPECT_EQ(Field(2791), u"4.000");

  // The message and focus columns are compared only for steps that fail. The focus names whichever
  // of the two fields is at fault.
  struct Step {
    const char16_t* rise;
    const char16_t* run;
    bool ok;
    UINT message;
    int focus;
  } steps[] = {
      {u"1", u"0", false, 12000, 2791},
      {u"1", u"-2", false, 5133, 2791},
      {u"-1", u"2", false, 5133, 2790},
      {u"x", u"2", false, 12000, 2790},
      {u"1", u"8", true, 0, 0},
  };
  for (const Step& s : steps) {
    dialog.SetDlgItemText(2790, s.rise);
    const Saved saved = Save(2791, s.run, !s.ok);
    EXPECT_EQ(saved.ok, s.ok);
    if (!s.ok) {
      EXPECT_EQ(saved.box, Text(s.message));
      EXPECT_EQ(saved.focus, s.focus);
    }
  }
  // Left by the last step, 1 divided by 8.
  EXPECT_DOUBLE_EQ(ratio, 0.125);
  // Order 2 reads the second field as the rise.
  dialog.exchange = [&](CDataExchange* dx) { DDX_RiseRun(dx, 2790, 2791, ratio, 2); };
  // The first field now holds the run, so 4 and 1 give 1 divided by 4.
  dialog.SetDlgItemText(2790, u"4");
  EXPECT_TRUE(Save(2791, u"1", false).ok);
  EXPECT_DOUBLE_EQ(ratio, 0.25);
  ratio = 3.0;
  dialog.UpdateData(FALSE);
  EXPECT_EQ(Field(2791), u"3.000");
  EXPECT_EQ(Field(2790), u"1.000");
  // A zero ratio has no finite run for a rise of 1, so it must be shown through a rise of 0.
  ratio = 0.0;
  dialog.UpdateData(FALSE);
  EXPECT_EQ(Field(2791), u"0.000");
}

TEST_F(ValueExchangeTest, AMessageMissingFromTheLanguageFileSaysWhichNumber) {
  double value = 0.0;
  Open([&](CDataExchange* dx) {
    DDX_HorizDistance(dx, kField, value);
    // The exchange also runs when the dialog opens, to fill the field. The guard keeps the forced
    // failure to the save.
    if (dx->m_bSaveAndValidate) FailFieldId(99999, dx);
  });
  EXPECT_EQ(Save(kField, u"1", true).box, u"Internal Error:  Unable to load resource string #99999");
}

// Both units must appear whatever unit the site uses, and the site's own settings must be
// unchanged after the call.
TEST_F(ValueExchangeTest, RangeTextsGiveMetresAndFeet) {
  site.distance = 2;  // US survey feet
  const CString text = FormatDistanceRangeText(0.0, 99.0);
  EXPECT_EQ(site.distance, 2);
  site.distance = 0;
  // The unit words come from the language file; the numbers are 3 decimals, feet rounded up.
  EXPECT_THAT(text.ToUtf8(), ::testing::HasSubstr("99.000"));
  // In US survey feet 99 metres is 99 * 3937 / 1200 = 324.8025, which rounds up to 324.803.
  EXPECT_THAT(text.ToUtf8(), ::testing::HasSubstr("324.803"));
  // Later formatting depends on these globals, so a call that left its own precision or unit
  // context behind would alter unrelated fields.
  EXPECT_EQ(gDisplayPrecision.distance, 3);
  EXPECT_EQ(&GetCurrentUnitContext(), static_cast<const CUnitContext*>(&site));

  // The expected number is not one of the limits passed in, so it can only come from conversion:
  // 100 * 9 / 5 + 32 = 212 here, and (212 - 32) * 5 / 9 = 100 below.
  const CString celsius = FormatTemperatureRangeText(Text(5846), 0.0, 100.0);
  EXPECT_THAT(celsius.ToUtf8(), ::testing::HasSubstr("212.0"));
  const CString fahrenheit = FormatTemperatureRangeText(Text(5847), 32.0, 212.0);
  EXPECT_THAT(fahrenheit.ToUtf8(), ::testing::HasSubstr("100.0"));
}

}  // namespace
}  // namespace marvek::ui::testing
