// The projection engine through the real components: a UTM zone and a zone on a seven-parameter
// datum forward and back against PROJ's cct, two threads converting at once against one alone, and
// conversions on one thread while another reloads the transformer and changes the record's
// adjustment.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <latch>
#include <string>
#include <cmath>
#include <numbers>
#include <sstream>
#include <thread>
#include <vector>

#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/engine/ProjectionEngine.h"
#include "app/coordsys/tests/ComponentTestSupport.h"
#include "platform/testing/TestSupport.h"

namespace marvek::coordsys::test {
namespace {

using namespace marvek::csdb;
using com::ComPtr;

constexpr double kDegree = std::numbers::pi / 180;

class Engine : public CProjectionEngine {
 protected:
  void SetGeoidFileName(const CString&, const CString&) override {}
};

// UTM zone 32 north on the component's WGS 1984 datum.
CCorvaneProjectionRecord Utm32(const ZoneOrientation& orientation);
CCorvaneProjectionRecord Utm32() { return Utm32({}); }

CCorvaneProjectionRecord Utm32(const ZoneOrientation& orientation) {
  CCorvaneProjectionRecord zone;
  EXPECT_EQ(zone.CreateTransverseMercatorZone(u"UTM 32", orientation, 0, 9 * kDegree, 0, 500000, 0.9996), S_OK);
  ComPtr<IDatabaseRecord> wgs84;
  EXPECT_EQ(CreateDatabaseObject(u"WGS84DatumRecord", wgs84), S_OK);
  ComPtr<IGeodeticReference> reference;
  EXPECT_EQ(zone.GetDatumReference(reference.Put()), S_OK);
  EXPECT_EQ(reference->put_Datum(wgs84.Get()), S_OK);
  return zone;
}

void LoadOn(Engine& engine, const CCorvaneProjectionRecord& record) {
  auto interface = ComPtr<IDatabaseRecord>::Attach(record.GetInterface());
  engine.AttachRecord(interface.Get(), 1);
  engine.SetActiveSide(1);
  engine.SetHeightMode(0);
  ASSERT_TRUE(engine.LoadTransformer()) << std::hex << engine.GetLastResult();
}

using ProjectionEndToEndTest = ComponentTest;

// A transverse Mercator zone about 47 N 8 E on International 1924 with a seven-parameter datum
// stated from WGS 84 (coordinate frame rotations, the scale a factor).
CCorvaneProjectionRecord SevenParameterZone() {
  constexpr double kArcSecond = kDegree / 3600;
  CCorvaneProjectionRecord zone;
  EXPECT_EQ(zone.CreateTransverseMercatorZone(u"Local", {}, 47 * kDegree, 8 * kDegree, 0, 0, 0.9996), S_OK);
  EXPECT_EQ(zone.CreateSevenParameterDatum(u"Local", 0.35 * kArcSecond, -0.22 * kArcSecond, 0.9 * kArcSecond, -89.5,
                                           -93.8, -123.1, 1 + 2.4e-6, 1),
            S_OK);
  EXPECT_EQ(zone.CreateEllipsoid(u"International 1924", 6378388, 297), S_OK);
  return zone;
}

struct SystemRow {
  const char* label;
  CCorvaneProjectionRecord (*make)();
  const char* pipeline;        // cct's operation, WGS 84 degrees in, grid east, north, height out
  double centralLongitude;     // degrees
  bool heightsOnWgs84;         // the engine's elevation is the WGS 84 height (else the local datum's)
};

const SystemRow kSystems[] = {
    {"UTM zone 32", Utm32, "+proj=utm +zone=32 +ellps=WGS84", 9, true},
    // The datum's values take WGS 84 to the local datum: PROJ's Helmert step forward.
    {"seven parameters", SevenParameterZone,
     "+proj=pipeline +step +proj=cart +ellps=WGS84 "
     "+step +proj=helmert +x=-89.5 +y=-93.8 +z=-123.1 +rx=0.35 +ry=-0.22 +rz=0.9 +s=2.4 +exact "
     "+convention=coordinate_frame +step +inv +proj=cart +a=6378388 +rf=297 "
     "+step +proj=tmerc +a=6378388 +rf=297 +lat_0=47 +lon_0=8 +k_0=0.9996",
     8, false},
};

TEST_F(ProjectionEndToEndTest, ZonesAgreeWithCctBothWays) {
  const std::string cct = marvek::testing::FindProgram("cct");
  MARVEK_REQUIRE_PEER(!cct.empty(), "PROJ's cct");
  for (const SystemRow& system : kSystems) {
    SCOPED_TRACE(system.label);
    Engine engine;
    LoadOn(engine, system.make());

    // Points within 3 degrees of the central meridian, 35 to 65 degrees north.
    struct Point {
      double lat, lon, h;
    };
    std::vector<Point> points;
    for (double lat = 35; lat <= 65; lat += 7.5)
      for (double dlon = -2.8; dlon <= 2.8; dlon += 1.4) points.push_back({lat, system.centralLongitude + dlon, 100 + lat});
    std::ostringstream input;
    input.precision(12);
    for (const Point& p : points) input << p.lon << ' ' << p.lat << ' ' << p.h << '\n';
    const std::filesystem::path file =
        marvek::testing::WriteFile(marvek::testing::TempDir() / "points.txt", input.str());
    int status = 0;
    const std::string output =
        marvek::testing::RunCommand(cct + " -d 6 " + system.pipeline + " " + file.string(), status);
    ASSERT_EQ(status, 0) << output;
    std::istringstream lines(output);
    for (const Point& p : points) {
      double east = 0, north = 0, height = 0;
      std::string time;
      ASSERT_TRUE(lines >> east >> north >> height >> time) << output;
      double n = 0, e = 0, z = 0;
      ASSERT_TRUE(engine.GeodeticToGrid(p.lat * kDegree, p.lon * kDegree, p.h, n, e, z)) << p.lat << " " << p.lon;
      EXPECT_NEAR(n, north, 1e-4) << p.lat << " " << p.lon;
      EXPECT_NEAR(e, east, 1e-4) << p.lat << " " << p.lon;
      EXPECT_NEAR(z, system.heightsOnWgs84 ? p.h : height, 1e-4);
      double lat = 0, lon = 0, h = 0;
      ASSERT_TRUE(engine.GridToGeodetic(north, east, z, lat, lon, h));
      EXPECT_NEAR(lat / kDegree, p.lat, 1e-9);
      EXPECT_NEAR(lon / kDegree, p.lon, 1e-9);
      EXPECT_NEAR(h, p.h, 1e-4);
    }
  }
}

TEST_F(ProjectionEndToEndTest, SitesWithBothAdjustmentsAgreeWithCctAffineSteps) {
  const std::string cct = marvek::testing::FindProgram("cct");
  MARVEK_REQUIRE_PEER(!cct.empty(), "PROJ's cct");
  // The site's adjustments as the program gives them, in its own (possibly mirrored) grid.
  constexpr double n0 = 5560000, e0 = 535000, tn = 12.5, te = -7.25, rotation = 2e-5, k = 1.00001;
  constexpr double vn0 = 5561000, ve0 = 536000, c = 0.35, slopeNorth = 1e-5, slopeEast = -2e-5;
  constexpr double kFalseNorthing = 0, kFalseEasting = 500000;
  struct Row {
    const char* label;
    ZoneOrientation orientation;
  };
  const Row rows[] = {{"neither", {false, false, false}},
                      {"both", {false, true, true}},
                      {"northings south", {false, true, false}},
                      {"eastings west", {false, false, true}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    CCorvaneProjectionRecord site = Utm32(row.orientation);
    ASSERT_EQ(site.SetHorizontalAdjustment(n0, e0, tn, te, rotation, k), S_OK);
    ASSERT_EQ(site.SetVerticalAdjustment(vn0, ve0, c, slopeNorth, slopeEast), S_OK);
    Engine engine;
    LoadOn(engine, site);

    // The component's model: the values as stored (mirrored where the grid counts south or west)
    // act in the projection's own axes, the plane a similarity about its origin and the height a
    // constant and a plane at the adjusted position; then the mirror about the false origin.
    const bool south = row.orientation.northingsSouth, west = row.orientation.eastingsWest;
    const double sn0 = south ? 2 * kFalseNorthing - n0 : n0, se0 = west ? 2 * kFalseEasting - e0 : e0;
    const double stn = south ? -tn : tn, ste = west ? -te : te;
    const double svn0 = south ? 2 * kFalseNorthing - vn0 : vn0, sve0 = west ? 2 * kFalseEasting - ve0 : ve0;
    const double ssn = south ? -slopeNorth : slopeNorth, sse = west ? -slopeEast : slopeEast;
    const double kc = k * std::cos(rotation), ks = k * std::sin(rotation);
    std::ostringstream pipeline;
    pipeline.precision(17);
    // cct's x is east, y north: E' = E0 + kc (E - E0) + ks (N - N0) + te, N' = N0 + kc (N - N0) - ks (E - E0) + tn.
    pipeline << "+proj=pipeline +step +proj=utm +zone=32 +ellps=WGS84 +step +proj=affine"
             << " +xoff=" << se0 + ste - kc * se0 - ks * sn0 << " +s11=" << kc << " +s12=" << ks
             << " +yoff=" << sn0 + stn - kc * sn0 + ks * se0 << " +s21=" << -ks << " +s22=" << kc
             << " +step +proj=affine +zoff=" << c - ssn * svn0 - sse * sve0 << " +s31=" << sse << " +s32=" << ssn
             << " +s33=1 +step +proj=affine +xoff=" << (west ? 2 * kFalseEasting : 0) << " +s11=" << (west ? -1 : 1)
             << " +yoff=" << (south ? 2 * kFalseNorthing : 0) << " +s22=" << (south ? -1 : 1);
    std::ostringstream input;
    input.precision(12);
    std::vector<std::array<double, 3>> points;
    for (double lat = 49.5; lat <= 50.7; lat += 0.3)
      for (double lon = 8.9; lon <= 9.9; lon += 0.25) points.push_back({lat, lon, 150});
    for (const auto& p : points) input << p[1] << ' ' << p[0] << ' ' << p[2] << '\n';
    const std::filesystem::path file =
        marvek::testing::WriteFile(marvek::testing::TempDir() / "site.txt", input.str());
    int status = 0;
    const std::string output =
        marvek::testing::RunCommand(cct + " -d 6 " + pipeline.str() + " " + file.string(), status);
    ASSERT_EQ(status, 0) << output;
    std::istringstream lines(output);
    for (const auto& p : points) {
      double east = 0, north = 0, height = 0;
      std::string time;
      ASSERT_TRUE(lines >> east >> north >> height >> time) << output;
      double n = 0, e = 0, z = 0;
      ASSERT_TRUE(engine.GeodeticToGrid(p[0] * kDegree, p[1] * kDegree, p[2], n, e, z));
      EXPECT_NEAR(n, north, 1e-4) << p[0] << " " << p[1];
      EXPECT_NEAR(e, east, 1e-4) << p[0] << " " << p[1];
      EXPECT_NEAR(z, height, 1e-4) << p[0] << " " << p[1];
      double lat = 0, lon = 0, h = 0;
      ASSERT_TRUE(engine.GridToGeodetic(north, east, height, lat, lon, h));
      EXPECT_NEAR(lat / kDegree, p[0], 1e-9);
      EXPECT_NEAR(lon / kDegree, p[1], 1e-9);
      EXPECT_NEAR(h, p[2], 1e-4);
    }
  }
}

// Two threads converting at once, each the same points in its own order, get bit for bit what
// one thread gets: the seven-parameter zone with a constant separation and both adjustments,
// whose conversions share the engine and the transformer.
TEST_F(ProjectionEndToEndTest, TwoThreadsConvertingAtOnceGetWhatOneThreadGets) {
  CCorvaneProjectionRecord site = SevenParameterZone();
  ComPtr<IConstantSeparationGeoid> geoid;
  ASSERT_EQ(CreateDatabaseObject(u"ConstantSeparationGeoidRecord", geoid), S_OK);
  ASSERT_EQ(geoid->put_Separation(48.3), S_OK);
  ASSERT_EQ(site.SetGeoidObject(geoid.Get()), S_OK);
  ASSERT_EQ(site.SetHorizontalAdjustment(0, 0, 12.5, -7.25, 2e-5, 1.00001), S_OK);
  ASSERT_EQ(site.SetVerticalAdjustment(0, 0, 0.35, 1e-6, -2e-6), S_OK);
  Engine engine;
  LoadOn(engine, site);
  std::vector<std::array<double, 3>> points;
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 40; ++j) points.push_back({(46 + 0.05 * i) * kDegree, (7 + 0.05 * j) * kDegree, 400.0 + i});
  // Each point to the grid, and that grid position back.
  using Results = std::vector<std::array<double, 6>>;
  auto convert = [&](Results& out, bool backwards) {
    int failures = 0;
    out.assign(points.size(), {});
    for (std::size_t n = 0; n < points.size(); ++n) {
      const std::size_t k = backwards ? points.size() - 1 - n : n;
      auto& r = out[k];
      if (!engine.GeodeticToGrid(points[k][0], points[k][1], points[k][2], r[0], r[1], r[2]) ||
          !engine.GridToGeodetic(r[0], r[1], r[2], r[3], r[4], r[5]))
        ++failures;
    }
    return failures;
  };
  Results alone;
  ASSERT_EQ(convert(alone, false), 0);
  Results together[2];
  int differing[2] = {};
  std::latch start(2);
  auto run = [&](int which) {
    start.arrive_and_wait();
    for (int pass = 0; pass < 3; ++pass)
      if (convert(together[which], which == 1) != 0 || together[which] != alone) ++differing[which];
  };
  std::thread a(run, 0), b(run, 1);
  a.join();
  b.join();
  EXPECT_EQ(differing[0], 0);
  EXPECT_EQ(differing[1], 0);
  for (const Results& r : together)
    for (std::size_t k = 0; k < points.size(); ++k) ASSERT_EQ(r[k], alone[k]) << k;
}

TEST_F(ProjectionEndToEndTest, ConversionsGoOnWhileTheTransformerIsReloaded) {
  Engine engine;
  const CCorvaneProjectionRecord zone = Utm32();
  LoadOn(engine, zone);
  const double lat = 50 * kDegree, lon = 9.5 * kDegree;
  // The two systems a conversion may meet: the plain zone, and the site with its adjustment.
  double plain[3] = {}, adjusted[3] = {};
  ASSERT_TRUE(engine.GeodeticToGrid(lat, lon, 0, plain[0], plain[1], plain[2]));
  ASSERT_TRUE(engine.SetHorizontalAdjustment(5000000, 500000, 10, 20, 0, 1));
  ASSERT_TRUE(engine.LoadTransformer());
  ASSERT_TRUE(engine.GeodeticToGrid(lat, lon, 0, adjusted[0], adjusted[1], adjusted[2]));
  ASSERT_NEAR(adjusted[0] - plain[0], 10, 1e-6);

  // A load builds the block and a library context: 100 of them take close to a minute in the
  // sanitizer build, so a plain run reloads 10 times and MARVEK_LONG_TESTS=1 the full 100.
  const char* longTests = std::getenv("MARVEK_LONG_TESTS");
  const int reloads = longTests && std::string(longTests) == "1" ? 100 : 10;
  std::atomic<bool> done{false};
  std::thread other([&] {
    for (int i = 0; i < reloads; ++i) {
      if (i % 2) {
        engine.ClearHorizontalAdjustment();
      } else {
        engine.SetHorizontalAdjustment(5000000, 500000, 10, 20, 0, 1);
      }
      engine.LoadTransformer();
    }
    done = true;
  });
  int converted = 0, failed = 0, wrong = 0;
  for (int i = 0; i < 100000; ++i) {
    double n = 0, e = 0, z = 0;
    if (!engine.GeodeticToGrid(lat, lon, 0, n, e, z)) {
      ++failed;
      if (engine.GetLastError() != kProjectionErrorConversion) ++wrong;
      continue;
    }
    ++converted;
    const bool isPlain = std::fabs(n - plain[0]) < 1e-6 && std::fabs(e - plain[1]) < 1e-6;
    const bool isAdjusted = std::fabs(n - adjusted[0]) < 1e-6 && std::fabs(e - adjusted[1]) < 1e-6;
    if (!isPlain && !isAdjusted) ++wrong;
  }
  other.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(converted, 0);
  EXPECT_EQ(converted + failed, 100000);
}

}  // namespace
}  // namespace marvek::coordsys::test
