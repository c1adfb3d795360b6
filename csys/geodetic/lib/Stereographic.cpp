// Stereographic projections: type 9 (oblique, on the conformal latitude), type 11 (polar) and
// type 18 (double: the Gauss conformal sphere, then the sphere's stereographic projection).
//
// An origin latitude within 1e-10 radian (under a millimetre) of a pole is that pole: angles
// converted from degrees by EPSG's rounded factor land a few units in the last place off it,
// where the general formulas divide one vanishing quantity by another.
//
// The type 18 inverse takes at most 20 Newton steps, stopping when a step is within a few
// units in the last place, and answers -3105 when it does not settle; at the origin itself
// (rho = 0) it returns the origin.

#include <cmath>
#include <limits>

#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/Projections.h"

namespace geodetic {

namespace {

// Three projections are implemented here as sets of plain functions, each set gathered at the end
// into one operations table. A read function turns a block head and the system's ellipsoid into a
// pool slot holding both the parameters and constants derived from them; the conversions and point
// scales then work from that slot alone. They index the pool directly, so the slot number must
// come from a successful read that has not been released. Grid coordinates are relative to the
// projection's origin: the false northing and easting are stored and written back, but not applied
// in these conversions.
constexpr double kLargest = std::numeric_limits<double>::max();
constexpr double kPoleTolerance = 1e-10;

// Works for either pole because the sign is dropped first. A latitude that is not a number
// compares false and takes the general branch.
bool NearPole(double phi) { return std::fabs(std::fabs(phi) - kHalfPi) <= kPoleTolerance; }

// The constant of the polar formulas: toward a pole, m / t tends to 2 / PoleFactor(e).
double PoleFactor(double e) { return std::sqrt(std::pow(1 + e, 1 + e) * std::pow(1 - e, 1 - e)); }

// Conformal latitude: the latitude on a sphere that keeps the ellipsoid's angles. At the equator x
// and y are both 1, giving 2 atan(1) - pi/2 = 0.
double Chi(double e, double phi) {
  const double s = std::sin(phi);
  // At the north pole 1 - s vanishes. The largest double stands in for the infinite quotient, its
  // square root is still finite, and atan of that rounds to pi/2, so the result is the pole
  // itself.
  const double x = std::fabs(1 - s) < 1e-15 ? kLargest : (1 + s) / (1 - s);
  const double y = std::fabs(1 + e * s) < 1e-15 ? kLargest : (1 - e * s) / (1 + e * s);
  return 2 * std::atan(std::sqrt(x * std::pow(y, e))) - kHalfPi;
}

// Radius of the parallel at phi in units of the semi-major axis: 1 at the equator, falling to 0 at
// the poles.
double MFunction(double e2, double phi) {
  const double s = std::sin(phi);
  return std::cos(phi) / std::sqrt(1 - e2 * s * s);
}

// Falls from 1 at the equator to 0 at the north pole and grows without bound toward the south
// pole. The polar formulas therefore need latitudes already mirrored so that their pole is the
// north one.
double TFunction(double e, double phi) {
  const double s = std::sin(phi);
  return std::tan(kPi / 4 - phi / 2) / std::pow((1 - e * s) / (1 + e * s), e / 2);
}

// The head's five parameters and the system's ellipsoid into a fresh slot.
template <typename Slot>
void FillHead(Slot& t, const double (&p)[5], const SystemSlot& s) {
  // The ellipsoid values are copied into the slot, so later conversions need no lookup of the
  // system.
  SetHead(t, p);
  t.a = s.semiMajorAxis;
  t.e = s.eccentricity;
  t.e2 = s.eccentricitySquared;
}


// ---- type 9 --------------------------------------------------------------------------------

int16_t Read9(int16_t system, const uint8_t* block, size_t remaining) {
  // The slot is built in a local and stored only as the last step, so a full pool or a short block
  // leaves the pool as it was. The answer is the slot index, or a negative code.
  auto& pool = Projections().obliqueStereographic;
  const SystemSlot* s = SystemAt(system);
  int16_t i = FreeSlot(pool);
  if (i < 0) return -1401;
  BlockReader in{block, remaining, s->byteSwapped};
  double p[5];
  ReadHead(in, p);
  if (in.failed) return geocode::kBlockEnd;
  StereographicSlot t{};
  FillHead(t, p, *s);
  const double root = std::sqrt(1 - t.e2 * std::sin(t.phi0) * std::sin(t.phi0));
  t.m0 = root < 1e-15 ? kLargest : std::cos(t.phi0) / root;
  if (NearPole(t.phi0)) {
    // The polar aspect: m0 / cos(chi0) tends to 1 / PoleFactor while both vanish.
    t.chi0 = t.phi0 < 0 ? -kHalfPi : kHalfPi;
    // Set exactly rather than computed, since the cosine of the rounded pi/2 is about 6e-17 and
    // not 0.
    t.sinChi0 = t.phi0 < 0 ? -1 : 1;
    t.cosChi0 = 0;
    t.radius = 2 * t.a * t.k0 / PoleFactor(t.e);
  } else {
    t.chi0 = Chi(t.e, t.phi0);
    t.sinChi0 = std::sin(t.chi0);
    t.cosChi0 = std::cos(t.chi0);
    // Scaled so that the point scale at the origin is k0. On a sphere chi0 equals phi0 and m0
    // equals cos(phi0), which leaves 2 a k0, the same value the polar branch gives for e = 0.
    t.radius = 2 * t.a * t.k0 * t.m0 / t.cosChi0;
  }
  t.inUse = 1;
  pool[i] = t;
  return i;
}

int16_t Release9(int16_t slot) {
  auto& pool = Projections().obliqueStereographic;
  int16_t code = CheckSlot(pool, slot, -1402, -1405);
  if (code < 0) return code;
  // Overwriting the whole slot clears the in-use mark together with every derived constant.
  pool[slot] = StereographicSlot{};
  return geocode::kOk;
}

// Writes the 50-byte head only, so out must have room for that much. The derived constants are
// left out because Read9 computes them again; the last argument is not used, as this type has no
// grids.
int16_t Write9(int16_t slot, uint8_t* out, uint8_t) {
  auto& pool = Projections().obliqueStereographic;
  int16_t code = CheckSlot(pool, slot, -1402, -1405);
  if (code < 0) return code;
  double p[5];
  HeadOf(pool[slot], p);
  WriteHead(out, p);
  return geocode::kOk;
}

int16_t Forward9(int16_t slot, const GeodeticPosition* in, GridPosition* out) {
  const StereographicSlot& t = Projections().obliqueStereographic[slot];
  const double chi = Chi(t.e, in->latitude), dl = WrapLongitude(in->longitude - t.lambda0);
  // At the origin chi = chi0 and dl = 0, so the denominator is 1 + sin^2 + cos^2 = 2 and a is half
  // the stored radius.
  const double a = t.radius / (1 + t.sinChi0 * std::sin(chi) + t.cosChi0 * std::cos(chi) * std::cos(dl));
  out->north = a * (t.cosChi0 * std::sin(chi) - t.sinChi0 * std::cos(chi) * std::cos(dl));
  out->east = a * std::cos(chi) * std::sin(dl);
  CopyHeights(*in, out);
  return geocode::kOk;
}

int16_t Inverse9(int16_t slot, const GridPosition* in, GeodeticPosition* out) {
  const StereographicSlot& t = Projections().obliqueStereographic[slot];
  const double x = in->east, y = in->north;
  const double rho = std::hypot(x, y);
  double chi, lambda;
  // The formulas below divide by rho, so a point at the origin takes the origin's own latitude and
  // longitude.
  if (rho >= 1e-15) {
    // Angular distance from the origin on the conformal sphere: a point at rho equal to the radius
    // lies 2 atan(1) = 90 degrees away.
    const double ce = 2 * std::atan(rho / t.radius);
    chi = std::asin(std::cos(ce) * t.sinChi0 + y * std::sin(ce) * t.cosChi0 / rho);
    const double d = rho * t.cosChi0 * std::cos(ce) - y * t.sinChi0 * std::sin(ce);
    lambda = std::atan(x * std::sin(ce) / d) + t.lambda0;
    // The arctangent covers only half the circle; a negative d means the other half. Turning by pi
    // toward zero keeps the sum within reach of the single wrap step in FinishInverse.
    if (d < 0) lambda += lambda >= 0 ? -kPi : kPi;
  } else {
    chi = t.chi0;
    lambda = t.lambda0;
  }
  double phi = chi;
  bool settled = false;
  for (int step = 0; step < 10; ++step) {
    const double s = std::sin(phi);
    // Solves the conformal latitude for phi by fixed-point iteration, starting from chi. Each step
    // shrinks the error by a factor of the order of e squared, so ellipsoids as flat as the
    // earth's need few steps.
    const double next = 2 * std::atan(std::tan(kPi / 4 + chi / 2) * std::pow((1 + t.e * s) / (1 - t.e * s), t.e / 2)) - kHalfPi;
    const bool done = std::fabs(next - phi) < 1e-15;
    phi = next;
    if (done) {
      settled = true;
      break;
    }
  }
  // A value that is not a number never passes the stop test and ends here too. The output record
  // has not been touched yet, whereas with -1404 it has already been filled.
  if (!settled) return -1403;
  CopyHeights(*in, out);
  return FinishInverse(phi, lambda, out, -1404);
}

// Scale is the projected radius of the parallel over its true one. At the origin the bracket is 2
// and the radius is 2 a k0 m0 / cosChi0, so the result is k0. The longitude difference needs no
// wrap, as only its cosine is used.
int16_t PointScale9(int16_t slot, const GeodeticPosition* in, double* k) {
  const StereographicSlot& t = Projections().obliqueStereographic[slot];
  const double chi = Chi(t.e, in->latitude);
  *k = t.radius * std::cos(chi) /
       ((1 + t.sinChi0 * std::sin(chi) + t.cosChi0 * std::cos(chi) * std::cos(in->longitude - t.lambda0)) * t.a *
        MFunction(t.e2, in->latitude));
  return geocode::kOk;
}

int16_t Type9() { return 9; }
// The address points into the live slot. Writing through it does not renew chi0, the radius or the
// other constants computed in Read9.
void* Parameter9(int16_t slot, int16_t number) { return HeadParameter(Projections().obliqueStereographic[slot], number); }

// ---- type 11 -------------------------------------------------------------------------------

int16_t Read11(int16_t system, const uint8_t* block, size_t remaining) {
  auto& pool = Projections().polarStereographic;
  const SystemSlot* s = SystemAt(system);
  int16_t i = FreeSlot(pool);
  if (i < 0) return -1601;
  BlockReader in{block, remaining, s->byteSwapped};
  double p[5];
  ReadHead(in, p);
  if (in.failed) return geocode::kBlockEnd;
  PolarStereographicSlot t{};
  FillHead(t, p, *s);
  // A southern origin is handled as its mirror image: latitude and longitude change sign here, and
  // the conversions flip their inputs and outputs to match. An origin latitude of 0 counts as
  // north.
  t.south = t.phi0 < 0 ? 1 : 0;
  t.phiC = t.south ? -t.phi0 : t.phi0;
  t.lambdaC = t.south ? -t.lambda0 : t.lambda0;
  t.inUse = 1;
  pool[i] = t;
  return i;
}

int16_t Release11(int16_t slot) {
  auto& pool = Projections().polarStereographic;
  int16_t code = CheckSlot(pool, slot, -1602, -1605);
  if (code < 0) return code;
  pool[slot] = PolarStereographicSlot{};
  return geocode::kOk;
}

int16_t Write11(int16_t slot, uint8_t* out, uint8_t) {
  auto& pool = Projections().polarStereographic;
  int16_t code = CheckSlot(pool, slot, -1602, -1605);
  if (code < 0) return code;
  double p[5];
  HeadOf(pool[slot], p);
  WriteHead(out, p);
  return geocode::kOk;
}

bool AtPole(const PolarStereographicSlot& t) { return NearPole(t.phiC); }

// Distance from the pole on the plane; phi must already be mirrored for a southern slot. With the
// origin at the pole, k0 sets the scale. Otherwise the origin latitude is the parallel of true
// scale and k0 takes no part.
double Rho11(const PolarStereographicSlot& t, double phi) {
  if (AtPole(t)) return 2 * t.a * t.k0 * TFunction(t.e, phi) / PoleFactor(t.e);
  return t.a * MFunction(t.e2, t.phiC) * TFunction(t.e, phi) / TFunction(t.e, t.phiC);
}

int16_t Forward11(int16_t slot, const GeodeticPosition* in, GridPosition* out) {
  const PolarStereographicSlot& t = Projections().polarStereographic[slot];
  // For a south polar slot with central meridian 0, latitude -80 and longitude 10 become 80 and
  // -10; flipping the results back gives east = rho sin 10 and north = rho cos 10. The northern
  // case has the same east but north = -rho cos 10.
  const double sign = t.south ? -1 : 1;
  const double phi = sign * in->latitude, lambda = sign * in->longitude;
  const double rho = Rho11(t, phi), dl = WrapLongitude(lambda - t.lambdaC);
  out->east = sign * rho * std::sin(dl);
  out->north = sign * -rho * std::cos(dl);
  CopyHeights(*in, out);
  return geocode::kOk;
}

int16_t Inverse11(int16_t slot, const GridPosition* in, GeodeticPosition* out) {
  const PolarStereographicSlot& t = Projections().polarStereographic[slot];
  const double sign = t.south ? -1 : 1;
  const double x = sign * in->east, y = sign * in->north;
  const double rho = std::hypot(x, y);
  // Undoes Rho11 branch by branch, so a change to either formula there has to be matched here.
  const double tt = AtPole(t) ? rho * PoleFactor(t.e) / (2 * t.a * t.k0)
                              : rho * TFunction(t.e, t.phiC) / (t.a * MFunction(t.e2, t.phiC));
  // The spherical answer is the starting value. At the pole itself tt is 0, both this and the
  // first step give pi/2, and the loop settles at once.
  double phi = kHalfPi - 2 * std::atan(tt);
  bool settled = false;
  for (int step = 0; step < 10; ++step) {
    const double s = std::sin(phi);
    const double next = kHalfPi - 2 * std::atan(tt * std::pow((1 - t.e * s) / (1 + t.e * s), t.e / 2));
    const bool done = std::fabs(next - phi) < 1e-15;
    phi = next;
    if (done) {
      settled = true;
      break;
    }
  }
  if (!settled) return -1603;
  double lambda;
  // North is -rho cos(dl), hence the minus sign in the quotient. When y is practically zero the
  // quotient is avoided and the sign of x alone picks a quarter turn either way; the pole itself
  // gets lambdaC + pi/2.
  if (std::fabs(y) >= 1e-15) lambda = std::atan(-x / y) + t.lambdaC;
  else lambda = x < 0 ? t.lambdaC - kHalfPi : t.lambdaC + kHalfPi;
  if (y > 0) lambda += kPi;
  CopyHeights(*in, out);
  return FinishInverse(sign * phi, sign * lambda, out, -1604);
}

int16_t PointScale11(int16_t slot, const GeodeticPosition* in, double* k) {
  const PolarStereographicSlot& t = Projections().polarStereographic[slot];
  // Only the latitude is mirrored, because the polar scale does not depend on longitude. With the
  // origin away from the pole, the scale at the origin latitude comes out as 1.
  const double phi = t.south ? -in->latitude : in->latitude;
  *k = Rho11(t, phi) / (t.a * MFunction(t.e2, phi));
  return geocode::kOk;
}

int16_t Type11() { return 11; }
// The five head parameters and the south flag, which Parameter11 answers as number 5.
int16_t Six() { return 6; }

void* Parameter11(int16_t slot, int16_t number) {
  PolarStereographicSlot& t = Projections().polarStereographic[slot];
  return number == 5 ? static_cast<void*>(&t.south) : HeadParameter(t, number);
}

// ---- type 18 -------------------------------------------------------------------------------

int16_t Read18(int16_t system, const uint8_t* block, size_t remaining) {
  auto& pool = Projections().doubleStereographic;
  const SystemSlot* s = SystemAt(system);
  int16_t i = FreeSlot(pool);
  if (i < 0) return -3101;
  BlockReader in{block, remaining, s->byteSwapped};
  double p[5];
  ReadHead(in, p);
  if (in.failed) return geocode::kBlockEnd;
  DoubleStereographicSlot t{};
  FillHead(t, p, *s);
  const double s0 = std::sin(t.phi0), c0 = std::cos(t.phi0), w = 1 - t.e2 * s0 * s0;
  // Radius of the Gauss sphere: the geometric mean of the meridian and prime vertical radii of
  // curvature at the origin.
  t.r = std::sqrt(t.a * (1 - t.e2) / std::pow(w, 1.5) * (t.a / std::sqrt(w)));
  // Exponent of the mapping to the sphere, also the factor on longitudes. It is never below 1 for
  // an oblate ellipsoid, which keeps s0 / n inside the range of asin. For e = 0 it is 1, the
  // radius is a and chi0 is phi0.
  t.n = std::sqrt(1 + t.e2 * c0 * c0 * c0 * c0 / (1 - t.e2));
  t.chi0 = std::asin(s0 / t.n);
  t.nLambda0 = t.n * t.lambda0;
  t.sinChi0 = std::sin(t.chi0);
  t.cosChi0 = std::cos(t.chi0);
  // Chosen so that Sphere18 sends phi0 exactly to chi0, up to rounding; the power expression must
  // stay the same as the one there.
  t.c = std::tan(kPi / 4 + t.chi0 / 2) /
        std::pow(std::tan(kPi / 4 + t.phi0 / 2) * std::pow((1 - t.e * s0) / (1 + t.e * s0), t.e / 2), t.n);
  t.inUse = 1;
  pool[i] = t;
  return i;
}

int16_t Release18(int16_t slot) {
  auto& pool = Projections().doubleStereographic;
  int16_t code = CheckSlot(pool, slot, -3103, -3104);
  if (code < 0) return code;
  pool[slot] = DoubleStereographicSlot{};
  return geocode::kOk;
}

int16_t Write18(int16_t slot, uint8_t* out, uint8_t) {
  auto& pool = Projections().doubleStereographic;
  int16_t code = CheckSlot(pool, slot, -3103, -3104);
  if (code < 0) return code;
  double p[5];
  HeadOf(pool[slot], p);
  WriteHead(out, p);
  return geocode::kOk;
}

// Conformal-sphere latitude, sphere longitude difference and the denominator B.
void Sphere18(const DoubleStereographicSlot& t, const GeodeticPosition& p, double* chi, double* l, double* b) {
  const double s = std::sin(p.latitude);
  const double k = std::tan(kPi / 4 + p.latitude / 2) * std::pow((1 - t.e * s) / (1 + t.e * s), t.e / 2);
  *chi = 2 * std::atan(t.c * std::pow(k, t.n)) - kHalfPi;
  *l = t.n * p.longitude - t.nLambda0;
  *b = 1 + t.sinChi0 * std::sin(*chi) + t.cosChi0 * std::cos(*chi) * std::cos(*l);
}

int16_t Forward18(int16_t slot, const GeodeticPosition* in, GridPosition* out) {
  const DoubleStereographicSlot& t = Projections().doubleStereographic[slot];
  double chi, l, b;
  Sphere18(t, *in, &chi, &l, &b);
  // At the origin l is 0 and chi is chi0, so b is 2 and both coordinates are 0.
  out->east = t.k0 * 2 * t.r * std::cos(chi) * std::sin(l) / b;
  out->north = t.k0 * 2 * t.r * (std::sin(chi) * t.cosChi0 - std::cos(chi) * t.sinChi0 * std::cos(l)) / b;
  CopyHeights(*in, out);
  return geocode::kOk;
}

int16_t Inverse18(int16_t slot, const GridPosition* in, GeodeticPosition* out) {
  const DoubleStereographicSlot& t = Projections().doubleStereographic[slot];
  const double x = in->east / t.k0, y = in->north / t.k0;
  const double rho = std::hypot(x, y);
  // Done before anything else so that the early return at the origin also carries the heights. A
  // failed iteration therefore leaves the heights written but not the position.
  CopyHeights(*in, out);
  if (rho == 0.0) return FinishInverse(t.phi0, t.lambda0, out, -3102);  // the origin: 0/0 below
  const double cc = 2 * std::atan(rho / (2 * t.r));
  const double chi = std::asin(std::cos(cc) * t.sinChi0 + y * std::sin(cc) * t.cosChi0 / rho);
  const double l = std::asin(x * std::sin(cc) / (rho * std::cos(chi)));
  const double lambda = (l + t.nLambda0) / t.n;
  // The value that c k^n takes in Sphere18 at the wanted latitude; the Newton steps below solve
  // for the phi that reaches it.
  const double d = std::tan(chi / 2 + kPi / 4);
  double phi = chi;
  bool settled = false;
  for (int step = 0; step < 20; ++step) {
    const double s = std::sin(phi), g = phi / 2 + kPi / 4;
    const double f = std::pow((1 - t.e * s) / (1 + t.e * s), t.e / 2);
    const double k = std::tan(g) * f;
    // The divisor is the derivative of c k^n with respect to phi. Its bracket has one term from
    // the tangent and one from the eccentricity factor f, which depends on phi as well.
    const double next = phi - (t.c * std::pow(k, t.n) - d) /
                                  (t.n * t.c * std::pow(k, t.n - 1) * f *
                                   (1 / (2 * std::cos(g) * std::cos(g)) - std::tan(g) * t.e2 * std::cos(phi) / (1 - t.e2 * s * s)));
    // Stops before a non-finite value can enter phi; settled is still false, so the no-convergence
    // code is returned.
    if (!std::isfinite(next)) break;
    const double change = std::fabs(next - phi);
    phi = next;
    // The tolerance is relative, about 8e-16 at phi = 0.9. It shrinks to nothing near the equator,
    // where the absolute bound takes over.
    if (change < 1e-20 || change <= 4 * std::numeric_limits<double>::epsilon() * std::fabs(phi)) {
      settled = true;
      break;
    }
  }
  if (!settled) return geocode::kDoubleStereographicNoConvergence;
  return FinishInverse(phi, lambda, out, -3102);
}

int16_t PointScale18(int16_t slot, const GeodeticPosition* in, double* k) {
  const DoubleStereographicSlot& t = Projections().doubleStereographic[slot];
  double chi, l, b;
  Sphere18(t, *in, &chi, &l, &b);
  const double s = std::sin(in->latitude);
  // Radius of curvature in the prime vertical; times cos(latitude) it is the true radius of the
  // parallel. At the origin n r cos(chi0) equals that radius and b is 2, so the scale there is k0.
  const double nu = t.a / std::sqrt(1 - t.e2 * s * s);
  *k = 2 * t.k0 * t.n * t.r * std::cos(chi) / (b * nu * std::cos(in->latitude));
  return geocode::kOk;
}

int16_t Type18() { return 18; }
void* Parameter18(int16_t slot, int16_t number) { return HeadParameter(Projections().doubleStereographic[slot], number); }

}  // namespace

// A const object at namespace scope has internal linkage by default; the extern declaration before
// the definition lets other source files refer to the table.
extern const ProjectionOps kObliqueStereographicOps;
const ProjectionOps kObliqueStereographicOps = {Read9,       Release9, Write9, Forward9,   Inverse9,
                                                PointScale9, Type9,    FiveParameters,   Parameter9, HeadBlockSize};
extern const ProjectionOps kPolarStereographicOps;
// The sixth parameter adds nothing to the block: the south flag is derived again from the sign of
// phi0 on reading, so the head size still holds.
const ProjectionOps kPolarStereographicOps = {Read11,       Release11, Write11, Forward11,   Inverse11,
                                              PointScale11, Type11,    Six,     Parameter11, HeadBlockSize};
extern const ProjectionOps kDoubleStereographicOps;
const ProjectionOps kDoubleStereographicOps = {Read18,       Release18, Write18, Forward18,   Inverse18,
                                               PointScale18, Type18,    FiveParameters,    Parameter18, HeadBlockSize};

}  // namespace geodetic
