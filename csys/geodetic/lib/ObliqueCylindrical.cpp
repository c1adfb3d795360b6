// Oblique conformal cylindrical projections: type 7, the ellipsoid on its Gauss conformal
// sphere, the sphere turned so that the origin lies on its equator and a Mercator projection of
// the turned sphere; type 17, the Hungarian EOV, the same construction with fixed constants as
// series in arc seconds, whose grid keeps the eastward value in the north place and the
// northward value in the east place.
//
// The type 7 point scale is the scale of the construction itself: the Gauss sphere's
// alpha R cos b / (N cos phi) times the cylinder's 1 / cos b'. (The oblique Mercator scale of a
// central line along the meridian, which the set of formulas this type descends from uses,
// grows east-west where this projection's scale grows north-south.)

#include <cmath>

#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/Projections.h"

namespace geodetic {

namespace {

constexpr double kDegree = kPi / 180.0;
constexpr double kArcSecond = kPi / (180.0 * 3600.0);

double LogTan(double x) { return std::log(std::tan(kPi / 4 + x / 2)); }

double EccentricTerm(double e, double s) { return std::log((1 + e * s) / (1 - e * s)); }

// ---- type 7 --------------------------------------------------------------------------------

int16_t Read7(int16_t system, const uint8_t* block, size_t remaining) {
  auto& pool = Projections().obliqueCylindrical;
  const SystemSlot* s = SystemAt(system);
  int16_t i = FreeSlot(pool);
  if (i < 0) return -1201;
  BlockReader in{block, remaining, s->byteSwapped};
  double p[5];
  ReadHead(in, p);
  if (in.failed) return geocode::kBlockEnd;
  ObliqueCylindricalSlot c{};
  SetHead(c, p);
  c.a = s->semiMajorAxis;
  c.e = s->eccentricity;
  c.e2 = s->eccentricitySquared;
  const double s0 = std::sin(c.phi0), c0 = std::cos(c.phi0), w = 1 - c.e2 * s0 * s0;
  c.alpha = std::sqrt(1 + c.e2 * c0 * c0 * c0 * c0 / (1 - c.e2));
  c.b0 = std::asin(s0 / c.alpha);
  c.r = std::sqrt(c.a * (1 - c.e2) / std::pow(w, 1.5) * c.a / std::sqrt(w));
  c.k = LogTan(c.b0) - c.alpha * LogTan(c.phi0) + (c.alpha * c.e / 2) * EccentricTerm(c.e, s0);
  c.inUse = 1;
  pool[i] = c;
  return i;
}

int16_t Release7(int16_t slot) {
  auto& pool = Projections().obliqueCylindrical;
  int16_t code = CheckSlot(pool, slot, -1202, -1205);
  if (code < 0) return code;
  pool[slot] = ObliqueCylindricalSlot{};
  return geocode::kOk;
}

int16_t Write7(int16_t slot, uint8_t* out, uint8_t) {
  auto& pool = Projections().obliqueCylindrical;
  int16_t code = CheckSlot(pool, slot, -1202, -1205);
  if (code < 0) return code;
  double p[5];
  HeadOf(pool[slot], p);
  WriteHead(out, p);
  return geocode::kOk;
}

// The position on the Gauss sphere (b, l) and on the turned sphere (b', l').
void Turned(const ObliqueCylindricalSlot& c, const GeodeticPosition& in, double* b, double* bt, double* lt) {
  const double dl = WrapLongitude(in.longitude - c.lambda0);
  const double s = c.alpha * LogTan(in.latitude) - (c.alpha * c.e / 2) * EccentricTerm(c.e, std::sin(in.latitude)) + c.k;
  *b = 2 * (std::atan(std::exp(s)) - kPi / 4);
  const double l = c.alpha * dl;
  *bt = std::asin(std::cos(c.b0) * std::sin(*b) - std::sin(c.b0) * std::cos(*b) * std::cos(l));
  *lt = std::asin(std::cos(*b) * std::sin(l) / std::cos(*bt));
}

int16_t Forward7(int16_t slot, const GeodeticPosition* in, GridPosition* out) {
  const ObliqueCylindricalSlot& c = Projections().obliqueCylindrical[slot];
  double b, bt, lt;
  Turned(c, *in, &b, &bt, &lt);
  out->north = c.r * LogTan(bt);
  out->east = c.r * lt;
  CopyHeights(*in, out);
  return geocode::kOk;
}

int16_t Inverse7(int16_t slot, const GridPosition* in, GeodeticPosition* out) {
  const ObliqueCylindricalSlot& c = Projections().obliqueCylindrical[slot];
  const double bt = 2 * (std::atan(std::exp(in->north / c.r)) - kPi / 4), lt = in->east / c.r;
  const double b = std::asin(std::cos(c.b0) * std::sin(bt) + std::sin(c.b0) * std::cos(bt) * std::cos(lt));
  const double l = std::asin(std::cos(bt) * std::sin(lt) / std::cos(b));
  const double s = (LogTan(b) - c.k) / c.alpha;
  double phi = c.phi0;
  bool settled = false;
  for (int step = 0; step < 10; ++step) {
    const double next = 2 * (std::atan(std::exp(s + (c.e / 2) * EccentricTerm(c.e, std::sin(phi)))) - kPi / 4);
    if (std::fabs(next - phi) < 1e-15) {
      settled = true;
      break;
    }
    phi = next;
  }
  if (!settled) return -1203;
  CopyHeights(*in, out);
  return FinishInverse(phi, l / c.alpha + c.lambda0, out, -1204);
}

int16_t PointScale7(int16_t slot, const GeodeticPosition* in, double* k) {
  const ObliqueCylindricalSlot& c = Projections().obliqueCylindrical[slot];
  double b, bt, lt;
  Turned(c, *in, &b, &bt, &lt);
  const double s = std::sin(in->latitude);
  const double n = c.a / std::sqrt(1 - c.e2 * s * s);
  *k = c.alpha * c.r * std::cos(b) / (n * std::cos(in->latitude) * std::cos(bt));
  return geocode::kOk;
}

int16_t Type7() { return 7; }
void* Parameter7(int16_t slot, int16_t number) { return HeadParameter(Projections().obliqueCylindrical[slot], number); }

// ---- type 17: Hungarian EOV ----------------------------------------------------------------

constexpr double kEovValues[5] = {0.8228248943093227, 0.3324602953246919, 650000.0, 200000.0, 0.99993};

int16_t Read17(int16_t, const uint8_t*, size_t) {
  auto& pool = Projections().eov;
  int16_t i = FreeSlot(pool);
  if (i < 0) return -3001;
  for (int j = 0; j < 5; ++j) pool[i].values[j] = kEovValues[j];
  pool[i].inUse = 1;
  return i;
}

int16_t Release17(int16_t slot) {
  auto& pool = Projections().eov;
  int16_t code = CheckSlot(pool, slot, -2902, -2904);
  if (code < 0) return code;
  pool[slot] = EovSlot{};
  return geocode::kOk;
}

int16_t Write17(int16_t slot, uint8_t* out, uint8_t) {
  int16_t code = CheckSlot(Projections().eov, slot, -2902, -2904);
  if (code < 0) return code;
  WriteHead(out, kEovValues);
  return geocode::kOk;
}

int16_t Forward17(int16_t, const GeodeticPosition* in, GridPosition* out) {
  const double d = (in->latitude / kDegree - 47.16666666667) * 3600;
  const double phis = (47.122238277777775 + (0.99844601 * d + 2.4323e-8 * d * d - 5.3e-15 * d * d * d) / 3600) * kDegree;
  const double lams = (in->longitude / kDegree - 19.04857177777778) * 1.0007197049 * kDegree;
  const double c = 0.8220500776893293;
  const double x = std::sin(phis) * std::cos(c) - std::cos(lams) * std::cos(phis) * std::sin(c);
  const double p = std::atan(x / std::sqrt(1 - x * x + 1e-99));
  const double y = std::cos(phis) * std::sin(lams) / std::cos(p);
  const double q = std::atan(y / std::sqrt(1 - y * y + 1e-99));
  const double pp = p * 57.29577951308232 * 3600, qq = q * 57.29577951308232 * 3600;
  out->east = 30.9277018 * pp + 1.21156e-10 * pp * pp * pp + 7.1e-22 * pp * pp * pp * pp * pp;
  out->north = 30.9277018 * qq;
  CopyHeights(*in, out);
  return geocode::kOk;
}

// The inverse series alone drifts from the forward series towards the edges of the grid (metres
// in the far corners), so a grid position would not come back to the place it was computed
// from. Starting from the series' answer, Newton steps against the forward series close that
// gap to well under a millimetre; the finite-difference Jacobian is ample for a map this smooth.
void RefineEovInverse(const GridPosition& target, double* phi, double* lambda) {
  auto grid = [](double lat, double lon, double* n, double* e) {
    const GeodeticPosition p{lat, lon, 0, 0, 0, 0};
    GridPosition g{};
    Forward17(0, &p, &g);
    *n = g.north;
    *e = g.east;
  };
  constexpr double kStep = 1e-7;  // radians, about 0.6 m on the ground
  for (int iteration = 0; iteration < 6; ++iteration) {
    double n, e, nPhi, ePhi, nLam, eLam;
    grid(*phi, *lambda, &n, &e);
    const double dn = target.north - n, de = target.east - e;
    if (!std::isfinite(dn) || !std::isfinite(de)) return;
    if (std::fabs(dn) < 1e-7 && std::fabs(de) < 1e-7) return;
    grid(*phi + kStep, *lambda, &nPhi, &ePhi);
    grid(*phi, *lambda + kStep, &nLam, &eLam);
    const double a = (nPhi - n) / kStep, b = (nLam - n) / kStep;
    const double c = (ePhi - e) / kStep, d = (eLam - e) / kStep;
    const double det = a * d - b * c;
    if (!std::isfinite(det) || det == 0) return;
    *phi += (d * dn - b * de) / det;
    *lambda += (a * de - c * dn) / det;
  }
}

int16_t Inverse17(int16_t, const GridPosition* in, GeodeticPosition* out) {
  const double n = in->north / 100000, e = in->east / 100000;
  const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n;
  const double e2 = e * e, e3 = e2 * e, e4 = e3 * e, e5 = e4 * e;
  const double s = 4749.887086 * n + 80.126192 * e * n - 0.450552 * n3 + 1.351655 * e2 * n + 0.026083 * e3 * n -
                   0.026083 * e * n3 + 0.000991 * e2 * n3 - 0.000495 * e4 * n - 9.91e-5 * n5;
  double lambda = (s / 1.0007197049 + 68574.8584) * kArcSecond;
  const double u = 3233.347264 * e - 27.271785 * n2 - 0.132421 * e3 - 0.46005 * e * n2 - 0.007761 * e2 * n2 +
                   0.002499 * n4 - 0.00015 * e3 * n2 + 0.000136 * e * n4 + 8e-6 * e5 - 80.0578;
  double phi = std::fabs(169800 + 1.00155641 * u - 2.4436e-8 * u * u + 6.5e-15 * u * u * u) * kArcSecond;
  RefineEovInverse(*in, &phi, &lambda);
  CopyHeights(*in, out);
  return FinishInverse(phi, lambda, out, -3002);
}

int16_t PointScale17(int16_t, const GeodeticPosition*, double*) { return geocode::kNumericPointScale; }

int16_t Type17() { return 17; }
void* Parameter17(int16_t slot, int16_t number) {
  return number >= 0 && number < 5 ? &Projections().eov[slot].values[number] : nullptr;
}

}  // namespace

extern const ProjectionOps kObliqueCylindricalOps, kEovOps;
const ProjectionOps kObliqueCylindricalOps = {Read7,       Release7, Write7,         Forward7,   Inverse7,
                                              PointScale7, Type7,    FiveParameters, Parameter7, HeadBlockSize};
const ProjectionOps kEovOps = {Read17,       Release17, Write17,        Forward17,   Inverse17,
                               PointScale17, Type17,    FiveParameters, Parameter17, HeadBlockSize};

}  // namespace geodetic
