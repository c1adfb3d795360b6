#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <latch>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <atomic>
#include <thread>
#include <tuple>
#include <vector>

#include "csys/geodetic/lib/Computations.h"
#include "csys/geodetic/lib/CsibBlock.h"
#include "csys/geodetic/lib/GeodeticLib.h"
#include "csys/geodetic/lib/tests/GridFixture.h"
#include "outside/csdb/CsibObject.h"
#include "outside/csdb/CsibTrailer.h"
#include "outside/csdb/Database.h"
#include "outside/csdb/Record.h"
#include "outside/csdb/Storage.h"
#include "outside/csdb/tests/RecordTestSupport.h"
#include "outside/transformer/Transformer.h"
#include "platform/core/Ansi.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/settings/Registry.h"
#include "platform/testing/TestSupport.h"

namespace {

using namespace marvek::csdb;
using namespace marvek::transformer;
using marvek::com::ComPtr;
using marvek::com::Variant;
using marvek::csdb::test::GeoDataFolder;
using marvek::csdb::test::Make;
namespace fs = std::filesystem;

constexpr double kDegree = 0.017453292519943295;

Record& R(const ComPtr<IDatabaseRecord>& r) { return *RecordOf(r.Get()); }

Variant BlockVariant(const std::vector<std::uint8_t>& bytes) {
  Variant v;
  v.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(v.parray->pvData));
  v.vt = VT_ARRAY | VT_UI1;
  return v;
}

ComPtr<ICoordinateTransformer> Loaded(IUnknown* record, LONG* status = nullptr, HRESULT* result = nullptr) {
  std::vector<std::uint8_t> block;
  EXPECT_EQ(BuildSystemBlock(record, nullptr, nullptr, -1.0, block), S_OK);
  ComPtr<ICoordinateTransformer> t;
  EXPECT_EQ(CreateTransformer(nullptr, ICoordinateTransformer::iid, t.PutVoid()), S_OK);
  LONG s = 1;
  Variant out;
  const HRESULT hr = t->Load(BlockVariant(block), &out, &s);
  if (status) *status = s;
  if (result) *result = hr;
  return t;
}

// A transverse Mercator zone on WGS 1984 in group "G".
struct Fixture {
  ComPtr<IDatabaseRecord> group = Make(u"ZoneGroupRecord", u"G");
  ComPtr<IDatabaseRecord> wgs84 = Make(u"WGS84DatumRecord", u"WGS 1984");
  ComPtr<IDatabaseRecord> Zone() {
    auto zone = Make(u"TransverseMercatorZoneRecord", u"UTM 32");
    R(zone).SetZoneGroup(group.Get());
    R(zone).SetReference(u"Datum", wgs84.Get());
    R(zone).Values()[u"Central Latitude"] = Variant(0.0);
    R(zone).Values()[u"Central Longitude"] = Variant(9 * kDegree);
    R(zone).Values()[u"False Northing"] = Variant(0.0);
    R(zone).Values()[u"False Easting"] = Variant(500000.0);
    R(zone).Values()[u"Scale Factor"] = Variant(0.9996);
    return zone;
  }
};

// A zone shift grid "site.sgf" in `folder` over north 5,500,000-5,600,000 and east
// 500,000-640,000 in 2 km steps: north shifts 0.5 m + 1e-5 (north - 5,500,000) - 2e-6 (east -
// 500,000), east shifts -0.3 m + 3e-6 (east - 500,000); bilinear interpolation gives them exactly.
void WriteShiftGrids(const fs::path& folder) {
  for (int k = 0; k < 2; ++k) {
    gridtest::GridSpec spec = gridtest::Regular(5500000, 500000, 2000, 51, 71);
    spec.options = 0x20;  // north and east in metres
    spec.value = k == 0 ? std::function<double(int, int)>([](int r, int c) { return 0.5 + 1e-5 * 2000 * r - 2e-6 * 2000 * c; })
                        : std::function<double(int, int)>([](int, int c) { return -0.3 + 3e-6 * 2000 * c; });
    marvek::testing::WriteFile(folder / (k == 0 ? "site_north.grd" : "site_east.grd"), gridtest::MakeGrid(spec));
  }
  marvek::testing::WriteFile(folder / "site.sgf", "site_north.grd\n\n  site_east.grd\n");
}
double NorthShift(double n, double e) { return 0.5 + 1e-5 * (n - 5500000) - 2e-6 * (e - 500000); }
double EastShift(double, double e) { return -0.3 + 3e-6 * (e - 500000); }

TEST(TransformerTest, KindsConvertBothWaysAndFailuresLeaveOutputsAlone) {
  Fixture f;
  auto zone = f.Zone();
  LONG status = 1;
  auto t = Loaded(zone.Get(), &status);
  ASSERT_EQ(status, 0);
  const double lat = 50 * kDegree, lon = 10 * kDegree, h = 120.5;
  struct Case {
    LONG from, to;
  } pairs[] = {{1, 9}, {1, 8}, {1, 4}, {4, 9}, {4, 8}, {9, 1}, {8, 1}};
  double grid[3];
  status = 1;
  ASSERT_EQ(t->Convert(1, lat, lon, h, 9, &grid[0], &grid[1], &grid[2], &status), S_OK);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(grid[0], 5539109.81518, 1e-4);  // cs2cs EPSG:4326 EPSG:32632
  EXPECT_NEAR(grid[1], 571666.44750, 1e-4);
  EXPECT_EQ(grid[2], h);  // no geoid, no adjustment
  for (const Case& c : pairs) {
    const bool fromGrid = c.from == 8 || c.from == 9;
    const double in[3] = {fromGrid ? grid[0] : lat, fromGrid ? grid[1] : lon, h};
    double out[3] = {}, back[3] = {};
    LONG s = 1;
    ASSERT_EQ(t->Convert(c.from, in[0], in[1], in[2], c.to, &out[0], &out[1], &out[2], &s), S_OK) << c.from << c.to;
    ASSERT_EQ(t->Convert(c.to, out[0], out[1], out[2], c.from, &back[0], &back[1], &back[2], &s), S_OK);
    const double tolerance = fromGrid ? 1e-6 : 1e-12;
    EXPECT_NEAR(back[0], in[0], tolerance) << c.from << " " << c.to;
    EXPECT_NEAR(back[1], in[1], tolerance) << c.from << " " << c.to;
    EXPECT_NEAR(back[2], in[2], 1e-6) << c.from << " " << c.to;
  }
  // Failures: a kind not known, outside the system's area; the outputs stay as they were.
  double out[3] = {1, 2, 3};
  LONG s = 1;
  EXPECT_EQ(t->Convert(2, lat, lon, h, 9, &out[0], &out[1], &out[2], &s), E_INVALIDARG);
  R(zone).Values()[u"Has Area"] = Variant::Bool(true);
  R(zone).Values()[u"Area South Latitude"] = Variant(47 * kDegree);
  R(zone).Values()[u"Area North Latitude"] = Variant(55 * kDegree);
  R(zone).Values()[u"Area West Longitude"] = Variant(6 * kDegree);
  R(zone).Values()[u"Area East Longitude"] = Variant(12 * kDegree);
  auto bounded = Loaded(zone.Get(), &s);
  ASSERT_EQ(s, 0);
  s = 1;
  const HRESULT hr = bounded->Convert(1, 40 * kDegree, lon, h, 9, &out[0], &out[1], &out[2], &s);
  EXPECT_EQ(hr, ConversionError(-18));
  EXPECT_EQ(s, 1);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[2], 3);
  // Nothing loaded; a block that is none.
  ComPtr<ICoordinateTransformer> empty;
  ASSERT_EQ(CreateTransformer(nullptr, ICoordinateTransformer::iid, empty.PutVoid()), S_OK);
  EXPECT_EQ(empty->Convert(1, lat, lon, h, 9, &out[0], &out[1], &out[2], &s), E_UNEXPECTED);
  s = 1;
  Variant result;
  EXPECT_LT(empty->Load(BlockVariant(std::vector<std::uint8_t>(40, 7)), &result, &s), 0);
  EXPECT_EQ(s, 4);
}

TEST(TransformerTest, BlocksBeyond11LoadAndGridProjectionsAreRefused) {
  Fixture f;
  // A 10.3 block with a zone shift grid loads from its 1.1 part.
  const fs::path folder = marvek::testing::MakeTempSubdir("transformer-beyond11");
  WriteShiftGrids(folder);
  GeoDataFolder geoData(folder);
  auto zone = f.Zone();
  R(zone).Values()[u"Shift Grid File Name"] = Variant(std::u16string_view(u"site.sgf"));
  LONG status = 1;
  HRESULT hr = E_FAIL;
  auto t = Loaded(zone.Get(), &status, &hr);
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(status, 0);
  // A grid projection has no computation here.
  auto grid = Make(u"GridProjectionZoneRecord", u"Grid");
  R(grid).SetZoneGroup(f.group.Get());
  R(grid).SetReference(u"Datum", f.wgs84.Get());
  R(grid).Values()[u"Latitude Grid File Name"] = Variant(std::u16string_view(u"lat.grd"));
  Loaded(grid.Get(), &status, &hr);
  EXPECT_EQ(hr, E_NOTIMPL);
  EXPECT_EQ(status, 5);
}

// The four mirror cases: a grid counting south and/or west mirrors north and east about the
// false origin, after the horizontal adjustment in the projection's own axes.
TEST(TransformerTest, MirroredGridsAndTheHorizontalAdjustment) {
  Fixture f;
  auto plain = f.Zone();
  R(plain).Values()[u"False Northing"] = Variant(1000000.0);
  double n0 = 0, e0 = 0, h0 = 0;
  LONG s = 1;
  ASSERT_EQ(Loaded(plain.Get())->Convert(1, 50 * kDegree, 10 * kDegree, 0, 8, &n0, &e0, &h0, &s), S_OK);
  for (const auto& [south, west] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
    auto zone = f.Zone();
    R(zone).Values()[u"False Northing"] = Variant(1000000.0);
    R(zone).Values()[u"Northings Increase South"] = Variant::Bool(south);
    R(zone).Values()[u"Eastings Increase West"] = Variant::Bool(west);
    auto site = Make(u"ZoneBasedSiteRecord", u"Site");
    R(site).SetReference(u"Zone", zone.Get());
    R(site).Values()[u"Horizontal In Force"] = Variant::Bool(true);
    R(site).Values()[u"Horizontal Origin North"] = Variant(n0);
    R(site).Values()[u"Horizontal Origin East"] = Variant(e0);
    R(site).Values()[u"Translation North"] = Variant(10.0);
    R(site).Values()[u"Translation East"] = Variant(-20.0);
    R(site).Values()[u"Rotation"] = Variant(0.0);
    R(site).Values()[u"Scale"] = Variant(1.0);
    auto t = Loaded(site.Get(), &s);
    ASSERT_EQ(s, 0);
    double n = 0, e = 0, h = 0;
    ASSERT_EQ(t->Convert(1, 50 * kDegree, 10 * kDegree, 0, 8, &n, &e, &h, &s), S_OK);
    // By hand: the adjusted point, then the mirror about the false origin.
    const double adjustedN = n0 + 10, adjustedE = e0 - 20;
    EXPECT_NEAR(n, south ? 2 * 1000000.0 - adjustedN : adjustedN, 1e-6) << south << west;
    EXPECT_NEAR(e, west ? 2 * 500000.0 - adjustedE : adjustedE, 1e-6) << south << west;
    double lat = 0, lon = 0;
    ASSERT_EQ(t->Convert(8, n, e, h, 1, &lat, &lon, &h, &s), S_OK);
    EXPECT_NEAR(lat, 50 * kDegree, 1e-12);
    EXPECT_NEAR(lon, 10 * kDegree, 1e-12);
  }
}

// Rotation, scale and slopes act about the stored origins, which are full grid coordinates of
// the projection's own axes, whatever the false origin and the mirroring.
TEST(TransformerTest, AdjustmentsActAboutTheirStoredOrigins) {
  Fixture f;
  auto plain = f.Zone();
  R(plain).Values()[u"False Northing"] = Variant(1000000.0);
  auto p = Loaded(plain.Get());
  double n0 = 0, e0 = 0, n1 = 0, e1 = 0, h = 0;
  LONG s = 1;
  ASSERT_EQ(p->Convert(1, 50 * kDegree, 10 * kDegree, 0, 8, &n0, &e0, &h, &s), S_OK);
  ASSERT_EQ(p->Convert(1, 50.01 * kDegree, 10.02 * kDegree, 0, 8, &n1, &e1, &h, &s), S_OK);
  const double r = 1e-3, k = 1.00005, tn = 10, te = -20, c = 0.5, sn = 1e-4, se = -2e-4;
  // By hand, in the projection's own axes.
  const double dn = n1 - n0, de = e1 - e0;
  const double an = n0 + tn + k * (dn * std::cos(r) - de * std::sin(r));
  const double ae = e0 + te + k * (de * std::cos(r) + dn * std::sin(r));
  const double elevation = 100 + c + sn * (an - n0) + se * (ae - e0);
  for (const auto& [south, west] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
    auto zone = f.Zone();
    R(zone).Values()[u"False Northing"] = Variant(1000000.0);
    R(zone).Values()[u"Northings Increase South"] = Variant::Bool(south);
    R(zone).Values()[u"Eastings Increase West"] = Variant::Bool(west);
    auto site = Make(u"ZoneBasedSiteRecord", u"Site");
    R(site).SetReference(u"Zone", zone.Get());
    auto& v = R(site).Values();
    v[u"Horizontal In Force"] = Variant::Bool(true);
    v[u"Horizontal Origin North"] = Variant(n0);
    v[u"Horizontal Origin East"] = Variant(e0);
    v[u"Translation North"] = Variant(tn);
    v[u"Translation East"] = Variant(te);
    v[u"Rotation"] = Variant(r);
    v[u"Scale"] = Variant(k);
    v[u"Vertical In Force"] = Variant::Bool(true);
    v[u"Vertical Origin North"] = Variant(n0);
    v[u"Vertical Origin East"] = Variant(e0);
    v[u"Vertical Constant"] = Variant(c);
    v[u"Slope North"] = Variant(sn);
    v[u"Slope East"] = Variant(se);
    auto t = Loaded(site.Get(), &s);
    ASSERT_EQ(s, 0);
    double n = 0, e = 0, z = 0;
    ASSERT_EQ(t->Convert(1, 50.01 * kDegree, 10.02 * kDegree, 100, 9, &n, &e, &z, &s), S_OK);
    EXPECT_NEAR(n, south ? 2 * 1000000.0 - an : an, 1e-6) << south << west;
    EXPECT_NEAR(e, west ? 2 * 500000.0 - ae : ae, 1e-6) << south << west;
    EXPECT_NEAR(z, elevation, 1e-9) << south << west;
    double lat = 0, lon = 0;
    ASSERT_EQ(t->Convert(9, n, e, z, 1, &lat, &lon, &h, &s), S_OK);
    EXPECT_NEAR(lat, 50.01 * kDegree, 1e-12);
    EXPECT_NEAR(lon, 10.02 * kDegree, 1e-12);
    EXPECT_NEAR(h, 100, 1e-6);
  }
}

// Ground coordinates in the site grid: P + k (u - P) - o from the plain site grid u, with P the
// site location's plain grid position (the false origin without one). A calibration computed on
// ground coordinates and stored with its origin through the ground shift G(v) = v + o - (F - P)
// (k - 1) (mirrored for grids counting south or west, as the field program stores it) gives back
// exactly what the fit said.
TEST(TransformerTest, GroundCoordinatesAndAGroundCalibration) {
  Fixture f;
  const double F[2] = {1000000.0, 500000.0};
  const double k = 1.0002, o[2] = {1000, -2000};
  const double points[][2] = {{50.01, 10.02}, {49.98, 9.97}, {50.03, 10.05}};
  const double r = 2e-4, scale = 1.00003, translation[2] = {3.5, -1.25};
  for (const auto& grid : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
    const bool south = grid.first, west = grid.second;
    SCOPED_TRACE(std::to_string(south) + std::to_string(west));
    auto zone = f.Zone();
    R(zone).Values()[u"False Northing"] = Variant(F[0]);
    R(zone).Values()[u"Northings Increase South"] = Variant::Bool(south);
    R(zone).Values()[u"Eastings Increase West"] = Variant::Bool(west);
    auto plainGrid = Loaded(zone.Get());
    LONG s = 1;
    double P[2], h = 0;
    ASSERT_EQ(plainGrid->Convert(4, 50 * kDegree, 10 * kDegree, 0, 8, &P[0], &P[1], &h, &s), S_OK);
    auto site = [&](bool adjusted, double origin[2]) {
      auto record = Make(u"ZoneBasedSiteRecord", u"Ground");
      R(record).SetReference(u"Zone", zone.Get());
      auto& v = R(record).Values();
      v[u"Ground Scale Factor"] = Variant(k);
      v[u"Ground North Offset"] = Variant(o[0]);
      v[u"Ground East Offset"] = Variant(o[1]);
      v[u"Ground Origin Set"] = Variant::Bool(true);
      v[u"Ground Origin Latitude"] = Variant(50 * kDegree);
      v[u"Ground Origin Longitude"] = Variant(10 * kDegree);
      v[u"Ground Origin Height"] = Variant(250.0);
      if (adjusted) {
        // Stored as the field program stores it: mirrored where the grid counts south or west.
        v[u"Horizontal In Force"] = Variant::Bool(true);
        v[u"Horizontal Origin North"] = Variant(south ? 2 * F[0] - origin[0] : origin[0]);
        v[u"Horizontal Origin East"] = Variant(west ? 2 * F[1] - origin[1] : origin[1]);
        v[u"Translation North"] = Variant(south ? -translation[0] : translation[0]);
        v[u"Translation East"] = Variant(west ? -translation[1] : translation[1]);
        v[u"Rotation"] = Variant(south != west ? -r : r);
        v[u"Scale"] = Variant(scale);
      }
      LONG status = 1;
      auto t = Loaded(record.Get(), &status);
      EXPECT_EQ(status, 0);
      return t;
    };
    auto ground = site(false, nullptr);
    double plain[3][2], grounded[3][2], mean[2] = {0, 0};
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(plainGrid->Convert(1, points[i][0] * kDegree, points[i][1] * kDegree, 0, 8, &plain[i][0], &plain[i][1],
                                   &h, &s),
                S_OK);
      ASSERT_EQ(ground->Convert(1, points[i][0] * kDegree, points[i][1] * kDegree, 0, 8, &grounded[i][0],
                                &grounded[i][1], &h, &s),
                S_OK);
      for (int a = 0; a < 2; ++a) {
        EXPECT_NEAR(grounded[i][a], P[a] + k * (plain[i][a] - P[a]) - o[a], 1e-6) << i << a;
        mean[a] += grounded[i][a] / 3;
      }
      double lat = 0, lon = 0;
      ASSERT_EQ(ground->Convert(8, grounded[i][0], grounded[i][1], 0, 1, &lat, &lon, &h, &s), S_OK);
      EXPECT_NEAR(lat, points[i][0] * kDegree, 1e-12);
      EXPECT_NEAR(lon, points[i][1] * kDegree, 1e-12);
    }
    double origin[2];
    for (int a = 0; a < 2; ++a) origin[a] = mean[a] + o[a] - (F[a] - P[a]) * (k - 1);
    auto calibrated = site(true, origin);
    for (int i = 0; i < 3; ++i) {
      const double dn = grounded[i][0] - mean[0], de = grounded[i][1] - mean[1];
      const double expected[2] = {mean[0] + translation[0] + scale * (dn * std::cos(r) - de * std::sin(r)),
                                  mean[1] + translation[1] + scale * (de * std::cos(r) + dn * std::sin(r))};
      double n = 0, e = 0;
      ASSERT_EQ(calibrated->Convert(1, points[i][0] * kDegree, points[i][1] * kDegree, 0, 8, &n, &e, &h, &s), S_OK);
      EXPECT_NEAR(n, expected[0], 1e-6) << i;
      EXPECT_NEAR(e, expected[1], 1e-6) << i;
    }
  }
}

TEST(TransformerTest, GroundScaleFromTheSiteLocation) {
  // 1 over the combined scale factor at the location and its height: ground distances near it
  // are ellipsoidal distances carried up to that height.
  Fixture f;
  auto site = Make(u"ZoneBasedSiteRecord", u"Ground");
  auto zone = f.Zone();
  R(site).SetReference(u"Zone", zone.Get());
  auto& v = R(site).Values();
  v[u"Ground Origin Set"] = Variant::Bool(true);
  v[u"Ground"] = Variant::Bool(true);
  v[u"Ground Origin Latitude"] = Variant(50 * kDegree);
  v[u"Ground Origin Longitude"] = Variant(12 * kDegree);  // 3 degrees off the central meridian
  v[u"Ground Origin Height"] = Variant(1500.0);
  LONG s = 1;
  auto t = Loaded(site.Get(), &s);
  ASSERT_EQ(s, 0);
  // Two points 100 m apart about the location, where the point scale is the location's.
  double a[3], b[3];
  ASSERT_EQ(t->Convert(4, 49.9997 * kDegree, 11.99955 * kDegree, 1500, 8, &a[0], &a[1], &a[2], &s), S_OK);
  ASSERT_EQ(t->Convert(4, 50.0003 * kDegree, 12.00045 * kDegree, 1500, 8, &b[0], &b[1], &b[2], &s), S_OK);
  double az1 = 0, az2 = 0, distance = 0;
  GeodesicInverse(49.9997, 11.99955, 50.0003, 12.00045, 6378137.0, 6356752.314245, &distance, &az1, &az2);
  const double radius = 6378137.0 * std::sqrt(1 - 0.00669437999014) / (1 - 0.00669437999014 * std::pow(std::sin(50 * kDegree), 2));
  EXPECT_NEAR(std::hypot(b[0] - a[0], b[1] - a[1]) / (distance * (radius + 1500) / radius), 1.0, 2e-8);
  // The location itself stays where the plain grid has it.
  auto plain = Loaded(zone.Get());
  double p[3], g[3];
  ASSERT_EQ(plain->Convert(4, 50 * kDegree, 12 * kDegree, 0, 8, &p[0], &p[1], &p[2], &s), S_OK);
  ASSERT_EQ(t->Convert(4, 50 * kDegree, 12 * kDegree, 0, 8, &g[0], &g[1], &g[2], &s), S_OK);
  EXPECT_NEAR(g[0], p[0], 1e-6);
  EXPECT_NEAR(g[1], p[1], 1e-6);
}

// A seven-parameter datum on International 1924 and a constant separation of 48.3 m.
struct OtherDatumAndGeoid {
  ComPtr<IDatabaseRecord> ellipsoid = Make(u"EllipsoidRecord", u"International 1924");
  ComPtr<IDatabaseRecord> datum = Make(u"SevenParameterDatumRecord", u"ED50");
  ComPtr<IDatabaseRecord> geoid = Make(u"ConstantSeparationGeoidRecord", u"48.3");
  OtherDatumAndGeoid() {
    R(ellipsoid).Values()[u"Semi-Major Axis"] = Variant(6378388.0);
    R(ellipsoid).Values()[u"Ellipsoid Form"] = Variant(LONG{3});
    R(ellipsoid).Values()[u"Second Parameter"] = Variant(297.0);
    R(datum).SetReference(u"Ellipsoid", ellipsoid.Get());
    auto& v = R(datum).Values();
    for (auto [name, value] : {std::pair{u"Translation X", -87.0}, {u"Translation Y", -98.0}, {u"Translation Z", -121.0},
                               {u"Rotation X", 1e-6}, {u"Rotation Y", -2e-6}, {u"Rotation Z", 3e-6}, {u"Scale", 1.000001}})
      v[name] = Variant(value);
    v[u"Direction"] = Variant(LONG{1});
    R(geoid).Values()[u"Separation"] = Variant(48.3);
  }
};

TEST(TransformerTest, SetUpConvertsAsTheBlockTheDatabaseBuilds) {
  Fixture f;
  OtherDatumAndGeoid other;
  auto zone = f.Zone();
  R(zone).SetReference(u"Geoid", other.geoid.Get());
  ComPtr<ICsib> csib;
  ASSERT_EQ(CreateCsibObject(nullptr, ICsib::iid, csib.PutVoid()), S_OK);
  // The system's own, another datum and geoid given, and none (the record's own put to null).
  struct Case {
    const char* what;
    IUnknown* datum;
    IUnknown* geoid;
    bool withoutOwn;
  } cases[] = {
      {"its own", nullptr, nullptr, false},
      {"another datum and geoid", other.datum.Get(), other.geoid.Get(), false},
      {"another datum, its own geoid", other.datum.Get(), nullptr, false},
      {"no geoid", nullptr, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.withoutOwn) R(zone).SetReference(u"Geoid", nullptr);
    Variant block;
    ASSERT_EQ(csib->Build(zone.Get(), c.datum, c.geoid, &block), S_OK);
    ComPtr<ICoordinateTransformer> loaded, set;
    ASSERT_EQ(CreateTransformer(nullptr, ICoordinateTransformer::iid, loaded.PutVoid()), S_OK);
    ASSERT_EQ(CreateTransformer(nullptr, ICoordinateTransformer::iid, set.PutVoid()), S_OK);
    LONG s = 1;
    Variant out;
    ASSERT_EQ(loaded->Load(block, &out, &s), S_OK);
    s = 1;
    ASSERT_EQ(set->SetUp(zone.Get(), c.datum, c.geoid, &s), S_OK);
    EXPECT_EQ(s, 0);
    for (auto [lat, lon] : {std::pair{48.0, 8.0}, {52.5, 11.25}}) {
      double a[3] = {}, b[3] = {};
      ASSERT_EQ(loaded->Convert(1, lat * kDegree, lon * kDegree, 300, 9, &a[0], &a[1], &a[2], &s), S_OK);
      ASSERT_EQ(set->Convert(1, lat * kDegree, lon * kDegree, 300, 9, &b[0], &b[1], &b[2], &s), S_OK);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(a[k], b[k]) << lat << " " << k;
    }
  }
  // With the geoid gone and not given, the elevation is the ellipsoidal height on the datum.
  ComPtr<ICoordinateTransformer> t;
  ASSERT_EQ(CreateTransformer(nullptr, ICoordinateTransformer::iid, t.PutVoid()), S_OK);
  LONG s = 1;
  ASSERT_EQ(t->SetUp(zone.Get(), nullptr, nullptr, &s), S_OK);
  double n = 0, e = 0, z = 0;
  ASSERT_EQ(t->Convert(1, 48 * kDegree, 8 * kDegree, 300, 9, &n, &e, &z, &s), S_OK);
  EXPECT_NEAR(z, 300, 1e-6);
  // A record that is not a system: status 4.
  s = 1;
  EXPECT_TRUE(FAILED(t->SetUp(other.ellipsoid.Get(), nullptr, nullptr, &s)));
  EXPECT_EQ(s, 4);
}

TEST(TransformerTest, CombinedScaleFactorIsTheLibrarysAtTheEllipsoidalHeight) {
  Fixture f;
  OtherDatumAndGeoid other;
  auto zone = f.Zone();
  ComPtr<ICoordinateTransformer> t;
  ASSERT_EQ(CreateTransformer(nullptr, ICoordinateTransformer::iid, t.PutVoid()), S_OK);
  // Before a set-up: status 1, the factor untouched.
  double factor = -7;
  LONG s = 0;
  EXPECT_EQ(t->CombinedScaleFactor(50 * kDegree, 12 * kDegree, 100, &factor, &s), E_UNEXPECTED);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(factor, -7);
  // The library's factor on a system of its own, at the ellipsoidal height (the height given
  // plus the separation where there is a geoid).
  auto libraryFactor = [](IUnknown* record, double lat, double lon, double h) {
    std::vector<std::uint8_t> block;
    EXPECT_EQ(BuildSystemBlock(record, nullptr, nullptr, -1.0, block), S_OK);
    GeodeticContext* context = GeodeticLibCreateContext();
    GeodeticLibUseContext(context);
    GeodeticLibInit();
    const int16_t system = GeodeticLibReadCSIB(block.data(), block.size());
    EXPECT_GE(system, 0);
    GeodeticPosition at{lat * kDegree, lon * kDegree, h, 0, 1, 0};
    double k = 0;
    EXPECT_EQ(GeodeticLibCombinedScale(system, &at, &k), 0);
    GeodeticLibCloseSystem(system);
    GeodeticLibUseContext(nullptr);
    GeodeticLibDestroyContext(context);
    return k;
  };
  struct Case {
    const char* what;
    IUnknown* geoid;
    double separation;
  } cases[] = {{"without a geoid", nullptr, 0.0}, {"with a geoid", other.geoid.Get(), 48.3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(t->SetUp(zone.Get(), nullptr, c.geoid, &s), S_OK);
    for (auto [lat, lon, h] : {std::tuple{50.0, 12.0, 1500.0}, {47.0, 8.5, 0.0}, {55.0, 6.0, -20.0}}) {
      s = 1;
      ASSERT_EQ(t->CombinedScaleFactor(lat * kDegree, lon * kDegree, h, &factor, &s), S_OK);
      EXPECT_EQ(s, 0);
      EXPECT_NEAR(factor, libraryFactor(zone.Get(), lat, lon, h + c.separation), 1e-15) << lat;
    }
  }
  // Outside the system's area: status 1, the factor untouched.
  R(zone).Values()[u"Has Area"] = Variant::Bool(true);
  R(zone).Values()[u"Area South Latitude"] = Variant(45 * kDegree);
  R(zone).Values()[u"Area North Latitude"] = Variant(56 * kDegree);
  R(zone).Values()[u"Area West Longitude"] = Variant(5 * kDegree);
  R(zone).Values()[u"Area East Longitude"] = Variant(14 * kDegree);
  ASSERT_EQ(t->SetUp(zone.Get(), nullptr, nullptr, &s), S_OK);
  factor = -7;
  s = 0;
  EXPECT_EQ(t->CombinedScaleFactor(60 * kDegree, 12 * kDegree, 0, &factor, &s), ConversionError(-18));
  EXPECT_EQ(s, 1);
  EXPECT_EQ(factor, -7);
}

// cct over points (latitude, longitude in degrees; handed over longitude first unless the
// pipeline takes EPSG's order): the first two outputs of each.
std::vector<std::pair<double, double>> Cct(const std::string& pipeline, const std::vector<std::pair<double, double>>& points,
                                           bool latitudeFirst = false) {
  std::string input;
  char line[96];
  for (const auto& [lat, lon] : points) {
    std::snprintf(line, sizeof line, "%.12f %.12f 0 0\n", latitudeFirst ? lat : lon, latitudeFirst ? lon : lat);
    input += line;
  }
  const fs::path in = marvek::testing::WriteFile(marvek::testing::MakeTempSubdir("transformer-cct") / "in.txt", input);
  int status = -1;
  const std::string output =
      marvek::testing::RunCommand(marvek::testing::FindProgram("cct") + " -d 6 " + pipeline + " '" + in.string() + "'", status);
  std::vector<std::pair<double, double>> out;
  std::istringstream lines(output);
  std::string row;
  while (std::getline(lines, row)) {
    double x = 0, y = 0;
    if (std::sscanf(row.c_str(), "%lf %lf", &x, &y) == 2) out.emplace_back(x, y);
  }
  return out;
}

// Mercator whose false northing belongs to an origin latitude, and Krovak counting from another
// Ferro, against PROJ's merc and krovak.
TEST(TransformerTest, MercatorOriginLatitudeAndKrovakFerro) {
  MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("cct").empty(), "PROJ's cct");
  Fixture f;
  const std::vector<std::pair<double, double>> mercatorPoints = {{-41, 100}, {-43.5, 104}, {-38, 96.5}, {-41, 100.2}};
  auto mercator = Make(u"MercatorZoneRecord", u"Mercator 41");
  R(mercator).SetZoneGroup(f.group.Get());
  R(mercator).SetReference(u"Datum", f.wgs84.Get());
  for (auto [name, value] : {std::pair{u"Central Latitude", -41 * kDegree}, {u"Central Longitude", 100 * kDegree},
                             {u"False Northing", 1000000.0}, {u"False Easting", 200000.0}, {u"Scale Factor", 0.9996}})
    R(mercator).Values()[name] = Variant(value);
  LONG s = 1;
  auto t = Loaded(mercator.Get(), &s);
  ASSERT_EQ(s, 0);
  auto peer = Cct("+proj=merc +lon_0=100 +k_0=0.9996 +ellps=WGS84", mercatorPoints);
  ASSERT_EQ(peer.size(), mercatorPoints.size());
  for (std::size_t i = 0; i < mercatorPoints.size(); ++i) {
    double n = 0, e = 0, h = 0, lat = 0, lon = 0;
    ASSERT_EQ(t->Convert(4, mercatorPoints[i].first * kDegree, mercatorPoints[i].second * kDegree, 0, 8, &n, &e, &h, &s),
              S_OK);
    // The first point is the origin: the false northing there.
    EXPECT_NEAR(n, 1000000.0 + peer[i].second - peer[0].second, 1e-4) << i;
    EXPECT_NEAR(e, 200000.0 + peer[i].first, 1e-4) << i;
    ASSERT_EQ(t->Convert(8, n, e, h, 4, &lat, &lon, &h, &s), S_OK);
    EXPECT_NEAR(lat, mercatorPoints[i].first * kDegree, 1e-12);
    EXPECT_NEAR(lon, mercatorPoints[i].second * kDegree, 1e-12);
  }

  const double ferro = (17 + 39.0 / 60 + 46.02 / 3600) * kDegree, libraryFerro = 0.3083415011856649;
  auto krovak = [&](double* constant) {
    auto zone = Make(u"KrovakZoneRecord", u"Krovak");
    R(zone).SetZoneGroup(f.group.Get());
    R(zone).SetReference(u"Datum", f.wgs84.Get());
    if (constant) R(zone).Values()[u"Ferro Constant"] = Variant(*constant);
    LONG status = 1;
    auto loaded = Loaded(zone.Get(), &status);
    EXPECT_EQ(status, 0);
    return loaded;
  };
  double own = ferro;
  auto shifted = krovak(&own), plain = krovak(nullptr);
  const std::vector<std::pair<double, double>> krovakPoints = {{49.8, 15.5}, {50.5, 13.2}, {48.9, 18.1}, {49.2, 16.6}};
  char lon0[64];
  std::snprintf(lon0, sizeof lon0, "%.12f", 42.5 - ferro / kDegree);
  peer = Cct(std::string("+proj=krovak +lat_0=49.5 +lon_0=") + lon0 +
                 " +alpha=30.28813972222222 +k=0.9999 +a=6377397.155 +rf=299.1528128",
             krovakPoints);
  ASSERT_EQ(peer.size(), krovakPoints.size());
  int arrangement = -1;
  for (std::size_t i = 0; i < krovakPoints.size(); ++i) {
    const double lat = krovakPoints[i].first * kDegree, lon = krovakPoints[i].second * kDegree;
    double n = 0, e = 0, h = 0, n0 = 0, e0 = 0, back[2] = {};
    ASSERT_EQ(shifted->Convert(4, lat, lon, 0, 8, &n, &e, &h, &s), S_OK);
    // The library's own Ferro at the longitude moved by the difference gives the same point.
    ASSERT_EQ(plain->Convert(4, lat, lon + ferro - libraryFerro, 0, 8, &n0, &e0, &h, &s), S_OK);
    EXPECT_NEAR(n, n0, 1e-9);
    EXPECT_NEAR(e, e0, 1e-9);
    ASSERT_EQ(shifted->Convert(8, n, e, h, 4, &back[0], &back[1], &h, &s), S_OK);
    EXPECT_NEAR(back[0], lat, 1e-9);
    EXPECT_NEAR(back[1], lon, 1e-9);
    // PROJ's krovak, axes as the first point shows them; the library's fixed constants stay
    // within 2 mm of PROJ's exact ones.
    const double x = peer[i].first, y = peer[i].second;
    const std::pair<double, double> arrangements[] = {{y, x}, {x, y}, {-y, -x}, {-x, -y}};
    for (int a = 0; a < 4 && arrangement < 0; ++a)
      if (std::fabs(arrangements[a].first - n) < 1 && std::fabs(arrangements[a].second - e) < 1) arrangement = a;
    ASSERT_GE(arrangement, 0) << n << " " << e << " against " << x << " " << y;
    EXPECT_NEAR(n, arrangements[arrangement].first, 2e-3) << i;
    EXPECT_NEAR(e, arrangements[arrangement].second, 2e-3) << i;
  }
}

TEST(TransformerTest, ZoneShiftGridsShiftTheProjectedGrid) {
  // The shifts at the projected position are added, before adjustments and mirror; the way back
  // finds the position whose shifted one is given. A shift grid not found refuses the load.
  const fs::path folder = marvek::testing::MakeTempSubdir("transformer-sgf");
  WriteShiftGrids(folder);
  GeoDataFolder geoData(folder);
  Fixture f;
  auto plain = Loaded(f.Zone().Get());
  auto zone = f.Zone();
  R(zone).Values()[u"Shift Grid File Name"] = Variant(std::u16string_view(u"SITE.SGF"));  // found ignoring case
  LONG s = 1;
  auto t = Loaded(zone.Get(), &s);
  ASSERT_EQ(s, 0);
  for (const auto& [lat, lon] : {std::pair{50.0, 10.0}, {49.7, 9.6}, {50.3, 10.8}}) {
    double n0 = 0, e0 = 0, n = 0, e = 0, h = 0, back[3] = {};
    ASSERT_EQ(plain->Convert(1, lat * kDegree, lon * kDegree, 0, 8, &n0, &e0, &h, &s), S_OK);
    ASSERT_EQ(t->Convert(1, lat * kDegree, lon * kDegree, 0, 8, &n, &e, &h, &s), S_OK);
    EXPECT_NEAR(n, n0 + NorthShift(n0, e0), 1e-6) << lat;
    EXPECT_NEAR(e, e0 + EastShift(n0, e0), 1e-6) << lat;
    ASSERT_EQ(t->Convert(8, n, e, 0, 1, &back[0], &back[1], &back[2], &s), S_OK);
    EXPECT_NEAR(back[0], lat * kDegree, 1e-12);
    EXPECT_NEAR(back[1], lon * kDegree, 1e-12);
  }
  // Off the grid: the conversion fails and leaves the outputs alone.
  double out[3] = {1, 2, 3};
  EXPECT_LT(t->Convert(1, 48 * kDegree, 10 * kDegree, 0, 8, &out[0], &out[1], &out[2], &s), 0);
  EXPECT_EQ(out[0], 1);
  // Missing: the load is refused.
  R(zone).Values()[u"Shift Grid File Name"] = Variant(std::u16string_view(u"elsewhere.sgf"));
  HRESULT hr = S_OK;
  Loaded(zone.Get(), &s, &hr);
  EXPECT_LT(hr, 0);
  EXPECT_EQ(s, 4);
}

// The shift-grid list through the file layer: gone between its lookup and its open, or a read
// that breaks off after a few bytes. Other files pass.
class ShiftListFaults : public marvek::FileOps {
 public:
  enum class Fault { kVanished, kShortRead };
  explicit ShiftListFaults(Fault fault) : m_fault(fault) {}
  int Open(const std::string& path, int flags, unsigned mode) override {
    const int fd = FileOps::Open(path, flags, mode);
    if (fd < 0 || path.size() < 4 || path.compare(path.size() - 4, 4, ".sgf") != 0) return fd;
    ++m_faults;
    if (m_fault == Fault::kShortRead) return m_listFd = fd;
    FileOps::Close(fd);
    return -ENOENT;
  }
  std::int64_t Read(int fd, void* buffer, std::size_t count) override {
    if (fd != m_listFd) return FileOps::Read(fd, buffer, count);
    return m_reads++ == 0 ? FileOps::Read(fd, buffer, std::min<std::size_t>(count, 5)) : -EIO;
  }
  int Close(int fd) override {
    if (fd == m_listFd) m_listFd = -1;
    return FileOps::Close(fd);
  }
  int Faults() const { return m_faults; }

 private:
  Fault m_fault;
  int m_listFd = -1;
  int m_reads = 0;
  int m_faults = 0;
};

TEST(TransformerTest, AShiftGridListThatCannotBeReadWholeRefusesTheLoad) {
  const fs::path folder = marvek::testing::MakeTempSubdir("transformer-sgf-faults");
  WriteShiftGrids(folder);
  GeoDataFolder geoData(folder);
  Fixture f;
  auto zone = f.Zone();
  R(zone).Values()[u"Shift Grid File Name"] = Variant(std::u16string_view(u"site.sgf"));
  const struct {
    const char* what;
    ShiftListFaults::Fault fault;
  } cases[] = {
      {"vanished after its lookup", ShiftListFaults::Fault::kVanished},
      {"short read, then an error", ShiftListFaults::Fault::kShortRead},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ShiftListFaults ops(c.fault);
    LONG s = 1;
    HRESULT hr = S_OK;
    {
      marvek::ScopedFileOps scope(ops);
      Loaded(zone.Get(), &s, &hr);
    }
    EXPECT_EQ(ops.Faults(), 1);
    EXPECT_LT(hr, 0);
    EXPECT_EQ(s, 4);
  }
  // The same list read whole loads.
  LONG s = 1;
  Loaded(zone.Get(), &s);
  EXPECT_EQ(s, 0);
}

TEST(TransformerTest, GridGeoidAgreesWithVgridshift) {
  MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("cct").empty(), "PROJ's cct");
  const fs::path folder = marvek::testing::MakeTempSubdir("transformer-geoid");
  int status = -1;
  const std::string made = marvek::testing::RunCommand(
      "/usr/bin/python3 '" + (marvek::testing::SourceDir() / "scripts/geodetic_grid_twins.py").string() +
          "' geoid --out '" + (folder / "g").string() + "' --south 46 --west 6 --spacing 0.0625 --rows 49 --columns 97",
      status);
  ASSERT_EQ(status, 0) << made;
  GeoDataFolder geoData(folder);
  Fixture f;
  auto geoid = Make(u"GridGeoidRecord", u"Synthetic");
  R(geoid).Values()[u"Grid File Name"] = Variant(std::u16string_view(u"G.GRD"));  // found ignoring case
  auto zone = f.Zone();
  R(zone).SetReference(u"Geoid", geoid.Get());
  LONG s = 1;
  auto t = Loaded(zone.Get(), &s);
  ASSERT_EQ(s, 0);
  std::vector<std::pair<double, double>> points;
  for (int i = 1; i < 40; ++i) points.emplace_back(46.0 + 3.0 * ((i * 37) % 40) / 40.0, 6.0 + 6.0 * ((i * 11) % 40) / 40.0);
  // The separations: vgridshift's heights from 0.
  std::string input;
  char line[96];
  for (const auto& [lat, lon] : points) {
    std::snprintf(line, sizeof line, "%.12f %.12f 0 0\n", lon, lat);
    input += line;
  }
  const fs::path in = marvek::testing::WriteFile(folder / "in.txt", input);
  std::istringstream lines(marvek::testing::RunCommand(marvek::testing::FindProgram("cct") + " -d 9 +proj=vgridshift +multiplier=1 +grids='" +
                                                           (folder / "g.gtx").string() + "' '" + in.string() + "'",
                                                       status));
  std::vector<double> n;
  for (double x, y, z, w; lines >> x >> y >> z >> w;) n.push_back(z);
  ASSERT_EQ(n.size(), points.size());
  for (std::size_t k = 0; k < points.size(); ++k) {
    double north = 0, east = 0, elevation = 0, back[3] = {};
    ASSERT_EQ(t->Convert(1, points[k].first * kDegree, points[k].second * kDegree, 300, 9, &north, &east, &elevation, &s),
              S_OK);
    EXPECT_NEAR(elevation, 300 - n[k], 1e-6) << k;
    ASSERT_EQ(t->Convert(9, north, east, elevation, 1, &back[0], &back[1], &back[2], &s), S_OK);
    EXPECT_NEAR(back[2], 300, 1e-6) << k;
  }
}

TEST(TransformerTest, GridDatumWithAHeightGridAgreesWithHgridshiftAndVgridshift) {
  // WGS 84 to the datum: the shift grids, then the height grid's value at the datum's position
  // taken off the ellipsoidal height (PROJ's inverse hgridshift, then vgridshift with multiplier -1).
  MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("cct").empty(), "PROJ's cct");
  const fs::path folder = marvek::testing::MakeTempSubdir("transformer-heightgrid");
  int status = -1;
  const std::string twins = "/usr/bin/python3 '" + (marvek::testing::SourceDir() / "scripts/geodetic_grid_twins.py").string() + "' ";
  const std::string grid = " --south 45 --west 5 --spacing 0.125 --rows 41 --columns 49";
  std::string made = marvek::testing::RunCommand(twins + "shifts --out '" + (folder / "s").string() + "'" + grid, status);
  ASSERT_EQ(status, 0) << made;
  made = marvek::testing::RunCommand(twins + "geoid --out '" + (folder / "h").string() + "'" + grid, status);
  ASSERT_EQ(status, 0) << made;
  GeoDataFolder geoData(folder);
  Fixture f;
  auto ellipsoid = Make(u"EllipsoidRecord", u"GRS 1980");
  R(ellipsoid).Values()[u"Semi-Major Axis"] = Variant(6378137.0);
  R(ellipsoid).Values()[u"Ellipsoid Form"] = Variant(static_cast<LONG>(3));
  R(ellipsoid).Values()[u"Second Parameter"] = Variant(298.257222101);
  auto datum = Make(u"GridDatumRecord", u"Synthetic grids");
  R(datum).SetReference(u"Ellipsoid", ellipsoid.Get());
  auto& v = R(datum).Values();
  v[u"Latitude Grid File Name"] = Variant(std::u16string_view(u"s_lat.grd"));
  v[u"Longitude Grid File Name"] = Variant(std::u16string_view(u"s_lon.grd"));
  v[u"Uses Height Grid"] = Variant::Bool(true);
  v[u"Height Grid File Name"] = Variant(std::u16string_view(u"h.grd"));
  auto zone = f.Zone();
  R(zone).SetReference(u"Datum", datum.Get());
  LONG s = 1;
  auto t = Loaded(zone.Get(), &s);
  ASSERT_EQ(s, 0);
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i < 30; ++i) points.emplace_back(45.3 + 4.3 * ((i * 37) % 30) / 30.0, 5.3 + 5.3 * ((i * 11) % 30) / 30.0);
  std::string input;
  char line[96];
  for (const auto& [lat, lon] : points) {
    std::snprintf(line, sizeof line, "%.12f %.12f 100 0\n", lon, lat);
    input += line;
  }
  const fs::path in = marvek::testing::WriteFile(folder / "in.txt", input);
  std::istringstream lines(marvek::testing::RunCommand(
      marvek::testing::FindProgram("cct") + " -d 12 +proj=pipeline +step +inv +proj=hgridshift +grids='" +
          (folder / "s.gsb").string() + "' +step +proj=vgridshift +multiplier=-1 +grids='" + (folder / "h.gtx").string() +
          "' '" + in.string() + "'",
      status));
  std::vector<std::array<double, 3>> expected;
  for (double x, y, z, w; lines >> x >> y >> z >> w;) expected.push_back({y, x, z});
  ASSERT_EQ(expected.size(), points.size());
  for (std::size_t k = 0; k < points.size(); ++k) {
    double local[3] = {}, back[3] = {};
    ASSERT_EQ(t->Convert(1, points[k].first * kDegree, points[k].second * kDegree, 100, 4, &local[0], &local[1], &local[2], &s),
              S_OK);
    EXPECT_NEAR(local[0] / kDegree, expected[k][0], 1e-9) << k;
    EXPECT_NEAR(local[1] / kDegree, expected[k][1], 1e-9) << k;
    EXPECT_NEAR(local[2], expected[k][2], 1e-6) << k;
    ASSERT_EQ(t->Convert(4, local[0], local[1], local[2], 1, &back[0], &back[1], &back[2], &s), S_OK);
    EXPECT_NEAR(back[2], 100, 1e-6) << k;
  }
}

TEST(TransformerTest, GeometryMeasuresThroughEitherInterface) {
  Fixture f;
  auto t = Loaded(f.Zone().Get());
  ComPtr<IGeometryAttach> a;
  ASSERT_EQ(CreateGeometry(nullptr, IGeometryAttach::iid, a.PutVoid()), S_OK);
  ComPtr<IGeometryMeasure> b;
  ASSERT_EQ(a.As(b), S_OK);
  double v[5] = {};
  LONG status = 0;
  ASSERT_EQ(b->MeasureBetween(0, 0, 0, 0, 0, 0, &v[0], &v[1], &v[2], &v[3], &v[4], &status), S_OK);
  EXPECT_EQ(status, 1);  // nothing attached
  ComPtr<IGeometryAttach> viaB;
  ASSERT_EQ(b.As(viaB), S_OK);  // B is asked for A's interface
  EXPECT_EQ(viaB->Attach(f.group.Get()), E_INVALIDARG);
  ASSERT_EQ(viaB->Attach(t.Get()), S_OK);
  ASSERT_EQ(b->MeasureBetween(50 * kDegree, 10 * kDegree, 100, 50 * kDegree, 10.01 * kDegree, 130, &v[0], &v[1], &v[2],
                              &v[3], &v[4], &status),
            S_OK);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(v[2], 716.5, 1.0);  // 0.01 degree of longitude at 50 degrees
  EXPECT_EQ(v[3], 30);
  EXPECT_NEAR(v[4], std::sqrt(v[2] * v[2] + 900), 1e-9);
  EXPECT_NEAR(v[0], 90 * kDegree, 1e-3);
}

// A grid geoid "g.ggf" over 46 to 49 N, 6 to 12 E in 1/16 degree, in a folder of its own made
// the grid folder while it lives.
struct GridGeoid {
  GridGeoid() {
    gridtest::GridSpec spec = gridtest::Regular(46, 6, 0.0625, 49, 97);
    spec.value = [](int r, int c) { return 45 + 0.05 * r - 0.03 * c + 0.001 * r * c; };
    marvek::testing::WriteFile(folder / "g.ggf", gridtest::MakeGrid(spec));
    R(record).Values()[u"Grid File Name"] = Variant(std::u16string_view(u"g.ggf"));
  }
  fs::path folder = marvek::testing::MakeTempSubdir("transformer-grid-geoid");
  GeoDataFolder geoData{folder};
  ComPtr<IDatabaseRecord> record = Make(u"GridGeoidRecord", u"Synthetic");
};

// Without a grid the converting threads share the transformer's context; with a grid geoid each
// converts in its own, which every load closes and the next conversion opens again.
TEST(TransformerTest, TwoThreadsConvertWhileAThirdLoads) {
  GridGeoid grid;
  struct Case {
    const char* label;
    bool gridGeoid;
  };
  for (const Case& c : {Case{"no geoid", false}, Case{"grid geoid", true}}) {
    SCOPED_TRACE(c.label);
    Fixture f;
    auto zone = f.Zone();
    if (c.gridGeoid) R(zone).SetReference(u"Geoid", grid.record.Get());
    auto t = Loaded(zone.Get());
    auto other = f.Zone();
    if (c.gridGeoid) R(other).SetReference(u"Geoid", grid.record.Get());
    R(other).Values()[u"False Easting"] = Variant(400000.0);
    std::vector<std::uint8_t> block;
    ASSERT_EQ(BuildSystemBlock(other.Get(), nullptr, nullptr, -1.0, block), S_OK);
    double north = 0, east = 0, elevation = 0;
    LONG s = 1;
    ASSERT_EQ(t->Convert(1, 47 * kDegree, 10 * kDegree, 300, 9, &north, &east, &elevation, &s), S_OK);
    ASSERT_NEAR(east, 576025.3121, 1e-3);
    std::atomic<int> failures{0};
    auto convert = [&] {
      for (int i = 0; i < 2000; ++i) {
        double n = 0, e = 0, h = 0;
        LONG s = 1;
        if (FAILED(t->Convert(1, 47 * kDegree, 10 * kDegree, 300, 9, &n, &e, &h, &s)) || s != 0) ++failures;
        // Either system's easting (cct's utm zone 32 at 47 N 10 E) and the one elevation: the loads
        // change the false easting only.
        if (std::fabs(e - 576025.3121) > 1e-3 && std::fabs(e - 476025.3121) > 1e-3) ++failures;
        if (h != elevation) ++failures;
      }
    };
    std::thread a(convert), b(convert);
    std::thread loads([&] {
      for (int i = 0; i < 50; ++i) {
        LONG s = 1;
        Variant out;
        if (FAILED(t->Load(BlockVariant(block), &out, &s))) ++failures;
      }
    });
    a.join();
    b.join();
    loads.join();
    EXPECT_EQ(failures, 0);
  }
}

// Two threads converting the same points at once, in opposite orders, get bit for bit what one
// thread gets: with a constant separation they convert side by side, with a grid geoid they take
// turns while the grid's window follows each thread's points.
TEST(TransformerTest, TwoThreadsConvertingAtOnceGetWhatOneThreadGets) {
  GridGeoid gridGeoid;
  Fixture f;
  OtherDatumAndGeoid other;
  auto constant = f.Zone();
  R(constant).SetReference(u"Datum", other.datum.Get());
  R(constant).SetReference(u"Geoid", other.geoid.Get());
  auto grid = f.Zone();
  R(grid).SetReference(u"Geoid", gridGeoid.record.Get());
  struct Case {
    const char* label;
    IDatabaseRecord* zone;
  };
  for (const Case& c : {Case{"constant separation", constant.Get()}, Case{"grid geoid", grid.Get()}}) {
    SCOPED_TRACE(c.label);
    LONG s = 1;
    auto t = Loaded(c.zone, &s);
    ASSERT_EQ(s, 0);
    std::vector<std::array<double, 3>> points;
    for (int i = 0; i < 30; ++i)
      for (int j = 0; j < 30; ++j) points.push_back({(46.1 + 0.09 * i) * kDegree, (6.1 + 0.19 * j) * kDegree, 300.0 + i});
    // Each point to the grid and that grid position back.
    using Results = std::vector<std::array<double, 6>>;
    auto convert = [&](Results& out, bool backwards, int& failures) {
      out.assign(points.size(), {});
      for (std::size_t n = 0; n < points.size(); ++n) {
        const std::size_t k = backwards ? points.size() - 1 - n : n;
        auto& r = out[k];
        LONG status = 1;
        if (FAILED(t->Convert(1, points[k][0], points[k][1], points[k][2], 9, &r[0], &r[1], &r[2], &status)) ||
            FAILED(t->Convert(9, r[0], r[1], r[2], 1, &r[3], &r[4], &r[5], &status)))
          ++failures;
      }
    };
    Results alone;
    int failures = 0;
    convert(alone, false, failures);
    ASSERT_EQ(failures, 0);
    Results together[2];
    int threadFailures[2] = {};
    std::latch start(2);
    auto run = [&](int which) {
      start.arrive_and_wait();
      for (int pass = 0; pass < 3; ++pass) {
        convert(together[which], which == 1, threadFailures[which]);
        if (together[which] != alone) ++threadFailures[which];
      }
    };
    std::thread a(run, 0), b(run, 1);
    a.join();
    b.join();
    EXPECT_EQ(threadFailures[0], 0);
    EXPECT_EQ(threadFailures[1], 0);
    for (const Results& r : together)
      for (std::size_t k = 0; k < points.size(); ++k) ASSERT_EQ(r[k], alone[k]) << k;
  }
}

// ---- agreement with PROJ over EPSG systems of the seed ------------------------------------------

class SeedAgreement : public ::testing::Test {
 protected:
  void SetUp() override {
    MARVEK_REQUIRE_PEER(fs::exists("/usr/share/proj/proj.db"), "PROJ's proj.db (proj-data)");
    MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("sqlite3"), "Python's sqlite3 module");
    MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("cs2cs").empty(), "PROJ's cs2cs");
    m_folder = marvek::testing::MakeTempSubdir("transformer");
    fs::copy_file(marvek::testing::SourceDir() / "outside/csdb/seed/system_numbers.txt", m_folder / "numbers.txt");
    int status = -1;
    const std::string output = marvek::testing::RunCommand(
        "/usr/bin/python3 '" + (marvek::testing::SourceDir() / "scripts/csdb_seed.py").string() + "' --schema '" +
            (marvek::testing::SourceDir() / "outside/csdb/Schema.sql").string() + "' --numbers '" +
            (m_folder / "numbers.txt").string() + "' --out '" + (m_folder / "template.cst").string() + "'",
        status);
    ASSERT_EQ(status, 0) << output;
    ASSERT_EQ(CreateDatabase(nullptr, IWorkAreaDatabase::iid, m_database.PutVoid()), S_OK);
    ASSERT_EQ(LoadDatabaseFile(m_folder / "template.cst", *DatabaseOf(m_database.Get())), S_OK);
  }
  static double Value(const Record& r, const char16_t* name) {
    auto& values = const_cast<Record&>(r).Values();
    auto it = values.find(name);
    return it == values.end() ? NAN : it->second.vt == VT_I4 ? it->second.lVal : it->second.dblVal;
  }
  fs::path m_folder;
  ComPtr<IWorkAreaDatabase> m_database;
};

// cs2cs EPSG:4326 EPSG:n over the points (latitude, longitude in degrees): the two outputs.
std::vector<std::pair<double, double>> Cs2cs(int code, const std::vector<std::pair<double, double>>& points,
                                             const fs::path& folder) {
  std::string input;
  char line[96];
  for (const auto& [lat, lon] : points) {
    std::snprintf(line, sizeof line, "%.12f %.12f 0\n", lat, lon);
    input += line;
  }
  const fs::path in = marvek::testing::WriteFile(folder / "points.txt", input);
  int status = -1;
  const std::string output = marvek::testing::RunCommand(
      marvek::testing::FindProgram("cs2cs") + " -f %.6f EPSG:4326 EPSG:" + std::to_string(code) + " '" + in.string() + "'",
      status);
  std::vector<std::pair<double, double>> out;
  std::istringstream lines(output);
  std::string a, b, c;
  while (lines >> a >> b >> c) out.emplace_back(std::strtod(a.c_str(), nullptr), std::strtod(b.c_str(), nullptr));
  return out;
}

// Where PROJ's two outputs of a projected EPSG system belong in the library's grid, read from
// the system's axes in PROJ's database: the value along the north (or south) axis in the north
// place, along the east (or west) axis in the east place, a south or west value negated. Polar
// systems name their axes by abbreviation (N, E) where the direction is "North along 180°E".
struct Places {
  int from[2] = {-1, -1};  // PROJ's output in the north place, in the east place
  double sign[2] = {1, 1};
};
std::map<int, Places> AxisPlaces(const std::set<int>& codes, const fs::path& folder) {
  const char* script = R"(import sqlite3, sys
db = sqlite3.connect('/usr/share/proj/proj.db')
for code in sys.argv[1:]:
    axes = db.execute("SELECT a.orientation, a.abbrev FROM projected_crs c JOIN axis a "
                      "ON a.coordinate_system_auth_name = c.coordinate_system_auth_name "
                      "AND a.coordinate_system_code = c.coordinate_system_code "
                      "WHERE c.auth_name = 'EPSG' AND c.code = ? ORDER BY a.coordinate_system_order", (code,)).fetchall()
    words = [o.lower() if o.lower() in ('north', 'south', 'east', 'west') else {'N': 'north', 'E': 'east'}.get(a, '?')
             for o, a in axes]
    print(code, ' '.join(words))
)";
  marvek::testing::WriteFile(folder / "axes.py", script);
  std::string command = "/usr/bin/python3 '" + (folder / "axes.py").string() + "'";
  for (int code : codes) command += " " + std::to_string(code);
  int status = -1;
  std::istringstream lines(marvek::testing::RunCommand(command, status));
  std::map<int, Places> out;
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream row(line);
    int code = 0;
    std::string axis[2];
    if (!(row >> code >> axis[0] >> axis[1])) continue;
    Places p;
    for (int i = 0; i < 2; ++i) {
      const int place = axis[i] == "north" || axis[i] == "south" ? 0 : axis[i] == "east" || axis[i] == "west" ? 1 : -1;
      if (place < 0) continue;
      p.from[place] = i;
      p.sign[place] = axis[i] == "south" || axis[i] == "west" ? -1 : 1;
    }
    if (p.from[0] >= 0 && p.from[1] >= 0) out[code] = p;
  }
  return out;
}

// The places of a zone's grid values: those of its axes, but the library's Hungarian EOV keeps
// its eastward value (EPSG's Y) in the north place and its northward value (X) in the east place.
Places ZonePlaces(const std::map<int, Places>& axes, int code, const Record& zone) {
  auto it = axes.find(code);
  if (it == axes.end()) return {};
  Places p = it->second;
  if (zone.Kind().typeCode == 0x811) {
    std::swap(p.from[0], p.from[1]);
    std::swap(p.sign[0], p.sign[1]);
  }
  return p;
}

// The library's north and east against PROJ's two outputs in the places the system gives them.
::testing::AssertionResult InPlaces(const Places& p, const std::pair<double, double>& proj, double north, double east,
                                    double tolerance) {
  if (p.from[0] < 0) return ::testing::AssertionFailure() << "no north and east axes in PROJ's database";
  const double values[2] = {proj.first, proj.second};
  const double expectedNorth = p.sign[0] * values[p.from[0]], expectedEast = p.sign[1] * values[p.from[1]];
  if (std::fabs(north - expectedNorth) <= tolerance && std::fabs(east - expectedEast) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "north " << north << " east " << east << " against " << expectedNorth << " "
                                       << expectedEast << " (PROJ " << proj.first << " " << proj.second << ")";
}

// Checks one point of a zone against PROJ; at the first point also that the check refuses the
// values swapped or negated, so that no other order or sign of the axes would pass.
void ExpectInPlaces(const Places& p, const std::pair<double, double>& proj, double north, double east, int code,
                    std::size_t point, double tolerance = 1e-4) {
  EXPECT_TRUE(InPlaces(p, proj, north, east, tolerance)) << code << " point " << point;
  if (point != 0) return;
  EXPECT_FALSE(InPlaces(p, proj, east, north, tolerance)) << code << ": swapped";
  EXPECT_FALSE(InPlaces(p, proj, -north, -east, tolerance)) << code << ": negated";
  EXPECT_FALSE(InPlaces(p, proj, -east, -north, tolerance)) << code << ": swapped and negated";
}

TEST_F(SeedAgreement, FiftyEpsgSystemsAgreeWithCs2cs) {
  // Zones on datums whose transformation to WGS 84 is none (PROJ's pick then too), in metres,
  // up to twelve of each kind.
  std::map<std::int32_t, int> perKind;
  std::map<int, const Record*> zones;
  for (const auto& item : DatabaseOf(m_database.Get())->Records()) {
    const Record& zone = *RecordOf(item.Get());
    if (zone.GetFamily() != Family::kZone || std::isnan(Value(zone, u"EPSG Code"))) continue;
    const Record* datum = zone.Reference(u"Datum");
    if (!datum || datum->Kind().typeCode != kSevenParameterCode) continue;
    bool identity = Value(*datum, u"Scale") == 1;
    for (const char16_t* v : {u"Translation X", u"Translation Y", u"Translation Z", u"Rotation X", u"Rotation Y", u"Rotation Z"})
      identity = identity && Value(*datum, v) == 0;
    if (!identity || Value(zone, u"EPSG Axis Unit") != 1) continue;
    if (perKind[zone.Kind().typeCode]++ >= 12) continue;
    zones[static_cast<int>(Value(zone, u"EPSG Code"))] = &zone;
  }
  std::set<int> codes;
  for (const auto& [code, zone] : zones) codes.insert(code);
  const std::map<int, Places> axes = AxisPlaces(codes, m_folder);
  int systems = 0;
  for (const auto& [code, zonePointer] : zones) {
    const Record& zone = *zonePointer;
    // Points about the zone's origin (or its false origin's latitude).
    const double lat0 = std::clamp(Value(zone, u"Central Latitude") / kDegree, -80.0, 80.0);
    const double lon0 = Value(zone, u"Central Longitude") / kDegree;
    std::vector<std::pair<double, double>> points;
    for (double dlat : {-0.4, 0.0, 0.4})
      for (double dlon : {-0.5, 0.1, 0.6}) points.emplace_back(lat0 + dlat, lon0 + dlon);
    const auto expected = Cs2cs(code, points, m_folder);
    ASSERT_EQ(expected.size(), points.size()) << code;
    LONG status = 1;
    auto t = Loaded(const_cast<Record&>(zone).AsRecord(), &status);
    ASSERT_EQ(status, 0) << code;
    const Places places = ZonePlaces(axes, code, zone);
    for (std::size_t k = 0; k < points.size(); ++k) {
      double n = 0, e = 0, h = 0;
      LONG s = 1;
      ASSERT_EQ(t->Convert(1, points[k].first * kDegree, points[k].second * kDegree, 0, 8, &n, &e, &h, &s), S_OK)
          << code;
      ExpectInPlaces(places, expected[k], n, e, code, k);
      // And back.
      double lat = 0, lon = 0;
      ASSERT_EQ(t->Convert(8, n, e, h, 1, &lat, &lon, &h, &s), S_OK) << code;
      EXPECT_NEAR(lat / kDegree, points[k].first, 1e-9) << code << " point " << k;
      EXPECT_NEAR(std::remainder(lon / kDegree - points[k].second, 360.0), 0.0, 1e-9) << code << " point " << k;
    }
    ++systems;
  }
  EXPECT_GE(systems, 50);
}

TEST_F(SeedAgreement, RossSeaPolarStereographicAgreesWithCs2cs) {
  // EPSG:5482, polar stereographic about the south pole with k0 0.994 and the origin's
  // meridian at 180 degrees; its -90 degrees come from EPSG's rounded degree, a few units in
  // the last place off the pole. Points over its area, across the 180th meridian.
  const Record* zone = nullptr;
  for (const auto& item : DatabaseOf(m_database.Get())->Records())
    if (Value(*RecordOf(item.Get()), u"EPSG Code") == 5482) zone = RecordOf(item.Get());
  ASSERT_NE(zone, nullptr);
  std::vector<std::pair<double, double>> points;
  for (double lat : {-76.5, -80.4, -85.0, -89.9})
    for (double lon : {151.0, 170.0, 179.5, -175.0, -151.0}) points.emplace_back(lat, lon);
  const auto expected = Cs2cs(5482, points, m_folder);  // northing, easting
  ASSERT_EQ(expected.size(), points.size());
  LONG status = 1;
  auto t = Loaded(const_cast<Record*>(zone)->AsRecord(), &status);
  ASSERT_EQ(status, 0);
  for (std::size_t k = 0; k < points.size(); ++k) {
    SCOPED_TRACE(k);
    double n = 0, e = 0, h = 0, lat = 0, lon = 0;
    LONG s = 1;
    ASSERT_EQ(t->Convert(1, points[k].first * kDegree, points[k].second * kDegree, 0, 8, &n, &e, &h, &s), S_OK);
    EXPECT_NEAR(n, expected[k].first, 1e-4);
    EXPECT_NEAR(e, expected[k].second, 1e-4);
    ASSERT_EQ(t->Convert(8, n, e, h, 1, &lat, &lon, &h, &s), S_OK);
    EXPECT_NEAR(lat / kDegree, points[k].first, 1e-9);
    EXPECT_NEAR(std::remainder(lon / kDegree - points[k].second, 360.0), 0.0, 1e-9);
  }
}


// The area where a projected system and a transformation both hold: centre latitude and
// longitude (NaN when they do not meet) and the transformation's name, from PROJ's database.
// A code names the system's or the transformation's own area of use, not that of a datum or an
// ellipsoid of the same number.
struct Overlap {
  double latitude = NAN, longitude = NAN;
  std::string name;
};
std::map<std::pair<int, int>, Overlap> Overlaps(const std::vector<std::pair<int, int>>& pairs, const fs::path& folder) {
  const char* script = R"(import sqlite3, sys
db = sqlite3.connect('/usr/share/proj/proj.db')
def box(code, tables):
    return db.execute("SELECT e.south_lat, e.north_lat, e.west_lon, e.east_lon FROM usage u JOIN extent e "
                      "ON e.auth_name = u.extent_auth_name AND e.code = u.extent_code WHERE u.object_auth_name = 'EPSG' "
                      "AND u.object_code = ? AND u.object_table_name IN (%s) ORDER BY e.south_lat LIMIT 1"
                      % ','.join("'%s'" % t for t in tables), (code,)).fetchone()
for arg in sys.argv[1:]:
    crs, op = arg.split(':')
    name = db.execute("SELECT name FROM coordinate_operation_view WHERE auth_name = 'EPSG' AND code = ?", (op,)).fetchone()
    a = box(crs, ['projected_crs'])
    b = box(op, ['helmert_transformation', 'grid_transformation', 'other_transformation', 'concatenated_operation'])
    if not name or not a or not b or a[2] > a[3] or b[2] > b[3]:
        continue
    s, n, w, e = max(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), min(a[3], b[3])
    if s + 0.6 < n and w + 0.6 < e:
        print(crs, op, (s + n) / 2, (w + e) / 2, name[0])
)";
  marvek::testing::WriteFile(folder / "overlaps.py", script);
  std::string command = "/usr/bin/python3 '" + (folder / "overlaps.py").string() + "'";
  for (const auto& [crs, op] : pairs) command += " " + std::to_string(crs) + ":" + std::to_string(op);
  int status = -1;
  std::istringstream lines(marvek::testing::RunCommand(command, status));
  std::map<std::pair<int, int>, Overlap> out;
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream row(line);
    int crs = 0, op = 0;
    Overlap o;
    if (!(row >> crs >> op >> o.latitude >> o.longitude)) continue;
    std::getline(row >> std::ws, o.name);
    out[{crs, op}] = o;
  }
  return out;
}

// PROJ's pipeline from WGS 84 to EPSG:n through the named transformation, when that is the one
// PROJ picks: no operation with an installed grid, nor another transformation, comes first.
std::string PickedPipeline(int code, const std::string& transformation) {
  int status = -1;
  std::istringstream lines(marvek::testing::RunCommand(
      marvek::testing::FindProgram("projinfo") + " -s EPSG:4326 -t EPSG:" + std::to_string(code) + " -o PROJ --single-line",
      status));
  std::string line, summary;
  while (std::getline(lines, line)) {
    if (line.rfind("unknown id, ", 0) == 0 || line.rfind("EPSG:", 0) == 0) summary = line;
    if (line.rfind("+proj=pipeline", 0) != 0) continue;
    if (summary.find("Inverse of " + transformation + " +") != std::string::npos ||
        summary.find(", " + transformation + " +") != std::string::npos)
      return line;
    const auto grids = line.find("+grids=");
    if (grids == std::string::npos) return {};  // another transformation first
    std::string grid = line.substr(grids + 7);
    grid = grid.substr(0, grid.find(' '));
    if (grid.front() != '@' && fs::exists("/usr/share/proj/" + grid)) return {};  // a grid PROJ has
  }
  return {};
}

TEST_F(SeedAgreement, ZonesOnOtherDatumsAgreeWithProjsPick) {
  MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("projinfo").empty(), "PROJ's projinfo");
  MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("cct").empty(), "PROJ's cct");
  // Zones in metres on a datum with a transformation of its own, turning by at most 3e-6 rad
  // (beyond that EPSG's first-order rotation parts from the exact one the library takes), one
  // zone a datum.
  std::vector<std::pair<int, int>> pairs;
  std::map<std::pair<int, int>, const Record*> zones;
  std::set<const Record*> datums;
  for (const auto& item : DatabaseOf(m_database.Get())->Records()) {
    const Record& zone = *RecordOf(item.Get());
    if (zone.GetFamily() != Family::kZone || std::isnan(Value(zone, u"EPSG Code"))) continue;
    const Record* datum = zone.Reference(u"Datum");
    if (!datum || datum->Kind().typeCode != kSevenParameterCode || std::isnan(Value(*datum, u"EPSG Transformation")))
      continue;
    if (Value(zone, u"EPSG Axis Unit") != 1 || !datums.insert(datum).second) continue;
    const double turn = std::max({std::fabs(Value(*datum, u"Rotation X")), std::fabs(Value(*datum, u"Rotation Y")),
                                  std::fabs(Value(*datum, u"Rotation Z"))});
    if (turn > 3e-6) continue;
    const std::pair key{static_cast<int>(Value(zone, u"EPSG Code")), static_cast<int>(Value(*datum, u"EPSG Transformation"))};
    pairs.push_back(key);
    zones[key] = &zone;
  }
  const auto overlaps = Overlaps(pairs, m_folder);
  std::set<int> codes;
  for (const auto& [key, overlap] : overlaps) codes.insert(key.first);
  const std::map<int, Places> axes = AxisPlaces(codes, m_folder);
  // The Hungarian EOV, whose grid keeps its values in places of its own, first.
  std::vector<std::pair<std::pair<int, int>, Overlap>> ordered(overlaps.begin(), overlaps.end());
  std::stable_partition(ordered.begin(), ordered.end(),
                        [&zones](const auto& o) { return zones.at(o.first)->Kind().typeCode == 0x811; });
  int systems = 0, eov = 0;
  std::map<int, int> perMethod;
  for (const auto& [key, overlap] : ordered) {
    if (systems >= 30) break;
    const Record& zone = *zones.at(key);
    const int method = static_cast<int>(Value(*zone.Reference(u"Datum"), u"EPSG Method"));
    if (perMethod[method] >= 12) continue;
    const std::string pipeline = PickedPipeline(key.first, overlap.name);
    if (pipeline.empty()) continue;
    std::vector<std::pair<double, double>> points;
    for (double dlat : {-0.25, 0.0, 0.25})
      for (double dlon : {-0.25, 0.1, 0.25}) points.emplace_back(overlap.latitude + dlat, overlap.longitude + dlon);
    const auto expected = Cct(pipeline, points, true);
    ASSERT_EQ(expected.size(), points.size()) << key.first;
    LONG status = 1;
    auto t = Loaded(const_cast<Record&>(zone).AsRecord(), &status);
    ASSERT_EQ(status, 0) << key.first;
    const Places places = ZonePlaces(axes, key.first, zone);
    // The EOV's fixed series in arc seconds keep its northward value 1.3 mm (measured, nearly
    // constant over the country) from PROJ's oblique Mercator of the same constants.
    const double tolerance = zone.Kind().typeCode == 0x811 ? 2e-3 : 1e-4;
    for (std::size_t k = 0; k < points.size(); ++k) {
      double n = 0, e = 0, h = 0;
      LONG s = 1;
      ASSERT_EQ(t->Convert(1, points[k].first * kDegree, points[k].second * kDegree, 0, 8, &n, &e, &h, &s), S_OK)
          << key.first;
      ExpectInPlaces(places, expected[k], n, e, key.first, k, tolerance);
    }
    if (zone.Kind().typeCode == 0x811) ++eov;
    ++perMethod[method];
    ++systems;
  }
  for (int method : {9603, 9606, 9607}) EXPECT_GE(perMethod[method], 3) << method;
  EXPECT_GE(eov, 1);
}

}  // namespace
