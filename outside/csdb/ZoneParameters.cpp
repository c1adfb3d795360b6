#include "outside/csdb/ZoneParameters.h"

#include <algorithm>
#include <array>

namespace marvek::csdb {

namespace {

using K = ParameterKind;

constexpr std::u16string_view kOriginTypes[] = {u"Origin at Equator", u"Origin at Centre of Projection"};
constexpr std::u16string_view kAzimuthTypes[] = {u"Geodetic Azimuth", u"Grid Azimuth"};
constexpr std::u16string_view kDenmarkLabels[] = {u"System 34 Jutland", u"System 34 Zeeland", u"System 45 Bornholm"};
constexpr std::u16string_view kGridFileUse[] = {u"Combined Grid File", u"Separate Grid Files"};

constexpr DenmarkSystem kDenmark[] = {
    {kDenmarkLabels[0], 0, 1},
    {kDenmarkLabels[1], 1, 2},
    {kDenmarkLabels[2], 2, 3},
};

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
constexpr ParameterDefinition kConic[] = {kCentralLatitude, kCentralLongitude, kFalseNorthing, kFalseEasting,
                                          kNorthernParallel, kSouthernParallel};
constexpr ParameterDefinition kKrovak[] = {kCentralLatitude, kCentralLongitude, kFalseNorthing, kFalseEasting, kScaleFactor,
                                           {u"Ferro Constant", K::kNumber, {}}};
constexpr ParameterDefinition kObliqueMercatorAzimuth[] = {
    kCentralLatitude, kCentralLongitude, kFalseNorthing, kFalseEasting, kScaleFactor,
    {u"Azimuth", K::kNumber, {}}, {u"Azimuth Type", K::kEnumeration, kAzimuthTypes}, kOriginType, kRectified};
constexpr ParameterDefinition kObliqueMercatorTwoPoints[] = {
    kCentralLatitude, kCentralLongitude, kFalseNorthing, kFalseEasting, kScaleFactor, {u"Azimuth", K::kNumber, {}},
    {u"Point One Latitude", K::kNumber, {}}, {u"Point One Longitude", K::kNumber, {}},
    {u"Point Two Latitude", K::kNumber, {}}, {u"Point Two Longitude", K::kNumber, {}}, kOriginType, kRectified};
constexpr ParameterDefinition kPlane[] = {kCentralLatitude, kCentralLongitude, kFalseNorthing,
                                          {u"Height Above Ellipsoid", K::kNumber, {}}, kFalseEasting,
                                          {u"Height Above Geoid", K::kNumber, {}}, kScaleFactor,
                                          {u"Rotation About Origin", K::kNumber, {}}};
constexpr ParameterDefinition kUnitedKingdom[] = {kCentralLatitude, kCentralLongitude, kFalseNorthing, kFalseEasting,
                                                  kScaleFactor, {u"North Shift Grid File Name", K::kText, {}},
                                                  {u"East Shift Grid File Name", K::kText, {}}};
constexpr ParameterDefinition kDenmarkZone[] = {kCentralLatitude, kCentralLongitude, kFalseNorthing, kFalseEasting,
                                                kScaleFactor, {u"System Type", K::kEnumeration, kDenmarkLabels}};
constexpr ParameterDefinition kGridProjection[] = {
    {u"Latitude Grid File Name", K::kText, {}}, {u"Longitude Grid File Name", K::kText, {}},
    {u"Combined Projection Grid File Name", K::kText, {}}, {u"Uses Combined Grid File", K::kEnumeration, kGridFileUse}};

struct KindParameters {
  std::int32_t typeCode;
  std::span<const ParameterDefinition> parameters;
};

constexpr KindParameters kTable[] = {
    {0x801, kConic},         {0x802, kFive},         {0x803, kKrovak},        {0x804, kFive},
    {0x805, kFive},          {0x806, kFive},         {0x807, kFive},          {0x808, kObliqueMercatorAzimuth},
    {0x809, kFive},          {0x80A, kPlane},        {0x80B, kFive},          {0x80C, kFive},
    {0x80E, kFive},          {0x80F, kUnitedKingdom}, {0x810, kDenmarkZone},  {0x811, kFive},
    {0x812, kConic},         {0x813, kObliqueMercatorTwoPoints}, {0x814, kFive}, {0x815, kGridProjection},
};

}  // namespace

std::span<const ParameterDefinition> ZoneParameters(std::int32_t typeCode) {
  for (const KindParameters& k : kTable)
    if (k.typeCode == typeCode) return k.parameters;
  return {};
}

const ParameterDefinition* FindZoneParameter(std::int32_t typeCode, std::u16string_view name) {
  for (const ParameterDefinition& p : ZoneParameters(typeCode))
    if (p.name == name) return &p;
  return nullptr;
}

std::span<const DenmarkSystem> DenmarkSystems() { return kDenmark; }

}  // namespace marvek::csdb
