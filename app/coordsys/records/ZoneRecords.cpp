// Zones of CCorvaneProjectionRecord: the builders, writing and reading named parameters.

#include <cmath>
#include <span>
#include <string_view>

#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/records/CorvaneProjectionRecord.h"
#include "app/coordsys/records/RecordCalls.h"

using marvek::com::Bstr;
using marvek::com::ComPtr;
using marvek::com::Variant;
using namespace marvek::csdb;
using marvek::coordsys::MakeBstr;
using marvek::coordsys::TextOf;

namespace {

// Given to a new zone group for every zone that BuildZone creates, whatever the zone's own name
// is.
constexpr char16_t kZoneGroupName[] = u"HDW Zone Group";
// Two Lambert parallels closer than this make a one-parallel zone.
constexpr double kSameParallel = 1e-12;

// Tells WriteParameter which form a value takes. kNumber and kText copy a member of
// CorvaneZoneValues, kRectified writes a flag, and the other three set the index of an
// enumeration. Just the first two need a member pointer in their slot, because the switch names
// the member for the rest.
enum class ValueKind { kNumber, kText, kOriginType, kAzimuthType, kRectified, kSystemType };

// One parameter a builder writes: its name and where its value is in CorvaneZoneValues.
struct ParameterSlot {
  // Passed to get_Item as it stands, so another spelling asks for another parameter.
  // GetZoneParameters keeps its own copies of these names for reading; a name changed here has to
  // be changed there too.
  std::u16string_view name;
  ValueKind kind;
  // Has to be set when kind is kNumber, because WriteParameter dereferences it without a test.
  double CorvaneZoneValues::*number = nullptr;
  // Has to be set when kind is kText, for the same reason.
  CString CorvaneZoneValues::*text = nullptr;
};

using V = CorvaneZoneValues;
constexpr ParameterSlot kLatitude{u"Central Latitude", ValueKind::kNumber, &V::centralLatitude};
constexpr ParameterSlot kLongitude{u"Central Longitude", ValueKind::kNumber, &V::centralLongitude};
constexpr ParameterSlot kNorthing{u"False Northing", ValueKind::kNumber, &V::falseNorthing};
constexpr ParameterSlot kEasting{u"False Easting", ValueKind::kNumber, &V::falseEasting};
constexpr ParameterSlot kScale{u"Scale Factor", ValueKind::kNumber, &V::scaleFactor};
// The meaning of firstExtra and secondExtra depends on the zone. Here they are the two parallels,
// but firstExtra is the Ferro constant in kKrovak, the azimuth in kObliqueMercator and the
// rotation in kPlane. NamesOfKind must give the same meaning, or a value is read back from the
// wrong parameter.
constexpr ParameterSlot kNorthernParallel{u"Northern Parallel", ValueKind::kNumber, &V::firstExtra};
constexpr ParameterSlot kSouthernParallel{u"Southern Parallel", ValueKind::kNumber, &V::secondExtra};

// Serves the zone classes without extra values, and also the one-parallel Lambert, whose parallels
// are therefore not written. SetZoneParameters uses it on whatever zone the record holds.
constexpr ParameterSlot kFive[] = {kLatitude, kLongitude, kNorthing, kEasting, kScale};
// Has no scale factor, so a scaleFactor given for an Albers or two-parallel Lambert zone stays in
// CorvaneZoneValues and does not reach the component.
constexpr ParameterSlot kConic[] = {kLatitude, kLongitude, kNorthing, kEasting, kNorthernParallel, kSouthernParallel};
constexpr ParameterSlot kKrovak[] = {kLatitude, kLongitude, kNorthing, kEasting, kScale,
                                     {u"Ferro Constant", ValueKind::kNumber, &V::firstExtra}};
// The last three slots carry no member pointer: WriteParameter takes azimuthType, originType and
// rectified by kind.
constexpr ParameterSlot kObliqueMercator[] = {kLatitude,
                                              kLongitude,
                                              kNorthing,
                                              kEasting,
                                              kScale,
                                              {u"Azimuth", ValueKind::kNumber, &V::firstExtra},
                                              {u"Azimuth Type", ValueKind::kAzimuthType},
                                              {u"Origin Type", ValueKind::kOriginType},
                                              {u"Rectified", ValueKind::kRectified}};
// The two heights stand between the coordinates, in the same order as the arguments of
// CreatePlaneZone.
constexpr ParameterSlot kPlane[] = {kLatitude,
                                    kLongitude,
                                    kNorthing,
                                    {u"Height Above Ellipsoid", ValueKind::kNumber, &V::heightAboveEllipsoid},
                                    kEasting,
                                    {u"Height Above Geoid", ValueKind::kNumber, &V::heightAboveGeoid},
                                    kScale,
                                    {u"Rotation About Origin", ValueKind::kNumber, &V::firstExtra}};
// The nullptr fills the place of `number`, so that the pointer after it lands in `text`. North
// goes with firstText and east with secondText, the pairing NamesOfKind uses for reading.
constexpr ParameterSlot kUnitedKingdom[] = {
    kLatitude, kLongitude, kNorthing, kEasting, kScale,
    {u"North Shift Grid File Name", ValueKind::kText, nullptr, &V::firstText},
    {u"East Shift Grid File Name", ValueKind::kText, nullptr, &V::secondText}};
// The system type is held as a program code, not as an index, so it goes through DenmarkLabel and
// IndexOfLabel before it is written.
constexpr ParameterSlot kDenmark[] = {kLatitude, kLongitude, kNorthing, kEasting, kScale,
                                      {u"System Type", ValueKind::kSystemType}};

// The zone classes the program creates: type code, class word, parameters in writing order.
struct ZoneClass {
  // The key of FindZoneClass, which stops at the first match, so a code must stand in the table
  // once.
  long code;
  std::u16string_view word;
  // A view of one of the arrays above. They are constants of the whole program run, so the view
  // cannot dangle.
  std::span<const ParameterSlot> parameters;
};

// BuildZone can create just the kinds listed here. kZoneObliqueMercatorTwoPoints and
// kZoneGridProjection are absent, so it returns E_FAIL for them, although NamesOfKind lets
// GetZoneParameters read such zones.
constexpr ZoneClass kZoneClasses[] = {
    {kZoneAlbersEqualAreaConic, u"AlbersEqualAreaConicZoneRecord", kConic},
    {kZoneCassini, u"CassiniZoneRecord", kFive},
    {kZoneKrovak, u"KrovakZoneRecord", kKrovak},
    {kZoneLambertOneParallel, u"LambertConformalConicOneParallelZoneRecord", kFive},
    {kZoneMercator, u"MercatorZoneRecord", kFive},
    {kZoneNewZealandMapGrid, u"NewZealandMapGridZoneRecord", kFive},
    {kZoneObliqueConformalCylindrical, u"ObliqueConformalCylindricalZoneRecord", kFive},
    {kZoneObliqueMercatorAzimuth, u"ObliqueMercatorAzimuthZoneRecord", kObliqueMercator},
    {kZoneObliqueStereographic, u"ObliqueStereographicZoneRecord", kFive},
    {kZonePlane, u"PlaneZoneRecord", kPlane},
    {kZoneStereographic, u"StereographicZoneRecord", kFive},
    {kZoneRDStereographic, u"RDStereographicZoneRecord", kFive},
    {kZoneTransverseMercator, u"TransverseMercatorZoneRecord", kFive},
    {kZoneUnitedKingdomNationalGrid, u"UnitedKingdomNationalGridZoneRecord", kUnitedKingdom},
    {kZoneDenmark, u"DenmarkZoneRecord", kDenmark},
    {kZoneHungarianEOV, u"HungarianEOVZoneRecord", kFive},
    {kZoneLambertTwoParallel, u"LambertConformalConicTwoParallelZoneRecord", kConic},
    {kZoneDoubleStereographic, u"DoubleStereographicZoneRecord", kFive},
};

// The result points into the constant table and must not be freed; it is null for a kind that
// cannot be built.
const ZoneClass* FindZoneClass(long code) {
  for (const ZoneClass& zoneClass : kZoneClasses)
    if (zoneClass.code == code) return &zoneClass;
  return nullptr;
}

// The Denmark "System Type" label of a program code: 3 Zeeland, 4 Bornholm, any other Jutland.
std::u16string_view DenmarkLabel(long code) {
  switch (code) {
    case kDenmarkZeeland: return u"System 34 Zeeland";
    case kDenmarkBornholm: return u"System 45 Bornholm";
    default: return u"System 34 Jutland";
  }
}

// An unknown label gives kDenmarkNone instead of falling back to Jutland, so a reader can tell a
// label that was not recognised from a real Jutland zone.
long DenmarkCode(std::u16string_view label) {
  if (label == u"System 34 Jutland") return kDenmarkJutland;
  if (label == u"System 34 Zeeland") return kDenmarkZeeland;
  if (label == u"System 45 Bornholm") return kDenmarkBornholm;
  return kDenmarkNone;
}

// The index of `label` among the enumeration's labels, from the component's own list.
HRESULT IndexOfLabel(IEnumParameter* enumeration, std::u16string_view label, LONG& index) {
  LONG count = 0;
  if (HRESULT hr = enumeration->get_Count(&count); FAILED(hr)) return hr;
  for (LONG i = 0; i < count; ++i) {
    // Declared inside the loop so that each get_Label call fills an empty string.
    Bstr text;
    if (HRESULT hr = enumeration->get_Label(i, text.Put()); FAILED(hr)) return hr;
    // If the list held Jutland, Zeeland and Bornholm in that order, a search for "System 45
    // Bornholm" would stop at i = 2.
    if (text.View() == label) {
      index = i;
      return S_OK;
    }
  }
  return E_FAIL;
}

// Writes one parameter of the list. A number or file name whose parameter is read-only is left
// alone and counts as written; flags and enumerations are written without asking.
HRESULT WriteParameter(IParameterList* list, const ParameterSlot& slot, const CorvaneZoneValues& values) {
  ComPtr<IParameter> parameter;
  if (HRESULT hr = list->get_Item(MakeBstr(slot.name).Get(), parameter.Put()); FAILED(hr)) return hr;
  // The kind decides both the form of the value and the interface used: put_Value for numbers,
  // texts and the flag, put_Index for enumerations.
  switch (slot.kind) {
    case ValueKind::kNumber:
    case ValueKind::kText: {
      VARIANT_BOOL readOnly = VARIANT_FALSE;
      if (HRESULT hr = parameter->get_ReadOnly(&readOnly); FAILED(hr)) return hr;
      // S_OK lets WriteParameters go on with the next slot. An error here would make a zone with
      // one fixed parameter impossible to build.
      if (readOnly == VARIANT_TRUE) return S_OK;
      if (slot.kind == ValueKind::kNumber) return parameter->put_Value(Variant(values.*slot.number));
      Variant text;
      text.vt = VT_BSTR;
      // Detach takes the string away from the temporary Bstr, which would otherwise free it at the
      // end of this statement and leave the VARIANT with a dead pointer.
      text.bstrVal = MakeBstr((values.*slot.text).view()).Detach();
      return parameter->put_Value(text);
    }
    case ValueKind::kRectified:
      // Just 1 sets the flag; 0 and every other number write false. GetZoneParameters stores 0 or
      // 1, so a value it has read is written back unchanged.
      return parameter->put_Value(Variant::Bool(values.rectified == 1));
    case ValueKind::kOriginType:
    case ValueKind::kAzimuthType:
    case ValueKind::kSystemType: {
      // The index is set through a second interface of the same parameter. If the parameter is not
      // an enumeration, the query fails and its error is returned.
      ComPtr<IEnumParameter> enumeration;
      if (HRESULT hr = parameter.As(enumeration); FAILED(hr)) return hr;
      // For the origin and azimuth types the caller's number already is the index. For kSystemType
      // the value taken here is only a start value: IndexOfLabel replaces it, or its failure
      // returns before put_Index.
      LONG index = slot.kind == ValueKind::kOriginType ? values.originType : values.azimuthType;
      if (slot.kind == ValueKind::kSystemType)
        if (HRESULT hr = IndexOfLabel(enumeration.Get(), DenmarkLabel(values.systemType), index); FAILED(hr))
          return hr;
      return enumeration->put_Index(index);
    }
  }
  // Reached only by a kind outside the enumeration, since each case above returns.
  return E_FAIL;
}

// Takes the zone's list, writes the slots in array order and hands the list back. Only the listed
// slots are touched; other members of `values` are ignored, so callers may leave them at their
// defaults.
HRESULT WriteParameters(IZoneRecord* zone, std::span<const ParameterSlot> slots, const CorvaneZoneValues& values) {
  ComPtr<IParameterList> list;
  if (HRESULT hr = zone->get_Parameters(list.Put()); FAILED(hr)) return hr;
  for (const ParameterSlot& slot : slots)
    if (HRESULT hr = WriteParameter(list.Get(), slot, values); FAILED(hr)) return hr;
  // Comes after the loop, so a list in which one slot failed is not handed back to the zone.
  return zone->put_Parameters(list.Get());
}

// Reads one parameter into a VARIANT of `type`; false when it is missing or of another kind.
bool ReadParameter(IParameterList* list, std::u16string_view name, VARTYPE type, Variant& value) {
  ComPtr<IParameter> parameter;
  if (FAILED(list->get_Item(MakeBstr(name).Get(), parameter.Put()))) return false;
  Variant read;
  // Set before the call, so `read` already has the wanted type when it is passed to get_Value.
  read.vt = type;
  if (FAILED(parameter->get_Value(&read))) return false;
  // A value that already has the wanted type needs no conversion.
  if (read.vt == type) {
    value = read;
    return true;
  }
  // Converts a related type: asked for VT_R8, a VT_I4 of 7 becomes 7.0. A value that cannot be
  // converted counts as not read.
  return SUCCEEDED(VariantChangeType(&value, &read, 0, type));
}

struct NumberName {
  std::u16string_view name;
  double CorvaneZoneValues::*member;
  // Set in values.mask only after a successful read. It is what separates a parameter that really
  // is 0.0 from one that the zone does not have.
  unsigned bit;
};

// These are tried for every kind of zone. A zone without heights, for example, just leaves the two
// height bits clear.
constexpr NumberName kCommonNumbers[] = {
    {u"Central Latitude", &V::centralLatitude, kHasCentralLatitude},
    {u"Central Longitude", &V::centralLongitude, kHasCentralLongitude},
    {u"Height Above Ellipsoid", &V::heightAboveEllipsoid, kHasHeightAboveEllipsoid},
    {u"False Northing", &V::falseNorthing, kHasFalseNorthing},
    {u"False Easting", &V::falseEasting, kHasFalseEasting},
    {u"Height Above Geoid", &V::heightAboveGeoid, kHasHeightAboveGeoid},
    {u"Scale Factor", &V::scaleFactor, kHasScaleFactor},
};

// The names of the two extra values and the two texts of a kind (empty where it has none).
struct KindNames {
  // An empty view is the sign to skip: readNumber and readText return before they ask the
  // component.
  std::u16string_view firstExtra, secondExtra, firstText, secondText;
};

// The reading side of the slot arrays. A new kind with extra values or texts needs an entry here
// as well, or GetZoneParameters leaves them out.
KindNames NamesOfKind(long kind) {
  switch (kind) {
    // The one-parallel Lambert shares these names although BuildZone writes no parallels for it.
    // If the zone lacks them, the reads fail and the two bits stay clear.
    case kZoneAlbersEqualAreaConic:
    case kZoneLambertOneParallel:
    case kZoneLambertTwoParallel: return {u"Northern Parallel", u"Southern Parallel", {}, {}};
    case kZoneKrovak: return {u"Ferro Constant", {}, {}, {}};
    case kZoneObliqueMercatorAzimuth:
    case kZoneObliqueMercatorTwoPoints: return {u"Azimuth", {}, {}, {}};
    case kZonePlane: return {u"Rotation About Origin", {}, {}, {}};
    case kZoneUnitedKingdomNationalGrid: return {{}, {}, u"North Shift Grid File Name", u"East Shift Grid File Name"};
    // The two texts change their meaning here: first is the latitude file and second the longitude
    // file, and GetGridFileNames returns them in that order.
    case kZoneGridProjection: return {{}, {}, u"Latitude Grid File Name", u"Longitude Grid File Name"};
    // Four empty views: a kind without extras is still read for its common numbers.
    default: return {};
  }
}

}  // namespace

// Settles which Lambert class is meant and leaves the rest to BuildZone. Other kinds pass through
// unchanged.
HRESULT CCorvaneProjectionRecord::CreateZone(long kind, const CString& name, const ZoneOrientation& orientation,
                                             const CorvaneZoneValues& values) {
  // The parallels decide, not the kind passed in. Parallels of 0.80 and 0.85 differ by 0.05 and
  // give the two-parallel class; 0.80 twice gives 0, which is below kSameParallel, and so the
  // one-parallel class. The choice also selects the list: kConic writes the parallels but no scale
  // factor, kFive the scale factor but no parallels.
  if (kind == kZoneLambertOneParallel || kind == kZoneLambertTwoParallel)
    kind = std::fabs(values.firstExtra - values.secondExtra) < kSameParallel ? kZoneLambertOneParallel
                                                                             : kZoneLambertTwoParallel;
  return BuildZone(kind, name, orientation, values);
}

// Builds the zone completely in a local pointer and puts it into m_record near the end. An unknown
// kind or a failed creation of the zone returns early and leaves the old record in place; a later
// failure leaves m_record empty, because it is reset whatever hr holds.
HRESULT CCorvaneProjectionRecord::BuildZone(long kind, const CString& name, const ZoneOrientation& orientation,
                                            const CorvaneZoneValues& values) {
  const ZoneClass* zoneClass = FindZoneClass(kind);
  if (!zoneClass) return E_FAIL;
  ComPtr<IZoneRecord> zone;
  if (HRESULT hr = marvek::coordsys::CreateDatabaseObject(zoneClass->word, zone); FAILED(hr)) return hr;
  ComPtr<IZoneGroupRecord> group;
  // From here on hr is carried along: each step runs only if the ones before it succeeded, and the
  // first error is the one returned.
  HRESULT hr = marvek::coordsys::CreateDatabaseObject(u"ZoneGroupRecord", group);
  if (SUCCEEDED(hr)) hr = group->put_Name(MakeBstr(kZoneGroupName).Get());
  // The group is named before it is attached to the zone.
  if (SUCCEEDED(hr)) hr = zone->put_ZoneGroup(group.Get());
  if (SUCCEEDED(hr)) hr = WriteParameters(zone.Get(), zoneClass->parameters, values);
  if (SUCCEEDED(hr)) hr = SetAzimuthSystem(zone.Get(), orientation);
  // The local reference to the group is no longer needed once the zone has been set up.
  group.Reset();
  // Done without a test of hr, so the record does not go on showing the previous projection after
  // a build that failed halfway.
  m_record.Reset();
  if (SUCCEEDED(hr)) hr = zone.As(m_record);
  // The name is set through m_record, so this step must follow the query. If it fails, m_record
  // already holds the new zone.
  if (SUCCEEDED(hr)) hr = m_record->put_Name(MakeBstr(name.view()).Get());
  return hr;
}

// Changes the zone the record already has instead of creating one, so the zone's class and group
// stay as they are.
HRESULT CCorvaneProjectionRecord::SetZoneParameters(const CString& name, double centralLatitude,
                                                    double centralLongitude, double falseNorthing,
                                                    double falseEasting, double scaleFactor,
                                                    const ZoneOrientation& orientation) {
  ComPtr<IZoneRecord> zone;
  if (HRESULT hr = GetZone(zone.Put()); FAILED(hr)) return hr;
  // Only the five members of kFive are filled in. Extra values, texts and flags already in the
  // zone are not written.
  CorvaneZoneValues values;
  values.centralLatitude = centralLatitude;
  values.centralLongitude = centralLongitude;
  values.falseNorthing = falseNorthing;
  values.falseEasting = falseEasting;
  values.scaleFactor = scaleFactor;
  // All five names are asked for whatever the kind of zone is; a lookup that fails ends the call
  // before the orientation and the name are touched.
  if (HRESULT hr = WriteParameters(zone.Get(), kFive, values); FAILED(hr)) return hr;
  if (HRESULT hr = SetAzimuthSystem(zone.Get(), orientation); FAILED(hr)) return hr;
  // Reached only after the parameters and orientation were written, so an earlier error leaves
  // m_record pointing where it did.
  m_record.Reset();
  if (HRESULT hr = zone.As(m_record); FAILED(hr)) return hr;
  return m_record->put_Name(MakeBstr(name.view()).Get());
}

// Reads whatever the zone offers and marks each find in values.mask. A missing parameter is no
// error: S_OK only says that the zone, its type and its list could be reached, so callers have to
// look at the mask before using a member.
HRESULT CCorvaneProjectionRecord::GetZoneParameters(CorvaneZoneValues& values) const {
  // Clears values and mask from an earlier call, which would otherwise look as if they had been
  // read from this zone.
  values = CorvaneZoneValues();
  ComPtr<IZoneRecord> zone;
  if (HRESULT hr = GetZone(zone.Put()); FAILED(hr)) return hr;
  LONG kind = 0;
  if (HRESULT hr = zone->get_Type(&kind); FAILED(hr)) return hr;
  // Stored before the list is fetched, so the kind is known even if get_Parameters then fails.
  values.kind = kind;
  ComPtr<IParameterList> list;
  if (HRESULT hr = zone->get_Parameters(list.Put()); FAILED(hr)) return hr;

  // Writes the member and its bit together, or neither; a failed read leaves the default in place.
  auto readNumber = [&](std::u16string_view name, double& into, unsigned bit) {
    Variant value;
    if (name.empty() || !ReadParameter(list.Get(), name, VT_R8, value)) return;
    into = value.dblVal;
    values.mask |= bit;
  };
  // Works like readNumber, but reports success, because the callers below may use `label` only
  // when it was filled.
  auto readText = [&](std::u16string_view name, CString& into, unsigned bit) -> bool {
    Variant value;
    if (name.empty() || !ReadParameter(list.Get(), name, VT_BSTR, value)) return false;
    // The length comes from the BSTR itself, not from a terminating zero. SysStringLen gives 0 for
    // a null BSTR, which thus becomes an empty text that still counts as read.
    into = CString(std::u16string_view(value.bstrVal ? value.bstrVal : u"", SysStringLen(value.bstrVal)));
    values.mask |= bit;
    return true;
  };

  for (const NumberName& number : kCommonNumbers) readNumber(number.name, values.*number.member, number.bit);
  // The names depend on the kind, so the same two members and bits serve every zone: for
  // kZoneKrovak firstExtra is read from "Ferro Constant", while secondExtra has an empty name and
  // is skipped.
  const KindNames names = NamesOfKind(kind);
  readNumber(names.firstExtra, values.firstExtra, kHasFirstExtra);
  readNumber(names.secondExtra, values.secondExtra, kHasSecondExtra);

  // Shared by the three label reads. A failed read leaves the previous text in it, so it is looked
  // at only after readText returned true.
  CString label;
  // Read as label text, while WriteParameter sets it as an index. The one label named here gives 1
  // and any other text gives 0; the mask bit shows that a label was there at all.
  if (readText(u"Origin Type", label, kHasOriginType))
    values.originType = label == u"Origin at Centre of Projection" ? 1 : 0;
  if (readText(u"Azimuth Type", label, kHasAzimuthType)) values.azimuthType = label == u"Grid Azimuth" ? 1 : 0;
  Variant rectified;
  if (ReadParameter(list.Get(), u"Rectified", VT_BOOL, rectified)) {
    // Compared with VARIANT_FALSE because a true VARIANT_BOOL is -1, not 1. The member gets the 1
    // that WriteParameter tests for.
    values.rectified = rectified.boolVal != VARIANT_FALSE ? 1 : 0;
    values.mask |= kHasRectified;
  }
  if (readText(u"System Type", label, kHasSystemType)) values.systemType = DenmarkCode(label.view());
  // The results are ignored on purpose: the mask bits already tell whether the texts were found.
  readText(names.firstText, values.firstText, kHasFirstText);
  readText(names.secondText, values.secondText, kHasSecondText);
  return S_OK;
}

// For a zone without grid files the call succeeds and leaves both strings as the caller passed
// them, so S_OK alone does not mean that names were returned.
HRESULT CCorvaneProjectionRecord::GetGridFileNames(CString& first, CString& second) const {
  long kind = 0;
  if (HRESULT hr = GetZoneKind(kind); FAILED(hr)) return hr;
  if (kind != kZoneUnitedKingdomNationalGrid && kind != kZoneGridProjection) return S_OK;
  CorvaneZoneValues values;
  if (HRESULT hr = GetZoneParameters(values); FAILED(hr)) return hr;
  // A name that could not be read arrives here as the default text of CorvaneZoneValues; the mask
  // is not passed on.
  first = values.firstText;
  second = values.secondText;
  return S_OK;
}

// Answers true for a zone that needs no grid files, so true does not mean that files exist.
bool CCorvaneProjectionRecord::HasGridFiles(const CString& folder) const {
  long kind = 0;
  // A record whose zone kind cannot be found is treated like one that needs no files.
  if (FAILED(GetZoneKind(kind))) return true;
  // Answered without looking into the folder; only the United Kingdom grid is checked file by
  // file.
  if (kind == kZoneGridProjection) return false;
  if (kind != kZoneUnitedKingdomNationalGrid) return true;
  CString north, east;
  if (FAILED(GetGridFileNames(north, east))) return false;
  // Both files are needed. If the north file is not found, the east file is not looked for.
  return GridFileInFolder(folder, north) && GridFileInFolder(folder, east);
}

// ---- the builders ---------------------------------------------------------------------------------

namespace {

// Fills the five members of kFive and leaves the rest at their defaults, for the builders to add
// to. Northing comes before easting, and since all five are doubles, swapped arguments would
// compile without a word.
CorvaneZoneValues CommonValues(double centralLatitude, double centralLongitude, double falseNorthing,
                               double falseEasting, double scaleFactor) {
  CorvaneZoneValues values;
  values.centralLatitude = centralLatitude;
  values.centralLongitude = centralLongitude;
  values.falseNorthing = falseNorthing;
  values.falseEasting = falseEasting;
  values.scaleFactor = scaleFactor;
  return values;
}

}  // namespace

HRESULT CCorvaneProjectionRecord::CreateAlbersEqualAreaConicZone(const CString& name,
                                                                 const ZoneOrientation& orientation,
                                                                 double centralLatitude, double centralLongitude,
                                                                 double falseNorthing, double falseEasting,
                                                                 double northernParallel, double southernParallel) {
  // kNullValue only fills the scale argument; kConic has no scale slot, so it is not written.
  CorvaneZoneValues values = CommonValues(centralLatitude, centralLongitude, falseNorthing, falseEasting, kNullValue);
  values.firstExtra = northernParallel;
  values.secondExtra = southernParallel;
  return BuildZone(kZoneAlbersEqualAreaConic, name, orientation, values);
}

HRESULT CCorvaneProjectionRecord::CreateCassiniZone(const CString& name, const ZoneOrientation& orientation,
                                                    double centralLatitude, double centralLongitude,
                                                    double falseNorthing, double falseEasting, double scaleFactor) {
  return BuildZone(kZoneCassini, name, orientation,
                   CommonValues(centralLatitude, centralLongitude, falseNorthing, falseEasting, scaleFactor));
}

HRESULT CCorvaneProjectionRecord::CreateKrovakZone(const CString& name, const ZoneOrientation& orientation,
                                                   double centralLatitude, double centralLongitude,
                                                   double falseNorthing, double falseEasting, double scaleFactor,
                                                   double ferroConstant) {
  CorvaneZoneValues values = CommonValues(centralLatitude, centralLongitude, falseNorthing, falseEasting, scaleFactor);
  // Has to be firstExtra, the member that the last slot of kKrovak points to.
  values.firstExtra = ferroConstant;
  return BuildZone(kZoneKrovak, name, orientation, values);
}

HRESULT CCorvaneProjectionRecord::CreateLambertConformalConicZone(const CString& name,
                                                                  const ZoneOrientation& orientation,
                                                                  double centralLatitude, double centralLongitude,
                                                                  double falseNorthing, double falseEasting,
                                                                  double northernParallel, double southernParallel,
                                                                  double scaleFactor) {
  CorvaneZoneValues values = CommonValues(centralLatitude, centralLongitude, falseNorthing, falseEasting, scaleFactor);
  values.firstExtra = northernParallel;
  values.secondExtra = southernParallel;
  // Goes through CreateZone, unlike the other builders, because the parallels may turn out to be
  // equal. The kind given here is only a request: equal parallels build the one-parallel class
  // with scaleFactor, different ones build this class without it.
  return CreateZone(kZoneLambertTwoParallel, name, orientation, values);
}

HRESULT CCorvaneProjectionRecord::CreateMercatorZone(const CString& name, const ZoneOrientation& orientation,
                                                     double centralLatitude, double centralLongitude,
                                                     double falseNorthing, double falseEasting, double scaleFactor) {
  return BuildZone(kZoneMercator, name, orientation,
                   CommonValues(centralLatitude, centralLongitude, falseNorthing, falseEasting, scaleFactor));
}

HRESULT CCorvaneProjectionRecord::CreateNewZealandMapGridZone(const CString& name, const ZoneOrientation& orientation,
                                                              double centralLatitude, double centralLongitude,
                                                              double falseNorthing, double falseEasting,
                                                              double scaleFactor) {
  // Where the component marks one of the five numbers read-only, its own value stays and the build
  // still succeeds.
  return BuildZone(kZoneNewZealandMapGrid, name, orientation,
                   CommonValues(centralLatitude, centralLongitude, falseNorthing, falseEasting, scaleFactor));
}

HRESULT CCorvaneProjectionRecord::CreateObliqueConformalCylindricalZone(const CString& name,
                                                                        const ZoneOrientation& orientation,
                                                                        double centralLatitude,
                                                                        double centralLongitude, double falseNorthing,
                                                                        double falseEasting, double scaleFactor) {
  return BuildZone(kZoneObliqueConformalCylindrical, name, orientation,
                   CommonValues(centralLatitude, centralLongitude, falseNorthing, falseEasting, scaleFactor));
}

HRESULT CCorvaneProjectionRecord::CreateObliqueMercatorAzimuthZone(const CString& name,
                                                                   const ZoneOrientation& orientation,
                                                                   double centralLatitude, double centralLongitude,
                                                                   double falseNorthing, double falseEasting,
                                                                   double scaleFactor, double azimuth,
                                                                   long originType, long azimuthType,
                                                                   long rectified) {
  CorvaneZoneValues values = CommonValues(centralLatitude, centralLongitude, falseNorthing, falseEasting, scaleFactor);
  values.firstExtra = azimuth;
  // The origin and azimuth types are used directly as indexes of the component's lists, and
  // rectified has to be 1 to count as true.
  values.originType = originType;
  values.azimuthType = azimuthType;
  values.rectified = rectified;
  return BuildZone(kZoneObliqueMercatorAzimuth, name, orientation, values);
}

HRESULT CCorvaneProjectionRecord::CreateObliqueStereographicZone(const CString& name,
                                                                 const ZoneOrientation& orientation,
                                                                 double centralLatitude, double centralLongitude,
                                                                 double falseNorthing, double falseEasting,
                                                                 double scaleFactor) {
  return BuildZone(kZoneObliqueStereographic, name, orientation,
                   CommonValues(centralLatitude, centralLongitude, falseNorthing, falseEasting, scaleFactor));
}

// The heights come between the offsets in the argument list, so a caller who follows the order of
// the other builders would mix up falseEasting and heightAboveEllipsoid.
HRESULT CCorvaneProjectionRecord::CreatePlaneZone(const CString& name, const ZoneOrientation& orientation,
                                                  double centralLatitude, double centralLongitude,
                                                  double falseNorthing, double heightAboveEllipsoid,
                                                  double falseEasting, double heightAboveGeoid, double scaleFactor,
                                                  double rotationAboutOrigin) {
  CorvaneZoneValues values = CommonValues(centralLatitude, centralLongitude, falseNorthing, falseEasting, scaleFactor);
  values.heightAboveEllipsoid = heightAboveEllipsoid;
  values.heightAboveGeoid = heightAboveGeoid;
  values.firstExtra = rotationAboutOrigin;
  return BuildZone(kZonePlane, name, orientation, values);
}

HRESULT CCorvaneProjectionRecord::CreateStereographicZone(const CString& name, const ZoneOrientation& orientation,
                                                          double centralLatitude, double centralLongitude,
                                                          double falseNorthing, double falseEasting,
                                                          double scaleFactor) {
  return BuildZone(kZoneStereographic, name, orientation,
                   CommonValues(centralLatitude, centralLongitude, falseNorthing, falseEasting, scaleFactor));
}

HRESULT CCorvaneProjectionRecord::CreateRDStereographicZone(const CString& name, const ZoneOrientation& orientation,
                                                            double centralLatitude, double centralLongitude,
                                                            double falseNorthing, double falseEasting,
                                                            double scaleFactor) {
  return BuildZone(kZoneRDStereographic, name, orientation,
                   CommonValues(centralLatitude, centralLongitude, falseNorthing, falseEasting, scaleFactor));
}

HRESULT CCorvaneProjectionRecord::CreateTransverseMercatorZone(const CString& name,
                                                               const ZoneOrientation& orientation,
                                                               double centralLatitude, double centralLongitude,
                                                               double falseNorthing, double falseEasting,
                                                               double scaleFactor) {
  // Numbers pass through without conversion: a falseEasting of 500000 and a scaleFactor of 0.9996
  // are written as exactly those values, so the caller must already use the component's units.
  return BuildZone(kZoneTransverseMercator, name, orientation,
                   CommonValues(centralLatitude, centralLongitude, falseNorthing, falseEasting, scaleFactor));
}

HRESULT CCorvaneProjectionRecord::CreateUnitedKingdomNationalGridZone(
    const CString& name, const ZoneOrientation& orientation, double centralLatitude, double centralLongitude,
    double falseNorthing, double falseEasting, double scaleFactor, const CString& northShiftGridFile,
    const CString& eastShiftGridFile) {
  CorvaneZoneValues values = CommonValues(centralLatitude, centralLongitude, falseNorthing, falseEasting, scaleFactor);
  // North first, then east. GetGridFileNames gives the names back in the same order, and
  // HasGridFiles looks for them in a folder.
  values.firstText = northShiftGridFile;
  values.secondText = eastShiftGridFile;
  return BuildZone(kZoneUnitedKingdomNationalGrid, name, orientation, values);
}

HRESULT CCorvaneProjectionRecord::CreateDenmarkZone(const CString& name, const ZoneOrientation& orientation,
                                                    double centralLatitude, double centralLongitude,
                                                    double falseNorthing, double falseEasting, double scaleFactor,
                                                    long systemCode) {
  CorvaneZoneValues values = CommonValues(centralLatitude, centralLongitude, falseNorthing, falseEasting, scaleFactor);
  // A program code, not an index: kDenmarkBornholm is turned into "System 45 Bornholm" and then
  // into that label's place in the component's list.
  values.systemType = systemCode;
  return BuildZone(kZoneDenmark, name, orientation, values);
}

HRESULT CCorvaneProjectionRecord::CreateHungarianEOVZone(const CString& name, const ZoneOrientation& orientation,
                                                         double centralLatitude, double centralLongitude,
                                                         double falseNorthing, double falseEasting,
                                                         double scaleFactor) {
  return BuildZone(kZoneHungarianEOV, name, orientation,
                   CommonValues(centralLatitude, centralLongitude, falseNorthing, falseEasting, scaleFactor));
}

HRESULT CCorvaneProjectionRecord::CreateDoubleStereographicZone(const CString& name,
                                                                const ZoneOrientation& orientation,
                                                                double centralLatitude, double centralLongitude,
                                                                double falseNorthing, double falseEasting,
                                                                double scaleFactor) {
  // As in every builder, the new zone replaces the one held in m_record, so the result is used
  // through this record.
  return BuildZone(kZoneDoubleStereographic, name, orientation,
                   CommonValues(centralLatitude, centralLongitude, falseNorthing, falseEasting, scaleFactor));
}
