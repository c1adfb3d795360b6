// Grid interpolation: a 1000 x 1000 float file grid and a 127 x 127 float embedded grid, along a
// sequential track and at random points, beside PROJ's vgridshift (the file grid's GTX twin);
// and a global quarter-degree file grid beside GeographicLib's Geoid (its PGM twin). Each peer's
// values are compared with ours within 0.1 mm before it is timed.

#include <benchmark/benchmark.h>
#include <proj.h>

#include <GeographicLib/Geoid.hpp>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "csys/geodetic/lib/GeodeticLib.h"
#include "csys/geodetic/lib/GridFile.h"
#include "bench/PeerCheck.h"

namespace {

// Times point lookups in geoid grids through interpolate_grid and through two peer libraries, on
// grid files that a Python script writes into a temporary directory. OpenGrid resets the geodetic
// library, creates a system and opens one grid under it, and Points gives ours and the peers the
// same seeded positions in degrees. A peer's benchmark first sets its values beside those of
// OurValues and enters its timing loop only if they agree. The library's calls take no context
// handle, so one grid's work is finished and cleaned up before the next begins.
constexpr double kDeg = M_PI / 180.0;

// The static runs the script at most once per process, and files left by an earlier run are
// reused. Existence is the only test, so after a change to the script or its arguments the
// directory must be emptied by hand.
const std::string& TwinDir() {
  static std::string dir = [] {
    auto d = std::filesystem::temp_directory_path() / "marvek_geodetic_bench";
    std::filesystem::create_directories(d);
    std::string script = std::string(MARVEK_SOURCE_DIR) + "/scripts/geodetic_grid_twins.py";
    // The quote opened before the output directory stays open here; each command below closes it
    // after its own file stem, as in /big'.
    std::string base = "/usr/bin/python3 '" + script + "' geoid --out '" + d.string();
    if (!std::filesystem::exists(d / "big.grd"))
      std::system((base + "/big' --south 40 --west 0 --spacing 0.01 --rows 1000 --columns 1000").c_str());
    if (!std::filesystem::exists(d / "small.grd"))
      std::system((base + "/small' --south 40 --west 0 --spacing 0.01 --rows 127 --columns 127").c_str());
    if (!std::filesystem::exists(d / "world.pgm"))
      std::system((base + "/world' --global --spacing 0.25").c_str());
    return d.string();
  }();
  return dir;
}

// A file that cannot be opened yields an empty vector, not an error.
std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Points in degrees over the given square: a track of small steps, or uniform random points.
std::vector<std::pair<double, double>> Points(bool track, double south, double west, double span,
                                              size_t n) {
  std::vector<std::pair<double, double>> p(n);
  // The fixed seed makes every call with the same arguments return the same points, which the
  // value-by-value comparison with a peer relies on.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0.0, span);
  for (size_t i = 0; i < n; ++i) {
    if (track) {
      double t = double(i) / n;
      // The track keeps clear of the square's edges: latitude runs from 10% to 90% of the span and
      // longitude swings between 20% and 80%. With south 40, west 0 and span 9.99 it starts at
      // 40.999, 4.995.
      p[i] = {south + span * (0.1 + 0.8 * t), west + span * (0.5 + 0.3 * std::sin(6.28 * t))};
    } else {
      p[i] = {south + u(rng), west + u(rng)};
    }
  }
  return p;
}

// An index below zero means that no grid is open. The block stays beside the index so that the
// bytes handed to open_grid live as long as the Grid does.
struct Grid {
  int16_t index = -1;
  std::vector<uint8_t> block;
};

// The file name counts only for a file grid; the embedded case reads small.grd whatever is passed.
Grid OpenGrid(bool embedded, const char* file = "big.grd") {
  GeodeticLibInit();
  GeodeticLibCleanup();
  const std::string& dir = TwinDir();
  const char* dirs[] = {dir.c_str()};
  GeodeticLibSetGridSearchPath(dirs, 1);
  int16_t system = GeodeticLibCreateSystem(embedded ? 0 : 1, 6378137.0, 6356752.3142);
  Grid g;
  std::string name = embedded ? "small.grd" : file;
  g.block.assign(name.begin(), name.end());
  // The zero ends the name and, for an embedded grid, parts it from the file's bytes: "small.grd"
  // takes 9 bytes, the zero is the tenth, and the grid starts at offset 10.
  g.block.push_back(0);
  if (embedded) {
    auto bytes = FileBytes(dir + "/small.grd");
    g.block.insert(g.block.end(), bytes.begin(), bytes.end());
  }
  g.index = open_grid(system, g.block.data(), g.block.size(), nullptr);
  return g;
}

// Our values at the points (degrees) from the file grid.
std::vector<double> OurValues(const char* file, const std::vector<std::pair<double, double>>& pts) {
  Grid g = OpenGrid(false, file);
  // Values start as NaN, and if the grid does not open the loop below never runs and they all stay
  // so.
  std::vector<double> values(pts.size(), NAN);
  for (size_t i = 0; g.index >= 0 && i < pts.size(); ++i) {
    GeodeticPosition p{pts[i].first * kDeg, pts[i].second * kDeg, 0, 0, 0, 0};
    interpolate_grid(g.index, &p, &values[i]);
  }
  GeodeticLibCleanup();
  return values;
}

// The grid (0 the file grid, 1 the embedded grid, 2 the global file grid) along a track or at
// random points.
void BM_Interpolate(benchmark::State& state) {
  const int grid = static_cast<int>(state.range(0));
  const bool embedded = grid == 1, track = state.range(1);
  Grid g = OpenGrid(embedded, grid == 2 ? "world.grd" : "big.grd");
  if (g.index < 0) {
    state.SkipWithError("grid did not open");
    return;
  }
  // The spans end at the grids' last nodes: 126 steps of 0.01 make 1.26, and 999 steps make 9.99.
  // The global grid is sampled over the same square as the large one.
  const double span = embedded ? 1.26 : 9.99;
  auto pts = Points(track, 40, 0, span, 100000);
  size_t i = 0;
  double sum = 0;
  // The slot's count is running, so the setup's share is taken off by subtraction.
  const int64_t reloadsBefore = GridSlotAt(g.index)->reloads;
  for (auto _ : state) {
    GeodeticPosition p{pts[i].first * kDeg, pts[i].second * kDeg, 0, 0, 0, 0};
    double v;
    interpolate_grid(g.index, &p, &v);
    sum += v;
    if (++i == pts.size()) i = 0;
  }
  benchmark::DoNotOptimize(sum);
  // For example, 50 reloads over 200000 lookups show as 0.25. The slot is read here, before the
  // cleanup below.
  state.counters["reloads_per_1k"] = benchmark::Counter(
      double(GridSlotAt(g.index)->reloads - reloadsBefore) * 1000.0 / double(state.iterations()));
  state.SetItemsProcessed(state.iterations());
  GeodeticLibCleanup();
}
BENCHMARK(BM_Interpolate)
    ->ArgNames({"grid", "track"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({2, 1})
    ->Args({2, 0});

void BM_Vgridshift(benchmark::State& state) {
  const bool track = state.range(0);
  PJ_CONTEXT* ctx = proj_context_create();
  // With multiplier 1 the forward step adds the grid value to the height, so an input height of 0
  // comes out as the value itself, ready to compare with ours.
  std::string def = "+proj=vgridshift +grids=" + TwinDir() + "/big.gtx +multiplier=1";
  PJ* pj = proj_create(ctx, def.c_str());
  if (!pj) {
    state.SkipWithError("vgridshift did not start");
    proj_context_destroy(ctx);
    return;
  }
  auto pts = Points(track, 40, 0, 9.99, 100000);
  std::vector<PJ_COORD> coords(pts.size());
  for (size_t i = 0; i < pts.size(); ++i)
    coords[i] = proj_coord(pts[i].second * kDeg, pts[i].first * kDeg, 0, 0);
  std::vector<PJ_COORD> work = coords;
  proj_trans_array(pj, PJ_FWD, work.size(), work.data());
  const std::vector<double> ours = OurValues("big.grd", pts);
  bench::Difference difference;
  for (size_t i = 0; i < pts.size(); ++i) difference.Add(work[i].xyz.z, ours[i]);
  if (!bench::PeerAgrees(state, difference, 1e-4, "m")) {
    proj_destroy(pj);
    proj_context_destroy(ctx);
    return;
  }
  for (auto _ : state) {
    // proj_trans_array overwrites its input, so each pass starts again from the untouched
    // coordinates; otherwise the heights would add up from pass to pass. The sizes match, so the
    // copy allocates nothing.
    work = coords;
    proj_trans_array(pj, PJ_FWD, work.size(), work.data());
    benchmark::DoNotOptimize(work.data());
  }
  // One iteration converts the whole array, unlike BM_Interpolate, where it is a single point.
  state.SetItemsProcessed(state.iterations() * int64_t(coords.size()));
  proj_destroy(pj);
  proj_context_destroy(ctx);
}
BENCHMARK(BM_Vgridshift)->ArgNames({"track"})->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_GeographicLibGeoid(benchmark::State& state) {
  const bool track = state.range(0);
  // The last argument turns off the default cubic interpolation in favour of bilinear.
  GeographicLib::Geoid geoid("world", TwinDir(), false);
  auto pts = Points(track, 40, 0, 9.99, 100000);
  const std::vector<double> ours = OurValues("world.grd", pts);
  bench::Difference difference;
  for (size_t k = 0; k < pts.size(); ++k) difference.Add(geoid(pts[k].first, pts[k].second), ours[k]);
  if (!bench::PeerAgrees(state, difference, 1e-4, "m")) return;
  size_t i = 0;
  double sum = 0;
  for (auto _ : state) {
    sum += geoid(pts[i].first, pts[i].second);
    if (++i == pts.size()) i = 0;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GeographicLibGeoid)->ArgNames({"track"})->Arg(1)->Arg(0);

}  // namespace
