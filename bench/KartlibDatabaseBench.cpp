// Saving 5,000 records into the database component and reading them back (each datum finds its
// ellipsoid by the component's key), and finding the last record of 5,000 by its key.

#include <benchmark/benchmark.h>

#include <string>
#include <typeinfo>

#include "csys/database/ComponentAccess.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/KartlibDatabase.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/Activation.h"
#include "platform/com/ComObject.h"
#include "platform/core/files/FileOps.h"

namespace {

// Times three things: saving a filled database to the component, reading one back through the
// component's collections, and looking up one key in memory. The local record classes supply keys,
// program ids and type codes, and Fill builds the same set from them for each benchmark. The two
// component benchmarks pass through Registered before they create a component. The codes returned
// by GetTypeCode are the ones MakeRecordOfType accepts, so the two places have to change together.
class Ellipsoid : public tKartlibDatabaseRecord {
 public:
  Ellipsoid() = default;
  Ellipsoid(const std::string& name) : tKartlibDatabaseRecord(tWString(name.c_str()), name.c_str(), false, -1) {}
  tKartlibDatabaseRecord* Clone() const override { return new Ellipsoid(*this); }
  tString GetKey() const override { return KindKey('1', '0'); }
  // Compares the dynamic type alone: E0 and E999 count as equivalent, and both flags are ignored.
  bool IsEquivalent(const tKartlibDatabaseRecord& other, bool, bool) const override {
    return typeid(other) == typeid(*this);
  }
  tWString GetProgID() const override { return tWString(u"Corvane.CoordinateSystemDatabase.EllipsoidRecord"); }
  int32_t GetTypeCode() const override { return 256; }
  RecordFamily GetFamily() const override { return RecordFamily::kEllipsoid; }
};

class Datum : public tDatumConversionRecord {
 public:
  Datum() = default;
  Datum(const std::string& name) : tDatumConversionRecord(tWString(name.c_str()), name.c_str(), false, -1) {}
  tKartlibDatabaseRecord* Clone() const override { return new Datum(*this); }
  tString GetKey() const override { return DatumKey('1'); }
  tWString GetProgID() const override { return tWString(u"Corvane.CoordinateSystemDatabase.MolodenskyDatumRecord"); }
  int32_t GetTypeCode() const override { return 513; }
};

class Database : public tKartlibDatabase {
 protected:
  tKartlibDatabaseRecord* MakeRecordOfType(int32_t typeCode) const override {
    // The cast gives the conditional one result type, since Ellipsoid* and Datum* do not convert
    // to each other. A code other than 256 or 513 gives null.
    return typeCode == 256 ? static_cast<tKartlibDatabaseRecord*>(new Ellipsoid) : typeCode == 513 ? new Datum : nullptr;
  }
};

bool Registered() {
  // The lambda runs once per process and its result is kept, failure included, so a second
  // benchmark neither registers again nor retries.
  static const bool registered = [] {
    // Both objects live only until the lambda returns, so they are gone before any timed work
    // begins.
    marvek::NoSyncFileOps noSync;
    marvek::ScopedFileOps scoped(noSync);
    return SUCCEEDED(marvek::com::RegisterServerLibrary(MARVEK_CSDB_LIBRARY, false));
  }();
  return registered;
}

// 1,000 ellipsoids and 4,000 datums, each on one of them.
void Fill(tKartlibDatabase& database) {
  for (int i = 0; i < 1000; ++i) database.AddRecord(new Ellipsoid("E" + std::to_string(i)));
  for (int i = 0; i < 4000; ++i) {
    auto* datum = new Datum("D" + std::to_string(i));
    // The ellipsoids must go in first, because indexes 0 to 999 are taken to be them. As 7 and
    // 1000 share no factor, each run of 1,000 datums meets every index once, which gives four
    // datums per ellipsoid: D143 takes index 1001 % 1000 = 1.
    datum->ellipsoid.record = database.GetRecord(static_cast<uint32_t>((i * 7) % 1000));
    database.AddRecord(datum);
  }
}

marvek::com::ComPtr<IUnknown> NewComponentDatabase() {
  marvek::com::ComPtr<IUnknown> database;
  CreateComponentObject(u"Corvane.CoordinateSystemDatabase.Database", IUnknown::iid, database.PutVoid());
  return database;
}

void BM_SaveFiveThousandRecords(benchmark::State& state) {
  if (!Registered()) return state.SkipWithError("the database component could not be registered");
  Database database;
  Fill(database);
  for (auto _ : state) {
    // Each iteration saves into a new component, so no save meets the records of the one before.
    // Creating it is kept off the clock; the pointer's destruction at the end of the loop body is
    // not.
    state.PauseTiming();
    marvek::com::ComPtr<IUnknown> component = NewComponentDatabase();
    state.ResumeTiming();
    if (FAILED(database.SaveToComponent(component.Get()))) return state.SkipWithError("save failed");
  }
  ReleaseClassFactoryCache();
}
BENCHMARK(BM_SaveFiveThousandRecords)->Unit(benchmark::kMillisecond);

// Reads the component database's ellipsoids, then its datums.
void BM_ReadFiveThousandRecords(benchmark::State& state) {
  if (!Registered()) return state.SkipWithError("the database component could not be registered");
  Database source;
  Fill(source);
  marvek::com::ComPtr<IUnknown> component = NewComponentDatabase();
  if (FAILED(source.SaveToComponent(component.Get()))) return state.SkipWithError("save failed");
  marvek::com::ComPtr<marvek::csdb::IWorkAreaDatabase> area;
  QueryInterfaceAs(component.Get(), area.Put());
  for (auto _ : state) {
    Database read;
    // Both getters have the same signature, so one loop body serves the two collections. The
    // ellipsoids come first so that they are already in `read` when a datum looks for its own.
    for (auto collection : {&marvek::csdb::IWorkAreaDatabase::get_Ellipsoids, &marvek::csdb::IWorkAreaDatabase::get_Datums}) {
      marvek::com::ComPtr<marvek::csdb::IRecordCollection> items;
      (area.Get()->*collection)(items.Put());
      LONG count = 0;
      items->get_Count(&count);
      // The component's collections count from 1, so the last valid index is count itself.
      for (LONG i = 1; i <= count; ++i) {
        marvek::com::ComPtr<IUnknown> object;
        items->Item(marvek::com::Variant(i), object.Put());
        tKartlibDatabaseRecord* record = nullptr;
        if (FAILED(read.ReadComponentRecord(object.Get(), &record, true))) return state.SkipWithError("read failed");
      }
    }
    benchmark::DoNotOptimize(read.GetRecordCount());
  }
  ReleaseClassFactoryCache();
}
BENCHMARK(BM_ReadFiveThousandRecords)->Unit(benchmark::kMillisecond);

void BM_FindLastOfFiveThousandByKey(benchmark::State& state) {
  Database database;
  Fill(database);
  // With 5,000 records this is index 4999. The key is built before the loop, which leaves only the
  // search in the timing.
  const tString key = database.GetRecord(database.GetRecordCount() - 1)->GetKey();
  for (auto _ : state) {
    tKartlibDatabaseRecord* found = nullptr;
    benchmark::DoNotOptimize(database.FindRecordByKey(key, found));
  }
}
BENCHMARK(BM_FindLastOfFiveThousandByKey)->Unit(benchmark::kMicrosecond);

}  // namespace
