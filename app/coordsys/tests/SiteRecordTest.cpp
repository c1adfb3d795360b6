// Site parts of the projection record: adjustments written to zones and sites (with the mirror of
// grids counting south or west), the ground set-up and its conversion of origins on read, and the
// comparison of two coordinate systems.

#include <gtest/gtest.h>

#include <functional>

#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/engine/ProjectionTransformer.h"
#include "app/coordsys/records/CorvaneProjectionRecord.h"
#include "app/coordsys/tests/ComponentTestSupport.h"

namespace marvek::coordsys::test {
namespace {

using namespace marvek::csdb;
using com::ComPtr;

// Exercises the site side of a projection record: values go in through CCorvaneProjectionRecord
// and are checked through its getters and, for the stored form, through the site component's own
// properties. Most tests start from MakeZone, whose false origin is the pair below, so expected
// mirrored or ground-scaled origins can be computed from the same two numbers. SiteOf leads from a
// record to the component behind it once a setter has turned the zone into a site. The comparison
// tests hand rows to Compare, which builds two equal systems, lets the row change them and checks
// the verdict.
constexpr double kFalseNorthing = 5000, kFalseEasting = 3000;

// The component's WGS 1984 datum record, and its ellipsoid's values.
ComPtr<IDatumRecord> Wgs84Datum() {
  ComPtr<IDatumRecord> datum;
  // ASSERT_EQ returns without a value and so needs a void function; this one returns the datum,
  // hence EXPECT_EQ.
  EXPECT_EQ(CreateDatabaseObject(u"WGS84DatumRecord", datum), S_OK);
  return datum;
}

struct EllipsoidValues {
  double axis = 0, inverseFlattening = 0;
};

// Takes the numbers from the component itself, so that a custom ellipsoid built from them equals
// that of the WGS 1984 datum record and a comparison can turn on the datum alone. The datum hands
// out its ellipsoid as a bare IUnknown, so the ellipsoid interface has to be queried first.
EllipsoidValues ReadWgs84Ellipsoid() {
  ComPtr<IUnknown> object;
  Wgs84Datum()->get_Ellipsoid(object.Put());
  ComPtr<IEllipsoidRecord> ellipsoid;
  EXPECT_EQ(QueryInterfaceAs(object.Get(), ellipsoid.Put()), S_OK);
  EllipsoidValues values;
  ellipsoid->get_SemiMajorAxis(&values.axis);
  ellipsoid->get_InverseFlattening(&values.inverseFlattening);
  return values;
}


// Read once, after the first test registered the components.
const EllipsoidValues& Wgs84Ellipsoid() {
  // A local static is filled on the first call. A constant at namespace scope would be filled
  // before any fixture had run, when the component could not be created yet.
  static const EllipsoidValues values = ReadWgs84Ellipsoid();
  return values;
}

// Fetches the zone component behind a record, for calls such as SetAzimuthSystem that take the
// component instead of the record.
ComPtr<IZoneRecord> Zone(const CCorvaneProjectionRecord& record) {
  ComPtr<IZoneRecord> zone;
  EXPECT_EQ(record.GetZone(zone.Put()), S_OK);
  return zone;
}

// Exchanges the datum inside the record's existing datum reference and leaves the zone parameters
// alone. A failed ASSERT in here ends this function but not the test that called it.
void SetWgs84(CCorvaneProjectionRecord& record) {
  ComPtr<IGeodeticReference> reference;
  ASSERT_EQ(record.GetDatumReference(reference.Put()), S_OK);
  ASSERT_EQ(reference->put_Datum(Wgs84Datum().Get()), S_OK);
}

// The helpers are public and static because Compare, a free function outside the fixture, builds
// its zones with MakeZone too.
class SiteRecordTest : public ComponentTest {
 public:
  // A transverse Mercator zone on a zero Molodensky datum with the WGS 84 ellipsoid.
  static CCorvaneProjectionRecord MakeZone(const ZoneOrientation& orientation = {}) {
    CCorvaneProjectionRecord zone;
    EXPECT_EQ(zone.CreateTransverseMercatorZone(u"TM", orientation, 0, 0.157079632679, kFalseNorthing, kFalseEasting,
                                                0.9996),
              S_OK);
    EXPECT_EQ(zone.CreateMolodenskyDatum(u"Zero", 0, 0, 0, 1), S_OK);
    EXPECT_EQ(zone.CreateEllipsoid(u"WGS 84", Wgs84Ellipsoid().axis, Wgs84Ellipsoid().inverseFlattening), S_OK);
    return zone;
  }
  // Attach takes over the reference that GetInterface hands out, so it is released once when the
  // temporary pointer goes. The query for the site interface fails while the record is still a
  // plain zone, so a test must write an adjustment or a ground set-up first.
  static ComPtr<IZoneBasedSiteRecord> SiteOf(const CCorvaneProjectionRecord& record) {
    ComPtr<IZoneBasedSiteRecord> site;
    EXPECT_EQ(ComPtr<IDatabaseRecord>::Attach(record.GetInterface()).As(site), S_OK);
    return site;
  }
};

TEST_F(SiteRecordTest, AnAdjustmentTurnsAZoneIntoASiteThatKeepsItsKeyNumber) {
  CCorvaneProjectionRecord record = MakeZone();
  // Held from before the adjustment: afterwards the record's handle leads to the new site, and
  // this pointer is what proves that the site refers to the same zone and not to a copy.
  auto zone = ComPtr<IDatabaseRecord>::Attach(record.GetInterface());
  ASSERT_EQ(record.SetKeyNumber(42), S_OK);
  // Starts at the opposite of the expected answer, so the check also shows that the call wrote its
  // output.
  bool inForce = true;
  ASSERT_EQ(record.HasHorizontalAdjustment(inForce), S_OK);
  EXPECT_FALSE(inForce);  // a zone has none
  ASSERT_EQ(record.SetHorizontalAdjustment(100, 200, 1, 2, 0.001, 1.00001), S_OK);
  EXPECT_TRUE(record.IsSite());
  EXPECT_EQ(record.GetKeyNumber(), 42u);
  ComPtr<IZoneBasedSiteRecord> site = SiteOf(record);
  VARIANT_BOOL follows = VARIANT_FALSE;
  site->get_GeoidFollowsZone(&follows);
  EXPECT_EQ(follows, VARIANT_TRUE);
  // COM guarantees equal pointers for one object only when both were queried as IUnknown. Both
  // sides are therefore queried before they are compared; pointers to other interfaces may differ
  // for the same object.
  ComPtr<IUnknown> siteZone, siteZoneIdentity, zoneIdentity;
  site->get_Zone(siteZone.Put());
  siteZone.As(siteZoneIdentity);
  zone.As(zoneIdentity);
  EXPECT_EQ(siteZoneIdentity.Get(), zoneIdentity.Get());
  ASSERT_EQ(record.HasHorizontalAdjustment(inForce), S_OK);
  EXPECT_TRUE(inForce);
  // The two adjustments are independent: writing the horizontal one leaves the vertical one out of
  // force.
  ASSERT_EQ(record.HasVerticalAdjustment(inForce), S_OK);
  EXPECT_FALSE(inForce);

  // Writing again keeps the same site.
  ASSERT_EQ(record.SetVerticalAdjustment(100, 200, 0.5, 0.001, -0.002), S_OK);
  ComPtr<IUnknown> before, after;
  site.As(before);
  SiteOf(record).As(after);
  EXPECT_EQ(after.Get(), before.Get());
  EXPECT_EQ(record.GetKeyNumber(), 42u);
  // A datum record is neither a zone nor a site, so there is nothing to turn into a site and the
  // setter fails.
  CCorvaneProjectionRecord datum(MakeRecord(u"MolodenskyDatumRecord", u"D").Get());
  EXPECT_EQ(datum.SetHorizontalAdjustment(1, 2, 3, 4, 5, 6), E_FAIL);
}

TEST_F(SiteRecordTest, ANullValueClearsTheAdjustmentInstead) {
  CCorvaneProjectionRecord record = MakeZone();
  ASSERT_EQ(record.SetHorizontalAdjustment(100, 200, 1, 2, 0.001, 1.00001), S_OK);
  ASSERT_EQ(record.SetVerticalAdjustment(100, 200, 0.5, 0.001, -0.002), S_OK);
  // One null among the six values is enough: the setter still returns S_OK, but takes the
  // adjustment out of force instead of storing the other five.
  ASSERT_EQ(record.SetHorizontalAdjustment(100, 200, kNullValue, 2, 0.001, 1.00001), S_OK);
  // The literal -1e8 counts as null as well, here in a slope and not in the first value.
  ASSERT_EQ(record.SetVerticalAdjustment(100, 200, 0.5, -1e8, -0.002), S_OK);
  bool horizontal = true, vertical = true;
  record.HasHorizontalAdjustment(horizontal);
  record.HasVerticalAdjustment(vertical);
  EXPECT_FALSE(horizontal);
  EXPECT_FALSE(vertical);
  // The sevens are markers: with no adjustment in force the getter succeeds, reports false and
  // leaves the first value as it was.
  double values[6] = {7, 7, 7, 7, 7, 7};
  bool inForce = true;
  ASSERT_EQ(record.GetHorizontalAdjustment(inForce, values[0], values[1], values[2], values[3], values[4], values[5],
                                           true),
            S_OK);
  EXPECT_FALSE(inForce);
  EXPECT_EQ(values[0], 7);
  ASSERT_EQ(record.SetHorizontalAdjustment(1, 2, 3, 4, 5, 6), S_OK);
  ASSERT_EQ(record.ClearHorizontalAdjustment(), S_OK);
  record.HasHorizontalAdjustment(horizontal);
  EXPECT_FALSE(horizontal);
}

// The mirror reflects an origin about the false origin: stored = 2 * false - written, so northing
// 1000 becomes 10000 - 1000 = 9000 and easting 2000 becomes 6000 - 2000 = 4000. Translations and
// slopes are directions, so they just change sign. Each axis is mirrored on its own.
TEST_F(SiteRecordTest, GridsCountingSouthOrWestAreStoredMirrored) {
  struct Row {
    const char* label;
    // The flags stand in the order south azimuth, northings south, eastings west. The last row
    // also turns the azimuth, and the northings stay as written, so that flag plays no part in the
    // mirror.
    ZoneOrientation orientation;
    double storedNorth, storedEast, storedTranslationNorth, storedSlopeEast;
  };
  // Written: origin (1000, 2000), translation (10, 20), slopes (0.01, 0.02).
  const Row rows[] = {
      {"neither", {false, false, false}, 1000, 2000, 10, 0.02},
      {"both", {false, true, true}, 2 * kFalseNorthing - 1000, 2 * kFalseEasting - 2000, -10, -0.02},
      {"northings south", {false, true, false}, 2 * kFalseNorthing - 1000, 2000, -10, 0.02},
      {"eastings west", {true, false, true}, 1000, 2 * kFalseEasting - 2000, 10, -0.02},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    CCorvaneProjectionRecord record = MakeZone(row.orientation);
    ASSERT_EQ(record.SetHorizontalAdjustment(1000, 2000, 10, 20, 0.001, 1.00001), S_OK);
    ASSERT_EQ(record.SetVerticalAdjustment(1000, 2000, 0.5, 0.01, 0.02), S_OK);
    ComPtr<IZoneBasedSiteRecord> site = SiteOf(record);
    double value = 0;
    site->get_HorizontalOriginNorth(&value);
    EXPECT_EQ(value, row.storedNorth);
    site->get_HorizontalOriginEast(&value);
    EXPECT_EQ(value, row.storedEast);
    site->get_TranslationNorth(&value);
    EXPECT_EQ(value, row.storedTranslationNorth);
    site->get_VerticalOriginNorth(&value);
    EXPECT_EQ(value, row.storedNorth);
    site->get_SlopeEast(&value);
    EXPECT_EQ(value, row.storedSlopeEast);
    // The rotation is stored as written in all four rows, even where one axis is mirrored.
    site->get_Rotation(&value);
    EXPECT_EQ(value, 0.001);

    bool inForce = false;
    double h[6], v[5];
    // Reading mirrors a second time, which undoes the first: 10000 - 9000 = 1000. These whole
    // numbers are exact in a double, so EXPECT_EQ will do. The final true asks for the origins
    // without the ground conversion.
    ASSERT_EQ(record.GetHorizontalAdjustment(inForce, h[0], h[1], h[2], h[3], h[4], h[5], true), S_OK);
    EXPECT_TRUE(inForce);
    EXPECT_EQ(h[0], 1000);
    EXPECT_EQ(h[1], 2000);
    EXPECT_EQ(h[2], 10);
    EXPECT_EQ(h[3], 20);
    EXPECT_EQ(h[5], 1.00001);
    ASSERT_EQ(record.GetVerticalAdjustment(inForce, v[0], v[1], v[2], v[3], v[4], true), S_OK);
    EXPECT_TRUE(inForce);
    EXPECT_EQ(v[0], 1000);
    EXPECT_EQ(v[2], 0.5);
    EXPECT_EQ(v[3], 0.01);
    EXPECT_EQ(v[4], 0.02);
  }
}

// With a false origin of zero the mirror is a plain change of sign: 2 * 0 - 1000 = -1000. Reading
// gives 1000 again even with the ground conversion asked for, as no ground set-up exists.
TEST_F(SiteRecordTest, SouthNorthingsStoreMinus1000For1000) {
  CCorvaneProjectionRecord record;
  ASSERT_EQ(record.CreateTransverseMercatorZone(u"S", {false, true, false}, 0, 0, 0, 0, 1), S_OK);
  ASSERT_EQ(record.SetHorizontalAdjustment(1000, 0, 0, 0, 0, 1), S_OK);
  double stored = 0;
  SiteOf(record)->get_HorizontalOriginNorth(&stored);
  EXPECT_EQ(stored, -1000);
  bool inForce = false;
  double h[6];
  ASSERT_EQ(record.GetHorizontalAdjustment(inForce, h[0], h[1], h[2], h[3], h[4], h[5], false), S_OK);
  EXPECT_EQ(h[0], 1000);
}

TEST_F(SiteRecordTest, OriginsReadThroughTheGroundSetUp) {
  CCorvaneProjectionRecord record = MakeZone();
  ASSERT_EQ(record.SetHorizontalAdjustment(1000, 2000, 10, 20, 0.001, 1.00001), S_OK);
  bool inForce = false;
  double h[6];
  // Without a ground set-up the origins come back as stored.
  ASSERT_EQ(record.GetHorizontalAdjustment(inForce, h[0], h[1], h[2], h[3], h[4], h[5], false), S_OK);
  EXPECT_EQ(h[0], 1000);
  EXPECT_EQ(h[1], 2000);

  // Offsets and a scale without a ground origin: the false origin stands for it.
  ASSERT_EQ(record.SetGroundSetup(true, kNullValue, kNullValue, kNullValue, 3, 4, 1.0002), S_OK);
  // The offsets are taken off: 1000 - 3 = 997 and 2000 - 4 = 1996. The scale adds nothing, because
  // the distance from the false origin to itself is zero: (5000 - 5000) * 0.0002 = 0.
  ASSERT_EQ(record.GetHorizontalAdjustment(inForce, h[0], h[1], h[2], h[3], h[4], h[5], false), S_OK);
  EXPECT_EQ(h[0], 997);
  EXPECT_EQ(h[1], 1996);
  // With true the ground set-up is passed over and the written origin comes back.
  ASSERT_EQ(record.GetHorizontalAdjustment(inForce, h[0], h[1], h[2], h[3], h[4], h[5], true), S_OK);
  EXPECT_EQ(h[0], 1000);

  // A ground origin: its grid position through a transformer loaded from a plain copy.
  const double latitude = 0.8, longitude = 0.17, k = 1.0002;
  ASSERT_EQ(record.SetGroundSetup(true, latitude, longitude, 100, 3, 4, k), S_OK);
  // Same zone, datum and ellipsoid but no adjustment or ground set-up, so the transformer gives
  // the position of the bare projection.
  CCorvaneProjectionRecord plain = MakeZone();
  CProjectionTransformer transformer;
  long status = 0;
  ASSERT_EQ(transformer.Load(ComPtr<IDatabaseRecord>::Attach(plain.GetInterface()).Get(), status), S_OK);
  double pn = 0, pe = 0, pz = 0;
  HRESULT result = E_FAIL;
  ASSERT_TRUE(transformer.Convert(kKindDatum, kKindGridNoGeoid, latitude, longitude, 0, pn, pe, pz, result));
  ASSERT_EQ(record.GetHorizontalAdjustment(inForce, h[0], h[1], h[2], h[3], h[4], h[5], false), S_OK);
  // The scale now acts on the distance between the false origin and the ground origin. With pn =
  // 5005000, for example, the first term is (5000 - 5005000) * 0.0002 = -1000, and the second is
  // 1000 - 3 = 997, together -3.
  EXPECT_NEAR(h[0], (kFalseNorthing - pn) * (k - 1) + (1000 - 3), 1e-6);
  EXPECT_NEAR(h[1], (kFalseEasting - pe) * (k - 1) + (2000 - 4), 1e-6);
  EXPECT_TRUE(record.IsSite());
}

// A ground set-up turns a zone into a site just as an adjustment does, and the key number moves
// along.
TEST_F(SiteRecordTest, TheGroundSetUpIsWrittenAndCleared) {
  CCorvaneProjectionRecord record = MakeZone();
  ASSERT_EQ(record.SetKeyNumber(9), S_OK);
  ASSERT_EQ(record.SetGroundSetup(true, 0.8, 0.17, 100, 3, 4, 1.0002), S_OK);
  EXPECT_TRUE(record.IsSite());
  EXPECT_EQ(record.GetKeyNumber(), 9u);
  bool originSet = false, flag = false, hasGround = false;
  double lat = 0, lon = 0, height = 0, north = 0, east = 0, scale = 0;
  ASSERT_EQ(record.GetGroundSetup(originSet, flag, lat, lon, height, north, east, scale, hasGround), S_OK);
  EXPECT_TRUE(originSet && flag && hasGround);
  EXPECT_EQ(lat, 0.8);
  EXPECT_EQ(height, 100);
  EXPECT_EQ(east, 4);
  EXPECT_EQ(scale, 1.0002);

  // Clearing leaves a site behind, so the getter goes on succeeding: it reports no ground, a null
  // latitude and the neutral scale 1.
  ASSERT_EQ(record.ClearGroundSetup(), S_OK);
  ASSERT_EQ(record.GetGroundSetup(originSet, flag, lat, lon, height, north, east, scale, hasGround), S_OK);
  EXPECT_FALSE(originSet || flag || hasGround);
  EXPECT_EQ(lat, kNullValue);
  EXPECT_EQ(scale, 1);
  // A scale off 1 alone is a ground set-up.
  ASSERT_EQ(record.SetGroundSetup(false, kNullValue, 0.17, 0, 0, 0, 1.0000001), S_OK);
  ASSERT_EQ(record.GetGroundSetup(originSet, flag, lat, lon, height, north, east, scale, hasGround), S_OK);
  EXPECT_FALSE(originSet);
  EXPECT_TRUE(hasGround);
  CCorvaneProjectionRecord zone = MakeZone();
  // A plain zone differs from a cleared site: the getter itself fails. Failure codes are negative
  // HRESULTs, and the check accepts any of them.
  EXPECT_LT(zone.GetGroundSetup(originSet, flag, lat, lon, height, north, east, scale, hasGround), 0);
}

// The change gets A and B in that order; which of the two is altered matters, because the
// comparison is not symmetric.
struct ComparisonRow {
  const char* label;
  std::function<void(CCorvaneProjectionRecord&, CCorvaneProjectionRecord&)> change;
  bool same;
};

// Each row gets a fresh pair of equal zones, so changes do not carry over. A is passed as a
// component and B as a record, matching the two parameters of IsSameCoordinateSystem.
void Compare(std::initializer_list<ComparisonRow> rows) {
  for (const ComparisonRow& row : rows) {
    SCOPED_TRACE(row.label);
    CCorvaneProjectionRecord a = SiteRecordTest::MakeZone(), b = SiteRecordTest::MakeZone();
    row.change(a, b);
    EXPECT_EQ(CCorvaneProjectionRecord::IsSameCoordinateSystem(ComPtr<IDatabaseRecord>::Attach(a.GetInterface()).Get(), b),
              row.same);
  }
}

TEST_F(SiteRecordTest, ComparisonOfZonesAndGeoids) {
  Compare({
      {"identical", [](auto&, auto&) {}, true},
      {"geoid names differing in case",
       [](auto& a, auto& b) {
         a.CreateGridGeoid(u"EGM96", u"egm96.ggf");
         b.CreateGridGeoid(u"egm96", u"egm96.ggf");
       },
       true},
      {"other geoid names",
       [](auto& a, auto& b) {
         a.CreateGridGeoid(u"EGM96", u"egm96.ggf");
         b.CreateGridGeoid(u"EGM08", u"egm96.ggf");
       },
       false},
      {"scale off by 2e-8",
       [](auto&, auto& b) { b.SetZoneParameters(u"TM", 0, 0.157079632679, kFalseNorthing, kFalseEasting, 0.99960002, {}); },
       false},
      {"scale off by 5e-9",
       [](auto&, auto& b) { b.SetZoneParameters(u"TM", 0, 0.157079632679, kFalseNorthing, kFalseEasting, 0.999600005, {}); },
       true},
      {"other orientation",
       [](auto&, auto& b) { CCorvaneProjectionRecord::SetAzimuthSystem(Zone(b).Get(), {true, false, false}); },
       false},
  });
}

// The datum rows fix a one-sided rule. A WGS 1984 datum in B accepts even a shifted Molodensky
// datum in A, while the same pair the other way round counts as different. A zero Molodensky datum
// in B does match WGS 1984 in A. Rows that create a new datum create the ellipsoid again after it,
// so that the datum stays the sole difference.
TEST_F(SiteRecordTest, ComparisonOfDatumsAndEllipsoids) {
  Compare({
      {"shifts within 0.0001 m",
       [](auto&, auto& b) {
         b.CreateMolodenskyDatum(u"Zero", 0.00005, 0, 0, 1);
         b.CreateEllipsoid(u"WGS 84", Wgs84Ellipsoid().axis, Wgs84Ellipsoid().inverseFlattening);
       },
       true},
      {"B zero Molodensky, A WGS 1984", [](auto& a, auto&) { SetWgs84(a); }, true},
      {"B WGS 1984, A shifted Molodensky",
       [](auto& a, auto& b) {
         a.CreateMolodenskyDatum(u"Shifted", 5, 5, 5, 1);
         a.CreateEllipsoid(u"WGS 84", Wgs84Ellipsoid().axis, Wgs84Ellipsoid().inverseFlattening);
         SetWgs84(b);
       },
       true},
      {"B shifted Molodensky, A WGS 1984",
       [](auto& a, auto& b) {
         SetWgs84(a);
         b.CreateMolodenskyDatum(u"Shifted", 5, 5, 5, 1);
         b.CreateEllipsoid(u"WGS 84", Wgs84Ellipsoid().axis, Wgs84Ellipsoid().inverseFlattening);
       },
       false},
      {"other ellipsoid", [](auto&, auto& b) { b.CreateEllipsoid(u"Hayford", 6378388, 297); }, false},
  });
}

}  // namespace
}  // namespace marvek::coordsys::test
