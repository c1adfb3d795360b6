// The frame of the geodetic library: contexts, system slots, installers, properties and names.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/GeodeticContext.h"
#include "csys/geodetic/lib/KindTables.h"

namespace {

// Keeps the coordinate systems of a context in five fixed slots and binds each to the datum,
// projection and geoid kinds it uses. The public functions find their state through Context(),
// which gives the calling thread's selected context or else the shared default one. A system is
// created first; setting a part then releases the old one, copies the new kind's function table
// into the slot and has its read_block fill a pool slot, whose number the system keeps for later
// calls. Closing a system hands those numbers back to the kinds. Most accessors go through
// CheckedSystem, so they report a bad or free slot with the same codes.
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

GeodeticContext g_default;  // static storage: zero at start
// Only the first GeodeticLibInit clears the default context; this flag keeps later calls from
// wiping systems that are already open.
bool g_initialised = false;
// Null means that the thread works on g_default, which it then shares with every other thread that
// has selected nothing.
thread_local GeodeticContext* t_context = nullptr;

// The name getters return these instead of null, both for a text that is not set and for a bad
// system number. They are static, so a caller must not free what a getter returns.
const char kEmptyText[1] = {0};
const char16_t kEmptyWide[1] = {0};

// Frees the entries before the array that holds them, then resets pointer and count together so
// that no loop over searchPathCount can reach freed entries.
void FreeSearchPath(GeodeticContext& c) {
  for (int i = 0; i < c.searchPathCount; ++i) LibFree(c.searchPath[i]);
  LibFree(c.searchPath);
  c.searchPath = nullptr;
  c.searchPathCount = 0;
}

// Each triple is reset after its texts are freed, so a closed slot keeps no dangling pointers for
// the name getters or a second release to find.
void FreeNames(SystemSlot& s) {
  for (NameTriple& t : s.names) {
    LibFree(t.name);
    LibFree(t.tag);
    LibFree(t.wideName);
    t = NameTriple{};
  }
}

}  // namespace

namespace geodetic {

// Evaluated anew on each call, so a reference obtained earlier still means the old context after
// GeodeticLibUseContext.
GeodeticContext& Context() { return t_context ? *t_context : g_default; }

// Sets *code on every path, success included, so callers may return it directly when the result is
// null. The range is tested before the slot is touched, because the number comes straight from the
// caller.
SystemSlot* CheckedSystem(int16_t system, int16_t* code) {
  if (system < 0 || system >= kSystemCount) {
    *code = geocode::kBadSystem;
    return nullptr;
  }
  SystemSlot* s = &Context().systems[system];
  if (!s->inUse) {
    *code = geocode::kSlotNotInUse;
    return nullptr;
  }
  *code = geocode::kOk;
  return s;
}

// Unlike CheckedSystem this also returns slots that are not in use, and it gives no code: null
// means only that the number is outside 0..4.
SystemSlot* SystemAt(int16_t system) {
  if (system < 0 || system >= kSystemCount) return nullptr;
  return &Context().systems[system];
}

// Only tests; the caller advances `at` and `left` itself. A failure is permanent, even if a later,
// smaller read would still fit, so a kind can read a run of fields and test `failed` once at the
// end, as Read16 does.
bool BlockReader::Take(size_t bytes) {
  if (failed || bytes > left) {
    failed = true;
    return false;
  }
  return true;
}

double BlockReader::Double() {
  // A zero returned here can also be a genuine value; only `failed` tells the two apart.
  if (!Take(8)) return 0.0;
  double v = ReadDouble(at, swap);
  at += 8;
  left -= 8;
  return v;
}

int16_t BlockReader::Int16() {
  if (!Take(2)) return 0;
  // The swap works on a local copy: the caller's block is const and stays unchanged, and the field
  // may lie at an odd address.
  uint8_t b[2] = {at[0], at[1]};
  if (swap) Swap2(b);
  int16_t v;
  std::memcpy(&v, b, 2);
  at += 2;
  left -= 2;
  return v;
}

uint8_t BlockReader::Byte() {
  if (!Take(1)) return 0;
  uint8_t v = *at;
  at += 1;
  left -= 1;
  return v;
}

// Returns a pointer into the block, not a copy, so it is valid only as long as the block is.
const char* BlockReader::Text() {
  if (failed || left == 0) {
    failed = true;
    return nullptr;
  }
  // The search is limited to the bytes left, so an unterminated text cannot lead past the block's
  // end.
  const void* end = std::memchr(at, 0, left);
  if (!end) {
    failed = true;
    return nullptr;
  }
  const char* text = reinterpret_cast<const char*>(at);
  // Counts the terminator too: for the bytes 'A', 'B', 0 this is 3, and the next read starts just
  // after the zero.
  size_t n = static_cast<const uint8_t*>(end) - at + 1;
  at += n;
  left -= n;
  return text;
}

}  // namespace geodetic

using geodetic::CheckedSystem;
using geodetic::Context;

// ---- contexts ------------------------------------------------------------------------------

GeodeticContext* GeodeticLibCreateContext() {
  // Zero-filled memory is a valid empty context: every slot is free and there is no search path.
  // The result is null when memory runs out, and the new context is not selected until
  // GeodeticLibUseContext is called.
  void* memory = std::calloc(1, sizeof(GeodeticContext));
  return static_cast<GeodeticContext*>(memory);
}

void GeodeticLibDestroyContext(GeodeticContext* context) {
  // The default context is static storage and must never reach free().
  if (!context || context == &g_default) return;
  GeodeticContext* previous = t_context;
  // GeodeticLibCleanup works on the current context, so the one being destroyed is selected for
  // the duration of the call.
  t_context = context;
  GeodeticLibCleanup();
  // If the thread was using the destroyed context it falls back to the default one. Selections
  // made by other threads are not touched, so none of them may still be using it.
  t_context = previous == context ? nullptr : previous;
  std::free(context);
}

// Affects the calling thread only; null selects the default context again.
void GeodeticLibUseContext(GeodeticContext* context) { t_context = context; }

uint8_t GeodeticLibHoldsGrids() {
  for (const GridSlot& grid : Context().grids)
    if (grid.inUse) return 1;
  return 0;
}

// ---- set-up --------------------------------------------------------------------------------

int16_t GeodeticLibInit() {
  if (!g_initialised) {
    std::memset(static_cast<void*>(&g_default), 0, sizeof g_default);
    g_initialised = true;
  }
  return geocode::kOk;
}

int16_t GeodeticLibCleanup() {
  // Systems go first, while the pools and grids that their release functions work on still exist.
  // Free slots just answer -1, which is ignored here.
  for (int16_t i = 0; i < kSystemCount; ++i) GeodeticLibCloseSystem(i);
  GeodeticContext& c = Context();
  // Releases whatever grids are still held once the systems have let go of theirs.
  for (int16_t g = 0; g < kGridSlotCount; ++g)
    if (c.grids[g].inUse) release_grid(g);
  FreeSearchPath(c);
  // Every pool is cleared, the shared values of the fixed-constant projections with them.
  c.projections = ProjectionPools{};
  return geocode::kOk;
}

// Builds the complete new path before touching the old one, so a failure leaves the previous path
// in force. The entries are copied, and a count of 0 removes the path.
int16_t GeodeticLibSetGridSearchPath(const char* const* directories, int16_t count) {
  if (count < 0 || (count > 0 && !directories)) return geocode::kOutOfRange;
  char** path = nullptr;
  if (count > 0) {
    path = static_cast<char**>(LibAlloc(sizeof(char*) * count));
    if (!path) return geocode::kOutOfMemory;
  }
  for (int16_t i = 0; i < count; ++i) {
    const char* dir = directories[i] ? directories[i] : "";
    size_t n = std::strlen(dir);
    // Two extra bytes: one for a backslash that may have to be added, one for the terminator.
    path[i] = static_cast<char*>(LibAlloc(n + 2));
    if (!path[i]) {
      // Entry i failed, so only the entries before it exist and need freeing.
      for (int16_t j = 0; j < i; ++j) LibFree(path[j]);
      LibFree(path);
      return geocode::kOutOfMemory;
    }
    std::memcpy(path[i], dir, n);
    // File names are appended directly to an entry, as LoadTable does, so each must end in a
    // separator: "grids" becomes "grids\", while "grids\" stays as it is.
    if (n == 0 || dir[n - 1] != '\\') path[i][n++] = '\\';
    path[i][n] = 0;
  }
  GeodeticContext& c = Context();
  FreeSearchPath(c);
  c.searchPath = path;
  c.searchPathCount = count;
  return geocode::kOk;
}

// Takes effect when a block is read. A Denmark projection read while this is set is marked as
// having no tables, and its conversions keep failing with -2905 even after the setting is cleared.
int16_t GeodeticLibSetNamesOnly(uint8_t namesOnly) {
  Context().namesOnly = namesOnly ? 1 : 0;
  return geocode::kOk;
}

// Hands out the context's own array, not a copy. The caller must not free it, and it becomes
// invalid with the next GeodeticLibSetGridSearchPath or GeodeticLibCleanup. Either output may be
// null.
int16_t GeodeticLibGetGridSearchPath(char*** directories, int16_t* count) {
  GeodeticContext& c = Context();
  if (directories) *directories = c.searchPath;
  if (count) *count = c.searchPathCount;
  return geocode::kOk;
}

// ---- installers ----------------------------------------------------------------------------

int16_t InstallDatumOps(SystemSlot* slot, int16_t type) {
  // The table is copied into the slot, and an unknown type returns before the copy, leaving the
  // installed functions as they were.
  const DatumOps* ops = geodetic::DatumOpsFor(type);
  if (!ops) return geocode::kUnknownDatum;
  slot->datumOps = *ops;
  return geocode::kOk;
}

int16_t InstallProjectionOps(SystemSlot* slot, int16_t type) {
  // Type 0 stands for no projection and has an empty table. The null function pointers are what
  // GeodeticLibGetSystemKind and the projection queries test for.
  if (type == 0) {
    slot->projectionOps = ProjectionOps{};
    return geocode::kOk;
  }
  const ProjectionOps* ops = geodetic::ProjectionOpsFor(type);
  if (!ops) return geocode::kUnknownProjection;
  slot->projectionOps = *ops;
  return geocode::kOk;
}

int16_t InstallGeoidOps(SystemSlot* slot, int16_t type) {
  // Type 0 gets no special treatment here, unlike for projections: it is looked up like any other
  // type.
  const GeoidOps* ops = geodetic::GeoidOpsFor(type);
  if (!ops) return geocode::kUnknownGeoid;
  slot->geoidOps = *ops;
  return geocode::kOk;
}

// ---- systems -------------------------------------------------------------------------------

namespace geodetic {

// Expects a nonzero a and b no greater than a; otherwise the root is not a number. For a =
// 6378137.0 and b = 6356752.3142 the flattening is (a - b) / a = 21384.6858 / 6378137, about
// 0.00335281. A sphere gives zero for all three derived values.
void SetEllipsoid(SystemSlot& s, double a, double b) {
  s.semiMajorAxis = a;
  s.semiMinorAxis = b;
  s.eccentricity = std::sqrt(1.0 - (b * b) / (a * a));
  s.eccentricitySquared = s.eccentricity * s.eccentricity;
  s.flattening = (a - b) / a;
}

void SetDefaultDisplay(SystemSlot& s) {
  // Indexed by DisplaySetting, so the order must follow that enum: the orientation code starts at
  // 2, the other settings at 1. All lie within the ranges the setters accept.
  static constexpr uint8_t kDefaults[kDisplaySettingCount] = {1, 1, 1, 1, 1, 1, 2};
  std::memcpy(s.display, kDefaults, sizeof kDefaults);
}

}  // namespace geodetic

int16_t GeodeticLibCreateSystem(uint8_t externalGrids, double semiMajorAxis, double semiMinorAxis) {
  GeodeticContext& c = Context();
  for (int16_t i = 0; i < kSystemCount; ++i) {
    SystemSlot& s = c.systems[i];
    if (s.inUse) continue;
    // Closing a system leaves most of its fields in place, so the slot is cleared before reuse.
    // This also gives origin 0, no area limits and no adjustments.
    std::memset(static_cast<void*>(&s), 0, sizeof s);
    s.version = 1.1;
    s.externalGrids = externalGrids;
    geodetic::SetEllipsoid(s, semiMajorAxis, semiMinorAxis);
    // Type 0 is installed for all three parts, without a read_block call.
    InstallDatumOps(&s, 0);
    InstallProjectionOps(&s, 0);
    InstallGeoidOps(&s, 0);
    geodetic::SetDefaultDisplay(s);
    // Marked in use only once the slot is filled. The returned index is the system number for all
    // other calls.
    s.inUse = 1;
    return i;
  }
  return geocode::kNoFreeSystem;
}

namespace geodetic {
// Releases the adjustments a system holds; provided by the adjustment kinds.
void ReleaseAdjustments(SystemSlot& s);
}  // namespace geodetic

int16_t GeodeticLibCloseSystem(int16_t system) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  FreeNames(*s);
  // The results of the release functions are ignored, so the slot becomes free even if a kind
  // reports an error. Each pointer is tested because a part may have none, such as a system
  // without a projection.
  if (s->datumOps.release) s->datumOps.release(s->datumSlot);
  if (s->projectionOps.release) s->projectionOps.release(s->projectionSlot);
  if (s->geoidOps.release) s->geoidOps.release(s->geoidSlot);
  geodetic::ReleaseAdjustments(*s);
  s->inUse = 0;
  return geocode::kOk;
}

int16_t GeodeticLibSetDatum(int16_t system, int16_t type, const uint8_t* block, size_t remaining) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  // The old datum must be released through its own functions, before InstallDatumOps overwrites
  // them; otherwise its pool slot could no longer be given back. If the release fails, the system
  // still has its old datum.
  if (s->datumOps.release) {
    code = s->datumOps.release(s->datumSlot);
    if (code < 0) return code;
  }
  code = InstallDatumOps(s, type);
  if (code < 0) return code;
  // read_block returns the pool slot it filled, or a negative code. It gets the system number
  // because a kind may need the slot's other values, as Read16 needs the semi-axes and byte order.
  // A null block is passed with length 0, whatever the caller gave.
  code = s->datumOps.read_block(system, block, block ? remaining : 0);
  s->datumSlot = code;
  return code < 0 ? code : geocode::kOk;
}

int16_t GeodeticLibSetGeoid(int16_t system, int16_t type, const uint8_t* block, size_t remaining) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  // Same order as for the datum: release with the old functions, install the new ones, then read
  // the block.
  if (s->geoidOps.release) {
    code = s->geoidOps.release(s->geoidSlot);
    if (code < 0) return code;
  }
  code = InstallGeoidOps(s, type);
  if (code < 0) return code;
  code = s->geoidOps.read_block(system, block, block ? remaining : 0);
  s->geoidSlot = code;
  return code < 0 ? code : geocode::kOk;
}

int16_t GeodeticLibSetProjection(int16_t system, int16_t type, const uint8_t* block,
                                 size_t remaining) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  if (s->projectionOps.release) {
    code = s->projectionOps.release(s->projectionSlot);
    if (code < 0) return code;
  }
  code = InstallProjectionOps(s, type);
  if (code < 0) return code;
  // With type 0 the function table is empty, so read_block is a null pointer and must not be
  // called.
  if (type == 0) return geocode::kOk;
  code = s->projectionOps.read_block(system, block, block ? remaining : 0);
  s->projectionSlot = code;
  return code < 0 ? code : geocode::kOk;
}

// ---- slot properties -----------------------------------------------------------------------

double GeodeticLibGetVersion(int16_t system) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  // Errors come back as the code in a double, -20.0 or -1.0; a system from GeodeticLibCreateSystem
  // has version 1.1.
  return s ? s->version : static_cast<double>(code);
}

int16_t GeodeticLibGetAreaCheck(int16_t system, int16_t* value) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  if (value) *value = s->areaCheck;
  return geocode::kOk;
}

// Four exact zeros mean that no area has been set, so an area that really has these limits cannot
// be expressed.
static bool AllLimitsZero(const SystemSlot& s) {
  return s.southLatitude == 0.0 && s.westLongitude == 0.0 && s.northLatitude == 0.0 &&
         s.eastLongitude == 0.0;
}

int16_t GeodeticLibSetAreaCheck(int16_t system, int16_t value) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  // Without limits the check stays off whatever value is asked for, and the call still reports
  // success.
  s->areaCheck = AllLimitsZero(*s) ? 0 : static_cast<uint8_t>(value);
  return geocode::kOk;
}

int16_t GeodeticLibGetAreaLimits(int16_t system, double* south, double* west, double* north,
                                 double* east) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  // Turns the stored range of 0 to 2 pi back into -pi to pi: a stored 6.1087 (350 degrees) is
  // returned as -0.1745 (-10 degrees), while pi itself stays positive.
  auto signedLongitude = [](double l) { return l > kPi ? l - kTwoPi : l; };
  if (south) *south = s->southLatitude;
  if (west) *west = signedLongitude(s->westLongitude);
  if (north) *north = s->northLatitude;
  if (east) *east = signedLongitude(s->eastLongitude);
  return geocode::kOk;
}

// Angles are in radians. Setting real limits also switches the check on, even if
// GeodeticLibSetAreaCheck had turned it off before.
int16_t GeodeticLibSetAreaLimits(int16_t system, double south, double west, double north,
                                 double east) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  s->southLatitude = south;
  s->westLongitude = west;
  s->northLatitude = north;
  s->eastLongitude = east;
  if (AllLimitsZero(*s)) {
    s->areaCheck = 0;
    return geocode::kOk;
  }
  s->areaCheck = 1;
  // Adds one turn at most, so longitudes should not lie below -2 pi. An area from -10 to 10
  // degrees is stored as west 6.1087 and east 0.1745: west may be greater than east when the area
  // crosses the zero meridian.
  if (s->westLongitude < 0.0) s->westLongitude += kTwoPi;
  if (s->eastLongitude < 0.0) s->eastLongitude += kTwoPi;
  return geocode::kOk;
}

uint8_t GeodeticLibGetSystemKind(int16_t system) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return 0;
  // 2 with a projection, 1 without; 0 is left for a bad or free system number.
  return s->projectionOps.type_code ? 2 : 1;
}

int8_t GeodeticLibGetExternalGrids(int16_t system) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  // The two possible codes, -20 and -1, fit into 8 bits and cannot be confused with the settings 0
  // and 1.
  return s ? static_cast<int8_t>(s->externalGrids) : static_cast<int8_t>(code);
}

int16_t GeodeticLibSetExternalGrids(int16_t system, uint8_t value) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  if (value > 1) return geocode::kOutOfRange;
  s->externalGrids = value;
  return geocode::kOk;
}

double GeodeticLibGetSemiMajorAxis(int16_t system) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  // Reports an error as 0.0, not as a code, so the caller learns that the number was bad but not
  // why.
  return s ? s->semiMajorAxis : 0.0;
}

double GeodeticLibGetSemiMinorAxis(int16_t system) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  return s ? s->semiMinorAxis : 0.0;
}

// ---- display settings ----------------------------------------------------------------------

static int8_t GetDisplay(int16_t system, DisplaySetting which) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  // Accepted settings run from 1 to 13 at most, so a negative result is always an error code.
  return s ? static_cast<int8_t>(s->display[which]) : static_cast<int8_t>(code);
}

static int16_t SetDisplay(int16_t system, DisplaySetting which, int16_t value, int16_t low,
                          int16_t high) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  // Compared while still 16 bits wide: 257 is refused here, where narrowing first would have
  // stored it as 1.
  if (value < low || value > high) return geocode::kOutOfRange;
  s->display[which] = static_cast<uint8_t>(value);
  return geocode::kOk;
}

// Name is pasted into the function names and, with a k in front, into the DisplaySetting
// enumerator, so it must match one exactly. DISPLAY_SETTING(HorizontalUnit, 1, 13) defines
// GeodeticLibGetHorizontalUnit and GeodeticLibSetHorizontalUnit, which refuses 0 and 14.
#define DISPLAY_SETTING(Name, low, high)                                                  \
  int8_t GeodeticLibGet##Name(int16_t system) { return GetDisplay(system, k##Name); }     \
  int16_t GeodeticLibSet##Name(int16_t system, int16_t value) {                          \
    return SetDisplay(system, k##Name, value, low, high);                                 \
  }
DISPLAY_SETTING(HorizontalUnit, 1, 13)
DISPLAY_SETTING(VerticalUnit, 1, 13)
DISPLAY_SETTING(DirectionCode, 1, 4)
DISPLAY_SETTING(NorthSouthAxis, 1, 2)
DISPLAY_SETTING(EastWestAxis, 1, 2)
DISPLAY_SETTING(AzimuthReference, 1, 2)
DISPLAY_SETTING(OrientationCode, 1, 3)
#undef DISPLAY_SETTING

// ---- names ---------------------------------------------------------------------------------

namespace geodetic {

int16_t StoreText(char** field, const char* text) {
  // The old text goes first, so `text` must not point into the string this field already holds.
  // When memory runs out the field is left null, not with its old value.
  LibFree(*field);
  *field = nullptr;
  if (!text) return geocode::kOk;
  size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(LibAlloc(n));
  if (!copy) return geocode::kOutOfMemory;
  std::memcpy(copy, text, n);
  *field = copy;
  return geocode::kOk;
}

int16_t StoreWideText(char16_t** field, const char16_t* text) {
  LibFree(*field);
  *field = nullptr;
  if (!text) return geocode::kOk;
  // Counts UTF-16 units, not characters: a surrogate pair counts as two. The allocation adds one
  // unit for the terminator.
  size_t n = 0;
  while (text[n]) ++n;
  char16_t* copy = static_cast<char16_t*>(LibAlloc((n + 1) * sizeof(char16_t)));
  if (!copy) return geocode::kOutOfMemory;
  std::memcpy(copy, text, (n + 1) * sizeof(char16_t));
  *field = copy;
  return geocode::kOk;
}

}  // namespace geodetic

// The result points into the system's slot, so what a setter stores through it takes effect at
// once.
static NameTriple* Triple(int16_t system, NameComponent component, int16_t* code) {
  SystemSlot* s = CheckedSystem(system, code);
  return s ? &s->names[component] : nullptr;
}

// Names and tags must fit a CSIB block's fields: 126 bytes, 62 UTF-16 units.
static bool FitsBlock(const char* text) {
  // Null passes because a setter uses it to clear the text. The terminator is not counted: 126
  // bytes fit, 127 do not.
  return text == nullptr || std::strlen(text) <= 126;
}

static bool FitsBlock(const char16_t* text) {
  size_t units = 0;
  while (text != nullptr && text[units] != 0) ++units;
  // Null leaves the count at zero and so passes, like in the 8-bit version.
  return units <= 62;
}

// Defines six functions for one component, getter and setter for each text of its triple. The
// length is checked only for a valid system, so a bad number is reported before a long text, and
// before StoreText runs, so a refused text leaves the old one in place. A pointer from a getter is
// good until that text is set again or the system is closed.
#define NAME_TRIPLE(Component)                                                          \
  const char* GeodeticLibGet##Component##Name(int16_t system) {                         \
    int16_t code;                                                                       \
    NameTriple* t = Triple(system, kName##Component, &code);                            \
    return t && t->name ? t->name : kEmptyText;                                         \
  }                                                                                     \
  int16_t GeodeticLibSet##Component##Name(int16_t system, const char* text) {           \
    int16_t code;                                                                       \
    NameTriple* t = Triple(system, kName##Component, &code);                            \
    if (t && !FitsBlock(text)) return geocode::kTextTooLong;                            \
    return t ? geodetic::StoreText(&t->name, text) : code;                              \
  }                                                                                     \
  const char* GeodeticLibGet##Component##Tag(int16_t system) {                          \
    int16_t code;                                                                       \
    NameTriple* t = Triple(system, kName##Component, &code);                            \
    return t && t->tag ? t->tag : kEmptyText;                                           \
  }                                                                                     \
  int16_t GeodeticLibSet##Component##Tag(int16_t system, const char* text) {            \
    int16_t code;                                                                       \
    NameTriple* t = Triple(system, kName##Component, &code);                            \
    if (t && !FitsBlock(text)) return geocode::kTextTooLong;                            \
    return t ? geodetic::StoreText(&t->tag, text) : code;                               \
  }                                                                                     \
  const char16_t* GeodeticLibGet##Component##WideName(int16_t system) {                 \
    int16_t code;                                                                       \
    NameTriple* t = Triple(system, kName##Component, &code);                            \
    return t && t->wideName ? t->wideName : kEmptyWide;                                 \
  }                                                                                     \
  int16_t GeodeticLibSet##Component##WideName(int16_t system, const char16_t* text) {   \
    int16_t code;                                                                       \
    NameTriple* t = Triple(system, kName##Component, &code);                            \
    if (t && !FitsBlock(text)) return geocode::kTextTooLong;                            \
    return t ? geodetic::StoreWideText(&t->wideName, text) : code;                      \
  }
// Each argument must match a NameComponent enumerator without its kName prefix.
NAME_TRIPLE(Site)
NAME_TRIPLE(ZoneGroup)
NAME_TRIPLE(Zone)
NAME_TRIPLE(Ellipsoid)
NAME_TRIPLE(DatumAux)
NAME_TRIPLE(Datum)
NAME_TRIPLE(Projection)
NAME_TRIPLE(GeoidAux)
NAME_TRIPLE(Geoid)
NAME_TRIPLE(HorizontalAdjustment)
NAME_TRIPLE(VerticalAdjustment)
NAME_TRIPLE(SiteTransformation)
#undef NAME_TRIPLE

// ---- queries on the parts ------------------------------------------------------------------

int16_t GeodeticLibGetDatumType(int16_t system) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  // 0 also stands for a part without a type function, so only negative results are errors.
  return s->datumOps.type_code ? s->datumOps.type_code() : 0;
}

int16_t GeodeticLibGetProjectionType(int16_t system) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  // A system without a projection has no type function and gives 0, the same number that removes a
  // projection in GeodeticLibSetProjection.
  return s->projectionOps.type_code ? s->projectionOps.type_code() : 0;
}

int16_t GeodeticLibGetGeoidType(int16_t system) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  return s->geoidOps.type_code ? s->geoidOps.type_code() : 0;
}

int16_t GeodeticLibGetDatumParameterCount(int16_t system) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  return s->datumOps.parameter_count ? s->datumOps.parameter_count() : 0;
}

int16_t GeodeticLibGetProjectionParameterCount(int16_t system) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  // Also 0 without a projection, so a loop over the parameters simply does nothing.
  return s->projectionOps.parameter_count ? s->projectionOps.parameter_count() : 0;
}

int16_t GeodeticLibGetGeoidParameterCount(int16_t system) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s) return code;
  return s->geoidOps.parameter_count ? s->geoidOps.parameter_count() : 0;
}

void* GeodeticLibGetDatumParameter(int16_t system, int16_t number) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  // Null covers a bad system number and a kind without parameters alike.
  if (!s || !s->datumOps.parameter_address) return nullptr;
  return s->datumOps.parameter_address(s->datumSlot, number);
}

void* GeodeticLibGetProjectionParameter(int16_t system, int16_t number) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s || !s->projectionOps.parameter_address) return nullptr;
  // The kind decides what a number points to, and the caller must use the matching type. For the
  // Denmark projection 0 to 4 are doubles inside its transverse Mercator slot, 5 is the region and
  // other numbers give null. The address leads to the live value, not a copy, and must not be used
  // after the projection is replaced or the system closed.
  return s->projectionOps.parameter_address(s->projectionSlot, number);
}

void* GeodeticLibGetGeoidParameter(int16_t system, int16_t number) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  if (!s || !s->geoidOps.parameter_address) return nullptr;
  return s->geoidOps.parameter_address(s->geoidSlot, number);
}

uint8_t GeodeticLibHasHorizontalAdjustment(int16_t system) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  // 0 means either no adjustment or a bad system number; the caller cannot tell which from this
  // call.
  return s ? s->hasHorizontalAdjustment : 0;
}

uint8_t GeodeticLibHasVerticalAdjustment(int16_t system) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  return s ? s->hasVerticalAdjustment : 0;
}

uint8_t GeodeticLibHasSiteTransformation(int16_t system) {
  int16_t code;
  SystemSlot* s = CheckedSystem(system, &code);
  return s ? s->hasSiteTransformation : 0;
}
