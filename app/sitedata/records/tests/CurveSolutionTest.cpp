/*
 * Checks the circular curve solver: two known elements go in, Solve works out the others, and the
 * results are compared with hand-computed values or with a curve solved from other elements. Given
 * prepares a fresh curve for each case, because Solve clears the given flags whether it succeeds
 * or fails. The cases cover ordinary curves, arcs beyond a half circle, the half circle itself,
 * foot units and input that has no solution. The last test checks the rotation helpers on their
 * own.
 */
#include "app/sitedata/records/CurveSolution.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Units.h"
#include "common/values/NullValue.h"

namespace {

constexpr double N = kNullValue;

double Deg(double d) { return d * kPi / 180.0; }

// Builds a curve with the listed elements stored and flagged as given. Angles are passed in
// radians, hence the Deg calls in the tests.
CCurveSolution Given(std::initializer_list<std::pair<CCurveSolution::Given, double>> values) {
  CCurveSolution c;
  c.Init(nullptr);
  for (const auto& [which, value] : values) {
    // Indexed by the enumerator, so the order here must follow the order of CCurveSolution::Given.
    double* fields[] = {&c.m_dRadius,     &c.m_dDelta,      &c.m_dArcLength, &c.m_dChord,
                        &c.m_dDegreeArc,  &c.m_dDegreeChord, &c.m_dTangent,  &c.m_dExternal,
                        &c.m_dMiddleOrdinate};
    // The large-arc entry is a flag without a field; its value is ignored, and indexing with it
    // would run past the array.
    if (which < CCurveSolution::kLargeArc) *fields[which] = value;
    c.SetGiven(which);
  }
  return c;
}

void ExpectAllClear(const CCurveSolution& c) {
  for (int i = 0; i < CCurveSolution::kGivenCount; ++i) EXPECT_EQ(c.m_bGiven[i], 0) << i;
}

// The worked example: R = 100 m and a central angle of 90 degrees in a metre project.
TEST(CurveSolution, WorkedExample) {
  CCurveSolution c = Given({{CCurveSolution::kRadius, 100}, {CCurveSolution::kDelta, Deg(90)}});
  ASSERT_TRUE(c.Solve());
  ExpectAllClear(c);
  // Arc is R times the angle, 100 * 1.5708, and chord is 2R sin 45 degrees. Tangent is R tan 45
  // degrees, external R (1 / cos 45 - 1) and middle ordinate R (1 - cos 45).
  EXPECT_NEAR(c.m_dArcLength, 157.0796, 5e-5);
  EXPECT_NEAR(c.m_dChord, 141.4214, 5e-5);
  EXPECT_NEAR(c.m_dTangent, 100, 1e-9);
  EXPECT_NEAR(c.m_dExternal, 41.4214, 5e-5);
  EXPECT_NEAR(c.m_dMiddleOrdinate, 29.2893, 5e-5);
  // The sector is R * R * angle / 2. Taking off the triangle of 5000 leaves the segment, and
  // taking the sector from R * tangent = 10000 leaves the fillet.
  EXPECT_NEAR(c.m_dSectorArea, 7853.98, 5e-3);
  EXPECT_NEAR(c.m_dSegmentArea, 2853.98, 5e-3);
  EXPECT_NEAR(c.m_dFilletArea, 2146.02, 5e-3);
  // The angle that 100 m of arc spans: 100 / R is 1 radian here. The degree by chord on the next
  // line uses a 100 m chord instead, so half of it over R gives asin(0.5).
  EXPECT_NEAR(RadiansToDegrees(c.m_dDegreeArc), 57.2958, 5e-5);
  EXPECT_NEAR(c.m_dDegreeChord, 2 * std::asin(0.5), 1e-12);
}

// Every pair of the radius with another element gives the same curve back.
TEST(CurveSolution, EachElementWithTheRadius) {
  CCurveSolution full = Given({{CCurveSolution::kRadius, 100}, {CCurveSolution::kDelta, Deg(70)}});
  ASSERT_TRUE(full.Solve());
  const std::pair<CCurveSolution::Given, double> others[] = {
      {CCurveSolution::kArcLength, full.m_dArcLength}, {CCurveSolution::kChord, full.m_dChord},
      {CCurveSolution::kTangent, full.m_dTangent},     {CCurveSolution::kExternal, full.m_dExternal},
      {CCurveSolution::kMiddleOrdinate, full.m_dMiddleOrdinate},
  };
  for (const auto& other : others) {
    CCurveSolution fromRadius = Given({{CCurveSolution::kRadius, 100}, other});
    ASSERT_TRUE(fromRadius.Solve()) << other.first;
    EXPECT_NEAR(fromRadius.m_dDelta, Deg(70), 1e-12) << other.first;
    // The same element is paired with the angle too, so both ways of reaching the curve are
    // covered for it.
    CCurveSolution fromDelta = Given({{CCurveSolution::kDelta, Deg(70)}, other});
    ASSERT_TRUE(fromDelta.Solve()) << other.first;
    EXPECT_NEAR(fromDelta.m_dRadius, 100, 1e-9) << other.first;
    EXPECT_NEAR(fromDelta.m_dSegmentArea, full.m_dSegmentArea, 1e-6) << other.first;
  }
  // Degrees of curve give the radius.
  CCurveSolution byArc = Given({{CCurveSolution::kDegreeArc, full.m_dDegreeArc}, {CCurveSolution::kDelta, Deg(70)}});
  ASSERT_TRUE(byArc.Solve());
  EXPECT_NEAR(byArc.m_dRadius, 100, 1e-9);
  CCurveSolution byChord =
      Given({{CCurveSolution::kDegreeChord, full.m_dDegreeChord}, {CCurveSolution::kArcLength, full.m_dArcLength}});
  ASSERT_TRUE(byChord.Solve());
  EXPECT_NEAR(byChord.m_dRadius, 100, 1e-9);
  EXPECT_NEAR(byChord.m_dDelta, Deg(70), 1e-12);
}

TEST(CurveSolution, LargeArcs) {
  // A middle ordinate larger than the radius: more than half a circle, and back again.
  CCurveSolution big = Given({{CCurveSolution::kRadius, 100}, {CCurveSolution::kMiddleOrdinate, 190}});
  ASSERT_TRUE(big.Solve());
  // The half angle has cosine 1 - 190 / 100 = -0.9, about 154.2 degrees, so the whole angle is
  // about 308.3 degrees.
  EXPECT_GT(big.m_dDelta, kPi);
  CCurveSolution check = Given({{CCurveSolution::kRadius, 100}, {CCurveSolution::kDelta, big.m_dDelta}});
  ASSERT_TRUE(check.Solve());
  EXPECT_NEAR(check.m_dMiddleOrdinate, 190, 1e-9);
  // Beyond a half circle the triangle between the centre and the chord is added to the sector
  // rather than taken off.
  EXPECT_NEAR(check.m_dSegmentArea, check.m_dSectorArea + 0.5 * 100 * 100 * std::sin(kTwoPi - big.m_dDelta), 1e-6);

  // The large-arc flag takes the other angle of the chord.
  CCurveSolution flagged = Given({{CCurveSolution::kRadius, 100}, {CCurveSolution::kChord, 141.42135623730951},
                                  {CCurveSolution::kLargeArc, 0}});
  ASSERT_TRUE(flagged.Solve());
  // This chord belongs to 90 degrees on a radius of 100; the flag selects 360 - 90 = 270.
  EXPECT_NEAR(flagged.m_dDelta, Deg(270), 1e-9);
  EXPECT_NEAR(flagged.m_dArcLength, 100 * Deg(270), 1e-9);
}

TEST(CurveSolution, HalfCircle) {
  CCurveSolution c = Given({{CCurveSolution::kRadius, 10}, {CCurveSolution::kDelta, kPi}});
  ASSERT_TRUE(c.Solve());
  // At 180 degrees the end tangents are parallel and never meet, so the elements that depend on
  // their intersection are null rather than huge.
  EXPECT_EQ(c.m_dTangent, N);
  EXPECT_EQ(c.m_dExternal, N);
  EXPECT_EQ(c.m_dFilletArea, N);
  EXPECT_EQ(c.m_dMiddleOrdinate, 10);
  EXPECT_NEAR(c.m_dSegmentArea, 157.08, 5e-3);
  // The triangle under the chord has no area here, and the comparison is exact, so a tiny
  // remainder from sin(pi) would fail it.
  EXPECT_EQ(c.m_dSegmentArea, c.m_dSectorArea);
  EXPECT_EQ(c.m_dDegreeChord, N);  // 50 m exceed the radius
}

TEST(CurveSolution, UsSurveyFeet) {
  class UsFeet : public CUnitContext {
    int GetDistanceUnit() const override { return 2; }
  } feet;
  CCurveSolution c = Given({{CCurveSolution::kDegreeArc, Deg(1)}, {CCurveSolution::kDelta, Deg(10)}});
  // Set after Given, which initialises the curve without units, and before Solve, which needs them
  // for the length behind the degree of curve.
  c.m_pUnits = &feet;
  ASSERT_TRUE(c.Solve());
  // 100 * 1200 / 3937 m divided by 1 degree in radians. The international foot would give
  // 1746.375, which this tolerance rejects.
  EXPECT_NEAR(c.m_dRadius, 1746.379, 5e-4);  // 100 US survey feet of arc per degree
}

TEST(CurveSolution, Failures) {
  struct Case {
    const char* what;
    CCurveSolution c;
  } cases[] = {
      {"chord longer than the diameter", Given({{CCurveSolution::kRadius, 100}, {CCurveSolution::kChord, 250}})},
      {"external with a zero angle", Given({{CCurveSolution::kDelta, 0}, {CCurveSolution::kExternal, 5}})},
      {"external with a half circle", Given({{CCurveSolution::kDelta, kPi}, {CCurveSolution::kExternal, 5}})},
      {"middle ordinate with a zero angle", Given({{CCurveSolution::kDelta, 0}, {CCurveSolution::kMiddleOrdinate, 5}})},
      {"only an arc length", Given({{CCurveSolution::kArcLength, 50}})},
      {"only a radius", Given({{CCurveSolution::kRadius, 50}})},
      {"nothing", Given({})},
      {"zero radius", Given({{CCurveSolution::kRadius, 0}, {CCurveSolution::kDelta, 1}})},
      {"zero angle", Given({{CCurveSolution::kRadius, 10}, {CCurveSolution::kDelta, 0}})},
      {"zero arc length", Given({{CCurveSolution::kRadius, 10}, {CCurveSolution::kArcLength, 0}})},
      {"middle ordinate beyond the diameter", Given({{CCurveSolution::kRadius, 10}, {CCurveSolution::kMiddleOrdinate, 25}})},
  };
  // Taken by non-const reference because Solve changes the curve. The flags must be clear after a
  // failure as well, so that old input cannot leak into the next solution.
  for (auto& c : cases) {
    EXPECT_FALSE(c.c.Solve()) << c.what;
    ExpectAllClear(c.c);
  }
}

TEST(CurveSolution, RotationAboutTheVerticalAxis) {
  double m[3][3];
  MakeRotationZ(kHalfPi, m);
  EXPECT_NEAR(m[0][1], 1, 1e-15);
  EXPECT_NEAR(m[1][0], -1, 1e-15);
  EXPECT_EQ(m[2][2], 1);
  double out[3];
  // With these signs a quarter turn takes +x to -y, clockwise when seen from +z, and leaves z
  // untouched.
  RotateVector(1, 0, 5, out, m);
  EXPECT_NEAR(out[0], 0, 1e-15);
  EXPECT_NEAR(out[1], -1, 1e-15);
  EXPECT_EQ(out[2], 5);
}

}  // namespace
