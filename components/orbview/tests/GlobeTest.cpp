// The globe's image build, palette and paint, and the overlay methods: the cached image and its
// rebuilds, the ramps, the shading, the graticule's spacing, the layers, the geodesics against
// GeographicLib's GeodSolve (a real peer), and input that must draw nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "components/orbview/globe/Globe.h"
#include "components/orbview/tests/MemorySurface.h"
#include "platform/testing/TestSupport.h"

namespace marvek::orbview {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180.0;

int Paint(Globe& g, int w, int h) {
  MemorySurface s(w, h);
  const RECT r{0, 0, w, h};
  return static_cast<int>(g.Draw(s.dc, r));
}

// The palette index at a position of the last build.
int IndexAt(Globe& g, double lat, double lon) {
  const ViewPoint p = GeoToView(g.View(), lat, lon);
  const IntPixel px = ToRoundedPixel(g.View(), p.x, p.y);
  return g.Raster().Pixel(static_cast<int>(px.x), static_cast<int>(px.y));
}

TEST(OrbviewGlobe, CachedRepaintAndRebuilds) {
  Globe g;
  int paints = 0;
  g.onPaint = [&] { ++paints; };
  ASSERT_EQ(Paint(g, 120, 100), S_OK);
  EXPECT_FALSE(g.rebuild);
  const std::size_t projected = g.Raster().projected;
  EXPECT_GT(projected, 0u);
  // Again with nothing changed: nothing projected, the Paint hook still runs.
  ASSERT_EQ(Paint(g, 120, 100), S_OK);
  EXPECT_EQ(g.Raster().projected, projected);
  EXPECT_EQ(paints, 2);
  // A new size rebuilds at that size; a view property's flag rebuilds as well.
  ASSERT_EQ(Paint(g, 90, 60), S_OK);
  EXPECT_GT(g.Raster().projected, projected);
  EXPECT_EQ(g.View().width, 90);
  EXPECT_EQ(g.View().height, 60);
  const std::size_t second = g.Raster().projected;
  g.rebuild = true;
  ASSERT_EQ(Paint(g, 90, 60), S_OK);
  EXPECT_GT(g.Raster().projected, second);
  // An empty area paints nothing and keeps the flag.
  g.rebuild = true;
  EXPECT_EQ(Paint(g, 0, 60), S_OK);
  EXPECT_TRUE(g.rebuild);
  EXPECT_EQ(paints, 4);
}

TEST(OrbviewGlobe, BoundsAwayFromTheOrigin) {
  // The image goes to the surface's corner and the final copy to the bounds' top-left.
  Globe g;
  g.properties.appearance3D = false;
  g.properties.backColor = 0x102030;
  MemorySurface s(60, 50);
  const RECT bounds{10, 10, 50, 40};
  ASSERT_EQ(g.Draw(s.dc, bounds), S_OK);
  EXPECT_EQ(g.View().width, 40);
  EXPECT_EQ(g.View().height, 30);
  EXPECT_EQ(GetPixel(s.dc, 5, 5), 0u);                      // outside the bounds: untouched
  EXPECT_EQ(GetPixel(s.dc, 55, 45), 0u);
  EXPECT_NE(GetPixel(s.dc, 10 + 20, 10 + 15), 0u);          // the globe's centre
  EXPECT_EQ(GetPixel(s.dc, 10, 10), 0x102030u);             // the background corner
}

TEST(OrbviewGlobe, PaletteRamps) {
  Globe g;
  g.properties.backColor = 0x123456;
  g.properties.landColor = 0x121212;
  const Globe::Palette p = g.BuildPalette();
  EXPECT_EQ(p[0], 0x123456u);
  for (unsigned k = 1; k <= 16; ++k) {
    EXPECT_EQ(p[k], (15 * k + 15) << 16) << k;                  // water 0xFF0000: blue 30 ... 255
    EXPECT_EQ(p[16 + k], (k + 2) * 0x010101u) << k;             // 0x12 per channel: 3 ... 18
    EXPECT_EQ(p[32 + k], (15 * k + 15) * 0x010101u) << k;       // grid white
    EXPECT_EQ(p[48 + k], 15 * k + 15) << k;                     // national borders red
    EXPECT_EQ(p[64 + k], (15 * k + 15) * 0x010001u) << k;       // state borders magenta
  }
  EXPECT_EQ(p[16], 0xFF0000u);  // the last of a ramp is the colour itself
  struct Case {
    int cls, level, index;
  } const cases[] = {{0, 0, 1}, {0, 255, 16}, {1, 255, 32}, {4, 15, 65}, {4, 255, 80}, {5, 255, 0}, {2, 239, 47}};
  for (const Case& c : cases) EXPECT_EQ(ClassToPaletteIndex(c.cls, c.level), c.index) << c.cls << " " << c.level;
}

TEST(OrbviewGlobe, ShadingOfATinyImageAndFlatIndices) {
  Globe g;
  int draws = 0;
  g.random = [&] {
    ++draws;
    return 5;
  };
  // 3 x 3: rows and columns 0 ... 1 are shaded; only the centre lies on the globe, and it is
  // the same pixel four times over.
  ASSERT_TRUE(g.Raster().Allocate(ViewState::Build(3, 3, 0.0, 0.0, 1.0)));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) g.Raster().Image()[y * g.Raster().Stride() + x] = ccLand;
  g.ShadeImage();
  EXPECT_EQ(draws, 1);
  // a = 65 + trunc(190 sqrt(1 - 2/9)) = 232; level 239; land index 17 + 14.
  const std::vector<int> expected = {0, 0, 0, 0, 31, 0, 0, 0, 0};
  std::vector<int> got;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) got.push_back(g.Raster().Pixel(x, y));
  EXPECT_EQ(got, expected);

  // Flat: land 32 and water 16 everywhere on the disc, the background 0 outside.
  Globe flat;
  flat.properties.appearance3D = false;
  flat.properties.centralLatitude = 20 * kDegree;
  flat.properties.centralLongitude = 15 * kDegree;
  ASSERT_EQ(Paint(flat, 200, 200), S_OK);
  EXPECT_EQ(IndexAt(flat, 23 * kDegree, 13 * kDegree), 32);   // the Sahara
  EXPECT_EQ(IndexAt(flat, 35 * kDegree, 18 * kDegree), 16);   // the Mediterranean
  EXPECT_EQ(flat.Raster().Pixel(0, 0), 0);
  for (std::uint8_t v : flat.Raster().ImageBytes()) ASSERT_TRUE(v % 16 == 0) << int(v);
}

TEST(OrbviewGlobe, GraticuleSpacingByZoom) {
  // Whether a meridian at `degrees` east is drawn: a view centred on it, off the parallels.
  const auto meridianDrawn = [](double zoom, double degrees) {
    Globe g;
    g.properties.zoomFactor = zoom;
    g.Raster().Allocate(ViewState::Build(200, 200, 2 * kDegree, degrees * kDegree, zoom));
    g.Raster().colorClass = ccGrid;
    g.Raster().target = SegmentTarget::Image;
    g.DrawGraticule();
    for (int x = 99; x <= 101; ++x)
      if (g.Raster().Pixel(x, 100) == ccGrid) return true;
    return false;
  };
  struct Case {
    double zoom, drawn, notDrawn;
  } const cases[] = {{1, 30, 15}, {2, 15, 10}, {3, 15, 10}, {4, 10, 7.5}, {8, 7.5, 10}, {0.5, 30, 20}};
  for (const Case& c : cases) {
    EXPECT_TRUE(meridianDrawn(c.zoom, c.drawn)) << c.zoom;
    EXPECT_FALSE(meridianDrawn(c.zoom, c.notDrawn)) << c.zoom;
  }
}

// The graticule walked step by step as the lines' rule reads: each parallel and meridian in
// steps of some 6 pixels, the latitude or longitude added step by step, each step a path edge.
std::vector<std::uint8_t> GraticuleStepByStep(const ViewState& view, double zoom) {
  Rasterizer raster;
  raster.Allocate(view);
  raster.colorClass = ccGrid;
  raster.target = SegmentTarget::Image;
  const auto walk = [&](double delta, double start, auto position) {
    const long long n = std::max(1LL, static_cast<long long>(std::floor(std::abs(view.radius * delta / 6.0))));
    const double step = delta / static_cast<double>(n);
    double value = start;
    ViewPoint previous;
    for (long long i = 0; i <= n; ++i) {
      if (i > 0) value += step;
      double lat = 0, lon = 0;
      position(value, lat, lon);
      const ViewPoint current = GeoToView(view, lat, lon);
      if (i > 0) raster.DrawPathEdge(previous, current);
      previous = current;
    }
  };
  const int n = zoom <= 1 ? 6 : static_cast<int>(std::floor(std::log2(zoom)) + 1) * 6;
  double latitude = -kPi / 2;
  for (int k = 1; k <= n - 1; ++k) {
    latitude += kPi / n;
    walk(2 * kPi, -kPi, [&](double v, double& lat, double& lon) { lat = latitude, lon = v; });
  }
  for (int k = 0; k <= 2 * n - 1; ++k)
    walk(kPi, -kPi / 2, [&](double v, double& lat, double& lon) { lat = v, lon = -kPi + k * (kPi / n); });
  return raster.ImageBytes();
}

TEST(OrbviewGlobe, AZoomedGraticuleCostsWhatItShows) {
  // The graticule at zooms whose lines run mostly outside the image or behind the globe: the
  // same pixels as the walk step by step, lines outside the image squeezed onto its edges.
  struct Case {
    double zoom, latitude, longitude;
  } const cases[] = {{64, 0.8, 0.2}, {300, 0.0, 0.0}, {700, 1.2, -2.0}, {2000, 0.5236, 0.2618}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    const ViewState view = ViewState::Build(320, 240, c.latitude, c.longitude, c.zoom);
    Globe g;
    g.properties.zoomFactor = c.zoom;
    g.Raster().Allocate(view);
    g.Raster().colorClass = ccGrid;
    g.Raster().target = SegmentTarget::Image;
    g.DrawGraticule();
    EXPECT_EQ(g.Raster().ImageBytes(), GraticuleStepByStep(view, c.zoom));
    EXPECT_LT(g.Raster().projected, 2u * 320u * 240u);  // the walk step by step: up to 50 million
  }
  // A whole rebuild at the largest zooms (the map's vertices, projected at every zoom, and the
  // graticule) ends after work of the order of the image's pixels.
  const auto rebuild = [](double zoom) {
    Globe g;
    g.properties.zoomFactor = zoom;
    g.properties.centralLatitude = 0.8;
    g.properties.centralLongitude = 0.2;
    EXPECT_EQ(Paint(g, 320, 240), S_OK);
    return g.Raster().projected;
  };
  const std::size_t whole = rebuild(1.0);
  for (const double zoom : {1.0e4, 1.0e6, 1.0e9}) EXPECT_LT(rebuild(zoom), whole + 2u * 320u * 240u) << zoom;
}

TEST(OrbviewGlobe, RiversOffLakesStill) {
  const auto build = [](bool rivers) {
    auto g = std::make_unique<Globe>();
    g->properties.appearance3D = false;
    g->properties.showRivers = rivers;
    g->properties.showNationalBorders = false;
    g->properties.centralLatitude = 45 * kDegree;
    g->properties.centralLongitude = 50 * kDegree;
    g->properties.zoomFactor = 3;
    EXPECT_EQ(Paint(*g, 300, 300), S_OK);
    return g;
  };
  auto with = build(true), without = build(false);
  EXPECT_EQ(IndexAt(*with, 42 * kDegree, 50.5 * kDegree), 16);  // the Caspian Sea
  EXPECT_EQ(IndexAt(*without, 42 * kDegree, 50.5 * kDegree), 16);
  // The Volga runs through land: water pixels inside land with rivers only.
  int more = 0;
  for (std::size_t i = 0; i < with->Raster().ImageBytes().size(); ++i)
    if (with->Raster().ImageBytes()[i] == 16 && without->Raster().ImageBytes()[i] == 32) ++more;
  EXPECT_GT(more, 20);
}

TEST(OrbviewGlobe, LinesThatDrawNothing) {
  Globe g;
  g.Raster().Allocate(ViewState::Build(200, 200, 0.0, 0.0, 1.0));
  g.Raster().colorClass = ccGrid;
  g.Raster().target = SegmentTarget::Image;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  g.DrawGeodesicLine(nan, 0.0, 0.5, 0.5);
  g.DrawMeridianLine(0.0, nan, 0.5);
  g.DrawParallelLine(0.0, 0.0, 1.0e12);  // some 1.7e13 steps: refused at once
  g.DrawParallelLine(0.0, -std::numeric_limits<double>::infinity(), 0.0);
  for (std::uint8_t v : g.Raster().ImageBytes()) ASSERT_EQ(v, 0);
  // Equal ends: one segment of no length, a single pixel at the centre.
  g.DrawGeodesicLine(0.0, 0.0, 0.0, 0.0);
  EXPECT_EQ(g.Raster().Pixel(100, 100), ccGrid);
  // Between paints lines go nowhere.
  g.Raster().target = SegmentTarget::None;
  g.DrawMeridianLine(-1.0, 0.3, 1.0);
  int set = 0;
  for (std::uint8_t v : g.Raster().ImageBytes()) set += v != 0;
  EXPECT_EQ(set, 1);
}

TEST(OrbviewGlobe, ZoomToAreaRectangle) {
  struct Case {
    const char* what;
    double lat1, lon1, lat2, lon2;
    bool moves;
    double lat, lon, zoom;
  } const cases[] = {
      {"wholly behind the rim", 0.1, 3.0, 0.2, 3.1, false, 0, 0, 1},
      {"hugging the rim: its centre pixel is off the globe", -0.1, kPi / 2 - 0.001, 0.1, kPi / 2 + 1, false, 0, 0, 1},
      // The outline along the central meridian has no width: the centre moves, the zoom stays.
      {"no width", 0.1, 0.0, 0.3, 0.0, true, 0.2, 0.0, 1},
  };
  for (const Case& c : cases) {
    Globe g;
    g.Raster().SetView(ViewState::Build(200, 200, 0.0, 0.0, 1.0));
    g.rebuild = false;
    g.ZoomToAreaRectangle(c.lat1, c.lon1, c.lat2, c.lon2);
    EXPECT_EQ(g.rebuild, c.moves) << c.what;
    EXPECT_NEAR(g.properties.centralLatitude, c.lat, 0.01) << c.what;
    EXPECT_NEAR(g.properties.centralLongitude, c.lon, 1e-12) << c.what;
    EXPECT_EQ(g.properties.zoomFactor, c.zoom) << c.what;
  }
  // A small rectangle at the centre takes about 90 % of the window in its limiting direction.
  Globe g;
  g.Raster().SetView(ViewState::Build(200, 100, 0.0, 0.0, 1.0));  // R 50
  g.ZoomToAreaRectangle(-0.05, -0.2, 0.05, 0.2);
  EXPECT_NEAR(g.properties.zoomFactor, 0.9 * 200 / 20.0, 0.6);
  EXPECT_NEAR(g.properties.centralLatitude, 0.0, 0.02);
}

// GeodSolve on the unit sphere over a file of lines; its whitespace-separated fields per line.
std::vector<std::vector<double>> RunGeodSolve(const std::string& options, const std::string& input) {
  const auto dir = marvek::testing::MakeTempSubdir("geodsolve");
  marvek::testing::WriteFile(dir / "in.txt", input);
  int status = -1;
  const std::string out = marvek::testing::RunCommand(
      "GeodSolve -e 1 0 -p 12 -f " + options + " --input-file '" + (dir / "in.txt").string() + "'", status);
  std::vector<std::vector<double>> rows;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::vector<double> row;
    for (double v; fields >> v;) row.push_back(v);
    rows.push_back(row);
  }
  return rows;
}

UnitVector Vector(double lat, double lon) { return FromLatLon(lat, lon); }

TEST(OrbviewGlobe, GeodesicsAgreeWithGeodSolve) {
  MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("GeodSolve").empty(),
                      "GeographicLib's GeodSolve (geographiclib-tools) is absent");
  std::mt19937_64 random(1219);
  std::uniform_real_distribution<double> unit(-1.0, 1.0), longitude(-kPi, kPi), arc(0.0, kPi);
  struct Pair {
    double lat1, lon1, lat2, lon2, azimuth, arc;
  };
  std::vector<Pair> pairs;
  std::ostringstream inverse, direct;
  inverse.precision(17);
  direct.precision(17);
  for (int i = 0; i < 10000; ++i) {
    Pair p{std::asin(unit(random)), longitude(random), std::asin(unit(random)), longitude(random), 0, 0};
    p.azimuth = longitude(random);
    p.arc = arc(random);
    pairs.push_back(p);
    inverse << p.lat1 / kDegree << ' ' << p.lon1 / kDegree << ' ' << p.lat2 / kDegree << ' ' << p.lon2 / kDegree << '\n';
    direct << p.lat1 / kDegree << ' ' << p.lon1 / kDegree << ' ' << p.azimuth / kDegree << ' ' << p.arc / kDegree << '\n';
  }
  const auto inv = RunGeodSolve("-i", inverse.str());
  const auto dir = RunGeodSolve("-a", direct.str());
  ASSERT_EQ(inv.size(), pairs.size());
  ASSERT_EQ(dir.size(), pairs.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const Pair& p = pairs[i];
    double azimuth = 0.0, sigma = 0.0;
    GeodesicInverse(p.lat1, p.lon1, p.lat2, p.lon2, azimuth, sigma);
    ASSERT_GE(inv[i].size(), 8u);
    EXPECT_NEAR(sigma, inv[i][7] * kDegree, 1e-12) << i;  // a12, not the rounded s12
    const bool defined = std::abs(std::abs(p.lat1) - kPi / 2) > 1e-6 && std::abs(std::abs(p.lat2) - kPi / 2) > 1e-6 &&
                         sigma > 1e-6 && sigma < kPi - 1e-6;
    if (defined) {
      const double d = std::remainder(azimuth - inv[i][2] * kDegree, 2 * kPi);
      EXPECT_NEAR(d, 0.0, 1e-10) << i;
    }
    double lat = 0.0, lon = 0.0;
    GeodesicDirect(p.lat1, p.lon1, p.azimuth, p.arc, lat, lon);
    ASSERT_GE(dir[i].size(), 5u);
    const UnitVector mine = Vector(lat, lon), theirs = Vector(dir[i][3] * kDegree, dir[i][4] * kDegree);
    EXPECT_NEAR(mine.x, theirs.x, 1e-12) << i;
    EXPECT_NEAR(mine.y, theirs.y, 1e-12) << i;
    EXPECT_NEAR(mine.z, theirs.z, 1e-12) << i;
    EXPECT_LE(std::abs(lon), kPi) << i;
  }
}

}  // namespace
}  // namespace marvek::orbview
