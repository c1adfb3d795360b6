/*
 * Tests the built library from outside, through registration, class lookup and COM interfaces. The
 * fixture registers the library before each test and makes objects by the word that follows the
 * common ProgID prefix. The tests create every record kind, refuse unknown words, try the registry
 * and point pairs, and finally carry an ellipsoid through a database, a file and a work-area
 * database.
 */
#include <gtest/gtest.h>

#include <string>

#include "outside/csdb/CsdbInterfaces.h"
#include "outside/csdb/RecordKinds.h"
#include "platform/com/Activation.h"
#include "platform/testing/TestSupport.h"

namespace {

using namespace marvek::csdb;
using marvek::com::Bstr;
using marvek::com::ComPtr;

class ComponentTest : public ::testing::Test {
 protected:
  // ProgIDs can only be resolved once the library is registered, so this must come before any
  // Create. It runs before each test, so registering repeatedly has to succeed.
  void SetUp() override {
    std::string error;
    ASSERT_EQ(marvek::com::RegisterServerLibrary(MARVEK_CSDB_LIBRARY, false, &error), S_OK) << error;
  }
  // Works in two steps, ProgID to class id and class id to object. A word that is not registered
  // fails in the first step and returns that error unchanged.
  static HRESULT Create(std::u16string_view word, REFIID iid, void** object) {
    CLSID clsid{};
    const std::u16string progId = std::u16string(kProgIdPrefix) + std::u16string(word);
    if (HRESULT hr = CLSIDFromProgID(progId.c_str(), &clsid); FAILED(hr)) return hr;
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, iid, object);
  }
};

TEST_F(ComponentTest, EveryClassWordMakesItsRecord) {
  for (const RecordKind& kind : RecordKinds()) {
    ComPtr<IDatabaseRecord> record;
    ASSERT_EQ(Create(kind.word, IDatabaseRecord::iid, record.PutVoid()), S_OK);
    LONG type = 0;
    EXPECT_EQ(record->get_Type(&type), S_OK);
    EXPECT_EQ(type, kind.typeCode);
    // Writing and reading back a name shows that the object works beyond its creation.
    record->put_Name(Bstr(u"R").Get());
    Bstr name;
    record->get_Name(name.Put());
    EXPECT_EQ(name.View(), u"R");
  }
  for (const char16_t* word : {u"Database", u"WorkAreaDatabase", u"CSDFile"}) {
    ComPtr<IDatabaseLoader> loader;
    EXPECT_EQ(Create(word, IDatabaseLoader::iid, loader.PutVoid()), S_OK);
  }
}

TEST_F(ComponentTest, UnknownWordsFail) {
  // The conic word some callers use for the cylindrical kind, a missing kind and a word in other case.
  for (const char16_t* word : {u"ObliqueConformalConicZoneRecord", u"NoSuchRecord", u"ellipsoidrecord2"}) {
    void* object = nullptr;
    // CO_E_CLASSSTRING comes from the ProgID lookup, so no object creation has been tried for
    // these words.
    EXPECT_EQ(Create(word, IUnknown::iid, &object), CO_E_CLASSSTRING);
  }
}

TEST_F(ComponentTest, TheRegistryAndPointPairsAreMadeByTheirWords) {
  ComPtr<IDatabaseRegistry> registry;
  ASSERT_EQ(Create(u"CSDRegistry", IDatabaseRegistry::iid, registry.PutVoid()), S_OK);
  SHORT level = 0;
  ASSERT_EQ(registry->get_FormatLevel(&level), S_OK);
  EXPECT_EQ(level, 2);
  ComPtr<IPointPairCreation> pair;
  ASSERT_EQ(Create(u"CalibrationPointPair", IPointPairCreation::iid, pair.PutVoid()), S_OK);
  EXPECT_EQ(pair->SetCoordinates(1, 2, 3, 4, 5, 6), S_OK);
  ComPtr<ICalibrationPointPair> values;
  ASSERT_EQ(pair.As(values), S_OK);
  double a1, a2, a3, b1, b2, b3;
  values->GetCoordinates(&a1, &a2, &a3, &b1, &b2, &b3);
  // Adds the first number of one point and the last of the other, 1 + 6 = 7.
  EXPECT_EQ(a1 + b3, 7);
}

TEST_F(ComponentTest, RecordsFromTheLibraryGoIntoItsDatabase) {
  ComPtr<IRecordsAccess> database;
  ASSERT_EQ(Create(u"Database", IRecordsAccess::iid, database.PutVoid()), S_OK);
  ComPtr<IDatabaseRecord> ellipsoid;
  ASSERT_EQ(Create(u"EllipsoidRecord", IDatabaseRecord::iid, ellipsoid.PutVoid()), S_OK);
  ellipsoid->put_Name(Bstr(u"GRS 1980").Get());
  ellipsoid->put_ExportName(Bstr(u"GRS 1980").Get());
  // The database and the record were created separately, so the database must accept a record it
  // did not make itself.
  EXPECT_EQ(database->Add(ellipsoid.Get()), S_OK);
  Bstr key;
  ASSERT_EQ(ellipsoid->get_Key(key.Put()), S_OK);
  EXPECT_EQ(key.View(), u"0010108GRS 1980");
  // Saved through the file object and read back through the work-area database.
  ComPtr<IDatabaseSaver> saver;
  ASSERT_EQ(Create(u"CSDFile", IDatabaseSaver::iid, saver.PutVoid()), S_OK);
  const Bstr file((marvek::testing::MakeTempSubdir("csdb") / "current.csd").u16string());
  ASSERT_EQ(saver->Save(file.Get(), database.Get()), S_OK);
  ComPtr<IDatabaseLoader> loader;
  ASSERT_EQ(Create(u"WorkAreaDatabase", IDatabaseLoader::iid, loader.PutVoid()), S_OK);
  ComPtr<IUnknown> loaded;
  ASSERT_EQ(loader->Load(file.Get(), loaded.Put()), S_OK);
  ComPtr<IWorkAreaDatabase> work;
  // Load hands back a plain IUnknown; the work-area interface has to be asked for before the
  // ellipsoids can be reached.
  ASSERT_EQ(loaded.As(work), S_OK);
  ComPtr<IRecordCollection> ellipsoids;
  ASSERT_EQ(work->get_Ellipsoids(ellipsoids.Put()), S_OK);
  ComPtr<IUnknown> item;
  // The item is looked up by name, so this succeeds only if the name survived saving and loading.
  ASSERT_EQ(ellipsoids->Item(marvek::com::Variant(std::u16string_view(u"GRS 1980")), item.Put()), S_OK);
}

}  // namespace
