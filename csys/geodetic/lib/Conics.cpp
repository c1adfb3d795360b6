// Conic projections: Albers equal-area (type 1) and Lambert conformal conic with one or two
// standard parallels (type 4).
//
// read_block refuses parameters that leave the cone constant, the origin radius or (Lambert) F
// not finite (-606, -906). A forward or point scale whose result is not finite (Lambert at the
// pole away from the apex, an Albers point with C - n q(phi) < 0) answers -607 or -907.

#include <cmath>

#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/Projections.h"

namespace geodetic {

namespace {

// The q of the equal-area formulas, (1 - e2)[s / (1 - e2 s^2) - ln((1 - e s) / (1 + e s)) / (2e)].
// It divides by e, so e = 0 gives NaN, which Read1 turns into -606.
double Q(double e, double e2, double phi) {
  const double s = std::sin(phi);
  return (1 - e2) * (s / (1 - e2 * s * s) - (1 / (2 * e)) * std::log((1 - e * s) / (1 + e * s)));
}

// Radius of the parallel at phi divided by the semi-major axis; CosBeta reaches the same ratio
// through the reduced latitude.
double M(double e2, double phi) {
  const double s = std::sin(phi);
  return std::cos(phi) / std::sqrt(1 - e2 * s * s);
}

// Isometric latitude. Differences of it become ratios of cone radii once multiplied by n and put
// through exp.
double Psi(double e, double phi) {
  const double s = std::sin(phi);
  return Atanh(s) - e * Atanh(e * s);
}

// Cosine of the reduced latitude, from tan(beta) = (b / a) tan(phi); a times it is the radius of
// the parallel.
double CosBeta(double a, double b, double phi) { return std::cos(std::atan((b / a) * std::tan(phi))); }

bool Finite(double v) { return std::isfinite(v); }

// ---- type 1: Albers ------------------------------------------------------------------------

int16_t Read1(int16_t system, const uint8_t* block, size_t remaining) {
  auto& pool = Projections().albers;
  const SystemSlot* s = SystemAt(system);
  int16_t i = FreeSlot(pool);
  if (i < 0) return -601;
  BlockReader in{block, remaining, s->byteSwapped};
  double p[5];
  ReadHead(in, p);
  // Filled as a local copy, so a block that is refused leaves the pool slot untouched.
  AlbersSlot a{};
  a.phi1 = in.Double();
  a.phi2 = in.Double();
  if (in.failed) return geocode::kBlockEnd;
  a.phi0 = p[0];
  a.lambda0 = p[1];
  a.falseNorthing = p[2];
  a.falseEasting = p[3];
  a.scale = p[4];
  a.a = s->semiMajorAxis;
  a.e = s->eccentricity;
  a.e2 = s->eccentricitySquared;
  const double m1 = M(a.e2, a.phi1), m2 = M(a.e2, a.phi2);
  const double q0 = Q(a.e, a.e2, a.phi0), q1 = Q(a.e, a.e2, a.phi1), q2 = Q(a.e, a.e2, a.phi2);
  // Equal parallels give 0 / 0, and parallels symmetric about the equator give n = 0; the test
  // below refuses both with -606. n is negative for a cone that opens southward, and rho0 then
  // carries the same sign.
  a.n = (m1 * m1 - m2 * m2) / (q2 - q1);
  a.c = m1 * m1 + a.n * q1;
  a.rho0 = a.a * std::sqrt(a.c - a.n * q0) / a.n;
  if (!Finite(a.n) || a.n == 0.0 || !Finite(a.rho0)) return -606;
  a.inUse = 1;
  pool[i] = a;
  return i;
}

int16_t Release1(int16_t slot) {
  auto& pool = Projections().albers;
  int16_t code = CheckSlot(pool, slot, -602, -605);
  if (code < 0) return code;
  // Clears the derived values too; Read1 starts from an empty AlbersSlot and needs nothing from
  // the previous use.
  pool[slot] = AlbersSlot{};
  return geocode::kOk;
}

int16_t Write1(int16_t slot, uint8_t* out, uint8_t) {
  auto& pool = Projections().albers;
  int16_t code = CheckSlot(pool, slot, -602, -605);
  if (code < 0) return code;
  const AlbersSlot& a = pool[slot];
  const double p[5] = {a.phi0, a.lambda0, a.falseNorthing, a.falseEasting, a.scale};
  WriteHead(out, p);
  // The head takes the first 50 bytes, so the two parallels end the block at byte 66, the length
  // Size1 answers.
  WriteDouble(out + 50, a.phi1);
  WriteDouble(out + 58, a.phi2);
  return geocode::kOk;
}

int16_t Forward1(int16_t slot, const GeodeticPosition* in, GridPosition* out) {
  const AlbersSlot& a = Projections().albers[slot];
  // The longitude difference is wrapped before the multiplication: n is in general not a whole
  // number, so a spare turn would change the angle. From 179 to -179 degrees the difference must
  // count as 2, not -358.
  const double theta = a.n * WrapLongitude(in->longitude - a.lambda0);
  const double rho = a.a * std::sqrt(a.c - a.n * Q(a.e, a.e2, in->latitude)) / a.n;
  const double north = a.rho0 - rho * std::cos(theta), east = rho * std::sin(theta);
  // Tested before out is touched, so a failed conversion leaves the caller's position as it was.
  // The results are relative to the origin; the false northing and easting are not added here.
  if (!Finite(north) || !Finite(east)) return -607;
  out->north = north;
  out->east = east;
  CopyHeights(*in, out);
  return geocode::kOk;
}

int16_t Inverse1(int16_t slot, const GridPosition* in, GeodeticPosition* out) {
  // For n < 0, Forward1 has a negative rho, so both arguments change sign. On the central meridian
  // rho0 - north is then negative, and without the change theta would come out as pi instead of 0.
  const AlbersSlot& a = Projections().albers[slot];
  const double theta = a.n >= 0 ? std::atan2(in->east, a.rho0 - in->north)
                                 : std::atan2(-in->east, in->north - a.rho0);
  const double rho = std::hypot(in->east, a.rho0 - in->north);
  // Forward1's radius formula solved for q; rho enters squared, so the positive value from hypot
  // serves both signs of n.
  const double q = (a.c - rho * rho * a.n * a.n / (a.a * a.a)) / a.n;
  // On a sphere q = 2 sin(phi), which makes this exact there and a close start on an ellipsoid.
  double phi = std::asin(q / 2);
  bool settled = false;
  LatitudeSteps steps;
  // Newton's method on Q(phi) = q: the factor in front is (1 - e2) over the derivative of Q, and
  // the bracket is the remaining difference over (1 - e2). After 30 steps without settling the
  // answer is -603.
  for (int step = 0; step < 30; ++step) {
    const double s = std::sin(phi), w = 1 - a.e2 * s * s;
    const double next = phi + w * w / (2 * std::cos(phi)) *
                                  (q / (1 - a.e2) - s / w + (1 / (2 * a.e)) * std::log((1 - a.e * s) / (1 + a.e * s)));
    const bool done = steps.Settled(phi, next);
    phi = next;  // the newer, closer value
    if (done) {
      settled = true;
      break;
    }
  }
  if (!settled) return -603;
  CopyHeights(*in, out);
  return FinishInverse(phi, theta / a.n + a.lambda0, out, -604);
}

int16_t PointScale1(int16_t slot, const GeodeticPosition* in, double* k) {
  const AlbersSlot& a = Projections().albers[slot];
  const double rho = a.a * std::sqrt(a.c - a.n * Q(a.e, a.e2, in->latitude)) / a.n;
  // Scale along the parallel, the cone's arc over the ellipsoid's. At phi1 the root is sqrt(m1^2 +
  // n q1 - n q1) = m1, so the value is m1 / m1 = 1.
  const double value = rho * a.n / (a.a * M(a.e2, in->latitude));
  if (!Finite(value)) return -607;
  *k = value;
  return geocode::kOk;
}

int16_t Type1() { return 1; }
int16_t Six() { return 6; }

// Gives a pointer into the live slot, or null outside 0 to 5. Writing through it does not
// recompute n, c and rho0, which only Read1 derives.
void* Parameter1(int16_t slot, int16_t number) {
  AlbersSlot& a = Projections().albers[slot];
  double* fields[] = {&a.phi0, &a.lambda0, &a.falseNorthing, &a.falseEasting, &a.phi1, &a.phi2};
  return number >= 0 && number < 6 ? fields[number] : nullptr;
}

int64_t Size1(int16_t, uint8_t) { return 66; }

// ---- type 4: Lambert conformal conic -------------------------------------------------------

int16_t Read4(int16_t system, const uint8_t* block, size_t remaining) {
  auto& pool = Projections().lambert;
  const SystemSlot* s = SystemAt(system);
  int16_t i = FreeSlot(pool);
  if (i < 0) return -901;
  BlockReader in{block, remaining, s->byteSwapped};
  double p[5];
  ReadHead(in, p);
  LambertSlot l = pool[i];  // a variant-1 block leaves phi1 and phi2 as they were
  l.variant = in.Byte();
  // The variant byte decides the block's length: variant 1 stops after it, any other value is
  // followed by two parallels.
  if (l.variant != 1) {
    l.phi1 = in.Double();
    l.phi2 = in.Double();
  }
  if (in.failed) return geocode::kBlockEnd;
  l.phi0 = p[0];
  l.lambda0 = p[1];
  l.falseNorthing = p[2];
  l.falseEasting = p[3];
  l.k0 = p[4];
  l.a = s->semiMajorAxis;
  l.b = s->semiMinorAxis;
  l.e = s->eccentricity;
  if (l.variant == 1) {
    // One parallel, at phi0, where the scale is k0. With phi0 = 0, n is 0 and the cone has no
    // finite radius, so -906 follows.
    l.n = std::sin(l.phi0);
    l.rho0 = l.k0 * l.a * CosBeta(l.a, l.b, l.phi0) / l.n;
    l.f = std::exp(l.n * Psi(l.e, l.phi0));
  } else {
    const double m1 = l.a * CosBeta(l.a, l.b, l.phi1), m2 = l.a * CosBeta(l.a, l.b, l.phi2);
    // Chosen so that the scale is the same at phi1 and phi2. Equal parallels give 0 / 0, which is
    // refused below.
    l.n = (std::log(m1) - std::log(m2)) / (Psi(l.e, l.phi2) - Psi(l.e, l.phi1));
    // Normalises the radius: with this f, R4 is exactly the ratio to rho0 and equals 1 at phi0.
    l.f = std::exp(l.n * Psi(l.e, l.phi0));
    l.rho0 = m1 * std::exp(l.n * Psi(l.e, l.phi1)) / (l.n * l.f);
  }
  if (!Finite(l.n) || l.n == 0.0 || !Finite(l.rho0) || !Finite(l.f)) return -906;
  l.inUse = 1;
  pool[i] = l;
  return i;
}

int16_t Release4(int16_t slot) {
  auto& pool = Projections().lambert;
  int16_t code = CheckSlot(pool, slot, -902, -905);
  if (code < 0) return code;
  // Only the flag is cleared, because Read4 starts from the slot's old contents and a variant-1
  // block keeps their phi1 and phi2.
  pool[slot].inUse = 0;
  return geocode::kOk;
}

int16_t Write4(int16_t slot, uint8_t* out, uint8_t) {
  auto& pool = Projections().lambert;
  int16_t code = CheckSlot(pool, slot, -902, -905);
  if (code < 0) return code;
  const LambertSlot& l = pool[slot];
  const double p[5] = {l.phi0, l.lambda0, l.falseNorthing, l.falseEasting, l.k0};
  WriteHead(out, p);
  out[50] = l.variant;
  if (l.variant != 1) {
    WriteDouble(out + 51, l.phi1);
    WriteDouble(out + 59, l.phi2);
  }
  return geocode::kOk;
}

// Cone radius at phi as a fraction of rho0, exp(n (Psi(phi0) - Psi(phi))). Both branches are the
// same function, computed in a different order.
double R4(const LambertSlot& l, double phi) {
  const double e = std::exp(l.n * Psi(l.e, phi));
  return l.variant == 1 ? std::exp(-l.n * Psi(l.e, phi)) * l.f : l.f / e;
}

int16_t Forward4(int16_t slot, const GeodeticPosition* in, GridPosition* out) {
  const LambertSlot& l = Projections().lambert[slot];
  const double theta = l.n * WrapLongitude(in->longitude - l.lambda0);
  const double r = R4(l, in->latitude);
  // At phi0 on the central meridian r = 1 and theta = 0, so the origin maps to north 0, east 0.
  // rho0 has the sign of n, which lets one formula serve cones opening either way.
  const double north = l.rho0 * (1 - r * std::cos(theta)), east = l.rho0 * r * std::sin(theta);
  if (!Finite(north) || !Finite(east)) return -907;
  out->north = north;
  out->east = east;
  CopyHeights(*in, out);
  return geocode::kOk;
}

int16_t Inverse4(int16_t slot, const GridPosition* in, GeodeticPosition* out) {
  const LambertSlot& l = Projections().lambert[slot];
  const double d = l.rho0 - in->north;
  // East and d both carry the sign of rho0, so it cancels in the quotient and no branch on n is
  // needed.
  const double theta = std::atan(in->east / d);
  out->longitude = theta / l.n + l.lambda0;
  // cos(theta) rho0 / d is 1 / r, so the base is exp(n Psi(phi)) and the root leaves w =
  // exp(Psi(phi)).
  const double w = std::pow(std::cos(theta) * l.rho0 * l.f / d, 1 / l.n);
  double x = 2 * std::atan(w), t = w;
  bool settled = false;
  for (int step = 0; step < 10; ++step) {
    // x stands for phi + pi/2, so -cos(x) is sin(phi). The factor takes the eccentric term out of
    // Psi and leaves t = tan(x / 2).
    t = w * std::exp(l.e * Atanh(-l.e * std::cos(x)));
    const double next = 2 * std::atan(t);
    const bool done = std::fabs(next - x) < 1e-15;
    x = next;
    if (done) {
      settled = true;
      break;
    }
  }
  if (!settled) return -903;
  CopyHeights(*in, out);
  // phi = x - pi/2, taken as 2 atan((t - 1) / (t + 1)): the difference would keep only the
  // resolution of x near pi (4e-16 rad), which shows where a metre on the grid is differenced
  // (grid convergence). The newer iterate is used: the step contracts by about e^2.
  return FinishInverse(2 * std::atan((t - 1) / (t + 1)), theta / l.n + l.lambda0, out, -904);
}

int16_t PointScale4(int16_t slot, const GeodeticPosition* in, double* k) {
  const LambertSlot& l = Projections().lambert[slot];
  const double phi = in->latitude;
  double value;
  if (l.variant == 1) {
    // At phi0 the two cosines cancel and R4 is 1, which leaves k0.
    value = l.k0 * CosBeta(l.a, l.b, l.phi0) * R4(l, phi) / CosBeta(l.a, l.b, phi);
  } else {
    // At phi1 numerator and denominator are equal, so the scale is 1; k0 does not enter with two
    // parallels.
    value = CosBeta(l.a, l.b, l.phi1) * std::exp(l.n * Psi(l.e, l.phi1)) /
            (CosBeta(l.a, l.b, phi) * std::exp(l.n * Psi(l.e, phi)));
  }
  if (!Finite(value)) return -907;
  *k = value;
  return geocode::kOk;
}

int16_t Type4() { return 4; }
int16_t Eight() { return 8; }

void* Parameter4(int16_t slot, int16_t number) {
  // As with Parameter1, a write through the pointer leaves n, f and rho0 as Read4 derived them.
  LambertSlot& l = Projections().lambert[slot];
  switch (number) {
    case 0: return &l.phi0;
    case 1: return &l.lambda0;
    case 2: return &l.falseNorthing;
    case 3: return &l.falseEasting;
    case 4: return &l.k0;
    case 5: return &l.variant;
    case 6: return &l.phi1;
    case 7: return &l.phi2;
    default: return nullptr;
  }
}

// 50 bytes of head and the variant make 51; two parallels of 8 bytes make 67. The slot must
// already be filled, since its variant decides.
int64_t Size4(int16_t slot, uint8_t) { return Projections().lambert[slot].variant == 1 ? 51 : 67; }

}  // namespace

// A const object at namespace scope is local to its source file unless declared extern first; this
// lets other files link to the table.
extern const ProjectionOps kAlbersOps;
// Initialised by position, so the functions must stay in the order of ProjectionOps' members.
const ProjectionOps kAlbersOps = {Read1,       Release1, Write1, Forward1,   Inverse1,
                                  PointScale1, Type1,    Six,    Parameter1, Size1};
extern const ProjectionOps kLambertOps;
const ProjectionOps kLambertOps = {Read4,       Release4, Write4, Forward4,   Inverse4,
                                   PointScale4, Type4,    Eight,  Parameter4, Size4};

}  // namespace geodetic
