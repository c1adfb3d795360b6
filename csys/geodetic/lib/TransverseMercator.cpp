// The transverse Mercator family: type 14 (free parameters), type 15 (the UK national grid: a
// fixed transverse Mercator and two shift grids) and type 16 (Denmark: UTM and the regional
// conversion polynomials).
//
// The projection is the eighth-order series in the longitude difference about the central
// meridian. The meridian arc b (J(beta0) - J(beta)), with J the integral of
// sqrt(1 + e'^2 sin^2 t) from the reduced latitude to the pole expanded to the fifth power of
// e'^2, is summed as a Fourier series by Clenshaw's recurrence; J(beta0) is computed once at
// read_block. The footpoint latitude is the rectifying latitude mu (the arc's fraction of the
// quarter meridian) plus a sine series in 2 mu, fitted once a slot is filled to the arc solved by
// Newton's steps; the inverse calls sine and cosine once, of mu, and turns them by the series'
// small angle. For ellipsoids flatter than |n| = 0.006, n = (a-b)/(a+b), the arc is solved per
// point instead (at most 11 steps; two from the rectifying start), the steps turning the sine and
// cosine of the reduced latitude by their own small angles, and the latitude comes from the
// reduced latitude by its series in n. The series are polynomials in cos 2 beta or cos 2 mu
// (Estrin's scheme); the inverse series' polynomials in tan^2 and ep2 cos^2 are evaluated by
// Horner's rule. The forward calls sine and cosine once: the reduced latitude comes from the
// latitude by the series in n the other way. Many points at once (TmForwardTogether, through
// GeodeticLibToGridBatch) go through the same series (TmSeries.h) two or four side by side, with a
// sine and cosine of its own (range-reduced, polynomial, within 1 ulp) in place of the calls.
// Range: the series holds 0.1 mm to about 5 degrees from the central meridian; beyond, its
// error grows fast, 0.36 mm at 6 degrees and 3.8 cm at 10, and it is not meant for more.
// Against the exact projection (measured in the tests): 1 um forward within 3 degrees of the
// central meridian, 0.5 mm within 6, 5 cm within 10.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/Projections.h"
#include "csys/geodetic/lib/TmSeries.h"

namespace geodetic {

ProjectionPools& Projections() { return Context().projections; }

void ReadHead(BlockReader& in, double (&p)[5]) {
  for (double& v : p) v = in.Double();
  in.Take(10);
  if (!in.failed) {
    in.at += 10;
    in.left -= 10;
  }
}

void WriteHead(uint8_t* out, const double (&p)[5]) {
  for (int i = 0; i < 5; ++i) WriteDouble(out + 8 * i, p[i]);
  std::memset(out + 40, 0, 10);
}

int64_t HeadBlockSize(int16_t, uint8_t) { return kProjectionHeadSize; }
int16_t FiveParameters() { return 5; }

bool LatitudeSteps::Settled(double previous, double next) {
  const double step = std::fabs(next - previous);
  const bool settled = step < 1e-15 || (step < 1e-13 && step >= m_lastStep);
  m_lastStep = step;
  return settled;
}

int16_t FinishInverse(double phi, double lambda, GeodeticPosition* out, int16_t latitudeCode) {
  out->latitude = phi;
  out->longitude = WrapLongitude(lambda);
  if (phi < -kHalfPi || phi > kHalfPi || std::isnan(phi)) return latitudeCode;
  return geocode::kOk;
}

namespace {

// Meridian-arc series constants of an ellipsoid with second eccentricity squared ep2.
void ArcConstants(TransverseMercatorSlot& t) {
  static constexpr double kBinomial[6] = {1.0, 0.5, -0.125, 0.0625, -5.0 / 128, 7.0 / 256};
  auto choose = [](int n, int k) {
    double r = 1;
    for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
    return r;
  };
  double a[6] = {};
  double power = 1.0;
  for (int k = 0; k <= 5; ++k) {
    const double ck = kBinomial[k] * power / std::pow(4.0, k);
    a[0] += ck * choose(2 * k, k);
    for (int j = 1; j <= k; ++j) a[j] += ck * 2.0 * ((j % 2) ? -1.0 : 1.0) * choose(2 * k, k - j);
    power *= t.ep2;
  }
  t.arcA0 = a[0];
  t.arcB[0] = 0;
  for (int j = 1; j <= 5; ++j) t.arcB[j] = a[j] / (2.0 * j);
}

// sum c[k] sin(2 k beta), k = 1..count, is sin 2 beta times sum c[k] U(k-1)(cos 2 beta), with U the
// Chebyshev polynomials of the second kind: the coefficients of that polynomial's powers.
void SineSeriesAsPowers(const double* c, int count, double* powers) {
  double previous[8] = {}, current[8] = {1.0};  // U(-1) = 0, U(0) = 1
  for (int i = 0; i < count; ++i) powers[i] = 0.0;
  for (int k = 1; k <= count; ++k) {
    for (int i = 0; i < count; ++i) powers[i] += c[k] * current[i];
    double next[8] = {};
    for (int i = 0; i + 1 < 8; ++i) next[i + 1] = 2.0 * current[i];
    for (int i = 0; i < 8; ++i) next[i] -= previous[i];
    std::memcpy(previous, current, sizeof current);
    std::memcpy(current, next, sizeof next);
  }
}

// Estrin's scheme: the powers' products are formed side by side rather than one after another.
double Powers5(const double* p, double x) {
  const double x2 = x * x;
  return (p[0] + p[1] * x) + x2 * ((p[2] + p[3] * x) + x2 * p[4]);
}

// J(beta) as ArcJ, from the polynomial form (the footpoint's steps).
double ArcJByPowers(const TransverseMercatorSlot& t, double beta, double sin2, double cos2) {
  return t.arcA0 * (kHalfPi - beta) - Powers5(t.arcP, cos2) * sin2;
}

double ArcJOfLatitude(const TransverseMercatorSlot& t, double phi) {
  const double s = std::sin(phi), c = std::cos(phi);
  return ArcJOfLatitude(t, phi, s, c, 1.0 / (1.0 - t.e2 * s * s));
}

// The latitude reached from phi0 by travelling n along the central meridian (north positive),
// with its sine, cosine and tangent.
struct Latitude {
  double phi, sin, cos, tan;
};

// The geodetic latitude of reduced latitude beta (|beta| <= pi/2) from sin 2 beta and cos 2 beta,
// or from the point (x, y) = (b cos beta, a sin beta).
double LatitudeOfReduced(const TransverseMercatorSlot& t, double beta, double sin2, double cos2, double y,
                         double x) {
  if (!t.latitudeSeries) return std::atan2(y, x);
  return beta + Powers7(t.latitudeP, cos2) * sin2;
}

Latitude FootpointBySteps(const TransverseMercatorSlot& t, double n) {
  const double target = t.j0 - n * t.invB;
  double beta = kHalfPi - target * t.invA0;
  // sin and cos of beta are carried along the steps: each step turns them by its own small angle
  // instead of calling the trigonometric functions again.
  // So is the reciprocal of the arc's slope, 1 / sqrt(1 + ep2 sin^2 beta): to first order in the
  // step, which leaves it off by about ep2 times the step's square, so that a step after one of
  // 1e-3 or less still lands within 1e-16.
  double sb = std::sin(beta), cb = std::cos(beta);
  double invSlope = 1.0 / std::sqrt(1.0 + t.ep2 * (sb * sb));
  for (int step = 0; step < 11; ++step) {
    const double sin2 = 2.0 * sb * cb, cos2 = (cb - sb) * (cb + sb);
    const double delta = (ArcJByPowers(t, beta, sin2, cos2) - target) * invSlope;
    beta += delta;
    if (std::fabs(delta) <= 1e-3) {
      invSlope *= 1.0 - t.ep2 * (sb * cb) * delta * (invSlope * invSlope);
      TurnSmall(sb, cb, delta);
    } else {
      if (std::fabs(delta) <= kSmallTurn) {
        TurnSmall(sb, cb, delta);
      } else {
        sb = std::sin(beta);
        cb = std::cos(beta);
      }
      invSlope = 1.0 / std::sqrt(1.0 + t.ep2 * (sb * sb));
    }
    // Newton's steps shrink quadratically here (by about ep2 times the square of the step): after
    // a step below 1e-7 the next would stay under 1e-16 radians.
    if (std::fabs(delta) <= 1e-7) break;
  }
  const double y = t.a * sb, x = t.b * cb;
  const double toUnit = 1.0 / std::sqrt(x * x + y * y);
  const double phi = std::fabs(beta) <= kHalfPi ? LatitudeOfReduced(t, beta, 2.0 * sb * cb, (cb - sb) * (cb + sb), y, x)
                                                : std::atan2(y, x);
  return {phi, y * toUnit, x * toUnit, y / x};
}

// The footpoint by the fitted series: one sine and cosine of the rectifying latitude, turned by
// the series' small angle (below 0.01 radians for the ellipsoids it is fitted to, |n| <= 0.006).
Latitude FootpointBySeries(const TransverseMercatorSlot& t, double n) {
  const double mu = t.mu0 + n * t.muPerMetre;
  double s = std::sin(mu), c = std::cos(mu);
  const double delta = Powers7(t.footP, (c - s) * (c + s)) * (2.0 * s * c);
  TurnSmall(s, c, delta);
  return {mu + delta, s, c, s / c};
}

Latitude Footpoint(const TransverseMercatorSlot& t, double n) {
  return t.footSeries ? FootpointBySeries(t, n) : FootpointBySteps(t, n);
}

// The geodetic latitude at rectifying latitude mu, solved to the last bit: Newton's steps on the
// arc from the full sine and cosine at each step.
double SolvedFootpoint(const TransverseMercatorSlot& t, double mu) {
  const double target = t.arcA0 * (kHalfPi - mu);
  double beta = mu;
  for (int step = 0; step < 20; ++step) {
    const double sb = std::sin(beta), cb = std::cos(beta);
    const double delta =
        (ArcJ(t, beta, 2.0 * sb * cb, (cb - sb) * (cb + sb)) - target) / std::sqrt(1.0 + t.ep2 * sb * sb);
    beta += delta;
    if (std::fabs(delta) < 1e-17) break;
  }
  return std::atan2(t.a * std::sin(beta), t.b * std::cos(beta));
}

// phi - mu is odd and of period pi in mu: its sine coefficients in 2 mu by the discrete sine
// transform of the solved footpoint at 15 latitudes, exact while the coefficients from the 16th
// on vanish (they fall as n^k). The series is kept where it meets the solved footpoint between
// those latitudes to 1e-15 radians.
void FitFootpoint(TransverseMercatorSlot& t) {
  t.footSeries = false;
  const double thirdFlattening = (t.a - t.b) / (t.a + t.b);
  if (!(std::fabs(thirdFlattening) <= 0.006)) return;
  constexpr int kSamples = 16;
  double f[kSamples] = {};
  for (int j = 1; j < kSamples; ++j) {
    const double mu = j * kHalfPi / kSamples;
    f[j] = SolvedFootpoint(t, mu) - mu;
  }
  double c[8] = {};
  for (int k = 1; k <= 7; ++k) {
    double sum = 0;
    for (int j = 1; j < kSamples; ++j) sum += f[j] * std::sin(k * j * kPi / kSamples);
    c[k] = sum * (2.0 / kSamples);
  }
  SineSeriesAsPowers(c, 7, t.footP);
  t.mu0 = kHalfPi - t.j0 * t.invA0;
  t.muPerMetre = t.invB * t.invA0;
  for (int j = 0; j < kSamples; ++j) {
    const double mu = (j + 0.5) * kHalfPi / kSamples;
    const double series = mu + Powers7(t.footP, std::cos(2 * mu)) * std::sin(2 * mu);
    if (!(std::fabs(series - SolvedFootpoint(t, mu)) <= 1e-15)) return;
  }
  t.footSeries = true;
}
}  // namespace

double TmMeridianArc(const TransverseMercatorSlot& t, double phi) {
  return t.b * (t.arcA0 * kHalfPi - ArcJOfLatitude(t, phi));
}

int16_t TmFill(int16_t slot, double phi0, double lambda0, double falseNorthing, double falseEasting,
               double k0, double a, double b) {
  TransverseMercatorSlot t{};
  t.phi0 = phi0;
  t.lambda0 = lambda0;
  t.falseNorthing = falseNorthing;
  t.falseEasting = falseEasting;
  t.k0 = k0;
  t.a = a;
  t.b = b;
  t.e2 = (a * a - b * b) / (a * a);
  t.ep2 = (a * a - b * b) / (b * b);
  ArcConstants(t);
  SineSeriesAsPowers(t.arcB, 5, t.arcP);
  t.invK0 = 1.0 / k0;
  t.invA = 1.0 / a;
  t.invB = 1.0 / b;
  t.invA0 = 1.0 / t.arcA0;
  t.invA2E = 1.0 / (a * a * (1.0 - t.e2));
  // The series of the latitude from the reduced latitude converges as n^k: used for ellipsoids
  // as flat as the earth's, where the terms after the seventh stay below 1e-20.
  const double thirdFlattening = (a - b) / (a + b);
  if (thirdFlattening >= 0.0 && thirdFlattening <= 0.004) {
    double c[8] = {};
    double power = 1.0;
    for (int k = 1; k <= 7; ++k) {
      power *= thirdFlattening;
      c[k] = power / k;
    }
    SineSeriesAsPowers(c, 7, t.latitudeP);
    // tan beta = (1 - n) / (1 + n) tan phi: beta = phi + sum (-n)^k / k sin 2k phi.
    for (int k = 1; k <= 7; k += 2) c[k] = -c[k];
    SineSeriesAsPowers(c, 7, t.reducedP);
    t.latitudeSeries = true;
  }
  t.j0 = ArcJOfLatitude(t, phi0);
  FitFootpoint(t);
  t.inUse = 1;
  Projections().transverseMercator[slot] = t;
  return slot;
}

int16_t TmForward(int16_t slot, const GeodeticPosition* in, GridPosition* out) {
  const TransverseMercatorSlot& tm = Projections().transverseMercator[slot];
  const double phi = in->latitude, dl = in->longitude - tm.lambda0;
  TmSeries(tm, phi, dl, std::sin(phi), std::cos(phi), out->north, out->east);
  CopyHeights(*in, out);
  return geocode::kOk;
}

bool TmConvertsTogether(int16_t slot) { return Projections().transverseMercator[slot].latitudeSeries; }

TmLanes TmWidestLanes() {
  static const TmLanes widest = [] {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    if (TmFourLanesBuilt() && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return TmLanes::kFour;
#endif
    return TmLanes::kTwo;
  }();
  return widest;
}

void TmSinCos(const double* x, size_t count, double* sine, double* cosine, TmLanes lanes) {
  const size_t whole = count - count % 4;
  if (lanes == TmLanes::kFour) {
    TmSinCosFour(x, whole, sine, cosine);
  } else {
    SinCosLanes<Pair>(x, whole, sine, cosine);
  }
  for (size_t i = whole; i < count; ++i) SinCos(x[i], sine[i], cosine[i]);
}

void TmForwardTogether(int16_t slot, const GeodeticPosition* in, GridPosition* out, size_t count, int16_t* codes,
                       TmLanes lanes) {
  const TransverseMercatorSlot& tm = Projections().transverseMercator[slot];
  double phi[kTogether], dl[kTogether], north[kTogether], east[kTogether];
  for (size_t done = 0; done < count; done += kTogether) {
    const size_t n = std::min(count - done, kTogether);
    for (size_t i = 0; i < n; ++i) {
      phi[i] = in[done + i].latitude;
      dl[i] = in[done + i].longitude - tm.lambda0;
    }
    // The last lanes filled up to a whole vector.
    const size_t whole = (n + 3) / 4 * 4;
    for (size_t i = n; i < whole; ++i) phi[i] = dl[i] = 0.0;
    if (lanes == TmLanes::kFour) {
      TmSeriesFour(tm, phi, dl, whole, north, east);
    } else {
      TmSeriesLanes<Pair>(tm, phi, dl, whole, north, east);
    }
    for (size_t i = 0; i < n; ++i) {
      const size_t at = done + i;
      if (codes[at] != geocode::kOk) continue;
      // Beyond the sine's range (and for what is not a number) the point goes alone.
      if (!(std::fabs(phi[i]) <= kPi)) {
        codes[at] = TmForward(slot, &in[at], &out[at]);
        continue;
      }
      out[at].north = north[i];
      out[at].east = east[i];
      CopyHeights(in[at], &out[at]);
    }
  }
}

int16_t TmInverse(int16_t slot, const GridPosition* in, GeodeticPosition* out, int16_t latitudeCode) {
  const TransverseMercatorSlot& tm = Projections().transverseMercator[slot];
  const double np = in->north * tm.invK0, ep = in->east * tm.invK0;
  const Latitude foot = Footpoint(tm, np);
  const double phi1 = foot.phi, s = foot.sin, c = foot.cos, t = foot.tan;
  const double t2 = t * t;
  const double h = tm.ep2 * c * c;
  // With w = 1 - e2 sin^2: 1/nu = sqrt(w) / a and 1/(m nu) = w^2 / (a^2 (1 - e2)), without dividing.
  const double w = 1.0 - tm.e2 * s * s;
  const double invNu = std::sqrt(w) * tm.invA, invNu2 = invNu * invNu;
  const double invMNu = w * w * tm.invA2E;
  const double invC = 1.0 / c;
  // The series' polynomials in t^2 and h are evaluated by Horner's rule in h, with each power's
  // coefficient a polynomial in t^2.
  const double x = ep * invNu, x2 = x * x, x3 = x2 * x, x5 = x3 * x2, x7 = x5 * x2;
  const double l5 = x5 * (1.0 / 120) *
                    ((5 + t2 * (28 + 24 * t2)) +
                     h * ((6 + 8 * t2) + h * ((-3 + 4 * t2) + h * (-4 + 24 * t2))));
  const double l7a0 = 61 + t2 * (662 + t2 * (1320 + 720 * t2));
  const double l7a1 = 107 + t2 * (440 + 336 * t2), l7a2 = 43 + t2 * (234 + 192 * t2);
  const double l7a3 = 97 + t2 * (-772 - 408 * t2), l7a4 = 188 + t2 * (-2392 + 1536 * t2);
  const double l7a5 = -88 + t2 * (-1632 + 1920 * t2);
  const double l7 = x7 * (1.0 / 5040) * (l7a0 + h * (l7a1 + h * (l7a2 + h * (l7a3 + h * (l7a4 + h * l7a5)))));
  const double dl = (x - x3 * (1 + 2 * t2 + h) * (1.0 / 6) + l5 - l7) * invC;
  const double e2 = ep * ep;
  // q2k = ep^2k t / (m nu^(2k - 1)).
  const double q2 = e2 * t * invMNu, q4 = q2 * e2 * invNu2, q6 = q4 * e2 * invNu2, q8 = q6 * e2 * invNu2;
  const double p4 = q4 * (1.0 / 24) * ((5 + 3 * t2) + h * ((1 - 9 * t2) - 4 * h));
  const double p6a0 = 61 + t2 * (90 + 45 * t2), p6a1 = 46 + t2 * (-252 - 90 * t2);
  const double p6a2 = -3 + t2 * (-66 + 225 * t2);
  const double p6 = q6 * (1.0 / 720) *
                    (p6a0 + h * (p6a1 + h * (p6a2 + h * ((100 + 84 * t2) + h * (88 - 192 * t2)))));
  const double p8 = q8 * (1.0 / 40320) * (1385 + t2 * (3633 + t2 * (4095 + 1575 * t2)));
  const double phi = phi1 - q2 * 0.5 + p4 - p6 + p8;
  CopyHeights(*in, out);
  return FinishInverse(phi, tm.lambda0 + dl, out, latitudeCode);
}

int16_t TmPointScale(int16_t slot, const GeodeticPosition* in, double* k) {
  const TransverseMercatorSlot& tm = Projections().transverseMercator[slot];
  const double dl = in->longitude - tm.lambda0;
  const double c = std::cos(in->latitude), t = std::tan(in->latitude);
  const double t2 = t * t, t4 = t2 * t2;
  const double h = tm.ep2 * c * c, h2 = h * h, h3 = h2 * h;
  const double d2 = dl * dl * c * c, d4 = d2 * d2, d6 = d4 * d2;
  *k = tm.k0 * (1 + d2 * (1 + h) / 2 +
                d4 * (5 - 4 * t2 + 14 * h + 13 * h2 - 28 * t2 * h + 4 * h3 - 48 * t2 * h2 - 24 * t2 * h3) / 24 +
                d6 * (61 - 148 * t2 + 16 * t4) / 720);
  return geocode::kOk;
}

namespace {

// ---- type 14 -------------------------------------------------------------------------------

int16_t Read14(int16_t system, const uint8_t* block, size_t remaining) {
  auto& pool = Projections().transverseMercator;
  const SystemSlot* s = SystemAt(system);
  int16_t i = FreeSlot(pool);
  if (i < 0) return -1901;
  BlockReader in{block, remaining, s->byteSwapped};
  double p[5];
  ReadHead(in, p);
  if (in.failed) return geocode::kBlockEnd;
  return TmFill(i, p[0], p[1], p[2], p[3], p[4], s->semiMajorAxis, s->semiMinorAxis);
}

int16_t Release14(int16_t slot) {
  auto& pool = Projections().transverseMercator;
  int16_t code = CheckSlot(pool, slot, -1902, -1904);
  if (code < 0) return code;
  pool[slot] = TransverseMercatorSlot{};
  return geocode::kOk;
}

int16_t Write14(int16_t slot, uint8_t* out, uint8_t) {
  auto& pool = Projections().transverseMercator;
  int16_t code = CheckSlot(pool, slot, -1902, -1904);
  if (code < 0) return code;
  const TransverseMercatorSlot& t = pool[slot];
  const double p[5] = {t.phi0, t.lambda0, t.falseNorthing, t.falseEasting, t.k0};
  WriteHead(out, p);
  return geocode::kOk;
}

int16_t Inverse14(int16_t slot, const GridPosition* in, GeodeticPosition* out) {
  return TmInverse(slot, in, out, -1903);
}

int16_t Type14() { return 14; }

void* Parameter14(int16_t slot, int16_t number) {
  TransverseMercatorSlot& t = Projections().transverseMercator[slot];
  double* fields[] = {&t.phi0, &t.lambda0, &t.falseNorthing, &t.falseEasting, &t.k0};
  return number >= 0 && number < 5 ? fields[number] : nullptr;
}


// ---- type 15: the UK national grid ---------------------------------------------------------

constexpr double kUkFixed[5] = {0.8552113334772214, -0.03490658503988659, -100000.0, 400000.0, 0.9996012717};
constexpr double kUkA = 6378137.0, kUkB = 6356752.3141;

int16_t Read15(int16_t system, const uint8_t* block, size_t remaining) {
  ProjectionPools& pp = Projections();
  const SystemSlot* s = SystemAt(system);
  int16_t i = FreeSlot(pp.ukGrid);
  if (i < 0) return -2001;
  if (!block || remaining < kProjectionHeadSize) return geocode::kBlockEnd;
  size_t used = 0;
  int16_t north = open_grid(system, block + kProjectionHeadSize, remaining - kProjectionHeadSize, &used);
  if (north < 0) return north;
  const size_t second = kProjectionHeadSize + used;
  int16_t east = open_grid(system, block + second, remaining - second, nullptr);
  if (east < 0) {
    release_grid(north);
    return east;
  }
  if (!pp.ukGridTmHeld) {
    int16_t tm = FreeSlot(pp.transverseMercator);
    if (tm < 0) {
      release_grid(north);
      release_grid(east);
      return -1901;
    }
    TmFill(tm, kUkFixed[0], kUkFixed[1], kUkFixed[2], kUkFixed[3], kUkFixed[4], kUkA, kUkB);
    pp.ukGridTmSlot = tm;
    pp.ukGridTmHeld = true;
  }
  (void)s;
  pp.ukGrid[i] = UkGridSlot{1, north, east};
  return i;
}

int16_t Release15(int16_t slot) {
  auto& pool = Projections().ukGrid;
  int16_t code = CheckSlot(pool, slot, -2002, -2005);
  if (code < 0) return code;
  UkGridSlot& u = pool[slot];
  u.inUse = 0;
  code = release_grid(u.northGrid);
  int16_t second = release_grid(u.eastGrid);
  return code < 0 ? code : second;
}

int16_t Write15(int16_t slot, uint8_t* out, uint8_t external) {
  auto& pool = Projections().ukGrid;
  int16_t code = CheckSlot(pool, slot, -2002, -2005);
  if (code < 0) return code;
  const UkGridSlot& u = pool[slot];
  WriteHead(out, kUkFixed);
  code = write_grid(u.northGrid, out + kProjectionHeadSize, external);
  if (code < 0) return code;
  return write_grid(u.eastGrid, out + kProjectionHeadSize + grid_block_size(u.northGrid, external), external);
}

int16_t Shifts15(const UkGridSlot& u, double north, double east, double* dn, double* de) {
  GeodeticPosition at{north, east, 0, 0, 0, 0};
  int16_t code = interpolate_grid(u.northGrid, &at, dn);
  if (code < 0) return code;
  return interpolate_grid(u.eastGrid, &at, de);
}

int16_t Forward15(int16_t slot, const GeodeticPosition* in, GridPosition* out) {
  const ProjectionPools& pp = Projections();
  const UkGridSlot& u = pp.ukGrid[slot];
  int16_t code = TmForward(pp.ukGridTmSlot, in, out);
  if (code < 0) return code;
  double dn, de;
  code = Shifts15(u, out->north + kUkFixed[2], out->east + kUkFixed[3], &dn, &de);
  if (code < 0) return code;
  out->north += dn;
  out->east += de;
  return geocode::kOk;
}

int16_t Inverse15(int16_t slot, const GridPosition* in, GeodeticPosition* out) {
  const ProjectionPools& pp = Projections();
  const UkGridSlot& u = pp.ukGrid[slot];
  const double n0 = in->north + kUkFixed[2], e0 = in->east + kUkFixed[3];
  double n = n0, e = e0;
  double prevN = std::numeric_limits<double>::max(), prevE = prevN;
  bool settled = false;
  for (int round = 0; round < 10; ++round) {
    double dn, de;
    int16_t code = Shifts15(u, n, e, &dn, &de);
    if (code < 0) return code;
    n = n0 - dn;
    e = e0 - de;
    if (Settled(dn, prevN, 1e-15, n0) && Settled(de, prevE, 1e-15, e0)) {
      settled = true;
      break;
    }
    prevN = dn;
    prevE = de;
  }
  if (!settled) return -2003;
  GridPosition tm = *in;
  tm.north = n - kUkFixed[2];
  tm.east = e - kUkFixed[3];
  return TmInverse(pp.ukGridTmSlot, &tm, out, -1903);
}

int16_t PointScale15(int16_t, const GeodeticPosition* in, double* k) {
  return TmPointScale(Projections().ukGridTmSlot, in, k);
}

int16_t Type15() { return 15; }
int16_t Ten() { return 10; }

double g_ukFixedValues[5] = {kUkFixed[0], kUkFixed[1], kUkFixed[2], kUkFixed[3], kUkFixed[4]};

void* Parameter15(int16_t slot, int16_t number) {
  const UkGridSlot& u = Projections().ukGrid[slot];
  if (number >= 0 && number < 5) return &g_ukFixedValues[number];
  switch (number) {
    case 5: return grid_parameter_address(u.northGrid, 0);
    case 6: return grid_parameter_address(u.northGrid, 1);
    case 7: return grid_parameter_address(u.eastGrid, 1);
    case 8: return grid_parameter_address(u.northGrid, 2);
    case 9: return grid_parameter_address(u.eastGrid, 2);
    default: return nullptr;
  }
}

int64_t Size15(int16_t slot, uint8_t external) {
  const UkGridSlot& u = Projections().ukGrid[slot];
  return kProjectionHeadSize + grid_block_size(u.northGrid, external) + grid_block_size(u.eastGrid, external);
}

}  // namespace

extern const ProjectionOps kTransverseMercatorOps;
const ProjectionOps kTransverseMercatorOps = {Read14,       Release14, Write14,  TmForward, Inverse14,
                                              TmPointScale, Type14,    FiveParameters,     Parameter14, HeadBlockSize};
extern const ProjectionOps kUkGridOps;
const ProjectionOps kUkGridOps = {Read15,        Release15, Write15, Forward15,   Inverse15,
                                  PointScale15,  Type15,    Ten,     Parameter15, Size15};

}  // namespace geodetic
