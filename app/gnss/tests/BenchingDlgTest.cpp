// The datum offset of a benching: the known point less the benched position, in radians and
// metres, against the WGS 84 meridian and prime-vertical radii.

#include "app/gnss/BenchingDlg.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kA = 6378137.0, kE2 = 0.006694380004260835;

TEST(BenchOffset, TheKnownPointLessTheBenchedPositionInRadiansAndMetres) {
  struct Case {
    double latitudeDegrees, dLatitude, dLongitude, dHeight;
  };
  const Case cases[] = {
      {0.0, 0.0, 0.0, 0.0}, {0.0, 1e-6, 0.0, 0.0}, {0.0, 0.0, 1e-6, 0.0}, {45.0, -2e-7, 3e-7, 0.25}, {60.0, 1e-7, 1e-6, -1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.latitudeDegrees);
    const double latitude = c.latitudeDegrees * kPi / 180.0;
    const CLocation known(latitude, 0.2, 100.0);
    const CLocation benched(latitude - c.dLatitude, 0.2 - c.dLongitude, 100.0 - c.dHeight);
    const marvek::gnss::BenchOffset o = marvek::gnss::ComputeBenchOffset(known, benched, CLocation(0.01, 0.02, 0.03));
    const double w = 1.0 - kE2 * std::sin(latitude) * std::sin(latitude);
    const double meridian = kA * (1.0 - kE2) / std::pow(w, 1.5);
    const double primeVertical = kA / std::sqrt(w);
    EXPECT_NEAR(o.latitude, c.dLatitude, 1e-15);
    EXPECT_NEAR(o.longitude, c.dLongitude, 1e-15);
    EXPECT_NEAR(o.height, c.dHeight, 1e-12);
    EXPECT_NEAR(o.north, c.dLatitude * meridian, 1e-6);
    EXPECT_NEAR(o.east, c.dLongitude * primeVertical * std::cos(latitude), 1e-6);
    EXPECT_NEAR(o.up, c.dHeight, 1e-12);
    EXPECT_DOUBLE_EQ(o.sigmaNorth, 0.01);
    EXPECT_DOUBLE_EQ(o.sigmaEast, 0.02);
    EXPECT_DOUBLE_EQ(o.sigmaUp, 0.03);
  }
  // A microradian of latitude on the equator is a little over 6.3 m, of longitude 6.378 m.
  const marvek::gnss::BenchOffset equator =
      marvek::gnss::ComputeBenchOffset(CLocation(1e-6, 1e-6, 0), CLocation(0, 0, 0), CLocation(0, 0, 0));
  EXPECT_NEAR(equator.north, 6.3354, 1e-4);
  EXPECT_NEAR(equator.east, 6.3781, 1e-4);
}

}  // namespace
