#pragma once
// Grid files ("QWN GRID FILE"): a 146-byte header and rows x columns elements, carried either
// embedded in a block or by name and read from the grid search path, window by window (from a
// read-only view of the file where the system allows one; a part of the view that the file no
// longer holds fails the read).

#include <cstddef>
#include <cstdint>

struct LibFile;
struct GeodeticPosition;

inline constexpr int kGridSlotCount = 20;
inline constexpr int kGridHeaderSize = 146;
inline constexpr int kGridMaxWindow = 32;
inline constexpr int64_t kGridMaxBlock = 65535;

// The header's identification field (bytes 2 to 47): the identification with its terminator,
// then the grid's name of up to 32 bytes, zero-padded.
inline constexpr char kGridIdentification[] = "QWN GRID FILE";
inline constexpr int kGridIdentificationOffset = 2;
inline constexpr int kGridNameOffset = 16;
inline constexpr int kGridNameLength = 32;

// Header fields, decoded in machine order.
struct GridHeader {
  double south, north, west, east;
  double latSpacing, lonSpacing;
  int32_t rows, columns;
  double northPole, southPole;
  double nullValue;
  double divisor;
  int16_t pointCount;  // K
  uint8_t options;
  uint8_t methodFlags;
  uint8_t elementFlags;
  uint8_t rowOrder;
  uint8_t longitudeSense;
};

// Header option flags.
inline constexpr uint8_t kGridDivide = 0x02;
inline constexpr uint8_t kGridNullCheck = 0x04;
inline constexpr uint8_t kGridNorthPole = 0x08;
inline constexpr uint8_t kGridSouthPole = 0x10;
inline constexpr uint8_t kGridRawCoordinates = 0x20;

// Windows a grid keeps besides the one in use, so that points that wander between a few regions
// (or are scattered over a small grid) find their nodes again instead of placing a window anew.
inline constexpr int kGridKeptWindows = 7;
// The use of a window read in place at which it is copied: points scattered over a grid read a
// few nodes where they lie and seldom come back often enough to pay for a whole window, while a
// track that stays in a window copies it within its first points. In a file's view the window is
// copied sooner, as a node read there that is zero costs a look at the file's length.
inline constexpr int kGridCopyAtUse = 16;
inline constexpr int kGridFileCopyAtUse = 4;

// File grids larger than this read a point's nodes in the file's view before they place its
// window (smaller ones are mostly in the processor's caches).
inline constexpr int64_t kGridTouchAheadBytes = 1 << 20;

// A window set aside: the fields of the window in use (GridSlot) and its own node buffer.
struct GridKeptWindow {
  int16_t loaded;
  double centreLat, north, south;
  int16_t rows, firstRow;
  double centreLon, east, west;
  int16_t columns, firstColumn;
  double* nodes;
  const uint8_t* inPlace;
  int64_t rowStep;
  int64_t end;
  int64_t readOffset;
  int16_t uses;
  uint32_t lastUse;
};

// The kept windows' limits with the margin that applies at each edge, side by side for the
// search of a kept window that holds a point (the last place never holds one).
inline constexpr int kGridKeptPlaces = 8;
struct GridKeptLimits {
  double south[kGridKeptPlaces], north[kGridKeptPlaces], west[kGridKeptPlaces], east[kGridKeptPlaces];
  double southMargin[kGridKeptPlaces], northMargin[kGridKeptPlaces];
  double westMargin[kGridKeptPlaces], eastMargin[kGridKeptPlaces];
};

struct GridSlot {
  int16_t inUse;
  int16_t pathIndex;   // search-path directory the file was found in, -1 without a path
  uint8_t fromFile;    // read-from-file flag
  uint8_t reversed;    // the grid is stored in the other byte order
  uint8_t* header;     // file grid: the header; embedded grid: header and data (machine order)
  int64_t bytes;       // header and nodes, from an accepted header only (0 before)
  int64_t copySize;    // bytes at `header`
  GridHeader h;
  uint8_t method;      // 1 bilinear, 2 cubic spline, 3 quadratic, 5 smooth bilinear
  int32_t windowSize;  // N
  uint8_t width;
  uint8_t elementType;  // 1..6
  int16_t windowLoaded;
  int16_t windowReload;
  double windowCentreLat, windowNorth, windowSouth;
  int16_t windowRows, windowFirstRow;
  double windowCentreLon, windowEast, windowWest;
  int16_t windowColumns, windowFirstColumn;
  double* window;  // (N + 1)^2 values, southernmost row first, when the nodes were read row by row
  LibFile* file;
  const uint8_t* map;  // file grid: read-only view of header and nodes (null: read row by row)
  double rowsPerUnit, columnsPerUnit;  // reciprocals of the spacings
  uint8_t touchAhead;  // a point that needs another window reads its nodes in the view first
  // A window placed in the embedded copy or the file's view is first read where it lies (its
  // southernmost row and the step to the next row north), and copied into `window` when the
  // kGridCopyAtUse-th (file: kGridFileCopyAtUse-th) point uses it. Null: the nodes are in `window`.
  const uint8_t* windowNodes;
  int16_t windowUses;  // points that used the window since it was placed
  int64_t windowRowStep;
  int64_t windowEnd;  // file grid: bytes the file must still hold for the window to be read
  int64_t fileLength;  // file grid: the file's length when last looked at
  // A node read in place was zero: it may lie past the end of a file cut short since (where a
  // view reads zeros up to the end of its page), so the file's length is looked at again.
  mutable uint8_t zeroRead;
  char* name;
  int64_t readOffset;
  int64_t reloads;  // windows loaded since the grid was opened
  uint8_t row[(kGridMaxWindow + 1) * 8];
  GridKeptWindow kept[kGridKeptWindows];  // windows set aside, most recently used kept longest
  GridKeptLimits keptLimits;
  double latMargin, lonMargin;  // the interpolation's margin within a window's edges
  uint32_t useClock;
};

// Opens the grid block at `block` (name, then the grid file unless the system keeps grids in
// files). On success the grid slot index (0..19); *used receives the bytes of the block read.
int16_t open_grid(int16_t system, const uint8_t* block, size_t remaining, size_t* used);
int16_t release_grid(int16_t grid);
int16_t write_grid(int16_t grid, uint8_t* out, uint8_t external);
int16_t interpolate_grid(int16_t grid, const GeodeticPosition* position, double* value);
int16_t grid_parameter_count();
void* grid_parameter_address(int16_t grid, int16_t number);
int64_t grid_block_size(int16_t grid, uint8_t external);

// For tests and benchmarks: the grid slot itself (null for a bad index).
const GridSlot* GridSlotAt(int16_t grid);
