// Transverse Mercator forward and inverse on 1M points beside PROJ's tmerc (exact and +approx,
// through proj_trans_generic) and GeographicLib's TransverseMercator; the full chain from
// WGS 84 to the grid beside the equivalent PROJ pipeline; GeodesicInverse beside
// GeographicLib's Geodesic::Inverse.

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

void BM_TmInverse(benchmark::State& state) {
  int16_t s = TmSystem();
  auto pts = Positions(50, 9, 3);
  std::vector<GridPosition> grid(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) GeodeticLibToGrid(s, &pts[i], &grid[i]);
  GeodeticPosition p;
  for (auto _ : state) {
    for (const auto& g : grid) {
      GeodeticLibFromGrid(s, &g, &p);
      benchmark::DoNotOptimize(p);
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(grid.size()));
}
BENCHMARK(BM_TmInverse)->Unit(benchmark::kMillisecond);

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
  std::vector<double> wx, wy;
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

const char kTmerc[] = "+proj=tmerc +ellps=GRS80 +lat_0=0 +lon_0=9 +k_0=0.9996 +x_0=500000";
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

int16_t ChainSystem(int16_t datum, int16_t projection) {
  GeodeticLibInit();
  GeodeticLibCleanup();
  const std::string& dir = GeoidDir();
  const char* dirs[] = {dir.c_str()};
  GeodeticLibSetGridSearchPath(dirs, 1);
  int16_t s = GeodeticLibCreateSystem(1, kIntA, kIntB);
  auto d = datum == 1 ? Doubles({-87, -98, -121}) : Doubles({-89.5, -93.8, -123.1, 1.7e-6, -1.1e-6, 4.4e-6, 1.0000024});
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
  auto h = Doubles({1200, -300, 4.5, -2.25, 0.0123, 1.000037});
  GeodeticLibSetHorizontalAdjustment(s, h.data(), h.size());
  auto v = Doubles({1200, -300, 0.42, 3e-5, -1.7e-5});
  GeodeticLibSetVerticalAdjustment(s, v.data(), v.size());
  return s;
}

void BM_Chain(benchmark::State& state) {
  const int16_t s = ChainSystem(static_cast<int16_t>(state.range(0)), static_cast<int16_t>(state.range(1)));
  auto pts = Positions(47.5, 8, 2.5);
  for (auto _ : state) {
    for (GeodeticPosition p : pts) {
      GeodeticPosition local;
      GridPosition g;
      GeodeticLibToLocal(s, &p, &local);
      GeodeticLibToGrid(s, &local, &g);
      double point[2] = {g.north, g.east};
      GeodeticLibApplyHorizontalAdjustment(s, point);
      GeodeticLibApplyVerticalAdjustment(s, &g);
      benchmark::DoNotOptimize(point);
      benchmark::DoNotOptimize(g);
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(pts.size()));
}
BENCHMARK(BM_Chain)->ArgNames({"datum", "projection"})->Args({1, 14})->Args({3, 14})->Args({1, 4})->Args({3, 4})->Unit(benchmark::kMillisecond);

void BM_ProjChain(benchmark::State& state) {
  const bool helmert = state.range(0) == 3;
  const std::string local = "+a=6378388 +rf=297";
  std::string datum = helmert ? "+step +proj=cart +a=6378137 +b=6356752.3142 +step +inv +proj=helmert +x=-89.5 +y=-93.8 "
                                "+z=-123.1 +rx=0.35 +ry=-0.22 +rz=0.9 +s=2.4 +exact +convention=coordinate_frame "
                                "+step +inv +proj=cart " + local
                              : "+step +inv +proj=molodensky " + local + " +dx=-87 +dy=-98 +dz=-121 +da=-251 +df=-1.4192702e-05";
  std::string def = "+proj=pipeline +step +proj=vgridshift +multiplier=-1 +grids=" + GeoidDir() + "/chain.gtx " + datum +
                    " +step +proj=tmerc " + local + " +lat_0=47 +lon_0=8 +k_0=0.9996" +
                    " +step +proj=affine +s11=0.99996 +s12=0.0123 +s21=-0.0123 +s22=0.99996 +xoff=2 +yoff=4 +s31=-1.7e-5 +s32=3e-5 +zoff=0.4";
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
  std::vector<double> wx, wy, wz;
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
BENCHMARK(BM_ProjChain)->ArgNames({"datum"})->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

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
