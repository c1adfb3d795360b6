// What the field program relies on of the two outside components, walked against the stand-ins:
// every class word it creates, the interface identifiers of every role, type codes, flags,
// collections and copies.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/records/CorvaneProjectionRecord.h"
#include "app/coordsys/tests/ComponentTestSupport.h"
#include "app/coordsys/engine/ProjectionTransformer.h"
#include "outside/csdb/CsibObject.h"
#include "outside/transformer/Transformer.h"
#include "platform/core/Exceptions.h"
#include "platform/testing/TestSupport.h"

namespace marvek::coordsys::test {
namespace {

using namespace marvek::csdb;
using com::Bstr;
using com::ComPtr;
using com::Variant;

using ContractTest = ComponentTest;

// Every class the program creates, the interface it asks for, and the type code it reports (0:
// not a record).
struct ClassRow {
  // The last part of the component's ProgID; CreateDatabaseObject takes it as its first argument.
  std::u16string_view word;
  IID iid;
  // The value get_Type must report. Zero makes the loop stop after the creation check.
  LONG typeCode;
};

// A word stands twice where one class must answer two interfaces: WorkAreaDatabase both loads and
// saves, and ZoneBasedSiteRecord is also the ground set-up, with the same type code 0x2001 in both
// rows. Zone classes share IZoneRecord, so the type code is what tells them apart. A class the
// program starts to create needs a row here.
const ClassRow kClasses[] = {
    {u"WorkAreaDatabase", IDatabaseLoader::iid, 0},
    {u"WorkAreaDatabase", IDatabaseSaver::iid, 0},
    {u"ZoneGroupRecord", IZoneGroupRecord::iid, 0x1000},
    {u"AlbersEqualAreaConicZoneRecord", IZoneRecord::iid, 0x801},
    {u"CassiniZoneRecord", IZoneRecord::iid, 0x802},
    {u"KrovakZoneRecord", IZoneRecord::iid, 0x803},
    {u"LambertConformalConicOneParallelZoneRecord", IZoneRecord::iid, 0x804},
    {u"MercatorZoneRecord", IZoneRecord::iid, 0x805},
    {u"NewZealandMapGridZoneRecord", IZoneRecord::iid, 0x806},
    {u"ObliqueConformalCylindricalZoneRecord", IZoneRecord::iid, 0x807},
    {u"ObliqueMercatorAzimuthZoneRecord", IZoneRecord::iid, 0x808},
    {u"ObliqueStereographicZoneRecord", IZoneRecord::iid, 0x809},
    {u"PlaneZoneRecord", IZoneRecord::iid, 0x80A},
    {u"StereographicZoneRecord", IZoneRecord::iid, 0x80B},
    {u"RDStereographicZoneRecord", IZoneRecord::iid, 0x80C},
    {u"TransverseMercatorZoneRecord", IZoneRecord::iid, 0x80E},
    {u"UnitedKingdomNationalGridZoneRecord", IZoneRecord::iid, 0x80F},
    {u"DenmarkZoneRecord", IZoneRecord::iid, 0x810},
    {u"HungarianEOVZoneRecord", IZoneRecord::iid, 0x811},
    {u"LambertConformalConicTwoParallelZoneRecord", IZoneRecord::iid, 0x812},
    {u"DoubleStereographicZoneRecord", IZoneRecord::iid, 0x814},
    {u"MolodenskyDatumRecord", IMolodenskyDatumRecord::iid, 0x201},
    {u"SevenParameterDatumRecord", ISevenParameterDatumRecord::iid, 0x203},
    {u"GridDatumRecord", IGridDatumRecord::iid, 0x204},
    {u"WGS84DatumRecord", IWgs84DatumRecord::iid, 0x205},
    {u"EllipsoidRecord", IEllipsoidRecord::iid, 0x100},
    {u"GridGeoidRecord", IGridGeoidRecord::iid, 0x401},
    {u"ZoneBasedSiteRecord", IZoneBasedSiteRecord::iid, 0x2001},
    {u"ZoneBasedSiteRecord", IGroundSetup::iid, 0x2001},
    {u"CSIB", ICsib::iid, 0},
};

// Walks kClasses and creates an object for each row, then asks it for IDatabaseRecord to read its
// type code. The trace names the class word, because a failing comparison alone would not say
// which row it came from.
TEST_F(ContractTest, EveryClassIsCreatedByItsProgIdWithTheInterfaceAsked) {
  for (const ClassRow& row : kClasses) {
    SCOPED_TRACE(CString(row.word).ToUtf8());
    ComPtr<IUnknown> object;
    ASSERT_EQ(CreateDatabaseObject(row.word, row.iid, object.PutVoid()), S_OK);
    ASSERT_TRUE(object);
    // A row without a type code has been checked fully once the object exists.
    if (row.typeCode == 0) continue;
    ComPtr<IDatabaseRecord> record;
    ASSERT_EQ(object.As(record), S_OK);
    LONG code = 0;
    EXPECT_EQ(record->get_Type(&code), S_OK);
    EXPECT_EQ(code, row.typeCode);
  }
}

// Covers both ways of naming a class: a bare class word and a full ProgID. Both must give
// CO_E_CLASSSTRING, the code COM uses for a ProgID that is not registered.
TEST_F(ContractTest, UnknownWordsAndProgIdsFailWithTheirHResult) {
  // The conic word for kind 0x807 is not the component's.
  for (std::u16string_view word : {u"ObliqueConformalConicZoneRecord", u"NoSuchRecord"}) {
    // The pointer starts out non-null so that the check for null below proves the failing call
    // cleared it. Starting from null, a call that left its output alone would pass too.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDatabaseObject(word, IUnknown::iid, &object), CO_E_CLASSSTRING);
    EXPECT_EQ(object, nullptr);
  }
  void* object = nullptr;
  EXPECT_EQ(CreateComponentObject(u"Corvane.Core.Geodetic.NoSuchObject", IUnknown::iid, &object), CO_E_CLASSSTRING);
}

// Creation alone is checked here; what the transformer does once it exists is the subject of the
// next test.
TEST_F(ContractTest, TheTransformerAndGeometryObjectsAreCreatedByTheirProgIds) {
  // The identifiers are spelled out instead of taken from the interface headers, so an edit to a
  // header constant cannot change what this test asks for.
  constexpr IID kTransformer = MakeGuid("7786FC54-FCF0-11D2-8812-00104B1571AA");
  constexpr IID kGeometryAttach = MakeGuid("7786FC57-FCF0-11D2-8812-00104B1571AA");
  constexpr IID kGeometryMeasure = MakeGuid("449CB1C8-5681-11D3-8847-00104B0DC5F0");
  ComPtr<IUnknown> transformer, attach, measure;
  EXPECT_EQ(CreateComponentObject(kTransformerProgId, kTransformer, transformer.PutVoid()), S_OK);
  // One geometry ProgID is asked for two different interfaces, so that class has to answer both
  // identifiers.
  EXPECT_EQ(CreateComponentObject(kGeometryProgId, kGeometryAttach, attach.PutVoid()), S_OK);
  EXPECT_EQ(CreateComponentObject(kGeometryProgId, kGeometryMeasure, measure.PutVoid()), S_OK);
}

// Goes from a bare transformer, which must fail, to a system loaded through
// CProjectionTransformer, which must convert and measure. The statuses are preset before the calls
// so that a value set by the call can be told from one left over.
TEST_F(ContractTest, TheTransformerReportsItsStatuses) {
  ComPtr<transformer::ICoordinateTransformer> converter;
  ASSERT_EQ(CreateComponentObject(kTransformerProgId, transformer::ICoordinateTransformer::iid, converter.PutVoid()),
            S_OK);
  // A conversion that fails leaves the status preset to 1 and the outputs alone.
  LONG status = 1;
  // The three sevens make the sum 21 after the call, so one comparison covers all three outputs.
  double x = 7, y = 7, z = 7;
  // Nothing has been loaded into this converter yet. Failed HRESULTs are negative, so a result
  // below zero accepts any failure code and does not tie the test to one.
  EXPECT_LT(converter->Convert(1, 0.8, 0.1, 0, 9, &x, &y, &z, &status), 0);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(x + y + z, 21);
  // A block the transformer cannot load: status 4.
  Variant block;
  block.vt = VT_ARRAY | VT_UI1;
  // A one-dimensional array of 64 bytes with lower bound 0. Nothing is written into it, so it
  // describes no coordinate system.
  block.parray = SafeArrayCreateVector(VT_UI1, 0, 64);
  Variant result;
  // Reset from 1 to 0, so the 4 expected below must come from Load.
  status = 0;
  EXPECT_LT(converter->Load(block, &result, &status), 0);
  EXPECT_EQ(status, 4);

  // A loaded system: a conversion gives status 0, the two-point measurement status 0.
  CCorvaneProjectionRecord zone;
  // The central meridian is in radians: 0.157079632679 is 9 degrees. The zone, the datum and the
  // ellipsoid are all put into the record before it is loaded below.
  ASSERT_EQ(zone.CreateTransverseMercatorZone(u"TM", {}, 0, 0.157079632679, 0, 500000, 0.9996), S_OK);
  ASSERT_EQ(zone.CreateMolodenskyDatum(u"Zero", 0, 0, 0, 1), S_OK);
  ASSERT_EQ(zone.CreateEllipsoid(u"GRS 80", 6378137, 298.257222101), S_OK);
  CProjectionTransformer loaded;
  long loadStatus = 0;
  // Attach takes over the pointer from GetInterface without adding a reference. The temporary
  // lives to the end of the statement, so the record stays held while Load uses the raw pointer,
  // and it is released afterwards.
  ASSERT_EQ(loaded.Load(ComPtr<IDatabaseRecord>::Attach(zone.GetInterface()).Get(), loadStatus), S_OK);
  EXPECT_EQ(loadStatus, 0);
  // Preset to a failure so that the S_OK checked below has to be written by Convert.
  HRESULT hr = E_FAIL;
  EXPECT_TRUE(loaded.Convert(kKindWgs84, kKindGrid, 0.8, 0.16, 0, x, y, z, hr));
  EXPECT_EQ(hr, S_OK);
  // Each point is latitude and longitude in radians, then height. The points differ by 0.0001 in
  // latitude and by 10 in height, and the result is second minus first: 10 - 0 gives +10.
  const double first[3] = {0.8, 0.16, 0}, second[3] = {0.8001, 0.16, 10};
  double values[5] = {};
  EXPECT_TRUE(loaded.MeasureBetween(first, second, values));
  EXPECT_NEAR(values[3], 10, 1e-9);  // the height difference
}

// Compares constants only, so it is a plain TEST and does without the registration that
// ComponentTest performs.
TEST(ContractIdentifiers, EveryInterfaceRoleHasItsIdentifier) {
  struct Row {
    IID iid;
    IID expected;
  };
  // For many record interfaces the first group ends in the type code of the class: 0x204 for the
  // grid datum goes with 23000204. It is no general rule: all zone classes share 23000800, and the
  // ground set-up has 23002002 although its record reports 0x2001.
  const Row rows[] = {
      {IDatabaseRecord::iid, MakeGuid("23000001-3EE1-11D3-AB05-00105A719B2E")},
      {ICsib::iid, MakeGuid("23000003-3EE1-11D3-AB05-00105A719B2E")},
      {IDatabaseLoader::iid, MakeGuid("23000007-3EE1-11D3-AB05-00105A719B2E")},
      {IDatabaseSaver::iid, MakeGuid("23000008-3EE1-11D3-AB05-00105A719B2E")},
      {IAzimuthSystem::iid, MakeGuid("2300000A-3EE1-11D3-AB05-00105A719B2E")},
      {IEnumParameter::iid, MakeGuid("2300000C-3EE1-11D3-AB05-00105A719B2E")},
      {IGeodeticReference::iid, MakeGuid("2300000F-3EE1-11D3-AB05-00105A719B2E")},
      {IRecordsAccess::iid, MakeGuid("23000014-3EE1-11D3-AB05-00105A719B2E")},
      {IRecordRemover::iid, MakeGuid("23000019-3EE1-11D3-AB05-00105A719B2E")},
      {IEllipsoidRecord::iid, MakeGuid("23000100-3EE1-11D3-AB05-00105A719B2E")},
      {IDatumRecord::iid, MakeGuid("23000200-3EE1-11D3-AB05-00105A719B2E")},
      {IMolodenskyDatumRecord::iid, MakeGuid("23000201-3EE1-11D3-AB05-00105A719B2E")},
      {ISevenParameterDatumRecord::iid, MakeGuid("23000203-3EE1-11D3-AB05-00105A719B2E")},
      {IGridDatumRecord::iid, MakeGuid("23000204-3EE1-11D3-AB05-00105A719B2E")},
      {IWgs84DatumRecord::iid, MakeGuid("23000205-3EE1-11D3-AB05-00105A719B2E")},
      {IGeoidRecord::iid, MakeGuid("23000400-3EE1-11D3-AB05-00105A719B2E")},
      {IGridGeoidRecord::iid, MakeGuid("23000401-3EE1-11D3-AB05-00105A719B2E")},
      {IZoneRecord::iid, MakeGuid("23000800-3EE1-11D3-AB05-00105A719B2E")},
      {IZoneGroupRecord::iid, MakeGuid("23001000-3EE1-11D3-AB05-00105A719B2E")},
      {IZoneBasedSiteRecord::iid, MakeGuid("23002001-3EE1-11D3-AB05-00105A719B2E")},
      {IGroundSetup::iid, MakeGuid("23002002-3EE1-11D3-AB05-00105A719B2E")},
      {ISevenParameterInverse::iid, MakeGuid("F7A6A853-6CD6-480F-9DDD-753C732D174E")},
      {IZoneText::iid, MakeGuid("AFC7FEE1-F77A-46F7-BDC3-73705B4E68D4")},
  };
  for (const Row& row : rows) EXPECT_TRUE(row.iid == row.expected);
}

// As asks the object for another interface, so each line proves that one object plays a further
// role. A role missing here would show up in the program as a failed query at run time.
TEST_F(ContractTest, ZonesAnswerEveryRoleTheProgramAsksThemFor) {
  ComPtr<IDatabaseRecord> zone = MakeRecord(u"TransverseMercatorZoneRecord", u"Z");
  ComPtr<IAzimuthSystem> flags;
  ComPtr<IZoneText> text;
  ComPtr<IGeodeticReference> reference;
  EXPECT_EQ(zone.As(flags), S_OK);
  EXPECT_EQ(zone.As(text), S_OK);
  EXPECT_EQ(zone.As(reference), S_OK);
  ComPtr<ISevenParameterInverse> inverse;
  // The record itself is a temporary, released at the end of the statement; the queried pointer
  // holds a reference of its own.
  EXPECT_EQ(MakeRecord(u"SevenParameterDatumRecord", u"D").As(inverse), S_OK);
  ComPtr<IRecordRemover> remover;
  ComPtr<IRecordsAccess> access;
  ComPtr<IWorkAreaDatabase> database;
  // This form takes no identifier, because the interface follows from the pointer's type. The same
  // object must take records in, remove them and list its collections.
  ASSERT_EQ(CreateDatabaseObject(u"Database", access), S_OK);
  EXPECT_EQ(access.As(remover), S_OK);
  EXPECT_EQ(access.As(database), S_OK);
}

// VARIANT_TRUE is -1, so code that compares a flag with 1 would take a set flag for a cleared one.
TEST_F(ContractTest, FlagsReadBackAsVariantTrue) {
  ComPtr<IAzimuthSystem> flags;
  ASSERT_EQ(MakeRecord(u"CassiniZoneRecord", u"Z").As(flags), S_OK);
  ASSERT_EQ(flags->put_NorthingsSouth(VARIANT_TRUE), S_OK);
  VARIANT_BOOL value = 0;
  ASSERT_EQ(flags->get_NorthingsSouth(&value), S_OK);
  EXPECT_EQ(value, -1);
  // The variable still holds -1 from the first read, so the 0 below proves that this getter writes
  // its output and that setting one flag leaves the other alone.
  ASSERT_EQ(flags->get_EastingsWest(&value), S_OK);
  EXPECT_EQ(value, 0);
}

// Adds two datums through the records interface and reads them back through the datum collection
// of the same object.
TEST_F(ContractTest, CollectionsAnswerItemsByNameAndOneBasedIndex) {
  ComPtr<IRecordsAccess> access;
  ASSERT_EQ(CreateDatabaseObject(u"Database", access), S_OK);
  for (std::u16string_view name : {u"First datum", u"Second datum"})
    ASSERT_EQ(access->Add(MakeRecord(u"MolodenskyDatumRecord", name).Get()), S_OK);
  ComPtr<IWorkAreaDatabase> database;
  ASSERT_EQ(access.As(database), S_OK);
  ComPtr<IRecordCollection> datums;
  ASSERT_EQ(database->get_Datums(datums.Put()), S_OK);
  LONG count = 0;
  ASSERT_EQ(datums->get_Count(&count), S_OK);
  EXPECT_EQ(count, 2);

  ComPtr<IUnknown> byName, byIndex, missing;
  ASSERT_EQ(datums->Item(Variant(std::u16string_view(u"Second datum")), byName.Put()), S_OK);
  ASSERT_EQ(datums->Item(Variant(LONG{2}), byIndex.Put()), S_OK);
  // Comparing the pointers shows that both lookups reach the same object. The second datum added
  // answers to index 2, so the index follows the order of adding and starts at one.
  EXPECT_EQ(byName.Get(), byIndex.Get());
  // Index 0 is out of range in a one-based collection and must fail; it must not give the first
  // item.
  EXPECT_LT(datums->Item(Variant(LONG{0}), missing.Put()), 0);
  // The name differs from the stored one only in its small first letter, so names are matched by
  // case.
  EXPECT_LT(datums->Item(Variant(std::u16string_view(u"second datum")), missing.Put()), 0);
}

// Builds six linked records in a Database object, saves them to a file, loads that file through a
// second WorkAreaDatabase object, and makes the remaining checks on what was loaded. The removal
// changes only the database in memory; it is not saved again.
TEST_F(ContractTest, TheWorkAreaDatabaseLoadsSavesRemovesAndListsItsRecords) {
  ComPtr<IRecordsAccess> built;
  ASSERT_EQ(CreateDatabaseObject(u"Database", built), S_OK);
  ComPtr<IDatabaseRecord> group = MakeRecord(u"ZoneGroupRecord", u"Group");
  ComPtr<IDatabaseRecord> zone = MakeRecord(u"CassiniZoneRecord", u"Zone");
  ComPtr<IZoneRecord> zoneRecord;
  ASSERT_EQ(zone.As(zoneRecord), S_OK);
  // The links are set before saving: the site points to the zone and the zone to the group. The
  // count of the loaded group's zones further down depends on this one.
  ASSERT_EQ(zoneRecord->put_ZoneGroup(group.Get()), S_OK);
  ComPtr<IZoneBasedSiteRecord> site;
  ASSERT_EQ(MakeRecord(u"ZoneBasedSiteRecord", u"Site").As(site), S_OK);
  ASSERT_EQ(site->put_Zone(zone.Get()), S_OK);
  const ComPtr<IDatabaseRecord> datum = MakeRecord(u"SevenParameterDatumRecord", u"Datum");
  const ComPtr<IDatabaseRecord> ellipsoid = MakeRecord(u"EllipsoidRecord", u"Ellipsoid");
  const ComPtr<IDatabaseRecord> geoid = MakeRecord(u"GridGeoidRecord", u"Geoid");
  // The casts give the list a single element type. The pointers are borrowed from the ComPtrs
  // above, which stay alive through the loop.
  for (IUnknown* record : {static_cast<IUnknown*>(group.Get()), static_cast<IUnknown*>(zone.Get()),
                           static_cast<IUnknown*>(site.Get()), static_cast<IUnknown*>(datum.Get()),
                           static_cast<IUnknown*>(ellipsoid.Get()), static_cast<IUnknown*>(geoid.Get())})
    ASSERT_EQ(built->Add(record), S_OK);
  const CString file((marvek::testing::TempDir() / "current.csd").string());
  ComPtr<IDatabaseSaver> saver;
  ASSERT_EQ(CreateDatabaseObject(u"WorkAreaDatabase", saver), S_OK);
  // The saver is given the file name and the object that holds the records. The temporary BSTR
  // lives until the call returns.
  ASSERT_EQ(saver->Save(MakeBstr(file.view()).Get(), built.Get()), S_OK);

  ComPtr<IDatabaseLoader> loader;
  ASSERT_EQ(CreateDatabaseObject(u"WorkAreaDatabase", loader), S_OK);
  ComPtr<IUnknown> loaded;
  ASSERT_EQ(loader->Load(MakeBstr(file.view()).Get(), loaded.Put()), S_OK);
  ComPtr<IWorkAreaDatabase> database;
  ASSERT_EQ(QueryInterfaceAs(loaded.Get(), database.Put()), S_OK);
  // Slots 3 to 7: sites, zone groups, datums, the fifth collection (ellipsoids), geoids.
  auto collectionOfSlot = [&](int slot, IRecordCollection** collection) {
    switch (slot) {
      case 3: return database->get_Sites(collection);
      case 4: return database->get_ZoneGroups(collection);
      case 5: return database->get_Datums(collection);
      case 6: return database->get_Ellipsoids(collection);
      // Takes slot 7, the last one the loop below asks for.
      default: return database->get_Geoids(collection);
    }
  };
  // In slot order: index 0 goes with slot 3 and index 4 with slot 7. The zone is not among them,
  // because it is reached through its group.
  const char16_t* names[] = {u"Site", u"Group", u"Datum", u"Ellipsoid", u"Geoid"};
  for (int i = 0; i < 5; ++i) {
    ComPtr<IRecordCollection> collection;
    ASSERT_EQ(collectionOfSlot(i + 3, collection.Put()), S_OK);
    ComPtr<IUnknown> item;
    ASSERT_EQ(collection->Item(Variant(LONG{1}), item.Put()), S_OK) << i;
    Bstr name;
    ComPtr<IDatabaseRecord> record;
    ASSERT_EQ(QueryInterfaceAs(item.Get(), record.Put()), S_OK);
    record->get_Name(name.Put());
    EXPECT_EQ(name.View(), names[i]);
  }
  // A group's zones; the remover.
  ComPtr<IRecordCollection> groups, zones, sites;
  ASSERT_EQ(database->get_ZoneGroups(groups.Put()), S_OK);
  ComPtr<IUnknown> item;
  ASSERT_EQ(groups->Item(Variant(std::u16string_view(u"Group")), item.Put()), S_OK);
  ComPtr<IZoneGroupRecord> loadedGroup;
  ASSERT_EQ(QueryInterfaceAs(item.Get(), loadedGroup.Put()), S_OK);
  ASSERT_EQ(loadedGroup->get_Zones(zones.Put()), S_OK);
  LONG count = 0;
  ASSERT_EQ(zones->get_Count(&count), S_OK);
  // The one zone shows that the link from zone to group survived saving and loading.
  EXPECT_EQ(count, 1);
  ASSERT_EQ(database->get_Sites(sites.Put()), S_OK);
  ASSERT_EQ(sites->Item(Variant(LONG{1}), item.Put()), S_OK);
  ComPtr<IRecordRemover> remover;
  ASSERT_EQ(QueryInterfaceAs(loaded.Get(), remover.Put()), S_OK);
  // Remove takes the record object, not its name or index, which is why the site is fetched from
  // its collection first.
  ASSERT_EQ(remover->Remove(item.Get()), S_OK);
  // The collection is asked for again after the removal, so the test does not depend on whether
  // one obtained earlier follows the change.
  ASSERT_EQ(database->get_Sites(sites.Put()), S_OK);
  ASSERT_EQ(sites->get_Count(&count), S_OK);
  EXPECT_EQ(count, 0);
  // A file that is not there does not load.
  EXPECT_LT(loader->Load(MakeBstr(file.view().substr(0, file.GetLength() - 1)).Get(), loaded.Put()), 0);
}

// Changes the copy in two ways, the key through the wrapper class and the name through the
// interface, and then reads both from the original. A copy that shared data with its original
// would fail here.
TEST_F(ContractTest, ACopyLeavesItsOriginalUnchanged) {
  CCorvaneProjectionRecord original(MakeRecord(u"TransverseMercatorZoneRecord", u"Original").Get());
  auto record = ComPtr<IDatabaseRecord>::Attach(original.GetInterface());
  ComPtr<IDatabaseRecord> copied;
  ASSERT_EQ(record->Copy(copied.Put()), S_OK);
  // Wraps the copied record itself, so SetKeyNumber on the wrapper and put_Name on the interface
  // act on the same object.
  CCorvaneProjectionRecord copy(copied.Get());
  ASSERT_EQ(copy.SetKeyNumber(5), S_OK);
  ASSERT_EQ(copied->put_Name(MakeBstr(u"Copy").Get()), S_OK);
  CString name;
  original.GetName(name);
  EXPECT_EQ(name, u"Original");
  // No key was set on the original, and a record without one reports 0.
  EXPECT_EQ(original.GetKeyNumber(), 0u);
  EXPECT_EQ(copy.GetKeyNumber(), 5u);
}

TEST_F(ContractTest, TheBlockObjectIsMadeThroughItsFactory) {
  ComPtr<ICsib> csib;
  ASSERT_EQ(CreateCsibObject(csib.Put()), S_OK);
  ASSERT_TRUE(csib);
  // A call on the new object shows that the factory returned a working ICsib; a negative version
  // number is accepted.
  EXPECT_EQ(csib->put_Version(-1.0), S_OK);
}

TEST(ContractTexts, ATextTooLongForABstrRaisesTheMemoryException) {
  // Six units with the terminator, far fewer than the view below claims. MakeBstr must therefore
  // refuse by length before it reads any text.
  const char16_t text[] = u"short";
  // Only the length is looked at: a text that long cannot be counted in a BSTR.
  const std::u16string_view tooLong(text, std::size_t{0x40000000});
  // 0x40000000 units of two bytes come to 0x80000000 bytes, one more than a signed 32-bit count
  // can hold.
  EXPECT_THROW(MakeBstr(tooLong), CMemoryException);
  EXPECT_EQ(MakeBstr(u"abc").View(), u"abc");
  // An empty text must give an allocated string of length zero, which is not the same as a null
  // BSTR.
  EXPECT_FALSE(MakeBstr(u"").IsNull());
}

}  // namespace
}  // namespace marvek::coordsys::test
