#pragma once
// The 21 zone kinds. Each is described by one table entry (`ZoneKind`): its type code and class
// word, the minimum CSIB version, the fields of its stream parts, the order in which its
// parameters go to and come from the component, and which of its fields a comparison looks at.
// One class, `tProjectionZoneRecord`, does the work from that entry; each kind is that class
// with its entry fixed (`tTransverseMercatorZoneRecord` and so on), so kinds stay apart by type.
//
// A few rules the tables cannot say are in the code: Mercator and Krovak need CSIB 1.4 for an
// origin latitude other than 0 and a Ferro constant other than 17°40′, their old stream formats
// lack those values; Denmark writes its system as a transverse Mercator for older readers; a grid
// projection's stream carries the combined file or the separate ones (format 0: separate, 10.1).

#include <array>
#include <cstddef>
#include <span>
#include <type_traits>
#include <utility>

#include "csys/database/ZoneRecord.h"

// Every value a zone kind may hold. Doubles first.
enum class ZoneField : uint8_t {
  kCentralLatitude,
  kCentralLongitude,
  kFalseNorthing,
  kFalseEasting,
  kScaleFactor,
  kNorthernParallel,
  kSouthernParallel,
  kHeightAboveEllipsoid,
  kHeightAboveGeoid,
  kRotation,
  kAzimuth,
  kPointOneLatitude,
  kPointOneLongitude,
  kPointTwoLatitude,
  kPointTwoLongitude,
  kFerroConstant,
  kDoubleCount,
  // Integers.
  kRectified = kDoubleCount,  // boolean parameter
  kOriginAtEquator,           // "Origin Type": index 0 when set
  kAzimuthAtCentre,           // "Azimuth Type": index 0 when set
  kSystemType,                // "System Type": index systemType - 1
  kUsesCombinedGridFile,      // "Uses Combined Grid File": index 0 when set
  // Texts.
  kNorthShiftGridFile,
  kEastShiftGridFile,
  kLatitudeGridFile,
  kLongitudeGridFile,
  kCombinedGridFile,
  kCount,
};

inline constexpr double kDefaultFerroConstant = 0.3083415011856649;  // 17°40′, the longitude of Ferro

enum class ZoneStreamRule { kPlain, kMercator, kKrovak, kDenmark, kGridProjection };

struct ZoneKind {
  int32_t typeCode;          // the component's; 0 for the geographic zone
  const char16_t* word;      // class word of the ProgID; null for the geographic zone
  double minimumVersion;
  ZoneStreamRule rule;
  // Stream parts after the common zone part: each a format byte 0 and its fields.
  std::span<const ZoneField> firstPart;
  std::span<const ZoneField> secondPart;  // empty: no second part
  std::span<const ZoneField> writeOrder;  // to the component
  std::span<const ZoneField> readOrder;   // from the component
  std::span<const ZoneField> compared;
};

// The component's parameter name of a field.
const char16_t* ZoneFieldName(ZoneField field);

class tProjectionZoneRecord : public tZoneRecord {
 public:
  const ZoneKind& Kind() const { return kind_; }

  double Value(ZoneField field) const;
  // Sets a value; Mercator's origin latitude and Krovak's Ferro constant set the minimum version
  // as reading them does.
  void SetValue(ZoneField field, double value);
  int32_t Integer(ZoneField field) const;
  void SetInteger(ZoneField field, int32_t value);
  const tWString& Text(ZoneField field) const;
  void SetText(ZoneField field, const tWString& text);

  void Write(tOutputStream& stream) const override;
  bool IsEquivalent(const tKartlibDatabaseRecord& other, bool skipGridSettings, bool compareGeoid) const override;
  tWString GetProgID() const override;
  int32_t GetTypeCode() const override { return kind_.typeCode; }
  HRESULT ReadProjectionParameters(IUnknown* projection) override;
  HRESULT WriteProjectionParameters(IUnknown* projection) const override;

 protected:
  explicit tProjectionZoneRecord(const ZoneKind& kind);
  tProjectionZoneRecord(const ZoneKind& kind, const ZoneCommonValues& values);
  tProjectionZoneRecord(const ZoneKind& kind, tInputStream& stream);
  tProjectionZoneRecord(const tProjectionZoneRecord&) = default;

  // A value constructor's argument, by its type.
  void SetArgument(ZoneField field, double value) { SetValue(field, value); }
  void SetArgument(ZoneField field, int32_t value) { SetInteger(field, value); }
  void SetArgument(ZoneField field, const tWString& text) { SetText(field, text); }

 private:
  void ReadPart(tInputStream& stream, std::span<const ZoneField> fields);
  void WritePart(tOutputStream& stream, std::span<const ZoneField> fields) const;
  // Mercator's and Krovak's minimum version by the values read.
  void UpdateMinimumVersion();

  const ZoneKind& kind_;
  double values_[static_cast<int>(ZoneField::kDoubleCount)];
  int32_t integers_[5] = {0, 1, 0, 1, 1};  // rectified, origin at equator, azimuth at centre, system, combined
  tWString texts_[5];
};

// The kinds' table entries.
namespace zone_kinds {
extern const ZoneKind kTransverseMercator, kCassini, kDoubleStereographic, kPolarStereographic,
    kObliqueStereographic, kObliqueConformalCylindrical, kMercator, kPlane, kLambertOneParallel,
    kLambertTwoParallel, kAlbers, kObliqueMercatorAngle, kObliqueMercatorTwoPoints, kLatLong, kKrovak,
    kNZMapGrid, kRDStereographic, kHungarian, kDenmark, kUKNationalGrid, kGridProjection;
}

// The values a kind's value constructor takes after the common values, in its argument order
// (those the kind's records are made from when they come from a CSIB). Kinds not listed take the
// common values alone; the grid projection has no value constructor.
namespace zone_kinds {
inline constexpr std::array kOriginArguments{ZoneField::kCentralLatitude, ZoneField::kCentralLongitude,
                                             ZoneField::kFalseNorthing, ZoneField::kFalseEasting,
                                             ZoneField::kScaleFactor};
inline constexpr std::array kConicArguments{ZoneField::kCentralLatitude,  ZoneField::kCentralLongitude,
                                            ZoneField::kNorthernParallel, ZoneField::kSouthernParallel,
                                            ZoneField::kFalseNorthing,    ZoneField::kFalseEasting};
}  // namespace zone_kinds

template <const ZoneKind& K>
inline constexpr auto kZoneArguments = std::array<ZoneField, 0>{};
template <const ZoneKind& K>
inline constexpr bool kZoneHasValueConstructor = true;

#define MARVEK_ZONE_ARGUMENTS(kind, ...) \
  template <>                            \
  inline constexpr auto kZoneArguments<zone_kinds::kind> = __VA_ARGS__;
MARVEK_ZONE_ARGUMENTS(kTransverseMercator, zone_kinds::kOriginArguments)
MARVEK_ZONE_ARGUMENTS(kCassini, zone_kinds::kOriginArguments)
MARVEK_ZONE_ARGUMENTS(kDoubleStereographic, zone_kinds::kOriginArguments)
MARVEK_ZONE_ARGUMENTS(kPolarStereographic, zone_kinds::kOriginArguments)
MARVEK_ZONE_ARGUMENTS(kObliqueStereographic, zone_kinds::kOriginArguments)
MARVEK_ZONE_ARGUMENTS(kObliqueConformalCylindrical, zone_kinds::kOriginArguments)
MARVEK_ZONE_ARGUMENTS(kMercator, std::array{ZoneField::kCentralLongitude, ZoneField::kFalseNorthing,
                                            ZoneField::kFalseEasting, ZoneField::kScaleFactor})
MARVEK_ZONE_ARGUMENTS(kPlane, std::array{ZoneField::kCentralLatitude, ZoneField::kCentralLongitude,
                                         ZoneField::kHeightAboveEllipsoid, ZoneField::kHeightAboveGeoid,
                                         ZoneField::kRotation, ZoneField::kFalseNorthing, ZoneField::kFalseEasting,
                                         ZoneField::kScaleFactor})
MARVEK_ZONE_ARGUMENTS(kLambertOneParallel, zone_kinds::kOriginArguments)
MARVEK_ZONE_ARGUMENTS(kLambertTwoParallel, zone_kinds::kConicArguments)
MARVEK_ZONE_ARGUMENTS(kAlbers, zone_kinds::kConicArguments)
MARVEK_ZONE_ARGUMENTS(kObliqueMercatorAngle,
                      std::array{ZoneField::kCentralLatitude, ZoneField::kCentralLongitude,
                                 ZoneField::kAzimuthAtCentre, ZoneField::kAzimuth, ZoneField::kFalseNorthing,
                                 ZoneField::kFalseEasting, ZoneField::kScaleFactor, ZoneField::kRectified,
                                 ZoneField::kOriginAtEquator})
MARVEK_ZONE_ARGUMENTS(kObliqueMercatorTwoPoints,
                      std::array{ZoneField::kCentralLatitude, ZoneField::kPointOneLatitude,
                                 ZoneField::kPointOneLongitude, ZoneField::kPointTwoLatitude,
                                 ZoneField::kPointTwoLongitude, ZoneField::kFalseNorthing, ZoneField::kFalseEasting,
                                 ZoneField::kScaleFactor, ZoneField::kRectified, ZoneField::kOriginAtEquator})
MARVEK_ZONE_ARGUMENTS(kDenmark, std::array{ZoneField::kSystemType})
MARVEK_ZONE_ARGUMENTS(kUKNationalGrid, std::array{ZoneField::kNorthShiftGridFile, ZoneField::kEastShiftGridFile})
#undef MARVEK_ZONE_ARGUMENTS
template <>
inline constexpr bool kZoneHasValueConstructor<zone_kinds::kGridProjection> = false;

// The argument type of a field: double, a 32-bit integer or a text.
template <ZoneField field>
using ZoneArgumentType =
    std::conditional_t<(field < ZoneField::kDoubleCount), double,
                       std::conditional_t<(field <= ZoneField::kUsesCombinedGridFile), int32_t, tWString>>;

// One class per kind, told apart by type. Its value constructor takes the common values and the
// values of `kZoneArguments` in that order, each of its field's type.
template <const ZoneKind& K, typename = std::make_index_sequence<kZoneArguments<K>.size()>>
class tZoneKindRecord;

template <const ZoneKind& K, std::size_t... I>
class tZoneKindRecord<K, std::index_sequence<I...>> final : public tProjectionZoneRecord {
 public:
  tZoneKindRecord() : tProjectionZoneRecord(K) {}
  explicit tZoneKindRecord(const ZoneCommonValues& values,
                           const ZoneArgumentType<kZoneArguments<K>[I]>&... arguments)
    requires kZoneHasValueConstructor<K>
      : tProjectionZoneRecord(K, values) {
    (SetArgument(kZoneArguments<K>[I], arguments), ...);
  }
  explicit tZoneKindRecord(tInputStream& stream) : tProjectionZoneRecord(K, stream) {}
  tZoneKindRecord(const tZoneKindRecord&) = default;
  tKartlibDatabaseRecord* Clone() const override { return new tZoneKindRecord(*this); }
};

using tTransverseMercatorZoneRecord = tZoneKindRecord<zone_kinds::kTransverseMercator>;
using tCassiniZoneRecord = tZoneKindRecord<zone_kinds::kCassini>;
using tDoubleStereographicZoneRecord = tZoneKindRecord<zone_kinds::kDoubleStereographic>;
using tPolarStereographicZoneRecord = tZoneKindRecord<zone_kinds::kPolarStereographic>;
using tObliqueStereographicZoneRecord = tZoneKindRecord<zone_kinds::kObliqueStereographic>;
using tObliqueConformalCylindricalZoneRecord = tZoneKindRecord<zone_kinds::kObliqueConformalCylindrical>;
using tMercatorZoneRecord = tZoneKindRecord<zone_kinds::kMercator>;
using tPlaneZoneRecord = tZoneKindRecord<zone_kinds::kPlane>;
using tLambertOneParallelZoneRecord = tZoneKindRecord<zone_kinds::kLambertOneParallel>;
using tLambertTwoParallelZoneRecord = tZoneKindRecord<zone_kinds::kLambertTwoParallel>;
using tAlbersZoneRecord = tZoneKindRecord<zone_kinds::kAlbers>;
using tObliqueMercatorAngleZoneRecord = tZoneKindRecord<zone_kinds::kObliqueMercatorAngle>;
using tObliqueMercatorTwoPointsZoneRecord = tZoneKindRecord<zone_kinds::kObliqueMercatorTwoPoints>;
using tLatLongZoneRecord = tZoneKindRecord<zone_kinds::kLatLong>;
using tKrovakZoneRecord = tZoneKindRecord<zone_kinds::kKrovak>;
using tNZMapGridZoneRecord = tZoneKindRecord<zone_kinds::kNZMapGrid>;
using tRDStereographicZoneRecord = tZoneKindRecord<zone_kinds::kRDStereographic>;
using tHungarianZoneRecord = tZoneKindRecord<zone_kinds::kHungarian>;
using tDenmarkZoneRecord = tZoneKindRecord<zone_kinds::kDenmark>;
using tUKNationalGridZoneRecord = tZoneKindRecord<zone_kinds::kUKNationalGrid>;
using tGridProjectionZoneRecord = tZoneKindRecord<zone_kinds::kGridProjection>;

// Every kind's entry, and a new zone of a component type code (null: none).
std::span<const ZoneKind* const> ZoneKinds();
tZoneRecord* MakeZoneOfType(int32_t typeCode);

// The kinds' value checks (arguments in the order of their indices).
RangeCheck CheckDoubleStereographicParameters(double latitude, double longitude, double northing, double easting,
                                              double scale);
RangeCheck CheckPolarStereographicParameters(double longitude, double northing, double easting, double scale);
RangeCheck CheckPlaneParameters(double latitude, double longitude, double heightAboveEllipsoid,
                                double heightAboveGeoid, double rotation, double northing, double easting, double scale);
RangeCheck CheckLambertOneParallelParameters(double latitude, double longitude, double northing, double easting,
                                             double scale);
RangeCheck CheckLambertTwoParallelParameters(double latitude, double longitude, double northernParallel,
                                             double southernParallel, double northing, double easting);
RangeCheck CheckAlbersParameters(double latitude, double longitude, double northernParallel, double southernParallel,
                                 double northing, double easting);
RangeCheck CheckObliqueMercatorParameters(double latitude, double northing, double easting, double scale);
RangeCheck CheckObliqueMercatorAzimuthParameters(double latitude, double longitude, double azimuth, double northing,
                                                 double easting, double scale);
RangeCheck CheckObliqueMercatorTwoPointsParameters(double latitude, double pointOneLatitude, double pointOneLongitude,
                                                   double pointTwoLatitude, double pointTwoLongitude, double northing,
                                                   double easting, double scale);
RangeCheck CheckKrovakParameters(double ferroConstant);
