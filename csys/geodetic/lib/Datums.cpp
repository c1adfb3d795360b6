// Datum transformations between WGS 84 and a system's local datum: Molodensky (type 1),
// multiple regression equations (type 2), seven parameters (type 3) and a pair of shift grids
// (type 4). `forward` goes from WGS 84 to the local datum, `inverse` back.

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "csys/geodetic/lib/Datums.h"
#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/GeodeticContext.h"

namespace geodetic {

namespace {

constexpr double kArcSecond = 4.84813681109536e-6;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kTwoPi = 6.283185307179586;

// ---- type 1: Molodensky --------------------------------------------------------------------

int16_t MolodenskyRead(int16_t system, const uint8_t* block, size_t remaining) {
  // A slot is chosen first but filled only by the assignment at the end, so a failed read leaves
  // the pool entry free. The system's ellipsoid must already be stored in its slot, because the
  // derived values below are taken from it.
  auto& pool = Pools().molodensky;
  const SystemSlot* s = SystemAt(system);
  int16_t i = FreeSlot(pool);
  if (i < 0) return -201;
  BlockReader in{block, remaining, s->byteSwapped};
  MolodenskySlot m{};
  m.dx = in.Double();
  m.dy = in.Double();
  m.dz = in.Double();
  // The flag is tested once, after the three doubles and before any of them is used or stored.
  if (in.failed) return geocode::kBlockEnd;
  m.a = s->semiMajorAxis;
  m.b = s->semiMinorAxis;
  m.f = s->flattening;
  m.e2 = s->eccentricitySquared;
  // These differences are WGS 84 minus local, so the shifts computed from them lead from the local
  // datum to WGS 84. That is why MolodenskyInverse adds the shifts and MolodenskyForward subtracts
  // them.
  m.da = kWgs84A - m.a;
  m.df = kWgs84F - m.f;
  m.aOneMinusE2 = m.a * (1.0 - m.e2);
  m.aOverB = m.a / m.b;
  m.bOverA = m.b / m.a;
  m.daE2 = m.da * m.e2;
  m.inUse = 1;
  pool[i] = m;
  return i;
}

int16_t MolodenskyRelease(int16_t slot) {
  auto& pool = Pools().molodensky;
  int16_t code = CheckSlot(pool, slot, -202, -204);
  if (code < 0) return code;
  pool[slot] = MolodenskySlot{};
  return geocode::kOk;
}

// Only the three shifts go out, 24 bytes as MolodenskySize reports. The other fields are rebuilt
// from the system's ellipsoid when the block is read again, and the unnamed external flag makes no
// difference to this type.
int16_t MolodenskyWrite(int16_t slot, uint8_t* out, uint8_t) {
  auto& pool = Pools().molodensky;
  int16_t code = CheckSlot(pool, slot, -202, -204);
  if (code < 0) return code;
  WriteDouble(out, pool[slot].dx);
  WriteDouble(out + 8, pool[slot].dy);
  WriteDouble(out + 16, pool[slot].dz);
  return geocode::kOk;
}

// The shifts at a local position; the height shift only with an ellipsoidal height.
// Sines and cosines of a position's latitude and longitude.
struct Angles {
  double sinLat, cosLat, sinLon, cosLon;
};

Angles AnglesOf(const GeodeticPosition& p) {
  return {std::sin(p.latitude), std::cos(p.latitude), std::sin(p.longitude), std::cos(p.longitude)};
}

// The angles of `p` from those of `from`, a position it lies close to.
Angles AnglesNear(const Angles& from, const GeodeticPosition& fromPosition, const GeodeticPosition& p) {
  const double dLat = p.latitude - fromPosition.latitude, dLon = p.longitude - fromPosition.longitude;
  // The test is written as a negated "within limits", so a NaN difference also takes the full
  // computation instead of the small turn.
  if (!(std::fabs(dLat) <= kSmallTurn && std::fabs(dLon) <= kSmallTurn)) return AnglesOf(p);
  Angles a = from;
  TurnSmall(a.sinLat, a.cosLat, dLat);
  TurnSmall(a.sinLon, a.cosLon, dLon);
  return a;
}

// Gives the shifts from local to WGS 84 at a local position: dPhi and dLambda in radians, dH in
// metres. For example, at latitude 0 and height 0 with only dz = 100 m, the sine terms vanish and
// dPhi is 100 / rm, about 100 / 6335439 = 1.58e-5 radians or 3.26 arc-seconds.
void MolodenskyShifts(const MolodenskySlot& m, const GeodeticPosition& p, const Angles& at, double* dPhi,
                      double* dLambda, double* dH) {
  const double sp = at.sinLat, cp = at.cosLat;
  const double sl = at.sinLon, cl = at.cosLon;
  // With w = 1 - e2 sin^2: rn = a / sqrt(w), rm = a (1 - e2) / sqrt(w)^3, and a / rn = sqrt(w).
  const double w = 1.0 - m.e2 * sp * sp;
  // One square root and one division serve both radii of curvature and the height term.
  const double rootW = std::sqrt(w), invRootW = 1.0 / rootW;
  const double rn = m.a * invRootW;
  const double rm = m.aOneMinusE2 * (invRootW * invRootW * invRootW);
  // With a height the full formula divides by the radii plus h. Without one the abridged formula
  // is used, in which 2 sin cos stands for the sine of twice the latitude and the height shift is
  // zero.
  if (p.hasEllipsoidalHeight) {
    const double h = p.ellipsoidalHeight;
    *dPhi = (-m.dx * sp * cl - m.dy * sp * sl + m.dz * cp + m.daE2 * invRootW * sp * cp +
             m.df * (rm * m.aOverB + rn * m.bOverA) * sp * cp) /
            (rm + h);
    *dLambda = (-m.dx * sl + m.dy * cl) / ((rn + h) * cp);
    *dH = m.dx * cp * cl + m.dy * cp * sl + m.dz * sp - m.da * rootW + m.df * m.bOverA * rn * sp * sp;
  } else {
    *dPhi = (-m.dx * sp * cl - m.dy * sp * sl + m.dz * cp + (m.a * m.df + m.f * m.da) * (2.0 * sp * cp)) / rm;
    *dLambda = (-m.dx * sl + m.dy * cl) / (rn * cp);
    *dH = 0.0;
  }
}

// Runs in one step, because the shifts are defined at the local position and that is what is given
// here. The slot number is not checked, so it must be one that MolodenskyRead returned and that is
// still in use.
int16_t MolodenskyInverse(int16_t slot, const GeodeticPosition* in, GeodeticPosition* out) {
  const MolodenskySlot& m = Pools().molodensky[slot];
  *out = *in;
  double dPhi, dLambda, dH;
  MolodenskyShifts(m, *in, AnglesOf(*in), &dPhi, &dLambda, &dH);
  out->latitude = in->latitude + dPhi;
  out->longitude = in->longitude + dLambda;
  if (in->hasEllipsoidalHeight) {
    out->ellipsoidalHeight = in->ellipsoidalHeight + dH;
    out->hasEllipsoidalHeight = 1;
  } else {
    out->hasEllipsoidalHeight = 0;
  }
  return geocode::kOk;
}

// Each round's position lies within the shift of the given one: its angles are the given
// position's turned by the difference, so the trigonometric functions are called once.
int16_t MolodenskyForward(int16_t slot, const GeodeticPosition* in, GeodeticPosition* out) {
  const MolodenskySlot& m = Pools().molodensky[slot];
  *out = *in;
  const Angles given = AnglesOf(*in);
  // The shifts depend on the local position being sought, so it is found by repetition: the first
  // round takes the shifts at the WGS 84 position, later ones at the latest estimate. Each round
  // subtracts from the original input, not from the last result, so `in` and `out` must be
  // different objects.
  double prevPhi = 0, prevLambda = 0, prevH = 0;
  for (int round = 0; round < 10; ++round) {
    double dPhi, dLambda, dH;
    MolodenskyShifts(m, *out, AnglesNear(given, *in, *out), &dPhi, &dLambda, &dH);
    out->latitude = in->latitude - dPhi;
    out->longitude = in->longitude - dLambda;
    if (in->hasEllipsoidalHeight) out->ellipsoidalHeight = in->ellipsoidalHeight - dH;
    // Each shift is compared with that of the round before, on the scale of its own coordinate;
    // the height takes part only when the position has one.
    bool settled = Settled(dPhi, prevPhi, 1e-15, in->latitude) &&
                   Settled(dLambda, prevLambda, 1e-15, in->longitude) &&
                   (!in->hasEllipsoidalHeight || Settled(dH, prevH, 1e-15, in->ellipsoidalHeight));
    if (settled) return geocode::kOk;
    prevPhi = dPhi;
    prevLambda = dLambda;
    prevH = dH;
  }
  // Ten rounds did not settle; `out` then holds the last estimate, not the input.
  return -203;
}

// The type number and parameter count are functions because DatumOps holds one entry of each per
// datum kind.
int16_t Type1() { return 1; }
// The number of parameters MolodenskyParameter answers to, 0 to 2.
int16_t Three() { return 3; }

// Returns an address inside the pool entry, so a value written through it is used by the next
// transformation and written by MolodenskyWrite. It must not be used after the slot is released.
// An unknown number gives null.
void* MolodenskyParameter(int16_t slot, int16_t number) {
  MolodenskySlot& m = Pools().molodensky[slot];
  switch (number) {
    case 0: return &m.dx;
    case 1: return &m.dy;
    case 2: return &m.dz;
    default: return nullptr;
  }
}

int64_t MolodenskySize(int16_t, uint8_t) { return 24; }

// ---- type 2: multiple regression equations -------------------------------------------------

void FreeRegression(RegressionSlot& r) {
  // Serves both released slots and half-built ones, whose unfilled pointers are still null from
  // their initialisation. The reset at the end drops the freed pointers and marks the entry free,
  // so the same arrays are not freed twice.
  LibFree(r.name);
  for (RegressionTerms& t : r.lists) {
    LibFree(t.coefficients);
    LibFree(t.uPowers);
    LibFree(t.vPowers);
  }
  r = RegressionSlot{};
}

// A zero or negative count makes an empty list without arrays. If one allocation fails, the arrays
// already obtained stay in `t`, and the caller must pass the slot to FreeRegression.
bool AllocateTerms(RegressionTerms& t, int16_t count) {
  t.count = count > 0 ? count : 0;
  if (t.count == 0) return true;
  t.coefficients = static_cast<double*>(LibAlloc(sizeof(double) * t.count));
  t.uPowers = static_cast<int16_t*>(LibAlloc(sizeof(int16_t) * t.count));
  t.vPowers = static_cast<int16_t*>(LibAlloc(sizeof(int16_t) * t.count));
  return t.coefficients && t.uPowers && t.vPowers;
}

// Terms after the first raise U and V to powers 0..9; the first is a constant.
bool PowersInRange(const RegressionTerms& t) {
  // Evaluate uses the powers as indexes into tables of ten entries without checking them, so both
  // read paths must call this before a slot is accepted. The first term is skipped because
  // Evaluate takes only its coefficient.
  for (int i = 1; i < t.count; ++i)
    if (t.uPowers[i] < 0 || t.uPowers[i] > 9 || t.vPowers[i] < 0 || t.vPowers[i] > 9) return false;
  return true;
}

// Line buffers are three larger, for a carriage return, a line feed and the closing zero: 79 + 3 =
// 82.
constexpr int kRegressionLine = 79;

// One line of at most 79 characters without its line end; false at the end of the file or for a
// longer line.
bool ReadLine(LibFile* f, char (&line)[kRegressionLine + 3], bool* tooLong) {
  *tooLong = false;
  if (!LibFileGets(line, sizeof line, f)) return false;
  size_t n = std::strlen(line);
  // A last line without a line feed is still accepted if it is short enough.
  bool ended = n > 0 && line[n - 1] == '\n';
  if (ended) line[--n] = 0;
  if (n > 0 && line[n - 1] == '\r') line[--n] = 0;
  // A line of 79 characters with CR LF fills 81 places and passes with n = 79. One of 80
  // characters leaves n = 80 and is refused, as is a line cut off by the end of the buffer.
  if (n > kRegressionLine || (!ended && n == sizeof line - 1)) {
    *tooLong = true;
    return false;
  }
  return true;
}

// Parses exactly `count` numbers separated by spaces: doubles where `kinds` has 'd', integers
// where it has 'i'.
bool ParseFields(const char* line, const char* kinds, double* values) {
  const char* p = line;
  for (int i = 0; kinds[i]; ++i) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) return false;
    char* end = nullptr;
    // The conversion functions set errno on a range error but do not clear it, so an older value
    // would otherwise be taken for a failure here.
    errno = 0;
    if (kinds[i] == 'd') {
      values[i] = std::strtod(p, &end);
      // strtod also accepts words such as "inf" and "nan", which must not become coefficients.
      if (!std::isfinite(values[i])) return false;
    } else {
      long v = std::strtol(p, &end, 10);
      if (v < INT16_MIN || v > INT16_MAX) return false;
      values[i] = static_cast<double>(v);
    }
    // A number must end at a blank or at the end of the line. For an 'i' field, "12.5" is refused
    // because strtol stops at the point.
    if (end == p || errno == ERANGE || (*end && *end != ' ' && *end != '\t')) return false;
    p = end;
  }
  while (*p == ' ' || *p == '\t') ++p;
  // Text left after the last field makes the line invalid, so a line with too many numbers is
  // refused.
  return *p == 0;
}

// Tries the search path entries in order and returns the first file that opens; the caller must
// close it. The bare name is tried only when no search path is set.
LibFile* OpenOnSearchPath(const char* name, const char* mode) {
  const GeodeticContext& c = Context();
  if (!name || !*name) return nullptr;
  if (c.searchPathCount == 0) return LibFileOpen(name, mode);
  for (int16_t i = 0; i < c.searchPathCount; ++i) {
    // Nothing is put between entry and name, so an entry has to end with its own separator:
    // "grids/" and "a.txt" give "grids/a.txt".
    std::string path = std::string(c.searchPath[i]) + name;
    if (LibFile* f = LibFileOpen(path.c_str(), mode)) return f;
  }
  return nullptr;
}

}  // namespace

int16_t ReadRegressionText(LibFile* f, RegressionSlot& r) {
  // The text has one line with k, phi0 and lambda0, then for each of the three lists a line with
  // its count and one line per term: coefficient, U power, V power. On failure `r` may be partly
  // filled and still owns its arrays, so the caller must free it.
  char line[kRegressionLine + 3];
  bool tooLong;
  double v[3];
  if (!ReadLine(f, line, &tooLong) || !ParseFields(line, "ddd", v)) return geocode::kRegressionMalformed;
  r.k = v[0];
  r.phi0 = v[1];
  r.lambda0 = v[2];
  for (RegressionTerms& t : r.lists) {
    if (!ReadLine(f, line, &tooLong) || !ParseFields(line, "i", v)) return geocode::kRegressionMalformed;
    if (!AllocateTerms(t, static_cast<int16_t>(v[0]))) return geocode::kOutOfMemory;
    for (int i = 0; i < t.count; ++i) {
      if (!ReadLine(f, line, &tooLong) || !ParseFields(line, "dii", v))
        return geocode::kRegressionMalformed;
      t.coefficients[i] = v[0];
      // The cast loses nothing, since ParseFields has already limited integers to the int16 range
      // and a double holds them exactly.
      t.uPowers[i] = static_cast<int16_t>(v[1]);
      t.vPowers[i] = static_cast<int16_t>(v[2]);
    }
    if (!PowersInRange(t)) return geocode::kRegressionMalformed;
  }
  return geocode::kOk;
}

namespace {

int16_t RegressionRead(int16_t system, const uint8_t* block, size_t remaining) {
  auto& pool = Pools().regression;
  const SystemSlot* s = SystemAt(system);
  int16_t i = FreeSlot(pool);
  if (i < 0) return -301;
  RegressionSlot r{};
  BlockReader in{block, remaining, s->byteSwapped};
  // Every failure after this point goes through here, because `r` may own a name and arrays by
  // then. The pool entry itself has not been touched yet.
  auto fail = [&r](int16_t code) {
    FreeRegression(r);
    return code;
  };
  // Version 1.0 blocks carry no name here, so `r.name` stays null for them.
  if (s->version >= 1.1) {
    const char* name = in.Text();
    if (!name) return fail(geocode::kBlockEnd);
    if (StoreText(&r.name, name) < 0) return fail(geocode::kOutOfMemory);
  }
  r.external = s->externalGrids;
  // With namesOnly set, the file is not opened and the slot keeps just its name. RegressionForward
  // and RegressionInverse refuse such a slot, while its name can still be written back.
  if (r.external && Context().namesOnly) {
    r.namedOnly = 1;
  } else if (r.external) {
    LibFile* f = OpenOnSearchPath(r.name, "r");
    if (!f) return fail(geocode::kRegressionMalformed);
    int16_t code = ReadRegressionText(f, r);
    LibFileClose(f);
    if (code < 0) return fail(geocode::kRegressionMalformed);
  } else {
    r.k = in.Double();
    r.phi0 = in.Double();
    r.lambda0 = in.Double();
    for (RegressionTerms& t : r.lists) {
      int16_t count = in.Int16();
      if (in.failed) return fail(geocode::kBlockEnd);
      if (count > 0 && !in.Take(size_t(count) * 12)) return fail(geocode::kBlockEnd);
      if (!AllocateTerms(t, count)) return fail(geocode::kOutOfMemory);
      for (int k = 0; k < t.count; ++k) {
        t.coefficients[k] = in.Double();
        t.uPowers[k] = in.Int16();
        t.vPowers[k] = in.Int16();
      }
      if (!PowersInRange(t)) return fail(geocode::kRegressionMalformed);
    }
    if (in.failed) return fail(geocode::kBlockEnd);
  }
  // The pool entry takes over the name and the arrays by plain copy. `r` must not be freed after
  // this, and RegressionRelease frees them later.
  r.inUse = 1;
  pool[i] = r;
  return i;
}

int16_t RegressionRelease(int16_t slot) {
  auto& pool = Pools().regression;
  int16_t code = CheckSlot(pool, slot, -302, -306);
  if (code < 0) return code;
  FreeRegression(pool[slot]);
  return geocode::kOk;
}

// Copies bytes because `out` can stand at an odd address after a name of any length. The value
// keeps the machine's byte order.
void WriteInt16(uint8_t* out, int16_t v) { std::memcpy(out, &v, 2); }

// Writes fields in the order RegressionRead takes them from a version 1.1 block. The `external`
// argument, not the flag stored in the slot, decides whether the coefficients follow the name, and
// RegressionSize must be asked with the same value.
int16_t RegressionWrite(int16_t slot, uint8_t* out, uint8_t external) {
  auto& pool = Pools().regression;
  int16_t code = CheckSlot(pool, slot, -302, -306);
  if (code < 0) return code;
  const RegressionSlot& r = pool[slot];
  out += WriteString(out, r.name);
  if (external) return geocode::kOk;
  WriteDouble(out, r.k);
  WriteDouble(out + 8, r.phi0);
  WriteDouble(out + 16, r.lambda0);
  out += 24;
  for (const RegressionTerms& t : r.lists) {
    WriteInt16(out, t.count);
    out += 2;
    for (int i = 0; i < t.count; ++i) {
      WriteDouble(out, t.coefficients[i]);
      WriteInt16(out + 8, t.uPowers[i]);
      WriteInt16(out + 10, t.vPowers[i]);
      out += 12;
    }
  }
  return geocode::kOk;
}

// The three sums at a position: latitude and longitude in arc-seconds, height in metres.
void Evaluate(const RegressionSlot& r, double phi, double lambda, double sums[3]) {
  // An origin beyond 180 degrees counts longitudes from 0 to 360, so western ones are raised by a
  // full turn. With lambda0 = 190 and a longitude of -175 degrees, the difference becomes 185 -
  // 190 = -5 instead of -365.
  if (r.lambda0 != 0.0 && r.lambda0 > 180.0 && lambda < 0.0) lambda += kTwoPi;
  // U and V are offsets from the origin in degrees, scaled by k. With k = 0.05, phi0 = 40 and a
  // latitude of 50 degrees, u is 0.5.
  const double u = r.k * (phi * kDegreesPerRadian - r.phi0);
  const double v = r.k * (lambda * kDegreesPerRadian - r.lambda0);
  double up[10], vp[10];
  up[0] = vp[0] = 1.0;
  for (int i = 1; i < 10; ++i) {
    up[i] = up[i - 1] * u;
    vp[i] = vp[i - 1] * v;
  }
  for (int l = 0; l < 3; ++l) {
    const RegressionTerms& t = r.lists[l];
    double sum = 0.0;
    // An empty list adds no shift. Otherwise the first coefficient stands alone and its stored
    // powers are ignored.
    if (t.count > 0) {
      sum = t.coefficients[0];
      for (int i = 1; i < t.count; ++i) sum += t.coefficients[i] * up[t.uPowers[i]] * vp[t.vPowers[i]];
    }
    sums[l] = sum;
  }
}

int16_t RegressionInverse(int16_t slot, const GeodeticPosition* in, GeodeticPosition* out) {
  const RegressionSlot& r = Pools().regression[slot];
  // Tested before `out` is written, so a slot without coefficients leaves the caller's result
  // untouched.
  if (r.namedOnly) return geocode::kRegressionMalformed;
  *out = *in;
  // An empty latitude list means no transformation at all: the position is returned as given, even
  // if the other two lists have terms.
  if (r.lists[0].count <= 0) return geocode::kOk;
  double sums[3];
  Evaluate(r, in->latitude, in->longitude, sums);
  out->latitude = in->latitude + sums[0] * kArcSecond;
  out->longitude = in->longitude + sums[1] * kArcSecond;
  out->ellipsoidalHeight = in->ellipsoidalHeight + sums[2];
  return geocode::kOk;
}

int16_t RegressionForward(int16_t slot, const GeodeticPosition* in, GeodeticPosition* out) {
  const RegressionSlot& r = Pools().regression[slot];
  if (r.namedOnly) return geocode::kRegressionMalformed;
  *out = *in;
  if (r.lists[0].count <= 0) return geocode::kOk;
  // Solved by repetition as in MolodenskyForward, with the sums taken at the latest local estimate
  // and subtracted from the given position. Here too `in` and `out` must be different objects. The
  // height always takes part, whatever the height flag says.
  double prev[3] = {0, 0, 0};
  for (int round = 0; round < 10; ++round) {
    double sums[3];
    Evaluate(r, out->latitude, out->longitude, sums);
    const double dPhi = sums[0] * kArcSecond, dLambda = sums[1] * kArcSecond, dH = sums[2];
    out->latitude = in->latitude - dPhi;
    out->longitude = in->longitude - dLambda;
    out->ellipsoidalHeight = in->ellipsoidalHeight - dH;
    if (Settled(dPhi, prev[0], 1e-15, in->latitude) && Settled(dLambda, prev[1], 1e-15, in->longitude) &&
        Settled(dH, prev[2], 1e-15, in->ellipsoidalHeight))
      return geocode::kOk;
    prev[0] = dPhi;
    prev[1] = dLambda;
    prev[2] = dH;
  }
  return -306;
}

int16_t Type2() { return 2; }
// Numbers 0 to 16: three origin values, four entries for each of three lists, the external flag
// and the name.
int16_t Seventeen() { return 17; }

void* RegressionParameter(int16_t slot, int16_t number) {
  RegressionSlot& r = Pools().regression[slot];
  // Each list has four consecutive numbers: count, coefficients, U powers, V powers. Number 9
  // gives list (9 - 3) / 4 = 1, the longitude, and entry (9 - 3) % 4 = 2, its U powers. The type
  // behind the returned address depends on the number, and an empty list gives null for its
  // arrays.
  if (number >= 3 && number <= 14) {
    RegressionTerms& t = r.lists[(number - 3) / 4];
    switch ((number - 3) % 4) {
      case 0: return &t.count;
      case 1: return t.coefficients;
      case 2: return t.uPowers;
      default: return t.vPowers;
    }
  }
  switch (number) {
    case 0: return &r.k;
    case 1: return &r.phi0;
    case 2: return &r.lambda0;
    case 15: return &r.external;
    case 16: return r.name;
    default: return nullptr;
  }
}

int64_t RegressionSize(int16_t slot, uint8_t external) {
  const RegressionSlot& r = Pools().regression[slot];
  const int64_t name = r.name ? static_cast<int64_t>(std::strlen(r.name)) : 0;
  if (external) return name + 1;
  int64_t terms = 0;
  for (const RegressionTerms& t : r.lists) terms += t.count;
  // The 31 bytes are the name's closing zero, three doubles and three 2-byte counts: 1 + 24 + 6. A
  // term adds 12, a double and two 2-byte powers. A 5-letter name with 6 terms in total takes 5 +
  // 31 + 72 = 108 bytes.
  return name + 31 + 12 * terms;
}

// ---- type 3: seven parameters --------------------------------------------------------------

int16_t HelmertRead(int16_t system, const uint8_t* block, size_t remaining) {
  auto& pool = Pools().helmert;
  const SystemSlot* s = SystemAt(system);
  int16_t i = FreeSlot(pool);
  if (i < 0) return -401;
  BlockReader in{block, remaining, s->byteSwapped};
  HelmertSlot h{};
  h.dx = in.Double();
  h.dy = in.Double();
  h.dz = in.Double();
  h.rx = in.Double();
  h.ry = in.Double();
  h.rz = in.Double();
  // The scale is used as a whole factor, so 1.0 means no change. HelmertForward divides by it, so
  // it must not be zero.
  h.s = in.Double();
  if (in.failed) return geocode::kBlockEnd;
  h.a = s->semiMajorAxis;
  h.b = s->semiMinorAxis;
  // The rotation is worked out once here and kept in the slot, so the transformations call no
  // trigonometric functions for it.
  h.rotation = MakeRotation(h.rx, h.ry, h.rz);
  h.inUse = 1;
  pool[i] = h;
  return i;
}

int16_t HelmertRelease(int16_t slot) {
  auto& pool = Pools().helmert;
  int16_t code = CheckSlot(pool, slot, -402, -404);
  if (code < 0) return code;
  pool[slot] = HelmertSlot{};
  return geocode::kOk;
}

int16_t HelmertWrite(int16_t slot, uint8_t* out, uint8_t) {
  auto& pool = Pools().helmert;
  int16_t code = CheckSlot(pool, slot, -402, -404);
  if (code < 0) return code;
  const HelmertSlot& h = pool[slot];
  // The order must stay that of HelmertRead, since the block has no field labels.
  const double values[] = {h.dx, h.dy, h.dz, h.rx, h.ry, h.rz, h.s};
  for (int k = 0; k < 7; ++k) WriteDouble(out + 8 * k, values[k]);
  return geocode::kOk;
}

int16_t HelmertInverse(int16_t slot, const GeodeticPosition* in, GeodeticPosition* out) {
  const HelmertSlot& h = Pools().helmert[slot];
  *out = *in;
  // The way through Cartesian coordinates needs a full three-dimensional position, so one without
  // an ellipsoidal height is refused. `out` is a copy of the input by then.
  if (!in->hasEllipsoidalHeight) return -403;
  double x[3], rx[3];
  int16_t code = GeodeticToCartesian(h.a, h.b, in, &x[0], &x[1], &x[2]);
  if (code < 0) return code;
  // Order matters: rotate, then scale, then shift. HelmertForward undoes these steps in reverse.
  Multiply(h.rotation.r, x, rx);
  code = CartesianToGeodetic(kWgs84A, kWgs84B, h.s * rx[0] + h.dx, h.s * rx[1] + h.dy,
                             h.s * rx[2] + h.dz, out);
  if (code < 0) return code;
  // A position that came without an orthometric height must not leave with one marked as present.
  if (!in->hasOrthometricHeight) out->hasOrthometricHeight = 0;
  return geocode::kOk;
}

int16_t HelmertForward(int16_t slot, const GeodeticPosition* in, GeodeticPosition* out) {
  const HelmertSlot& h = Pools().helmert[slot];
  *out = *in;
  if (!in->hasEllipsoidalHeight) return -403;
  double x[3], local[3];
  int16_t code = GeodeticToCartesian(kWgs84A, kWgs84B, in, &x[0], &x[1], &x[2]);
  if (code < 0) return code;
  // The exact reverse of HelmertInverse: take off the shift, divide by the scale, then turn back
  // with `rotation.t`. No repetition is needed, unlike in the other three datum types.
  const double d[3] = {(x[0] - h.dx) / h.s, (x[1] - h.dy) / h.s, (x[2] - h.dz) / h.s};
  Multiply(h.rotation.t, d, local);
  return CartesianToGeodetic(h.a, h.b, local[0], local[1], local[2], out);
}

int16_t Type3() { return 3; }
int16_t Seven() { return 7; }

void* HelmertParameter(int16_t slot, int16_t number) {
  HelmertSlot& h = Pools().helmert[slot];
  double* fields[] = {&h.dx, &h.dy, &h.dz, &h.rx, &h.ry, &h.rz, &h.s};
  // The addresses point at the stored parameters. The rotation matrix is built from rx, ry and rz
  // only in HelmertRead, so a change made through these addresses does not reach it.
  return number >= 0 && number < 7 ? fields[number] : nullptr;
}

int64_t HelmertSize(int16_t, uint8_t) { return 56; }

// ---- type 4: latitude and longitude shift grids --------------------------------------------

int16_t GridPairRead(int16_t system, const uint8_t* block, size_t remaining) {
  auto& pool = Pools().gridPair;
  int16_t i = FreeSlot(pool);
  if (i < 0) return -501;
  // The two grids lie one behind the other, latitude first. `used` receives the length of the
  // first, which is where the second begins.
  size_t used = 0;
  int16_t latitude = open_grid(system, block, remaining, &used);
  if (latitude < 0) return latitude;
  int16_t longitude = open_grid(system, block + used, remaining - used, nullptr);
  if (longitude < 0) {
    // Give the first grid back, so that repeated failures do not use up the grid slots.
    release_grid(latitude);
    return longitude;
  }
  pool[i] = GridPairSlot{1, latitude, longitude};
  return i;
}

int16_t GridPairRelease(int16_t slot) {
  auto& pool = Pools().gridPair;
  int16_t code = CheckSlot(pool, slot, -502, -504);
  if (code < 0) return code;
  GridPairSlot& g = pool[slot];
  // The pair's entry is marked free before its grids are released; their numbers stay readable in
  // `g` for the two calls.
  g.inUse = 0;
  code = release_grid(g.latitudeGrid);
  if (code < 0) return code;
  return release_grid(g.longitudeGrid);
}

int16_t GridPairWrite(int16_t slot, uint8_t* out, uint8_t external) {
  auto& pool = Pools().gridPair;
  int16_t code = CheckSlot(pool, slot, -502, -504);
  if (code < 0) return code;
  const GridPairSlot& g = pool[slot];
  code = write_grid(g.latitudeGrid, out, external);
  if (code < 0) return code;
  // The second grid starts right after the first, so its offset must be computed with the same
  // `external` value that the first was written with.
  return write_grid(g.longitudeGrid, out + grid_block_size(g.latitudeGrid, external), external);
}

// The two shifts in arc-seconds; the longitude shift positive towards the west.
int16_t GridShifts(const GridPairSlot& g, const GeodeticPosition& p, double* north, double* west) {
  int16_t code = interpolate_grid(g.latitudeGrid, &p, north);
  if (code < 0) return code;
  return interpolate_grid(g.longitudeGrid, &p, west);
}

int16_t GridPairInverse(int16_t slot, const GeodeticPosition* in, GeodeticPosition* out) {
  const GridPairSlot& g = Pools().gridPair[slot];
  *out = *in;
  double north, west;
  int16_t code = GridShifts(g, *in, &north, &west);
  if (code < 0) return code;
  out->latitude = in->latitude + north * kArcSecond;
  // The longitude shift counts towards the west while longitudes grow towards the east, hence the
  // minus sign here and the plus in GridPairForward. A west shift of 1 arc-second lowers the
  // longitude by about 4.85e-6 radians.
  out->longitude = in->longitude - west * kArcSecond;
  return geocode::kOk;
}

int16_t GridPairForward(int16_t slot, const GeodeticPosition* in, GeodeticPosition* out) {
  const GridPairSlot& g = Pools().gridPair[slot];
  *out = *in;
  // The previous values start at the largest double, far from any real shift, so the first round
  // has nothing it could agree with and a second one follows.
  double prevNorth = std::numeric_limits<double>::max(), prevWest = prevNorth;
  for (int round = 0; round < 10; ++round) {
    double north, west;
    // The estimate moves between rounds, so the lookup can fail in a later round even if the first
    // one worked. `out` then holds the last estimate.
    int16_t code = GridShifts(g, *out, &north, &west);
    if (code < 0) return code;
    out->latitude = in->latitude - north * kArcSecond;
    out->longitude = in->longitude + west * kArcSecond;
    // The shifts are in arc-seconds here, so the coordinates are converted to the same unit before
    // they serve as the scale.
    if (Settled(north, prevNorth, 1e-14, in->latitude / kArcSecond) &&
        Settled(west, prevWest, 1e-14, in->longitude / kArcSecond))
      return geocode::kOk;
    prevNorth = north;
    prevWest = west;
  }
  return -503;
}

int16_t Type4() { return 4; }
int16_t Five() { return 5; }

// Number 0 is taken from the latitude grid alone. After it the grids alternate: 1 and 2 are
// parameter 1 of the latitude and longitude grid, 3 and 4 are parameter 2 of each.
void* GridPairParameter(int16_t slot, int16_t number) {
  const GridPairSlot& g = Pools().gridPair[slot];
  switch (number) {
    case 0: return grid_parameter_address(g.latitudeGrid, 0);
    case 1: return grid_parameter_address(g.latitudeGrid, 1);
    case 2: return grid_parameter_address(g.longitudeGrid, 1);
    case 3: return grid_parameter_address(g.latitudeGrid, 2);
    case 4: return grid_parameter_address(g.longitudeGrid, 2);
    default: return nullptr;
  }
}

int64_t GridPairSize(int16_t slot, uint8_t external) {
  const GridPairSlot& g = Pools().gridPair[slot];
  return grid_block_size(g.latitudeGrid, external) + grid_block_size(g.longitudeGrid, external);
}

}  // namespace

// A const object at namespace scope is private to its source file by default; declaring it extern
// first lets other files refer to the table.
extern const DatumOps kMolodenskyOps;
// The entries are matched by position. Forward and inverse have the same signature, so swapping
// them would compile and silently reverse the transformation.
const DatumOps kMolodenskyOps = {MolodenskyRead,    MolodenskyRelease,   MolodenskyWrite,
                                 MolodenskyForward, MolodenskyInverse,   Type1,
                                 Three,             MolodenskyParameter, MolodenskySize};
extern const DatumOps kRegressionOps;
const DatumOps kRegressionOps = {RegressionRead,    RegressionRelease,   RegressionWrite,
                                 RegressionForward, RegressionInverse,   Type2,
                                 Seventeen,         RegressionParameter, RegressionSize};
extern const DatumOps kHelmertOps;
const DatumOps kHelmertOps = {HelmertRead, HelmertRelease,   HelmertWrite, HelmertForward, HelmertInverse,
                              Type3,       Seven,            HelmertParameter, HelmertSize};
extern const DatumOps kGridPairOps;
const DatumOps kGridPairOps = {GridPairRead,    GridPairRelease, GridPairWrite,
                               GridPairForward, GridPairInverse, Type4,
                               Five,            GridPairParameter, GridPairSize};

}  // namespace geodetic
