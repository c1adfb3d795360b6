// Reading a job file into the projection record: files written through the record writers in
// every unit, read back; the import's rules record by record; the end-of-file defaults; and the
// orientation checks that refuse a file and leave the caller's values as they were.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "app/formats/dcfile/CalibrationImport.h"
#include "app/formats/dcfile/DcCodeTables.h"
#include "app/formats/dcfile/DcFile.h"
#include "app/formats/dcfile/DcRecords.h"
#include "app/formats/dcfile/ProjectionRecord.h"
#include "app/foundation/settings/SiteSettings.h"
#include "common/values/NullValue.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

constexpr double null = kNullValue;
constexpr double pi = std::numbers::pi;
// 1200/3937 is 0.3048006 m, about two parts in a million longer than the foot of 0.3048 m. On a
// semi-major axis of 6378137 m, mixing up the two would be an error of nearly 13 m.
constexpr double kUsFoot = 1200.0 / 3937.0;

// Outcome of one import call. The start values double as marks: they are what ExpectUntouched
// looks for after a refused file.
struct Result {
  bool ok = false;
  CSProProjectionRecord record;
  // No test expects -7 from a file, so finding it afterwards proves that the import did not write
  // the count.
  int count = -7;
  bool both = false;
  std::vector<CString> messages;
};

// Runs the import on real files in the temporary directory, with known site units, known message
// texts and recorded messages.
class CalibrationImport : public ::testing::Test {
 protected:
  // gSite is global and the orientation test changes both settings. Setting them before each test
  // keeps one test from deciding whether the next test's orientation lines are accepted.
  void SetUp() override {
    gSite.Units.Azimuth = 0;
    gSite.Units.GridDirection = 1;
  }

  // Writes the lines with CR LF into a file of that name and reads it with the import.
  Result Read(const std::vector<CString>& lines, const std::string& name = "job.dc") {
    m_path = marvek::testing::TempDir() / name;
    {
      // Binary mode keeps the written CR LF as it is on a platform that would expand the LF again.
      // The enclosing block closes the stream, so the whole text is on disk before the import
      // opens the file.
      std::ofstream out(m_path, std::ios::binary);
      for (const CString& line : lines) out << line.ToAnsi() << "\r\n";
    }
    return ReadPath(m_path);
  }

  // Separate from Read so that a test can also pass a path where no file was written.
  Result ReadPath(const std::filesystem::path& path) {
    Result result;
    // A fresh recorder for each call means that the messages belong to this file alone. It is
    // declared before the scope object that refers to it, so it is destroyed after that one.
    marvek::RecordingAppServices app;
    marvek::ScopedAppServices use(app);
    result.ok = ReadCalibrationJobFile(CString(path.string()), result.record, result.count, result.both);
    for (const auto& message : app.messages()) result.messages.push_back(message.text);
    return result;
  }

  // Number, tab, text: these short texts take the place of the program's messages, so the
  // orientation test can tell which check refused a file by comparing the text.
  marvek::testing::ScopedLanguageFile m_texts{"6521\tgrid direction\n8146\tsouth azimuths\n8147\tother direction\n"};
  std::filesystem::path m_path;
};

// Builds a line with the program's own record writer, so the tests set fields by name and need not
// know the columns.
template <class Record>
CString Line(const Record& record) {
  return CDcFile::Format(record);
}

// As the unit tables below use them, angle 1 is degrees, 2 gons and 3 mils (6400 to the circle);
// distance 1 is metres, 2 feet and 3 US survey feet.
CString Header(int angleUnit, int distanceUnit) {
  CDcHeaderRecord header;
  header.angleUnit = angleUnit;
  header.distanceUnit = distanceUnit;
  return Line(header);
}

// Compares with the start values in Result. The orientation test puts an ellipsoid line before the
// refused one, so a null semi-major axis shows that values already read did not reach the caller's
// record.
void ExpectUntouched(const Result& r) {
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.count, -7);
  EXPECT_FALSE(r.both);
  EXPECT_EQ(r.record.activeSide, 0);
  EXPECT_EQ(r.record.descriptionValue, -2);
  EXPECT_TRUE(r.record.zoneGroupName.IsEmpty());
  EXPECT_EQ(r.record.semiMajorAxis, null);
}

// The end-of-file defaults on a record that nothing else touched.
void ExpectEmptyCalibration(const Result& r) {
  // A failed ASSERT leaves just this helper; the calling test goes on with its next file.
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.messages.empty());
  EXPECT_EQ(r.record.activeSide, 1);
  EXPECT_EQ(r.record.heightMode, 0);
  EXPECT_EQ(r.record.descriptionValue, 3);
  EXPECT_EQ(r.record.zoneGroupName, CString(u"Marvek Localizations"));
  EXPECT_EQ(r.record.recordName, CString(u"Marvek record"));
  EXPECT_EQ(r.record.datumName, CString(u"WGS 1984"));
  EXPECT_EQ(r.count, 1);
  EXPECT_FALSE(r.both);
  // A new record supplies the expected kinds: the end-of-file defaults fill in names and the
  // system kind but leave the record, zone and datum kinds as Reset set them.
  CSProProjectionRecord expected;
  EXPECT_EQ(r.record.recordKind, expected.recordKind);
  EXPECT_EQ(r.record.zoneKind, expected.zoneKind);
  EXPECT_EQ(r.record.datumKind, expected.datumKind);
  EXPECT_EQ(r.record.semiMajorAxis, null);
  EXPECT_EQ(r.record.centralLatitude, null);
  EXPECT_EQ(r.record.groundScaleFactor, 1.0);
  EXPECT_FALSE(r.record.northingsSouth || r.record.eastingsWest || r.record.southAzimuth);
}

TEST_F(CalibrationImport, DeletedAndUnreadRecordsGiveAnEmptyCalibration) {
  CDcEllipsoidRecord ellipsoid;
  ellipsoid.semiMajorAxis = 6378137.0;
  CString deleted = Line(ellipsoid);
  // Characters 2 and 3 follow the two-character record type. With "DL" there the line counts as
  // deleted, and its valid axis of 6378137 must not arrive.
  deleted.SetAt(2, u'D');
  deleted.SetAt(3, u'L');
  // Direction 5 would refuse the file if this line were read, so a successful import shows that
  // deleted lines are skipped before the orientation checks.
  CString deletedOrientation(u"78DL95");
  ExpectEmptyCalibration(Read({deleted, deletedOrientation, CString(u"64DL<")}));

  CDcGridPointRecord grid;
  grid.name = u"CP1";
  // None of these may change the record: types the import does not use, an empty line, an unknown
  // type, a line shorter than a type, and a type that does not start in the first column.
  ExpectEmptyCalibration(Read({Line(CDcJobRecord()), Line(CDcNoteRecord()), Line(CDcRecord57()),
                               Line(CDcGlobalPointRecord()), Line(grid), Line(CDcPointPairRecord()), CString(),
                               CString(u"ZZKI"), CString(u"#"), CString(u"  65KI")}));
  // A file without lines is still a success and gets the same defaults.
  ExpectEmptyCalibration(Read({}));
}

TEST_F(CalibrationImport, AFileThatCannotBeOpenedIsRefusedQuietly) {
  const Result r = ReadPath(marvek::testing::TempDir() / "absent.dc");
  ExpectUntouched(r);
  EXPECT_TRUE(r.messages.empty());
}

// A whole calibration written through the record writers in the file's units and read back in
// metres and radians.
TEST_F(CalibrationImport, WrittenRecordsReadBackInEveryUnit) {
  // The factors turn one file unit into metres and radians. They are stated here on their own, so
  // the test does not lean on the import's conversion.
  struct Units {
    int angle, distance;
    double metresPerUnit, radiansPerUnit;
  } units[] = {
      {1, 1, 1.0, pi / 180}, {1, 2, 0.3048, pi / 180},   {1, 3, kUsFoot, pi / 180},
      {2, 1, 1.0, pi / 200}, {2, 3, kUsFoot, pi / 200}, {3, 2, 0.3048, pi / 3200},
  };
  for (const Units& u : units) {
    SCOPED_TRACE(testing::Message() << "angle " << u.angle << ", distance " << u.distance);
    // Values are chosen in metres and divided into file units: in feet, 40 m is written as
    // 131.23360 and must come back as 40 within the tolerance below.
    const double d = 1.0 / u.metresPerUnit;  // file units per metre
    const double a = 1.0 / u.radiansPerUnit;
    CDcEllipsoidRecord ellipsoid;
    ellipsoid.semiMajorAxis = 6378137.0 * d;
    ellipsoid.inverseFlattening = 298.257223563;
    CDcProjectionAdjustmentRecord ground;
    // Latitudes and longitudes are written in degrees whatever angle unit the header names, so `a`
    // is not applied to them. It is applied to the rotations.
    ground.latitude = 52.5;
    ground.longitude = 13.25;
    ground.height = 40.0 * d;
    ground.scale = 1.0002;
    ground.distance1 = 100.0 * d;
    ground.distance2 = -50.0 * d;
    CDcShiftGridRecord shift;
    shift.name = u"RD (Netherlands)";
    CDcProjectionRecord projection;
    projection.code = u'6';
    // Order of the nine values: central latitude and longitude, height above ellipsoid, false
    // northing, false easting, height above geoid, scale factor, northern and southern parallel.
    // The lengths follow the distance unit, the angles stay in degrees.
    projection.values = {49.5, 10.0, 5.0 * d, 1000.0 * d, 2000.0 * d, 6.0 * d, 0.9999, 48.0, 51.0};
    CDcDatumRecord datum;
    datum.kind = u'2';
    datum.rotationX = 0.001 * a;
    datum.rotationY = -0.002 * a;
    datum.rotationZ = 0.003 * a;
    datum.translationX = 10.0 * d;
    datum.translationY = -20.0 * d;
    datum.translationZ = 30.0 * d;
    // Parts per million in the file, a factor in the record: 1 + 2.5 / 1e6 = 1.0000025.
    datum.scale = 2.5;
    CDcHorizontalAdjustmentRecord horizontal;
    horizontal.origin1 = 5000.0 * d;
    horizontal.origin2 = 1000.0 * d;
    horizontal.shift1 = 1.5 * d;
    horizontal.shift2 = -2.5 * d;
    horizontal.rotation = 0.0001 * a;
    horizontal.scale = 1.00001;
    CDcVerticalAdjustmentRecord vertical;
    // Kind "3" brings the origin, constant and slopes along with the geoid name; with kind "2" the
    // numbers are dropped, as a later test shows.
    vertical.kind = u'3';
    vertical.origin1 = 5000.0 * d;
    vertical.origin2 = 1000.0 * d;
    vertical.constant = 12.5 * d;
    vertical.slope1 = 0.0001;
    vertical.slope2 = -0.0002;
    vertical.geoidName = u"EGM2008";
    CDcSystemNamesRecord names;
    names.systemKind = 1;
    names.systemName = u"Germany(3)";
    names.zoneName = u"Zone north";
    names.datumName = u"ETRS89";
    CDcOrientationRecord orientation;
    // The header has to come first, because its units apply to the lines after it. The default
    // orientation record passes the checks against the site units from SetUp.
    const Result r = Read({Header(u.angle, u.distance), Line(orientation), Line(ellipsoid), Line(ground), Line(shift),
                           Line(projection), Line(datum), Line(horizontal), Line(vertical), Line(names)});
    ASSERT_TRUE(r.ok);
    const CSProProjectionRecord& p = r.record;
    // Rounding to five decimals is off by at most 0.000005 of a unit, and no unit here is longer
    // than a metre, so 1e-5 m leaves a margin of two.
    const double mm = 1e-5;  // the file holds distances to five decimals
    EXPECT_NEAR(p.semiMajorAxis, 6378137.0, mm);
    EXPECT_EQ(p.inverseFlattening, 298.257223563);
    EXPECT_NEAR(p.projectLatitude, 52.5 * pi / 180, 1e-15);
    EXPECT_NEAR(p.projectLongitude, 13.25 * pi / 180, 1e-15);
    EXPECT_NEAR(p.projectHeight, 40.0, mm);
    EXPECT_EQ(p.groundScaleFactor, 1.0002);
    EXPECT_NEAR(p.northOffset, 100.0, mm);
    EXPECT_NEAR(p.eastOffset, -50.0, mm);
    EXPECT_EQ(p.zoneText1, CString(u"RD (Netherlands)"));
    EXPECT_EQ(p.zoneText2, CString(u"RD.sgf"));
    EXPECT_EQ(p.zoneKind, kZoneLambertTwoParallels);
    EXPECT_EQ(p.recordKind, kRecordKindCalibratedSite);  // the adjustments win
    EXPECT_NEAR(p.centralLatitude, 49.5 * pi / 180, 1e-15);
    EXPECT_NEAR(p.centralLongitude, 10.0 * pi / 180, 1e-15);
    EXPECT_NEAR(p.heightAboveEllipsoid, 5.0, mm);
    EXPECT_NEAR(p.falseNorthing, 1000.0, mm);
    EXPECT_NEAR(p.falseEasting, 2000.0, mm);
    EXPECT_NEAR(p.heightAboveGeoid, 6.0, mm);
    EXPECT_EQ(p.scaleFactor, 0.9999);
    EXPECT_NEAR(p.northernParallel, 48.0 * pi / 180, 1e-15);
    EXPECT_NEAR(p.southernParallel, 51.0 * pi / 180, 1e-15);
    EXPECT_EQ(p.datumKind, kDatumSevenParameter);
    const double arc = 1e-9 * u.radiansPerUnit;  // nine decimals of the file's angle unit
    EXPECT_NEAR(p.rotationX, 0.001, arc);
    EXPECT_NEAR(p.rotationY, -0.002, arc);
    EXPECT_NEAR(p.rotationZ, 0.003, arc);
    EXPECT_NEAR(p.translationX, 10.0, mm);
    EXPECT_NEAR(p.translationY, -20.0, mm);
    EXPECT_NEAR(p.translationZ, 30.0, mm);
    EXPECT_DOUBLE_EQ(p.datumScale, 1.0000025);
    EXPECT_NEAR(p.horizontalOrigin1, 5000.0, mm);
    EXPECT_NEAR(p.horizontalOrigin2, 1000.0, mm);
    EXPECT_NEAR(p.horizontalShift1, 1.5, mm);
    EXPECT_NEAR(p.horizontalShift2, -2.5, mm);
    EXPECT_NEAR(p.horizontalRotation, 0.0001, 1e-10 * u.radiansPerUnit);
    EXPECT_EQ(p.horizontalScale, 1.00001);
    EXPECT_NEAR(p.verticalOrigin1, 5000.0, mm);
    EXPECT_NEAR(p.verticalOrigin2, 1000.0, mm);
    EXPECT_NEAR(p.verticalConstant, 12.5, mm);
    EXPECT_EQ(p.verticalSlope1, 0.0001);
    EXPECT_EQ(p.verticalSlope2, -0.0002);
    EXPECT_EQ(p.geoidName, CString(u"EGM2008"));
    EXPECT_EQ(p.descriptionValue, 1);
    EXPECT_EQ(p.zoneGroupName, CString(u"Germany(3)"));
    EXPECT_EQ(p.recordName, CString(u"Zone north"));
    EXPECT_EQ(p.datumName, CString(u"ETRS89"));
    EXPECT_EQ(p.activeSide, 1);
    // The count is the number in parentheses in the system name "Germany(3)".
    EXPECT_EQ(r.count, 3);
    // Set because a horizontal and a vertical adjustment were both read.
    EXPECT_TRUE(r.both);
  }
}

// Every projection code through "64" and "D0": its kind, the record kind it sets, and the fixed
// parameters of the polar codes.
TEST_F(CalibrationImport, EveryProjectionCodeReadsItsKind) {
  const char16_t codes[] = u"123456789:;<=>?@ABCDEFGH";
  // The view stops before the terminating zero; looping over the array itself would also test a
  // code of value 0.
  for (const char16_t code : std::u16string_view(codes)) {
    SCOPED_TRACE(static_cast<char>(code));
    CDcProjectionRecord projection;
    projection.code = code;
    // The values differ from one another so that two swapped fields would show. The null parallel
    // must come back as null, not as null times pi/180.
    projection.values = {10.0, 20.0, 1.0, 2.0, 3.0, 4.0, 0.5, 30.0, null};
    CDcProjectionOptionsRecord options;
    options.code = code;
    options.values = projection.values;
    // Both record types carry the same code and values and must give the same result. There is no
    // header, so metres and degrees apply.
    for (const CString& line : {Line(projection), Line(options)}) {
      const Result r = Read({line});
      ASSERT_TRUE(r.ok);
      const CSProProjectionRecord& p = r.record;
      EXPECT_EQ(p.zoneKind, ProjectionKindFromDcCode(code));
      // With no adjustment in the file, the record kind is simply the zone kind.
      EXPECT_EQ(p.recordKind, p.zoneKind);
      // The two polar codes take fixed figures: latitude plus or minus 90 degrees, longitude 0,
      // false origin 2000000 m and scale 0.994. The file's 10, 20, 2, 3 and 0.5 are ignored, but
      // its heights and parallels are still used.
      const bool polar = code == u'<' || code == u'=';
      EXPECT_DOUBLE_EQ(p.centralLatitude, code == u'<' ? pi / 2 : code == u'=' ? -pi / 2 : 10.0 * pi / 180);
      EXPECT_DOUBLE_EQ(p.centralLongitude, polar ? 0.0 : 20.0 * pi / 180);
      EXPECT_EQ(p.falseNorthing, polar ? 2000000.0 : 2.0);
      EXPECT_EQ(p.falseEasting, polar ? 2000000.0 : 3.0);
      EXPECT_EQ(p.scaleFactor, polar ? 0.994 : 0.5);
      EXPECT_EQ(p.heightAboveEllipsoid, 1.0);
      EXPECT_EQ(p.heightAboveGeoid, 4.0);
      EXPECT_DOUBLE_EQ(p.northernParallel, 30.0 * pi / 180);
      EXPECT_EQ(p.southernParallel, null);
    }
  }
}

TEST_F(CalibrationImport, ProjectionOptionsAndUkGridTexts) {
  struct Case {
    // In these cases origin "1" reads as 0 and other characters, a blank included, as 1. Azimuth
    // works the other way round: "1" reads as 1 and the rest as 0.
    char16_t origin, azimuth;
    // 1 reads as 0; the other numbers tried, 0, 2 and 9, read as 1.
    int rectified;
    // "1" to "3" read as their own number, and "9" falls to 4.
    char16_t system;
    // Known grid titles become file names without regard to case, so "ostn97_n" gives
    // OSTN97_N.pgf. A text that is not known, such as "Grid N", is kept as written.
    const char16_t* north;
    const char16_t* east;
    int originType, azimuthType, rectifiedRead, systemType;
    const char16_t* northFile;
    const char16_t* eastFile;
  } cases[] = {
      {u'1', u'1', 1, u'1', u"OSTN02 Northing Shifts", u"OSTN02 Easting Shifts", 0, 1, 0, 1, u"OSTN02_N.pgf",
       u"OSTN02_E.pgf"},
      {u'2', u'2', 2, u'2', u"ostn97_n", u"ostn97_e", 1, 0, 1, 2, u"OSTN97_N.pgf", u"OSTN97_E.pgf"},
      {u'x', u'0', 9, u'3', u"UKNG North Shift Grid", u"east.pgf", 1, 0, 1, 3, u"North.pgf", u"East.pgf"},
      {u' ', u' ', 0, u'9', u"Grid N", u"Grid E", 1, 0, 1, 4, u"Grid N", u"Grid E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.north).ToUtf8());
    CDcProjectionOptionsRecord options;
    options.code = u'D';
    options.originType = c.origin;
    options.azimuthType = c.azimuth;
    options.rectified = c.rectified;
    options.systemType = c.system;
    options.northShiftGridFile = c.north;
    options.eastShiftGridFile = c.east;
    const Result r = Read({Line(options)});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.record.zoneKind, kZoneUkNationalGrid);
    EXPECT_EQ(r.record.originType, c.originType);
    EXPECT_EQ(r.record.azimuthType, c.azimuthType);
    EXPECT_EQ(r.record.rectified, c.rectifiedRead);
    EXPECT_EQ(r.record.systemType, c.systemType);
    EXPECT_EQ(r.record.northShiftGridFile, CString(c.northFile));
    EXPECT_EQ(r.record.eastShiftGridFile, CString(c.eastFile));
  }
}

TEST_F(CalibrationImport, OrientationFlagsAndTheChecksAgainstTheSite) {
  struct Case {
    // After the type and two more characters come the azimuth digit (1 north, 2 south) and the
    // grid direction digit. "78NM12" therefore means azimuths from north and direction 2, which
    // sets both direction flags.
    const char16_t* line;
    // The file must agree with these: the direction digit has to equal the site's, and south
    // azimuths need a site azimuth of 1.
    int siteAzimuth, siteGridDirection;
    const char16_t* message;  // null: read
    bool south, northingsSouth, eastingsWest;
  } cases[] = {
      {u"78NM11", 0, 1, nullptr, false, false, false},
      {u"78NM12", 0, 2, nullptr, false, true, true},
      {u"78NM13", 0, 3, nullptr, false, false, true},
      {u"78NM14", 0, 4, nullptr, false, true, false},  // what the program writes for 4 reads back
      {u"D4NM24", 1, 4, nullptr, true, true, false},   // "D4" reads as "78"
      {u"d4XY11", 0, 1, nullptr, false, false, false},
      {u"78NM21", 1, 1, nullptr, true, false, false},
      {u"78NM15", 0, 1, u"grid direction"},
      {u"78NM10", 0, 1, u"grid direction"},
      {u"78NM1", 0, 1, u"grid direction"},      // the line ends before the direction
      {u"78NM25", 0, 5, u"grid direction"},     // checked before the azimuths
      {u"78NM21", 0, 1, u"south azimuths"},     // south azimuths while the site counts from north
      {u"78NM22", 0, 3, u"south azimuths"},     // checked before the direction
      {u"78NM12", 0, 1, u"other direction"},
      {u"78NM14", 0, 1, u"other direction"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.line).ToUtf8());
    gSite.Units.Azimuth = c.siteAzimuth;
    gSite.Units.GridDirection = c.siteGridDirection;
    CDcEllipsoidRecord ellipsoid;
    ellipsoid.semiMajorAxis = 6378137.0;
    // The checked line stands between two valid ones, so a refusal has to discard what was read
    // before it and must not let the names after it through.
    const Result r = Read({Line(ellipsoid), CString(c.line), Line(CDcSystemNamesRecord())});
    if (c.message != nullptr) {
      ExpectUntouched(r);
      // Reading stops at the first failed check: "78NM22" on a site with direction 3 breaks two
      // rules but reports the azimuths alone.
      ASSERT_EQ(r.messages.size(), 1u);
      EXPECT_EQ(r.messages[0], CString(c.message));
      continue;
    }
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(r.record.southAzimuth, c.south);
    EXPECT_EQ(r.record.northingsSouth, c.northingsSouth);
    EXPECT_EQ(r.record.eastingsWest, c.eastingsWest);
  }
}

TEST_F(CalibrationImport, SystemNamesKindsAndTheCalibrationCount) {
  struct Case {
    const char16_t* line;
    // The character after "C8KI" gives the kind; "x", "0", "9" and a missing character all read as
    // 4.
    int kind;
    // Taken from the parentheses in the system name. 3 and 10 are kept and a text such as "(Loc
    // GPS)" counts as 0, whereas -1, 12 or no number at all give 1.
    int count;
  } cases[] = {
      {u"C8KI2Site (3)", 2, 3},
      {u"C8KI1Site(12)", 1, 1},
      {u"C8KI3Site", 3, 1},
      {u"C8KI4HDW Localizations(Loc GPS)", 4, 0},
      {u"C8KIxSite(10)", 4, 10},
      {u"C8KI0Site(-1)", 4, 1},
      {u"C8KI9(5)", 4, 1},  // a "(" in the first place does not count
      {u"C8KI", 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.line).ToUtf8());
    const Result r = Read({CString(c.line)});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.record.descriptionValue, c.kind);
    EXPECT_EQ(r.count, c.count);
  }
}

TEST_F(CalibrationImport, AdjustmentsWinOverTheProjectionInEitherOrder) {
  CDcProjectionRecord projection;
  projection.code = u'3';
  CDcHorizontalAdjustmentRecord horizontal;
  horizontal.origin1 = 1.0;
  CDcHorizontalAdjustmentRecord noOrigin;
  // The first origin value decides whether the adjustment counts; the second one, 7.0, cannot
  // stand in for it.
  noOrigin.origin1 = null;
  noOrigin.origin2 = 7.0;
  noOrigin.shift1 = 3.0;
  noOrigin.rotation = 90.0;
  noOrigin.scale = 2.0;
  EXPECT_EQ(Read({Line(projection)}).record.recordKind, kZoneTransverseMercator);
  EXPECT_EQ(Read({Line(projection), Line(horizontal)}).record.recordKind, kRecordKindCalibratedSite);
  // The projection comes last here and must still store its zone kind without taking the record
  // kind back from the adjustment.
  EXPECT_EQ(Read({Line(horizontal), Line(projection)}).record.recordKind, kRecordKindCalibratedSite);
  EXPECT_EQ(Read({Line(horizontal), Line(projection)}).record.zoneKind, kZoneTransverseMercator);

  // Without an origin the other values are taken as written and nothing else changes.
  const Result r = Read({Header(1, 2), Line(projection), Line(noOrigin)});
  EXPECT_EQ(r.record.recordKind, kZoneTransverseMercator);
  EXPECT_EQ(r.record.horizontalOrigin1, null);
  EXPECT_EQ(r.record.horizontalOrigin2, null);
  // The header names feet and degrees, so converted values would be 0.9144 and 1.5708. Getting 3.0
  // and 90.0 back shows that the conversion is left out as well.
  EXPECT_EQ(r.record.horizontalShift1, 3.0);
  EXPECT_EQ(r.record.horizontalRotation, 90.0);
  EXPECT_EQ(r.record.horizontalScale, 2.0);
  EXPECT_FALSE(r.both);

  // An identity ground set-up, or one with a null scale or offset, is passed over.
  CDcProjectionAdjustmentRecord identity;
  // Scale 1 without offsets moves nothing, and the longitude and height set below do not make the
  // set-up count.
  identity.scale = 1.0;
  identity.longitude = 13.0;
  identity.height = 5.0;
  CDcProjectionAdjustmentRecord noScale;
  noScale.scale = null;
  noScale.distance1 = 5.0;
  for (const auto& ground : {identity, noScale}) {
    const Result skipped = Read({Line(projection), Line(ground)});
    EXPECT_EQ(skipped.record.recordKind, kZoneTransverseMercator);
    EXPECT_EQ(skipped.record.projectLongitude, null);
    EXPECT_EQ(skipped.record.groundScaleFactor, 1.0);
  }
  CDcProjectionAdjustmentRecord nullHeight;
  nullHeight.scale = 1.0;
  // The latitude does make it count, unlike the longitude and height of `identity`, and so the
  // record becomes a calibrated site.
  nullHeight.latitude = 1.0;
  nullHeight.height = null;
  const Result ground = Read({Line(nullHeight), Line(projection)});
  EXPECT_EQ(ground.record.recordKind, kRecordKindCalibratedSite);
  // A null height ends as 0.0, the value of a new record, so height arithmetic never meets the
  // null value here.
  EXPECT_EQ(ground.record.projectHeight, 0.0);

  // A vertical adjustment of kind "2" takes the geoid name and nulls; it counts as read.
  CDcVerticalAdjustmentRecord geoidOnly;
  geoidOnly.kind = u'2';
  geoidOnly.origin1 = 5.0;
  geoidOnly.geoidName = u"GEOID18";
  const Result both = Read({Line(projection), Line(geoidOnly), Line(horizontal)});
  EXPECT_EQ(both.record.geoidName, CString(u"GEOID18"));
  EXPECT_EQ(both.record.verticalOrigin1, null);
  EXPECT_EQ(both.record.verticalSlope2, null);
  EXPECT_TRUE(both.both);
  // A geoid name alone adjusts nothing, so the projection keeps the record kind.
  EXPECT_EQ(Read({Line(projection), Line(geoidOnly)}).record.recordKind, kZoneTransverseMercator);
}

TEST_F(CalibrationImport, DatumKindsScaleAndNames) {
  struct Case {
    // "1" and "3" both give the Molodensky kind and "2" the seven-parameter kind.
    char16_t kind;
    double ppm;
    int datumKind;
    // -2 parts per million gives 1 - 0.000002 = 0.999998, and a null scale stays null instead of
    // becoming a huge negative factor.
    double scale;
  } cases[] = {
      {u'1', 2.5, kDatumMolodensky, 1.0000025},
      {u'3', 0.0, kDatumMolodensky, 1.0},
      {u'2', -2.0, kDatumSevenParameter, 0.999998},
      {u'7', null, kDatumGrid, null},  // another character keeps the kind read before
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<char>(c.kind));
    CDcGridDatumRecord grid;
    grid.datumName = u"Grid datum";
    CDcDatumRecord datum;
    datum.kind = c.kind;
    datum.scale = c.ppm;
    // The grid datum line goes first so that its kind is there for "7" to keep. Its name must also
    // win over the file name, which serves when no other name was read.
    const Result r = Read({Line(grid), Line(datum)}, "Site North.v2.dc");
    EXPECT_EQ(r.record.datumKind, c.datumKind);
    EXPECT_DOUBLE_EQ(r.record.datumScale, c.scale);
    EXPECT_EQ(r.record.datumName, CString(u"Grid datum"));
  }
  // A datum record without a names record names the datum after the file.
  EXPECT_EQ(Read({Line(CDcDatumRecord())}, "Site North.v2.dc").record.datumName, CString(u"Site North.v2"));
  // Just the last extension is cut, so "Site North.v2.dc" keeps its ".v2", and a name without a
  // dot is used whole.
  EXPECT_EQ(Read({Line(CDcDatumRecord())}, "calibration").record.datumName, CString(u"calibration"));
  const Result grid = Read({CString(u"74KI                      Grid datum")});
  EXPECT_EQ(grid.record.datumKind, kDatumGrid);
  EXPECT_EQ(grid.record.datumName, CString(u"Grid datum"));
}

TEST_F(CalibrationImport, ShiftGridNames) {
  struct Case {
    const char16_t* name;
    const char16_t* file;
  } cases[] = {
      {u"RD 2004 (Netherlands)", u"RD2004.sgf"},
      {u"RD2004 (Netherlands)", u"RD2004.sgf"},
      {u"RD (Netherlands)", u"RD.sgf"},
      {u"Belgium 2005", u"Belgium.sgf"},
      {u"Atlantis 1999", u"RD.sgf"},  // unknown: the file read before stays
      {u"", u"RD.sgf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.name).ToUtf8());
    // Sets RD.sgf beforehand, which makes a kept file name distinguishable from one that was never
    // set.
    CDcShiftGridRecord first;
    first.name = u"RD (Netherlands)";
    CDcShiftGridRecord second;
    second.name = c.name;
    const Result r = Read({Line(first), Line(second)});
    // The name is replaced even when no file is known for it, so "Atlantis 1999" ends up beside
    // RD.sgf: the two texts need not belong together.
    EXPECT_EQ(r.record.zoneText1, CString(c.name));
    EXPECT_EQ(r.record.zoneText2, CString(c.file));
  }
}

TEST_F(CalibrationImport, UnitsComeFromTheLatestHeader) {
  CDcEllipsoidRecord ellipsoid;
  ellipsoid.semiMajorAxis = 1000.0;
  CDcHorizontalAdjustmentRecord horizontal;
  // Needed for the rotation check: without an origin the rotation would be stored unconverted.
  horizontal.origin1 = 1.0;
  horizontal.rotation = 90.0;
  struct Case {
    const char* what;
    // Lines placed before the two records under test; the case without any shows the starting
    // units.
    std::vector<CString> header;
    double axis, rotation;
  } cases[] = {
      {"before any header: metres and degrees", {}, 1000.0, pi / 2},
      {"US survey feet and gons", {Header(2, 3)}, 1000.0 * kUsFoot, 90.0 * pi / 200},
      {"metres and mils", {Header(3, 1)}, 1000.0, 90.0 * pi / 3200},
      {"an empty line reads as a header of no digits", {Header(2, 2), CString()}, 304.8, 90.0 * pi / 200},
      {"a header ending after the angle", {Header(2, 2), Header(3, 1).Left(41)}, 304.8, 90.0 * pi / 3200},
      {"a later header wins", {Header(2, 2), Header(1, 1)}, 1000.0, pi / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<CString> lines = c.header;
    lines.push_back(Line(ellipsoid));
    lines.push_back(Line(horizontal));
    const Result r = Read(lines);
    // Each unit digit is taken by itself. In the cut header the angle changes to mils while the
    // distance stays in feet from the header before: 1000 ft = 304.8 m, and 90 mils = 90 * pi /
    // 3200.
    EXPECT_DOUBLE_EQ(r.record.semiMajorAxis, c.axis);
    EXPECT_DOUBLE_EQ(r.record.horizontalRotation, c.rotation);
  }
}

TEST_F(CalibrationImport, NullAndTheNoValueMarkPassTheConversions) {
  CDcDatumRecord datum;
  // -99900000 is a second mark for "no value". In feet a conversion would turn it into -30449520,
  // which no later comparison with the mark would recognise.
  datum.rotationX = -99900000.0;
  datum.rotationY = null;
  datum.translationX = -99900000.0;
  datum.translationY = null;
  CDcProjectionAdjustmentRecord ground;
  ground.latitude = null;
  // Any scale other than 1 would do: it keeps the set-up from being passed over as an identity,
  // which would leave the position and height unread.
  ground.scale = 1.5;
  ground.height = -99900000.0;
  const Result r = Read({Header(2, 2), Line(datum), Line(ground)});
  EXPECT_EQ(r.record.rotationX, -99900000.0);
  EXPECT_EQ(r.record.rotationY, null);
  EXPECT_EQ(r.record.translationX, -99900000.0);
  EXPECT_EQ(r.record.translationY, null);
  EXPECT_EQ(r.record.projectLatitude, null);
  // Unlike a null height, which ends as 0.0, the mark is stored as it stands.
  EXPECT_EQ(r.record.projectHeight, -99900000.0);
}

}  // namespace
