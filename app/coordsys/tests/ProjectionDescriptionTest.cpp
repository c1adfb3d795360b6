// Descriptions into records and back: every zone kind the program creates, every datum kind,
// calibrated sites with a ground set-up, the localisation block and the engine's description;
// the grid-datum table; the fixed-width job set-up record byte for byte.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>

#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/database/CoordinateSystemSelect.h"
#include "app/coordsys/description/ProjectionDescription.h"
#include "app/coordsys/engine/ProjectionEngine.h"
#include "app/coordsys/records/CorvaneProjectionRecord.h"
#include "app/coordsys/tests/ComponentTestSupport.h"
#include "app/formats/dcfile/ProjectionRecord.h"
#include "app/shell/services/PrimeVerticalRadius.h"
#include "platform/testing/TestSupport.h"

namespace marvek::coordsys::test {
namespace {

using namespace marvek::csdb;
using com::ComPtr;

// Descriptions and records hold angles in radians, so every latitude and longitude given here in
// degrees is multiplied by this: 9 * kDegree is about 0.15708.
constexpr double kDegree = std::numbers::pi / 180;

// A concrete engine for the tests, whose geoid file hook does nothing, so no test depends on what
// a host program would do with the geoid's name and file.
class Engine : public CProjectionEngine {
 protected:
  void SetGeoidFileName(const CString&, const CString&) override {}
};

// Gives each test a database file of its own making that holds one record, the WGS 1984 datum.
// That is enough for a description naming WGS 1984 to find its datum; the other datums are built
// from the values in the description itself.
class ProjectionDescriptionTest : public ComponentTest {
 protected:
  // A failed ASSERT leaves SetUp at once, and gtest then skips the test body, so no test runs
  // against a database that was not written.
  void SetUp() override {
    ComponentTest::SetUp();
    const std::filesystem::path folder = marvek::testing::TempDir() / "Geodata";
    std::filesystem::create_directories(folder);
    const CString file((folder / "current.csd").string());
    ComPtr<IRecordsAccess> records;
    ASSERT_EQ(CreateDatabaseObject(u"Database", records), S_OK);
    ComPtr<IDatabaseRecord> wgs84;
    ASSERT_EQ(CreateDatabaseObject(u"WGS84DatumRecord", wgs84), S_OK);
    ASSERT_EQ(records->Add(wgs84.Get()), S_OK);
    ComPtr<IDatabaseSaver> saver;
    ASSERT_EQ(CreateDatabaseObject(u"WorkAreaDatabase", saver), S_OK);
    ASSERT_EQ(saver->Save(MakeBstr(file.view()).Get(), records.Get()), S_OK);
    // This comes last: the file has to be saved before the selection is pointed at it.
    database.SetDatabaseFile(file);
  }

  // A transverse Mercator zone on a Molodensky datum.
  static CSProProjectionRecord Zone() {
    CSProProjectionRecord d;
    d.activeSide = 1;
    // For a plain zone the record kind and the zone kind are the same value. Site() changes the
    // record kind alone, so the zone kind still tells what projection the site uses.
    d.recordKind = kZoneTransverseMercator;
    d.zoneKind = kZoneTransverseMercator;
    d.recordName = u"Zone A";
    d.zoneGroupName = u"Group A";
    d.zoneName = u"Zone A";
    d.centralLatitude = 0;
    d.centralLongitude = 9 * kDegree;
    d.falseNorthing = 0;
    d.falseEasting = 500000;
    d.scaleFactor = 0.9996;
    d.datumName = u"Local";
    d.datumKind = kDatumMolodensky;
    d.translationX = -87;
    d.translationY = -98;
    d.translationZ = -121;
    d.ellipsoidName = u"International 1924";
    d.semiMajorAxis = 6378388;
    d.inverseFlattening = 297;
    return d;
  }

  // The zone as a calibrated site with both adjustments and a ground set-up at 47 N 9.1 E.
  static CSProProjectionRecord Site() {
    // Site() keeps every value of Zone(), which lets the calibrated-site test load Zone() beside
    // it as the same projection without adjustments or ground set-up.
    CSProProjectionRecord d = Zone();
    d.recordKind = kRecordKindCalibratedSite;
    d.projectionKey = 42;
    // In each pair the first value is the northing and the second the easting. The vertical origin
    // differs from the horizontal one by 1000 m both ways, so a mix-up of the two adjustments
    // shows.
    d.horizontalOrigin1 = 5206000;
    d.horizontalOrigin2 = 507000;
    d.horizontalShift1 = 12.5;
    d.horizontalShift2 = -7.25;
    // The rotation is in radians, 2e-5 being about 4.1 seconds of arc, and the scale is a factor:
    // 1.00001 adds 10 mm to each kilometre.
    d.horizontalRotation = 2e-5;
    d.horizontalScale = 1.00001;
    d.verticalOrigin1 = 5207000;
    d.verticalOrigin2 = 508000;
    d.verticalConstant = 0.35;
    d.verticalSlope1 = 1e-5;
    d.verticalSlope2 = -2e-5;
    // The ground set-up moves the stored adjustment origins, so the values in the record differ
    // from those given above until they are read back through the inverse shift.
    d.groundSetUp = true;
    d.projectLatitude = 47 * kDegree;
    d.projectLongitude = 9.1 * kDegree;
    d.projectHeight = 400;
    // With the project location about 7.6 km east of the central meridian, this factor moves
    // coordinates by about 1.5 m, far above the tolerances used.
    d.groundScaleFactor = 1.0002;
    d.northOffset = 30;
    d.eastOffset = -40;
    return d;
  }

  // Loads a description into a fresh record and describes that record again. The checks are EXPECT
  // and not ASSERT because gtest's ASSERT macros can return only from a function without a result;
  // on a failure the caller still gets a description to compare.
  CSProProjectionRecord RoundTrip(const CSProProjectionRecord& d) {
    CCorvaneProjectionRecord record;
    EXPECT_EQ(LoadProjectionFromDescription(d, record, database), S_OK);
    CSProProjectionRecord back;
    // A marker that DescribeRecord has to overwrite; if the name were left alone, the caller would
    // see this text and not an empty string that could pass for a real result.
    back.recordName = u"(not read)";
    EXPECT_EQ(DescribeRecord(record, back), S_OK);
    return back;
  }

  CCoordinateSystemSelect database;
};

// The fields a description carries into a record and back.
void ExpectSameSystem(const CSProProjectionRecord& a, const CSProProjectionRecord& b, double tolerance = 1e-9) {
  // Left out of the comparison are the record and group names, the key, the project height, the
  // datum's translations, rotations, scale and grid files. A test that cares about one of those
  // has to check it itself.
  EXPECT_EQ(a.recordKind, b.recordKind);
  EXPECT_EQ(a.zoneKind, b.zoneKind);
  EXPECT_EQ(a.zoneName, b.zoneName);
  EXPECT_EQ(a.datumName, b.datumName);
  EXPECT_EQ(a.ellipsoidName, b.ellipsoidName);
  EXPECT_EQ(a.geoidName, b.geoidName);
  EXPECT_EQ(a.geoidFile, b.geoidFile);
  EXPECT_EQ(a.zoneText2, b.zoneText2);
  // The two pointer lists are compared by index, so a field added here must be added at the same
  // place in the second list. A failure prints that index: "value 3" is the false northing.
  const double* pa[] = {&a.centralLatitude, &a.centralLongitude, &a.heightAboveEllipsoid, &a.falseNorthing,
                        &a.falseEasting, &a.heightAboveGeoid, &a.scaleFactor, &a.northernParallel,
                        &a.southernParallel, &a.semiMajorAxis, &a.inverseFlattening, &a.horizontalOrigin1,
                        &a.horizontalOrigin2, &a.horizontalShift1, &a.horizontalShift2, &a.horizontalRotation,
                        &a.horizontalScale, &a.verticalOrigin1, &a.verticalOrigin2, &a.verticalConstant,
                        &a.verticalSlope1, &a.verticalSlope2, &a.projectLatitude, &a.projectLongitude,
                        &a.groundScaleFactor, &a.northOffset, &a.eastOffset};
  const double* pb[] = {&b.centralLatitude, &b.centralLongitude, &b.heightAboveEllipsoid, &b.falseNorthing,
                        &b.falseEasting, &b.heightAboveGeoid, &b.scaleFactor, &b.northernParallel,
                        &b.southernParallel, &b.semiMajorAxis, &b.inverseFlattening, &b.horizontalOrigin1,
                        &b.horizontalOrigin2, &b.horizontalShift1, &b.horizontalShift2, &b.horizontalRotation,
                        &b.horizontalScale, &b.verticalOrigin1, &b.verticalOrigin2, &b.verticalConstant,
                        &b.verticalSlope1, &b.verticalSlope2, &b.projectLatitude, &b.projectLongitude,
                        &b.groundScaleFactor, &b.northOffset, &b.eastOffset};
  // A tolerance of 0 demands equal values, which the second round trips use.
  for (std::size_t i = 0; i < std::size(pa); ++i) EXPECT_NEAR(*pa[i], *pb[i], tolerance) << "value " << i;
  EXPECT_EQ(a.originType, b.originType);
  EXPECT_EQ(a.azimuthType, b.azimuthType);
  EXPECT_EQ(a.rectified, b.rectified);
  EXPECT_EQ(a.systemType, b.systemType);
  EXPECT_EQ(a.northShiftGridFile, b.northShiftGridFile);
  EXPECT_EQ(a.eastShiftGridFile, b.eastShiftGridFile);
  EXPECT_EQ(a.southAzimuth, b.southAzimuth);
  EXPECT_EQ(a.northingsSouth, b.northingsSouth);
  EXPECT_EQ(a.eastingsWest, b.eastingsWest);
  EXPECT_EQ(a.groundSetUp, b.groundSetUp);
  EXPECT_EQ(a.datumKind, b.datumKind);
}

// Each kind makes two trips. The first may replace or drop values that the kind does not keep, so
// just a few fields are compared with the input; the second starts from what the record really
// held and has to reproduce it exactly.
TEST_F(ProjectionDescriptionTest, EveryCreatableZoneKindRoundTrips) {
  struct Row {
    const char* label;
    long kind;
    bool fiveReadOnly;  // the component keeps its own constants
  };
  const Row rows[] = {{"Albers", kZoneAlbersEqualAreaConic, false},
                      {"Cassini", kZoneCassini, false},
                      {"Krovak", kZoneKrovak, true},
                      {"Lambert, one parallel", kZoneLambertOneParallel, false},
                      {"Lambert, two parallels", kZoneLambertTwoParallel, false},
                      {"Mercator", kZoneMercator, false},
                      {"New Zealand", kZoneNewZealandMapGrid, true},
                      {"Oblique conformal cylindrical", kZoneObliqueConformalCylindrical, false},
                      {"Oblique Mercator", kZoneObliqueMercatorAzimuth, false},
                      {"Oblique stereographic", kZoneObliqueStereographic, false},
                      {"Plane", kZonePlane, false},
                      {"Stereographic", kZoneStereographic, false},
                      {"RD", kZoneRDStereographic, true},
                      {"Transverse Mercator", kZoneTransverseMercator, false},
                      {"United Kingdom", kZoneUnitedKingdomNationalGrid, false},
                      {"Denmark", kZoneDenmark, true},
                      {"Hungarian EOV", kZoneHungarianEOV, true},
                      {"Double stereographic", kZoneDoubleStereographic, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    CSProProjectionRecord d = Zone();
    // Record kind and zone kind must agree for a plain zone, and the cast brings the row's long
    // down to the 16-bit fields.
    d.recordKind = d.zoneKind = static_cast<std::int16_t>(row.kind);
    d.northingsSouth = true;
    d.northernParallel = 0.7;
    // With one standard parallel both fields get the same latitude, 0.7 radians; the other kinds
    // get two different ones, so a swap of north and south would show.
    d.southernParallel = row.kind == kZoneLambertOneParallel ? 0.7 : 0.6;
    d.heightAboveEllipsoid = 10;
    d.heightAboveGeoid = 12;
    // The flags, system type and shift grid files are filled for each kind, whether or not it has
    // a use for them. Loading must succeed with these extra values present.
    d.originType = d.azimuthType = d.rectified = 1;
    d.systemType = kDenmarkZeeland;
    d.northShiftGridFile = u"north.grd";
    d.eastShiftGridFile = u"east.grd";
    const CSProProjectionRecord once = RoundTrip(d);
    EXPECT_EQ(once.zoneKind, row.kind);
    EXPECT_EQ(once.recordName, u"Zone A");
    EXPECT_TRUE(once.northingsSouth);
    // Krovak, New Zealand, RD, Denmark and Hungarian EOV bring their own constants, so the central
    // longitude of 9 degrees and the false easting of 500000 need not come back for them.
    if (!row.fiveReadOnly) {
      EXPECT_EQ(once.centralLongitude, d.centralLongitude);
      EXPECT_EQ(once.falseEasting, d.falseEasting);
    }
    // What the record holds describes itself again unchanged.
    ExpectSameSystem(RoundTrip(once), once, 0);
  }
}

// Loads the same zone with each datum kind and checks the values that kind carries. The rotations,
// scale and grid files are filled in for every row, so a kind also has to load when it is given
// values belonging to another.
TEST_F(ProjectionDescriptionTest, EveryDatumKindRoundTrips) {
  struct Row {
    const char* label;
    std::int16_t kind;
    const char16_t* name;
    const char16_t* latitudeFile;
    const char16_t* expectLatitude;
    const char16_t* expectHeight;
  };
  const Row rows[] = {
      {"Molodensky", kDatumMolodensky, u"Local", u"", u"", u""},
      {"seven parameters", kDatumSevenParameter, u"Local", u"", u"", u""},
      {"grid, files named", kDatumGrid, u"NTF (GR3DF97A)", u"own.dgf", u"own.dgf", u""},
      {"grid, files from the table", kDatumGrid, u"NTF (GR3DF97A)", u"", u"frnclat.dgf", u"frnchgt.dgf"},
      {"WGS 1984", kDatumWgs84, u"WGS 1984", u"", u"", u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    CSProProjectionRecord d = Zone();
    d.datumKind = row.kind;
    d.datumName = row.name;
    d.rotationX = 1e-6;
    d.rotationY = -2e-6;
    d.rotationZ = 3e-6;
    // The scale is a factor and not parts per million: 2.4 ppm is written as 1.0000024.
    d.datumScale = 1 + 2.4e-6;
    d.gridDatumLatitudeFile = row.latitudeFile;
    // The dereference tests the first character, so a longitude file is named only when the row
    // names a latitude file. The fourth row leaves both empty, which makes the loader take the
    // names from the datum table.
    d.gridDatumLongitudeFile = *row.latitudeFile ? u"own2.dgf" : u"";
    const CSProProjectionRecord back = RoundTrip(d);
    EXPECT_EQ(back.datumKind, row.kind);
    EXPECT_EQ(back.datumName, row.name);
    switch (row.kind) {
      case kDatumMolodensky:
        EXPECT_NEAR(back.translationX, -87, 1e-9);
        EXPECT_NEAR(back.translationZ, -121, 1e-9);
        break;
      case kDatumSevenParameter:
        EXPECT_NEAR(back.translationY, -98, 1e-9);
        // The rotations are of the order of 1e-6 radians, so the tolerance has to be far smaller
        // than the 1e-9 used for the translations; at 1e-6 a lost rotation could pass.
        EXPECT_NEAR(back.rotationZ, 3e-6, 1e-15);
        EXPECT_NEAR(back.datumScale, 1 + 2.4e-6, 1e-15);
        break;
      case kDatumGrid:
        EXPECT_EQ(back.gridDatumLatitudeFile, row.expectLatitude);
        EXPECT_EQ(back.gridDatumHeightFile, u"");  // the height grid stays off, so it is not read
        break;
      // For WGS 1984 the description's International 1924 ellipsoid is set aside and the datum's
      // own comes back: a semi-major axis of 6378137 and not 6378388.
      default:
        EXPECT_EQ(back.semiMajorAxis, 6378137.0);
        EXPECT_NEAR(back.inverseFlattening, 298.2572229328697, 1e-9);
    }
    if (row.kind != kDatumWgs84) {
      EXPECT_EQ(back.ellipsoidName, u"International 1924");
      EXPECT_EQ(back.semiMajorAxis, 6378388);
    }
    ExpectSameSystem(RoundTrip(back), back, 0);
  }
}

TEST_F(ProjectionDescriptionTest, Wgs1984UnderAnyDatumKindTakesTheDatabasesDatumAndNoEllipsoid) {
  CSProProjectionRecord d = Zone();
  d.datumName = u"WGS 1984";
  // The datum name decides here, not the kind: a Molodensky description called WGS 1984 must not
  // build a Molodensky datum from the translations in Zone().
  d.datumKind = kDatumMolodensky;
  d.ellipsoidName = u"Not made";
  CCorvaneProjectionRecord record;
  ASSERT_EQ(LoadProjectionFromDescription(d, record, database), S_OK);
  long kind = 0;
  ASSERT_EQ(record.GetDatumKind(kind), S_OK);
  EXPECT_EQ(kind, kWgs84DatumCode);
  CString ellipsoid;
  record.GetEllipsoidName(ellipsoid);
  EXPECT_NE(ellipsoid, u"Not made");
}

// Each row spoils one choice in an otherwise loadable zone. The load has to answer E_FAIL both for
// kinds outside the known ones and for the two zone kinds that have a constant but cannot be
// created from a description.
TEST_F(ProjectionDescriptionTest, DescriptionsThatCannotBeLoaded) {
  struct Row {
    const char* label;
    std::int16_t recordKind, zoneKind, datumKind;
  };
  const Row rows[] = {
      {"record kind 0x2002", 0x2002, kZoneTransverseMercator, kDatumMolodensky},
      {"no record kind", 0, kZoneTransverseMercator, kDatumMolodensky},
      {"zone kind 0x815", kZoneGridProjection, kZoneGridProjection, kDatumMolodensky},
      {"zone kind 0x813", kZoneObliqueMercatorTwoPoints, kZoneObliqueMercatorTwoPoints, kDatumMolodensky},
      {"datum kind 514", kZoneTransverseMercator, kZoneTransverseMercator, 514},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    CSProProjectionRecord d = Zone();
    d.recordKind = row.recordKind;
    d.zoneKind = row.zoneKind;
    d.datumKind = row.datumKind;
    // A new record for every row, so that HasDatum below speaks of this load alone.
    CCorvaneProjectionRecord record;
    EXPECT_EQ(LoadProjectionFromDescription(d, record, database), E_FAIL);
    // The first four rows carry a valid datum kind and fail on the record or zone kind, which is
    // examined first. The last row passes that stage and fails on the datum, so nothing is stated
    // about its record.
    if (row.datumKind == kDatumMolodensky) {
      EXPECT_FALSE(record.HasDatum());  // stopped before any datum
    }
  }
}

TEST_F(ProjectionDescriptionTest, AnEmptyZoneNameLoadsUnderTheLoadName) {
  CSProProjectionRecord d = Zone();
  d.zoneName.Empty();
  EXPECT_EQ(RoundTrip(d).zoneName, kLoadProjectionZoneName);
}

TEST_F(ProjectionDescriptionTest, DatumGridTable) {
  struct Row {
    const char16_t* datum;
    // A latitude file that is already named turns the table off: in the second row "mine.dgf"
    // stays and the longitude remains empty, although the datum is in the table.
    const char16_t* latitudeIn;
    const char16_t* latitude;
    const char16_t* longitude;
    const char16_t* height;
  };
  const Row rows[] = {
      {u"NADCON (Michigan)", u"", u"conuslat.dgf", u"conuslon.dgf", u"keep.dgf"},
      {u"NADCON (Michigan)", u"mine.dgf", u"mine.dgf", u"", u"keep.dgf"},
      {u"NTF (GR3DF97A)", u"", u"frnclat.dgf", u"frnclon.dgf", u"frnchgt.dgf"},
      {u"FD89", u"", u"FD89LAT.DGF", u"FD89LON.DGF", u"keep.dgf"},
      {u"nadcon (michigan)", u"", u"", u"", u"keep.dgf"},  // names match exactly
  };
  for (const Row& row : rows) {
    // The height starts with a marker name, which tells a datum without a height grid, where it
    // stays, from one with a height grid, such as NTF, where it is replaced.
    CString latitude = row.latitudeIn, longitude, height = u"keep.dgf";
    LookUpDatumGridFiles(row.datum, latitude, longitude, height);
    EXPECT_EQ(latitude, row.latitude) << CString(row.datum).ToUtf8();
    EXPECT_EQ(longitude, row.longitude);
    EXPECT_EQ(height, row.height);
  }
}

// Computes the expected stored origins independently of the loader, compares them with the
// record's adjustments, then describes the record and expects the original origins again.
TEST_F(ProjectionDescriptionTest, CalibratedSitesStoreTheirOriginsThroughTheGroundShiftAndReadThemBack) {
  struct Row {
    const char* label;
    bool location;
    bool northingsSouth;
  };
  const Row rows[] = {{"ground set-up at a location", true, false},
                      {"ground set-up without a location", false, false},
                      {"location, northings to the south", true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    CSProProjectionRecord d = Site();
    d.northingsSouth = row.northingsSouth;
    // Both coordinates are set to null to mean that there is no location. The expected shift then
    // has scale 1, so the ground scale factor must have no effect on the origins.
    if (!row.location) d.projectLatitude = d.projectLongitude = kNullValue;
    CCorvaneProjectionRecord record;
    ASSERT_EQ(LoadProjectionFromDescription(d, record, database), S_OK);
    EXPECT_EQ(record.GetKeyNumber(), 42u);

    // The stored origin is G of the description's.
    GroundShift shift{d.northOffset, d.eastOffset, 0, 500000, 0, 500000, row.location ? d.groundScaleFactor : 1};
    // The scaling acts about the project location, whose grid position has to be known first. It
    // comes from the plain zone, with neither adjustment nor ground set-up to disturb it.
    if (row.location) {
      CCorvaneProjectionRecord plain;
      CSProProjectionRecord zone = Zone();
      // The orientation has to match the site's, since the location must be expressed in the same
      // grid; with northings counted south its northing has the opposite sign.
      zone.northingsSouth = row.northingsSouth;
      ASSERT_EQ(LoadProjectionFromDescription(zone, plain, database), S_OK);
      CProjectionTransformer transformer;
      long status = 0;
      ASSERT_EQ(transformer.Load(ComPtr<IDatabaseRecord>::Attach(plain.GetInterface()).Get(), status), S_OK);
      double z = 0;
      HRESULT result = S_OK;
      // Latitude and longitude go in as radians, and the resulting northing and easting are
      // written straight into the shift, replacing the false-origin values it started with.
      ASSERT_TRUE(transformer.Convert(kKindDatum, kKindGridNoGeoid, d.projectLatitude, d.projectLongitude, 0,
                                      shift.locationNorth, shift.locationEast, z, result));
      // Makes sure that the case can tell a scaled shift from an unscaled one: about 7600 m from
      // the false easting times 0.0002 gives about 1.5 m, above the limit of 1.
      EXPECT_GT(std::fabs((shift.falseEasting - shift.locationEast) * (shift.scale - 1)), 1);
    }
    bool inForce = false;
    // Filled first with the six horizontal values, two origins, two shifts, rotation and scale,
    // and then reused for the five vertical ones; the origins lie at 0 and 1 both times.
    double v[6];
    ASSERT_EQ(record.GetHorizontalAdjustment(inForce, v[0], v[1], v[2], v[3], v[4], v[5], true), S_OK);
    ASSERT_TRUE(inForce);
    EXPECT_NEAR(v[0], shift.North(d.horizontalOrigin1), 1e-6);
    EXPECT_NEAR(v[1], shift.East(d.horizontalOrigin2), 1e-6);
    ASSERT_EQ(record.GetVerticalAdjustment(inForce, v[0], v[1], v[2], v[3], v[4], true), S_OK);
    EXPECT_NEAR(v[0], shift.North(d.verticalOrigin1), 1e-6);
    EXPECT_NEAR(v[1], shift.East(d.verticalOrigin2), 1e-6);

    // The group name is taken before and after describing, because describing must leave the
    // record as it found it.
    CString groupBefore, groupAfter;
    ASSERT_EQ(record.GetZoneGroupName(groupBefore), S_OK);
    CSProProjectionRecord back;
    ASSERT_EQ(DescribeRecord(record, back), S_OK);
    // Reading the origins through a copy of the site leaves the site's own zone alone.
    ASSERT_EQ(record.GetZoneGroupName(groupAfter), S_OK);
    EXPECT_EQ(groupAfter, groupBefore);
    if (!row.location) d.projectHeight = kNullValue;  // no location: its height is not kept
    // The origins have been through the shift and its inverse. Near 5.2 million neighbouring
    // doubles are about 1e-9 apart, so the default tolerance would leave no room for rounding.
    ExpectSameSystem(back, d, 1e-6);
    EXPECT_NEAR(back.projectHeight, d.projectHeight, 1e-9);
  }
}

TEST_F(ProjectionDescriptionTest, GeoidAndZoneTextRoundTrip) {
  CSProProjectionRecord d = Site();
  // The null first origin alone marks the vertical adjustment as absent; the constant and slopes
  // from Site() are still set.
  d.verticalOrigin1 = kNullValue;  // a horizontal adjustment only
  d.projectLatitude = d.projectLongitude = kNullValue;  // no transformer needed to read the origins back
  d.geoidName = u"EGM96";
  d.geoidFile = u"egm96.ggf";
  d.zoneText2 = u"RD2004.sgf";
  CSProProjectionRecord back = RoundTrip(d);
  EXPECT_EQ(back.geoidName, u"EGM96");
  EXPECT_EQ(back.geoidFile, u"egm96.ggf");
  EXPECT_EQ(back.zoneText2, u"RD2004.sgf");
  EXPECT_EQ(back.verticalOrigin1, kNullValue);
  EXPECT_NE(back.horizontalOrigin1, kNullValue);
}

// Side 1 holds the projection and side 0 the localisation, and one description takes in both. The
// second half releases side 1 to show that the localisation block does not depend on it.
TEST_F(ProjectionDescriptionTest, TheEngineDescribesBothSides) {
  Engine engine;
  CCorvaneProjectionRecord site, local;
  ASSERT_EQ(LoadProjectionFromDescription(Site(), site, database), S_OK);
  // A localisation site: oblique stereographic about 47 N 9 E at a project height of 637.8137 m.
  const double k0 = (PrimeVerticalRadius(std::sin(47 * kDegree)) + 637.8137) / PrimeVerticalRadius(std::sin(47 * kDegree));
  // The project height enters the record just through this scale factor, (N + h) / N with N the
  // prime vertical radius at 47 degrees, here about 1.0000998.
  ASSERT_EQ(local.CreateObliqueStereographicZone(u"Local", {}, 47 * kDegree, 9 * kDegree, 100000, 100000, k0), S_OK);
  ASSERT_EQ(local.SetWgs84Datum(database), S_OK);
  ASSERT_EQ(local.SetHorizontalAdjustment(100010, 100020, 1, 2, 1e-4, 1.00002), S_OK);
  ASSERT_EQ(local.RenameWithGroup(u"Local", u"HDW Localization ZoneGroup"), S_OK);
  ASSERT_EQ(local.SetKeyNumber(7), S_OK);
  engine.AttachRecord(ComPtr<IDatabaseRecord>::Attach(site.GetInterface()).Get(), 1);
  engine.AttachRecord(ComPtr<IDatabaseRecord>::Attach(local.GetInterface()).Get(), 0);
  engine.SetActiveSide(1);
  engine.SetHeightMode(1);
  engine.SetDescriptionValue(3);

  CSProProjectionRecord d;
  ASSERT_TRUE(engine.Describe(d));
  EXPECT_EQ(d.activeSide, 1);
  EXPECT_EQ(d.heightMode, 1);
  EXPECT_EQ(d.descriptionValue, 3);
  EXPECT_EQ(d.projectionKey, 42);
  EXPECT_EQ(d.recordKind, kRecordKindCalibratedSite);
  EXPECT_NEAR(d.horizontalShift1, 12.5, 1e-9);
  EXPECT_EQ(d.localisationName, u"Local");
  EXPECT_EQ(d.localisationKey, 7);
  EXPECT_NEAR(d.localisationLatitude, 47 * kDegree, 1e-15);
  // The height was not stored as such, so it has to be worked back from the scale factor: (k0 - 1)
  // times a radius of about 6389.6 km gives 637.8137 m.
  EXPECT_NEAR(d.localisationHeight, 637.8137, 1e-6);
  EXPECT_NEAR(d.localisationHorizontal[0], 100010, 1e-9);
  // The block holds the origin, the shifts, the rotation and the scale in the order of
  // SetHorizontalAdjustment, so index 5 is the scale.
  EXPECT_NEAR(d.localisationHorizontal[5], 1.00002, 1e-15);
  EXPECT_EQ(d.localisationVertical[0], kNullValue);

  // Only the localisation side: its block, nothing of a projection record.
  engine.ReleaseSide(1);
  // The same description is used again on purpose: values left from the first call, such as the
  // site's record kind and the description value 3, have to be cleared.
  ASSERT_TRUE(engine.Describe(d));
  EXPECT_EQ(d.recordKind, 0);
  EXPECT_EQ(d.descriptionValue, -2);
  EXPECT_EQ(d.localisationName, u"Local");
}

TEST_F(ProjectionDescriptionTest, AProjectionSideThatCannotBeDescribedRecordsError1AndIsReleased) {
  Engine engine;
  // A zone group is a valid database record but no projection, so attaching it works and the
  // failure comes when the engine tries to describe it.
  ComPtr<IDatabaseRecord> group = MakeRecord(u"ZoneGroupRecord", u"Not a zone");
  engine.AttachRecord(group.Get(), 1);
  engine.SetActiveSide(1);
  CSProProjectionRecord d;
  EXPECT_FALSE(engine.Describe(d));
  EXPECT_EQ(engine.GetLastError(), kProjectionErrorRecordRead);
  EXPECT_EQ(engine.GetLastResult(), E_FAIL);
  EXPECT_FALSE(engine.HasActiveRecord());
}

// ---- job set-up record --------------------------------------------------------------------------------

std::int16_t Int16At(const JobSetupRecord& r, std::size_t offset) {
  // The low byte comes first. The cast restores the sign: the bytes FE FF give 0xFFFE, which is
  // -2.
  return static_cast<std::int16_t>(r[offset] | (r[offset + 1] << 8));
}
std::int32_t Int32At(const JobSetupRecord& r, std::size_t offset) {
  // Built from the highest byte down in an unsigned value, which keeps the shifts well defined.
  // 70000 is stored as 70 11 01 00.
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | r[offset + i];
  return static_cast<std::int32_t>(v);
}
double DoubleAt(const JobSetupRecord& r, std::size_t offset) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | r[offset + i];
  double d;
  // The bits are copied and not read through a double pointer, since the fields start at offsets
  // such as 406 that are not multiples of 8.
  std::memcpy(&d, &v, 8);
  return d;
}
std::u16string TextAt(const JobSetupRecord& r, std::size_t offset) {
  std::u16string text;
  // Reads 16-bit units up to a zero unit and has no other limit, so the field must be terminated.
  for (std::size_t i = offset; Int16At(r, i) != 0; i += 2) text.push_back(static_cast<char16_t>(Int16At(r, i)));
  return text;
}

TEST(JobSetupRecordTest, EveryFieldSitsAtItsOffset) {
  CSProProjectionRecord d;
  d.activeSide = 1;
  d.heightMode = 1;
  d.recordKind = kRecordKindCalibratedSite;
  d.descriptionValue = 3;
  d.zoneGroupName = u"Group";
  d.recordName = u"Site";
  d.zoneName = u"Zone";
  d.datumName = u"Datum";
  d.ellipsoidName = u"Ellipse";
  d.geoidName = u"Geoid";
  d.zoneKind = kZoneTransverseMercator;
  d.centralLatitude = 0.1;
  d.southernParallel = 0.9;
  d.originType = 1;
  d.systemType = 4;
  d.northShiftGridFile = u"north.grd";
  d.eastShiftGridFile = u"east.grd";
  d.eastingsWest = true;
  d.groundSetUp = true;
  d.projectLatitude = 0.8;
  d.eastOffset = -40;
  d.datumKind = kDatumSevenParameter;
  d.semiMajorAxis = 6378388;
  d.inverseFlattening = 297;
  d.rotationX = 1e-6;
  d.datumScale = 1.0000024;
  d.gridDatumLatitudeFile = u"lat.dgf";
  d.gridDatumLongitudeFile = u"lon.dgf";
  d.gridDatumHeightFile = u"hgt.dgf";
  d.projectionKey = 70000;
  d.horizontalOrigin1 = 5206000;
  d.verticalSlope2 = -2e-5;
  d.geoidFile = u"egm96.ggf";
  d.zoneText2 = u"RD2004.sgf";
  d.localisationName = u"Local";
  d.localisationKey = -3;
  d.localisationLatitude = 0.82;
  d.localisationHorizontal[0] = 100010;
  d.localisationVertical[4] = 3e-5;

  JobSetupRecord r;
  r.fill(0);
  CString second;
  CopyDescriptionToSetupRecord(d, r, second);
  // This text has no place in the record and is handed back through the third argument.
  EXPECT_EQ(second, u"RD2004.sgf");

  struct IntField {
    std::size_t offset;
    int size, value;
  };
  // 70000 does not fit in 16 bits and so proves the key's full width, and -3 proves the sign.
  // Offsets 480 and 482 belong to fields not set above and hold -2.
  const IntField ints[] = {{0, 2, 1},        {2, 2, 1},      {4, 2, 0x2001},     {6, 2, 3},     {404, 2, 0x80E},
                           {478, 2, 1},      {480, 2, -2},   {482, 2, -2},       {484, 2, 4},   {1582, 2, 515},
                           {3222, 4, 70000}, {3902, 4, -3}};
  for (const IntField& f : ints)
    EXPECT_EQ(f.size == 2 ? Int16At(r, f.offset) : Int32At(r, f.offset), f.value) << f.offset;
  // Four flags of one byte each; just the last two, eastings west and ground set-up, were set
  // above.
  const std::size_t bytes[] = {1530, 1531, 1532, 1533};
  const int byteValues[] = {0, 0, 1, 1};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(r[bytes[i]], byteValues[i]) << bytes[i];
  struct TextField {
    std::size_t offset;
    const char16_t* text;
  };
  // The offsets show the field sizes. Names are 66 bytes apart, room for 32 characters and a zero;
  // file names take 522 bytes, 260 characters and a zero, as from 486 to 1008.
  const TextField texts[] = {{8, u"Group"},        {74, u"Site"},       {140, u"Zone"},      {206, u"Datum"},
                             {272, u"Ellipse"},    {338, u"Geoid"},     {486, u"north.grd"}, {1008, u"east.grd"},
                             {1656, u"lat.dgf"},   {2178, u"lon.dgf"},  {2700, u"hgt.dgf"},  {3314, u"egm96.ggf"},
                             {3836, u"Local"}};
  for (const TextField& f : texts) EXPECT_EQ(TextAt(r, f.offset), f.text) << f.offset;
  struct DoubleField {
    std::size_t offset;
    double value;
  };
  // Offsets are written as the start of a block plus 8 bytes for each double: 406 + 64 is the
  // ninth zone value. Values not set above come out as null, except the ground scale factor at
  // 1534 + 24, which is 1.
  const DoubleField doubles[] = {
      {406, 0.1},       {406 + 8, kNullValue},   {406 + 64, 0.9},  {1534, 0.8},          {1534 + 40, -40},
      {1534 + 24, 1.0}, {1584, 6378388},         {1592, 297},      {1600, 1e-6},         {1600 + 48, 1.0000024},
      {3226, 5206000},  {3226 + 80, -2e-5},      {3906, 0.82},     {3906 + 24, 100010},  {3906 + 104, 3e-5},
      {3906 + 16, kNullValue}};
  for (const DoubleField& f : doubles) EXPECT_EQ(DoubleAt(r, f.offset), f.value) << f.offset;
}

TEST(JobSetupRecordTest, LongTextsAreCutAndThePaddingIsLeftAsItWas) {
  CSProProjectionRecord d;
  d.recordName = u"0123456789012345678901234567890123456789";  // 40 characters
  d.zoneName = u"Short";
  d.geoidFile = CString(std::u16string(300, u'g'));
  JobSetupRecord r;
  // A fill other than zero makes it visible which bytes the copy wrote.
  r.fill(0xAB);
  CString second;
  CopyDescriptionToSetupRecord(d, r, second);
  // 32 of the 40 characters remain, and TextAt stops there only because the cut text still gets
  // its zero.
  EXPECT_EQ(TextAt(r, setup_record::kRecordName), u"01234567890123456789012345678901");
  EXPECT_EQ(TextAt(r, setup_record::kGeoidFile).size(), 260u);
  // "Short" and its zero, then the target's own bytes up to the next field.
  EXPECT_EQ(r[setup_record::kZoneName + 12], 0xAB);
  // The last byte of the zone name's field: the copy ends with the text's zero and does not clear
  // the rest.
  EXPECT_EQ(r[setup_record::kDatumName - 1], 0xAB);
  // An empty text still writes its zero; otherwise the fill bytes would be read as characters.
  EXPECT_EQ(TextAt(r, setup_record::kDatumName), u"");
}

}  // namespace
}  // namespace marvek::coordsys::test
