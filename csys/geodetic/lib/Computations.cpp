// Coordinate computations over a loaded system.

#include "csys/geodetic/lib/Computations.h"

#include <algorithm>
#include <cmath>

#include "csys/geodetic/lib/Adjustments.h"
#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/GeodeticContext.h"
#include "csys/geodetic/lib/Projections.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kDeg = kPi / 180.0;

using geodetic::CheckedSystem;

// Into (-pi, pi].
double Wrap(double a) {
  // The remainder lies between -pi and pi with both ends possible, so the next line moves -pi to
  // pi: 270 degrees becomes -90, and -180 becomes 180.
  a = std::remainder(a, kTwoPi);
  if (a <= -kPi) a += kTwoPi;
  return a;
}

// A geoid counts as present when its table has a type function and that function returns a type
// other than 0; the pointer is tested first because the table may be empty.
bool HasGeoid(const SystemSlot& s) { return s.geoidOps.type_code && s.geoidOps.type_code() != 0; }

// The area test of GeodeticLibIsInsideArea on the system's slot (null: no test).
bool InsideArea(const SystemSlot* s, const GeodeticPosition* position) {
  if (!s || !s->areaCheck) return true;
  const double phi = position->latitude;
  double lambda = position->longitude;
  // The area's longitudes are compared on a scale from 0 to 2 pi, so a western position is shifted
  // first: -10 degrees is tested as 350.
  if (lambda < 0) lambda += kTwoPi;
  const double south = s->southLatitude, west = s->westLongitude, north = s->northLatitude,
               east = s->eastLongitude;
  // Written as a negation so that a latitude that is not a number counts as outside.
  if (!(phi >= south && phi <= north)) return false;
  // West greater than east means that the area spans the zero meridian. With west 350 and east 10
  // degrees, 355 and 5 are inside and 180 is outside.
  if (west > east) return lambda >= west || lambda <= east;
  return lambda >= west && lambda <= east;
}

}  // namespace

uint8_t GeodeticLibIsInsideArea(int16_t system, const GeodeticPosition* position) {
  return InsideArea(geodetic::SystemAt(system), position) ? 1 : 0;
}

// Runs from reference to local in a fixed order: geoid, datum, site transformation. The input is
// not const, because an orthometric height derived from the geoid is written back into it.
int16_t GeodeticLibToLocal(int16_t system, GeodeticPosition* in, GeodeticPosition* out) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  if (!GeodeticLibIsInsideArea(system, in)) return geocode::kOutsideArea;
  const bool hasGeoid = HasGeoid(*s);
  const bool hasSite = s->hasSiteTransformation;
  // The separation is taken at the reference position, before the datum step changes it, and an
  // orthometric height already present is kept. An ellipsoidal height of 55 with a separation of
  // 47 gives 8.
  if (in->hasEllipsoidalHeight && !in->hasOrthometricHeight && hasGeoid) {
    double n;
    // Any code other than zero stops here, positive ones included, since n is needed in the next
    // step; the datum and site steps stop on negative codes alone.
    code = s->geoidOps.separation(s->geoidSlot, in, &n);
    if (code != 0) return code;
    in->orthometricHeight = in->ellipsoidalHeight - n;
    in->hasOrthometricHeight = 1;
  }
  code = s->datumOps.forward(s->datumSlot, in, out);
  if (code < 0) return code;
  // Without a geoid the two heights are treated as equal. This follows the datum step because it
  // is the shifted ellipsoidal height that must be copied.
  if (out->hasEllipsoidalHeight && !hasGeoid) {
    out->orthometricHeight = out->ellipsoidalHeight;
    out->hasOrthometricHeight = 1;
  }
  if (hasSite) {
    code = forward_site_transformation(s->siteTransformationSlot, out);
    if (code < 0) return code;
  }
  return geocode::kOk;
}

// The site transformation's failures are reported: a failed step is never success.
int16_t GeodeticLibToReference(int16_t system, const GeodeticPosition* in, GeodeticPosition* out) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  if (!GeodeticLibIsInsideArea(system, in)) return geocode::kOutsideArea;
  const bool hasGeoid = HasGeoid(*s);
  const bool hasSite = s->hasSiteTransformation;
  // With an ellipsoidal height known, one pass is enough: the site transformation is undone first
  // and the datum second, the reverse of GeodeticLibToLocal. The site step works in place, hence
  // the copy.
  if (in->hasEllipsoidalHeight) {
    GeodeticPosition work = *in;
    if (hasSite) {
      code = inverse_site_transformation(s->siteTransformationSlot, &work);
      if (code < 0) return code;
    }
    code = s->datumOps.inverse(s->datumSlot, &work, out);
    if (code < 0) return code;
    out->hasOrthometricHeight = 0;
    return geocode::kOk;
  }
  if (!in->hasOrthometricHeight) return geocode::kNoHeightToCarry;

  // From here just the orthometric height is known, while the datum and site steps need an
  // ellipsoidal one, which in turn depends on where they lead. It is found by repetition, starting
  // from the orthometric height as a first guess.
  double h = in->orthometricHeight, n = 0.0;
  GeodeticPosition work{};
  for (int round = 0; round < 5; ++round) {
    // Each round starts from the input again; the site transformation changes work, and its effect
    // must not pile up from round to round.
    work = *in;
    work.ellipsoidalHeight = h;
    work.hasEllipsoidalHeight = 1;
    if (hasSite) {
      code = inverse_site_transformation(s->siteTransformationSlot, &work);
      if (code < 0) return code;
    }
    double d;
    if (hasGeoid) {
      code = s->datumOps.inverse(s->datumSlot, &work, out);
      if (code < 0) return code;
      code = s->geoidOps.separation(s->geoidSlot, out, &n);
      if (code != 0) return code;
      // The gap between the height the geoid demands and the one this round produced. If the datum
      // step leaves heights alone, an orthometric height of 8 with a separation of 47 gives d = 47
      // in the first round, then h = 55 and d = 0 in the second.
      d = (out->orthometricHeight + n) - out->ellipsoidalHeight;
    } else {
      // Without a geoid the two local heights should agree once the site transformation is undone,
      // so their difference is the correction.
      d = work.orthometricHeight - work.ellipsoidalHeight;
    }
    h += d;
    // Stops when the correction is below 0.00001, that is 0.01 mm for heights in metres. After
    // five rounds the last result is used even if it has not settled that far, and no error is
    // returned.
    if (std::fabs(d) < 0.00001) break;
  }
  if (hasGeoid) {
    // The height is formed from the orthometric one and the separation, so that the two agree
    // exactly; it differs from the height the datum step gave by the last d.
    out->ellipsoidalHeight = out->orthometricHeight + n;
    out->hasEllipsoidalHeight = 1;
    return geocode::kOk;
  }
  // On the path without a geoid the loop has not run the datum step, so out is filled here from
  // the last work position.
  code = s->datumOps.inverse(s->datumSlot, &work, out);
  if (code < 0) return code;
  out->hasOrthometricHeight = 0;
  return geocode::kOk;
}

int16_t GeodeticLibToGrid(int16_t system, const GeodeticPosition* in, GridPosition* out) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  if (!s->projectionOps.forward) return geocode::kNoProjection;
  if (!GeodeticLibIsInsideArea(system, in)) return geocode::kOutsideArea;
  code = s->projectionOps.forward(s->projectionSlot, in, out);
  // Codes above zero from a projection are reported as kOk, so a caller sees either success or a
  // negative failure from this step.
  return code < 0 ? code : geocode::kOk;
}

int16_t GeodeticLibToGridBatch(int16_t system, const GeodeticPosition* in, GridPosition* out, size_t count,
                               int16_t* codes) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (s && !s->projectionOps.forward) code = geocode::kNoProjection;
  // A failure that concerns the whole system is written to every entry of codes, so a caller who
  // looks at the entries alone still sees it.
  if (!s || !s->projectionOps.forward) {
    if (codes) std::fill(codes, codes + count, code);
    return code;
  }
  // The joint conversion is taken when the table's forward function is TmForward itself and the
  // slot allows it; other projections go point by point.
  const bool together = s->projectionOps.forward == geodetic::TmForward && geodetic::TmConvertsTogether(s->projectionSlot);
  int16_t first = geocode::kOk;
  // Takes the codes of one chunk when the caller passes no array, so the loops below have a place
  // to write in both cases.
  int16_t own[geodetic::kTogether];
  for (size_t done = 0; done < count; done += geodetic::kTogether) {
    // The last chunk may be shorter: with a chunk size of 4, ten points are handled as 4, 4 and 2.
    const size_t n = std::min(count - done, geodetic::kTogether);
    int16_t* chunk = codes ? codes + done : own;
    // The area test comes first and marks the points outside; the conversion below skips these,
    // and on the point-by-point path their entry in out is not written.
    for (size_t i = 0; i < n; ++i)
      chunk[i] = InsideArea(s, &in[done + i]) ? geocode::kOk : geocode::kOutsideArea;
    if (together) {
      geodetic::TmForwardTogether(s->projectionSlot, in + done, out + done, n, chunk);
    } else {
      for (size_t i = 0; i < n; ++i) {
        if (chunk[i] != geocode::kOk) continue;
        const int16_t result = s->projectionOps.forward(s->projectionSlot, &in[done + i], &out[done + i]);
        chunk[i] = result < 0 ? result : geocode::kOk;
      }
    }
    // Keeps the earliest failure in input order. Later ones show up in codes alone, and a batch
    // with count 0 returns kOk.
    for (size_t i = 0; i < n && first == geocode::kOk; ++i) first = chunk[i];
  }
  return first;
}

int16_t GeodeticLibFromGrid(int16_t system, const GridPosition* in, GeodeticPosition* out) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  if (!s->projectionOps.inverse) return geocode::kNoProjection;
  // Unlike GeodeticLibToGrid, this direction makes no area test: the position is not known until
  // the inverse has run.
  code = s->projectionOps.inverse(s->projectionSlot, in, out);
  return code < 0 ? code : geocode::kOk;
}

int16_t GeodeticLibOrthometricToEllipsoidal(int16_t system, GeodeticPosition* position) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  double n;
  // The separation is looked up at the latitude and longitude of the position, so these must be
  // set as well as the orthometric height.
  code = s->geoidOps.separation(s->geoidSlot, position, &n);
  if (code != 0) return code;
  position->ellipsoidalHeight = position->orthometricHeight + n;
  position->hasEllipsoidalHeight = 1;
  return geocode::kOk;
}

int16_t GeodeticLibEllipsoidalToOrthometric(int16_t system, GeodeticPosition* position) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  double n;
  code = s->geoidOps.separation(s->geoidSlot, position, &n);
  if (code != 0) return code;
  // The reverse of GeodeticLibOrthometricToEllipsoidal: 55 with a separation of 47 gives 8. The
  // ellipsoidal height remains valid beside it.
  position->orthometricHeight = position->ellipsoidalHeight - n;
  position->hasOrthometricHeight = 1;
  return geocode::kOk;
}

int16_t GeodeticLibApplyHorizontalAdjustment(int16_t system, double* point) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  // A system without an adjustment gets a code of its own, so a caller can tell this from a point
  // that was adjusted by nothing.
  if (!s->hasHorizontalAdjustment) return geocode::kNoHorizontalAdjustment;
  apply_horizontal_adjustment(s->horizontalSlot, point);
  return geocode::kOk;
}

int16_t GeodeticLibRemoveHorizontalAdjustment(int16_t system, double* point) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  if (!s->hasHorizontalAdjustment) return geocode::kNoHorizontalAdjustment;
  remove_horizontal_adjustment(s->horizontalSlot, point);
  return geocode::kOk;
}

int16_t GeodeticLibApplyVerticalAdjustment(int16_t system, GridPosition* point) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  if (!s->hasVerticalAdjustment) return geocode::kNoVerticalAdjustment;
  apply_vertical_adjustment(s->verticalSlot, point);
  return geocode::kOk;
}

int16_t GeodeticLibRemoveVerticalAdjustment(int16_t system, GridPosition* point) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  if (!s->hasVerticalAdjustment) return geocode::kNoVerticalAdjustment;
  remove_vertical_adjustment(s->verticalSlot, point);
  return geocode::kOk;
}

int16_t GeodeticLibSiteTransformationForward(int16_t system, GeodeticPosition* position) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  // Where a site transformation exists its code goes back unaltered, whereas GeodeticLibToLocal
  // passes on just the negative ones.
  if (!s->hasSiteTransformation) return geocode::kNoSiteTransformation;
  return forward_site_transformation(s->siteTransformationSlot, position);
}

int16_t GeodeticLibSiteTransformationInverse(int16_t system, GeodeticPosition* position) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  if (!s->hasSiteTransformation) return geocode::kNoSiteTransformation;
  return inverse_site_transformation(s->siteTransformationSlot, position);
}

// Measures the scale along grid north: the point is projected, moved 5 units north on the grid and
// brought back, and 5 is divided by the distance on the ellipsoid. A distance of 5.002 gives about
// 0.9996. The system is not checked here, so the caller must have done it.
int16_t NumericPointScale(int16_t system, const GeodeticPosition* position, double* k) {
  const SystemSlot& s = *geodetic::SystemAt(system);
  GridPosition g{};
  int16_t code = s.projectionOps.forward(s.projectionSlot, position, &g);
  if (code < 0) return code;
  g.north += 5.0;
  GeodeticPosition back{};
  code = s.projectionOps.inverse(s.projectionSlot, &g, &back);
  if (code < 0) return code;
  double distance, a12, a21;
  // GeodesicInverse takes degrees, while positions are held in radians. The two azimuths are
  // required outputs and are not used.
  GeodesicInverse(position->latitude / kDeg, position->longitude / kDeg, back.latitude / kDeg,
                  back.longitude / kDeg, s.semiMajorAxis, s.semiMinorAxis, &distance, &a12, &a21);
  *k = 5.0 / distance;
  return geocode::kOk;
}

int16_t GeodeticLibPointScale(int16_t system, const GeodeticPosition* position, double* k) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  if (!s->projectionOps.point_scale) return geocode::kNoProjection;
  code = s->projectionOps.point_scale(s->projectionSlot, position, k);
  // Zero and kNoPointScale are final. Any other code, kNumericPointScale among them, leads to the
  // numeric scale.
  if (code == 0 || code == geocode::kNoPointScale) return code;
  return NumericPointScale(system, position, k);
}

int16_t GeodeticLibCombinedScale(int16_t system, const GeodeticPosition* position, double* scale) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  if (!s->projectionOps.point_scale) return geocode::kNoProjection;
  double k;
  code = s->projectionOps.point_scale(s->projectionSlot, position, &k);
  // Just negative codes stop here; with a code above zero the k that came with it goes into the
  // product, and no numeric scale is computed.
  if (code < 0) return code;
  double r;
  if (s->fixedRadiusFlag) {
    r = s->fixedRadius;
  } else {
    const double sp = std::sin(position->latitude), e2 = s->eccentricitySquared;
    // The geometric mean of the meridian and prime vertical radii at this latitude, used when the
    // system sets no fixed radius.
    r = s->semiMajorAxis * std::sqrt(1 - e2) / (1 - e2 * sp * sp);
  }
  // The ellipsoidal height is preferred and the orthometric one stands in for it. The factor r /
  // (r + h) reduces a length at height h to the ellipsoid: k = 0.9996, r = 6370000 and h = 637
  // give about 0.9995.
  double h;
  if (position->hasEllipsoidalHeight) h = position->ellipsoidalHeight;
  else if (position->hasOrthometricHeight) h = position->orthometricHeight;
  else return geocode::kNoHeightForScale;
  *scale = k * r / (r + h);
  return geocode::kOk;
}

// The direction of grid north at the position from the chord between the points 0.5 m south
// and 0.5 m north of it on the grid: the mean of the azimuth at the southern point towards the
// northern one and the back azimuth at the northern point less pi.
int16_t GeodeticLibGridConvergence(int16_t system, const GeodeticPosition* position, double* convergence) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  if (!s->projectionOps.forward || !s->projectionOps.inverse) return geocode::kNoProjection;
  GridPosition g{};
  code = s->projectionOps.forward(s->projectionSlot, position, &g);
  if (code < 0) return code;
  // The two points lie evenly about the position, so the chord between them has its middle there
  // and the change of direction along it largely cancels.
  GridPosition south = g, north = g;
  south.north -= 0.5;
  north.north += 0.5;
  GeodeticPosition p0{}, p1{};
  code = s->projectionOps.inverse(s->projectionSlot, &south, &p0);
  if (code < 0) return code;
  code = s->projectionOps.inverse(s->projectionSlot, &north, &p1);
  if (code < 0) return code;
  double distance, a01, a10;
  GeodesicInverse(p0.latitude / kDeg, p0.longitude / kDeg, p1.latitude / kDeg, p1.longitude / kDeg,
                  s->semiMajorAxis, s->semiMinorAxis, &distance, &a01, &a10);
  // The mean is formed from the wrapped difference because the azimuths may lie on both sides of
  // north. With forward = 2 pi - 0.0002 and backward = 0.0002, a plain mean would be pi, due
  // south; the difference wraps to 0.0004 and the result is 0.
  const double forward = a01, backward = a10 - kPi;
  *convergence = Wrap(forward + Wrap(backward - forward) / 2);
  return geocode::kOk;
}

// ---- the normal-section inverse problem ----------------------------------------------------

void RadiiOfCurvature(double latitude, double azimuth, double* m, double* n, double* r, double a, double b) {
  // Latitude and azimuth are in degrees, and the radii come out in the unit of the axes.
  const double e2 = (a * a - b * b) / (a * a);
  const double s = std::sin(latitude * kDeg);
  const double w = 1 - e2 * s * s;
  *m = a * (1 - e2) / std::pow(w, 1.5);
  *n = a / std::sqrt(w);
  // Euler's formula for the radius in a given direction: azimuth 0 gives the meridian radius m,
  // azimuth 90 the prime vertical radius n.
  const double c = std::cos(azimuth * kDeg), sa = std::sin(azimuth * kDeg);
  *r = 1 / (c * c / *m + sa * sa / *n);
}

// Takes the east component first and the north one second, and returns the angle clockwise from
// north, from 0 up to 2 pi. For x = -1, y = 1 the arctangent is -45 degrees and the result 315.
// Two zeros give 0.
double AzimuthFromComponents(double x, double y) {
  if (x == 0 && y == 0) return 0;
  if (y == 0) return x > 0 ? kPi / 2 : 3 * kPi / 2;
  double a = std::atan2(x, y);
  return a < 0 ? a + kTwoPi : a;
}

// Gives x the sign of y for a positive x; a y of zero counts as positive.
double ApplySign(double x, double y) {
  if (x == 0) return 0;
  return y >= 0 ? x : -x;
}

// Latitudes and longitudes are in degrees, the azimuths come out in radians and the distance in
// the unit of the axes. azimuth21 is the direction from the second point to the first, not the
// forward direction continued.
void GeodesicInverse(double lat1, double lon1, double lat2, double lon2, double a, double b, double* distance,
                     double* azimuth12, double* azimuth21) {
  const double e2 = (a * a - b * b) / (a * a), ep2 = (a * a - b * b) / (b * b);
  // The two names of the 180 degree meridian are made one, so that the equality test below
  // recognises points that coincide there.
  if (lon1 == -180) lon1 = 180;
  if (lon2 == -180) lon2 = 180;
  // Coinciding points have no direction, and at a pole the longitude makes no difference; both
  // cases return zeros before any formula could divide by zero.
  if ((lat1 == lat2 && lon1 == lon2) || (std::fabs(lat1) == 90 && lat1 == lat2)) {
    *distance = *azimuth12 = *azimuth21 = 0;
    return;
  }
  const double phi1 = lat1 * kDeg, phi2 = lat2 * kDeg, lambda1 = lon1 * kDeg;
  double lambda2 = lon2 * kDeg;
  double m1, n1, r1, m2, n2, r2;
  // Just n1 and n2 are used below; the azimuth of 90 degrees affects r1 and r2 alone.
  RadiiOfCurvature(lat1, 90, &m1, &n1, &r1, a, b);
  RadiiOfCurvature(lat2, 90, &m2, &n2, &r2, a, b);
  // A longitude has no meaning at a pole, so the line is laid along one meridian, with a longitude
  // difference of zero.
  if (std::fabs(lat1) == 90) lambda2 = lambda1;
  const double dl = lambda2 - lambda1;
  // Tested in degrees, where multiples of 180 are exact; in radians the rounding of pi would hide
  // them.
  const bool multipleOf180 = std::fmod(std::fabs(lon2 - lon1), 180.0) == 0.0;
  double a12, a21;
  // Poles need fixed azimuths: every direction from the north pole is south, and every direction
  // to the south pole too. The general formula would divide by the cosine of their latitude.
  if (lat1 == 90 || lat2 == -90) {
    a12 = kPi;
    a21 = 0;
  } else if (lat1 == -90 || lat2 == 90) {
    a12 = 0;
    a21 = kPi;
  } else if (phi1 == 0 && phi2 == 0) {
    if (dl > 0) {
      a12 = kPi / 2;
      a21 = 3 * kPi / 2;
    } else {
      a12 = 3 * kPi / 2;
      a21 = kPi / 2;
    }
    // The equator is a circle of radius n1, which equals the semi-major axis at latitude 0, and
    // the shorter way round is measured. One degree on WGS 84 gives about 111319.49 m.
    double delta = std::fabs(dl);
    if (delta > kPi) delta = kTwoPi - delta;
    *distance = n1 * delta;
    *azimuth12 = a12;
    *azimuth21 = a21;
    return;
  } else if (phi1 == 0 && multipleOf180) {
    // Same or opposite meridian with the first point on the equator: the line runs due north or
    // due south, according to the hemisphere of the second point.
    if (phi2 > 0) {
      a12 = 0;
      a21 = kPi;
    } else {
      a12 = kPi;
      a21 = 0;
    }
  } else if (phi2 == 0 && multipleOf180) {
    a12 = phi1 >= 0 ? kPi : 0;
    a21 = std::fmod(a12 + kPi, kTwoPi);
  } else {
    a12 = a21 = 0;
    // Q - cos(dl), with Q = tan(phi_b) / ((1 + e'^2) tan(phi_a)) + e^2 N_a cos(phi_a) / (N_b cos(phi_b)),
    // taken apart into terms that vanish with the distance, so that a short line keeps its
    // azimuth (the direct difference loses about 1e-9 of it on a 1 m line).
    auto qLessCos = [e2](double phiA, double nA, double phiB, double nB, double dLon) {
      // Equals tan(phiB) / tan(phiA) - 1, written with the sine of the difference so that it goes
      // to zero without cancellation. phiA must not be zero, which the two conditions at the calls
      // ensure.
      const double tanTerm = std::sin(phiB - phiA) / (std::cos(phiB) * std::sin(phiA));
      const double radiusTerm = (nA * std::cos(phiA) - nB * std::cos(phiB)) / (nB * std::cos(phiB));
      // 1 - cos(dLon) in its half-angle form. The ones taken out of the two ratios add up to (1 -
      // e2) + e2 = 1, which is why the cosine can be absorbed here.
      const double half = std::sin(dLon / 2);
      return tanTerm * (1 - e2) + e2 * radiusTerm + 2 * half * half;
    };
    // The factor sin(phi1) gives the north component its right sign in the southern hemisphere.
    // The second azimuth comes from the same formula with the points exchanged and the longitude
    // difference negated.
    if (phi1 != 0) a12 = AzimuthFromComponents(std::sin(dl), std::sin(phi1) * qLessCos(phi1, n1, phi2, n2, dl));
    if (phi2 != 0) a21 = AzimuthFromComponents(std::sin(-dl), std::sin(phi2) * qLessCos(phi2, n2, phi1, n1, -dl));
    // Exactly one point is on the equator here, where the formula above cannot be used for it; its
    // azimuth follows from the other one and the convergence of the meridians.
    if (phi1 == 0 || phi2 == 0) {
      // The tangent of half the spherical convergence. It is not zero, since one latitude differs
      // from zero and longitude differences that are multiples of 180 degrees were handled
      // earlier.
      const double g = std::sin((phi2 + phi1) / 2) * std::tan(dl / 2) / std::cos((phi2 - phi1) / 2);
      const double h = std::atan(1 / g);
      if (phi1 == 0) a12 = a21 + 2 * h;
      else a21 = a12 - (2 * h + std::sin(phi1) * std::pow(std::cos(phi1), 4) * phi1 * phi1 * e2 * e2 / 4 * dl);
    }
  }
  // The equatorial step can leave the range, so both azimuths are brought back to 0 to 2 pi before
  // they are used and returned.
  if (a12 < 0) a12 += kTwoPi;
  if (a12 > kTwoPi) a12 -= kTwoPi;
  if (a21 < 0) a21 += kTwoPi;
  if (a21 > kTwoPi) a21 -= kTwoPi;

  const double cp1 = std::cos(phi1), sp1 = std::sin(phi1), cp2 = std::cos(phi2), sp2 = std::sin(phi2);
  const double ca = std::cos(a12), sa = std::sin(a12);
  // The distance is an arc of the ellipse cut by the normal section at the first point. This value
  // describes its flattening: it depends on latitude and azimuth and is zero on a sphere.
  const double e = ep2 * (sp1 * sp1 + cp1 * cp1 * ca * ca);
  const double bPrime = n1 * std::sqrt(1 + ep2 * cp1 * cp1 * ca * ca) / (1 + e);
  // Angles along the section ellipse replace latitudes from here on. At a pole the tangent is
  // unusable, so the latitude itself is taken.
  const double sigma1 = std::fabs(lat1) == 90 ? phi1 : std::atan2(std::tan(phi1), ca * std::sqrt(1 + e));
  const double z1 = (1 - e2) * n1 * sp1, z2 = (1 - e2) * n2 * sp2;
  // The second point's equatorial coordinates, counted from the meridian of the first point.
  const double u = cp2 * n2 * std::cos(dl), v = cp2 * n2 * std::sin(dl);
  const double y = sp1 * n1 + (1 + e) * (z2 - z1);
  const double x = std::sqrt(1 + e) * (ca * u - sa * sp1 * v);
  const double sigma2 = (y == 0 && x == 0) ? phi2 : std::atan2(y, x);
  // Coefficients of the arc length series up to the third power of e. On a sphere cA is 1 and the
  // others are 0, which leaves the radius times the angle.
  const double cA = 1 + e / 4 - 3 * e * e / 64 + 5 * e * e * e / 256;
  const double cB = e * e / 32 - e / 8 - 15 * e * e * e / 1024;
  const double cC = 3 * e * e * e / 1024 - e * e / 256;
  const double cD = -e * e * e / 3072;
  double ds = sigma2 - sigma1;
  // The arctangent jumps at pi, so a larger difference is taken the other way round: sigma1 = 170
  // and sigma2 = -170 degrees give -340, which becomes 20.
  if (std::fabs(ds) > kPi) ds -= ApplySign(kTwoPi, ds);
  *distance = std::fabs(bPrime * (cA * ds + cB * (std::sin(2 * sigma2) - std::sin(2 * sigma1)) +
                                  cC * (std::sin(4 * sigma2) - std::sin(4 * sigma1)) +
                                  cD * (std::sin(6 * sigma2) - std::sin(6 * sigma1))));
  *azimuth12 = a12;
  *azimuth21 = a21;
}
