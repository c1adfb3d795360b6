/*
 * Describes, for each zone type code, which parameters the zone has, in what order, of what kind,
 * and which are fixed constants. The tables are built at compile time; ZoneParameters picks the
 * list for a code and FindZoneParameter searches that list by name. ReadOnlyValue gives the number
 * of a fixed parameter, which for the Danish zone depends on the system type stored in the record.
 * Angles in the constants are in radians.
 */
#include "outside/csdb/ZoneParameters.h"

#include <algorithm>
#include <array>

namespace marvek::csdb {

namespace {

using K = ParameterKind;

constexpr std::u16string_view kOriginTypes[] = {u"Origin at Equator", u"Origin at Centre of Projection"};
constexpr std::u16string_view kAzimuthTypes[] = {u"Geodetic Azimuth", u"Grid Azimuth"};
// The order matters: the entries of kDenmark take these labels by position.
constexpr std::u16string_view kDenmarkLabels[] = {u"System 34 Jutland", u"System 34 Zeeland", u"System 45 Bornholm"};
constexpr std::u16string_view kGridFileUse[] = {u"Combined Grid File", u"Separate Grid Files"};

// Each row pairs a label with its index, counted from 0, and its region, counted from 1. Bornholm
// is index 2 and region 3, and ReadOnlyValue tests for that region.
constexpr DenmarkSystem kDenmark[] = {
    {kDenmarkLabels[0], 0, 1},
    {kDenmarkLabels[1], 1, 2},
    {kDenmarkLabels[2], 2, 3},
};

// The shared definitions keep a name spelled alike in each list that uses them. Lookups compare
// names exactly, so a different spelling would be a different parameter.
constexpr ParameterDefinition kCentralLatitude{u"Central Latitude", K::kNumber, {}};
constexpr ParameterDefinition kCentralLongitude{u"Central Longitude", K::kNumber, {}};
constexpr ParameterDefinition kFalseNorthing{u"False Northing", K::kNumber, {}};
constexpr ParameterDefinition kFalseEasting{u"False Easting", K::kNumber, {}};
constexpr ParameterDefinition kScaleFactor{u"Scale Factor", K::kNumber, {}};
constexpr ParameterDefinition kNorthernParallel{u"Northern Parallel", K::kNumber, {}};
constexpr ParameterDefinition kSouthernParallel{u"Southern Parallel", K::kNumber, {}};
constexpr ParameterDefinition kOriginType{u"Origin Type", K::kEnumeration, kOriginTypes};
constexpr ParameterDefinition kRectified{u"Rectified", K::kFlag, {}};

constexpr ParameterDefinition kFive[] = {kCentralLatitude, kCentralLongitude, kFalseNorthing, kFalseEasting, kScaleFactor};
// The conic list has two parallels in place of the scale factor.
constexpr ParameterDefinition kConic[] = {kCentralLatitude, kCentralLongitude, kFalseNorthing, kFalseEasting,
                                          kNorthernParallel, kSouthernParallel};
constexpr ParameterDefinition kObliqueMercatorAzimuth[] = {
    kCentralLatitude, kCentralLongitude, kFalseNorthing, kFalseEasting, kScaleFactor,
    {u"Azimuth", K::kNumber, {}}, {u"Azimuth Type", K::kEnumeration, kAzimuthTypes}, kOriginType, kRectified};
constexpr ParameterDefinition kObliqueMercatorTwoPoints[] = {
    kCentralLatitude, kCentralLongitude, kFalseNorthing, kFalseEasting, kScaleFactor, {u"Azimuth", K::kNumber, {}},
    {u"Point One Latitude", K::kNumber, {}}, {u"Point One Longitude", K::kNumber, {}},
    {u"Point Two Latitude", K::kNumber, {}}, {u"Point Two Longitude", K::kNumber, {}}, kOriginType, kRectified};
// The two heights stand between the common parameters, so code must not assume that the first five
// entries match kFive.
constexpr ParameterDefinition kPlane[] = {kCentralLatitude, kCentralLongitude, kFalseNorthing,
                                          {u"Height Above Ellipsoid", K::kNumber, {}}, kFalseEasting,
                                          {u"Height Above Geoid", K::kNumber, {}}, kScaleFactor,
                                          {u"Rotation About Origin", K::kNumber, {}}};
constexpr ParameterDefinition kUnitedKingdom[] = {kCentralLatitude, kCentralLongitude, kFalseNorthing, kFalseEasting,
                                                  kScaleFactor, {u"North Shift Grid File Name", K::kText, {}},
                                                  {u"East Shift Grid File Name", K::kText, {}}};
constexpr ParameterDefinition kGridProjection[] = {
    {u"Latitude Grid File Name", K::kText, {}}, {u"Longitude Grid File Name", K::kText, {}},
    {u"Combined Projection Grid File Name", K::kText, {}}, {u"Uses Combined Grid File", K::kEnumeration, kGridFileUse}};

// Read-only constants in the order central latitude, central longitude, false northing, false
// easting, scale factor.
constexpr std::array<ParameterDefinition, 5> Constants(double latitude, double longitude, double north, double east,
                                                       double scale) {
  // The fourth field marks the parameter as read-only and the fifth is the value that
  // ReadOnlyValue returns. The names must equal those of the editable definitions above, because
  // ReadOnlyValue recognises the central longitude by name.
  return {ParameterDefinition{u"Central Latitude", K::kNumber, {}, true, latitude},
          ParameterDefinition{u"Central Longitude", K::kNumber, {}, true, longitude},
          ParameterDefinition{u"False Northing", K::kNumber, {}, true, north},
          ParameterDefinition{u"False Easting", K::kNumber, {}, true, east},
          ParameterDefinition{u"Scale Factor", K::kNumber, {}, true, scale}};
}

// Denmark: the UTM zone of the chosen system (central longitude by region, ReadOnlyValue).
constexpr double kDenmarkWestMeridian = 0.15707963267948966;  // 9 degrees east: UTM zone 32
// 15 times pi / 180 is 0.2618.
constexpr double kBornholmMeridian = 0.2617993877991494;      // 15 degrees east: UTM zone 33
// The western meridian stored here is the default; ReadOnlyValue replaces it for Bornholm. The
// false easting of 500000 and the scale of 0.9996 are the usual UTM values.
constexpr auto kDenmarkFive = Constants(0.0, kDenmarkWestMeridian, 0.0, 500000.0, 0.9996);
constexpr ParameterDefinition kDenmarkZone[] = {kDenmarkFive[0], kDenmarkFive[1], kDenmarkFive[2], kDenmarkFive[3],
                                                kDenmarkFive[4], {u"System Type", K::kEnumeration, kDenmarkLabels}};
// The longitude is 42.5 degrees. The Ferro Constant in the list below is not read-only, unlike the
// five before it.
constexpr auto kKrovakFive = Constants(1.042966852996137, 0.7417649320975901, 0.0, 0.0, 0.9999);
constexpr ParameterDefinition kKrovakConstant[] = {kKrovakFive[0], kKrovakFive[1], kKrovakFive[2], kKrovakFive[3],
                                                   kKrovakFive[4], {u"Ferro Constant", K::kNumber, {}}};
// 41 degrees south and 173 degrees east, with south as a negative latitude.
constexpr auto kNewZealand = Constants(-0.7155849933176751, 3.01941960595019, 6023150.0, 2510000.0, 1.0);
constexpr auto kRd = Constants(0.9102967268933169, 0.09403203751960199, 463000.0, 155000.0, 0.9999079);
// EOV: 47 08 39.8174 N, 19 02 54.8584 E.
constexpr auto kHungarian = Constants(0.8228248943093227, 0.3324602953246919, 200000.0, 650000.0, 0.99993);

// The span does not own its parameters; it points to the static arrays above.
struct KindParameters {
  std::int32_t typeCode;
  std::span<const ParameterDefinition> parameters;
};

// The codes are those of the zone rows in the table of record kinds, and 0x80D is absent from
// both. A zone kind added there without a row here would have no parameters.
constexpr KindParameters kTable[] = {
    {0x801, kConic},         {0x802, kFive},         {0x803, kKrovakConstant}, {0x804, kFive},
    {0x805, kFive},          {0x806, kNewZealand},         {0x807, kFive},          {0x808, kObliqueMercatorAzimuth},
    {0x809, kFive},          {0x80A, kPlane},        {0x80B, kFive},          {0x80C, kRd},
    {0x80E, kFive},          {0x80F, kUnitedKingdom}, {0x810, kDenmarkZone},  {0x811, kHungarian},
    {0x812, kConic},         {0x813, kObliqueMercatorTwoPoints}, {0x814, kFive}, {0x815, kGridProjection},
};

}  // namespace

// A code without a row, such as that of a datum, gives an empty span, so callers can loop over the
// result without a check.
std::span<const ParameterDefinition> ZoneParameters(std::int32_t typeCode) {
  for (const KindParameters& k : kTable)
    if (k.typeCode == typeCode) return k.parameters;
  return {};
}

// Null means that the zone type has no parameter of exactly this name. A pointer that is returned
// refers to a static table and stays valid.
const ParameterDefinition* FindZoneParameter(std::int32_t typeCode, std::u16string_view name) {
  for (const ParameterDefinition& p : ZoneParameters(typeCode))
    if (p.name == name) return &p;
  return nullptr;
}

std::span<const DenmarkSystem> DenmarkSystems() { return kDenmark; }

// The values are those stored in the record, and they matter just for the central longitude of
// type 0x810. Other cases return the constant from the definition.
double ReadOnlyValue(std::int32_t typeCode, const ParameterDefinition& definition,
                     const std::map<std::u16string, com::Variant>& values) {
  if (typeCode != 0x810 || definition.name != kCentralLongitude.name) return definition.constant;
  auto it = values.find(u"System Type");
  // An absent system type, or one not stored as VT_I4, counts as index 0, which is Jutland.
  const LONG index = it != values.end() && it->second.vt == VT_I4 ? it->second.lVal : 0;
  // Index 2 leads to region 3 and 15 degrees, while 0 and 1 give 9 degrees. An index with no row,
  // such as 7, leaves the loop and gets the constant of the definition.
  for (const DenmarkSystem& system : kDenmark)
    if (system.index == index) return system.region == 3 ? kBornholmMeridian : kDenmarkWestMeridian;
  return definition.constant;
}

}  // namespace marvek::csdb
