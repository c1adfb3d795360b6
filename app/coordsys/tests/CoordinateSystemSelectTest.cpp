// The work-area database through the selection object: opening with its folder, saving with
// reopen or refresh, lookups, deleting sites and zones, geoids passed on to the sites of a zone,
// the program's one object and its setters, and the records that take their datum or geoid from
// the database.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/database/CoordinateSystemSelect.h"
#include "app/coordsys/database/GeoDataFolders.h"
#include "app/coordsys/records/CorvaneProjectionRecord.h"
#include "app/coordsys/tests/ComponentTestSupport.h"
#include "app/foundation/util/AppBasics.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"
#include "platform/ui/WinUser.h"

namespace marvek::coordsys::test {
namespace {

using namespace marvek::csdb;
using com::Bstr;
using com::ComPtr;
using com::Variant;

// A main window that only records what is posted to it.
class PostRecorder : public MainWindowChannel {
 public:
  bool IsWindow(MainWindowHandle window) override { return window == 1; }
  std::intptr_t Send(MainWindowHandle, unsigned, std::uintptr_t, std::intptr_t) override { return 0; }
  bool Post(MainWindowHandle, unsigned message, std::uintptr_t, std::intptr_t) override {
    posted.push_back(message);
    return true;
  }
  std::vector<unsigned> posted;
};

class CoordinateSystemSelectTest : public ComponentTest {
 protected:
  // Made before SetUp points the program's database at the test's, gone after TearDown.
  ScopedProgramDatabase programDatabase;

  void SetUp() override {
    ComponentTest::SetUp();
    folder = marvek::testing::TempDir() / "Geodata";
    std::filesystem::create_directories(folder);
    file = CString((folder / "current.csd").string());
    WriteDatabase(file);
    select.SetDatabaseFile(file);
  }

  static ComPtr<IDatabaseRecord> Zone(IRecordsAccess* database, IUnknown* group, std::u16string_view name) {
    ComPtr<IDatabaseRecord> zone = MakeRecord(u"TransverseMercatorZoneRecord", name);
    ComPtr<IZoneRecord> zoneRecord;
    EXPECT_EQ(zone.As(zoneRecord), S_OK);
    zoneRecord->put_ZoneGroup(group);
    EXPECT_EQ(database->Add(zone.Get()), S_OK);
    return zone;
  }
  static void Site(IRecordsAccess* database, IUnknown* zone, std::u16string_view name, bool follows) {
    ComPtr<IDatabaseRecord> site = MakeRecord(u"ZoneBasedSiteRecord", name);
    ComPtr<IZoneBasedSiteRecord> siteRecord;
    ASSERT_EQ(site.As(siteRecord), S_OK);
    siteRecord->put_Zone(zone);
    siteRecord->put_GeoidFollowsZone(com::ToVariantBool(follows));
    ASSERT_EQ(database->Add(site.Get()), S_OK);
  }

  // Group "G1" with zone "Z1" (sites "S1" following its geoid, "S2" not); group "G2" with zones
  // "Z2a" (site "S3" following) and "Z2b"; the datum "WGS 1984"; the grid geoid "EGM96".
  static void WriteDatabase(const CString& path) {
    ComPtr<IRecordsAccess> database;
    ASSERT_EQ(CreateDatabaseObject(u"Database", database), S_OK);
    ComPtr<IDatabaseRecord> g1 = MakeRecord(u"ZoneGroupRecord", u"G1");
    ComPtr<IDatabaseRecord> g2 = MakeRecord(u"ZoneGroupRecord", u"G2");
    ASSERT_EQ(database->Add(g1.Get()), S_OK);
    ASSERT_EQ(database->Add(g2.Get()), S_OK);
    ComPtr<IDatabaseRecord> z1 = Zone(database.Get(), g1.Get(), u"Z1");
    ComPtr<IDatabaseRecord> z2a = Zone(database.Get(), g2.Get(), u"Z2a");
    Zone(database.Get(), g2.Get(), u"Z2b");
    Site(database.Get(), z1.Get(), u"S1", true);
    Site(database.Get(), z1.Get(), u"S2", false);
    Site(database.Get(), z2a.Get(), u"S3", true);
    ComPtr<IDatabaseRecord> wgs84;
    ASSERT_EQ(CreateDatabaseObject(u"WGS84DatumRecord", wgs84), S_OK);
    ASSERT_EQ(database->Add(wgs84.Get()), S_OK);
    ComPtr<IDatabaseRecord> geoid = MakeRecord(u"GridGeoidRecord", u"EGM96");
    ComPtr<IGridGeoidRecord> gridGeoid;
    ASSERT_EQ(geoid.As(gridGeoid), S_OK);
    gridGeoid->put_GridFile(MakeBstr(u"egm96.ggf").Get());
    ASSERT_EQ(database->Add(geoid.Get()), S_OK);
    ComPtr<IDatabaseSaver> saver;
    ASSERT_EQ(CreateDatabaseObject(u"WorkAreaDatabase", saver), S_OK);
    ASSERT_EQ(saver->Save(MakeBstr(path.view()).Get(), database.Get()), S_OK);
  }

  // The found record's name.
  CString FoundName() {
    auto found = ComPtr<IDatabaseRecord>::Attach(select.GetFoundRecord());
    if (!found) return u"(none)";
    Bstr name;
    found->get_Name(name.Put());
    return CString(name.View());
  }

  // The geoid names of the sites S1, S2, S3 and the zone, read from the saved file.
  std::vector<CString> GeoidsOnFile() {
    CCoordinateSystemSelect reader;
    reader.SetDatabaseFile(file);
    std::vector<CString> names;
    for (const char16_t* site : {u"S1", u"S2", u"S3"}) {
      EXPECT_EQ(reader.FindSite(site), S_OK);
      CCorvaneProjectionRecord record(ComPtr<IDatabaseRecord>::Attach(reader.GetFoundRecord()).Get());
      ComPtr<IZoneBasedSiteRecord> siteRecord;
      ComPtr<IUnknown> geoid;
      EXPECT_EQ(ComPtr<IDatabaseRecord>::Attach(record.GetInterface()).As(siteRecord), S_OK);
      siteRecord->get_Geoid(geoid.Put());
      Bstr name;
      if (geoid) QueryName(geoid.Get(), name);
      names.push_back(CString(name.View()));
    }
    EXPECT_EQ(reader.FindZone(u"G1", u"Z1"), S_OK);
    CCorvaneProjectionRecord zone(ComPtr<IDatabaseRecord>::Attach(reader.GetFoundRecord()).Get());
    CString name;
    zone.GetGeoidName(name);
    names.push_back(name);
    return names;
  }
  static void QueryName(IUnknown* object, Bstr& name) {
    ComPtr<IDatabaseRecord> record;
    ASSERT_EQ(QueryInterfaceAs(object, record.Put()), S_OK);
    record->get_Name(name.Put());
  }

  std::filesystem::path folder;
  CString file;
  CCoordinateSystemSelect select;
};

TEST_F(CoordinateSystemSelectTest, LookupsFindRecordsByName) {
  EXPECT_FALSE(select.IsOpen());
  ASSERT_EQ(select.FindZone(u"G2", u"Z2b"), S_OK);
  EXPECT_TRUE(select.IsOpen());
  EXPECT_EQ(FoundName(), u"Z2b");
  ASSERT_EQ(select.FindZoneGroup(u"G1"), S_OK);
  EXPECT_EQ(FoundName(), u"G1");
  ASSERT_EQ(select.FindDatum(u"WGS 1984"), S_OK);
  EXPECT_EQ(FoundName(), u"WGS 1984");
  ASSERT_EQ(select.FindGeoidRecord(u"EGM96"), S_OK);
  ASSERT_EQ(select.FindSite(u"S3"), S_OK);
  EXPECT_EQ(FoundName(), u"S3");

  // A failed lookup leaves no found record.
  EXPECT_LT(select.FindSite(u"No such site"), 0);
  EXPECT_EQ(FoundName(), u"(none)");
  EXPECT_LT(select.FindZone(u"G1", u"Z2a"), 0);  // a zone of another group
  EXPECT_LT(select.FindZone(u"G3", u"Z1"), 0);

  ASSERT_EQ(select.FindSite(u"S1"), S_OK);
  auto geoid = ComPtr<IGeoidRecord>::Attach(select.FindGeoid(u"EGM96"));
  EXPECT_TRUE(geoid);
  EXPECT_EQ(FoundName(), u"S1");  // FindGeoid leaves the found record alone
  EXPECT_EQ(select.FindGeoid(u"EGM2008"), nullptr);
}

TEST_F(CoordinateSystemSelectTest, OpeningMakesTheFolderWithItsParents) {
  const std::filesystem::path deep = marvek::testing::TempDir() / "a" / "b" / "c";
  select.SetDatabaseFile(CString((deep / "current.csd").string()));
  RecordingAppServices app;
  ScopedAppServices scoped(app);
  EXPECT_LT(select.Open(), 0);  // the folder is made, the file is not there
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_TRUE(app.messages().empty());
  EXPECT_FALSE(select.IsOpen());
  EXPECT_FALSE(select.EnsureOpen());
}

TEST_F(CoordinateSystemSelectTest, AFolderThatCannotBeMadeShowsItsTextAndAsksToQuit) {
  marvek::testing::ScopedLanguageFile texts;
  const std::filesystem::path blocker = marvek::testing::TempDir() / "plain-file";
  std::ofstream(blocker) << "x";
  select.SetDatabaseFile(CString((blocker / "Geodata" / "current.csd").string()));
  RecordingAppServices app;
  ScopedAppServices scoped(app);
  PostRecorder window;
  SetMainWindowChannel(&window);
  SetMainWindowHandle(1);
  EXPECT_EQ(select.Open(), E_FAIL);  // ENOTDIR, also for root
  SetMainWindowHandle(0);
  SetMainWindowChannel(nullptr);
  ASSERT_EQ(app.messages().size(), 1u);
  EXPECT_EQ(app.messages()[0].text, LoadResString(17002));
  EXPECT_FALSE(app.messages()[0].text.IsEmpty());
  EXPECT_EQ(app.messages()[0].type, unsigned{MB_OK});
  EXPECT_EQ(window.posted, std::vector<unsigned>{WM_QUIT});
}

TEST_F(CoordinateSystemSelectTest, SavingReopensOrRefreshes) {
  for (bool reopen : {true, false}) {
    ASSERT_TRUE(select.EnsureOpen());
    ComPtr<IRecordsAccess> database;
    ASSERT_EQ(QueryInterfaceAs(select.GetDatabase(), database.Put()), S_OK);
    const std::u16string name = reopen ? u"Reopened" : u"Refreshed";
    ASSERT_EQ(database->Add(MakeRecord(u"MolodenskyDatumRecord", name).Get()), S_OK);
    ASSERT_EQ(select.FindDatum(u"WGS 1984"), S_OK);
    ASSERT_EQ(select.Save(reopen), S_OK);
    EXPECT_EQ(FoundName(), u"(none)");  // the collections were taken anew
    EXPECT_EQ(select.FindDatum(CString(name)), S_OK);
    CCoordinateSystemSelect other;
    other.SetDatabaseFile(file);
    EXPECT_EQ(other.FindDatum(CString(name)), S_OK);
  }
  select.Close();
  EXPECT_EQ(select.Save(false), E_FAIL);
}

TEST_F(CoordinateSystemSelectTest, DeletingTheOnlyZoneOfAGroupDeletesTheGroup) {
  ASSERT_EQ(select.DeleteZone(u"G1", u"Z1"), S_OK);
  EXPECT_LT(select.FindZoneGroup(u"G1"), 0);
  ASSERT_EQ(select.DeleteZone(u"G2", u"Z2b"), S_OK);
  ASSERT_EQ(select.FindZoneGroup(u"G2"), S_OK);
  EXPECT_EQ(select.FindZone(u"G2", u"Z2a"), S_OK);
  EXPECT_LT(select.FindZone(u"G2", u"Z2b"), 0);
  // On file too.
  CCoordinateSystemSelect other;
  other.SetDatabaseFile(file);
  EXPECT_LT(other.FindZoneGroup(u"G1"), 0);
  EXPECT_EQ(other.FindZone(u"G2", u"Z2a"), S_OK);
  EXPECT_LT(select.DeleteZone(u"G2", u"Z2b"), 0);
}

TEST_F(CoordinateSystemSelectTest, DeletingASiteSavesTheDatabase) {
  ASSERT_EQ(select.DeleteSite(u"S2"), S_OK);
  EXPECT_EQ(FoundName(), u"(none)");
  CCoordinateSystemSelect other;
  other.SetDatabaseFile(file);
  EXPECT_LT(other.FindSite(u"S2"), 0);
  EXPECT_EQ(other.FindSite(u"S1"), S_OK);
  EXPECT_LT(select.DeleteSite(u"S2"), 0);
}

TEST_F(CoordinateSystemSelectTest, AZonesGeoidPassesToTheSitesThatFollowIt) {
  auto geoid = ComPtr<IGeoidRecord>::Attach(select.FindGeoid(u"EGM96"));
  ASSERT_TRUE(geoid);
  ASSERT_EQ(select.SetGeoidOfCoordinateSystem(geoid.Get(), u"Z1", u"G1", false), S_OK);
  // S1 follows Z1; S2 does not; S3 is on another zone.
  EXPECT_EQ(GeoidsOnFile(), (std::vector<CString>{u"EGM96", u"", u"", u"EGM96"}));
  ASSERT_EQ(select.ClearGeoidOfCoordinateSystem(u"Z1", u"G1", false), S_OK);
  EXPECT_EQ(GeoidsOnFile(), (std::vector<CString>{u"", u"", u"", u""}));
}

TEST_F(CoordinateSystemSelectTest, ASiteTakesTheGeoidItselfOrThroughItsZone) {
  auto geoid = ComPtr<IGeoidRecord>::Attach(select.FindGeoid(u"EGM96"));
  // S2 does not follow its zone: only S2 changes.
  ASSERT_EQ(select.SetGeoidOfCoordinateSystem(geoid.Get(), u"S2", u"G1", true), S_OK);
  EXPECT_EQ(GeoidsOnFile(), (std::vector<CString>{u"", u"EGM96", u"", u""}));
  // S1 follows its zone: the zone changes, and with it every site that follows it.
  ASSERT_EQ(select.SetGeoidOfCoordinateSystem(geoid.Get(), u"S1", u"G1", true), S_OK);
  EXPECT_EQ(GeoidsOnFile(), (std::vector<CString>{u"EGM96", u"EGM96", u"", u"EGM96"}));
  EXPECT_LT(select.SetGeoidOfCoordinateSystem(geoid.Get(), u"S9", u"G1", true), 0);
  EXPECT_LT(select.SetGeoidOfCoordinateSystem(geoid.Get(), u"Z9", u"G1", false), 0);
}

TEST_F(CoordinateSystemSelectTest, RecordsTakeTheirDatumAndGeoidFromTheDatabase) {
  CCorvaneProjectionRecord zone;
  ASSERT_EQ(zone.CreateTransverseMercatorZone(u"TM", {}, 0, 0.157, 0, 500000, 0.9996), S_OK);
  ASSERT_EQ(zone.SetWgs84Datum(select), S_OK);
  long kind = 0;
  ASSERT_EQ(zone.GetDatumKind(kind), S_OK);
  EXPECT_EQ(kind, kWgs84DatumCode);

  struct Row {
    const char16_t* given;
    const char16_t* kept;
  };
  // An empty name, or one that differs only in case, leaves the geoid's file alone.
  for (const Row& row : {Row{u"", u"egm96.ggf"}, Row{u"EGM96.GGF", u"egm96.ggf"}, Row{u"egm96b.ggf", u"egm96b.ggf"}}) {
    ASSERT_EQ(zone.SetGeoidByName(select, u"EGM96", row.given), S_OK);
    CString fileName;
    ASSERT_EQ(zone.GetGeoidFileName(fileName), S_OK);
    EXPECT_EQ(fileName, row.kept);
    auto geoid = ComPtr<IGeoidRecord>::Attach(select.FindGeoid(u"EGM96"));
    ComPtr<IGridGeoidRecord> stored;
    ASSERT_EQ(geoid.As(stored), S_OK);
    Bstr storedFile;
    stored->get_GridFile(storedFile.Put());
    EXPECT_EQ(storedFile.View(), row.kept);  // the database's own geoid record
  }
  EXPECT_LT(zone.SetGeoidByName(select, u"No geoid", u""), 0);
  CCorvaneProjectionRecord empty;
  EXPECT_EQ(empty.SetGeoidByName(select, u"EGM96", u""), E_FAIL);

  CCoordinateSystemSelect closed;
  closed.SetDatabaseFile(CString((folder / "missing.csd").string()));
  EXPECT_EQ(zone.SetWgs84Datum(closed), E_FAIL);
  EXPECT_EQ(zone.SetGeoidByName(closed, u"EGM96", u""), E_FAIL);
}

TEST_F(CoordinateSystemSelectTest, TheProgramsObjectStartsInTheCommonGeoDataFolder) {
  const std::filesystem::path common = UserDataFolder() / "Corvane" / "Geodata";
  EXPECT_EQ(GetCommonGeoDataFolder(), CString(common.string() + "/"));
  EXPECT_EQ(GetCoordinateSystemDatabaseFile(), CString((common / "current.csd").string()));
  EXPECT_EQ(TheCoordinateSystemSelect().GetGeoDataFolder(), CString(common.string()));
  EXPECT_EQ(GetCoordinateSystemDatabase(), nullptr);  // no file there yet

  SetCurrentCoordSysFile(file);
  SetCurrentGeodataFolder(CString(folder.string()));
  EXPECT_EQ(GetCoordinateSystemDatabaseFile(), file);
  EXPECT_EQ(TheCoordinateSystemSelect().GetGeoDataFolder(), CString(folder.string()));
  EXPECT_NE(GetCoordinateSystemDatabase(), nullptr);
  TheCoordinateSystemSelect().Close();
}

}  // namespace
}  // namespace marvek::coordsys::test
