/*
 * Saves databases to files, loads them into new database objects and compares the two, so that
 * what the file keeps is checked by round trip. Plain round trips call SaveDatabaseFile and
 * LoadDatabaseFile, while the tests on competing writers go through the loader, saver and
 * write-back interfaces, which refuse a file changed since it was read. Records come back in the
 * order they were appended, and the tests find them by that index. Further tests cover file
 * permissions, a file held open by someone else, and damaged files, whose refusal must leave the
 * target database empty.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "outside/csdb/CalibrationPoints.h"

#include "outside/csdb/Database.h"
#include "outside/csdb/Record.h"
#include "outside/csdb/Storage.h"
#include "outside/csdb/tests/RecordTestSupport.h"
#include "platform/core/files/File.h"
#include "platform/testing/TestSupport.h"

namespace {

using namespace marvek::csdb;
using marvek::com::Bstr;
using marvek::com::ComPtr;
using marvek::com::Variant;
namespace fs = std::filesystem;

using marvek::csdb::test::Make;

// Tests load into an object made afresh here, so nothing left over from the saved one can pass for
// loaded data. A failure is reported with EXPECT because the function returns a value.
ComPtr<IWorkAreaDatabase> NewDatabase() {
  ComPtr<IWorkAreaDatabase> database;
  EXPECT_EQ(CreateDatabase(nullptr, IWorkAreaDatabase::iid, database.PutVoid()), S_OK);
  return database;
}

// GoogleTest builds a new fixture object for each test, so the folder is asked for anew each time
// and several tests can use the same file name.
class StorageTest : public ::testing::Test {
 protected:
  fs::path m_folder = marvek::testing::MakeTempSubdir("csdb");
};

TEST_F(StorageTest, EveryKindRoundTripsWithItsFieldsValuesAndReferences) {
  ComPtr<IWorkAreaDatabase> saved = NewDatabase();
  // A reference to the object that the ComPtr keeps alive, so it must not be used after that
  // pointer lets go.
  Database& db = *DatabaseOf(saved.Get());
  db.SetUpgradeLevel(12);
  auto ellipsoid = Make(u"EllipsoidRecord", u"World Geodetic System 1984");
  auto group = Make(u"ZoneGroupRecord", u"UTM \u00e9t\u00e9");
  // These two are appended first to take the positions 0 and 1, by which the check of references
  // at the end finds them.
  db.AppendLoaded(ellipsoid.Get());
  db.AppendLoaded(group.Get());
  int n = 0;
  // Goes through the table of kinds instead of naming them, so a kind added later is covered
  // without a change here.
  for (const RecordKind& kind : RecordKinds()) {
    // Both kinds are in the database already, and the others refer to those records.
    if (kind.word == u"EllipsoidRecord" || kind.word == u"ZoneGroupRecord") continue;
    auto record = Make(kind.word, std::u16string(kind.word) + u" 1");
    Record& r = *RecordOf(record.Get());
    // Varies the common fields with n. For n = 3 the text is SUG_3, the flags are false and true
    // and the number is 103; for n = 4 the text is SUG_4, the flags are true and false and the
    // number is -1.
    r.SetCommon(u"SUG_" + std::u16string(1, static_cast<char16_t>(u'0' + n % 10)), n % 2 == 0, n % 3 == 0,
                static_cast<SHORT>(n % 3 == 0 ? 100 + n : -1));
    // Each record gets five values whatever its kind: a double, a LONG, a text with a letter
    // outside ASCII, a Boolean and a 16-bit integer. The small step of 1e-9 gives every record a
    // scale of its own, which is lost if doubles are written with too few digits.
    r.Values()[u"Scale Factor"] = Variant(0.9996 + n * 1e-9);
    r.Values()[u"System Type"] = Variant(LONG{n});
    r.Values()[u"Grid File"] = Variant(std::u16string_view(u"g\u00e9oid 2009.ggf"));
    r.Values()[u"Rectified"] = Variant::Bool(n % 2 == 1);
    Variant small;
    // Type and value are set by hand to get a 16-bit integer next to the 32-bit LONG above. Its
    // sign has to survive as well: n = 5 stores -5.
    small.vt = VT_I2;
    small.iVal = static_cast<SHORT>(-n);
    r.Values()[u"Small"] = small;
    if (kind.family == Family::kZone) r.SetZoneGroup(group.Get());
    if (kind.family == Family::kDatum) r.SetReference(u"Ellipsoid", ellipsoid.Get());
    // The local pointer ends with this round of the loop; the database holds its own reference
    // from here on.
    db.AppendLoaded(record.Get());
    ++n;
  }
  const fs::path file = m_folder / "current.csd";
  ASSERT_EQ(SaveDatabaseFile(db, file), S_OK);

  ComPtr<IWorkAreaDatabase> loaded = NewDatabase();
  Database& back = *DatabaseOf(loaded.Get());
  ASSERT_EQ(LoadDatabaseFile(file, back), S_OK);
  EXPECT_EQ(back.UpgradeLevel(), 12);
  // Has to hold before the loop, which uses one index for both lists.
  ASSERT_EQ(back.Records().size(), db.Records().size());
  for (std::size_t i = 0; i < db.Records().size(); ++i) {
    const Record& a = *RecordOf(db.Records()[i].Get());
    const Record& b = *RecordOf(back.Records()[i].Get());
    // Compares addresses: both records must refer to the same entry of the kind table, not to two
    // equal descriptions.
    EXPECT_EQ(&a.Kind(), &b.Kind());
    EXPECT_EQ(a.Key(), b.Key());
    // The class words are plain ASCII, so narrowing them letter by letter is enough for the
    // message.
    EXPECT_TRUE(a.SameValues(b)) << std::string(a.Kind().word.begin(), a.Kind().word.end());
    EXPECT_EQ(a.Description(), b.Description());
    EXPECT_EQ(a.IsSystem(), b.IsSystem());
    EXPECT_EQ(a.SystemNumber(), b.SystemNumber());
    // References point into the loaded database.
    for (const auto& [role, target] : b.References())
      EXPECT_EQ(RecordOf(target.Get()), RecordOf(back.Records()[role == u"Ellipsoid" ? 0 : 1].Get()));
  }
}

TEST_F(StorageTest, WritingBackAFileChangedSinceIsRefused) {
  const fs::path file = m_folder / "current.csd";
  ComPtr<IWorkAreaDatabase> first = NewDatabase();
  DatabaseOf(first.Get())->AppendLoaded(Make(u"EllipsoidRecord", u"Bessel 1841").Get());
  ASSERT_EQ(SaveDatabaseFile(*DatabaseOf(first.Get()), file), S_OK);

  ComPtr<IDatabaseSaver> saver;
  ASSERT_EQ(first.As(saver), S_OK);
  ComPtr<IDatabaseLoader> loader;
  ASSERT_EQ(first.As(loader), S_OK);
  ComPtr<IUnknown> opened;
  const Bstr path(file.u16string());
  // The object returned by Load, not the one the interface was asked from, is what the later saves
  // pass on.
  ASSERT_EQ(loader->Load(path.Get(), opened.Put()), S_OK);
  // Another writer replaces the file meanwhile.
  ComPtr<IWorkAreaDatabase> other = NewDatabase();
  // Written straight to the file without the saver interface, so the opened object learns nothing
  // of it. The replacing database is empty, which tells its content apart from the one record of
  // the first.
  ASSERT_EQ(SaveDatabaseFile(*DatabaseOf(other.Get()), file), S_OK);
  EXPECT_EQ(saver->Save(path.Get(), opened.Get()), kFileChangedSince);
  // Saved elsewhere it is fine, and then it writes back to that file.
  const Bstr copy((m_folder / "copy.csd").u16string());
  EXPECT_EQ(saver->Save(copy.Get(), opened.Get()), S_OK);
  // The second save to the same place must not take the file written by the first for someone
  // else's change.
  EXPECT_EQ(saver->Save(copy.Get(), opened.Get()), S_OK);
  ComPtr<IUnknown> reread;
  ASSERT_EQ(loader->Load(copy.Get(), reread.Put()), S_OK);
  // One record shows that the copy holds the opened content and not that of the empty replacement.
  EXPECT_EQ(DatabaseOf(reread.Get())->Records().size(), 1u);
}

// A database holds no secret: a file shared on one disk stays readable to those who read it
// before, and a new one is as the umask makes it.
TEST_F(StorageTest, ASavedFileKeepsItsModeAndANewOneFollowsTheUmask) {
  ComPtr<IWorkAreaDatabase> saved = NewDatabase();
  DatabaseOf(saved.Get())->AppendLoaded(Make(u"EllipsoidRecord", u"Bessel 1841").Get());
  struct Case {
    const char* what;
    mode_t umask;
    int existing;  // -1: no file before
    fs::perms expected;
  };
  // A new file gets 0666 less the bits of the umask: 022 leaves 0644 and 077 leaves 0600. For a
  // file already there its own mode counts: 0644 stays under umask 077, which would narrow it, and
  // 0600 stays under umask 0, which would widen it.
  const Case cases[] = {
      {"a new file, umask 022", 022, -1, fs::perms(0644)},
      {"a new file, umask 077", 077, -1, fs::perms(0600)},
      {"a shared file", 077, 0644, fs::perms(0644)},
      {"a group's file", 022, 0660, fs::perms(0660)},
      {"a private file", 0, 0600, fs::perms(0600)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = m_folder / (std::string(c.what) + ".csd");
    if (c.existing >= 0) {
      ASSERT_EQ(SaveDatabaseFile(*DatabaseOf(saved.Get()), file), S_OK);
      // Sets the mode exactly, as the umask applies to the creation of files and not to a later
      // change of mode.
      fs::permissions(file, fs::perms(c.existing));
    }
    // The umask belongs to the whole process, so it is changed for this one call and put back
    // before the ASSERT, which could otherwise leave the test with it still changed.
    const mode_t before = ::umask(c.umask);
    const HRESULT hr = SaveDatabaseFile(*DatabaseOf(saved.Get()), file);
    ::umask(before);
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(fs::status(file).permissions(), c.expected);
  }
}

// The named texts of where the records came from (the seed's data set version and attribution)
// are read with the records and written with them, in order.
TEST_F(StorageTest, TheProvenanceIsKeptThroughALoadAndASave) {
  const fs::path file = m_folder / "seeded.csd";
  ComPtr<IWorkAreaDatabase> seeded = NewDatabase();
  // The last text has a letter outside ASCII, quotation marks and a line break, so it comes back
  // whole only if nothing on the way splits or escapes it.
  const Database::Provenance pairs = {{u"EPSG version", u"v11.022"},
                                      {u"EPSG date", u"2024-11-05"},
                                      {u"Attribution", u"From the data set, \u00e9dition \"2\"\nline two"}};
  // No record is appended, so the texts have to be kept even for a database without records.
  DatabaseOf(seeded.Get())->SetProvenancePairs(pairs);
  ASSERT_EQ(SaveDatabaseFile(*DatabaseOf(seeded.Get()), file), S_OK);
  ComPtr<IDatabaseLoader> loader;
  ASSERT_EQ(seeded.As(loader), S_OK);
  ComPtr<IUnknown> opened;
  ASSERT_EQ(loader->Load(Bstr(file.u16string()).Get(), opened.Put()), S_OK);
  EXPECT_EQ(DatabaseOf(opened.Get())->ProvenancePairs(), pairs);
  // Through the interface, as the editor carries it from the file it read to the one it writes.
  ComPtr<IDatabaseProvenance> from, to;
  ASSERT_EQ(opened.As(from), S_OK);
  // Handed from one interface to the other as it is; the caller need not know how the pairs are
  // packed in it.
  Variant texts;
  ASSERT_EQ(from->get_Provenance(&texts), S_OK);
  ComPtr<IWorkAreaDatabase> copy = NewDatabase();
  ASSERT_EQ(copy.As(to), S_OK);
  ASSERT_EQ(to->put_Provenance(texts), S_OK);
  const fs::path second = m_folder / "copy.csd";
  ASSERT_EQ(SaveDatabaseFile(*DatabaseOf(copy.Get()), second), S_OK);
  ComPtr<IUnknown> reread;
  ASSERT_EQ(loader->Load(Bstr(second.u16string()).Get(), reread.Put()), S_OK);
  EXPECT_EQ(DatabaseOf(reread.Get())->ProvenancePairs(), pairs);
  // A value of another type is refused, here a plain number.
  EXPECT_EQ(to->put_Provenance(Variant(LONG{1})), E_INVALIDARG);
}

TEST_F(StorageTest, CalibrationPointsAndRecordsOutsideTheDatabaseAreKept) {
  ComPtr<IWorkAreaDatabase> saved = NewDatabase();
  Database& db = *DatabaseOf(saved.Get());
  auto group = Make(u"ZoneGroupRecord", u"Site grid");
  auto zone = Make(u"TransverseMercatorZoneRecord", u"Local");
  RecordOf(zone.Get())->SetZoneGroup(group.Get());
  // The zone's constant separation and the site's zone copy are not records of the database.
  auto separation = Make(u"ConstantSeparationGeoidRecord", u"1.25000000000000000e+01");
  RecordOf(separation.Get())->Values()[u"Separation"] = Variant(12.5);
  // The separation is reachable through the zone alone, as it is never appended to the database.
  RecordOf(zone.Get())->SetReference(u"Geoid", separation.Get());
  ComPtr<IDatabaseRecord> zoneCopy;
  // Copied after the geoid was set, so the copy refers to a separation too; the last check relies
  // on this order.
  ASSERT_EQ(zone->Copy(zoneCopy.Put()), S_OK);
  // Given a name of its own, so that it cannot be matched with the listed zone by its key.
  RecordOf(zoneCopy.Get())->SetNames(u"Local (1)", u"Local (1)");
  auto site = Make(u"ZoneBasedSiteRecord", u"Main street");
  RecordOf(site.Get())->SetReference(u"Zone", zoneCopy.Get());
  // Chosen at the edges: a tiny negative and a huge coordinate, an empty name and the code 255.
  // The exact comparison after loading needs every double kept to its last bit.
  const PointPairValues pairs[] = {{u"CP1", u"GPS1", {1000.5, 2000.25, 30.125}, {0.81, 0.21, 55.5}, true, 7},
                                   {u"CP2", u"", {-1e-9, 1e300, 0}, {-0.5, 3.1, -12}, false, 255}};
  for (const PointPairValues& p : pairs) {
    ComPtr<ICalibrationPointPair> pair;
    ASSERT_EQ(MakePointPair(p, pair), S_OK);
    // Added to the record directly, without the collection interface that callers use.
    RecordOf(site.Get())->CalibrationPoints().push_back(pair);
  }
  db.AppendLoaded(group.Get());
  db.AppendLoaded(zone.Get());
  db.AppendLoaded(site.Get());
  const fs::path file = m_folder / "points.csd";
  ASSERT_EQ(SaveDatabaseFile(db, file), S_OK);

  ComPtr<IWorkAreaDatabase> loaded = NewDatabase();
  Database& back = *DatabaseOf(loaded.Get());
  ASSERT_EQ(LoadDatabaseFile(file, back), S_OK);
  ASSERT_EQ(back.Records().size(), 3u);  // the attached records are not the database's
  // Positions follow the appending above: group 0, zone 1, site 2.
  const Record& zoneBack = *RecordOf(back.Records()[1].Get());
  const Record& siteBack = *RecordOf(back.Records()[2].Get());
  EXPECT_TRUE(siteBack.SameValues(*RecordOf(site.Get())));
  ASSERT_EQ(siteBack.CalibrationPoints().size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    PointPairValues values;
    ASSERT_TRUE(PointPairValuesOf(siteBack.CalibrationPoints()[i].Get(), values));
    EXPECT_EQ(values, pairs[i]);
  }
  const Record* geoid = zoneBack.Reference(u"Geoid");
  ASSERT_TRUE(geoid);
  EXPECT_EQ(geoid->Kind().typeCode, kConstantSeparationCode);
  EXPECT_EQ(geoid->Name(), u"1.25000000000000000e+01");
  const Record* copyBack = siteBack.Reference(u"Zone");
  ASSERT_TRUE(copyBack);
  EXPECT_EQ(copyBack->Name(), u"Local (1)");
  EXPECT_TRUE(copyBack->SameValues(*RecordOf(zoneCopy.Get())));
  // Two steps away from a listed record: the site leads to the zone copy and that to its geoid, so
  // attached records must be saved with their own references.
  EXPECT_EQ(copyBack->Reference(u"Geoid")->Kind().typeCode, kConstantSeparationCode);
}

// A caller that hands the database a zone on copies of the listed datum and ellipsoid (as one
// that builds every record afresh does) gets the listed ones back after a save: a copy equal to
// the record of its key is no record of its own. A referred record that differs from the listed
// one of its key stays a record of its own.
TEST_F(StorageTest, ACopyOfAListedRecordIsSavedAsTheListedRecord) {
  ComPtr<IWorkAreaDatabase> saved = NewDatabase();
  Database& db = *DatabaseOf(saved.Get());
  auto ellipsoid = Make(u"EllipsoidRecord", u"Clarke 1880");
  RecordOf(ellipsoid.Get())->Values()[u"Semi-Major Axis"] = Variant(6378249.145);
  auto datum = Make(u"SevenParameterDatumRecord", u"Adindan");
  RecordOf(datum.Get())->SetReference(u"Ellipsoid", ellipsoid.Get());
  ComPtr<IDatabaseRecord> ellipsoidCopy, datumCopy, changedEllipsoid;
  ASSERT_EQ(ellipsoid->Copy(ellipsoidCopy.Put()), S_OK);
  ASSERT_EQ(datum->Copy(datumCopy.Put()), S_OK);
  // Makes the zone's chain consist of copies at both levels, a copied datum on a copied ellipsoid,
  // so the save has to trace each of them back to its listed record.
  RecordOf(datumCopy.Get())->SetReference(u"Ellipsoid", ellipsoidCopy.Get());
  ASSERT_EQ(ellipsoid->Copy(changedEllipsoid.Put()), S_OK);
  // Same key as the listed Clarke 1880 but 6378249.2 in place of 6378249.145. Matching by key
  // alone would silently change the ellipsoid of Arc 1950.
  RecordOf(changedEllipsoid.Get())->Values()[u"Semi-Major Axis"] = Variant(6378249.2);
  auto other = Make(u"SevenParameterDatumRecord", u"Arc 1950");
  RecordOf(other.Get())->SetReference(u"Ellipsoid", changedEllipsoid.Get());
  auto group = Make(u"ZoneGroupRecord", u"Adindan");
  auto zone = Make(u"TransverseMercatorZoneRecord", u"Adindan / UTM zone 35N");
  RecordOf(zone.Get())->SetZoneGroup(group.Get());
  RecordOf(zone.Get())->SetReference(u"Datum", datumCopy.Get());
  // The order fixes the positions used below: ellipsoid 0, datum 1, other datum 2, group 3, zone
  // 4. The two copies and the changed ellipsoid are left out and are reached by reference alone.
  for (const auto& r : {ellipsoid, datum, other, group, zone}) db.AppendLoaded(r.Get());
  const fs::path file = m_folder / "shared.csd";
  ASSERT_EQ(SaveDatabaseFile(db, file), S_OK);

  ComPtr<IWorkAreaDatabase> loaded = NewDatabase();
  Database& back = *DatabaseOf(loaded.Get());
  ASSERT_EQ(LoadDatabaseFile(file, back), S_OK);
  ASSERT_EQ(back.Records().size(), 5u);
  const Record* listedEllipsoid = RecordOf(back.Records()[0].Get());
  const Record* listedDatum = RecordOf(back.Records()[1].Get());
  // Compares pointers, not values: after loading, the datum must share the listed object instead
  // of holding an equal one.
  EXPECT_EQ(listedDatum->Reference(u"Ellipsoid"), listedEllipsoid);
  EXPECT_EQ(RecordOf(back.Records()[4].Get())->Reference(u"Datum"), listedDatum);
  const Record* changed = RecordOf(back.Records()[2].Get())->Reference(u"Ellipsoid");
  ASSERT_TRUE(changed);
  EXPECT_NE(changed, listedEllipsoid);
  // Kept apart and with its own axis, not overwritten by the listed values.
  EXPECT_TRUE(changed->SameValues(*RecordOf(changedEllipsoid.Get())));
}

// A system number names one record whatever its family. Files of earlier versions gave the
// WGS 1984 datum's own ellipsoid the datum's number; read, that ellipsoid takes a number of its
// own, and every other record keeps its number.
TEST_F(StorageTest, AnEllipsoidSharingTheWgs84DatumsNumberIsRenumberedWhenRead) {
  ComPtr<IWorkAreaDatabase> saved = NewDatabase();
  Database& db = *DatabaseOf(saved.Get());
  auto datum = Make(u"WGS84DatumRecord", u"WGS 1984");
  Record& ellipsoid = *RecordOf(datum.Get())->Reference(u"Ellipsoid");
  // The datum record brings this ellipsoid with it when created. Its proper number is checked
  // first, so that the change below really sets up the clash.
  ASSERT_EQ(ellipsoid.SystemNumber(), kWgs84EllipsoidSystemNumber);
  ellipsoid.SetCommon(u"", false, true, kWgs84SystemNumber);  // as earlier versions wrote it
  auto other = Make(u"EllipsoidRecord", u"International 1924");
  // A system ellipsoid with an unrelated number, there to show that the renumbering touches
  // nothing else.
  RecordOf(other.Get())->SetCommon(u"", false, true, 17);
  auto user = Make(u"EllipsoidRecord", u"Site ellipsoid");
  db.AppendLoaded(datum.Get());
  db.AppendLoaded(other.Get());
  db.AppendLoaded(user.Get());
  const fs::path file = m_folder / "older.csd";
  ASSERT_EQ(SaveDatabaseFile(db, file), S_OK);

  ComPtr<IWorkAreaDatabase> loaded = NewDatabase();
  Database& back = *DatabaseOf(loaded.Get());
  ASSERT_EQ(LoadDatabaseFile(file, back), S_OK);
  ASSERT_EQ(back.Records().size(), 3u);
  const Record& datumBack = *RecordOf(back.Records()[0].Get());
  // The datum keeps the shared number; it is the ellipsoid that gives way.
  EXPECT_EQ(datumBack.SystemNumber(), kWgs84SystemNumber);
  ASSERT_TRUE(datumBack.Reference(u"Ellipsoid"));
  EXPECT_EQ(datumBack.Reference(u"Ellipsoid")->SystemNumber(), kWgs84EllipsoidSystemNumber);
  EXPECT_EQ(RecordOf(back.Records()[1].Get())->SystemNumber(), 17);
  EXPECT_FALSE(RecordOf(back.Records()[2].Get())->IsSystem());
  // The lookup by family and number must reach the listed datum itself, hence the comparison of
  // addresses.
  EXPECT_EQ(back.FindSystemRecord(Family::kDatum, kWgs84SystemNumber), &datumBack);
}

// The editor's save: a filled database object is told its file and the write time the editor
// read, and written back; a file changed since is refused, and a full save then overwrites it.
TEST_F(StorageTest, WriteBackChecksTheWriteTimeTheCallerExpects) {
  const fs::path file = m_folder / "edited.csd";
  ComPtr<IWorkAreaDatabase> first = NewDatabase();
  DatabaseOf(first.Get())->AppendLoaded(Make(u"EllipsoidRecord", u"Bessel 1841").Get());
  ASSERT_EQ(SaveDatabaseFile(*DatabaseOf(first.Get()), file), S_OK);
  ComPtr<IDatabaseLoader> loader;
  ASSERT_EQ(first.As(loader), S_OK);
  ComPtr<IUnknown> opened;
  const Bstr path(file.u16string());
  ASSERT_EQ(loader->Load(path.Get(), opened.Put()), S_OK);
  ComPtr<IDatabaseFileInfo> openedInfo;
  ASSERT_EQ(opened.As(openedInfo), S_OK);
  FILETIME readTime{};
  ASSERT_EQ(openedInfo->get_FileTime(&readTime), S_OK);
  // A FILETIME counts steps of 100 ns from 1601, so the upper half of a present-day time is never
  // 0; a 0 would mean that no time was filled in.
  EXPECT_NE(readTime.dwHighDateTime, 0u);

  // Acts as the editor does: fills a new database, tells it the file and the time the caller
  // expects there, and has it written back through the interface of another database object. It
  // returns the filled object along with the result, since the test goes on to use both.
  auto save = [&](const FILETIME& expected) {
    ComPtr<IWorkAreaDatabase> filled = NewDatabase();
    DatabaseOf(filled.Get())->AppendLoaded(Make(u"EllipsoidRecord", u"Clarke 1866").Get());
    ComPtr<IDatabaseFileInfo> info;
    EXPECT_EQ(filled.As(info), S_OK);
    info->put_FileName(path.Get());
    info->put_ExpectedFileTime(expected);
    ComPtr<IDatabaseWriteBack> writer;
    EXPECT_EQ(first.As(writer), S_OK);
    return std::make_pair(writer->WriteBack(filled.Get()), filled);
  };
  // Nobody has written the file since it was loaded, so the expected time still matches.
  auto [written, filled] = save(readTime);
  ASSERT_EQ(written, S_OK);
  ComPtr<IDatabaseFileInfo> filledInfo;
  ASSERT_EQ(filled.As(filledInfo), S_OK);
  // After the write the filled object must carry the new time, which the next write back has to
  // expect.
  FILETIME newTime{};
  filledInfo->get_FileTime(&newTime);
  // Equal times are accepted, as both writes may fall into one step of the file system's clock.
  EXPECT_EQ(CompareFileTime(&newTime, &readTime) >= 0, true);

  // Someone else writes the file; the editor's time is now stale.
  ComPtr<IWorkAreaDatabase> other = NewDatabase();
  // The change is recognised by its time, so the pause keeps this write from getting the same time
  // as the one before.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(SaveDatabaseFile(*DatabaseOf(other.Get()), file), S_OK);
  auto [refused, stale] = save(newTime);
  EXPECT_EQ(refused, kFileChangedSince);
  // The full save of the same object goes through.
  ComPtr<IDatabaseSaver> saver;
  ASSERT_EQ(first.As(saver), S_OK);
  // This object was filled by hand, not loaded from the path, unlike the one whose full save is
  // refused in the earlier test.
  ASSERT_EQ(saver->Save(path.Get(), stale.Get()), S_OK);
  ComPtr<IUnknown> reread;
  ASSERT_EQ(loader->Load(path.Get(), reread.Put()), S_OK);
  ASSERT_EQ(DatabaseOf(reread.Get())->Records().size(), 1u);
  // The record of the refused object is there, so the full save did replace the empty database
  // written in between.
  EXPECT_EQ(RecordOf(DatabaseOf(reread.Get())->Records()[0].Get())->Name(), u"Clarke 1866");
  // Without a file name there is nothing to write back to.
  ComPtr<IDatabaseWriteBack> writer;
  ASSERT_EQ(first.As(writer), S_OK);
  EXPECT_EQ(writer->WriteBack(NewDatabase().Get()), E_INVALIDARG);
}

TEST_F(StorageTest, AFileHeldAgainstWritersStillLoads) {
  const fs::path file = m_folder / "current.csd";
  ComPtr<IWorkAreaDatabase> database = NewDatabase();
  DatabaseOf(database.Get())->AppendLoaded(Make(u"GridGeoidRecord", u"GEOID09").Get());
  ASSERT_EQ(SaveDatabaseFile(*DatabaseOf(database.Get()), file), S_OK);
  marvek::File held;
  // Holds the file for reading while denying others the right to write. Loading succeeds only if
  // it does not ask for write access.
  ASSERT_TRUE(held.Open(file, marvek::File::kRead | marvek::File::kShareDenyWrite));
  ComPtr<IWorkAreaDatabase> loaded = NewDatabase();
  EXPECT_EQ(LoadDatabaseFile(file, *DatabaseOf(loaded.Get())), S_OK);
  EXPECT_EQ(DatabaseOf(loaded.Get())->Records().size(), 1u);
  // Replacing it is refused while it is held, and the file stays as it was.
  EXPECT_NE(SaveDatabaseFile(*DatabaseOf(loaded.Get()), file), S_OK);
}

TEST_F(StorageTest, ForeignAndDamagedFilesAreRefused) {
  // Python's own SQLite module makes the changes, so the damage does not depend on the storage
  // code under test.
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("sqlite3"), "Python's sqlite3 module");
  const fs::path good = m_folder / "good.csd";
  ComPtr<IWorkAreaDatabase> database = NewDatabase();
  auto group = Make(u"ZoneGroupRecord", u"UTM");
  auto zone = Make(u"TransverseMercatorZoneRecord", u"Zone 32");
  RecordOf(zone.Get())->SetZoneGroup(group.Get());
  DatabaseOf(database.Get())->AppendLoaded(group.Get());
  DatabaseOf(database.Get())->AppendLoaded(zone.Get());
  // The order of appending matters to the statements below, which address the group as record 1,
  // the zone as 2 and the site as 3.
  DatabaseOf(database.Get())->AppendLoaded(Make(u"ZoneBasedSiteRecord", u"Site").Get());
  ASSERT_EQ(SaveDatabaseFile(*DatabaseOf(database.Get()), good), S_OK);
  // Each case changes a copy of the good file with Python's sqlite3.
  struct Case {
    const char* what;
    // Placed between double quotes in the command line, so a statement must not hold a double
    // quote itself; SQL texts use single ones.
    std::string sql;
  } cases[] = {
      {"foreign application", "PRAGMA application_id = 0"},
      {"newer format", "PRAGMA user_version = 3"},
      {"points of a record that is no site", "INSERT INTO calibration_points VALUES (1, 1, 'a', 'b', 0, 0, 0, 0, 0, 0, 0, 0)"},
      {"point code too large", "INSERT INTO calibration_points VALUES (3, 1, 'a', 'b', 0, 0, 0, 0, 0, 0, 0, 300)"},
      {"unknown class word", "UPDATE records SET class_word = 'ObliqueConformalConicZoneRecord' WHERE id = 2"},
      {"dangling reference", "UPDATE record_references SET target_id = 99"},
      {"value of a wrong type", "INSERT INTO record_values VALUES (1, 'x', 5, 'text')"},
      {"system number too large", "UPDATE records SET system_number = 70000"},
  };
  for (const Case& c : cases) {
    const fs::path changed = m_folder / "changed.csd";
    // Each case starts again from the good file, so a refusal is due to that case's change alone.
    fs::copy_file(good, changed, fs::copy_options::overwrite_existing);
    int status = -1;
    const std::string output = marvek::testing::RunCommand(
        "/usr/bin/python3 -c \"import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); c.execute(sys.argv[2]); c.commit()\" '" +
            changed.string() + "' \"" + c.sql + "\"",
        status);
    // A statement that failed would leave the file good, and the load would then fail the test for
    // a misleading reason; stopping here shows the output of Python instead.
    ASSERT_EQ(status, 0) << c.what << ": " << output;
    ComPtr<IWorkAreaDatabase> loaded = NewDatabase();
    EXPECT_EQ(LoadDatabaseFile(changed, *DatabaseOf(loaded.Get())), kFileRefused) << c.what;
    // A refusal must not leave records behind, even if the fault is met after some were read.
    EXPECT_TRUE(DatabaseOf(loaded.Get())->Records().empty()) << c.what;
  }
  // Not a database at all, cut short, missing.
  marvek::testing::WriteFile(m_folder / "text.csd", "Name,North,East\n");
  std::string bytes = marvek::testing::ReadFile(good);
  // The first half still begins like a proper database, so looking at the start of the file is not
  // enough to notice the cut.
  marvek::testing::WriteFile(m_folder / "short.csd", bytes.substr(0, bytes.size() / 2));
  ComPtr<IWorkAreaDatabase> loaded = NewDatabase();
  EXPECT_EQ(LoadDatabaseFile(m_folder / "text.csd", *DatabaseOf(loaded.Get())), kFileRefused);
  EXPECT_EQ(LoadDatabaseFile(m_folder / "short.csd", *DatabaseOf(loaded.Get())), kFileRefused);
  // Error 2 is the Windows code for a file not found. It stays distinct from kFileRefused, so a
  // caller can tell an absent file from a bad one.
  EXPECT_EQ(LoadDatabaseFile(m_folder / "missing.csd", *DatabaseOf(loaded.Get())), HRESULT_FROM_WIN32(2));
}

}  // namespace
