// The projection engine through the stand-in components: 1,000,000 points a run WGS 84 to grid
// and grid to WGS 84 (International 1924, a seven-parameter datum, a transverse Mercator zone
// about 47 N 8 E, a geoid (a constant separation: the stand-in ships no grid file) and both
// adjustments), on one and two threads sharing the engine, beside PROJ's proj_trans on the same
// points through the same pipeline (the constant separation and both adjustments as its steps),
// whose results are compared with ours before timing: within 0.1 mm forward and 0.3 mm back
// (the two move the datum at different heights on the way back, about 0.2 mm apart). The same system with a grid
// geoid instead of the constant separation (a synthetic grid over the points), on one and two
// threads: each thread then converts in a library context of its own, its grid windows its own.
//
// Read items_per_second: the conversions a second of all threads together (two threads should
// give about twice one thread's). per_thread is that figure over the threads. The time columns
// mislead with two threads: each thread's time is divided by the iterations of all of them.

#include <benchmark/benchmark.h>

#include <proj.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/engine/GeoidFolder.h"
#include "app/coordsys/engine/ProjectionEngine.h"
#include "csys/geodetic/lib/tests/GridFixture.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/Activation.h"
#include "platform/core/settings/Registry.h"
#include "bench/PeerCheck.h"

namespace {

using namespace marvek::csdb;
using marvek::com::ComPtr;

constexpr double kDegree = std::numbers::pi / 180;
constexpr double kArcSecond = kDegree / 3600;
constexpr int kPoints = 1000000;

class Engine : public CProjectionEngine {
 protected:
  void SetGeoidFileName(const CString&, const CString&) override {}
};

struct Points {
  std::vector<double> lat, lon, h, north, east, elevation;
};

// The configuration and grid folder with the two servers registered, once for the process and
// removed at its end.
struct Setting {
  Setting() {
    char made[] = "/tmp/marvek-engine-bench-XXXXXX";
    if (!mkdtemp(made)) std::abort();
    path = made;
    setenv("MARVEK_CONFIG_DIR", (path / "config").c_str(), 1);
    for (const char* library : {MARVEK_CSDB_LIBRARY, MARVEK_TRANSFORMER_LIBRARY})
      if (marvek::com::RegisterServerLibrary(library, false) != S_OK) std::abort();
    // The shared key, as an installation makes it, where each load names the geoid's folder.
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Corvane\\Share", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
      std::abort();
    RegCloseKey(key);
  }
  ~Setting() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  std::filesystem::path path;
};
const std::filesystem::path& Folder() {
  static const Setting setting;
  return setting.path;
}

enum class Geoid { kConstant, kGrid };

struct Fixture {
  explicit Fixture(Geoid kind) {
    Folder();
    CCorvaneProjectionRecord record;
    record.CreateTransverseMercatorZone(u"Zone", {}, 47 * kDegree, 8 * kDegree, 0, 0, 0.9996);
    // Stated towards WGS 84 (direction 0), as EPSG and PROJ's pipeline state them.
    record.CreateSevenParameterDatum(u"Local", 0.35 * kArcSecond, -0.22 * kArcSecond, 0.9 * kArcSecond, -89.5, -93.8,
                                     -123.1, 1 + 2.4e-6, 0);
    record.CreateEllipsoid(u"International 1924", 6378388, 297);
    if (kind == Geoid::kConstant) {
      ComPtr<IConstantSeparationGeoid> geoid;
      marvek::coordsys::CreateDatabaseObject(u"ConstantSeparationGeoidRecord", geoid);
      geoid->put_Separation(48.3);
      record.SetGeoidObject(geoid.Get());
    } else {
      // 45.5 to 48 N, 6.5 to 9.5 E in 1/16 degree, the separation about 48 m.
      gridtest::GridSpec spec = gridtest::Regular(45.5, 6.5, 0.0625, 41, 49);
      spec.value = [](int r, int c) { return 47 + 0.02 * r + 0.015 * c - 0.0004 * r * c; };
      const std::string bytes = gridtest::MakeGrid(spec);
      std::FILE* file = std::fopen((Folder() / "bench.ggf").c_str(), "wb");
      if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) std::abort();
      SetGeoidFolder(CString(Folder().c_str()));
      ComPtr<IGridGeoidRecord> geoid;
      marvek::coordsys::CreateDatabaseObject(u"GridGeoidRecord", geoid);
      geoid->put_GridFile(marvek::coordsys::MakeBstr(u"bench.ggf").Get());
      record.SetGeoidObject(geoid.Get());
    }
    record.SetHorizontalAdjustment(0, 0, 12.5, -7.25, 2e-5, 1.00001);
    record.SetVerticalAdjustment(0, 0, 0.35, 1e-6, -2e-6);
    auto interface = ComPtr<IDatabaseRecord>::Attach(record.GetInterface());
    engine.AttachRecord(interface.Get(), 1);
    engine.SetActiveSide(1);
    engine.SetHeightMode(0);
    if (!engine.LoadTransformer()) std::abort();
    // Points spread over about 2 degrees around the zone's origin.
    for (int i = 0; i < kPoints; ++i) {
      const double u = (i % 1000) / 1000.0, v = (i / 1000) / 1000.0;
      points.lat.push_back((46 + 2 * u) * kDegree);
      points.lon.push_back((7 + 2 * v) * kDegree);
      points.h.push_back(400 + 10 * u);
      double n = 0, e = 0, z = 0;
      if (!engine.GeodeticToGrid(points.lat.back(), points.lon.back(), points.h.back(), n, e, z)) std::abort();
      points.north.push_back(n);
      points.east.push_back(e);
      points.elevation.push_back(z);
    }
  }
  ~Fixture() { engine.ReleaseAll(); }
  Engine engine;
  Points points;
};

Fixture& TheFixture() {
  static Fixture fixture(Geoid::kConstant);
  return fixture;
}
Fixture& TheGridGeoidFixture() {
  static Fixture fixture(Geoid::kGrid);
  return fixture;
}

// The conversions of all threads together a second (items_per_second) and of one thread.
void ReportConversions(benchmark::State& state, int share) {
  state.SetItemsProcessed(state.iterations() * share);
  state.counters["per_thread"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * share, benchmark::Counter::kAvgThreadsRate);
}

// Each thread converts its share of the million points.
void GeodeticToGrid(benchmark::State& state, Fixture& f) {
  const int share = kPoints / state.threads();
  const int first = share * state.thread_index();
  for (auto _ : state) {
    for (int i = first; i < first + share; ++i) {
      double n = 0, e = 0, z = 0;
      if (!f.engine.GeodeticToGrid(f.points.lat[i], f.points.lon[i], f.points.h[i], n, e, z)) state.SkipWithError("failed");
      benchmark::DoNotOptimize(n);
    }
  }
  ReportConversions(state, share);
}

void GridToGeodetic(benchmark::State& state, Fixture& f) {
  const int share = kPoints / state.threads();
  const int first = share * state.thread_index();
  for (auto _ : state) {
    for (int i = first; i < first + share; ++i) {
      double lat = 0, lon = 0, h = 0;
      if (!f.engine.GridToGeodetic(f.points.north[i], f.points.east[i], f.points.elevation[i], lat, lon, h))
        state.SkipWithError("failed");
      benchmark::DoNotOptimize(lat);
    }
  }
  ReportConversions(state, share);
}

void BM_GeodeticToGrid(benchmark::State& state) { GeodeticToGrid(state, TheFixture()); }
void BM_GridToGeodetic(benchmark::State& state) { GridToGeodetic(state, TheFixture()); }
void BM_GeodeticToGridOnAGridGeoid(benchmark::State& state) { GeodeticToGrid(state, TheGridGeoidFixture()); }
void BM_GridToGeodeticOnAGridGeoid(benchmark::State& state) { GridToGeodetic(state, TheGridGeoidFixture()); }
BENCHMARK(BM_GeodeticToGrid)->Threads(1)->Threads(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridToGeodetic)->Threads(1)->Threads(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeodeticToGridOnAGridGeoid)->Threads(1)->Threads(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridToGeodeticOnAGridGeoid)->Threads(1)->Threads(2)->UseRealTime()->Unit(benchmark::kMillisecond);

std::string Number(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// The engine's system as PROJ's pipeline: the height above the geoid (WGS 84's height less the
// constant separation) kept aside while the datum moves the position with the ellipsoidal
// height, the datum's values applied inversely, the projection, and the horizontal similarity
// about its origin (0, 0) and the vertical plane as one affine step (PROJ's x is east).
std::string EnginePipeline() {
  const double tn = 12.5, te = -7.25, r = 2e-5, k = 1.00001;
  const double c = 0.35, slopeNorth = 1e-6, slopeEast = -2e-6, separation = 48.3;
  const double kc = k * std::cos(r), ks = k * std::sin(r);
  return "+proj=pipeline +step +proj=affine +zoff=" + Number(-separation) +
         " +step +proj=push +v_3 +step +proj=affine +zoff=" + Number(separation) +
         " +step +proj=cart +a=6378137 +b=6356752.3142 "
         "+step +inv +proj=helmert +x=-89.5 +y=-93.8 +z=-123.1 +rx=0.35 +ry=-0.22 +rz=0.9 +s=2.4 +exact "
         "+convention=coordinate_frame +step +inv +proj=cart +a=6378388 +rf=297 +step +proj=pop +v_3 "
         "+step +proj=tmerc +a=6378388 +rf=297 +lat_0=47 +lon_0=8 +k_0=0.9996 +step +proj=affine +s11=" +
         Number(kc) + " +s12=" + Number(ks) + " +xoff=" + Number(te) + " +s21=" + Number(-ks) + " +s22=" + Number(kc) +
         " +yoff=" + Number(tn) + " +s31=" + Number(slopeEast) + " +s32=" + Number(slopeNorth) + " +s33=1 +zoff=" +
         Number(c);
}

// PROJ's proj_trans one point a call, forward and back, on one context a thread; its results
// against the engine's first.
void ProjTrans(benchmark::State& state, PJ_DIRECTION direction) {
  const Points& p = TheFixture().points;
  PJ_CONTEXT* ctx = proj_context_create();
  PJ* pj = proj_create(ctx, EnginePipeline().c_str());
  if (!pj) {
    state.SkipWithError("PROJ did not start");
    proj_context_destroy(ctx);
    return;
  }
  if (state.thread_index() == 0) {
    bench::Difference difference;
    for (int i = 0; i < kPoints; i += 7) {
      if (direction == PJ_FWD) {
        const PJ_COORD out = proj_trans(pj, PJ_FWD, proj_coord(p.lon[i], p.lat[i], p.h[i], 0));
        difference.Add(out.xyz.x, p.east[i]);
        difference.Add(out.xyz.y, p.north[i]);
        difference.Add(out.xyz.z, p.elevation[i]);
      } else {
        const PJ_COORD out = proj_trans(pj, PJ_INV, proj_coord(p.east[i], p.north[i], p.elevation[i], 0));
        difference.Add(out.lpz.phi * 6378137.0, p.lat[i] * 6378137.0);
        difference.Add(out.lpz.lam * 6378137.0 * std::cos(p.lat[i]), p.lon[i] * 6378137.0 * std::cos(p.lat[i]));
        difference.Add(out.lpz.z, p.h[i]);
      }
    }
    // Back, PROJ's pipeline moves the datum at the height it holds then (above the geoid), ours
    // at the ellipsoidal height: measured 0.2 mm apart.
    bench::PeerAgrees(state, difference, direction == PJ_FWD ? 1e-4 : 3e-4, "m");
  }
  const int share = kPoints / state.threads();
  const int first = share * state.thread_index();
  for (auto _ : state) {
    for (int i = first; i < first + share; ++i) {
      const PJ_COORD in = direction == PJ_FWD ? proj_coord(p.lon[i], p.lat[i], p.h[i], 0)
                                              : proj_coord(p.east[i], p.north[i], p.elevation[i], 0);
      benchmark::DoNotOptimize(proj_trans(pj, direction, in));
    }
  }
  ReportConversions(state, share);
  proj_destroy(pj);
  proj_context_destroy(ctx);
}
void BM_ProjTransForward(benchmark::State& state) { ProjTrans(state, PJ_FWD); }
void BM_ProjTransInverse(benchmark::State& state) { ProjTrans(state, PJ_INV); }
BENCHMARK(BM_ProjTransForward)->Threads(1)->Threads(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjTransInverse)->Threads(1)->Threads(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
