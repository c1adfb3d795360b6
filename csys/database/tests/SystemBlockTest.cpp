/*
 * Builds small sets of zone, datum, geoid and site records and checks the CSIB blocks made from
 * them by two builders, the records' own and the component's. Parts and MakeZone supply the
 * records, OwnBlock and ComponentBlock turn them into bytes, and ParametersOf loads a block back
 * so that its values can be compared. LoadSystemTest saves a database and loads systems from it by
 * key, while SelectionTest goes through the selection call with ScriptedWizard standing in for the
 * wizard. The program's registry key, the class factory cache, the installed wizard and the unit
 * converters outlive a single test, so the fixtures and tests that change them also tidy up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "csys/database/AppManager.h"
#include "csys/database/ComText.h"
#include "csys/database/ComponentAccess.h"
#include "csys/database/ComponentSystem.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KartdbDocument.h"
#include "csys/database/RecordSystemBuilder.h"
#include "csys/database/SelectionWizard.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneKinds.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/database/tests/DatabaseTestSupport.h"
#include "csys/geodetic/csib/CSIB.h"
#include "csys/geodetic/csib/LoadedGeodeticSystem.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/ComObject.h"
#include "platform/core/Ansi.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/settings/Registry.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

using marvek::com::ComPtr;
using Bytes = std::vector<uint8_t>;
// Means "no separation given" wherever a separation is passed: with it a zone on 12.5 keeps its
// 12.5, while 3.5 in its place replaces that.
constexpr double kNull = 1e308;

using kartdb_test::ComponentBlock;
using kartdb_test::OwnBlock;

// The eight values of the plane sites the tests build.
void SetPlaneValues(tPlaneSiteRecord& plane) {
  // The eight numbers all differ, so two swapped fields, say the northing of 1000 and the easting
  // of 2000, show up where the values are read back one by one.
  plane.centralLatitude = 0.8;
  plane.centralLongitude = 0.2;
  plane.heightAboveEllipsoid = 120.0;
  plane.heightAboveGeoid = 75.0;
  plane.rotation = 0.01;
  plane.falseNorthing = 1000.0;
  plane.falseEasting = 2000.0;
  plane.scaleFactor = 1.0001;
}

// Empty when equal, else the first difference.
std::string Difference(const Bytes& a, const Bytes& b) {
  // The scan stops at the first unequal byte or at the end of the shorter block. For {1, 2, 3} and
  // {1, 2} it stops at 2 and reports sizes 3 and 2 with the first difference at 2.
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i == a.size() && i == b.size()) return "";
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
         std::to_string(i);
}

// Reads a block back through the geodetic loader, so a test sees what a user of the block would
// get and not what the builder meant to write. The check is an EXPECT because ASSERT returns
// without a value and so compiles only in functions returning void; after a failure the caller
// still gets a parameter set.
tGeodeticSystemParameters ParametersOf(const Bytes& block) {
  tCSIB raw(block.data(), static_cast<int>(block.size()));
  tLoadedGeodeticSystem loaded(raw, tString(""));
  EXPECT_FALSE(loaded.IsNotLoaded());
  return loaded.GetParameters();
}

// Passes the length along, so the copy does not depend on a terminating zero.
std::string Narrow(const tString& s) { return std::string(s.GetString(), s.GetLength()); }

// Records every test system is made of.
struct Parts {
  // The records are linked by raw pointers: datum to ellipsoid, wgs to wgsEllipsoid, and zones
  // from MakeZone to group and wgs. A Parts must therefore stay at its address and outlive the
  // zones made with it.
  tEllipsoidRecord ellipsoid{u"International 1924", "INTL", false, -1, 6378388.0, 297.0};
  tMolodenskyRecord datum{u"ED 1950", "ED50", false, -1};
  // The WGS 84 records as the system database names them (the component names its own alike).
  tEllipsoidRecord wgsEllipsoid{u"World Geodetic System 1984", "World Geodetic System 1984", true, 1, 6378137.0,
                                298.257223563};
  tNoDatumConversionRecord wgs;
  tZoneGroupRecord group{u"Europe", "EUROPE", false, -1};
  Parts() {
    datum.ellipsoid.record = &ellipsoid;
    datum.translation = tPoint3D(-87.0, -98.0, -121.0);
    // With 0 the shifts count as stated towards WGS 84 and reach the parameter set as they are;
    // with 1 they are turned round, so that -87 becomes 87.
    datum.fromWgs84 = 0;
    wgs.name = u"WGS 1984";
    wgs.exportName = "WGS 1984";
    wgs.isSystem = 1;
    wgs.systemId = 1;
    wgs.ellipsoid.record = &wgsEllipsoid;
  }
};

// Gives each listed field a value different from the others, so that a mix-up between two fields
// changes the block. Angles are in radians. A field outside the list gets kNull, the mark for no
// value.
double ValueFor(const ZoneKind& kind, ZoneField field) {
  switch (field) {
    // Kinds are compared by address, so a copy of a ZoneKind would not be recognised here. The
    // polar kind gets the pole itself, pi/2, as its latitude; other kinds get 0.9.
    case ZoneField::kCentralLatitude: return &kind == &zone_kinds::kPolarStereographic ? M_PI / 2 : 0.9;
    case ZoneField::kCentralLongitude: return 0.1;
    case ZoneField::kFalseNorthing: return 1000.0;
    case ZoneField::kFalseEasting: return 500000.0;
    case ZoneField::kScaleFactor: return 0.9996;
    case ZoneField::kNorthernParallel: return 0.95;
    case ZoneField::kSouthernParallel: return 0.85;
    case ZoneField::kHeightAboveEllipsoid: return 120.0;
    case ZoneField::kHeightAboveGeoid: return 75.0;
    case ZoneField::kRotation: return 0.01;
    case ZoneField::kAzimuth: return 0.5;
    case ZoneField::kPointOneLatitude: return 0.88;
    case ZoneField::kPointOneLongitude: return 0.05;
    case ZoneField::kPointTwoLatitude: return 0.92;
    case ZoneField::kPointTwoLongitude: return 0.15;
    default: return kNull;
  }
}

// A zone of the kind with every value its block needs (Mercator without an origin latitude,
// which needs a later version).
std::unique_ptr<tProjectionZoneRecord> MakeZone(const ZoneKind& kind, Parts& parts) {
  // The unique_ptr takes over the new record. The static_cast checks nothing at run time, so the
  // kind passed in must be one whose record derives from tProjectionZoneRecord.
  std::unique_ptr<tProjectionZoneRecord> zone(static_cast<tProjectionZoneRecord*>(MakeZoneOfType(kind.typeCode)));
  zone->name = u"Zone";
  zone->exportName = "ZONE";
  zone->zoneGroup.record = &parts.group;
  zone->datum.record = &parts.wgs;
  // This separation is what makes the zone's blocks report geoid type 3. Tests about geoids either
  // override it or take it away.
  zone->constantSeparation = 12.5;
  zone->grid.SetWestPositive(1);
  zone->grid.SetHorizontalUnits(2);
  zone->grid.SetVerticalUnits(1);
  // The kind's own write order decides which fields are filled, so a new kind is covered as soon
  // as ValueFor knows its fields. Entries from kDoubleCount on are skipped because SetValue is
  // used here for the numeric fields alone, and the Ferro constant is left as the record has it.
  for (ZoneField field : kind.writeOrder) {
    if (field >= ZoneField::kDoubleCount || field == ZoneField::kFerroConstant) continue;
    if (&kind == &zone_kinds::kMercator && field == ZoneField::kCentralLatitude) continue;
    zone->SetValue(field, ValueFor(kind, field));
  }
  return zone;
}

// Registers the component and starts from an empty program key, so that settings left in the
// registry cannot decide which builder runs.
class SystemBlockTest : public ::testing::Test {
 protected:
  SystemBlockTest() {
    kartdb_test::RegisterComponent();
    RegDeleteTreeW(HKEY_CURRENT_USER, CKARTDBAppManager::kProgramKey);
  }
  ~SystemBlockTest() override {
    // The key is deleted again because a test may write settings to it. The destructor's body runs
    // before the members are destroyed, so the class factories are released while the recording
    // services are still in place.
    RegDeleteTreeW(HKEY_CURRENT_USER, CKARTDBAppManager::kProgramKey);
    ReleaseClassFactoryCache();
  }
  kartdb_test::ScopedKartdbTexts texts;
  marvek::RecordingAppServices services;
  // Refers to `services` and so has to be declared after it: members are built in the order of
  // declaration and destroyed in reverse.
  marvek::ScopedAppServices scopedServices{services};
  Parts parts;
};

// Zones of every kind the 1.1 block holds: the two builders' blocks are the same, byte for byte.
TEST_F(SystemBlockTest, BothBuildersGiveTheSameBlockForEveryZoneKindAt11) {
  int compared = 0;
  for (const ZoneKind* kind : ZoneKinds()) {
    // Not at 1.1: later kinds and the geographic kind (no component class); the UK grid needs
    // its grid files.
    if (kind->minimumVersion > 1.1 || !kind->word || kind == &zone_kinds::kUKNationalGrid) continue;
    SCOPED_TRACE(marvek::Utf16ToUtf8(kind->word));
    std::unique_ptr<tProjectionZoneRecord> zone = MakeZone(*kind, parts);
    // Both blocks come from the same record, so a difference can only stem from the builders.
    const Bytes own = OwnBlock(zone.get()), component = ComponentBlock(zone.get());
    // Without this check two empty blocks would compare as equal and the kind would pass untested.
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(Difference(own, component), "");
    const tGeodeticSystemParameters p = ParametersOf(own);
    EXPECT_EQ(Narrow(p.GetSystemKey()), Narrow(zone->GetKey()));
    // Type 3 follows from the constant separation of 12.5 that MakeZone sets.
    EXPECT_EQ(p.GetGeoidType(), 3);
    ++compared;
  }
  // Guards the filter above: should the list of kinds shrink or more of them be skipped, the loop
  // would still pass, but the count would not. A new kind that the 1.1 block can hold has to be
  // added to this number.
  EXPECT_EQ(compared, 15);
}

// Datums, geoids, overrides and sites: the same block through both builders at 1.1 (plane and
// transverse Mercator sites apart from their names, which the component's zone made on the fly
// replaces by its own).
TEST_F(SystemBlockTest, BothBuildersGiveTheSameBlockForDatumsGeoidsAndSitesAt11) {
  // Carries rotations and a scale as well as shifts, so turning the datum round takes more than
  // changing signs. The copy made from it below differs only in fromWgs84 and covers that
  // direction.
  tSevenParameterRecord seven(u"Local seven", "LOCAL7", false, -1);
  seven.ellipsoid.record = &parts.ellipsoid;
  seven.translation = tPoint3D(-87.0, -98.0, -121.0);
  seven.rotation = tPoint3D(1e-6, -2e-6, 3e-6);
  seven.scale = 1.000001;
  tMolodenskyRecord fromWgs(parts.datum);
  fromWgs.fromWgs84 = 1;
  tSevenParameterRecord sevenFromWgs(seven);
  sevenFromWgs.fromWgs84 = 1;
  seven.fromWgs84 = 0;
  // A geoid whose block needs no file.
  tSiteCalibrationGeoidRecord grid(u"Site geoid", "SITEGEOID", false, -1);
  grid.origin = tPoint3D(4000000.0, 500000.0, 4900000.0);
  grid.translationZ = 48.25;
  grid.rotationX = 1e-5;
  grid.rotationY = -2e-5;
  grid.scale = 1.0;

  // `zone` keeps its own WGS datum and `bare` has none, which separates the cases where the
  // caller's datum is used from those where the zone's is.
  std::unique_ptr<tProjectionZoneRecord> zone = MakeZone(zone_kinds::kTransverseMercator, parts);
  std::unique_ptr<tProjectionZoneRecord> bare = MakeZone(zone_kinds::kTransverseMercator, parts);
  bare->datum.record = nullptr;  // takes the caller's datum
  // Makes a Lambert zone on the given datum. The const_cast is needed because the link holds a
  // non-const pointer; the datum belongs to the test's locals and has to outlive the zone.
  auto onDatum = [&](const tKartlibDatabaseRecord* datum) {
    std::unique_ptr<tProjectionZoneRecord> z = MakeZone(zone_kinds::kLambertTwoParallel, parts);
    z->datum.record = const_cast<tKartlibDatabaseRecord*>(datum);
    return z;
  };
  std::unique_ptr<tProjectionZoneRecord> onMolodensky = onDatum(&parts.datum), onFromWgs = onDatum(&fromWgs),
                                         onSeven = onDatum(&seven), onSevenFromWgs = onDatum(&sevenFromWgs);

  // Fills the horizontal and the vertical adjustment with small values of mixed sign, so that a
  // lost sign or a swapped north and east shows in the bytes.
  tZoneBasedSiteRecord adjusted;
  adjusted.name = u"Adjusted";
  adjusted.exportName = "ADJUSTED";
  adjusted.SetZone(zone.get());
  adjusted.SetUseZoneGeoid(1);
  adjusted.grid = zone->grid;  // the site's grid settings as its zone's (see below)
  adjusted.adjustment.SetHorizontalOriginNorth(5500000.0);
  adjusted.adjustment.SetHorizontalOriginEast(510000.0);
  adjusted.adjustment.SetTranslationNorth(1.5);
  adjusted.adjustment.SetTranslationEast(-2.5);
  adjusted.adjustment.SetRotation(1e-5);
  adjusted.adjustment.SetScaleFactor(1.00001);
  adjusted.adjustment.SetVerticalOriginNorth(5500000.0);
  adjusted.adjustment.SetVerticalOriginEast(510000.0);
  adjusted.adjustment.SetConstantAdjustment(0.25);
  adjusted.adjustment.SetSlopeNorth(1e-5);
  adjusted.adjustment.SetSlopeEast(-2e-5);
  // The copy keeps the zone, the use of the zone's geoid and the grid settings. The plain
  // adjustments are reset, so the LLH adjustment and the site's own datum are what set this case
  // apart.
  tZoneBasedSiteRecord llh(adjusted);
  llh.name = u"LLH";
  llh.exportName = "LLH";
  llh.adjustment = tSiteAdjustmentParameters();
  llh.SetDatum(&parts.datum);
  auto adjustment = std::make_unique<LlhAdjustment>();
  adjustment->translation = tPoint3D(0.5, -0.25, 1.125);
  adjustment->rotation = tPoint3D(1e-6, -2e-6, 3e-6);
  adjustment->scaleFactor = 1.000002;
  llh.SetLlhAdjustment(std::move(adjustment));

  tDirectSiteCalibrationRecord direct;
  direct.name = u"Direct";
  direct.exportName = "DIRECT";
  direct.transformation.SetOrigin(tPoint3D(4000000.0, 500000.0, 4900000.0));
  direct.transformation.SetTranslationX(0.5);
  direct.transformation.SetTranslationY(-0.25);
  direct.transformation.SetTranslationZ(1.125);
  direct.transformation.SetRotationX(1e-6);
  direct.transformation.SetRotationY(-2e-6);
  direct.transformation.SetRotationZ(3e-6);
  direct.transformation.SetScaleFactor(1.000002);
  // Copied before the separation is set, so the two direct calibrations differ in nothing but the
  // 4.0.
  tDirectSiteCalibrationRecord directOnSeparation(direct);
  directOnSeparation.SetConstantSeparation(4.0);

  // One row is one call to both builders. The pointers are borrowed from the locals above, and a
  // null datum or geoid together with kNull leaves the record to supply its own.
  const struct {
    const char* name;
    const tKartlibDatabaseRecord *main, *datum, *geoid;
    double separation;
  } cases[] = {
      {"a zone on a Molodensky datum towards WGS 84", onMolodensky.get(), nullptr, nullptr, kNull},
      {"a zone on a Molodensky datum from WGS 84", onFromWgs.get(), nullptr, nullptr, kNull},
      {"a zone on a seven-parameter datum towards WGS 84", onSeven.get(), nullptr, nullptr, kNull},
      {"a zone on a seven-parameter datum from WGS 84", onSevenFromWgs.get(), nullptr, nullptr, kNull},
      {"a zone on the caller's datum", bare.get(), &parts.datum, nullptr, kNull},
      {"a zone on the caller's geoid", zone.get(), nullptr, &grid, kNull},
      {"a zone on the caller's separation", zone.get(), nullptr, nullptr, 3.5},
      {"a datum alone", &sevenFromWgs, nullptr, nullptr, kNull},
      {"a datum with a geoid", &parts.datum, nullptr, &grid, kNull},
      {"a datum with a separation", &parts.datum, nullptr, nullptr, 7.25},
      {"a geoid alone", &grid, nullptr, nullptr, kNull},
      {"a site with adjustments", &adjusted, nullptr, nullptr, kNull},
      {"a site with an LLH adjustment on its own datum", &llh, nullptr, nullptr, kNull},
      {"a direct calibration without a geoid", &direct, nullptr, nullptr, kNull},
      {"a direct calibration on a separation", &directOnSeparation, nullptr, nullptr, kNull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both builders get exactly the same four arguments, overrides included.
    const Bytes own = OwnBlock(c.main, c.datum, c.geoid, c.separation);
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(Difference(own, ComponentBlock(c.main, c.datum, c.geoid, c.separation)), "");
  }

  // Plane and transverse Mercator sites: the component builds them on a zone "Default" of a group
  // "Default", the own builder names the site. With the names and the key taken out of both
  // parameter sets, the blocks are the same.
  tPlaneSiteRecord plane;
  plane.name = u"Plane";
  plane.exportName = "PLANE";
  plane.SetDatum(&parts.datum);
  SetPlaneValues(plane);
  // Set on the plane site alone, so that a direction flag other than the zones' west positive also
  // goes through both builders.
  plane.grid.SetSouthPositive(1);
  plane.SetConstantSeparation(45.0);
  tTMSiteRecord tm;
  tm.name = u"TM";
  tm.exportName = "TM";
  tm.SetDatum(&seven);
  tm.centralLatitude = 0.0;
  tm.centralLongitude = 0.15;
  tm.falseNorthing = 0.0;
  tm.falseEasting = 500000.0;
  tm.scaleFactor = 0.9996;
  tm.SetGeoid(&grid);
  // Loads a block, blanks the system key and the names of group, zone and site, and builds it
  // again. What remains are the numbers, which is where the two builders must agree.
  auto unnamed = [](const Bytes& block) {
    tGeodeticSystemParameters p = ParametersOf(block);
    p.SetSystemKey(tString(""));
    p.SetZoneGroupExportName(tString(""));
    p.SetZoneGroupName(tWString(u""));
    p.SetZoneExportName(tString(""));
    p.SetZoneName(tWString(u""));
    p.SetSiteExportName(tString(""));
    p.SetSiteName(tWString(u""));
    // BuildCSIB hands over a new object that the caller has to delete, hence the unique_ptr. The
    // EXPECT matters as well: two failed rebuilds would both give empty bytes and compare as
    // equal.
    tCSIB* made = nullptr;
    EXPECT_TRUE(p.BuildCSIB(&made, tString("")));
    std::unique_ptr<tCSIB> owned(made);
    return owned ? Bytes(owned->GetBytes(), owned->GetBytes() + owned->GetSize()) : Bytes();
  };
  for (const tSiteRecord* site : std::initializer_list<const tSiteRecord*>{&plane, &tm}) {
    SCOPED_TRACE(marvek::Utf16ToUtf8(site->name.GetString()));
    const Bytes own = OwnBlock(site), component = ComponentBlock(site);
    ASSERT_FALSE(own.empty());
    ASSERT_FALSE(component.empty());
    // The full blocks have to differ. If they were equal, the names would match too and blanking
    // them would prove nothing.
    EXPECT_NE(Difference(own, component), "");
    EXPECT_EQ(Difference(unnamed(own), unnamed(component)), "");
    EXPECT_EQ(std::u16string(ParametersOf(component).GetZoneName().GetString()), u"Default");
    EXPECT_EQ(std::u16string(ParametersOf(own).GetSiteName().GetString()), site->name.GetString());
  }

  // A zone-based site whose grid settings are not its zone's: the own builder writes the zone's,
  // the component the site's, on which the caller's units are put.
  tZoneBasedSiteRecord ownUnits(adjusted);
  // Only the horizontal units change, from the zone's 2 to 7, so the number read back tells whose
  // grid settings were written.
  ownUnits.grid.SetHorizontalUnits(7);
  EXPECT_EQ(ParametersOf(OwnBlock(&ownUnits)).GetAziParameters().GetHorizontalUnits(), 2);
  EXPECT_EQ(ParametersOf(ComponentBlock(&ownUnits)).GetAziParameters().GetHorizontalUnits(), 7);
}

// ---- the document's requests ---------------------------------------------------------------

class LoadSystemTest : public SystemBlockTest {
 protected:
  // The base fixture has already registered the component and built `parts`, both of which Save
  // relies on. Each test starts with its own saved file.
  LoadSystemTest() {
    folder = marvek::testing::MakeTempSubdir("load-system");
    path = (folder / "systems.csd").u16string();
    Save(path, false);
  }
  // The sample database: WGS 84, a transverse Mercator zone on it and, with `withSite`, a site
  // on the zone with units of its own.
  void Save(const std::u16string& file, bool withSite) {
    CKARTDBDoc maker;
    maker.database = std::make_unique<tKartlibDatabase>();
    // The records are created with new and handed to the database, not deleted here. They are
    // separate from those in `parts`, so the saved zone refers only to records in the same
    // database.
    auto* ellipsoid = new tEllipsoidRecord(u"World Geodetic System 1984", "WGS84", true, 1, 6378137.0, 298.257223563);
    auto* wgs = new tNoDatumConversionRecord(u"WGS 1984", "WGS84", true, 1);
    wgs->ellipsoid.record = ellipsoid;
    auto* group = new tZoneGroupRecord(u"Europe", "EUROPE", false, -1);
    // MakeZone links the zone to the group and datum in `parts`; both links are pointed at the new
    // records before the zone is added.
    auto* zone = MakeZone(zone_kinds::kTransverseMercator, parts).release();
    zone->zoneGroup.record = group;
    zone->datum.record = wgs;
    // Units 4 and 5 and orientation 2 replace MakeZone's units of 2 and 1. A result of 2 and 1 in
    // the flags test therefore comes from the flags and not from the file.
    zone->grid.SetHorizontalUnits(4);
    zone->grid.SetVerticalUnits(5);
    zone->grid.SetOrientationCode(2);
    for (tKartlibDatabaseRecord* r : std::initializer_list<tKartlibDatabaseRecord*>{ellipsoid, wgs, group, zone})
      maker.database->AddRecord(r);
    // The keys are kept as text so that tests can name the systems once `maker` is gone. They are
    // taken after the names and links are set, and siteKey stays empty unless a site is saved.
    zoneKeyText = Narrow(zone->GetKey());
    zoneKey = marvek::AnsiToUtf16(zoneKeyText);
    if (withSite) {
      auto* site = new tZoneBasedSiteRecord();
      site->name = u"Site";
      site->exportName = "SITE";
      site->SetZone(zone);
      site->SetUseZoneGeoid(1);
      site->grid = zone->grid;
      // Everything but the horizontal units is copied from the zone. The site's 7 against the
      // zone's 4 is what later shows which builder made a block.
      site->grid.SetHorizontalUnits(7);
      maker.database->AddRecord(site);
      siteKey = marvek::AnsiToUtf16(Narrow(site->GetKey()));
    }
    EXPECT_TRUE(maker.OnSaveDocument(CString(file)));
  }
  // The block's parameters, or an empty set for no block.
  tGeodeticSystemParameters Load(CKARTDBDoc& doc, const char16_t* key, int32_t flags, HRESULT expected,
                                 const std::u16string* file = nullptr) {
    marvek::com::Variant csib;
    EXPECT_EQ(doc.LoadGeodeticSystem((file ? *file : path).c_str(), key, flags, &csib), expected);
    Bytes bytes;
    // A refused load has to leave the result empty, so there is no block to read and the caller
    // gets a default set.
    if (expected != S_OK) {
      EXPECT_EQ(csib.vt, VT_EMPTY);
      return tGeodeticSystemParameters();
    }
    EXPECT_EQ(record_com::ReadByteArray(csib, bytes), S_OK);
    return ParametersOf(bytes);
  }

  std::filesystem::path folder;
  std::u16string path, zoneKey, siteKey;
  std::string zoneKeyText;
};

TEST_F(LoadSystemTest, FlagsChooseUnitsAltitudeReferenceAndTheGeoid) {
  struct Case {
    int32_t flags;
    HRESULT result;
    int horizontal, vertical, orientation, geoidType;
  };
  // In the rows that replace units, the top hex digit comes back as the horizontal units and the
  // next one as the vertical: 0x21000001 gives 2 and 1. Bits 22 and 23 come back as the
  // orientation, 0x00800002 giving 2, and with both clear it is 3. Bit 22 also takes the geoid
  // away. A digit of 13 in either place is refused.
  const Case cases[] = {
      {0, S_OK, 4, 5, 2, 3},                   // the zone's own settings
      {0x21000001, S_OK, 2, 1, 3, 3},          // units replaced, the default orientation
      {0x00400002, S_OK, 0, 0, 1, 0},          // heights above the ellipsoid: no geoid
      {0x00C00002, S_OK, 0, 0, 3, 0},          // both: no geoid either
      {0x00800002, S_OK, 0, 0, 2, 3},          // mean sea level keeps it
      {0x00000004, E_INVALIDARG, 0, 0, 0, 0},  // a bit of 2-21
      {static_cast<int32_t>(0xD0000001), E_INVALIDARG, 0, 0, 0, 0},
      {0x0D000001, E_INVALIDARG, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // A new document for each row, so that a null database after a refusal cannot be mistaken for
    // one left from an earlier row.
    CKARTDBDoc doc;
    const tGeodeticSystemParameters p = Load(doc, zoneKey.c_str(), c.flags, c.result);
    if (c.result != S_OK) {
      EXPECT_EQ(doc.GetDatabase(), nullptr);  // refused before the file was opened
      continue;
    }
    EXPECT_EQ(p.GetZoneKind(), 20);
    EXPECT_EQ(p.GetAziParameters().GetHorizontalUnits(), c.horizontal);
    EXPECT_EQ(p.GetAziParameters().GetVerticalUnits(), c.vertical);
    EXPECT_EQ(p.GetAziParameters().GetOrientationCode(), c.orientation);
    // No row changes the direction flag: the flags replace units and orientation, and west
    // positive stays as the zone has it.
    EXPECT_EQ(p.GetAziParameters().IsWestPositive(), 1);
    EXPECT_EQ(p.GetGeoidType(), c.geoidType);
  }
}

TEST_F(LoadSystemTest, KeysNamingTheSystem) {
  // One document serves all these loads, so each key has to give its own result whatever was
  // loaded before it.
  CKARTDBDoc doc;
  // A separation token replaces the zone's own.
  const std::u16string separated = zoneKey + u"\n" + marvek::AnsiToUtf16(Narrow(BuildSeparationToken(7.25)));
  tGeodeticSystemParameters p = Load(doc, separated.c_str(), 0, S_OK);
  EXPECT_EQ(p.GetGeoidType(), 3);
  EXPECT_EQ(p.GetGeoidSeparation(), 7.25);
  // No key: the system no-transformation datum alone.
  for (const char16_t* key : {static_cast<const char16_t*>(nullptr), u""}) {
    // A null key and an empty one are treated alike; neither is an error.
    p = Load(doc, key, 0, S_OK);
    EXPECT_EQ(p.GetZoneKind(), 0);
    EXPECT_EQ(p.GetDatumMethod(), tGeodeticSystemParameters::kNoDatum);
    EXPECT_EQ(p.GetGeoidType(), 0);
  }
  Load(doc, u"$10.0\t0.5\t0\t0\t1\t0\t0\t0\n", 0, E_INVALIDARG);  // a temporary site's text
  // Text that does not name a record is told apart from an argument of the wrong kind: kNoRecord
  // here, E_INVALIDARG for the temporary site above.
  Load(doc, u"0061garbage", 0, CKARTDBDoc::kNoRecord);
}

TEST_F(LoadSystemTest, AnEmptyKeyNeedsTheSystemNoTransformationDatum) {
  // A database without one, read back through the component.
  const std::u16string bare = (folder / "bare.csd").u16string();
  {
    // The inner scope ends the document that wrote the file before another one opens it. The file
    // holds an ellipsoid and no datum at all, so the empty key finds nothing to fall back on.
    CKARTDBDoc maker;
    maker.database = std::make_unique<tKartlibDatabase>();
    maker.database->AddRecord(new tEllipsoidRecord(u"Bessel 1841", "BESSEL", false, -1, 6377397.155, 299.1528128));
    ASSERT_TRUE(maker.OnSaveDocument(CString(bare)));
  }
  CKARTDBDoc doc;
  marvek::com::Variant csib;
  EXPECT_EQ(doc.LoadGeodeticSystem(bare.c_str(), u"", 0, &csib), CKARTDBDoc::kNoRecord);
  EXPECT_EQ(csib.vt, VT_EMPTY);
  // The sample database, saved again by a document and read back: its system datum still serves.
  CKARTDBDoc again;
  // Opens and saves through a document, so the copy has been through both reading and writing.
  // That the datum still answers to an empty key shows its system marking survives the round trip.
  again.openMode = 1;
  ASSERT_TRUE(again.OnOpenDocument(CString(path)));
  const std::u16string copy = (folder / "copy.csd").u16string();
  ASSERT_TRUE(again.OnSaveDocument(CString(copy)));
  EXPECT_EQ(Load(doc, u"", 0, S_OK).GetDatumMethod(), tGeodeticSystemParameters::kNoDatum);
  // By now the same document has been asked for three files in turn, bare, sample and copy, and
  // follows the path of each call.
  EXPECT_EQ(doc.LoadGeodeticSystem(copy.c_str(), u"", 0, &csib), S_OK);
  EXPECT_EQ(csib.vt, VT_ARRAY | VT_UI1);
}

TEST_F(LoadSystemTest, TheBuilderFollowsTheVersionAndTheCsdLoaderSetting) {
  // A site's block tells the builders apart: the own builder writes the zone's units (4), the
  // component the site's (7).
  const std::u16string sites = (folder / "sites.csd").u16string();
  Save(sites, true);
  // Loads the site by its key and returns the units in the block, 4 for the own builder and 7 for
  // the component.
  auto unitsOfBlock = [&](CKARTDBDoc& doc) {
    return Load(doc, siteKey.c_str(), 0, S_OK, &sites).GetAziParameters().GetHorizontalUnits();
  };
  CKARTDBDoc doc;
  EXPECT_EQ(unitsOfBlock(doc), 4);
  // The version alone moves the document to the component's builder. It is put back to 1.1 below
  // so that the next change of builder can only come from the registry setting.
  doc.csibVersion = 1.2;
  EXPECT_EQ(unitsOfBlock(doc), 7);
  doc.csibVersion = 1.1;
  HKEY key = nullptr;
  // Written under the key that the fixture deletes before and after each test, so the setting does
  // not reach other tests.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, CKARTDBAppManager::kProgramKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  const DWORD zero = 0;
  RegSetValueExW(key, u"Use CSD CSIB loader", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof zero);
  RegCloseKey(key);
  // The document is the one used before the setting was written, so the setting takes effect
  // without opening a new document.
  EXPECT_EQ(unitsOfBlock(doc), 7);
}

// ---- the component's system ------------------------------------------------------------------

TEST_F(SystemBlockTest, ComponentSystemsOfZonesAndSites) {
  tGeodeticSystemParameters p;
  // Turns whichever block the system builds into plain bytes, or into an empty vector when it
  // returns null. The optional arguments choose the units override and the call that leaves out
  // the geoid.
  auto build = [&](ComponentSystem& system, const tAziParameters* override = nullptr, bool withoutGeoid = false) {
    std::unique_ptr<VARIANT> block(withoutGeoid ? system.BuildCsibWithoutGeoid(1.1, override)
                                                : system.BuildCsib(1.1, override));
    Bytes bytes;
    // The VARIANT arrives on the heap and holds an array of its own. Deleting a VARIANT does not
    // free what it holds, so the bytes are copied first, VariantClear frees the array, and the
    // unique_ptr then deletes the VARIANT itself.
    if (block) {
      record_com::ReadByteArray(*block, bytes);
      VariantClear(block.get());
    }
    return bytes;
  };
  std::unique_ptr<tProjectionZoneRecord> zone = MakeZone(zone_kinds::kTransverseMercator, parts);
  {
    // Without group: no main object, no block.
    std::unique_ptr<tProjectionZoneRecord> orphan = MakeZone(zone_kinds::kTransverseMercator, parts);
    orphan->zoneGroup.record = nullptr;
    ComponentSystem system;
    system.FromRecord(orphan.get(), nullptr, nullptr, kNull);
    EXPECT_EQ(system.Main(), nullptr);
    EXPECT_TRUE(build(system).empty());
  }
  {
    // The zone's own datum wins over the override; a zone without one takes it.
    ComponentSystem system;
    system.FromRecord(zone.get(), &parts.datum, nullptr, kNull);
    EXPECT_EQ(system.Datum(), nullptr);
    // Taken away only for the next call and put back at the end of the block, because the later
    // blocks use the same zone.
    zone->datum.record = nullptr;
    system.FromRecord(zone.get(), &parts.datum, nullptr, kNull);
    EXPECT_NE(system.Datum(), nullptr);
    zone->datum.record = &parts.wgs;
  }
  {
    // The no-geoid record as the override takes the zone's separation away.
    ComponentSystem system;
    // NoGeoidRecord() and a null pointer mean different things: the first says there is to be no
    // geoid, the second leaves the zone its 12.5.
    system.FromRecord(zone.get(), nullptr, NoGeoidRecord(), kNull);
    EXPECT_EQ(system.Geoid(), nullptr);
    EXPECT_EQ(ParametersOf(build(system)).GetGeoidType(), 0);
    // The same system is filled again, and the zone's separation is back. FromRecord starts afresh
    // and does not carry over the earlier override.
    system.FromRecord(zone.get(), nullptr, nullptr, kNull);
    EXPECT_EQ(ParametersOf(build(system)).GetGeoidType(), 3);
    // Leaving out the geoid concerns this one build. The system still holds the separation, as the
    // build just before it shows with type 3.
    EXPECT_EQ(ParametersOf(build(system, nullptr, true)).GetGeoidType(), 0);
    // A separation of the caller's.
    system.FromRecord(zone.get(), nullptr, nullptr, 3.5);
    EXPECT_EQ(ParametersOf(build(system)).GetGeoidSeparation(), 3.5);
  }
  {
    // The units override changes units and orientation; the direction flags stay the zone's.
    ComponentSystem system;
    system.FromRecord(zone.get(), nullptr, nullptr, kNull);
    // South azimuth is set here on purpose although it must not get through: the checks below
    // expect 0 for it and still 1 for the zone's west positive.
    tAziParameters override;
    override.SetHorizontalUnits(7);
    override.SetVerticalUnits(8);
    override.SetOrientationCode(1);
    override.SetSouthAzimuth(1);
    p = ParametersOf(build(system, &override));
    EXPECT_EQ(p.GetAziParameters().GetHorizontalUnits(), 7);
    EXPECT_EQ(p.GetAziParameters().GetVerticalUnits(), 8);
    EXPECT_EQ(p.GetAziParameters().GetOrientationCode(), 1);
    EXPECT_EQ(p.GetAziParameters().IsSouthAzimuth(), 0);
    EXPECT_EQ(p.GetAziParameters().IsWestPositive(), 1);
  }
  {
    // A plane site: a zone "Default" in a group "Default" with the site's eight values.
    tPlaneSiteRecord plane;
    // The site gets no name of its own, and the name "Default" checked below comes from the zone
    // the component makes for it.
    plane.SetDatum(&parts.wgs);
    SetPlaneValues(plane);
    plane.SetConstantSeparation(45.0);
    ComponentSystem system;
    system.FromRecord(&plane, nullptr, nullptr, kNull);
    ASSERT_NE(system.Main(), nullptr);
    marvek::com::Bstr name;
    ASSERT_EQ(system.Main()->get_Name(name.Put()), S_OK);
    EXPECT_EQ(std::u16string(name.View()), u"Default");
    p = ParametersOf(build(system));
    EXPECT_EQ(std::u16string(p.GetZoneName().GetString()), u"Default");
    EXPECT_EQ(std::u16string(p.GetZoneGroupName().GetString()), u"Default");
    EXPECT_EQ(p.GetZoneKind(), 13);
    // The two arrays are matched by position, so a getter added to one needs its value at the same
    // place in the other. The first eight are those of SetPlaneValues, the ninth is the
    // separation.
    const double got[] = {p.GetOriginLatitude(),          p.GetCentralMeridian(),   p.GetOriginEllipsoidalHeight(),
                          p.GetOriginElevation(),         p.GetRotation(),          p.GetFalseNorthing(),
                          p.GetFalseEasting(),            p.GetScaleFactor(),       p.GetGeoidSeparation()};
    const double expected[] = {0.8, 0.2, 120.0, 75.0, 0.01, 1000.0, 2000.0, 1.0001, 45.0};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(got[i], expected[i]) << i;
    // Its own builder's set holds the same projection.
    const tGeodeticSystemParameters own = ParametersOf(OwnBlock(&plane));
    EXPECT_EQ(own.GetZoneKind(), 13);
    EXPECT_EQ(own.GetRotation(), 0.01);
    EXPECT_EQ(own.GetScaleFactor(), 1.0001);
  }
  {
    // A lat/long site gives no main object.
    tLatLongSiteRecord site;
    site.SetDatum(&parts.wgs);
    ComponentSystem system;
    // The datum is still set up here, so a datum alone does not make a block when the main record
    // has no component object.
    system.FromRecord(&site, nullptr, nullptr, kNull);
    EXPECT_EQ(system.Main(), nullptr);
    EXPECT_NE(system.Datum(), nullptr);
    EXPECT_TRUE(build(system).empty());
  }
}

// ---- the own builder -----------------------------------------------------------------------

TEST_F(SystemBlockTest, TheOwnBuildersParameterSet) {
  // Reads the parameter set straight from the builder, before it becomes a block. That way values
  // can be checked even for a record that gives no block, such as a zone without a group.
  auto setOf = [](const tKartlibDatabaseRecord* main, const tKartlibDatabaseRecord* datum,
                  const tKartlibDatabaseRecord* geoid, double separation) {
    return tRecordSystemBuilder(main, datum, geoid, separation, tWString(u"")).Parameters();
  };
  std::unique_ptr<tProjectionZoneRecord> zone = MakeZone(zone_kinds::kTransverseMercator, parts);
  // A geoid of the caller's replaces the zone's separation; a separation with it makes type 3.
  tGeoidGridRecord grid(u"Geoid 2012", "G2012", false, -1);
  grid.gridFileName = u"g2012.ggf";
  tGeodeticSystemParameters p = setOf(zone.get(), nullptr, &grid, kNull);
  EXPECT_EQ(p.GetGeoidType(), 1);
  EXPECT_EQ(Narrow(p.GetGeoidGridFile()), "g2012.ggf");
  // The separation takes precedence over the grid file: the same geoid that gave type 1 now gives
  // type 3 with 2.0.
  p = setOf(zone.get(), nullptr, &grid, 2.0);
  EXPECT_EQ(p.GetGeoidType(), 3);
  EXPECT_EQ(p.GetGeoidSeparation(), 2.0);
  // Without either the zone's own separation.
  EXPECT_EQ(setOf(zone.get(), nullptr, nullptr, kNull).GetGeoidSeparation(), 12.5);
  // The datum override only for a zone without its own datum.
  EXPECT_EQ(setOf(zone.get(), &parts.datum, nullptr, kNull).GetDatumMethod(), tGeodeticSystemParameters::kNoDatum);
  zone->datum.record = nullptr;
  p = setOf(zone.get(), &parts.datum, nullptr, kNull);
  EXPECT_EQ(p.GetDatumMethod(), tGeodeticSystemParameters::kMolodensky);
  EXPECT_EQ(p.GetSemiMajorAxis(), 6378388.0);
  // The semi-minor axis is derived from the inverse flattening: 6378388 / 297 is about 21476.05,
  // which leaves about 6356911.95. The expected value uses the same expression, since EXPECT_EQ
  // compares doubles exactly.
  EXPECT_EQ(p.GetSemiMinorAxis(), 6378388.0 * (1 - 1 / 297.0));
  // Stated towards WGS 84: the shifts as they are; from WGS 84: turned round.
  EXPECT_EQ(p.GetDatumValue(0), -87.0);
  // Changes the shared record in place, and it stays changed for the rest of this test. The
  // fixture makes new Parts for each test, so others do not see it.
  parts.datum.fromWgs84 = 1;
  EXPECT_EQ(setOf(zone.get(), &parts.datum, nullptr, kNull).GetDatumValue(0), 87.0);
  // A seven-parameter datum from WGS 84 is turned round by the component.
  tSevenParameterRecord seven(u"Local", "LOCAL", false, -1);
  seven.ellipsoid.record = &parts.ellipsoid;
  seven.translation = tPoint3D(100.0, 0.0, 0.0);
  // With a scale of 1 and no rotation set, turning the datum round comes down to a change of sign,
  // so 100 has to give exactly -100.
  seven.scale = 1.0;
  seven.fromWgs84 = 0;
  EXPECT_EQ(setOf(&seven, nullptr, nullptr, kNull).GetDatumValue(0), 100.0);
  seven.fromWgs84 = 1;
  EXPECT_EQ(setOf(&seven, nullptr, nullptr, kNull).GetDatumValue(0), -100.0);
  // A zone without group: nothing but the key.
  zone->zoneGroup.record = nullptr;
  p = setOf(zone.get(), &parts.datum, nullptr, kNull);
  EXPECT_EQ(p.GetZoneKind(), 0);
  EXPECT_FALSE(Narrow(p.GetSystemKey()).empty());
  EXPECT_EQ(OwnBlock(zone.get()), Bytes());
  // A geoid alone: no datum, that geoid.
  p = setOf(&grid, nullptr, nullptr, kNull);
  EXPECT_EQ(p.GetDatumMethod(), tGeodeticSystemParameters::kNoDatum);
  // With no datum to supply an ellipsoid, the set falls back on the WGS 84 axis.
  EXPECT_EQ(p.GetSemiMajorAxis(), 6378137.0);
  EXPECT_EQ(p.GetGeoidType(), 1);
  // A Krovak zone: kind 3 with the defaults.
  std::unique_ptr<tProjectionZoneRecord> krovak = MakeZone(zone_kinds::kKrovak, parts);
  // The origin latitude of 0 and the scale of 1 are neither of the values ValueFor hands out, 0.9
  // and 0.9996, so they show the set's own defaults.
  p = setOf(krovak.get(), nullptr, nullptr, kNull);
  EXPECT_EQ(p.GetZoneKind(), 3);
  EXPECT_EQ(p.GetOriginLatitude(), 0.0);
  EXPECT_EQ(p.GetScaleFactor(), 1.0);
  // A direct calibration: its transformation as the system's plane and geoid (type 3 use)
  // without a geoid of its own, as the plane only with one.
  tDirectSiteCalibrationRecord direct;
  // Only the origin is set. That is enough for the record to count as a site transformation, with
  // the other values left at their defaults.
  direct.transformation.SetOrigin(tPoint3D(4000000.0, 500000.0, 4900000.0));
  p = setOf(&direct, nullptr, nullptr, kNull);
  EXPECT_EQ(p.GetZoneKind(), tGeodeticSystemParameters::kSiteTransformationZone);
  EXPECT_EQ(p.GetGeoidType(), 2);
  direct.SetConstantSeparation(4.0);
  p = setOf(&direct, nullptr, nullptr, kNull);
  EXPECT_EQ(p.GetGeoidType(), 3);
}

}  // namespace

namespace {

// A window procedure is a plain function without access to the fixture, so the count has to be a
// global. SelectionTest sets it back to zero for each test.
int g_restoreMessages = 0;
LRESULT CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The message is counted and still passed on, so the window behaves like any other.
  if (message == RegisteredNames().restoreWaitCursorMessage) ++g_restoreMessages;
  return DefWindowProc(window, message, wParam, lParam);
}

// The wizard's stand-in: notes what it was given and finishes with the choice `choose` makes,
// or cancels.
class ScriptedWizard : public SelectionWizard {
 public:
  // Everything is noted before the choice is made, so a cancelled run can be examined too. The
  // hint is read from the document, which shows that the title passed to the call has arrived
  // there by the time the wizard runs.
  int Run(CKARTDBDoc& document, const char16_t* key, const uint8_t* bytes, uint32_t count, int32_t givenFlags,
          HWND__* givenParent, SystemChoice& choice) override {
    ++runs;
    flags = givenFlags;
    parent = givenParent;
    // The text "(none)" keeps a null key apart from an empty one, which a plain string could not
    // do.
    initialKey = key ? std::u16string(key) : u"(none)";
    // With null bytes the count is ignored and the vector ends up empty.
    initialBytes.assign(bytes, bytes + (bytes ? count : 0));
    hint = document.GetSelectionHint() ? std::u16string(document.GetSelectionHint()) : u"(none)";
    // A test that sets no `choose` gets a cancelled wizard, which is how the tests of arguments
    // and of cancelling use it.
    if (!choose) return 2;  // cancelled
    choose(document, choice);
    return kFinished;
  }
  std::function<void(CKARTDBDoc&, SystemChoice&)> choose;
  int runs = 0;
  int32_t flags = 0;
  HWND__* parent = nullptr;
  std::u16string initialKey, hint;
  Bytes initialBytes;
};

// Saves a database with a single zone, opens a caller's window that counts the restore messages,
// and puts the scripted wizard in the place of the current one.
class SelectionTest : public marvek::testing::UiTest {
 protected:
  SelectionTest() {
    kartdb_test::RegisterComponent();
    RegDeleteTreeW(HKEY_CURRENT_USER, CKARTDBAppManager::kProgramKey);
    folder = marvek::testing::MakeTempSubdir("selection");
    path = (folder / "systems.csd").u16string();
    CKARTDBDoc maker;
    maker.database = std::make_unique<tKartlibDatabase>();
    auto* ellipsoid = new tEllipsoidRecord(u"World Geodetic System 1984", "WGS84", true, 1, 6378137.0, 298.257223563);
    auto* wgs = new tNoDatumConversionRecord(u"WGS 1984", "WGS84", true, 1);
    wgs->ellipsoid.record = ellipsoid;
    auto* group = new tZoneGroupRecord(u"Europe", "EUROPE", false, -1);
    auto* zone = MakeZone(zone_kinds::kTransverseMercator, parts).release();
    zone->zoneGroup.record = group;
    zone->datum.record = wgs;
    // Takes away the 12.5 from MakeZone. The saved zone has no geoid of its own, so a separation
    // found in a result must come from the wizard's choice.
    zone->constantSeparation = 1e308;
    for (tKartlibDatabaseRecord* r : std::initializer_list<tKartlibDatabaseRecord*>{ellipsoid, wgs, group, zone})
      maker.database->AddRecord(r);
    EXPECT_TRUE(maker.OnSaveDocument(CString(path)));
    WNDCLASS wc{};
    wc.lpfnWndProc = CountingProc;
    wc.lpszClassName = u"KartdbSelectionCaller";
    RegisterClass(&wc);
    window = CreateWindowEx(0, u"KartdbSelectionCaller", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                            nullptr);
    // Set to zero after the window is created, so that the count covers only what the test itself
    // causes.
    g_restoreMessages = 0;
    before = SetSelectionWizard(&wizard);
  }
  ~SelectionTest() override {
    // The earlier wizard goes back in first, so that nothing refers to the member `wizard` once it
    // is destroyed.
    SetSelectionWizard(before);
    DestroyWindow(window);
    RegDeleteTreeW(HKEY_CURRENT_USER, CKARTDBAppManager::kProgramKey);
    ReleaseClassFactoryCache();
  }
  // Calls the document with the fixture's file and a title. Without a `caller` the fixture's own
  // window is used; passing one lets a test try a handle that is not a window.
  HRESULT Select(CKARTDBDoc& doc, int32_t flags, marvek::com::Variant& csib, uint32_t units = 0,
                 const char16_t* key = u"", HWND__* caller = nullptr) {
    VariantClear(&csib);  // the call takes an out value as it comes, as its callers pass it
    return doc.SelectAndBuildSystem(path.c_str(), u"Choose the site's system", caller ? caller : window, key, nullptr,
                                    0, flags, units, &csib);
  }
  // The choice of the zone, with `geoid` or a separation.
  static void ChooseZone(CKARTDBDoc& doc, SystemChoice& choice, double separation) {
    // The saved database holds one zone, so the first entry is the one the fixture made.
    CKARTDBRecord* zone = doc.WrapperOf(doc.GetDatabase()->GetZones()[0]);
    // The choice gives up its reference when it is released. The wrapper comes from the document,
    // so it needs an extra reference first, or the document's own would be used up.
    zone->AddRef();
    choice.main = zone;
    choice.separation = separation;
  }

  kartdb_test::ScopedKartdbTexts texts;
  marvek::RecordingAppServices services;
  marvek::ScopedAppServices scopedServices{services};
  Parts parts;
  std::filesystem::path folder;
  std::u16string path;
  HWND window = nullptr;
  ScriptedWizard wizard;
  SelectionWizard* before = nullptr;
};

TEST_F(SelectionTest, ArgumentsAreCheckedBeforeTheFileIsOpened) {
  struct Case {
    int32_t flags;
    uint32_t units;
    bool badWindow;
    HRESULT result;
  };
  // The last row is the limit that is still accepted: a top digit of 12 passes where 13 is
  // refused. In the units argument the low byte is the distance unit and the next byte the height
  // unit, so 13 is tried in each place.
  const Case cases[] = {
      {0x800, 0, false, E_INVALIDARG},
      {static_cast<int32_t>(0xD0000000), 0, false, E_INVALIDARG},
      {0x0D000000, 0, false, E_INVALIDARG},
      {0x80, 13, false, E_INVALIDARG},         // a distance unit above 12
      {0x80, 13u << 8, false, E_INVALIDARG},   // a height unit above 12
      {0, 0, true, E_INVALIDARG},
      {static_cast<int32_t>(0xC0000000), 0, false, S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // A new document for each row, so that the check on the database shows whether this very call
    // opened the file.
    CKARTDBDoc doc;
    marvek::com::Variant csib;
    EXPECT_EQ(Select(doc, c.flags, csib, c.units, u"", c.badWindow ? reinterpret_cast<HWND>(0x4321) : nullptr),
              c.result);
    // Empty in the accepted row as well, because no choice is scripted and the wizard cancels.
    // Success with an empty result is how a cancelled selection looks to the caller.
    EXPECT_EQ(csib.vt, VT_EMPTY);
    EXPECT_EQ(doc.GetDatabase() != nullptr, c.result == S_OK);
  }
  // Only the accepted row got as far as the wizard; the refused ones stopped before it.
  EXPECT_EQ(wizard.runs, 1);
  CKARTDBDoc doc;
  marvek::com::Variant csib;
  EXPECT_EQ(doc.SelectAndBuildSystem(nullptr, nullptr, window, nullptr, nullptr, 0, 0, 0, &csib), E_INVALIDARG);
}

TEST_F(SelectionTest, ACancelledWizardGivesNothing) {
  CKARTDBDoc doc;
  marvek::com::Variant csib;
  const int32_t flags = 0x0C000744;  // bits 2, 6, 8, 9 and 10 and the wizard's own settings
  EXPECT_EQ(doc.SelectAndBuildSystem(path.c_str(), u"Pick one", window, u"0061x", nullptr, 0, flags, 0, &csib), S_OK);
  EXPECT_EQ(csib.vt, VT_EMPTY);
  // The wizard gets the whole value, including the bits that concern only the call itself.
  EXPECT_EQ(wizard.flags, flags);  // unchanged
  EXPECT_EQ(wizard.initialKey, u"0061x");
  EXPECT_EQ(wizard.hint, u"Pick one");
  EXPECT_EQ(wizard.parent, window);
  // The message is sent when a choice has been made, not when the wizard is cancelled; the next
  // test counts one for each completed selection.
  EXPECT_EQ(g_restoreMessages, 0);
  // The initial system as a block's bytes.
  const uint8_t bytes[] = {1, 2, 3};
  // The initial system may come as bytes instead of a key. These three are no real block, and they
  // are passed to the wizard without being read first.
  EXPECT_EQ(doc.SelectAndBuildSystem(path.c_str(), nullptr, window, nullptr, bytes, 3, 0, 0, &csib), S_OK);
  EXPECT_EQ(wizard.initialKey, u"(none)");
  EXPECT_EQ(wizard.initialBytes, Bytes(bytes, bytes + 3));
  EXPECT_EQ(wizard.hint, u"(none)");
}

TEST_F(SelectionTest, TheChoiceBecomesItsBlock) {
  CKARTDBDoc doc;
  marvek::com::Variant csib;
  // Reads whatever `csib` holds at the moment of the call, so it belongs after a successful
  // Select.
  auto chosen = [&] {
    Bytes bytes;
    EXPECT_EQ(record_com::ReadByteArray(csib, bytes), S_OK);
    return ParametersOf(bytes);
  };
  // A zone with a separation of the wizard's.
  wizard.choose = [](CKARTDBDoc& d, SystemChoice& c) { ChooseZone(d, c, 6.5); };
  ASSERT_EQ(Select(doc, 0, csib), S_OK);
  EXPECT_EQ(g_restoreMessages, 1);
  tGeodeticSystemParameters p = chosen();
  EXPECT_EQ(p.GetZoneKind(), 20);
  EXPECT_EQ(p.GetGeoidType(), 3);
  EXPECT_EQ(p.GetGeoidSeparation(), 6.5);
  // Without: no geoid.
  wizard.choose = [](CKARTDBDoc& d, SystemChoice& c) { ChooseZone(d, c, 1e308); };
  ASSERT_EQ(Select(doc, 0, csib), S_OK);
  EXPECT_EQ(chosen().GetGeoidType(), 0);
  // The wizard's units with bit 3; heights above the ellipsoid with bit 5 leave the geoid out.
  wizard.choose = [](CKARTDBDoc& d, SystemChoice& c) {
    ChooseZone(d, c, 6.5);
    c.grid.SetHorizontalUnits(2);
    c.grid.SetVerticalUnits(7);
    c.grid.SetOrientationCode(1);
  };
  ASSERT_EQ(Select(doc, 0x8, csib), S_OK);
  p = chosen();
  EXPECT_EQ(p.GetAziParameters().GetHorizontalUnits(), 2);
  EXPECT_EQ(p.GetAziParameters().GetVerticalUnits(), 7);
  EXPECT_EQ(p.GetGeoidType(), 3);
  // 0x28 is bit 3 together with bit 5. The wizard still chooses 6.5, and the flag alone removes it
  // from the block.
  ASSERT_EQ(Select(doc, 0x28, csib), S_OK);
  EXPECT_EQ(chosen().GetGeoidType(), 0);
  // A datum alone with a separation.
  wizard.choose = [](CKARTDBDoc& d, SystemChoice& c) {
    // The main record stays unset, so the block holds the datum and the separation but no zone,
    // which reads back as kind 0. The reference is added because the datum comes from the
    // document.
    c.datum = d.FindDefaultDatum();
    c.datum->AddRef();
    c.separation = 3.0;
  };
  ASSERT_EQ(Select(doc, 0, csib), S_OK);
  p = chosen();
  EXPECT_EQ(p.GetZoneKind(), 0);
  EXPECT_EQ(p.GetGeoidSeparation(), 3.0);
  // A temporary transverse Mercator site, released with the choice.
  wizard.choose = [](CKARTDBDoc& d, SystemChoice& c) {
    // A new object is handed over as it is, without an AddRef, because the choice takes over the
    // reference it was made with. The second field of the text, 0.2, is the central meridian
    // checked below.
    c.main = new CKARTDBTemporarySiteRecord(
        tWString(u"$10.9\t0.2\t0\t500000\t0.9996\t0\t0\t0\n"), &d);
    c.datum = d.FindDefaultDatum();
    c.datum->AddRef();
  };
  ASSERT_EQ(Select(doc, 0, csib), S_OK);
  p = chosen();
  EXPECT_EQ(p.GetZoneKind(), 20);
  EXPECT_EQ(p.GetCentralMeridian(), 0.2);
  // One message for each of the six successful selections in this test.
  EXPECT_EQ(g_restoreMessages, 6);
}

TEST_F(SelectionTest, TheUnitsArgumentAppliesForTheProcess) {
  CKARTDBDoc doc;
  marvek::com::Variant csib;
  // Read before the call because the converters belong to the application manager and not to the
  // document, so the change would last beyond this test. This local is separate from the fixture's
  // member of the same name, which holds the earlier wizard.
  const int32_t before = GetAppManager().DistanceConverter().GetUnits();
  // Bit 7 of the flags brings the units argument into play. In 0x0701 the low byte gives distance
  // unit 1 and the next byte height unit 7.
  ASSERT_EQ(Select(doc, 0x80, csib, 0x00000701), S_OK);  // feet, US survey feet
  EXPECT_EQ(GetAppManager().DistanceConverter().GetUnits(), 1);
  EXPECT_EQ(GetAppManager().HeightConverter().GetUnits(), 7);
  GetAppManager().ApplyUnitsArgument(static_cast<uint32_t>(before));
}

}  // namespace
