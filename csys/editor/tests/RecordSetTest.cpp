// Record sets: what a copy holds, the clipboard's bytes, reading them back and pasting.

#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "csys/database/AppManager.h"
#include "csys/database/ComText.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/ZoneKinds.h"
#include "csys/database/ZoneRecord.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/editor/program/EditorWindow.h"
#include "csys/editor/program/ItemDialogs.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/program/RecordSets.h"
#include "csys/editor/tests/EditorTestSupport.h"
#include "csys/geodetic/base/Stream.h"
#include "platform/testing/TestSupport.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Wnd.h"

namespace kartdb_editor_test {
namespace {

using ::testing::ElementsAre;
using marvek::ui::DialogDriver;

// Gives a set up through its own Release instead of delete, so that Held can be used like a plain
// unique_ptr and also frees the set when an assertion leaves the test early.
template <class S>
struct SetDeleter {
  void operator()(S* set) const { set->Release(); }
};
template <class S>
using Held = std::unique_ptr<S, SetDeleter<S>>;

// Writes each value as four bytes, lowest first, whatever the byte order of the machine:
// 0x10000000 becomes 00 00 00 10. Expected blocks are built with it.
std::vector<uint8_t> Le32(std::initializer_list<uint32_t> values) {
  std::vector<uint8_t> bytes;
  for (uint32_t v : values)
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(v >> shift));
  return bytes;
}

// Takes the first vector by value, so the caller's own copy stays as it was.
std::vector<uint8_t> Append(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One database document: two ellipsoids, a datum on the first, a geoid, a group "UTM" with two
// systems on the datum and geoid, and a group "Local" with one system without datum.
struct Database {
  // `twoMethods`: the datum has a seven-parameter transformation besides its Molodensky one.
  explicit Database(bool twoMethods = false) {
    document.database = std::make_unique<tKartlibDatabase>();
    auto* db = document.database.get();
    grs = new tEllipsoidRecord(tWString(u"GRS 1980"), tString("GRS80"), false, -1, 6378137.0, 298.257222101);
    db->AddRecord(grs);
    db->AddRecord(new tEllipsoidRecord(tWString(u"Bessel"), tString("BESSEL"), false, -1, 6377397.155, 299.1528128));
    datum = new tMolodenskyRecord(tWString(u"ETRS 1989"), tString("ETRS89"), false, -1);
    // Set before any copying takes place: this reference is what brings the ellipsoid along when
    // the datum, or a system on it, is copied.
    datum->ellipsoid.record = grs;
    db->AddRecord(datum);
    if (twoMethods) {
      // It has the same name and export name as the Molodensky record, so both fall into one datum
      // group; PastingDatumTransformations relies on finding them together at index 0.
      sevenParameters = new tSevenParameterRecord(tWString(u"ETRS 1989"), tString("ETRS89"), false, -1);
      sevenParameters->ellipsoid.record = grs;
      db->AddRecord(sevenParameters);
    }
    geoid = new tGeoidGridRecord(tWString(u"EGM"), tString("EGM"), false, -1);
    db->AddRecord(geoid);
    utm = new tZoneGroupRecord(tWString(u"UTM"), tString("UTM"), false, -1);
    db->AddRecord(utm);
    db->AddRecord(Zone(u"Zone 31", "UTM31", utm, datum, geoid));
    db->AddRecord(Zone(u"Zone 32", "UTM32", utm, datum, geoid));
    auto* local = new tZoneGroupRecord(tWString(u"Local"), tString("LOCAL"), false, -1);
    db->AddRecord(local);
    db->AddRecord(Zone(u"Site grid", "SITEGRID", local, nullptr, nullptr));
    document.openMode = 1;
    // Runs after the last record is added, because Wrapper() and Group() find only what has been
    // wrapped by then.
    document.BuildRecordWrappers();
  }
  // Returns a record that belongs to no database yet: the caller adds it to one or keeps it in a
  // unique_ptr. Group, datum and geoid may each be null, which makes a system without that
  // reference.
  static tKartlibDatabaseRecord* Zone(const char16_t* name, const char* exportName, tKartlibDatabaseRecord* group,
                                      tKartlibDatabaseRecord* datum, tKartlibDatabaseRecord* geoid) {
    ZoneCommonValues common;
    common.name = tWString(name);
    common.exportName = tString(exportName);
    common.zoneGroup = group;
    auto* zone = new tTransverseMercatorZoneRecord(common, 0.0, 0.15, 0.0, 500000.0, 0.9996);
    zone->datum.record = datum;
    if (geoid) zone->SetReference(RecordRole::kGeoid, geoid);
    return zone;
  }
  CKARTDBRecord* Wrapper(const tKartlibDatabaseRecord* record) const { return document.WrapperOf(record); }
  // Searches by display name and answers nullptr when there is no such group. The index of a group
  // is not assumed, so tests stay independent of the order of the wrappers.
  CKARTDBZoneGroupRecord* Group(const char16_t* name) const {
    for (int i = 0; i < document.zoneGroupWrappers.GetCount(); ++i)
      if (document.zoneGroupWrappers[i]->GetDisplayName() == tWString(name))
        return static_cast<CKARTDBZoneGroupRecord*>(document.zoneGroupWrappers[i]);
    return nullptr;
  }

  CKARTDBDoc2 document;
  tEllipsoidRecord* grs = nullptr;
  tMolodenskyRecord* datum = nullptr;
  tSevenParameterRecord* sevenParameters = nullptr;
  tGeoidGridRecord* geoid = nullptr;
  tZoneGroupRecord* utm = nullptr;
};

class RecordSetTest : public EditorTest {
 protected:
  // The names of a set's list chosen by kind code.
  static std::vector<std::u16string> Names(CDependantRecordSet& set, int32_t code) {
    set.SelectKindList(code);
    std::vector<std::u16string> names;
    for (int i = 0; i < set.GetCount(); ++i) names.emplace_back(set.GetRecord(i, false)->GetDisplayName().GetString());
    return names;
  }
  // Returns an empty vector when the format is not on the clipboard, which is how the tests check
  // that a format was not offered.
  static std::vector<uint8_t> Clipboard(unsigned format) {
    std::vector<uint8_t> bytes;
    // EXPECT and not ASSERT: an ASSERT returns without a value and does not compile in a function
    // that returns one.
    EXPECT_TRUE(::OpenClipboard(nullptr));
    ::GetClipboardBytes(format, bytes);
    ::CloseClipboard();
    return bytes;
  }

  // Built anew for each test, so a test may hide, rename or delete its records without touching
  // the next one.
  Database source;
};

TEST_F(RecordSetTest, ACopyHoldsTheSelectionWithWhatItDependsOnEachOnce) {
  CKARTDBZoneGroupRecord* utm = source.Group(u"UTM");
  ASSERT_NE(utm, nullptr);
  ASSERT_EQ(utm->zones.GetCount(), 2);
  // Two systems of one group: one group, the shared datum, ellipsoid and geoid once.
  Held<CDependantRecordSet> zones(new CDependantRecordSet(&source.document, {utm->zones[0], utm->zones[1]}));
  EXPECT_EQ(zones->GetLeadRecord(), utm->zones[0]);
  EXPECT_THAT(Names(*zones, 0x60000000), ElementsAre(u"Zone 31", u"Zone 32"));
  EXPECT_THAT(Names(*zones, 0x50000000), ElementsAre(u"UTM"));
  EXPECT_THAT(Names(*zones, 0x10000000), ElementsAre(u"GRS 1980"));
  EXPECT_THAT(Names(*zones, 0x20000000), ElementsAre(u"EGM"));
  ASSERT_EQ(Names(*zones, 0x40000000).size(), 1u);
  // Reads from the datum list that the Names call one line above left selected. The pointer
  // comparison shows that a copied set refers to the document's own record and not to a duplicate.
  EXPECT_EQ(zones->GetRecord(0, false)->record, source.datum);
  EXPECT_THAT(Names(*zones, 0), ElementsAre());
  // The previous check left an empty list selected. Choosing the systems again gives the next line
  // something to keep: a count of 2 can only come from this list.
  zones->SelectKindList(0x60000000);
  zones->SelectKindList(0x70000000);  // no list of its own: the current one stays
  EXPECT_EQ(zones->GetCount(), 2);
  // The text lists sites, systems, groups, datums, geoids, ellipsoids, a key a line.
  std::string text;
  zones->AppendText(text);
  // Nothing in this selection is a site, so the text begins with the two systems. Keys are taken
  // from the records, so the test fixes their order and line ends but not their wording.
  std::string expected;
  for (const tKartlibDatabaseRecord* r : std::initializer_list<const tKartlibDatabaseRecord*>{
           utm->zones[0]->record, utm->zones[1]->record, source.utm, source.datum, source.geoid, source.grs})
    expected += std::string(r->GetKey().GetString()) + "\n";
  EXPECT_EQ(text, expected);

  // A datum group: its transformations and their ellipsoids, not the group; the group leads.
  CKARTDBRecord* datumGroup = source.document.datumGroupWrappers[0];
  Held<CDependantRecordSet> datums(new CDependantRecordSet(&source.document, {datumGroup}));
  EXPECT_EQ(datums->GetLeadRecord(), datumGroup);
  EXPECT_THAT(Names(*datums, 0x10000000), ElementsAre(u"GRS 1980"));
  EXPECT_EQ(Names(*datums, 0x40000000).size(), 1u);
  EXPECT_THAT(Names(*datums, 0x50000000), ElementsAre());
}

TEST_F(RecordSetTest, TheClipboardBlocksByteForByte) {
  CKARTDBRecord* grs = source.Wrapper(source.grs);
  ASSERT_TRUE(source.document.CopyRecords({grs}));
  // The version block is eight bytes: the format version and then the upgrade level.
  // AcceptsVersion reads the same layout on the pasting side.
  EXPECT_EQ(Clipboard(::RegisterClipboardFormat(u"KARTDB Version")),
            Le32({tKartlibDatabase::kCurrentFormatVersion, source.document.GetDatabase()->GetUpgradeLevel()}));
  const std::string key = source.grs->GetKey().GetString();
  std::vector<uint8_t> text(key.begin(), key.end());
  text.push_back('\n');
  // The text ends with a NUL after the last line feed, and that NUL is part of the stored bytes:
  // one key of n characters gives n + 2 bytes.
  text.push_back(0);
  EXPECT_EQ(Clipboard(kClipboardTextFormat), text);
  std::vector<uint8_t> wide;
  // A zero after each byte gives UTF-16 with the low byte first. This equals the wide text as long
  // as the keys hold plain ASCII characters.
  for (uint8_t c : text) {
    wide.push_back(c);
    wide.push_back(0);
  }
  EXPECT_EQ(Clipboard(CF_UNICODETEXT), wide) << "the keys as wide text, NUL included";
  tDynamicMemoryOutputStream form(64);
  source.grs->Write(form);
  // A list is a 32-bit count followed by its records, each made of an id, a kind code and the form
  // that Write produces. One ellipsoid therefore takes 12 bytes plus its own form.
  const std::vector<uint8_t> expected = Append(Le32({1, static_cast<uint32_t>(RecordIdOf(source.grs)), 0x10000000}),
                                               std::vector<uint8_t>(form.GetBuffer(), form.GetBuffer() + form.GetLength()));
  EXPECT_EQ(Clipboard(::RegisterClipboardFormat(u"KARTDBEllipsoid")), expected);
  EXPECT_TRUE(Clipboard(::RegisterClipboardFormat(u"KARTDBZone")).empty()) << "one record format";

  // A system: six lists; its datum reference is the datum's identity in the bytes.
  CKARTDBZoneGroupRecord* utm = source.Group(u"UTM");
  // The second copy replaces the first, which is why the ellipsoid format, filled a moment ago, is
  // expected to be empty below.
  ASSERT_TRUE(source.document.CopyRecords({utm->zones[0]}));
  const std::vector<uint8_t> zoneBytes = Clipboard(::RegisterClipboardFormat(u"KARTDBZone"));
  ASSERT_GE(zoneBytes.size(), 12u);
  // Although a system was copied, the block starts with the ellipsoid list: a record's
  // dependencies are written ahead of it. Twelve bytes cover that list's count and the id and kind
  // code of its first record.
  EXPECT_EQ(std::vector<uint8_t>(zoneBytes.begin(), zoneBytes.begin() + 12),
            Le32({1, static_cast<uint32_t>(RecordIdOf(source.grs)), 0x10000000}));
  EXPECT_TRUE(Clipboard(::RegisterClipboardFormat(u"KARTDBEllipsoid")).empty());
  // The document's own records keep their references as they were.
  EXPECT_EQ(source.datum->ellipsoid.record, source.grs);
}

TEST_F(RecordSetTest, BytesReadBackAreTheRecordsWithTheirReferencesTied) {
  CKARTDBZoneGroupRecord* utm = source.Group(u"UTM");
  Held<CDependantRecordSet> copied(new CDependantRecordSet(&source.document, {utm}));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(copied->RenderData(::RegisterClipboardFormat(u"KARTDBZoneGroup"), bytes));
  // A refused format must also leave the vector alone: the same bytes are read back below, and a
  // cleared or partly filled vector would fail there.
  EXPECT_FALSE(copied->RenderData(::RegisterClipboardFormat(u"KARTDBEllipsoid"), bytes));
  Database target;
  Held<CDependantRecordSet> read(new CDependantRecordSet(bytes, &target.document));
  // The lead is the wrapper that was selected for copying; a set made from bytes has no selection
  // and so no lead.
  EXPECT_EQ(read->GetLeadRecord(), nullptr);
  EXPECT_THAT(Names(*read, 0x50000000), ElementsAre(u"UTM"));
  // Index 0 of the group list, which the Names call above left selected. GetZoneCount and GetZone
  // reach the systems without changing that selection.
  auto* group = static_cast<CKARTDBZoneGroupRecord*>(read->GetRecord(0, false));
  ASSERT_EQ(read->GetZoneCount(), 2);
  ASSERT_EQ(group->zones.GetCount(), 2) << "each system joined to its group";
  read->SelectKindList(0x40000000);
  ASSERT_EQ(read->GetCount(), 1);
  tKartlibDatabaseRecord* datum = read->GetRecord(0, false)->record;
  read->SelectKindList(0x10000000);
  tKartlibDatabaseRecord* ellipsoid = read->GetRecord(0, false)->record;
  EXPECT_TRUE(ellipsoid->IsEquivalent(*source.grs, false, true));
  // The target database holds an equal ellipsoid of its own, yet the datum must point to the one
  // read with it. References are tied within the set first; matching with the document is left to
  // the paste.
  EXPECT_EQ(datum->Referenced(RecordRole::kEllipsoid), ellipsoid);
  for (int i = 0; i < 2; ++i) {
    CKARTDBRecord* zone = read->GetZone(i, false);
    // Until a paste takes them over, the records read belong to their wrappers. After a paste the
    // other tests expect 0 here, as the database then holds the record.
    EXPECT_EQ(zone->ownsRecord, 1);
    // The membership is checked from both ends: the group lists the system, the system's wrapper
    // names the group, and the record itself refers to the group's record.
    EXPECT_EQ(static_cast<CKARTDBZoneRecord*>(zone)->ownerGroup, group);
    EXPECT_EQ(zone->record->Referenced(RecordRole::kDatum), datum);
    EXPECT_EQ(zone->record->Referenced(RecordRole::kZoneGroup), group->record);
    EXPECT_NE(zone->record->Referenced(RecordRole::kGeoid), nullptr);
    EXPECT_TRUE(zone->record->IsEquivalent(*utm->zones[i]->record, false, false));
    EXPECT_EQ(zone->GetDisplayName(), utm->zones[i]->GetDisplayName());
  }
}

TEST_F(RecordSetTest, ShortBlocksAndUnknownCodesReadNothing) {
  CKARTDBZoneGroupRecord* utm = source.Group(u"UTM");
  Held<CDependantRecordSet> copied(new CDependantRecordSet(&source.document, {utm}));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(copied->RenderData(::RegisterClipboardFormat(u"KARTDBZoneGroup"), bytes));
  // Cuts the block at each length from 0 up to one byte short. As none of them may be read, the
  // format has no optional tail, and a cut inside a record must be noticed just like one between
  // two lists.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    try {
      Held<CDependantRecordSet> read(new CDependantRecordSet(part, &source.document));
      // Reached only when the constructor did not throw. ADD_FAILURE records the length and lets
      // the loop go on, so one run shows all the lengths that fail.
      ADD_FAILURE() << "a block cut at " << cut << " was read";
    } catch (const RecordSetReadError& error) {
      EXPECT_EQ(error.kind, RecordSetReadError::Kind::kTruncated) << cut;
    }
  }
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    RecordSetReadError::Kind kind;
  };
  // The first two blocks stop right after the kind code. They must give kUnknownCode and not
  // kTruncated, so the code has to be judged before the record's form is read. 0xFFFFFFFF is -1 as
  // a signed count.
  const Case cases[] = {
      {"a kind code that names no record", Le32({1, 7, 0x30000000}), RecordSetReadError::Kind::kUnknownCode},
      {"a site code of no stored kind", Le32({1, 7, 0x70000004}), RecordSetReadError::Kind::kUnknownCode},
      {"a negative count", Le32({0xFFFFFFFF}), RecordSetReadError::Kind::kTruncated},
      {"nothing", {}, RecordSetReadError::Kind::kTruncated},
  };
  for (const Case& c : cases) {
    try {
      Held<CSimpleRecordSet> read(new CSimpleRecordSet(c.bytes, &source.document));
      ADD_FAILURE() << c.what;
    } catch (const RecordSetReadError& error) {
      EXPECT_EQ(error.kind, c.kind) << c.what;
    }
  }
}

TEST_F(RecordSetTest, AReferenceToARecordOfAnotherKindArrivesAsNone) {
  // A foreign block whose system names the ellipsoid as its datum.
  tDynamicMemoryOutputStream stream(512);
  stream.WriteLong(1);  // ellipsoids
  stream.WriteLong(70);
  stream.WriteLong(0x10000000);
  source.grs->Write(stream);
  stream.WriteLong(0);  // geoid models
  stream.WriteLong(0);  // datum transformations
  stream.WriteLong(1);  // coordinate systems
  stream.WriteLong(71);
  stream.WriteLong(0x60000010);
  std::unique_ptr<tKartlibDatabaseRecord> zone(Database::Zone(u"Odd", "ODD", nullptr, nullptr, nullptr));
  // The reference holds no record, just the number 70, which is the id given to the ellipsoid
  // above. The ids 70 and 71 are arbitrary; what matters is that this one matches.
  static_cast<tZoneRecord*>(zone.get())->datum.index = 70;
  zone->Write(stream);
  for (int i = 0; i < 2; ++i) stream.WriteLong(0);  // groups, sites
  const std::vector<uint8_t> bytes(stream.GetBuffer(), stream.GetBuffer() + stream.GetLength());
  Held<CDependantRecordSet> read(new CDependantRecordSet(bytes, &source.document));
  ASSERT_EQ(read->GetZoneCount(), 1);
  // The set as a whole is still read. Keeping the ellipsoid here would hand it to code that takes
  // a datum, so the reference is dropped instead.
  EXPECT_EQ(read->GetZone(0, false)->record->Referenced(RecordRole::kDatum), nullptr);
}

// A pasted block (any program of the session may fill the clipboard) whose list holds a record
// of another kind is refused as a whole: each list's users take its records for their kind.
TEST_F(RecordSetTest, ARecordOfAnotherKindInAListIsAReadError) {
  std::unique_ptr<tKartlibDatabaseRecord> zone(Database::Zone(u"Odd", "ODD", nullptr, nullptr, nullptr));
  // `lists` lists, the record with its code in the one at `at`, the others empty.
  auto block = [](int lists, int at, int32_t code, const tKartlibDatabaseRecord& record) {
    tDynamicMemoryOutputStream stream(512);
    for (int i = 0; i < lists; ++i) {
      stream.WriteLong(i == at ? 1 : 0);
      if (i != at) continue;
      stream.WriteLong(70);
      stream.WriteLong(code);
      record.Write(stream);
    }
    return std::vector<uint8_t>(stream.GetBuffer(), stream.GetBuffer() + stream.GetLength());
  };
  // The dependant set's lists: ellipsoids, geoid models, datums, systems, groups, sites.
  for (int at = 1; at < 6; ++at) {
    SCOPED_TRACE(at);
    try {
      Held<CDependantRecordSet> read(new CDependantRecordSet(block(6, at, 0x10000000, *source.grs), &source.document));
      ADD_FAILURE() << "an ellipsoid was read into list " << at;
    } catch (const RecordSetReadError& error) {
      EXPECT_EQ(error.kind, RecordSetReadError::Kind::kWrongKind);
    }
  }
  const std::vector<uint8_t> systemAmongEllipsoids = block(6, 0, 0x60000010, *zone);
  // Both set classes are tried, since the simple set has a single list and the dependant set has
  // six. The object is dropped at once; what counts is that its constructor throws.
  for (bool simple : {false, true}) {
    try {
      if (simple)
        Held<CSimpleRecordSet>(new CSimpleRecordSet(block(1, 0, 0x60000010, *zone), &source.document));
      else
        Held<CDependantRecordSet>(new CDependantRecordSet(systemAmongEllipsoids, &source.document));
      ADD_FAILURE() << "a system was read as an ellipsoid, simple " << simple;
    } catch (const RecordSetReadError& error) {
      EXPECT_EQ(error.kind, RecordSetReadError::Kind::kWrongKind);
    }
  }
  // The system in its own list reads.
  Held<CDependantRecordSet> read(new CDependantRecordSet(block(6, 3, 0x60000010, *zone), &source.document));
  EXPECT_EQ(read->GetZoneCount(), 1);
}

TEST_F(RecordSetTest, PastingEllipsoids) {
  CKARTDBRecord* grs = source.Wrapper(source.grs);
  CKARTDBRecord* bessel = source.document.ellipsoidWrappers[1];
  Held<CSimpleRecordSet> copied(new CSimpleRecordSet(&source.document, {grs, bessel}));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(copied->RenderData(::RegisterClipboardFormat(u"KARTDBEllipsoid"), bytes));

  // Into the same document: every record is there already; a hidden one is listed again.
  grs->SetHidden(true);
  const uint32_t before = source.document.database->GetRecordCount();
  EXPECT_EQ(source.document.PasteRecordSet(&source.document.ellipsoidWrappers, bytes), 1);
  // The database count and the wrapper count are checked separately, because a duplicate could
  // appear in the list without being stored, or be stored without being listed.
  EXPECT_EQ(source.document.database->GetRecordCount(), before);
  EXPECT_EQ(source.document.ellipsoidWrappers.GetCount(), 2);
  EXPECT_FALSE(grs->IsHidden());
  EXPECT_TRUE(source.document.IsModified());
  EXPECT_THAT(BoxTexts(), ElementsAre());

  // Into an empty document: both added as the user's own, found by their wrappers.
  CKARTDBDoc2 empty;
  empty.database = std::make_unique<tKartlibDatabase>();
  empty.openMode = 1;
  empty.BuildRecordWrappers();
  EXPECT_EQ(empty.PasteRecordSet(&empty.ellipsoidWrappers, bytes), 1);
  ASSERT_EQ(empty.ellipsoidWrappers.GetCount(), 2);
  EXPECT_EQ(empty.database->GetRecordCount(), 2u);
  for (int i = 0; i < 2; ++i) {
    CKARTDBRecord* pasted = empty.ellipsoidWrappers[i];
    // The wrapper has handed its record to the database. If it still counted as the owner, the
    // record would have two owners.
    EXPECT_EQ(pasted->ownsRecord, 0);
    EXPECT_TRUE(pasted->IsUserRecord());
    EXPECT_EQ(empty.WrapperOf(pasted->record), pasted);
  }

  // A record of the same name but other values asks for a new name; Cancel adds nothing and
  // still counts as pasted.
  auto* other = new tEllipsoidRecord(tWString(u"GRS 1980"), tString("GRS80"), false, -1, 6378000.0, 298.0);
  CKARTDBDoc2 third;
  third.database = std::make_unique<tKartlibDatabase>();
  third.database->AddRecord(other);
  third.openMode = 1;
  third.BuildRecordWrappers();
  DialogDriver driver;
  CString title;
  driver.Then([&](DialogDriver& d) {
    title = CWnd::FromHandle(d.Dialog())->GetWindowText();
    d.Tap(IDCANCEL);
  });
  // The copied set also holds Bessel, which has no conflict. The list still has one entry
  // afterwards, so cancelling the first record's rename stops the paste before Bessel is reached.
  EXPECT_EQ(third.PasteRecordSet(&third.ellipsoidWrappers, bytes), 1);
  EXPECT_EQ(title, u"Name Conflict - Rename New Ellipsoid Record.");
  EXPECT_EQ(third.ellipsoidWrappers.GetCount(), 1) << "the cancelled rename ends the paste";
  EXPECT_TRUE(third.IsModified());

  // Bytes that cannot be read: 285, nothing added.
  EXPECT_EQ(empty.PasteRecordSet(&empty.ellipsoidWrappers, Le32({1, 7, 0x10000000})), 0);
  CString failed;
  // The expected text is loaded by its id, so the test follows the resource when the wording
  // changes.
  failed.LoadString(CKARTDBDoc2::kTextPasteFailed);
  EXPECT_THAT(BoxTexts(), ElementsAre(failed));
  EXPECT_EQ(empty.ellipsoidWrappers.GetCount(), 2);
}

TEST_F(RecordSetTest, OnlyBytesOfTheSameVersionAndLevelArePasted) {
  const uint32_t version = tKartlibDatabase::kCurrentFormatVersion;
  const uint32_t level = source.document.GetDatabase()->GetUpgradeLevel();
  struct Case {
    std::vector<uint8_t> block;
    bool accepted;
  };
  // Both numbers must match exactly; a block that is merely newer in one of them is refused. The
  // last two blocks hold four bytes and none, and must be refused without reading past their end.
  const Case cases[] = {{Le32({version, level}), true},
                        {Le32({version, level + 1}), false},
                        {Le32({version + 1, level}), false},
                        {Le32({version}), false},
                        {{}, false}};
  for (const Case& c : cases) EXPECT_EQ(source.document.AcceptsVersion(c.block), c.accepted) << c.block.size();
}

// Gives the bytes a copy would put on the clipboard without using the clipboard. EXPECT is used
// because the function returns a value; after a failure the test goes on with whatever RenderData
// left.
std::vector<uint8_t> Rendered(CKARTDBDoc2& document, const std::vector<CKARTDBRecord*>& records,
                              const char16_t* format) {
  Held<CDependantRecordSet> set(new CDependantRecordSet(&document, records));
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(set->RenderData(::RegisterClipboardFormat(format), bytes));
  return bytes;
}

// The caller owns the result and puts it into a unique_ptr. The wrappers are built even though the
// database is empty, so that the document is set up in the same way as a filled one.
CKARTDBDoc2* EmptyDocument() {
  auto* document = new CKARTDBDoc2;
  document->database = std::make_unique<tKartlibDatabase>();
  document->openMode = 1;
  document->BuildRecordWrappers();
  return document;
}

TEST_F(RecordSetTest, PastingGroupsWithTheirSystems) {
  CKARTDBZoneGroupRecord* utm = source.Group(u"UTM");
  // Rendered before anything is changed. The same bytes are pasted twice, the second time after
  // their group has been deleted from the document.
  const std::vector<uint8_t> bytes = Rendered(source.document, {utm}, u"KARTDBZoneGroup");

  // Into the same document: everything is there already; what the data needs is listed again.
  source.Wrapper(source.grs)->SetHidden(true);
  const uint32_t before = source.document.database->GetRecordCount();
  EXPECT_EQ(source.document.PasteDependantRecordSet(&source.document.zoneGroupWrappers, bytes), 1);
  EXPECT_EQ(source.document.database->GetRecordCount(), before);
  EXPECT_EQ(source.document.zoneGroupWrappers.GetCount(), 2);
  // The group is matched and so are its systems one by one: a paste that merged by group name
  // alone could leave four systems here.
  EXPECT_EQ(utm->zones.GetCount(), 2);
  EXPECT_FALSE(source.Wrapper(source.grs)->IsHidden());
  EXPECT_TRUE(source.document.IsModified());
  EXPECT_THAT(BoxTexts(), ElementsAre());

  // The group deleted after the copy: the bytes still bring it whole into another document.
  DialogDriver confirm;
  // Deleting asks for confirmation, so the answer has to be queued before DeleteRecord is called.
  confirm.Then([](DialogDriver& d) { d.Tap(IDOK); });
  ASSERT_NE(source.document.DeleteRecord(utm), 0);
  std::unique_ptr<CKARTDBDoc2> other(EmptyDocument());
  EXPECT_EQ(other->PasteDependantRecordSet(&other->zoneGroupWrappers, bytes), 1);
  // Bessel and the group "Local" do not arrive, because nothing in "UTM" depends on them.
  EXPECT_EQ(other->database->GetRecordCount(), 6u) << "ellipsoid, datum, geoid, group, two systems";
  ASSERT_EQ(other->zoneGroupWrappers.GetCount(), 1);
  auto* group = static_cast<CKARTDBZoneGroupRecord*>(other->zoneGroupWrappers[0]);
  ASSERT_EQ(group->zones.GetCount(), 2);
  ASSERT_EQ(other->datumGroupWrappers.GetCount(), 1);
  auto* datums = static_cast<CKARTDBDatumGroupRecord*>(other->datumGroupWrappers[0]);
  ASSERT_EQ(datums->members.GetCount(), 1);
  tKartlibDatabaseRecord* datum = datums->members[0]->record;
  // The references are compared with the other document's own records. A reference left pointing
  // into the read set would be equal in value but would not be this pointer.
  EXPECT_EQ(datum->Referenced(RecordRole::kEllipsoid), other->ellipsoidWrappers[0]->record);
  for (int i = 0; i < 2; ++i) {
    CKARTDBRecord* zone = group->zones[i];
    EXPECT_EQ(zone->ownsRecord, 0);
    EXPECT_EQ(other->WrapperOf(zone->record), zone);
    EXPECT_EQ(zone->record->Referenced(RecordRole::kDatum), datum);
    EXPECT_EQ(zone->record->Referenced(RecordRole::kGeoid), other->geoidWrappers[0]->record);
    EXPECT_EQ(zone->record->Referenced(RecordRole::kZoneGroup), group->record);
  }
}

TEST_F(RecordSetTest, PastingSystemsIntoAGroup) {
  CKARTDBZoneGroupRecord* utm = source.Group(u"UTM");
  CKARTDBZoneGroupRecord* local = source.Group(u"Local");
  const std::vector<uint8_t> bytes = Rendered(source.document, {utm->zones[0]}, u"KARTDBZone");
  const uint32_t before = source.document.database->GetRecordCount();
  // Into its own group: the same system, nothing added.
  EXPECT_EQ(source.document.PasteZones(bytes, utm), 1);
  EXPECT_EQ(source.document.database->GetRecordCount(), before);
  EXPECT_EQ(utm->zones.GetCount(), 2);
  // Into another group: a new system there on the document's datum; nothing else added.
  EXPECT_EQ(source.document.PasteZones(bytes, local), 1);
  EXPECT_EQ(source.document.database->GetRecordCount(), before + 1);
  ASSERT_EQ(local->zones.GetCount(), 2);
  CKARTDBRecord* pasted = local->zones[1];
  EXPECT_EQ(pasted->GetDisplayName(), tWString(u"Zone 31"));
  EXPECT_EQ(pasted->record->Referenced(RecordRole::kZoneGroup), local->record);
  EXPECT_EQ(static_cast<CKARTDBZoneRecord*>(pasted)->ownerGroup, local);
  EXPECT_EQ(pasted->record->Referenced(RecordRole::kDatum), source.datum);
  EXPECT_EQ(source.document.zoneGroupWrappers.GetCount(), 2);
  // A rename refused: 285 and nothing more.
  DialogDriver driver;
  driver.Then([](DialogDriver& d) { d.Tap(IDCANCEL); });
  source.document.WrapperOf(utm->zones[0]->record)->record->name = tWString(u"Zone 31");
  // Taking the geoid from the Zone 31 pasted into "Local" makes it differ from the copied one
  // under the same name. The next paste therefore has a conflict and asks for a new name.
  static_cast<tTransverseMercatorZoneRecord*>(local->zones[1]->record)->SetReference(RecordRole::kGeoid, nullptr);
  // Cancelling gives 0 and a message here, unlike PasteRecordSet, which answers 1 after a
  // cancelled rename.
  EXPECT_EQ(source.document.PasteZones(bytes, local), 0);
  CString failed;
  failed.LoadString(CKARTDBDoc2::kTextPasteFailed);
  EXPECT_THAT(BoxTexts(), ElementsAre(failed));
  EXPECT_EQ(source.document.database->GetRecordCount(), before + 1);
}

TEST_F(RecordSetTest, GridCodesNeverSetTravelAsTheirDefaults) {
  // The database component answers 0 for codes a record never chose; every reader takes 1 and 3.
  CKARTDBZoneGroupRecord* utm = source.Group(u"UTM");
  auto* zone = static_cast<tZoneRecord*>(utm->zones[0]->record);
  // Only Zone 31 and the group get the zero codes, and Zone 31 is the system that is looked at
  // again after reading.
  zone->grid.SetDirectionCode(0);
  zone->grid.SetOrientationCode(0);
  static_cast<tZoneGroupRecord*>(utm->record)->parameters.SetDirectionCode(0);
  const std::vector<uint8_t> bytes = Rendered(source.document, {utm}, u"KARTDBZoneGroup");
  Held<CDependantRecordSet> read(new CDependantRecordSet(bytes, &source.document));
  ASSERT_EQ(read->GetZoneCount(), 2);
  const auto* readZone = static_cast<const tZoneRecord*>(read->GetZone(0, false)->record);
  EXPECT_EQ(readZone->grid.GetDirectionCode(), 1);
  EXPECT_EQ(readZone->grid.GetOrientationCode(), 3);
  // The defaults may go into the bytes but not into the open document, which would otherwise be
  // altered by a mere copy.
  EXPECT_EQ(zone->grid.GetDirectionCode(), 0) << "the document's record as it was";
  // They count as the same record when pasted back.
  const uint32_t before = source.document.database->GetRecordCount();
  // The document still holds 0 while the bytes carry 1 and 3. Without treating these as equal, the
  // paste would see a conflict and ask for a new name.
  EXPECT_EQ(source.document.PasteDependantRecordSet(&source.document.zoneGroupWrappers, bytes), 1);
  EXPECT_EQ(source.document.database->GetRecordCount(), before);
  EXPECT_THAT(BoxTexts(), ElementsAre());
  // A unit without a letter cannot travel: nothing is put on the clipboard.
  zone->grid.SetHorizontalUnits(11);
  // The failure of one system refuses the whole copy, although the group's other system could be
  // written.
  EXPECT_FALSE(source.document.CopyRecords({utm}));
}

TEST_F(RecordSetTest, SystemsDroppedOnTheSitesBecomeSites) {
  CKARTDBZoneGroupRecord* utm = source.Group(u"UTM");
  CKARTDBZoneGroupRecord* local = source.Group(u"Local");
  // One system with a datum and one without, in this order, so that the question comes up after a
  // system that needs none.
  const std::vector<uint8_t> bytes = Rendered(source.document, {utm->zones[0], local->zones[0]}, u"KARTDBZone");
  const uint32_t before = source.document.database->GetRecordCount();
  // The system without datum asks for the site's; Cancel adds nothing.
  {
    DialogDriver driver;
    driver.Then([](DialogDriver& d) { d.Tap(IDCANCEL); });
    EXPECT_EQ(source.document.PasteZonesAsSites(bytes), 0);
    CString failed;
    failed.LoadString(CKARTDBDoc2::kTextPasteFailed);
    EXPECT_THAT(BoxTexts(), ElementsAre(failed));
    // Zone 31 needed no answer, yet it is not added either: a cancelled question undoes the drop
    // as a whole, so no half-finished set of sites remains.
    EXPECT_EQ(source.document.database->GetRecordCount(), before);
    EXPECT_EQ(source.document.siteWrappers.GetCount(), 0);
  }
  CString asked;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
    // The dialog names the site it asks about. Seeing "Site grid" confirms that the question
    // belongs to the system without a datum and not to Zone 31.
    asked = d.Text(CSiteDatumDialog::kSiteName);
    d.Tap(IDOK);
  });
  EXPECT_EQ(source.document.PasteZonesAsSites(bytes), 1);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(asked, u"Site grid");
  ASSERT_EQ(source.document.siteWrappers.GetCount(), 2);
  EXPECT_EQ(source.document.database->GetRecordCount(), before + 2) << "the systems were there: two sites only";
  struct Expected {
    const char16_t* name;
    const tKartlibDatabaseRecord* zone;
    const tKartlibDatabaseRecord* ownDatum;
  };
  // Zone 31 brings its datum with it, so its site has none of its own. For "Site grid" the site
  // keeps the datum chosen in the dialog, here the database's only one, which OK accepts without a
  // selection.
  const Expected expected[] = {{u"Zone 31", utm->zones[0]->record, nullptr},
                               {u"Site grid", local->zones[0]->record, source.datum}};
  for (int i = 0; i < 2; ++i) {
    CKARTDBRecord* site = source.document.siteWrappers[i];
    auto* record = dynamic_cast<tZoneBasedSiteRecord*>(site->record);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, tWString(expected[i].name));
    EXPECT_EQ(record->exportName, expected[i].zone->exportName);
    // The site must refer to the system in the document and not to the copy read from the bytes,
    // which is why the pointers are compared.
    EXPECT_EQ(record->GetZone(), expected[i].zone);
    EXPECT_EQ(record->datum.record, expected[i].ownDatum);
    // Set for both sites, even for "Site grid", whose system has no geoid.
    EXPECT_EQ(record->useZoneGeoid, 1);
    EXPECT_TRUE(record->grid == static_cast<const tZoneRecord*>(expected[i].zone)->grid);
    EXPECT_EQ(site->ownsRecord, 0);
    EXPECT_EQ(source.document.WrapperOf(record), site);
  }
}

TEST_F(RecordSetTest, SystemsTravelAsCoordinateSystemBlocksTooWhenTheyHaveADatum) {
  CKARTDBZoneGroupRecord* utm = source.Group(u"UTM");
  CKARTDBZoneGroupRecord* local = source.Group(u"Local");
  // Without a grid file the geoid gives no block: the systems here go without one.
  for (int i = 0; i < 2; ++i) utm->zones[i]->record->SetReference(RecordRole::kGeoid, nullptr);
  // The system without a datum stands in the middle on purpose: leaving it out must neither end
  // the loop nor disturb the order of the other two.
  ASSERT_TRUE(source.document.CopyRecords({utm->zones[0], local->zones[0], utm->zones[1]}));
  // The system without datum is told once and left out.
  CString told;
  told.LoadString(kTextNoDatumForCsib);
  // The message has a placeholder for the system's name. Filling it in here gives the exact text,
  // and the list of one proves that the box came once.
  told.Replace(u"%ls", u"Site grid");
  EXPECT_THAT(BoxTexts(), ElementsAre(told));
  // The format starts with a 32-bit count of the blocks that follow, not of the systems selected:
  // 2 here and not 3.
  std::vector<uint8_t> expected = Le32({2});
  for (CKARTDBRecord* zone : {utm->zones[0], utm->zones[1]}) {
    VARIANT block;
    // A VARIANT has to be initialised before it is filled and cleared afterwards, since it owns
    // the byte array it receives. The bytes are copied out before VariantClear.
    VariantInit(&block);
    ASSERT_EQ(source.document.BuildSystemBlock(zone->record, nullptr, nullptr, kNullSeparation, nullptr, false, &block),
              S_OK);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(record_com::ReadByteArray(block, bytes), S_OK);
    VariantClear(&block);
    // The length is stored in 16 bits. Without this check the two casts below would drop the upper
    // bits and build a wrong expectation in silence.
    ASSERT_LT(bytes.size(), 0x10000u);
    // Each entry is its length in two bytes, the lower first, and then the block. A block of 300
    // bytes starts with 2C 01.
    expected.push_back(static_cast<uint8_t>(bytes.size()));
    expected.push_back(static_cast<uint8_t>(bytes.size() >> 8));
    expected.insert(expected.end(), bytes.begin(), bytes.end());
  }
  EXPECT_EQ(Clipboard(RegisteredNames().csibFormat), expected);
  // Only systems without datum: no block at all; an ellipsoid offers none.
  services.Clear();
  ASSERT_TRUE(source.document.CopyRecords({local->zones[0]}));
  EXPECT_TRUE(Clipboard(RegisteredNames().csibFormat).empty());
  // An ellipsoid is copied successfully but is no coordinate system, so this format stays empty as
  // it does for a system without a datum.
  ASSERT_TRUE(source.document.CopyRecords({source.Wrapper(source.grs)}));
  EXPECT_TRUE(Clipboard(RegisteredNames().csibFormat).empty());
}

TEST_F(RecordSetTest, TheWindowPastesOnlyWhatTheListShownTakesFromThisVersion) {
  CKARTDBZoneGroupRecord* utm = source.Group(u"UTM");
  ASSERT_TRUE(source.document.CopyRecords({utm}));
  const std::vector<uint8_t> groupBytes = Clipboard(::RegisterClipboardFormat(u"KARTDBZoneGroup"));
  // Replaces the version block alone. The clipboard is not emptied, because the group's bytes must
  // remain: otherwise Paste would be disabled for want of data and not because of the version.
  auto putVersion = [](uint32_t level) {
    const std::vector<uint8_t> block = Le32({tKartlibDatabase::kCurrentFormatVersion, level});
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::SetClipboardBytes(RegisteredNames().versionFormat, block.data(), block.size());
    ::CloseClipboard();
  };
  const uint32_t level = source.document.GetDatabase()->GetUpgradeLevel();
  // With a resource directory the window opens without asking for one.
  const CString directoryBefore = GetAppManager().GetResourceDirectory();
  GetAppManager().SetResourceDirectory(CString(marvek::testing::MakeTempSubdir("paste-window").u16string().c_str()));
  CEditorWindow window(source.document);
  struct Case {
    int tab;
    uint32_t level;
    bool enabled;
  };
  // Tab 3 lists the groups and takes these bytes, tabs 0 and 4 do not. The fourth case changes the
  // level alone. The last one puts the right level back and leaves tab 3 open, which the paste
  // step after the loop needs.
  const Case cases[] = {{0, level, false}, {3, level, true}, {4, level, false}, {3, level + 1, false}, {3, level, true}};
  std::vector<bool> enabled;
  DialogDriver driver;
  for (const Case& c : cases) {
    // The case is captured by value because the step does not run here but later, inside DoModal,
    // when the loop is over.
    driver.Then([&window, &enabled, &putVersion, c](DialogDriver& d) {
      // The version is put before the tab is shown, so that the state read afterwards takes both
      // into account.
      putVersion(c.level);
      window.ShowTab(c.tab);
      enabled.push_back(d.Enabled(CEditorWindow::kPasteCommand));
    });
  }
  // Pasted back: the group is there already, nothing is added; the close asks to save (No).
  driver.Then([](DialogDriver& d) { d.Tap(CEditorWindow::kPasteCommand); })
      .AnswerMessageBoxes({IDNO})
      .Then([](DialogDriver& d) { d.Tap(IDCANCEL); });
  const uint32_t before = source.document.database->GetRecordCount();
  window.DoModal();
  // The application manager outlives the test, so its directory is put back before the checks.
  GetAppManager().SetResourceDirectory(directoryBefore);
  EXPECT_THAT(driver.errors(), ElementsAre());
  std::vector<bool> expected;
  for (const Case& c : cases) expected.push_back(c.enabled);
  EXPECT_EQ(enabled, expected);
  EXPECT_EQ(source.document.database->GetRecordCount(), before);
  EXPECT_EQ(source.document.zoneGroupWrappers.GetCount(), 2);
  EXPECT_TRUE(source.document.IsModified());
  EXPECT_FALSE(groupBytes.empty());
}

TEST_F(RecordSetTest, TheWindowsListsAreTheSplittersPanesTheRightColumnOnlyOnTabsWithARightList) {
  const CString directoryBefore = GetAppManager().GetResourceDirectory();
  GetAppManager().SetResourceDirectory(CString(marvek::testing::MakeTempSubdir("splitter-window").u16string().c_str()));
  CEditorWindow window(source.document);
  struct Seen {
    int columns;
    bool rightShown;
    int leftWidth;
  };
  std::vector<Seen> seen;
  DialogDriver driver;
  // Covers the change from two columns to one and back, and a repeated tab 0, where nothing about
  // the layout should change.
  for (int tab : {3, 0, 0, 1, 4, 3}) {
    // Number of columns, visibility and width are taken in the same step, right after the switch,
    // because the next step changes them again.
    driver.Then([&window, &seen, tab](DialogDriver&) {
      window.ShowTab(tab);
      RECT left{};
      window.LeftList().GetWindowRect(&left);
      seen.push_back({window.Splitter().GetColumnCount(), window.RightList().IsWindowVisible() != FALSE,
                      static_cast<int>(left.right - left.left)});
    });
  }
  driver.Then([&window](DialogDriver& d) {
    // This step runs while tab 3 is still shown, the last of the loop. It has a right column, so
    // the pane at column 1 exists.
    EXPECT_EQ(window.Splitter().GetPane(0, 0), &window.LeftList());
    EXPECT_EQ(window.Splitter().GetPane(0, 1), &window.RightList());
    EXPECT_EQ(window.LeftList().GetParent(), &window.Splitter());
    EXPECT_EQ(window.RightList().GetDlgCtrlID(), CEditorWindow::kRightList) << "the lists keep their ids";
    d.Tap(IDCANCEL);
  });
  window.DoModal();
  GetAppManager().SetResourceDirectory(directoryBefore);
  EXPECT_THAT(driver.errors(), ElementsAre());
  // ASSERT, because the entries are indexed below: if a step did not run, reading them would go
  // past the end of the vector.
  ASSERT_EQ(seen.size(), 6u);
  // The first entry is tab 3 with two columns and the second is tab 0 with one. The later entries
  // are compared with these two widths, so no pixel size is written down.
  const int half = seen[0].leftWidth, whole = seen[1].leftWidth;
  // With two columns both panes are equally wide and the bar lies between them; with one column
  // the left list takes all of that space.
  EXPECT_EQ(whole, 2 * half + CSplitterWnd::kBarWidth);
  // Tab 0 shown twice: the right list stays hidden though its refill draws it again.
  const std::vector<std::pair<int, bool>> expected = {{2, true}, {1, false}, {1, false}, {2, true}, {1, false}, {2, true}};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(std::make_pair(seen[i].columns, seen[i].rightShown), expected[i]) << i;
    EXPECT_EQ(seen[i].leftWidth, seen[i].columns == 2 ? half : whole) << i;
  }
}

TEST(CsibEntryTest, ABlockTooLongForItsLengthIsLeftOut) {
  struct Case {
    std::size_t size;
    bool appended;
  };
  // The sizes lie on both sides of the 16-bit limit. 0xFFFF is the last length that fits; 0x10000
  // would be stored as 0, and a reader would take the block's bytes for the next entry.
  for (const Case& c : {Case{1, true}, Case{0xFFFF, true}, Case{0x10000, false}, Case{0x10001, false}}) {
    // Starts with one byte already present, to show that an entry is added behind the existing
    // ones and that a refused block leaves them untouched.
    std::vector<uint8_t> entries{9};
    const std::vector<uint8_t> block(c.size, 0x5A);
    EXPECT_EQ(AppendCsibEntry(entries, block), c.appended) << c.size;
    if (!c.appended) {
      EXPECT_EQ(entries, std::vector<uint8_t>{9}) << c.size;
      continue;
    }
    // One byte from before, two for the length, then the block.
    ASSERT_EQ(entries.size(), 3 + c.size);
    // Puts the length together again, lower byte first: for 0xFFFF this is 255 | 255 << 8 = 65535.
    // The shift binds tighter than the |.
    EXPECT_EQ(entries[1] | entries[2] << 8, static_cast<int>(c.size));
    EXPECT_EQ(entries.back(), 0x5A);
  }
}

TEST_F(RecordSetTest, ASystemDroppedOnTheSitesThatIsThereUnderAnotherExportNameGivesASiteOnTheExistingOne) {
  Database other;
  CKARTDBZoneGroupRecord* otherUtm = other.Group(u"UTM");
  // Changed before rendering, so the bytes carry "UTM31X" while the rest of the system equals the
  // one in the source document.
  otherUtm->zones[0]->record->exportName = tString("UTM31X");
  const std::vector<uint8_t> bytes = Rendered(other.document, {otherUtm->zones[0]}, u"KARTDBZone");
  CKARTDBZoneGroupRecord* utm = source.Group(u"UTM");
  const uint32_t before = source.document.database->GetRecordCount();
  EXPECT_EQ(source.document.PasteZonesAsSites(bytes), 1);
  EXPECT_THAT(BoxTexts(), ElementsAre());
  EXPECT_EQ(source.document.database->GetRecordCount(), before + 1) << "the site alone";
  ASSERT_EQ(source.document.siteWrappers.GetCount(), 1);
  const auto* site = static_cast<const tZoneBasedSiteRecord*>(source.document.siteWrappers[0]->record);
  // The differing export name does not keep the system from being recognised: the site refers to
  // the document's own system, and no second one is added.
  EXPECT_EQ(site->GetZone(), utm->zones[0]->record);
  // The site takes its export name from the system it now stands on and not from the copied one
  // with "UTM31X".
  EXPECT_EQ(site->exportName, tString("UTM31"));
}

TEST_F(RecordSetTest, PastingDatumTransformations) {
  Database two(true);
  CKARTDBRecord* datumGroup = two.document.datumGroupWrappers[0];
  // Copying the group takes both transformations, whereas the next line copies the Molodensky one
  // alone through its own wrapper.
  const std::vector<uint8_t> bytes = Rendered(two.document, {datumGroup}, u"KARTDBDatumGroup");
  const std::vector<uint8_t> molodensky = Rendered(two.document, {two.Wrapper(two.datum)}, u"KARTDBDatumMethod");

  // Onto a group with that method: nothing added; 286 only when the two differ.
  struct Case {
    int32_t fromWgs84;
    bool told;
  };
  // With 1 the target's record agrees with the copied one and nothing is said; with 0 they differ
  // and one box reports it. In both cases the call answers 1 and the group keeps its own
  // transformation.
  for (const Case& c : {Case{1, false}, Case{0, true}}) {
    Database target;
    target.datum->fromWgs84 = c.fromWgs84;
    // Drops the boxes of the previous round, so that the number counted below belongs to this
    // case.
    services.Clear();
    const uint32_t before = target.document.database->GetRecordCount();
    auto* group = static_cast<CKARTDBDatumGroupRecord*>(target.document.datumGroupWrappers[0]);
    EXPECT_EQ(target.document.PasteDatums(molodensky, group), 1);
    EXPECT_EQ(target.document.database->GetRecordCount(), before);
    EXPECT_EQ(group->members.GetCount(), 1);
    EXPECT_EQ(BoxTexts().size(), c.told ? 1u : 0u) << c.fromWgs84;
    if (c.told) {
      // Searching backwards from position 0 can only match at the start, so this tests how the
      // text begins and leaves the rest of the message open.
      EXPECT_EQ(std::u16string(BoxTexts()[0].GetString()).rfind(u"Name = ETRS 1989\nExport Name = ETRS89\n\n", 0), 0u);
    }
  }

  // Two transformations of one datum, both other than the document's: one question, both under
  // the name chosen for the first.
  Database target(true);
  // Both of the target's transformations are altered, each in a different value, so that each
  // copied one is in conflict under the same name.
  target.datum->fromWgs84 = 0;
  target.sevenParameters->scale = 1.000002;
  int dialogs = 0;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
    ++dialogs;
    ::SetWindowText(d.Control(kartdb_editor::kToName), u"ETRS 1989 B");
    ::SetWindowText(d.Control(kartdb_editor::kToExportName), u"ETRS89B");
    d.Tap(IDOK);
  });
  const uint32_t before = target.document.database->GetRecordCount();
  // Without a group to drop on, the datums are matched by name, which leads to the rename
  // question.
  EXPECT_EQ(target.document.PasteDatums(bytes, nullptr), 1);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(dialogs, 1);
  // Only the two transformations are new; their ellipsoid is already in the target.
  EXPECT_EQ(target.document.database->GetRecordCount(), before + 2);
  ASSERT_EQ(target.document.datumGroupWrappers.GetCount(), 2);
  auto* renamed = static_cast<CKARTDBDatumGroupRecord*>(target.document.datumGroupWrappers[1]);
  // Both must land in the same new group. If the second one had kept the old name, it would be
  // missing here and the names checked below would differ.
  ASSERT_EQ(renamed->members.GetCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(renamed->members[i]->record->name, tWString(u"ETRS 1989 B"));
    EXPECT_EQ(renamed->members[i]->record->exportName, tString("ETRS89B"));
    EXPECT_EQ(target.document.WrapperOf(renamed->members[i]->record), renamed->members[i]);
  }
}


// Another process (a fork of this one) copies a group and ends; this one pastes it from the
// clipboard, whose bytes outlived their writer, into a document of its own.
TEST_F(RecordSetTest, AGroupCopiedInAnotherProcessPastesWholeHere) {
  // Emptied first, so that the bytes found later can only have been written by the child process.
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  ::CloseClipboard();
  const pid_t copier = ::fork();
  ASSERT_GE(copier, 0);
  // The child works on its own copy of the memory, including `source`, and reports through its
  // exit code, 0 for success. It leaves by _exit so that it does not go on with the tests or run
  // the exit handlers it shares with the parent.
  if (copier == 0) ::_exit(source.document.CopyRecords({source.Group(u"UTM")}) ? 0 : 1);
  int status = -1;
  // Waiting ensures that the copy is complete and its writer gone before the clipboard is read.
  ASSERT_EQ(::waitpid(copier, &status, 0), copier);
  // The exit code is meaningful only after a normal end; a child stopped by a signal fails the
  // first half of the condition.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::vector<uint8_t> version = Clipboard(RegisteredNames().versionFormat);
  EXPECT_TRUE(source.document.AcceptsVersion(version));
  const std::vector<uint8_t> bytes = Clipboard(::RegisterClipboardFormat(u"KARTDBZoneGroup"));
  ASSERT_FALSE(bytes.empty()) << "the group's bytes came from the other process";
  // An empty document, so that everything counted below must have come from the clipboard and not
  // from records matched in `source`.
  std::unique_ptr<CKARTDBDoc2> other(EmptyDocument());
  EXPECT_EQ(other->PasteDependantRecordSet(&other->zoneGroupWrappers, bytes), 1);
  EXPECT_EQ(other->database->GetRecordCount(), 6u) << "ellipsoid, datum, geoid, group, two systems";
  ASSERT_EQ(other->zoneGroupWrappers.GetCount(), 1);
  EXPECT_EQ(static_cast<CKARTDBZoneGroupRecord*>(other->zoneGroupWrappers[0])->zones.GetCount(), 2);
}

}  // namespace
}  // namespace kartdb_editor_test
