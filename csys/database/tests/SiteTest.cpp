/*
 * Takes site records of several kinds through streams, keys, comparison, range checks, component
 * objects and the database operations that touch them. Most tests share a fixture whose database
 * holds one zone with its group, datum and geoid, plus a second datum and geoid that a site can
 * use as its own. Sites either carry such values themselves or fall back to their zone, and many
 * checks tell the two apart by pointer. Stream tests turn references into ids before writing and
 * back into pointers after reading. Calibration points live in a component collection, so tests
 * that build one must register the component first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "csys/database/ComponentAccess.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/DynamicArray.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneKinds.h"
#include "csys/database/tests/DatabaseTestSupport.h"
#include "csys/geodetic/base/Stream.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/ComObject.h"

namespace {

using marvek::com::Bstr;
using marvek::com::ComPtr;
using namespace marvek::csdb;

// Built from pointer and length, so the result has the string's full length even if it contains a
// zero byte.
std::string Text(const tString& s) { return std::string(s.GetString(), s.GetLength()); }

// Plain values for one calibration pair: a supplies the first three arguments of SetCoordinates
// and b the last three.
struct Point {
  std::u16string first, second;
  double a[3], b[3];
  bool flag;
  LONG code;
};

// A component collection holding the given points.
ComPtr<ICalibrationPoints> MakePoints(const std::vector<Point>& points) {
  ComPtr<ICalibrationPoints> collection;
  // The collection is requested as an interface of the zone-based site class; no separate
  // collection class is named. Without a registered component this expectation fails and the
  // pointer stays unusable for the loop below.
  EXPECT_EQ(CreateComponentRecordObject(u"Corvane.CoordinateSystemDatabase.ZoneBasedSiteRecord",
                                        ICalibrationPoints::iid, collection.PutVoid()),
            S_OK);
  for (const Point& p : points) {
    ComPtr<ICalibrationPointPair> pair;
    EXPECT_EQ(CreateComponentRecordObject(u"Corvane.CoordinateSystemDatabase.CalibrationPointPair",
                                          ICalibrationPointPair::iid, pair.PutVoid()),
              S_OK);
    pair->put_FirstName(Bstr(std::u16string_view(p.first)).Get());
    pair->put_SecondName(Bstr(std::u16string_view(p.second)).Get());
    ComPtr<IPointPairCreation> creation;
    // Coordinates are set through a second interface of the same object, so the pair has to be
    // queried for it before it goes into the collection.
    EXPECT_EQ(pair.As(creation), S_OK);
    creation->SetCoordinates(p.a[0], p.a[1], p.a[2], p.b[0], p.b[1], p.b[2]);
    pair->put_Flag(p.flag ? VARIANT_TRUE : VARIANT_FALSE);
    pair->put_Code(p.code);
    EXPECT_EQ(collection->Add(pair.Get()), S_OK);
  }
  return collection;
}

// The two points differ in every field, including sign, flag and an empty second name, so a
// dropped or swapped field makes a comparison fail.
const std::vector<Point> kTwoPoints{{u"P1", u"G1", {1, 2, 3}, {4, 5, 6}, true, 7},
                                    {u"P2", u"", {-1, -2, -3}, {0.5, 0.25, 0.125}, false, 255}};

// Returns -1 for a null pointer or an object without the collection interface, which keeps "no
// collection" apart from an empty collection, whose count is 0.
LONG CountOf(IUnknown* points) {
  ComPtr<ICalibrationPoints> collection;
  LONG count = -1;
  if (points && SUCCEEDED(QueryInterfaceAs(points, collection.Put()))) collection->get_Count(&count);
  return count;
}

// Writes the record and constructs a new one of the same class from the bytes. T has to be the
// record's exact class, as it selects the reading constructor. References are not converted here:
// the caller runs ReferencesToIds before and IdsToReferences on the result.
template <class T>
std::unique_ptr<T> RoundTrip(const T& record, tInputStream** keep = nullptr) {
  tDynamicMemoryOutputStream out(512);
  record.Write(out);
  tMemoryInputStream in(out.GetBuffer(), out.GetLength());
  auto read = std::make_unique<T>(in);
  EXPECT_FALSE(in.HasError());
  (void)keep;
  return read;
}

// Records the sites refer to: a zone group, ellipsoid, two datums, two geoids, a zone. Tests that
// make component objects register the component first.
class SiteTest : public ::testing::Test {
 protected:
  SiteTest() {
    // Built from the bottom up, because each later record points at earlier ones. The pointers are
    // set directly and no indexes are stored, so a test that depends on indexes must call
    // StoreAllReferenceIndexes itself.
    group = Add(new tZoneGroupRecord(u"Group", "GROUP", false, -1));
    ellipsoid = Add(new tEllipsoidRecord(u"GRS 1980", "GRS80", true, 2, 6378137.0, 298.257222101));
    zoneDatum = Add(new tMolodenskyRecord(u"Zone datum", "ZDATUM", false, -1));
    zoneDatum->ellipsoid.record = ellipsoid;
    // Shares the ellipsoid with the zone's datum but is a separate record, so a pointer comparison
    // tells which of the two a site resolved to.
    ownDatum = Add(new tMolodenskyRecord(u"Own datum", "ODATUM", false, -1));
    ownDatum->ellipsoid.record = ellipsoid;
    zoneGeoid = Add(new tGeoidGridRecord(u"Zone geoid", "ZGEOID", false, -1));
    zoneGeoid->gridFileName = u"z.ggf";
    ownGeoid = Add(new tGeoidGridRecord(u"Own geoid", "OGEOID", false, -1));
    ownGeoid->gridFileName = u"o.ggf";
    zone = Add(new tTransverseMercatorZoneRecord);
    zone->name = u"Zone";
    zone->exportName = "ZONE";
    zone->zoneGroup.record = group;
    zone->datum.record = zoneDatum;
    zone->geoid.record = zoneGeoid;
    zone->SetValue(ZoneField::kCentralLatitude, 0.0);
    zone->SetValue(ZoneField::kCentralLongitude, 0.15);
    zone->SetValue(ZoneField::kFalseNorthing, 0.0);
    zone->SetValue(ZoneField::kFalseEasting, 500000.0);
  }
  // Runs before the members are destroyed and drops cached class factories, so that none is
  // carried from one test into the next.
  ~SiteTest() override { ReleaseClassFactoryCache(); }

  template <class T>
  T* Add(T* record) {
    // The database takes the record over; the pointer is returned with its own type so that
    // callers can go on setting fields.
    database.AddRecord(record);
    return record;
  }

  // A zone-based site with every field of its own set.
  std::unique_ptr<tZoneBasedSiteRecord> FullSite() {
    // Values differ from their defaults and mostly from each other, so a field lost or exchanged
    // on the way is noticed. Requires a registered component because of the calibration points at
    // the end.
    auto site = std::make_unique<tZoneBasedSiteRecord>();
    site->name = u"Site";
    site->exportName = "SITE";
    site->description = u"About";
    site->grid.SetHorizontalUnits(2);
    site->grid.SetSouthAzimuth(1);
    site->hasArea = 1;
    site->southLatitude = 0.1;
    site->northLatitude = 0.2;
    site->westLongitude = -0.3;
    site->eastLongitude = 0.4;
    site->zone.record = zone;
    site->datum.record = ownDatum;
    // Goes through the setter and not the field, since own geoid, zone geoid and constant
    // separation exclude one another and the setter keeps them consistent.
    site->SetGeoid(ownGeoid);
    site->SetLlhAdjustment(std::make_unique<LlhAdjustment>(LlhAdjustment{{1, 2, 3}, {1e-5, 2e-5, 3e-5}, 1.00001}));
    site->adjustment.SetHorizontalOriginNorth(1000);
    site->adjustment.SetHorizontalOriginEast(2000);
    site->adjustment.SetRotation(0.001);
    site->adjustment.SetTranslationNorth(3);
    site->adjustment.SetTranslationEast(4);
    site->adjustment.SetScaleFactor(1.0002);
    site->adjustment.SetVerticalOriginNorth(1100);
    site->adjustment.SetVerticalOriginEast(2100);
    site->adjustment.SetConstantAdjustment(0.5);
    site->adjustment.SetSlopeNorth(0.001);
    site->adjustment.SetSlopeEast(-0.002);
    site->groundScaleFactor = 1.0003;
    site->falseNorthingOffset = 10;
    site->falseEastingOffset = 20;
    site->hasSiteLocation = 1;
    site->siteLatitude = 0.9;
    site->siteLongitude = 0.2;
    site->siteHeight = 123.5;
    site->computeScaleFromLocation = 1;
    // Derived from the values set above, so it has to follow them: the ground scale, offsets and
    // site location call for 1.4, where the LLH adjustment alone would need 1.1.
    site->UpdateMinimumCsibVersion();
    // The temporary collection pointer is released at the end of this statement, so the site must
    // hold a reference of its own.
    site->SetCalibrationPoints(MakePoints(kTwoPoints).Get());
    return site;
  }

  kartdb_test::TestDatabase database;
  // These pointers are borrowed from the database. After a test deletes the records through the
  // database, they must not be used again.
  tZoneGroupRecord* group;
  tEllipsoidRecord* ellipsoid;
  tMolodenskyRecord *zoneDatum, *ownDatum;
  tGeoidGridRecord *zoneGeoid, *ownGeoid;
  tTransverseMercatorZoneRecord* zone;
};

// ---- stream forms ------------------------------------------------------------------------------

TEST_F(SiteTest, ZoneBasedLatLongAndDirectSitesRoundTripThroughTheirStreams) {
  kartdb_test::RegisterComponent();
  std::unique_ptr<tZoneBasedSiteRecord> site = FullSite();
  // The site is written in its id form. Both sites are turned back afterwards, because the
  // comparison needs the original's pointers restored too.
  site->ReferencesToIds();
  std::unique_ptr<tZoneBasedSiteRecord> read = RoundTrip(*site);
  read->IdsToReferences();
  site->IdsToReferences();
  // With the first flag false, grid settings and calibration points count as well, so this is the
  // stricter comparison.
  EXPECT_TRUE(read->IsEquivalent(*site, false, true));
  EXPECT_TRUE(read->description == tWString(u"About"));
  // The ids are resolved in the same process, so the very same zone record comes back, not a copy.
  EXPECT_EQ(read->zone.record, zone);
  EXPECT_EQ(read->datum.record, ownDatum);
  EXPECT_EQ(read->geoid.record, ownGeoid);
  EXPECT_EQ(read->hasArea, 1);
  EXPECT_EQ(read->minimumCsibVersion, 1.4);
  EXPECT_EQ(CountOf(read->GetCalibrationPoints()), 2);
  EXPECT_NE(read->GetCalibrationPoints(), site->GetCalibrationPoints());  // a fresh collection

  tLatLongSiteRecord latLong;
  latLong.name = u"LL";
  latLong.exportName = "LL";
  latLong.datum.record = ownDatum;
  // No geoid is set, so the separation is kept and has to survive the stream.
  latLong.SetConstantSeparation(12.5);
  latLong.SetLlhAdjustment(std::make_unique<LlhAdjustment>(LlhAdjustment{{1, 2, 3}, {4e-6, 5e-6, 6e-6}, 0.99999}));
  latLong.ReferencesToIds();
  std::unique_ptr<tLatLongSiteRecord> readLatLong = RoundTrip(latLong);
  readLatLong->IdsToReferences();
  latLong.IdsToReferences();
  // The read site has an empty collection where the original had none: compared apart.
  EXPECT_TRUE(readLatLong->IsEquivalent(latLong, true, true));
  EXPECT_TRUE(readLatLong->grid == latLong.grid);
  EXPECT_EQ(readLatLong->GetConstantSeparation(), 12.5);
  ASSERT_NE(readLatLong->GetLlhAdjustment(), nullptr);
  EXPECT_EQ(readLatLong->GetLlhAdjustment()->scaleFactor, 0.99999);
  EXPECT_EQ(CountOf(readLatLong->GetCalibrationPoints()), 0);  // none written: an empty collection

  // Some parameters are left at their defaults, so the comparison after reading covers both
  // changed and untouched values.
  tSiteTransformationParameters transformation;
  transformation.SetOrigin(tPoint3D(4000000, 500000, 4900000));
  transformation.SetTranslationX(1.5);
  transformation.SetTranslationZ(-2.5);
  transformation.SetRotationY(1e-6);
  transformation.SetScaleFactor(1.000001);
  SiteDescription description;
  description.name = u"Direct";
  description.exportName = "DIRECT";
  description.geoid = ownGeoid;
  description.constantSeparation = 3.0;  // dropped: a geoid is given
  tDirectSiteCalibrationRecord direct(description, transformation);
  // 1e308 is the null value for numbers: the geoid wins and the separation given with it is
  // discarded by the constructor.
  EXPECT_EQ(direct.constantSeparation, 1e308);
  direct.ReferencesToIds();
  std::unique_ptr<tDirectSiteCalibrationRecord> readDirect = RoundTrip(direct);
  readDirect->IdsToReferences();
  direct.IdsToReferences();
  EXPECT_TRUE(readDirect->IsEquivalent(direct, true, true));
  EXPECT_TRUE(readDirect->transformation == transformation);
  EXPECT_EQ(readDirect->geoid.record, ownGeoid);
}

// The site part written by hand: the common part, then site format, grid, area, geoid index and
// separation; the points follow only in format 1.
void WriteSitePart(tOutputStream& out, const tSiteRecord& site, uint8_t format, int32_t geoidIndex,
                   double separation) {
  // The qualified call bypasses the virtual Write, which would append the site's own parts in the
  // current format and defeat the hand-made layout.
  site.tKartlibDatabaseRecord::Write(out);
  out.WriteByte(format);
  site.grid.Write(out);
  out.WriteLong(site.hasArea);
  for (double v : {site.southLatitude, site.northLatitude, site.westLongitude, site.eastLongitude}) out.WriteDouble(v);
  // Written as a bare number; nothing resolves it on reading, so tests can pass any index and look
  // for it afterwards.
  out.WriteLong(geoidIndex);
  out.WriteDouble(separation);
}

TEST_F(SiteTest, OldAndOddStreams) {
  kartdb_test::RegisterComponent();
  tLatLongSiteRecord site;
  site.name = u"S";
  site.exportName = "S";
  {  // a geoid index with a stored separation: the separation is dropped
    tDynamicMemoryOutputStream out(256);
    WriteSitePart(out, site, 1, 4, 5.0);
    out.WriteLong(0);                   // no points
    out.WriteByte(0);                   // lat/long part
    out.WriteLong(-1);
    out.WriteLong(0);
    tMemoryInputStream in(out.GetBuffer(), out.GetLength());
    tLatLongSiteRecord read(in);
    EXPECT_FALSE(in.HasError());
    // The index is kept as read, without a lookup, and its presence alone is enough to discard the
    // 5.0.
    EXPECT_EQ(read.geoid.index, 4);
    EXPECT_EQ(read.constantSeparation, 1e308);
  }
  {  // format 0: no count, no collection
    tDynamicMemoryOutputStream out(256);
    // Format 0 ends with the separation, so the lat/long part follows at once. A count written
    // here would be taken for part of it. With index -1 the separation of 2.0 stays.
    WriteSitePart(out, site, 0, -1, 2.0);
    out.WriteByte(0);
    out.WriteLong(-1);
    out.WriteLong(0);
    tMemoryInputStream in(out.GetBuffer(), out.GetLength());
    tLatLongSiteRecord read(in);
    EXPECT_FALSE(in.HasError());
    // Null here, whereas format 1 with a count of 0 gives an empty collection.
    EXPECT_EQ(read.GetCalibrationPoints(), nullptr);
    EXPECT_EQ(read.constantSeparation, 2.0);
  }
  {  // a lat/long part of format 1 is an error
    tDynamicMemoryOutputStream out(256);
    WriteSitePart(out, site, 1, -1, 2.0);
    out.WriteLong(0);
    // The site part before it is valid, so the error comes from this format byte: each part of the
    // stream carries a format of its own.
    out.WriteByte(1);
    out.WriteLong(-1);
    out.WriteLong(0);
    tMemoryInputStream in(out.GetBuffer(), out.GetLength());
    tLatLongSiteRecord read(in);
    EXPECT_EQ(in.GetError(), 1);
  }
  {  // a site format of 2 is an error
    tDynamicMemoryOutputStream out(256);
    WriteSitePart(out, site, 2, -1, 2.0);
    tMemoryInputStream in(out.GetBuffer(), out.GetLength());
    tLatLongSiteRecord read(in);
    EXPECT_EQ(in.GetError(), 1);
  }
  {  // a zone-based part of format 0: adjustment, zone geoid flag and zone only
    tZoneBasedSiteRecord original;
    original.adjustment.SetTranslationNorth(5);
    tDynamicMemoryOutputStream out(256);
    // Qualified so that the zone-based part is not written with it; the older form of that part is
    // then added by hand.
    original.tLatLongSiteRecord::Write(out);
    out.WriteByte(0);
    original.adjustment.Write(out);
    out.WriteLong(1);
    out.WriteLong(7);
    tMemoryInputStream in(out.GetBuffer(), out.GetLength());
    tZoneBasedSiteRecord read(in);
    EXPECT_FALSE(in.HasError());
    EXPECT_EQ(read.adjustment.GetTranslationNorth(), 5);
    // The flag is taken from the stream even though the zone is still just an index.
    // SetUseZoneGeoid, by contrast, ignores the request while there is no zone.
    EXPECT_EQ(read.useZoneGeoid, 1);
    EXPECT_EQ(read.zone.index, 7);
    // Values that format 0 does not hold keep their defaults, and from these the minimum version
    // comes out as 1.0.
    EXPECT_EQ(read.groundScaleFactor, 1.0);
    EXPECT_EQ(read.hasSiteLocation, 0);
    EXPECT_EQ(read.minimumCsibVersion, 1.0);
  }
}

TEST_F(SiteTest, KeysAreTheCommonKeyOfKindSeven) {
  tZoneBasedSiteRecord site;
  site.exportName = tString(std::string(300, 'A').c_str());
  // A name of 300 characters exceeds the 255 that the two length digits can express, so a user
  // record gets an empty key.
  EXPECT_EQ(Text(site.GetKey()), "");
  site.isSystem = 1;
  // As a system record the same site has a key again, since the id replaces the name: five leading
  // characters plus eight hex digits make 13.
  site.systemId = 0x1234;
  const std::string key = Text(site.GetKey());
  ASSERT_EQ(key.size(), 13u);
  EXPECT_EQ(key[2], '7');
  EXPECT_EQ(key.substr(5), "00001234");
  site.isSystem = 0;
  site.exportName = "AB";
  // Reads as kind 007, sub-kind 0, user mark 1, length 02 and the name AB.
  EXPECT_EQ(Text(site.GetKey()), "0070102AB");
}

// ---- comparison --------------------------------------------------------------------------------

TEST_F(SiteTest, Equivalence) {
  kartdb_test::RegisterComponent();
  tLatLongSiteRecord a, b;
  a.datum.record = b.datum.record = ownDatum;
  a.hasArea = 1;  // the flag alone does not count
  EXPECT_TRUE(a.IsEquivalent(b, false, true));

  // Points in another order differ; the same points in the same order do not.
  a.SetCalibrationPoints(MakePoints(kTwoPoints).Get());
  // The same two pairs, reversed: the comparison goes position by position and does not treat the
  // points as a set.
  b.SetCalibrationPoints(MakePoints({kTwoPoints[1], kTwoPoints[0]}).Get());
  EXPECT_FALSE(a.IsEquivalent(b, false, true));
  EXPECT_TRUE(a.IsEquivalent(b, true, true));  // points are grid settings here
  b.SetCalibrationPoints(MakePoints(kTwoPoints).Get());
  EXPECT_TRUE(a.IsEquivalent(b, false, true));

  // Geoids of one export name, one a system record: not the same geoid.
  tGeoidGridRecord systemGeoid(u"Own geoid", "OGEOID", true, 5);
  a.SetGeoid(ownGeoid);
  b.SetGeoid(&systemGeoid);
  EXPECT_FALSE(a.IsEquivalent(b, true, true));
  b.SetGeoid(ownGeoid);
  EXPECT_TRUE(a.IsEquivalent(b, true, true));

  // An LLH adjustment on one only.
  a.SetLlhAdjustment(std::make_unique<LlhAdjustment>());
  EXPECT_FALSE(a.IsEquivalent(b, true, true));
  b.SetLlhAdjustment(std::make_unique<LlhAdjustment>());
  // Two separately allocated adjustments with equal values count as the same, so the contents are
  // compared and not the pointers.
  EXPECT_TRUE(a.IsEquivalent(b, true, true));

  // A zone-based site is not a lat/long site.
  tZoneBasedSiteRecord zoneBased;
  // The class must match as well: a zone-based site derives from the lat/long site but is not
  // equivalent to one.
  EXPECT_FALSE(a.IsEquivalent(zoneBased, true, true));

  // Zone-based values count whatever the flags say.
  std::unique_ptr<tZoneBasedSiteRecord> full = FullSite();
  // Clone returns the base type but makes a record of the original's class, which is what allows
  // the static cast.
  std::unique_ptr<tZoneBasedSiteRecord> other(static_cast<tZoneBasedSiteRecord*>(full->Clone()));
  EXPECT_TRUE(other->IsEquivalent(*full, false, true));
  EXPECT_EQ(other->GetCalibrationPoints(), full->GetCalibrationPoints());  // the copy shares them
  // A millesimal change is enough, and the comparison below uses the opposite flags to show that
  // neither of them hides it.
  other->siteHeight += 0.001;
  EXPECT_FALSE(other->IsEquivalent(*full, true, false));
}

TEST_F(SiteTest, PlaneAndTransverseMercatorSites) {
  tPlaneSiteRecord a, b;
  // A new plane site has a null central latitude but a neutral scale factor of 1.0.
  EXPECT_EQ(a.centralLatitude, 1e308);
  EXPECT_EQ(a.scaleFactor, 1.0);
  EXPECT_TRUE(a.IsEquivalent(b, false, true));
  a.datum.record = ownDatum;  // not compared
  EXPECT_TRUE(a.IsEquivalent(b, false, true));
  a.rotation = 0.1;
  EXPECT_FALSE(a.IsEquivalent(b, false, true));
  tTMSiteRecord tm, tm2;
  EXPECT_TRUE(tm.IsEquivalent(tm2, false, true));
  // Both sites are still at their defaults; the difference lies in the kind of site.
  EXPECT_FALSE(tm.IsEquivalent(b, false, true));
  tm.scaleFactor = 0.9996;
  EXPECT_FALSE(tm.IsEquivalent(tm2, false, true));

  // No ProgID: the component record fails in its base part.
  for (const tSiteRecord* site : std::initializer_list<const tSiteRecord*>{&a, &tm, &tm2}) {
    // Starts as null and is released only if something was returned, so the loop leaks nothing
    // even if a call hands out an object along with its failure. A negative HRESULT means failure.
    IUnknown* object = nullptr;
    EXPECT_LT(site->CreateComponentRecord(&object), 0);
    if (object) object->Release();
  }
  tLatLongSiteRecord latLong;
  IUnknown* object = nullptr;
  EXPECT_LT(latLong.CreateComponentRecord(&object), 0);
  if (object) object->Release();
}

// ---- zone-based rules --------------------------------------------------------------------------

TEST_F(SiteTest, MinimumVersionsOfZoneBasedSites) {
  // The setter is a plain function pointer, so the lambdas in the table cannot capture anything.
  struct Case {
    const char* what;
    void (*set)(tZoneBasedSiteRecord&);
    double version;
  };
  // Each case changes one value of a new site, which shows what that value requires by itself. A
  // ground scale that is off by 1e-7 already counts as changed.
  const Case cases[] = {
      {"new", [](tZoneBasedSiteRecord&) {}, 1.0},
      {"ground scale 1.0000001", [](tZoneBasedSiteRecord& s) { s.groundScaleFactor = 1.0000001; }, 1.4},
      {"LLH adjustment only", [](tZoneBasedSiteRecord& s) { s.SetLlhAdjustment(std::make_unique<LlhAdjustment>()); },
       1.1},
      {"site location only", [](tZoneBasedSiteRecord& s) { s.hasSiteLocation = 1; }, 1.4},
      {"false easting offset", [](tZoneBasedSiteRecord& s) { s.falseEastingOffset = 0.001; }, 1.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tZoneBasedSiteRecord site;
    EXPECT_EQ(site.minimumCsibVersion, 1.0);
    c.set(site);
    // Plain field assignments cannot adjust the stored minimum, so it has to be recomputed after
    // the change and before it is relied on.
    site.UpdateMinimumCsibVersion();
    EXPECT_EQ(site.minimumCsibVersion, c.version);
  }
  // Without a zone a zone-based site is supported at no version.
  tZoneBasedSiteRecord site;
  EXPECT_FALSE(site.IsSupportedAtVersion(10.3));
  site.zone.record = zone;
  // With a zone the answer follows the minimum version, which is still 1.0 for a site with nothing
  // else set.
  EXPECT_TRUE(site.IsSupportedAtVersion(1.0));
  site.hasSiteLocation = 1;
  site.UpdateMinimumCsibVersion();
  EXPECT_FALSE(site.IsSupportedAtVersion(1.3));
  EXPECT_TRUE(site.IsSupportedAtVersion(1.4));
  // A direct calibration needs 1.1 from the start.
  tDirectSiteCalibrationRecord direct;
  // Set by the constructor, with no call to update it.
  EXPECT_EQ(direct.minimumCsibVersion, 1.1);
  EXPECT_FALSE(direct.IsSupportedAtVersion(1.0));
  EXPECT_TRUE(direct.IsSupportedAtVersion(1.1));
}

TEST_F(SiteTest, GeoidAndDatumFallBackToTheZone) {
  // Has neither datum nor geoid, so whatever the site reports below cannot come from its zone.
  tTransverseMercatorZoneRecord bareZone;
  bareZone.zoneGroup.record = group;
  tZoneBasedSiteRecord site;
  site.SetUseZoneGeoid(1);  // no zone: ignored
  EXPECT_EQ(site.useZoneGeoid, 0);
  site.zone.record = &bareZone;
  site.SetGeoid(ownGeoid);
  // Now that there is a zone, the flag takes effect and displaces the geoid set just before.
  site.SetUseZoneGeoid(1);
  EXPECT_EQ(site.useZoneGeoid, 1);
  EXPECT_EQ(site.geoid.record, nullptr);  // the own geoid is cleared
  EXPECT_EQ(site.GetGeoid(), nullptr);    // the zone has none
  EXPECT_EQ(site.GetConstantSeparation(), 1e308);
  // A constant separation in turn switches the zone geoid off. The three sources replace one
  // another, and the last one set applies.
  site.SetConstantSeparation(3.5);
  EXPECT_EQ(site.GetConstantSeparation(), 3.5);
  EXPECT_EQ(site.useZoneGeoid, 0);

  site.zone.record = zone;
  site.SetUseZoneGeoid(1);
  EXPECT_EQ(site.GetGeoid(), zoneGeoid);
  // The datum needs no flag: the zone's is used as long as the site has none of its own.
  EXPECT_EQ(site.GetDatum(), zoneDatum);
  site.datum.record = ownDatum;
  EXPECT_EQ(site.GetDatum(), ownDatum);
  site.SetZone(nullptr);  // ignored
  EXPECT_EQ(site.GetZone(), zone);
}

TEST_F(SiteTest, RequiredReferencesFollowWhatTheDatabaseHolds) {
  tZoneBasedSiteRecord site;
  site.zone.record = zone;  // not found in the database: index -1
  EXPECT_FALSE(site.HasRequiredReferences());
  // Added for a moment so that the database fills in the index of the zone reference.
  database.AddRecord(&site);
  database.StoreAllReferenceIndexes();
  // The site lives on the stack, so it must leave the database before the database destroys the
  // records it holds.
  database.DetachRecord(&site);
  EXPECT_NE(site.zone.index, -1);
  EXPECT_TRUE(site.HasRequiredReferences());  // no own datum, the zone has one
  // The check looks through the zone at its datum, so a site can lose a required reference without
  // being changed itself.
  zone->datum.record = nullptr;
  EXPECT_FALSE(site.HasRequiredReferences());
  tLatLongSiteRecord latLong;
  latLong.datum.record = ownDatum;
  // The pointer is set but the index is still -1, and the check goes by the index. Setting the
  // index to 3 below satisfies it, although nothing is looked up there.
  EXPECT_FALSE(latLong.HasRequiredReferences());
  latLong.datum.index = 3;
  EXPECT_TRUE(latLong.HasRequiredReferences());
}

TEST(SiteCheckTest, TheFirstOffendingValueWithItsLimits) {
  struct Case {
    const char* what;
    RangeCheck check;
    // Status is 0 for in range, 1 for a null value, 2 for above the maximum and 3 for below the
    // minimum. Index is the position of the offending value among those checked, or -1 if there is
    // none.
    int32_t status, index;
    double limit;  // the limit the status names (1e308: not looked at)
  };
  tSiteAdjustmentParameters slope;
  slope.SetSlopeEast(0.6);
  tSiteAdjustmentParameters noConstant;
  // Two values are wrong here, the null constant at index 2 and the slope at index 4. The checks
  // run in order and stop at the first, so the null is what gets reported.
  noConstant.SetConstantAdjustment(1e308);
  noConstant.SetSlopeEast(0.6);
  tSiteAdjustmentParameters rotated;
  rotated.SetRotation(7.0);
  tSiteTransformationParameters highZ;
  highZ.SetTranslationZ(1500);
  LlhAdjustment llh{{0, 0, 0}, {0, 0, 0}, 1.3};
  // Indexes count from 0 across the whole group: an LLH adjustment has three translations, three
  // rotations and then the scale, so a scale of 1.3 is reported at 6 with the limit 1.25. The
  // rotation limit is a full turn, two pi, which 7.0 exceeds.
  const Case cases[] = {
      {"vertical: slope east 0.6", CheckVerticalAdjustmentRanges(slope), 2, 4, 0.5},
      {"vertical: null constant first", CheckVerticalAdjustmentRanges(noConstant), 1, 2, 1e308},
      {"vertical: identity", CheckVerticalAdjustmentRanges(tSiteAdjustmentParameters()), 0, -1, 1e308},
      {"horizontal: rotation 7", CheckHorizontalAdjustmentRanges(rotated), 2, 2, 6.283185307179586},
      {"ground: scale 0.7", CheckGroundRanges(0.7, 0, 0), 3, 0, 0.75},
      {"ground: easting offset", CheckGroundRanges(1.0, 0, -30000001), 3, 2, -30000000},
      {"location: height", CheckSiteLocationRanges(0.5, 0.5, 10001), 2, 2, 10000},
      {"transformation: Z 1500", CheckSiteTransformationRanges(highZ), 2, 2, 1000},
      {"origin: Y -7000000", CheckOriginRanges(tPoint3D(0, -7000000, 0)), 3, 1, -6500000},
      {"origin: null X", CheckOriginRanges(tPoint3D(1e308, -7000000, 0)), 1, 0, 1e308},
      {"LLH: scale 1.3", CheckLlhAdjustmentRanges(llh), 2, 6, 1.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.check.status, c.status);
    EXPECT_EQ(c.check.index, c.index);
    // A limit is compared only for the two range statuses; a null value or a passed check names
    // none.
    if (c.status == RangeCheck::kAboveMaximum) {
      EXPECT_EQ(c.check.maximum, c.limit);
    }
    if (c.status == RangeCheck::kBelowMinimum) {
      EXPECT_EQ(c.check.minimum, c.limit);
    }
  }
}

// ---- the component -----------------------------------------------------------------------------

TEST_F(SiteTest, AZoneBasedSiteRoundTripsThroughTheComponent) {
  kartdb_test::RegisterComponent();
  std::unique_ptr<tZoneBasedSiteRecord> site = FullSite();
  IUnknown* object = nullptr;
  ASSERT_EQ(site->CreateComponentRecord(&object), S_OK);
  // The call returned an object that already carries a reference, and Attach adopts it. An
  // ordinary assignment would add another that nobody releases.
  ComPtr<IUnknown> held = ComPtr<IUnknown>::Attach(object);
  tKartlibDatabaseRecord* made = nullptr;
  ASSERT_EQ(database.ReadComponentRecord(held.Get(), &made, false), S_OK);
  // With false as the last argument the record is not kept by the database, so the test has to
  // destroy it.
  std::unique_ptr<tKartlibDatabaseRecord> owned(made);
  auto* read = dynamic_cast<tZoneBasedSiteRecord*>(made);
  ASSERT_NE(read, nullptr);
  // References are matched to records already in the database, so the pointers equal the fixture's
  // own.
  EXPECT_EQ(read->zone.record, zone);
  EXPECT_EQ(zone->zoneGroup.record, group);
  EXPECT_EQ(read->datum.record, ownDatum);
  EXPECT_EQ(read->geoid.record, ownGeoid);
  EXPECT_EQ(read->useZoneGeoid, 0);
  EXPECT_TRUE(read->IsEquivalent(*site, false, true));
  EXPECT_EQ(read->minimumCsibVersion, 1.4);
  EXPECT_EQ(CountOf(read->GetCalibrationPoints()), 2);
  EXPECT_TRUE(read->description == tWString(u"About"));

  // The zone's own datum and geoid: the site keeps none of its own and follows the zone.
  site->datum.record = zoneDatum;
  site->SetGeoid(zoneGeoid);
  ASSERT_EQ(site->CreateComponentRecord(held.Put()), S_OK);
  tZoneBasedSiteRecord again;
  ASSERT_EQ(again.ReadFromComponent(held.Get(), &database), S_OK);
  // The site's datum was the zone's, so reading leaves the field null and GetDatum reaches the
  // same record through the zone. A later change of the zone's datum would therefore reach the
  // site.
  EXPECT_EQ(again.datum.record, nullptr);
  EXPECT_EQ(again.GetDatum(), zoneDatum);
  EXPECT_EQ(again.useZoneGeoid, 1);
  EXPECT_EQ(again.GetGeoid(), zoneGeoid);

  // A constant separation travels as its own object; no adjustments stay identities.
  tZoneBasedSiteRecord plain;
  plain.name = u"Plain";
  plain.exportName = "PLAIN";
  plain.zone.record = zone;
  plain.SetConstantSeparation(12.5);
  ASSERT_EQ(plain.CreateComponentRecord(held.Put()), S_OK);
  ComPtr<IGroundSetup> component;
  ASSERT_EQ(held.As(component), S_OK);
  ComPtr<IUnknown> separationObject;
  // The geoid property also carries a constant separation, as an object whose name is the number
  // in text form.
  ASSERT_EQ(component->get_Geoid(separationObject.Put()), S_OK);
  ComPtr<IDatabaseRecord> separationRecord;
  ASSERT_EQ(separationObject.As(separationRecord), S_OK);
  Bstr separationName;
  separationRecord->get_Name(separationName.Put());
  // Seventeen digits after the point are more than a double needs to be restored exactly, so 12.5
  // returns unchanged below.
  EXPECT_EQ(std::u16string(separationName.View()), u"1.25000000000000000e+01");
  tZoneBasedSiteRecord plainRead;
  ASSERT_EQ(plainRead.ReadFromComponent(held.Get(), &database), S_OK);
  EXPECT_EQ(plainRead.constantSeparation, 12.5);
  EXPECT_EQ(plainRead.useZoneGeoid, 0);
  EXPECT_TRUE(plainRead.adjustment == tSiteAdjustmentParameters());
  // An adjustment that was not set comes back as null and not as an identity, which also keeps the
  // minimum version at 1.0.
  EXPECT_EQ(plainRead.GetLlhAdjustment(), nullptr);
  EXPECT_EQ(plainRead.minimumCsibVersion, 1.0);
}

TEST_F(SiteTest, ADirectSiteRoundTripsThroughTheComponent) {
  kartdb_test::RegisterComponent();
  tDirectSiteCalibrationRecord site;
  site.name = u"Direct";
  site.exportName = "DIRECT";
  site.grid.SetVerticalUnits(3);
  // A reference into the site, so the setters change the site itself. The seven values and the
  // origin all differ, which exposes parameters passed in the wrong order.
  tSiteTransformationParameters& t = site.transformation;
  t.SetOrigin(tPoint3D(4000000, 500000, 4900000));
  t.SetTranslationX(1);
  t.SetTranslationY(2);
  t.SetTranslationZ(3);
  t.SetRotationX(1e-6);
  t.SetRotationY(2e-6);
  t.SetRotationZ(3e-6);
  t.SetScaleFactor(1.000004);
  // Both passes use the same site: in the second, the separation replaces the geoid set in the
  // first.
  for (const char* geoidKind : {"record", "separation"}) {
    SCOPED_TRACE(geoidKind);
    if (std::string(geoidKind) == "record")
      site.SetGeoid(ownGeoid);
    else
      site.SetConstantSeparation(-7.25);
    IUnknown* object = nullptr;
    ASSERT_EQ(site.CreateComponentRecord(&object), S_OK);
    ComPtr<IUnknown> held = ComPtr<IUnknown>::Attach(object);
    tKartlibDatabaseRecord* made = nullptr;
    ASSERT_EQ(database.ReadComponentRecord(held.Get(), &made, false), S_OK);
    std::unique_ptr<tKartlibDatabaseRecord> owned(made);
    // The database chooses the class from the component object, and the cast confirms that it
    // chose the direct site.
    auto* read = dynamic_cast<tDirectSiteCalibrationRecord*>(made);
    ASSERT_NE(read, nullptr);
    // The read site holds the component record's (empty) collection, the original none.
    EXPECT_TRUE(read->IsEquivalent(site, true, true));
    EXPECT_TRUE(read->grid == site.grid);
    EXPECT_EQ(CountOf(read->GetCalibrationPoints()), 0);
    // Together these two checks cover both passes: first a geoid with a null separation, then a
    // null geoid with -7.25.
    EXPECT_EQ(read->GetGeoid(), site.GetGeoid());
    EXPECT_EQ(read->GetConstantSeparation(), site.GetConstantSeparation());
    EXPECT_EQ(read->minimumCsibVersion, 1.1);
  }
}

TEST_F(SiteTest, ARecordThatIsNoZoneBasedSiteIsNotReadAsOne) {
  kartdb_test::RegisterComponent();
  tDirectSiteCalibrationRecord direct;
  direct.exportName = "D";
  IUnknown* object = nullptr;
  ASSERT_EQ(direct.CreateComponentRecord(&object), S_OK);
  ComPtr<IUnknown> held = ComPtr<IUnknown>::Attach(object);
  tZoneBasedSiteRecord site;
  // The direct site's object lacks the zone-based interface, and that refusal reaches the caller
  // as it is.
  EXPECT_EQ(site.ReadFromComponent(held.Get(), &database), E_NOINTERFACE);
  // And a zone is no site at all.
  ASSERT_EQ(zone->CreateComponentRecord(held.Put()), S_OK);
  // A different code from the one above, so callers that tell the two cases apart depend on both
  // values.
  EXPECT_EQ(direct.ReadFromComponent(held.Get(), &database), E_POINTER);
}

// ---- the database with real zones and sites ----------------------------------------------------

TEST_F(SiteTest, DeletingAZoneGroupDeletesItsZonesAndTheSitesOnThemAfterConfirmation) {
  auto* site = Add(new tZoneBasedSiteRecord);
  site->exportName = "ON_ZONE";
  // The site depends on the group only by way of the zone, so it is found only if dependants are
  // followed through more than one step.
  site->zone.record = zone;
  auto* other = Add(new tDirectSiteCalibrationRecord);
  other->exportName = "DIRECT";
  // A value array, so the group it lists is not destroyed a second time when the array goes away.
  tValueDynamicArray groups;
  groups.Add(group);
  DependantLists asked;
  // The comma expression copies the lists for the checks below and then returns 0, which refuses
  // the deletion.
  EXPECT_EQ(database.DeleteRecords(groups, [&](const DependantLists& lists, void*) { return asked = lists, 0; },
                                   nullptr),
            0);
  EXPECT_EQ(database.GetSites().GetCount(), 2u);  // refused: nothing deleted
  // IndexOf is negative for a record that is not listed. Zone and site are both reported although
  // only the group was named.
  EXPECT_GE(asked.records.IndexOf(zone), 0);
  EXPECT_GE(asked.records.IndexOf(site), 0);
  EXPECT_LT(asked.records.IndexOf(other), 0);
  // Returning 1 confirms. From here on the pointers to the group, the zone and the site on it are
  // no longer usable; only the unrelated direct site remains.
  EXPECT_EQ(database.DeleteRecords(groups, [](const DependantLists&, void*) { return 1; }, nullptr), 1);
  EXPECT_EQ(database.GetZoneGroups().GetCount(), 0u);
  EXPECT_EQ(database.GetZones().GetCount(), 0u);
  ASSERT_EQ(database.GetSites().GetCount(), 1u);
  EXPECT_EQ(database.GetSites()[0], other);
}

TEST_F(SiteTest, AnUpgradeRePointsEverySiteKindIntoTheNewerDatabase) {
  // The zone's group and geoid are system records of the newer database too.
  group->isSystem = 1;
  // The newer database holds records with the same system ids, 0x300 and 0x31, and that is how the
  // old ones find their counterparts.
  group->systemId = 0x300;
  zoneGeoid->isSystem = 1;
  zoneGeoid->systemId = 0x31;
  auto* site = Add(new tZoneBasedSiteRecord);
  site->name = u"Site";
  site->exportName = "SITE";
  site->zone.record = zone;
  site->datum.record = ownDatum;
  site->SetGeoid(zoneGeoid);
  auto* direct = Add(new tDirectSiteCalibrationRecord);
  direct->name = u"Direct";
  direct->exportName = "DIRECT";
  direct->SetGeoid(zoneGeoid);

  kartdb_test::TestDatabase newer;
  // Carries system id 2 like the fixture's ellipsoid but is another object, so the pointer check
  // at the end proves that the reference was moved.
  auto* newEllipsoid = new tEllipsoidRecord(u"GRS 1980", "GRS80", true, 2, 6378137.0, 298.257222101);
  newer.AddRecord(newEllipsoid);
  newer.AddRecord(new tZoneGroupRecord(u"Group", "GROUP", true, 0x300));
  auto* newGeoid = new tGeoidGridRecord(u"Zone geoid", "ZGEOID", true, 0x31);
  newGeoid->gridFileName = u"z.ggf";
  newer.AddRecord(newGeoid);
  auto yes = [](const DependantLists&, void*) { return 1; };
  ASSERT_TRUE(database.Upgrade(newer, yes, yes, nullptr));

  // Compares addresses, so a record of the old database with the same key does not pass.
  auto held = [&](const tKartlibDatabaseRecord* record) {
    for (uint32_t i = 0; i < newer.GetRecordCount(); ++i)
      if (newer.GetRecord(i) == record) return true;
    return false;
  };
  const tValueDynamicArray sites = newer.GetSites();
  ASSERT_EQ(sites.GetCount(), 2u);
  for (uint32_t i = 0; i < sites.GetCount(); ++i) {
    SCOPED_TRACE(Text(sites[i]->exportName));
    for (RecordRole role : {RecordRole::kZone, RecordRole::kDatum, RecordRole::kGeoid}) {
      // Null for a role the site does not use, such as the zone of a direct site; those are
      // skipped.
      const tKartlibDatabaseRecord* referenced = sites[i]->Referenced(role);
      if (referenced) {
        EXPECT_TRUE(held(referenced)) << static_cast<int>(role);
      }
    }
    // Both sites referred to the old system geoid and now share its counterpart.
    EXPECT_EQ(sites[i]->Referenced(RecordRole::kGeoid), newGeoid);
  }
  auto* carried = dynamic_cast<tZoneBasedSiteRecord*>(sites[0]);
  ASSERT_NE(carried, nullptr);
  ASSERT_NE(carried->GetZone(), nullptr);
  // Zone and own datum are user records with no counterpart in the newer database, so they are
  // carried over and their own references are moved as well.
  EXPECT_EQ(carried->GetZone()->exportName, tString("ZONE"));
  EXPECT_EQ(carried->GetZone()->Referenced(RecordRole::kZoneGroup)->systemId, 0x300);
  ASSERT_NE(carried->datum.record, nullptr);
  EXPECT_EQ(carried->datum.record->exportName, tString("ODATUM"));
  // Goes one step further than the site: the carried datum must point at the newer ellipsoid, not
  // at the one it came with.
  EXPECT_EQ(carried->datum.record->Referenced(RecordRole::kEllipsoid), newEllipsoid);
}

// ---- calibration points when the component fails -----------------------------------------------

// A collection that hands out a real collection's points but fails on the n-th item asked for.
class FailingPoints : public ICalibrationPoints {
 public:
  // Takes a reference on the real collection, which the destructor gives back. The position of the
  // failure counts from 1.
  FailingPoints(ICalibrationPoints* real, int failAt) : real_(real), failAt_(failAt) { real_->AddRef(); }
  virtual ~FailingPoints() { real_->Release(); }
  void* InterfaceFor(REFIID iid) { return iid == ICalibrationPoints::iid ? static_cast<ICalibrationPoints*>(this) : nullptr; }
  // Reports the full count even though an item will fail, so a writer that trusts this number
  // would announce more points than it can deliver.
  HRESULT get_Count(LONG* count) override { return real_->get_Count(count); }
  HRESULT get_Item(LONG index, ICalibrationPointPair** pair) override {
    // Counts calls over the object's lifetime, whatever index is asked for, so reading the points
    // twice would shift the failure.
    if (++calls_ == failAt_) return E_FAIL;
    return real_->get_Item(index, pair);
  }
  HRESULT Add(IUnknown* pair) override { return real_->Add(pair); }
  HRESULT TakeOver(IUnknown* points) override { return real_->TakeOver(points); }
  HRESULT RemoveAll() override { return real_->RemoveAll(); }

 private:
  ICalibrationPoints* real_;
  int failAt_;
  int calls_ = 0;
};

TEST_F(SiteTest, TheWrittenCountAlwaysMatchesThePointsThatFollow) {
  kartdb_test::RegisterComponent();
  const std::vector<Point> three{kTwoPoints[0], kTwoPoints[1], {u"P3", u"G3", {7, 8, 9}, {1, 1, 1}, true, 3}};
  for (int failAt : {1, 2, 3, 4}) {  // 4: no failure
    SCOPED_TRACE(failAt);
    // Made anew in each pass, so that the call counter starts at zero.
    ComPtr<ICalibrationPoints> real = MakePoints(three);
    ComPtr<ICalibrationPoints> failing;
    ASSERT_EQ(marvek::com::CreateComObject<FailingPoints>(nullptr, ICalibrationPoints::iid, failing.PutVoid(),
                                                          real.Get(), failAt),
              S_OK);
    tLatLongSiteRecord site;
    site.exportName = "S";
    site.SetCalibrationPoints(failing.Get());
    // Written after the points, so it is found on reading only if the count and the points agree.
    site.SetLlhAdjustment(std::make_unique<LlhAdjustment>());
    tDynamicMemoryOutputStream out(512);
    site.Write(out);
    // A marker behind the record; a reader that is off by even one byte would not get this value
    // back.
    out.WriteLong(0x5EA1);  // what follows the record
    tMemoryInputStream in(out.GetBuffer(), out.GetLength());
    tLatLongSiteRecord read(in);
    EXPECT_FALSE(in.HasError());
    // Writing stops at the first point that fails: with failAt 2 one point is kept, and the third
    // is left out although it could be read.
    EXPECT_EQ(CountOf(read.GetCalibrationPoints()), failAt - 1);
    // The stream stayed in step: the lat/long part after the points and what follows were read.
    EXPECT_NE(read.GetLlhAdjustment(), nullptr);
    int32_t sentinel = 0;
    in.ReadLong(sentinel);
    EXPECT_EQ(sentinel, 0x5EA1);
  }
}

TEST(SiteStreamTest, PointsWithoutACollectionObjectLeaveAStreamError) {
  // No component registered: no collection object can be made.
  kartdb_test::ScopedUnregisteredComponent unregistered;
  tLatLongSiteRecord site;
  site.exportName = "S";
  tDynamicMemoryOutputStream out(256);
  // Writing works without a component because the site has no points, but the current format still
  // records a count of 0.
  site.Write(out);
  tMemoryInputStream in(out.GetBuffer(), out.GetLength());
  tLatLongSiteRecord read(in);
  // Even a count of 0 calls for an empty collection, and as none can be made, the reader reports
  // an error instead of passing over it.
  EXPECT_EQ(in.GetError(), 1);
  EXPECT_EQ(read.GetCalibrationPoints(), nullptr);
}

}  // namespace
