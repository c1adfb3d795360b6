/*
 * Compares EcefToGeodetic with the external CartConvert program over a grid of points, then with
 * known values on the axes, and checks the byte order of CopyBigEndian. The grid points are
 * written to a file and the results read back in the same order, so line and point stay paired.
 * CartConvert answers in degrees, the function in radians.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "libs/roverlink/ByteOrder.h"
#include "platform/testing/TestSupport.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// These have to describe the ellipsoid passed to CartConvert with -e. With f = 1/298.257222101,
// kE2 is f * (2 - f) and kB is kA * (1 - f).
constexpr double kA = 6378137.0;
constexpr double kE2 = 0.006694380022900787;
constexpr double kB = 6356752.314140356;

struct Xyz {
  double x, y, z;
};

Xyz Forward(double latDeg, double lonDeg, double h) {
  const double lat = latDeg * kPi / 180, lon = lonDeg * kPi / 180;
  const double n = kA / std::sqrt(1 - kE2 * std::sin(lat) * std::sin(lat));
  return {(n + h) * std::cos(lat) * std::cos(lon), (n + h) * std::cos(lat) * std::sin(lon),
          (n * (1 - kE2) + h) * std::sin(lat)};
}

// Longitude difference folded into -pi..pi.
double LonDiff(double a, double b) {
  // fmod leaves a value within one turn either way, so a single correction is enough. Without
  // folding, -180 and 180 degrees would differ by a full turn though they are the same meridian.
  double d = std::fmod(a - b, 2 * kPi);
  if (d > kPi) d -= 2 * kPi;
  if (d < -kPi) d += 2 * kPi;
  return d;
}

TEST(EcefToGeodetic, AgreesWithCartConvert) {
  MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("CartConvert").empty(),
                      "CartConvert (geographiclib-tools) is not installed");
  std::vector<Xyz> points;
  for (double lat : {-90.0, -89.9999, -75.0, -45.5, -10.0, 0.0, 0.001, 33.3, 60.0, 89.99, 90.0})
    for (double lon : {-180.0, -179.5, -90.0, -12.25, 0.0, 45.0, 120.0, 179.999, 180.0})
      for (double h : {-1000.0, 0.0, 345.678, 10000.0}) points.push_back(Forward(lat, lon, h));
  // The negative x-axis and the poles exactly.
  points.push_back({-kA - 100, 0, 0});
  points.push_back({0, 0, kB + 10});
  points.push_back({0, 0, -kB - 10});
  points.push_back({0, 0, kB - 500});

  const auto input = marvek::testing::TempDir() / "ecef.txt";
  {
    std::ofstream out(input);
    // Seventeen significant digits carry a double through text unchanged.
    out.precision(17);
    for (const Xyz& p : points) out << p.x << ' ' << p.y << ' ' << p.z << '\n';
  }
  const std::string command = "CartConvert -r -e 6378137 1/298.257222101 -p 9 < '" + input.string() + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  ASSERT_TRUE(pipe);
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) text.append(buffer, n);
  // release() hands the pipe over so that its exit status can be read here and the smart pointer
  // doesn't close it a second time.
  ASSERT_EQ(pclose(pipe.release()), 0) << "CartConvert failed";

  std::istringstream lines(text);
  for (const Xyz& p : points) {
    double refLat, refLon, refH;
    ASSERT_TRUE(lines >> refLat >> refLon >> refH);
    double lat, lon, h;
    ASSERT_TRUE(EcefToGeodetic(p.x, p.y, p.z, &lat, &lon, &h));
    // Longitude means nothing on the polar axis. The limit isn't 0 because cos(90 degrees) comes
    // out as about 6e-17, which leaves the grid's poles a tiny distance off it.
    const bool onAxis = std::hypot(p.x, p.y) < 1e-3;
    EXPECT_NEAR(lat, refLat * kPi / 180, 1e-9) << p.x << ' ' << p.y << ' ' << p.z;
    if (!onAxis) {
      EXPECT_NEAR(LonDiff(lon, refLon * kPi / 180), 0, 1e-9) << p.x << ' ' << p.y << ' ' << p.z;
    }
    EXPECT_NEAR(h, refH, 1e-3) << p.x << ' ' << p.y << ' ' << p.z;
  }
}

TEST(EcefToGeodetic, EdgesOfTheFormula) {
  double lat, lon, h;
  ASSERT_TRUE(EcefToGeodetic(6378137, 0, 0, &lat, &lon, &h));
  EXPECT_EQ(lat, 0);
  EXPECT_EQ(lon, 0);
  EXPECT_NEAR(h, 0, 1e-9);
  // The negative x-axis: the longitude is pi, not 0/0.
  ASSERT_TRUE(EcefToGeodetic(-6378137 - 50, 0, 0, &lat, &lon, &h));
  EXPECT_DOUBLE_EQ(lon, kPi);
  EXPECT_NEAR(h, 50, 1e-9);
  // The poles: latitude by the sign of Z, longitude 0, height |Z| - b.
  const struct {
    double z, lat, h;
  } poles[] = {{kB, kPi / 2, 0}, {kB + 123.5, kPi / 2, 123.5}, {-kB - 7, -kPi / 2, 7}};
  for (const auto& p : poles) {
    ASSERT_TRUE(EcefToGeodetic(0, 0, p.z, &lat, &lon, &h));
    EXPECT_DOUBLE_EQ(lat, p.lat);
    EXPECT_EQ(lon, 0);
    EXPECT_NEAR(h, p.h, 1e-9);
  }
  // Nothing that is not finite passes.
  const double inf = INFINITY;
  EXPECT_FALSE(EcefToGeodetic(NAN, 0, 0, &lat, &lon, &h));
  EXPECT_FALSE(EcefToGeodetic(inf, 1, 1, &lat, &lon, &h));
}

TEST(CopyBigEndian, ReversesMultiByteFields) {
  const unsigned char src[4] = {1, 2, 3, 4};
  unsigned char dst[4] = {};
  CopyBigEndian(dst, src, 4);
  EXPECT_EQ(dst[0], 4);
  EXPECT_EQ(dst[3], 1);
  CopyBigEndian(dst, src, 1);
  EXPECT_EQ(dst[0], 1);
}

}  // namespace
