// The orthographic projection: its worked cases, and agreement with PROJ's cct, a real peer, for
// the forward projection, the hidden side and the inverse.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "components/orbview/projection/Projection.h"
#include "platform/testing/TestSupport.h"

namespace marvek::orbview {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(OrbviewProjection, ViewStateOfABuild) {
  const ViewState v = ViewState::Build(200, 100, 0.3, -1.2, 2.0);
  EXPECT_EQ(v.width, 200);
  EXPECT_EQ(v.height, 100);
  EXPECT_DOUBLE_EQ(v.radius, 100.0);
  EXPECT_DOUBLE_EQ(v.cx, 100.0);
  EXPECT_DOUBLE_EQ(v.cy, 50.0);
  double lat = 0.0, lon = 0.0;
  PixelToGeo(v, 100, 50, lat, lon);
  EXPECT_NEAR(lat, 0.3, 1e-15);
  EXPECT_NEAR(lon, -1.2, 1e-15);
  // The smallest zoom is the caller's rule; the radius follows whatever zoom it builds with.
  EXPECT_DOUBLE_EQ(ViewState::Build(200, 100, 0, 0, 0.1).radius, 5.0);
}

TEST(OrbviewProjection, ForwardCases) {
  const ViewState v = ViewState::Build(200, 200, 0.0, 0.0, 1.0);
  // Unit vectors as the map tables give them, so that the rim points are exactly on the rim.
  struct Case {
    const char* what;
    UnitVector p;
    double x, y, d;
    bool visible;
  } const cases[] = {
      {"(0, 0)", {0, 0, 1}, 0.0, 0.0, 1.0, true},
      {"(0, 90 E) on the rim: hidden", {1, 0, 0}, 1.0, 0.0, 0.0, false},
      {"north pole on the rim", {0, 1, 0}, 0.0, 1.0, 0.0, false},
      {"(0, 180)", {0, 0, -1}, 0.0, 0.0, -1.0, false},
      {"(30 N, 0)", FromLatLon(kPi / 6, 0.0), 0.0, 0.5, std::sqrt(3.0) / 2, true},
      {"(0, 90 W) in radians: just visible", FromLatLon(0.0, -kPi / 2), -1.0, 0.0, 0.0, true},
  };
  for (const Case& c : cases) {
    const ViewPoint p = GeoToView(v, c.p);
    EXPECT_NEAR(p.x, c.x, 1e-15) << c.what;
    EXPECT_NEAR(p.y, c.y, 1e-15) << c.what;
    EXPECT_NEAR(p.d, c.d, 1e-15) << c.what;
    EXPECT_EQ(p.Visible(), c.visible) << c.what;
  }
  // Pixels: unrounded, and rounded as floor(p + 0.5).
  const PixelPoint px = ToPixel(v, 0.5, 0.25);
  EXPECT_DOUBLE_EQ(px.x, 150.0);
  EXPECT_DOUBLE_EQ(px.y, 75.0);
  EXPECT_EQ(ToRoundedPixel(v, 0.005, -0.005), (IntPixel{101, 101}));   // 100.5 rounds up
  EXPECT_EQ(ToRoundedPixel(v, -0.005, 0.005), (IntPixel{100, 100}));   // 99.5 rounds up too
}

TEST(OrbviewProjection, InverseCases) {
  const ViewState north = ViewState::Build(200, 200, kPi / 2, 0.4, 1.0);
  double lat = 0.0, lon = 0.0;
  PixelToGeo(north, 100, 100, lat, lon);
  EXPECT_DOUBLE_EQ(lat, kPi / 2);
  PixelToGeo(north, 150, 100, lat, lon);  // right of the centre: a quarter turn east
  EXPECT_NEAR(lon, 0.4 + kPi / 2, 1e-15);
  EXPECT_NEAR(lat, std::acos(0.5), 1e-15);

  const ViewState v = ViewState::Build(200, 100, 0.0, 0.0, 2.0);  // R 100 around (100, 50)
  struct Case {
    int px, py;
    bool off;
  } const cases[] = {
      {200, 50, true},      // exactly on the rim: s = 1
      {100, -50, true},     // on the rim above
      {199, 50, false},     // just inside
      {300, 300, true},     // far outside
      {-5, -5, true},
  };
  for (const Case& c : cases) {
    PixelToGeo(v, c.px, c.py, lat, lon);
    EXPECT_EQ(lat == kOffGlobe && lon == kOffGlobe, c.off) << c.px << "," << c.py;
  }
  // No build yet: every pixel is off the globe, the centre too.
  const ViewState none;
  for (int p : {0, 50, -3}) {
    PixelToGeo(none, p, p, lat, lon);
    EXPECT_EQ(lat, kOffGlobe);
    EXPECT_EQ(lon, kOffGlobe);
  }
}

TEST(OrbviewProjection, HorizonPointOnTheUnitCircle) {
  const ViewPoint a{0.2, 0.6, 0.5};
  const ViewPoint b{0.8, 0.2, -0.5};
  const PixelPoint h = HorizonPoint(a, b);  // t = 0.5: the chord's middle (0.5, 0.4), scaled
  const double length = std::sqrt(0.5 * 0.5 + 0.4 * 0.4);
  EXPECT_NEAR(h.x, 0.5 / length, 1e-15);
  EXPECT_NEAR(h.y, 0.4 / length, 1e-15);
  EXPECT_NEAR(std::hypot(h.x, h.y), 1.0, 1e-15);
  // Entering: the same chord taken the other way meets the rim at the same point.
  const PixelPoint back = HorizonPoint(b, a);
  EXPECT_NEAR(back.x, h.x, 1e-15);
  EXPECT_NEAR(back.y, h.y, 1e-15);
}

TEST(OrbviewProjection, ViewUnchangedUntilTheNextBuild) {
  ViewState v = ViewState::Build(200, 200, 0.0, 0.0, 1.0);
  double centreLongitude = 1.0;  // the control's property, put without a build in between
  double lat = 0.0, lon = 0.0;
  PixelToGeo(v, 100, 100, lat, lon);
  EXPECT_DOUBLE_EQ(lon, 0.0);
  v = ViewState::Build(200, 200, 0.0, centreLongitude, 1.0);
  PixelToGeo(v, 100, 100, lat, lon);
  EXPECT_DOUBLE_EQ(lon, 1.0);
}

// PROJ's cct over a file of "lon lat 0 0" lines (degrees): per line its X and Y, or nothing when
// it refused the position.
struct CctAnswer {
  bool ok = false;
  double a = 0.0, b = 0.0;
};

std::vector<CctAnswer> RunCct(const std::string& options, const std::vector<std::pair<double, double>>& input) {
  const auto dir = marvek::testing::MakeTempSubdir("cct");
  std::ostringstream text;
  text.precision(17);
  for (const auto& [a, b] : input) text << a << ' ' << b << " 0 0\n";
  marvek::testing::WriteFile(dir / "in.txt", text.str());
  int status = -1;
  const std::string out = marvek::testing::RunCommand(
      "cct -d 15 " + options + " +proj=ortho +R=1 '" + (dir / "in.txt").string() + "'", status);
  std::vector<CctAnswer> answers;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("# Record", 0) == 0) {
      answers.push_back({});
      std::getline(lines, line);  // the refusal's reason
      continue;
    }
    std::istringstream fields(line);
    CctAnswer answer;
    if (fields >> answer.a >> answer.b) {
      answer.ok = true;
      answers.push_back(answer);
    }
  }
  return answers;
}

double Degrees(double r) { return r * 180.0 / kPi; }
double Radians(double d) { return d * kPi / 180.0; }

TEST(OrbviewProjection, AgreesWithProjForwardAndInverse) {
  MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("cct").empty(), "PROJ's cct (proj-bin) is absent");
  std::mt19937_64 random(20261219);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_real_distribution<double> longitude(-kPi, kPi);
  for (int view = 0; view < 20; ++view) {
    const double lat0 = std::asin(unit(random)), lon0 = longitude(random);
    std::ostringstream centre;
    centre.precision(17);
    centre << "+lat_0=" << Degrees(lat0) << " +lon_0=" << Degrees(lon0);
    const ViewState v = ViewState::Build(1000, 1000, lat0, lon0, 1.0);

    std::vector<std::pair<double, double>> positions;
    std::vector<ViewPoint> ours;
    while (positions.size() < 10000) {
      const double lat = std::asin(unit(random)), lon = longitude(random);
      const ViewPoint p = GeoToView(v, lat, lon);
      if (std::abs(p.d) < 1e-9) continue;  // on the rim PROJ still answers
      positions.emplace_back(Degrees(lon), Degrees(lat));
      ours.push_back(p);
    }
    const auto forward = RunCct(centre.str(), positions);
    ASSERT_EQ(forward.size(), positions.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
      ASSERT_EQ(forward[i].ok, ours[i].Visible()) << i;
      if (!forward[i].ok) continue;
      EXPECT_NEAR(forward[i].a, ours[i].x, 1e-12);
      EXPECT_NEAR(forward[i].b, ours[i].y, 1e-12);
    }

    // The inverse, pixel by pixel over a square a little larger than the globe.
    std::uniform_int_distribution<int> pixel(-50, 1050);
    std::vector<std::pair<int, int>> pixels;
    std::vector<std::pair<double, double>> planes;
    while (pixels.size() < 10000) {
      const int px = pixel(random), py = pixel(random);
      const double tx = (px - v.cx) / v.radius, ty = (v.cy - py) / v.radius;
      const double s = tx * tx + ty * ty;
      double lat = 0.0, lon = 0.0;
      PixelToGeo(v, px, py, lat, lon);
      if (s >= 1.0) {
        EXPECT_EQ(lat, kOffGlobe);
        EXPECT_EQ(lon, kOffGlobe);
        continue;
      }
      if (std::abs(s - 1.0) < 1e-9) continue;
      pixels.emplace_back(px, py);
      planes.emplace_back(tx, ty);
    }
    const auto inverse = RunCct("-I " + centre.str(), planes);
    ASSERT_EQ(inverse.size(), planes.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      ASSERT_TRUE(inverse[i].ok) << i;
      double lat = 0.0, lon = 0.0;
      PixelToGeo(v, pixels[i].first, pixels[i].second, lat, lon);
      const UnitVector mine = FromLatLon(lat, lon);
      const UnitVector theirs = FromLatLon(Radians(inverse[i].b), Radians(inverse[i].a));
      EXPECT_NEAR(mine.x, theirs.x, 1e-9);
      EXPECT_NEAR(mine.y, theirs.y, 1e-9);
      EXPECT_NEAR(mine.z, theirs.z, 1e-9);
    }
  }
}

}  // namespace
}  // namespace marvek::orbview
