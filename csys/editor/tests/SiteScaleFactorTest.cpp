// The site's ground scale factor at its location through the transformer component, against
// PROJ's point scale on the zone's ellipsoid.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <typeinfo>
#include <filesystem>
#include <string>
#include <tuple>

#include "csys/database/ComponentAccess.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KartlibDatabase.h"
#include "csys/database/ZoneKinds.h"
#include "csys/database/ZoneRecord.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/records/SiteScaleFactor.h"
#include "csys/editor/tests/EditorTestSupport.h"
#include "csys/geodetic/lib/tests/GridFixture.h"
#include "outside/csdb/tests/RecordTestSupport.h"
#include "platform/testing/TestSupport.h"

#ifdef MARVEK_HAVE_PROJ
#include <proj.h>
#endif

namespace kartdb_editor_test {
namespace {

// Checks the factor ComputeGroundScaleFactor gives for a zone against a value worked out
// separately from PROJ's point scale and an earth radius. The expected value is 1 / (k * R / (R +
// h)), with k from PROJ and R from the zone's ellipsoid. The fixture registers the transformer
// component and holds a small database of two zones; one test opens the seed database instead and
// walks its zones. Angles reach the function in radians with latitude first, while PROJ takes
// longitude first. The last two tests do without PROJ and cover a failed computation and heights
// above a geoid.
constexpr double kDegree = 0.017453292519943295;
constexpr double kA = 6378388.0;
// First eccentricity squared as (2 - f) * f with f = 1/297, about 0.0067227. It must describe the
// same ellipsoid as the record built in Zone and +ellps=intl, or the expected radius is wrong.
constexpr double kE2 = (2 - 1 / 297.0) / 297.0;

// A transverse Mercator zone (3 degrees east, 0.9996) and a conic zone on two parallels on
// International 1924 through a datum with no shifts, their geoid a grid whose file is not there.
struct Zone {
  tKartlibDatabase database;
  tTransverseMercatorZoneRecord* zone = nullptr;
  tLambertTwoParallelZoneRecord* conic = nullptr;
  tGeoidGridRecord* grid = nullptr;
  // Built from the bottom up because records point at one another: ellipsoid, datum, grid and
  // group come before the zones. The struct itself deletes none of them; zone, conic and grid are
  // kept for the tests to reach the records.
  Zone() {
    auto* ellipsoid = new tEllipsoidRecord(tWString(u"International"), tString("INTL"), false, -1, kA, 297.0);
    database.AddRecord(ellipsoid);
    auto* datum = new tMolodenskyRecord(tWString(u"ED50"), tString("ED50"), false, -1);
    datum->ellipsoid.record = ellipsoid;
    database.AddRecord(datum);
    grid = new tGeoidGridRecord(tWString(u"Missing"), tString("MISSING"), false, -1);
    database.AddRecord(grid);
    auto* group = new tZoneGroupRecord(tWString(u"UTM"), tString("UTM"), false, -1);
    database.AddRecord(group);
    ZoneCommonValues common;
    common.name = tWString(u"ED50 / UTM 31N");
    common.exportName = tString("ED50UTM31");
    common.zoneGroup = group;
    common.datum = datum;
    common.geoid = grid;
    // The false northing comes before the false easting: 0.0 then 500000.0 here, 6600000.0 then
    // 700000.0 for the conic. The PROJ strings below give them the other way round, as +x_0 and
    // +y_0.
    zone = new tTransverseMercatorZoneRecord(common, 0.0, 3 * kDegree, 0.0, 500000.0, 0.9996);
    database.AddRecord(zone);
    // The same common values serve again with new names, so both zones share the group, the datum
    // and the geoid.
    common.name = tWString(u"ED50 / Conic");
    common.exportName = tString("ED50LCC");
    conic = new tLambertTwoParallelZoneRecord(common, 46.5 * kDegree, 3 * kDegree, 49 * kDegree, 44 * kDegree, 6600000.0,
                                              700000.0);
    database.AddRecord(conic);
  }
};

class SiteScaleFactorTest : public ::testing::Test {
 protected:
  // The computation goes through the transformer component, so its class must be registered before
  // a test asks for a factor.
  SiteScaleFactorTest() {
    RegisterComponent();
    RegisterServer(u"Corvane.Core.Geodetic.CoordinateTransformer", MARVEK_TRANSFORMER_LIBRARY);
  }
  // The body runs before z is destroyed, and also after a test that ended early on an ASSERT.
  ~SiteScaleFactorTest() override { ReleaseClassFactoryCache(); }
  // GoogleTest makes a new fixture for each test, so a grid file name set in one test does not
  // reach the next.
  Zone z;
};

TEST_F(SiteScaleFactorTest, OneOverTheCombinedFactorAgreesWithProj) {
#ifndef MARVEK_HAVE_PROJ
  GTEST_SKIP() << "PROJ is not installed";
#else
  PJ_CONTEXT* context = proj_context_create();
  // No geoid at all, so h counts from the ellipsoid. A default choice would take the zone's own
  // geoid, whose file is missing, and the call would fail.
  const SiteReferenceChoice none{false, nullptr};
  struct Case {
    const tKartlibDatabaseRecord* zone;
    const char* proj;
  } cases[] = {
      {z.zone, "+proj=tmerc +lat_0=0 +lon_0=3 +k=0.9996 +x_0=500000 +y_0=0 +ellps=intl"},
      {z.conic, "+proj=lcc +lat_0=46.5 +lon_0=3 +lat_1=49 +lat_2=44 +x_0=700000 +y_0=6600000 +ellps=intl"},
  };
  for (const Case& c : cases) {
    PJ* projection = proj_create(context, c.proj);
    ASSERT_NE(projection, nullptr) << c.proj;
    // The first element fixes the list's type as a tuple of doubles. At 45, 3, 0 the point lies on
    // the central meridian at zero height, so the transverse factor is simply 1 / 0.9996 =
    // 1.00040016.
    for (auto [lat, lon, h] : {std::tuple{45.0, 3.0, 0.0}, {50.0, 6.0, 1500.0}, {38.5, -1.2, 250.0}, {52.0, 8.9, -30.0}}) {
      // Real factors lie near 1, so -7 shows up at once if the call returns S_OK without writing a
      // result.
      double factor = -7;
      ASSERT_EQ(ComputeGroundScaleFactor(*c.zone, SiteReferenceChoice{}, none, lat * kDegree, lon * kDegree, h, factor), S_OK)
          << c.proj << " " << lat;
      const PJ_FACTORS f = proj_factors(projection, proj_coord(proj_torad(lon), proj_torad(lat), 0, 0));
      const double s = std::sin(lat * kDegree);
      // Gaussian mean radius, the square root of the meridian radius times the prime vertical
      // radius. At 45 degrees it is about 6378352 m.
      const double radius = kA * std::sqrt(1 - kE2) / (1 - kE2 * s * s);
      // Both projections are conformal, so the meridional scale holds in every direction and no
      // azimuth is needed.
      EXPECT_NEAR(factor, 1 / (f.meridional_scale * radius / (radius + h)), 1e-9) << c.proj << " " << lat;
    }
    proj_destroy(projection);
  }
  proj_context_destroy(context);
#endif
}

// Reads the parameters back from the records and hands them to PROJ as numbers, so angle units,
// parallels and false origins of real zones are tested too.
TEST_F(SiteScaleFactorTest, TheSeedDatabasesZonesAgreeWithProj) {
#ifndef MARVEK_HAVE_PROJ
  GTEST_SKIP() << "PROJ is not installed";
#else
  const std::filesystem::path seed = marvek::testing::BinaryDir() / "bin" / "template.cst";
  if (!std::filesystem::exists(seed)) GTEST_SKIP() << "no seed database at " << seed;
  CKARTDBDoc2 document;
  document.csibVersion = 10.3;
  ASSERT_TRUE(document.OnOpenDocument(CString(marvek::Utf8ToUtf16(seed.string()).c_str())));
  PJ_CONTEXT* context = proj_context_create();
  const SiteReferenceChoice none{false, nullptr};
  int transverse = 0, conic = 0;
  const tValueDynamicArray zones = document.database->GetZones();
  for (uint32_t i = 0; i < zones.GetCount(); ++i) {
    const tKartlibDatabaseRecord* record = zones[i];
    const auto* zone = dynamic_cast<const tProjectionZoneRecord*>(record);
    // The exact type is compared because a class derived from either record could be another
    // projection, which the two PROJ strings would not describe. The null test must come first:
    // typeid of a dereferenced null pointer throws.
    const bool isTransverse = zone && typeid(*zone) == typeid(tTransverseMercatorZoneRecord);
    const bool isConic = zone && typeid(*zone) == typeid(tLambertTwoParallelZoneRecord);
    if (!isTransverse && !isConic) continue;
    // A dynamic_cast of null gives null, so a zone without a datum, or with one of another kind,
    // falls through to the skip below.
    const auto* datum = dynamic_cast<const tDatumConversionRecord*>(zone->datum.record);
    const auto* ellipsoid = datum ? dynamic_cast<const tEllipsoidRecord*>(datum->ellipsoid.record) : nullptr;
    if (!ellipsoid) continue;
    const double a = ellipsoid->semiMajorAxis, b = EllipsoidSemiMinorAxis(*ellipsoid);
    const double e2 = 1 - (b * b) / (a * a);
    // For angles alone, which the records keep in radians and PROJ strings need in degrees. Scale
    // and false origins are passed as stored.
    auto degrees = [&](ZoneField field) { return zone->Value(field) / kDegree; };
    // A %.15g number takes at most 22 characters, so the longer string, eight numbers and about 60
    // characters of text, stays well under 400.
    char definition[400];
    if (isTransverse)
      std::snprintf(definition, sizeof definition, "+proj=tmerc +lat_0=%.15g +lon_0=%.15g +k=%.15g +x_0=%.15g +y_0=%.15g +a=%.15g +b=%.15g",
                    degrees(ZoneField::kCentralLatitude), degrees(ZoneField::kCentralLongitude),
                    zone->Value(ZoneField::kScaleFactor), zone->Value(ZoneField::kFalseEasting),
                    zone->Value(ZoneField::kFalseNorthing), a, b);
    else
      std::snprintf(definition, sizeof definition,
                    "+proj=lcc +lat_0=%.15g +lon_0=%.15g +lat_1=%.15g +lat_2=%.15g +x_0=%.15g +y_0=%.15g +a=%.15g +b=%.15g",
                    degrees(ZoneField::kCentralLatitude), degrees(ZoneField::kCentralLongitude),
                    degrees(ZoneField::kNorthernParallel), degrees(ZoneField::kSouthernParallel),
                    zone->Value(ZoneField::kFalseEasting), zone->Value(ZoneField::kFalseNorthing), a, b);
    // Near the zone's origin, where the zone is used.
    const double lat = std::clamp(degrees(ZoneField::kCentralLatitude) + 0.5, -80.0, 80.0);
    // Off the central meridian, so that the transverse scale depends on the distance from it and
    // not on the scale factor alone.
    const double lon = degrees(ZoneField::kCentralLongitude) + 1.0;
    const double h = 150.0;
    double factor = -7;
    // Datums whose shift files are not here cannot be set up; the zones on them are left out.
    if (FAILED(ComputeGroundScaleFactor(*zone, SiteReferenceChoice{}, none, lat * kDegree, lon * kDegree, h, factor))) continue;
    PJ* projection = proj_create(context, definition);
    ASSERT_NE(projection, nullptr) << definition;
    const PJ_FACTORS f = proj_factors(projection, proj_coord(proj_torad(lon), proj_torad(lat), 0, 0));
    proj_destroy(projection);
    const double s = std::sin(lat * kDegree);
    const double radius = a * std::sqrt(1 - e2) / (1 - e2 * s * s);
    EXPECT_NEAR(factor, 1 / (f.meridional_scale * radius / (radius + h)), 1e-9)
        << marvek::Utf16ToUtf8(zone->name.GetString()) << ": " << definition;
    (isTransverse ? transverse : conic) += 1;
  }
  proj_context_destroy(context);
  // Zones may be skipped in three places above. Without these counts the test would pass even if
  // no zone had been compared.
  EXPECT_GT(transverse, 0) << "no transverse Mercator zone of the seed could be computed";
  EXPECT_GT(conic, 0) << "no conic zone of the seed could be computed";
#endif
}

// Here the geoid choice is the default one, not none, which is what makes the call fail. The exact
// comparison is right because the variable must not be written at all.
TEST_F(SiteScaleFactorTest, AFailedComputationKeepsTheFactor) {
  // The system's own geoid has no file: the transformer refuses the system.
  double factor = 0.99987;
  EXPECT_TRUE(FAILED(ComputeGroundScaleFactor(*z.zone, SiteReferenceChoice{}, SiteReferenceChoice{}, 45 * kDegree,
                                              3 * kDegree, 0, factor)));
  EXPECT_EQ(factor, 0.99987);
}

TEST_F(SiteScaleFactorTest, WithAGeoidTheHeightIsAboveIt) {
  // A geoid 30 m above the ellipsoid over the zone's area.
  const std::filesystem::path folder = marvek::testing::MakeTempSubdir("site-scale-geoid");
  // Every node holds the same value, so interpolation between nodes gives 30 as well, whatever the
  // position.
  gridtest::GridSpec spec = gridtest::Regular(30, -10, 1, 41, 31);
  spec.value = [](int, int) { return 30.0; };
  marvek::testing::WriteFile(folder / "n30.ggf", gridtest::MakeGrid(spec));
  marvek::csdb::test::GeoDataFolder geoData(folder);
  // The zone's geoid is this very record, so naming the file here also repairs the system's own
  // choice. Both cases below therefore read the same grid, once through the zone and once as an
  // explicit choice.
  z.grid->gridFileName = tWString(u"n30.ggf");
  const SiteReferenceChoice none{false, nullptr};
  struct Case {
    const char* what;
    SiteReferenceChoice geoid;
  } cases[] = {{"the system's own", SiteReferenceChoice{}}, {"chosen", SiteReferenceChoice{false, z.grid}}};
  for (const Case& c : cases) {
    for (auto [lat, lon, h] : {std::tuple{45.0, 3.0, 0.0}, {50.0, 6.0, 1500.0}}) {
      double withGeoid = 0, above = 0;
      ASSERT_EQ(ComputeGroundScaleFactor(*z.zone, SiteReferenceChoice{}, c.geoid, lat * kDegree, lon * kDegree, h, withGeoid),
                S_OK)
          << c.what;
      // The same point without a geoid, with the separation added by hand: 1500 m above the geoid
      // is 1530 m above the ellipsoid.
      ASSERT_EQ(ComputeGroundScaleFactor(*z.zone, SiteReferenceChoice{}, none, lat * kDegree, lon * kDegree, h + 30, above),
                S_OK);
      // Ignoring the geoid would shift the factor by about 30 / 6378000 = 4.7e-6, far more than
      // the tolerance.
      EXPECT_NEAR(withGeoid, above, 1e-12) << c.what << " " << lat;
    }
  }
}

}  // namespace
}  // namespace kartdb_editor_test
