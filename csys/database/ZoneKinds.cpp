#include "csys/database/ZoneKinds.h"

#include <cmath>
#include <typeinfo>

#include "csys/geodetic/base/Stream.h"
#include "platform/com/ComBase.h"

namespace {

using F = ZoneField;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

constexpr int Index(ZoneField field) { return static_cast<int>(field); }
constexpr bool IsDouble(ZoneField field) { return field < F::kDoubleCount; }
constexpr bool IsInteger(ZoneField field) { return field >= F::kRectified && field <= F::kUsesCombinedGridFile; }
constexpr int IntegerSlot(ZoneField field) { return Index(field) - Index(F::kRectified); }
constexpr int TextSlot(ZoneField field) { return Index(field) - Index(F::kNorthShiftGridFile); }

constexpr ZoneField kStandard[] = {F::kCentralLatitude, F::kCentralLongitude, F::kFalseNorthing, F::kFalseEasting,
                                   F::kScaleFactor};
constexpr ZoneField kPlaneFields[] = {F::kCentralLatitude,   F::kCentralLongitude, F::kHeightAboveEllipsoid,
                                      F::kHeightAboveGeoid,  F::kRotation,         F::kFalseNorthing,
                                      F::kFalseEasting,      F::kScaleFactor};
constexpr ZoneField kPlaneOrder[] = {F::kCentralLatitude, F::kCentralLongitude, F::kFalseNorthing,
                                     F::kFalseEasting,    F::kScaleFactor,      F::kHeightAboveEllipsoid,
                                     F::kHeightAboveGeoid, F::kRotation};
constexpr ZoneField kLambert[] = {F::kCentralLatitude, F::kCentralLongitude, F::kFalseNorthing, F::kFalseEasting};
constexpr ZoneField kScale[] = {F::kScaleFactor};
constexpr ZoneField kParallels[] = {F::kNorthernParallel, F::kSouthernParallel};
constexpr ZoneField kLambertTwoAll[] = {F::kCentralLatitude, F::kCentralLongitude, F::kFalseNorthing,
                                        F::kFalseEasting,    F::kNorthernParallel, F::kSouthernParallel};
constexpr ZoneField kAlbersFields[] = {F::kCentralLatitude,  F::kCentralLongitude, F::kNorthernParallel,
                                       F::kSouthernParallel, F::kFalseNorthing,    F::kFalseEasting};
constexpr ZoneField kObliqueMercator[] = {F::kCentralLatitude, F::kFalseNorthing, F::kFalseEasting,
                                          F::kScaleFactor,     F::kRectified,     F::kOriginAtEquator};
constexpr ZoneField kAnglePart[] = {F::kCentralLongitude, F::kAzimuthAtCentre, F::kAzimuth};
constexpr ZoneField kPointsPart[] = {F::kPointOneLatitude, F::kPointOneLongitude, F::kPointTwoLatitude,
                                     F::kPointTwoLongitude};
constexpr ZoneField kAngleWrite[] = {F::kCentralLatitude, F::kFalseNorthing,    F::kFalseEasting,
                                     F::kRectified,       F::kScaleFactor,      F::kOriginAtEquator,
                                     F::kCentralLongitude, F::kAzimuth,         F::kAzimuthAtCentre};
constexpr ZoneField kAngleRead[] = {F::kCentralLatitude, F::kFalseNorthing,    F::kFalseEasting,
                                    F::kScaleFactor,     F::kRectified,        F::kOriginAtEquator,
                                    F::kCentralLongitude, F::kAzimuth,         F::kAzimuthAtCentre};
constexpr ZoneField kAngleCompared[] = {F::kCentralLatitude, F::kFalseNorthing,   F::kFalseEasting,
                                        F::kScaleFactor,     F::kCentralLongitude, F::kAzimuth};
constexpr ZoneField kPointsWrite[] = {F::kCentralLatitude,   F::kFalseNorthing,     F::kFalseEasting,
                                      F::kRectified,         F::kScaleFactor,       F::kOriginAtEquator,
                                      F::kPointOneLatitude,  F::kPointOneLongitude, F::kPointTwoLatitude,
                                      F::kPointTwoLongitude};
constexpr ZoneField kPointsRead[] = {F::kCentralLatitude,  F::kFalseNorthing,     F::kFalseEasting,
                                     F::kScaleFactor,      F::kRectified,         F::kOriginAtEquator,
                                     F::kPointOneLatitude, F::kPointOneLongitude, F::kPointTwoLatitude,
                                     F::kPointTwoLongitude};
constexpr ZoneField kPointsCompared[] = {F::kCentralLatitude,   F::kFalseNorthing,     F::kFalseEasting,
                                         F::kScaleFactor,       F::kPointOneLatitude,  F::kPointOneLongitude,
                                         F::kPointTwoLatitude,  F::kPointTwoLongitude};
constexpr ZoneField kFerro[] = {F::kFerroConstant};
constexpr ZoneField kSystem[] = {F::kSystemType};
constexpr ZoneField kShiftFiles[] = {F::kNorthShiftGridFile, F::kEastShiftGridFile};
constexpr ZoneField kGridFiles[] = {F::kLatitudeGridFile, F::kLongitudeGridFile, F::kCombinedGridFile,
                                    F::kUsesCombinedGridFile};
constexpr std::span<const ZoneField> kNone{};

using R = ZoneStreamRule;

}  // namespace

namespace zone_kinds {
// type code, word, minimum version, stream rule, first part, second part, write, read, compared
const ZoneKind kTransverseMercator{2062, u"TransverseMercatorZoneRecord", 1.0, R::kPlain, kStandard, kNone,
                                   kStandard, kStandard, kStandard};
const ZoneKind kCassini{2050, u"CassiniZoneRecord", 1.0, R::kPlain, kStandard, kNone, kStandard, kStandard, kStandard};
const ZoneKind kDoubleStereographic{2068, u"DoubleStereographicZoneRecord", 1.3, R::kPlain, kStandard, kNone,
                                    kStandard, kStandard, kStandard};
const ZoneKind kPolarStereographic{2059, u"StereographicZoneRecord", 1.0, R::kPlain, kStandard, kNone,
                                   kStandard, kStandard, kStandard};
const ZoneKind kObliqueStereographic{2057, u"ObliqueStereographicZoneRecord", 1.1, R::kPlain, kStandard, kNone,
                                     kStandard, kStandard, kStandard};
const ZoneKind kObliqueConformalCylindrical{2055, u"ObliqueConformalCylindricalZoneRecord", 1.1, R::kPlain,
                                            kStandard, kNone, kStandard, kStandard, kStandard};
const ZoneKind kMercator{2053, u"MercatorZoneRecord", 1.1, R::kMercator, kStandard, kNone, kStandard, kStandard,
                         kStandard};
const ZoneKind kPlane{2058, u"PlaneZoneRecord", 1.0, R::kPlain, kPlaneFields, kNone, kPlaneOrder, kPlaneOrder,
                      kPlaneFields};
const ZoneKind kLambertOneParallel{2052, u"LambertConformalConicOneParallelZoneRecord", 1.0, R::kPlain, kLambert,
                                   kScale, kStandard, kStandard, kStandard};
const ZoneKind kLambertTwoParallel{2066, u"LambertConformalConicTwoParallelZoneRecord", 1.0, R::kPlain, kLambert,
                                   kParallels, kLambertTwoAll, kLambertTwoAll, kLambertTwoAll};
const ZoneKind kAlbers{2049, u"AlbersEqualAreaConicZoneRecord", 1.1, R::kPlain, kAlbersFields, kNone,
                       kLambertTwoAll, kLambertTwoAll, kAlbersFields};
const ZoneKind kObliqueMercatorAngle{2056, u"ObliqueMercatorAzimuthZoneRecord", 1.0, R::kPlain, kObliqueMercator,
                                     kAnglePart, kAngleWrite, kAngleRead, kAngleCompared};
const ZoneKind kObliqueMercatorTwoPoints{2067, u"ObliqueMercatorTwoPointsZoneRecord", 1.0, R::kPlain,
                                         kObliqueMercator, kPointsPart, kPointsWrite, kPointsRead, kPointsCompared};
const ZoneKind kLatLong{0, nullptr, 1.0, R::kPlain, kNone, kNone, kNone, kNone, kNone};
const ZoneKind kKrovak{2051, u"KrovakZoneRecord", 1.1, R::kKrovak, kFerro, kNone, kFerro, kFerro, kFerro};
const ZoneKind kNZMapGrid{2054, u"NewZealandMapGridZoneRecord", 1.0, R::kPlain, kNone, kNone, kNone, kNone, kNone};
const ZoneKind kRDStereographic{2060, u"RDStereographicZoneRecord", 1.0, R::kPlain, kNone, kNone, kNone, kNone, kNone};
const ZoneKind kHungarian{2065, u"HungarianEOVZoneRecord", 1.2, R::kPlain, kNone, kNone, kNone, kNone, kNone};
const ZoneKind kDenmark{2064, u"DenmarkZoneRecord", 1.2, R::kDenmark, kSystem, kNone, kSystem, kSystem, kSystem};
const ZoneKind kUKNationalGrid{2063, u"UnitedKingdomNationalGridZoneRecord", 1.1, R::kPlain, kShiftFiles, kNone,
                               kShiftFiles, kShiftFiles, kShiftFiles};
const ZoneKind kGridProjection{2069, u"GridProjectionZoneRecord", 10.3, R::kGridProjection, kGridFiles, kNone,
                               kGridFiles, kGridFiles, kGridFiles};
}  // namespace zone_kinds

const char16_t* ZoneFieldName(ZoneField field) {
  static const char16_t* const kNames[] = {
      u"Central Latitude",   u"Central Longitude",   u"False Northing",      u"False Easting",
      u"Scale Factor",       u"Northern Parallel",   u"Southern Parallel",   u"Height Above Ellipsoid",
      u"Height Above Geoid", u"Rotation About Origin", u"Azimuth",           u"Point One Latitude",
      u"Point One Longitude", u"Point Two Latitude", u"Point Two Longitude", u"Ferro Constant",
      u"Rectified",          u"Origin Type",         u"Azimuth Type",        u"System Type",
      u"Uses Combined Grid File", u"North Shift Grid File Name", u"East Shift Grid File Name",
      u"Latitude Grid File Name", u"Longitude Grid File Name", u"Combined Projection Grid File Name"};
  static_assert(std::size(kNames) == static_cast<std::size_t>(ZoneField::kCount));
  return kNames[Index(field)];
}

std::span<const ZoneKind* const> ZoneKinds() {
  using namespace zone_kinds;
  static const ZoneKind* const kAll[] = {
      &kTransverseMercator, &kCassini,        &kDoubleStereographic, &kPolarStereographic, &kObliqueStereographic,
      &kObliqueConformalCylindrical, &kMercator, &kPlane,            &kLambertOneParallel, &kLambertTwoParallel,
      &kAlbers,             &kObliqueMercatorAngle, &kObliqueMercatorTwoPoints, &kLatLong,  &kKrovak,
      &kNZMapGrid,          &kRDStereographic, &kHungarian,          &kDenmark,            &kUKNationalGrid,
      &kGridProjection};
  return kAll;
}

tZoneRecord* MakeZoneOfType(int32_t typeCode) {
  using namespace zone_kinds;
  switch (typeCode) {
    case 2049: return new tAlbersZoneRecord;
    case 2050: return new tCassiniZoneRecord;
    case 2051: return new tKrovakZoneRecord;
    case 2052: return new tLambertOneParallelZoneRecord;
    case 2053: return new tMercatorZoneRecord;
    case 2054: return new tNZMapGridZoneRecord;
    case 2055: return new tObliqueConformalCylindricalZoneRecord;
    case 2056: return new tObliqueMercatorAngleZoneRecord;
    case 2057: return new tObliqueStereographicZoneRecord;
    case 2058: return new tPlaneZoneRecord;
    case 2059: return new tPolarStereographicZoneRecord;
    case 2060: return new tRDStereographicZoneRecord;
    case 2062: return new tTransverseMercatorZoneRecord;
    case 2063: return new tUKNationalGridZoneRecord;
    case 2064: return new tDenmarkZoneRecord;
    case 2065: return new tHungarianZoneRecord;
    case 2066: return new tLambertTwoParallelZoneRecord;
    case 2067: return new tObliqueMercatorTwoPointsZoneRecord;
    case 2068: return new tDoubleStereographicZoneRecord;
    case 2069: return new tGridProjectionZoneRecord;
    default: return nullptr;
  }
}

// ---- the kinds' record -------------------------------------------------------------------------

tProjectionZoneRecord::tProjectionZoneRecord(const ZoneKind& kind) : kind_(kind) {
  for (double& value : values_) value = 1e308;
  values_[Index(F::kScaleFactor)] = 1.0;
  values_[Index(F::kFerroConstant)] = kDefaultFerroConstant;
  minimumCsibVersion = kind.minimumVersion;
}

tProjectionZoneRecord::tProjectionZoneRecord(const ZoneKind& kind, const ZoneCommonValues& common)
    : tZoneRecord(common), kind_(kind) {
  for (double& value : values_) value = 1e308;
  values_[Index(F::kScaleFactor)] = 1.0;
  values_[Index(F::kFerroConstant)] = kDefaultFerroConstant;
  if (kind.rule == ZoneStreamRule::kMercator) values_[Index(F::kCentralLatitude)] = 0.0;
  minimumCsibVersion = kind.minimumVersion;
}

tProjectionZoneRecord::tProjectionZoneRecord(const ZoneKind& kind, tInputStream& stream)
    : tZoneRecord(stream), kind_(kind) {
  for (double& value : values_) value = 1e308;
  values_[Index(F::kScaleFactor)] = 1.0;
  values_[Index(F::kFerroConstant)] = kDefaultFerroConstant;
  minimumCsibVersion = kind.minimumVersion;
  if (stream.HasError()) return;
  uint8_t format = 0;
  stream.ReadByte(format);
  switch (kind.rule) {
    case ZoneStreamRule::kPlain:
      if (format != 0) {
        stream.SetError(1);
        return;
      }
      ReadPart(stream, kind.firstPart);
      if (kind.secondPart.empty() || stream.HasError()) return;
      stream.ReadByte(format);
      if (format != 0) {
        stream.SetError(1);
        return;
      }
      ReadPart(stream, kind.secondPart);
      return;
    case ZoneStreamRule::kMercator:
      if (format >= 2) {
        stream.SetError(1);
        return;
      }
      if (format == 1) {
        ReadPart(stream, kStandard);
      } else {
        values_[Index(F::kCentralLatitude)] = 0.0;
        ReadPart(stream, std::span<const ZoneField>(kStandard).subspan(1));
      }
      UpdateMinimumVersion();
      return;
    case ZoneStreamRule::kKrovak:
      if (format >= 2) {
        stream.SetError(1);
        return;
      }
      if (format == 1) stream.ReadDouble(values_[Index(F::kFerroConstant)]);
      UpdateMinimumVersion();
      return;
    case ZoneStreamRule::kDenmark: {
      if (format != 0) {
        stream.SetError(1);
        return;
      }
      double ignored = 0;
      for (int i = 0; i < 5; ++i) stream.ReadDouble(ignored);  // the system as a transverse Mercator
      uint8_t system = 1;
      stream.ReadByte(system);
      integers_[IntegerSlot(F::kSystemType)] = system;
      return;
    }
    case ZoneStreamRule::kGridProjection:
      if (format >= 2) {
        stream.SetError(1);
        return;
      }
      if (format == 0) {
        integers_[IntegerSlot(F::kUsesCombinedGridFile)] = 0;
        minimumCsibVersion = 10.1;
      } else {
        stream.ReadLong(integers_[IntegerSlot(F::kUsesCombinedGridFile)]);
      }
      if (format == 1 && integers_[IntegerSlot(F::kUsesCombinedGridFile)] == 1) {
        stream.ReadWString(texts_[TextSlot(F::kCombinedGridFile)]);
      } else {
        stream.ReadWString(texts_[TextSlot(F::kLatitudeGridFile)]);
        stream.ReadWString(texts_[TextSlot(F::kLongitudeGridFile)]);
      }
      return;
  }
}

double tProjectionZoneRecord::Value(ZoneField field) const { return IsDouble(field) ? values_[Index(field)] : 1e308; }
void tProjectionZoneRecord::SetValue(ZoneField field, double value) {
  if (!IsDouble(field)) return;
  values_[Index(field)] = value;
  // A Mercator origin latitude or a Ferro constant of its own needs the version that holds it.
  if (field == F::kCentralLatitude || field == F::kFerroConstant) UpdateMinimumVersion();
}
int32_t tProjectionZoneRecord::Integer(ZoneField field) const {
  return IsInteger(field) ? integers_[IntegerSlot(field)] : 0;
}
void tProjectionZoneRecord::SetInteger(ZoneField field, int32_t value) {
  if (IsInteger(field)) integers_[IntegerSlot(field)] = value;
}
const tWString& tProjectionZoneRecord::Text(ZoneField field) const {
  static const tWString kEmpty;
  return field >= F::kNorthShiftGridFile && field < F::kCount ? texts_[TextSlot(field)] : kEmpty;
}
void tProjectionZoneRecord::SetText(ZoneField field, const tWString& text) {
  if (field >= F::kNorthShiftGridFile && field < F::kCount) texts_[TextSlot(field)] = text;
}

void tProjectionZoneRecord::UpdateMinimumVersion() {
  if (kind_.rule == ZoneStreamRule::kMercator)
    minimumCsibVersion = values_[Index(F::kCentralLatitude)] != 0.0 ? 1.4 : 1.1;
  if (kind_.rule == ZoneStreamRule::kKrovak)
    minimumCsibVersion = values_[Index(F::kFerroConstant)] != kDefaultFerroConstant ? 1.4 : 1.1;
}

void tProjectionZoneRecord::ReadPart(tInputStream& stream, std::span<const ZoneField> fields) {
  for (ZoneField field : fields) {
    if (IsDouble(field))
      stream.ReadDouble(values_[Index(field)]);
    else if (IsInteger(field))
      stream.ReadLong(integers_[IntegerSlot(field)]);
    else
      stream.ReadWString(texts_[TextSlot(field)]);
  }
}

void tProjectionZoneRecord::WritePart(tOutputStream& stream, std::span<const ZoneField> fields) const {
  for (ZoneField field : fields) {
    if (IsDouble(field))
      stream.WriteDouble(values_[Index(field)]);
    else if (IsInteger(field))
      stream.WriteLong(integers_[IntegerSlot(field)]);
    else
      stream.WriteWString(texts_[TextSlot(field)]);
  }
}

void tProjectionZoneRecord::Write(tOutputStream& stream) const {
  tZoneRecord::Write(stream);
  switch (kind_.rule) {
    case ZoneStreamRule::kPlain:
      stream.WriteByte(0);
      WritePart(stream, kind_.firstPart);
      if (!kind_.secondPart.empty()) {
        stream.WriteByte(0);
        WritePart(stream, kind_.secondPart);
      }
      return;
    case ZoneStreamRule::kMercator:
      stream.WriteByte(1);
      WritePart(stream, kStandard);
      return;
    case ZoneStreamRule::kKrovak:
      stream.WriteByte(1);
      stream.WriteDouble(values_[Index(F::kFerroConstant)]);
      return;
    case ZoneStreamRule::kDenmark: {
      const int32_t system = integers_[IntegerSlot(F::kSystemType)];
      stream.WriteByte(0);
      for (double value : {0.0, system == 3 ? 0.2617993877991 : 0.1570796326795, 0.0, 500000.0, 0.9996})
        stream.WriteDouble(value);
      stream.WriteByte(static_cast<uint8_t>(system));
      return;
    }
    case ZoneStreamRule::kGridProjection: {
      const int32_t combined = integers_[IntegerSlot(F::kUsesCombinedGridFile)];
      stream.WriteByte(1);
      stream.WriteLong(combined);
      if (combined == 1) {
        stream.WriteWString(texts_[TextSlot(F::kCombinedGridFile)]);
      } else {
        stream.WriteWString(texts_[TextSlot(F::kLatitudeGridFile)]);
        stream.WriteWString(texts_[TextSlot(F::kLongitudeGridFile)]);
      }
      return;
    }
  }
}

bool tProjectionZoneRecord::IsEquivalent(const tKartlibDatabaseRecord& other, bool skipGridSettings,
                                         bool compareGeoid) const {
  if (typeid(other) != typeid(*this)) return false;
  const auto& zone = static_cast<const tProjectionZoneRecord&>(other);
  if (!IsZoneEquivalent(zone, skipGridSettings, compareGeoid)) return false;
  for (ZoneField field : kind_.compared) {
    if (IsDouble(field) ? values_[Index(field)] != zone.values_[Index(field)]
        : IsInteger(field) ? integers_[IntegerSlot(field)] != zone.integers_[IntegerSlot(field)]
                           : !(texts_[TextSlot(field)] == zone.texts_[TextSlot(field)]))
      return false;
  }
  return true;
}

tWString tProjectionZoneRecord::GetProgID() const {
  return kind_.word ? tWString(u"Corvane.CoordinateSystemDatabase.") + tWString(kind_.word) : tWString();
}

namespace {

// The enumeration index a field's value goes to the component as, and back.
int32_t IndexOfValue(ZoneField field, int32_t value) {
  return field == F::kSystemType ? value - 1 : (value ? 0 : 1);
}
int32_t ValueOfIndex(ZoneField field, int32_t index) { return field == F::kSystemType ? index + 1 : (index == 0 ? 1 : 0); }

}  // namespace

HRESULT tProjectionZoneRecord::WriteProjectionParameters(IUnknown* projection) const {
  HRESULT hr = 0;
  for (ZoneField field : kind_.writeOrder) {
    const char16_t* name = ZoneFieldName(field);
    if (IsDouble(field))
      hr = PutDoubleParameter(projection, name, values_[Index(field)]);
    else if (field == F::kRectified)
      hr = PutBoolParameter(projection, name, integers_[IntegerSlot(field)] != 0);
    else if (IsInteger(field))
      hr = PutEnumParameter(projection, name, IndexOfValue(field, integers_[IntegerSlot(field)]));
    else
      hr = PutStringParameter(projection, name, texts_[TextSlot(field)]);
    if (FAILED(hr)) return hr;
  }
  return hr;
}

HRESULT tProjectionZoneRecord::ReadProjectionParameters(IUnknown* projection) {
  HRESULT hr = 0;
  for (ZoneField field : kind_.readOrder) {
    const char16_t* name = ZoneFieldName(field);
    if (IsDouble(field)) {
      hr = GetDoubleParameter(projection, name, &values_[Index(field)]);
    } else if (field == F::kRectified) {
      bool on = false;
      if (SUCCEEDED(hr = GetBoolParameter(projection, name, &on))) integers_[IntegerSlot(field)] = on ? 1 : 0;
    } else if (IsInteger(field)) {
      int32_t index = 0;
      if (SUCCEEDED(hr = GetEnumParameter(projection, name, &index)))
        integers_[IntegerSlot(field)] = ValueOfIndex(field, index);
    } else {
      hr = GetStringParameter(projection, name, texts_[TextSlot(field)]);
    }
    if (FAILED(hr)) return hr;
  }
  UpdateMinimumVersion();
  return hr;
}

// ---- checks ------------------------------------------------------------------------------------

namespace {

// A check whose failure at `from`.. moves to other indices: index i becomes map[i].
RangeCheck Renumbered(RangeCheck check, std::initializer_list<int32_t> map) {
  if (!check.IsValid() && check.index >= 0 && check.index < static_cast<int32_t>(map.size()))
    check.index = map.begin()[check.index];
  return check;
}

}  // namespace

RangeCheck CheckDoubleStereographicParameters(double latitude, double longitude, double northing, double easting,
                                              double scale) {
  RangeCheck check = CheckOriginAndFalseOrigin(latitude, longitude, northing, easting);
  CheckValuesInRange(&scale, 1, 4, 0.75, 1.25, check);
  return check;
}

RangeCheck CheckPolarStereographicParameters(double longitude, double northing, double easting, double scale) {
  return CheckTransverseMercatorParameters(0.0, longitude, northing, easting, scale);
}

RangeCheck CheckPlaneParameters(double latitude, double longitude, double heightAboveEllipsoid,
                                double heightAboveGeoid, double rotation, double northing, double easting,
                                double scale) {
  RangeCheck check = Renumbered(CheckTransverseMercatorParameters(latitude, longitude, northing, easting, scale),
                                {0, 1, 5, 6, 7});
  CheckValuesInRange(&heightAboveEllipsoid, 1, 2, -10000.0, 10000.0, check);
  CheckValuesInRange(&heightAboveGeoid, 1, 3, -10000.0, 10000.0, check);
  CheckValuesInRange(&rotation, 1, 4, -kTwoPi, kTwoPi, check);
  return check;
}

RangeCheck CheckLambertOneParallelParameters(double latitude, double longitude, double northing, double easting,
                                             double scale) {
  RangeCheck check = CheckTransverseMercatorParameters(latitude, longitude, northing, easting, scale);
  if (!check.IsValid()) return check;
  check.excluded = 0.0;
  CheckValuesInRange(&latitude, 1, 0, -kHalfPi, kHalfPi, check);
  return check;
}

RangeCheck CheckLambertTwoParallelParameters(double latitude, double longitude, double northernParallel,
                                             double southernParallel, double northing, double easting) {
  RangeCheck check = Renumbered(CheckOriginAndFalseOrigin(latitude, longitude, northing, easting), {0, 1, 4, 5});
  CheckValuesInRange(&northernParallel, 1, 2, -kHalfPi, kHalfPi, check);
  CheckValuesInRange(&southernParallel, 1, 3, -kHalfPi, kHalfPi, check);
  if (!check.IsValid()) return check;
  check.maximum = kHalfPi;
  check.minimum = southernParallel;
  if (!(northernParallel > southernParallel)) {
    check.status = RangeCheck::kBelowMinimum;
    check.index = 2;
  } else if (std::fabs(northernParallel - -southernParallel) < 1e-10) {
    check.status = RangeCheck::kExcluded;
    check.index = 2;
    check.excluded = northernParallel;
  }
  return check;
}

RangeCheck CheckAlbersParameters(double latitude, double longitude, double northernParallel, double southernParallel,
                                 double northing, double easting) {
  return CheckLambertTwoParallelParameters(latitude, longitude, northernParallel, southernParallel, northing, easting);
}

RangeCheck CheckObliqueMercatorParameters(double latitude, double northing, double easting, double scale) {
  return Renumbered(CheckTransverseMercatorParameters(latitude, 0.0, northing, easting, scale), {0, 1, 1, 2, 3});
}

RangeCheck CheckObliqueMercatorAzimuthParameters(double latitude, double longitude, double azimuth, double northing,
                                                 double easting, double scale) {
  RangeCheck check = Renumbered(CheckTransverseMercatorParameters(latitude, longitude, northing, easting, scale),
                                {0, 1, 3, 4, 5});
  CheckValuesInRange(&azimuth, 1, 2, -kTwoPi, kTwoPi, check);
  return check;
}

RangeCheck CheckObliqueMercatorTwoPointsParameters(double latitude, double pointOneLatitude, double pointOneLongitude,
                                                   double pointTwoLatitude, double pointTwoLongitude, double northing,
                                                   double easting, double scale) {
  RangeCheck check = Renumbered(CheckObliqueMercatorParameters(latitude, northing, easting, scale), {0, 5, 6, 7});
  CheckValuesInRange(&pointOneLatitude, 1, 1, -kHalfPi, kHalfPi, check);
  CheckValuesInRange(&pointTwoLatitude, 1, 3, -kHalfPi, kHalfPi, check);
  CheckValuesInRange(&pointOneLongitude, 1, 2, -kPi, kPi, check);
  CheckValuesInRange(&pointTwoLongitude, 1, 4, -kPi, kPi, check);
  return check;
}

RangeCheck CheckKrovakParameters(double ferroConstant) {
  RangeCheck check;
  CheckValuesInRange(&ferroConstant, 1, 0, -kPi, kPi, check);
  return check;
}
