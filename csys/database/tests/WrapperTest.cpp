/*
 * Exercises the record wrappers of the coordinate system database: pictures, reference counts,
 * copying, editing, stream form, automation calls and the choices groups make. Most tests build
 * records as locals, wrap them with a final argument of false, check what the wrapper reports, and
 * end the wrapper with Release while the record still exists. Some state outlives a single
 * wrapper: the installed record editor, the resource directory, the registry keys and the count of
 * live wrappers, so the tests set these up before relying on them. Where a copy brings its own
 * record, that record is handed to a local database before the copy is released.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "csys/database/AppManager.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/tests/DatabaseTestSupport.h"
#include "csys/geodetic/base/Stream.h"
#include "platform/com/Automation.h"
#include "platform/core/settings/Registry.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/WinUser.h"

namespace {

using kartdb_test::KindInfo;
using kartdb_test::PlainRecord;
using kartdb_test::ScopedKartdbTexts;

// Takes the length from the string rather than stopping at a terminator, so a stray embedded zero
// would show up in a comparison.
std::string Text(const tString& s) { return std::string(s.GetString(), s.GetLength()); }

// Counts the wrappers alive and refuses a release past zero.
int g_alive = 0;

// Ties construction and destruction to g_alive, so a test can tell when a wrapper really ended and
// not just what its count was.
class CountedWrapper : public CKARTDBEllipsoidRecord {
 public:
  explicit CountedWrapper(tKartlibDatabaseRecord* record) : CKARTDBEllipsoidRecord(record, 0, false) { ++g_alive; }
  // Reads the count through the public calls: AddRef raises it by one and Release returns the
  // value after lowering it again. The caller must hold a reference, because at a count of zero
  // the Release would end the object.
  ULONG References() {
    AddRef();
    return Release();
  }

 protected:
  // Protected, so a test cannot delete a wrapper directly and has to go through Release.
  ~CountedWrapper() override { --g_alive; }
};

// The editor's dialogs: answer as told and remember what was asked.
class FakeEditor : public RecordEditor {
 public:
  // Returned by all four dialogs alike; a test changes it between calls to see that the wrapper
  // passes the dialog's result on.
  int answer = kIdOk;
  std::vector<std::string> calls;
  int EditEllipsoid(HWND__*, CKARTDBEllipsoidRecord&, bool readOnly) override { return Note("ellipsoid", readOnly); }
  int EditZoneGroup(HWND__*, CKARTDBZoneGroupRecord&, bool readOnly) override { return Note("group", readOnly); }
  int EditDatum(HWND__*, CKARTDBDatumMethodRecord&, bool readOnly) override { return Note("datum", readOnly); }
  int EditGeoid(HWND__*, CKARTDBGeoidRecord&, bool readOnly) override { return Note("geoid", readOnly); }

 private:
  // Puts the kind and the read-only flag into one text, so a single vector comparison checks which
  // dialog was called, in which order and in which mode.
  int Note(const char* what, bool readOnly) {
    calls.push_back(std::string(what) + (readOnly ? " read-only" : ""));
    return answer;
  }
};

// Resets the count before each test and expects zero after it. Only CountedWrapper moves the
// count, so tests using other wrappers pass this check with zero throughout.
class WrapperTest : public ::testing::Test {
 protected:
  void SetUp() override { g_alive = 0; }
  void TearDown() override { EXPECT_EQ(g_alive, 0) << "wrappers left alive"; }
  ScopedKartdbTexts texts;
};

TEST_F(WrapperTest, ListPictures) {
  struct Case {
    bool system, hidden;
    int picture;
  };
  // A user record adds 1 to the picture and a hidden one adds 2, starting from 1. A hidden user
  // record therefore gets 1 + 1 + 2 = 4.
  for (const Case& c : {Case{true, false, 1}, Case{false, false, 2}, Case{true, true, 3}, Case{false, true, 4}}) {
    tEllipsoidRecord record(u"E", "E", c.system, c.system ? 3 : -1);
    record.isHidden = c.hidden;
    auto* wrapper = new CKARTDBEllipsoidRecord(&record, 0, false);
    EXPECT_EQ(wrapper->GetListImage(), c.picture);
    wrapper->Release();
  }
  auto* empty = new CKARTDBEllipsoidRecord();
  // Every ordered comparison with NaN is false, so a check such as minimum <= version would fail
  // here. The expected true shows that a wrapper without a record answers before comparing
  // versions.
  EXPECT_TRUE(empty->IsSupportedAtVersion(std::nan("")));
  EXPECT_FALSE(empty->HasRecord());
  EXPECT_FALSE(empty->IsEditable());
  empty->Release();
}

TEST_F(WrapperTest, CountsEndEachWrapperOnce) {
  tEllipsoidRecord record(u"E", "E", false, -1);
  {
    // With true the array takes over the reference each wrapper was created with. Add does not
    // raise the count, so the test must not release a, or c, itself.
    CKARTDBRecordArray array(true);
    auto* a = new CountedWrapper(&record);
    auto* b = new CountedWrapper(&record);
    auto* c = new CountedWrapper(&record);
    auto* stranger = new CountedWrapper(&record);
    for (CKARTDBRecord* w : {static_cast<CKARTDBRecord*>(a), static_cast<CKARTDBRecord*>(b),
                             static_cast<CKARTDBRecord*>(c)})
      array.Add(w);
    // A failed removal must leave the count of the wrapper alone; releasing it here would end an
    // object the array never held.
    EXPECT_FALSE(array.RemoveRecord(stranger));
    EXPECT_EQ(stranger->References(), 1u);
    // The extra reference keeps b alive through the removal. Its count goes from 1 to 2 here and
    // back to 1 when the array lets go, so the test can still read it.
    b->AddRef();
    EXPECT_TRUE(array.RemoveRecord(b));
    EXPECT_EQ(b->References(), 1u);
    ASSERT_EQ(array.GetCount(), 2);
    // The remaining wrappers close the gap and keep their order: c moves from index 2 to index 1.
    EXPECT_EQ(array[0], a);
    EXPECT_EQ(array[1], c);
    // With true the caller receives a reference of its own, counted on the wrapper: 1 becomes 2,
    // and releasing the dispatch pointer gives it back.
    IDispatch* dispatch = a->GetIDispatch(true);
    EXPECT_EQ(a->References(), 2u);
    dispatch->Release();
    b->Release();
    stranger->Release();
    // Four were made; b and stranger have ended, leaving a and c. The array's destructor ends
    // those two at the closing brace.
    EXPECT_EQ(g_alive, 2);
  }
  EXPECT_EQ(g_alive, 0);
  // An array that does not own releases nothing.
  auto* kept = new CountedWrapper(&record);
  {
    CKARTDBRecordArray borrowed(false);
    borrowed.Add(kept);
  }
  EXPECT_EQ(kept->References(), 1u);
  kept->Release();
}

TEST_F(WrapperTest, AUserCopyOfASystemRecord) {
  tEllipsoidRecord system(u"Clarke 1866", "CLARKE66", true, 7, 6378206.4, 294.9786982);
  // Hidden on purpose, so the checks below show that a user copy drops both the system mark and
  // the hidden flag.
  system.isHidden = 1;
  auto* source = new CKARTDBEllipsoidRecord(&system, 0, false);
  auto* copy = static_cast<CKARTDBEllipsoidRecord*>(source->MakeCopy());
  // The copy must have its own record, otherwise changing it would alter the system record. This
  // is an assertion because the following checks depend on the two being separate.
  ASSERT_NE(copy->record, &system);
  EXPECT_FALSE(copy->IsSystemRecord());
  EXPECT_FALSE(copy->IsHidden());
  EXPECT_TRUE(copy->IsEditable());
  EXPECT_TRUE(copy->record->name == system.name);
  EXPECT_EQ(Text(copy->GetExportName()), "CLARKE66");
  EXPECT_TRUE(copy->record->IsEquivalent(system, false, false));
  EXPECT_TRUE(system.IsSystem());
  EXPECT_EQ(&copy->CopyAsUserRecord(*copy), copy);  // itself: nothing
  // The copy's record goes to whoever adds it to a database.
  tKartlibDatabase database;
  // Must come before the Release below, since the record is reached through the wrapper.
  database.AddRecord(copy->record);
  copy->Release();
  source->Release();
}

TEST_F(WrapperTest, DatumMethodsByTheirExactKind) {
  struct Case {
    tKartlibDatabaseRecord* record;
    int32_t kindCode;
    const char16_t* name;
    CKARTDBDatumMethodRecord::EditPage page;
  };
  // Made as a user record, so when its wrapper refuses editing further down, the reason is the
  // kind of method and not a system mark.
  tNoDatumConversionRecord none(u"WGS 1984", "WGS84", false, -1);
  tMolodenskyRecord molodensky(u"M", "M", false, -1);
  tSevenParameterRecord seven(u"S", "S", false, -1);
  tMultipleRegressionRecord regression(u"R", "R", false, -1);
  tDatumGridRecord grid(u"G", "G", false, -1);
  using Page = CKARTDBDatumMethodRecord::EditPage;
  const Case cases[] = {
      {&none, 0x40000001, u"No datum transformation", Page::kWgs84},
      {&molodensky, 0x40000002, u"Molodensky", Page::kMolodensky},
      {&seven, 0x40000003, u"Seven Parameter", Page::kSevenParameters},
      {&regression, 0x40000004, u"Multiple Regression", Page::kMultipleRegression},
      {&grid, 0x40000005, u"Datum Grid", Page::kDatumGrid},
  };
  for (const Case& c : cases) {
    auto* method = new CKARTDBDatumMethodRecord(c.record, false);
    EXPECT_EQ(method->kindCode, c.kindCode);
    EXPECT_TRUE(method->GetDisplayName() == tWString(c.name));
    EXPECT_EQ(method->editPage, c.page);
    EXPECT_EQ(method->IsEditable(), c.kindCode != 0x40000001);  // the no-datum method is only viewed
    // Unlike ellipsoids, whose picture depends on the system and hidden flags, each of these five
    // methods shows the same picture.
    EXPECT_EQ(method->GetListImage(), 6);
    method->Release();
  }
}

TEST_F(WrapperTest, EditsGoToTheEditorsDialogs) {
  FakeEditor editor;
  tEllipsoidRecord ellipsoid(u"E", "E", false, -1);
  tGeoidGridRecord geoid(u"G", "G", false, -1);
  tZoneGroupRecord group(u"Z", "Z", false, -1);
  tNoDatumConversionRecord none;
  auto* e = new CKARTDBEllipsoidRecord(&ellipsoid, 0, false);
  auto* g = new CKARTDBGeoidRecord(&geoid, false);
  auto* z = new CKARTDBZoneGroupRecord(&group, false);
  auto* d = new CKARTDBDatumMethodRecord(&none, false);
  // Without an editor the call reports a cancel, so a caller treats the record as unchanged. It
  // also leaves no entry in calls, which is why five edits give four entries below.
  EXPECT_EQ(e->EditProperties(false, nullptr), kIdCancel);  // no editor installed
  SetRecordEditor(&editor);
  EXPECT_EQ(e->EditProperties(false, nullptr), kIdOk);
  editor.answer = kIdCancel;
  EXPECT_EQ(g->EditProperties(true, nullptr), kIdCancel);
  EXPECT_EQ(z->EditProperties(false, nullptr), kIdCancel);
  EXPECT_EQ(d->EditProperties(true, nullptr), kIdCancel);
  EXPECT_EQ(editor.calls, (std::vector<std::string>{"ellipsoid", "geoid read-only", "group", "datum read-only"}));
  // The editor is a local of this test, so the installed pointer has to be cleared before it goes
  // out of scope.
  SetRecordEditor(nullptr);
  for (CKARTDBRecord* w : std::initializer_list<CKARTDBRecord*>{e, g, z, d}) w->Release();
}

TEST_F(WrapperTest, StreamFormCarriesIdsAndReferencesAreRemapped) {
  tEllipsoidRecord ellipsoid(u"E", "E", false, -1, 6378137, 298.25);
  tMolodenskyRecord datum(u"D", "D", false, -1);
  datum.ellipsoid.record = &ellipsoid;
  auto* e = new CKARTDBEllipsoidRecord(&ellipsoid, 0, false);
  auto* d = new CKARTDBDatumMethodRecord(&datum, false);
  tDynamicMemoryOutputStream out(128);
  // Has to run before the write, so that the stream carries the ellipsoid's id in place of a
  // pointer.
  datum.ReferencesToIds();
  e->Write(out);
  d->Write(out);
  // Reads straight from the output stream's buffer, so out must stay alive and unwritten while in
  // is used.
  tMemoryInputStream in(out.GetBuffer(), out.GetLength());
  int32_t id = 0, kind = 0;
  // Each wrapper writes an id and a kind code ahead of its record. Both must be consumed before
  // the record's constructor reads on from the same position.
  in.ReadLong(id);
  in.ReadLong(kind);
  EXPECT_EQ(id, RecordIdOf(&ellipsoid));
  tEllipsoidRecord readEllipsoid(in);
  // Pairs the id from the stream with the record just read. It must be built before id is reused
  // for the datum below.
  RecordRemap remap{{id, &readEllipsoid}};
  in.ReadLong(id);
  in.ReadLong(kind);
  EXPECT_EQ(kind, 0x40000002);
  auto* readDatum = new tMolodenskyRecord(in);
  ASSERT_FALSE(in.HasError());
  readDatum->IdsToReferences();
  EXPECT_EQ(readDatum->ellipsoid.record, &ellipsoid);  // still alive in this process
  // Passes true, unlike the wrappers above: this record was created with new and nothing else in
  // the test deletes it.
  auto* pasted = new CKARTDBDatumMethodRecord(readDatum, true);
  // Looks up the id of the current ellipsoid in the map and moves the reference from the original
  // to the copy read from the stream.
  pasted->RemapReferences(remap);
  EXPECT_EQ(pasted->GetEllipsoid(), &readEllipsoid);
  pasted->ReplaceReference(&readEllipsoid, &ellipsoid);
  EXPECT_EQ(pasted->GetEllipsoid(), &ellipsoid);
  // The call reports success although the reference ends up empty: the result says that the datum
  // can take an ellipsoid, not that one was set.
  EXPECT_TRUE(pasted->SetEllipsoid(d));  // not an ellipsoid: none
  EXPECT_EQ(pasted->GetEllipsoid(), nullptr);
  EXPECT_TRUE(pasted->SetEllipsoid(e));
  EXPECT_EQ(pasted->GetEllipsoid(), &ellipsoid);
  pasted->RemapReferences(RecordRemap{});  // not in the set read: none
  EXPECT_EQ(pasted->GetEllipsoid(), nullptr);
  // Wraps an ellipsoid record as if it were a datum method. The setter must refuse and the getter
  // return null, rather than treat the record as a datum.
  auto* notADatum = new CKARTDBDatumMethodRecord(&ellipsoid, false);
  EXPECT_FALSE(notADatum->SetEllipsoid(e));
  EXPECT_EQ(notADatum->GetEllipsoid(), nullptr);
  for (CKARTDBRecord* w : std::initializer_list<CKARTDBRecord*>{e, d, pasted, notADatum}) w->Release();
}

TEST_F(WrapperTest, RegisteredNamesAndKindTexts) {
  const KartdbRegisteredNames& names = RegisteredNames();
  // Windows returns the same number whenever the same name is registered, so registering again
  // here gives a value to compare with.
  EXPECT_EQ(names.csibFormat, RegisterClipboardFormat(u"CSIB"));
  EXPECT_EQ(names.versionFormat, RegisterClipboardFormat(u"KARTDB Version"));
  EXPECT_EQ(names.restoreWaitCursorMessage, RegisterWindowMessage(u"KARTDBRestoreWaitCursor"));
  tGeoidGridRecord geoid;
  tZoneGroupRecord group;
  auto* g = new CKARTDBGeoidRecord(&geoid, false);
  auto* z = new CKARTDBZoneGroupRecord(&group, false);
  EXPECT_EQ(g->GetClipboardFormat(), RegisterClipboardFormat(u"KARTDBGeoid"));
  EXPECT_EQ(z->GetClipboardFormat(), RegisterClipboardFormat(u"KARTDBZoneGroup"));
  EXPECT_NE(g->GetClipboardFormat(), z->GetClipboardFormat());
  g->Release();
  z->Release();
  tEllipsoidRecord ellipsoid;
  tSevenParameterRecord datum;
  EXPECT_EQ(std::u16string(GetRecordKindName(&ellipsoid).view()), u"Ellipsoid");
  EXPECT_EQ(std::u16string(GetRecordKindName(&datum).view()), u"Datum Transformation");
  EXPECT_EQ(std::u16string(GetRecordKindName(&geoid).view()), u"Geoid Model");
  EXPECT_EQ(std::u16string(GetRecordKindName(&group).view()), u"Coordinate System Group");
  EXPECT_EQ(std::u16string(GetRecordKindName(nullptr).view()), u"");
}

// ---- automation --------------------------------------------------------------------------------

std::u16string CallText(IDispatch* object, DISPID id) {
  marvek::com::Variant result;
  EXPECT_EQ(marvek::com::InvokeByDispid(object, id, DISPATCH_METHOD, {}, &result), S_OK);
  return result.vt == VT_BSTR ? std::u16string(result.bstrVal, SysStringLen(result.bstrVal)) : u"?";
}

TEST_F(WrapperTest, NameAndKeyByDispatch) {
  tMolodenskyRecord datum(u"Datum \u00e9", "ABC", false, -1);
  auto* wrapper = new CKARTDBDatumMethodRecord(&datum, false);
  // With false no reference is added, so the pointer is only borrowed: it must not be released and
  // is good only while the wrapper lives.
  IDispatch* dispatch = wrapper->GetIDispatch(false);
  EXPECT_EQ(CallText(dispatch, 1), u"Datum \u00e9");
  EXPECT_EQ(CallText(dispatch, 2), u"0021103ABC");
  wrapper->Release();
}

TEST_F(WrapperTest, DatumsForAutomationNameTheirFilesInTheResourceDirectory) {
  GetAppManager().SetResourceDirectory(CString(u"C:\\GeoData"));
  tDatumGridRecord grid(u"Grid", "GRID", false, -1);
  grid.latitudeGridFileName = u"lat.dgf";
  grid.longitudeGridFileName = u"lon.dgf";
  tMolodenskyRecord molodensky(u"M", "M", false, -1);
  tMultipleRegressionRecord regression(u"R", "R", false, -1);
  regression.parametersFileName = u"p.mrp";
  struct Case {
    tKartlibDatabaseRecord* record;
    LONG method;
    // Expected answers of dispatch ids 4, 6 and 7. A file name is joined to the resource
    // directory, while a method without such a file gives an empty text and not the bare
    // directory.
    std::u16string latitude, height, parameters;
  };
  const Case cases[] = {
      {&grid, 4, u"C:\\GeoData\\lat.dgf", u"", u""},
      {&molodensky, 1, u"", u"", u""},
      {&regression, 2, u"", u"", u"C:\\GeoData\\p.mrp"},
  };
  for (const Case& c : cases) {
    auto* method = new CKARTDBDatumMethodRecord(c.record, false);
    // Built from the method wrapper, so the loop releases it first and the method after it.
    auto* datum = new CKARTDBDatumRecord(*method);
    IDispatch* dispatch = datum->GetIDispatch(false);
    marvek::com::Variant result;
    ASSERT_EQ(marvek::com::InvokeByDispid(dispatch, 3, DISPATCH_METHOD, {}, &result), S_OK);
    EXPECT_EQ(result.lVal, c.method);
    EXPECT_EQ(CallText(dispatch, 4), c.latitude);
    EXPECT_EQ(CallText(dispatch, 6), c.height);
    EXPECT_EQ(CallText(dispatch, 7), c.parameters);
    EXPECT_EQ(CallText(dispatch, 1), std::u16string(c.record->name.GetString(), c.record->name.GetLength()));
    EXPECT_FALSE(datum->IsTemporary());
    datum->Release();
    method->Release();
  }
}

TEST_F(WrapperTest, GeoidWrappers) {
  GetAppManager().SetResourceDirectory(CString(u"/geo"));
  tGeoidGridRecord grid(u"G", "G", false, -1);
  grid.gridFileName = u"egm.ggf";
  tSiteCalibrationGeoidRecord plane;
  struct Case {
    tKartlibDatabaseRecord* record;
    int32_t kindCode;
    std::u16string file;
  };
  // The join uses a backslash even after a directory written with a forward slash, giving
  // "/geo\egm.ggf". The two kinds without a grid file give an empty text.
  const Case cases[] = {{&grid, 0x20000001, u"/geo\\egm.ggf"}, {&plane, 0x20000002, u""}, {NoGeoidRecord(), 0x20000003, u""}};
  for (const Case& c : cases) {
    auto* wrapper = new CKARTDBGeoidRecord(c.record, false);
    EXPECT_EQ(wrapper->kindCode, c.kindCode);
    EXPECT_EQ(CallText(wrapper->GetIDispatch(false), 3), c.file);
    EXPECT_EQ(wrapper->GetListImage(), 10);
    wrapper->Release();
  }
}

// ---- groups ------------------------------------------------------------------------------------

constexpr KindInfo kHungarian{RecordFamily::kZone, 2065, u"HungarianEOVZoneRecord", '6', '2'};
constexpr KindInfo kTransverseMercator{RecordFamily::kZone, 2062, u"TransverseMercatorZoneRecord", '6', '2'};

// The least a concrete zone wrapper needs. MakeCopy goes through the protected copy constructor,
// and the group test below shows that the copy gets a record of its own.
class ZoneWrapper : public CKARTDBRecord {
 public:
  using CKARTDBRecord::CKARTDBRecord;
  int GetImageIndex() const override { return 13; }
  unsigned GetClipboardFormat() const override { return 0; }
  CKARTDBRecord* MakeCopy() const override { return new ZoneWrapper(*this); }

 protected:
  ZoneWrapper(const ZoneWrapper&) = default;
};

TEST_F(WrapperTest, ZoneGroupsOfferTheirZonesByVersion) {
  // Both keys are removed first, so settings left by an earlier run cannot affect which zones are
  // offered.
  RegDeleteTreeW(HKEY_CURRENT_USER, CKARTDBAppManager::kProgramKey);
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, CKARTDBAppManager::kProgramKey);
  ASSERT_FALSE(ShowVersion22Zones(true));
  tZoneGroupRecord groupRecord(u"Hungary", "HU", false, -1);
  PlainRecord eov(kHungarian, u"EOV", "EOV");
  PlainRecord utm(kTransverseMercator, u"UTM 34", "UTM34");
  PlainRecord hidden(kTransverseMercator, u"Hidden", "HID");
  hidden.isHidden = 1;
  PlainRecord newer(kTransverseMercator, u"Newer", "NEW");
  newer.minimumCsibVersion = 10.1;
  auto* group = new CKARTDBZoneGroupRecord(&groupRecord, false);
  EXPECT_TRUE(group->IsSupportedAtVersion(1.0));  // no zones
  for (PlainRecord* zone : {&eov, &utm, &hidden, &newer}) group->zones.Add(new ZoneWrapper(zone, 0x60000001, false));
  // 1.5 is not an accepted version. The call must fail and leave the group at its starting 1.1
  // instead of rounding to a neighbour.
  EXPECT_EQ(group->SetCSIBVersion(1.5), E_INVALIDARG);
  EXPECT_EQ(group->GetCSIBVersion(), 1.1);
  auto names = [&] {
    std::vector<std::u16string> out;
    for (const tWString& n : group->GetZoneNames()) out.emplace_back(n.GetString(), n.GetLength());
    return out;
  };
  // At 1.1 three zones drop out for different reasons: EOV by its kind, Hidden by its flag, and
  // Newer because its minimum of 10.1 is above 1.1.
  EXPECT_EQ(names(), std::vector<std::u16string>{u"UTM 34"});
  ASSERT_EQ(group->SetCSIBVersion(1.2), S_OK);
  EXPECT_EQ(names(), (std::vector<std::u16string>{u"EOV", u"UTM 34"}));
  ASSERT_EQ(group->SetCSIBVersion(10.3), S_OK);
  // 10.3 reaches the 10.1 that Newer asks for. Hidden stays out, since no version brings back a
  // hidden zone.
  EXPECT_EQ(names(), (std::vector<std::u16string>{u"EOV", u"UTM 34", u"Newer"}));

  // The same by dispatch: a SAFEARRAY of BSTR, and a zone's IDispatch by name.
  IDispatch* dispatch = group->GetIDispatch(false);
  marvek::com::Variant list;
  ASSERT_EQ(marvek::com::InvokeByDispid(dispatch, 3, DISPATCH_METHOD, {}, &list), S_OK);
  ASSERT_EQ(list.vt, VT_ARRAY | VT_BSTR);
  LONG upper = -1;
  SafeArrayGetUBound(list.parray, 1, &upper);
  // Three names are offered at 10.3, so the last index is 2.
  EXPECT_EQ(upper, 2);
  marvek::com::Variant name(std::u16string_view(u"UTM 34"));
  marvek::com::Variant zone;
  ASSERT_EQ(marvek::com::InvokeByDispid(dispatch, 4, DISPATCH_METHOD, std::span<VARIANT>(static_cast<VARIANT*>(&name), 1), &zone),
            S_OK);
  ASSERT_EQ(zone.vt, VT_DISPATCH);
  // Index 1 is UTM 34 in the order the zones were added. The pointer used for comparison is
  // borrowed, while the variant keeps its result until it is cleared below.
  EXPECT_EQ(zone.pdispVal, group->zones[1]->GetIDispatch(false));

  // Copies take the version and copies of the zones.
  auto* copy = static_cast<CKARTDBZoneGroupRecord*>(group->MakeCopy());
  EXPECT_EQ(copy->GetCSIBVersion(), 10.3);
  // All four zones are copied, including the hidden one that the name list leaves out.
  ASSERT_EQ(copy->zones.GetCount(), 4);
  EXPECT_NE(copy->zones[0]->record, &eov);
  // A group with zones can be unsupported at a version, whereas the empty group above was accepted
  // at 1.0.
  EXPECT_FALSE(copy->IsSupportedAtVersion(0.5));
  tKartlibDatabase owner;  // the copies' records
  owner.AddRecord(copy->record);
  // Runs before the copy is released, because the zone records are reached through its wrappers.
  for (int i = 0; i < copy->zones.GetCount(); ++i) owner.AddRecord(copy->zones[i]->record);
  copy->Release();
  // Lets go of the zone's dispatch pointer before the group that holds the zone is released.
  VariantClear(&zone);
  group->Release();
}

TEST_F(WrapperTest, DatumGroupsChooseTheirMethod) {
  tMolodenskyRecord molodensky(u"Local", "LOCAL", false, -1);
  tSevenParameterRecord seven(u"Local", "LOCAL", false, -1);
  tDatumGridRecord grid(u"Local", "LOCAL", false, -1);
  tNoDatumConversionRecord none(u"Local", "LOCAL", true, 4);
  seven.isPreferredMethod = 1;
  seven.isHidden = 1;  // the preferred one is hidden
  auto* group = new CKARTDBDatumGroupRecord();
  for (tKartlibDatabaseRecord* r : std::initializer_list<tKartlibDatabaseRecord*>{&molodensky, &seven, &grid})
    group->members.Add(new CKARTDBDatumMethodRecord(r, false));
  EXPECT_EQ(Text(group->GetRecordKey()), "DatumGroups\\LOCAL");
  // The preferred method is hidden, so the choice falls to the first visible member in the order
  // added.
  EXPECT_EQ(group->ChooseMember(1.1)->record, &molodensky);
  EXPECT_EQ(group->ChooseMember(1.0)->record, &molodensky);
  molodensky.isHidden = 1;
  // With two members hidden, the grid is the only visible one, and it qualifies at 1.1 but not at
  // 1.0.
  EXPECT_EQ(group->ChooseMember(1.1)->record, &grid);
  EXPECT_EQ(group->ChooseMember(1.0)->record, &molodensky);  // none qualifies: the first
  // One visible member, here the grid, is enough to keep the group visible; it counts as hidden
  // once all of them are.
  EXPECT_FALSE(group->IsHidden());
  grid.isHidden = 1;
  EXPECT_TRUE(group->IsHidden());
  // Changes the members' records themselves, so the preferred method becomes visible and wins over
  // the earlier Molodensky member.
  group->SetHidden(false);
  EXPECT_FALSE(seven.IsHidden());
  EXPECT_EQ(group->ChooseMember(1.1)->record, &seven);
  // Moves the preference: the old member's flag is cleared as the new one's is set, so the two are
  // not preferred together.
  group->SetPreferredMember(group->FindMember(CKARTDBDatumMethodRecord::kDatumGrid));
  EXPECT_EQ(seven.isPreferredMethod, 0);
  EXPECT_EQ(grid.isPreferredMethod, 1);
  EXPECT_FALSE(group->IsSystemRecord());
  EXPECT_FALSE(group->IsComplete());
  // A single system member turns the whole group into a system group, although the other three are
  // user records.
  group->members.Add(new CKARTDBDatumMethodRecord(&none, false));
  EXPECT_TRUE(group->IsSystemRecord());
  EXPECT_NE(group->FindSystemNoTransformation(), nullptr);
  EXPECT_FALSE(group->IsComplete());  // five with the no-transformation method
  // The new names are written through to the members' records, as the grid's export name shows.
  group->SetNames(u"Renamed", "RENAMED");
  EXPECT_EQ(Text(grid.exportName), "RENAMED");
  EXPECT_TRUE(group->IsMember(group->members[2]));
  group->Release();
}

}  // namespace
