// The shared position checks: solution tests, the precision tolerance by correction mode, the
// location-grade tolerance, the antenna record's fields, GPS time as local time, and the texts
// between two points with the horizontal stake tolerance.

#include "app/gnss/PositionChecks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/values/Units.h"
#include "app/foundation/values/tests/AxisSetting.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/PointTexts.h"
#include "common/values/NullValue.h"
#include "platform/testing/LanguageTexts.h"

namespace {

using namespace marvek::gnss;

class PositionChecksTest : public ::testing::Test {
 protected:
  PositionChecksTest() {
    ResetGnssState();
    ResetAllSitesSettings();
    auto& gps = gAllSites.GPS;
    gps.HorzAccuracy = 0.05;
    gps.VertAccuracy = 0.08;
    gps.LowAccuracyRTKHorzAccuracy = 0.5;
    gps.LowAccuracyRTKVertAccuracy = 0.75;
    gps.LocationGpsHorzAccuracy = 2.0;
    gps.LocationGpsVertAccuracy = 3.0;
  }
  ~PositionChecksTest() override {
    ResetGnssState();
    ResetAllSitesSettings();
    SetCurrentUnitContext(nullptr);
  }
  static RTK_POSITION Position(int solution, double horizontal = 0.01, double vertical = 0.01) {
    RTK_POSITION p{};
    p.valid = 1;
    p.solutionType = solution;
    p.horizontalPrecision = horizontal;
    p.verticalPrecision = vertical;
    return p;
  }
  marvek::testing::ScopedLanguageFile texts;
};

TEST_F(PositionChecksTest, SolutionTypesByTheirKind) {
  struct Case {
    int type;
    bool fixed, optionFix, rtkFixed;
  };
  const Case cases[] = {{0, false, false, false},  {2, false, false, false}, {4, false, true, false},
                        {5, true, false, true},    {10, false, true, false}, {11, true, false, true},
                        {13, false, false, false}, {14, true, false, false}, {19, true, false, false},
                        {20, false, false, false}};
  for (const Case& c : cases) {
    const RTK_POSITION p = Position(c.type);
    EXPECT_EQ(IsFixedSolution(p), c.fixed) << c.type;
    EXPECT_EQ(IsOptionFixSolution(p), c.optionFix) << c.type;
    EXPECT_EQ(IsRtkFixedSolution(p), c.rtkFixed) << c.type;
    // No receiver: an option-based fix does not count; an autonomous NMEA receiver counts all.
    SetGnssCorrectionMode(5);
    EXPECT_EQ(CountsAsFixed(p), c.fixed) << c.type;
    SetGnssCorrectionMode(11);
    EXPECT_TRUE(CountsAsFixed(p)) << c.type;
  }
  SetGnssCorrectionMode(5);
  RTK_POSITION invalid = Position(5);
  invalid.valid = 0;
  EXPECT_FALSE(IsGpsPositionUsable(invalid)) << "not valid, not simulated";
  EXPECT_TRUE(IsGpsPositionUsable(Position(5)));
  EXPECT_FALSE(IsGpsPositionUsable(Position(4)));
  EXPECT_TRUE(IsGpsPositionPrecise(Position(5, 0.02, 0.03)));
  EXPECT_FALSE(IsGpsPositionPrecise(Position(5, 0.06, 0.03)));
}

// Which pair decides by correction mode; both precisions null by mode.
TEST_F(PositionChecksTest, ThePrecisionToleranceOfTheCorrectionMode) {
  struct Case {
    const char* what;
    int mode;
    bool lowAccuracy;
    double horizontal, vertical;
    bool out;
  };
  const Case cases[] = {
      {"both null, NMEA autonomous", 11, false, kNullValue, kNullValue, false},
      {"both null, NMEA SBAS", 10, false, kNullValue, kNullValue, false},
      {"both null, NMEA differential", 12, false, kNullValue, kNullValue, false},
      {"both null, RTK", 5, false, kNullValue, kNullValue, true},
      {"both null, satellite service", 0, false, kNullValue, kNullValue, true},
      {"RTK: the RTK pair, within", 5, false, 0.05, 0.08, false},
      {"RTK: the RTK pair, horizontal over", 5, false, 0.051, 0.01, true},
      {"RTK: the RTK pair, vertical over", 5, false, 0.01, 0.081, true},
      {"RTK with the low-accuracy criteria", 5, true, 0.4, 0.7, false},
      {"RTK with the low-accuracy criteria, over", 5, true, 0.6, 0.1, true},
      {"NMEA: the RTK pair", 7, false, 0.1, 0.01, true},
      {"above 12: the RTK pair", 13, false, 0.1, 0.01, true},
      {"satellite service: the location pair", 0, false, 1.9, 2.9, false},
      {"satellite service: the location pair, over", 0, false, 2.1, 0.1, true},
      {"RTK float: the location pair", 4, true, 1.0, 1.0, false},
      {"one value null: the other decides", 5, false, kNullValue, 0.09, true},
  };
  for (const Case& c : cases) {
    gAllSites.GPS.UseLowAccuracyCriteria = c.lowAccuracy;
    SetGnssCorrectionMode(c.mode);
    EXPECT_EQ(IsPrecisionOutOfTolerance(c.horizontal, c.vertical), c.out) << c.what;
  }
}

TEST_F(PositionChecksTest, LocationGradeToleranceIsStrictAndTheCorrectionIndexIsTheSolutionIndex) {
  EXPECT_TRUE(IsWithinLocationGpsTolerance(Position(2, 1.99, 2.99)));
  EXPECT_FALSE(IsWithinLocationGpsTolerance(Position(2, 2.0, 1.0)));
  EXPECT_FALSE(IsWithinLocationGpsTolerance(Position(2, 1.0, 3.0)));
  const int indexes[] = {2, 3, 5, 6, 1, 0, 4, 0, 8, 9, 5, 7, 6, 0};
  for (int mode = 0; mode <= 13; ++mode) {
    SetGnssCorrectionMode(mode);
    EXPECT_EQ(GetCorrectionKindIndex(), indexes[mode]) << mode;
  }
}

// Texts of 19, 20 and 200 units: cut to the field and terminated, the next field untouched.
TEST_F(PositionChecksTest, TheAntennaRecordsTextsAreCutToTheirFields) {
  for (int length : {19, 20, 200}) {
    SCOPED_TRACE(length);
    RoverAntennaDescription description;
    description.type = 7;
    description.measuredHeight = 1.8;
    description.horizontalOffset = 0.1;
    description.verticalOffset = 0.05;
    description.text1 = CString(std::u16string(static_cast<std::size_t>(length), u'a').c_str());
    description.text2 = CString(std::u16string(static_cast<std::size_t>(length), u'b').c_str());
    description.methodName = CString(std::u16string(static_cast<std::size_t>(length), u'c').c_str());
    RTK_ANTENNA record;
    std::memset(&record, 0x55, sizeof record);
    FillRoverAntennaRecord(description, record);
    EXPECT_EQ(std::u16string(record.text1), std::u16string(static_cast<std::size_t>(std::min(length, 19)), u'a'));
    EXPECT_EQ(std::u16string(record.text2), std::u16string(static_cast<std::size_t>(std::min(length, 49)), u'b'));
    EXPECT_EQ(std::u16string(record.methodName),
              std::u16string(static_cast<std::size_t>(std::min(length, 119)), u'c'));
    EXPECT_EQ(record.antennaType, 7);
    EXPECT_EQ(record.methodIndex, 0);
    EXPECT_EQ(record.flag, 0);
    EXPECT_EQ(record.measuredHeight, 1.8);
    EXPECT_EQ(record.horizontalOffset, 0.1);
    EXPECT_EQ(record.verticalOffset, 0.05);
  }
  EXPECT_EQ(offsetof(RTK_ANTENNA, text2), 40u);
  EXPECT_EQ(offsetof(RTK_ANTENNA, methodName), 140u);
  EXPECT_EQ(offsetof(RTK_ANTENNA, antennaType), 380u);
  EXPECT_EQ(offsetof(RTK_ANTENNA, measuredHeight), 392u);
}

TEST_F(PositionChecksTest, GpsTimeAsLocalTime) {
  struct Case {
    const char* what;
    int week, milliseconds, gpsUtc, offset;
    WORD year, month, day, hour, minute, second, dayOfWeek, ms;
  };
  // Week 2000 began on Sunday 6 May 2018.
  const Case cases[] = {
      {"10 s into a week, 18 s back: the week before, 8 s before its end", 2000, 10'250, 18, 0, 2018, 5, 5, 23, 59,
       52, 6, 250},
      {"the same with the offset sharing the 18 s", 2000, 10'250, 12, 6, 2018, 5, 5, 23, 59, 52, 6, 250},
      {"mid-week, a zone one hour east", 2000, 3 * 86'400'000 + 12 * 3'600'000, 18, -3600, 2018, 5, 9, 12, 59, 42, 3,
       0},
      {"past the week's end: the next week", 2000, 604'799'000, 0, -3600, 2018, 5, 13, 0, 59, 59, 0, 0},
  };
  for (const Case& c : cases) {
    SYSTEMTIME t{};
    GpsTimeToLocalTime(c.week, c.milliseconds, c.gpsUtc, c.offset, t);
    EXPECT_EQ(t.wYear, c.year) << c.what;
    EXPECT_EQ(t.wMonth, c.month) << c.what;
    EXPECT_EQ(t.wDay, c.day) << c.what;
    EXPECT_EQ(t.wHour, c.hour) << c.what;
    EXPECT_EQ(t.wMinute, c.minute) << c.what;
    EXPECT_EQ(t.wSecond, c.second) << c.what;
    EXPECT_EQ(t.wDayOfWeek, c.dayOfWeek) << c.what;
    EXPECT_EQ(t.wMilliseconds, c.ms) << c.what;
  }
}

TEST_F(PositionChecksTest, BearingTextsByCompassPoint) {
  const double pi = 3.14159265358979323846;
  const auto at = [&](double azimuthDegrees) {
    const double a = azimuthDegrees * pi / 180;
    return CLocation(100 * std::sin(a), 100 * std::cos(a), 0);
  };
  const CLocation origin(0, 0, 0);
  const CString metres = FormatBearingText(origin, at(0)).Mid(2);  // "N " then the distance
  struct Case {
    double azimuth;
    const char16_t* point;
  };
  const Case cases[] = {{0, u"N"}, {22.4, u"N"}, {22.6, u"NE"}, {90, u"E"},  {180, u"S"},
                        {200, u"S"}, {247.6, u"W"}, {292.6, u"NW"}, {337.4, u"NW"}, {337.6, u"N"}};
  for (const Case& c : cases) {
    const CString text = FormatBearingText(origin, at(c.azimuth));
    EXPECT_EQ(text, CString(c.point) + u" " + metres) << c.azimuth;
  }
  const CLocation none(kNullValue, kNullValue);
  EXPECT_EQ(FormatBearingText(origin, none), CString(u"--- "));
  EXPECT_EQ(FormatBearingText(origin, origin).Left(4), CString(u"--- ")) << "coincident: no direction";
  EXPECT_NE(FormatBearingText(origin, origin).Find(u"0"), -1) << "and the distance 0";
  // A grid running south and west turns the compass.
  marvek::testing::AxisSetting reversed(2);
  EXPECT_EQ(FormatBearingText(origin, at(45)).Left(3), CString(u"SW "));
}

TEST_F(PositionChecksTest, DifferenceTextsByGridDirection) {
  const CLocation from(10, 20, 0), to(13, 24, 0);  // 4 north, 3 east
  struct Case {
    int grid;
    const char16_t *north, *east;
  };
  const Case cases[] = {{1, u"N", u"E"}, {2, u"S", u"W"}, {3, u"N", u"W"}, {4, u"S", u"E"}};
  for (const Case& c : cases) {
    marvek::testing::AxisSetting grid(c.grid);
    const CString text = FormatDifferenceText(from, to);
    EXPECT_EQ(text.Left(2), CString(c.north) + u" ") << c.grid << ": " << text.ToUtf8();
    EXPECT_NE(text.Find(CString(u"  ") + c.east + u" "), -1) << c.grid;
    EXPECT_NE(text.Find(u"4"), -1);
    EXPECT_NE(text.Find(u"3"), -1);
  }
  EXPECT_TRUE(FormatDifferenceText(from, CLocation(kNullValue, kNullValue)).IsEmpty());
}

TEST_F(PositionChecksTest, HorizontalToleranceIsStrictAndTellsBothDistances) {
  gAllSites.Stakeout.HorzTolerance = 0.05;
  double horizontal = 0, vertical = 0;
  EXPECT_TRUE(IsWithinHorizontalTolerance(CLocation(0, 0, 10), CLocation(0.03, 0, 10.2), &horizontal, &vertical));
  EXPECT_DOUBLE_EQ(horizontal, 0.03);
  EXPECT_NEAR(vertical, 0.2, 1e-12);
  EXPECT_FALSE(IsWithinHorizontalTolerance(CLocation(0, 0, 10), CLocation(0.05, 0, kNullValue), &horizontal, &vertical));
  EXPECT_DOUBLE_EQ(horizontal, 0.05);
  EXPECT_FALSE(IsValidValue(vertical)) << "the position has no height";
  EXPECT_FALSE(IsWithinHorizontalTolerance(CLocation(kNullValue, kNullValue), CLocation(0, 0), &horizontal, &vertical));
  EXPECT_FALSE(IsValidValue(horizontal));
  EXPECT_FALSE(IsValidValue(vertical));
}

}  // namespace
