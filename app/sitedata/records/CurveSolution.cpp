/*
 * Solves a circular curve from its radius or central angle plus, when only one of them is known,
 * one further element. The given flags tell Solve which fields are input; it first settles R and
 * D, then derives the other elements from that pair. Solve clears the flags whether it succeeds or
 * fails, so they must be set again before another call. The two free functions at the end build a
 * rotation about z and apply it to a vector.
 */
#include "app/sitedata/records/CurveSolution.h"

#include <cmath>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/ArcClip.h"
#include "app/foundation/values/PlaneGeometry.h"
#include "app/foundation/values/Units.h"
#include "common/values/NullValue.h"

namespace {

// Central angles this close to a half circle count as one.
constexpr double kHalfCircleTolerance = 0.00001;
// Radii smaller than this give no curve.
constexpr double kMinRadius = 0.0001;

// A null marker passes through unchanged, so later null tests still recognise it.
double AbsUnlessNull(double v) { return IsNullValue(v) ? v : std::fabs(v); }

// The area of the triangle of two sides and their included angle.
double TriangleArea(double a, double gamma, double b) {
  double area = 0.0, alpha, c, beta;
  SolveTriangleSas(a, gamma, b, area, alpha, c, beta);
  return area;
}

}  // namespace

// The reset overwrites the whole object, so the unit pointer is stored after it. Only the pointer
// is kept; the context must outlive its use by Solve.
void CCurveSolution::Init(const CUnitContext* units) noexcept {
  *this = CCurveSolution();
  m_pUnits = units;
}

void CCurveSolution::ClearGiven() noexcept {
  for (auto& given : m_bGiven) given = 0;
}

bool CCurveSolution::Solve() noexcept {
  const double u = FromProjectUnits(100.0, m_pUnits);
  const double h = FromProjectUnits(50.0, m_pUnits);
  double& R = m_dRadius;
  double& D = m_dDelta;

  // Degrees of curve define the radius (the chord definition applied after the arc one).
  bool hasRadius = IsGiven(kRadius);
  // Angles are in radians: with u = 100, a degree of curve of 0.1 gives R = 1000.
  if (IsGiven(kDegreeArc)) {
    R = u / m_dDegreeArc;
    hasRadius = true;
  }
  if (IsGiven(kDegreeChord)) {
    R = h / std::sin(m_dDegreeChord / 2.0);
    hasRadius = true;
  }
  const bool hasDelta = IsGiven(kDelta);
  const bool hasOther = IsGiven(kArcLength) || IsGiven(kChord) || IsGiven(kTangent) || IsGiven(kExternal) ||
                        IsGiven(kMiddleOrdinate);
  // A refusal clears the flags but does not restore fields, so a radius already derived from a
  // degree of curve stays changed.
  auto fail = [this]() {
    ClearGiven();
    return false;
  };
  if (!hasRadius && !hasDelta) return fail();
  if (hasRadius != hasDelta && !hasOther) return fail();

  if (hasRadius && !hasDelta) {
    // The order of these tests sets the precedence when several elements are given.
    if (IsGiven(kArcLength)) {
      D = m_dArcLength / R;
    } else if (IsGiven(kChord)) {
      const double x = m_dChord / (2.0 * R);
      if (!IsInUnitRange(x)) return fail();
      D = 2.0 * std::asin(x);
    } else if (IsGiven(kTangent)) {
      D = 2.0 * std::atan(m_dTangent / R);
    } else if (IsGiven(kExternal)) {
      // This is cos(D / 2) = R / (R + E): an external equal to R gives 0.5, hence 120 degrees.
      const double x = 1.0 / (m_dExternal / R + 1.0);
      if (!IsInUnitRange(x)) return fail();
      D = 2.0 * std::acos(x);
    } else {
      const double M = m_dMiddleOrdinate;
      if (R < M) {
        // Beyond a half circle the middle ordinate is R + R cos((2pi - D) / 2).
        const double x = (M - R) / R;
        if (!IsInUnitRange(x)) return fail();
        // R = 10 and M = 15 give x = 0.5 and D = 360 - 120 = 240 degrees.
        D = kTwoPi - 2.0 * std::acos(x);
      } else {
        const double x = 1.0 - M / R;
        if (!IsInUnitRange(x)) return fail();
        D = 2.0 * std::acos(x);
      }
    }
    // A chord equal to R yields 60 degrees above; the flag selects the remaining 300.
    if (IsGiven(kLargeArc)) D = NormalizeAngle(kTwoPi - D);
  } else if (!hasRadius) {
    if (IsGiven(kArcLength)) {
      R = m_dArcLength / D;
    } else if (IsGiven(kChord)) {
      R = m_dChord / (2.0 * std::sin(D / 2.0));
    } else if (IsGiven(kTangent)) {
      R = m_dTangent / std::tan(D / 2.0);
    } else if (IsGiven(kExternal)) {
      const double reduced = NormalizeAngle(D);
      // The divisor below is zero at D = 0, and the external has no finite value at a half circle.
      if (std::fabs(D) < kOneArcSecond || std::fabs(reduced - kPi) < kOneArcSecond) return fail();
      R = m_dExternal / (1.0 / std::cos(D / 2.0) - 1.0);
    } else {
      const double k = 1.0 - std::cos(D / 2.0);
      if (k == 0.0) return fail();
      R = m_dMiddleOrdinate / k;
    }
  }

  // Also stops infinities from the unguarded divisions above, such as a zero degree of curve.
  if (D == 0.0 || std::fabs(D) < kOneArcSecond || R == 0.0 || std::fabs(R) < kMinRadius || !std::isfinite(R) ||
      !std::isfinite(D))
    return fail();

  m_dArcLength = D * R;
  m_dChord = std::fabs(2.0 * R * std::sin(D / 2.0));
  m_dDegreeArc = u / R;
  m_dSectorArea = R * R * D / 2.0;
  if (D < kPi)
    m_dSegmentArea = m_dSectorArea - TriangleArea(R, D, R);
  else if (D > kPi)
    m_dSegmentArea = m_dSectorArea + TriangleArea(R, kTwoPi - D, R);
  else
    m_dSegmentArea = m_dSectorArea;
  // A chord of 2h does not fit in a circle of radius below h.
  m_dDegreeChord = h <= R ? 2.0 * std::asin(h / R) : kNullValue;

  // The end tangents of a half circle are parallel and never meet, so elements based on their
  // intersection become null.
  const bool halfCircle = std::fabs(D - kPi) <= kHalfCircleTolerance;
  if (!halfCircle) {
    m_dTangent = R * std::tan(D / 2.0);
    const double K = TriangleArea(m_dTangent, D < kPi ? kPi - D : kPi - (kTwoPi - D), m_dTangent);
    m_dFilletArea = D < kPi ? K - m_dSegmentArea : m_dSegmentArea - K;
  } else {
    m_dTangent = kNullValue;
    m_dFilletArea = kNullValue;
  }
  if (!IsGiven(kExternal)) m_dExternal = halfCircle ? kNullValue : m_dTangent * std::tan(D / 4.0);
  // Reads the external, so that must be set first. R = 10 and D = 90 degrees give 4.142 and then
  // 2.929.
  if (!IsGiven(kMiddleOrdinate)) {
    if (halfCircle)
      m_dMiddleOrdinate = R;
    else if (D < kPi)
      m_dMiddleOrdinate = m_dExternal * std::cos(D / 2.0);
    else
      m_dMiddleOrdinate = R + R * std::cos((kTwoPi - D) / 2.0);
  }

  ClearGiven();
  // Signs are dropped last because the formulas above need them: beyond a half circle the tangent
  // is negative.
  for (double* v : {&m_dRadius, &m_dDelta, &m_dArcLength, &m_dChord, &m_dDegreeArc, &m_dDegreeChord,
                    &m_dSegmentArea, &m_dSectorArea, &m_dTangent, &m_dExternal, &m_dMiddleOrdinate})
    *v = AbsUnlessNull(*v);
  return true;
}

// A positive angle turns the axes, not the vector: at 90 degrees (1, 0, 0) becomes (0, -1, 0).
void MakeRotationZ(double angle, double matrix[3][3]) noexcept {
  const double c = std::cos(angle), s = std::sin(angle);
  const double m[3][3] = {{c, s, 0.0}, {-s, c, 0.0}, {0.0, 0.0, 1.0}};
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) matrix[r][k] = m[r][k];
}

// The components arrive by value, so out may be the array they came from, but it must not overlap
// the matrix.
void RotateVector(double x, double y, double z, double out[3], const double matrix[3][3]) noexcept {
  for (int r = 0; r < 3; ++r) out[r] = matrix[r][0] * x + matrix[r][1] * y + matrix[r][2] * z;
}
