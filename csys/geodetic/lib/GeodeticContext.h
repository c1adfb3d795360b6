#pragma once
// Internal to the geodetic library: the system slot record and the context that holds every
// slot, pool and the grid search path. Not for callers outside csys/geodetic/lib.

#include <cstdint>

#include "csys/geodetic/lib/GeodeticLib.h"
#include "csys/geodetic/lib/GridFile.h"
#include "csys/geodetic/lib/KindPools.h"
#include "csys/geodetic/lib/ProjectionPools.h"

// The twelve components that carry a name triple, in their stored order.
enum NameComponent : int {
  kNameSite,
  kNameZoneGroup,
  kNameZone,
  kNameEllipsoid,
  kNameDatumAux,
  kNameDatum,
  kNameProjection,
  kNameGeoidAux,
  kNameGeoid,
  kNameHorizontalAdjustment,
  kNameVerticalAdjustment,
  kNameSiteTransformation,
  kNameComponentCount
};

struct NameTriple {
  char* name;
  char* tag;
  char16_t* wideName;
};

// Display settings, in stored order.
enum DisplaySetting : int {
  kHorizontalUnit,
  kVerticalUnit,
  kDirectionCode,
  kNorthSouthAxis,
  kEastWestAxis,
  kAzimuthReference,
  kOrientationCode,
  kDisplaySettingCount
};

struct SystemSlot {
  double version;
  uint8_t inUse;
  uint8_t byteSwapped;
  int16_t origin;  // 0 created from an ellipsoid, 1 built from a description, 2 read from a block
  uint8_t areaCheck;
  double southLatitude, westLongitude, northLatitude, eastLongitude;  // longitudes in [0, 2 pi)
  double semiMajorAxis;
  double semiMinorAxis;
  double flattening;
  double eccentricity;
  double eccentricitySquared;
  uint8_t externalGrids;
  int16_t datumSlot;
  DatumOps datumOps;
  int16_t projectionSlot;
  uint8_t fixedRadiusFlag;
  double fixedRadius;
  ProjectionOps projectionOps;
  int16_t geoidSlot;
  GeoidOps geoidOps;
  NameTriple names[kNameComponentCount];
  uint8_t hasHorizontalAdjustment;
  int16_t horizontalSlot;
  uint8_t hasVerticalAdjustment;
  int16_t verticalSlot;
  uint8_t hasSiteTransformation;
  int16_t siteTransformationSlot;
  uint8_t display[kDisplaySettingCount];
};

inline constexpr int kSystemCount = 5;

struct GeodeticContext {
  SystemSlot systems[kSystemCount];
  GridSlot grids[kGridSlotCount];
  KindPools pools;
  ProjectionPools projections;
  char** searchPath;
  int16_t searchPathCount;
  uint8_t namesOnly;  // files are named, not opened (GeodeticLibSetNamesOnly)
};

namespace geodetic {

// The calling thread's context.
GeodeticContext& Context();

// The slot of a system number, after the common checks: null with *code -20 for a number
// outside 0..4, -1 for a free slot.
SystemSlot* CheckedSystem(int16_t system, int16_t* code);

// The slot of a system number that a kind's read_block was given (no checks beyond the range).
SystemSlot* SystemAt(int16_t system);

// Frees *field and stores an owned copy of text (null stays null); -28 when memory runs out.
int16_t StoreText(char** field, const char* text);
int16_t StoreWideText(char16_t** field, const char16_t* text);

// The ellipsoid values of a slot from its semi-axes, and the default display settings.
void SetEllipsoid(SystemSlot& s, double a, double b);
void SetDefaultDisplay(SystemSlot& s);

// Reads the fixed-size fields of parameter blocks, never past the block's end. The first read
// that would pass it marks the reader failed and yields zeros.
struct BlockReader {
  const uint8_t* at;
  size_t left;
  uint8_t swap;
  bool failed = false;

  bool Take(size_t bytes);
  double Double();
  int16_t Int16();
  uint8_t Byte();
  // A zero-terminated 8-bit text inside the block; null (and failed) when no terminator lies
  // before the end.
  const char* Text();
};

}  // namespace geodetic
