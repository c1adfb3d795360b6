#pragma once
// The geodetic computation library: up to five coordinate systems, each made of an ellipsoid,
// a datum transformation, a map projection, a geoid model and optional site adjustments.
//
// The library is procedural: free functions returning signed 16-bit codes (0 success, negative
// failure; the codes are listed in GeodeticCodes.h). Lengths are metres, angles radians.
//
// All state (system slots, per-kind pools, grid slots, the grid search path) lives in one
// GeodeticContext. Each thread uses the context it selected with GeodeticLibUseContext, or the
// process-wide default one. A context is used by one thread at a time.
//
// Parameter blocks handed to the library always come with the number of bytes left in the
// buffer they lie in; a reader that would pass that end fails with -7.

#include <cstddef>
#include <cstdint>

// A geodetic position: latitude and longitude in radians, heights in metres.
struct GeodeticPosition {
  double latitude;
  double longitude;
  double ellipsoidalHeight;
  double orthometricHeight;
  uint8_t hasEllipsoidalHeight;
  uint8_t hasOrthometricHeight;
};

// A grid position: north and east in metres, heights as in GeodeticPosition.
struct GridPosition {
  double north;
  double east;
  double ellipsoidalHeight;
  double orthometricHeight;
  uint8_t reserved;  // no routine interprets it
  uint8_t hasEllipsoidalHeight;
  uint8_t hasOrthometricHeight;
};

// Operation tables installed by type code. `block` points at the kind's parameter block and
// `remaining` is the number of readable bytes from there on.
struct DatumOps {
  int16_t (*read_block)(int16_t system, const uint8_t* block, size_t remaining);
  int16_t (*release)(int16_t slot);
  int16_t (*write_block)(int16_t slot, uint8_t* out, uint8_t externalGrids);
  int16_t (*forward)(int16_t slot, const GeodeticPosition* in, GeodeticPosition* out);
  int16_t (*inverse)(int16_t slot, const GeodeticPosition* in, GeodeticPosition* out);
  int16_t (*type_code)();
  int16_t (*parameter_count)();
  void* (*parameter_address)(int16_t slot, int16_t number);
  int64_t (*block_size)(int16_t slot, uint8_t externalGrids);
};

struct ProjectionOps {
  int16_t (*read_block)(int16_t system, const uint8_t* block, size_t remaining);
  int16_t (*release)(int16_t slot);
  int16_t (*write_block)(int16_t slot, uint8_t* out, uint8_t externalGrids);
  int16_t (*forward)(int16_t slot, const GeodeticPosition* in, GridPosition* out);
  int16_t (*inverse)(int16_t slot, const GridPosition* in, GeodeticPosition* out);
  int16_t (*point_scale)(int16_t slot, const GeodeticPosition* in, double* k);
  int16_t (*type_code)();
  int16_t (*parameter_count)();
  void* (*parameter_address)(int16_t slot, int16_t number);
  int64_t (*block_size)(int16_t slot, uint8_t externalGrids);
};

struct GeoidOps {
  int16_t (*read_block)(int16_t system, const uint8_t* block, size_t remaining);
  int16_t (*release)(int16_t slot);
  int16_t (*write_block)(int16_t slot, uint8_t* out, uint8_t externalGrids);
  int16_t (*separation)(int16_t slot, const GeodeticPosition* in, double* n);
  int16_t (*type_code)();
  int16_t (*parameter_count)();
  void* (*parameter_address)(int16_t slot, int16_t number);
  int64_t (*block_size)(int16_t slot, uint8_t externalGrids);
};

struct SystemSlot;
struct GeodeticContext;

// ---- contexts ------------------------------------------------------------------------------

// A fresh, zeroed context (null when memory runs out) and its destruction (closes its systems).
GeodeticContext* GeodeticLibCreateContext();
void GeodeticLibDestroyContext(GeodeticContext* context);
// Selects the calling thread's context; null returns the thread to the process-wide default.
void GeodeticLibUseContext(GeodeticContext* context);
// 1 when a grid is open in the calling thread's context. Conversions read grids through windows
// that they move; without a grid a conversion changes nothing in its context, so threads may
// convert in one context at once.
uint8_t GeodeticLibHoldsGrids();

// ---- set-up --------------------------------------------------------------------------------

int16_t GeodeticLibInit();
int16_t GeodeticLibCleanup();
int16_t GeodeticLibSetGridSearchPath(const char* const* directories, int16_t count);
int16_t GeodeticLibGetGridSearchPath(char*** directories, int16_t* count);
// While set (non-zero), blocks read into the calling thread's context name their grid and
// parameter files without opening them, so that a system can be described where its files are
// not installed. Such a system reports its parameters and writes its block with external
// grids; every computation that needs one of its files fails with that file's code (-104 for a
// grid, -305 for a regression file, -2905 for the Denmark tables), as does an embedded write.
int16_t GeodeticLibSetNamesOnly(uint8_t namesOnly);

// ---- systems -------------------------------------------------------------------------------

int16_t GeodeticLibCreateSystem(uint8_t externalGrids, double semiMajorAxis, double semiMinorAxis);
int16_t GeodeticLibCloseSystem(int16_t system);
int16_t GeodeticLibSetDatum(int16_t system, int16_t type, const uint8_t* block, size_t remaining);
int16_t GeodeticLibSetProjection(int16_t system, int16_t type, const uint8_t* block, size_t remaining);
int16_t GeodeticLibSetGeoid(int16_t system, int16_t type, const uint8_t* block, size_t remaining);

// The installers write the kind's row of operations; an unknown code leaves the row as it was.
int16_t InstallDatumOps(SystemSlot* slot, int16_t type);
int16_t InstallProjectionOps(SystemSlot* slot, int16_t type);
int16_t InstallGeoidOps(SystemSlot* slot, int16_t type);

// ---- slot properties -----------------------------------------------------------------------

double GeodeticLibGetVersion(int16_t system);
int16_t GeodeticLibGetAreaCheck(int16_t system, int16_t* value);
int16_t GeodeticLibSetAreaCheck(int16_t system, int16_t value);
int16_t GeodeticLibGetAreaLimits(int16_t system, double* south, double* west, double* north,
                                 double* east);
int16_t GeodeticLibSetAreaLimits(int16_t system, double south, double west, double north,
                                 double east);
uint8_t GeodeticLibGetSystemKind(int16_t system);
int8_t GeodeticLibGetExternalGrids(int16_t system);
int16_t GeodeticLibSetExternalGrids(int16_t system, uint8_t value);
double GeodeticLibGetSemiMajorAxis(int16_t system);
double GeodeticLibGetSemiMinorAxis(int16_t system);

// Display settings: a getter gives the byte (-20 or -1 for a bad or free slot); a setter
// stores a value in the byte's range and answers -22 otherwise.
#define GEODETIC_DISPLAY_SETTING(Name)        \
  int8_t GeodeticLibGet##Name(int16_t system); \
  int16_t GeodeticLibSet##Name(int16_t system, int16_t value);
GEODETIC_DISPLAY_SETTING(HorizontalUnit)
GEODETIC_DISPLAY_SETTING(VerticalUnit)
GEODETIC_DISPLAY_SETTING(DirectionCode)
GEODETIC_DISPLAY_SETTING(NorthSouthAxis)
GEODETIC_DISPLAY_SETTING(EastWestAxis)
GEODETIC_DISPLAY_SETTING(AzimuthReference)
GEODETIC_DISPLAY_SETTING(OrientationCode)
#undef GEODETIC_DISPLAY_SETTING

// Name triples. A getter never returns null (a shared empty text stands for none); a setter
// takes null or a zero-terminated text, stores an owned copy and answers -28 when memory runs out.
#define GEODETIC_NAME_TRIPLE(Component)                                              \
  const char* GeodeticLibGet##Component##Name(int16_t system);                       \
  int16_t GeodeticLibSet##Component##Name(int16_t system, const char* text);         \
  const char* GeodeticLibGet##Component##Tag(int16_t system);                        \
  int16_t GeodeticLibSet##Component##Tag(int16_t system, const char* text);          \
  const char16_t* GeodeticLibGet##Component##WideName(int16_t system);               \
  int16_t GeodeticLibSet##Component##WideName(int16_t system, const char16_t* text);
GEODETIC_NAME_TRIPLE(Site)
GEODETIC_NAME_TRIPLE(ZoneGroup)
GEODETIC_NAME_TRIPLE(Zone)
GEODETIC_NAME_TRIPLE(Ellipsoid)
GEODETIC_NAME_TRIPLE(DatumAux)
GEODETIC_NAME_TRIPLE(Datum)
GEODETIC_NAME_TRIPLE(Projection)
GEODETIC_NAME_TRIPLE(GeoidAux)
GEODETIC_NAME_TRIPLE(Geoid)
GEODETIC_NAME_TRIPLE(HorizontalAdjustment)
GEODETIC_NAME_TRIPLE(VerticalAdjustment)
GEODETIC_NAME_TRIPLE(SiteTransformation)
#undef GEODETIC_NAME_TRIPLE

// ---- queries on the parts ------------------------------------------------------------------

int16_t GeodeticLibGetDatumType(int16_t system);
int16_t GeodeticLibGetProjectionType(int16_t system);
int16_t GeodeticLibGetGeoidType(int16_t system);
int16_t GeodeticLibGetDatumParameterCount(int16_t system);
int16_t GeodeticLibGetProjectionParameterCount(int16_t system);
int16_t GeodeticLibGetGeoidParameterCount(int16_t system);
void* GeodeticLibGetDatumParameter(int16_t system, int16_t number);
void* GeodeticLibGetProjectionParameter(int16_t system, int16_t number);
void* GeodeticLibGetGeoidParameter(int16_t system, int16_t number);
uint8_t GeodeticLibHasHorizontalAdjustment(int16_t system);
uint8_t GeodeticLibHasVerticalAdjustment(int16_t system);
uint8_t GeodeticLibHasSiteTransformation(int16_t system);

// ---- helpers shared by the block readers and writers ---------------------------------------

double ReadDouble(const uint8_t* p, uint8_t swap);
void WriteDouble(uint8_t* p, double value);
uint16_t ReadUInt16(const uint8_t* p);
size_t WriteString(uint8_t* out, const char* text);
size_t WriteWideString(uint8_t* out, const char16_t* text);
size_t WideLength(const char16_t* text);
void CopyWideString(uint8_t* out, const uint8_t* in, uint8_t swap);
void Swap2(void* p);
void Swap4(void* p);
void Swap8(void* p);
void Swap10(void* p);
double Atanh(double x);
// Turns (s, c) = (sin x, cos x) into (sin(x + d), cos(x + d)) for a small d (|d| <= kSmallTurn),
// with sin d and cos d - 1 from their series (the next terms are below 1e-20): where a value
// moves by little, its sine and cosine follow without calling the trigonometric functions.
inline constexpr double kSmallTurn = 0.01;
inline void TurnSmall(double& s, double& c, double d) {
  const double d2 = d * d;
  const double sinD = d * (1.0 - d2 * (1.0 / 6) * (1.0 - d2 * (1.0 / 20) * (1.0 - d2 * (1.0 / 42))));
  const double cosDm1 = -d2 * 0.5 * (1.0 - d2 * (1.0 / 12) * (1.0 - d2 * (1.0 / 30) * (1.0 - d2 * (1.0 / 56))));
  const double s1 = s + (s * cosDm1 + c * sinD);
  c = c + (c * cosDm1 - s * sinD);
  s = s1;
}
void* LibAlloc(size_t bytes);
void LibFree(void* p);

// The library's file access. Names may use "\" or "/" and are looked up ignoring case.
struct LibFile;
LibFile* LibFileOpen(const char* name, const char* mode);
size_t LibFileRead(void* buffer, size_t size, size_t count, LibFile* file);
int LibFileSeek(LibFile* file, int64_t offset, int origin);
int LibFileGetc(LibFile* file);
char* LibFileGets(char* buffer, int size, LibFile* file);
int LibFileClose(LibFile* file);
// A read-only view of the first `bytes` of an open file (null when it cannot be mapped), released
// with LibFileUnmap; LibFileSize gives the file's present length (-1 when unknown). A view is
// read only through LibFileReadView.
const uint8_t* LibFileMap(LibFile* file, int64_t bytes);
void LibFileUnmap(const uint8_t* view, int64_t bytes);
int64_t LibFileSize(LibFile* file);
// Runs read(context), which reads the view [view, view + bytes): true when it ran to its end,
// false when it met a part of the view the file no longer holds (a file cut short since it was
// mapped), where the read stops at once instead of the program. `read` must leave nothing to
// undo when it is stopped (no objects with destructors, no locks, no allocations).
bool LibFileReadView(const uint8_t* view, int64_t bytes, void (*read)(void*), void* context);

// ---- geocentric conversions ----------------------------------------------------------------

int16_t GeodeticToCartesian(double a, double b, const GeodeticPosition* position, double* x,
                            double* y, double* z);
int16_t CartesianToGeodetic(double a, double b, double x, double y, double z,
                            GeodeticPosition* position);
