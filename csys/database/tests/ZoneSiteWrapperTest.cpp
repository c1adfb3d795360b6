/*
 * Drives the wrappers around zone, site and temporary site records, checking kind codes, derived
 * names, packed units, reference handling and editing results. The fixture links an ellipsoid to a
 * datum and a datum and group to a zone, so a wrapper on that zone has a whole chain to follow.
 * Tests change the records directly and then ask the wrapper again, which shows that answers come
 * from the live record. Resource directory and record editor are global state that the fixture
 * puts back. Dialogs are replaced by an editor with a preset answer, and messages are recorded, so
 * nothing waits for a user.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

#include "csys/database/AppManager.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/FileChecks.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneKinds.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/database/tests/DatabaseTestSupport.h"
#include "platform/com/Automation.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/settings/Registry.h"
#include "platform/testing/TestSupport.h"

namespace {

using kartdb_test::ScopedKartdbTexts;

// Takes the length from the string object, so the copy does not stop at an embedded zero, and
// failed comparisons work on standard strings.
std::u16string U(const tWString& text) { return std::u16string(text.GetString(), text.GetLength()); }
std::string Text(const tString& s) { return std::string(s.GetString(), s.GetLength()); }

// Wrappers are counted objects: released, never deleted.
template <class W>
struct Released {
  void operator()(W* wrapper) const { wrapper->Release(); }
};
// Gives the reference back at scope end, also when a failed ASSERT leaves the test early. Locals
// die in reverse order, so a wrapper declared after its record is released while the record still
// exists.
template <class W>
using Held = std::unique_ptr<W, Released<W>>;

// Takes the place of the editing dialogs. Zone and site calls are logged with their flags; the
// ellipsoid, group, datum and geoid overrides just return the preset answer and leave no trace in
// the log.
class ZoneSiteEditor : public RecordEditor {
 public:
  // Returned for each edit until a test changes it, so it has to be set before the EditProperties
  // call it is meant for.
  int answer = kIdOk;
  // Grows over the whole test; clear it before checking that a later step made no call.
  std::vector<std::string> calls;
  int EditEllipsoid(HWND__*, CKARTDBEllipsoidRecord&, bool) override { return answer; }
  int EditZoneGroup(HWND__*, CKARTDBZoneGroupRecord&, bool) override { return answer; }
  int EditDatum(HWND__*, CKARTDBDatumMethodRecord&, bool) override { return answer; }
  int EditGeoid(HWND__*, CKARTDBGeoidRecord&, bool) override { return answer; }
  int EditZone(HWND__*, CKARTDBZoneRecord&, bool readOnly, bool wizard) override {
    return Note("zone", readOnly, wizard);
  }
  int EditSite(HWND__*, CKARTDBSiteRecord&, bool readOnly, bool wizard) override {
    return Note("site", readOnly, wizard);
  }

 private:
  // Builds one log entry from the call and its flags: "zone" with readOnly gives "zone read-only",
  // with wizard "zone wizard", and with both "zone read-only wizard". The expected lists in the
  // tests depend on this exact spelling.
  int Note(const char* what, bool readOnly, bool wizard) {
    calls.push_back(std::string(what) + (readOnly ? " read-only" : "") + (wizard ? " wizard" : ""));
    return answer;
  }
};

// Supplies linked records as members, so they outlive the wrappers held in a test body. The zone
// starts with neither geoid nor constant separation set here; tests add those themselves.
class ZoneSiteWrapperTest : public ::testing::Test {
 protected:
  ZoneSiteWrapperTest() {
    resources = marvek::testing::MakeTempSubdir("zone-site-wrappers");
    // Must be read before the next line overwrites it, or the destructor would have nothing to
    // restore.
    previousDirectory = GetAppManager().GetResourceDirectory();
    GetAppManager().SetResourceDirectory(CString(resources.u16string()));
    // References are wired by pointer only, without setting an index. Tests that remap references
    // by index assign those numbers first.
    datum.ellipsoid.record = &ellipsoid;
    zone.zoneGroup.record = &group;
    zone.datum.record = &datum;
    // The name matters beyond display: a zone with an empty name is edited through the wizard.
    zone.name = u"Zone 32";
  }
  ~ZoneSiteWrapperTest() override {
    GetAppManager().SetResourceDirectory(previousDirectory);
    // An editor registered by a test is a local of that test and is already destroyed here, so the
    // global pointer must be cleared before another test runs.
    SetRecordEditor(nullptr);
  }
  // Puts a one-character file into the resource directory. The lookups under test depend on name
  // and presence, not on real grid content.
  void MakeFile(const std::string& name) { std::ofstream(resources / name) << "x"; }

  ScopedKartdbTexts texts;
  std::filesystem::path resources;
  CString previousDirectory;
  tEllipsoidRecord ellipsoid{u"GRS 1980", "GRS80", true, 2, 6378137.0, 298.257222101};
  tZoneGroupRecord group{u"UTM", "UTM", false, -1};
  tMolodenskyRecord datum{u"ETRS 1989", "ETRS89", false, -1};
  tTransverseMercatorZoneRecord zone;
};

TEST(FileCheckTest, ShortNamesAndPlainFiles) {
  struct Case {
    const char16_t* path;
    bool isShort;
  };
  // A short name has one to eight characters before the dot and at most three after it.
  // "abcdefgh.ggf" passes with 8 and 3, "abcdefghi.ggf" fails with 9, and "abc.ggff" fails with 4.
  // An extension may be absent, but a base name may not. Only the part after the last slash or
  // backslash counts, so long folder names do no harm.
  for (const Case& c : {Case{u"", false}, Case{u"geoid.ggf", true}, Case{u"abcdefgh.ggf", true},
                        Case{u"abcdefghi.ggf", false}, Case{u"abc.ggff", false}, Case{u"abcdefgh", true},
                        Case{u".ggf", false}, Case{u"C:\\long folder name\\g.ggf", true}, Case{u"/a/b/g.g", true},
                        Case{u"dir.longname/g", true}}) {
    EXPECT_EQ(IsShortFileName(c.path), c.isShort) << marvek::Utf16ToUtf8(c.path);
  }
  const std::filesystem::path folder = marvek::testing::MakeTempSubdir("file-checks");
  std::ofstream(folder / "plain.ggf") << "x";
  std::ofstream(folder / ".hidden") << "x";
  // A directory whose name looks like a grid file, to show that existence alone is not enough.
  std::filesystem::create_directories(folder / "sub.ggf");
  const std::u16string base = folder.u16string();
  EXPECT_TRUE(FileExistsAsPlainFile(tWString((base + u"/plain.ggf").c_str())));
  EXPECT_TRUE(FileExistsAsPlainFile(tWString((base + u"\\plain.ggf").c_str())));  // either separator
  EXPECT_FALSE(FileExistsAsPlainFile(tWString((base + u"/PLAIN.GGF").c_str())));  // another case is another file
  EXPECT_FALSE(FileExistsAsPlainFile(tWString((base + u"/.hidden").c_str())));
  EXPECT_FALSE(FileExistsAsPlainFile(tWString((base + u"/sub.ggf").c_str())));
  EXPECT_FALSE(FileExistsAsPlainFile(tWString((base + u"/missing.ggf").c_str())));
  EXPECT_FALSE(FileExistsAsPlainFile(tWString()));
}

// ---- zones -------------------------------------------------------------------------------------

TEST_F(ZoneSiteWrapperTest, ZoneKindCodesAndPagesFollowTheExactKind) {
  using namespace zone_kinds;
  // The position in this list decides the expected code, so inserting or moving an entry shifts
  // the code of those behind it.
  const ZoneKind* const order[] = {&kLatLong,          &kAlbers,
                                   &kCassini,          &kKrovak,
                                   &kLambertOneParallel, &kLambertTwoParallel,
                                   &kMercator,         &kNZMapGrid,
                                   &kObliqueConformalCylindrical, &kObliqueMercatorAngle,
                                   &kObliqueMercatorTwoPoints, &kObliqueStereographic,
                                   &kPlane,            &kPolarStereographic,
                                   &kRDStereographic,  &kTransverseMercator,
                                   &kUKNationalGrid,   &kDenmark,
                                   &kHungarian,        &kDoubleStereographic,
                                   &kGridProjection};
  // Codes run without a gap from here: the 21 kinds take 0x60000001 for the first to 0x60000015
  // for the last.
  int32_t code = 0x60000001;
  for (const ZoneKind* kind : order) {
    // The latitude/longitude kind is created directly, the others through the factory by type
    // code. The record stays owned by this pointer, which is declared before the wrapper and
    // therefore outlives it.
    std::unique_ptr<tZoneRecord> record(kind == &kLatLong ? new tLatLongZoneRecord : MakeZoneOfType(kind->typeCode));
    Held<CKARTDBZoneRecord> wrapper(new CKARTDBZoneRecord(record.get(), nullptr));
    EXPECT_EQ(wrapper->kindCode, code++) << kind->typeCode;
    EXPECT_NE(wrapper->editPageClass, nullptr);
    EXPECT_EQ(wrapper->GetImageIndex(), 13);
  }
  // A zone group record is no zone, so the wrapper reports kind 0 and has no edit page. Its
  // clipboard format does not depend on the kind and stays available.
  Held<CKARTDBZoneRecord> other(new CKARTDBZoneRecord(&group, nullptr));
  EXPECT_EQ(other->kindCode, 0);
  EXPECT_EQ(other->editPageClass, nullptr);
  EXPECT_EQ(other->GetClipboardFormat(), CKARTDBZoneRecord::GetZoneClipboardFormat());
  EXPECT_NE(CKARTDBZoneRecord::GetZoneClipboardFormat(), 0u);
}

TEST_F(ZoneSiteWrapperTest, GeoidNamesUnitsAndDatumNames) {
  Held<CKARTDBZoneRecord> wrapper(new CKARTDBZoneRecord(&zone, nullptr));
  // Starts at a value the wrapper does not report, so the checks below also prove that the output
  // was written.
  int32_t found = -1;
  EXPECT_EQ(U(wrapper->GetGeoidName(&found)), u"None");
  // Found means that nothing is missing: having no geoid, or a constant separation, needs no file
  // and counts as found.
  EXPECT_EQ(found, 1);
  EXPECT_EQ(U(wrapper->GetDatumName()), u"ETRS 1989");

  zone.constantSeparation = 12.5;
  const std::u16string constant = U(wrapper->GetGeoidName(&found));
  // A result of 0 from rfind with start 0 is a prefix test. Prefix and number are checked apart,
  // leaving the rest of the text open.
  EXPECT_EQ(constant.rfind(u"Constant ", 0), 0u) << marvek::Utf16ToUtf8(constant);
  EXPECT_NE(constant.find(u"12.5"), std::u16string::npos) << marvek::Utf16ToUtf8(constant);
  EXPECT_EQ(found, 1);

  // A grid geoid: its file must be in the resource directory, plain and with a short name.
  tGeoidGridRecord geoid(u"EGM 2008", "EGM08", true, 3);
  zone.SetReference(RecordRole::kGeoid, &geoid);
  struct Case {
    const char* file;
    bool make;
    int32_t found;
  };
  // The three rows separate the two conditions. "egm08.ggf" exists and is short; "egm2008ab.ggf"
  // exists but has nine characters before the dot, so it counts as not found; "absent.ggf" is
  // short but not there. The geoid's name is returned in each case.
  for (const Case& c : {Case{"egm08.ggf", true, 1}, Case{"egm2008ab.ggf", true, 0}, Case{"absent.ggf", false, 0}}) {
    SCOPED_TRACE(c.file);
    if (c.make) MakeFile(c.file);
    geoid.gridFileName = tWString(c.file);
    EXPECT_EQ(U(wrapper->GetGeoidName(&found)), u"EGM 2008");
    EXPECT_EQ(found, c.found);
  }
  // The flag is optional: a null pointer skips the report and still yields the name.
  EXPECT_EQ(U(wrapper->GetGeoidName(nullptr)), u"EGM 2008");

  zone.grid.SetHorizontalUnits(2);
  zone.grid.SetVerticalUnits(12);
  // Units are packed into the top byte, horizontal in the upper four bits and vertical in the
  // lower four: 2 and 12 give 0x2 and 0xC, hence 0x2C000000.
  EXPECT_EQ(wrapper->GetUnits(), 0x2C000000);
  zone.datum.record = nullptr;
  // A zone without a datum gives an empty name, unlike a site, which falls back to WGS 1984.
  EXPECT_EQ(U(wrapper->GetDatumName()), u"");

  // The same through automation.
  marvek::com::Variant result;
  // Dispatch ids are part of the automation interface: 5 must reach the units and 4 the geoid
  // name, so renumbering breaks callers.
  ASSERT_EQ(marvek::com::InvokeByDispid(wrapper->GetIDispatch(false), 5, DISPATCH_METHOD, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 0x2C000000);
  ASSERT_EQ(marvek::com::InvokeByDispid(wrapper->GetIDispatch(false), 4, DISPATCH_METHOD, {}, &result), S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  // A BSTR carries its own length, so it is read with SysStringLen. The geoid file is still the
  // absent one here, and the name comes back regardless.
  EXPECT_EQ(std::u16string(result.bstrVal, SysStringLen(result.bstrVal)), u"EGM 2008");
}

TEST_F(ZoneSiteWrapperTest, EditingZones) {
  ZoneSiteEditor editor;
  SetRecordEditor(&editor);
  Held<CKARTDBZoneRecord> wrapper(new CKARTDBZoneRecord(&zone, nullptr));
  // The wizard's finish code is turned into kIdOk, so callers of EditProperties have one success
  // value to test. This holds for the plain dialog too, which the named zone gets first.
  editor.answer = kIdWizardFinish;
  EXPECT_EQ(wrapper->EditProperties(false, nullptr), kIdOk);
  zone.name = tWString();
  EXPECT_EQ(wrapper->EditProperties(false, nullptr), kIdOk);  // a new zone: the wizard finished
  EXPECT_EQ(editor.calls, (std::vector<std::string>{"zone", "zone wizard"}));
  editor.answer = kIdCancel;
  EXPECT_EQ(wrapper->EditProperties(true, nullptr), kIdCancel);

  // A UK national grid zone needs its grid files.
  marvek::RecordingAppServices services;
  // Installed before the UK zone is edited, so the message about the missing grid file is captured
  // and can be counted.
  marvek::ScopedAppServices scoped(services);
  tUKNationalGridZoneRecord uk;
  uk.name = u"UK";
  Held<CKARTDBZoneRecord> ukWrapper(new CKARTDBZoneRecord(&uk, nullptr));
  editor.calls.clear();
  editor.answer = kIdOk;
  // The file check comes before the dialog: with the grid file missing, the result is cancel and
  // the editor is not called at all.
  EXPECT_EQ(ukWrapper->EditProperties(false, nullptr), kIdCancel);
  EXPECT_TRUE(editor.calls.empty());
  ASSERT_EQ(services.messages().size(), 1u);
  const std::u16string message(services.messages()[0].text.view());
  EXPECT_EQ(message.rfind(u"Directory ", 0), 0u);
  // The message names the directory searched, which tells the user where the file has to go.
  EXPECT_NE(message.find(resources.u16string()), std::u16string::npos);
  MakeFile("OSTN15.PGF");
  // Once the file is there the same wrapper succeeds, so the check is made anew for each edit. The
  // message count stays at one.
  EXPECT_EQ(ukWrapper->EditProperties(false, nullptr), kIdOk);
  EXPECT_EQ(services.messages().size(), 1u);
}

TEST_F(ZoneSiteWrapperTest, ZoneReferencesAfterAPaste) {
  tGeoidGridRecord geoid(u"G", "G", false, -1);
  tGeoidGridRecord newGeoid(u"G", "G", false, -1);
  tMolodenskyRecord newDatum(u"D", "D", false, -1);
  tZoneGroupRecord newGroup(u"N", "N", false, -1);
  zone.SetReference(RecordRole::kGeoid, &geoid);
  // The numbers are the old ids that the remap looks up. Only 11 and 13 will be in the map, which
  // leaves the geoid's 12 without a match.
  zone.datum.index = 11;
  zone.geoid.index = 12;
  zone.zoneGroup.index = 13;
  Held<CKARTDBZoneRecord> wrapper(new CKARTDBZoneRecord(&zone, nullptr));
  // The map lacks the geoid: neither geoid nor separation is left.
  wrapper->RemapReferences(RecordRemap{{11, &newDatum}, {13, &newGroup}});
  EXPECT_EQ(zone.datum.record, &newDatum);
  EXPECT_EQ(zone.geoid.record, nullptr);
  // 1e308 is the null value for a number. It must replace the separation, or a zone that lost its
  // geoid would seem to have a constant one.
  EXPECT_EQ(zone.constantSeparation, 1e308);
  EXPECT_EQ(zone.zoneGroup.record, &newGroup);
  // Only the first matching reference is replaced.
  zone.geoid.record = &newDatum;
  // Datum and geoid both point to newDatum at this moment. The datum is looked at first and takes
  // the replacement, and the search ends there.
  wrapper->ReplaceReference(&newDatum, &datum);
  EXPECT_EQ(zone.datum.record, &datum);
  EXPECT_EQ(zone.geoid.record, &newDatum);
  // A user copy in another group takes that group's record.
  Held<CKARTDBRecord> groupWrapper(new CKARTDBZoneGroupRecord(&group, false));
  // The source zone now refers to newGroup, so finding group in the copy proves that the reference
  // came from the group wrapper passed in. The record is a clone, and changing the copy leaves the
  // fixture's zone alone.
  Held<CKARTDBZoneRecord> copy(new CKARTDBZoneRecord(*wrapper, groupWrapper.get()));
  ASSERT_NE(copy->record, nullptr);
  EXPECT_NE(copy->record, &zone);
  EXPECT_EQ(copy->record->Referenced(RecordRole::kZoneGroup), &group);
  EXPECT_EQ(copy->ownerGroup, groupWrapper.get());
  EXPECT_EQ(copy->kindCode, wrapper->kindCode);
  delete copy->record;  // the user copy's clone is its maker's
}

// ---- sites -------------------------------------------------------------------------------------

TEST_F(ZoneSiteWrapperTest, SiteKindsDatumNamesAndUnits) {
  tZoneBasedSiteRecord zoneBased;
  zoneBased.zone.record = &zone;
  tLatLongSiteRecord latLong;
  tDirectSiteCalibrationRecord direct;
  tPlaneSiteRecord plane;
  tTMSiteRecord tm;
  struct Case {
    tKartlibDatabaseRecord* record;
    int32_t kind;
    const char16_t* datumName;
  };
  // Only the zone-based site takes its datum name from a record, by way of its zone. The other
  // kinds report WGS 1984, as does a record that is no site and has kind 0.
  for (const Case& c : {Case{&zoneBased, CKARTDBSiteRecord::kZoneBased, u"ETRS 1989"},
                        Case{&latLong, CKARTDBSiteRecord::kLatLong, u"WGS 1984"},
                        Case{&direct, CKARTDBSiteRecord::kDirect, u"WGS 1984"},
                        Case{&plane, CKARTDBSiteRecord::kPlane, u"WGS 1984"},
                        Case{&tm, CKARTDBSiteRecord::kTransverseMercator, u"WGS 1984"},
                        Case{&zone, 0, u"WGS 1984"}}) {
    Held<CKARTDBSiteRecord> wrapper(new CKARTDBSiteRecord(c.record));
    EXPECT_EQ(wrapper->kindCode, c.kind);
    EXPECT_EQ(U(wrapper->GetDatumName()), c.datumName) << c.kind;
  }
  plane.datum.record = &datum;  // a plane site's datum is not named
  Held<CKARTDBSiteRecord> planeWrapper(new CKARTDBSiteRecord(&plane));
  EXPECT_EQ(U(planeWrapper->GetDatumName()), u"WGS 1984");
  // Name and system datum differ for a plane site: the name stays WGS 1984 while the datum used is
  // its own record.
  EXPECT_EQ(planeWrapper->GetSystemDatum(nullptr), &datum);
  Held<CKARTDBSiteRecord> directWrapper(new CKARTDBSiteRecord(&direct));
  // A direct calibration has no datum of its own here, so the caller's argument is handed back as
  // the fallback.
  EXPECT_EQ(directWrapper->GetSystemDatum(&datum), &datum);

  Held<CKARTDBSiteRecord> site(new CKARTDBSiteRecord(&zoneBased));
  EXPECT_EQ(U(site->GetZoneName()), u"Zone 32");
  EXPECT_EQ(U(site->GetZoneGroupName()), u"UTM");
  EXPECT_EQ(site->GetSystemDatum(nullptr), &datum);
  zoneBased.grid.SetHorizontalUnits(1);
  zoneBased.grid.SetVerticalUnits(2);
  // Packed as for zones: horizontal 1 and vertical 2 give 0x12000000.
  EXPECT_EQ(site->GetUnits(), 0x12000000);
  EXPECT_EQ(site->GetImageIndex(), 21);

  // Geoid: a constant separation, then the zone's geoid while the site follows it.
  int32_t found = -1;
  zoneBased.SetConstantSeparation(12.5);
  EXPECT_EQ(U(site->GetGeoidName(&found)).rfind(u"Constant ", 0), 0u);
  EXPECT_EQ(found, 1);
  tGeoidGridRecord zoneGeoid(u"Zone geoid", "ZG", false, -1);
  zoneGeoid.gridFileName = u"zg.ggf";
  zone.SetReference(RecordRole::kGeoid, &zoneGeoid);
  // From here the zone's geoid wins over the 12.5 set earlier, and the separation comes back as
  // the null value 1e308 and not as the old constant.
  zoneBased.SetUseZoneGeoid(1);
  double separation = 0;
  EXPECT_EQ(site->GetSystemGeoid(&separation), &zoneGeoid);
  EXPECT_EQ(separation, 1e308);
  EXPECT_EQ(U(site->GetGeoidName(&found)), u"Zone geoid");
  EXPECT_EQ(found, 0);  // no file
}

TEST_F(ZoneSiteWrapperTest, AReadReferenceTakesOnlyARecordOfItsKind) {
  // Detached references as a stream brings them: ids, no live record behind them.
  tGeoidGridRecord newGeoid(u"G", "G", false, -1);
  tMolodenskyRecord newDatum(u"D", "D", false, -1);
  tZoneGroupRecord newGroup(u"N", "N", false, -1);
  tEllipsoidRecord newEllipsoid(u"E", "E", false, -1, 6378137.0, 298.25);
  struct Case {
    const char* what;
    RecordRemap remap;
    tKartlibDatabaseRecord* datum;
    tKartlibDatabaseRecord* geoid;
    tKartlibDatabaseRecord* group;
  };
  // Each row supplies a record for all three ids, so a null result comes from the record's kind
  // and not from a gap in the map. A wrong kind affects its own reference only: the second row
  // loses the datum but keeps geoid and group.
  const Case cases[] = {
      {"every kind its own", {{11, &newDatum}, {12, &newGeoid}, {13, &newGroup}}, &newDatum, &newGeoid, &newGroup},
      {"an ellipsoid for the datum", {{11, &newEllipsoid}, {12, &newGeoid}, {13, &newGroup}}, nullptr, &newGeoid,
       &newGroup},
      {"the kinds exchanged", {{11, &newGroup}, {12, &newDatum}, {13, &newGeoid}}, nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    tTransverseMercatorZoneRecord read;
    read.datum = {11, nullptr};
    read.geoid = {12, nullptr};
    read.zoneGroup = {13, nullptr};
    Held<CKARTDBZoneRecord> wrapper(new CKARTDBZoneRecord(&read, nullptr));
    wrapper->RemapReferences(c.remap);
    EXPECT_EQ(read.datum.record, c.datum) << c.what;
    EXPECT_EQ(read.geoid.record, c.geoid) << c.what;
    EXPECT_EQ(read.zoneGroup.record, c.group) << c.what;
  }
  // A datum's ellipsoid and a site's zone likewise.
  tMolodenskyRecord readDatum(u"D2", "D2", false, -1);
  readDatum.ellipsoid = {21, nullptr};
  Held<CKARTDBDatumMethodRecord> datumWrapper(new CKARTDBDatumMethodRecord(&readDatum, false));
  // The refused record leaves the reference empty but its id 21 intact, which is why the second
  // remap can still fill it. The site's zone with id 22 behaves the same way.
  datumWrapper->RemapReferences(RecordRemap{{21, &newGroup}});
  EXPECT_EQ(readDatum.ellipsoid.record, nullptr);
  datumWrapper->RemapReferences(RecordRemap{{21, &newEllipsoid}});
  EXPECT_EQ(readDatum.ellipsoid.record, &newEllipsoid);
  tZoneBasedSiteRecord site;
  site.zone = {22, nullptr};
  Held<CKARTDBSiteRecord> siteWrapper(new CKARTDBSiteRecord(&site));
  siteWrapper->RemapReferences(RecordRemap{{22, &newDatum}});
  EXPECT_EQ(site.zone.record, nullptr);
  siteWrapper->RemapReferences(RecordRemap{{22, &zone}});
  EXPECT_EQ(site.zone.record, &zone);
}

TEST_F(ZoneSiteWrapperTest, SiteReferencesAfterAPaste) {
  tMolodenskyRecord newDatum(u"D", "D", false, -1);
  tGeoidGridRecord geoid(u"G", "G", false, -1), newGeoid(u"G2", "G2", false, -1);
  tZoneBasedSiteRecord site;
  // Ids and live records are both set, so the remap can be seen to keep, clear or replace each
  // reference.
  site.zone = {21, &zone};
  site.datum = {22, &datum};
  site.SetGeoid(&geoid);
  site.geoid.index = 23;
  Held<CKARTDBSiteRecord> wrapper(new CKARTDBSiteRecord(&site));
  // The map lacks the zone and the datum: the zone stays, the own datum goes.
  wrapper->RemapReferences(RecordRemap{{23, &newGeoid}});
  EXPECT_EQ(site.zone.record, &zone);
  // Zone and own datum differ on a missing id: the zone reference is kept, while the datum is
  // cleared.
  EXPECT_EQ(site.datum.record, nullptr);
  EXPECT_EQ(site.geoid.record, &newGeoid);
  // A site that follows its zone's geoid keeps following it.
  site.SetUseZoneGeoid(1);
  // The map offers a record for 23, yet it is not taken up: filling in an own geoid would end the
  // link to the zone's geoid.
  wrapper->RemapReferences(RecordRemap{{23, &geoid}});
  EXPECT_EQ(site.useZoneGeoid, 1);
  EXPECT_EQ(site.geoid.record, nullptr);
  // Replacing: a zone only by a record, the own datum.
  site.datum.record = &datum;
  // A null replacement is ignored for the zone, so the site keeps the zone it is based on.
  wrapper->ReplaceReference(&zone, nullptr);
  EXPECT_EQ(site.zone.record, &zone);
  wrapper->ReplaceReference(&datum, &newDatum);
  EXPECT_EQ(site.datum.record, &newDatum);
}

TEST_F(ZoneSiteWrapperTest, EditingSites) {
  ZoneSiteEditor editor;
  SetRecordEditor(&editor);
  tZoneBasedSiteRecord site;
  // The site is unnamed, as a new one is, and so goes to the wizard.
  Held<CKARTDBSiteRecord> wrapper(new CKARTDBSiteRecord(&site));
  editor.answer = kIdWizardFinish;
  EXPECT_EQ(wrapper->EditProperties(false, nullptr), kIdOk);
  EXPECT_EQ(editor.calls, std::vector<std::string>{"site wizard"});
  SetRecordEditor(nullptr);
  // With no editor registered nobody can confirm an edit, so the result is cancel.
  EXPECT_EQ(wrapper->EditProperties(false, nullptr), kIdCancel);
}

// ---- temporary sites ---------------------------------------------------------------------------

TEST_F(ZoneSiteWrapperTest, TemporarySiteLinesRoundTripTo15Decimals) {
  // Made with new and not deleted in the test: unlike the records elsewhere, a temporary site's
  // record is left to its wrapper.
  auto* tm = new tTMSiteRecord;
  Held<CKARTDBTemporarySiteRecord> wrapper(new CKARTDBTemporarySiteRecord(tm, &datum));
  EXPECT_EQ(wrapper->isValid, 1);
  EXPECT_TRUE(wrapper->IsTemporary());
  EXPECT_EQ(tm->GetDatum(), &datum);
  // The wrapper's defaults are usable as they stand: latitude 0 and scale factor 1, not the null
  // value.
  EXPECT_EQ(tm->centralLatitude, 0.0);
  EXPECT_EQ(tm->scaleFactor, 1.0);
  tm->centralLongitude = 0.5;
  tm->falseEasting = 500000.123456789;
  tm->scaleFactor = 0.9996;
  tm->grid.SetWestPositive(1);
  const std::string line = Text(wrapper->GetRecordKey());
  EXPECT_EQ(line.rfind("$1", 0), 0u) << line;
  // The last six characters are the three closing flags with their tabs. Only west-positive was
  // set, so the final 1 is that flag, and reading must put it back into the same place.
  EXPECT_EQ(line.substr(line.size() - 6), "\t0\t0\t1") << line;

  // The site's fields end at the line break, so the text behind it must not disturb them. The key
  // printed from the copy matches the first line alone.
  const std::u16string text = marvek::Utf8ToUtf16(line) + u"\n00201" "06ETRS89";
  Held<CKARTDBTemporarySiteRecord> read(new CKARTDBTemporarySiteRecord(tWString(text.c_str())));
  ASSERT_EQ(read->isValid, 1);
  ASSERT_EQ(read->kindCode, CKARTDBSiteRecord::kTransverseMercator);
  // The cast relies on the kind code asserted just before; with another kind it would read the
  // wrong record type.
  const auto* back = static_cast<const tTMSiteRecord*>(read->record);
  EXPECT_NEAR(back->centralLongitude, 0.5, 1e-15);
  EXPECT_NEAR(back->falseEasting, 500000.123456789, 1e-9);
  EXPECT_NEAR(back->scaleFactor, 0.9996, 1e-15);
  EXPECT_EQ(back->grid.IsWestPositive(), 1);
  EXPECT_EQ(back->grid.IsSouthPositive(), 0);
  EXPECT_EQ(Text(read->GetRecordKey()), line);

  // Null values print in full; the line grows for them and reads back.
  tm->centralLatitude = 1e308;
  tm->falseNorthing = 1e308;
  const std::string longLine = Text(wrapper->GetRecordKey());
  // 1e308 has 309 digits before the point; with the point and 15 decimals that makes 325
  // characters, so two such values need 650. A fixed buffer sized for ordinary numbers would not
  // hold them.
  EXPECT_GT(longLine.size(), 600u);
  Held<CKARTDBTemporarySiteRecord> nulls(
      new CKARTDBTemporarySiteRecord(tWString((marvek::Utf8ToUtf16(longLine) + u"\n").c_str())));
  ASSERT_EQ(nulls->isValid, 1);
  EXPECT_EQ(static_cast<const tTMSiteRecord*>(nulls->record)->centralLatitude, 1e308);
  EXPECT_EQ(static_cast<const tTMSiteRecord*>(nulls->record)->falseNorthing, 1e308);

  // A plane site's line has eleven fields.
  auto* plane = new tPlaneSiteRecord;
  Held<CKARTDBTemporarySiteRecord> planeWrapper(new CKARTDBTemporarySiteRecord(plane, nullptr));
  EXPECT_EQ(planeWrapper->isValid, 0);  // no datum given
  plane->rotation = 0.25;
  plane->grid.SetSouthAzimuth(1);
  // The line can be produced even though the wrapper is not valid, and it reads back as a valid
  // site.
  const std::string planeLine = Text(planeWrapper->GetRecordKey());
  EXPECT_EQ(planeLine.rfind("$0", 0), 0u);
  Held<CKARTDBTemporarySiteRecord> planeRead(
      new CKARTDBTemporarySiteRecord(tWString((marvek::Utf8ToUtf16(planeLine) + u"\n").c_str())));
  ASSERT_EQ(planeRead->isValid, 1);
  // 0.25 is exact in binary and in 15 decimals, so plain equality is enough here.
  EXPECT_EQ(static_cast<const tPlaneSiteRecord*>(planeRead->record)->rotation, 0.25);
  EXPECT_EQ(static_cast<const tPlaneSiteRecord*>(planeRead->record)->grid.IsSouthAzimuth(), 1);
}

TEST_F(ZoneSiteWrapperTest, TemporarySiteTextsThatDoNotScan) {
  struct Case {
    const char16_t* text;
    bool hasRecord;
  };
  // The digit after "$" selects the kind and the first value follows it directly: "$10.1" is kind
  // 1 with 0.1. The record is created once the kind is known, before the fields are scanned. An
  // unknown or absent kind therefore leaves none, while a short field list or a missing line break
  // leaves a record marked invalid.
  for (const Case& c : {Case{u"$2 0\t0\n", false}, Case{u"$", false},
                        Case{u"$00.1\t0.2\t1\t2\t0.3\t4\t5\t1.0\t0\t0\n", true},  // ten fields
                        Case{u"$10.1\t0.2\t3\t4\t1.0\t0\t0\t1", true}}) {          // no line break
    Held<CKARTDBTemporarySiteRecord> wrapper(new CKARTDBTemporarySiteRecord(tWString(c.text)));
    EXPECT_EQ(wrapper->isValid, 0) << marvek::Utf16ToUtf8(c.text);
    EXPECT_EQ(wrapper->record != nullptr, c.hasRecord) << marvek::Utf16ToUtf8(c.text);
  }
  // A database site has no line.
  tZoneBasedSiteRecord* stored = new tZoneBasedSiteRecord;
  Held<CKARTDBTemporarySiteRecord> other(new CKARTDBTemporarySiteRecord(stored, &datum));
  // Lines exist for transverse Mercator and plane sites; for a zone-based record the key is empty,
  // which callers must expect.
  EXPECT_EQ(Text(other->GetRecordKey()), "");
}

}  // namespace

namespace {

// The zone group wrapper's lists with real zones: the Hungarian kind needs CSIB 1.2, and
// without "Show 2.2 zones" it is left out at 1.1 and below in any case.
TEST_F(ZoneSiteWrapperTest, ZoneGroupsListRealZonesByVersion) {
  // Stored settings in either hive could switch on the zones this test expects to be hidden, so
  // both keys are removed before the setting is read.
  RegDeleteTreeW(HKEY_CURRENT_USER, CKARTDBAppManager::kProgramKey);
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, CKARTDBAppManager::kProgramKey);
  // Checks the premise first: if these zones were shown anyway, the results below would say
  // nothing about the version rule.
  ASSERT_FALSE(ShowVersion22Zones(true));
  tHungarianZoneRecord eov;
  eov.name = u"EOV";
  eov.exportName = "EOV";
  Held<CKARTDBZoneGroupRecord> groupWrapper(new CKARTDBZoneGroupRecord(&group, false));
  // The zone records are declared earlier or belong to the fixture, so they outlive the group
  // wrapper that lists their wrappers.
  groupWrapper->zones.Add(new CKARTDBZoneRecord(&eov, groupWrapper.get()));
  groupWrapper->zones.Add(new CKARTDBZoneRecord(&zone, groupWrapper.get()));
  EXPECT_TRUE(groupWrapper->IsZoneKindHidden(&eov));
  EXPECT_FALSE(groupWrapper->IsZoneKindHidden(&zone));
  // Asks the wrapper again at each call, so the same expression serves before and after the
  // version change.
  auto names = [&] {
    std::vector<std::u16string> out;
    for (const tWString& n : groupWrapper->GetZoneNames()) out.push_back(U(n));
    return out;
  };
  EXPECT_EQ(names(), std::vector<std::u16string>{u"Zone 32"});
  // Raising the version is enough to reveal the zone: the list keeps hidden entries and filters
  // them when the names are asked for. They then appear in the order they were added.
  ASSERT_EQ(groupWrapper->SetCSIBVersion(1.2), S_OK);
  EXPECT_FALSE(groupWrapper->IsZoneKindHidden(&eov));
  EXPECT_EQ(names(), (std::vector<std::u16string>{u"EOV", u"Zone 32"}));
  // A zone's automation object by name.
  marvek::com::Variant name(std::u16string_view(u"EOV"));
  marvek::com::Variant found;
  // Id 4 here belongs to the group's interface and looks up a zone by name; on a zone's own
  // interface the same number returns the geoid name.
  ASSERT_EQ(marvek::com::InvokeByDispid(groupWrapper->GetIDispatch(false), 4, DISPATCH_METHOD,
                                        std::span<VARIANT>(static_cast<VARIANT*>(&name), 1), &found),
            S_OK);
  ASSERT_EQ(found.vt, VT_DISPATCH);
  // Comparing pointers shows that the lookup hands out the listed wrapper's own automation object
  // and not a second one for the same zone.
  EXPECT_EQ(found.pdispVal, groupWrapper->zones[0]->GetIDispatch(false));
}

}  // namespace
