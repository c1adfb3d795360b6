// The selection wizard: its recent systems in the profile, its composite keys, the sheet's plan
// of pages by system type and flags, and its first two pages.

#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "csys/database/AppManager.h"
#include "csys/database/ComponentAccess.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KartdbAutomation.h"
#include "csys/database/KartlibDatabase.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneKinds.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/wizard/LoadGeodeticSystemSheet.h"
#include "csys/editor/wizard/RecentSystems.h"
#include "csys/editor/wizard/ListPages.h"
#include "csys/editor/wizard/SelectPages.h"
#include "csys/editor/wizard/TrailingPages.h"
#include "csys/editor/sheets/EditorTexts.h"
#include "csys/editor/tests/EditorTestSupport.h"
#include "csys/geodetic/base/AngleConverter.h"
#include "outside/transformer/Transformer.h"
#include "platform/com/Activation.h"
#include "platform/com/Dispatch.h"
#include "platform/testing/TestSupport.h"

namespace kartdb_editor_test {
namespace {

using ::testing::ElementsAre;
using marvek::ui::DialogDriver;
using W_ = WizardPage;

// The explicit length keeps the whole text even if it holds a zero byte, and std::string gives
// readable output when a comparison fails.
std::string Narrow(const tString& s) { return std::string(s.GetString(), s.GetLength()); }
// Loads a string resource, so that an expected message is compared with the resource and not with
// a copy of its words.
CString Text(unsigned id) {
  CString text;
  text.LoadString(id);
  return text;
}
// Takes UTF-8. In literals such as "a\f0\f0\f3" the escape \f is one form feed and the digit after
// it is a character of its own.
CString Wide(const std::string& s) { return CString(marvek::Utf8ToUtf16(s).c_str()); }

// A database of a datum, a grid geoid, a visible and a hidden zone and a site; the profile in a
// section of the test's own.
class RecentSystemsTest : public EditorTest {
 protected:
  // The records are linked by raw pointers, so the ellipsoid exists before the datum that points
  // to it, the group and datum before the zones, and the first zone before the site. The wrappers
  // are built last, because W() looks a record up among them; a test that adds records afterwards
  // calls BuildRecordWrappers again before it uses W() on them.
  RecentSystemsTest()
      : profile(Wide(std::string("Recent ") + ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    document.database = std::make_unique<tKartlibDatabase>();
    auto* ellipsoid = new tEllipsoidRecord(tWString(u"International"), tString("INTL"), false, -1, 6378388.0, 297.0);
    document.database->AddRecord(ellipsoid);
    ed50 = new tMolodenskyRecord(tWString(u"ED50"), tString("ED50"), false, -1);
    ed50->ellipsoid.record = ellipsoid;
    document.database->AddRecord(ed50);
    egm96 = new tGeoidGridRecord(tWString(u"EGM96 (Global)"), tString("EGM96"), false, -1);
    document.database->AddRecord(egm96);
    auto* group = new tZoneGroupRecord(tWString(u"UTM"), tString("UTM"), false, -1);
    document.database->AddRecord(group);
    // One set of common values serves both zones: group and datum stay, and just the two names are
    // replaced before the second zone is made.
    ZoneCommonValues common;
    common.zoneGroup = group;
    common.datum = ed50;
    common.name = tWString(u"ED50 / UTM 31N");
    common.exportName = tString("UTM31");
    utm31 = new tTransverseMercatorZoneRecord(common, 0.0, 0.05, 0.0, 500000.0, 0.9996);
    document.database->AddRecord(utm31);
    common.name = tWString(u"ED50 / UTM 32N");
    common.exportName = tString("UTM32");
    hidden = new tTransverseMercatorZoneRecord(common, 0.0, 0.15, 0.0, 500000.0, 0.9996);
    // Set before the wrappers are built. This zone must turn up neither in the zone list nor among
    // the recent systems.
    hidden->isHidden = 1;
    document.database->AddRecord(hidden);
    site = new tZoneBasedSiteRecord;
    site->name = u"Quarry";
    site->exportName = "QUARRY";
    site->zone.record = utm31;
    document.database->AddRecord(site);
    // The version that a record's minimumCsibVersion is measured against: with 10.3, a datum
    // method that needs 1.0 is offered and one that needs 20.0 is not.
    document.csibVersion = 10.3;
    document.BuildRecordWrappers();
  }
  // The profile outlives the test, so the ten entries are emptied here. Otherwise a second run
  // would find recent systems and open on another page.
  ~RecentSystemsTest() override {
    for (int n = 1; n <= 10; ++n) profile.WriteString(Entry(n), CString());
  }
  // Entries are numbered from 1 to 10, and number 1 is the most recent choice.
  static CString Entry(int n) {
    CString name;
    name.Format(u"Last Record %d", n);
    return name;
  }
  // The defaults 0, 0 and 3 are also what loading puts in place of codes that are out of range, so
  // a value built without codes comes back unchanged.
  CString Value(const tString& key, int horizontal = 0, int vertical = 0, int altitude = 3) {
    return FormatRecentValue(key, horizontal, vertical, altitude);
  }
  // Reads all ten entries and drops the empty ones at the end only. A gap between two filled
  // entries stays in the result and makes an ElementsAre comparison fail.
  std::vector<CString> Stored() {
    std::vector<CString> values;
    for (int n = 1; n <= 10; ++n) values.push_back(profile.GetString(Entry(n)));
    while (!values.empty() && values.back().IsEmpty()) values.pop_back();
    return values;
  }
  // Wrappers are compared by address throughout, so W(record) is the expected value wherever the
  // sheet, a recent entry or a choice names a system, datum or geoid.
  CKARTDBRecord* W(const tKartlibDatabaseRecord* record) { return document.WrapperOf(record); }

  CKARTDBDoc2 document;
  WizardProfile profile;
  // The tests change these records in place through the raw pointers, for example to hide a zone
  // or give it a geoid; they never delete them.
  tMolodenskyRecord* ed50 = nullptr;
  tGeoidGridRecord* egm96 = nullptr;
  tTransverseMercatorZoneRecord* utm31 = nullptr;
  tTransverseMercatorZoneRecord* hidden = nullptr;
  tZoneBasedSiteRecord* site = nullptr;
};

// A stored value is the key, then three numbers, each after a form feed: horizontal units,
// vertical units and altitude code. "key\f1\f2\f3" gives 1, 2 and 3.
TEST(RecentValueTest, ValuesReadAsTheirFourFields) {
  struct Case {
    const char16_t* value;
    bool reads;
    int horizontal, vertical, altitude;
  };
  const std::u16string longKey(5000, u'k');
  // The accepted cases show how lenient the reading is: newlines belong to the key, blanks and a
  // plus sign may stand around the numbers, and text after the third number is ignored. "\f-3 and
  // more" still gives -3, while "1x" in an earlier field makes the whole value unreadable.
  const Case cases[] = {
      {u"key\f1\f2\f3", true, 1, 2, 3},
      {u"key\nwith\nfields\f 1\f +2 \f-3 and more", true, 1, 2, -3},
      {u"key\f1\f2\f3\f4", true, 1, 2, 3},
      {u"\f1\f2\f3", false, 0, 0, 0},      // no key
      {u"key\f1x\f2\f3", false, 0, 0, 0},  // garbage after a number
      {u"key\f1\f2", false, 0, 0, 0},      // a number missing
      {u"key\f\f2\f3", false, 0, 0, 0},
      {u"key", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(marvek::Utf16ToUtf8(c.value));
    tString key;
    // No case expects -1, so a number that the parser left unset cannot pass for one it read.
    int h = -1, v = -1, a = -1;
    ASSERT_EQ(ParseRecentValue(CString(c.value), key, h, v, a), c.reads);
    // After a refused value the outputs are not looked at; callers may rely on the return value
    // alone.
    if (!c.reads) continue;
    EXPECT_EQ(h, c.horizontal);
    EXPECT_EQ(v, c.vertical);
    EXPECT_EQ(a, c.altitude);
  }
  // A key longer than any buffer reads whole.
  tString key;
  int h = 0, v = 0, a = 0;
  ASSERT_TRUE(ParseRecentValue(CString((longKey + u"\f1\f2\f3").c_str()), key, h, v, a));
  EXPECT_EQ(key.GetLength(), 5000u);
  tString back;
  // The round trip through both functions: the newline inside the key survives, and 12 shows that
  // a number may have more than one digit.
  ASSERT_TRUE(ParseRecentValue(FormatRecentValue(tString("a\nb"), 7, 12, 2), back, h, v, a));
  EXPECT_EQ(Narrow(back), "a\nb");
  EXPECT_EQ(h, 7);
  EXPECT_EQ(v, 12);
  EXPECT_EQ(a, 2);
}

// A key is the system, datum and geoid fields joined by newlines. Each case builds one, compares
// its text, then lets the database parse it, so that writer and reader are held to the same
// format.
TEST_F(RecentSystemsTest, TheKeyOfAChoiceNamesItsFields) {
  const std::string zone = Narrow(utm31->GetKey()), datum = Narrow(ed50->GetKey()), geoid = Narrow(egm96->GetKey());
  // The separation token takes the geoid's place in a key when a constant separation is chosen
  // instead of a geoid record.
  const std::string none = Narrow(NoGeoidRecord()->GetKey()), separation = Narrow(BuildSeparationToken(1.5));
  struct Case {
    const char* name;
    const CKARTDBRecord *system, *datum, *geoid;
    double separation;
    std::string key;
  };
  // The value 1e308 marks "no separation". A null datum leaves an empty field before a geoid,
  // giving zone, two newlines and geoid, but before a separation the field is dropped, giving
  // zone, one newline and separation. The parser has to tell these two forms apart.
  const Case cases[] = {
      {"zone, datum, geoid", W(utm31), W(ed50), W(egm96), 1e308, zone + "\n" + datum + "\n" + geoid},
      {"zone and geoid, no datum: an empty field", W(utm31), nullptr, W(egm96), 1e308, zone + "\n\n" + geoid},
      {"zone and separation, no datum: no empty field", W(utm31), nullptr, nullptr, 1.5, zone + "\n" + separation},
      {"nothing for the geoid: the no-geoid record", W(utm31), W(ed50), nullptr, 1e308, zone + "\n" + datum + "\n" + none},
      {"geographic: an empty first field", nullptr, W(ed50), nullptr, 1e308, "\n" + datum + "\n" + none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const tString key = BuildSelectionKey(c.system, c.datum, c.geoid, c.separation);
    EXPECT_EQ(Narrow(key), c.key);
    // The database reads the fields back.
    tKartlibDatabaseRecord *main = nullptr, *datumRecord = nullptr, *geoidRecord = nullptr;
    // The separation passes through a plain buffer of eight bytes, as ParseSystemKey takes it. It
    // starts as 1e308, which is also what must be read back when the key holds no separation.
    double value = 1e308;
    uint8_t bytes[8];
    std::memcpy(bytes, &value, sizeof bytes);
    ASSERT_TRUE(document.database->ParseSystemKey(key, main, datumRecord, geoidRecord, bytes));
    std::memcpy(&value, bytes, sizeof bytes);
    // For a geographic system the first field is empty and the main record stays null; the datum
    // alone names the system.
    EXPECT_EQ(main, c.system ? c.system->record : nullptr);
    EXPECT_EQ(datumRecord, c.datum ? c.datum->record : nullptr);
    // Compared just where the case names a geoid. With none named, the key may carry the no-geoid
    // record, so a null in the case says nothing about the pointer that is parsed.
    if (c.geoid) { EXPECT_EQ(geoidRecord, c.geoid->record); }
    EXPECT_EQ(value, c.separation);
  }
}

// Entries are compared as whole values. The list grows at the front: first a, then b before a,
// then b with units 1 and 1 before both; saving a again moves it from third place to first without
// leaving a second copy.
TEST_F(RecentSystemsTest, SavingPutsTheNewChoiceFirstAndKeepsNineOthers) {
  SaveRecentSystems(profile, Wide("a\f0\f0\f3"));
  SaveRecentSystems(profile, Wide("b\f0\f0\f3"));
  SaveRecentSystems(profile, Wide("b\f1\f1\f3"));  // units alone differ: kept beside
  EXPECT_THAT(Stored(), ElementsAre(Wide("b\f1\f1\f3"), Wide("b\f0\f0\f3"), Wide("a\f0\f0\f3")));
  SaveRecentSystems(profile, Wide("a\f0\f0\f3"));  // an equal entry moves to the front
  EXPECT_THAT(Stored(), ElementsAre(Wide("a\f0\f0\f3"), Wide("b\f1\f1\f3"), Wide("b\f0\f0\f3")));
  // Fills all ten places, so that the next save has to push one out.
  for (int n = 1; n <= 10; ++n) profile.WriteString(Entry(n), Wide("old " + std::to_string(n) + "\f0\f0\f3"));
  SaveRecentSystems(profile, Wide("new\f0\f0\f3"));
  const std::vector<CString> stored = Stored();
  // Ten stay ten: the new entry takes place 1, old 1 to old 9 move to places 2 to 10, and old 10
  // is gone.
  ASSERT_EQ(stored.size(), 10u);
  EXPECT_EQ(stored[0], Wide("new\f0\f0\f3"));
  EXPECT_EQ(stored[9], Wide("old 9\f0\f0\f3")) << "the old tenth is not read";
}

TEST_F(RecentSystemsTest, WithoutASectionNothingIsReadOrWritten) {
  // Braces are needed here: with round brackets the line would declare a function that returns a
  // WizardProfile.
  const WizardProfile none{CString()};
  // Saving must simply do nothing; it has no result to report a failure with, so the checks below
  // look at the profile itself.
  SaveRecentSystems(none, Wide("a\f0\f0\f3"));
  EXPECT_FALSE(none.WriteString(Entry(1), Wide("x")));
  EXPECT_TRUE(none.GetString(Entry(1)).IsEmpty());
  EXPECT_TRUE(LoadRecentSystems(document, none, 0).empty());
}

// Seven values are stored and at most four can be offered. Loading must skip the bad ones without
// stopping at them and keep the stored order of the rest.
TEST_F(RecentSystemsTest, LoadingResolvesTheKeysAndLeavesOutWhatCannotBeOffered) {
  const tString zoneKey = BuildSelectionKey(W(utm31), W(ed50), W(egm96), 1e308);
  const tString geographic = BuildSelectionKey(nullptr, W(ed50), nullptr, 1e308);
  // A wrapper is reference counted, so the deleter calls Release instead of delete. This
  // transverse Mercator site belongs to the test and is not a record of the database.
  std::unique_ptr<CKARTDBTemporarySiteRecord, void (*)(CKARTDBTemporarySiteRecord*)> tm(
      new CKARTDBTemporarySiteRecord(new tTMSiteRecord, ed50), [](CKARTDBTemporarySiteRecord* r) { r->Release(); });
  // With no geoid but a separation of 2.5, this entry also shows that a separation comes back from
  // a stored key.
  const tString tmKey = BuildSelectionKey(tm.get(), W(ed50), nullptr, 2.5);
  const std::vector<CString> values{
      Value(zoneKey, 1, 7, 2),
      Wide("not a value"),                                        // does not read
      Value(BuildSelectionKey(W(hidden), W(ed50), nullptr, 1e308)),  // a hidden system
      Value(tString(std::string(3000, 'x').c_str())),            // names nothing
      Value(geographic, 13, -1, 9),                              // codes out of range
      Value(tmKey),
      Value(BuildSelectionKey(W(site), nullptr, nullptr, 1e308)),
  };
  // The index starts at 0 and the entry names at 1, hence the added one.
  for (std::size_t i = 0; i < values.size(); ++i) profile.WriteString(Entry(static_cast<int>(i) + 1), values[i]);
  struct Case {
    const char* name;
    int32_t flags;
    std::vector<const char*> systems;  // "zone", "geographic", "tm", "site"
  };
  // The flags act on loading too: 0x400 lets transverse Mercator sites in, and 0x4 keeps
  // geographic systems out. 0x404 sets both, which leaves zone, transverse Mercator and site.
  const Case cases[] = {
      {"everything offered", 0x400, {"zone", "geographic", "tm", "site"}},
      {"no transverse Mercator sites without 0x400", 0, {"zone", "geographic", "site"}},
      {"no geographic systems with 0x4", 0x404, {"zone", "tm", "site"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<RecentSystem> recent = LoadRecentSystems(document, profile, c.flags);
    std::vector<const char*> systems;
    for (const RecentSystem& entry : recent) {
      // Systems of the database are recognised by their wrapper. The transverse Mercator site is
      // recognised by its kind, because loading gives a site read from the key's text, not one of
      // the document's own wrappers.
      if (entry.system == W(utm31)) systems.push_back("zone");
      else if (entry.system == W(ed50)) systems.push_back("geographic");
      else if (entry.system && entry.system->kindCode == CKARTDBSiteRecord::kTransverseMercator) systems.push_back("tm");
      else if (entry.system == W(site)) systems.push_back("site");
      else systems.push_back("?");
    }
    EXPECT_THAT(systems, ::testing::ElementsAreArray(c.systems));
    for (const RecentSystem& entry : recent) {
      if (entry.system == W(utm31)) {
        EXPECT_EQ(entry.datum, W(ed50));
        EXPECT_EQ(entry.geoid, W(egm96));
        EXPECT_EQ(entry.display.GetHorizontalUnits(), 1);
        EXPECT_EQ(entry.display.GetVerticalUnits(), 7);
        EXPECT_EQ(entry.display.GetOrientationCode(), 2);
      } else if (entry.system == W(ed50)) {
        // For a geographic system the datum's wrapper stands in the system field and the datum
        // field is null. Code that reads a recent entry has to allow for that.
        EXPECT_EQ(entry.datum, nullptr) << "a geographic system is its datum method";
        // The stored codes 13, -1 and 9 are out of range. The entry is kept, and each code falls
        // back to its default: 0, 0 and 3.
        EXPECT_EQ(entry.display.GetHorizontalUnits(), 0);
        EXPECT_EQ(entry.display.GetVerticalUnits(), 0);
        EXPECT_EQ(entry.display.GetOrientationCode(), 3);
        // Chosen again, its key has no empty first field.
        EXPECT_EQ(Narrow(BuildSelectionKey(entry.system, entry.datum, entry.geoid, entry.separation)).rfind(Narrow(ed50->GetKey()), 0),
                  0u);
      } else if (entry.system && entry.system->kindCode == CKARTDBSiteRecord::kTransverseMercator) {
        EXPECT_EQ(entry.datum, W(ed50));
        EXPECT_EQ(entry.separation, 2.5);
      }
    }
  }
  // Systems that are not sites get no geoid with 0x1000.
  for (const RecentSystem& entry : LoadRecentSystems(document, profile, 0x1000)) {
    // The stored key names EGM96, yet with 0x1000 the zone comes back with the no-geoid record,
    // not with a null geoid.
    if (entry.system == W(utm31)) { EXPECT_EQ(entry.geoid, W(NoGeoidRecord())); }
  }
}


// The wizard over the same database, its profile section the test's own.
class WizardSheetTest : public RecentSystemsTest {
 protected:
  // The section name must equal the one the profile member was made with. The hint passes it to
  // the document, so the sheet and the test read and write the same entries.
  WizardSheetTest() {
    section = std::string("Recent ") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    document.SetSelectionHint(marvek::Utf8ToUtf16(section).c_str());
  }
  std::string section;
};

// The plan is the list of pages the sheet will show. It is checked without opening the dialog: the
// sheet is made, told a system type and asked for its plan.
TEST_F(WizardSheetTest, ThePagesFollowTheSystemTypeAndTheFlags) {
  struct Case {
    const char* name;
    int type;
    int32_t flags;
    std::vector<WizardPage> plan;
  };
  // The types are 0 zone, 1 site, 2 plane, 3 transverse Mercator and 4 geographic. Flag 0x1 asks
  // for the geoid page for a zone, while the last three types have it without being asked. 0x2
  // adds the altitude page and 0x8 the units page; 0x40 refuses planes and 0x400 offers transverse
  // Mercator. So 0x440 turns a plane into a transverse Mercator, and 0x40 alone turns it into a
  // geographic system.
  const Case cases[] = {
      {"zone", 0, 0, {W_::kType, W_::kZone}},
      {"zone, geoid asked", 0, 0x1, {W_::kType, W_::kZone, W_::kGeoid}},
      {"zone, altitude and geoid", 0, 0x3, {W_::kType, W_::kZone, W_::kAltitude, W_::kGeoid}},
      {"zone, units", 0, 0x8, {W_::kType, W_::kZone, W_::kUnits}},
      {"site: no geoid page", 1, 0x3, {W_::kType, W_::kSite}},
      {"plane", 2, 0, {W_::kType, W_::kPlane, W_::kPlaneAdvanced, W_::kGeoid}},
      {"plane refused, transverse Mercator not offered: geographic", 2, 0x40, {W_::kType, W_::kDatum, W_::kGeoid}},
      {"plane refused, transverse Mercator offered", 2, 0x440, {W_::kType, W_::kTransverseMercator, W_::kGeoid}},
      {"transverse Mercator", 3, 0x408, {W_::kType, W_::kTransverseMercator, W_::kGeoid, W_::kUnits}},
      {"geographic", 4, 0x2, {W_::kType, W_::kDatum, W_::kAltitude, W_::kGeoid}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The arguments after the document are a starting key, a block with its length, and the flags.
    // With neither key nor block, and an empty recent list, the sheet starts on the system types.
    CLoadGeodeticSystemSheet sheet(&document, nullptr, nullptr, 0, c.flags, nullptr);
    sheet.SelectSystemType(c.type);
    EXPECT_EQ(sheet.Plan(), c.plan);
    // Plane and transverse Mercator sites have no record to pick from, so choosing the type
    // already makes a temporary site the current system. The other types leave it null until the
    // user picks one.
    const bool temporary = c.plan.size() > 1 && (c.plan[1] == W_::kPlane || c.plan[1] == W_::kTransverseMercator);
    EXPECT_EQ(sheet.currentSystem != nullptr, temporary);
  }
}

// Picking a system can add pages: a datum page when the system has no datum, a geoid page when its
// geoid's file cannot be found.
TEST_F(WizardSheetTest, AChosenSystemReplansThePagesAfterIt) {
  // The copy keeps the group, datum and projection values of the first zone; the name and the
  // datum are then changed.
  auto* noDatum = new tTransverseMercatorZoneRecord(*utm31);
  noDatum->name = tWString(u"Local TM");
  noDatum->datum.record = nullptr;
  document.database->AddRecord(noDatum);
  utm31->geoid.record = egm96;  // its grid file is not in the resource directory
  // Rebuilt after the new record is in the database; W(noDatum) depends on it.
  document.BuildRecordWrappers();
  struct Case {
    const char* name;
    const tKartlibDatabaseRecord* system;
    int32_t flags;
    std::vector<WizardPage> plan;
  };
  // The site lies on the zone whose geoid file is absent, yet no geoid page is planned for it,
  // since a site answers only for a geoid of its own. Flag 0x1000 has the same effect on the zone
  // itself.
  const Case cases[] = {
      {"without datum: the datum page first", noDatum, 0, {W_::kType, W_::kDatum}},
      {"a missing geoid file asks for a geoid", utm31, 0, {W_::kType, W_::kGeoid}},
      {"not with 0x1000 for a zone", utm31, 0x1000, {W_::kType}},
      {"a site's own geoid only", site, 0, {W_::kType}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Chosen while the first page is the active one: the pages after it are planned anew.
    CLoadGeodeticSystemSheet sheet(&document, nullptr, nullptr, 0, c.flags, nullptr);
    sheet.SetSystem(W(c.system));
    EXPECT_EQ(sheet.Plan(), c.plan);
    EXPECT_EQ(sheet.currentSystem, W(c.system));
  }
}

// The order of the parts matters: the key and the block are tried while the recent list is still
// empty, and just then does the test store an entry.
TEST_F(WizardSheetTest, TheStartComesFromTheKeyTheBlockOrTheRecentSystems) {
  const tString key = BuildSelectionKey(W(utm31), W(ed50), W(egm96), 1e308);
  {
    // The key sets the initial system, datum and geoid, but the plan stays at the type page,
    // because nothing has been chosen on a page yet.
    CLoadGeodeticSystemSheet sheet(&document, marvek::Utf8ToUtf16(Narrow(key)).c_str(), nullptr, 0, 0, nullptr);
    EXPECT_EQ(sheet.Plan(), std::vector<WizardPage>{W_::kType}) << "no recent systems";
    EXPECT_EQ(sheet.initialSystem, W(utm31));
    EXPECT_EQ(sheet.initialDatum, W(ed50));
    EXPECT_EQ(sheet.initialGeoid, W(egm96));
  }
  // A block too short for its magic and version, or none, starts empty.
  const std::vector<uint8_t> shortBlock(15, 0x43);
  // The second round passes a valid pointer with length 0, so the length alone must decide that
  // there is no block.
  for (uint32_t length : {15u, 0u}) {
    CLoadGeodeticSystemSheet sheet(&document, nullptr, shortBlock.data(), length, 0, nullptr);
    EXPECT_EQ(sheet.initialSystem, nullptr);
    EXPECT_EQ(sheet.initialDatum, nullptr);
  }
  // With recent systems their page comes first, and the first is the selection.
  profile.WriteString(Entry(1), Value(key, 1, 7, 2));
  // Neither key nor block is given here, so the selection can come from the recent list alone, and
  // its units come with it: 7 is the second number of the stored value.
  CLoadGeodeticSystemSheet sheet(&document, nullptr, nullptr, 0, 0, nullptr);
  EXPECT_EQ(sheet.Plan(), std::vector<WizardPage>{W_::kRecent});
  EXPECT_EQ(sheet.initialSystem, W(utm31));
  EXPECT_EQ(sheet.currentSystem, W(utm31));
  EXPECT_EQ(sheet.display.GetVerticalUnits(), 7);
}

// Two entries are stored, the site first and the zone second. The user pages down to the zone and
// finishes, which must bring the zone and its units to the front and leave the site behind it.
TEST_F(WizardSheetTest, ARecentSystemFinishedAtOnceIsRememberedFirst) {
  const tString zoneKey = BuildSelectionKey(W(utm31), W(ed50), W(egm96), 1e308);
  const tString siteKey = BuildSelectionKey(W(site), nullptr, nullptr, 1e308);
  profile.WriteString(Entry(1), Value(siteKey));
  profile.WriteString(Entry(2), Value(zoneKey, 1, 7, 2));
  // Flag 0x8 asks for the units page, but a recent system brings its units along, so the user can
  // finish from the first page.
  CLoadGeodeticSystemSheet sheet(&document, nullptr, nullptr, 0, 0x8, nullptr);
  // Filled after Page Down, so it holds the details of the second entry, each as "label|value".
  std::vector<CString> firstDetails;
  int rangeLow = 0, rangeHigh = 0;
  bool finishEnabled = false, nextEnabled = true;
  DialogDriver driver;
  // The step runs while DoModal is blocking, once the sheet is up. It collects values into locals
  // and leaves the comparisons until the sheet has closed.
  driver.Then([&](DialogDriver& d) {
          ::SendMessage(d.Control(CSelectMRUPage::kSpin), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&rangeLow),
                        reinterpret_cast<LPARAM>(&rangeHigh));
          // A recent system is a complete choice, so Finish is on; the recent page is then also
          // the last planned page, so Next is off.
          finishEnabled = ::IsWindowEnabled(::GetDlgItem(d.Dialog(), ID_WIZFINISH)) != FALSE;
          nextEnabled = ::IsWindowEnabled(::GetDlgItem(d.Dialog(), ID_WIZNEXT)) != FALSE;
          // Page Down shows the second entry.
          ::SendMessage(::GetParent(d.Control(CSelectMRUPage::kSpin)), CSelectMRUPage::kKeyMessage, VK_NEXT, 0);
          auto* list = static_cast<CListCtrl*>(CWnd::FromHandle(d.Control(CSelectMRUPage::kDetails)));
          for (int i = 0; i < list->GetItemCount(); ++i)
            firstDetails.push_back(list->GetItemText(i, 0) + u"|" + list->GetItemText(i, 1));
          d.Tap(ID_WIZFINISH);
        });
  EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
  EXPECT_THAT(driver.errors(), ElementsAre());
  // The spin control counts entries from 1, so two stored systems give a range of 1 to 2.
  EXPECT_EQ(rangeLow, 1);
  EXPECT_EQ(rangeHigh, 2);
  EXPECT_TRUE(finishEnabled);
  EXPECT_FALSE(nextEnabled);
  // Guards the indexing of the first row below; with an empty list the test stops here.
  ASSERT_GE(firstDetails.size(), 6u);
  // Just the 15 characters of "System Number 2" are compared; the rest of the heading is left
  // open.
  EXPECT_EQ(firstDetails[0].Left(15), u"System Number 2");
  EXPECT_THAT(firstDetails, ::testing::Contains(CString(u"Zone|: ED50 / UTM 31N")));
  EXPECT_THAT(firstDetails, ::testing::Contains(CString(u"Geoid Model|: EGM96 (Global)")));
  EXPECT_THAT(firstDetails, ::testing::Contains(CString(u"Altitude Reference|: Height above Mean Sea Level")));
  EXPECT_EQ(sheet.currentSystem, W(utm31));
  EXPECT_EQ(Narrow(sheet.BuildSystemKey()), Narrow(zoneKey));
  // The zone, once second, is now first with its codes 1, 7 and 2 intact, and no third entry
  // appears.
  EXPECT_THAT(Stored(), ElementsAre(Value(zoneKey, 1, 7, 2), Value(siteKey)));
}

// The two buttons of the recent page switch the plan: a new system appends the type page, and
// going back to the recent system removes it.
TEST_F(WizardSheetTest, ANewSystemPlansTheTypePageAndARecentOneTakesItAway) {
  profile.WriteString(Entry(1), Value(BuildSelectionKey(W(utm31), W(ed50), nullptr, 1e308)));
  CLoadGeodeticSystemSheet sheet(&document, nullptr, nullptr, 0, 0, nullptr);
  std::vector<WizardPage> afterNew, afterRecent;
  int pagesAfterNew = 0;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
    ::SendMessage(d.Control(CSelectMRUPage::kNewSystem), BM_CLICK, 0, 0);
    afterNew = sheet.Plan();
    // The property sheet's own page count is read too, because the plan and the pages really
    // present in the dialog must agree.
    pagesAfterNew = sheet.GetPageCount();
    ::SendMessage(d.Control(CSelectMRUPage::kRecentSystem), BM_CLICK, 0, 0);
    afterRecent = sheet.Plan();
    d.Tap(IDCANCEL);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(afterNew, (std::vector<WizardPage>{W_::kRecent, W_::kType}));
  EXPECT_EQ(pagesAfterNew, 2);
  EXPECT_EQ(afterRecent, std::vector<WizardPage>{W_::kRecent});
}

TEST_F(WizardSheetTest, TheSystemTypesShownCloseUpAndNoKindToOfferCancels) {
  // With 0x40 planes are refused, and without 0x400 transverse Mercator is not offered, so two of
  // the type buttons disappear.
  CLoadGeodeticSystemSheet sheet(&document, nullptr, nullptr, 0, 0x40, nullptr);
  bool planeShown = true, transverseShown = true;
  // A hidden button keeps its rectangle, so the plane button can still serve as the mark for where
  // the geographic button must have moved.
  RECT geographic{}, planeSlot{};
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
    planeShown = d.Visible(CSelectSystemTypePage::kPlane);
    transverseShown = d.Visible(CSelectSystemTypePage::kTransverseMercator);
    ::GetWindowRect(d.Control(CSelectSystemTypePage::kGeographic), &geographic);
    ::GetWindowRect(d.Control(CSelectSystemTypePage::kPlane), &planeSlot);
    d.Tap(IDCANCEL);
  });
  sheet.DoModal();
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_FALSE(planeShown);
  EXPECT_FALSE(transverseShown);
  EXPECT_EQ(geographic.top, planeSlot.top) << "the geographic button takes the plane button's place";

  // No coordinate systems, and neither plane, transverse Mercator nor geographic systems allowed.
  utm31->isHidden = 1;
  document.BuildRecordWrappers();
  // 0x44 is 0x40, no planes, together with 0x4, no geographic systems; with 0x400 unset nothing is
  // left to offer.
  CLoadGeodeticSystemSheet none(&document, nullptr, nullptr, 0, 0x44, nullptr);
  // This driver gets no steps, because the sheet is expected to give up with a message before
  // there is a page to work on.
  DialogDriver ending;
  EXPECT_EQ(none.DoModal(), IDCANCEL);
  EXPECT_THAT(ending.errors(), ElementsAre());
  // The message is the one result the user sees, so exactly one box with text 317 must have been
  // shown.
  EXPECT_THAT(BoxTexts(), ElementsAre(kartdb_editor::TextWithArgument(317, CString())));
}


// The variant owns the allocated string. CallDocument clears it, so a value made here belongs in
// exactly one call's argument list.
VARIANT TextArgument(const char16_t* text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(text);
  return v;
}
// VT_I4 holds 32 bits; flags, counts and the window handle all travel in this form.
VARIANT NumberArgument(LONG number) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = number;
  return v;
}
// A method of the document's dispatch interface; the arguments given by value are cleared.
HRESULT CallDocument(IDispatch* object, const char16_t* name, std::vector<VARIANT> arguments, VARIANT* result) {
  // Calls by name, as a script would: the name is first turned into a dispatch id, and the method
  // is invoked only if that succeeded.
  DISPID id = 0;
  // GetIDsOfNames takes pointers to non-const text, which is the only reason for the cast.
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  if (SUCCEEDED(hr)) hr = marvek::com::InvokeByDispid(object, id, DISPATCH_METHOD, std::span<VARIANT>(arguments), result, nullptr);
  // Runs after a failed call as well, so the strings are freed either way. Arguments by reference
  // point to the caller's variables and stay the caller's to free.
  for (VARIANT& argument : arguments)
    if (!(argument.vt & VT_BYREF)) VariantClear(&argument);
  return hr;
}

// Selects a list view's row as a tap does: the parent hears of it.
void ChooseRow(DialogDriver& d, int id, const char16_t* text) {
  // Looks the row up by the text of its first column. If no row has the text, nothing is selected
  // and no error is raised, so the test's later checks have to notice it.
  auto* list = static_cast<CListCtrl*>(CWnd::FromHandle(d.Control(id)));
  for (int i = 0; i < list->GetItemCount(); ++i)
    if (list->GetItemText(i, 0) == CString(text)) list->SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// No row is clicked: the page selects the first group and its zone by itself, and that selection
// is what Finish takes.
TEST_F(WizardSheetTest, AZoneChosenOnItsPageIsTheChoiceAndIsRemembered) {
  CLoadGeodeticSystemSheet sheet(&document, nullptr, nullptr, 0, 0, nullptr);
  CString groupShown, zoneShown;
  DialogDriver driver;
  driver.Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); })
      .Then([&](DialogDriver& d) {
        auto* groups = static_cast<CListCtrl*>(CWnd::FromHandle(d.Control(CSelectCoordinateSystemPage::kGroups)));
        auto* zones = static_cast<CListCtrl*>(CWnd::FromHandle(d.Control(CSelectCoordinateSystemPage::kZones)));
        groupShown = groups->GetItemText(0, 0);
        // The count is checked before the text, so an extra zone shows up as a failed comparison
        // instead of being overlooked behind row 0.
        zoneShown = zones->GetItemCount() == 1 ? zones->GetItemText(0, 0) : CString(u"not one zone");
      })
      .Then([](DialogDriver& d) { d.Tap(ID_WIZFINISH); });
  EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(groupShown, u"UTM");
  EXPECT_EQ(zoneShown, u"ED50 / UTM 31N") << "the hidden zone is not offered";
  EXPECT_EQ(sheet.Plan(), (std::vector<WizardPage>{W_::kType, W_::kZone}));
  EXPECT_EQ(sheet.currentSystem, W(utm31));
  const CString zoneKey = Wide(Narrow(utm31->GetKey()));
  // The zone is remembered twice, under its group's name and under "Coordinate System". The value
  // under the group's name is what later selects a row when that group is shown again.
  EXPECT_EQ(profile.GetString(u"UTM"), zoneKey);
  EXPECT_EQ(profile.GetString(u"Coordinate System"), zoneKey);
  // No units page was shown, so the stored units are 0 and 0; the altitude code is read from the
  // sheet, not assumed.
  EXPECT_THAT(Stored(), ElementsAre(Value(sheet.BuildSystemKey(), 0, 0, sheet.display.GetOrientationCode())));
}

// The datum page appears only after the row is selected. The plan is therefore captured within
// that step, before Next is pressed.
TEST_F(WizardSheetTest, AZoneWithoutDatumPutsTheDatumPageAfterIt) {
  auto* noDatum = new tTransverseMercatorZoneRecord(*utm31);
  noDatum->name = tWString(u"Local TM");
  noDatum->datum.record = nullptr;
  document.database->AddRecord(noDatum);
  document.BuildRecordWrappers();
  CLoadGeodeticSystemSheet sheet(&document, nullptr, nullptr, 0, 0, nullptr);
  std::vector<WizardPage> planned;
  CString method;
  bool change = true;
  DialogDriver driver;
  driver.Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); })
      .Then([&](DialogDriver& d) {
        // The selection's notification to the page is what replans the sheet; setting the current
        // system directly would bypass this path.
        ChooseRow(d, CSelectCoordinateSystemPage::kZones, u"Local TM");
        planned = sheet.Plan();
      })
      .Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); })
      .Then([&](DialogDriver& d) {
        method = d.Text(CSelectDatumPage::kMethod);
        change = d.Enabled(CSelectDatumPage::kChangeMethod);
      })
      .Then([](DialogDriver& d) { d.Tap(ID_WIZFINISH); });
  EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(planned, (std::vector<WizardPage>{W_::kType, W_::kZone, W_::kDatum}));
  EXPECT_EQ(method, u"Molodensky");
  EXPECT_FALSE(change) << "one method: nothing to change";
  EXPECT_EQ(sheet.currentSystem, W(noDatum));
  // The user picked no datum: the page selected the only one there is, and Finish takes it and
  // remembers it under "Datum".
  EXPECT_EQ(sheet.currentDatum, W(ed50));
  EXPECT_EQ(profile.GetString(u"Datum"), Wide(Narrow(ed50->GetKey())));
}

// The site names just its zone. The group, datum and geoid rows are reached through that zone, so
// they show what the site inherits.
TEST_F(WizardSheetTest, ASiteChosenShowsItsDetails) {
  CLoadGeodeticSystemSheet sheet(&document, nullptr, nullptr, 0, 0, nullptr);
  std::vector<CString> rows;
  DialogDriver driver;
  driver.Then([](DialogDriver& d) {
          ::SendMessage(d.Control(CSelectSystemTypePage::kSite), BM_CLICK, 0, 0);
        })
      .Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); })
      .Then([&](DialogDriver& d) {
        auto* list = static_cast<CListCtrl*>(CWnd::FromHandle(d.Control(CSelectSitePage::kDetails)));
        for (int i = 0; i < list->GetItemCount(); ++i) rows.push_back(list->GetItemText(i, 0) + u"|" + list->GetItemText(i, 1));
      })
      .Then([](DialogDriver& d) { d.Tap(ID_WIZFINISH); });
  EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
  EXPECT_THAT(driver.errors(), ElementsAre());
  // ElementsAre fixes both the number and the order of the rows; "None" appears because neither
  // the site nor its zone has a geoid.
  EXPECT_THAT(rows, ElementsAre(CString(u"Coordinate System Group|: UTM"), CString(u"Zone|: ED50 / UTM 31N"),
                                CString(u"Datum Transformation|: ED50  (Molodensky)"), CString(u"Geoid Model|: None")));
  EXPECT_EQ(sheet.currentSystem, W(site));
  EXPECT_EQ(profile.GetString(u"Site"), Wide(Narrow(site->GetKey())));
}


TEST_F(WizardSheetTest, TheGeoidPageOffersWhatIsThereAndRemembersTheSeparation) {
  // No grid file is there: the models cannot be chosen; a separation typed is written with
  // fifteen decimals.
  utm31->constantSeparation = 12.5;
  struct Case {
    const char* name;
    int32_t flags;
    bool separationShown;
    int choice;
  };
  // 0x101 is the geoid page flag 0x1 together with 0x100. In that case the zone's 12.5 is passed
  // over and the page starts at "no geoid".
  for (const Case& c : {Case{"the zone's separation", 0x1, true, 2}, Case{"no separations: 0x100", 0x101, false, 0}}) {
    SCOPED_TRACE(c.name);
    profile.WriteString(Entry(1), CString());  // each run starts on the system types
    CLoadGeodeticSystemSheet sheet(&document, nullptr, nullptr, 0, c.flags, nullptr);
    bool modelEnabled = true, separationShown = false;
    int choice = -1;
    DialogDriver driver;
    driver.Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); })
        .Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); })
        .Then([&](DialogDriver& d) {
          modelEnabled = d.Enabled(CSelectGeoidModel::kModel);
          separationShown = d.Visible(CSelectGeoidModel::kSeparation);
          // Folds the radio buttons into one number: 2 for a separation, 0 for no geoid, 1 if
          // neither of these is checked. The starting value -1 means that the step never ran.
          choice = d.Check(CSelectGeoidModel::kSeparationChoice) == BST_CHECKED ? 2
                   : d.Check(CSelectGeoidModel::kNoGeoid) == BST_CHECKED    ? 0
                                                                             : 1;
          // Typed over the zone's 12.5, so that the 1.5 expected afterwards can only come from the
          // edit.
          if (c.separationShown) ::SetWindowText(d.Control(CSelectGeoidModel::kSeparation), u"1.5");
        })
        .Then([](DialogDriver& d) { d.Tap(ID_WIZFINISH); });
    EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_FALSE(modelEnabled);
    EXPECT_EQ(separationShown, c.separationShown);
    EXPECT_EQ(choice, c.choice);
    if (c.separationShown) {
      EXPECT_EQ(sheet.currentSeparation, 1.5);
      // A separation is remembered as '#' and the number, a geoid record by its key, here one that
      // starts with '$'. The first character thus tells the two apart.
      EXPECT_EQ(profile.GetString(u"Geoid"), u"#1.500000000000000");
    } else {
      EXPECT_EQ(sheet.currentGeoid, nullptr);
      // 1e308 again means no separation; the zone's own 12.5 must not slip through when
      // separations are not allowed.
      EXPECT_EQ(sheet.currentSeparation, 1e308);
      EXPECT_EQ(profile.GetString(u"Geoid").Left(1), u"$");
    }
  }
}

// The plan is looked at after mean sea level is clicked on the altitude page. Geographic systems
// then get the geoid page even without 0x1, while a zone needs the flag.
TEST_F(WizardSheetTest, MeanSeaLevelPlansTheGeoidPageWhereTheFlagsSaySo) {
  struct Case {
    const char* name;
    int type;
    int32_t flags;
    bool geoidPlanned;
  };
  const Case cases[] = {
      {"geographic, without 0x1", 4, 0x2, true},
      {"zone without 0x1", 0, 0x2, false},
      {"zone with 0x1", 0, 0x3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CLoadGeodeticSystemSheet sheet(&document, nullptr, nullptr, 0, c.flags, nullptr);
    // Starts as the opposite of what is expected, so a step that never runs makes the case fail
    // instead of passing by chance.
    bool planned = !c.geoidPlanned;
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
            // The zone type is already selected when the sheet opens, so only the geographic case
            // needs a click.
            if (c.type == 4) ::SendMessage(d.Control(CSelectSystemTypePage::kGeographic), BM_CLICK, 0, 0);
          })
        .Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); })
        .Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); })
        .Then([&](DialogDriver& d) {
          ::SendMessage(d.Control(CSelectAltitudeReference::kMeanSeaLevel), BM_CLICK, 0, 0);
          planned = sheet.IsPlanned(W_::kGeoid);
          d.Tap(IDCANCEL);
        });
    sheet.DoModal();
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_EQ(planned, c.geoidPlanned);
  }
}

TEST_F(WizardSheetTest, TheTransverseMercatorPagesAutomaticCentreKeepsTheOtherValues) {
  // 0x440 refuses planes and offers transverse Mercator; the pages are then type, projection and
  // geoid, which is why the steps press Next twice before Finish.
  CLoadGeodeticSystemSheet sheet(&document, nullptr, nullptr, 0, 0x440, nullptr);
  bool latitudeEnabled = true;
  CString northing;
  DialogDriver driver;
  driver.Then([](DialogDriver& d) { ::SendMessage(d.Control(CSelectSystemTypePage::kTransverseMercator), BM_CLICK, 0, 0); })
      .Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); })
      .Then([&](DialogDriver& d) {
        // The new site's centre is 0: automatic at first; entered values, then automatic again.
        ::SendMessage(d.Control(CSelectTMProjection::kAutomatic), BM_CLICK, 0, 0);
        ::SetWindowText(d.Control(1009), u"1000");
        ::SetWindowText(d.Control(1012), u"0.9996");
        ::SendMessage(d.Control(CSelectTMProjection::kAutomatic), BM_CLICK, 0, 0);
        // Back on automatic, the centre edits are locked, but the false northing typed in between
        // must still be there.
        latitudeEnabled = d.Enabled(1070);
        northing = d.Text(1009);
      })
      .Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); })
      .Then([](DialogDriver& d) { d.Tap(ID_WIZFINISH); });
  EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_FALSE(latitudeEnabled);
  // Only the leading digits are compared, because the page may show the number with decimals.
  EXPECT_EQ(northing.Left(4), u"1000");
  // Null if there is no current system or if it is of another kind; the assertion after it covers
  // both before the fields are read.
  const auto* site = dynamic_cast<const tTMSiteRecord*>(sheet.currentSystem ? sheet.currentSystem->record : nullptr);
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->centralLatitude, 0.0);
  EXPECT_DOUBLE_EQ(site->falseNorthing, 1000.0);
  EXPECT_DOUBLE_EQ(site->scaleFactor, 0.9996);
  // The key of a temporary site is its own text.
  EXPECT_EQ(Narrow(sheet.BuildSystemKey()).front(), '$');
}


// The same stored entry is used by two runs: the cancelled one must leave both the choice and the
// recent list as they were, so that the second can finish with the zone.
TEST_F(WizardSheetTest, TheInstalledWizardHandsTheChoiceOnWithReferences) {
  const tString zoneKey = BuildSelectionKey(W(utm31), W(ed50), W(egm96), 1e308);
  profile.WriteString(Entry(1), Value(zoneKey, 1, 7, 2));
  CEditorSelectionWizard wizard;
  {
    SystemChoice choice;
    DialogDriver driver;
    driver.Then([](DialogDriver& d) { d.Tap(IDCANCEL); });
    EXPECT_NE(wizard.Run(document, nullptr, nullptr, 0, 0, nullptr, choice), SelectionWizard::kFinished);
    EXPECT_EQ(choice.main, nullptr) << "a cancelled wizard chooses nothing";
  }
  SystemChoice choice;
  DialogDriver driver;
  driver.Then([](DialogDriver& d) { d.Tap(ID_WIZFINISH); });
  ASSERT_EQ(wizard.Run(document, nullptr, nullptr, 0, 0, nullptr, choice), SelectionWizard::kFinished);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(choice.main, W(utm31));
  EXPECT_EQ(choice.datum, W(ed50));
  EXPECT_EQ(choice.geoid, W(egm96));
  // The display settings travel in the choice's grid member: vertical units 7 and altitude code 2,
  // as stored.
  EXPECT_EQ(choice.grid.GetVerticalUnits(), 7);
  EXPECT_EQ(choice.grid.GetOrientationCode(), 2);
  EXPECT_EQ(Narrow(choice.GetSystemKey()), Narrow(zoneKey));
  // The choice holds its own references: released, the document's wrappers live on.
  choice.Release();
  // Uses the zone's wrapper after the release. If the choice had given up a reference it did not
  // own, the document's wrapper would be gone here.
  EXPECT_EQ(W(utm31)->GetDisplayName(), tWString(u"ED50 / UTM 31N"));
}


// A client of the document's dispatch interface over the fixture saved to a file, with the
// wizard installed and a window of the caller's.
class WizardDispatchTest : public WizardSheetTest {
 protected:
  // Returns void because the ASSERT macros need it; callers wrap it in ASSERT_NO_FATAL_FAILURE so
  // that a failure here ends their test as well. The database is saved inside, so records must be
  // added before the call.
  void Open(const char* folder) {
    CKARTDBDocAutomation::RegisterDocumentClass();
    file = marvek::testing::MakeTempSubdir(folder) / "systems.csd";
    // The dispatch methods take a file path and read the database from there, not from the
    // fixture's document in memory.
    ASSERT_TRUE(document.OnSaveDocument(CString(file.u16string().c_str())));
    // The previous wizard is kept for the destructor, because the installed one is a member of
    // this fixture and dies with it.
    before_ = SetSelectionWizard(&wizard_);
    DialogTemplate owner;
    owner.caption = u"Caller";
    owner.width = 200;
    owner.height = 100;
    // A modeless dialog that serves only as the caller's window; its handle is passed to the
    // methods as the owner.
    window = std::make_unique<CDialog>(owner);
    ASSERT_TRUE(window->CreateIndirect(owner));
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(CKARTDBDocAutomation::kProgId, &clsid), S_OK);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IDispatch::iid, reinterpret_cast<void**>(&object)),
              S_OK);
  }
  // Also runs when Open stopped halfway or was never called, so each part is undone only if it was
  // set up. The wizard is put back before wizard_ itself is destroyed.
  ~WizardDispatchTest() override {
    ReleaseClassFactoryCache();
    if (object) object->Release();
    if (window) window->DestroyWindow();
    if (before_ != &wizard_) SetSelectionWizard(before_);
  }
  // The method takes the window as a 32-bit number, so the handle is narrowed on the way.
  LONG WindowArgument() const { return static_cast<LONG>(reinterpret_cast<intptr_t>(window->m_hWnd)); }

  std::filesystem::path file;
  std::unique_ptr<CDialog> window;
  IDispatch* object = nullptr;

 private:
  CEditorSelectionWizard wizard_;
  // Pointing at the fixture's own wizard means "not installed yet". A null would not do as the
  // mark, because null may be what was installed before.
  SelectionWizard* before_ = &wizard_;
};

TEST_F(WizardDispatchTest, SelectGeodeticSystemThroughTheDocumentsDispatchRunsTheWizard) {
  RegisterComponent();
  ASSERT_NO_FATAL_FAILURE(Open("wizard-dispatch"));
  // Runs the method once with the given dialog steps and hands back the key and the flags. The
  // outputs are references because ASSERT needs a function that returns void.
  auto select = [&](const std::function<void(DialogDriver&)>& steps, std::u16string& key, uint32_t& flagsOut) {
    BSTR chosen = nullptr;
    LONG out = 0;
    VARIANT keyRef, outRef;
    VariantInit(&keyRef);
    // The two outputs are passed by reference: the method writes through these pointers into
    // chosen and out.
    keyRef.vt = VT_BYREF | VT_BSTR;
    keyRef.pbstrVal = &chosen;
    VariantInit(&outRef);
    outRef.vt = VT_BYREF | VT_I4;
    outRef.plVal = &out;
    const std::u16string hint = marvek::Utf8ToUtf16(section);
    DialogDriver driver;
    steps(driver);
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(CallDocument(object, u"SelectGeodeticSystem",
                           {TextArgument(file.u16string().c_str()), TextArgument(hint.c_str()),
                            NumberArgument(WindowArgument()), TextArgument(u""),
                            NumberArgument(0x8), NumberArgument(0), keyRef, outRef},
                           &result),
              S_OK);
    // Two results are checked: the dispatch call itself must succeed, and so must the method's own
    // status, which comes back in the result variant. A cancelled wizard is also S_OK and shows
    // only in the absent key.
    EXPECT_EQ(result.scode, S_OK);
    EXPECT_THAT(driver.errors(), ElementsAre());
    // A null string is turned into "(none)" to keep it apart from an empty key. The length comes
    // from the BSTR, not from a search for its end.
    key = chosen ? std::u16string(chosen, SysStringLen(chosen)) : u"(none)";
    flagsOut = static_cast<uint32_t>(out);
    // The string written through keyRef now belongs to the caller; freeing null is allowed, which
    // covers the cancelled run.
    SysFreeString(chosen);
  };
  std::u16string key;
  uint32_t flagsOut = 0;
  // The zone of the first group, then the units: the zone's key and the units in the kind word.
  select(
      [](DialogDriver& driver) {
        driver.Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); })
            .Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); })
            .Then([](DialogDriver& d) {
              ::SendMessage(d.Control(CSelectDisplayUnits::kHorizontal), CB_SETCURSEL, 7, 0);
              d.Tap(ID_WIZFINISH);
            });
      },
      key, flagsOut);
  // Searching backwards from position 0 can match only at the start, so this tests that the key
  // begins with the zone's key; the fields after it are left open.
  EXPECT_EQ(marvek::Utf16ToUtf8(key).rfind(Narrow(utm31->GetKey()), 0), 0u) << marvek::Utf16ToUtf8(key);
  // The horizontal units sit in the top four bits: 7 << 28 is 0x70000000, and with the 1 in the
  // low bits the word is 0x70000001.
  EXPECT_EQ(flagsOut, 1u | (7u << 28));
  // Cancelled: no key.
  select([](DialogDriver& driver) { driver.Then([](DialogDriver& d) { d.Tap(IDCANCEL); }); }, key, flagsOut);
  EXPECT_EQ(key, u"(none)");
}


TEST_F(WizardDispatchTest, SelectLoadGeodeticSystemGivesABlockTheTransformerLoads) {
  RegisterComponent();
  // The temporary sites' datum: WGS 84 without transformation.
  auto* wgs84 = new tEllipsoidRecord(tWString(u"World Geodetic System 1984"), tString("WGS84"), true, 1, 6378137.0,
                                     298.257223563);
  document.database->AddRecord(wgs84);
  // A temporary site needs this datum; without the record in the saved file the plane and
  // transverse Mercator cases would have none to take.
  auto* none = new tNoDatumConversionRecord(tWString(u"WGS 1984"), tString("WGS84"), true, 1);
  none->ellipsoid.record = wgs84;
  document.database->AddRecord(none);
  // Done before Open, which saves the document, so the file contains the two new records.
  document.BuildRecordWrappers();
  RegisterServer(u"Corvane.Core.Geodetic.CoordinateTransformer", MARVEK_TRANSFORMER_LIBRARY);
  ASSERT_NO_FATAL_FAILURE(Open("wizard-block"));
  struct Case {
    const char* name;
    int typeButton;
    int nexts;  // Next presses before Finish
  };
  // The presses follow the plans under flag 0x400: transverse Mercator goes type, projection,
  // geoid, which is two; a plane has the advanced page as well, which is three; a zone or site
  // ends on its own page after one.
  const Case cases[] = {
      {"a transverse Mercator projection of its own", CSelectSystemTypePage::kTransverseMercator, 2},
      {"the database's zone", CSelectSystemTypePage::kZone, 1},
      {"a plane projection of its own", CSelectSystemTypePage::kPlane, 3},
      {"a calibrated site", CSelectSystemTypePage::kSite, 1},
      {"a geographic system", CSelectSystemTypePage::kGeographic, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    marvek::com::Variant block;
    VARIANT blockRef;
    VariantInit(&blockRef);
    blockRef.vt = VT_BYREF | VT_VARIANT;
    blockRef.pvarVal = &block;
    DialogDriver driver;
    // Each case clicks its type, even the zone that is already selected, so all of them go through
    // the same steps.
    driver.Then([&](DialogDriver& d) { ::SendMessage(d.Control(c.typeButton), BM_CLICK, 0, 0); });
    for (int i = 0; i < c.nexts; ++i) driver.Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); });
    driver.Then([](DialogDriver& d) { d.Tap(ID_WIZFINISH); });
    VARIANT result;
    VariantInit(&result);
    const std::u16string hint = marvek::Utf8ToUtf16(section);
    ASSERT_EQ(CallDocument(object, u"SelectLoadGeodeticSystem",
                           {TextArgument(file.u16string().c_str()), TextArgument(hint.c_str()),
                            NumberArgument(WindowArgument()), TextArgument(u""),
                            NumberArgument(0x400), NumberArgument(0), blockRef},
                           &result),
              S_OK);
    EXPECT_EQ(result.scode, S_OK);
    EXPECT_THAT(driver.errors(), ElementsAre());
    // The block must come back as a safe array of bytes, the form the transformer's Load takes.
    ASSERT_EQ(block.vt, VT_ARRAY | VT_UI1);
    marvek::com::ComPtr<marvek::transformer::ICoordinateTransformer> transformer;
    ASSERT_EQ(CreateComponentObject(u"Corvane.Core.Geodetic.CoordinateTransformer",
                                    marvek::transformer::ICoordinateTransformer::iid, transformer.PutVoid()),
              S_OK);
    marvek::com::Variant loaded;
    LONG status = -1;
    // The real check of the block: a separate component must accept it. Load reports through its
    // return value and through status, and both must be clear.
    EXPECT_EQ(transformer->Load(block, &loaded, &status), S_OK);
    EXPECT_EQ(status, 0);
    if (c.typeButton == CSelectSystemTypePage::kTransverseMercator || c.typeButton == CSelectSystemTypePage::kPlane) {
      // Remembered by its own text, a temporary site comes back as the site it was.
      const bool plane = c.typeButton == CSelectSystemTypePage::kPlane;
      // Temporary sites are stored by their own text, where "$0" starts a plane and "$1" a
      // transverse Mercator.
      EXPECT_EQ(profile.GetString(Entry(1)).Left(2), plane ? u"$0" : u"$1");
      // Flag 0x400 is needed here as well, or the transverse Mercator entry would be left out on
      // loading.
      const std::vector<RecentSystem> recent = LoadRecentSystems(document, profile, 0x400);
      ASSERT_FALSE(recent.empty());
      EXPECT_EQ(recent[0].system->kindCode, plane ? CKARTDBSiteRecord::kPlane : CKARTDBSiteRecord::kTransverseMercator);
    }
    profile.WriteString(Entry(1), CString());  // the next run starts on the system types again
  }
}


TEST_F(WizardSheetTest, ThePlanePagesValuesAreCheckedWhereTheyAreShown) {
  // A false northing beyond its range, found on the advanced page, puts the focus on its
  // rotation edit; units without a choice keep the units page.
  CLoadGeodeticSystemSheet sheet(&document, nullptr, nullptr, 0, 0x8, nullptr);
  // One focus id is recorded for each refused page, in the order in which the refusals happen.
  std::vector<int> focus;
  DialogDriver driver;
  driver.Then([](DialogDriver& d) { ::SendMessage(d.Control(CSelectSystemTypePage::kPlane), BM_CLICK, 0, 0); })
      .Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); })
      .Then([&](DialogDriver& d) {
        // Confirms that the step acts on the plane page. The assertion inside the lambda leaves
        // only the lambda, not the test.
        auto* page = dynamic_cast<CSelectPlaneProjection*>(sheet.GetActivePage());
        ASSERT_NE(page, nullptr);
        d.Tap(ID_WIZNEXT);
      })
      .Then([&](DialogDriver& d) {
        // The site's false northing made wrong behind the plane page's back.
        static_cast<tPlaneSiteRecord*>(sheet.currentSystem->record)->falseNorthing = 3e7;
        // This Next must be refused, so the following step still finds the advanced page and can
        // read where the focus went.
        d.Tap(ID_WIZNEXT);
      })
      .Then([&](DialogDriver& d) {
        focus.push_back(d.FocusId());
        // Puts a valid value back, since otherwise the sheet would never get past this page to the
        // units.
        static_cast<tPlaneSiteRecord*>(sheet.currentSystem->record)->falseNorthing = 0.0;
        d.Tap(ID_WIZNEXT);
      })
      .Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); })  // the geoid page
      .Then([&](DialogDriver& d) {
        ::SendMessage(d.Control(CSelectDisplayUnits::kVertical), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        d.Tap(ID_WIZFINISH);
      })
      .Then([&](DialogDriver& d) {
        focus.push_back(d.FocusId());
        d.Tap(IDCANCEL);
      });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_THAT(focus, ElementsAre(1079, CSelectDisplayUnits::kVertical));
  // Two pages refused but just one box was shown: the northing is explained in a message, while
  // the units page only moves the focus.
  ASSERT_EQ(BoxTexts().size(), 1u) << "the units say nothing";
  // Only the first 25 characters are compared; what follows in the message is left open.
  EXPECT_EQ(BoxTexts()[0].Left(25), Text(229).Left(25));
}


TEST_F(WizardSheetTest, AStoredZoneOfAnotherGroupSelectsTheFirstRow) {
  auto* other = new tZoneGroupRecord(tWString(u"Local"), tString("LOCAL"), false, -1);
  document.database->AddRecord(other);
  // The copy would still belong to "UTM"; replacing its group is what makes the remembered key
  // point outside the group being shown.
  auto* local = new tTransverseMercatorZoneRecord(*utm31);
  local->name = tWString(u"Local TM");
  local->zoneGroup.record = other;
  document.database->AddRecord(local);
  auto* second = new tTransverseMercatorZoneRecord(*utm31);
  // Sorts before "ED50 / UTM 31N", although it was added later. Row 0 therefore differs from the
  // first zone added, and the test can tell the two apart.
  second->name = tWString(u"ED50 / UTM 30N");
  document.database->AddRecord(second);
  document.BuildRecordWrappers();
  // "UTM" remembers a zone of "Local": the group's first row is taken instead.
  profile.WriteString(u"UTM", Wide(Narrow(local->GetKey())));
  CLoadGeodeticSystemSheet sheet(&document, nullptr, nullptr, 0, 0, nullptr);
  CString selected;
  DialogDriver driver;
  driver.Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); })
      .Then([&](DialogDriver& d) {
        // There are two groups now, so "UTM" is selected explicitly; the zones are read in the
        // next step, after the page has filled its list again.
        ChooseRow(d, CSelectCoordinateSystemPage::kGroups, u"UTM");
      })
      .Then([&](DialogDriver& d) {
        auto* zones = static_cast<CListCtrl*>(CWnd::FromHandle(d.Control(CSelectCoordinateSystemPage::kZones)));
        selected = zones->GetItemText(d.Selection(CSelectCoordinateSystemPage::kZones), 0);
        d.Tap(IDCANCEL);
      });
  sheet.DoModal();
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(selected, u"ED50 / UTM 30N") << "row 0 of the sorted zones";
}


TEST_F(WizardDispatchTest, ATransverseMercatorTypedAsUtm33ConvertsAsCctDoes) {
  // Runs first, so that a machine without the tool skips the test before anything is registered or
  // opened.
  if (std::system("command -v cct >/dev/null 2>&1") != 0) GTEST_SKIP() << "cct is not installed";
  RegisterComponent();
  RegisterServer(u"Corvane.Core.Geodetic.CoordinateTransformer", MARVEK_TRANSFORMER_LIBRARY);
  CKARTDBDocAutomation::RegisterDocumentClass();
  // WGS 84 without transformation, which a temporary site takes.
  auto* wgs84 = new tEllipsoidRecord(tWString(u"World Geodetic System 1984"), tString("WGS84"), true, 1, 6378137.0,
                                     298.257223563);
  document.database->AddRecord(wgs84);
  auto* none = new tNoDatumConversionRecord(tWString(u"WGS 1984"), tString("WGS84"), true, 1);
  none->ellipsoid.record = wgs84;
  document.database->AddRecord(none);
  // Opened after the WGS 84 records are added, because Open writes the file that the dispatch
  // method reads.
  ASSERT_NO_FATAL_FAILURE(Open("wizard-utm33"));
  // EPSG:32633 as projinfo gives it: +proj=utm +zone=33 +datum=WGS84, typed in the settings' forms.
  auto shown = [](tRealConverter& converter, double value) {
    // Lets the application's converter write the angle, so the text typed into the edit has the
    // form that the same settings will read back.
    converter.SetValue(value);
    tWString text;
    converter.Format(text);
    return CString(text.GetString());
  };
  const CString latitude = shown(GetAppManager().LatitudeConverter(), 0.0);
  // The central meridian of UTM zone 33 is 15 degrees east; converters take radians, so this is
  // about 0.2618.
  const CString longitude = shown(GetAppManager().LongitudeConverter(), 15 * 0.017453292519943295);
  marvek::com::Variant block;
  VARIANT blockRef;
  VariantInit(&blockRef);
  blockRef.vt = VT_BYREF | VT_VARIANT;
  blockRef.pvarVal = &block;
  DialogDriver driver;
  driver.Then([](DialogDriver& d) { ::SendMessage(d.Control(CSelectSystemTypePage::kTransverseMercator), BM_CLICK, 0, 0); })
      .Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); })
      .Then([&](DialogDriver& d) {
        ::SendMessage(d.Control(CSelectTMProjection::kAutomatic), BM_CLICK, 0, 0);
        ::SetWindowText(d.Control(1070), latitude.GetString());
        ::SetWindowText(d.Control(1072), longitude.GetString());
        ::SetWindowText(d.Control(1009), u"0");
        ::SetWindowText(d.Control(1010), u"500000");
        ::SetWindowText(d.Control(1012), u"0.9996");
        // Next takes the typed values over from the page; the zero false northing, 500000 false
        // easting and 0.9996 scale are those of a northern UTM zone.
        d.Tap(ID_WIZNEXT);
      })
      .Then([](DialogDriver& d) { d.Tap(ID_WIZFINISH); });
  VARIANT result;
  VariantInit(&result);
  const std::u16string hint = marvek::Utf8ToUtf16(section);
  ASSERT_EQ(CallDocument(object, u"SelectLoadGeodeticSystem",
                         {TextArgument(file.u16string().c_str()), TextArgument(hint.c_str()),
                          NumberArgument(WindowArgument()), TextArgument(u""),
                          NumberArgument(0x400), NumberArgument(0), blockRef},
                         &result),
            S_OK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  ASSERT_EQ(block.vt, VT_ARRAY | VT_UI1);
  marvek::com::ComPtr<marvek::transformer::ICoordinateTransformer> transformer;
  ASSERT_EQ(CreateComponentObject(u"Corvane.Core.Geodetic.CoordinateTransformer",
                                  marvek::transformer::ICoordinateTransformer::iid, transformer.PutVoid()),
            S_OK);
  marvek::com::Variant loaded;
  LONG status = -1;
  ASSERT_EQ(transformer->Load(block, &loaded, &status), S_OK);
  // A refused block ends the test here; converting with a transformer that has loaded nothing
  // would prove nothing.
  ASSERT_EQ(status, 0);
  // A grid of points over the zone, converted by cct on the same pipeline.
  std::string input;
  std::vector<std::pair<double, double>> points;
  // Five latitudes from 40 to 56 and five longitudes from 12 to 18 give 25 points. The steps 4.0
  // and 1.5 are exact in binary, so the last value of each range is reached.
  for (double lat = 40.0; lat <= 56.0; lat += 4.0)
    for (double lon = 12.0; lon <= 18.0; lon += 1.5) {
      points.emplace_back(lat, lon);
      // cct reads longitude before latitude, in degrees, followed by height and time; the points
      // list keeps latitude first, as Convert takes it.
      input += std::to_string(lon) + " " + std::to_string(lat) + " 0 0\n";
    }
  FILE* in = std::fopen((file.parent_path() / "in.txt").c_str(), "w");
  ASSERT_NE(in, nullptr);
  std::fputs(input.c_str(), in);
  std::fclose(in);
  // Six decimals are far finer than the tolerance used below. The quotes keep a path with spaces
  // in one piece.
  const std::string command = "cct -d 6 +proj=utm +zone=33 +ellps=WGS84 < '" + (file.parent_path() / "in.txt").string() + "'";
  FILE* out = ::popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  char line[512];
  std::size_t i = 0;
  // The output is read line by line in the order of the input, and the bound on i keeps surplus
  // lines from reading past the points.
  while (std::fgets(line, sizeof line, out) && i < points.size()) {
    double easting = 0, northing = 0;
    // A line that does not begin with two numbers is skipped without using up a point, so the
    // pairing stays right.
    if (std::sscanf(line, "%lf %lf", &easting, &northing) != 2) continue;
    double north = 0, east = 0, z = 0;
    LONG converted = 1;
    const auto [lat, lon] = points[i++];
    // Convert takes latitude and longitude in radians and gives north before east, while cct
    // prints easting first; the comparisons below pair them by name.
    ASSERT_EQ(transformer->Convert(1, lat * 0.017453292519943295, lon * 0.017453292519943295, 0.0, 8, &north, &east, &z,
                                   &converted),
              S_OK);
    // The tolerance of 1e-4 is a tenth of a millimetre, for coordinates in metres.
    EXPECT_NEAR(north, northing, 1e-4) << lat << " " << lon;
    EXPECT_NEAR(east, easting, 1e-4) << lat << " " << lon;
  }
  ::pclose(out);
  // Without this, empty or shortened output from cct would let the loop end early and the test
  // pass.
  EXPECT_EQ(i, points.size());
}


TEST_F(WizardSheetTest, TheMethodCanBeChangedOnlyAmongMethodsOffered) {
  // The same name and export name as the Molodensky record, so the two count as two methods of one
  // datum, not as two datums.
  auto* seven = new tSevenParameterRecord(tWString(u"ED50"), tString("ED50"), false, -1);
  seven->ellipsoid.record = ed50->ellipsoid.record;
  document.database->AddRecord(seven);
  document.BuildRecordWrappers();
  struct Case {
    const char* name;
    double sevenNeeds;
    bool changeable;
  };
  // Against the document's version 10.3, a need of 1.0 is met and two methods remain; a need of
  // 20.0 is not, so one remains and there is nothing to change to.
  for (const Case& c : {Case{"two methods offered", 1.0, true}, Case{"one of them above the version", 20.0, false}}) {
    SCOPED_TRACE(c.name);
    // Changed on the record itself between the runs without rebuilding the wrappers, so the page
    // has to look at the version each time a sheet is opened.
    seven->minimumCsibVersion = c.sevenNeeds;
    CLoadGeodeticSystemSheet sheet(&document, nullptr, nullptr, 0, 0, nullptr);
    // Starts as the opposite of the expected value, so the case cannot pass if the datum page is
    // never reached.
    bool enabled = !c.changeable;
    DialogDriver driver;
    driver.Then([](DialogDriver& d) { ::SendMessage(d.Control(CSelectSystemTypePage::kGeographic), BM_CLICK, 0, 0); })
        .Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); })
        .Then([&](DialogDriver& d) {
          enabled = d.Enabled(CSelectDatumPage::kChangeMethod);
          d.Tap(IDCANCEL);
        });
    sheet.DoModal();
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_EQ(enabled, c.changeable);
  }
}

}  // namespace
}  // namespace kartdb_editor_test
