// The coordinate-system database component: saving and loading 5,000 records, 500 adds into a
// database of 5,000 with their clash checks, loading the seed system database, and looking a
// system up in it by its code and building its parameter set.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

#include "csys/geodetic/csib/GeodeticSystemParameters.h"
#include "outside/csdb/CsibObject.h"
#include "outside/csdb/Database.h"
#include "outside/csdb/Record.h"
#include "outside/csdb/Storage.h"

namespace {

using namespace marvek::csdb;
using marvek::com::ComPtr;
using marvek::com::Variant;

ComPtr<IWorkAreaDatabase> NewDatabase() {
  ComPtr<IWorkAreaDatabase> database;
  CreateDatabase(nullptr, IWorkAreaDatabase::iid, database.PutVoid());
  return database;
}

ComPtr<IDatabaseRecord> Zone(IDatabaseRecord* group, int n) {
  ComPtr<IDatabaseRecord> zone;
  CreateRecord(*FindKindByWord(u"TransverseMercatorZoneRecord"), nullptr, IDatabaseRecord::iid, zone.PutVoid());
  Record& r = *RecordOf(zone.Get());
  std::u16string name = u"Zone ";
  for (char c : std::to_string(n)) name += static_cast<char16_t>(c);
  r.SetNames(name, name);
  r.SetZoneGroup(group);
  r.Values()[u"Central Longitude"] = Variant(n * 1e-3);
  r.Values()[u"False Easting"] = Variant(500000.0);
  r.Values()[u"Scale Factor"] = Variant(0.9996);
  return zone;
}

// A database of `count` zones in one group.
ComPtr<IWorkAreaDatabase> Filled(int count) {
  ComPtr<IWorkAreaDatabase> database = NewDatabase();
  Database& db = *DatabaseOf(database.Get());
  ComPtr<IDatabaseRecord> group;
  CreateRecord(*FindKindByWord(u"ZoneGroupRecord"), nullptr, IDatabaseRecord::iid, group.PutVoid());
  RecordOf(group.Get())->SetNames(u"Grids", u"Grids");
  db.Add(group.Get());
  for (int i = 1; i < count; ++i) db.Add(Zone(group.Get(), i).Get());
  return database;
}

std::filesystem::path Scratch(const char* name) {
  static const std::filesystem::path folder = [] {
    char path[] = "/tmp/marvek-csdb-bench-XXXXXX";
    return std::filesystem::path(mkdtemp(path) ? path : "/tmp");
  }();
  return folder / name;
}

void BM_Save5000Records(benchmark::State& state) {
  ComPtr<IWorkAreaDatabase> database = Filled(5000);
  for (auto _ : state) {
    if (FAILED(SaveDatabaseFile(*DatabaseOf(database.Get()), Scratch("save.csd")))) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_Save5000Records)->Unit(benchmark::kMillisecond);

void BM_Load5000Records(benchmark::State& state) {
  ComPtr<IWorkAreaDatabase> database = Filled(5000);
  SaveDatabaseFile(*DatabaseOf(database.Get()), Scratch("load.csd"));
  for (auto _ : state) {
    ComPtr<IWorkAreaDatabase> loaded = NewDatabase();
    if (FAILED(LoadDatabaseFile(Scratch("load.csd"), *DatabaseOf(loaded.Get())))) state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_Load5000Records)->Unit(benchmark::kMillisecond);

// 500 adds into 5,000 records: 250 new ones and 250 that clash with stored keys.
void BM_500AddsWithClashChecks(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ComPtr<IWorkAreaDatabase> database = Filled(5000);
    Database& db = *DatabaseOf(database.Get());
    ComPtr<IDatabaseRecord> group = db.Records().front();
    std::vector<ComPtr<IDatabaseRecord>> adds;
    for (int i = 0; i < 500; ++i) {
      auto zone = Zone(group.Get(), i % 2 ? 10000 + i : 1 + i);
      RecordOf(zone.Get())->Values()[u"Scale Factor"] = Variant(0.9999);  // a clash where the key is taken
      adds.push_back(zone);
    }
    state.ResumeTiming();
    for (const auto& zone : adds) benchmark::DoNotOptimize(db.Add(zone.Get()));
  }
}
BENCHMARK(BM_500AddsWithClashChecks)->Unit(benchmark::kMicrosecond);

// The seed the build makes from proj.db (bin/template.cst), when there is one.
std::filesystem::path SeedFile() { return std::filesystem::path(MARVEK_BENCH_BIN_DIR) / "template.cst"; }

void BM_LoadTheSeed(benchmark::State& state) {
  if (!std::filesystem::exists(SeedFile())) {
    state.SkipWithError("no seed (proj.db missing when built)");
    return;
  }
  for (auto _ : state) {
    ComPtr<IWorkAreaDatabase> loaded = NewDatabase();
    if (FAILED(LoadDatabaseFile(SeedFile(), *DatabaseOf(loaded.Get())))) state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_LoadTheSeed)->Unit(benchmark::kMillisecond);

// Finds a zone by its EPSG code and fills the geodetic library's parameter set of its system,
// going round a list of codes of several kinds.
void BM_SeedLookupAndParameterSet(benchmark::State& state) {
  ComPtr<IWorkAreaDatabase> loaded = NewDatabase();
  if (!std::filesystem::exists(SeedFile()) || FAILED(LoadDatabaseFile(SeedFile(), *DatabaseOf(loaded.Get())))) {
    state.SkipWithError("no seed (proj.db missing when built)");
    return;
  }
  const Database& db = *DatabaseOf(loaded.Get());
  const SHORT codes[] = {31467, 27700, 2193, 25832, 2154, 28992, 23700, 5513, 2056, 2263};
  std::size_t i = 0;
  for (auto _ : state) {
    Record* zone = db.FindSystemRecord(Family::kZone, codes[i++ % std::size(codes)]);
    tGeodeticSystemParameters parameters;
    if (!zone || FAILED(SystemParameters(zone->AsRecord(), nullptr, nullptr, parameters))) {
      state.SkipWithError("a system is missing");
      return;
    }
    benchmark::DoNotOptimize(parameters);
  }
}
BENCHMARK(BM_SeedLookupAndParameterSet)->Unit(benchmark::kMicrosecond);

}  // namespace
