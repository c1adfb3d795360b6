// The work-area database through the selection object: FindZone and FindSite in a database of
// 5,000 zones (50 groups of 100) and 1,000 sites, and a zone's geoid passed over the 1,000 sites.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/coordsys/components/ComponentAccess.h"
#include "bench/app_coordsys/BenchZones.h"
#include "app/coordsys/database/CoordinateSystemSelect.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/Activation.h"

namespace {

using marvek::bench::Name;
using marvek::bench::Named;
using namespace marvek::csdb;
using marvek::com::ComPtr;
using marvek::coordsys::CreateDatabaseObject;
using marvek::coordsys::MakeBstr;

// Builds a database in memory through the registered component library, saves it to a scratch file
// and opens that file in one selection object, which the three benchmarks share. The fixture is
// made at the first call of TheFixture, ahead of the timed loops, and a failed registration, save
// or open aborts the process. A lookup leaves its record in the selection object, and the geoid
// benchmark takes its zone from there before it starts timing.
constexpr int kGroups = 50;
constexpr int kZonesPerGroup = 100;
constexpr int kSites = 1000;

// The scratch folder, the registered server and the database file, made once.
struct Fixture {
  Fixture() {
    char path[] = "/tmp/marvek-coordsys-bench-XXXXXX";
    folder = mkdtemp(path) ? path : "/tmp";
    // Set before the registration, so that whatever reads the variable from here on finds the
    // scratch folder.
    setenv("MARVEK_CONFIG_DIR", (folder / "config").c_str(), 1);
    std::string error;
    // Has to come before the first CreateDatabaseObject, whose classes this library serves.
    if (marvek::com::RegisterServerLibrary(MARVEK_CSDB_LIBRARY, false, &error) != S_OK) std::abort();
    ComPtr<IRecordsAccess> database;
    CreateDatabaseObject(u"Database", database);
    const std::vector<ComPtr<IDatabaseRecord>> zones = marvek::bench::AddZoneGroups(*database.Get(), kGroups, kZonesPerGroup);
    for (int s = 0; s < kSites; ++s) {
      ComPtr<IZoneBasedSiteRecord> site;
      Named(u"ZoneBasedSiteRecord", Name("Site ", s)).As(site);
      // Zones come back in the order added, so these ten are all in Group 0. Zone 3, for example,
      // gets sites 3, 13, ... 993.
      site->put_Zone(zones[static_cast<std::size_t>(s % 10)].Get());  // every zone of the first ten has 100
      site->put_GeoidFollowsZone(VARIANT_TRUE);
      database->Add(site.Get());
    }
    database->Add(Named(u"GridGeoidRecord", u"Geoid").Get());
    file = CString((folder / "current.csd").string());
    ComPtr<IDatabaseSaver> saver;
    CreateDatabaseObject(u"WorkAreaDatabase", saver);
    if (saver->Save(MakeBstr(file.view()).Get(), database.Get()) != S_OK) std::abort();
    select.SetDatabaseFile(file);
    // Opening here keeps the cost of reading the file out of the first timed lookup.
    if (!select.EnsureOpen()) std::abort();
  }
  ~Fixture() {
    // The selection object lets go of the file before its folder is removed.
    select.Close();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }
  std::filesystem::path folder;
  CString file;
  CCoordinateSystemSelect select;
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void BM_FindZone(benchmark::State& state) {
  Fixture& f = TheFixture();
  std::vector<std::pair<CString, CString>> names;
  for (int i = 0; i < 97; ++i) {
    // 53 shares no factor with 5,000, so the 97 zones are all different and scattered over the
    // groups. Zone numbers run on through the groups: i = 40 gives zone 2120, which is in Group
    // 21.
    const int zone = (i * 53) % (kGroups * kZonesPerGroup);
    names.emplace_back(CString(Name("Group ", zone / kZonesPerGroup)), CString(Name("Zone ", zone)));
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& [group, zone] = names[i++ % names.size()];
    if (f.select.FindZone(group, zone) != S_OK) state.SkipWithError("zone not found");
  }
}
BENCHMARK(BM_FindZone);

void BM_FindSite(benchmark::State& state) {
  Fixture& f = TheFixture();
  std::vector<CString> names;
  // The names are built before timing, so the loop measures the lookup alone. The step of 37
  // shares no factor with 1,000, so none repeats: i = 28 gives 1036, hence Site 36.
  for (int i = 0; i < 97; ++i) names.emplace_back(Name("Site ", (i * 37) % kSites));
  std::size_t i = 0;
  for (auto _ : state)
    if (f.select.FindSite(names[i++ % names.size()]) != S_OK) state.SkipWithError("site not found");
}
BENCHMARK(BM_FindSite);

// One zone's geoid passed over the 1,000 sites (100 of them on the zone).
void BM_PropagateZoneGeoid(benchmark::State& state) {
  Fixture& f = TheFixture();
  if (f.select.FindZone(u"Group 0", u"Zone 3") != S_OK) state.SkipWithError("zone not found");
  // Attach takes over the reference that GetFoundRecord hands out, without adding another.
  auto found = ComPtr<IDatabaseRecord>::Attach(f.select.GetFoundRecord());
  ComPtr<IZoneRecord> zone;
  found.As(zone);
  for (auto _ : state)
    if (f.select.PropagateZoneGeoid(zone.Get()) != S_OK) state.SkipWithError("propagation failed");
  // Counts all 1,000 sites gone over in a pass, not just the 100 that use the zone.
  state.SetItemsProcessed(state.iterations() * kSites);
}
BENCHMARK(BM_PropagateZoneGeoid)->Unit(benchmark::kMicrosecond);

}  // namespace
