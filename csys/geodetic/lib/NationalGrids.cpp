// Projections whose constants are fixed: type 3 (Krovak, an oblique conformal conic on a Gauss
// sphere, longitudes counted from Ferro inside the formulas), type 6 (the New Zealand Map Grid,
// complex polynomials) and type 12 (the RD polynomial grid). None keeps a pool: read_block
// answers slot 0 at once and every system of a type shares one set of values.

#include <cmath>
#include <cstring>

#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/Projections.h"

namespace geodetic {

namespace {

// Angles here are in radians; this factor turns the degree constants below into radians, and
// dividing by it gives the degree differences that the series scale.
constexpr double kDegree = kPi / 180.0;
constexpr double kArcSecond = 4.84813681109536e-6;  // radians

// The shared values, filled on first use so that a fresh context holds them.
FixedProjectionValues& Fixed() {
  // The arrays belong to the Projections() context, so writing through a parameter address affects
  // every system of that type.
  FixedProjectionValues& f = Projections().fixed;
  // Filling once matters: a refill on each call would overwrite values changed through a parameter
  // address.
  if (!f.ready) {
    // Each array holds origin latitude, origin longitude, false northing, false easting and scale.
    // The Krovak formulas below use their own constants, so this array feeds just Write3 and
    // Parameter3.
    const double krovak[5] = {1.042966852996137, 0.7417649320975901, 0.0, 0.0, 0.9999};
    const double newZealand[5] = {-0.7155849933176751, 3.01941960595019, 6023150.0, 2510000.0, 1.0};
    const double rd[5] = {0.9102967268933169, 0.09403203751960199, 463000.0, 155000.0, 0.9999079};
    std::memcpy(f.krovak, krovak, sizeof krovak);
    std::memcpy(f.newZealand, newZealand, sizeof newZealand);
    std::memcpy(f.rd, rd, sizeof rd);
    f.ready = true;
  }
  return f;
}

// The operations every fixed type shares.
int16_t ReadFixed(int16_t, const uint8_t*, size_t) { return 0; }
// There is no slot to free, and the shared values must stay for other systems of the type.
int16_t ReleaseFixed(int16_t) { return geocode::kOk; }

// Returns the live address, not a copy; a number outside 0 to 4 gives null.
void* FixedParameter(double (&values)[5], int16_t number) {
  return number >= 0 && number < 5 ? &values[number] : nullptr;
}

// ---- type 3: Krovak ------------------------------------------------------------------------

constexpr double kKrovakAlpha = 1.000597498372;
constexpr double kKrovakE = 0.0816968303;
constexpr double kKrovakK = 1.003419164;
// Cone radius where t is 78.5 degrees: kKrovakP is 84.25 degrees, which equals 78.5 / 2 + 45, so
// the tangents in KrovakRho cancel there.
constexpr double kKrovakRho0 = 1298039.0046;
constexpr double kKrovakN = 0.97992470462083;
// kKrovakAlpha times the axis longitude of 42.5 degrees from Ferro, so kKrovakG - v is zero on the
// axis and east becomes 0 there.
constexpr double kKrovakG = 0.7422081354324841;
constexpr double kKrovakUk = 1.042168563804743;
constexpr double kFerro = 0.3083415011856649;
constexpr double kKrovakP = 1.4704398948052226;

int16_t Write3(int16_t, uint8_t* out, uint8_t) {
  WriteHead(out, Fixed().krovak);
  return geocode::kOk;
}

// Steps 1 to 3 of the forward: sT, T and the cone angle theta; false at the pole of the cone.
bool KrovakCone(const GeodeticPosition& in, double* t, double* theta) {
  const double s = std::sin(in.latitude);
  // Conformal latitude on the Gauss sphere; the eccentricity factor is what keeps the mapping from
  // the ellipsoid conformal.
  const double u = 2 * (std::atan(kKrovakK * std::pow(std::tan(in.latitude / 2 + kPi / 4), kKrovakAlpha) *
                                  std::pow((1 - kKrovakE * s) / (1 + kKrovakE * s), kKrovakAlpha * kKrovakE / 2)) -
                        kPi / 4);
  // Input longitude counts from Greenwich, so Ferro's 17 degrees 40 minutes is added before
  // scaling to the sphere.
  const double v = kKrovakAlpha * (in.longitude + kFerro);
  const double sT = std::sin(kKrovakUk) * std::sin(u) + std::cos(kKrovakUk) * std::cos(u) * std::cos(kKrovakG - v);
  // At the cone's pole cT is 0 and sD would divide by zero. Callers must check the result, since t
  // and theta are left unset.
  if (std::fabs(std::fabs(sT) - 1) < 1e-30) return false;
  const double cT = std::sqrt(1 - sT * sT);
  *t = std::fabs(cT) < 1e-10 ? kHalfPi : std::atan(sT / cT);
  // Sine rule on the sphere; the next line takes the arcsine through atan and shrinks the angle by
  // the cone constant.
  const double sD = std::cos(u) * std::sin(kKrovakG - v) / cT;
  *theta = kKrovakN * std::atan(sD / std::sqrt(1 - sD * sD));
  return true;
}

double KrovakRho(double t) {
  return kKrovakRho0 * std::pow(std::tan(kKrovakP), kKrovakN) / std::pow(std::tan(t / 2 + kPi / 4), kKrovakN);
}

int16_t Forward3(int16_t, const GeodeticPosition* in, GridPosition* out) {
  double t, theta;
  if (KrovakCone(*in, &t, &theta)) {
    const double rho = KrovakRho(t);
    // The cone formulas count south and west as positive; both signs are flipped to give north and
    // east. Inverse3 flips them back first.
    out->north = -rho * std::cos(theta);
    out->east = -rho * std::sin(theta);
  } else {
    out->north = 0;
    out->east = 0;
  }
  CopyHeights(*in, out);
  return geocode::kOk;
}

int16_t Inverse3(int16_t, const GridPosition* in, GeodeticPosition* out) {
  const double x = -in->north, y = -in->east;
  const double rho = std::sqrt(x * x + y * y);
  double phi, lambda;
  // At the apex the direction is undefined, so the cone pole's own position is returned: longitude
  // 42.5 degrees from Ferro, about 24.83 from Greenwich.
  if (rho < 1e-20) {
    phi = 1.042966852996137;
    lambda = 0.7417649320975901 - kFerro;
  } else {
    // Guards the division when x vanishes. The result is the flattened angle theta, which is
    // divided by kKrovakN below to get back the angle on the sphere.
    const double dPrime = std::fabs(x) < 1e-20 ? kHalfPi : std::atan(y / x);
    // Solves KrovakRho for t; the exponent is 1 / kKrovakN. With rho equal to kKrovakRho0 it gives
    // 2 * 84.25 - 90 = 78.5 degrees.
    const double t = 2 * std::atan(std::pow(kKrovakRho0 / rho, 1.0204865693310534) * std::tan(kKrovakP)) - kHalfPi;
    const double d = dPrime / kKrovakN;
    // Turns the oblique system back to the sphere's own pole; 0.52862776 is a quarter turn minus
    // kKrovakUk, so the two must change together.
    const double sU = std::sin(t) * std::cos(0.5286277629901536) - std::cos(d) * std::cos(t) * std::sin(0.5286277629901536);
    const double u = std::atan(sU / std::sqrt(1 - sU * sU));
    const double sV = std::cos(t) * std::sin(d) / std::cos(u);
    const double dV = std::atan(sV / std::sqrt(1 - sV * sV));
    // Distance from the series centre in units of 10000 arc seconds: one degree is 3600 seconds,
    // or 0.36. At w = 0 the latitude is exactly 49.5 degrees, and the polynomial replaces an
    // iteration.
    const double w = (u / kDegree - 49.45995729166667) * 0.36;
    const double w2 = w * w, w3 = w2 * w, w4 = w3 * w, w5 = w4 * w;
    phi = 49.5 * kDegree +
          (10014.16023 * w - 2.4130973 * w2 + 0.0128873 * w3 + 0.0025186 * w4 - 2.5e-6 * w5) * kArcSecond;
    // dV is subtracted because KrovakCone measures the angle as kKrovakG - v.
    lambda = (kKrovakG - dV) / 1.0005974983 - kFerro;
  }
  CopyHeights(*in, out);
  return FinishInverse(phi, lambda, out, -801);
}

// Cone constant times radius over the radius of the sphere's parallel at t. At t = 78.5 degrees
// this gives about 0.9999, the value also used at the cone pole.
int16_t PointScale3(int16_t, const GeodeticPosition* in, double* k) {
  double t, theta;
  if (!KrovakCone(*in, &t, &theta)) {
    *k = 0.9999;
    return geocode::kOk;
  }
  *k = std::sin(78.5 * kDegree) * KrovakRho(t) / (std::cos(t) * 6380703.6105);
  return geocode::kOk;
}

int16_t Type3() { return 3; }
void* Parameter3(int16_t, int16_t number) { return FixedParameter(Fixed().krovak, number); }

// ---- type 6: New Zealand Map Grid ----------------------------------------------------------

struct Complex {
  double re, im;
};

Complex operator+(Complex u, Complex v) { return {u.re + v.re, u.im + v.im}; }
Complex operator*(Complex u, Complex v) { return {u.re * v.re - u.im * v.im, u.re * v.im + u.im * v.re}; }
Complex operator*(Complex u, double k) { return {u.re * k, u.im * k}; }
// Multiplies by the conjugate of v, so v must not be zero. Inverse6 divides by a sum that is about
// 0.7558 near the origin.
Complex operator/(Complex u, Complex v) {
  const double d = v.re * v.re + v.im * v.im;
  return {(u.re * v.re + u.im * v.im) / d, (u.im * v.re - u.re * v.im) / d};
}

constexpr double kNzA = 6378388.0;
constexpr double kNzSeriesA[10] = {0.6399175073, -0.1358797613, 0.063294409, -0.02526853, 0.0117879,
                                   -0.0055161,   0.0026906,     -0.001333,   0.00067,     -0.00034};
constexpr Complex kNzB[6] = {{0.7557853228, 0},           {0.249204646, 0.003371507}, {-0.001541739, 0.04105856},
                             {-0.10162907, 0.01727609},   {-0.26623489, -0.36249218}, {-0.6870983, -1.1651967}};
constexpr Complex kNzC[6] = {{1.3231270439, 0},          {-0.577245789, -0.007809598}, {0.508307513, -0.112208952},
                             {-0.15094762, 0.18200602},  {1.01418179, 1.64497696},     {1.9660549, 2.5127645}};
constexpr double kNzD[9] = {1.5627014243, 0.5185406398, -0.03333098, -0.1052906, -0.0368594,
                            0.007317,     0.0122,       0.00394,     -0.0013};

int16_t Write6(int16_t, uint8_t* out, uint8_t) {
  WriteHead(out, Fixed().newZealand);
  return geocode::kOk;
}

int16_t Forward6(int16_t, const GeodeticPosition* in, GridPosition* out) {
  const double* origin = Fixed().newZealand;
  // Latitude difference in units of 100000 arc seconds: one degree gives 0.036.
  const double d = (in->latitude - origin[0]) / kDegree * 0.036;
  double dPsi = 0, power = 1;
  for (double a : kNzSeriesA) {
    power *= d;
    dPsi += a * power;
  }
  // Real part is the isometric latitude difference, imaginary part the longitude difference in
  // radians.
  const Complex zeta{dPsi, in->longitude - origin[1]};
  Complex z{0, 0}, zetaPower{1, 0};
  // No constant term, so the origin maps to exactly 0, 0; the false northing and easting are not
  // added here.
  for (const Complex& b : kNzB) {
    zetaPower = zetaPower * zeta;
    z = z + b * zetaPower;
  }
  out->north = kNzA * z.re;
  out->east = kNzA * z.im;
  CopyHeights(*in, out);
  return geocode::kOk;
}

int16_t Inverse6(int16_t, const GridPosition* in, GeodeticPosition* out) {
  const double* origin = Fixed().newZealand;
  const Complex z{in->north / kNzA, in->east / kNzA};
  Complex zeta{0, 0}, zPower{1, 0};
  // This series gives a first estimate; the rounds below refine it against kNzB, the polynomial
  // Forward6 uses.
  for (const Complex& c : kNzC) {
    zPower = zPower * z;
    zeta = zeta + c * zPower;
  }
  // Newton's method on the kNzB polynomial, rearranged so that each round yields the new zeta
  // directly instead of a correction.
  for (int round = 0; round < 2; ++round) {
    Complex numerator = z, denominator{0, 0}, power{1, 0};  // power = zeta^(i-1)
    for (int i = 1; i <= 6; ++i) {
      denominator = denominator + kNzB[i - 1] * power * static_cast<double>(i);
      // Order matters: the denominator needs zeta^(i-1), the numerator zeta^i. The first term adds
      // nothing to the numerator because its factor i - 1 is 0.
      power = power * zeta;
      if (i >= 2) numerator = numerator + kNzB[i - 1] * power * static_cast<double>(i - 1);
    }
    zeta = numerator / denominator;
  }
  double sum = 0, power = 1;
  for (double dd : kNzD) {
    power *= zeta.re;
    sum += dd * power;
  }
  CopyHeights(*in, out);
  // The factor is 100000 arc seconds in radians, undoing the scaling of d in Forward6.
  return FinishInverse(origin[0] + 0.484813681 * sum, origin[1] + zeta.im, out, -1101);
}

int16_t PointScale6(int16_t, const GeodeticPosition*, double* k) {
  *k = 1.0;
  return geocode::kOk;
}

int16_t Type6() { return 6; }
void* Parameter6(int16_t, int16_t number) { return FixedParameter(Fixed().newZealand, number); }

// ---- type 12: RD polynomial ----------------------------------------------------------------

int16_t Write12(int16_t, uint8_t* out, uint8_t) {
  WriteHead(out, Fixed().rd);
  return geocode::kOk;
}

int16_t Forward12(int16_t, const GeodeticPosition* in, GridPosition* out) {
  const double* origin = Fixed().rd;
  // Both differences are in units of 10000 arc seconds, so one degree is 0.36. With p = 0 and q =
  // 0.36, east comes to about 68422.6 m.
  const double p = (in->latitude - origin[0]) / kDegree * 0.36, q = (in->longitude - origin[1]) / kDegree * 0.36;
  const double p2 = p * p, p3 = p2 * p, p4 = p3 * p, q2 = q * q, q3 = q2 * q, q4 = q3 * q, q5 = q4 * q;
  // East has odd powers of q and north even ones, so points mirrored across the origin meridian
  // get opposite east and equal north.
  out->east = 190066.98903 * q - 11830.85831 * p * q - 114.19754 * p2 * q - 32.3836 * q3 - 2.34078 * p3 * q -
              0.60639 * p * q3 + 0.15774 * p2 * q3 - 0.04158 * p4 * q - 0.00661 * q5;
  out->north = 309020.3181 * p + 3638.36193 * q2 + 72.97141 * p2 - 157.95222 * p * q2 + 59.79734 * p3 -
               6.43481 * p2 * q2 + 0.09351 * q4 - 0.07379 * p3 * q2 - 0.03444 * p4 - 0.05419 * p * q4;
  CopyHeights(*in, out);
  return geocode::kOk;
}

int16_t Inverse12(int16_t, const GridPosition* in, GeodeticPosition* out) {
  const double* origin = Fixed().rd;
  // Units of 100 km, which the coefficients expect; offsets must already be removed, as Forward12
  // does not add them.
  const double x = in->east / 100000, y = in->north / 100000;
  const double x2 = x * x, x3 = x2 * x, x4 = x3 * x, x5 = x4 * x;
  const double y2 = y * y, y3 = y2 * y, y4 = y3 * y, y5 = y4 * y;
  // A separately fitted polynomial, not an algebraic inverse of Forward12: a round trip agrees to
  // the precision of the fit, and changing one set of coefficients calls for changing the other.
  const double phi = origin[0] + kArcSecond * (3236.0331637 * y - 32.5915821 * x2 - 0.2472814 * y2 -
                                               0.8501341 * x2 * y - 0.0655238 * y3 - 0.0171137 * x2 * y2 +
                                               0.0052771 * x4 - 0.0003859 * x2 * y3 + 0.0003314 * x4 * y +
                                               3.71e-5 * y4 + 1.43e-5 * x4 * y2 - 9e-6 * x2 * y4);
  const double lambda = origin[1] + kArcSecond * (5261.3028966 * x + 105.9780241 * x * y + 2.4576469 * x * y2 -
                                                  0.8192156 * x3 - 5.60092e-2 * x3 * y + 5.60089e-2 * x * y3 -
                                                  0.0025614 * x3 * y2 + 0.001277 * x * y4 + 0.0002574 * x5 -
                                                  9.73e-5 * x3 * y3 + 2.93e-5 * x5 * y + 2.91e-5 * x * y5);
  CopyHeights(*in, out);
  return FinishInverse(phi, lambda, out, -1701);
}

int16_t PointScale12(int16_t, const GeodeticPosition*, double* k) {
  *k = 0.9999079;
  return geocode::kOk;
}

int16_t Type12() { return 12; }
void* Parameter12(int16_t, int16_t number) { return FixedParameter(Fixed().rd, number); }

}  // namespace

// A namespace-scope const has internal linkage by default; this declaration lets other translation
// units link to the tables.
extern const ProjectionOps kKrovakOps, kNewZealandOps, kRdOps;
// Initialised by position, so the order must follow the members of ProjectionOps.
const ProjectionOps kKrovakOps = {ReadFixed,   ReleaseFixed, Write3,         Forward3,   Inverse3,
                                  PointScale3, Type3,        FiveParameters, Parameter3, HeadBlockSize};
const ProjectionOps kNewZealandOps = {ReadFixed,   ReleaseFixed, Write6,         Forward6,   Inverse6,
                                      PointScale6, Type6,        FiveParameters, Parameter6, HeadBlockSize};
const ProjectionOps kRdOps = {ReadFixed,    ReleaseFixed, Write12,        Forward12,   Inverse12,
                              PointScale12, Type12,       FiveParameters, Parameter12, HeadBlockSize};

}  // namespace geodetic
