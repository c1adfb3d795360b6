// Grid files: opening, the window cache, interpolation and the malformed-input table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "csys/geodetic/lib/CsibBlock.h"
#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/GeodeticLib.h"
#include "csys/geodetic/lib/GridFile.h"
#include "csys/geodetic/lib/tests/GridFixture.h"
#include "platform/testing/TestSupport.h"

namespace {

using gridtest::Block;
using gridtest::GridSpec;
using gridtest::MakeGrid;
using gridtest::Regular;

constexpr double kDeg = M_PI / 180.0;

class GridFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    GeodeticLibInit();
    embedded_ = GeodeticLibCreateSystem(0, 6378137.0, 6356752.3142);
    external_ = GeodeticLibCreateSystem(1, 6378137.0, 6356752.3142);
  }
  void TearDown() override { GeodeticLibCleanup(); }

  int16_t OpenEmbedded(const GridSpec& spec, bool reverse = false) {
    block_ = Block("test.grd", MakeGrid(spec, reverse));
    return open_grid(embedded_, block_.data(), block_.size(), nullptr);
  }

  // Writes the grid as a file in the temp folder and opens it by name through the search path.
  int16_t OpenFile(const GridSpec& spec, bool reverse = false, const std::string& name = "t.grd") {
    auto dir = marvek::testing::MakeTempSubdir("grids");
    marvek::testing::WriteFile(dir / name, MakeGrid(spec, reverse));
    std::string d = dir.string();
    const char* dirs[] = {d.c_str()};
    GeodeticLibSetGridSearchPath(dirs, 1);
    block_ = Block(name, "");
    return open_grid(external_, block_.data(), block_.size(), nullptr);
  }

  static double At(int16_t grid, double latDeg, double lonDeg, int16_t* code = nullptr) {
    GeodeticPosition p{latDeg * kDeg, lonDeg * kDeg, 0, 0, 0, 0};
    double v = 12345.0;
    int16_t c = interpolate_grid(grid, &p, &v);
    if (code) *code = c;
    return v;
  }

  int16_t embedded_ = -1, external_ = -1;
  std::vector<uint8_t> block_;
};

TEST_F(GridFiles, WindowSizeFollowsRowsAndColumns) {
  struct Case {
    int rows, columns, n;
  } cases[] = {{20, 40, 20}, {15, 40, 14}, {100, 9, 8}, {200, 200, 32}, {2, 2, 2}, {3, 3, 2}};
  for (const Case& c : cases) {
    GridSpec s = Regular(0, 0, 0.01, c.rows, c.columns);
    s.elementFlags = 0x01;
    s.value = [](int, int) { return 1.0; };
    int16_t g = OpenEmbedded(s);
    ASSERT_GE(g, 0) << c.rows << "x" << c.columns;
    EXPECT_EQ(GridSlotAt(g)->windowSize, c.n) << c.rows << "x" << c.columns;
    release_grid(g);
  }
}

TEST_F(GridFiles, BilinearOnAPlaneIsExactAndEastLimitSnaps) {
  GridSpec s = Regular(10, 20, 0.5, 11, 9);  // 10..15 N, 20..24 E
  s.value = [](int r, int c) { return 3.0 * r - 2.0 * c + 7.0; };
  int16_t g = OpenEmbedded(s);
  ASSERT_GE(g, 0);
  auto plane = [](double lat, double lon) { return 3.0 * (lat - 10) / 0.5 - 2.0 * (lon - 20) / 0.5 + 7; };
  int16_t code;
  for (double lat : {10.0, 10.3, 12.71, 15.0})
    for (double lon : {20.0, 21.26, 24.0}) {
      EXPECT_NEAR(At(g, lat, lon, &code), plane(lat, lon), 1e-9) << lat << " " << lon;
      EXPECT_EQ(code, 0);
    }
  // Just beyond the east limit in radians is snapped back; clearly beyond is outside.
  GeodeticPosition p{12 * kDeg, std::nextafter(24 * kDeg, 1.0), 0, 0, 0, 0};
  double v = 0;
  EXPECT_EQ(interpolate_grid(g, &p, &v), 0);
  EXPECT_EQ(At(g, 12, 24.01, &code), 12345.0);
  EXPECT_EQ(code, geocode::kGridOutside);
  EXPECT_EQ(At(g, 9.99, 21, &code), 12345.0);
  EXPECT_EQ(code, geocode::kGridOutside);
}

TEST_F(GridFiles, LongitudeWrapsIntoAGlobalGrid) {
  GridSpec s = Regular(-10, 0, 10, 3, 37);  // 0..360 E
  s.value = [](int, int c) { return c * 10.0; };
  int16_t g = OpenEmbedded(s);
  int16_t code;
  EXPECT_NEAR(At(g, 0, -10, &code), 350.0, 1e-9);
  EXPECT_EQ(code, 0);
}

TEST_F(GridFiles, LongitudePositiveWestIsNegated) {
  GridSpec s = Regular(0, -30, 1, 5, 11);  // west-positive longitudes -30..-20
  s.sense = 0x08;
  s.value = [](int, int c) { return -30.0 + c; };
  int16_t g = OpenEmbedded(s);
  EXPECT_NEAR(At(g, 2, 25.5), -25.5, 1e-9);
}

TEST_F(GridFiles, NullNodesWithBilinearAndSpline) {
  GridSpec s = Regular(0, 0, 1, 12, 12);
  s.options = 0x04;
  s.methodFlags = 0x04;  // cubic spline
  s.pointCount = 4;
  s.value = [](int r, int c) { return (r == 6 && c == 6) ? -9999.0 : r + 2.0 * c; };
  int16_t g = OpenEmbedded(s);
  int16_t code;
  // The spline block around (6.5, 3.5) holds no null: a linear field is reproduced.
  EXPECT_NEAR(At(g, 6.5, 3.5, &code), 6.5 + 7.0, 1e-9);
  // Near the null node the point falls back to bilinear, whose cell touches it.
  EXPECT_EQ(At(g, 6.5, 6.5, &code), -9999.0);
  EXPECT_EQ(code, geocode::kGridOutside);
  // A cell that does not touch the node but a spline block that does: bilinear, valid.
  EXPECT_NEAR(At(g, 4.5, 4.5, &code), 4.5 + 9.0, 1e-9);
  EXPECT_EQ(code, 0);
  EXPECT_NEAR(At(g, 2.5, 2.5, &code), 2.5 + 5.0, 1e-9);

  GridSpec b = s;
  b.methodFlags = 0x02;
  release_grid(g);
  g = OpenEmbedded(b);
  EXPECT_EQ(At(g, 5.5, 5.5, &code), -9999.0);
  EXPECT_EQ(code, geocode::kGridOutside);
}

// A natural cubic spline at unit spacing solved as a tridiagonal system, independently of the
// library's recurrence, for the reference values.
double ReferenceSpline(const std::vector<double>& y, double x1) {
  const int n = static_cast<int>(y.size());
  std::vector<double> m(n, 0.0), c(n, 0.0), d(n, 0.0);
  // Interior equations: m[i-1] + 4 m[i] + m[i+1] = 6 (y[i+1] - 2 y[i] + y[i-1]).
  for (int i = 1; i < n - 1; ++i) {
    double rhs = 6 * (y[i + 1] - 2 * y[i] + y[i - 1]);
    double denom = 4 - (i > 1 ? c[i - 1] : 0);
    c[i] = 1 / denom;
    d[i] = (rhs - (i > 1 ? d[i - 1] : 0)) / denom;
  }
  for (int i = n - 2; i >= 1; --i) m[i] = d[i] - c[i] * m[i + 1];
  double x = x1 - 1;  // 0-based
  int i = std::min(static_cast<int>(std::floor(x)), n - 2);
  double t = x - i;
  double a = 1 - t, b = t;
  return a * y[i] + b * y[i + 1] + ((a * a * a - a) * m[i] + (b * b * b - b) * m[i + 1]) / 6;
}

TEST_F(GridFiles, SplineQuadraticAndSmoothBilinearMatchTheirFormulas) {
  auto field = [](int r, int c) { return std::sin(0.7 * r) * 40 + std::cos(0.45 * c) * 25 + r * c * 0.3; };
  GridSpec s = Regular(0, 0, 1, 30, 30);
  s.value = field;
  const double lat = 13.37, lon = 15.81;

  s.methodFlags = 0x04;
  for (int k : {4, 5, 6}) {
    s.pointCount = static_cast<int16_t>(k);
    int16_t g = OpenEmbedded(s);
    At(g, lat, lon);  // loads the window
    const GridSlot* slot = GridSlotAt(g);
    double G = (lat - slot->windowSouth), L = (lon - slot->windowWest);
    int t = k % 2 == 0 ? static_cast<int>(G) : static_cast<int>(G - 0.5);
    int u = k % 2 == 0 ? static_cast<int>(L) : static_cast<int>(L - 0.5);
    int r0 = t - k / 2 + 1, c0 = u - k / 2 + 1;
    int fileRow0 = slot->windowFirstRow + r0, fileCol0 = slot->windowFirstColumn + c0;
    std::vector<double> rows;
    for (int r = 0; r < k; ++r) {
      std::vector<double> line;
      for (int c = 0; c < k; ++c) line.push_back(field(fileRow0 + r, fileCol0 + c));
      rows.push_back(ReferenceSpline(line, L - c0 + 1));
    }
    EXPECT_NEAR(At(g, lat, lon), ReferenceSpline(rows, G - r0 + 1), 1e-9) << "K " << k;
    release_grid(g);
  }

  // Quadratic: reproduces a quadratic field exactly.
  s.methodFlags = 0x08;
  s.pointCount = 3;
  s.value = [](int r, int c) { return 0.5 * r * r - 0.25 * c * c + r * c + 3; };
  int16_t g = OpenEmbedded(s);
  auto quad = [](double r, double c) { return 0.5 * r * r - 0.25 * c * c + r * c + 3; };
  EXPECT_NEAR(At(g, lat, lon), quad(lat, lon), 1e-9);
  release_grid(g);

  // Smooth bilinear: weights t^2 (3 - 2t).
  s.methodFlags = 0x10;
  s.pointCount = 2;
  s.value = field;
  g = OpenEmbedded(s);
  auto S = [](double t) { return t * t * (3 - 2 * t); };
  double f = lat - 13, h = lon - 15;
  double expected = S(1 - f) * S(1 - h) * field(13, 15) + S(f) * S(1 - h) * field(14, 15) +
                    S(1 - f) * S(h) * field(13, 16) + S(f) * S(h) * field(14, 16);
  EXPECT_NEAR(At(g, lat, lon), expected, 1e-9);
}

TEST_F(GridFiles, PointCountTwoOrLessIsBilinearAndThirtyIsTwenty) {
  auto field = [](int r, int c) { return std::sin(0.3 * r) * 10 + std::cos(0.2 * c) * 5; };
  GridSpec s = Regular(0, 0, 1, 60, 60);
  s.value = field;
  s.methodFlags = 0x04;
  s.pointCount = 2;
  int16_t g = OpenEmbedded(s);
  double f = 0.4, h = 0.7;
  double bilinear = (1 - f) * (1 - h) * field(30, 30) + f * (1 - h) * field(31, 30) +
                    (1 - f) * h * field(30, 31) + f * h * field(31, 31);
  EXPECT_NEAR(At(g, 30.4, 30.7), bilinear, 1e-9);
  release_grid(g);

  s.pointCount = 30;
  g = OpenEmbedded(s);
  double v30 = At(g, 30.4, 30.7);
  release_grid(g);
  s.pointCount = 20;
  g = OpenEmbedded(s);
  EXPECT_EQ(At(g, 30.4, 30.7), v30);
}

TEST_F(GridFiles, PoleValues) {
  GridSpec s = Regular(-90, 0, 1, 181, 11);
  s.options = 0x08 | 0x10;
  s.northPole = 77;
  s.southPole = -77;
  int16_t g = OpenEmbedded(s);
  EXPECT_EQ(At(g, 89.99995, 3), 77);
  EXPECT_EQ(At(g, -90, 3), -77);
  EXPECT_NE(At(g, 89.99, 3), 77);
}

TEST_F(GridFiles, ByteReversedFileAndBlock) {
  GridSpec s = Regular(0, 0, 1, 3, 4);
  s.elementFlags = 0x02;  // int16
  s.value = [](int r, int c) { return 1000.0 * r + c - 500; };
  std::string reversed = MakeGrid(s, true);
  int32_t rows;
  std::memcpy(&rows, &reversed[96], 4);
  EXPECT_EQ(rows, 50331648);
  int16_t g = OpenFile(s, true);
  ASSERT_GE(g, 0);
  EXPECT_TRUE(GridSlotAt(g)->reversed);
  EXPECT_NEAR(At(g, 1.5, 2.25), 1000 * 1.5 + 2.25 - 500, 1e-9);
  int16_t e = OpenEmbedded(s, true);
  ASSERT_GE(e, 0);
  EXPECT_NEAR(At(e, 0.5, 0.5), 1000 * 0.5 + 0.5 - 500, 1e-9);
}

TEST_F(GridFiles, RowsFromTheNorthAndDivisor) {
  GridSpec s = Regular(0, 0, 1, 6, 6);
  s.rowOrder = 0x02;  // file rows run from the north, stored from the window's last row back
  s.elementFlags = 0x04;
  s.options = 0x02;
  s.divisor = 100;
  s.value = [](int r, int c) { return 100.0 * (10 * r + c); };
  for (bool fromFile : {false, true}) {
    int16_t g = fromFile ? OpenFile(s) : OpenEmbedded(s);
    ASSERT_GE(g, 0);
    EXPECT_NEAR(At(g, 4.5, 1.25), 45 + 1.25, 1e-9) << fromFile;
    release_grid(g);
  }
}

TEST_F(GridFiles, TwentyFirstGridIsRefused) {
  GridSpec s = Regular(0, 0, 1, 3, 3);
  std::vector<std::vector<uint8_t>> blocks;
  for (int i = 0; i < 20; ++i) {
    blocks.push_back(Block("g", MakeGrid(s)));
    EXPECT_EQ(open_grid(embedded_, blocks.back().data(), blocks.back().size(), nullptr), i);
  }
  EXPECT_EQ(OpenEmbedded(s), geocode::kGridNoFreeSlot);
  EXPECT_EQ(release_grid(20), geocode::kGridBadSlot);
  EXPECT_EQ(release_grid(-1), geocode::kGridBadSlot);
  EXPECT_EQ(release_grid(7), 0);
  EXPECT_EQ(release_grid(7), geocode::kGridSlotNotInUse);
  EXPECT_EQ(OpenEmbedded(s), 7);
}

TEST_F(GridFiles, WindowReloadsOnceNearItsEdge) {
  GridSpec s = Regular(0, 0, 0.1, 200, 200);
  s.pointCount = 4;  // margin: 3 spacings
  int16_t g = OpenFile(s);
  ASSERT_GE(g, 0);
  const GridSlot* slot = GridSlotAt(g);
  At(g, 10.0, 10.0);
  EXPECT_EQ(slot->reloads, 1);
  At(g, 10.05, 10.05);  // well inside the window
  EXPECT_EQ(slot->reloads, 1);
  const double nearNorth = slot->windowNorth - 0.25;  // closer than the margin
  At(g, nearNorth, 10.0);
  EXPECT_EQ(slot->reloads, 2);
  At(g, nearNorth, 10.0);
  EXPECT_EQ(slot->reloads, 2);
}

TEST_F(GridFiles, KeptWindowsServePointsThatComeBack) {
  // Eight windows (the one in use and seven kept): points cycling through eight regions load
  // each once; through nine, the least recently used is always the one given up. The plane's
  // values come out exact either way.
  GridSpec s = Regular(0, 0, 0.1, 200, 200);
  s.elementFlags = 0x10;  // doubles
  s.value = [](int r, int c) { return r * 100.0 + c; };
  const int16_t g = OpenFile(s);
  ASSERT_GE(g, 0);
  const GridSlot* slot = GridSlotAt(g);
  std::vector<std::pair<double, double>> regions;
  for (double lat : {3.0, 9.0, 15.0})
    for (double lon : {3.0, 9.0, 15.0}) regions.emplace_back(lat, lon);
  for (size_t count : {size_t{8}, size_t{9}}) {
    const int64_t before = slot->reloads;
    for (int round = 0; round < 3; ++round) {
      for (size_t k = 0; k < count; ++k) {
        const double lat = regions[k].first + 0.013 * round, lon = regions[k].second - 0.021 * round;
        int16_t code = -1;
        EXPECT_NEAR(At(g, lat, lon, &code), lat * 1000 + lon * 10, 1e-9) << lat << " " << lon;
        EXPECT_EQ(code, 0);
      }
    }
    // Eight regions: each loaded once. Nine, after the eight: the ninth is loaded in place of the
    // first in the first round, and from then on every region has just been given up.
    EXPECT_EQ(slot->reloads - before, count == 8 ? 8 : 1 + 9 + 9) << count;
  }
}

TEST_F(GridFiles, FileLookupIgnoresCaseAndBackslashes) {
  auto dir = marvek::testing::MakeTempSubdir("Geoids");
  marvek::testing::WriteFile(dir / "Sub" / "MyGrid.GRD", MakeGrid(Regular(0, 0, 1, 3, 3)));
  std::string missing = (marvek::testing::TempDir() / "nowhere").string();
  std::string d = (marvek::testing::TempDir() / "geoids").string();
  const char* dirs[] = {missing.c_str(), d.c_str()};
  GeodeticLibSetGridSearchPath(dirs, 2);
  block_ = Block("sub\\mygrid.grd", "");
  int16_t g = open_grid(external_, block_.data(), block_.size(), nullptr);
  ASSERT_GE(g, 0);
  EXPECT_EQ(GridSlotAt(g)->pathIndex, 1);
  // Written with grids embedded, the block carries the file itself.
  std::vector<uint8_t> out(grid_block_size(g, 0));
  ASSERT_EQ(write_grid(g, out.data(), 0), 0);
  EXPECT_EQ(std::string(out.begin() + 15, out.end()), MakeGrid(Regular(0, 0, 1, 3, 3)));
}

TEST_F(GridFiles, WriteReproducesTheBlock) {
  GridSpec s = Regular(0, 0, 1, 4, 5);
  int16_t g = OpenEmbedded(s);
  ASSERT_EQ(grid_block_size(g, 0), static_cast<int64_t>(block_.size()));
  std::vector<uint8_t> out(block_.size());
  ASSERT_EQ(write_grid(g, out.data(), 0), 0);
  EXPECT_EQ(out, block_);
  EXPECT_EQ(grid_block_size(g, 1), 9);
  ASSERT_EQ(write_grid(g, out.data(), 1), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data())), "test.grd");
  EXPECT_EQ(grid_parameter_count(), 3);
  EXPECT_STREQ(static_cast<const char*>(grid_parameter_address(g, 1)), "test.grd");
  EXPECT_EQ(grid_parameter_address(g, 3), nullptr);
}

TEST_F(GridFiles, WritingWithoutANameOrPastTheLimit) {
  // A version 1.0 system without external grids reads no name.
  GeodeticLibCloseSystem(embedded_);
  embedded_ = GeodeticLibCreateSystem(0, 6378137.0, 6356752.3142);
  // Version is only changed by the block reader; reach it through an external-grid file grid
  // of more than 65535 bytes instead, written embedded.
  GridSpec big = Regular(0, 0, 0.01, 100, 100);  // 146 + 80000 bytes
  int16_t g = OpenFile(big);
  ASSERT_GE(g, 0);
  std::vector<uint8_t> out(grid_block_size(g, 0));
  EXPECT_EQ(write_grid(g, out.data(), 0), geocode::kGridBlockTooLarge);
}

struct Malformed {
  const char* what;
  std::function<void(std::vector<uint8_t>&)> spoil;
  int16_t code;
};

TEST_F(GridFiles, MalformedBlocksAreRefused) {
  const GridSpec s = Regular(0, 0, 1, 4, 5);
  auto setDouble = [](std::vector<uint8_t>& b, size_t at, double v) { std::memcpy(&b[9 + at], &v, 8); };
  auto setInt = [](std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(&b[9 + at], &v, 4); };
  const Malformed cases[] = {
      {"no terminator", [](auto& b) { b.resize(5); }, geocode::kBlockEnd},
      {"empty", [](auto& b) { b.clear(); }, geocode::kBlockEnd},
      {"short header", [](auto& b) { b.resize(9 + 100); }, geocode::kBlockEnd},
      {"short data", [](auto& b) { b.pop_back(); }, geocode::kBlockEnd},
      {"identification", [](auto& b) { b[9 + 2] = 'X'; }, geocode::kGridBadHeader},
      {"no element type", [](auto& b) { b[9 + 141] = 0x40; }, geocode::kGridElementType},
      {"zero spacing", [&](auto& b) { setDouble(b, 80, 0.0); }, geocode::kGridBadHeader},
      {"negative spacing", [&](auto& b) { setDouble(b, 88, -1.0); }, geocode::kGridBadHeader},
      {"NaN limit", [&](auto& b) { setDouble(b, 48, NAN); }, geocode::kGridBadHeader},
      {"one row", [&](auto& b) { setInt(b, 96, 1); }, geocode::kGridBadHeader},
      {"one column", [&](auto& b) { setInt(b, 100, 1); }, geocode::kGridBadHeader},
      {"rows negative both ways", [&](auto& b) { setInt(b, 96, -1); }, geocode::kGridBadHeader},
      {"north disagrees", [&](auto& b) { setDouble(b, 56, 3.6); }, geocode::kGridBadHeader},
      {"east disagrees", [&](auto& b) { setDouble(b, 72, 3.4); }, geocode::kGridBadHeader},
      {"columns beyond data", [&](auto& b) { setInt(b, 100, 5000); setDouble(b, 72, 4999); },
       geocode::kGridBadHeader},
      // Counts read as the other byte order, whose rows x columns x width passes 64 bits: the
      // header is refused without its size ever being computed.
      {"counts near 2^31", [&](auto& b) { setInt(b, 96, 0x7FFFFF7F); setInt(b, 100, 0x7FFFFF7F); },
       geocode::kGridBadHeader},
      {"counts near -2^31",
       [&](auto& b) {
         setInt(b, 96, static_cast<int32_t>(0x80FFFF80u));
         setInt(b, 100, static_cast<int32_t>(0x80FFFF80u));
       },
       geocode::kGridBadHeader},
  };
  for (const Malformed& c : cases) {
    std::vector<uint8_t> b = Block("test.grd", MakeGrid(s));
    c.spoil(b);
    EXPECT_EQ(open_grid(embedded_, b.data(), b.size(), nullptr), c.code) << c.what;
  }
  // Nothing was kept: every slot is free again.
  for (int16_t i = 0; i < kGridSlotCount; ++i) EXPECT_FALSE(GridSlotAt(i)->inUse);

  // Half a spacing of disagreement is accepted.
  std::vector<uint8_t> b = Block("test.grd", MakeGrid(s));
  setDouble(b, 56, 3.5);
  EXPECT_GE(open_grid(embedded_, b.data(), b.size(), nullptr), 0);
}

TEST_F(GridFiles, EmbeddedGridOverTheLimitIsRefused) {
  GridSpec big = Regular(0, 0, 0.01, 100, 100);  // 80146 bytes
  std::vector<uint8_t> b = Block("big", MakeGrid(big));
  EXPECT_EQ(open_grid(embedded_, b.data(), b.size(), nullptr), geocode::kGridBadHeader);
  // 127 x 127 floats fit.
  GridSpec fits = Regular(0, 0, 0.01, 127, 127);
  fits.elementFlags = 0x08;
  b = Block("fits", MakeGrid(fits));
  size_t used = 0;
  EXPECT_GE(open_grid(embedded_, b.data(), b.size() + 0, &used), 0);
  EXPECT_EQ(used, b.size());
}

TEST_F(GridFiles, MissingAndShortFiles) {
  block_ = Block("absent.grd", "");
  EXPECT_EQ(open_grid(external_, block_.data(), block_.size(), nullptr), geocode::kGridFileNotFound);
  auto dir = marvek::testing::MakeTempSubdir("short");
  std::string file = MakeGrid(Regular(0, 0, 1, 4, 5));
  marvek::testing::WriteFile(dir / "header.grd", file.substr(0, 100));
  marvek::testing::WriteFile(dir / "data.grd", file.substr(0, file.size() - 1));
  std::string d = dir.string();
  const char* dirs[] = {d.c_str()};
  GeodeticLibSetGridSearchPath(dirs, 1);
  for (const char* name : {"header.grd", "data.grd"}) {
    block_ = Block(name, "");
    EXPECT_EQ(open_grid(external_, block_.data(), block_.size(), nullptr), geocode::kGridFileNotFound)
        << name;
  }
}

// A grid file and a coordinate-system block holding a grid, each with counts whose size passes
// 64 bits: both are refused, and every slot is free again.
TEST_F(GridFiles, HeadersWhoseSizeOverflowsAreRefusedFromFileAndFromABlock) {
  std::string file = MakeGrid(Regular(0, 0, 1, 4, 5));
  for (size_t at : {96, 100}) gridtest::Put<int32_t>(file, at, 0x7FFFFF7F, false);
  auto dir = marvek::testing::MakeTempSubdir("overflow");
  marvek::testing::WriteFile(dir / "huge.grd", file);
  std::string d = dir.string();
  const char* dirs[] = {d.c_str()};
  GeodeticLibSetGridSearchPath(dirs, 1);
  block_ = Block("huge.grd", "");
  EXPECT_EQ(open_grid(external_, block_.data(), block_.size(), nullptr), geocode::kGridBadHeader);

  const int16_t system = GeodeticLibCreateSystem(0, 6378137.0, 6356752.3142);
  ASSERT_GE(system, 0);
  block_ = Block("geoid.grd", MakeGrid(Regular(0, 0, 1, 4, 5)));
  ASSERT_EQ(GeodeticLibSetGeoid(system, 1, block_.data(), block_.size()), 0);
  std::vector<uint8_t> csib(GeodeticLibCSIBSize(system, 0));
  ASSERT_EQ(GeodeticLibWriteCSIB(system, csib.data(), 0), 0);
  GeodeticLibCloseSystem(system);
  const std::string id = "QWN GRID FILE";
  const auto found = std::search(csib.begin(), csib.end(), id.begin(), id.end());
  ASSERT_NE(found, csib.end());
  const size_t header = static_cast<size_t>(found - csib.begin()) - 2;
  for (size_t at : {96, 100}) {
    const int32_t count = 0x7FFFFF7F;
    std::memcpy(&csib[header + at], &count, 4);
  }
  EXPECT_LT(GeodeticLibReadCSIB(csib.data(), csib.size()), 0);
  for (int16_t i = 0; i < kGridSlotCount; ++i) EXPECT_FALSE(GridSlotAt(i)->inUse);
}

TEST_F(GridFiles, NamesOnlyGridsAreNamedAndNeverRead) {
  // Named only: a grid file that is not there opens by its name; reading a value, an embedded
  // write and its size fail as for a missing file, while the external block is the name again.
  GeodeticLibSetNamesOnly(1);
  block_ = Block("absent.grd", "");
  size_t used = 0;
  const int16_t g = open_grid(external_, block_.data(), block_.size(), &used);
  GeodeticLibSetNamesOnly(0);
  ASSERT_GE(g, 0);
  EXPECT_EQ(used, block_.size());
  EXPECT_STREQ(static_cast<const char*>(grid_parameter_address(g, 1)), "absent.grd");
  int16_t code = 0;
  At(g, 0.5, 0.5, &code);
  EXPECT_EQ(code, geocode::kGridFileNotFound);
  std::vector<uint8_t> out(64, 0xEE);
  EXPECT_EQ(write_grid(g, out.data(), 1), 0);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + static_cast<long>(block_.size())), block_);
  EXPECT_EQ(grid_block_size(g, 1), static_cast<int64_t>(block_.size()));
  EXPECT_EQ(write_grid(g, out.data(), 0), geocode::kGridFileNotFound);
  EXPECT_EQ(grid_block_size(g, 0), geocode::kGridFileNotFound);
  EXPECT_EQ(release_grid(g), 0);
  // Embedded grids are read as ever; without the setting the missing file is refused again.
  GeodeticLibSetNamesOnly(1);
  const int16_t e = OpenEmbedded(Regular(0, 0, 1, 4, 5));
  GeodeticLibSetNamesOnly(0);
  ASSERT_GE(e, 0);
  EXPECT_EQ(At(e, 1, 2), 102.0);
  block_ = Block("absent.grd", "");
  EXPECT_EQ(open_grid(external_, block_.data(), block_.size(), nullptr), geocode::kGridFileNotFound);
}

}  // namespace

namespace {

// Points through the grid below: a slow track and scattered points, both reaching past its limits,
// with the null nodes and the limits themselves among them.
std::vector<std::pair<double, double>> SamplePoints(bool scattered) {
  std::vector<std::pair<double, double>> p;
  if (scattered) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> lat(9.8, 14.7), lon(19.8, 24.7);
    for (int i = 0; i < 4000; ++i) p.emplace_back(lat(rng), lon(rng));
  } else {
    for (int i = 0; i < 4000; ++i) {
      const double t = i / 4000.0;
      p.emplace_back(9.9 + 4.7 * t, 22.2 + 2.4 * std::sin(9.0 * t));
    }
  }
  for (int r = 3; r < 90; r += 17)
    for (int c = 5; c < 90; c += 13) p.emplace_back(10 + 0.05 * r, 20 + 0.05 * c);
  p.insert(p.end(), {{10, 20}, {14.45, 24.45}, {10, 24.45}, {14.45, 20}, {14.46, 22}, {12, 19.99}});
  return p;
}

}  // namespace

TEST_F(GridFiles, FileAndEmbeddedCopiesGiveBitIdenticalValuesAndCodes) {
  struct Case {
    const char* what;
    uint8_t methodFlags, elementFlags, options, rowOrder;
    int16_t pointCount;
    bool reverse;
  };
  const Case cases[] = {
      {"bilinear doubles, null check", 0x02, 0x10, 0x04, 0x01, 2, false},
      {"bilinear floats from the north, reversed", 0x02, 0x08, 0x04, 0x02, 2, true},
      {"spline 16-bit, divided, null check", 0x04, 0x02, 0x06, 0x01, 4, false},
      {"quadratic 32-bit", 0x08, 0x04, 0x04, 0x01, 3, true},
      {"smooth bilinear floats", 0x10, 0x08, 0x04, 0x01, 2, false},
  };
  for (const Case& k : cases) {
    GridSpec s = Regular(10, 20, 0.05, 90, 90);
    s.methodFlags = k.methodFlags;
    s.elementFlags = k.elementFlags;
    s.options = k.options;
    s.rowOrder = k.rowOrder;
    s.pointCount = k.pointCount;
    s.divisor = 8;
    s.nullValue = -999;
    s.value = [](int r, int c) {
      if (r % 17 == 3 && c % 13 == 5) return -999.0;
      return std::round(300 * std::sin(0.21 * r) + 170 * std::cos(0.17 * c) + 2.5 * r - c);
    };
    if (k.options & 0x02) {
      // With the divisor the stored null is the null value times the divisor.
      auto base = s.value;
      s.value = [base](int r, int c) { return base(r, c) == -999.0 ? -999.0 * 8 : base(r, c); };
    }
    for (bool scattered : {false, true}) {
      const int16_t file = OpenFile(s, k.reverse);
      const std::vector<uint8_t> fileBlock = block_;
      const int16_t copy = OpenEmbedded(s, k.reverse);
      ASSERT_GE(file, 0) << k.what;
      ASSERT_GE(copy, 0) << k.what;
      int outside = 0, nulls = 0;
      for (const auto& [lat, lon] : SamplePoints(scattered)) {
        int16_t fileCode = 0, copyCode = 0;
        const double fromFile = At(file, lat, lon, &fileCode);
        const double fromCopy = At(copy, lat, lon, &copyCode);
        ASSERT_EQ(fileCode, copyCode) << k.what << " at " << lat << ", " << lon;
        ASSERT_EQ(std::memcmp(&fromFile, &fromCopy, sizeof(double)), 0)
            << k.what << " at " << lat << ", " << lon << ": " << fromFile << " and " << fromCopy;
        if (fileCode == geocode::kGridOutside) ++(fromFile == s.nullValue ? nulls : outside);
      }
      EXPECT_GT(outside, 0) << k.what;
      EXPECT_GT(nulls, 0) << k.what;
      EXPECT_EQ(GridSlotAt(file)->reloads, GridSlotAt(copy)->reloads) << k.what;
      release_grid(file);
      release_grid(copy);
    }
  }
}

TEST_F(GridFiles, FileCutShortOrRemovedWhileOpen) {
  GridSpec s = Regular(0, 0, 0.1, 200, 200);
  const std::string whole = MakeGrid(s);
  const int16_t g = OpenFile(s, false, "cut.grd");
  ASSERT_GE(g, 0);
  const double north = At(g, 19.0, 10.0);
  auto path = marvek::testing::TempDir() / "grids" / "cut.grd";
  ASSERT_TRUE(std::filesystem::exists(path));
  // Only the southern half of the rows stays: the northern window in use is not read beyond the
  // file's end, a window in the south still loads, one in the north fails.
  std::filesystem::resize_file(path, whole.size() / 2);
  int16_t code = 0;
  At(g, 19.05, 10.05, &code);
  EXPECT_EQ(code, geocode::kGridFileNotFound);
  EXPECT_NEAR(At(g, 2.0, 10.0, &code), s.value(20, 100), 1e-9);
  EXPECT_EQ(code, 0);
  At(g, 19.0, 10.0, &code);
  EXPECT_EQ(code, geocode::kGridFileNotFound);
  // Written back whole and then removed, the open file still answers.
  marvek::testing::WriteFile(path, whole);
  std::filesystem::remove(path);
  EXPECT_EQ(At(g, 19.0, 10.0, &code), north);
  EXPECT_EQ(code, 0);
  release_grid(g);
}

// A window copied before its part of the file was cut off still serves the points that come back
// to it (the nodes looked at ahead of finding the window, in the part cut off, are passed over).
TEST_F(GridFiles, WindowCopiedBeforeTheCutStillServes) {
  GridSpec s = Regular(0, 0, 0.1, 200, 200);
  const int16_t g = OpenFile(s, false, "copied.grd");
  ASSERT_GE(g, 0);
  for (int use = 0; use < kGridFileCopyAtUse; ++use) At(g, 19.0, 10.0 + 0.01 * use);
  ASSERT_EQ(GridSlotAt(g)->windowNodes, nullptr);  // copied
  const double north = At(g, 19.0, 10.0);
  At(g, 2.0, 10.0);  // another window: the northern one is kept
  std::filesystem::resize_file(marvek::testing::TempDir() / "grids" / "copied.grd", 146 + 100 * 200 * 8);
  int16_t code = -1;
  EXPECT_EQ(At(g, 19.0, 10.0, &code), north);
  EXPECT_EQ(code, 0);
  At(g, 15.0, 10.0, &code);  // a window not kept, past the cut
  EXPECT_EQ(code, geocode::kGridFileNotFound);
  release_grid(g);
}

// The view of a file cut short reads zeros up to the end of the page the new end falls in (and
// stops the read beyond it): nodes in that page fail as the rest, and are never taken as zeros.
TEST_F(GridFiles, FileCutShortWithinAPageFailsRatherThanReadingZeros) {
  // 200 rows of 40 doubles, 320 bytes a row: rows 100 and 101 share a page with the cut below.
  GridSpec s = Regular(0, 0, 0.1, 200, 40);
  s.value = [](int r, int c) { return 1000.0 + r * 100.0 + c; };
  const int16_t g = OpenFile(s, false, "page.grd");
  ASSERT_GE(g, 0);
  const auto path = marvek::testing::TempDir() / "grids" / "page.grd";
  const size_t rowBytes = 40 * 8;
  std::filesystem::resize_file(path, 146 + 100 * rowBytes + 8);
  int16_t code = 0;
  const double v = At(g, 10.05, 2.0, &code);
  EXPECT_EQ(code, geocode::kGridFileNotFound) << v;
  EXPECT_NEAR(At(g, 2.0, 2.0, &code), s.value(20, 20), 1e-9);
  EXPECT_EQ(code, 0);
  release_grid(g);
}

// A bus error that is not a grid's read of a file cut short still ends the program.
TEST_F(GridFiles, OtherBusErrorsStillEndTheProgram) {
  GridSpec s = Regular(0, 0, 0.1, 50, 50);
  const int16_t g = OpenFile(s);
  ASSERT_GE(g, 0);
  ASSERT_NE(GridSlotAt(g)->map, nullptr);
  EXPECT_DEATH(std::raise(SIGBUS), "");
  release_grid(g);
}
