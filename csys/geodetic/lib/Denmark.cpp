// Type 16, Denmark: a UTM zone followed by the regional conversion polynomials.
//
// The six coefficient tables come with the region definitions, in the text file
// "denmark_regions.txt" on the grid search path (the name alone without a search path). Its
// format: '#' starts a comment to the end of the line; otherwise whitespace-separated tokens.
// Each table is the word REGION, the region (1, 2 or 3), the table letter (A: UTM to regional,
// B: back) and the degree d, followed by n = (d+1)(d+2)/2 coefficients of the first output
// (north), the first input's centre, n coefficients of the second output (east) and the second
// input's centre. A table's degree, centres and first coefficient must be those of its region;
// read_block fails with -2905 when the file is missing, malformed or does not match.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/Projections.h"

namespace geodetic {

namespace {

constexpr int16_t kTablesMissing = -2905;
constexpr char kTableFile[] = "denmark_regions.txt";

struct TableCheck {
  int degree;
  double centre1, centre2, firstCoefficient;
};
// [region - 1][0 = A, 1 = B]
constexpr TableCheck kChecks[3][2] = {
    {{11, 6211357.565339, 535887.734971, 179608.42195}, {11, 179608.367287, 259884.1271, 6211357.5431}},
    {{11, 6143171.658806, 679082.320128, 108580.1864}, {11, 108578.008582, 118029.907698, 6143169.5373}},
    {{4, 6109645.68068, 495134.215516, 52222.355954}, {4, 52222.336107, 47875.442993, 6109645.6608}},
};

struct Range {
  double northLow, northHigh, eastLow, eastHigh;
};
// [region - 1][0 = UTM side, 1 = regional side]
constexpr Range kRanges[3][2] = {
    {{5900000, 6500000, 300000, 900000}, {-100000, 500000, -100000, 500000}},
    {{5900000, 6400000, 400000, 1000000}, {-100000, 400000, -100000, 400000}},
    {{6000000, 6200000, 400000, 600000}, {-50000, 150000, -50000, 150000}},
};

int Count(int degree) { return (degree + 1) * (degree + 2) / 2; }

// The region definitions give centres and first coefficients to at most six decimals.
bool Near(double a, double b) { return std::fabs(a - b) <= 1e-6; }

// Loads table `which` (0 A, 1 B) of `region` from the file into `table`.
int16_t LoadTable(uint8_t region, int which, double (&table)[kDenmarkTableSize]) {
  LibFile* f = nullptr;
  const GeodeticContext& c = Context();
  if (c.searchPathCount == 0) {
    f = LibFileOpen(kTableFile, "r");
  } else {
    for (int16_t i = 0; i < c.searchPathCount && !f; ++i)
      f = LibFileOpen((std::string(c.searchPath[i]) + kTableFile).c_str(), "r");
  }
  if (!f) return kTablesMissing;
  std::string text;
  char buffer[512];
  while (LibFileGets(buffer, sizeof buffer, f)) text += buffer;
  LibFileClose(f);

  // Tokens without comments.
  std::string clean;
  bool comment = false;
  for (char ch : text) {
    if (ch == '#') comment = true;
    if (ch == '\n') comment = false;
    clean += comment ? ' ' : ch;
  }
  const char* p = clean.c_str();
  auto next = [&p](std::string* word) {
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    const char* start = p;
    while (*p && !std::isspace(static_cast<unsigned char>(*p))) ++p;
    *word = std::string(start, p);
    return !word->empty();
  };
  auto number = [&next](double* v) {
    std::string w;
    if (!next(&w)) return false;
    char* end = nullptr;
    *v = std::strtod(w.c_str(), &end);
    return *end == 0 && std::isfinite(*v);
  };
  const TableCheck& check = kChecks[region - 1][which];
  std::string word;
  while (next(&word)) {
    if (word != "REGION") return kTablesMissing;
    double r = 0, degree = 0;  // region 0 is none of the three
    std::string letter;
    if (!number(&r) || !next(&letter) || !number(&degree)) return kTablesMissing;
    if (degree < 1 || degree > 11 || degree != std::floor(degree)) return kTablesMissing;
    const int n = Count(static_cast<int>(degree));
    double values[kDenmarkTableSize];
    values[0] = degree;
    for (int i = 1; i <= 2 * n + 2; ++i)
      if (!number(&values[i])) return kTablesMissing;
    if (r != region || letter != (which == 0 ? "A" : "B")) continue;
    if (static_cast<int>(degree) != check.degree || !Near(values[n + 1], check.centre1) ||
        !Near(values[2 * n + 2], check.centre2) || !Near(values[1], check.firstCoefficient))
      return kTablesMissing;
    std::memcpy(table, values, sizeof(double) * (2 * n + 3));
    return geocode::kOk;
  }
  return kTablesMissing;
}

// One table at (n, e): the two outputs.
void Evaluate(const double* table, double n, double e, double* u, double* v) {
  const int d = static_cast<int>(table[0]);
  const int count = Count(d);
  const double dn = n - table[count + 1], de = e - table[2 * count + 2];
  const double* p = table + count;          // last first-output coefficient
  const double* q = table + 2 * count + 1;  // last second-output coefficient
  double uu = *p--, vv = *q--;
  for (int r = d; r >= 1; --r) {
    double a = *p--, b = *q--;
    for (int c = d; c >= r; --c) {
      a = dn * a + *p--;
      b = de * b + *q--;
    }
    uu = de * uu + a;
    vv = dn * vv + b;
  }
  *u = uu;
  *v = vv;
}

}  // namespace

// Converts (n, e) between UTM (direction +1) and the region's system (direction -1), checked
// by converting back: 0, -1 (no direction, or the round trip is off by 0.06 or more; the output
// then holds the converted point) or -2 (outside the region's range; output unchanged).
int16_t DenmarkConvert(const DenmarkSlot& slot, int direction, double n, double e, double* outN, double* outE) {
  if (slot.tablesMissing) return kTablesMissing;
  if (direction == 0) return -1;
  const Range& range = kRanges[slot.region - 1][direction > 0 ? 0 : 1];
  if (!(n > range.northLow && n < range.northHigh && e > range.eastLow && e < range.eastHigh)) return -2;
  const double* table = direction > 0 ? slot.toRegional : slot.toUtm;
  const double* other = direction > 0 ? slot.toUtm : slot.toRegional;
  double u, v;
  Evaluate(table, n, e, &u, &v);
  *outN = u;
  *outE = v;
  double backN, backE;
  Evaluate(other, u, v, &backN, &backE);
  if (std::fabs(backN - n) >= 0.06 || std::fabs(backE - e) >= 0.06) return -1;
  return geocode::kOk;
}

namespace {

constexpr double kUtmFalseEasting = 500000.0;

int16_t Read16(int16_t system, const uint8_t* block, size_t remaining) {
  ProjectionPools& pp = Projections();
  const SystemSlot* s = SystemAt(system);
  int16_t i = FreeSlot(pp.denmark);
  if (i < 0) return -2901;
  BlockReader in{block, remaining, s->byteSwapped};
  double head[5];
  ReadHead(in, head);
  const uint8_t region = in.Byte();
  if (in.failed) return geocode::kBlockEnd;
  if (region < 1 || region > 3) return kTablesMissing;
  DenmarkSlot& d = pp.denmark[i];
  d = DenmarkSlot{};
  d.region = region;
  int16_t code = geocode::kOk;
  if (Context().namesOnly)
    d.tablesMissing = 1;
  else
    code = LoadTable(region, 0, d.toRegional);
  if (code == 0 && !d.tablesMissing) code = LoadTable(region, 1, d.toUtm);
  if (code < 0) {
    d = DenmarkSlot{};
    return code;
  }
  int16_t tm = FreeSlot(pp.transverseMercator);
  if (tm < 0) {
    d = DenmarkSlot{};
    return -1901;
  }
  const double lambda0 = region == 3 ? 0.2617993877991494 : 0.15707963267948966;
  TmFill(tm, 0.0, lambda0, 0.0, kUtmFalseEasting, 0.9996, s->semiMajorAxis, s->semiMinorAxis);
  d.tmSlot = tm;
  d.inUse = 1;
  return i;
}

int16_t Release16(int16_t slot) {
  ProjectionPools& pp = Projections();
  int16_t code = CheckSlot(pp.denmark, slot, -2902, -2904);
  if (code < 0) return code;
  pp.transverseMercator[pp.denmark[slot].tmSlot] = TransverseMercatorSlot{};
  pp.denmark[slot] = DenmarkSlot{};
  return geocode::kOk;
}

int16_t Write16(int16_t slot, uint8_t* out, uint8_t) {
  ProjectionPools& pp = Projections();
  int16_t code = CheckSlot(pp.denmark, slot, -2902, -2904);
  if (code < 0) return code;
  const TransverseMercatorSlot& t = pp.transverseMercator[pp.denmark[slot].tmSlot];
  const double p[5] = {t.phi0, t.lambda0, t.falseNorthing, t.falseEasting, t.k0};
  WriteHead(out, p);
  out[50] = pp.denmark[slot].region;
  return geocode::kOk;
}

int16_t Forward16(int16_t slot, const GeodeticPosition* in, GridPosition* out) {
  const ProjectionPools& pp = Projections();
  const DenmarkSlot& d = pp.denmark[slot];
  int16_t code = TmForward(d.tmSlot, in, out);
  if (code < 0) return code;
  double n = out->north, e = out->east + kUtmFalseEasting;
  out->east = e;
  code = DenmarkConvert(d, +1, n, e, &out->north, &out->east);
  if (code < 0) return code;
  out->east = -(out->east - kUtmFalseEasting);
  return geocode::kOk;
}

int16_t Inverse16(int16_t slot, const GridPosition* in, GeodeticPosition* out) {
  const ProjectionPools& pp = Projections();
  const DenmarkSlot& d = pp.denmark[slot];
  GridPosition utm = *in;
  const double n = in->north, e = -in->east + kUtmFalseEasting;
  int16_t code = DenmarkConvert(d, -1, n, e, &utm.north, &utm.east);
  if (code < 0) return code;
  utm.east -= kUtmFalseEasting;
  return TmInverse(d.tmSlot, &utm, out, -2903);
}

int16_t PointScale16(int16_t slot, const GeodeticPosition* in, double* k) {
  return TmPointScale(Projections().denmark[slot].tmSlot, in, k);
}

int16_t Type16() { return 16; }
int16_t Six() { return 6; }

void* Parameter16(int16_t slot, int16_t number) {
  ProjectionPools& pp = Projections();
  DenmarkSlot& d = pp.denmark[slot];
  TransverseMercatorSlot& t = pp.transverseMercator[d.tmSlot];
  double* fields[] = {&t.phi0, &t.lambda0, &t.falseNorthing, &t.falseEasting, &t.k0};
  if (number >= 0 && number < 5) return fields[number];
  return number == 5 ? &d.region : nullptr;
}

int64_t Size16(int16_t, uint8_t) { return 51; }

}  // namespace

extern const ProjectionOps kDenmarkOps;
const ProjectionOps kDenmarkOps = {Read16,       Release16, Write16, Forward16,   Inverse16,
                                   PointScale16, Type16,    Six,     Parameter16, Size16};

}  // namespace geodetic
