// Geoid models: a grid of separations (type 1), a site-calibrated inclined plane (type 2) and a
// constant separation (type 3).

#include <cmath>

#include "csys/geodetic/lib/Datums.h"
#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/GeodeticContext.h"

namespace geodetic {

namespace {

// ---- type 1: grid --------------------------------------------------------------------------

int16_t GridRead(int16_t system, const uint8_t* block, size_t remaining) {
  // The pool slot is looked for before the grid is opened, so a full pool fails with -2101 and
  // leaves no open grid behind.
  auto& pool = Pools().gridGeoid;
  int16_t i = FreeSlot(pool);
  if (i < 0) return -2101;
  // The reader has no use for the count of bytes consumed, hence the null last argument. A
  // negative code goes straight back, and the pool slot stays free because it is only marked in
  // use afterwards.
  int16_t grid = open_grid(system, block, remaining, nullptr);
  if (grid < 0) return grid;
  pool[i] = GridGeoidSlot{1, grid};
  return i;
}

int16_t GridRelease(int16_t slot) {
  auto& pool = Pools().gridGeoid;
  int16_t code = CheckSlot(pool, slot, -2102, -2103);
  if (code < 0) return code;
  pool[slot].inUse = 0;
  return release_grid(pool[slot].grid);
}

int16_t GridWrite(int16_t slot, uint8_t* out, uint8_t external) {
  auto& pool = Pools().gridGeoid;
  int16_t code = CheckSlot(pool, slot, -2102, -2103);
  if (code < 0) return code;
  return write_grid(pool[slot].grid, out, external);
}

// The slot indexes the pool directly, so it must be one that GridRead returned. Check the code
// before using n: a point outside the grid leaves n untouched, while a null node met by the null
// check stores the grid's null value there.
int16_t GridSeparation(int16_t slot, const GeodeticPosition* p, double* n) {
  return interpolate_grid(Pools().gridGeoid[slot].grid, p, n);
}

int16_t Type1() { return 1; }
int16_t Two() { return 2; }

// Number 0 gives the grid's from-file flag and 1 its name; the header bytes, number 2 of the
// grid's own parameters, are not offered here.
void* GridParameter(int16_t slot, int16_t number) {
  if (number < 0 || number > 1) return nullptr;
  return grid_parameter_address(Pools().gridGeoid[slot].grid, number);
}

// With external grids this is the name and its terminator, so 9 bytes for an 8-character name;
// otherwise the header and nodes are added. A negative result is an error code, not a size.
int64_t GridSize(int16_t slot, uint8_t external) {
  return grid_block_size(Pools().gridGeoid[slot].grid, external);
}

// ---- type 2: site-calibrated plane ---------------------------------------------------------

int16_t SiteRead(int16_t system, const uint8_t* block, size_t remaining) {
  auto& pool = Pools().siteGeoid;
  const SystemSlot* s = SystemAt(system);
  int16_t i = FreeSlot(pool);
  if (i < 0) return -2201;
  BlockReader in{block, remaining, s->byteSwapped};
  // The slot is built in a local copy and stored only at the end, so a short block or a failed
  // conversion leaves the pool as it was.
  SiteGeoidSlot g{};
  for (double& p : g.p) p = in.Double();
  if (in.failed) return geocode::kBlockEnd;
  GeodeticPosition origin{};
  int16_t code = CartesianToGeodetic(kWgs84A, kWgs84B, g.p[0], g.p[1], g.p[2], &origin);
  if (code < 0) return code;
  const double sp = std::sin(origin.latitude), cp = std::cos(origin.latitude);
  const double sl = std::sin(origin.longitude), cl = std::cos(origin.longitude);
  // Unit axes of the local horizon at the origin, in geocentric components. At latitude 0 and
  // longitude 0 they are east (0,1,0), north (0,0,1) and up (1,0,0).
  const double east[3] = {-sl, cl, 0};
  const double north[3] = {-sp * cl, -sp * sl, cp};
  const double up[3] = {cp * cl, cp * sl, sp};
  // The plane's unit normal in east, north, up components, tilted by the angles p[4] and p[5].
  // With both zero it is (0,0,1), a level plane.
  const double normal[3] = {std::sin(g.p[5]), -std::sin(g.p[4]) * std::cos(g.p[5]),
                            std::cos(g.p[4]) * std::cos(g.p[5])};
  for (int k = 0; k < 3; ++k) {
    g.east[k] = east[k];
    g.north[k] = north[k];
    g.up[k] = up[k];
    g.normal[k] = normal[k];
  }
  g.inUse = 1;
  pool[i] = g;
  return i;
}

int16_t SiteRelease(int16_t slot) {
  auto& pool = Pools().siteGeoid;
  int16_t code = CheckSlot(pool, slot, -2202, -2203);
  if (code < 0) return code;
  pool[slot] = SiteGeoidSlot{};
  return geocode::kOk;
}

int16_t SiteWrite(int16_t slot, uint8_t* out, uint8_t) {
  auto& pool = Pools().siteGeoid;
  int16_t code = CheckSlot(pool, slot, -2202, -2203);
  if (code < 0) return code;
  for (int k = 0; k < 7; ++k) WriteDouble(out + 8 * k, pool[slot].p[k]);
  return geocode::kOk;
}

// Measures how far the point's foot on the WGS84 ellipsoid lies from the plane through the origin,
// along the normal, then scales by p[6], adds p[3] and changes the sign. With no tilt, scale 1,
// p[3] = 2 and an origin 50 m above the ellipsoid, the origin's own latitude and longitude give u
// = -50 and n = -(-50 + 2) = 48.
int16_t SiteSeparation(int16_t slot, const GeodeticPosition* p, double* n) {
  const SiteGeoidSlot& g = Pools().siteGeoid[slot];
  GeodeticPosition surface{p->latitude, p->longitude, 0.0, 0.0, 1, 0};
  double x[3];
  int16_t code = GeodeticToCartesian(kWgs84A, kWgs84B, &surface, &x[0], &x[1], &x[2]);
  if (code < 0) return code;
  const double d[3] = {x[0] - g.p[0], x[1] - g.p[1], x[2] - g.p[2]};
  auto dot = [&d](const double* v) { return v[0] * d[0] + v[1] * d[1] + v[2] * d[2]; };
  const double e = dot(g.east), nn = dot(g.north), u = dot(g.up);
  *n = -((g.normal[0] * e + g.normal[1] * nn + g.normal[2] * u) * g.p[6] + g.p[3]);
  return geocode::kOk;
}

int16_t Type2() { return 2; }
int16_t Seven() { return 7; }

// The address is that of the live value. A change to p[3] or p[6] acts on the next separation, but
// the axes and normal were derived in SiteRead and do not follow changes to the origin or the
// angles.
void* SiteParameter(int16_t slot, int16_t number) {
  if (number < 0 || number > 6) return nullptr;
  return &Pools().siteGeoid[slot].p[number];
}

// Seven doubles of 8 bytes, as SiteWrite lays them out; no grid is involved, so the external flag
// has no effect.
int64_t SiteSize(int16_t, uint8_t) { return 56; }

// ---- type 3: constant ----------------------------------------------------------------------

int16_t ConstantRead(int16_t system, const uint8_t* block, size_t remaining) {
  auto& pool = Pools().constantGeoid;
  const SystemSlot* s = SystemAt(system);
  int16_t i = FreeSlot(pool);
  if (i < 0) return -2301;
  BlockReader in{block, remaining, s->byteSwapped};
  double separation = in.Double();
  if (in.failed) return geocode::kBlockEnd;
  pool[i] = ConstantGeoidSlot{1, separation};
  return i;
}

int16_t ConstantRelease(int16_t slot) {
  auto& pool = Pools().constantGeoid;
  int16_t code = CheckSlot(pool, slot, -2302, -2303);
  if (code < 0) return code;
  pool[slot] = ConstantGeoidSlot{};
  return geocode::kOk;
}

int16_t ConstantWrite(int16_t slot, uint8_t* out, uint8_t) {
  auto& pool = Pools().constantGeoid;
  int16_t code = CheckSlot(pool, slot, -2302, -2303);
  if (code < 0) return code;
  WriteDouble(out, pool[slot].separation);
  return geocode::kOk;
}

int16_t ConstantSeparation(int16_t slot, const GeodeticPosition*, double* n) {
  if (slot < 0 || slot >= kKindSlots) return -2302;
  *n = Pools().constantGeoid[slot].separation;
  return geocode::kOk;
}

int16_t Type3() { return 3; }
int16_t One() { return 1; }
// There is a single parameter, so the number is ignored.
void* ConstantParameter(int16_t slot, int16_t) { return &Pools().constantGeoid[slot].separation; }
int64_t ConstantSize(int16_t, uint8_t) { return 8; }

}  // namespace

// A const object at namespace scope has internal linkage by default; the extern declaration before
// each table lets other source files link to it.
extern const GeoidOps kGridGeoidOps;
// The entries are matched to GeoidOps by position. The type code and parameter count functions
// share one signature, so swapping them would still compile.
const GeoidOps kGridGeoidOps = {GridRead, GridRelease,   GridWrite, GridSeparation,
                                Type1,    Two,           GridParameter, GridSize};
extern const GeoidOps kSiteGeoidOps;
const GeoidOps kSiteGeoidOps = {SiteRead, SiteRelease,   SiteWrite, SiteSeparation,
                                Type2,    Seven,         SiteParameter, SiteSize};
extern const GeoidOps kConstantGeoidOps;
const GeoidOps kConstantGeoidOps = {ConstantRead, ConstantRelease,   ConstantWrite, ConstantSeparation,
                                    Type3,        One,               ConstantParameter, ConstantSize};

}  // namespace geodetic
