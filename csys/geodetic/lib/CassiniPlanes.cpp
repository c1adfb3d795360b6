// Cassini-Soldner by series (type 2), its inverse refined to that of the forward series, and
// the two planes that go through geocentric coordinates: type 10, the tangent plane at an origin
// with heights, rotated and scaled, and type 13, the local Cartesian plane of a geocentric origin
// on WGS 84 with three rotations, a scale and offsets.

#include <cmath>

#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/Projections.h"

namespace geodetic {

namespace {

// ---- type 2: Cassini-Soldner ---------------------------------------------------------------

// The meridian arc by the rectifying latitude, as series in the third flattening n to n^6
// (Helmert's, with the inverse coefficients of Karney 2011): the first term left out is of the
// order n^7, 1e-18 radians, so the arc and its inverse are exact to well below a micrometre at
// every latitude.
void ArcSeries(CassiniSlot& c) {
  // With equal axes n is zero, all twelve coefficients vanish and the arc is simply the radius
  // times the latitude, so a sphere needs no case of its own.
  const double n = (c.a - c.b) / (c.a + c.b), n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n, n6 = n5 * n;
  // The rectifying radius: arcScale times pi/2 is the distance from the equator to a pole. For
  // axes 6378137 and 6356752.3142 it is about 6367449.146, which makes a quarter meridian of about
  // 10001966.
  c.arcScale = c.a / (1 + n) * (1 + n2 / 4 + n4 / 64 + n6 / 256);
  const double to[6] = {-3 * n / 2 + 9 * n3 / 16 - 3 * n5 / 32,  15 * n2 / 16 - 15 * n4 / 32 + 135 * n6 / 2048,
                        -35 * n3 / 48 + 105 * n5 / 256,           315 * n4 / 512 - 189 * n6 / 512,
                        -693 * n5 / 1280,                         1001 * n6 / 2048};
  const double from[6] = {3 * n / 2 - 27 * n3 / 32 + 269 * n5 / 512,  21 * n2 / 16 - 55 * n4 / 32 + 6759 * n6 / 4096,
                          151 * n3 / 96 - 417 * n5 / 128,             1097 * n4 / 512 - 15543 * n6 / 2560,
                          8011 * n5 / 2560,                           293393 * n6 / 61440};
  for (int k = 0; k < 6; ++k) {
    c.toRectifying[k] = to[k];
    c.fromRectifying[k] = from[k];
  }
}

// x + sum of coefficient k times sin(2 (k + 1) x), by Clenshaw's recurrence.
double PlusSineSeries(const double (&coefficients)[6], double x) {
  // The recurrence needs one cosine and one sine for all six terms; it runs from the highest
  // coefficient down, because each step builds on the two sums before it.
  const double twoCos = 2 * std::cos(2 * x);
  double u0 = 0, u1 = 0;
  for (int k = 5; k >= 0; --k) {
    const double u = twoCos * u0 - u1 + coefficients[k];
    u1 = u0;
    u0 = u;
  }
  // The sine factor is zero at the equator and, but for rounding, at the poles, so those latitudes
  // map to themselves whatever the coefficients are.
  return x + u0 * std::sin(2 * x);
}

// Signed distance from the equator in the unit of the semi-axes, negative for southern latitudes.
// It needs both arcScale and toRectifying, so ArcSeries must have run on the slot first.
double MeridianDistance(const CassiniSlot& c, double phi) { return c.arcScale * PlusSineSeries(c.toRectifying, phi); }

// Returns the index of the filled slot, or a negative code when the pool is full. The new
// projection is built in a local and stored as the last step, so a block that ends early leaves
// the pool as it was. The system must have a slot, since its byte order and ellipsoid are read
// from there.
int16_t Read2(int16_t system, const uint8_t* block, size_t remaining) {
  auto& pool = Projections().cassini;
  const SystemSlot* s = SystemAt(system);
  int16_t i = FreeSlot(pool);
  if (i < 0) return -701;
  BlockReader in{block, remaining, s->byteSwapped};
  double p[5];
  ReadHead(in, p);
  if (in.failed) return geocode::kBlockEnd;
  CassiniSlot c{};
  SetHead(c, p);
  c.a = s->semiMajorAxis;
  c.b = s->semiMinorAxis;
  c.e2 = s->eccentricitySquared;
  ArcSeries(c);
  // The distance of the origin latitude is kept so that ForwardSeries and InverseSeries need not
  // sum it again. It depends on phi0 from SetHead and on the coefficients from ArcSeries, hence
  // its place after both.
  c.m0 = MeridianDistance(c, c.phi0);
  c.inUse = 1;
  pool[i] = c;
  return i;
}

int16_t Release2(int16_t slot) {
  auto& pool = Projections().cassini;
  int16_t code = CheckSlot(pool, slot, -702, -704);
  if (code < 0) return code;
  // Storing an empty slot clears the in-use mark together with the parameters, so nothing of the
  // old projection remains for the next one.
  pool[slot] = CassiniSlot{};
  return geocode::kOk;
}

int16_t Write2(int16_t slot, uint8_t* out, uint8_t) {
  auto& pool = Projections().cassini;
  int16_t code = CheckSlot(pool, slot, -702, -704);
  if (code < 0) return code;
  double p[5];
  HeadOf(pool[slot], p);
  WriteHead(out, p);
  return geocode::kOk;
}

// The series of the forward projection, north and east before the scale.
void ForwardSeries(const CassiniSlot& c, double phi, double lambda, double* north, double* east) {
  const double s = std::sin(phi), cp = std::cos(phi), tp = std::tan(phi);
  const double nu = c.a / std::sqrt(1 - c.e2 * s * s);
  const double t = tp * tp;
  // The longitude difference is wrapped before it is scaled by the cosine, as the series holds
  // only for small differences: with a central meridian of 179 degrees, a point at -179 is 2
  // degrees east of it, not 358 degrees west.
  const double a = WrapLongitude(lambda - c.lambda0) * cp;
  // The second eccentricity squared times the squared cosine of the latitude; it is zero on a
  // sphere.
  const double cc = c.e2 * cp * cp / (1 - c.e2);
  const double a2 = a * a, a3 = a2 * a, a4 = a3 * a, a5 = a4 * a;
  *north = MeridianDistance(c, phi) - c.m0 + nu * tp * (a2 / 2 + (5 - t + 6 * cc) * a4 / 24);
  *east = nu * (a - t * a3 / 6 - (8 - t + 8 * cc) * t * a5 / 120);
}

// The series of the inverse, from north and east before the scale.
void InverseSeries(const CassiniSlot& c, double north, double east, double* phi, double* lambda) {
  // The footpoint latitude: the latitude on the central meridian whose meridian distance is m0 +
  // north. Dividing by arcScale gives the rectifying latitude, which the second series turns into
  // the geodetic one.
  const double phi1 = PlusSineSeries(c.fromRectifying, (c.m0 + north) / c.arcScale);
  const double s1 = std::sin(phi1), tan1 = std::tan(phi1), t1 = tan1 * tan1;
  const double w = 1 - c.e2 * s1 * s1;
  // The radii of curvature in the prime vertical and in the meridian, both at the footpoint and
  // not at the point sought.
  const double nu1 = c.a / std::sqrt(w), rho1 = c.a * (1 - c.e2) / std::pow(w, 1.5);
  // With east zero all powers of d vanish, and the answer is the footpoint itself on the central
  // meridian.
  const double d = east / nu1, d2 = d * d, d3 = d2 * d, d4 = d3 * d, d5 = d4 * d;
  *phi = phi1 - (nu1 * tan1 / rho1) * (d2 / 2 - (1 + 3 * t1) * d4 / 24);
  *lambda = c.lambda0 + (d - t1 * d3 / 3 + (1 + 3 * t1) * t1 * d5 / 15) / std::cos(phi1);
}

int16_t Forward2(int16_t slot, const GeodeticPosition* in, GridPosition* out) {
  // The slot index is used without a check, so it must come from a successful Read2 that has not
  // been released since.
  const CassiniSlot& c = Projections().cassini[slot];
  double north, east;
  ForwardSeries(c, in->latitude, in->longitude, &north, &east);
  // The scale is applied here, outside the series, and no offset is added: the origin phi0,
  // lambda0 comes out as north 0, east 0.
  out->north = c.k0 * north;
  out->east = c.k0 * east;
  CopyHeights(*in, out);
  return geocode::kOk;
}

// The two series are inverse to each other only up to their truncation (0.2 mm 70 km from the
// central meridian). One step x + I(y) - I(F(x)) from the inverse series' answer x makes the
// inverse that of the forward to a few nanometres, so that grid values of the forward come back
// to their positions.
int16_t Inverse2(int16_t slot, const GridPosition* in, GeodeticPosition* out) {
  const CassiniSlot& c = Projections().cassini[slot];
  double phi, lambda, north, east, phiAgain, lambdaAgain;
  InverseSeries(c, in->north / c.k0, in->east / c.k0, &phi, &lambda);
  ForwardSeries(c, phi, lambda, &north, &east);
  InverseSeries(c, north, east, &phiAgain, &lambdaAgain);
  // Since phi is already I(y), the step x + I(y) - I(F(x)) becomes 2 phi - phiAgain. If the round
  // trip returns a latitude 1e-9 too large, the answer is lowered by 1e-9.
  const double refinedPhi = 2 * phi - phiAgain, refinedLambda = 2 * lambda - lambdaAgain;
  // Latitude and longitude are replaced together or not at all; when the second pass breaks down,
  // the plain answer of the inverse series goes on to FinishInverse.
  if (std::isfinite(refinedPhi) && std::isfinite(refinedLambda)) {
    phi = refinedPhi;
    lambda = refinedLambda;
  }
  CopyHeights(*in, out);
  return FinishInverse(phi, lambda, out, -703);
}

// No point scale is offered for this type: GeodeticLibPointScale hands kNoPointScale to its caller
// and does not fall back on the numeric scale.
int16_t PointScale2(int16_t, const GeodeticPosition*, double* k) {
  *k = 0;
  return geocode::kNoPointScale;
}

int16_t Type2() { return 2; }
void* Parameter2(int16_t slot, int16_t number) { return HeadParameter(Projections().cassini[slot], number); }

// ---- type 10: the plane at an origin -------------------------------------------------------

int16_t Read10(int16_t system, const uint8_t* block, size_t remaining) {
  auto& pool = Projections().plane;
  const SystemSlot* s = SystemAt(system);
  int16_t i = FreeSlot(pool);
  if (i < 0) return -1501;
  BlockReader in{block, remaining, s->byteSwapped};
  double p[5];
  ReadHead(in, p);
  PlaneSlot t{};
  // The three values follow the common head in this order, and Write10 puts them back at offsets
  // 50, 58 and 66 in the same order.
  t.theta = in.Double();
  t.h0 = in.Double();
  t.elevation0 = in.Double();
  if (in.failed) return geocode::kBlockEnd;
  t.phi0 = p[0];
  t.lambda0 = p[1];
  t.originNorth = p[2];
  t.originEast = p[3];
  t.s = p[4];
  t.a = s->semiMajorAxis;
  t.b = s->semiMinorAxis;
  t.e2 = s->eccentricitySquared;
  // Everything that depends on the origin and the rotation alone is computed once here, so that
  // Forward10 and Inverse10 need no trigonometry of the origin for each point.
  t.sinPhi0 = std::sin(t.phi0);
  t.cosPhi0 = std::cos(t.phi0);
  t.cosLambda0 = std::cos(t.lambda0);
  t.sinLambda0 = std::sin(t.lambda0);
  t.cosMinusTheta = std::cos(-t.theta);
  t.sinMinusTheta = std::sin(-t.theta);
  t.cosTheta = std::cos(t.theta);
  t.sinTheta = std::sin(t.theta);
  // The geocentric origin is taken at height h0. Forward10 subtracts it and PlanePoint adds it
  // back, so both measure up from that height.
  const GeodeticPosition origin{t.phi0, t.lambda0, t.h0, 0, 1, 0};
  int16_t code = GeodeticToCartesian(t.a, t.b, &origin, &t.x0, &t.y0, &t.z0);
  if (code < 0) return code;
  // The slot is marked and stored after the conversion of the origin has succeeded; a failure
  // above uses up no slot.
  t.inUse = 1;
  pool[i] = t;
  return i;
}

int16_t Release10(int16_t slot) {
  auto& pool = Projections().plane;
  int16_t code = CheckSlot(pool, slot, -1502, -1504);
  if (code < 0) return code;
  pool[slot] = PlaneSlot{};
  return geocode::kOk;
}

int16_t Write10(int16_t slot, uint8_t* out, uint8_t) {
  auto& pool = Projections().plane;
  int16_t code = CheckSlot(pool, slot, -1502, -1504);
  if (code < 0) return code;
  const PlaneSlot& t = pool[slot];
  const double p[5] = {t.phi0, t.lambda0, t.originNorth, t.originEast, t.s};
  WriteHead(out, p);
  WriteDouble(out + 50, t.theta);
  WriteDouble(out + 58, t.h0);
  WriteDouble(out + 66, t.elevation0);
  return geocode::kOk;
}

int16_t Forward10(int16_t slot, const GeodeticPosition* in, GridPosition* out) {
  const PlaneSlot& t = Projections().plane[slot];
  // The point is moved along its ellipsoid normal to height h0 before it is projected, so north
  // and east do not depend on its own height. The change is made on a copy, and the caller's
  // position stays as it is.
  GeodeticPosition atOrigin = *in;
  atOrigin.ellipsoidalHeight = t.h0;
  double x, y, z;
  int16_t code = GeodeticToCartesian(t.a, t.b, &atOrigin, &x, &y, &z);
  if (code < 0) return code;
  const double dx = x - t.x0, dy = y - t.y0, dz = z - t.z0;
  // The difference to the origin is turned into local east and north and scaled. The local up
  // component is not computed, because the height is carried separately below.
  const double e = t.s * (dy * t.cosLambda0 - dx * t.sinLambda0);
  const double n = t.s * (t.cosPhi0 * dz - t.sinPhi0 * (dx * t.cosLambda0 + dy * t.sinLambda0));
  // Turns east and north by theta: with theta of 90 degrees, a point 100 east of the origin and 0
  // north gets east 0 and north 100.
  out->east = e * t.cosTheta - n * t.sinTheta;
  out->north = e * t.sinTheta + n * t.cosTheta;
  // Without an ellipsoidal height both flags are cleared and the height values in out are left
  // untouched.
  if (!in->hasEllipsoidalHeight) {
    out->hasEllipsoidalHeight = 0;
    out->hasOrthometricHeight = 0;
  } else {
    out->ellipsoidalHeight = in->ellipsoidalHeight;
    // The plane's elevation is a constant shift of the ellipsoidal height; an orthometric height
    // in the input is not used. With h0 = 50 and elevation0 = 20, a height of 55 becomes 25.
    out->orthometricHeight = in->ellipsoidalHeight - t.h0 + t.elevation0;
    out->hasEllipsoidalHeight = 1;
    out->hasOrthometricHeight = 1;
  }
  return geocode::kOk;
}

// The geocentric point of local east, south and up at the origin, converted into `out`.
int16_t PlanePoint(const PlaneSlot& t, double east, double south, double up, GeodeticPosition* out) {
  // The part of the offset that lies in the equatorial plane along the origin's meridian; the next
  // two lines turn it, with east, by the origin's longitude.
  const double w = up * t.cosPhi0 + south * t.sinPhi0;
  const double x = w * t.cosLambda0 - east * t.sinLambda0 + t.x0;
  const double y = w * t.sinLambda0 + east * t.cosLambda0 + t.y0;
  const double z = up * t.sinPhi0 - south * t.cosPhi0 + t.z0;
  return CartesianToGeodetic(t.a, t.b, x, y, z, out);
}

int16_t Inverse10(int16_t slot, const GridPosition* in, GeodeticPosition* out) {
  const PlaneSlot& t = Projections().plane[slot];
  // Undoes the scale. The sign of north is turned because PlanePoint takes south, and the two
  // lines below then take back the rotation by theta.
  const double u = -in->north / t.s, v = in->east / t.s;
  const double east = -u * t.sinTheta + v * t.cosTheta;
  const double south = u * t.cosTheta + v * t.sinTheta;
  GeodeticPosition p{};
  // First pass, with elevation0 as a trial height above the origin. Its result tells how far the
  // tangent plane has risen from the ellipsoid at this distance.
  int16_t code = PlanePoint(t, east, south, t.elevation0, &p);
  if (code < 0) return code;
  const double r0 = t.a / std::sqrt(1 - t.e2 * t.cosPhi0 * t.cosPhi0);
  const double beta = std::atan2(std::sqrt(east * east + south * south), t.h0 + r0);
  // Takes the excess over h0 back, so that the second point lies close to height h0, where
  // Forward10 projects from. With elevation0 = 100 and a point 10 km away, the first pass comes
  // out about 107.8 above h0 and up becomes about -7.8.
  const double up = t.elevation0 - std::cos(beta) * (p.ellipsoidalHeight - t.h0);
  // Of this second point just the latitude and longitude go into the result; the heights are
  // derived from the grid position below.
  if ((code = PlanePoint(t, east, south, up, &p)) < 0) return code;
  if (!in->hasOrthometricHeight) {
    out->ellipsoidalHeight = 0;
    out->orthometricHeight = 0;
    out->hasEllipsoidalHeight = 0;
    out->hasOrthometricHeight = 0;
  } else {
    // The reverse of the shift in Forward10: with h0 = 50 and elevation0 = 20, an elevation of 25
    // gives 55 again.
    out->ellipsoidalHeight = in->orthometricHeight + t.h0 - t.elevation0;
    out->orthometricHeight = in->orthometricHeight;
    out->hasEllipsoidalHeight = 1;
    out->hasOrthometricHeight = 1;
  }
  return FinishInverse(p.latitude, p.longitude, out, -1503);
}

// The scale is the plane's own constant, the same at every position.
int16_t PointScale10(int16_t slot, const GeodeticPosition*, double* k) {
  *k = Projections().plane[slot].s;
  return geocode::kOk;
}

int16_t Type10() { return 10; }
int16_t Eight() { return 8; }

// Numbers follow the order of the stored block, and a number outside 0 to 7 gives null. The
// pointers lead into the slot itself; the sines, cosines and geocentric origin that Read10 derived
// do not follow a value changed through them. The array must agree with the count from Eight.
void* Parameter10(int16_t slot, int16_t number) {
  PlaneSlot& t = Projections().plane[slot];
  double* fields[] = {&t.phi0, &t.lambda0, &t.originNorth, &t.originEast, &t.s, &t.theta, &t.h0, &t.elevation0};
  return number >= 0 && number < 8 ? fields[number] : nullptr;
}

// 50 bytes of head and three doubles: 50 + 3 * 8 = 74, the end of what Write10 writes.
int64_t Size10(int16_t, uint8_t) { return 74; }

// ---- type 13: the local Cartesian plane ----------------------------------------------------

constexpr double kWgs84A = 6378137.0, kWgs84B = 6356752.3142;
// Indices into the values array, in the order the ten doubles have in the block. Reordering them
// would change the stored format and the numbering of Parameter13. The three angles are in
// radians, as they go straight into sine and cosine.
enum LocalValue { kX0, kY0, kZ0, kEastOffset, kNorthOffset, kUpOffset, kOmega, kPhi, kKappa, kScale };

int16_t Read13(int16_t system, const uint8_t* block, size_t remaining) {
  auto& pool = Projections().localCartesian;
  // The system supplies just the byte order here; the ellipsoid comes from the WGS 84 constants,
  // whatever axes the system has.
  const SystemSlot* s = SystemAt(system);
  int16_t i = FreeSlot(pool);
  if (i < 0) return -1801;
  BlockReader in{block, remaining, s->byteSwapped};
  double head[5];
  ReadHead(in, head);  // written from the values below; not read back
  LocalCartesianSlot t{};
  for (double& v : t.values) v = in.Double();
  if (in.failed) return geocode::kBlockEnd;
  const double so = std::sin(t.values[kOmega]), co = std::cos(t.values[kOmega]);
  const double sp = std::sin(t.values[kPhi]), cp = std::cos(t.values[kPhi]);
  const double sk = std::sin(t.values[kKappa]), ck = std::cos(t.values[kKappa]);
  // The product of the three rotations, omega applied first, then phi, then kappa. Zero angles
  // give the identity; kappa of 90 degrees alone turns local north into plane east and local east
  // into minus north.
  const double r[3][3] = {{cp * ck, so * sp * ck + co * sk, so * sk - co * sp * ck},
                          {-cp * sk, co * ck - so * sp * sk, so * ck + co * sp * sk},
                          {sp, -so * cp, co * cp}};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      t.r[row][col] = r[row][col];
      // The transpose of a rotation is its inverse, so Inverse13 can undo r without solving
      // anything.
      t.rt[col][row] = r[row][col];
    }
  // The latitude and longitude of the geocentric origin are derived, not read: they set the
  // directions of the local axes and also serve as the head's first two parameters.
  GeodeticPosition origin{};
  int16_t code = CartesianToGeodetic(kWgs84A, kWgs84B, t.values[kX0], t.values[kY0], t.values[kZ0], &origin);
  if (code < 0) return code;
  t.latitude = origin.latitude;
  t.longitude = origin.longitude;
  const double sLat = std::sin(t.latitude), cLat = std::cos(t.latitude);
  const double sLon = std::sin(t.longitude), cLon = std::cos(t.longitude);
  // The rows are the unit vectors of east, north and up at the origin, expressed in geocentric
  // axes.
  const double a[3][3] = {{-sLon, cLon, 0}, {-sLat * cLon, -sLat * sLon, cLat}, {cLat * cLon, cLat * sLon, sLat}};
  // The inverse by the adjugate over the determinant.
  const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                     a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                     a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  // The determinant of these three unit vectors is 1 up to rounding, so this test mainly catches
  // an origin whose angles are not finite numbers.
  if (det == 0 || !std::isfinite(det)) return -1805;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      t.toLocal[row][col] = a[row][col];
      // The cofactor of (col, row), transposed.
      const int r0 = (col + 1) % 3, r1 = (col + 2) % 3, c0 = (row + 1) % 3, c1 = (row + 2) % 3;
      // The cyclic indices bring the sign of the cofactor with them, so no alternating factor is
      // needed. For row 0, column 1 the term is a[2][1] * a[0][2] - a[2][2] * a[0][1].
      t.fromLocal[row][col] = (a[r0][c0] * a[r1][c1] - a[r0][c1] * a[r1][c0]) / det;
    }
  t.inUse = 1;
  pool[i] = t;
  return i;
}

int16_t Release13(int16_t slot) {
  auto& pool = Projections().localCartesian;
  int16_t code = CheckSlot(pool, slot, -1802, -1804);
  if (code < 0) return code;
  pool[slot] = LocalCartesianSlot{};
  return geocode::kOk;
}

int16_t Write13(int16_t slot, uint8_t* out, uint8_t) {
  auto& pool = Projections().localCartesian;
  int16_t code = CheckSlot(pool, slot, -1802, -1804);
  if (code < 0) return code;
  const LocalCartesianSlot& t = pool[slot];
  // The head is put together from the derived angles, two zeros and the scale, which is therefore
  // stored twice: here and as the last of the ten values.
  const double head[5] = {t.latitude, t.longitude, 0.0, 0.0, t.values[kScale]};
  WriteHead(out, head);
  // Ten doubles at offsets 50 to 122, ending at byte 130 as Size13 states.
  for (int j = 0; j < 10; ++j) WriteDouble(out + 50 + 8 * j, t.values[j]);
  return geocode::kOk;
}

int16_t Forward13(int16_t slot, const GeodeticPosition* in, GridPosition* out) {
  const LocalCartesianSlot& t = Projections().localCartesian[slot];
  double x, y, z;
  // The position is converted with the height it has, unlike in Forward10, which replaces it.
  int16_t code = GeodeticToCartesian(kWgs84A, kWgs84B, in, &x, &y, &z);
  if (code < 0) return code;
  const double d[3] = {x - t.values[kX0], y - t.values[kY0], z - t.values[kZ0]};
  double local[3];
  Multiply(t.toLocal, d, local);
  const double s = t.values[kScale];
  // Local east, north and up are rotated, then scaled, then shifted; Inverse13 has to undo this in
  // the opposite order. The third row of r is left out, as heights are copied and not computed.
  out->east = s * (t.r[0][0] * local[0] + t.r[0][1] * local[1] + t.r[0][2] * local[2]) + t.values[kEastOffset];
  out->north = s * (t.r[1][0] * local[0] + t.r[1][1] * local[1] + t.r[1][2] * local[2]) + t.values[kNorthOffset];
  CopyHeights(*in, out);
  return geocode::kOk;
}

int16_t Inverse13(int16_t slot, const GridPosition* in, GeodeticPosition* out) {
  const LocalCartesianSlot& t = Projections().localCartesian[slot];
  const double s = t.values[kScale];
  // Removes the offsets before the scale. The orthometric height serves as the third plane
  // coordinate, which the rotation back needs to recover all three geocentric components.
  const double d[3] = {(in->east - t.values[kEastOffset]) / s, (in->north - t.values[kNorthOffset]) / s,
                       (in->orthometricHeight - t.values[kUpOffset]) / s};
  double local[3], g[3];
  Multiply(t.rt, d, local);
  Multiply(t.fromLocal, local, g);
  GeodeticPosition p{};
  int16_t code = CartesianToGeodetic(kWgs84A, kWgs84B, g[0] + t.values[kX0], g[1] + t.values[kY0],
                                     g[2] + t.values[kZ0], &p);
  if (code < 0) return code;
  // The height found by the conversion is dropped; the result carries the heights of the grid
  // position.
  CopyHeights(*in, out);
  return FinishInverse(p.latitude, p.longitude, out, -1803);
}

// This code makes GeodeticLibPointScale measure the scale by NumericPointScale; the 1.0 is there
// for a caller that uses k as it stands.
int16_t PointScale13(int16_t, const GeodeticPosition*, double* k) {
  *k = 1.0;
  return geocode::kNumericPointScale;
}

int16_t Type13() { return 13; }
int16_t Fifteen() { return 15; }

// Numbers 0 to 4 are the head and 5 to 14 the ten values, so the scale is reached both as 4 and as
// 14. The two zeros fill the places of north and east, which other types keep in the head.
void* Parameter13(int16_t slot, int16_t number) {
  LocalCartesianSlot& t = Projections().localCartesian[slot];
  switch (number) {
    case 0: return &t.latitude;
    case 1: return &t.longitude;
    case 2: return &t.zeros[0];
    case 3: return &t.zeros[1];
    case 4: return &t.values[kScale];
    default: return number >= 5 && number < 15 ? &t.values[number - 5] : nullptr;
  }
}

int64_t Size13(int16_t, uint8_t) { return 130; }

}  // namespace

// A const object at namespace scope has internal linkage by default; this earlier extern
// declaration gives the tables external linkage, so other sources can name them.
extern const ProjectionOps kCassiniOps, kPlaneOps, kLocalCartesianOps;
// The entries are matched by position: read, release, write, forward, inverse, point scale, type,
// parameter count, parameter, block size.
const ProjectionOps kCassiniOps = {Read2,       Release2, Write2,         Forward2,   Inverse2,
                                   PointScale2, Type2,    FiveParameters, Parameter2, HeadBlockSize};
const ProjectionOps kPlaneOps = {Read10,       Release10, Write10, Forward10,   Inverse10,
                                 PointScale10, Type10,    Eight,   Parameter10, Size10};
const ProjectionOps kLocalCartesianOps = {Read13,       Release13, Write13, Forward13,   Inverse13,
                                          PointScale13, Type13,    Fifteen, Parameter13, Size13};

}  // namespace geodetic
