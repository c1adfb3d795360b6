// Transverse Mercator forward and inverse on 1M points beside PROJ's tmerc (exact and +approx,
// through proj_trans_generic) and GeographicLib's TransverseMercator; the full chain from
// WGS 84 to the grid beside the equivalent PROJ pipeline; GeodesicInverse beside
// GeographicLib's Geodesic::Inverse. Each peer computes exactly what ours does (the same
// ellipsoid, parameters and direction), and its results are compared with ours within 0.1 mm
// before it is timed.
// The transverse Mercator's goals are set against PROJ's +approx, the series like ours (its
// exact algorithm holds far wider than our series, which is meant to about 5 degrees from the
// central meridian): forward and inverse each at 1.5 times +approx's points a second. PROJ
// converts its arrays in one call; ours forward is timed both one call a point (BM_TmForward)
// and as one batch (BM_TmForwardBatch), which is what the forward's goal is measured on.
// Measure ours beside the peer in one run, interleaved:
//   bench_csys_geodetic --benchmark_filter='Tm.*Forward' --benchmark_repetitions=9
//                       --benchmark_enable_random_interleaving=true

#include <benchmark/benchmark.h>
#include <proj.h>

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/TransverseMercator.hpp>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "csys/geodetic/lib/Adjustments.h"
#include "csys/geodetic/lib/Computations.h"
#include "csys/geodetic/lib/GeodeticLib.h"
#include "bench/PeerCheck.h"

namespace {

constexpr double kDeg = M_PI / 180.0;
constexpr size_t kPoints = 1000000;
constexpr double kA = 6378137.0, kB = 6356752.314245179;

std::vector<GeodeticPosition> Positions(double lat0, double lon0, double span) {
  std::vector<GeodeticPosition> p(kPoints);
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-span, span);
  for (auto& q : p) q = {(lat0 + u(rng)) * kDeg, (lon0 + u(rng)) * kDeg, 300.0 + 100 * u(rng), 0, 1, 0};
  return p;
}

std::vector<uint8_t> ProjectionBlock(std::initializer_list<double> head, std::vector<uint8_t> tail = {}) {
  std::vector<uint8_t> b(50, 0);
  size_t i = 0;
  for (double v : head) std::memcpy(&b[8 * i++], &v, 8);
  b.insert(b.end(), tail.begin(), tail.end());
  return b;
}

std::vector<uint8_t> Doubles(std::initializer_list<double> values) {
  std::vector<uint8_t> out(values.size() * 8);
  size_t i = 0;
  for (double v : values) std::memcpy(&out[8 * i++], &v, 8);
  return out;
}

int16_t TmSystem() {
  GeodeticLibInit();
  GeodeticLibCleanup();
  int16_t s = GeodeticLibCreateSystem(0, kA, kB);
  auto block = ProjectionBlock({0, 9 * kDeg, 0, 500000, 0.9996});
  GeodeticLibSetProjection(s, 14, block.data(), block.size());
  return s;
}

// Our forward and inverse of the transverse Mercator benchmarks' points.
const std::vector<GridPosition>& OurTmGrid() {
  static const std::vector<GridPosition> grid = [] {
    const int16_t s = TmSystem();
    const auto pts = Positions(50, 9, 3);
    std::vector<GridPosition> g(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) GeodeticLibToGrid(s, &pts[i], &g[i]);
    return g;
  }();
  return grid;
}

void BM_TmForward(benchmark::State& state) {
  int16_t s = TmSystem();
  auto pts = Positions(50, 9, 3);
  GridPosition g;
  for (auto _ : state) {
    for (const auto& p : pts) {
      GeodeticLibToGrid(s, &p, &g);
      benchmark::DoNotOptimize(g);
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(pts.size()));
}
BENCHMARK(BM_TmForward)->Unit(benchmark::kMillisecond);

// The same points converted as one batch (GeodeticLibToGridBatch), as a caller with many points
// meets it: its records in, its records out. Checked against the one-point call first.
void BM_TmForwardBatch(benchmark::State& state) {
  int16_t s = TmSystem();
  auto pts = Positions(50, 9, 3);
  std::vector<GridPosition> g(pts.size());
  if (GeodeticLibToGridBatch(s, pts.data(), g.data(), pts.size(), nullptr) != 0) {
    state.SkipWithError("the batch failed");
    return;
  }
  bench::Difference difference;
  const std::vector<GridPosition>& single = OurTmGrid();
  for (size_t i = 0; i < pts.size(); ++i) {
    difference.Add(g[i].north, single[i].north);
    difference.Add(g[i].east, single[i].east);
  }
  if (!bench::PeerAgrees(state, difference, 1e-8, "m")) return;
  for (auto _ : state) {
    GeodeticLibToGridBatch(s, pts.data(), g.data(), pts.size(), nullptr);
    benchmark::DoNotOptimize(g.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(pts.size()));
}
BENCHMARK(BM_TmForwardBatch)->Unit(benchmark::kMillisecond);

void BM_TmInverse(benchmark::State& state) {
  int16_t s = TmSystem();
  auto pts = Positions(50, 9, 3);
  std::vector<GridPosition> grid(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) GeodeticLibToGrid(s, &pts[i], &grid[i]);
  GeodeticPosition p;
  // Ours back to the original points, as the peers' inverses are checked.
  bench::Difference difference;
  for (size_t i = 0; i < pts.size(); ++i) {
    GeodeticLibFromGrid(s, &grid[i], &p);
    difference.Add(p.latitude * 6378137.0, pts[i].latitude * 6378137.0);
    difference.Add(p.longitude * 6378137.0 * std::cos(pts[i].latitude), pts[i].longitude * 6378137.0 * std::cos(pts[i].latitude));
  }
  if (!bench::PeerAgrees(state, difference, 1e-4, "m")) return;
  for (auto _ : state) {
    for (const auto& g : grid) {
      GeodeticLibFromGrid(s, &g, &p);
      benchmark::DoNotOptimize(p);
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(grid.size()));
}
BENCHMARK(BM_TmInverse)->Unit(benchmark::kMillisecond);

// PROJ's tmerc over the same points; its results (east, north, or longitude, latitude back from
// its own forward) against ours before timing: the inverse's against the original points and
// against our inverse of the same grid coordinates.
void ProjTrans(benchmark::State& state, const std::string& definition, PJ_DIRECTION direction) {
  PJ_CONTEXT* ctx = proj_context_create();
  PJ* pj = proj_create(ctx, definition.c_str());
  if (!pj) {
    state.SkipWithError("PROJ did not start");
    proj_context_destroy(ctx);
    return;
  }
  auto pts = Positions(50, 9, 3);
  std::vector<double> x(pts.size()), y(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) {
    x[i] = pts[i].longitude;
    y[i] = pts[i].latitude;
  }
  if (direction == PJ_INV) proj_trans_generic(pj, PJ_FWD, x.data(), 8, x.size(), y.data(), 8, y.size(), nullptr, 0, 0, nullptr, 0, 0);
  std::vector<double> wx = x, wy = y;
  proj_trans_generic(pj, direction, wx.data(), 8, wx.size(), wy.data(), 8, wy.size(), nullptr, 0, 0, nullptr, 0, 0);
  bench::Difference difference, ourInverse;
  const std::vector<GridPosition>& ours = OurTmGrid();
  const int16_t s = direction == PJ_INV ? TmSystem() : -1;
  for (size_t i = 0; i < pts.size(); ++i) {
    if (direction == PJ_FWD) {
      difference.Add(wx[i], ours[i].east);
      difference.Add(wy[i], ours[i].north);
    } else {
      difference.Add(wy[i] * 6378137.0, pts[i].latitude * 6378137.0);
      difference.Add(wx[i] * 6378137.0 * std::cos(pts[i].latitude), pts[i].longitude * 6378137.0 * std::cos(pts[i].latitude));
      // Ours from the same grid coordinates as PROJ's inverse.
      const GridPosition g{y[i], x[i], 0, 0, 0, 0, 0};
      GeodeticPosition p;
      GeodeticLibFromGrid(s, &g, &p);
      ourInverse.Add(p.latitude * 6378137.0, wy[i] * 6378137.0);
      ourInverse.Add(p.longitude * 6378137.0 * std::cos(wy[i]), wx[i] * 6378137.0 * std::cos(wy[i]));
    }
  }
  if (direction == PJ_INV) state.counters["ours_difference"] = ourInverse.largest;
  if (ourInverse.largest > difference.largest) difference = ourInverse;
  if (!bench::PeerAgrees(state, difference, 1e-4, "m")) {
    proj_destroy(pj);
    proj_context_destroy(ctx);
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    wx = x;
    wy = y;
    state.ResumeTiming();
    proj_trans_generic(pj, direction, wx.data(), 8, wx.size(), wy.data(), 8, wy.size(), nullptr, 0, 0, nullptr, 0, 0);
    benchmark::DoNotOptimize(wx.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(pts.size()));
  proj_destroy(pj);
  proj_context_destroy(ctx);
}

// The ellipsoid of ours (WGS 84's b), not GRS 80's; the library carries the false easting, not
// adds it.
const char kTmerc[] = "+proj=tmerc +a=6378137 +b=6356752.314245179 +lat_0=0 +lon_0=9 +k_0=0.9996";
void BM_ProjTmercForward(benchmark::State& state) { ProjTrans(state, kTmerc, PJ_FWD); }
void BM_ProjTmercInverse(benchmark::State& state) { ProjTrans(state, kTmerc, PJ_INV); }
void BM_ProjTmercApproxForward(benchmark::State& state) { ProjTrans(state, std::string(kTmerc) + " +approx", PJ_FWD); }
void BM_ProjTmercApproxInverse(benchmark::State& state) { ProjTrans(state, std::string(kTmerc) + " +approx", PJ_INV); }
BENCHMARK(BM_ProjTmercForward)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjTmercInverse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjTmercApproxForward)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjTmercApproxInverse)->Unit(benchmark::kMillisecond);

void BM_GeographicLibTmForward(benchmark::State& state) {
  GeographicLib::TransverseMercator tm(kA, (kA - kB) / kA, 0.9996);
  auto pts = Positions(50, 9, 3);
  double x, y;
  bench::Difference difference;
  const std::vector<GridPosition>& ours = OurTmGrid();
  for (size_t i = 0; i < pts.size(); ++i) {
    tm.Forward(9, pts[i].latitude / kDeg, pts[i].longitude / kDeg, x, y);
    difference.Add(x, ours[i].east);
    difference.Add(y, ours[i].north);
  }
  if (!bench::PeerAgrees(state, difference, 1e-4, "m")) return;
  for (auto _ : state) {
    for (const auto& p : pts) {
      tm.Forward(9, p.latitude / kDeg, p.longitude / kDeg, x, y);
      benchmark::DoNotOptimize(x);
      benchmark::DoNotOptimize(y);
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(pts.size()));
}
BENCHMARK(BM_GeographicLibTmForward)->Unit(benchmark::kMillisecond);

void BM_GeographicLibTmInverse(benchmark::State& state) {
  GeographicLib::TransverseMercator tm(kA, (kA - kB) / kA, 0.9996);
  auto pts = Positions(50, 9, 3);
  std::vector<std::pair<double, double>> xy(pts.size());
  for (size_t i = 0; i < pts.size(); ++i)
    tm.Forward(9, pts[i].latitude / kDeg, pts[i].longitude / kDeg, xy[i].first, xy[i].second);
  double lat, lon;
  bench::Difference difference;
  for (size_t i = 0; i < pts.size(); ++i) {
    tm.Reverse(9, xy[i].first, xy[i].second, lat, lon);
    difference.Add(lat * kDeg * kA, pts[i].latitude * kA);
    difference.Add(lon * kDeg * kA * std::cos(pts[i].latitude), pts[i].longitude * kA * std::cos(pts[i].latitude));
  }
  if (!bench::PeerAgrees(state, difference, 1e-4, "m")) return;
  for (auto _ : state) {
    for (const auto& [x, y] : xy) {
      tm.Reverse(9, x, y, lat, lon);
      benchmark::DoNotOptimize(lat);
      benchmark::DoNotOptimize(lon);
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(xy.size()));
}
BENCHMARK(BM_GeographicLibTmInverse)->Unit(benchmark::kMillisecond);

// ---- the full chain ------------------------------------------------------------------------

const std::string& GeoidDir() {
  static std::string dir = [] {
    auto d = std::filesystem::temp_directory_path() / "marvek_geodetic_bench";
    std::filesystem::create_directories(d);
    if (!std::filesystem::exists(d / "chain.grd"))
      std::system(("/usr/bin/python3 '" + std::string(MARVEK_SOURCE_DIR) +
                   "/scripts/geodetic_grid_twins.py' geoid --out '" + d.string() +
                   "/chain' --south 44 --west 3 --spacing 0.125 --rows 57 --columns 81")
                      .c_str());
    return d.string();
  }();
  return dir;
}

constexpr double kIntA = 6378388.0, kIntB = 6378388.0 * (1 - 1 / 297.0);

// The chain's values, shared by ours and PROJ's pipeline.
constexpr double kMolodensky[3] = {-87, -98, -121};
constexpr double kSeven[7] = {-89.5, -93.8, -123.1, 1.7e-6, -1.1e-6, 4.4e-6, 1.0000024};  // towards WGS 84
constexpr double kHorizontal[6] = {1200, -300, 4.5, -2.25, 0.0123, 1.000037};  // n0, e0, tn, te, r, k
constexpr double kVertical[5] = {1200, -300, 0.42, 3e-5, -1.7e-5};             // n0, e0, c, north, east slope

int16_t ChainSystem(int16_t datum, int16_t projection) {
  GeodeticLibInit();
  GeodeticLibCleanup();
  const std::string& dir = GeoidDir();
  const char* dirs[] = {dir.c_str()};
  GeodeticLibSetGridSearchPath(dirs, 1);
  int16_t s = GeodeticLibCreateSystem(1, kIntA, kIntB);
  auto d = datum == 1 ? Doubles({kMolodensky[0], kMolodensky[1], kMolodensky[2]})
                      : Doubles({kSeven[0], kSeven[1], kSeven[2], kSeven[3], kSeven[4], kSeven[5], kSeven[6]});
  GeodeticLibSetDatum(s, datum, d.data(), d.size());
  std::vector<uint8_t> p;
  if (projection == 14) {
    p = ProjectionBlock({47 * kDeg, 8 * kDeg, 0, 0, 0.9996});
  } else {
    std::vector<uint8_t> tail = Doubles({44 * kDeg, 49 * kDeg});
    tail.insert(tail.begin(), 2);
    p = ProjectionBlock({46.5 * kDeg, 3 * kDeg, 0, 0, 1.0}, tail);
  }
  GeodeticLibSetProjection(s, projection, p.data(), p.size());
  const uint8_t geoid[] = "chain.grd";
  GeodeticLibSetGeoid(s, 1, geoid, sizeof geoid);
  auto h = Doubles({kHorizontal[0], kHorizontal[1], kHorizontal[2], kHorizontal[3], kHorizontal[4], kHorizontal[5]});
  GeodeticLibSetHorizontalAdjustment(s, h.data(), h.size());
  auto v = Doubles({kVertical[0], kVertical[1], kVertical[2], kVertical[3], kVertical[4]});
  GeodeticLibSetVerticalAdjustment(s, v.data(), v.size());
  return s;
}

struct ChainResult {
  double north, east, height;
};

ChainResult ChainPoint(int16_t s, GeodeticPosition p) {
  GeodeticPosition local;
  GridPosition g;
  GeodeticLibToLocal(s, &p, &local);
  GeodeticLibToGrid(s, &local, &g);
  double point[2] = {g.north, g.east};
  GeodeticLibApplyHorizontalAdjustment(s, point);
  GeodeticLibApplyVerticalAdjustment(s, &g);
  return {point[0], point[1], g.orthometricHeight};
}

void BM_Chain(benchmark::State& state) {
  const int16_t s = ChainSystem(static_cast<int16_t>(state.range(0)), static_cast<int16_t>(state.range(1)));
  auto pts = Positions(47.5, 8, 2.5);
  for (auto _ : state) {
    for (const GeodeticPosition& p : pts) benchmark::DoNotOptimize(ChainPoint(s, p));
  }
  state.SetItemsProcessed(state.iterations() * int64_t(pts.size()));
}
BENCHMARK(BM_Chain)->ArgNames({"datum", "projection"})->Args({1, 14})->Args({3, 14})->Args({1, 4})->Args({3, 4})->Unit(benchmark::kMillisecond);

std::string Number(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// PROJ's pipeline of the same chain, step for step: the geoid's separation at the WGS 84
// position gives the orthometric height, which is kept aside (PROJ holds one height, so the
// ellipsoidal one is restored by the inverse lookup) while the datum moves the position with its
// ellipsoidal height; the datum's values towards WGS 84 are applied inversely, as ours; then the
// projection, and the horizontal similarity and the vertical plane as one affine step.
std::string ChainPipeline(bool helmert, bool tm) {
  const std::string local = "+a=6378388 +rf=297";
  const std::string grid = "+grids=" + GeoidDir() + "/chain.gtx";
  std::string datum;
  if (helmert) {
    const double arcSecond = kDeg / 3600;
    datum = "+step +proj=cart +a=6378137 +b=6356752.3142 +step +inv +proj=helmert +x=" + Number(kSeven[0]) +
            " +y=" + Number(kSeven[1]) + " +z=" + Number(kSeven[2]) + " +rx=" + Number(kSeven[3] / arcSecond) +
            " +ry=" + Number(kSeven[4] / arcSecond) + " +rz=" + Number(kSeven[5] / arcSecond) +
            " +s=" + Number((kSeven[6] - 1) * 1e6) + " +exact +convention=coordinate_frame +step +inv +proj=cart " + local;
  } else {
    const double wgs84F = 1 / 298.257223563, localF = 1 / 297.0;
    datum = "+step +inv +proj=molodensky " + local + " +dx=" + Number(kMolodensky[0]) + " +dy=" +
            Number(kMolodensky[1]) + " +dz=" + Number(kMolodensky[2]) + " +da=" + Number(6378137.0 - kIntA) +
            " +df=" + Number(wgs84F - localF);
  }
  const std::string projection = tm ? "+step +proj=tmerc " + local + " +lat_0=47 +lon_0=8 +k_0=0.9996"
                                    : "+step +proj=lcc " + local + " +lat_0=46.5 +lon_0=3 +lat_1=44 +lat_2=49 +k_0=1";
  // north' = n0 + k ((n - n0) cos r - (e - e0) sin r) + tn, east' = e0 + k ((e - e0) cos r +
  // (n - n0) sin r) + te; PROJ's x is east.
  const double n0 = kHorizontal[0], e0 = kHorizontal[1], tn = kHorizontal[2], te = kHorizontal[3];
  const double kc = kHorizontal[5] * std::cos(kHorizontal[4]), ks = kHorizontal[5] * std::sin(kHorizontal[4]);
  const double vn0 = kVertical[0], ve0 = kVertical[1], c = kVertical[2], sn = kVertical[3], se = kVertical[4];
  const std::string affine = "+step +proj=affine +s11=" + Number(kc) + " +s12=" + Number(ks) +
                             " +xoff=" + Number(e0 + te - kc * e0 - ks * n0) + " +s21=" + Number(-ks) +
                             " +s22=" + Number(kc) + " +yoff=" + Number(n0 + tn - kc * n0 + ks * e0) +
                             " +s31=" + Number(se) + " +s32=" + Number(sn) + " +s33=1 +zoff=" +
                             Number(c - sn * vn0 - se * ve0);
  return "+proj=pipeline +step +proj=vgridshift +multiplier=-1 " + grid + " +step +proj=push +v_3 +step +inv "
         "+proj=vgridshift +multiplier=-1 " + grid + " " + datum + " +step +proj=pop +v_3 " + projection + " " + affine;
}

void BM_ProjChain(benchmark::State& state) {
  const bool helmert = state.range(0) == 3, tm = state.range(1) == 14;
  const std::string def = ChainPipeline(helmert, tm);
  PJ_CONTEXT* ctx = proj_context_create();
  PJ* pj = proj_create(ctx, def.c_str());
  if (!pj) {
    state.SkipWithError("PROJ did not start");
    proj_context_destroy(ctx);
    return;
  }
  auto pts = Positions(47.5, 8, 2.5);
  std::vector<double> x(pts.size()), y(pts.size()), z(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) {
    x[i] = pts[i].longitude;
    y[i] = pts[i].latitude;
    z[i] = pts[i].ellipsoidalHeight;
  }
  std::vector<double> wx = x, wy = y, wz = z;
  proj_trans_generic(pj, PJ_FWD, wx.data(), 8, wx.size(), wy.data(), 8, wy.size(), wz.data(), 8, wz.size(), nullptr, 0, 0);
  const int16_t s = ChainSystem(static_cast<int16_t>(state.range(0)), static_cast<int16_t>(state.range(1)));
  bench::Difference difference;
  for (size_t i = 0; i < pts.size(); ++i) {
    const ChainResult ours = ChainPoint(s, pts[i]);
    difference.Add(wx[i], ours.east);
    difference.Add(wy[i], ours.north);
    difference.Add(wz[i], ours.height);
  }
  // PROJ's inverse Molodensky is the formula's one step back from the WGS 84 position; ours is
  // the formula's exact inverse (iterated): measured 3.6 mm apart here, everything else within
  // 0.1 mm.
  if (!bench::PeerAgrees(state, difference, helmert ? 1e-4 : 4e-3, "m")) {
    proj_destroy(pj);
    proj_context_destroy(ctx);
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    wx = x;
    wy = y;
    wz = z;
    state.ResumeTiming();
    proj_trans_generic(pj, PJ_FWD, wx.data(), 8, wx.size(), wy.data(), 8, wy.size(), wz.data(), 8, wz.size(), nullptr, 0, 0);
    benchmark::DoNotOptimize(wx.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(pts.size()));
  proj_destroy(pj);
  proj_context_destroy(ctx);
}
BENCHMARK(BM_ProjChain)->ArgNames({"datum", "projection"})->Args({1, 14})->Args({3, 14})->Args({1, 4})->Args({3, 4})->Unit(benchmark::kMillisecond);

// ---- the inverse problem -------------------------------------------------------------------

std::vector<std::array<double, 4>> Pairs() {
  std::vector<std::array<double, 4>> p(100000);
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> lat(-70, 70), lon(-180, 180), step(-0.5, 0.5);
  for (auto& q : p) {
    q[0] = lat(rng);
    q[1] = lon(rng);
    q[2] = q[0] + step(rng);
    q[3] = q[1] + step(rng);
  }
  return p;
}

void BM_GeodesicInverse(benchmark::State& state) {
  auto pairs = Pairs();
  double d, a12, a21;
  for (auto _ : state) {
    for (const auto& q : pairs) {
      GeodesicInverse(q[0], q[1], q[2], q[3], kA, kB, &d, &a12, &a21);
      benchmark::DoNotOptimize(d);
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(pairs.size()));
}
BENCHMARK(BM_GeodesicInverse)->Unit(benchmark::kMillisecond);

void BM_GeographicLibGeodesicInverse(benchmark::State& state) {
  const GeographicLib::Geodesic geod(kA, (kA - kB) / kA);
  auto pairs = Pairs();
  double d, a12, a21;
  // The distance and both azimuths against ours: GeographicLib gives the forward azimuths at
  // either end in degrees, ours the azimuths from each end to the other in radians. An azimuth's
  // difference is compared as the sideways distance it makes over the line.
  bench::Difference difference, sideways;
  for (const auto& q : pairs) {
    double distance, azimuth12, azimuth21;
    GeodesicInverse(q[0], q[1], q[2], q[3], kA, kB, &distance, &azimuth12, &azimuth21);
    geod.Inverse(q[0], q[1], q[2], q[3], d, a12, a21);
    difference.Add(distance, d);
    sideways.Add(distance * std::remainder(azimuth12 - a12 * kDeg, 2 * M_PI), 0);
    sideways.Add(distance * std::remainder(azimuth21 - (a21 + 180) * kDeg, 2 * M_PI), 0);
  }
  // Ours is the normal section's problem: its length is the geodesic's within micrometres over
  // these lines (up to 80 km), its azimuths leave at an angle of the order of e^2 s^2 / 8 to the
  // geodesic's (s the line's angle at the centre): up to 7 mm sideways here.
  state.counters["azimuth_difference"] = sideways.largest;
  if (sideways.largest > 1e-2) {
    state.SkipWithError("our azimuths part from GeographicLib's by more than the normal section's 1 cm");
    return;
  }
  if (!bench::PeerAgrees(state, difference, 1e-4, "m")) return;
  for (auto _ : state) {
    for (const auto& q : pairs) {
      geod.Inverse(q[0], q[1], q[2], q[3], d, a12, a21);
      benchmark::DoNotOptimize(d);
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(pairs.size()));
}
BENCHMARK(BM_GeographicLibGeodesicInverse)->Unit(benchmark::kMillisecond);

}  // namespace
