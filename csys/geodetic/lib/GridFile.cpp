// Grid files: opening (embedded or from the search path), the window cache and interpolation.

#include "csys/geodetic/lib/GridFile.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/GeodeticContext.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kNullTolerance = 0.0001;

GridSlot* Grids() { return geodetic::Context().grids; }

// Header and nodes of an accepted header (rows and columns at least 2), in unsigned 64-bit
// arithmetic; false when the size passes what a file offset can hold.
bool SizeOfGrid(const GridHeader& h, uint8_t width, int64_t* bytes) {
  uint64_t nodes = 0, size = 0;
  if (h.rows < 0 || h.columns < 0 ||
      __builtin_mul_overflow(static_cast<uint64_t>(h.rows), static_cast<uint64_t>(h.columns), &nodes) ||
      __builtin_mul_overflow(nodes, uint64_t{width}, &size) || __builtin_add_overflow(size, uint64_t{kGridHeaderSize}, &size) ||
      size > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
    return false;
  *bytes = static_cast<int64_t>(size);
  return true;
}

// The size of an open grid: set when its header was accepted, 0 before.
int64_t GridBytes(const GridSlot& g) { return g.bytes; }

bool NameBeforeGrid(const SystemSlot& s) {
  return s.version >= 1.1 || (s.version == 1.0 && s.externalGrids);
}

// Reverses the multi-byte header fields in place.
void ReverseHeader(uint8_t* h) {
  Swap2(h + 0);
  for (int at = 48; at <= 88; at += 8) Swap8(h + at);
  Swap4(h + 96);
  Swap4(h + 100);
  for (int at = 104; at <= 128; at += 8) Swap8(h + at);
  Swap2(h + 136);
}

int32_t ReadInt32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

GridHeader DecodeHeader(const uint8_t* h) {
  GridHeader d;
  d.south = ReadDouble(h + 48, 0);
  d.north = ReadDouble(h + 56, 0);
  d.west = ReadDouble(h + 64, 0);
  d.east = ReadDouble(h + 72, 0);
  d.latSpacing = ReadDouble(h + 80, 0);
  d.lonSpacing = ReadDouble(h + 88, 0);
  d.rows = ReadInt32(h + 96);
  d.columns = ReadInt32(h + 100);
  d.northPole = ReadDouble(h + 104, 0);
  d.southPole = ReadDouble(h + 112, 0);
  d.nullValue = ReadDouble(h + 120, 0);
  d.divisor = ReadDouble(h + 128, 0);
  d.pointCount = static_cast<int16_t>(ReadUInt16(h + 136));
  d.options = h[138];
  d.methodFlags = h[140];
  d.elementFlags = h[141];
  d.rowOrder = h[142];
  d.longitudeSense = h[143];
  return d;
}

bool IsReversed(const uint8_t* h) {
  int32_t rows = ReadInt32(h + 96);
  return rows < 0 || rows > 10000;
}

// Element type code and width from the flags; 0 when no known bit is set.
uint8_t ElementType(uint8_t flags, uint8_t* width) {
  static constexpr uint8_t kWidths[] = {1, 2, 4, 4, 8, 8};
  for (int bit = 0; bit < 6; ++bit) {
    if (flags & (1u << bit)) {
      *width = kWidths[bit];
      return static_cast<uint8_t>(bit + 1);
    }
  }
  return 0;
}

uint8_t Method(uint8_t flags) {
  if (flags & 0x02) return 1;
  if (flags & 0x04) return 2;
  if (flags & 0x08) return 3;
  if (flags & 0x10) return 5;
  return 1;
}

// A header whose geometry would divide by zero or index outside its data is refused.
bool GeometryIsSound(const GridHeader& h) {
  auto finite = [](double v) { return std::isfinite(v); };
  if (!finite(h.south) || !finite(h.north) || !finite(h.west) || !finite(h.east)) return false;
  if (!finite(h.latSpacing) || !finite(h.lonSpacing)) return false;
  if (h.latSpacing <= 0.0 || h.lonSpacing <= 0.0) return false;
  if (h.rows < 2 || h.columns < 2 || h.rows > 10000) return false;
  if ((h.options & kGridDivide) && (h.divisor == 0.0 || !finite(h.divisor))) return false;
  double northFromRows = h.south + (h.rows - 1) * h.latSpacing;
  double eastFromColumns = h.west + (h.columns - 1) * h.lonSpacing;
  if (!(std::fabs(northFromRows - h.north) <= 0.5 * h.latSpacing)) return false;
  if (!(std::fabs(eastFromColumns - h.east) <= 0.5 * h.lonSpacing)) return false;
  return true;
}

void FreeSlot(GridSlot& g) {
  LibFileUnmap(g.map, GridBytes(g));
  LibFree(g.header);
  LibFree(g.name);
  LibFree(g.window);
  for (GridKeptWindow& k : g.kept) LibFree(k.nodes);
  if (g.file) LibFileClose(g.file);
  g = GridSlot{};
}

std::string PathOf(const GeodeticContext& c, int16_t pathIndex, const char* name) {
  std::string path;
  if (pathIndex >= 0 && pathIndex < c.searchPathCount) path = c.searchPath[pathIndex];
  return path + name;
}

// Opens the grid's file: the name alone without a search path, else the first directory of the
// path in which it opens.
LibFile* FindFile(const char* name, int16_t* pathIndex) {
  const GeodeticContext& c = geodetic::Context();
  *pathIndex = -1;
  if (!name || !*name) return nullptr;
  if (c.searchPathCount == 0) return LibFileOpen(name, "rb");
  for (int16_t i = 0; i < c.searchPathCount; ++i) {
    if (LibFile* f = LibFileOpen(PathOf(c, i, name).c_str(), "rb")) {
      *pathIndex = i;
      return f;
    }
  }
  return nullptr;
}

void ReverseElement(uint8_t* p, uint8_t width) {
  if (width == 2) Swap2(p);
  else if (width == 4) Swap4(p);
  else if (width == 8) Swap8(p);
}

// One stored element of type T as a double (divided by the divisor when asked).
template <typename T>
inline double Element(const uint8_t* in, bool reverse, const double* divisor) {
  uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, in, sizeof(T));
  if (reverse) ReverseElement(bytes, sizeof(T));
  T element;
  std::memcpy(&element, bytes, sizeof(T));
  double v = static_cast<double>(element);
  if (divisor) v /= *divisor;
  return v;
}

// Converts `count` stored elements of type T to doubles.
template <typename T>
void ConvertElements(const uint8_t* in, int64_t count, bool reverse, const double* divisor, double* out) {
  for (int64_t j = 0; j < count; ++j) out[j] = Element<T>(in + j * static_cast<int64_t>(sizeof(T)), reverse, divisor);
}

void ConvertRow(const GridSlot& g, const uint8_t* in, int64_t count, double* out) {
  const bool reverse = g.reversed && g.fromFile;
  const double* divisor = (g.h.options & kGridDivide) ? &g.h.divisor : nullptr;
  switch (g.elementType) {
    case 1: return ConvertElements<uint8_t>(in, count, reverse, divisor, out);
    case 2: return ConvertElements<int16_t>(in, count, reverse, divisor, out);
    case 3: return ConvertElements<int32_t>(in, count, reverse, divisor, out);
    case 4: return ConvertElements<float>(in, count, reverse, divisor, out);
    default: return ConvertElements<double>(in, count, reverse, divisor, out);
  }
}

// One element where it lies.
[[gnu::always_inline]] inline double ConvertOne(const GridSlot& g, const uint8_t* in) {
  const bool reverse = g.reversed && g.fromFile;
  const double* divisor = (g.h.options & kGridDivide) ? &g.h.divisor : nullptr;
  switch (g.elementType) {
    case 1: return Element<uint8_t>(in, reverse, divisor);
    case 2: return Element<int16_t>(in, reverse, divisor);
    case 3: return Element<int32_t>(in, reverse, divisor);
    case 4: return Element<float>(in, reverse, divisor);
    default: return Element<double>(in, reverse, divisor);
  }
}

bool IsNull(const GridHeader& h, double v) { return std::fabs(v - h.nullValue) < kNullTolerance; }

// Reads `bytes` at file offset `offset` of a file grid without a view into `out`.
int16_t ReadAt(GridSlot& g, int64_t offset, uint8_t* out, size_t bytes) {
  if (LibFileSeek(g.file, offset, SEEK_SET) != 0) return geocode::kGridFileNotFound;
  if (LibFileRead(out, 1, bytes, g.file) != bytes) return geocode::kGridFileNotFound;
  return geocode::kOk;
}

// Whether the file still holds its first `end` bytes: the length seen last answers when it covers
// them, else the file's present length (a file cut short and written again answers again).
bool FileHolds(GridSlot& g, int64_t end) {
  if (end <= g.fileLength) return true;
  g.fileLength = LibFileSize(g.file);
  return end <= g.fileLength;
}

// fmin and fmax of finite values, without a call into the maths library.
double Least(double x, double y) { return x < y ? x : y; }
double Greatest(double x, double y) { return x > y ? x : y; }

[[gnu::noinline]] int16_t LoadWindow(GridSlot& g, double phi, double lambda) {
  const GridHeader& h = g.h;
  const int n = g.windowSize;
  const double latSp = h.latSpacing, lonSp = h.lonSpacing;

  int64_t nLat = static_cast<int64_t>((phi - h.south) / latSp + 0.5);
  g.windowCentreLat = h.south + latSp * static_cast<double>(nLat);
  g.windowNorth = Least(g.windowCentreLat + n * latSp / 2, h.north);
  g.windowSouth = Greatest(g.windowCentreLat - n * latSp / 2, h.south);
  int64_t rows = static_cast<int64_t>((g.windowNorth - g.windowSouth) / latSp + 0.5) + 1;
  int64_t firstRow = (h.rowOrder & 0x01)
                         ? static_cast<int64_t>((g.windowSouth - h.south) / latSp + 0.5)
                         : static_cast<int64_t>((h.north - g.windowNorth) / latSp + 0.5);

  int64_t nLon = static_cast<int64_t>((lambda - h.west) / lonSp + 0.5);
  g.windowCentreLon = h.west + lonSp * static_cast<double>(nLon);
  g.windowEast = Least(g.windowCentreLon + n * lonSp / 2, h.east);
  g.windowWest = Greatest(g.windowCentreLon - n * lonSp / 2, h.west);
  int64_t columns = static_cast<int64_t>((g.windowEast - g.windowWest) / lonSp + 0.5) + 1;
  int64_t firstColumn = static_cast<int64_t>((g.windowWest - h.west) / lonSp + 0.5);

  // Limits may disagree with the node counts by up to half a spacing: never leave the data.
  auto clamp = [](int64_t& first, int64_t& count, int64_t total, int64_t most) {
    if (first < 0) first = 0;
    if (first > total - 2) first = total - 2;
    if (count > total - first) count = total - first;
    if (count > most) count = most;
    if (count < 2) count = 2;
  };
  clamp(firstRow, rows, h.rows, n + 1);
  clamp(firstColumn, columns, h.columns, n + 1);

  g.windowRows = static_cast<int16_t>(rows);
  g.windowFirstRow = static_cast<int16_t>(firstRow);
  g.windowColumns = static_cast<int16_t>(columns);
  g.windowFirstColumn = static_cast<int16_t>(firstColumn);
  g.windowLoaded = 0;

  const int64_t rowLength = int64_t{h.columns} * g.width;
  const size_t readBytes = static_cast<size_t>(columns) * g.width;
  auto rowOffset = [&](int64_t i) { return (firstRow + i) * rowLength + firstColumn * g.width + kGridHeaderSize; };
  // The rows come straight from the embedded copy or the file's view when all of them lie within
  // it (a file cut short since it was opened fails here as a short read would, or when a read
  // meets the part it no longer holds).
  const uint8_t* source = nullptr;
  const int64_t end = rowOffset(rows - 1) + static_cast<int64_t>(readBytes);
  if (!g.fromFile) {
    if (rowOffset(0) < 0 || end > g.copySize) return geocode::kGridFileNotFound;
    source = g.header;
    g.readOffset = rowOffset(rows - 1);
  } else if (g.map) {
    if (rowOffset(0) < 0 || !FileHolds(g, end)) return geocode::kGridFileNotFound;
    source = g.map;
  }
  g.windowEnd = end;
  if (source) {
    // Nothing is copied yet: the point that placed the window reads its nodes where they lie, and
    // the window is copied when enough points fall in it (UseInPlace). Points scattered over
    // the grid so cost a few nodes each instead of a whole window.
    const bool northFirst = h.rowOrder & 0x02;
    g.windowNodes = source + rowOffset(northFirst ? rows - 1 : 0);
    g.windowRowStep = northFirst ? -rowLength : rowLength;
  } else {
    g.windowNodes = nullptr;
    for (int64_t i = 0; i < rows; ++i) {
      int16_t code = ReadAt(g, rowOffset(i), g.row, readBytes);
      if (code < 0) return code;
      int64_t target = (h.rowOrder & 0x02) ? rows - 1 - i : i;
      ConvertRow(g, g.row, columns, g.window + target * (n + 1));
    }
  }
  g.windowLoaded = 1;
  g.windowReload = 0;
  g.windowUses = 1;
  ++g.reloads;
  return geocode::kOk;
}

void CopyInPlaceWindow(void* slot) {
  GridSlot& g = *static_cast<GridSlot*>(slot);
  for (int r = 0; r < g.windowRows; ++r)
    ConvertRow(g, g.windowNodes + r * g.windowRowStep, g.windowColumns, g.window + r * (g.windowSize + 1));
}

// The window in use gives up its nodes (a read of them failed).
int16_t DropWindow(GridSlot& g) {
  g.windowLoaded = 0;
  g.windowNodes = nullptr;
  g.zeroRead = 0;
  return geocode::kGridFileNotFound;
}

// After a read of the file's view that met a zero node: whether the file still holds the window
// (a zero may be what a view shows past the end of a file cut short since).
bool ZeroReadHolds(GridSlot& g) {
  if (!g.zeroRead) return true;
  g.zeroRead = 0;
  g.fileLength = LibFileSize(g.file);
  return g.windowEnd <= g.fileLength;
}

// Another point in a window still read in place: at the kGridCopyAtUse-th point
// (kGridFileCopyAtUse-th in a file's view) the nodes are copied into `window`. A file's view is
// read so that a part the file no longer holds fails the copy.
[[gnu::noinline]] int16_t UseInPlace(GridSlot& g) {
  if (++g.windowUses < (g.fromFile ? kGridFileCopyAtUse : kGridCopyAtUse)) return geocode::kOk;
  if (!g.map) {
    CopyInPlaceWindow(&g);
  } else {
    if (!LibFileReadView(g.map, GridBytes(g), CopyInPlaceWindow, &g)) {
      g.fileLength = LibFileSize(g.file);
      return DropWindow(g);
    }
    for (int r = 0; r < g.windowRows && !g.zeroRead; ++r)
      for (int c = 0; c < g.windowColumns; ++c)
        if (g.window[r * (g.windowSize + 1) + c] == 0.0) g.zeroRead = 1;
    if (!ZeroReadHolds(g)) return DropWindow(g);
  }
  g.windowNodes = nullptr;
  return geocode::kOk;
}

// Whether a window with these limits leaves the point closer to one of its edges than the
// interpolation's margin (where the edge is not the grid's own).
// (Every test is made, so that points scattered over the grid cost no mispredicted branch per
// window looked at.)
inline bool TooNearAnEdge(const GridSlot& g, double south, double north, double west, double east, double phi,
                          double lambda) {
  const GridHeader& h = g.h;
  const bool nearSouth = (phi - south < g.latMargin) & (south > h.south);
  const bool nearNorth = (north - phi < g.latMargin) & (north < h.north);
  const bool nearWest = (lambda - west < g.lonMargin) & (west > h.west);
  const bool nearEast = (east - lambda < g.lonMargin) & (east < h.east);
  return nearSouth | nearNorth | nearWest | nearEast;
}

bool NeedsReload(const GridSlot& g, double phi, double lambda) {
  if (!g.windowLoaded) return true;
  return TooNearAnEdge(g, g.windowSouth, g.windowNorth, g.windowWest, g.windowEast, phi, lambda);
}

// The limits and margins of kept place k as the search for a window that holds a point reads
// them: a margin is -infinity at an edge that is the grid's own (never too near) and +infinity
// for a window not loaded (always too near), so that the search needs no other test.
void SetKeptLimits(GridSlot& g, int k) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  GridKeptLimits& l = g.keptLimits;
  if (k >= kGridKeptWindows || !g.kept[k].loaded) {
    l.south[k] = l.north[k] = l.west[k] = l.east[k] = 0.0;
    l.southMargin[k] = l.northMargin[k] = l.westMargin[k] = l.eastMargin[k] = kInfinity;
    return;
  }
  const GridKeptWindow& w = g.kept[k];
  const GridHeader& h = g.h;
  l.south[k] = w.south;
  l.north[k] = w.north;
  l.west[k] = w.west;
  l.east[k] = w.east;
  l.southMargin[k] = w.south > h.south ? g.latMargin : -kInfinity;
  l.northMargin[k] = w.north < h.north ? g.latMargin : -kInfinity;
  l.westMargin[k] = w.west > h.west ? g.lonMargin : -kInfinity;
  l.eastMargin[k] = w.east < h.east ? g.lonMargin : -kInfinity;
}

// The first kept window (in the order they are kept) that holds the point away from its edges,
// -1 when none does: TooNearAnEdge's tests on every window at once, two at a time where the
// processor allows.
static_assert(kGridKeptWindows < kGridKeptPlaces && kGridKeptPlaces % 2 == 0 && kGridKeptPlaces <= 32);
int KeptWindowHolding(const GridSlot& g, double phi, double lambda) {
  const GridKeptLimits& l = g.keptLimits;
  unsigned holding = 0;
#if defined(__SSE2__)
  const __m128d p = _mm_set1_pd(phi), q = _mm_set1_pd(lambda);
  for (int k = 0; k < kGridKeptPlaces; k += 2) {
    __m128d near = _mm_cmplt_pd(_mm_sub_pd(p, _mm_loadu_pd(l.south + k)), _mm_loadu_pd(l.southMargin + k));
    near = _mm_or_pd(near, _mm_cmplt_pd(_mm_sub_pd(_mm_loadu_pd(l.north + k), p), _mm_loadu_pd(l.northMargin + k)));
    near = _mm_or_pd(near, _mm_cmplt_pd(_mm_sub_pd(q, _mm_loadu_pd(l.west + k)), _mm_loadu_pd(l.westMargin + k)));
    near = _mm_or_pd(near, _mm_cmplt_pd(_mm_sub_pd(_mm_loadu_pd(l.east + k), q), _mm_loadu_pd(l.eastMargin + k)));
    holding |= static_cast<unsigned>(~_mm_movemask_pd(near) & 3) << k;
  }
#else
  for (int k = 0; k < kGridKeptPlaces; ++k) {
    const bool near = (phi - l.south[k] < l.southMargin[k]) | (l.north[k] - phi < l.northMargin[k]) |
                      (lambda - l.west[k] < l.westMargin[k]) | (l.east[k] - lambda < l.eastMargin[k]);
    holding |= static_cast<unsigned>(!near) << k;
  }
#endif
  return holding ? __builtin_ctz(holding) : -1;
}

// The window in use as a kept window.
GridKeptWindow InUse(const GridSlot& g, uint32_t lastUse) {
  return GridKeptWindow{static_cast<int16_t>(g.windowLoaded),
                        g.windowCentreLat,
                        g.windowNorth,
                        g.windowSouth,
                        g.windowRows,
                        g.windowFirstRow,
                        g.windowCentreLon,
                        g.windowEast,
                        g.windowWest,
                        g.windowColumns,
                        g.windowFirstColumn,
                        g.window,
                        g.windowNodes,
                        g.windowRowStep,
                        g.windowEnd,
                        g.readOffset,
                        g.windowUses,
                        lastUse};
}

// Exchanges the window in use with kept window k (its fields and its node buffer).
void Exchange(GridSlot& g, int k) {
  GridKeptWindow& kept = g.kept[k];
  const GridKeptWindow in = InUse(g, kept.lastUse);
  g.windowLoaded = kept.loaded;
  g.windowCentreLat = kept.centreLat;
  g.windowNorth = kept.north;
  g.windowSouth = kept.south;
  g.windowRows = kept.rows;
  g.windowFirstRow = kept.firstRow;
  g.windowCentreLon = kept.centreLon;
  g.windowEast = kept.east;
  g.windowWest = kept.west;
  g.windowColumns = kept.columns;
  g.windowFirstColumn = kept.firstColumn;
  g.window = kept.nodes;
  g.windowNodes = kept.inPlace;
  g.windowRowStep = kept.rowStep;
  g.windowEnd = kept.end;
  g.readOffset = kept.readOffset;
  g.windowUses = kept.uses;
  kept = in;
  SetKeptLimits(g, k);
}

// Before the window in use gives way to another: a kept window that holds the point becomes the
// window in use (true), else the window in use is kept in place of the least recently used one
// and a buffer is made ready for the window about to be loaded (false). When no buffer can be
// had the window in use is simply replaced, as with no windows kept.
[[gnu::noinline]] bool TakeKeptWindow(GridSlot& g, double phi, double lambda) {
  const int n = g.windowSize;
  if (const int k = KeptWindowHolding(g, phi, lambda); k >= 0) {
    g.kept[k].lastUse = ++g.useClock;
    Exchange(g, k);
    return true;
  }
  // The last window not loaded, else the least recently used.
  int oldest = 0;
  bool oldestLoaded = g.kept[0].loaded;
  uint32_t oldestUse = g.kept[0].lastUse;
  for (int k = 1; k < kGridKeptWindows; ++k) {
    const bool loaded = g.kept[k].loaded;
    const uint32_t use = g.kept[k].lastUse;
    const bool notLoaded = !loaded;
    const bool older = notLoaded | (oldestLoaded & (use < oldestUse));
    oldest = older ? k : oldest;
    oldestLoaded = older ? loaded : oldestLoaded;
    oldestUse = older ? use : oldestUse;
  }
  if (!g.windowLoaded) return false;
  GridKeptWindow& o = g.kept[oldest];
  if (!o.nodes) {
    o.nodes = static_cast<double*>(LibAlloc(sizeof(double) * (n + 1) * (n + 1)));
    if (!o.nodes) return false;
  }
  // The window in use is kept; the buffer of the window given up serves the next one, whose
  // fields are all set as it is loaded.
  double* buffer = o.nodes;
  o = InUse(g, ++g.useClock);
  SetKeptLimits(g, oldest);
  g.window = buffer;
  g.windowNodes = nullptr;
  g.windowLoaded = 0;
  return false;
}

[[gnu::always_inline]] inline double Node(const GridSlot& g, int row, int column) {
  if (!g.windowNodes) return g.window[row * (g.windowSize + 1) + column];
  const double v = ConvertOne(g, g.windowNodes + row * g.windowRowStep + int64_t{column} * g.width);
  if (v == 0.0) g.zeroRead = 1;
  return v;
}

// Index and fraction of one coordinate for the four-node cell (1-based as the format's
// interpolation is defined).
void Cell(double position, int count, int* index, double* fraction) {
  double x = position + 1.0;
  double i = std::floor(x);
  if (i <= 0.0) {
    *index = 1;
    *fraction = 0.0;
  } else if (i >= count) {
    *index = count - 1;
    *fraction = 1.0;
  } else {
    *index = static_cast<int>(i);
    *fraction = x - i;
  }
}

// The four nodes of one stored type from (row, column) where they lie: (row, column),
// (row + 1, column), (row, column + 1), (row + 1, column + 1).
template <typename T>
[[gnu::always_inline]] inline void CellInPlace(const GridSlot& g, const uint8_t* at, double v[4]) {
  const bool reverse = g.reversed && g.fromFile;
  const double* divisor = (g.h.options & kGridDivide) ? &g.h.divisor : nullptr;
  const int64_t step = g.windowRowStep;
  v[0] = Element<T>(at, reverse, divisor);
  v[1] = Element<T>(at + step, reverse, divisor);
  v[2] = Element<T>(at + sizeof(T), reverse, divisor);
  v[3] = Element<T>(at + step + sizeof(T), reverse, divisor);
  if ((v[0] == 0.0) | (v[1] == 0.0) | (v[2] == 0.0) | (v[3] == 0.0)) g.zeroRead = 1;
}

// The four nodes of the cell whose south-west node is (row, column) of the window in use, as
// Node reads them one by one.
inline void CellNodes(const GridSlot& g, int row, int column, double v[4]) {
  if (!g.windowNodes) {
    const double* at = g.window + row * (g.windowSize + 1) + column;
    v[0] = at[0];
    v[1] = at[g.windowSize + 1];
    v[2] = at[1];
    v[3] = at[g.windowSize + 2];
    return;
  }
  const uint8_t* at = g.windowNodes + row * g.windowRowStep + int64_t{column} * g.width;
  switch (g.elementType) {
    case 1: return CellInPlace<uint8_t>(g, at, v);
    case 2: return CellInPlace<int16_t>(g, at, v);
    case 3: return CellInPlace<int32_t>(g, at, v);
    case 4: return CellInPlace<float>(g, at, v);
    default: return CellInPlace<double>(g, at, v);
  }
}

int16_t Bilinear(const GridSlot& g, double G, double L, bool smooth, double* result) {
  int i, j;
  double f, hh;
  Cell(G, g.windowRows, &i, &f);
  Cell(L, g.windowColumns, &j, &hh);
  double v[4];
  CellNodes(g, i - 1, j - 1, v);
  const double v00 = v[0], v10 = v[1], v01 = v[2], v11 = v[3];
  const bool nullCheck = g.h.options & kGridNullCheck;
  if (nullCheck && (IsNull(g.h, v00) || IsNull(g.h, v10) || IsNull(g.h, v01) || IsNull(g.h, v11))) {
    *result = g.h.nullValue;
    return geocode::kGridOutside;
  }
  auto s = [smooth](double t) { return smooth ? t * t * (3.0 - 2.0 * t) : t; };
  double r = s(1 - f) * s(1 - hh) * v00 + s(f) * s(1 - hh) * v10 + s(1 - f) * s(hh) * v01 +
             s(f) * s(hh) * v11;
  if (nullCheck && IsNull(g.h, r)) {
    *result = g.h.nullValue;
    return geocode::kGridOutside;
  }
  *result = r;
  return geocode::kOk;
}

constexpr int kMaxPoints = 20;

// A natural cubic spline through y[0..p-1] at unit spacing, evaluated at x (1-based).
double Spline(const double* y, int p, double x) {
  double y2[kMaxPoints] = {};
  double u[kMaxPoints] = {};
  for (int j = 1; j <= p - 2; ++j) {
    double q = y2[j - 1] / 2 + 2;
    y2[j] = -0.5 / q;
    u[j] = (3 * (y[j + 1] - 2 * y[j] + y[j - 1]) - u[j - 1] / 2) / q;
  }
  y2[p - 1] = 0.0;
  for (int j = p - 2; j >= 1; --j) y2[j] = y2[j] * y2[j + 1] + u[j];
  if (x < 1) return y[0] + (x - 1) * (y[1] - y[0] - y2[1] / 6);
  if (x > p) return y[p - 1] + (x - p) * (y[p - 1] - y[p - 2] + y2[p - 2] / 6);
  if (x == p) return y[p - 1];
  int i = static_cast<int>(std::floor(x));
  double f = x - i;
  return y[i - 1] +
         f * (y[i] - y[i - 1] - y2[i - 1] / 3 - y2[i] / 6 +
              f * (y2[i - 1] / 2 + (y2[i] - y2[i - 1]) * f / 6));
}

double Quadratic(double f0, double f1, double f2, double t) {
  return f0 + t * (f1 - f0) + t * (t - 1) / 2 * ((f2 - f1) - (f1 - f0));
}

int16_t InterpolateInWindow(const GridSlot& g, double phi, double lambda, double* result) {
  const double G = (phi - g.windowSouth) / g.h.latSpacing;
  const double L = (lambda - g.windowWest) / g.h.lonSpacing;
  int p = g.h.pointCount;
  if (p < 2) p = 2;
  if (p > kMaxPoints) p = kMaxPoints;
  // The point count sizes the block of the spline and quadratic methods only.
  if (g.method == 1) return Bilinear(g, G, L, false, result);
  if (g.method == 5) return Bilinear(g, G, L, true, result);
  if (p <= 2) return Bilinear(g, G, L, false, result);

  int t = (p % 2 == 0) ? static_cast<int>(G) : static_cast<int>(G - 0.5);
  int u = (p % 2 == 0) ? static_cast<int>(L) : static_cast<int>(L - 0.5);
  int firstRow = t - p / 2 + 1, firstColumn = u - p / 2 + 1;
  if (firstRow < 0 || firstColumn < 0 || firstRow + p > g.windowRows ||
      firstColumn + p > g.windowColumns)
    return Bilinear(g, G, L, false, result);
  if (g.h.options & kGridNullCheck) {
    for (int r = 0; r < p; ++r)
      for (int c = 0; c < p; ++c)
        if (IsNull(g.h, Node(g, firstRow + r, firstColumn + c)))
          return Bilinear(g, G, L, false, result);
  }

  double rowValues[kMaxPoints];
  if (g.method == 2) {
    double line[kMaxPoints];
    for (int r = 0; r < p; ++r) {
      for (int c = 0; c < p; ++c) line[c] = Node(g, firstRow + r, firstColumn + c);
      rowValues[r] = Spline(line, p, L - firstColumn + 1);
    }
    *result = Spline(rowValues, p, G - firstRow + 1);
    return geocode::kOk;
  }
  for (int r = 0; r < 3; ++r) {
    rowValues[r] = Quadratic(Node(g, firstRow + r, firstColumn), Node(g, firstRow + r, firstColumn + 1),
                             Node(g, firstRow + r, firstColumn + 2), L - firstColumn);
  }
  *result = Quadratic(rowValues[0], rowValues[1], rowValues[2], G - firstRow);
  return geocode::kOk;
}

// The two nodes of a file's view that TouchCell reads.
struct CellTouch {
  const uint8_t* south;
  const uint8_t* north;
  uint8_t read;
};

void ReadCellTouch(void* context) {
  auto& t = *static_cast<CellTouch*>(context);
  t.read = static_cast<uint8_t>(*t.south + *t.north);
}

// Reads a byte of the nodes south-west and north-west of the point in a file's view before a
// window that holds them is found or placed, so that a point far from the last ones waits for
// their pages and cache lines while that work is done rather than after it (a prefetch alone
// does less where the page is not at hand). Only for files larger than kGridTouchAheadBytes:
// the nodes of a smaller one are mostly in the processor's caches already. The read only brings the nodes near: the index is
// not that of a window and may be a node off near a node line, and a part of the view that the
// file no longer holds is passed over here and left for the interpolation to find.
void TouchCell(const GridSlot& g, double phi, double lambda) {
  const GridHeader& h = g.h;
  if ((h.rowOrder & 0x03) == 0x03 || !(h.rowOrder & 0x03)) return;
  int64_t row = static_cast<int64_t>((phi - h.south) * g.rowsPerUnit);
  int64_t column = static_cast<int64_t>((lambda - h.west) * g.columnsPerUnit);
  if (row > h.rows - 2) row = h.rows - 2;
  if (column > h.columns - 2) column = h.columns - 2;
  const int64_t rowLength = int64_t{h.columns} * g.width;
  int64_t step = rowLength;
  if (h.rowOrder & 0x02) {
    row = h.rows - 1 - row;
    step = -step;
  }
  const uint8_t* at = g.map + kGridHeaderSize + row * rowLength + column * g.width;
  CellTouch touch{at, at + step, 0};
  LibFileReadView(g.map, GridBytes(g), ReadCellTouch, &touch);
}

// Interpolation in a window read in place in a file's view (see LibFileReadView).
struct ViewInterpolation {
  const GridSlot* g;
  double phi, lambda;
  double* result;
  int16_t code;
};

void InterpolateInView(void* context) {
  auto& i = *static_cast<ViewInterpolation*>(context);
  i.code = InterpolateInWindow(*i.g, i.phi, i.lambda, i.result);
}

}  // namespace

int16_t open_grid(int16_t system, const uint8_t* block, size_t remaining, size_t* used) {
  SystemSlot* s = geodetic::SystemAt(system);
  if (!s) return geocode::kBadSystem;
  GridSlot* pool = Grids();
  int16_t index = -1;
  for (int16_t i = 0; i < kGridSlotCount; ++i)
    if (!pool[i].inUse) {
      index = i;
      break;
    }
  if (index < 0) return geocode::kGridNoFreeSlot;
  GridSlot& g = pool[index];
  g = GridSlot{};
  for (int k = 0; k < kGridKeptPlaces; ++k) SetKeptLimits(g, k);
  g.fromFile = s->externalGrids;
  g.pathIndex = -1;

  geodetic::BlockReader in{block, block ? remaining : 0, 0};
  auto fail = [&g](int16_t code) {
    FreeSlot(g);
    return code;
  };

  if (NameBeforeGrid(*s)) {
    const char* name = in.Text();
    if (!name) return fail(geocode::kBlockEnd);
    if (geodetic::StoreText(&g.name, name) < 0) return fail(geocode::kGridNoMemory);
  }

  if (g.fromFile && geodetic::Context().namesOnly) {
    // Named only: no header, no file; interpolation and an embedded write fail as for a
    // missing file.
    g.inUse = 1;
    if (used) *used = static_cast<size_t>(in.at - block);
    return index;
  }

  uint8_t header[kGridHeaderSize];
  if (g.fromFile) {
    g.file = FindFile(g.name, &g.pathIndex);
    if (!g.file) return fail(geocode::kGridFileNotFound);
    if (LibFileRead(header, 1, kGridHeaderSize, g.file) != kGridHeaderSize)
      return fail(geocode::kGridFileNotFound);
  } else {
    if (!in.Take(kGridHeaderSize)) return fail(geocode::kBlockEnd);
    std::memcpy(header, in.at, kGridHeaderSize);
  }

  if (std::memcmp(header + kGridIdentificationOffset, kGridIdentification, sizeof kGridIdentification) != 0)
    return fail(geocode::kGridBadHeader);
  g.elementType = ElementType(header[141], &g.width);
  if (!g.elementType) return fail(geocode::kGridElementType);
  g.method = Method(header[140]);

  g.reversed = IsReversed(header);
  if (g.reversed) ReverseHeader(header);
  g.h = DecodeHeader(header);
  if (!GeometryIsSound(g.h) || !SizeOfGrid(g.h, g.width, &g.bytes)) return fail(geocode::kGridBadHeader);

  const int64_t bytes = g.bytes;
  if (g.fromFile) {
    g.header = static_cast<uint8_t*>(LibAlloc(kGridHeaderSize));
    if (!g.header) return fail(geocode::kGridNoMemory);
    std::memcpy(g.header, header, kGridHeaderSize);
    g.copySize = kGridHeaderSize;
    // A file too short for its nodes is refused now rather than on some later window.
    uint8_t probe;
    if (LibFileSeek(g.file, bytes - 1, SEEK_SET) != 0 || LibFileRead(&probe, 1, 1, g.file) != 1)
      return fail(geocode::kGridFileNotFound);
    g.fileLength = bytes;
    g.map = LibFileMap(g.file, bytes);
    g.touchAhead = g.map && bytes > kGridTouchAheadBytes;
  } else {
    if (bytes > kGridMaxBlock) return fail(geocode::kGridBadHeader);
    if (!in.Take(static_cast<size_t>(bytes))) return fail(geocode::kBlockEnd);
    g.header = static_cast<uint8_t*>(LibAlloc(static_cast<size_t>(bytes)));
    if (!g.header) return fail(geocode::kGridNoMemory);
    std::memcpy(g.header, in.at, static_cast<size_t>(bytes));
    g.copySize = bytes;
    in.at += bytes;
    in.left -= static_cast<size_t>(bytes);
    if (g.reversed) {
      ReverseHeader(g.header);
      for (int64_t at = kGridHeaderSize; at < bytes; at += g.width)
        ReverseElement(g.header + at, g.width);
    }
  }

  int32_t n = kGridMaxWindow;
  if (g.h.rows < n) n = g.h.rows;
  if (g.h.columns < n) n = g.h.columns;
  if (n % 2) --n;
  g.windowSize = n;
  g.rowsPerUnit = 1.0 / g.h.latSpacing;
  const int half = g.h.pointCount / 2 + 1;
  g.latMargin = g.h.latSpacing * half;
  g.lonMargin = g.h.lonSpacing * half;
  g.columnsPerUnit = 1.0 / g.h.lonSpacing;
  g.window = static_cast<double*>(LibAlloc(sizeof(double) * (n + 1) * (n + 1)));
  if (!g.window) return fail(geocode::kGridNoMemory);
  g.inUse = 1;
  if (used) *used = static_cast<size_t>(in.at - block);
  return index;
}

int16_t release_grid(int16_t grid) {
  if (grid < 0 || grid >= kGridSlotCount) return geocode::kGridBadSlot;
  GridSlot& g = Grids()[grid];
  if (!g.inUse) return geocode::kGridSlotNotInUse;
  FreeSlot(g);
  return geocode::kOk;
}

int16_t write_grid(int16_t grid, uint8_t* out, uint8_t external) {
  if (grid < 0 || grid >= kGridSlotCount) return geocode::kGridBadSlot;
  GridSlot& g = Grids()[grid];
  if (!g.inUse) return geocode::kGridSlotNotInUse;
  if (!g.name) return geocode::kGridNoName;
  const size_t nameBytes = WriteString(out, g.name);
  if (external) return geocode::kOk;
  if (!g.header) return geocode::kGridFileNotFound;
  const int64_t bytes = GridBytes(g);
  if (static_cast<int64_t>(nameBytes) + bytes > kGridMaxBlock) return geocode::kGridBlockTooLarge;
  uint8_t* data = out + nameBytes;
  if (!g.fromFile) {
    std::memcpy(data, g.header, static_cast<size_t>(bytes));
    return geocode::kOk;
  }
  LibFile* f = LibFileOpen(PathOf(geodetic::Context(), g.pathIndex, g.name).c_str(), "rb");
  if (!f) return geocode::kGridFileNotFound;
  size_t got = LibFileRead(data, 1, static_cast<size_t>(bytes), f);
  LibFileClose(f);
  return got == static_cast<size_t>(bytes) ? geocode::kOk : geocode::kGridFileNotFound;
}

int16_t interpolate_grid(int16_t grid, const GeodeticPosition* position, double* value) {
  GridSlot& g = Grids()[grid];
  if (!g.header) return geocode::kGridFileNotFound;
  const GridHeader& h = g.h;
  const bool raw = h.options & kGridRawCoordinates;
  double phi = position->latitude, lambda = position->longitude;
  if (!raw) {
    phi *= kDegreesPerRadian;
    lambda *= kDegreesPerRadian;
  }
  if (h.longitudeSense & 0x08) lambda = -lambda;
  // A point on a limit given in radians comes back from the degree conversion a few ulps off
  // it; snap within that as well as within 1e-15.
  auto snap = [](double& v, double limit) {
    if (std::fabs(v - limit) < 1e-15 + 8 * std::numeric_limits<double>::epsilon() * std::fabs(limit))
      v = limit;
  };
  snap(phi, h.south);
  snap(phi, h.north);
  snap(lambda, h.west);
  snap(lambda, h.east);
  if (!raw) {
    if (lambda < h.west) lambda += 360.0;
    if (lambda > h.east) lambda -= 360.0;
  }
  if (!(lambda >= h.west && lambda <= h.east && phi >= h.south && phi <= h.north))
    return geocode::kGridOutside;

  // Windows are kept alike for file and embedded grids, so that both give the same values along
  // the same points (a value depends, in its last bits, on the window it is read in).
  bool load = false;
  if (NeedsReload(g, phi, lambda)) {
    if (g.touchAhead) TouchCell(g, phi, lambda);
    load = !TakeKeptWindow(g, phi, lambda);
  }
  if (load) {
    g.windowReload = 1;
    int16_t code = LoadWindow(g, phi, lambda);
    if (code < 0) {
      *value = h.nullValue;
      return code;
    }
  } else if (g.windowNodes) {
    int16_t code = UseInPlace(g);
    if (code < 0) {
      *value = h.nullValue;
      return code;
    }
  }
  if ((h.options & kGridNorthPole) && phi > 89.9999) {
    *value = h.northPole;
    return geocode::kOk;
  }
  if ((h.options & kGridSouthPole) && phi < -89.9999) {
    *value = h.southPole;
    return geocode::kOk;
  }
  if (!g.windowNodes || !g.map) return InterpolateInWindow(g, phi, lambda, value);
  ViewInterpolation in{&g, phi, lambda, value, geocode::kOk};
  if (!LibFileReadView(g.map, GridBytes(g), InterpolateInView, &in)) {
    g.fileLength = LibFileSize(g.file);
    *value = h.nullValue;
    return DropWindow(g);
  }
  if (!ZeroReadHolds(g)) {
    *value = h.nullValue;
    return DropWindow(g);
  }
  return in.code;
}

int16_t grid_parameter_count() { return 3; }

void* grid_parameter_address(int16_t grid, int16_t number) {
  if (grid < 0 || grid >= kGridSlotCount) return nullptr;
  GridSlot& g = Grids()[grid];
  switch (number) {
    case 0: return &g.fromFile;
    case 1: return g.name;
    case 2: return g.header;
    default: return nullptr;
  }
}

int64_t grid_block_size(int16_t grid, uint8_t external) {
  if (grid < 0 || grid >= kGridSlotCount) return geocode::kGridBadSlot;
  const GridSlot& g = Grids()[grid];
  if (!g.inUse) return geocode::kGridSlotNotInUse;
  const int64_t nameLength = g.name ? static_cast<int64_t>(std::strlen(g.name)) : 0;
  if (external) return 1 + nameLength;
  if (!g.header) return geocode::kGridFileNotFound;
  return nameLength + 1 + GridBytes(g);
}

const GridSlot* GridSlotAt(int16_t grid) {
  if (grid < 0 || grid >= kGridSlotCount) return nullptr;
  return &Grids()[grid];
}
