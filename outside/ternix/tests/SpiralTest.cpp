// Polar traverses and spiral parameters; spirals against Python's scipy.special.fresnel.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "outside/ternix/Clothoid.h"
#include "outside/ternix/Ternix.h"
#include "platform/testing/TestSupport.h"

namespace {

// Azimuths are in degrees clockwise from north, so east is 10 sin(azimuth) and north 10
// cos(azimuth): 120 gives 8.66 east and -5 north. The last case, -90, must act as 270.
TEST(TernixTraverse, PolarTraverseInEveryQuadrant) {
  struct Case {
    double azimuth, east, north;  // expected offsets for a distance of 10
  } cases[] = {
      {30, 5, 8.6602540378443865},     {120, 8.6602540378443865, -5},  {210, -5, -8.6602540378443865},
      {300, -8.6602540378443865, 5},   {0, 0, 10},                     {-90, -10, 0},
  };
  for (const Case& c : cases) {
    const double x = 1000, y = 2000, distance = 10;
    double outX = 0, outY = 0;
    ASSERT_EQ(GEO_TraversePolar(&x, &y, &c.azimuth, &distance, &outX, &outY), 0);
    EXPECT_NEAR(outX, x + c.east, 1e-12) << c.azimuth;
    EXPECT_NEAR(outY, y + c.north, 1e-12) << c.azimuth;
  }
  // A NaN azimuth must be refused with 1, and the 5 placed in outX beforehand shows that a refused
  // call leaves that output as it was.
  const double x = 0, nan = std::nan("");
  double outX = 5, outY = 5;
  EXPECT_EQ(GEO_TraversePolar(&x, &x, &nan, &x, &outX, &outY), 1);
  EXPECT_EQ(outX, 5);
}

// A radius of 0 stands for a straight end, that is, zero curvature.
struct SpiralCase {
  double startRadius, endRadius, length;
};

// Full spirals of 0.01 to 1.5 rad (straight to radius R: deflection L / 2R), their outgoing
// twins, and partial spirals between two radii, both ways.
std::vector<SpiralCase> SpiralCases() {
  std::vector<SpiralCase> cases;
  for (double angle : {0.01, 0.1, 0.5, 1.0, 1.5}) {
    // The radius comes from solving L / 2R = angle for L = 100: an angle of 0.5 gives R = 100, and
    // 1.0 gives R = 50.
    cases.push_back({0, 100 / (2 * angle), 100});
    cases.push_back({100 / (2 * angle), 0, 100});
  }
  // Between two radii the deflection is L/2 (1/R1 + 1/R2), so 800 to 200 over 100 turns 0.3125
  // rad.
  for (SpiralCase partial : {SpiralCase{800, 200, 100}, SpiralCase{200, 800, 100}, SpiralCase{3000, 2500, 40},
                             SpiralCase{60, 45, 70}, SpiralCase{10000, 150, 180}})
    cases.push_back(partial);
  return cases;
}

// Feeds the script one request per line on its standard input and returns what it prints. A failed
// run is only recorded here; the callers stop when they can't extract a number they expect.
std::string RunReference(const std::string& input) {
  const auto path = marvek::testing::WriteFile(marvek::testing::TempDir() / "spiral_cases.txt", input);
  // Starts at a failing value, so a status that is never set can't pass for success.
  int status = -1;
  const std::string script = (marvek::testing::SourceDir() / "scripts" / "spiral_reference.py").string();
  const std::string output = marvek::testing::RunCommand("/usr/bin/python3 '" + script + "' < '" + path.string() + "'", status);
  EXPECT_EQ(status, 0) << output;
  return output;
}

void ExpectRelative(double actual, double expected, const std::string& what) {
  // The tolerance scales with the expected value, so an expected 0 demands an exact 0. A NaN
  // result fails too, since the comparison is then false.
  EXPECT_LE(std::fabs(actual - expected), 1e-9 * std::fabs(expected)) << what << ": " << actual << " vs " << expected;
}

TEST(TernixSpiral, FresnelIntegralsAgreeWithScipy) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("scipy.special"), "python3-scipy is not installed");
  // 2.999 and 3.001 test both sides of t = 3 closely.
  const double ts[] = {0.05, 0.3, 0.9, 1.7, 2.5, 2.999, 3.001, 4.2, 7.5, 19.3, 49.9};
  std::ostringstream input;
  input.precision(17);
  for (double t : ts) input << "fresnel " << t << "\n";
  std::istringstream output(RunReference(input.str()));
  // Results carry no labels, so they must be read in the order the requests were written.
  for (double t : ts) {
    double c = 0, s = 0;
    ASSERT_TRUE(output >> c >> s) << t;
    const marvek::ternix::FresnelValues ours = marvek::ternix::Fresnel(t);
    ExpectRelative(ours.c, c, "C(" + std::to_string(t) + ")");
    ExpectRelative(ours.s, s, "S(" + std::to_string(t) + ")");
    // Both Fresnel integrals are odd functions; for C the sign flip must be exact, not just within
    // tolerance.
    EXPECT_EQ(marvek::ternix::Fresnel(-t).c, -ours.c);
  }
}

TEST(TernixSpiral, DeflectionAndTangentsAgreeWithScipy) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("scipy.special"), "python3-scipy is not installed");
  const std::vector<SpiralCase> cases = SpiralCases();
  std::ostringstream input;
  // 17 digits carry a double through text unchanged. The default six would send 33.3333 for 100/3,
  // an error of about 1e-6 relative, far above the 1e-9 allowed.
  input.precision(17);
  for (const SpiralCase& c : cases) input << "spiral " << c.startRadius << " " << c.endRadius << " " << c.length << "\n";
  std::istringstream output(RunReference(input.str()));
  for (const SpiralCase& c : cases) {
    double expected[5];
    // The script's order for each spiral is deflection, x, y, tangent1, tangent2.
    for (double& e : expected) ASSERT_TRUE(output >> e);
    double ours[7];
    ASSERT_EQ(GEO_ParametersOfSpiral(0, &c.startRadius, &c.endRadius, &c.length, &ours[0], &ours[1], &ours[2],
                                     &ours[3], &ours[4], &ours[5], &ours[6]),
              0);
    const std::string what = std::to_string(c.startRadius) + " " + std::to_string(c.endRadius);
    ExpectRelative(ours[0], expected[0], what + " deflection");
    ExpectRelative(ours[1], expected[1], what + " x");
    ExpectRelative(ours[2], expected[2], what + " y");
    ExpectRelative(ours[3], expected[3], what + " tangent1");
    ExpectRelative(ours[4], expected[4], what + " tangent2");
    // The reference prints no chord, so it is formed from the end point's x and y.
    ExpectRelative(ours[6], std::hypot(expected[1], expected[2]), what + " chord");
  }
}

TEST(TernixSpiral, StretchFarOutOnItsClothoidIsIntegratedDirectly) {
  // Radii of 5000 and 4999 m over 50 m lie at t of about 100 on their clothoid, beyond the
  // integrals' reach: the result must match Simpson's rule in long double to 1e-9 relative.
  const double k1 = 1 / 5000.0, k2 = 1 / 4999.0, length = 50;
  // Passing the length twice asks for the point at the very end of the stretch.
  const marvek::ternix::SpiralPoint p = marvek::ternix::SpiralLocal(k1, k2, length, length);
  // Simpson's rule needs an even number of steps.
  const int steps = 20000;
  const long double h = static_cast<long double>(length) / steps;
  long double x = 0, y = 0;
  for (int i = 0; i <= steps; ++i) {
    const long double u = i * h;
    // Curvature runs linearly from k1 to k2, and its integral is the heading at u: at u = 50 about
    // 0.01 rad.
    const long double phi = k1 * u + (k2 - k1) / length * u * u / 2;
    // Simpson weights run 1, 4, 2, 4, ..., 4, 1; the common factor h / 3 is applied once, after
    // the loop.
    const int weight = i == 0 || i == steps ? 1 : (i % 2 == 1 ? 4 : 2);
    x += weight * std::cos(phi);
    y += weight * std::sin(phi);
  }
  ExpectRelative(p.x, static_cast<double>(x * h / 3), "x");
  ExpectRelative(p.y, static_cast<double>(y * h / 3), "y");
  // The heading has a closed form, mean curvature times length, so it is held to a few units in
  // the last place.
  EXPECT_DOUBLE_EQ(p.heading, length * (k1 + k2) / 2);
}

// In order: straight at both ends, equal radii (an arc whose curvature doesn't change), a negative
// radius, no length, and a deflection of 100 / (2 * 10) = 5 rad.
TEST(TernixSpiral, ImpossibleSpiralsAreRefused) {
  struct Case {
    double r1, r2, length;
  } cases[] = {{0, 0, 100}, {300, 300, 100}, {-100, 0, 100}, {0, 100, 0}, {0, 10, 100}};  // last: 5 rad
  for (const Case& c : cases) {
    double out[7] = {};
    EXPECT_EQ(GEO_ParametersOfSpiral(0, &c.r1, &c.r2, &c.length, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5],
                                     &out[6]),
              1)
        << c.r1 << " " << c.r2 << " " << c.length;
  }
}

}  // namespace
