// The coordinate-system records of a job file: descriptions of every projection character and
// datum kind written through the job set-up record and read back by the import in every unit;
// the local system, the scale-only system, the polar stereographic zones, the datum scale in
// parts per million, the shift-grid name, the vertical adjustment's kind and the writes refused.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "app/coordsys/calibration/CalibrationGnss.h"
#include "app/coordsys/description/ProjectionDescription.h"
#include "app/coordsys/jobfiles/CoordinateSystemRecords.h"
#include "app/formats/dcfile/CalibrationImport.h"
#include "app/formats/dcfile/DcCodeTables.h"
#include "app/formats/dcfile/DcFile.h"
#include "app/formats/dcfile/DcRecords.h"
#include "app/formats/dcfile/ProjectionRecord.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/shell/services/PrimeVerticalRadius.h"
#include "common/values/NullValue.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/TestSupport.h"

namespace {

constexpr double kNull = kNullValue;
constexpr double kDegree = std::numbers::pi / 180;

// Supplies the correction mode while records are written. Mode 5 gives the name RTK and any other
// mode SBAS; the name turns up in the "13" line of a local system.
class Gnss : public CalibrationGnss {
 public:
  int GetCorrectionMode() const override { return mode; }
  CString GetCorrectionModeName() const override { return mode == 5 ? CString(u"RTK") : CString(u"SBAS"); }
  int mode = 5;
};

// What one round trip leaves behind: the raw lines, for checks on columns and characters, and the
// record the import made of them, for checks on values.
struct Written {
  bool written = false;
  bool read = false;
  std::vector<std::string> lines;  // without the header
  CSProProjectionRecord record;
  // Starts at -1, which differs from the 0, 1 and 2 the tests expect, so a number that was not
  // read is noticed.
  int localisationNumber = -1;
  bool bothAdjustments = false;

  // The first line of a record type ("64", ...), empty when there is none.
  std::string Line(const std::string& type) const {
    // Compares the two leading characters, which hold the record type in each line.
    for (const std::string& line : lines)
      if (line.compare(0, 2, type) == 0) return line;
    return std::string();
  }
  // Joins the record types in file order, such as "65 D5 64", so one comparison checks both which
  // records were written and their order.
  std::string Types() const {
    std::string types;
    for (const std::string& line : lines) types += (types.empty() ? "" : " ") + line.substr(0, 2);
    return types;
  }
};

class CoordinateSystemRecords : public ::testing::Test {
 protected:
  // The GNSS source and the site units are globals, so they are set again for each test.
  void SetUp() override {
    SetCalibrationGnss(&gnss);
    gSite.Units.Azimuth = 0;
    gSite.Units.GridDirection = 1;
  }
  // The global holds a pointer to the fixture's member, so it is cleared before the fixture is
  // destroyed.
  void TearDown() override { SetCalibrationGnss(nullptr); }

  // Writes a header with the units, then the description's records; reads the file back.
  Written WriteAndRead(const CSProProjectionRecord& d, JobUnits units = {}) {
    Written result;
    const std::filesystem::path path = marvek::testing::TempDir() / "records.dc";
    // Calls within a test share this file name, so the result of the previous call is removed
    // first.
    std::filesystem::remove(path);
    {
      // The inner block closes the file and destroys the object before the same file is opened for
      // reading.
      CDcFile file;
      EXPECT_TRUE(file.Create(CString(path.string())));
      CDcHeaderRecord header;
      header.programTag = kDcProgramTag;
      // The header counts its unit codes from one and the job from zero: distance 0, 1, 2 becomes
      // 1, 2, 3, and angle 0 or 1 becomes 1 or 2. The import needs these codes to turn the values
      // back.
      header.angleUnit = units.angle == 0 ? 1 : 2;
      header.distanceUnit = units.distance == 1 ? 2 : units.distance == 2 ? 3 : 1;
      EXPECT_TRUE(file.Write(header));
      JobSetupRecord setup{};
      CString secondZoneText;
      // The second zone text travels beside the set-up record, so it has to be handed on to the
      // writer separately.
      CopyDescriptionToSetupRecord(d, setup, secondZoneText);
      result.written = WriteCoordinateSystemRecords(setup, units, secondZoneText, file);
      EXPECT_TRUE(file.Close());
    }
    std::ifstream in(path, std::ios::binary);
    std::string line;
    // Drops the header line, so that lines holds the coordinate system records alone.
    std::getline(in, line);
    while (std::getline(in, line)) {
      // getline has taken off the line feed, so the carriage return must still be the last
      // character. The next statement cuts it off.
      EXPECT_FALSE(line.empty() || line.back() != '\r') << "lines end with CR LF";
      result.lines.push_back(line.substr(0, line.size() - 1));
    }
    // The import runs with these application services in place. The object is declared before the
    // scope that uses it and so outlives it.
    marvek::RecordingAppServices app;
    marvek::ScopedAppServices use(app);
    result.read = ReadCalibrationJobFile(CString(path.string()), result.record, result.localisationNumber,
                                         result.bothAdjustments);
    return result;
  }

  Gnss gnss;
};

// A zone on a seven-parameter datum with a ground set-up, both adjustments and a geoid.
CSProProjectionRecord CalibratedSite() {
  // The common starting point of most tests here, which then change single fields. Paired values
  // differ in size or sign, as in the offsets 12.5 and -7.25, so that swapped fields or a lost
  // sign show up in the comparison.
  CSProProjectionRecord d;
  d.activeSide = 1;
  d.recordKind = kRecordKindCalibratedSite;
  d.descriptionValue = 2;
  // With this group name EveryZoneKindAndUnitReadsBack expects localisation number 2.
  d.zoneGroupName = u"Marvek Localizations (2)";
  d.recordName = u"Marvek Record";
  d.zoneName = u"UTM 32";
  d.datumName = u"Seven";
  d.geoidName = u"EGM96";
  d.zoneKind = kZoneTransverseMercator;
  d.centralLatitude = 0;
  d.centralLongitude = 9 * kDegree;
  d.heightAboveEllipsoid = 12.5;
  d.falseNorthing = -100000;
  d.falseEasting = 500000;
  // Null, not zero: a transverse Mercator zone is described here without this height and without
  // parallels, and ExpectNear demands that null reads back as null.
  d.heightAboveGeoid = kNull;
  d.scaleFactor = 0.9996;
  d.northernParallel = d.southernParallel = kNull;
  d.groundSetUp = true;
  d.projectLatitude = 47.123456789 * kDegree;
  d.projectLongitude = 9.25 * kDegree;
  d.projectHeight = 512.25;
  d.groundScaleFactor = 1.000081234;
  d.northOffset = 12.5;
  d.eastOffset = -7.25;
  d.datumKind = kDatumSevenParameter;
  d.semiMajorAxis = 6377397.155;
  d.inverseFlattening = 299.1528128;
  d.rotationX = 0.000001;
  d.rotationY = -0.000002;
  d.rotationZ = 0.0000005;
  d.translationX = 674.374;
  d.translationY = 15.056;
  d.translationZ = 405.346;
  // Two parts per million above one.
  d.datumScale = 1.000002;
  d.horizontalOrigin1 = 5220000;
  d.horizontalOrigin2 = 519000;
  d.horizontalShift1 = 1.25;
  d.horizontalShift2 = -0.75;
  d.horizontalRotation = 0.0001234;
  d.horizontalScale = 1.0000125;
  // The vertical origin lies 10 metres from the horizontal one in both directions, so values from
  // the two adjustments cannot be mixed up unnoticed.
  d.verticalOrigin1 = 5220010;
  d.verticalOrigin2 = 519010;
  d.verticalConstant = -0.42;
  d.verticalSlope1 = 0.00001;
  d.verticalSlope2 = -0.00002;
  return d;
}

// A null value is tested for validity and not by distance, because a tolerance has no meaning for
// it. An expected null must come back as a null.
void ExpectNear(double expected, double actual, double tolerance, const char* what) {
  if (!IsValidValue(expected)) {
    EXPECT_FALSE(IsValidValue(actual)) << what;
    return;
  }
  EXPECT_NEAR(expected, actual, tolerance) << what;
}

// What a written description must read back as.
void ExpectSameSystem(const CSProProjectionRecord& w, const CSProProjectionRecord& r) {
  // Tolerances follow from the decimals in the file. Lengths carry five decimals, so rounding in
  // metres costs at most 0.000005, and scale factors carry nine. An angle error of 1e-10 radians
  // is well under a millimetre on the ground.
  constexpr double kAngle = 1e-10, kLength = 1e-5;
  ExpectNear(w.centralLatitude, r.centralLatitude, kAngle, "central latitude");
  ExpectNear(w.centralLongitude, r.centralLongitude, kAngle, "central longitude");
  ExpectNear(w.heightAboveEllipsoid, r.heightAboveEllipsoid, kLength, "height above ellipsoid");
  ExpectNear(w.falseNorthing, r.falseNorthing, kLength, "false northing");
  ExpectNear(w.falseEasting, r.falseEasting, kLength, "false easting");
  ExpectNear(w.heightAboveGeoid, r.heightAboveGeoid, kLength, "height above geoid");
  ExpectNear(w.scaleFactor, r.scaleFactor, 1e-9, "scale factor");
  ExpectNear(w.northernParallel, r.northernParallel, kAngle, "first angle");
  ExpectNear(w.southernParallel, r.southernParallel, kAngle, "second angle");
  ExpectNear(w.projectLatitude, r.projectLatitude, kAngle, "project latitude");
  ExpectNear(w.projectLongitude, r.projectLongitude, kAngle, "project longitude");
  ExpectNear(w.projectHeight, r.projectHeight, kLength, "project height");
  ExpectNear(w.groundScaleFactor, r.groundScaleFactor, 1e-9, "ground scale");
  ExpectNear(w.northOffset, r.northOffset, kLength, "north offset");
  ExpectNear(w.eastOffset, r.eastOffset, kLength, "east offset");
  ExpectNear(w.horizontalOrigin1, r.horizontalOrigin1, kLength, "horizontal origin north");
  ExpectNear(w.horizontalOrigin2, r.horizontalOrigin2, kLength, "horizontal origin east");
  ExpectNear(w.horizontalShift1, r.horizontalShift1, kLength, "translation north");
  ExpectNear(w.horizontalShift2, r.horizontalShift2, kLength, "translation east");
  ExpectNear(w.horizontalRotation, r.horizontalRotation, 1e-11, "rotation");
  ExpectNear(w.horizontalScale, r.horizontalScale, 1e-9, "scale");
  ExpectNear(w.verticalOrigin1, r.verticalOrigin1, kLength, "vertical origin north");
  ExpectNear(w.verticalOrigin2, r.verticalOrigin2, kLength, "vertical origin east");
  ExpectNear(w.verticalConstant, r.verticalConstant, kLength, "constant");
  ExpectNear(w.verticalSlope1, r.verticalSlope1, 1e-9, "slope north");
  ExpectNear(w.verticalSlope2, r.verticalSlope2, 1e-9, "slope east");
  // The datum fields are missing from this comparison, since what reads back there depends on the
  // datum kind; the tests check them on their own.
  EXPECT_EQ(w.geoidName, r.geoidName);
  EXPECT_EQ(w.zoneGroupName, r.zoneGroupName);
  EXPECT_EQ(w.recordName, r.recordName);
}

struct UnitCase {
  const char* name;
  JobUnits units;
  const char* headerDigits;
};

// The units are distance first, then angle: {2, 1} is US survey feet with gons, {0, 1} metres with
// gons.
constexpr UnitCase kUnits[] = {
    {"metres and degrees", {0, 0}, "11"},
    {"international feet and degrees", {1, 0}, "12"},
    {"US survey feet and gons", {2, 1}, "23"},
    {"metres and gons", {0, 1}, "21"},
};

// The two kinds differ for kZone2061 and kZone2067 alone: both are written as '1' and come back as
// transverse Mercator, so the file does not keep them apart.
struct KindCase {
  int zoneKind;
  char code;
  int kindRead;
};

// Every zone kind that is written, with the character written and the kind it reads back as.
constexpr KindCase kKinds[] = {
    {kZonePlane, '2', kZonePlane},
    {kZoneTransverseMercator, '3', kZoneTransverseMercator},
    {kZoneMercator, '4', kZoneMercator},
    {kZoneLambert, '5', kZoneLambert},
    {kZoneLambertTwoParallels, '6', kZoneLambertTwoParallels},
    {kZoneNewZealand, '7', kZoneNewZealand},
    {kZoneCassini, '9', kZoneCassini},
    {kZoneObliqueStereographic, ':', kZoneObliqueStereographic},
    {kZoneRdStereographic, ';', kZoneRdStereographic},
    {kZoneObliqueMercator, '?', kZoneObliqueMercator},
    {kZoneObliqueConformalConic, '@', kZoneObliqueConformalConic},
    {kZoneAlbers, 'B', kZoneAlbers},
    {kZoneKrovak, 'C', kZoneKrovak},
    {kZoneUkNationalGrid, 'D', kZoneUkNationalGrid},
    {kZoneDenmark, 'E', kZoneDenmark},
    {kZoneHungarianEov, 'F', kZoneHungarianEov},
    {kZoneDoubleStereographic, 'G', kZoneDoubleStereographic},
    {kZone2061, '1', kZoneTransverseMercator},
    {kZone2067, '1', kZoneTransverseMercator},
};

// Runs all 19 kinds in all four units, 76 files in all, with the same values each time. A failure
// that shows in one unit only points to a conversion, one that shows in all units to the kind.
TEST_F(CoordinateSystemRecords, EveryZoneKindAndUnitReadsBack) {
  for (const UnitCase& unit : kUnits) {
    for (const KindCase& kind : kKinds) {
      SCOPED_TRACE(std::string(unit.name) + ", kind " + std::to_string(kind.zoneKind));
      CSProProjectionRecord d = CalibratedSite();
      d.zoneKind = static_cast<std::int16_t>(kind.zoneKind);
      // These replace the zero and the nulls of CalibratedSite, so that each zone parameter
      // carries a value that can get lost. The second parallel is negative to cover the sign.
      d.centralLatitude = 46.951082877 * kDegree;
      d.northernParallel = 45.5 * kDegree;
      d.southernParallel = -12.25 * kDegree;
      d.heightAboveGeoid = 3.5;
      const Written w = WriteAndRead(d, unit.units);
      ASSERT_TRUE(w.written);
      ASSERT_TRUE(w.read);
      // Projections with options are written as a "D0" record in the place where the others have
      // their "64".
      const bool options = IsDcOptionsProjection(kind.zoneKind);
      EXPECT_EQ(w.Types(), options ? "65 D5 D0 49 50 81 C8 13" : "65 D5 64 49 50 81 C8 13");
      // Index 4 is the first character after the two of the record type and the two that follow
      // it, as in "64KI>".
      EXPECT_EQ(w.Line(options ? "D0" : "64")[4], kind.code);
      EXPECT_EQ(w.record.zoneKind, kind.kindRead);
      EXPECT_EQ(w.record.recordKind, kRecordKindCalibratedSite);
      EXPECT_EQ(w.record.datumKind, kDatumSevenParameter);
      // The tolerance is near the precision of a double. It can be met because the file holds the
      // difference from one in parts per million, here 2.000000000, and not the factor itself.
      EXPECT_NEAR(w.record.datumScale, 1.000002, 1e-15);
      EXPECT_NEAR(w.record.rotationY, -0.000002, 1e-11);
      EXPECT_NEAR(w.record.translationZ, 405.346, 1e-5);
      ExpectSameSystem(d, w.record);
      EXPECT_EQ(w.localisationNumber, 2);
      EXPECT_TRUE(w.bothAdjustments);
    }
  }
}

// Checks which record type each datum kind goes into and what kind comes back. WGS 1984 has no
// character of its own: it is written as a shift of zero, reads back as Molodensky and can be
// recognised by its name alone.
TEST_F(CoordinateSystemRecords, DatumKindsReadBack) {
  struct Case {
    std::int16_t kind;
    const char* record;
    std::int16_t kindRead;
  } const cases[] = {
      {kDatumMolodensky, "49", kDatumMolodensky},
      {kDatumSevenParameter, "49", kDatumSevenParameter},
      {kDatumGrid, "74", kDatumGrid},
      {kDatumWgs84, "49", kDatumMolodensky},  // "3" with zeros, named "WGS 1984" by "C8"
  };
  for (const UnitCase& unit : kUnits) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(unit.name) + ", datum kind " + std::to_string(c.kind));
      CSProProjectionRecord d = CalibratedSite();
      d.datumKind = c.kind;
      d.datumName = c.kind == kDatumWgs84 ? u"WGS 1984" : u"NADCON (Conus)";
      d.rotationX = d.rotationY = d.rotationZ = 0;
      const Written w = WriteAndRead(d, unit.units);
      ASSERT_TRUE(w.written && w.read);
      EXPECT_FALSE(w.Line(c.record).empty());
      EXPECT_EQ(w.record.datumKind, c.kindRead);
      EXPECT_EQ(w.record.datumName, d.datumName);
      if (c.kind == kDatumMolodensky || c.kind == kDatumSevenParameter) {
        EXPECT_NEAR(w.record.translationX, 674.374, 1e-5);
        // Both kinds share the "49" record, and this character is the one thing checked here that
        // separates them: '3' for Molodensky, '2' for seven parameters.
        EXPECT_EQ(w.Line("49")[4], c.kind == kDatumMolodensky ? '3' : '2');
      }
      // The description still holds the translation 674.374 and the scale 1.000002 of
      // CalibratedSite. For this kind they must not reach the file, so zero and one come back.
      if (c.kind == kDatumWgs84) {
        EXPECT_EQ(w.record.translationX, 0.0);
        EXPECT_EQ(w.record.datumScale, 1.0);
      }
      if (c.kind == kDatumGrid) {
        // The 18 blanks and the 14 characters of the name make 32 columns; 30 more blanks follow.
        EXPECT_EQ(w.Line("74"), "74KI" + std::string(18, ' ') + "NADCON (Conus)" + std::string(29, ' ') + " ");
      }
    }
  }
}

// The number written is (scale - 1) * 1000000: 0.999998 gives -2, and a scale of exactly one gives
// 0.
TEST_F(CoordinateSystemRecords, DatumScaleInPartsPerMillion) {
  struct Case {
    double scale;
    const char* written;
  } const cases[] = {{1.000002, "     2.000000000"}, {0.999998, "    -2.000000000"}, {1.0, "     0.000000000"}};
  for (const Case& c : cases) {
    CSProProjectionRecord d = CalibratedSite();
    d.datumScale = c.scale;
    const Written w = WriteAndRead(d);
    ASSERT_TRUE(w.written);
    // The scale is the last value of the line, in a column 16 characters wide.
    EXPECT_EQ(w.Line("49").substr(w.Line("49").size() - 16), c.written) << c.scale;
    EXPECT_NEAR(w.record.datumScale, c.scale, 1e-15);
  }
}

// Each case must make the writer return false. Whether the file can still be read is not looked
// at, because it may hold the records written before the refusal.
TEST_F(CoordinateSystemRecords, WritesRefused) {
  struct Case {
    const char* name;
    std::int16_t recordKind;
    std::int16_t zoneKind;
    double latitude;
    std::int16_t datumKind;
  } const cases[] = {
      {"stereographic zone away from the poles", kZoneStereographic, kZoneStereographic, 45 * kDegree,
       kDatumWgs84},
      {"datum of kind 514", kZoneTransverseMercator, kZoneTransverseMercator, 0, 514},
      {"datum of no kind", kZoneTransverseMercator, kZoneTransverseMercator, 0, kDatumKindNone},
  };
  for (const Case& c : cases) {
    CSProProjectionRecord d = CalibratedSite();
    d.recordKind = c.recordKind;
    d.zoneKind = c.zoneKind;
    d.centralLatitude = c.latitude;
    d.datumKind = c.datumKind;
    EXPECT_FALSE(WriteAndRead(d).written) << c.name;
  }
}

// For a stereographic record the sign of the latitude picks the pole: '<' for north, '=' for
// south. At 45 degrees a calibrated site is accepted and taken as north, whereas the same zone as
// a plain record is refused in WritesRefused.
TEST_F(CoordinateSystemRecords, PolarStereographicZones) {
  struct Case {
    std::int16_t recordKind;
    double latitude;
    char code;
  } const cases[] = {
      {kZoneStereographic, 90 * kDegree, '<'},
      {kZoneStereographic, -90 * kDegree, '='},
      {kRecordKindCalibratedSite, 45 * kDegree, '<'},  // a site on a stereographic zone
  };
  for (const Case& c : cases) {
    CSProProjectionRecord d = CalibratedSite();
    d.recordKind = c.recordKind;
    d.zoneKind = kZoneStereographic;
    d.centralLatitude = c.latitude;
    // Written in feet on purpose: the values below are compared exactly, so a rounding left by the
    // conversion would fail.
    const Written w = WriteAndRead(d, {1, 0});
    ASSERT_TRUE(w.written && w.read);
    EXPECT_EQ(w.Line("64")[4], c.code);
    EXPECT_EQ(w.record.zoneKind, kZoneStereographic);
    // The latitude comes back as that of the pole, so the 45 degrees of the third case are lost.
    EXPECT_NEAR(w.record.centralLatitude, c.code == '<' ? 90 * kDegree : -90 * kDegree, 1e-15);
    EXPECT_EQ(w.record.centralLongitude, 0.0);
    // The description had -100000, 500000 and 0.9996. A polar zone reads back with fixed values
    // instead.
    EXPECT_EQ(w.record.falseNorthing, 2000000.0);
    EXPECT_EQ(w.record.falseEasting, 2000000.0);
    EXPECT_EQ(w.record.scaleFactor, 0.994);
  }
}

// The four options become four digits. Origin 0 or 1 is written as 1 or 2, azimuth the other way
// round as 2 or 1, rectified 0 or 1 as 1 or 2, and the system as its own number. So {0, 0, 1, 3}
// gives "1223". The value -2 is written as 1 in all four places.
TEST_F(CoordinateSystemRecords, ProjectionOptionsAndUkGrids) {
  struct Case {
    std::int16_t origin, azimuth, rectified, system;
    const char* written;  // origin, azimuth, rectified, system
  } const cases[] = {
      {0, 0, 1, 3, "1223"},
      {1, 1, 0, 2, "2112"},
      {-2, -2, -2, -2, "1111"},
      {0, 1, 1, 4, "1124"},
  };
  for (const Case& c : cases) {
    CSProProjectionRecord d = CalibratedSite();
    d.zoneKind = kZoneUkNationalGrid;
    d.originType = c.origin;
    d.azimuthType = c.azimuth;
    d.rectified = c.rectified;
    d.systemType = c.system;
    d.northShiftGridFile = u"OSTN02_N.pgf";
    d.eastShiftGridFile = u"ostn97_e";
    const Written w = WriteAndRead(d);
    ASSERT_TRUE(w.written && w.read);
    const std::string line = w.Line("D0");
    EXPECT_EQ(line.substr(149, 4), c.written);
    // Both file names stand at the right of a column 32 wide: 20 blanks and 12 characters, then 24
    // blanks and 8 characters. They are written just as given.
    EXPECT_EQ(line.substr(153), std::string(20, ' ') + "OSTN02_N.pgf" + std::string(24, ' ') + "ostn97_e");
    // An option of -2 shares the digit 1 with a real value, so it cannot read back as -2 and is
    // not compared.
    if (c.origin != -2) {
      EXPECT_EQ(w.record.originType, c.origin);
      EXPECT_EQ(w.record.azimuthType, c.azimuth);
      EXPECT_EQ(w.record.rectified, c.rectified);
      EXPECT_EQ(w.record.systemType, c.system);
    }
    EXPECT_EQ(w.record.northShiftGridFile, CString(u"OSTN02_N.pgf"));
    // The import puts the name in capitals and adds the extension it lacked, although the line in
    // the file holds "ostn97_e".
    EXPECT_EQ(w.record.eastShiftGridFile, CString(u"OSTN97_E.pgf"));
  }
}

// The file stores a display name instead of the grid file, and the import finds the file from that
// name. A folder in front of the file is therefore lost. An unknown file still gets a "D8" record,
// with a blank name, and comes back empty; an empty text gives no record at all.
TEST_F(CoordinateSystemRecords, ShiftGridName) {
  struct Case {
    const char16_t* secondZoneText;
    const char* written;  // null: no "D8" record
    const char16_t* fileRead;
  } const cases[] = {
      {u"RD2004.sgf", "RD 2004 (Netherlands)", u"RD2004.sgf"},
      {u"grids/RD.sgf", "RD (Netherlands)", u"RD.sgf"},
      {u"Belgium.sgf", "Belgium 2005", u"Belgium.sgf"},
      {u"other.sgf", "", u""},
      {u"", nullptr, u""},
  };
  for (const Case& c : cases) {
    CSProProjectionRecord d = CalibratedSite();
    d.zoneText2 = c.secondZoneText;
    const Written w = WriteAndRead(d);
    ASSERT_TRUE(w.written && w.read);
    if (!c.written) {
      EXPECT_EQ(w.Types(), "65 D5 64 49 50 81 C8 13");
      continue;
    }
    EXPECT_EQ(w.Types(), "65 D5 D8 64 49 50 81 C8 13");
    std::string name = c.written;
    // Here the name stands at the left and is filled up with blanks to 32 columns, unlike the grid
    // names of the "D0" record.
    EXPECT_EQ(w.Line("D8"), "D8KI" + name + std::string(32 - name.size(), ' '));
    EXPECT_EQ(w.record.zoneText2, CString(c.fileRead));
  }
}

// The character tells which parts apply: '3' for geoid and plane, '2' for the geoid alone, '1'
// without a geoid. Height mode 1 also gives '1' and blanks the plane, even though the description
// has both; the geoid's name is still carried.
TEST_F(CoordinateSystemRecords, VerticalAdjustmentKinds) {
  struct Case {
    const char* name;
    const char16_t* geoid;
    bool adjusted;
    std::int16_t heightMode;
    char kind;
  } const cases[] = {
      {"geoid and plane", u"EGM96", true, 0, '3'},
      {"geoid only", u"EGM96", false, 0, '2'},
      {"no geoid", u"", true, 0, '1'},
      {"height mode 1", u"EGM96", true, 1, '1'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSProProjectionRecord d = CalibratedSite();
    d.geoidName = c.geoid;
    d.heightMode = c.heightMode;
    // One null origin coordinate is enough for the plane to count as missing; the constant and
    // slopes are left filled in.
    if (!c.adjusted) d.verticalOrigin1 = kNull;
    const Written w = WriteAndRead(d);
    ASSERT_TRUE(w.written && w.read);
    const std::string line = w.Line("81");
    EXPECT_EQ(line[4], c.kind);
    EXPECT_EQ(w.record.geoidName, CString(c.geoid));
    if (c.kind == '2' || c.heightMode == 1) {
      // The 80 blanks are the five values of the plane, 16 columns each: two origin coordinates,
      // the constant and two slopes.
      EXPECT_EQ(line.substr(5, 80), std::string(80, ' '));
      EXPECT_FALSE(IsValidValue(w.record.verticalOrigin1));
      EXPECT_FALSE(IsValidValue(w.record.verticalConstant));
    } else {
      EXPECT_NEAR(w.record.verticalConstant, -0.42, 1e-9);
    }
  }
}

// As with the plane, one null origin coordinate drops the whole horizontal adjustment. The record
// is still written, with its six values of 16 columns blank, 96 in all, and the import then no
// longer reports both adjustments.
TEST_F(CoordinateSystemRecords, AdjustmentsWithoutOriginAreNull) {
  CSProProjectionRecord d = CalibratedSite();
  d.horizontalOrigin1 = kNull;
  const Written w = WriteAndRead(d);
  ASSERT_TRUE(w.written && w.read);
  EXPECT_EQ(w.Line("50"), "50KI" + std::string(96, ' '));
  EXPECT_FALSE(w.bothAdjustments);
}

// The name is cut to 32 characters without an error, so two long names that differ only after that
// would read back the same.
TEST_F(CoordinateSystemRecords, LongNamesAreCut) {
  CSProProjectionRecord d = CalibratedSite();
  d.zoneGroupName = u"A zone group name of more than thirty-two characters";
  d.recordName = u"R";
  const Written w = WriteAndRead(d);
  ASSERT_TRUE(w.written && w.read);
  EXPECT_EQ(w.record.zoneGroupName, CString(u"A zone group name of more than t"));
}

// A site on its local system: the oblique stereographic system about the project location.
CSProProjectionRecord LocalSystem(int key) {
  CSProProjectionRecord d;
  // CalibratedSite has 1 here. With 0 the writer takes the localisation fields below, and the zone
  // fields stay unset.
  d.activeSide = 0;
  d.localisationName = u"Base 7";
  d.localisationKey = key;
  d.localisationLatitude = 47.5 * kDegree;
  d.localisationLongitude = 8.25 * kDegree;
  d.localisationHeight = 420.0;
  // In order: origin north and east, translation north and east, rotation, scale. The test relies
  // on this order when it expects -2.5 as the east translation and 0.001 as the rotation.
  const double horizontal[6] = {100000, 100000, 1.5, -2.5, 0.001, 1.00002};
  std::copy(std::begin(horizontal), std::end(horizontal), d.localisationHorizontal);
  // Origin north and east, the constant, then the two slopes.
  const double vertical[5] = {100010, 100020, 0.5, 0, 0};
  std::copy(std::begin(vertical), std::end(vertical), d.localisationVertical);
  return d;
}

// The writer has to derive a whole system from the localisation: an oblique stereographic zone
// centred on the project location, on a datum with no shift. Key and correction mode change
// together in the two cases, so the groups expected here do not show which of them decides.
TEST_F(CoordinateSystemRecords, LocalSystem) {
  struct Case {
    int key;
    int mode;
    const char16_t* group;
    const char16_t* record;
  } const cases[] = {
      {12, 5, u"HDW Localizations", u"HDW_SETUPGROUP_12"},
      {0, 2, u"HDW Localizations(Loc GPS)", u"HDW_LOCAL_BASE_Base 7"},
  };
  for (const UnitCase& unit : kUnits) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(unit.name) + ", key " + std::to_string(c.key));
      gnss.mode = c.mode;
      const Written w = WriteAndRead(LocalSystem(c.key), unit.units);
      ASSERT_TRUE(w.written && w.read);
      EXPECT_EQ(w.Types(), "65 D5 64 49 50 81 C8 13");
      EXPECT_EQ(w.Line("64")[4], ':');
      // The ground set-up is neutral: 48 blanks, then a scale of one and two zero offsets.
      EXPECT_EQ(w.Line("D5"), "D5KI" + std::string(32, ' ') + std::string(16, ' ') + "     1.000000000" +
                                  "         0.00000         0.00000");
      const CSProProjectionRecord& r = w.record;
      EXPECT_EQ(r.zoneKind, kZoneObliqueStereographic);
      EXPECT_NEAR(r.centralLatitude, 47.5 * kDegree, 1e-12);
      EXPECT_NEAR(r.centralLongitude, 8.25 * kDegree, 1e-12);
      // Equal to the first two horizontal values, so the false origin of the zone and the origin
      // of the adjustment coincide.
      EXPECT_NEAR(r.falseNorthing, 100000, 1e-5);
      EXPECT_NEAR(r.falseEasting, 100000, 1e-5);
      EXPECT_EQ(r.heightAboveEllipsoid, 0.0);
      // The scale lifts the projection from the ellipsoid to the project height. With a radius of
      // about 6390 kilometres and a height of 420 metres it is about 1.0000657, which keeps grid
      // distances close to ground distances there.
      const double radius = PrimeVerticalRadius(std::sin(47.5 * kDegree));
      EXPECT_NEAR(r.scaleFactor, (radius + 420.0) / radius, 1e-9);
      EXPECT_EQ(r.datumKind, kDatumMolodensky);
      EXPECT_NEAR(r.semiMajorAxis, 6378137.0, 1e-5);
      EXPECT_EQ(r.translationX, 0.0);
      EXPECT_NEAR(r.horizontalShift2, -2.5, 1e-5);
      EXPECT_NEAR(r.horizontalRotation, 0.001, 1e-11);
      EXPECT_NEAR(r.verticalConstant, 0.5, 1e-5);
      EXPECT_EQ(r.descriptionValue, 3);
      EXPECT_EQ(r.zoneGroupName, CString(c.group));
      EXPECT_EQ(r.recordName, CString(c.record));
      EXPECT_EQ(r.datumName, CString(u"Hdw Localize WGS84"));
      // The key 12 itself does not come back as the number; it is found only in the record's name.
      EXPECT_EQ(w.localisationNumber, c.key == 12 ? 1 : 0);
      // The blanks fill the note to 60 columns: 10 for the label, then 3 + 47 for RTK or 4 + 46
      // for SBAS.
      EXPECT_EQ(w.Line("13"), "13NMGPS type: " + std::string(c.mode == 5 ? "RTK" : "SBAS") +
                                  std::string(c.mode == 5 ? 47 : 46, ' '));
    }
  }
}

// Compares the whole file, since this function writes its records without a header. Only the scale
// carries a value; the other columns are blank, so nothing can be mistaken for a zero.
TEST_F(CoordinateSystemRecords, ScaleOnlySystem) {
  const std::filesystem::path path = marvek::testing::TempDir() / "scale.dc";
  {
    // The file object is destroyed at the end of the inner block, before the file is opened again
    // for reading.
    CDcFile file;
    ASSERT_TRUE(file.Create(CString(path.string())));
    ASSERT_TRUE(WriteScaleOnlyCoordinateSystem(0.99987, file));
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // In the "64" line six blank values of 16 columns come before the scale and two after it.
  EXPECT_EQ(text.str(), "65KI" + std::string(32, ' ') + "\r\n" + "64KI>" + std::string(96, ' ') +
                            "     0.999870000" + std::string(32, ' ') + "\r\n" + "C8KI2" + " " +
                            std::string(31, ' ') + " " + std::string(31, ' ') + " " + std::string(31, ' ') + "\r\n");
}

// Zero means no number, and the base's name is used instead. Any other number goes into the name
// as it is, negative ones included.
TEST(LocalisationRecordName, ByNumber) {
  EXPECT_EQ(LocalisationRecordName(u"Base", 3), CString(u"HDW_SETUPGROUP_3"));
  EXPECT_EQ(LocalisationRecordName(u"Base", -1), CString(u"HDW_SETUPGROUP_-1"));
  EXPECT_EQ(LocalisationRecordName(u"Base", 0), CString(u"HDW_LOCAL_BASE_Base"));
}

TEST(JobUnitConversions, NullPassesEveryUnit) {
  // The same counter serves as distance unit and as angle unit. Null has to pass through exactly,
  // because a scaled null would no longer be recognised and would enter the file as a real value.
  for (int distance = 0; distance <= 3; ++distance) {
    EXPECT_EQ(MetresToJobDistance(kNull, {distance, 0}), kNull);
    EXPECT_EQ(RadiansToJobAngle(kNull, {0, distance}), kNull);
  }
  // A US survey foot is 1200/3937 of a metre, so this pair of numbers comes out whole.
  EXPECT_DOUBLE_EQ(MetresToJobDistance(1200, {2, 0}), 3937);
  // One divided by 0.3048, the length of the international foot in metres.
  EXPECT_DOUBLE_EQ(MetresToJobDistance(1, {1, 0}), 3.280839895013123);
  // A distance unit outside 0 to 2 leaves the value in metres.
  EXPECT_DOUBLE_EQ(MetresToJobDistance(7, {3, 0}), 7);
  // Half a circle is 200 gons or 180 degrees.
  EXPECT_DOUBLE_EQ(RadiansToJobAngle(std::numbers::pi, {0, 1}), 200);
  EXPECT_DOUBLE_EQ(RadiansToJobAngle(std::numbers::pi, {0, 0}), 180);
}

}  // namespace
