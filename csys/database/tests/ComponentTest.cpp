#include <gtest/gtest.h>

#include <string>

#include "csys/database/ComponentAccess.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/tests/DatabaseTestSupport.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/Activation.h"
#include "platform/com/ComObject.h"
#include "platform/core/CString.h"

namespace {

using namespace kartdb_test;
using marvek::com::Bstr;
using marvek::com::ComPtr;
using marvek::csdb::IDatabaseRecord;
using marvek::csdb::IRecordCollection;
using marvek::csdb::IWorkAreaDatabase;

std::string Text(const tString& s) { return std::string(s.GetString(), s.GetLength()); }

class ComponentExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterComponent();
    ASSERT_EQ(CreateComponentObject(u"Corvane.CoordinateSystemDatabase.Database", IUnknown::iid, componentDatabase.PutVoid()),
              S_OK);
  }
  void TearDown() override { ReleaseClassFactoryCache(); }

  // Every record of one collection of the component database, read into `into`.
  HRESULT ReadCollection(HRESULT (IWorkAreaDatabase::*collection)(IRecordCollection**), tKartlibDatabase& into) {
    ComPtr<IWorkAreaDatabase> area;
    HRESULT hr = QueryInterfaceAs(componentDatabase.Get(), area.Put());
    if (FAILED(hr)) return hr;
    ComPtr<IRecordCollection> items;
    if (FAILED(hr = (area.Get()->*collection)(items.Put()))) return hr;
    LONG count = 0;
    items->get_Count(&count);
    for (LONG i = 1; i <= count; ++i) {
      ComPtr<IUnknown> object;
      if (FAILED(hr = items->Item(marvek::com::Variant(i), object.Put()))) return hr;
      tKartlibDatabaseRecord* record = nullptr;
      hr = into.ReadComponentRecord(object.Get(), &record, true);
      if (FAILED(hr)) {
        delete record;
        return hr;
      }
    }
    return S_OK;
  }

  ComPtr<IUnknown> componentDatabase;
};

TEST_F(ComponentExchangeTest, CommonFieldsRoundTripThroughTheComponent) {
  TestDatabase database;
  database.SetUpgradeLevel(5);
  auto* group = new PlainRecord(kTestGroup, u"Gr\u00fcppe", "GR\xdcPPE", false, -1);
  group->description = u"A group";
  group->isHidden = 1;
  database.AddRecord(group);
  auto* systemGroup = new PlainRecord(kTestGroup, u"System", "SYS", true, 0x1234);
  database.AddRecord(systemGroup);
  auto* ellipsoid = new PlainRecord(kTestEllipsoid, u"Ellipsoid", "ELL", true, 7);
  database.AddRecord(ellipsoid);
  auto* datum = new TestDatum(u"Datum", "DAT");
  datum->ellipsoid.record = ellipsoid;
  datum->isPreferredMethod = 1;
  database.AddRecord(datum);
  ASSERT_EQ(database.SaveToComponent(componentDatabase.Get()), S_OK);

  TestDatabase read;
  ASSERT_EQ(ReadCollection(&IWorkAreaDatabase::get_ZoneGroups, read), S_OK);
  ASSERT_EQ(ReadCollection(&IWorkAreaDatabase::get_Ellipsoids, read), S_OK);
  ASSERT_EQ(ReadCollection(&IWorkAreaDatabase::get_Datums, read), S_OK);
  ASSERT_EQ(read.GetRecordCount(), 4u);
  for (uint32_t i = 0; i < database.GetRecordCount(); ++i) {
    const tKartlibDatabaseRecord* original = database.GetRecord(i);
    tKartlibDatabaseRecord* back = nullptr;
    ASSERT_TRUE(read.FindRecordByKey(original->GetKey(), back)) << Text(original->GetKey());
    EXPECT_TRUE(back->name == original->name);
    EXPECT_EQ(Text(back->exportName), Text(original->exportName));
    EXPECT_EQ(back->isSystem, original->isSystem);
    EXPECT_EQ(back->isHidden, original->isHidden);
    EXPECT_EQ(back->systemId, original->systemId);
    EXPECT_TRUE(back->description == original->description);
  }
  tKartlibDatabaseRecord* backDatum = nullptr;
  ASSERT_TRUE(read.FindRecordByKey(datum->GetKey(), backDatum));
  EXPECT_EQ(static_cast<TestDatum*>(backDatum)->isPreferredMethod, 1);
  EXPECT_EQ(backDatum->Referenced(RecordRole::kEllipsoid)->systemId, 7);
}

TEST_F(ComponentExchangeTest, TheComponentsKeyIsTheRecordsKey) {
  const PlainRecord records[] = {
      PlainRecord(kTestGroup, u"A", ""), PlainRecord(kTestGroup, u"B", "Bee"),
      PlainRecord(kTestGroup, u"C", std::string(255, 'c').c_str()), PlainRecord(kTestGroup, u"D", "D", true, 0x7FFF),
      PlainRecord(kTestEllipsoid, u"E", "E"), PlainRecord(kTestGeoid, u"G", "G", true, 5)};
  for (const PlainRecord& record : records) {
    IUnknown* object = nullptr;
    ASSERT_EQ(record.CreateComponentRecord(&object), S_OK);
    ComPtr<IDatabaseRecord> component;
    ASSERT_EQ(QueryInterfaceAs(object, component.Put()), S_OK);
    object->Release();
    Bstr key;
    ASSERT_EQ(component->get_Key(key.Put()), S_OK);
    EXPECT_EQ(marvek::Utf16ToUtf8(key.View()), Text(record.GetKey()));

    TestDatabase database;
    database.AddRecord(record.Clone());
    tKartlibDatabaseRecord* found = nullptr;
    EXPECT_EQ(database.FindRecordByComponentKey(component.Get(), &found), S_OK);
    EXPECT_EQ(found, database.GetRecord(0));
    TestDatabase empty;
    EXPECT_EQ(empty.FindRecordByComponentKey(component.Get(), &found), E_FAIL);
  }
}

// A database that makes no zone-based sites.
class NoSitesDatabase : public TestDatabase {
 protected:
  tKartlibDatabaseRecord* MakeRecordOfType(int32_t typeCode) const override {
    return typeCode == 8193 ? nullptr : TestDatabase::MakeRecordOfType(typeCode);
  }
};

TEST_F(ComponentExchangeTest, ReadingByTypeCode) {
  // A kind the database does not make, and the constant separation read into the caller's record.
  ComPtr<IUnknown> zone;
  ASSERT_EQ(CreateComponentRecordObject(u"Corvane.CoordinateSystemDatabase.ZoneBasedSiteRecord", IUnknown::iid,
                                        zone.PutVoid()),
            S_OK);
  NoSitesDatabase database;
  tKartlibDatabaseRecord* record = nullptr;
  EXPECT_EQ(database.ReadComponentRecord(zone.Get(), &record, true), E_FAIL);
  EXPECT_EQ(record, nullptr);
  ComPtr<IDatabaseRecord> separation;
  ASSERT_EQ(CreateComponentRecordObject(u"Corvane.CoordinateSystemDatabase.ConstantSeparationGeoidRecord",
                                        IDatabaseRecord::iid, separation.PutVoid()),
            S_OK);
  separation->put_Name(Bstr(u"Separation").Get());
  EXPECT_EQ(database.ReadComponentRecord(separation.Get(), &record, false), E_FAIL);  // no record given
  PlainRecord given(kTestGeoid);
  record = &given;
  EXPECT_EQ(database.ReadComponentRecord(separation.Get(), &record, false), S_OK);
  EXPECT_EQ(record, &given);
  EXPECT_TRUE(given.name == tWString(u"Separation"));
  EXPECT_EQ(database.GetRecordCount(), 0u);
}

TEST_F(ComponentExchangeTest, TheNoGeoidRecordMakesNoObject) {
  IUnknown* object = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(NoGeoidRecord()->CreateComponentRecord(&object), S_OK);
  EXPECT_EQ(object, nullptr);
}

TEST_F(ComponentExchangeTest, SavingStopsAtTheFirstFailure) {
  TestDatabase database;
  database.AddRecord(new PlainRecord(kTestGroup, u"One", "ONE"));
  // Another definition under the same key clashes in the component database.
  database.AddRecord(new PlainRecord(kTestGroup, u"Other", "ONE"));
  database.AddRecord(new PlainRecord(kTestGroup, u"Three", "THREE"));
  EXPECT_LT(database.SaveToComponent(componentDatabase.Get()), 0);
  TestDatabase read;
  ASSERT_EQ(ReadCollection(&IWorkAreaDatabase::get_ZoneGroups, read), S_OK);
  EXPECT_EQ(read.GetRecordCount(), 1u);
  // Not a database: a record object takes no upgrade level.
  PlainRecord plain(kTestGroup);
  IUnknown* object = nullptr;
  ASSERT_EQ(plain.CreateComponentRecord(&object), S_OK);
  ComPtr<IUnknown> held = ComPtr<IUnknown>::Attach(object);
  EXPECT_LT(database.SaveToComponent(held.Get()), 0);
}

}  // namespace
