#pragma once
// CSIB blocks: the exchange form of one whole coordinate system ("QWN CSIB", versions 1.0 and
// 1.1; this library writes 1.1).
//
// Layout: magic, version (double), the 8-bit names and tags of zone group, zone and site, 24
// reserved bytes, externalGrids, the datum type with its names and the ellipsoid's, a and b,
// the datum block; the projection type (with names and block when not 0); the geoid type (with
// names and block when not 0); horizontal and vertical adjustments (a present byte, then names
// and block); from 1.1 on: the site transformation likewise, four area limits, seven display
// bytes and twelve UTF-16 names. A block written on a machine of the other byte order is read
// with every double and UTF-16 unit reversed.
//
// Texts are at most 126 bytes (8-bit) or 62 UTF-16 units; a block holding a longer one, or
// ending before its layout does, is refused with -7. Building a system from a description with
// a longer text is refused with -29: a cut name would name another system.

#include <cstddef>
#include <cstdint>

// The longest texts of a CSIB block.
inline constexpr size_t kCsibMaxText = 126;
inline constexpr size_t kCsibMaxWideText = 62;

// What GeodeticLibBuildSystem opens a system from. Texts may be null; blocks have the layout
// they have inside a CSIB block (machine byte order) and come with their byte counts.
struct CsibDescription {
  const char* siteName;
  const char* siteTag;
  const char16_t* siteWideName;
  const char* zoneGroupName;
  const char* zoneGroupTag;
  const char16_t* zoneGroupWideName;
  const char* zoneName;
  const char* zoneTag;
  const char16_t* zoneWideName;
  uint8_t externalGrids;
  double southLatitude, westLongitude, northLatitude, eastLongitude;  // radians
  const char* ellipsoidName;
  const char* ellipsoidTag;
  const char16_t* ellipsoidWideName;
  double semiMajorAxis, semiMinorAxis;  // metres
  const char* datumAuxName;
  const char* datumAuxTag;
  const char16_t* datumAuxWideName;
  const char* datumName;
  const char* datumTag;
  const char16_t* datumWideName;
  int16_t datumType;
  const uint8_t* datumBlock;
  size_t datumBlockSize;
  const char* projectionName;
  const char* projectionTag;
  const char16_t* projectionWideName;
  int16_t projectionType;
  const uint8_t* projectionBlock;
  size_t projectionBlockSize;
  const char* geoidAuxName;
  const char* geoidAuxTag;
  const char16_t* geoidAuxWideName;
  const char* geoidName;
  const char* geoidTag;
  const char16_t* geoidWideName;
  int16_t geoidType;
  const uint8_t* geoidBlock;
  size_t geoidBlockSize;
  uint8_t hasHorizontalAdjustment;
  const char* horizontalAdjustmentName;
  const char* horizontalAdjustmentTag;
  const char16_t* horizontalAdjustmentWideName;
  const uint8_t* horizontalAdjustmentBlock;  // 48 bytes
  uint8_t hasVerticalAdjustment;
  const char* verticalAdjustmentName;
  const char* verticalAdjustmentTag;
  const char16_t* verticalAdjustmentWideName;
  const uint8_t* verticalAdjustmentBlock;  // 40 bytes
  uint8_t hasSiteTransformation;
  const char* siteTransformationName;
  const char* siteTransformationTag;
  const char16_t* siteTransformationWideName;
  const uint8_t* siteTransformationBlock;  // 112 bytes
  uint8_t display[7];
};

// Reads a block of length bytes into the lowest free system. Returns the system number, or
// -19 (no free system), -7 (not a CSIB block, or it ends early / holds an over-long text),
// -8 (version outside [1, 10] in both byte orders), -10/-12/-14 (unknown datum, projection,
// geoid type), -28 (memory) or the failing kind's code. After a failure every slot stays free.
int16_t GeodeticLibReadCSIB(const uint8_t* block, size_t length);

// Opens a system from a description; codes as GeodeticLibReadCSIB, and -29 for an over-long text.
int16_t GeodeticLibBuildSystem(const CsibDescription* description);

// The byte count GeodeticLibWriteCSIB writes for the system with that externalGrids flag; 0 for
// a bad or free system.
uint16_t GeodeticLibCSIBSize(int16_t system, uint8_t externalGrids);

// Writes the system as a version 1.1 block into out (at least GeodeticLibCSIBSize bytes).
// Returns 0, -20, -1, -29 (a stored text too long for its field) or a failing kind's code.
int16_t GeodeticLibWriteCSIB(int16_t system, uint8_t* out, uint8_t externalGrids);
