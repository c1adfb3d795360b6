/*
 * Tests a record database through a small set of linked records that the fixture builds anew for
 * each test. Lookups and key parsing are checked first, then unique naming, then dependants and
 * deletion, and last the upgrade into a newer database. Keys are text: a record key holds a system
 * number or a user export name, and a system key joins several fields with newlines. Records refer
 * to each other by pointer, so deletion and upgrade have to follow those references. The order in
 * which records are added counts, because lists keep it and the earliest record wins when two
 * share a key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "csys/database/GeoidRecords.h"
#include "csys/database/tests/DatabaseTestSupport.h"

namespace {

using namespace kartdb_test;

// The length is passed on, so the copy does not depend on a terminating zero and gtest can print
// and compare the result.
std::string Text(const tString& s) { return std::string(s.GetString(), s.GetLength()); }

// A small database: a system and a user ellipsoid, datums on them, a system and a user zone
// group with zones, a geoid, sites on a zone and on a datum.
class DatabaseTest : public ::testing::Test {
 protected:
  // Runs before each test, so tests may rename, delete or relink records freely. New records are
  // best added at the end: GetZones()[1] and the first-match lookups depend on this order.
  void SetUp() override {
    wgs = Add(new PlainRecord(kTestEllipsoid, u"WGS 1984", "WGS84", true, 1));
    own = Add(new PlainRecord(kTestEllipsoid, u"Own", "OWN"));
    // The number 0x2A appears in keys as eight hex digits, 0000002A.
    systemDatum = Add(new TestDatum(u"ETRS", "ETRS89", true, 0x2A));
    systemDatum->ellipsoid.record = wgs;
    userDatum = Add(new TestDatum(u"Local", "LOCAL"));
    userDatum->ellipsoid.record = own;
    geoid = Add(new PlainRecord(kTestGeoid, u"Geoid", "GEOID"));
    systemGroup = Add(new PlainRecord(kTestGroup, u"UTM", "UTM", true, 0x300));
    userGroup = Add(new PlainRecord(kTestGroup, u"Mine", "MINE"));
    zone = Add(new TestZone(u"Zone 32", "Z32"));
    zone->group.record = systemGroup;
    zone->datum.record = userDatum;
    // Same name and export name as the zone above; only the group differs. A zone key therefore
    // has to carry its group as well, or the two could not be told apart.
    userZone = Add(new TestZone(u"Zone 32", "Z32"));
    userZone->group.record = userGroup;
    userZone->geoid.record = geoid;
    site = Add(new TestSite(u"Site", "SITE"));
    site->zone.record = userZone;
    // Has a datum and no zone, so it depends on userDatum directly, while the other site reaches
    // its geoid through userZone.
    latLongSite = Add(new TestSite(u"Lat/long", "LL"));
    latLongSite->datum.record = userDatum;
  }
  // Returns the pointer with its own type, so SetUp can fill in the references after the record is
  // already in the database. Tests do not delete what they add here.
  template <class T>
  T* Add(T* record) {
    database.AddRecord(record);
    return record;
  }
  // Turns the success flag and the out parameter into one pointer: a failed lookup gives null
  // whatever was written to found.
  tKartlibDatabaseRecord* Find(const std::string& key) {
    tKartlibDatabaseRecord* found = nullptr;
    return database.FindRecordByKey(tString(key.c_str(), static_cast<uint32_t>(key.size())), found) ? found : nullptr;
  }

  TestDatabase database;
  // Plain pointers to records held by the database. Once a test deletes a record, its pointer here
  // must not be dereferenced.
  PlainRecord *wgs, *own, *geoid, *systemGroup, *userGroup;
  TestDatum *systemDatum, *userDatum;
  TestZone *zone, *userZone;
  TestSite *site, *latLongSite;
};

// Both fixture datums count as Molodensky datums, hence 2 and 0. Of the two zones one lies in
// systemGroup, hence 1.
TEST_F(DatabaseTest, ListsByKindKeepDatabaseOrder) {
  EXPECT_EQ(database.GetEllipsoids().GetCount(), 2u);
  EXPECT_EQ(database.GetDatums().GetCount(), 2u);
  EXPECT_EQ(database.GetMolodenskyDatums().GetCount(), 2u);
  EXPECT_EQ(database.GetSevenParameterDatums().GetCount(), 0u);
  EXPECT_EQ(database.GetZones()[1], userZone);
  EXPECT_EQ(database.GetZonesOfGroup(systemGroup).GetCount(), 1u);
  EXPECT_EQ(database.GetSites().GetCount(), 2u);
}

// Two system records are the same when their numbers match, even across kinds: wgs and the geoid
// systemOne both have number 1. A system and a user record differ despite equal export names, and
// user names are compared with case, so OWN is not own.
TEST_F(DatabaseTest, SameRecordByNumberOrExportName) {
  PlainRecord systemOne(kTestGeoid, u"Other name", "OTHER", true, 1);
  PlainRecord userWgs(kTestEllipsoid, u"x", "WGS84");
  PlainRecord lower(kTestEllipsoid, u"x", "own");
  EXPECT_TRUE(tKartlibDatabase::IsSameRecord(nullptr, nullptr));
  EXPECT_FALSE(tKartlibDatabase::IsSameRecord(wgs, nullptr));
  EXPECT_TRUE(tKartlibDatabase::IsSameRecord(wgs, &systemOne));
  EXPECT_FALSE(tKartlibDatabase::IsSameRecord(wgs, &userWgs));
  EXPECT_FALSE(tKartlibDatabase::IsSameRecord(own, &lower));
}

TEST_F(DatabaseTest, FindsRecordsByTheirKeys) {
  // Round trip: the key a record produces must lead back to that very record. The two zones named
  // Z32 show that the group part of the key is used.
  for (tKartlibDatabaseRecord* record : std::vector<tKartlibDatabaseRecord*>{
           wgs, own, systemDatum, userDatum, geoid, systemGroup, userGroup, zone, userZone, site, latLongSite})
    EXPECT_EQ(Find(Text(record->GetKey())), record) << Text(record->GetKey());
  // A system record is found by its number whatever the kind characters say.
  EXPECT_EQ(Find("00700000000" "2A"), systemDatum);
  // The no-geoid record for any key with 30 at 2-3.
  EXPECT_EQ(Find("0030"), NoGeoidRecord());
  EXPECT_EQ(Find("00301"), NoGeoidRecord());
}

TEST_F(DatabaseTest, LookupsFollowRenamesAdditionsAndDeletions) {
  // The key reads 00 for the format, 1 for an ellipsoid, 0, then 1 for a user record, 03 for the
  // name length in hex, and OWN.
  EXPECT_EQ(Find("0010103OWN"), own);
  // The field is written directly, without telling the database. The lookup has to notice by
  // itself that the old key is dead and that 04MINE now leads to this record.
  own->exportName = "MINE";
  EXPECT_EQ(Find("0010103OWN"), nullptr);
  EXPECT_EQ(Find("0010104MINE"), own);
  auto* later = Add(new PlainRecord(kTestEllipsoid, u"Later", "LATER"));
  EXPECT_EQ(Find("0010105LATER"), later);
  // A second record of the same key: the first in database order is found.
  Add(new PlainRecord(kTestEllipsoid, u"Later too", "LATER"));
  EXPECT_EQ(Find("0010105LATER"), later);
  // The record keeps its number but is no longer a system record, so a key by number must stop
  // finding it.
  wgs->isSystem = 0;
  EXPECT_EQ(Find("0010000000001"), nullptr);
  tValueDynamicArray list;
  list.Add(later);
  // The answer 1 consents to the deletion. Afterwards the key must lead to the second LATER
  // record, not to the deleted one and not to nothing.
  database.DeleteRecords(list, [](const DependantLists&, void*) { return 1; }, nullptr);
  ASSERT_NE(Find("0010105LATER"), nullptr);
  EXPECT_TRUE(Find("0010105LATER")->name == tWString(u"Later too"));
}

// Covers a lookup that already knows the key: own comes before later in database order, so after
// the rename a remembered hit on later would be the wrong answer.
TEST_F(DatabaseTest, AnEarlierRecordRenamedToALaterOnesKeyIsTheOneFound) {
  auto* later = Add(new PlainRecord(kTestEllipsoid, u"Later", "LATER"));
  EXPECT_EQ(Find("0010105LATER"), later);  // the index now holds both keys
  own->exportName = "LATER";
  EXPECT_EQ(Find("0010105LATER"), own);
  EXPECT_EQ(Find("0010103OWN"), nullptr);
  // The same for system numbers: the first record of the number in database order.
  EXPECT_EQ(Find("00700000000" "2A"), systemDatum);
  wgs->systemId = 0x2A;
  EXPECT_EQ(Find("00700000000" "2A"), wgs);
  // The datum's own key now yields wgs, because both carry 0x2A and wgs was added first.
  EXPECT_EQ(Find(Text(systemDatum->GetKey())), wgs);
}

TEST_F(DatabaseTest, MalformedKeysFindNothing) {
  // Adjacent literals join into one key; the splits only make the parts readable. In zone keys the
  // fourth character tells how the group follows: 2 for a length and a name, as in 04MINX, 1 for a
  // system number.
  const char* keys[] = {
      "",                      // empty
      "0",                     // shorter than the format
      "01101" "03OWN",         // key format 1
      "0G101",                 // not hexadecimal
      "0010",                  // no system marker
      "00100000",              // system number cut short
      "001000000000Z",         // system number not hexadecimal
      "0010000000099",         // no such system record
      "00101" "0GOWN",         // name length not hexadecimal
      "00101" "05OWN",         // name shorter than its length
      "00101" "03ABC",         // no such name
      "00102" "03OWN",         // neither system nor user
      "00251" "06LOCAL",       // datum method 5
      "00401" "03OWN",         // no kind 4
      "00621" "03Z32",         // zone without its group
      "00621" "03Z32" "0",     // group length cut short
      "00621" "03Z32" "09MINE",  // group name shorter than its length
      "00621" "03Z32" "04MINX",  // no such group
      "00611" "03Z32" "0000",  // group number cut short
  };
  // The key is printed in quotes on failure, so that the empty one can be recognised too.
  for (const char* key : keys) EXPECT_EQ(Find(key), nullptr) << '"' << key << '"';
}

// Builds a key and parses it back. Each case has either a geoid or a separation or neither, since
// the two together give no key.
TEST_F(DatabaseTest, SystemKeysName) {
  const double separation = 12.5;
  // A null datum or geoid means that the field is not given. NoGeoidRecord() is different: it
  // states that there is no geoid and must survive the round trip.
  struct Case {
    tKartlibDatabaseRecord *main, *datum, *geoid;
    double separation;
  };
  const Case cases[] = {
      {zone, nullptr, nullptr, kNullSeparation},
      {zone, systemDatum, geoid, kNullSeparation},
      {site, userDatum, nullptr, separation},
      {latLongSite, nullptr, NoGeoidRecord(), kNullSeparation},
  };
  for (const Case& c : cases) {
    const tString key = BuildSystemKey(c.main, c.datum, c.geoid, c.separation);
    ASSERT_FALSE(key.IsEmpty());
    tKartlibDatabaseRecord *main = nullptr, *datum = nullptr, *geoidOut = nullptr;
    // Starts as zeros, so a key without a separation reads back as 0.0.
    uint8_t bytes[8] = {};
    ASSERT_TRUE(database.ParseSystemKey(key, main, datum, geoidOut, bytes)) << Text(key);
    EXPECT_EQ(main, c.main);
    EXPECT_EQ(datum, c.datum);
    EXPECT_EQ(geoidOut, c.geoid);
    double read = 0;
    // The eight bytes are the raw memory of a double, so they are copied rather than converted.
    std::memcpy(&read, bytes, 8);
    EXPECT_EQ(read, c.separation == kNullSeparation ? 0.0 : c.separation);
  }
  // After 00331 come the eight bytes of the double as hex, lowest byte first. 1.0 is
  // 3FF0000000000000, which gives six times 00, then F0 and 3F.
  EXPECT_EQ(Text(BuildSeparationToken(1.0)), "00331000000000000F03F");
  // A geoid and a separation together, or no main record: no key.
  EXPECT_TRUE(BuildSystemKey(zone, nullptr, geoid, 3.0).IsEmpty());
  EXPECT_TRUE(BuildSystemKey(nullptr, systemDatum, nullptr, kNullSeparation).IsEmpty());
}

TEST_F(DatabaseTest, ParsesKeysWithEmptyFieldsAndLeavesTheRestAlone) {
  // Every output starts with a value the parser would not produce here, so an output left alone
  // can be told from one set to null.
  tKartlibDatabaseRecord *main = wgs, *datum = wgs, *geoidOut = wgs;
  uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // An empty main key and the datum alone.
  ASSERT_TRUE(database.ParseSystemKey(tString("\n") + systemDatum->GetKey(), main, datum, geoidOut, bytes));
  EXPECT_EQ(main, nullptr);
  EXPECT_EQ(datum, systemDatum);
  EXPECT_EQ(geoidOut, wgs);
  EXPECT_EQ(bytes[7], 8);
  // The selection wizard's key: an empty datum field before a geoid chosen without a datum.
  datum = wgs;
  // An empty datum field leaves datum as it was, unlike an empty main field, which clears main.
  ASSERT_TRUE(database.ParseSystemKey(zone->GetKey() + tString("\n\n") + geoid->GetKey(), main, datum, geoidOut, bytes));
  EXPECT_EQ(main, zone);
  EXPECT_EQ(datum, wgs);
  EXPECT_EQ(geoidOut, geoid);
  // Fields that name nothing or are cut short.
  const char* bad[] = {"\n0023100000000", "\n00331ABCD", "\n00331000000000000F03G", "0061"};
  // In turn: a datum field that matches no record, a separation with 4 of its 16 digits, one with
  // a G among the digits, and a main key that ends too early. Only the result is checked; the
  // outputs have no promised value after a failure.
  for (const char* key : bad) EXPECT_FALSE(database.ParseSystemKey(tString(key), main, datum, geoidOut, bytes)) << key;
}

TEST_F(DatabaseTest, UniqueNamesStayWithin32Characters) {
  const std::string long32(32, 'N');
  auto* clash = Add(new PlainRecord(kTestEllipsoid, u"NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN", long32.c_str()));
  // Not added to the database: MakeNamesUnique takes a candidate and renames that, leaving the
  // stored records as they are.
  PlainRecord record(kTestEllipsoid, u"NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN", long32.c_str());
  ASSERT_TRUE(tKartlibDatabase::MakeNamesUnique(database, record));
  // The suffix " (1)" takes 4 characters, so the base is cut to 28 and the total stays at 32.
  EXPECT_EQ(Text(record.exportName), std::string(28, 'N') + " (1)");
  EXPECT_EQ(record.name.GetLength(), 32u);
  (void)clash;
  // Another family does not clash; the export name alone does.
  PlainRecord geoidNamedOwn(kTestGeoid, u"Own", "OWN");
  ASSERT_TRUE(tKartlibDatabase::MakeNamesUnique(database, geoidNamedOwn));
  EXPECT_EQ(Text(geoidNamedOwn.exportName), "OWN");
  PlainRecord sameExport(kTestEllipsoid, u"Different", "OWN");
  ASSERT_TRUE(tKartlibDatabase::MakeNamesUnique(database, sameExport));
  EXPECT_EQ(Text(sameExport.exportName), "OWN (1)");
  // Only the export name was taken, yet both names get the suffix, so they stay in step.
  EXPECT_TRUE(sameExport.name == tWString(u"Different (1)"));
}

// userZone already uses Z32 in the group MINE, so the first candidate is renamed. The second lies
// in a group named THIRD, where the name is free.
TEST_F(DatabaseTest, ZonesClashOnlyInGroupsOfOneName) {
  TestZone other(u"Zone 32", "Z32");
  other.group.record = userGroup;
  ASSERT_TRUE(tKartlibDatabase::MakeNamesUnique(database, other));
  EXPECT_EQ(Text(other.exportName), "Z32 (1)");
  PlainRecord third(kTestGroup, u"Third", "THIRD");
  TestZone free(u"Zone 32", "Z32");
  free.group.record = &third;
  ASSERT_TRUE(tKartlibDatabase::MakeNamesUnique(database, free));
  EXPECT_EQ(Text(free.exportName), "Z32");
}

TEST_F(DatabaseTest, NamesGiveUpAfter999Suffixes) {
  // A separate database, filled with G and G (1) to G (999), so that no suffix is left to try.
  TestDatabase crowded;
  crowded.AddRecord(new PlainRecord(kTestGeoid, u"G", "G"));
  for (int n = 1; n <= 999; ++n)
    crowded.AddRecord(new PlainRecord(kTestGeoid, u"x", ("G (" + std::to_string(n) + ")").c_str()));
  PlainRecord record(kTestGeoid, u"G", "G");
  EXPECT_FALSE(tKartlibDatabase::MakeNamesUnique(crowded, record));
  // On failure the record keeps the name it came with.
  EXPECT_EQ(Text(record.exportName), "G");
}

TEST_F(DatabaseTest, DependantsOfEllipsoidsDatumsGeoidsAndZones) {
  // From own the search goes to userDatum, and from there to zone and latLongSite; from geoid it
  // goes to userZone and on to site.
  tValueDynamicArray given;
  given.Add(own);
  given.Add(geoid);
  const DependantLists lists = database.CollectDependants(given);
  std::vector<std::pair<tKartlibDatabaseRecord*, tKartlibDatabaseRecord*>> pairs;
  // The two lists run in parallel: causes[i] is the record that brought in records[i], and null
  // for a record that was given.
  for (uint32_t i = 0; i < lists.records.GetCount(); ++i) pairs.emplace_back(lists.records[i], lists.causes[i]);
  const std::vector<std::pair<tKartlibDatabaseRecord*, tKartlibDatabaseRecord*>> expected = {
      {own, nullptr},        {geoid, nullptr},       {userDatum, own}, {zone, userDatum},
      {userZone, geoid},     {site, userZone},       {latLongSite, userDatum}};
  // Both sides are sorted, so the test fixes the pairs and leaves the order of the search open.
  std::vector<std::pair<tKartlibDatabaseRecord*, tKartlibDatabaseRecord*>> sortedPairs = pairs, sortedExpected = expected;
  std::sort(sortedPairs.begin(), sortedPairs.end());
  std::sort(sortedExpected.begin(), sortedExpected.end());
  EXPECT_EQ(sortedPairs, sortedExpected);
}

TEST_F(DatabaseTest, DeletingLeavesSystemRecordsAndAsksOnce) {
  int asked = 0;
  // The comma operator counts the call and then yields 1 as the answer.
  auto yes = [&](const DependantLists&, void*) { return ++asked, 1; };
  tValueDynamicArray list;
  list.Add(systemDatum);
  list.Add(systemGroup);
  // A null entry in the list has to be tolerated.
  list.Add(nullptr);
  const uint32_t before = database.GetRecordCount();
  EXPECT_EQ(database.DeleteRecords(list, yes, nullptr), 1);
  EXPECT_EQ(asked, 1);
  // Not even zone is gone, though it is a user record that refers to systemGroup: a system record
  // that stays does not take its dependants with it.
  EXPECT_EQ(database.GetRecordCount(), before);
  // A refusal deletes nothing.
  tValueDynamicArray groups;
  groups.Add(userGroup);
  EXPECT_EQ(database.DeleteRecords(groups, [](const DependantLists&, void*) { return 0; }, nullptr), 0);
  EXPECT_EQ(database.GetRecordCount(), before);
}

TEST_F(DatabaseTest, DeletingAGroupDeletesItsZonesAndTheirSites) {
  tValueDynamicArray list;
  list.Add(userGroup);
  list.Add(userZone);  // named as well: destroyed once
  DependantLists shown;
  // The callback copies the lists before anything is deleted. Its answer 7 comes back unchanged
  // from DeleteRecords, so a caller can tell different kinds of consent apart.
  EXPECT_EQ(database.DeleteRecords(list, [&](const DependantLists& lists, void*) { return shown = lists, 7; }, nullptr), 7);
  // The site was not named in the list; it comes in through userZone. It has left the database by
  // now, so its pointer serves merely as a value to search for.
  EXPECT_TRUE(shown.records.Contains(site));
  EXPECT_EQ(database.GetZonesOfGroup(userGroup).GetCount(), 0u);
  EXPECT_EQ(database.GetSites().GetCount(), 1u);
  EXPECT_EQ(database.GetSites()[0], latLongSite);
  EXPECT_EQ(database.GetZoneGroups().GetCount(), 1u);
}

// ---- the upgrade -------------------------------------------------------------------------------

class UpgradeTest : public DatabaseTest {
 protected:
  // The newer system database: the same system records but the group, one datum changed.
  void FillNewer(bool keepGroup, bool changeDatum) {
    // The numbers 1, 0x2A and 0x300 are those of the fixture, since system records are matched by
    // number. Without the group, number 0x300 counts as removed.
    auto* newWgs = new PlainRecord(kTestEllipsoid, u"WGS 1984", "WGS84", true, 1);
    newer.AddRecord(newWgs);
    auto* datum = new TestDatum(u"ETRS", "ETRS89", true, 0x2A);
    datum->ellipsoid.record = newWgs;
    if (changeDatum) datum->description = u"changed";
    newer.AddRecord(datum);
    if (keepGroup) newer.AddRecord(new PlainRecord(kTestGroup, u"UTM", "UTM", true, 0x300));
  }
  TestDatabase newer;
  // Names of the questions in the order they were asked, so a test can check both which came and
  // which did not.
  std::vector<std::string> calls;
  // Makes a callback that notes its name and gives a fixed answer: 0 refuses, 1 agrees.
  RecordConfirmer Confirm(const char* name, int answer) {
    return [this, name, answer](const DependantLists&, void*) { return calls.push_back(name), answer; };
  }
};

TEST_F(UpgradeTest, NothingRemovedAsksOnlyAboutChanges) {
  FillNewer(true, true);
  // Hiding is a setting in the old database; it has to reach the newer definition of the same
  // record, as checked below.
  systemDatum->isHidden = 1;
  ASSERT_TRUE(database.Upgrade(newer, Confirm("removed", 1), Confirm("changed", 1), nullptr));
  EXPECT_EQ(calls, std::vector<std::string>{"changed"});
  tKartlibDatabaseRecord* carried = nullptr;
  ASSERT_TRUE(newer.FindRecordByKey(systemDatum->GetKey(), carried));
  EXPECT_TRUE(carried->IsHidden());
  // Every user record came over, each once, with references into the new database.
  EXPECT_EQ(newer.GetEllipsoids().GetCount(), 2u);
  EXPECT_EQ(newer.GetSites().GetCount(), 2u);
  for (uint32_t i = 0; i < newer.GetRecordCount(); ++i) {
    tKartlibDatabaseRecord* record = newer.GetRecord(i);
    for (RecordRole role : {RecordRole::kEllipsoid, RecordRole::kDatum, RecordRole::kGeoid, RecordRole::kZoneGroup,
                            RecordRole::kZone}) {
      tKartlibDatabaseRecord* referenced = record->Referenced(role);
      if (referenced) {
        // The index is -1 if the reference still points at a record of the old database, which
        // would dangle once that database is gone.
        EXPECT_GE(newer.GetTypeCode(referenced->GetTypeCode()).IndexOf(referenced), 0) << Text(record->GetKey());
      }
    }
  }
  EXPECT_EQ(newer.GetFormatVersion(), database.GetFormatVersion());
}

TEST_F(UpgradeTest, ARefusedChangeStopsTheUpgrade) {
  FillNewer(true, true);
  EXPECT_FALSE(database.Upgrade(newer, Confirm("removed", 1), Confirm("changed", 0), nullptr));
  // Just the ellipsoid, datum and group from FillNewer: after a refusal no user record has been
  // copied.
  EXPECT_EQ(newer.GetRecordCount(), 3u);
}

TEST_F(UpgradeTest, RemovedRecordsWithDependantsAreAskedAboutAndKeptAsUserRecords) {
  FillNewer(false, false);  // the system zone group is gone; the zone on it depends on it
  ASSERT_TRUE(database.Upgrade(newer, Confirm("removed", 1), Confirm("changed", 1), nullptr));
  EXPECT_EQ(calls, (std::vector<std::string>{"removed", "changed"}));
  // The record in the old database is itself turned into a user record, which lets it come over
  // together with the zone that needs it.
  EXPECT_FALSE(systemGroup->IsSystem());
  const tValueDynamicArray groups = newer.GetZoneGroups();
  ASSERT_EQ(groups.GetCount(), 2u);
  tKartlibDatabaseRecord* carriedZone = nullptr;
  // Both zones are called Z32, so the wanted one is recognised by the export name of its group.
  for (uint32_t i = 0; i < newer.GetZones().GetCount(); ++i)
    if (newer.GetZones()[i]->Referenced(RecordRole::kZoneGroup)->exportName == tString("UTM")) carriedZone = newer.GetZones()[i];
  ASSERT_NE(carriedZone, nullptr);
  EXPECT_FALSE(carriedZone->Referenced(RecordRole::kZoneGroup)->IsSystem());
}

TEST_F(UpgradeTest, ARefusedRemovalStopsTheUpgrade) {
  FillNewer(false, false);
  EXPECT_FALSE(database.Upgrade(newer, Confirm("removed", 0), Confirm("changed", 1), nullptr));
  // The question about removals comes first, and refusing it means the one about changes is not
  // asked.
  EXPECT_EQ(calls, std::vector<std::string>{"removed"});
  EXPECT_TRUE(systemGroup->IsSystem());
}

TEST_F(UpgradeTest, ALatLongSiteWhoseDatumChangedGetsACopyOfItsDatum) {
  // The site's datum is the system datum, which the newer database defines otherwise.
  latLongSite->datum.record = systemDatum;
  FillNewer(true, true);
  ASSERT_TRUE(database.Upgrade(newer, Confirm("removed", 1), Confirm("changed", 1), nullptr));
  tKartlibDatabaseRecord* carried = nullptr;
  ASSERT_TRUE(newer.FindRecordByKey(latLongSite->GetKey(), carried));
  tKartlibDatabaseRecord* datum = carried->Referenced(RecordRole::kDatum);
  ASSERT_NE(datum, nullptr);
  EXPECT_NE(datum, systemDatum);
  EXPECT_FALSE(datum->IsSystem());
  // The site's datum must be a record of the newer database, not merely an object the site points
  // to.
  EXPECT_GE(newer.GetDatums().IndexOf(datum), 0);
  EXPECT_TRUE(datum->description.IsEmpty());  // the definition the site was made with
}

TEST_F(UpgradeTest, OnePreferredMethodPerDatum) {
  FillNewer(true, false);
  // A second method for the same datum: it shares the export name LOCAL with userDatum, and the
  // preferred mark sits on this one.
  auto* second = new TestDatum(u"Local", "LOCAL");
  second->ellipsoid.record = own;
  second->isPreferredMethod = 1;
  database.AddRecord(second);
  userDatum->isPreferredMethod = 0;
  systemDatum->isPreferredMethod = 1;
  ASSERT_TRUE(database.Upgrade(newer, Confirm("removed", 1), Confirm("changed", 1), nullptr));
  int preferred = 0;
  const tValueDynamicArray datums = newer.GetDatums();
  for (uint32_t i = 0; i < datums.GetCount(); ++i) {
    auto* datum = static_cast<tDatumConversionRecord*>(datums[i]);
    if (datum->exportName == tString("ETRS89")) {
      // ETRS89 has a single method, so there is nothing to prefer and the mark set above must not
      // be carried over.
      EXPECT_EQ(datum->isPreferredMethod, 0);  // alone
    }
    // Adds up the marks of the LOCAL methods: 0 would mean that the choice was lost, 2 that both
    // claim it.
    if (datum->exportName == tString("LOCAL")) preferred += datum->isPreferredMethod;
  }
  EXPECT_EQ(preferred, 1);
}

}  // namespace
