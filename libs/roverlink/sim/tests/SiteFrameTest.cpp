// The simulator's site frame against PROJ's cct: the projection's inverse and the earth-centred
// coordinates, and the site grid through the similarity and back.

#include "libs/roverlink/sim/SiteFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/TestSupport.h"

namespace roverlink {
namespace {

// The frame works in radians and cct prints degrees; results are divided by this before they are
// compared.
constexpr double kDegree = 3.14159265358979323846 / 180;

// The same projection is spelled out again in cct's arguments in the first test, so a number
// changed here must change there too. The shift, rotation and heights keep their defaults until a
// test sets them.
SimSiteFrame DemoLikeFrame() {
  SimSiteFrame f;
  f.originLatitude = 46.95 * kDegree;
  f.centralMeridian = 7.45 * kDegree;
  f.scale = 1.0;
  f.falseEasting = 1000;
  f.falseNorthing = 5000;
  return f;
}

// cct's output lines for `input` lines.
std::vector<std::vector<double>> Cct(const std::string& cct, const std::string& arguments, const std::string& input) {
  const auto file = marvek::testing::WriteFile(marvek::testing::TempDir() / "cct-in.txt", input);
  int status = 0;
  // Ten decimals of a degree are finer than the 1e-9 degree tolerance, so cct's rounding does not
  // decide a comparison.
  const std::string output = marvek::testing::RunCommand(cct + " -d 10 " + arguments + " " + file.string(), status);
  EXPECT_EQ(status, 0) << output;
  std::vector<std::vector<double>> rows;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::vector<double> row(3);
    // A line that does not begin with three numbers is left out, which would shift the rows after
    // it. The callers therefore check the row count before they pair rows with points.
    if (in >> row[0] >> row[1] >> row[2]) rows.push_back(row);
  }
  return rows;
}

// The second step feeds cct's own latitudes and longitudes to both sides, so an error in the
// projection's inverse cannot hide or cause one in the earth-centred coordinates.
TEST(SimSiteFrame, ProjectionAndEarthCentredCoordinatesAgreeWithProj) {
  const std::string cct = marvek::testing::FindProgram("cct");
  MARVEK_REQUIRE_PEER(!cct.empty(), "PROJ's cct");
  const SimSiteFrame frame = DemoLikeFrame();
  // Grid points from the origin to 40 km off the central meridian.
  const std::vector<std::pair<double, double>> grid = {
      {1000, 5000}, {1120, 5090}, {-4000, 2000}, {41000, 5000}, {1000, 45000}, {-39000, -35000}};
  std::ostringstream input;
  input.precision(12);
  for (const auto& [east, north] : grid) input << east << ' ' << north << " 0 0\n";
  // The -I option runs the projection backwards, from grid to geographic, and cct puts longitude
  // before latitude.
  const auto geographic = Cct(cct, "-I +proj=tmerc +lat_0=46.95 +lon_0=7.45 +k_0=1 +x_0=1000 +y_0=5000 +ellps=WGS84",
                              input.str());
  ASSERT_EQ(geographic.size(), grid.size());
  std::ostringstream geodetic;
  // The stream's usual six digits would round a latitude near 46.95 to steps of 0.0001 degrees,
  // about 11 m on the ground.
  geodetic.precision(15);
  for (std::size_t i = 0; i < grid.size(); ++i) {
    double latitude = 0, longitude = 0;
    SimProjectionInverse(frame, grid[i].first, grid[i].second, &latitude, &longitude);
    // 1e-9 degrees: about 0.1 mm.
    EXPECT_NEAR(longitude / kDegree, geographic[i][0], 1e-9) << "point " << i;
    EXPECT_NEAR(latitude / kDegree, geographic[i][1], 1e-9) << "point " << i;
    geodetic << geographic[i][0] << ' ' << geographic[i][1] << " 512.25 0\n";
  }
  const auto cartesian = Cct(cct, "+proj=cart +ellps=WGS84", geodetic.str());
  ASSERT_EQ(cartesian.size(), grid.size());
  for (std::size_t i = 0; i < grid.size(); ++i) {
    const SimEcef e = SimToEcef(SimGeodetic{geographic[i][1] * kDegree, geographic[i][0] * kDegree, 512.25});
    EXPECT_NEAR(e.x, cartesian[i][0], 1e-4);
    EXPECT_NEAR(e.y, cartesian[i][1], 1e-4);
    EXPECT_NEAR(e.z, cartesian[i][2], 1e-4);
  }
}

// Site coordinates are rotated and scaled first and shifted afterwards. Here 1120, 5090 becomes
// about 1119.863, 5090.014 in the projection's grid, and only then goes through the inverse.
TEST(SimSiteFrame, SiteGridGoesThroughTheSimilarityAndHeightsAndBack) {
  SimSiteFrame frame = DemoLikeFrame();
  frame.shiftEast = 0.35;
  frame.shiftNorth = -0.2;
  frame.rotation = 0.0001;
  frame.gridScale = 1.00002;
  frame.geoidSeparation = 49.5;
  frame.heightShift = 0.15;
  const SimGrid site{1120, 5090, 102.1};
  const SimGeodetic g = frame.ToGeodetic(site);
  // The projection's grid position of the site point, by hand.
  const double c = std::cos(frame.rotation) * frame.gridScale, s = std::sin(frame.rotation) * frame.gridScale;
  double latitude = 0, longitude = 0;
  SimProjectionInverse(frame, 0.35 + c * 1120 - s * 5090, -0.2 + s * 1120 + c * 5090, &latitude, &longitude);
  EXPECT_DOUBLE_EQ(g.latitude, latitude);
  EXPECT_DOUBLE_EQ(g.longitude, longitude);
  // The ellipsoidal height is the elevation plus the geoid separation and the height shift, 151.75
  // here.
  EXPECT_DOUBLE_EQ(g.height, 102.1 + 49.5 + 0.15);
  const SimGrid back = frame.ToGrid(g);
  // The way back is held to a hundredth of a millimetre in plan; the elevation undergoes only sums
  // and is held much tighter.
  EXPECT_NEAR(back.east, site.east, 1e-5);
  EXPECT_NEAR(back.north, site.north, 1e-5);
  EXPECT_NEAR(back.elevation, site.elevation, 1e-9);
}

}  // namespace
}  // namespace roverlink
