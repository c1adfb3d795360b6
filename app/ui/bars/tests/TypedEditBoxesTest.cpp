// The typed edit boxes' parse and format rules, their messages (shown only when asked), and the
// functions their owners read and write values with.

#include "app/ui/bars/TypedEditBoxes.h"

#include <gmock/gmock.h>

#include <climits>
#include <cmath>
#include <filesystem>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/tests/FakeRecordOwner.h"
#include "app/ui/parse/ValueParsers.h"
#include "common/values/NullValue.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"

namespace marvek::ui::testing {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A straight alignment from station 0 to `end` along x, stations as plain numbers.
class StraightAlignment : public CStationBoxAlignment {
 public:
  explicit StraightAlignment(double end) : m_end(end) {}
  bool ParseStation(const CString& text, double& station) const override { return ::ParseNumber(text, station); }
  CString FormatStation(double station) const override { return FormatNumber(station, 3, true); }
  void PointAtStation(double station, CLocation& point) const override { point = CLocation(station, 0.0, 0.0); }
  double GetEndStation() const override { return m_end; }

 private:
  double m_end;
};

class TypedEditBoxesTest : public marvek::testing::DialogTest {
 protected:
  TypedEditBoxesTest() {
    gDisplayPrecision = DisplayPrecisions();
    SetCurrentUnitContext(nullptr);
  }
  ~TypedEditBoxesTest() override {
    SetRoadStartStationSource({});
    marvek::SetParserPointDatabase(nullptr);
  }
  // Validates `typed` loudly; the box's text afterwards, or the message shown.
  struct Result {
    BOOL ok;
    CString text;
    CString box;
  };
  Result Check(CFSEditBox& box, const char16_t* typed, bool expectBox) {
    CString text(typed);
    const std::size_t before = driver.messageBoxTexts().size();
    if (expectBox) driver.AnswerMessageBoxes({IDOK});
    Result r;
    r.ok = box.Validate(text, u"", TRUE);
    r.text = text;
    if (driver.messageBoxTexts().size() > before) r.box = driver.messageBoxTexts().back();
    EXPECT_TRUE(driver.errors().empty());
    return r;
  }
  static CString Text(UINT id) { return LoadResString(id); }
};

TEST_F(TypedEditBoxesTest, OffsetsHeightsAndIntegers) {
  CFSHorizOffsetEditBox offset(u"Offset", 60);
  offset.SetPositiveOnly();
  EXPECT_EQ(Check(offset, u"-0.5", true).box, Text(15426));
  Result tiny = Check(offset, u"-0.00005", false);
  EXPECT_TRUE(tiny.ok);
  EXPECT_DOUBLE_EQ(std::fabs(std::stod(tiny.text.ToUtf8())), 0.0) << tiny.text.ToUtf8();
  EXPECT_EQ(Check(offset, u"2.5", false).text, FormatDistance(2.5, false, true));
  EXPECT_EQ(Check(offset, u"far", true).box, Text(6982));
  offset.SetErrorText(u"Type the offset from the line.");
  EXPECT_EQ(Check(offset, u"far", true).box, u"Type the offset from the line.");

  CFSVertOffsetEditBox height(u"Height", 60);
  EXPECT_EQ(Check(height, u"-1.25", false).text, FormatHeight(-1.25, false, true));
  EXPECT_EQ(Check(height, u"up", true).box, Text(6976));

  CFSIntegerEditBox integer(u"Count", 40);
  EXPECT_EQ(integer.m_minimum, INT_MIN);
  for (const char16_t* bad : {u"007", u"12a", u" 12", u""}) EXPECT_EQ(Check(integer, bad, true).box, Text(7313));
  EXPECT_TRUE(Check(integer, u"-12", false).ok);
  integer.m_minimum = 1;
  CString belowMinimum;
  belowMinimum.Format(7314u, 0);
  EXPECT_EQ(Check(integer, u"0", true).box, belowMinimum);

  // Quiet checks show nothing.
  const std::size_t shown = driver.messageBoxTexts().size();
  CString text = u"007";
  EXPECT_FALSE(integer.Validate(text, u"", FALSE));
  text = u"-0.5";
  EXPECT_FALSE(offset.Validate(text, u"", FALSE));
  EXPECT_EQ(driver.messageBoxTexts().size(), shown);
}

TEST_F(TypedEditBoxesTest, SlopesRatiosAndAzimuths) {
  CFSSlopeEditBox slope(u"Slope", 60, 1, 1);
  Result none = Check(slope, u"", false);
  EXPECT_TRUE(none.ok);
  EXPECT_EQ(none.text, u"---");
  EXPECT_TRUE(Check(slope, u"---", false).ok);
  EXPECT_EQ(Check(slope, u"steep", true).box, Text(12033));

  CFSPositiveSlopeEditBox positive(u"Slope", 60, 1, 0);
  EXPECT_EQ(Check(positive, u"-2%", false).text, FormatSlope(0.02, 1));
  EXPECT_EQ(Check(positive, u"", true).box, Text(12033)) << "without allow-none an empty text fails";
  CFSSlopeEditBox decimal(u"Ratio", 60, 0, 0);
  EXPECT_EQ(Check(decimal, u"0.5", false).text, FormatSlope(0.5, 4));

  CFSRiseRunEditBox riseRun(u"Rise", 60, 0, 0, 1);
  EXPECT_EQ(Check(riseRun, u"0", true).box, Text(12000));
  EXPECT_EQ(Check(riseRun, u"2.5", false).text, FormatNumberTrimmed(2.5, 3, true));
  CFSRisePositiveRunEditBox positiveRun(u"Run", 60, 0, 0, 0);
  EXPECT_EQ(Check(positiveRun, u"-4", false).text, FormatNumberTrimmed(4, 3, true));

  CFSAzimuthEditBox azimuth(u"Azimuth", 60);
  EXPECT_EQ(Check(azimuth, u"90", false).text, FormatAzimuth(0.0, false)) << "90 degrees: east, direction 0";
  EXPECT_EQ(Check(azimuth, u"north", true).box, Text(6975));
}

TEST_F(TypedEditBoxesTest, StationsOnTheAlignmentAndWithinTheRoad) {
  CFSStationEditBox station(u"Sta", 60);
  CString text = u"12";
  EXPECT_FALSE(station.Validate(text, u"", TRUE)) << "no alignment: refused silently";
  EXPECT_TRUE(driver.messageBoxTexts().empty());
  station.SetAlignment(new StraightAlignment(100.0));
  Result r = Check(station, u"12.5", false);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.text, FormatNumber(12.5, 3, true));
  EXPECT_DOUBLE_EQ(station.GetStation(), 12.5);
  EXPECT_DOUBLE_EQ(station.GetLocation().x, 12.5);
  EXPECT_EQ(Check(station, u"x", true).box, Text(5646));

  CFSTemplateStationEditBox road(u"Sta", 60);
  road.SetAlignment(new StraightAlignment(100.0));
  // No road loaded: refused, with text 7406 only when asked.
  text = u"50";
  EXPECT_FALSE(road.Validate(text, u"", FALSE));
  EXPECT_EQ(Check(road, u"50", true).box, Text(7406));

  SetRoadStartStationSource([](double& start) {
    start = 10.0;
    return true;
  });
  struct Case {
    const char16_t* text;
    bool ok;
  } cases[] = {{u"100.004", true}, {u"100.006", false}, {u"9.996", true}, {u"9.994", false}, {u"50", true}};
  for (const Case& c : cases) {
    Result result = Check(road, c.text, !c.ok);
    EXPECT_EQ(result.ok, c.ok) << CString(c.text).ToUtf8();
    if (!c.ok) {
      EXPECT_EQ(result.box, Text(7406));
    }
  }
}

TEST_F(TypedEditBoxesTest, NodeCodesJoinTheSitesList) {
  CFSDocument doc;
  ASSERT_TRUE(doc.CreateJob(marvek::PathToCString(marvek::testing::MakeTempSubdir("node-codes") / "internal.fsj")));
  CFSNodeCodeEditBox code(u"Code", 60);
  CString message;
  message.Format(15427u, 16);
  EXPECT_EQ(Check(code, u"ABCDEFGHIJKLMNOPQ", true).box, message);
  EXPECT_TRUE(Check(code, u"ABCDEFGHIJKLMNOP", false).ok);
  EXPECT_TRUE(Check(code, u"abcdefghijklmnop", false).ok);
  ASSERT_EQ(doc.GetCodeList().GetSize(), 1);
  EXPECT_EQ(doc.GetCodeList()[0], u"ABCDEFGHIJKLMNOP");
  EXPECT_TRUE(doc.IsCodeListModified());
}

TEST_F(TypedEditBoxesTest, OwnersReadAndWriteTheValues) {
  FakeRecordOwner points;
  ASSERT_TRUE(points.points.AddPoint(FakeRecordOwner::MakePoint(u"P1", 0, 0, 10), true, true));
  ASSERT_TRUE(points.points.AddPoint(FakeRecordOwner::MakePoint(u"P2", 3, 4, 12.5), true, true));
  marvek::SetParserPointDatabase(&points.points);

  CFSVertOffsetEditBox height(u"Height", 60);
  height.SetText(u"P1-P2");
  EXPECT_DOUBLE_EQ(GetEditBoxVertDistance(&height), 2.5);
  EXPECT_EQ(height.GetText(), FormatHeight(2.5, false, true));
  height.SetText(u"nothing");
  EXPECT_EQ(GetEditBoxVertDistance(&height), kNullValue);
  SetEditBoxVertDistance(1.5, &height);
  EXPECT_EQ(height.GetText(), FormatHeight(1.5, false, true));

  CFSHorizOffsetEditBox offset(u"Offset", 60);
  offset.SetText(u"P1-P2");
  EXPECT_DOUBLE_EQ(GetEditBoxHorizDistance(&offset), 5.0);
  offset.SetText(u"nothing");
  EXPECT_EQ(GetEditBoxHorizDistance(&offset), 0.0);
  EXPECT_TRUE(SetEditBoxHorizDistance(3.0, &offset));
  EXPECT_EQ(offset.GetText(), FormatDistance(3.0, false, true));

  CFSIntegerEditBox integer(u"Count", 40);
  integer.SetText(u"42nd");
  EXPECT_EQ(GetEditBoxInt(&integer), 42);
  SetEditBoxInt(&integer, -7);
  EXPECT_EQ(integer.GetText(), u"-7");
  CFSAzimuthEditBox azimuth(u"Azimuth", 60);
  SetEditBoxAzimuth(kPi / 2, &azimuth);
  EXPECT_EQ(azimuth.GetText(), FormatAzimuth(kPi / 2, false));
}

}  // namespace
}  // namespace marvek::ui::testing
