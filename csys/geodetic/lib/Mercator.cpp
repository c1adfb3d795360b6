// Type 5, the normal Mercator, and type 8, the Hotine oblique Mercator with its three variants
// (azimuth of the central line, angle on the conformal sphere, two points on the central line),
// origin at the centre and rectification.
//
// Type 8 refuses at read_block parameters whose derived constants are not finite (-1306), and
// its forward and point scale answer -1307 when u, v or k is not finite.

#include <cmath>

#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/Projections.h"

namespace geodetic {

namespace {

// Converts between geodetic positions and grid coordinates for both projections and gathers the
// functions of each in an operation table. A read decodes a block, derives the constants and
// stores a finished slot; forward, inverse and point scale then index the pool unchecked, so the
// slot number must come from a successful read and not have been released. Both directions leave
// out the false northing and easting. TFunction links latitude to the conformal formulas: it is 1
// at the equator and falls towards 0 at the north pole, and the inverses solve it for latitude by
// iteration.
double TFunction(double e, double phi) {
  const double s = std::sin(phi);
  return std::tan(kPi / 4 - phi / 2) / std::pow((1 - e * s) / (1 + e * s), e / 2);
}

// ---- type 5 --------------------------------------------------------------------------------

int16_t Read5(int16_t system, const uint8_t* block, size_t remaining) {
  auto& pool = Projections().mercator;
  const SystemSlot* s = SystemAt(system);
  // A full pool is reported before the block is decoded. The slot is stored only after the read
  // has succeeded, so a failed read leaves it free.
  int16_t i = FreeSlot(pool);
  if (i < 0) return -1001;
  BlockReader in{block, remaining, s->byteSwapped};
  double p[5];
  ReadHead(in, p);
  if (in.failed) return geocode::kBlockEnd;
  MercatorSlot m{};
  // The block's first value is dropped: northings count from the equator, and Write5 puts zero in
  // its place.
  m.phi0 = 0.0;
  m.lambda0 = p[1];
  m.falseNorthing = p[2];
  m.falseEasting = p[3];
  m.k0 = p[4];
  m.a = s->semiMajorAxis;
  m.e = s->eccentricity;
  m.inUse = 1;
  pool[i] = m;
  return i;
}

int16_t Release5(int16_t slot) {
  auto& pool = Projections().mercator;
  // A number outside the pool gives -1002, a slot not in use -1005.
  int16_t code = CheckSlot(pool, slot, -1002, -1005);
  if (code < 0) return code;
  pool[slot] = MercatorSlot{};
  return geocode::kOk;
}

int16_t Write5(int16_t slot, uint8_t* out, uint8_t) {
  auto& pool = Projections().mercator;
  int16_t code = CheckSlot(pool, slot, -1002, -1005);
  if (code < 0) return code;
  const MercatorSlot& m = pool[slot];
  const double p[5] = {0.0, m.lambda0, m.falseNorthing, m.falseEasting, m.k0};
  WriteHead(out, p);
  return geocode::kOk;
}

int16_t Forward5(int16_t slot, const GeodeticPosition* in, GridPosition* out) {
  const MercatorSlot& m = Projections().mercator[slot];
  const double s = std::sin(in->latitude);
  // This is the logarithm of 1 / TFunction, written with the sine alone: the argument is its
  // square, hence a / 2. At the equator it is log 1 = 0, and it grows without bound towards the
  // poles.
  out->north = m.k0 * (m.a / 2) * std::log(((1 + s) / (1 - s)) * std::pow((1 - m.e * s) / (1 + m.e * s), m.e));
  out->east = m.k0 * m.a * WrapLongitude(in->longitude - m.lambda0);
  CopyHeights(*in, out);
  return geocode::kOk;
}

int16_t Inverse5(int16_t slot, const GridPosition* in, GeodeticPosition* out) {
  const MercatorSlot& m = Projections().mercator[slot];
  // Undoes the northing of Forward5, giving TFunction at the wanted latitude.
  const double t = std::exp(-(in->north / m.k0) / m.a);
  // The first guess is the latitude on a sphere, exact when e is 0.
  double phi = kHalfPi - 2 * std::atan(t);
  bool settled = false;
  // Each step puts the last latitude into the eccentricity factor. The error shrinks by roughly e
  // squared a step, about two digits for an earth ellipsoid, so ten steps leave room to spare.
  for (int step = 0; step < 10; ++step) {
    const double s = std::sin(phi);
    const double next = kHalfPi - 2 * std::atan(t * std::pow((1 - m.e * s) / (1 + m.e * s), m.e / 2));
    if (std::fabs(next - phi) < 1e-15) {
      settled = true;
      break;
    }
    // Not reached on the settling step, so the latitude kept is the one before, less than 1e-15
    // radians away (some 6 nanometres on the ground).
    phi = next;
  }
  if (!settled) return -1003;
  CopyHeights(*in, out);
  return FinishInverse(phi, (in->east / m.k0) / m.a + m.lambda0, out, -1004);
}

// The scale depends on latitude alone: k0 at the equator and, with e = 0, 2 k0 at 60 degrees.
int16_t PointScale5(int16_t slot, const GeodeticPosition* in, double* k) {
  const MercatorSlot& m = Projections().mercator[slot];
  const double s = std::sin(in->latitude);
  *k = m.k0 * std::sqrt(1 - m.e * m.e * s * s) / std::cos(in->latitude);
  return geocode::kOk;
}

int16_t Type5() { return 5; }

void* Parameter5(int16_t slot, int16_t number) { return HeadParameter(Projections().mercator[slot], number); }


// ---- type 8: Hotine oblique Mercator -------------------------------------------------------

bool Finite(double v) { return std::isfinite(v); }

int16_t Read8(int16_t system, const uint8_t* block, size_t remaining) {
  auto& pool = Projections().obliqueMercator;
  const SystemSlot* s = SystemAt(system);
  int16_t i = FreeSlot(pool);
  if (i < 0) return -1301;
  BlockReader in{block, remaining, s->byteSwapped};
  double p[5];
  ReadHead(in, p);
  ObliqueMercatorSlot h{};
  h.variant = in.Byte();
  h.rectify = in.Byte();
  h.origin = in.Byte();
  if (h.variant == 2) {
    h.phi1 = in.Double();
    h.lambda1 = in.Double();
    h.phi2 = in.Double();
    h.lambda2 = in.Double();
  } else {
    h.alpha = in.Double();
  }
  // One test after the last read covers the head, the flags and whichever layout the variant
  // chose; nothing has been stored yet.
  if (in.failed) return geocode::kBlockEnd;
  h.phi0 = p[0];
  h.lambdac = p[1];
  h.falseNorthing = p[2];
  h.falseEasting = p[3];
  h.k0 = p[4];
  h.a = s->semiMajorAxis;
  h.e = s->eccentricity;
  h.e2 = s->eccentricitySquared;

  const double c0 = std::cos(h.phi0), s0 = std::sin(h.phi0), e2 = h.e2;
  // On a sphere (e = 0) b is 1 and aa is a k0. With phi0 at 60 degrees, d is then 2, f is 3.732,
  // t0 is 0.268 and ee comes to 1.
  h.b = std::sqrt(1 + e2 * c0 * c0 * c0 * c0 / (1 - e2));
  h.aa = h.a * h.b * h.k0 * std::sqrt(1 - e2) / (1 - e2 * s0 * s0);
  const double t0 = TFunction(h.e, h.phi0);
  double d = h.b * std::sqrt(1 - e2) / (c0 * std::sqrt(1 - e2 * s0 * s0));
  // d is at least 1 in exact arithmetic and equals 1 at the equator; rounding can take it just
  // below, and the square root of d * d - 1 would then be NaN.
  if (d * d < 1) d = 1;
  h.d = d;
  // South of the equator f is the reciprocal of its northern value, so that g below turns
  // negative: d = 2 gives f = 3.732 and g = 1.732 in the north, 0.268 and -1.732 in the south.
  const double f = h.phi0 >= 0 ? d + std::sqrt(d * d - 1) : d - std::sqrt(d * d - 1);
  h.ee = f * std::pow(t0, h.b);
  if (h.variant == 2) {
    const double hh = std::pow(TFunction(h.e, h.phi1), h.b), l = std::pow(TFunction(h.e, h.phi2), h.b);
    const double g = (h.ee / hh - hh / h.ee) / 2;
    // The second point's longitude is taken within half a turn of the first for the
    // computation only: the stored value stays as given, so a block reads and writes back
    // unchanged.
    double lambda2 = h.lambda2;
    // For example, -170 and 170 degrees differ by -340, so the second becomes -190: the difference
    // is 20 and the mean -180, not 0.
    if (h.lambda1 - lambda2 < -kPi) lambda2 -= 2 * kPi;
    else if (h.lambda1 - lambda2 > kPi) lambda2 += 2 * kPi;
    h.lambda0 = (h.lambda1 + lambda2) / 2 -
                std::atan(std::tan(h.b * (h.lambda1 - lambda2) / 2) * ((h.ee * h.ee - l * hh) / (h.ee * h.ee + l * hh)) /
                          ((l - hh) / (l + hh))) /
                    h.b;
    h.gamma0 = std::atan(std::sin(h.b * (h.lambda1 - h.lambda0)) / g);
    h.alphac = std::asin(d * std::sin(h.gamma0));
    // The two points fix the central line, so the centre's longitude is derived from them and
    // replaces the one read from the block.
    h.lambdac = WrapLongitude(h.lambda0 + std::asin(g * std::tan(h.gamma0)) / h.b);
  } else {
    if (h.variant == 0) {
      h.alphac = h.alpha;
      // d is at least 1, so this arc sine is defined for any azimuth. The opposite conversion
      // below is not: d = 2 with gamma0 at 45 degrees asks for the arc sine of 1.41.
      h.gamma0 = std::asin(std::sin(h.alphac) / d);
    } else {
      h.gamma0 = h.alpha;
      h.alphac = std::asin(d * std::sin(h.gamma0));
    }
    const double g = (f - 1 / f) / 2;
    // asin(G tan gamma0), with G^2 = D^2 - 1 and, from the azimuth, 1 - (G tan gamma0)^2 =
    // D^2 cos^2 alphac / (D^2 - sin^2 alphac): the arc sine goes flat as the azimuth nears 90
    // degrees (Switzerland, Hungary) and would lose a tenth of a metre there.
    const double turn = h.variant == 0 ? std::atan2(g * std::sin(h.alphac), d * std::fabs(std::cos(h.alphac)))
                                       : std::asin(g * std::tan(h.gamma0));
    h.lambda0 = h.lambdac - turn / h.b;
  }
  // uc is the distance along the central line from the natural origin to the centre; for other
  // origins it stays zero. At an azimuth whose cosine is exactly 0 the arc tangent's limit of 90
  // degrees is used, which avoids the division.
  if (h.origin == 1) {
    const double ca = std::cos(h.alphac);
    h.uc = ca == 0 ? (h.aa / h.b) * kHalfPi : (h.aa / h.b) * std::atan(std::sqrt(d * d - 1) / ca);
    if (h.phi0 < 0) h.uc = -h.uc;
  }
  // An arc sine out of range or a division by zero above ends up in these constants as NaN or
  // infinity. The test comes before the slot is stored, so refused parameters take no slot.
  if (!Finite(h.aa) || !Finite(h.b) || !Finite(h.ee) || !Finite(h.gamma0) || !Finite(h.alphac) ||
      !Finite(h.lambda0) || !Finite(h.uc))
    return geocode::kObliqueMercatorDegenerate;
  h.inUse = 1;
  pool[i] = h;
  return i;
}

int16_t Release8(int16_t slot) {
  auto& pool = Projections().obliqueMercator;
  int16_t code = CheckSlot(pool, slot, -1302, -1305);
  if (code < 0) return code;
  pool[slot] = ObliqueMercatorSlot{};
  return geocode::kOk;
}

int16_t Write8(int16_t slot, uint8_t* out, uint8_t) {
  auto& pool = Projections().obliqueMercator;
  int16_t code = CheckSlot(pool, slot, -1302, -1305);
  if (code < 0) return code;
  const ObliqueMercatorSlot& h = pool[slot];
  const double p[5] = {h.phi0, h.lambdac, h.falseNorthing, h.falseEasting, h.k0};
  WriteHead(out, p);
  // The head fills bytes 0 to 49. The offsets from here on must follow the order in which Read8
  // reads, and the buffer must hold the bytes Size8 reports.
  out[50] = h.variant;
  out[51] = h.rectify;
  out[52] = h.origin;
  if (h.variant == 2) {
    WriteDouble(out + 53, h.phi1);
    WriteDouble(out + 61, h.lambda1);
    WriteDouble(out + 69, h.phi2);
    WriteDouble(out + 77, h.lambda2);
  } else {
    WriteDouble(out + 53, h.alpha);
  }
  return geocode::kOk;
}

// u and v before the centre offset and the rectification.
void Uv(const ObliqueMercatorSlot& h, const GeodeticPosition& p, double* u, double* v) {
  const double dl = WrapLongitude(p.longitude - h.lambda0);
  // s and t are the hyperbolic sine and cosine of log q, so t is never below 1.
  const double q = h.ee / std::pow(TFunction(h.e, p.latitude), h.b);
  const double s = (q - 1 / q) / 2, t = (q + 1 / q) / 2, w = std::sin(h.b * dl);
  const double uu = (s * std::sin(h.gamma0) - w * std::cos(h.gamma0)) / t;
  *v = h.aa * std::log((1 - uu) / (1 + uu)) / (2 * h.b);
  // Four quadrants: more than 90 degrees of B (lambda - lambda0) from the natural origin's
  // meridian (which lies far off when the azimuth nears 90 degrees) is beyond the arc tangent's.
  *u = h.aa * std::atan2(s * std::cos(h.gamma0) + w * std::sin(h.gamma0), std::cos(h.b * dl)) / h.b;
  // Both axes are reversed together, a half turn. Inverse8 must undo this after it adds uc back
  // and before it uses u and v.
  if (std::cos(h.alphac) < 0) {
    *u = -*u;
    *v = -*v;
  }
}

// Forward8 and Inverse8 must turn by the same angle, or positions would not survive the round
// trip.
double RectifyAngle(const ObliqueMercatorSlot& h) { return h.variant == 1 ? h.gamma0 : h.alphac; }

int16_t Forward8(int16_t slot, const GeodeticPosition* in, GridPosition* out) {
  const ObliqueMercatorSlot& h = Projections().obliqueMercator[slot];
  double u, v;
  Uv(h, *in, &u, &v);
  if (h.origin == 1) u -= h.uc;
  // Tested before anything is written, so a refused point leaves the output as it was.
  if (!Finite(u) || !Finite(v)) return geocode::kObliqueMercatorNotFinite;
  if (h.rectify == 1) {
    const double g = RectifyAngle(h);
    out->east = v * std::cos(g) + u * std::sin(g);
    out->north = u * std::cos(g) - v * std::sin(g);
  } else {
    out->east = v;
    out->north = u;
  }
  CopyHeights(*in, out);
  return geocode::kOk;
}

int16_t Inverse8(int16_t slot, const GridPosition* in, GeodeticPosition* out) {
  const ObliqueMercatorSlot& h = Projections().obliqueMercator[slot];
  double u, v;
  if (h.rectify == 1) {
    // The transpose of the rotation in Forward8: at 90 degrees that gives east = u and north = -v,
    // and this gives back u = east and v = -north.
    const double g = RectifyAngle(h);
    u = in->east * std::sin(g) + in->north * std::cos(g);
    v = in->east * std::cos(g) - in->north * std::sin(g);
  } else {
    u = in->north;
    v = in->east;
  }
  if (h.origin == 1) u += h.uc;
  if (std::cos(h.alphac) < 0) {
    u = -u;
    v = -v;
  }
  const double q = std::exp(-h.b * v / h.aa);
  const double s = (q - 1 / q) / 2, t = (q + 1 / q) / 2, w = std::sin(h.b * u / h.aa);
  const double uu = (w * std::cos(h.gamma0) + s * std::sin(h.gamma0)) / t;
  double phi, lambda;
  // At a pole the longitude is undefined, so that of the natural origin is returned; the general
  // branch would divide by zero or take the logarithm-like ratio to its limit.
  if (std::fabs(std::fabs(uu) - 1) < 1e-15) {
    phi = uu > 0 ? kHalfPi : -kHalfPi;
    lambda = h.lambda0;
  } else {
    // Solves q = ee / TFunction^b from Uv for TFunction; the square root is that q, recovered from
    // uu.
    const double tt = std::pow(h.ee / std::sqrt((1 + uu) / (1 - uu)), 1 / h.b);
    phi = kHalfPi - 2 * std::atan(tt);
    bool settled = false;
    for (int step = 0; step < 10; ++step) {
      const double sp = std::sin(phi);
      const double next = kHalfPi - 2 * std::atan(tt * std::pow((1 - h.e * sp) / (1 + h.e * sp), h.e / 2));
      const bool done = std::fabs(phi - next) < 1e-15;
      // Taken before the test, so the settled latitude is the newest one, unlike in Inverse5.
      phi = next;
      if (done) {
        settled = true;
        break;
      }
    }
    if (!settled) return -1303;
    lambda = h.lambda0 - std::atan2(s * std::cos(h.gamma0) - w * std::sin(h.gamma0), std::cos(h.b * u / h.aa)) / h.b;
  }
  CopyHeights(*in, out);
  return FinishInverse(phi, lambda, out, -1304);
}

int16_t PointScale8(int16_t slot, const GeodeticPosition* in, double* k) {
  const ObliqueMercatorSlot& h = Projections().obliqueMercator[slot];
  double u, v;
  // The scale needs u from the natural origin, so uc is not subtracted here as it is in Forward8.
  Uv(h, *in, &u, &v);
  const double s = std::sin(in->latitude);
  const double dl = WrapLongitude(in->longitude - h.lambda0);
  const double value = h.aa * std::cos(h.b * u / h.aa) * std::sqrt(1 - h.e2 * s * s) /
                       (h.a * std::cos(in->latitude) * std::cos(h.b * dl));
  if (!Finite(value) || !Finite(u) || !Finite(v)) return geocode::kObliqueMercatorNotFinite;
  *k = value;
  return geocode::kOk;
}

int16_t Type8() { return 8; }
// Must match the cases 0 to 12 of Parameter8.
int16_t Thirteen() { return 13; }

// The pointers lead into the live slot. Writing through one does not renew the constants Read8
// derived, such as b, aa, ee, gamma0, lambda0 and uc.
void* Parameter8(int16_t slot, int16_t number) {
  ObliqueMercatorSlot& h = Projections().obliqueMercator[slot];
  switch (number) {
    case 0: return &h.phi0;
    case 1: return &h.lambdac;
    case 2: return &h.falseNorthing;
    case 3: return &h.falseEasting;
    case 4: return &h.k0;
    case 5: return &h.variant;
    case 6: return &h.rectify;
    case 7: return &h.origin;
    case 8: return &h.alpha;
    case 9: return &h.phi1;
    case 10: return &h.lambda1;
    case 11: return &h.phi2;
    case 12: return &h.lambda2;
    default: return nullptr;
  }
}

// The head and three flag bytes make 53; four doubles bring variant 2 to 85 and one double the
// others to 61.
int64_t Size8(int16_t slot, uint8_t) { return Projections().obliqueMercator[slot].variant == 2 ? 85 : 61; }

}  // namespace

// A const object at namespace scope is local to its source file unless declared extern first; the
// lookup by type code needs to link to it.
extern const ProjectionOps kMercatorOps;
const ProjectionOps kMercatorOps = {Read5,       Release5, Write5, Forward5,   Inverse5,
                                    PointScale5, Type5,    FiveParameters,   Parameter5, HeadBlockSize};
extern const ProjectionOps kObliqueMercatorOps;
// The entries are positional and must keep the member order of ProjectionOps.
const ProjectionOps kObliqueMercatorOps = {Read8,       Release8, Write8,   Forward8,   Inverse8,
                                           PointScale8, Type8,    Thirteen, Parameter8, Size8};

}  // namespace geodetic
