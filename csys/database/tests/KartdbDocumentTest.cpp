/*
 * Exercises CKARTDBDoc as a whole: loading a file and wrapping its records, lookups, read-only and
 * changed files, saving, importing records from the component, temporary sites, the system
 * database, editing and the edit mutex. The fixture saves SampleDatabase to a temporary file, and
 * most tests open it in a document of their own, then look at the wrapper lists, the records
 * behind them and the messages caught by the recording services. Wrappers and records are separate
 * layers: the document owns a wrapper list per family and leads from a record to its wrapper with
 * WrapperOf. Tests that change settings or global pointers put them back at their end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <array>

#include "csys/database/AppManager.h"
#include "csys/database/ComText.h"
#include "csys/database/ComponentAccess.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KartdbDocument.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneKinds.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/database/tests/DatabaseTestSupport.h"
#include "platform/com/ComObject.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/files/File.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/core/Sync.h"
#include "platform/core/settings/Registry.h"
#include "platform/testing/TestSupport.h"

namespace {

using kartdb_test::ScopedKartdbTexts;

// Copies into a standard string, which the tests can compare, search and print.
std::u16string U(const CString& text) { return std::u16string(text.view()); }

// A wrapper is a counted object: released, never deleted.
struct ReleaseWrapper {
  void operator()(CKARTDBRecord* wrapper) const { wrapper->Release(); }
};
using Held = std::unique_ptr<CKARTDBRecord, ReleaseWrapper>;

// A database of every family: a system ellipsoid, the system no-transformation datum and a user
// Molodensky datum, a grid geoid, a zone group with a transverse Mercator zone, a zone-based site
// on it and a direct calibration, and a hidden user ellipsoid.
std::unique_ptr<tKartlibDatabase> SampleDatabase() {
  // The order of the additions matters: referenced records come before the records that use them,
  // and a later test takes GetRecord(2) to be the WGS 1984 datum. Nine records go in altogether.
  auto database = std::make_unique<tKartlibDatabase>();
  // Defined by its inverse flattening, which a later test expects to survive repeated saving.
  auto* wgs = new tEllipsoidRecord(u"WGS 1984", "WGS84", true, 1, 6378137.0, 298.257223563);
  database->AddRecord(wgs);
  auto* hidden = new tEllipsoidRecord(u"Old", "OLD", false, -1, 6378388.0, 297.0);
  // Hidden, so that the wrapper lists contain two ellipsoids while a filtered list shows one.
  hidden->isHidden = 1;
  database->AddRecord(hidden);
  auto* none = new tNoDatumConversionRecord;
  none->name = u"WGS 1984";
  none->exportName = "WGS84";
  none->isSystem = 1;
  none->systemId = 0x10;
  none->ellipsoid.record = wgs;
  database->AddRecord(none);
  auto* local = new tMolodenskyRecord(u"Local", "LOCAL", false, -1);
  local->ellipsoid.record = wgs;
  database->AddRecord(local);
  auto* geoid = new tGeoidGridRecord(u"Geoid", "GEOID", false, -1);
  // Just a name; no such grid file is created for these tests.
  geoid->gridFileName = u"g.ggf";
  database->AddRecord(geoid);
  auto* group = new tZoneGroupRecord(u"UTM", "UTM", false, -1);
  database->AddRecord(group);
  auto* zone = new tTransverseMercatorZoneRecord;
  zone->name = u"Zone 32";
  zone->exportName = "Z32";
  zone->zoneGroup.record = group;
  zone->datum.record = local;
  zone->SetValue(ZoneField::kCentralLatitude, 0.0);
  zone->SetValue(ZoneField::kCentralLongitude, 0.15);
  zone->SetValue(ZoneField::kFalseNorthing, 0.0);
  zone->SetValue(ZoneField::kFalseEasting, 500000.0);
  database->AddRecord(zone);
  auto* site = new tZoneBasedSiteRecord;
  site->name = u"Site";
  site->exportName = "SITE";
  // The site has no datum of its own and relies on the datum of its zone, as the lookup test
  // checks.
  site->zone.record = zone;
  database->AddRecord(site);
  auto* direct = new tDirectSiteCalibrationRecord;
  direct->name = u"Direct";
  direct->exportName = "DIRECT";
  direct->SetGeoid(geoid);
  database->AddRecord(direct);
  return database;
}

class KartdbDocumentTest : public ::testing::Test {
 protected:
  // Writes the sample file before a test body runs. The document used for writing ends with the
  // constructor, so a test starts from the file alone.
  KartdbDocumentTest() {
    kartdb_test::RegisterComponent();
    folder = marvek::testing::MakeTempSubdir("kartdb-document");
    path = CString((folder / "sites.csd").u16string());
    CKARTDBDoc maker;
    maker.database = SampleDatabase();
    EXPECT_TRUE(maker.OnSaveDocument(path));
  }
  ~KartdbDocumentTest() override { ReleaseClassFactoryCache(); }
  // The counts of the five lists, the zones of the groups and the datum methods.
  static std::vector<int> Counts(const CKARTDBDoc& doc) {
    // Zones and datum methods do not sit in top-level lists, so they are summed over their groups.
    // The result runs: ellipsoids, datum groups, methods, geoids, zone groups, zones, sites.
    int zones = 0, methods = 0;
    for (int i = 0; i < doc.zoneGroupWrappers.GetCount(); ++i)
      zones += static_cast<CKARTDBZoneGroupRecord*>(doc.zoneGroupWrappers[i])->zones.GetCount();
    for (int i = 0; i < doc.datumGroupWrappers.GetCount(); ++i)
      methods += static_cast<CKARTDBDatumGroupRecord*>(doc.datumGroupWrappers[i])->members.GetCount();
    return {doc.ellipsoidWrappers.GetCount(), doc.datumGroupWrappers.GetCount(), methods, doc.geoidWrappers.GetCount(),
            doc.zoneGroupWrappers.GetCount(), zones, doc.siteWrappers.GetCount()};
  }

  ScopedKartdbTexts texts;
  marvek::RecordingAppServices services;
  // Holds a reference to services and so has to be declared after it, which also makes it end
  // first.
  marvek::ScopedAppServices scopedServices{services};
  std::filesystem::path folder;
  CString path;
};

TEST_F(KartdbDocumentTest, LoadingWrapsEveryRecordOnceAndReloadingReplacesThem) {
  CKARTDBDoc doc;
  int updates = 0;
  doc.AddViewObserver([&] { ++updates; });
  // Mode 1 opens for editing, so readOnly stays 0; the next test leaves the mode at 0 and gets 1.
  doc.openMode = 1;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.readOnly, 0);
  // Two ellipsoids with the hidden one; WGS 1984 and Local as two datum groups with one method
  // each; one geoid, one zone group, one zone; and the zone-based and direct sites. The shared
  // no-geoid record is not counted as a geoid, though it has a wrapper.
  const std::vector<int> expected{2, 2, 2, 1, 1, 1, 2};
  EXPECT_EQ(Counts(doc), expected);
  EXPECT_NE(doc.fileTime.dwHighDateTime, 0u);
  EXPECT_GT(updates, 0);
  // Every record has its wrapper, and so has the shared no-geoid record.
  for (uint32_t i = 0; i < doc.GetDatabase()->GetRecordCount(); ++i)
    EXPECT_NE(doc.WrapperOf(doc.GetDatabase()->GetRecord(i)), nullptr) << i;
  EXPECT_NE(doc.WrapperOf(NoGeoidRecord()), nullptr);
  // The shared record does not come from the file, yet its key leads to the same wrapper.
  EXPECT_EQ(doc.FindRecordByKey(tString("0030")), doc.WrapperOf(NoGeoidRecord()));
  // Reloading and emptying: no wrapper left over, none released twice.
  ASSERT_TRUE(doc.OnOpenDocument(path));
  EXPECT_EQ(Counts(doc), expected);
  doc.DeleteContents();
  EXPECT_EQ(Counts(doc), (std::vector<int>{0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(doc.GetDatabase(), nullptr);
  EXPECT_TRUE(services.messages().empty());
}

TEST_F(KartdbDocumentTest, ListsLeaveOutHiddenRecordsAndRecordsAboveTheVersion) {
  CKARTDBDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  EXPECT_EQ(doc.readOnly, 1);  // open mode 0: read for clients
  // One array serves several calls. The counts go 1, 2, 1, so a call's result does not build on
  // what an earlier call left in it.
  CKARTDBRecordArray out(true);
  EXPECT_EQ(doc.CollectRecords(doc.ellipsoidWrappers, out, false), 1);  // the hidden one left out
  doc.showHidden = 1;
  EXPECT_EQ(doc.CollectRecords(doc.ellipsoidWrappers, out, false), 2);
  EXPECT_EQ(doc.CollectRecords(doc.ellipsoidWrappers, out, true), 1);   // automation always hides
  // The direct calibration needs 1.1.
  EXPECT_EQ(doc.CollectRecords(doc.siteWrappers, out, false), 2);
  // showHidden is still on, so the site lost here is left out for its version alone: 2 sites at
  // 1.1, 1 at 1.0.
  doc.csibVersion = 1.0;
  EXPECT_EQ(doc.CollectRecords(doc.siteWrappers, out, false), 1);
  EXPECT_EQ(doc.CollectZoneGroups(out, false, false), 1);
  // A group whose zones are all hidden counts only when hidden ones may show.
  static_cast<CKARTDBZoneGroupRecord*>(doc.zoneGroupWrappers[0])->zones[0]->SetHidden(true);
  // showHidden is still 1. With the third argument true hidden zones do not count, so the group
  // drops out; with it false the group stays. A true second argument takes the group in even
  // without a visible zone.
  EXPECT_EQ(doc.CollectZoneGroups(out, false, true), 0);
  EXPECT_EQ(doc.CollectZoneGroups(out, false, false), 1);
  EXPECT_EQ(doc.CollectZoneGroups(out, true, true), 1);
}

TEST_F(KartdbDocumentTest, LookupsByKeyListAndDefaultDatum) {
  CKARTDBDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  // The key ends with the export name, SITE, after the characters that tell the kind.
  CKARTDBRecord* site = doc.FindRecordByKey(tString("0070104SITE"));
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->kindCode, CKARTDBSiteRecord::kZoneBased);
  EXPECT_EQ(doc.GetArrayOf(site), &doc.siteWrappers);
  CKARTDBRecord* defaultDatum = doc.FindDefaultDatum();
  ASSERT_NE(defaultDatum, nullptr);
  EXPECT_EQ(defaultDatum->kindCode, CKARTDBDatumMethodRecord::kNoTransformation);
  CKARTDBRecordArray* methods = doc.GetArrayOf(defaultDatum);
  ASSERT_NE(methods, nullptr);
  // Looks for the wrapper in the returned array, which proves that GetArrayOf found the list that
  // really contains the datum and not merely some list.
  EXPECT_GE([&] { for (int i = 0; i < methods->GetCount(); ++i) if ((*methods)[i] == defaultDatum) return i; return -1; }(), 0);
  CKARTDBRecord* zoneGroup = doc.zoneGroupWrappers[0];
  CKARTDBRecord* zone = static_cast<CKARTDBZoneGroupRecord*>(zoneGroup)->zones[0];
  // A zone belongs to the array of its group, while the group itself belongs to the document's
  // top-level array.
  EXPECT_EQ(doc.GetArrayOf(zone), &static_cast<CKARTDBZoneGroupRecord*>(zoneGroup)->zones);
  EXPECT_EQ(doc.GetArrayOf(zoneGroup), &doc.zoneGroupWrappers);
  EXPECT_EQ(doc.GetArrayOf(doc.geoidWrappers[0]), &doc.geoidWrappers);

  // A system key: the zone, a datum and a constant separation.
  CKARTDBRecord* localDatum = doc.WrapperOf(zone->record->Referenced(RecordRole::kDatum));
  ASSERT_NE(localDatum, nullptr);
  // The key joins the zone, a datum, no geoid and a separation of 2.5. FindSystemRecords has to
  // take it apart again into the same wrappers and number.
  const tString key = BuildSystemKey(zone->record, localDatum->record, nullptr, 2.5);
  CKARTDBRecord *datum = nullptr, *geoid = nullptr;
  // Starts as "none", so the 2.5 checked below must have been written by the lookup.
  double separation = 1e308;
  EXPECT_EQ(doc.FindSystemRecords(key, &datum, &geoid, &separation), zone);
  EXPECT_EQ(datum, localDatum);
  EXPECT_EQ(geoid, nullptr);
  EXPECT_EQ(separation, 2.5);

  // A zone losing its own datum passes it to the sites that depend on it.
  auto* siteRecord = static_cast<tZoneBasedSiteRecord*>(site->record);
  // The site starts without its own datum, which makes the one found after the call a result of
  // ApplyToDependentSites.
  EXPECT_EQ(siteRecord->datum.record, nullptr);
  tKartlibDatabaseRecord* zoneDatum = zone->record->Referenced(RecordRole::kDatum);
  doc.ApplyToDependentSites(zone->record, zoneDatum);
  EXPECT_EQ(siteRecord->datum.record, zoneDatum);
}

TEST_F(KartdbDocumentTest, AFileHeldByAnotherWriterOpensReadOnlyForTheEditorAndNotForWriting) {
  marvek::File holder;
  // Holds the file open with writing denied to others: a document can still read it but cannot get
  // write access.
  ASSERT_TRUE(holder.Open(std::filesystem::path(std::u16string(path.view())),
                          marvek::File::kReadWrite | marvek::File::kShareDenyWrite));
  CKARTDBDoc doc;
  // Asks for editing. The open still succeeds, but falls back to read-only and shows one message.
  doc.openMode = 1;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  EXPECT_EQ(doc.readOnly, 1);
  ASSERT_EQ(services.messages().size(), 1u);
  // rfind with position 0 finds a match at the very start or not at all, so it tests how the
  // message begins without fixing the rest.
  EXPECT_EQ(U(services.messages()[0].text).rfind(u"Failed to open file for Editing", 0), 0u);
  // Makes this the document's own path, so the save below goes to the file the other writer holds.
  doc.SetPathName(path);
  EXPECT_FALSE(doc.OnSaveDocument(path));
  ASSERT_EQ(services.messages().size(), 2u);
  EXPECT_EQ(U(services.messages()[1].text).rfind(u"Cannot save to this file", 0), 0u);

  CKARTDBDoc writer;
  EXPECT_EQ(writer.OpenForWriting(path), CKARTDBDoc::kCannotOpen);
  EXPECT_EQ(U(services.messages().back().text), u"Failed to open document.");
  // In this mode a file held by someone else gives kInUse, which a client can tell from
  // kCannotOpen. Without the mode the same file gave kCannotOpen and a message.
  writer.automationEditMode = 1;
  EXPECT_EQ(writer.OpenForWriting(path), CKARTDBDoc::kInUse);
  EXPECT_EQ(writer.OpenIfChanged(path), CKARTDBDoc::kInUse);
}

// Without the database component a failed open names the component and its library; with the
// component back the same file opens.
TEST_F(KartdbDocumentTest, AnOpenWithoutTheDatabaseComponentNamesIt) {
  {
    // Lasts to the end of the inner block. It has to be gone before the second open, which needs
    // the component again.
    kartdb_test::ScopedUnregisteredComponent unregistered;
    CKARTDBDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(path));
    ASSERT_EQ(services.messages().size(), 1u);
    const std::u16string text = U(services.messages()[0].text);
    EXPECT_EQ(text.rfind(u"Failed to open document.\n\nThe component "
                         u"Corvane.CoordinateSystemDatabase.WorkAreaDatabase is not installed",
                         0),
              0u)
        << marvek::Utf16ToUtf8(text);
    EXPECT_NE(text.find(u"ComRegister liboutside_csdb.so"), std::u16string::npos);
    // The system database needs the same component, so it fails too and its message carries the
    // same hint.
    EXPECT_FALSE(doc.OpenSystemDatabase());
    EXPECT_NE(U(services.messages().back().text).find(u"ComRegister liboutside_csdb.so"), std::u16string::npos);
  }
  // Counts the messages of the failed attempts, so the check below shows that the successful open
  // added none.
  const std::size_t shown = services.messages().size();
  CKARTDBDoc doc;
  EXPECT_TRUE(doc.OnOpenDocument(path));
  EXPECT_EQ(services.messages().size(), shown);
}

TEST_F(KartdbDocumentTest, SavingOverAFileChangedSinceAsksFirst) {
  for (int answer : {IDYES, IDNO}) {
    SCOPED_TRACE(answer);
    // Drops the messages of the previous round, so that index 0 belongs to this one.
    services.Clear();
    CKARTDBDoc doc;
    doc.openMode = 1;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    doc.SetPathName(path);
    // Unchanged: written back without a question.
    EXPECT_TRUE(doc.OnSaveDocument(path));
    EXPECT_TRUE(services.messages().empty());
    // Another program writes the file.
    const std::filesystem::path file(std::u16string(path.view()));
    // Moving the write time stands in for another program's save. Five seconds is enough to show
    // even where file times are coarse.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
    // Sets the reply to the coming question: IDYES lets the save go on, IDNO makes OnSaveDocument
    // return false with a second message.
    services.Answer(answer);
    EXPECT_EQ(doc.OnSaveDocument(path), answer == IDYES);
    ASSERT_GE(services.messages().size(), 1u);
    EXPECT_EQ(U(services.messages()[0].text).rfind(u"The file has been changed by another application", 0), 0u);
    if (answer == IDNO) {
      EXPECT_EQ(U(services.messages().back().text), u"Failed to save document.");
    }
  }
  // What was written reads back whole.
  CKARTDBDoc reader;
  ASSERT_TRUE(reader.OnOpenDocument(path));
  EXPECT_EQ(Counts(reader), (std::vector<int>{2, 2, 2, 1, 1, 1, 2}));
}

TEST_F(KartdbDocumentTest, OnlyAnotherPathOrANewerFileReloads) {
  CKARTDBDoc doc;
  ASSERT_EQ(doc.OpenIfChanged(path), S_OK);
  // A reload replaces the wrappers, so finding this same pointer after the second call shows that
  // the document kept what it had.
  CKARTDBRecord* before = doc.siteWrappers[0];
  EXPECT_FALSE(doc.IsFileChanged(path));
  ASSERT_EQ(doc.OpenIfChanged(path), S_OK);
  EXPECT_EQ(doc.siteWrappers[0], before);  // not reloaded
  // The same path in another case names another file.
  CString other = path;
  other.MakeUpper();
  EXPECT_TRUE(doc.IsFileChanged(other));
  const std::filesystem::path file(std::u16string(path.view()));
  // A newer write time on the same path is enough to count as changed; the contents are the same.
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
  EXPECT_TRUE(doc.IsFileChanged(path));
  ASSERT_EQ(doc.OpenIfChanged(path), S_OK);
  EXPECT_EQ(doc.openMode, 0);
  // A missing file gives an error code, not an empty document.
  EXPECT_EQ(doc.OpenIfChanged(CString((folder / "missing.csd").u16string())), CKARTDBDoc::kCannotOpen);
}

TEST_F(KartdbDocumentTest, TheCsdLoaderSettingCountsWhateverItsType) {
  // Without the value in the settings the loader is off.
  EXPECT_FALSE(CKARTDBDoc::UseCsdCsibLoader());
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, CKARTDBAppManager::kProgramKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  // A text that says "no" still turns the loader on: the value's presence decides, not its type or
  // content. The size passed below counts bytes and includes the terminator.
  const char16_t text[] = u"no";
  ASSERT_EQ(RegSetValueExW(key, u"Use CSD CSIB loader", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_TRUE(CKARTDBDoc::UseCsdCsibLoader());
  // Left in place, the setting would send every later document of this program through that loader.
  RegDeleteTreeW(HKEY_CURRENT_USER, CKARTDBAppManager::kProgramKey);
}

}  // namespace

namespace {

// ---- the site import ---------------------------------------------------------------------------

TEST_F(KartdbDocumentTest, ASiteZoneDifferingOnlyInItsGeoidLeavesThatGeoidToTheSite) {
  // The stored zone has geoid A; the site's own copy of that zone has geoid B, which the database
  // does not hold.
  std::unique_ptr<tKartlibDatabase> database = SampleDatabase();
  tKartlibDatabaseRecord* storedZone = database->GetZones()[0];
  auto* geoidA = static_cast<tGeoidGridRecord*>(database->GetGeoids()[0]);
  // Set before the clone is made, so that the two zones differ in their geoid and in nothing else.
  storedZone->SetReference(RecordRole::kGeoid, geoidA);
  tGeoidGridRecord geoidB(u"Geoid B", "GEOIDB", false, -1);
  geoidB.gridFileName = u"b.ggf";
  // A zone outside the database. The site will refer to it, while the database keeps its own zone,
  // as a file from elsewhere may have it.
  std::unique_ptr<tKartlibDatabaseRecord> siteZone(storedZone->Clone());
  siteZone->SetReference(RecordRole::kGeoid, &geoidB);
  auto* site = static_cast<tZoneBasedSiteRecord*>(database->GetSites()[0]);
  site->zone.record = siteZone.get();
  // The site takes its geoid from its zone, which is geoid B for the copy. The import has to keep
  // that meaning after the copy is replaced by the stored zone.
  site->SetUseZoneGeoid(1);
  CKARTDBDoc maker;
  maker.database = std::move(database);
  const CString file((folder / "import.csd").u16string());
  ASSERT_TRUE(maker.OnSaveDocument(file));
  maker.DeleteContents();  // before the site's zone goes

  CKARTDBDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(file));
  EXPECT_EQ(Counts(doc), (std::vector<int>{2, 2, 2, 2, 1, 1, 2}));  // geoid B came in, no second zone
  CKARTDBRecord* wrapper = doc.FindRecordByKey(tString("0070104SITE"));
  ASSERT_NE(wrapper, nullptr);
  auto* read = static_cast<tZoneBasedSiteRecord*>(wrapper->record);
  ASSERT_NE(read->GetZone(), nullptr);
  // The same object, not just an equal one: the site now shares the stored zone.
  EXPECT_EQ(read->GetZone(), doc.GetDatabase()->GetZones()[0]);
  // The flag went from 1 to 0 and B became the site's own geoid. Had it stayed 1, the site would
  // have changed over to the stored zone's geoid A.
  EXPECT_EQ(read->useZoneGeoid, 0);
  ASSERT_NE(read->geoid.record, nullptr);
  EXPECT_EQ(read->geoid.record->exportName, tString("GEOIDB"));
  EXPECT_EQ(read->GetZone()->Referenced(RecordRole::kGeoid)->exportName, tString("GEOID"));
}

// A database written by another tool may hold WGS 84's ellipsoid by its inverse flattening,
// not by b as the component's own WGS 84 datum does. Saved, opened, saved again (written back
// and to another file) and read back, it loses nothing and keeps its ellipsoid as it was.
TEST_F(KartdbDocumentTest, AWgs84EllipsoidStoredByItsFlatteningSavesAgainWhole) {
  struct Case {
    const char* what;
    bool zoneOnWgs84;
  } const cases[] = {
      {"zone on a Molodensky datum", false},
      {"zone on the WGS 84 datum", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    services.Clear();
    std::unique_ptr<tKartlibDatabase> database = SampleDatabase();
    // Record 2 is the no-transformation datum, by the order in which SampleDatabase adds its
    // records.
    if (c.zoneOnWgs84)
      database->GetZones()[0]->SetReference(RecordRole::kDatum, database->GetRecord(2));  // "WGS 1984", none
    const CString first((folder / "other-tool.csd").u16string());
    const CString second((folder / "saved-again.csd").u16string());
    CKARTDBDoc maker;
    maker.database = std::move(database);
    ASSERT_TRUE(maker.OnSaveDocument(first));
    CKARTDBDoc doc;
    doc.openMode = 1;
    ASSERT_TRUE(doc.OnOpenDocument(first));
    doc.SetPathName(first);
    // The first save goes back onto the file just read, the second to a new path, and both files
    // are checked in the same way below.
    EXPECT_TRUE(doc.OnSaveDocument(first));
    EXPECT_TRUE(doc.OnSaveDocument(second));
    // A message of any kind counts as a failure here, and its text goes into the test output to
    // say why.
    for (const auto& message : services.messages()) ADD_FAILURE() << message.text.ToUtf8();
    for (const CString& file : {first, second}) {
      CKARTDBDoc reader;
      ASSERT_TRUE(reader.OnOpenDocument(file));
      EXPECT_EQ(Counts(reader), (std::vector<int>{2, 2, 2, 1, 1, 1, 2}));
      const auto* ellipsoid = static_cast<const tEllipsoidRecord*>(reader.GetDatabase()->GetEllipsoids()[0]);
      // Kind 1 with the inverse flattening as its value. A kind of 2 would mean that the ellipsoid
      // had been rewritten by its semi-minor axis.
      EXPECT_EQ(ellipsoid->definitionKind, 1);
      EXPECT_EQ(ellipsoid->definitionValue, 298.257223563);
      const tZoneBasedSiteRecord* site = nullptr;
      const tValueDynamicArray sites = reader.GetDatabase()->GetSites();
      // The site is picked by export name, so the check does not depend on the order of the sites
      // in the file.
      for (uint32_t i = 0; i < sites.GetCount(); ++i)
        if (sites[i]->exportName == tString("SITE")) site = dynamic_cast<const tZoneBasedSiteRecord*>(sites[i]);
      ASSERT_NE(site, nullptr);
      ASSERT_NE(site->GetZone(), nullptr);
      const tKartlibDatabaseRecord* datum = site->GetZone()->Referenced(RecordRole::kDatum);
      ASSERT_NE(datum, nullptr);
      EXPECT_EQ(datum->GetFamily(), RecordFamily::kDatum);
      // The datum that SampleDatabase calls WGS84 is expected back under the export name "WGS
      // 1984", while the Molodensky datum keeps its own.
      EXPECT_EQ(datum->exportName, tString(c.zoneOnWgs84 ? "WGS 1984" : "LOCAL"));
    }
  }
}

TEST_F(KartdbDocumentTest, RecordsHeldWithOtherValuesComeInUnderNumberedNames) {
  tKartlibDatabase database;
  auto* stored = new tGeoidGridRecord(u"Geoid", "GEOID", false, -1);
  stored->gridFileName = u"a.ggf";
  database.AddRecord(stored);
  auto* first = new tGeoidGridRecord(u"Geoid (1)", "GEOID (1)", false, -1);
  first->gridFileName = u"b.ggf";
  database.AddRecord(first);
  // Sends a geoid of the same two names but a chosen file through the component and imports it.
  // The file name is the value that tells the records apart.
  auto import = [&](const char16_t* file) {
    tGeoidGridRecord incoming(u"Geoid", "GEOID", false, -1);
    incoming.gridFileName = file;
    IUnknown* made = nullptr;
    EXPECT_EQ(incoming.CreateComponentRecord(&made), S_OK);
    // Attach takes over the reference that CreateComponentRecord returned without adding one, so
    // it is released once, when the lambda ends.
    marvek::com::ComPtr<IUnknown> held = marvek::com::ComPtr<IUnknown>::Attach(made);
    return CKARTDBDoc::ImportComponentRecord(held.Get(), database);
  };
  EXPECT_EQ(import(u"a.ggf"), S_OK);  // equal to the stored one: nothing added
  EXPECT_EQ(database.GetRecordCount(), 2u);
  EXPECT_EQ(import(u"b.ggf"), S_OK);  // equal to "Geoid (1)": that one stands for it
  EXPECT_EQ(database.GetRecordCount(), 2u);
  EXPECT_EQ(import(u"c.ggf"), S_OK);  // other values under both keys: " (2)"
  ASSERT_EQ(database.GetRecordCount(), 3u);
  EXPECT_EQ(database.GetRecord(2)->exportName, tString("GEOID (2)"));
  EXPECT_TRUE(database.GetRecord(2)->name == tWString(u"Geoid (2)"));

  tWString name(u"A name of thirty-one characters");
  tString exportName("AN EXPORT NAME OF 31 CHARACTERS");
  ASSERT_EQ(name.GetLength(), 31u);
  // With " (1)" the 31 characters would become 35, over the limit of 32. The name is therefore cut
  // to 28 characters before the 4 of the suffix are added.
  CKARTDBDoc::MakeNumberedNames(1, name, exportName);
  EXPECT_TRUE(name == tWString(u"A name of thirty-one charact (1)"));
  EXPECT_EQ(exportName, tString("AN EXPORT NAME OF 31 CHARACT (1)"));
  EXPECT_EQ(exportName.GetLength(), 32u);
}

}  // namespace

namespace {

TEST_F(KartdbDocumentTest, ATemporarySiteTakesTheDatumAndSeparationItsKeysName) {
  CKARTDBDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  CKARTDBRecord* local = doc.WrapperOf(doc.GetDatabase()->GetZones()[0]->Referenced(RecordRole::kDatum));
  ASSERT_NE(local, nullptr);
  // Taken from the record itself, so the test does not depend on how a datum key is spelled.
  const tString localKey = local->record->GetKey();
  // The first line holds tab-separated values, with the central longitude 0.5 in second place; the
  // lines after it hold keys. The named site gets a datum key and a separation token, one per
  // line, the plain one gets none.
  auto text = [](const std::string& keys) {
    return tWString(marvek::Utf8ToUtf16("$10.0\t0.5\t0.0\t500000.0\t0.9996\t0\t0\t1\n" + keys).c_str());
  };
  const tString separation = BuildSeparationToken(12.5);
  // The wrapper is counted, so it is held with Release as its deleter. It looks up the datum key
  // through the document, which has to outlive it.
  std::unique_ptr<CKARTDBTemporarySiteRecord, ReleaseWrapper> named(new CKARTDBTemporarySiteRecord(
      text(std::string(localKey.GetString(), localKey.GetLength()) + "\n" +
           std::string(separation.GetString(), separation.GetLength())),
      &doc));
  ASSERT_EQ(named->isValid, 1);
  auto* site = static_cast<tTMSiteRecord*>(named->record);
  // The key was resolved to the document's own record, so the pointers are the same.
  EXPECT_EQ(site->GetDatum(), local->record);
  EXPECT_EQ(site->GetConstantSeparation(), 12.5);
  EXPECT_EQ(site->centralLongitude, 0.5);
  // Without a datum key the document's default datum is taken.
  std::unique_ptr<CKARTDBTemporarySiteRecord, ReleaseWrapper> plain(new CKARTDBTemporarySiteRecord(text(""), &doc));
  ASSERT_EQ(plain->isValid, 1);
  ASSERT_NE(doc.FindDefaultDatum(), nullptr);
  EXPECT_EQ(static_cast<tTMSiteRecord*>(plain->record)->GetDatum(), doc.FindDefaultDatum()->record);
}

}  // namespace

namespace {

// The block the component's block object builds for a zone of its own.
std::vector<uint8_t> BlockOfZone(const tZoneRecord& zone) {
  IUnknown* made = nullptr;
  EXPECT_EQ(zone.CreateComponentRecord(&made), S_OK);
  marvek::com::ComPtr<IUnknown> object = marvek::com::ComPtr<IUnknown>::Attach(made);
  marvek::com::ComPtr<marvek::csdb::ICsib> csib;
  EXPECT_EQ(CreateComponentObject(u"Corvane.CoordinateSystemDatabase.CSIB", marvek::csdb::ICsib::iid, csib.PutVoid()),
            S_OK);
  marvek::com::Variant block;
  std::vector<uint8_t> bytes;
  // Failed steps were already noted above; the guard avoids a call on a null pointer, and the
  // empty result is then reported too.
  if (csib && object && SUCCEEDED(csib->Build(object.Get(), nullptr, nullptr, &block)))
    record_com::ReadByteArray(block, bytes);
  EXPECT_FALSE(bytes.empty());
  return bytes;
}

TEST_F(KartdbDocumentTest, TemporarySitesFromABlockThroughTheComponent) {
  CKARTDBDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  CKARTDBRecord* defaultDatum = doc.FindDefaultDatum();
  ASSERT_NE(defaultDatum, nullptr);
  // An ellipsoid and a datum that the document does not hold. The sites below still end up on the
  // document's default datum, so the block's datum is not taken over.
  tEllipsoidRecord ellipsoid(u"GRS 1980", "GRS80", false, -1, 6378137.0, 298.257222101);
  tNoDatumConversionRecord datum;
  datum.ellipsoid.record = &ellipsoid;
  tZoneGroupRecord group(u"Local", "LOCAL", false, -1);
  tTransverseMercatorZoneRecord tm;
  tm.name = u"Belt";
  tm.exportName = "BELT";
  tm.zoneGroup.record = &group;
  tm.datum.record = &datum;
  // The separation and the west-positive flag are given to this zone alone, so the plane cases
  // show what comes back when they are not set.
  tm.constantSeparation = 12.5;
  tm.grid.SetWestPositive(1);
  const double values[] = {0.1, 0.15, 100.0, 500000.0, 0.9996};
  const ZoneField fields[] = {ZoneField::kCentralLatitude, ZoneField::kCentralLongitude, ZoneField::kFalseNorthing,
                              ZoneField::kFalseEasting, ZoneField::kScaleFactor};
  // Values and fields are paired by position, so the two arrays must keep the same order and
  // length.
  for (int i = 0; i < 5; ++i) tm.SetValue(fields[i], values[i]);
  tPlaneZoneRecord plane;
  plane.name = u"Plant";
  plane.exportName = "PLANT";
  plane.zoneGroup.record = &group;
  plane.datum.record = &datum;
  plane.grid.SetSouthAzimuth(1);
  const double planeValues[] = {0.8, 0.2, 120.0, 75.0, 0.01, 1000.0, 2000.0, 1.0001};
  const ZoneField planeFields[] = {ZoneField::kCentralLatitude,      ZoneField::kCentralLongitude,
                                   ZoneField::kHeightAboveEllipsoid, ZoneField::kHeightAboveGeoid,
                                   ZoneField::kRotation,             ZoneField::kFalseNorthing,
                                   ZoneField::kFalseEasting,         ZoneField::kScaleFactor};
  for (int i = 0; i < 8; ++i) plane.SetValue(planeFields[i], planeValues[i]);
  const std::vector<uint8_t> tmBlock = BlockOfZone(tm), planeBlock = BlockOfZone(plane);
  // Four bytes that form no block, for the fallback case below.
  const std::vector<uint8_t> garbage{1, 2, 3, 4};

  struct Case {
    const char* what;
    const std::vector<uint8_t>* block;
    bool forceTm;
    int32_t kind;
    std::vector<double> values;  // the kind's parameters in the order of its text line
    double separation;
    std::array<int, 3> flags;    // south azimuth, south positive, west positive
  };
  // A forced plane keeps latitude, longitude, false northing, false easting and scale: {0.8, 0.2,
  // 1000, 2000, 1.0001}. The two heights and the rotation, 120, 75 and 0.01, have no place in a
  // transverse Mercator site and are dropped. An unreadable block gives a transverse Mercator site
  // with zeros and a scale of 1.
  const Case cases[] = {
      {"transverse Mercator", &tmBlock, false, CKARTDBSiteRecord::kTransverseMercator,
       {0.1, 0.15, 100.0, 500000.0, 0.9996}, 12.5, {0, 0, 1}},
      {"plane", &planeBlock, false, CKARTDBSiteRecord::kPlane,
       {0.8, 0.2, 120.0, 75.0, 0.01, 1000.0, 2000.0, 1.0001}, 1e308, {1, 0, 0}},
      {"plane forced", &planeBlock, true, CKARTDBSiteRecord::kTransverseMercator,
       {0.8, 0.2, 1000.0, 2000.0, 1.0001}, 1e308, {1, 0, 0}},
      {"unreadable", &garbage, false, CKARTDBSiteRecord::kTransverseMercator, {0.0, 0.0, 0.0, 0.0, 1.0}, 1e308,
       {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CKARTDBTemporarySiteRecord, ReleaseWrapper> site(new CKARTDBTemporarySiteRecord(
        c.block->data(), static_cast<uint32_t>(c.block->size()), &doc, c.forceTm));
    // The site is valid even for the unreadable block, so isValid does not tell whether the block
    // could be read.
    EXPECT_EQ(site->isValid, 1);
    ASSERT_EQ(site->kindCode, c.kind);
    std::vector<double> got;
    // The record's real type decides which fields are read, in the order in which the case lists
    // its values.
    if (const auto* p = dynamic_cast<const tPlaneSiteRecord*>(site->record)) {
      got = {p->centralLatitude, p->centralLongitude, p->heightAboveEllipsoid, p->heightAboveGeoid,
             p->rotation,        p->falseNorthing,    p->falseEasting,         p->scaleFactor};
    } else {
      const auto* t = static_cast<const tTMSiteRecord*>(site->record);
      got = {t->centralLatitude, t->centralLongitude, t->falseNorthing, t->falseEasting, t->scaleFactor};
    }
    ASSERT_EQ(got.size(), c.values.size());
    // The parameters may pick up rounding on their way through the block, hence the small
    // tolerance; the separation below has to match exactly, with 1e308 for none.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.values[i], 1e-12) << i;
    const auto* record = static_cast<const tSiteRecord*>(site->record);
    EXPECT_EQ(record->GetConstantSeparation(), c.separation);
    EXPECT_EQ(static_cast<const tLatLongSiteRecord*>(site->record)->GetDatum(), defaultDatum->record);
    EXPECT_EQ((std::array<int, 3>{record->grid.IsSouthAzimuth() ? 1 : 0, record->grid.IsSouthPositive() ? 1 : 0,
                                  record->grid.IsWestPositive() ? 1 : 0}),
              c.flags);
  }
}

TEST_F(KartdbDocumentTest, TheSystemDatabaseFromTheSettingsOrAMessage) {
  // Writes the system database path under the chosen root. The size is in bytes with the
  // terminator: a path of 12 characters is stored as (12 + 1) * 2 = 26 bytes.
  auto setPath = [](HKEY root, const std::u16string& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, CKARTDBAppManager::kSharedKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, u"SystemDatabaseFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
  };
  // Both roots are cleared first, since a path left in either would hide the default checked next.
  RegDeleteTreeW(HKEY_CURRENT_USER, CKARTDBAppManager::kSharedKey);
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, CKARTDBAppManager::kSharedKey);
  EXPECT_EQ(U(CKARTDBDoc::GetSystemDatabasePath()), u"template.cst");
  const std::u16string missing = (folder / "missing.cst").u16string();
  setPath(HKEY_LOCAL_MACHINE, missing);
  EXPECT_EQ(U(CKARTDBDoc::GetSystemDatabasePath()), missing);
  CKARTDBDoc doc;
  // A path that leads nowhere gives null and a message that names the file.
  EXPECT_EQ(doc.OpenSystemDatabase(), nullptr);
  ASSERT_EQ(services.messages().size(), 1u);
  EXPECT_NE(U(services.messages()[0].text).find(missing), std::u16string::npos);
  // The user's setting comes before the machine's.
  setPath(HKEY_CURRENT_USER, std::u16string(path.view()));
  std::unique_ptr<tKartlibDatabase> system = doc.OpenSystemDatabase();
  ASSERT_NE(system, nullptr);
  // The user's path leads to the fixture's file, so the result has the sample's nine records,
  // although the machine's setting still names the missing file.
  EXPECT_EQ(system->GetRecordCount(), SampleDatabase()->GetRecordCount());
  EXPECT_EQ(services.messages().size(), 1u);
  RegDeleteTreeW(HKEY_CURRENT_USER, CKARTDBAppManager::kSharedKey);
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, CKARTDBAppManager::kSharedKey);
}

// An editor that notes how records were asked to be edited.
class NotingEditor : public RecordEditor {
 public:
  // Notes the parent window and the read-only flag as they reach the editor and answers OK without
  // showing a dialog.
  int EditEllipsoid(HWND__* parent, CKARTDBEllipsoidRecord&, bool readOnly) override {
    parents.push_back(parent);
    readOnlies.push_back(readOnly);
    return kIdOk;
  }
  int EditZoneGroup(HWND__*, CKARTDBZoneGroupRecord&, bool) override { return kIdOk; }
  int EditDatum(HWND__*, CKARTDBDatumMethodRecord&, bool) override { return kIdOk; }
  int EditGeoid(HWND__*, CKARTDBGeoidRecord&, bool) override { return kIdOk; }
  std::vector<HWND__*> parents;
  std::vector<bool> readOnlies;
};

TEST_F(KartdbDocumentTest, RecordsAreEditedReadOnlyUnderTheDocumentsFrame) {
  NotingEditor editor;
  // The editor is set for the whole program and lives on this test's stack, so it has to be taken
  // out again before the test returns.
  SetRecordEditor(&editor);
  CKARTDBDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  // Without frame, main window or view there is no parent.
  EXPECT_EQ(doc.GetFrame(), nullptr);
  // A made-up handle that is compared and passed along but never used as a window.
  auto* frame = reinterpret_cast<HWND__*>(0x1234);
  CKARTDBDoc::SetMainWindow(frame);
  EXPECT_EQ(doc.GetFrame(), frame);
  CKARTDBDoc::SetMainWindow(nullptr);
  EXPECT_EQ(doc.GetFrame(), frame);  // kept once found
  // The call passes false, yet the editor is told true, because a document opened in mode 0 is
  // read-only. The editor's OK therefore does not mark the document as modified.
  EXPECT_EQ(doc.EditRecord(doc.ellipsoidWrappers[0], false), kIdOk);
  EXPECT_EQ(editor.parents, std::vector<HWND__*>{frame});
  EXPECT_EQ(editor.readOnlies, std::vector<bool>{true});
  EXPECT_FALSE(doc.IsModified());
  SetRecordEditor(nullptr);
}

TEST_F(KartdbDocumentTest, TheSelectionHintAndTheEditMutexBelongToTheDocument) {
  const char16_t* name = u"kartdb-document-edit-mutex";
  // Created without an owner and held open for the whole test. It keeps the name alive, so the
  // thread below can still open the mutex after the document has given up its handle.
  HANDLE mine = CreateMutexW(nullptr, FALSE, name);
  ASSERT_NE(mine, nullptr);
  {
    CKARTDBDoc doc;
    doc.SetSelectionHint(u"Pick the site");
    EXPECT_EQ(std::u16string(doc.GetSelectionHint()), u"Pick the site");
    doc.SetSelectionHint(nullptr);
    EXPECT_EQ(doc.GetSelectionHint(), nullptr);
    // Leaves a hint in place, so the document ends while it still has one to free.
    doc.SetSelectionHint(u"Again");
    HANDLE held = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, name);
    ASSERT_NE(held, nullptr);
    // A mutex belongs to the thread that took it, so this thread must also be the one in which the
    // document ends and releases it.
    ASSERT_EQ(WaitForSingleObject(held, 0), WAIT_OBJECT_0);
    // From here the document looks after the handle; the test neither releases nor closes it.
    doc.SetEditMutex(held);
    EXPECT_EQ(doc.GetEditMutex(), held);
  }
  // The document's end gave the mutex back: another thread takes it at once.
  DWORD result = 0xFFFF;
  // A second thread is needed because the owner may take a mutex again: a wait in this thread
  // would succeed even if the document had kept it. The timeout of 0 makes a mutex still held fail
  // at once instead of blocking the test.
  std::thread other([&] {
    HANDLE again = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, name);
    result = WaitForSingleObject(again, 0);
    if (result == WAIT_OBJECT_0) ReleaseMutex(again);
    CloseHandle(again);
  });
  // The thread writes result through a reference, so it has to end before the value is read.
  other.join();
  EXPECT_EQ(result, WAIT_OBJECT_0);
  CloseHandle(mine);
}

}  // namespace
