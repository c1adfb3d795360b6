/*
 * Converts lengths, points, boxes, angles and azimuths between internal values and the units of
 * the open site. The site's settings come from one shared pointer to the current context, read
 * afresh on each call, so a change of site takes effect at the next conversion and no result is
 * cached. Azimuths meet in AzimuthRadiansToDirection on the way in and in DirectionToAzimuth on
 * the way out; the other azimuth functions around them mostly add the unit. The conversions by
 * explicit code do not read the context at all.
 */
#include "app/foundation/values/Units.h"

#include <atomic>
#include <utility>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Extents2D.h"
#include "app/foundation/values/Location.h"

namespace {

const CUnitContext kDefaultUnits;
// Holds the pointer without owning it; null stands for kDefaultUnits.
std::atomic<const CUnitContext*> g_currentUnits{nullptr};

const CUnitContext& Resolve(const CUnitContext* context) noexcept {
  return context ? *context : GetCurrentUnitContext();
}

bool IsGons() noexcept { return GetCurrentUnitContext().GetAngleUnit() != 0; }

// Metres per project unit (1 for metres and for unknown codes).
double MetresPerUnit(int unit) noexcept {
  switch (unit) {
    case 1: return kInternationalFoot;
    case 2: return kUsSurveyFoot;
    default: return 1.0;
  }
}

// Project units per metre, with the factors the stored files were written with.
double UnitsPerMetre(int unit) noexcept {
  // Close to the reciprocals of MetresPerUnit but written out as their own constants, so a value
  // taken to metres and back can differ in its last digits.
  switch (unit) {
    case 1: return 3.280839895013123;
    case 2: return 3.280833333333333;
    default: return 1.0;
  }
}

// A direction from an azimuth r (rad) by the site's azimuth origin.
double AzimuthRadiansToDirection(double r) noexcept {
  // Azimuths run clockwise from north or south, directions counterclockwise from east. An azimuth
  // of 90 degrees gives direction 0 (east) from north, and 180 degrees (west) from south.
  switch (GetCurrentUnitContext().GetAzimuthOrigin()) {
    case 0: return NormalizeAngle(kHalfPi - r);
    case 1: return NormalizeAngle(3.0 * kHalfPi - r);
    default: return NormalizeAngle(r);
  }
}

CLocation ScalePoint(const CLocation& p, double f) noexcept {
  // A null z must not be scaled, or it would no longer be recognised as null.
  if (!p.IsValid() || f == 1.0) return p;
  return CLocation(p.x * f, p.y * f, IsNullValue(p.z) ? p.z : p.z * f);
}

}  // namespace

void SetCurrentUnitContext(const CUnitContext* context) noexcept { g_currentUnits.store(context); }

const CUnitContext& GetCurrentUnitContext() noexcept {
  // Loaded once, so that the pointer tested is the pointer used even if another thread sets null
  // in between.
  const CUnitContext* c = g_currentUnits.load();
  return c ? *c : kDefaultUnits;
}

double AzimuthDmsToDirection(double p) noexcept {
  return AzimuthRadiansToDirection(DmsToDegrees(p) * kPi / 180.0);
}

double AzimuthDegreesToDirection(double d) noexcept { return AzimuthRadiansToDirection(d * kPi / 180.0); }

double AzimuthGonsToDirection(double g) noexcept { return AzimuthRadiansToDirection(g * kPi / 200.0); }

double AzimuthToDirection(double v) noexcept {
  return IsGons() ? AzimuthGonsToDirection(v) : AzimuthDegreesToDirection(v);
}

double AzimuthTextValueToDirection(double v) noexcept {
  // Unlike AzimuthToDirection, this reads degrees as packed DMS: 45.3 means 45 degrees 30 minutes
  // here and 45.3 decimal degrees there.
  return IsGons() ? AzimuthGonsToDirection(v) : AzimuthDmsToDirection(v);
}

double DirectionToAzimuth(double theta) noexcept {
  // With a north origin the result runs from above -3pi/2 up to pi/2: west (pi) gives -pi/2, not
  // 3pi/2. Callers that need a full-circle value reduce it themselves.
  const double a = -NormalizeAngle(theta);
  switch (GetCurrentUnitContext().GetAzimuthOrigin()) {
    case 0: return a + kHalfPi;
    case 1: return a + 3.0 * kHalfPi;
    // Without an origin the azimuth is the direction itself, as the way back reads it; the
    // negated value would turn every direction into its mirror image.
    default: return -a;
  }
}

double DirectionToAzimuthDms(double theta) noexcept {
  return DegreesToDms(DirectionToAzimuth(theta) * 180.0 / kPi);
}

double DirectionToAzimuthGons(double theta) noexcept {
  // std::fmod keeps the sign, so west comes out as -100 and is raised to 300. A tiny negative
  // value plus 400 can round to exactly 400, which the last line turns into 0.
  double g = std::fmod(DirectionToAzimuth(theta) * 200.0 / kPi, 400.0);
  if (g < 0.0) g += 400.0;
  return g >= 400.0 ? 0.0 : g;
}

double DirectionToDisplayAzimuth(double theta) noexcept {
  return IsGons() ? DirectionToAzimuthGons(theta) : DirectionToAzimuthDms(theta);
}

double DirectionToAzimuthDegrees(double theta) noexcept {
  // Only the gon branch is reduced: west from north gives 300 gons but -90 degrees.
  return IsGons() ? DirectionToAzimuthGons(theta) : DirectionToAzimuth(theta) * 180.0 / kPi;
}

double AngleToRadians(double v) noexcept {
  // For packed DMS, -10.3 becomes -10.5 degrees here, while AngleToRadiansWrapped makes it 349.5.
  return IsGons() ? v * kPi / 200.0 : DmsToDegreesSigned(v) * kPi / 180.0;
}

double AngleToRadiansWrapped(double v) noexcept {
  return IsGons() ? v * kPi / 200.0 : DmsToDegrees(v) * kPi / 180.0;
}

double AngleToDisplay(double a) noexcept {
  // The degree branch wraps, so -pi/2 shows as 270; the gon branch keeps the sign and shows -100.
  return IsGons() ? a * 200.0 / kPi : DegreesToDms(a * 360.0 / kTwoPi);
}

double SignedAngleToDisplay(double a) noexcept {
  return IsGons() ? a * 200.0 / kPi : SignedDegreesToDms(a * 180.0 / kPi);
}

double FromProjectUnits(double v, const CUnitContext* context) noexcept {
  if (IsNullValue(v)) return v;
  return v * MetresPerUnit(Resolve(context).GetDistanceUnit());
}

double ToProjectUnits(double v) noexcept {
  if (IsNullValue(v)) return v;
  return v * UnitsPerMetre(GetCurrentUnitContext().GetDistanceUnit());
}

CLocation PointFromProjectUnits(const CLocation& p, const CUnitContext* context) noexcept {
  return ScalePoint(p, MetresPerUnit(Resolve(context).GetDistanceUnit()));
}

CLocation PointToProjectUnits(const CLocation& p) noexcept {
  return ScalePoint(p, UnitsPerMetre(GetCurrentUnitContext().GetDistanceUnit()));
}

Extents2D ExtentsFromProjectUnits(const Extents2D& box) noexcept {
  const double f = MetresPerUnit(GetCurrentUnitContext().GetDistanceUnit());
  if (box.IsEmpty() || f == 1.0) return box;
  Extents2D r;
  // Set takes the sides in the order top, bottom, left, right.
  r.Set(box.top * f, box.bottom * f, box.left * f, box.right * f);
  return r;
}

double AngleUnitToRadians(double v, int code) noexcept {
  // Scaling an unset value would disguise it: -9.99e7 taken as degrees would become about -1.74e6,
  // which no longer counts as unset.
  if (!IsValidValue(v)) return v;
  switch (code) {
    case 1:
    case 4: return v * kPi / 180.0;
    case 2: return v * kPi / 200.0;
    // 3200 mils make half a turn, 6400 a full one.
    case 3: return v * kPi / 3200.0;
    default: return v;
  }
}

double LengthUnitToMetres(double v, int code) noexcept {
  if (!IsValidValue(v)) return v;
  return v * MetresPerUnit(code);
}

double FahrenheitToCelsius(double v, bool fahrenheit) noexcept {
  if (!IsValidValue(v) || !fahrenheit) return v;
  return (v - 32.0) * 5.0 / 9.0;
}

double CelsiusToFahrenheit(double v, bool fahrenheit) noexcept {
  if (!IsValidValue(v) || !fahrenheit) return v;
  return v * 9.0 / 5.0 + 32.0;
}

double PressureToMmHg(double v, int unit) noexcept {
  if (!IsValidValue(v)) return v;
  switch (unit) {
    // 1013 millibar give 760 mmHg, and MmHgToPressure uses the inverse ratio.
    case 1: return v * 0.7502467917077986;  // 760/1013
    case 2: return v * 25.4;
    default: return v;
  }
}

double MmHgToPressure(double v, int unit) noexcept {
  if (!IsValidValue(v)) return v;
  switch (unit) {
    case 1: return v * 1.3328947368421054;  // 1013/760
    case 2: return v / 25.4;
    default: return v;
  }
}

double AzimuthToDisplay(double a) noexcept {
  switch (GetCurrentUnitContext().GetGridDirection()) {
    // Reversing both axes is a half turn; reversing x mirrors a to pi - a, and reversing y to -a.
    // The usual axes return a as it came, not normalised.
    case 2: return NormalizeAngle(a + kPi);
    case 3: return NormalizeAngle(kPi - a);
    case 4: return NormalizeAngle(-a);
    default: return a;
  }
}

double AzimuthFromDisplay(double a) noexcept {
  switch (GetCurrentUnitContext().GetGridDirection()) {
    // Only the half turn needs the opposite step. The two mirrorings undo themselves, so their
    // cases are the same as in AzimuthToDisplay.
    case 2: return NormalizeAngle(a - kPi);
    case 3: return NormalizeAngle(kPi - a);
    case 4: return NormalizeAngle(-a);
    default: return a;
  }
}

double AngleToDisplaySense(double a) noexcept {
  if (IsNullValue(a)) return a;
  const int g = GetCurrentUnitContext().GetGridDirection();
  // Mirroring one axis reverses the sense of rotation; reversing both (2) is a half turn and keeps
  // it.
  return (g == 3 || g == 4) ? -a : a;
}

Extents2D ExtentsToDisplayAxes(const Extents2D& box) noexcept {
  Extents2D r = box;
  const int g = GetCurrentUnitContext().GetGridDirection();
  // The sides are exchanged, not negated, so an ordinary box comes back with top below bottom.
  // Normalising it would lose the reversal.
  if (g == 2 || g == 4) std::swap(r.top, r.bottom);
  if (g == 2 || g == 3) std::swap(r.left, r.right);
  return r;
}

void GetAxisDirections(bool& xReversed, bool& yReversed, bool& southAzimuth) noexcept {
  const CUnitContext& units = GetCurrentUnitContext();
  const int g = units.GetGridDirection();
  xReversed = g == 2 || g == 3;
  yReversed = g != 1 && g != 3;
  southAzimuth = units.GetSiteAzimuth() == 1;
}

double DirectionToSiteAzimuth(double theta) noexcept {
  // The half turn moves the zero to south: the direction north, pi/2, then gives pi instead of 0.
  if (GetCurrentUnitContext().GetSiteAzimuth() == 1) theta = NormalizeAngle(theta + kPi);
  return NormalizeAngle(kHalfPi - theta);
}
