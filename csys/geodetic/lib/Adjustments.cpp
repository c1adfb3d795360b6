// Site adjustments: the horizontal plane similarity, the vertical inclined plane and the
// seven-parameter site transformation (two Helmert transformations inside the local datum).

#include "csys/geodetic/lib/Adjustments.h"

#include <cmath>

#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/GeodeticContext.h"

namespace {

using geodetic::BlockReader;
using geodetic::CheckSlot;
using geodetic::Pools;

// The projection's false northing and easting (its parameters 2 and 3), 0 without projection.
void FalseOrigin(const SystemSlot& s, double* north, double* east) {
  *north = *east = 0.0;
  // A system without projection operations keeps both zeros, so its adjustment origins are held
  // exactly as the block gives them.
  if (!s.projectionOps.parameter_address) return;
  // A parameter with no address leaves its output at 0, independently of the other one.
  if (auto* n = static_cast<const double*>(s.projectionOps.parameter_address(s.projectionSlot, 2)))
    *north = *n;
  if (auto* e = static_cast<const double*>(s.projectionOps.parameter_address(s.projectionSlot, 3)))
    *east = *e;
}

}  // namespace

// ---- horizontal ----------------------------------------------------------------------------

int16_t read_horizontal_adjustment(int16_t system, const uint8_t* block, size_t remaining) {
  auto& pool = Pools().horizontal;
  // The result is used without a test here, so the system number must already be checked, as
  // SetAdjustment does before it calls a reader.
  const SystemSlot* s = geodetic::SystemAt(system);
  int16_t i = geodetic::FreeSlot(pool);
  if (i < 0) return -2401;
  BlockReader in{block, remaining, s->byteSwapped};
  // The adjustment is built in a local value and copied to the pool only at the end, so a short
  // block leaves the pool entry as it was.
  HorizontalAdjustmentSlot h{};
  h.n0 = in.Double();
  h.e0 = in.Double();
  h.tn = in.Double();
  h.te = in.Double();
  h.r = in.Double();
  h.k = in.Double();
  // One test covers all six reads, before any value derived from them is used.
  if (in.failed) return geocode::kBlockEnd;
  // The false origin is copied into the slot at this moment, so the projection has to be in place
  // before the adjustment is read. Nothing here refreshes the copy if the projection changes
  // later.
  FalseOrigin(*s, &h.falseNorthing, &h.falseEasting);
  // Above version 1.0 the block's origin is taken as a full grid coordinate and reduced to the
  // natural origin, the frame of the points passed to apply. With a false easting of 500000, a
  // stored 500100 is held as 100. Older blocks are used unreduced.
  if (s->version > 1.0) {
    h.n0 -= h.falseNorthing;
    h.e0 -= h.falseEasting;
  }
  h.sinR = std::sin(h.r);
  h.cosR = std::cos(h.r);
  h.sinMinusR = std::sin(-h.r);
  h.cosMinusR = std::cos(-h.r);
  h.inverseK = 1.0 / h.k;
  // Removing solves p' = o + k R (p - o) + t for p, which needs the translation turned back by R
  // and divided by k. It is computed once here: with r = 0, k = 2, tn = 10 and te = 4,
  // reverseNorth is -5 and reverseEast is -2.
  h.reverseEast = -(h.te * h.cosR - h.tn * h.sinR) / h.k;
  h.reverseNorth = -(h.te * h.sinR + h.tn * h.cosR) / h.k;
  h.inUse = 1;
  pool[i] = h;
  return i;
}

int16_t release_horizontal_adjustment(int16_t slot) {
  auto& pool = Pools().horizontal;
  int16_t code = CheckSlot(pool, slot, -2402, -2403);
  if (code < 0) return code;
  pool[slot] = HorizontalAdjustmentSlot{};
  return geocode::kOk;
}

// Writes 48 bytes and takes no length, so the caller must provide the room. The doubles go out in
// the machine's own byte order, whatever the byte order of the block they came from.
int16_t write_horizontal_adjustment(int16_t slot, uint8_t* out) {
  auto& pool = Pools().horizontal;
  int16_t code = CheckSlot(pool, slot, -2402, -2403);
  if (code < 0) return code;
  const HorizontalAdjustmentSlot& h = pool[slot];
  // The false origin is added back, so the origin leaves as a full grid coordinate. This order
  // must match the reads in read_horizontal_adjustment.
  const double values[] = {h.n0 + h.falseNorthing, h.e0 + h.falseEasting, h.tn, h.te, h.r, h.k};
  for (int k = 0; k < 6; ++k) WriteDouble(out + 8 * k, values[k]);
  return geocode::kOk;
}

// Rotates and scales about the origin, then translates. The slot number is not checked, so it must
// be one that the reader returned. With r at a quarter turn, k = 1 and no translation, a point 1
// north of the origin ends 1 east of it: positive r turns north towards east.
void apply_horizontal_adjustment(int16_t slot, double* point) {
  const HorizontalAdjustmentSlot& h = Pools().horizontal[slot];
  // Both offsets are taken before point is overwritten, because each result needs both of them.
  const double a = point[0] - h.n0, b = point[1] - h.e0;
  point[0] = h.n0 + h.k * (a * h.cosR - b * h.sinR) + h.tn;
  point[1] = h.e0 + h.k * (b * h.cosR + a * h.sinR) + h.te;
}

// Exact inverse of apply apart from rounding, using the opposite rotation, inverseK and the
// prepared reverse translation. With origin 0, r = 0, k = 2, tn = 10 and te = 4, apply takes (3,
// 1) to (16, 6), and here 16 * 0.5 - 5 = 3 and 6 * 0.5 - 2 = 1.
void remove_horizontal_adjustment(int16_t slot, double* point) {
  const HorizontalAdjustmentSlot& h = Pools().horizontal[slot];
  const double a = point[0] - h.n0, b = point[1] - h.e0;
  point[0] = h.n0 + (a * h.cosR + b * h.sinR) * h.inverseK + h.reverseNorth;
  point[1] = h.e0 + (b * h.cosR - a * h.sinR) * h.inverseK + h.reverseEast;
}

// ---- vertical ------------------------------------------------------------------------------

int16_t read_vertical_adjustment(int16_t system, const uint8_t* block, size_t remaining) {
  auto& pool = Pools().vertical;
  const SystemSlot* s = geodetic::SystemAt(system);
  int16_t i = geodetic::FreeSlot(pool);
  if (i < 0) return -2501;
  BlockReader in{block, remaining, s->byteSwapped};
  VerticalAdjustmentSlot v{};
  v.n0 = in.Double();
  v.e0 = in.Double();
  v.c = in.Double();
  v.slopeNorth = in.Double();
  v.slopeEast = in.Double();
  if (in.failed) return geocode::kBlockEnd;
  FalseOrigin(*s, &v.falseNorthing, &v.falseEasting);
  // Same version rule as for the horizontal origin: the held origin is relative to the natural
  // origin, so the north and east of the points must be as well.
  if (s->version > 1.0) {
    v.n0 -= v.falseNorthing;
    v.e0 -= v.falseEasting;
  }
  v.inUse = 1;
  pool[i] = v;
  return i;
}

int16_t release_vertical_adjustment(int16_t slot) {
  auto& pool = Pools().vertical;
  int16_t code = CheckSlot(pool, slot, -2502, -2503);
  if (code < 0) return code;
  pool[slot] = VerticalAdjustmentSlot{};
  return geocode::kOk;
}

int16_t write_vertical_adjustment(int16_t slot, uint8_t* out) {
  auto& pool = Pools().vertical;
  int16_t code = CheckSlot(pool, slot, -2502, -2503);
  if (code < 0) return code;
  const VerticalAdjustmentSlot& v = pool[slot];
  // Five doubles, 40 bytes, in the order of the reads and with the origin as a full grid
  // coordinate.
  const double values[] = {v.n0 + v.falseNorthing, v.e0 + v.falseEasting, v.c, v.slopeNorth, v.slopeEast};
  for (int k = 0; k < 5; ++k) WriteDouble(out + 8 * k, values[k]);
  return geocode::kOk;
}

// Adds the height of an inclined plane at the point: c at the origin plus a slope along each axis.
// With c = 2, slopeNorth = 0.001, no east slope and a point 1000 north of the origin, the height
// grows by 3. North and east stay unchanged.
void apply_vertical_adjustment(int16_t slot, GridPosition* point) {
  const VerticalAdjustmentSlot& v = Pools().vertical[slot];
  double h = point->orthometricHeight + v.c;
  h += v.slopeNorth * (point->north - v.n0);
  h += v.slopeEast * (point->east - v.e0);
  point->orthometricHeight = h;
}

// Undoes apply only when north and east are the values apply saw, since the plane is evaluated at
// them again.
void remove_vertical_adjustment(int16_t slot, GridPosition* point) {
  const VerticalAdjustmentSlot& v = Pools().vertical[slot];
  point->orthometricHeight -= v.slopeNorth * (point->north - v.n0) +
                              v.slopeEast * (point->east - v.e0) + v.c;
}

// ---- seven-parameter site transformation ---------------------------------------------------

namespace {

// Takes 56 bytes in a fixed order that WriteSet repeats. The caller tests in.failed after both
// sets are read.
void ReadSet(BlockReader& in, HelmertSet& set) {
  set.dx = in.Double();
  set.dy = in.Double();
  set.dz = in.Double();
  set.rx = in.Double();
  set.ry = in.Double();
  set.rz = in.Double();
  set.s = in.Double();
  // The matrices are derived once per set, so moving a point needs no trigonometry. Whoever
  // changes an angle must rebuild them.
  set.rotation = geodetic::MakeRotation(set.rx, set.ry, set.rz);
}

void WriteSet(uint8_t* out, const HelmertSet& set) {
  const double values[] = {set.dx, set.dy, set.dz, set.rx, set.ry, set.rz, set.s};
  for (int k = 0; k < 7; ++k) WriteDouble(out + 8 * k, values[k]);
}

// Moves geocentric x through the set, forwards (s R x + d) or backwards (R^T (x - d) / s).
void Through(const HelmertSet& set, bool forward, const double x[3], double out[3]) {
  // The scale is a full factor, with 1.0 for no change, not a difference in parts per million.
  // With s = 2, dx = 10 and no rotation, x = 3 becomes 16, and backwards (16 - 10) / 2 gives 3
  // again.
  if (forward) {
    double r[3];
    geodetic::Multiply(set.rotation.r, x, r);
    out[0] = set.s * r[0] + set.dx;
    out[1] = set.s * r[1] + set.dy;
    out[2] = set.s * r[2] + set.dz;
  } else {
    const double d[3] = {(x[0] - set.dx) / set.s, (x[1] - set.dy) / set.s, (x[2] - set.dz) / set.s};
    geodetic::Multiply(set.rotation.t, d, out);
  }
}

// The height of (latitude, longitude, height) after the set.
int16_t MoveHeight(const SiteTransformationSlot& t, bool forward, double latitude, double longitude,
                   double* height) {
  // The height is carried as the ellipsoidal height of a temporary position. Only that height is
  // taken back, so the latitude and longitude shifts of this set are dropped and the caller's
  // position keeps its own.
  GeodeticPosition p{latitude, longitude, *height, 0, 1, 0};
  double x[3], y[3];
  int16_t code = GeodeticToCartesian(t.a, t.b, &p, &x[0], &x[1], &x[2]);
  if (code < 0) return code;
  Through(t.heights, forward, x, y);
  code = CartesianToGeodetic(t.a, t.b, y[0], y[1], y[2], &p);
  // On failure the caller's height has not been touched.
  if (code < 0) return code;
  *height = p.ellipsoidalHeight;
  return geocode::kOk;
}

// Unlike MoveHeight, this uses the positions set and writes the whole converted result into the
// caller's position.
int16_t MovePosition(const SiteTransformationSlot& t, bool forward, GeodeticPosition* position) {
  double x[3], y[3];
  int16_t code = GeodeticToCartesian(t.a, t.b, position, &x[0], &x[1], &x[2]);
  if (code < 0) return code;
  Through(t.positions, forward, x, y);
  return CartesianToGeodetic(t.a, t.b, y[0], y[1], y[2], position);
}

}  // namespace

int16_t read_site_transformation(int16_t system, const uint8_t* block, size_t remaining) {
  auto& pool = Pools().siteTransformation;
  const SystemSlot* s = geodetic::SystemAt(system);
  int16_t i = geodetic::FreeSlot(pool);
  if (i < 0) return -2601;
  BlockReader in{block, remaining, s->byteSwapped};
  SiteTransformationSlot t{};
  ReadSet(in, t.positions);
  ReadSet(in, t.heights);
  if (in.failed) return geocode::kBlockEnd;
  // The ellipsoid axes are copied from the system, so the transformation keeps using these values
  // until it is read again.
  t.a = s->semiMajorAxis;
  t.b = s->semiMinorAxis;
  t.inUse = 1;
  pool[i] = t;
  return i;
}

int16_t release_site_transformation(int16_t slot) {
  auto& pool = Pools().siteTransformation;
  int16_t code = CheckSlot(pool, slot, -2602, -2605);
  if (code < 0) return code;
  pool[slot] = SiteTransformationSlot{};
  return geocode::kOk;
}

int16_t write_site_transformation(int16_t slot, uint8_t* out) {
  auto& pool = Pools().siteTransformation;
  int16_t code = CheckSlot(pool, slot, -2602, -2605);
  if (code < 0) return code;
  WriteSet(out, pool[slot].positions);
  // The heights set starts after the 7 doubles of the positions set, 7 * 8 = 56, and the whole
  // block takes 112 bytes.
  WriteSet(out + 56, pool[slot].heights);
  return geocode::kOk;
}

int16_t forward_site_transformation(int16_t slot, GeodeticPosition* position) {
  const SiteTransformationSlot& t = Pools().siteTransformation[slot];
  if (!position->hasEllipsoidalHeight) return -2603;
  int16_t code = MovePosition(t, true, position);
  if (code < 0) return code;
  // Runs after MovePosition, so the height set is evaluated at the moved latitude and longitude.
  // The inverse depends on this order.
  if (position->hasOrthometricHeight)
    return MoveHeight(t, true, position->latitude, position->longitude, &position->orthometricHeight);
  return geocode::kOk;
}

int16_t inverse_site_transformation(int16_t slot, GeodeticPosition* position) {
  const SiteTransformationSlot& t = Pools().siteTransformation[slot];
  // Heights come first here because latitude and longitude are still the moved ones that the
  // forward direction used. Swapping the two steps would evaluate the height set at another place
  // and break the round trip.
  if (position->hasOrthometricHeight) {
    int16_t code =
        MoveHeight(t, false, position->latitude, position->longitude, &position->orthometricHeight);
    if (code < 0) return code;
  }
  if (!position->hasEllipsoidalHeight) return -2603;
  return MovePosition(t, false, position);
}

// ---- the system's adjustments --------------------------------------------------------------

namespace geodetic {

// The flags decide what is released, and clearing them makes a second call do nothing.
void ReleaseAdjustments(SystemSlot& s) {
  if (s.hasHorizontalAdjustment) release_horizontal_adjustment(s.horizontalSlot);
  if (s.hasVerticalAdjustment) release_vertical_adjustment(s.verticalSlot);
  if (s.hasSiteTransformation) release_site_transformation(s.siteTransformationSlot);
  s.hasHorizontalAdjustment = 0;
  s.hasVerticalAdjustment = 0;
  s.hasSiteTransformation = 0;
}

}  // namespace geodetic

namespace {

// Shared body of the three Set functions. The member pointers select the flag and slot number in
// the system, and the function pointers the matching release and read, so all four must belong to
// the same kind.
int16_t SetAdjustment(int16_t system, const uint8_t* block, size_t remaining, uint8_t SystemSlot::*present,
                      int16_t SystemSlot::*slot, int16_t (*release)(int16_t),
                      int16_t (*read)(int16_t, const uint8_t*, size_t)) {
  int16_t code;
  SystemSlot* s = geodetic::CheckedSystem(system, &code);
  if (!s) return code;
  // The old slot is given back before the new block is read, so a replacement finds room even when
  // the pool was full.
  if (s->*present) {
    code = release(s->*slot);
    if (code < 0) return code;
  }
  // A null block is passed on with length 0, whatever length the caller gave.
  code = read(system, block, block ? remaining : 0);
  s->*slot = code;
  if (code < 0) return code;
  s->*present = 1;
  return geocode::kOk;
}

}  // namespace

int16_t GeodeticLibSetHorizontalAdjustment(int16_t system, const uint8_t* block, size_t remaining) {
  return SetAdjustment(system, block, remaining, &SystemSlot::hasHorizontalAdjustment,
                       &SystemSlot::horizontalSlot, release_horizontal_adjustment,
                       read_horizontal_adjustment);
}

int16_t GeodeticLibSetVerticalAdjustment(int16_t system, const uint8_t* block, size_t remaining) {
  return SetAdjustment(system, block, remaining, &SystemSlot::hasVerticalAdjustment,
                       &SystemSlot::verticalSlot, release_vertical_adjustment, read_vertical_adjustment);
}

int16_t GeodeticLibSetSiteTransformation(int16_t system, const uint8_t* block, size_t remaining) {
  return SetAdjustment(system, block, remaining, &SystemSlot::hasSiteTransformation,
                       &SystemSlot::siteTransformationSlot, release_site_transformation,
                       read_site_transformation);
}

namespace {

// The range test turns a negative slot number into null instead of an index outside the pool. The
// error code is dropped, because the getters can only answer with a value.
const HorizontalAdjustmentSlot* Horizontal(int16_t system) {
  int16_t code;
  const SystemSlot* s = geodetic::CheckedSystem(system, &code);
  if (!s || s->horizontalSlot < 0 || s->horizontalSlot >= kKindSlots) return nullptr;
  return &Pools().horizontal[s->horizontalSlot];
}

const VerticalAdjustmentSlot* Vertical(int16_t system) {
  int16_t code;
  const SystemSlot* s = geodetic::CheckedSystem(system, &code);
  if (!s || s->verticalSlot < 0 || s->verticalSlot >= kKindSlots) return nullptr;
  return &Pools().vertical[s->verticalSlot];
}

const SiteTransformationSlot* Site(int16_t system) {
  int16_t code;
  const SystemSlot* s = geodetic::CheckedSystem(system, &code);
  if (!s || s->siteTransformationSlot < 0 || s->siteTransformationSlot >= kSiteTransformationSlots)
    return nullptr;
  return &Pools().siteTransformation[s->siteTransformationSlot];
}

}  // namespace

// The expression is expanded where v is the slot found by Lookup, so it must use that name. A
// failed lookup gives 0.0 for scales too, which tells it apart from a neutral scale of 1.0.
#define ADJUSTMENT_VALUE(Name, Lookup, expression)      \
  double GeodeticLibGet##Name(int16_t system) {         \
    const auto* v = Lookup(system);                     \
    return v ? (expression) : 0.0;                      \
  }
// Held origins exclude the false origin, so it is added back: 100 held with a false easting of
// 500000 reads as 500100. The other values are returned as held.
ADJUSTMENT_VALUE(HorizontalOriginNorth, Horizontal, v->n0 + v->falseNorthing)
ADJUSTMENT_VALUE(HorizontalOriginEast, Horizontal, v->e0 + v->falseEasting)
ADJUSTMENT_VALUE(HorizontalTranslationNorth, Horizontal, v->tn)
ADJUSTMENT_VALUE(HorizontalTranslationEast, Horizontal, v->te)
ADJUSTMENT_VALUE(HorizontalRotation, Horizontal, v->r)
ADJUSTMENT_VALUE(HorizontalScale, Horizontal, v->k)
ADJUSTMENT_VALUE(VerticalOriginNorth, Vertical, v->n0 + v->falseNorthing)
ADJUSTMENT_VALUE(VerticalOriginEast, Vertical, v->e0 + v->falseEasting)
ADJUSTMENT_VALUE(VerticalConstant, Vertical, v->c)
ADJUSTMENT_VALUE(VerticalSlopeNorth, Vertical, v->slopeNorth)
ADJUSTMENT_VALUE(VerticalSlopeEast, Vertical, v->slopeEast)
ADJUSTMENT_VALUE(SiteTransformationDX, Site, v->positions.dx)
ADJUSTMENT_VALUE(SiteTransformationDY, Site, v->positions.dy)
ADJUSTMENT_VALUE(SiteTransformationDZ, Site, v->positions.dz)
ADJUSTMENT_VALUE(SiteTransformationRX, Site, v->positions.rx)
ADJUSTMENT_VALUE(SiteTransformationRY, Site, v->positions.ry)
ADJUSTMENT_VALUE(SiteTransformationRZ, Site, v->positions.rz)
ADJUSTMENT_VALUE(SiteTransformationScale, Site, v->positions.s)
ADJUSTMENT_VALUE(HeightTransformationDX, Site, v->heights.dx)
ADJUSTMENT_VALUE(HeightTransformationDY, Site, v->heights.dy)
ADJUSTMENT_VALUE(HeightTransformationDZ, Site, v->heights.dz)
ADJUSTMENT_VALUE(HeightTransformationRX, Site, v->heights.rx)
ADJUSTMENT_VALUE(HeightTransformationRY, Site, v->heights.ry)
ADJUSTMENT_VALUE(HeightTransformationRZ, Site, v->heights.rz)
ADJUSTMENT_VALUE(HeightTransformationScale, Site, v->heights.s)
#undef ADJUSTMENT_VALUE
