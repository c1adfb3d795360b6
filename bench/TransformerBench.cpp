// The geodetic transformer component: WGS 84 to grid through a seven-parameter datum and a
// transverse Mercator zone, 1,000,000 points a run; with a geoid (a constant separation) and
// both adjustments; on two threads (a transformer each); beside PROJ's proj_trans_generic on the
// same points and pipeline, whose results are compared with ours within 0.1 mm before timing.

#include <benchmark/benchmark.h>
#include <proj.h>

#include <random>
#include <string>
#include <vector>

#include "outside/csdb/CsibObject.h"
#include "outside/csdb/Record.h"
#include "outside/transformer/Transformer.h"
#include "bench/PeerCheck.h"

namespace {

using namespace marvek::csdb;
using namespace marvek::transformer;
using marvek::com::ComPtr;
using marvek::com::Variant;

constexpr double kDegree = 0.017453292519943295;
constexpr double kArcSecond = kDegree / 3600;
constexpr int kPoints = 1000000;

// Creates an empty record of the kind that the word names and gives it the same text for both of
// its names. The word must be one that FindKindByWord knows, since its result is dereferenced at
// once.
ComPtr<IDatabaseRecord> Make(std::u16string_view word, std::u16string_view name) {
  ComPtr<IDatabaseRecord> record;
  CreateRecord(*FindKindByWord(word), nullptr, IDatabaseRecord::iid, record.PutVoid());
  RecordOf(record.Get())->SetNames(std::u16string(name), std::u16string(name));
  return record;
}

// The system: International 1924, a seven-parameter datum (its values towards WGS 84), a
// transverse Mercator zone about 47 N 8 E; with `full` a site on it with both adjustments and a
// constant geoid separation.
ComPtr<ICoordinateTransformer> Transformer(bool full) {
  // These three records are made once and kept for the life of the process, while the zone and the
  // site are made anew on each call.
  static auto ellipsoid = Make(u"EllipsoidRecord", u"International 1924");
  static auto datum = Make(u"SevenParameterDatumRecord", u"Local");
  static auto group = Make(u"ZoneGroupRecord", u"G");
  ComPtr<IEllipsoidRecord> e;
  ellipsoid->QueryInterface(IEllipsoidRecord::iid, e.PutVoid());
  // The same ellipsoid as +a=6378388 +rf=297 in the PROJ pipeline below; change both together or
  // the comparison no longer holds.
  e->Define(6378388, 1, 297);
  Record& d = *RecordOf(datum.Get());
  d.SetReference(u"Ellipsoid", ellipsoid.Get());
  // The figures match the pipeline's helmert step but in other units: rotations are held in
  // radians, so 0.35 arc seconds becomes about 1.697e-6, and the scale is a whole factor, so
  // PROJ's +s=2.4 parts per million becomes 1.0000024.
  const std::pair<const char16_t*, double> seven[] = {
      {u"Translation X", -89.5},          {u"Translation Y", -93.8},          {u"Translation Z", -123.1},
      {u"Rotation X", 0.35 * kArcSecond}, {u"Rotation Y", -0.22 * kArcSecond}, {u"Rotation Z", 0.9 * kArcSecond},
      {u"Scale", 1 + 2.4e-6}};
  for (const auto& [name, value] : seven) d.Values()[name] = Variant(value);
  d.Values()[u"Direction"] = Variant(LONG{0});  // stated towards WGS 84, as EPSG and PROJ's pipeline state it
  auto zone = Make(u"TransverseMercatorZoneRecord", u"Zone");
  Record& z = *RecordOf(zone.Get());
  z.SetZoneGroup(group.Get());
  z.SetReference(u"Datum", datum.Get());
  const std::pair<const char16_t*, double> five[] = {{u"Central Latitude", 47 * kDegree}, {u"Central Longitude", 8 * kDegree},
                                                     {u"False Northing", 0.0}, {u"False Easting", 0.0}, {u"Scale Factor", 0.9996}};
  for (const auto& [name, value] : five) z.Values()[name] = Variant(value);
  // The bare zone is the system unless `full` is set; then a site that refers to this zone takes
  // its place, and the block below is built from the site.
  ComPtr<IDatabaseRecord> system = zone;
  if (full) {
    auto separation = Make(u"ConstantSeparationGeoidRecord", u"48.3");
    RecordOf(separation.Get())->Values()[u"Separation"] = Variant(48.3);
    z.SetReference(u"Geoid", separation.Get());
    system = Make(u"ZoneBasedSiteRecord", u"Site");
    Record& s = *RecordOf(system.Get());
    s.SetReference(u"Zone", zone.Get());
    s.Values()[u"Geoid Follows Zone"] = Variant::Bool(true);
    const std::pair<const char16_t*, double> site[] = {
        {u"Horizontal Origin North", 1200}, {u"Horizontal Origin East", -300}, {u"Translation North", 4.5},
        {u"Translation East", -2.25},       {u"Rotation", 0.0123},            {u"Scale", 1.000037},
        {u"Vertical Origin North", 1200},   {u"Vertical Origin East", -300},  {u"Vertical Constant", 0.42},
        {u"Slope North", 3e-5},             {u"Slope East", -1.7e-5}};
    for (const auto& [name, value] : site) s.Values()[name] = Variant(value);
    s.Values()[u"Horizontal In Force"] = Variant::Bool(true);
    s.Values()[u"Vertical In Force"] = Variant::Bool(true);
  }
  std::vector<std::uint8_t> block;
  ComPtr<ICoordinateTransformer> t;
  // A failure here or in Load gives an empty pointer, which callers must test before use.
  if (FAILED(BuildSystemBlock(system.Get(), nullptr, nullptr, -1.0, block)) ||
      FAILED(CreateTransformer(nullptr, ICoordinateTransformer::iid, t.PutVoid())))
    return {};
  Variant v;
  // The block travels as a one-dimensional byte array with lower bound 0, so its bytes copy
  // straight into pvData; vt then tells the reader which member of the variant holds them.
  v.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(block.size()));
  std::copy(block.begin(), block.end(), static_cast<std::uint8_t*>(v.parray->pvData));
  v.vt = VT_ARRAY | VT_UI1;
  Variant result;
  LONG status = 1;
  if (FAILED(t->Load(v, &result, &status))) return {};
  return t;
}

// Three parallel arrays, one index a point: angles in radians, heights in metres. Kept apart so
// that the PROJ benchmark can copy and pass each as it stands.
struct Points {
  std::vector<double> lat, lon, h;
};

// Built on the first call and shared afterwards. The fixed seed gives each benchmark the same
// points, with latitudes 45 to 50, longitudes 5.5 to 10.5 degrees and heights 200 to 2000. Callers
// fetch them before their timed loop, so the making is not measured.
const Points& Positions() {
  static const Points points = [] {
    Points p;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> dlat(-2.5, 2.5), dlon(-2.5, 2.5), dh(200, 2000);
    for (int i = 0; i < kPoints; ++i) {
      p.lat.push_back((47.5 + dlat(rng)) * kDegree);
      p.lon.push_back((8 + dlon(rng)) * kDegree);
      p.h.push_back(dh(rng));
    }
    return p;
  }();
  return points;
}

void Convert(benchmark::State& state, bool full) {
  ComPtr<ICoordinateTransformer> t = Transformer(full);
  if (!t) {
    state.SkipWithError("the system did not load");
    return;
  }
  const Points& p = Positions();
  // The target code goes with the system loaded: 9 for the site, 8 for the bare zone. The check
  // against PROJ also uses 8.
  const LONG to = full ? 9 : 8;
  for (auto _ : state) {
    for (int i = 0; i < kPoints; ++i) {
      double n, e, h;
      LONG status = 1;
      t->Convert(1, p.lat[static_cast<std::size_t>(i)], p.lon[static_cast<std::size_t>(i)], p.h[static_cast<std::size_t>(i)],
                 to, &n, &e, &h, &status);
      // Without a visible use of the results the compiler could drop work from the loop.
      benchmark::DoNotOptimize(n);
      benchmark::DoNotOptimize(e);
    }
  }
  // One iteration converts the whole set, so the reported rate is in points, not passes.
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_TransformerSevenParameterTm(benchmark::State& state) { Convert(state, false); }
BENCHMARK(BM_TransformerSevenParameterTm)->Unit(benchmark::kMillisecond);

void BM_TransformerWithGeoidAndAdjustments(benchmark::State& state) { Convert(state, true); }
BENCHMARK(BM_TransformerWithGeoidAndAdjustments)->Unit(benchmark::kMillisecond);

// Each thread its own transformer (and library context).
void BM_TransformerTwoThreads(benchmark::State& state) { Convert(state, false); }
// Each thread converts the full set and the items are summed, so wall-clock time shows what the
// two threads achieve together.
BENCHMARK(BM_TransformerTwoThreads)->Threads(2)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ProjTransGeneric(benchmark::State& state) {
  // The library's WGS 84 (b 6356752.3142), the datum's values applied inversely, as ours.
  const std::string def =
      "+proj=pipeline +step +proj=cart +a=6378137 +b=6356752.3142 "
      "+step +inv +proj=helmert +x=-89.5 +y=-93.8 +z=-123.1 +rx=0.35 +ry=-0.22 +rz=0.9 +s=2.4 +exact "
      "+convention=coordinate_frame +step +inv +proj=cart +a=6378388 +rf=297 "
      "+step +proj=tmerc +a=6378388 +rf=297 +lat_0=47 +lon_0=8 +k_0=0.9996";
  PJ_CONTEXT* ctx = proj_context_create();
  // The pipeline belongs to the context, so every exit destroys it first and the context after it.
  PJ* pj = proj_create(ctx, def.c_str());
  if (!pj) {
    state.SkipWithError("PROJ did not start");
    proj_context_destroy(ctx);
    return;
  }
  const Points& p = Positions();
  // PROJ takes longitude as x and latitude as y, and overwrites the arrays with easting and
  // northing; hence copies, not the shared points.
  std::vector<double> x = p.lon, y = p.lat, z = p.h;
  // The 8s are strides in bytes, the size of a double. The null array with count 0 means that no
  // time coordinate is given.
  proj_trans_generic(pj, PJ_FWD, x.data(), 8, x.size(), y.data(), 8, y.size(), z.data(), 8, z.size(), nullptr, 0, 0);
  ComPtr<ICoordinateTransformer> t = Transformer(false);
  bench::Difference difference;
  for (std::size_t i = 0; t && i < p.lat.size(); ++i) {
    // Starting from NAN keeps a conversion that writes nothing from passing on a leftover number
    // as its result.
    double n = NAN, e = NAN, h;
    LONG status = 1;
    t->Convert(1, p.lat[i], p.lon[i], p.h[i], 8, &n, &e, &h, &status);
    // The axes cross over: PROJ's x is compared with our easting, its y with our northing. Heights
    // are not compared.
    difference.Add(x[i], e);
    difference.Add(y[i], n);
  }
  if (!bench::PeerAgrees(state, difference, 1e-4, "m")) {
    proj_destroy(pj);
    proj_context_destroy(ctx);
    return;
  }
  for (auto _ : state) {
    // The previous pass left grid metres in the arrays, so the angles must be restored before the
    // next one; the copying is kept out of the measured time.
    state.PauseTiming();
    x = p.lon;
    y = p.lat;
    z = p.h;
    state.ResumeTiming();
    proj_trans_generic(pj, PJ_FWD, x.data(), 8, x.size(), y.data(), 8, y.size(), z.data(), 8, z.size(), nullptr, 0, 0);
    benchmark::DoNotOptimize(x.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
  proj_destroy(pj);
  proj_context_destroy(ctx);
}
BENCHMARK(BM_ProjTransGeneric)->Unit(benchmark::kMillisecond);

}  // namespace
