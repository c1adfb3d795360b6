// The document's projection: descriptions brought into force on temporary GeoData folders with
// every message of the way, the localisation systems (the oblique stereographic grid against
// PROJ's stere), height mode 1, a vertical-only localisation, and the records kept across a
// database commit.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/database/CoordinateSystemSelect.h"
#include "app/coordsys/engine/GeoidFolder.h"
#include "app/coordsys/engine/HdwProjection.h"
#include "app/sitedata/document/DocumentFiles.h"
#include "app/coordsys/tests/ComponentTestSupport.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/formats/dcfile/ProjectionRecord.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace marvek::coordsys::test {
namespace {

using namespace marvek::csdb;
using com::ComPtr;

// One degree in radians, the unit of the angles in descriptions and conversions: 47 degrees are
// about 0.8203.
constexpr double kDegree = std::numbers::pi / 180;

class HdwProjectionTest : public ComponentTest {
 protected:
  // Made before SetUp points the program's database at the test's, gone after TearDown.
  ScopedProgramDatabase programDatabase;

  // Writes a new database for each test before anything can open it, then points the shared
  // selection object at the file. The file is opened later, when a test first needs it.
  void SetUp() override {
    ComponentTest::SetUp();
    folder = marvek::testing::TempDir() / "Geodata";
    std::filesystem::create_directories(folder);
    file = CString((folder / "wgs84.csd").string());
    WriteDatabase(file);
    SetGeoidFolder(CString(folder.string()));
    projection = std::make_unique<CHdwProjection>();
    // The selection object outlives the tests, so it is closed before it gets the new file; a
    // database still open from before would otherwise be used on.
    TheCoordinateSystemSelect().Close();
    TheCoordinateSystemSelect().SetDatabaseFile(file);
    // VerifySiteProjectionFiles falls back on this name when a geoid file is missing, so a
    // leftover would hide the message that the tests expect.
    gSite.Calibration.GeoidFileName.Empty();
  }
  void TearDown() override {
    // The projection lets go of its records before the database they may come from is closed.
    projection.reset();
    TheCoordinateSystemSelect().Close();
  }

  // "WGS 1984" and the grid geoid "EGM96" on "egm96.ggf".
  static void WriteDatabase(const CString& path) {
    // The records are gathered in memory first and reach the file with the single Save at the end.
    // A failed ASSERT leaves just this function; SetUp goes on after it.
    ComPtr<IRecordsAccess> records;
    ASSERT_EQ(CreateDatabaseObject(u"Database", records), S_OK);
    ComPtr<IDatabaseRecord> wgs84;
    ASSERT_EQ(CreateDatabaseObject(u"WGS84DatumRecord", wgs84), S_OK);
    ASSERT_EQ(records->Add(wgs84.Get()), S_OK);
    ComPtr<IDatabaseRecord> geoid = MakeRecord(u"GridGeoidRecord", u"EGM96");
    ComPtr<IGridGeoidRecord> grid;
    ASSERT_EQ(geoid.As(grid), S_OK);
    // A bare file name without folder. No such grid file is created, which is why the verification
    // finds it missing.
    grid->put_GridFile(MakeBstr(u"egm96.ggf").Get());
    ASSERT_EQ(records->Add(geoid.Get()), S_OK);
    // A second geoid, so that the tests with a geoid on both sides can tell which one won.
    ComPtr<IDatabaseRecord> other = MakeRecord(u"GridGeoidRecord", u"EGM08");
    ComPtr<IGridGeoidRecord> otherGrid;
    ASSERT_EQ(other.As(otherGrid), S_OK);
    otherGrid->put_GridFile(MakeBstr(u"egm08.ggf").Get());
    ASSERT_EQ(records->Add(other.Get()), S_OK);
    ComPtr<IDatabaseSaver> saver;
    ASSERT_EQ(CreateDatabaseObject(u"WorkAreaDatabase", saver), S_OK);
    ASSERT_EQ(saver->Save(MakeBstr(path.view()).Get(), records.Get()), S_OK);
  }

  static CSProProjectionRecord Utm() { return UtmZone32(); }

  // A localisation block about 47 N 9 E at 500 m, its horizontal adjustment the identity.
  static void Localise(CSProProjectionRecord& d) {
    d.localisationName = u"Local";
    d.localisationKey = 5;
    d.localisationLatitude = 47 * kDegree;
    d.localisationLongitude = 9 * kDegree;
    d.localisationHeight = 500;
    // No shift, no rotation and a scale of 1 about the point 100000/100000, the grid's own origin,
    // so adjusted coordinates equal the unadjusted ones.
    const double identity[6] = {100000, 100000, 0, 0, 0, 1};
    std::copy(std::begin(identity), std::end(identity), d.localisationHorizontal);
  }

  std::filesystem::path folder;
  CString file;
  // TearDown empties this pointer, so the projection is gone before the recording services below
  // are withdrawn.
  std::unique_ptr<CHdwProjection> projection;
  // Collects the messages instead of showing them; the tests count them and compare their texts.
  RecordingAppServices app;
  ScopedAppServices use{app};
  // Gives LoadResString its texts. With empty texts the comparisons of messages would hold without
  // proving anything.
  marvek::testing::ScopedLanguageFile texts;
};

TEST_F(HdwProjectionTest, NoCoordinateSystemLeavesTheDatabaseAlone) {
  // With the file gone, an attempt to open the database would show as a message and a failure.
  std::filesystem::remove(file.ToUtf8());
  CSProProjectionRecord d;
  d.descriptionValue = 0;
  // Value 0 stands for no coordinate system: a success that leaves side 0 active without a record.
  EXPECT_TRUE(projection->OpenSiteProjection(d));
  EXPECT_EQ(projection->GetActiveSide(), 0);
  EXPECT_FALSE(projection->HasActiveRecord());
  EXPECT_TRUE(app.messages().empty());
  EXPECT_FALSE(TheCoordinateSystemSelect().IsOpen());
  // With the constructed -2 the database is opened first: absent here, so text 5639.
  d.descriptionValue = -2;
  EXPECT_FALSE(projection->OpenSiteProjection(d));
  ASSERT_EQ(app.messages().size(), 1u);
  EXPECT_EQ(app.messages()[0].text, LoadResString(5639));
  EXPECT_FALSE(app.messages()[0].text.IsEmpty());
}

TEST_F(HdwProjectionTest, ADamagedDatabaseShows7336) {
  // The file has to exist with wrong content: an absent one gives text 5639 instead.
  std::ofstream(file.ToUtf8(), std::ios::trunc) << "not a database";
  EXPECT_FALSE(projection->OpenSiteProjection(Utm()));
  ASSERT_EQ(app.messages().size(), 1u);
  EXPECT_EQ(app.messages()[0].text, LoadResString(7336));
  EXPECT_FALSE(projection->IsDefined());
}

TEST_F(HdwProjectionTest, AZoneIsBroughtIntoForceAndConverts) {
  ASSERT_TRUE(projection->OpenSiteProjection(Utm()))
      << projection->GetLastError() << " " << (app.messages().empty() ? std::string() : app.messages()[0].text.ToUtf8());
  EXPECT_TRUE(app.messages().empty());
  EXPECT_TRUE(projection->IsDefined());
  EXPECT_EQ(projection->GetDescriptionValue(), 1);
  EXPECT_EQ(projection->GetZoneGroupName(1), u"UTM");
  double n = 0, e = 0, z = 0;
  ASSERT_TRUE(projection->GeodeticToGrid(47 * kDegree, 9 * kDegree, 100, n, e, z));
  // 9 E is the central meridian of zone 32, so the easting is just the false easting of 500000.
  // The northing is the meridian arc to 47 N times 0.9996.
  EXPECT_NEAR(e, 500000, 1e-6);
  EXPECT_NEAR(n, 5205164.11, 0.01);
}

// Each row changes a working UTM description so that it needs grid files, none of which are in the
// temporary folder. The kind of grid decides the text.
TEST_F(HdwProjectionTest, MissingGridFilesAreNamedWithTheFolder) {
  struct Row {
    const char* label;
    unsigned text;
    // The changes are lambdas without captures, which convert to plain function pointers.
    void (*change)(CSProProjectionRecord&);
  };
  const Row rows[] = {
      {"datum grids", 5641,
       [](CSProProjectionRecord& d) {
         d.datumName = u"NADCON (Michigan)";
         d.datumKind = kDatumGrid;
         d.ellipsoidName = u"Clarke 1866";
         d.semiMajorAxis = 6378206.4;
         d.inverseFlattening = 294.9786982;
       }},
      {"geoid", 5642,
       [](CSProProjectionRecord& d) {
         d.geoidName = u"EGM96";
         d.geoidFile = u"egm96.ggf";
       }},
      {"zone shift grids", 5640,
       [](CSProProjectionRecord& d) {
         // In the description of a bare zone both kinds agree. A calibrated site has a record kind
         // of its own and keeps the kind of its zone.
         d.recordKind = d.zoneKind = kZoneUnitedKingdomNationalGrid;
         d.northShiftGridFile = u"north.grd";
         d.eastShiftGridFile = u"east.grd";
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // Messages add up over the rows, and each row expects exactly one.
    app.Clear();
    CSProProjectionRecord d = Utm();
    row.change(d);
    EXPECT_FALSE(projection->OpenSiteProjection(d));
    ASSERT_EQ(app.messages().size(), 1u);
    const CString text = app.messages()[0].text;
    ASSERT_FALSE(text.IsEmpty());
    // The loaded text still has its placeholders while the message has them filled in, so just the
    // first 12 characters are compared.
    EXPECT_EQ(text.Left(12), LoadResString(row.text).Left(12));
    EXPECT_NE(text.Find(CString(folder.string())), -1) << text.ToUtf8() << " | " << folder.string();
    // A brace left over would be a placeholder that was not filled.
    EXPECT_EQ(text.Find(u"{"), -1) << text.ToUtf8();
    EXPECT_FALSE(projection->IsDefined());
  }
}

TEST_F(HdwProjectionTest, AMissingGeoidFileFallsBackOnTheSitesGeoidFileName) {
  CSProProjectionRecord d = Utm();
  d.geoidName = u"EGM96";
  d.geoidFile = u"egm96.ggf";
  bool changed = false;
  // Loading and verifying are called separately here, so that the site's file name can be set
  // between them.
  ASSERT_TRUE(projection->LoadFromDescription(d, TheCoordinateSystemSelect(), changed));
  gSite.Calibration.GeoidFileName = u"egm2008.ggf";
  // Neither egm96.ggf nor egm2008.ggf is in the folder: the fallback takes the site's name without
  // looking for the file. With an empty name the same description ends in text 5642.
  EXPECT_TRUE(projection->VerifySiteProjectionFiles());
  EXPECT_TRUE(app.messages().empty());
  EXPECT_EQ(projection->GetGeoidFileName(1), u"egm2008.ggf");
  EXPECT_EQ(projection->GetCurrentGeoidFileName(), u"egm2008.ggf");
}

TEST_F(HdwProjectionTest, TheJobFileWritersGetTheCoordinateSystemObject) {
  // Before a description is loaded there is no object to hand out, and the result is null.
  EXPECT_EQ(GetProjectionCoordinateSystem(*projection), nullptr);
  ASSERT_TRUE(projection->SetFromProjectionRecord(Utm(), TheCoordinateSystemSelect(), false));
  projection->SetGridFileFolder(u"/data/root");
  EXPECT_EQ(projection->GetGeoDataPath(), u"/data/root");
  EXPECT_EQ(GetGridFileFolder(), u"/data/root");  // grid-file descriptions are read there too
  // The folder is global to the process and would otherwise stay set for the tests that follow.
  SetGridFileFolder(CString());
  // The function returns a reference that the caller must release. Attach takes it over without
  // adding another.
  auto system = ComPtr<IDatabaseRecord>::Attach(GetProjectionCoordinateSystem(*projection));
  ASSERT_TRUE(system);
  com::Bstr name;
  ASSERT_EQ(system->get_Name(name.Put()), S_OK);
  EXPECT_EQ(CString(name.View()), u"UTM 32");
}

TEST_F(HdwProjectionTest, TheSelectionObjectSharesFlagsAndFolders) {
  CCoordinateSystemSelect& select = TheCoordinateSystemSelect();
  EXPECT_EQ(select.GetFirstSharedFlag(), projection->GetSharedFlag());
  EXPECT_EQ(select.GetFirstSharedFlag(), 1);
  // The second flag follows the side: 1 on side 0, and 0 on side 1.
  EXPECT_EQ(select.GetSecondSharedFlag(), 1);  // side 0
  projection->SetSide(1);
  EXPECT_EQ(select.GetSecondSharedFlag(), 0);
  projection->SetSide(0);
  EXPECT_EQ(select.GetSecondSharedFlag(), 1);
  projection->SetGeoDataFolder(u"/geo/data");
  EXPECT_EQ(select.GetGeoDataFolder(), u"/geo/data");
  projection->SetDatabaseFileName(u"other.csd");
  EXPECT_EQ(select.GetDatabaseFile(), projection->GetDatabaseFileName());
  EXPECT_NE(select.GetDatabaseFile().Find(u"other.csd"), -1);
}

// A calibrated site on a zone whose names the database holds with other values: the site's zone
// goes in under the database's unique name and the site keeps to it, the stored zone unchanged.
TEST_F(HdwProjectionTest, ASitesZoneClashingWithAStoredZoneIsStoredRenamed) {
  CSProProjectionRecord stored = Utm();
  // The names stay those of the UTM zone and only the false easting differs, 400000 against
  // 500000. That makes the two zones clash when the site is saved.
  stored.falseEasting = 400000;
  bool changed = false;
  ASSERT_TRUE(projection->LoadFromDescription(stored, TheCoordinateSystemSelect(), changed));
  // Loading alone does not store the zone; it must be in the database before the site comes.
  ASSERT_EQ(projection->SaveSide(1), S_OK);

  CSProProjectionRecord site = Utm();
  site.recordKind = kRecordKindCalibratedSite;
  site.recordName = u"Site A";
  // The origin is close to 47 N 9 E. With rotation 0 and scale 1 the adjustment is the shift
  // alone: 1.5 to the north and -2.5 to the east.
  site.horizontalOrigin1 = 5205000;
  site.horizontalOrigin2 = 500000;
  site.horizontalShift1 = 1.5;
  site.horizontalShift2 = -2.5;
  site.horizontalRotation = 0;
  site.horizontalScale = 1;
  ASSERT_TRUE(projection->LoadFromDescription(site, TheCoordinateSystemSelect(), changed))
      << projection->GetLastError();
  ASSERT_TRUE(projection->IsSiteRecord(1));
  ASSERT_EQ(projection->SaveSide(1), S_OK);
  // The clash is settled in the zone's name alone, by a number in brackets; the group keeps its
  // name.
  EXPECT_EQ(projection->GetZoneName(1), u"UTM 32 (1)");
  EXPECT_EQ(projection->GetZoneGroupName(1), u"UTM");

  // A second selection object opens the saved file, so the checks see what was stored and not what
  // the projection holds in memory.
  CCoordinateSystemSelect reader;
  reader.SetDatabaseFile(file);
  // Returns -1 for a zone that is not found and -2 for one whose values cannot be read, so a
  // failed check tells which of the two happened.
  auto zoneEasting = [&](const char16_t* name) {
    CorvaneZoneValues values;
    if (FAILED(reader.FindZone(u"UTM", name))) return -1.0;
    CCorvaneProjectionRecord zone(ComPtr<IDatabaseRecord>::Attach(reader.GetFoundRecord()).Get());
    return SUCCEEDED(zone.GetZoneParameters(values)) ? values.falseEasting : -2.0;
  };
  EXPECT_EQ(zoneEasting(u"UTM 32"), 400000);
  EXPECT_EQ(zoneEasting(u"UTM 32 (1)"), 500000);
  ASSERT_EQ(reader.FindSite(u"Site A"), S_OK);
  CCorvaneProjectionRecord storedSite(ComPtr<IDatabaseRecord>::Attach(reader.GetFoundRecord()).Get());
  CString zoneName;
  ASSERT_EQ(storedSite.GetZoneName(zoneName), S_OK);
  // The stored site must refer to the renamed zone, or it would be projected with the other false
  // easting.
  EXPECT_EQ(zoneName, u"UTM 32 (1)");

  // Found again after a commit, the site still projects on its own zone.
  ASSERT_TRUE(projection->CommitDatabase(0));
  ASSERT_TRUE(projection->IsSiteRecord(1));
  projection->SetSide(1);
  // The transformer is loaded for the side chosen just before; a conversion needs it.
  ASSERT_TRUE(projection->LoadTransformer());
  double n = 0, e = 0, z = 0;
  ASSERT_TRUE(projection->GeodeticToGrid(47 * kDegree, 9 * kDegree, 100, n, e, z));
  // 500000 from the site's own zone less 2.5 gives 499997.5. On the stored zone of the old name
  // the result would be 399997.5.
  EXPECT_NEAR(e, 500000 - 2.5, 1e-3);
}

// A grid-projection zone (kind 0x815, never built from a description) read from the database
// never passes the verification: its shift grids count as missing.
TEST_F(HdwProjectionTest, AGridProjectionZoneFromTheDatabaseFailsTheVerification) {
  {
    // Zone and group carry the names that Utm() uses, because the records are later looked up by
    // name.
    ComPtr<IDatabaseRecord> zone = MakeRecord(u"GridProjectionZoneRecord", u"UTM 32");
    ComPtr<IDatabaseRecord> group = MakeRecord(u"ZoneGroupRecord", u"UTM");
    ComPtr<IZoneRecord> asZone;
    ASSERT_EQ(zone.As(asZone), S_OK);
    ASSERT_EQ(asZone->put_ZoneGroup(group.Get()), S_OK);
    ComPtr<IDatabaseRecord> datum;
    ASSERT_EQ(CreateDatabaseObject(u"WGS84DatumRecord", datum), S_OK);
    ComPtr<IGeodeticReference> reference;
    ASSERT_EQ(zone.As(reference), S_OK);
    ASSERT_EQ(reference->put_Datum(datum.Get()), S_OK);
    // The database must be open before GetDatabase is asked for it in the next step.
    ASSERT_TRUE(TheCoordinateSystemSelect().EnsureOpen());
    ComPtr<IRecordsAccess> access;
    ASSERT_EQ(QueryInterfaceAs(TheCoordinateSystemSelect().GetDatabase(), access.Put()), S_OK);
    // The group is added ahead of the zone that refers to it.
    for (IDatabaseRecord* record : {group.Get(), zone.Get()}) {
      record->put_ExportName(MakeBstr(u"").Get());
      com::Bstr name;
      record->get_Name(name.Put());
      record->put_ExportName(name.Get());
      ASSERT_EQ(access->Add(record), S_OK);
    }
    ASSERT_EQ(TheCoordinateSystemSelect().Save(true), S_OK);
  }
  // The transverse Mercator zone of the same names is let go for the stored one.
  bool changed = false;
  ASSERT_TRUE(projection->LoadFromDescription(Utm(), TheCoordinateSystemSelect(), changed));
  // Notes the names of the current records; RestoreRecords then fetches the records of these names
  // from the database. This is how the stored zone takes the place of the one just built.
  projection->RememberRecordNames();
  projection->RestoreRecords();
  ASSERT_EQ(projection->GetActiveSide(), 1);
  ASSERT_TRUE(projection->HasActiveRecord());
  long kind = 0;
  CCorvaneProjectionRecord active(ComPtr<IDatabaseRecord>::Attach(projection->GetActiveRecord()).Get());
  ASSERT_EQ(active.GetZoneKind(kind), S_OK);
  // Without this check the test could pass on the transverse Mercator zone, if the exchange had
  // not taken place.
  ASSERT_EQ(kind, kZoneGridProjection);
  EXPECT_FALSE(projection->VerifySiteProjectionFiles());
  ASSERT_EQ(app.messages().size(), 1u);
  EXPECT_EQ(app.messages()[0].text.Left(12), LoadResString(5640).Left(12));
  // A failed verification also lets the record go, so a zone without its grids does not stay in
  // force.
  EXPECT_FALSE(projection->HasActiveRecord());
  EXPECT_FALSE(projection->IsDefined());
}

TEST_F(HdwProjectionTest, DescriptionsThatFailRecordError3) {
  CSProProjectionRecord d = Utm();
  // A record kind that LoadFromDescription refuses.
  d.recordKind = 0x2002;
  // Starts as true to show that a failure resets it.
  bool changed = true;
  EXPECT_FALSE(projection->LoadFromDescription(d, TheCoordinateSystemSelect(), changed));
  EXPECT_FALSE(changed);
  EXPECT_EQ(projection->GetLastError(), kProjectionErrorDescription);
  EXPECT_FALSE(projection->IsSiteRecord(1));
}

TEST_F(HdwProjectionTest, TheLocalisationScaleKeepsGroundDistances) {
  // The scale is 1 plus the height over the earth's radius. At latitude 0 the radius is 6378137 m,
  // so 637.8137 m gives 1 + 0.0001.
  EXPECT_NEAR(CHdwProjection::LocalisationScale(0, 637.8137), 1.0001, 1e-15);
  // At height 0 the scale is exactly 1, whatever the radius at that latitude.
  EXPECT_EQ(CHdwProjection::LocalisationScale(0.8, 0), 1.0);
}

TEST_F(HdwProjectionTest, TheLocalisationGridIsPROJsObliqueStereographic) {
  const std::string cct = marvek::testing::FindProgram("cct");
  // The comparison needs PROJ's command line program on the machine.
  MARVEK_REQUIRE_PEER(!cct.empty(), "PROJ's cct");
  CSProProjectionRecord d;
  Localise(d);
  d.activeSide = 0;
  bool changed = false;
  ASSERT_TRUE(projection->LoadFromDescription(d, TheCoordinateSystemSelect(), changed));
  ASSERT_TRUE(projection->LoadTransformer());
  ASSERT_TRUE(projection->IsDefined());
  // PROJ gets the scale from the same function, about 1.000078 for 500 m, so this test compares
  // the projection formulas and leaves the scale to the test above.
  const double k0 = CHdwProjection::LocalisationScale(47 * kDegree, 500);
  std::ostringstream input;
  input.precision(12);
  const double points[][2] = {{47.0, 9.0}, {47.02, 9.03}, {46.97, 8.96}, {47.05, 9.1}, {46.9, 9.05}};
  // cct expects the longitude first, while the table holds the latitude first.
  for (const auto& p : points) input << p[1] << ' ' << p[0] << " 0\n";
  const auto pointsFile = marvek::testing::WriteFile(marvek::testing::TempDir() / "points.txt", input.str());
  std::ostringstream pipeline;
  // 17 digits carry the scale over without rounding; at the default 6 digits it would lose the
  // part that matters here.
  pipeline.precision(17);
  pipeline << "+proj=stere +lat_0=47 +lon_0=9 +k_0=" << k0 << " +x_0=100000 +y_0=100000 +ellps=WGS84";
  int status = 0;
  const std::string output =
      marvek::testing::RunCommand(cct + " -d 6 " + pipeline.str() + " " + pointsFile.string(), status);
  ASSERT_EQ(status, 0) << output;
  std::istringstream lines(output);
  for (const auto& p : points) {
    double east = 0, north = 0, h = 0;
    std::string time;
    // cct prints a time as its fourth column, which can be the word "inf", so it is read as text
    // and ignored.
    ASSERT_TRUE(lines >> east >> north >> h >> time) << output;
    double n = 0, e = 0, z = 0;
    ASSERT_TRUE(projection->GeodeticToGrid(p[0] * kDegree, p[1] * kDegree, 0, n, e, z));
    // GeodeticToGrid gives the northing first and PROJ the easting, hence the crossed order of the
    // variables.
    EXPECT_NEAR(n, north, 1e-4) << p[0] << " " << p[1];
    EXPECT_NEAR(e, east, 1e-4) << p[0] << " " << p[1];
  }
}

// Mode 0 is the counter-check: the same description keeps its geoid there, so its absence in mode
// 1 is due to the mode.
TEST_F(HdwProjectionTest, HeightModeOneBuildsTheLocalisationWithoutGeoid) {
  for (int mode : {0, 1}) {
    CSProProjectionRecord d;
    Localise(d);
    d.heightMode = static_cast<std::int16_t>(mode);
    d.geoidName = u"EGM96";
    d.geoidFile = u"egm96.ggf";
    bool changed = false;
    ASSERT_TRUE(projection->LoadFromDescription(d, TheCoordinateSystemSelect(), changed));
    EXPECT_EQ(projection->GetGeoidName(0), mode == 1 ? u"" : u"EGM96") << mode;
  }
}

TEST_F(HdwProjectionTest, AVerticalOnlyLocalisationIsKept) {
  CSProProjectionRecord d;
  Localise(d);
  // A null first value marks the whole horizontal adjustment as absent, whatever the other five
  // hold.
  d.localisationHorizontal[0] = kNullValue;
  // The origin, a constant of 0.25 and two small slopes, in the order in which
  // GetVerticalAdjustment returns them.
  const double vertical[5] = {100000, 100000, 0.25, 1e-5, -1e-5};
  std::copy(std::begin(vertical), std::end(vertical), d.localisationVertical);
  bool changed = false;
  ASSERT_TRUE(projection->LoadFromDescription(d, TheCoordinateSystemSelect(), changed));
  // The vertical part alone is enough to make the localisation a site record and not a bare zone.
  ASSERT_TRUE(projection->IsSiteRecord(0));
  double v[5];
  ASSERT_TRUE(projection->GetVerticalAdjustment(v[0], v[1], v[2], v[3], v[4]));
  EXPECT_NEAR(v[2], 0.25, 1e-12);
  EXPECT_EQ(projection->GetZoneGroupName(0), kLocalisationZoneGroup);
}

TEST_F(HdwProjectionTest, RecordsAreFoundAgainAfterACommit) {
  ASSERT_TRUE(projection->CreateLocalisation(47 * kDegree, 9 * kDegree, 500, u"Local", 9))
      << projection->GetLastError() << " " << projection->HasActiveRecord();
  ASSERT_TRUE(projection->HasActiveRecord());
  // The commit lets the records go and looks them up again by name, so the record must be there
  // afterwards as before.
  ASSERT_TRUE(projection->CommitDatabase(0));
  EXPECT_TRUE(projection->HasActiveRecord());
  EXPECT_EQ(projection->GetZoneName(0), u"Local");
  // The stored database holds it.
  CCoordinateSystemSelect reader;
  reader.SetDatabaseFile(file);
  // A localisation is stored as a zone of its own group, and that is where it has to be looked
  // for.
  EXPECT_EQ(reader.FindZone(kLocalisationZoneGroup, u"Local"), S_OK);
}

TEST_F(HdwProjectionTest, AProjectionLocalisationSitsAtTheGivenGridPoint) {
  ASSERT_TRUE(projection->CreateProjectionLocalisation(47 * kDegree, 9 * kDegree, 450, 5000, 2000, false, false, false,
                                                       u"Base", 0, u"", u""));
  // The result lies on side 1, the projection's side, although it is made from a single point like
  // a localisation.
  projection->SetSide(1);
  ASSERT_TRUE(projection->LoadTransformer());
  double n = 0, e = 0, z = 0;
  ASSERT_TRUE(projection->GeodeticToGrid(47 * kDegree, 9 * kDegree, 450, n, e, z));
  // The geodetic point must land on the grid point given above, northing 5000 and easting 2000, so
  // the false origin was derived from it.
  EXPECT_NEAR(n, 5000, 1e-6);
  EXPECT_NEAR(e, 2000, 1e-6);
}

// Both sides stored in the database: the zone with "EGM96", the localisation site (with a
// vertical adjustment) with "EGM08".
class HdwProjectionGeoidTest : public HdwProjectionTest {
 protected:
  // The zone is loaded and saved on side 1 first. The localisation then goes to side 0 through
  // BuildLocalisationFromDescription, which leaves side 1 as it is; the last two checks confirm
  // that both geoids are there.
  void SetUp() override {
    HdwProjectionTest::SetUp();
    CSProProjectionRecord d = Utm();
    d.geoidName = u"EGM96";
    d.geoidFile = u"egm96.ggf";
    bool changed = false;
    ASSERT_TRUE(projection->LoadFromDescription(d, TheCoordinateSystemSelect(), changed));
    ASSERT_EQ(projection->SaveSide(1), S_OK);
    CSProProjectionRecord local;
    Localise(local);
    const double vertical[5] = {100000, 100000, 0.25, 0, 0};
    std::copy(std::begin(vertical), std::end(vertical), local.localisationVertical);
    local.geoidName = u"EGM08";
    local.geoidFile = u"egm08.ggf";
    ASSERT_TRUE(projection->BuildLocalisationFromDescription(local, TheCoordinateSystemSelect()));
    ASSERT_EQ(projection->SaveSide(0), S_OK);
    ASSERT_EQ(projection->GetGeoidName(0), u"EGM08");
    ASSERT_EQ(projection->GetGeoidName(1), u"EGM96");
  }
};

TEST_F(HdwProjectionGeoidTest, TheProjectionsGeoidWins) {
  bool dropped = false;
  // With true the geoid of side 1 is taken over by side 0. The vertical adjustment there was made
  // for EGM08 and does not fit EGM96, so it is dropped and reported.
  ASSERT_TRUE(projection->UpdateGeoid(true, dropped)) << projection->GetLastError();
  EXPECT_TRUE(dropped);
  EXPECT_EQ(projection->GetGeoidName(0), u"EGM96");
  EXPECT_EQ(projection->GetCurrentGeoidName(), u"EGM96");
  EXPECT_EQ(projection->GetCurrentGeoidFileName(), u"egm96.ggf");
}

TEST_F(HdwProjectionGeoidTest, TheReferenceGeoidWins) {
  bool dropped = false;
  ASSERT_TRUE(projection->UpdateGeoid(false, dropped)) << projection->GetLastError();
  EXPECT_FALSE(dropped);  // the zone had no vertical adjustment
  // The other direction: side 1 takes EGM08 from the localisation, which keeps its own geoid.
  EXPECT_EQ(projection->GetGeoidName(1), u"EGM08");
  EXPECT_EQ(projection->GetGeoidName(0), u"EGM08");
}

TEST_F(HdwProjectionGeoidTest, RecordsFollowARenameAndLetGoOnARemoval) {
  ASSERT_TRUE(projection->IsSiteRecord(0));
  ASSERT_TRUE(projection->RenameInDatabase(u"Local", u"Local 2"));
  // The record is looked up under the new name after the renaming, so side 0 still has its site.
  EXPECT_TRUE(projection->IsSiteRecord(0));
  EXPECT_EQ(TheCoordinateSystemSelect().FindSite(u"Local 2"), S_OK);
  ASSERT_TRUE(projection->RemoveFromDatabase(u"Local 2"));
  // After the removal there is nothing left to find for side 0, and it no longer counts as a site.
  EXPECT_FALSE(projection->IsSiteRecord(0));
  EXPECT_EQ(projection->GetZoneName(1), u"UTM 32");  // the other side found again
  // An unknown name is a failure with the database error, not a removal without effect.
  EXPECT_FALSE(projection->RemoveFromDatabase(u"Not there"));
  EXPECT_EQ(projection->GetLastError(), kProjectionErrorDatabase);
}

TEST_F(HdwProjectionGeoidTest, RemovingTheGeoidEmptiesBothSides) {
  EXPECT_TRUE(projection->RemoveGeoid());
  EXPECT_TRUE(projection->GetCurrentGeoidName().IsEmpty());
  // Read through a second object from the file: the geoid must be gone from the stored zone and
  // not just from the projection in memory.
  CCoordinateSystemSelect reader;
  reader.SetDatabaseFile(file);
  ASSERT_EQ(reader.FindZone(u"UTM", u"UTM 32"), S_OK);
  CCorvaneProjectionRecord zone(ComPtr<IDatabaseRecord>::Attach(reader.GetFoundRecord()).Get());
  EXPECT_FALSE(zone.HasGeoid());
}

}  // namespace
}  // namespace marvek::coordsys::test
