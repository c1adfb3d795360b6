/*
 * Tests how records become coordinate-system blocks and how blocks become records again. Zones,
 * datums, geoids and sites are filled by name and built with BuildSystemBlock, and the bytes are
 * compared with those the geodetic library makes from a parameter set filled by hand. Other tests
 * cover the version a block needs, the trailer for features beyond 1.1, and refused input. The
 * last ones turn a block into a record, build it again and expect identical bytes and keys, also
 * when the grid files were absent during reading.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "csys/geodetic/csib/CSIB.h"
#include "csys/geodetic/csib/GeodeticSystemParameters.h"
#include "csys/geodetic/lib/CsibBlock.h"
#include "csys/geodetic/lib/GeodeticLib.h"
#include "csys/geodetic/lib/tests/GridFixture.h"
#include "outside/csdb/CsibObject.h"
#include "outside/csdb/CsibTrailer.h"
#include "outside/csdb/Record.h"
#include "outside/csdb/tests/RecordTestSupport.h"
#include "platform/testing/TestSupport.h"

namespace {

using namespace marvek::csdb;
using marvek::com::ComPtr;
using marvek::com::Variant;
using Bytes = std::vector<std::uint8_t>;

using marvek::csdb::test::GeoDataFolder;
using marvek::csdb::test::Make;

// Dereferences the result without a check, so it is meant for pointers already known to hold a
// record.
Record& R(const ComPtr<IDatabaseRecord>& r) { return *RecordOf(r.Get()); }

// The version is a double in bytes 8 to 15, so the block must have at least 16 bytes. It is copied
// out because nothing guarantees the alignment of a double there.
double VersionOf(const Bytes& block) {
  double v = 0;
  std::memcpy(&v, block.data() + 8, 8);
  return v;
}

// A zone of a kind in group "Group" on WGS 1984, with the given values.
struct Fixture {
  // Group and datum belong to the fixture, and zones made by one fixture share them. Their names
  // are repeated by hand in Expected and must change together with it.
  ComPtr<IDatabaseRecord> group = Make(u"ZoneGroupRecord", u"Group");
  ComPtr<IDatabaseRecord> wgs84 = Make(u"WGS84DatumRecord", u"WGS 1984");
  // Stores each value as a double. Flags, choices and file names need another variant type and are
  // therefore set on the returned zone by the caller.
  ComPtr<IDatabaseRecord> Zone(std::u16string_view word, std::initializer_list<std::pair<const char16_t*, double>> values) {
    auto zone = Make(word, u"Zone");
    R(zone).SetZoneGroup(group.Get());
    R(zone).SetReference(u"Datum", wgs84.Get());
    for (const auto& [name, value] : values) R(zone).Values()[name] = Variant(value);
    return zone;
  }
};

// The parameter set the library is given for the same zone, filled by hand.
tGeodeticSystemParameters Expected(int zoneKind) {
  // Every name is set twice, as an 8-bit export name and as UTF-16 text. The ellipsoid's name
  // appears although Fixture sets none, so the builder has to supply it for a WGS 1984 datum.
  tGeodeticSystemParameters p;
  p.SetZoneGroupExportName("Group");
  p.SetZoneGroupName(u"Group");
  p.SetZoneExportName("Zone");
  p.SetZoneName(u"Zone");
  p.SetDatumExportName("WGS 1984");
  p.SetDatumName(u"WGS 1984");
  p.SetEllipsoidExportName("World Geodetic System 1984");
  p.SetEllipsoidName(u"World Geodetic System 1984");
  p.SetDatumMethod(tGeodeticSystemParameters::kNoDatum);
  p.SetZoneKind(zoneKind);
  return p;
}

// The expected set with the system key the block carries: the zone's key.
tGeodeticSystemParameters Keyed(tGeodeticSystemParameters p, const ComPtr<IDatabaseRecord>& zone) {
  // Works on its own copy of the set. The block contains the key, so without this step the byte
  // comparison with a block built from the zone would fail.
  p.SetSystemKey(tString(RecordOf(zone.Get())->Key().c_str()));
  return p;
}

// BuildCSIB reports success as 1 and leaves the block to the caller, so a unique_ptr takes it
// over. If nothing was made the result is empty, and the caller's comparison fails instead of
// reading a null pointer.
Bytes LibraryBlock(const tGeodeticSystemParameters& p) {
  tCSIB* made = nullptr;
  EXPECT_EQ(p.BuildCSIB(&made, tString("")), 1);
  std::unique_ptr<tCSIB> owned(made);
  return owned ? Bytes(owned->GetBytes(), owned->GetBytes() + owned->GetSize()) : Bytes{};
}

// Takes northing before easting, and angles in radians; a swap of two arguments would still
// compile.
void Five(tGeodeticSystemParameters& p, double lat, double lon, double n, double e, double k) {
  p.SetOriginLatitude(lat);
  p.SetCentralMeridian(lon);
  p.SetFalseNorthing(n);
  p.SetFalseEasting(e);
  p.SetScaleFactor(k);
}

// Fills each zone by record names and the matching library set by hand, then compares whole
// blocks. Equal bytes prove at once the kind number, each parameter's target field, and the names.
TEST(CsibTest, AtVersion11EveryZoneKindIsTheLibrarysOwnBlock) {
  Fixture f;
  struct Case {
    const char16_t* word;
    std::initializer_list<std::pair<const char16_t*, double>> values;
    std::function<tGeodeticSystemParameters()> expected;
  };
  // Copying an initializer_list copies no elements, so the cases that reuse this one depend on it
  // staying in scope until the loop has finished.
  const std::initializer_list<std::pair<const char16_t*, double>> five = {
      {u"Central Latitude", 0.8}, {u"Central Longitude", 0.15}, {u"False Northing", 100}, {u"False Easting", 500000},
      {u"Scale Factor", 0.9996}};
  // Returns a function that makes the expected set later, in the loop. The kind is captured by
  // value because the outer call has ended by then.
  auto standard = [](int kind) {
    return [kind] {
      auto p = Expected(kind);
      Five(p, 0.8, 0.15, 100, 500000, 0.9996);
      return p;
    };
  };
  const Case cases[] = {
      {u"AlbersEqualAreaConicZoneRecord",
       {{u"Central Latitude", 0.7}, {u"Central Longitude", -1.7}, {u"False Northing", 0}, {u"False Easting", 0},
        {u"Northern Parallel", 0.8}, {u"Southern Parallel", 0.5}},
       [] {
         auto p = Expected(1);
         Five(p, 0.7, -1.7, 0, 0, 1);  // no scale of its own: 1
         // The northern parallel is the library's first and the southern its second. The values
         // 0.8 and 0.5 differ so that an exchange would show in the bytes.
         p.SetStandardParallel1(0.8);
         p.SetStandardParallel2(0.5);
         return p;
       }},
      {u"CassiniZoneRecord", five, standard(2)},
      {u"KrovakZoneRecord", {},
       [] {
         // The zone is given no values at all: these numbers are the kind's read-only constants,
         // so the builder must take them from the definitions and not from the record.
         auto p = Expected(3);
         Five(p, 1.042966852996137, 0.7417649320975901, 0, 0, 0.9999);
         return p;
       }},
      {u"LambertConformalConicOneParallelZoneRecord", five, standard(4)},
      {u"LambertConformalConicTwoParallelZoneRecord",
       {{u"Central Latitude", 0.7}, {u"Central Longitude", -1.7}, {u"False Northing", 0}, {u"False Easting", 0},
        {u"Northern Parallel", 0.8}, {u"Southern Parallel", 0.5}},
       [] {
         auto p = Expected(5);
         Five(p, 0.7, -1.7, 0, 0, 1);  // no scale of its own: 1
         p.SetStandardParallel1(0.8);
         p.SetStandardParallel2(0.5);
         return p;
       }},
      {u"MercatorZoneRecord",
       {{u"Central Latitude", 0}, {u"Central Longitude", 0.15}, {u"False Northing", 100}, {u"False Easting", 500000},
        {u"Scale Factor", 0.9996}},
       [] {
         // The central latitude is 0 here because a Mercator zone with another origin latitude
         // needs version 1.4, as a later test shows with 0.5.
         auto p = Expected(6);
         Five(p, 0, 0.15, 100, 500000, 0.9996);
         return p;
       }},
      {u"NewZealandMapGridZoneRecord", {},
       [] {
         // Constants again, as for Krovak; with a northing of 6023150 and an easting of 2510000,
         // an exchange of the two would show.
         auto p = Expected(7);
         Five(p, -0.7155849933176751, 3.01941960595019, 6023150, 2510000, 1);
         return p;
       }},
      {u"ObliqueConformalCylindricalZoneRecord", five, standard(8)},
      {u"ObliqueStereographicZoneRecord", five, standard(12)},
      {u"PlaneZoneRecord",
       {{u"Central Latitude", 0.8}, {u"Central Longitude", 0.15}, {u"False Northing", 100}, {u"False Easting", 500000},
        {u"Scale Factor", 1.0001}, {u"Rotation About Origin", 0.01}, {u"Height Above Ellipsoid", 250},
        {u"Height Above Geoid", 200}},
       [] {
         auto p = Expected(13);
         Five(p, 0.8, 0.15, 100, 500000, 1.0001);
         p.SetRotation(0.01);
         // The height above the ellipsoid, 250, goes to the ellipsoidal height and the height
         // above the geoid, 200, to the elevation. Different numbers keep the two from being
         // confused unnoticed.
         p.SetOriginEllipsoidalHeight(250);
         p.SetOriginElevation(200);
         return p;
       }},
      {u"StereographicZoneRecord",
       {{u"Central Latitude", 1.5707963267948966}, {u"Central Longitude", 0}, {u"False Northing", 2e6},
        {u"False Easting", 2e6}, {u"Scale Factor", 0.994}},
       [] {
         // The latitude is pi / 2, so this case puts the origin exactly at the pole.
         auto p = Expected(14);
         Five(p, 1.5707963267948966, 0, 2e6, 2e6, 0.994);
         return p;
       }},
      {u"RDStereographicZoneRecord", {},
       [] {
         auto p = Expected(15);
         Five(p, 0.9102967268933169, 0.09403203751960199, 463000, 155000, 0.9999079);
         return p;
       }},
      {u"TransverseMercatorZoneRecord", five, standard(20)},
  };
  for (const Case& c : cases) {
    auto zone = f.Zone(c.word, c.values);
    Bytes block;
    // The failure messages identify a case only by numbers: here the code of the word's first
    // letter, 80 for the plane zone, and below the length of the word, 15 for the same zone.
    ASSERT_EQ(BuildSystemBlock(zone.Get(), nullptr, nullptr, 1.1, block), S_OK) << static_cast<int>(c.word[0]);
    EXPECT_EQ(block, LibraryBlock(Keyed(c.expected(), zone))) << std::u16string(c.word).size();
  }
  // The oblique Mercator by azimuth, rectified or not, azimuth at the centre or on the sphere.
  struct Oblique {
    // One record kind stands for four library kinds: 9, plus 1 when the azimuth type is 1, plus 8
    // when rectified, so true with type 1 gives 18. The origin type has no part in it; the first
    // and last rows are both kind 9.
    bool rectified;
    LONG azimuthType;
    LONG originType;
    int kind;
  } obliques[] = {{false, 0, 0, 9}, {true, 0, 1, 17}, {false, 1, 1, 10}, {true, 1, 0, 18}, {false, 0, 1, 9}};
  for (const Oblique& o : obliques) {
    auto zone = f.Zone(u"ObliqueMercatorAzimuthZoneRecord", five);
    R(zone).Values()[u"Azimuth"] = Variant(0.3);
    R(zone).Values()[u"Rectified"] = Variant::Bool(o.rectified);
    R(zone).Values()[u"Azimuth Type"] = Variant(o.azimuthType);
    R(zone).Values()[u"Origin Type"] = Variant(o.originType);
    auto p = Expected(o.kind);
    Five(p, 0.8, 0.15, 100, 500000, 0.9996);
    // The record has a single "Azimuth", and its type decides which library field receives the
    // 0.3: the centre line's azimuth for type 0, the angle on the sphere for type 1.
    if (o.azimuthType == 0)
      p.SetCentralLineAzimuth(0.3);
    else
      p.SetSphereAngle(0.3);
    // The meaning turns round here: index 0 of "Origin Type" is the natural origin, which the
    // library marks with 1.
    p.SetNaturalOrigin(o.originType == 0 ? 1 : 0);
    Bytes block;
    ASSERT_EQ(BuildSystemBlock(zone.Get(), nullptr, nullptr, 1.1, block), S_OK) << o.kind;
    EXPECT_EQ(block, LibraryBlock(Keyed(p, zone))) << o.kind;
  }
}

// Covers the choice of version: the default, refused numbers, raising it when a feature needs
// more, and failing when an explicit version is too low for the record.
TEST(CsibTest, TheFourVersionRules) {
  Fixture f;
  ComPtr<ICsib> csib;
  ASSERT_EQ(CreateCsibObject(nullptr, ICsib::iid, csib.PutVoid()), S_OK);
  // -1 is the default and reads back as 1.1; versions that are no block version are refused.
  double version = 0;
  ASSERT_EQ(csib->put_Version(-1.0), S_OK);
  csib->get_Version(&version);
  EXPECT_EQ(version, 1.1);
  EXPECT_EQ(csib->put_Version(1.5), E_INVALIDARG);
  EXPECT_EQ(csib->put_Version(2.0), E_INVALIDARG);
  // Read again to show that the two refused versions did not replace the one set before.
  csib->get_Version(&version);
  EXPECT_EQ(version, 1.1);

  // A site with ground coordinates needs 1.4: built at -1 it gets 1.4 and its trailer.
  auto zone = f.Zone(u"TransverseMercatorZoneRecord", {{u"Central Latitude", 0}, {u"Central Longitude", 0.15},
                                                       {u"False Northing", 0}, {u"False Easting", 500000},
                                                       {u"Scale Factor", 0.9996}});
  auto site = Make(u"ZoneBasedSiteRecord", u"Site");
  R(site).SetReference(u"Zone", zone.Get());
  R(site).Values()[u"Ground Scale Factor"] = Variant(1.00012);
  R(site).Values()[u"Ground North Offset"] = Variant(-5000.0);
  Variant block;
  // The object's version is still the default, so the builder is free to raise it; the site's
  // ground values make it choose 1.4.
  ASSERT_EQ(csib->Build(site.Get(), nullptr, nullptr, &block), S_OK);
  ASSERT_EQ(block.vt, VT_ARRAY | VT_UI1);
  // The block arrives as a one-dimensional byte array whose length is the element count of its
  // only bound. The bytes are copied so that they can be examined as an ordinary vector.
  const auto* data = static_cast<const std::uint8_t*>(block.parray->pvData);
  const Bytes bytes(data, data + block.parray->rgsabound[0].cElements);
  EXPECT_EQ(VersionOf(bytes), 1.4);  // the header holds the version built at
  CsibTrailer trailer;
  std::size_t part = 0;
  ASSERT_TRUE(ReadTrailer(bytes.data(), bytes.size(), trailer, part));
  ASSERT_TRUE(trailer.ground);
  EXPECT_EQ(trailer.ground->scale, 1.00012);
  EXPECT_EQ(trailer.ground->northOffset, -5000.0);
  // ReadTrailer returns in part the length of what precedes the trailer, so a value below the full
  // size means that a trailer follows.
  EXPECT_LT(part, bytes.size());

  // An explicit version that cannot hold the ground set-up fails; one that can holds it.
  Bytes out;
  // Asking for 1.1 explicitly must fail and not silently drop the ground set-up, since a caller
  // would otherwise get coordinates without it.
  EXPECT_EQ(BuildSystemBlock(site.Get(), nullptr, nullptr, 1.1, out), kVersionTooLow);
  // A version above the needed 1.4 is kept as asked and not lowered.
  ASSERT_EQ(BuildSystemBlock(site.Get(), nullptr, nullptr, 10.3, out), S_OK);
  EXPECT_EQ(VersionOf(out), 10.3);
  // Without anything beyond 1.1 a block at -1 is 1.1 and has no trailer.
  R(site).Values().erase(u"Ground Scale Factor");
  R(site).Values().erase(u"Ground North Offset");
  ASSERT_EQ(BuildSystemBlock(site.Get(), nullptr, nullptr, -1.0, out), S_OK);
  EXPECT_EQ(VersionOf(out), 1.1);
  // A block without a trailer is read successfully too: the result is an empty trailer, and part
  // equals the whole size. Success alone therefore does not mean that a trailer was found.
  ASSERT_TRUE(ReadTrailer(out.data(), out.size(), trailer, part));
  EXPECT_TRUE(trailer.Empty());
  EXPECT_EQ(part, out.size());
  // Grids counting southwards need 1.1: 1.0 cannot hold them.
  R(zone).Values()[u"Northings Increase South"] = Variant::Bool(true);
  EXPECT_EQ(BuildSystemBlock(zone.Get(), nullptr, nullptr, 1.0, out), kVersionTooLow);
  // The flag is set to false and not erased, so the build at 1.0 shows that its value counts and
  // not its presence.
  R(zone).Values()[u"Northings Increase South"] = Variant::Bool(false);
  ASSERT_EQ(BuildSystemBlock(zone.Get(), nullptr, nullptr, 1.0, out), S_OK);
  EXPECT_EQ(VersionOf(out), 1.0);
}

// Builds one system for each feature that the 1.1 layout cannot hold. It checks the version
// chosen, the trailer's content, and that the library still opens the block.
TEST(CsibTest, FeaturesBeyond11GoIntoTheTrailerThatLibraryReadersSkip) {
  Fixture f;
  struct Case {
    const char* what;
    // Kept as functions so that each system is made only when its turn comes; they capture the
    // fixture by reference and must run while it exists.
    std::function<ComPtr<IDatabaseRecord>()> system;
    double version;
    std::function<bool(const CsibTrailer&)> check;
  } cases[] = {
      {"Mercator with an origin latitude",
       [&] {
         return f.Zone(u"MercatorZoneRecord", {{u"Central Latitude", 0.5}, {u"Central Longitude", 0.15},
                                               {u"False Northing", 0}, {u"False Easting", 0}, {u"Scale Factor", 1}});
       },
       1.4, [](const CsibTrailer& t) { return t.mercatorOriginLatitude == 0.5; }},
      {"Krovak with its own Ferro constant", [&] { return f.Zone(u"KrovakZoneRecord", {{u"Ferro Constant", 0.3}}); }, 1.4,
       [](const CsibTrailer& t) { return t.krovakFerro == 0.3; }},
      {"a zone shift grid",
       [&] {
         auto z = f.Zone(u"TransverseMercatorZoneRecord", {{u"Central Latitude", 0}, {u"Central Longitude", 0.15},
                                                           {u"False Northing", 0}, {u"False Easting", 500000},
                                                           {u"Scale Factor", 0.9996}});
         // The file name is added after the zone is made because Fixture::Zone stores numbers
         // only.
         R(z).Values()[u"Shift Grid File Name"] = Variant(std::u16string_view(u"site.sgf"));
         return z;
       },
       10.3, [](const CsibTrailer& t) { return t.zoneShiftGrid == "site.sgf"; }},
      {"a grid projection with separate files",
       [&] {
         auto z = f.Zone(u"GridProjectionZoneRecord", {});
         R(z).Values()[u"Latitude Grid File Name"] = Variant(std::u16string_view(u"lat.grd"));
         R(z).Values()[u"Longitude Grid File Name"] = Variant(std::u16string_view(u"lon.grd"));
         // Index 1 selects the separate files and 0 the combined one, the reverse of what the
         // value's name suggests when read as a flag.
         R(z).Values()[u"Uses Combined Grid File"] = Variant(LONG{1});
         return z;
       },
       10.1, [](const CsibTrailer& t) { return t.gridProjection && t.gridProjection->latitudeFile == "lat.grd"; }},
      {"a grid projection with a combined file",
       [&] {
         auto z = f.Zone(u"GridProjectionZoneRecord", {});
         R(z).Values()[u"Combined Projection Grid File Name"] = Variant(std::u16string_view(u"both.grd"));
         // The combined file needs 10.3, while the separate files above manage with 10.1.
         R(z).Values()[u"Uses Combined Grid File"] = Variant(LONG{0});
         return z;
       },
       10.3, [](const CsibTrailer& t) { return t.gridProjection && t.gridProjection->combinedFile == "both.grd"; }},
  };
  for (const Case& c : cases) {
    Bytes block;
    // With -1 the builder picks the version itself, so the next check compares its choice with the
    // one the feature needs.
    ASSERT_EQ(BuildSystemBlock(c.system().Get(), nullptr, nullptr, -1.0, block), S_OK) << c.what;
    EXPECT_EQ(VersionOf(block), c.version) << c.what;
    CsibTrailer trailer;
    std::size_t part = 0;
    ASSERT_TRUE(ReadTrailer(block.data(), block.size(), trailer, part)) << c.what;
    EXPECT_TRUE(c.check(trailer)) << c.what;
    // A reader of the 1.1 layout loads the block and leaves the trailer alone (10.x headers are
    // above what the library reads: told 1.1, it reads the part before the trailer).
    if (c.version > 10) {
      const double v11 = 1.1;
      // Overwrites the same eight bytes that VersionOf reads; the rest of the block, trailer
      // included, stays as built.
      std::memcpy(block.data() + 8, &v11, 8);
    }
    GeodeticLibInit();
    // A negative number means the library could not open the block. Any other is an open system
    // that has to be closed, which the last line of the loop does.
    const int16_t system = GeodeticLibReadCSIB(block.data(), block.size());
    EXPECT_GE(system, 0) << c.what;
    if (system >= 0) GeodeticLibCloseSystem(system);
  }
}

// Fills every kind of trailer entry, appends them to a tiny block and reads them back, then
// damages the bytes in two places.
TEST(CsibTest, TheTrailerRoundTripsAndADamagedOneIsRefused) {
  CsibTrailer t;
  t.heightGrid = "height.ggf";
  t.mercatorOriginLatitude = -0.25;
  t.krovakFerro = 0.3083415011856649;
  // Filled by position, so the order of the fields in GroundSetting matters: the sixth number,
  // 300, is the height checked below.
  t.ground = GroundSetting{1.0002, -10, 20, 0.8, 0.1, 300, true, true};
  t.zoneShiftGrid = "zone.sgf";
  t.gridProjection = GridProjectionFiles{true, "a", "bb", "ccc"};
  // The version follows the most demanding entry: the ground setting needs only 1.4, but the zone
  // shift grid needs 10.3.
  EXPECT_EQ(t.Version(), 10.3);
  // Three arbitrary bytes stand for the block. They have no header, which shows that appending and
  // reading a trailer do not look at the part before it, and the split must come out as 3.
  Bytes block = {1, 2, 3};
  AppendTrailer(t, block);
  CsibTrailer back;
  std::size_t part = 0;
  ASSERT_TRUE(ReadTrailer(block.data(), block.size(), back, part));
  EXPECT_EQ(part, 3u);
  EXPECT_EQ(back.heightGrid, t.heightGrid);
  EXPECT_EQ(back.mercatorOriginLatitude, t.mercatorOriginLatitude);
  EXPECT_EQ(back.krovakFerro, t.krovakFerro);
  ASSERT_TRUE(back.ground);
  EXPECT_EQ(back.ground->height, 300);
  EXPECT_TRUE(back.ground->scaleFromLocation);
  EXPECT_EQ(back.zoneShiftGrid, t.zoneShiftGrid);
  ASSERT_TRUE(back.gridProjection);
  EXPECT_EQ(back.gridProjection->combinedFile, "ccc");
  // A trailer whose length reaches before the block, or an entry cut short, is refused.
  Bytes tooLong = block;
  // The length sits at the end of the trailer, so the damage is counted from the back of the
  // block.
  tooLong[tooLong.size() - 8] = 0xFF;
  EXPECT_FALSE(ReadTrailer(tooLong.data(), tooLong.size(), back, part));
  Bytes cut = block;
  // The trailer begins after the 3 block bytes; offset 2 within it falls into the first entry's
  // stated size.
  cut[3 + 2] = 0x40;  // the first entry claims more than it has
  EXPECT_FALSE(ReadTrailer(cut.data(), cut.size(), back, part));
}

// Separates two sorts of refusal: a record that cannot form a system gives kNotASystem, while a
// null record or an impossible version gives E_INVALIDARG.
TEST(CsibTest, RecordsThatMakeNoSystemAreRefused) {
  Fixture f;
  auto zone = Make(u"TransverseMercatorZoneRecord", u"No group");
  Bytes block;
  EXPECT_EQ(BuildSystemBlock(zone.Get(), nullptr, nullptr, -1.0, block), kNotASystem);
  // Only one of the five parameters is present. The builder must refuse the zone and not fill in
  // the other four with defaults.
  auto incomplete = f.Zone(u"TransverseMercatorZoneRecord", {{u"Central Latitude", 0}});
  EXPECT_EQ(BuildSystemBlock(incomplete.Get(), nullptr, nullptr, -1.0, block), kNotASystem);
  EXPECT_EQ(BuildSystemBlock(f.group.Get(), nullptr, nullptr, -1.0, block), kNotASystem);
  EXPECT_EQ(BuildSystemBlock(nullptr, nullptr, nullptr, -1.0, block), E_INVALIDARG);
  // The datum by itself is acceptable, as the last check shows, so this failure is due to the
  // version 1.7 alone.
  EXPECT_EQ(BuildSystemBlock(f.wgs84.Get(), nullptr, nullptr, 1.7, block), E_INVALIDARG);
  // A datum alone is a geographic system on it.
  ASSERT_EQ(BuildSystemBlock(f.wgs84.Get(), nullptr, nullptr, -1.0, block), S_OK);
}

}  // namespace

namespace {

// Through the object's fifth slot, as the document's record building calls it.
ComPtr<IDatabaseRecord> ReadBack(const Bytes& block) {
  // Packs the bytes into a variant array and loads them through the COM object, so the tests cover
  // the interface and not just the function behind it. The result is null if loading failed, and
  // callers must check it.
  ComPtr<ICsib> csib;
  EXPECT_EQ(CreateCsibObject(nullptr, ICsib::iid, csib.PutVoid()), S_OK);
  Variant v;
  v.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(block.size()));
  std::memcpy(v.parray->pvData, block.data(), block.size());
  // Set last: only from here on does the variant count as holding the array.
  v.vt = VT_ARRAY | VT_UI1;
  ComPtr<IUnknown> system;
  EXPECT_EQ(csib->Load(v, system.Put()), S_OK);
  ComPtr<IDatabaseRecord> record;
  if (system) system->QueryInterface(IDatabaseRecord::iid, record.PutVoid());
  return record;
}

std::u16string KeyOf(IDatabaseRecord* record) {
  BSTR key = nullptr;
  EXPECT_EQ(record->get_Key(&key), S_OK);
  // Copies the text before the string is freed; a null key becomes an empty string.
  std::u16string text(key ? key : u"", SysStringLen(key));
  SysFreeString(key);
  return text;
}

// A site-calibrated geoid's plane about an origin near 50 N 9 E.
ComPtr<IDatabaseRecord> Plane(std::u16string_view name, double separation) {
  // The origin is given in geocentric metres. The separation is stored as the translation along Z,
  // next to two small rotations and a scale of 1.
  auto geoid = Make(u"SiteCalibratedGeoidRecord", name);
  auto& v = R(geoid).Values();
  // Writing the first entry as std::pair gives the list its element type; the others can then be
  // plain braces.
  for (auto [field, value] : {std::pair{u"Origin X", 4054000.0}, {u"Origin Y", 642000.0}, {u"Origin Z", 4862000.0},
                              {u"Translation Z", separation}, {u"Rotation X", 2e-6}, {u"Rotation Y", -1e-6},
                              {u"Scale", 1.0}})
    v[field] = Variant(value);
  return geoid;
}

// A direct-calibrated site: seven parameters about an origin; its geoid is the caller's.
ComPtr<IDatabaseRecord> Direct(std::u16string_view name) {
  // Uses the same origin and the same X and Y rotations as Plane, so that a plane geoid with
  // separation 0.75 and scale 1.00001 agrees with this site.
  auto site = Make(u"DirectCalibratedSiteRecord", name);
  auto& v = R(site).Values();
  for (auto [field, value] : {std::pair{u"Origin X", 4054000.0}, {u"Origin Y", 642000.0}, {u"Origin Z", 4862000.0},
                              {u"Translation X", 12.5}, {u"Translation Y", -3.25}, {u"Translation Z", 0.75},
                              {u"Rotation X", 2e-6}, {u"Rotation Y", -1e-6}, {u"Rotation Z", 4e-6}, {u"Scale", 1.00001}})
    v[field] = Variant(value);
  return site;
}

// Builds a block, reads it into a record and builds that again. Identical bytes show that nothing
// the block holds was lost on the way, without comparing field by field.
TEST(CsibTest, ABlockTurnsBackIntoRecordsThatBuildTheSameBlockAndKey) {
  Fixture f;
  auto five = [&](std::u16string_view word) {
    return f.Zone(word, {{u"Central Latitude", 0.8}, {u"Central Longitude", 0.15}, {u"False Northing", 100},
                         {u"False Easting", 500000}, {u"Scale Factor", 0.9996}});
  };
  // With form 3 the second parameter is the inverse flattening, 297 for this ellipsoid, not a
  // second axis.
  auto ellipsoid = Make(u"EllipsoidRecord", u"International 1924");
  R(ellipsoid).Values()[u"Semi-Major Axis"] = Variant(6378388.0);
  R(ellipsoid).Values()[u"Ellipsoid Form"] = Variant(LONG{3});
  R(ellipsoid).Values()[u"Second Parameter"] = Variant(297.0);
  struct Case {
    const char* what;
    std::function<ComPtr<IDatabaseRecord>()> system;
    std::int32_t kind;  // of the record read back
  } cases[] = {
      {"transverse Mercator", [&] { return five(u"TransverseMercatorZoneRecord"); }, 0x80E},
      {"Lambert with two parallels",
       [&] {
         return f.Zone(u"LambertConformalConicTwoParallelZoneRecord",
                       {{u"Central Latitude", 0.7}, {u"Central Longitude", -1.7}, {u"False Northing", 0},
                        {u"False Easting", 0}, {u"Northern Parallel", 0.8}, {u"Southern Parallel", 0.5}});
       },
       0x812},
      {"Krovak with its own Ferro constant", [&] { return f.Zone(u"KrovakZoneRecord", {{u"Ferro Constant", 0.3}}); },
       0x803},
      {"Mercator with an origin latitude",
       [&] {
         return f.Zone(u"MercatorZoneRecord", {{u"Central Latitude", 0.5}, {u"Central Longitude", 0.15},
                                               {u"False Northing", 0}, {u"False Easting", 0}, {u"Scale Factor", 1}});
       },
       0x805},
      {"oblique Mercator on the sphere's angle, natural origin",
       [&] {
         // A rectified zone on the sphere's angle is library kind 18, yet it must come back as the
         // one record kind 0x808, with azimuth type, origin type and rectification restored as
         // values.
         auto z = five(u"ObliqueMercatorAzimuthZoneRecord");
         R(z).Values()[u"Azimuth"] = Variant(0.3);
         R(z).Values()[u"Azimuth Type"] = Variant(LONG{1});
         R(z).Values()[u"Origin Type"] = Variant(LONG{0});
         R(z).Values()[u"Rectified"] = Variant::Bool(true);
         return z;
       },
       0x808},
      {"plane", [&] {
         auto z = five(u"PlaneZoneRecord");
         R(z).Values()[u"Rotation About Origin"] = Variant(0.01);
         R(z).Values()[u"Height Above Ellipsoid"] = Variant(250.0);
         R(z).Values()[u"Height Above Geoid"] = Variant(200.0);
         return z;
       },
       0x80A},
      {"a zone shift grid, a grid counting south and an area",
       [&] {
         // Combines a feature of the trailer with a flag and an area of the zone, so that one
         // block has to return all three.
         auto z = five(u"TransverseMercatorZoneRecord");
         // A reference into the record's own map; a copy would leave the zone unchanged.
         auto& v = R(z).Values();
         v[u"Shift Grid File Name"] = Variant(std::u16string_view(u"site.sgf"));
         v[u"Northings Increase South"] = Variant::Bool(true);
         v[u"Has Area"] = Variant::Bool(true);
         v[u"Area South Latitude"] = Variant(0.7);
         v[u"Area West Longitude"] = Variant(0.1);
         v[u"Area North Latitude"] = Variant(0.9);
         v[u"Area East Longitude"] = Variant(0.2);
         return z;
       },
       0x80E},
      {"a grid projection",
       [&] {
         auto z = f.Zone(u"GridProjectionZoneRecord", {});
         R(z).Values()[u"Combined Projection Grid File Name"] = Variant(std::u16string_view(u"both.grd"));
         R(z).Values()[u"Uses Combined Grid File"] = Variant(LONG{0});
         return z;
       },
       0x815},
      {"a seven-parameter datum and a constant separation",
       [&] {
         auto z = five(u"TransverseMercatorZoneRecord");
         auto datum = Make(u"SevenParameterDatumRecord", u"ED50");
         R(datum).SetReference(u"Ellipsoid", ellipsoid.Get());
         auto& v = R(datum).Values();
         for (auto [name, value] : {std::pair{u"Translation X", -87.0}, {u"Translation Y", -98.0}, {u"Translation Z", -121.0},
                                    {u"Rotation X", 1e-6}, {u"Rotation Y", -2e-6}, {u"Rotation Z", 3e-6}, {u"Scale", 1.000001}})
           v[name] = Variant(value);
         v[u"Direction"] = Variant(LONG{1});
         // Replaces the WGS 1984 datum that the fixture gave the zone. The block thus depends on a
         // chain of records, zone to datum to ellipsoid, which reading has to rebuild.
         R(z).SetReference(u"Datum", datum.Get());
         auto geoid = Make(u"ConstantSeparationGeoidRecord", u"48.3");
         R(geoid).Values()[u"Separation"] = Variant(48.3);
         R(z).SetReference(u"Geoid", geoid.Get());
         return z;
       },
       0x80E},
      {"a calibrated site with ground coordinates",
       [&] {
         auto site = Make(u"ZoneBasedSiteRecord", u"Site");
         // The site holds no projection of its own: it refers to a zone, and its adjustments and
         // ground values are added on top.
         R(site).SetReference(u"Zone", five(u"TransverseMercatorZoneRecord").Get());
         auto& v = R(site).Values();
         v[u"Geoid Follows Zone"] = Variant::Bool(true);
         v[u"Horizontal In Force"] = Variant::Bool(true);
         for (auto [name, value] : {std::pair{u"Horizontal Origin North", 5500000.0}, {u"Horizontal Origin East", 510000.0},
                                    {u"Translation North", 1.5}, {u"Translation East", -2.5}, {u"Rotation", 1e-5},
                                    {u"Scale", 1.00001}, {u"Ground Scale Factor", 1.0002}, {u"Ground North Offset", 1000.0},
                                    {u"Ground East Offset", -500.0}, {u"Ground Origin Latitude", 0.87},
                                    {u"Ground Origin Longitude", 0.16}, {u"Ground Origin Height", 300.0}})
           v[name] = Variant(value);
         v[u"Vertical In Force"] = Variant::Bool(true);
         for (auto [name, value] : {std::pair{u"Vertical Origin North", 5500000.0}, {u"Vertical Origin East", 510000.0},
                                    {u"Vertical Constant", 0.25}, {u"Slope North", 1e-5}, {u"Slope East", -2e-5}})
           v[name] = Variant(value);
         v[u"Ground Origin Set"] = Variant::Bool(true);
         return site;
       },
       kZoneBasedSiteCode},
      {"a site with an LLH adjustment",
       [&] {
         auto site = Make(u"ZoneBasedSiteRecord", u"LLH");
         R(site).SetReference(u"Zone", five(u"TransverseMercatorZoneRecord").Get());
         auto& v = R(site).Values();
         v[u"Geoid Follows Zone"] = Variant::Bool(true);
         // This site has only the LLH adjustment in force, and neither the horizontal nor the
         // vertical one of the case before.
         v[u"LLH In Force"] = Variant::Bool(true);
         for (auto [name, value] : {std::pair{u"LLH Translation X", 0.5}, {u"LLH Translation Y", -0.25},
                                    {u"LLH Translation Z", 1.125}, {u"LLH Rotation X", 1e-6}, {u"LLH Rotation Y", -2e-6},
                                    {u"LLH Rotation Z", 3e-6}, {u"LLH Scale", 1.000002}})
           v[name] = Variant(value);
         return site;
       },
       kZoneBasedSiteCode},
      {"a site on a geoid calibrated for it",
       [&] {
         auto site = Make(u"ZoneBasedSiteRecord", u"Plane geoid");
         R(site).SetReference(u"Zone", five(u"TransverseMercatorZoneRecord").Get());
         // Switched off because the site brings its own geoid, set on the next line, and does not
         // use the zone's.
         R(site).Values()[u"Geoid Follows Zone"] = Variant::Bool(false);
         R(site).SetReference(u"Geoid", Plane(u"Site geoid", 48.25).Get());
         return site;
       },
       kZoneBasedSiteCode},
      {"a direct site on its own plane",
       [&] {
         // A direct site's plane geoid holds the site's own origin, height translation, two
         // rotations and scale.
         auto site = Direct(u"Direct");
         auto geoid = Plane(u"Direct geoid", 0.75);
         // Plane sets the scale to 1.0, while the site has 1.00001; the two must agree for the
         // geoid to be the site's own plane.
         R(geoid).Values()[u"Scale"] = Variant(1.00001);
         R(site).SetReference(u"Geoid", geoid.Get());
         return site;
       },
       kDirectSiteCode},
      {"a direct site with a constant separation, eastings counting west and an area",
       [&] {
         auto site = Direct(u"Direct west");
         auto geoid = Make(u"ConstantSeparationGeoidRecord", u"47.5");
         // Here the geoid is a plain constant unrelated to the site's parameters, so it has to be
         // kept apart from the site's height translation of 0.75.
         R(geoid).Values()[u"Separation"] = Variant(47.5);
         R(site).SetReference(u"Geoid", geoid.Get());
         auto& v = R(site).Values();
         v[u"Eastings Increase West"] = Variant::Bool(true);
         v[u"Has Area"] = Variant::Bool(true);
         v[u"Area South Latitude"] = Variant(0.7);
         v[u"Area West Longitude"] = Variant(0.1);
         v[u"Area North Latitude"] = Variant(0.9);
         v[u"Area East Longitude"] = Variant(0.2);
         return site;
       },
       kDirectSiteCode},
      {"a constant separation alone",
       [&] {
         // A geoid without zone, datum or site is also accepted as a system and comes back as a
         // geoid record.
         auto geoid = Make(u"ConstantSeparationGeoidRecord", u"12.5");
         R(geoid).Values()[u"Separation"] = Variant(12.5);
         return geoid;
       },
       kConstantSeparationCode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto original = c.system();
    Bytes block;
    ASSERT_EQ(BuildSystemBlock(original.Get(), nullptr, nullptr, -1.0, block), S_OK);
    auto record = ReadBack(block);
    ASSERT_TRUE(record);
    EXPECT_EQ(R(record).Kind().typeCode, c.kind);
    Bytes again;
    // Built at -1 again, so the record read back must also lead to the same choice of version.
    ASSERT_EQ(BuildSystemBlock(record.Get(), nullptr, nullptr, -1.0, again), S_OK);
    EXPECT_EQ(again, block);
    // The key: the read-back record's, the same as the original's (names and group alike).
    std::u16string key;
    // BlockKey takes the key from the bytes alone. It has to agree with the key of the record made
    // from them and with the original's, so that a block can be matched to a record by key.
    ASSERT_EQ(BlockKey(block.data(), block.size(), key), S_OK);
    EXPECT_FALSE(key.empty());
    EXPECT_EQ(key, KeyOf(record.Get()));
    EXPECT_EQ(key, KeyOf(original.Get()));
  }
  // Not a block.
  IUnknown* none = nullptr;
  // Sixty-four bytes of 7 are long enough for a header but are no block; the output pointer must
  // stay null.
  const Bytes junk(64, 7);
  EXPECT_EQ(RecordFromBlock(junk.data(), junk.size(), &none), kNotASystem);
  EXPECT_EQ(none, nullptr);
}

TEST(CsibTest, SiteTransformationsNoRecordHoldsAreRefused) {
  // An LLH adjustment is one set for positions and heights: a block whose two sets differ, or
  // whose site transformation has no zone to sit on, has no record.
  auto withSets = [](tGeodeticSystemParameters p, double heightDx) {
    // Fourteen numbers form two sets of seven, positions first and heights second. Indexes 6 and
    // 13 are the scales and get 1.0, the rest 0, so both sets start as transformations that change
    // nothing.
    tSiteTransformationSets sets;
    for (int k = 0; k < 14; ++k) sets.SetValue(k, k % 7 == 6 ? 1.0 : 0.0);
    // Index 7 is the first number of the height set: 0.5 makes the two sets differ, 0.0 leaves
    // them the same.
    sets.SetValue(7, heightDx);
    p.SetSiteTransformationSets(sets);
    return LibraryBlock(p);
  };
  tGeodeticSystemParameters zone = Expected(20);
  Five(zone, 0, 0.15, 0, 500000, 0.9996);
  // This set names a datum but no zone. Its two transformation sets are equal in the test, so only
  // the missing zone can cause the refusal.
  tGeodeticSystemParameters datum;
  datum.SetDatumExportName("WGS 1984");
  datum.SetDatumName(u"WGS 1984");
  datum.SetDatumMethod(tGeodeticSystemParameters::kNoDatum);
  IUnknown* none = nullptr;
  for (const Bytes& block : {withSets(zone, 0.5), withSets(datum, 0.0)}) {
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(RecordFromBlock(block.data(), block.size(), &none), kNotASystem);
    EXPECT_EQ(none, nullptr);
  }
  // The same zone with equal sets is accepted, which shows that the refusals above are not due to
  // the sets merely being present.
  const Bytes same = withSets(zone, 0.0);
  ASSERT_EQ(RecordFromBlock(same.data(), same.size(), &none), S_OK);
  // The record was handed over with a reference that belongs to the caller.
  none->Release();
}

TEST(CsibTest, ABlockReadsBackWhereItsFilesAreNotInstalled) {
  // Built where its grid and parameter files are, read back where they are not: the records name
  // the files, and build the same block again once the files are there.
  namespace fs = std::filesystem;
  const fs::path files = marvek::testing::MakeTempSubdir("csib-files");
  const fs::path empty = marvek::testing::MakeTempSubdir("csib-no-files");
  // All six names get the same small grid: the test needs files that load, not particular shifts.
  for (const char* name : {"lat.grd", "lon.grd", "height.grd", "geoid.grd", "north.grd", "east.grd"})
    marvek::testing::WriteFile(files / name, gridtest::MakeGrid(gridtest::Regular(49, 8, 0.5, 5, 5)));
  marvek::testing::WriteFile(files / "mre.txt", "0.05 52.0 10.0\n1\n-1.25 0 0\n1\n2.5 0 0\n1\n30.0 0 0\n");
  Fixture f;
  auto ellipsoid = Make(u"EllipsoidRecord", u"Bessel 1841");
  R(ellipsoid).Values()[u"Semi-Major Axis"] = Variant(6377397.155);
  R(ellipsoid).Values()[u"Ellipsoid Form"] = Variant(LONG{3});
  R(ellipsoid).Values()[u"Second Parameter"] = Variant(299.1528128);
  auto tm = [&] {
    return f.Zone(u"TransverseMercatorZoneRecord", {{u"Central Latitude", 0}, {u"Central Longitude", 0.15},
                                                    {u"False Northing", 0}, {u"False Easting", 500000},
                                                    {u"Scale Factor", 0.9996}});
  };
  // Stores a file name as text, since the fixture's own value lists take numbers only.
  auto text = [](std::u16string_view t) { return Variant(t); };
  struct Case {
    const char* what;
    std::function<ComPtr<IDatabaseRecord>()> system;
    std::int32_t kind;
  } cases[] = {
      {"a grid datum with its height grid and a grid geoid",
       [&] {
         auto zone = tm();
         auto datum = Make(u"GridDatumRecord", u"Grid datum");
         R(datum).SetReference(u"Ellipsoid", ellipsoid.Get());
         auto& v = R(datum).Values();
         v[u"Latitude Grid File Name"] = text(u"lat.grd");
         v[u"Longitude Grid File Name"] = text(u"lon.grd");
         v[u"Uses Height Grid"] = Variant::Bool(true);
         // The flag and the name go together: the height grid is named in addition to the latitude
         // and longitude grids.
         v[u"Height Grid File Name"] = text(u"height.grd");
         R(zone).SetReference(u"Datum", datum.Get());
         auto geoid = Make(u"GridGeoidRecord", u"Grid geoid");
         R(geoid).Values()[u"Grid File Name"] = text(u"geoid.grd");
         R(zone).SetReference(u"Geoid", geoid.Get());
         return zone;
       },
       0x80E},
      {"the national grid's shift grids",
       [&] {
         auto zone = f.Zone(u"UnitedKingdomNationalGridZoneRecord", {});
         R(zone).Values()[u"North Shift Grid File Name"] = text(u"north.grd");
         R(zone).Values()[u"East Shift Grid File Name"] = text(u"east.grd");
         return zone;
       },
       0x80F},
      {"a multiple regression datum",
       [&] {
         auto zone = tm();
         auto datum = Make(u"MultipleRegressionDatumRecord", u"Regression");
         R(datum).SetReference(u"Ellipsoid", ellipsoid.Get());
         R(datum).Values()[u"Parameters File Name"] = text(u"mre.txt");
         R(zone).SetReference(u"Datum", datum.Get());
         return zone;
       },
       0x80E},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto original = c.system();
    Bytes block;
    {
      // The data folder is chosen for the length of this scope. The braces end it before the empty
      // folder takes its place.
      GeoDataFolder installed(files);
      ASSERT_EQ(BuildSystemBlock(original.Get(), nullptr, nullptr, -1.0, block), S_OK);
    }
    ComPtr<IDatabaseRecord> record;
    std::u16string key;
    {
      GeoDataFolder missing(empty);
      Bytes again;
      // A control: building fails in the empty folder, so the files really are out of reach when
      // the block is read on the next line.
      EXPECT_EQ(BuildSystemBlock(original.Get(), nullptr, nullptr, -1.0, again), kNotASystem);
      record = ReadBack(block);
      ASSERT_TRUE(record);
      ASSERT_EQ(BlockKey(block.data(), block.size(), key), S_OK);
    }
    EXPECT_EQ(R(record).Kind().typeCode, c.kind);
    // The key was taken while the files were missing, so it cannot depend on their content.
    EXPECT_EQ(key, KeyOf(original.Get()));
    // The files are needed again for building, and this folder stays in force until the end of the
    // loop's round.
    GeoDataFolder installed(files);
    Bytes again;
    ASSERT_EQ(BuildSystemBlock(record.Get(), nullptr, nullptr, -1.0, again), S_OK);
    EXPECT_EQ(again, block);
  }
}

}  // namespace
