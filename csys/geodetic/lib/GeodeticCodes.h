#pragma once
// Result codes of the geodetic computation library (signed 16-bit; 0 is success). Each kind
// owns a hundred codes; within a kind -x01 means all of its slots are in use and -x02 a slot
// number out of range.

#include <cstdint>

namespace geocode {

// The core.
inline constexpr int16_t kOk = 0;
inline constexpr int16_t kSlotNotInUse = -1;
inline constexpr int16_t kNoSiteTransformation = -2;
inline constexpr int16_t kNoProjection = -3;
inline constexpr int16_t kNoHorizontalAdjustment = -5;
inline constexpr int16_t kNoVerticalAdjustment = -6;
inline constexpr int16_t kBlockEnd = -7;  // not a CSIB block, or a reader passed its block's end
inline constexpr int16_t kBadVersion = -8;
inline constexpr int16_t kUnknownDatum = -10;
inline constexpr int16_t kUnknownProjection = -12;
inline constexpr int16_t kUnknownGeoid = -14;
inline constexpr int16_t kOutsideArea = -18;
inline constexpr int16_t kNoFreeSystem = -19;
inline constexpr int16_t kBadSystem = -20;
inline constexpr int16_t kOutOfRange = -22;
inline constexpr int16_t kNoPointScale = -23;
inline constexpr int16_t kNumericPointScale = -24;
inline constexpr int16_t kNoHeightForScale = -26;
inline constexpr int16_t kNoHeightToCarry = -27;
inline constexpr int16_t kOutOfMemory = -28;
// A name or tag longer than a CSIB block's field holds (126 bytes, 62 UTF-16 units); such a text
// is refused, never cut, since a cut system key names another system.
inline constexpr int16_t kTextTooLong = -29;
inline constexpr int16_t kNoConvergence = -2801;
inline constexpr int16_t kNoEllipsoidalHeight = -2802;

// Grid files.
inline constexpr int16_t kGridBadHeader = -101;
inline constexpr int16_t kGridNoMemory = -102;
inline constexpr int16_t kGridNoName = -103;
inline constexpr int16_t kGridFileNotFound = -104;
inline constexpr int16_t kGridBlockTooLarge = -107;
inline constexpr int16_t kGridOutside = -109;
inline constexpr int16_t kGridElementType = -110;
inline constexpr int16_t kGridNoFreeSlot = -111;
inline constexpr int16_t kGridBadSlot = -112;
inline constexpr int16_t kGridSlotNotInUse = -113;

// Regression content that cannot be read (datum type 2 blocks and text files).
inline constexpr int16_t kRegressionMalformed = -305;

// Degenerate conic parameters (cone constant, origin radius or F not finite) and a conic
// forward or point scale whose result is not finite.
inline constexpr int16_t kAlbersDegenerate = -606;
inline constexpr int16_t kAlbersNotFinite = -607;
inline constexpr int16_t kLambertDegenerate = -906;
inline constexpr int16_t kLambertNotFinite = -907;
// Hotine oblique Mercator parameters whose derived constants are not finite, and a forward or
// point scale whose u, v or k is not finite.
inline constexpr int16_t kObliqueMercatorDegenerate = -1306;
inline constexpr int16_t kObliqueMercatorNotFinite = -1307;
// The double stereographic inverse did not settle within its 20 Newton steps.
inline constexpr int16_t kDoubleStereographicNoConvergence = -3105;
// The Denmark conversion tables are missing from the grid search path or do not match.
inline constexpr int16_t kDenmarkTablesMissing = -2905;

}  // namespace geocode
