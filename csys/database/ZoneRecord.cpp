/*
 * Carries the part shared by zones of every kind between memory, a versioned stream, a text key
 * and a component object. Each reference has two halves: the stream code works with the index,
 * while the key, the comparison, the version test and the component exchange follow the record
 * pointer. Indexes must therefore be filled before Write, and records resolved after the stream
 * constructor. Throughout, a constantSeparation of 1e308 means that no separation is in use. The
 * named parameter functions let a kind's overrides reach single entries of the component's list,
 * and the range checks at the end keep no state.
 */
#include "csys/database/ZoneRecord.h"

#include <cstdio>

#include "csys/database/ComponentAccess.h"
#include "csys/database/DynamicArray.h"
#include "csys/database/GridSettingsAccess.h"
#include "csys/database/KartlibDatabase.h"
#include "csys/geodetic/base/Stream.h"
#include "csys/database/ComText.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/Automation.h"
#include "platform/com/ComObject.h"

using marvek::com::Bstr;
using marvek::com::ComPtr;
using namespace marvek::csdb;

using namespace record_com;

namespace {

// Limits for the angle checks at the end of the file, which therefore expect radians.
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;

// VARIANT_TRUE is -1, not 1, so a plain int must not be passed as a flag: ReadFromComponent
// compares with VARIANT_TRUE and would take 1 for false.
VARIANT_BOOL Flag(int32_t on) { return on ? VARIANT_TRUE : VARIANT_FALSE; }

// The parameter of this name of the component's parameter list.
HRESULT Parameter(IUnknown* projection, const char16_t* name, ComPtr<IParameter>& out) {
  ComPtr<IParameterList> list;
  HRESULT hr = QueryInterfaceAs(projection, list.Put());
  if (FAILED(hr)) return hr;
  return list->get_Item(Bstr(std::u16string_view(name)).Get(), out.Put());
}

HRESULT PutVariant(IUnknown* projection, const char16_t* name, const VARIANT& value) {
  ComPtr<IParameter> parameter;
  HRESULT hr = Parameter(projection, name, parameter);
  return FAILED(hr) ? hr : parameter->put_Value(value);
}

// Fetches the value and, if its type differs, converts it in place: an integer 5 asked for as
// VT_R8 becomes 5.0. A failed conversion comes back as the result, so callers may read the typed
// member only after success.
HRESULT GetVariant(IUnknown* projection, const char16_t* name, VARTYPE type, marvek::com::Variant& value) {
  ComPtr<IParameter> parameter;
  HRESULT hr = Parameter(projection, name, parameter);
  if (FAILED(hr) || FAILED(hr = parameter->get_Value(&value))) return hr;
  return value.vt == type ? hr : VariantChangeType(&value, &value, 0, type);
}

}  // namespace

HRESULT PutDoubleParameter(IUnknown* projection, const char16_t* name, double value) {
  return PutVariant(projection, name, marvek::com::Variant(value));
}

// The output is written only on success, so a default the caller stored beforehand survives a
// missing or unconvertible parameter. The other getters keep the same rule.
HRESULT GetDoubleParameter(IUnknown* projection, const char16_t* name, double* value) {
  marvek::com::Variant read;
  const HRESULT hr = GetVariant(projection, name, VT_R8, read);
  if (SUCCEEDED(hr)) *value = read.dblVal;
  return hr;
}

HRESULT PutStringParameter(IUnknown* projection, const char16_t* name, const tWString& text) {
  return PutVariant(projection, name, marvek::com::Variant(std::u16string_view(text.GetString(), text.GetLength())));
}

HRESULT GetStringParameter(IUnknown* projection, const char16_t* name, tWString& text) {
  marvek::com::Variant read;
  const HRESULT hr = GetVariant(projection, name, VT_BSTR, read);
  // A null BSTR is a valid empty string in COM, so it becomes empty text instead of being
  // dereferenced.
  if (SUCCEEDED(hr)) text = tWString(read.bstrVal ? read.bstrVal : u"", read.bstrVal ? SysStringLen(read.bstrVal) : 0);
  return hr;
}

// Enumerations are set by index through IEnumParameter, not through the variant value, so the call
// fails for a parameter that lacks that interface.
HRESULT PutEnumParameter(IUnknown* projection, const char16_t* name, int32_t index) {
  ComPtr<IParameter> parameter;
  HRESULT hr = Parameter(projection, name, parameter);
  if (FAILED(hr)) return hr;
  ComPtr<IEnumParameter> enumeration;
  if (FAILED(hr = parameter.As(enumeration))) return hr;
  return enumeration->put_Index(index);
}

HRESULT GetEnumParameter(IUnknown* projection, const char16_t* name, int32_t* index) {
  ComPtr<IParameter> parameter;
  HRESULT hr = Parameter(projection, name, parameter);
  if (FAILED(hr)) return hr;
  ComPtr<IEnumParameter> enumeration;
  if (FAILED(hr = parameter.As(enumeration))) return hr;
  LONG read = 0;
  if (SUCCEEDED(hr = enumeration->get_Index(&read))) *index = read;
  return hr;
}

HRESULT PutBoolParameter(IUnknown* projection, const char16_t* name, bool value) {
  return PutVariant(projection, name, marvek::com::Variant::Bool(value));
}

HRESULT GetBoolParameter(IUnknown* projection, const char16_t* name, bool* value) {
  marvek::com::Variant read;
  const HRESULT hr = GetVariant(projection, name, VT_BOOL, read);
  // Any nonzero value counts as true, so both -1 and 1 are accepted.
  if (SUCCEEDED(hr)) *value = read.boolVal != 0;
  return hr;
}

// ---- the zone ----------------------------------------------------------------------------------

tZoneRecord::tZoneRecord(const ZoneCommonValues& values)
    : tKartlibDatabaseRecord(values.name, values.exportName, values.isSystem != 0, values.systemId),
      grid(values.grid),
      hasArea(values.hasArea),
      southLatitude(values.southLatitude),
      northLatitude(values.northLatitude),
      westLongitude(values.westLongitude),
      eastLongitude(values.eastLongitude),
      shiftGridFileName(values.shiftGridFileName),
      constantSeparation(values.geoid ? 1e308 : values.constantSeparation) {
  // Only the record pointers are set here, not the indexes that Write stores. A geoid takes
  // precedence in the initializer above: given a geoid and a separation of 45.0,
  // constantSeparation still starts at 1e308.
  zoneGroup.record = values.zoneGroup;
  datum.record = values.datum;
  geoid.record = values.geoid;
}

tZoneRecord::tZoneRecord(tInputStream& stream) : tKartlibDatabaseRecord(stream) {
  // After a failed base read the position in the stream means nothing, so the zone keeps its
  // default values.
  if (stream.HasError()) return;
  uint8_t format = 0;
  stream.ReadByte(format);
  // The byte is unsigned, so just 0 and 1 pass. Stopping here keeps an unknown layout from being
  // read as zone fields.
  if (format >= 2) {
    stream.SetError(1);
    return;
  }
  grid.Read(stream);
  stream.ReadLong(hasArea);
  stream.ReadDouble(southLatitude);
  stream.ReadDouble(northLatitude);
  stream.ReadDouble(westLongitude);
  stream.ReadDouble(eastLongitude);
  // References arrive as indexes only. Nothing here sets their records, so methods that follow
  // record, such as GetKey, need them resolved first.
  stream.ReadLong(datum.index);
  stream.ReadLong(geoid.index);
  stream.ReadDouble(constantSeparation);
  // The stored separation has to be read even when it is not wanted, to stay in step with the
  // stream. With geoid index 3 and a stored 45.0, the 45.0 is dropped; with index -1 it is kept.
  if (geoid.index != -1) constantSeparation = 1e308;
  stream.ReadLong(zoneGroup.index);
  // Format 0 ends before this field, and reading it there would consume the data that follows the
  // zone.
  if (format == 1) stream.ReadWString(shiftGridFileName);
}

// The order and width of the fields must match the stream constructor exactly, since nothing in
// the stream names them. A new field needs a new format number and a matching condition on
// reading.
void tZoneRecord::Write(tOutputStream& stream) const {
  tKartlibDatabaseRecord::Write(stream);
  stream.WriteByte(1);
  grid.Write(stream);
  stream.WriteLong(hasArea);
  stream.WriteDouble(southLatitude);
  stream.WriteDouble(northLatitude);
  stream.WriteDouble(westLongitude);
  stream.WriteDouble(eastLongitude);
  stream.WriteLong(datum.index);
  stream.WriteLong(geoid.index);
  // The geoid index decides here, not the record pointer, so a stale index would write the wrong
  // separation as well as the wrong reference.
  stream.WriteDouble(geoid.index != -1 ? 1e308 : constantSeparation);
  stream.WriteLong(zoneGroup.index);
  stream.WriteWString(shiftGridFileName);
}

// Takes the base key, replaces its characters 2 and 3 with a marker for the sort of group, and
// appends the group's identity. With a base key of AABBCC, a system group with id 26 gives
// AA61CC0000001A, and another group exported as UTM gives AA62CC03UTM. An empty result means that
// no key can be formed.
tString tZoneRecord::GetKey() const {
  const tKartlibDatabaseRecord* group = zoneGroup.record;
  if (!group) return tString();
  tString key = BuildBaseKey();
  if (key.IsEmpty()) return key;
  char text[16];
  if (group->isSystem) {
    // The cast to 32 bits keeps the field at eight digits: an id of -1 gives FFFFFFFF even where
    // long has 64 bits.
    std::snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(static_cast<uint32_t>(group->systemId)));
    return key.Mid(0, 2) + tString("61") + key.Mid(4) + tString(text);
  }
  const uint32_t length = group->exportName.GetLength();
  // The length prefix has exactly two hex digits, so 255 (FF) is the longest name it can describe;
  // 256 would need three. A group without an export name has nothing to identify it.
  if (length == 0 || length > 255) return tString();
  std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(length));
  return key.Mid(0, 2) + tString("62") + key.Mid(4) + tString(text) + group->exportName;
}

// The same three references are handled in the two conversions below, in GetReference and in the
// stream code. A further reference has to be added in all of these places.
void tZoneRecord::StoreReferenceIndexes(tKartlibDatabase& database) {
  database.StoreReferenceIndex(datum);
  database.StoreReferenceIndex(geoid);
  database.StoreReferenceIndex(zoneGroup);
}

void tZoneRecord::ReferencesToIds() {
  ReferenceToId(geoid);
  ReferenceToId(datum);
  ReferenceToId(zoneGroup);
}

void tZoneRecord::IdsToReferences() {
  IdToReference(geoid);
  IdToReference(datum);
  IdToReference(zoneGroup);
}

// The datum also contributes the records it refers to, right after itself; the geoid and the zone
// group add only themselves.
void tZoneRecord::CollectReferencedRecords(tValueDynamicArray& out) const {
  if (geoid.record) out.Add(geoid.record);
  if (datum.record) {
    out.Add(datum.record);
    datum.record->CollectReferencedRecords(out);
  }
  if (zoneGroup.record) out.Add(zoneGroup.record);
}

// A zone is only as portable as its datum and geoid, so both are asked too; an absent one sets no
// limit.
bool tZoneRecord::IsSupportedAtVersion(double version) const {
  if (!tKartlibDatabaseRecord::IsSupportedAtVersion(version)) return false;
  if (datum.record && !datum.record->IsSupportedAtVersion(version)) return false;
  if (geoid.record && !geoid.record->IsSupportedAtVersion(version)) return false;
  if (version <= 1.0 && (grid.IsSouthPositive() || grid.IsWestPositive())) return false;
  // The bound is inclusive: a zone with a shift grid file is refused at 10.2 and passes this test
  // at 10.3.
  if (version <= 10.2 && !shiftGridFileName.IsEmpty()) return false;
  return true;
}

// The pointer leads into this zone, so it is valid only while the zone lives. Roles a zone does
// not have give null.
RecordReference* tZoneRecord::GetReference(RecordRole role) {
  switch (role) {
    case RecordRole::kDatum: return &datum;
    case RecordRole::kGeoid: return &geoid;
    case RecordRole::kZoneGroup: return &zoneGroup;
    default: return nullptr;
  }
}

bool tZoneRecord::SetReference(RecordRole role, tKartlibDatabaseRecord* record) {
  // The base decides whether the record is accepted. A refusal returns before the separation is
  // touched, so a failed call does not lose it.
  if (!tKartlibDatabaseRecord::SetReference(role, record)) return false;
  if (role == RecordRole::kGeoid) constantSeparation = 1e308;
  return true;
}

// Doubles are compared exactly, without tolerance, and two unset limits match because both are
// 1e308. The name and system id take no part, so differently named zones can be equivalent.
bool tZoneRecord::IsZoneEquivalent(const tZoneRecord& other, bool skipGridSettings, bool compareGeoid) const {
  if (!skipGridSettings &&
      (!(grid == other.grid) || southLatitude != other.southLatitude || northLatitude != other.northLatitude ||
       westLongitude != other.westLongitude || eastLongitude != other.eastLongitude))
    return false;
  if (compareGeoid && (!tKartlibDatabase::IsSameRecord(geoid.record, other.geoid.record) ||
                       constantSeparation != other.constantSeparation))
    return false;
  return shiftGridFileName == other.shiftGridFileName &&
         tKartlibDatabase::IsSameRecord(zoneGroup.record, other.zoneGroup.record) &&
         tKartlibDatabase::IsSameRecord(datum.record, other.datum.record);
}

namespace {

// A referenced record's component object asked for `Interface`.
template <class Interface>
HRESULT ComponentObjectOf(const tKartlibDatabaseRecord* record, ComPtr<Interface>& out) {
  IUnknown* object = nullptr;
  HRESULT hr = record->CreateComponentRecord(&object);
  // Ownership is taken before the result is checked, because CreateComponentRecord can fail after
  // it has already stored an object; this way that object is still released.
  ComPtr<IUnknown> held = ComPtr<IUnknown>::Attach(object);
  if (FAILED(hr)) return hr;
  if (!held) return E_POINTER;
  return QueryInterfaceAs(held.Get(), out.Put());
}

}  // namespace

// The base creates the object and the steps here fill it in. If a later step fails, out still
// holds the partly filled object and the caller must release it, as ComponentObjectOf does.
HRESULT tZoneRecord::CreateComponentRecord(IUnknown** out) const {
  HRESULT hr = tKartlibDatabaseRecord::CreateComponentRecord(out);
  if (FAILED(hr)) return hr;
  if (!zoneGroup.record) return E_POINTER;  // a zone belongs to a group
  ComPtr<IZoneRecord> zone;
  if (FAILED(hr = QueryInterfaceAs(*out, zone.Put()))) return hr;
  ComPtr<IZoneGroupRecord> group;
  if (FAILED(hr = ComponentObjectOf(zoneGroup.record, group)) || FAILED(hr = zone->put_ZoneGroup(group.Get())))
    return hr;
  if (datum.record) {
    ComPtr<IDatumRecord> datumObject;
    if (FAILED(hr = ComponentObjectOf(datum.record, datumObject))) return hr;
    hr = zone->put_Datum(datumObject.Get());
  } else {
    hr = zone->put_Datum(nullptr);
  }
  if (FAILED(hr)) return hr;
  // The component has a single geoid slot for three cases: a geoid record, an object that wraps a
  // constant separation, or null when the zone has neither.
  if (geoid.record) {
    ComPtr<IGeoidRecord> geoidObject;
    if (FAILED(hr = ComponentObjectOf(geoid.record, geoidObject))) return hr;
    hr = zone->put_Geoid(geoidObject.Get());
  } else if (constantSeparation != 1e308) {
    ComPtr<IConstantSeparationGeoid> separation;
    if (FAILED(hr = CreateComponentRecordObject(u"Corvane.CoordinateSystemDatabase.ConstantSeparationGeoidRecord",
                                                IConstantSeparationGeoid::iid, separation.PutVoid())) ||
        FAILED(hr = separation->put_Separation(constantSeparation)))
      return hr;
    hr = zone->put_Geoid(separation.Get());
  } else {
    hr = zone->put_Geoid(nullptr);
  }
  if (FAILED(hr)) return hr;
  // The kind writes into the list taken from the zone, and the list is then put back. A kind that
  // does not override WriteProjectionParameters returns 0, which is success, and leaves the list
  // as it was.
  ComPtr<IParameterList> parameters;
  if (FAILED(hr = zone->get_Parameters(parameters.Put())) || FAILED(hr = WriteProjectionParameters(parameters.Get())) ||
      FAILED(hr = zone->put_Parameters(parameters.Get())))
    return hr;
  if (FAILED(hr = WriteGridSettings(*out, grid))) return hr;
  ComPtr<IAreaOfValidity> area;
  if (FAILED(hr = QueryInterfaceAs(*out, area.Put()))) return hr;
  if (FAILED(hr = area->put_SouthLatitude(southLatitude)) || FAILED(hr = area->put_NorthLatitude(northLatitude)) ||
      FAILED(hr = area->put_WestLongitude(westLongitude)) || FAILED(hr = area->put_EastLongitude(eastLongitude)) ||
      FAILED(hr = area->put_HasArea(Flag(hasArea))))
    return hr;
  // The grid values only where a grid page set them: other zones stay as they were stored.
  if (gridValuesSet) {
    ComPtr<IZoneGridValues> values;
    if (FAILED(hr = QueryInterfaceAs(*out, values.Put())) ||
        FAILED(hr = values->PutGridValues(VARIANT_TRUE, gridValues[0], gridValues[1], gridValues[2], gridValues[3])))
      return hr;
  }
  ComPtr<IZoneText> text;
  if (FAILED(hr = QueryInterfaceAs(*out, text.Put()))) return hr;
  return text->put_Text(ToBstr(shiftGridFileName).Get());
}

// Fields are assigned as they are read, so a failure midway leaves the record partly updated;
// callers should not use it after an error.
HRESULT tZoneRecord::ReadFromComponent(IUnknown* componentRecord, tKartlibDatabase* database) {
  HRESULT hr = tKartlibDatabaseRecord::ReadFromComponent(componentRecord, database);
  if (FAILED(hr)) return hr;
  ComPtr<IZoneRecord> zone;
  if (FAILED(hr = QueryInterfaceAs(componentRecord, zone.Put()))) return hr == E_NOINTERFACE ? E_POINTER : hr;
  ComPtr<IUnknown> object;
  if (FAILED(hr = zone->get_Datum(object.Put()))) return hr;
  // Only S_OK with an object and a database changes the datum; otherwise the present reference
  // stays. An object that is not found, or is found as another family, sets it to null.
  if (hr == S_OK && object && database) {
    tKartlibDatabaseRecord* found = nullptr;
    datum.record = SUCCEEDED(database->FindRecordByComponentKey(object.Get(), &found)) && found &&
                           found->GetFamily() == RecordFamily::kDatum
                       ? found
                       : nullptr;
  }
  if (FAILED(hr = zone->get_Geoid(object.Put()))) return hr;
  if (hr == S_OK && object) {
    ComPtr<IConstantSeparationGeoid> separation;
    // Both forms of geoid come through get_Geoid, so the interface tells them apart: an object
    // that offers IConstantSeparationGeoid is a plain number, and anything else is looked up as a
    // record.
    if (SUCCEEDED(QueryInterfaceAs(object.Get(), separation.Put()))) {
      geoid.record = nullptr;
      if (FAILED(hr = separation->get_Separation(&constantSeparation))) return hr;
    } else {
      // Cleared before the lookup, so a geoid the database does not know leaves the zone with
      // neither a geoid nor a separation.
      constantSeparation = 1e308;
      tKartlibDatabaseRecord* found = nullptr;
      geoid.record = database && SUCCEEDED(database->FindRecordByComponentKey(object.Get(), &found)) && found &&
                             found->GetFamily() == RecordFamily::kGeoid
                         ? found
                         : nullptr;
    }
  }
  if (FAILED(hr = ReadGridSettings(componentRecord, grid))) return hr;
  VARIANT_BOOL flag = VARIANT_FALSE;
  ComPtr<IAreaOfValidity> area;
  if (FAILED(hr = QueryInterfaceAs(componentRecord, area.Put()))) return hr;
  if (FAILED(hr = area->get_HasArea(&flag))) return hr;
  hasArea = flag == VARIANT_TRUE ? 1 : 0;
  if (FAILED(hr = area->get_NorthLatitude(&northLatitude)) || FAILED(hr = area->get_EastLongitude(&eastLongitude)) ||
      FAILED(hr = area->get_SouthLatitude(&southLatitude)) || FAILED(hr = area->get_WestLongitude(&westLongitude)))
    return hr;
  ComPtr<IZoneText> text;
  if (FAILED(hr = QueryInterfaceAs(componentRecord, text.Put()))) return hr;
  Bstr file;
  if (FAILED(hr = text->get_Text(file.Put()))) return hr;
  shiftGridFileName = tWString(file.View().data(), file.Length());
  // A component without grid values leaves them unset.
  ComPtr<IZoneGridValues> values;
  // These calls do not store their result in hr, so a component without this interface does not
  // fail the whole read.
  VARIANT_BOOL valuesSet = VARIANT_FALSE;
  if (SUCCEEDED(QueryInterfaceAs(componentRecord, values.Put())) &&
      SUCCEEDED(values->GetGridValues(&valuesSet, &gridValues[0], &gridValues[1], &gridValues[2], &gridValues[3])))
    gridValuesSet = valuesSet == VARIANT_TRUE ? 1 : 0;
  ComPtr<IParameterList> parameters;
  if (FAILED(hr = zone->get_Parameters(parameters.Put()))) return hr;
  return ReadProjectionParameters(parameters.Get());
}

// ---- checks ------------------------------------------------------------------------------------

RangeCheck CheckAreaOfValidity(double south, double north, double west, double east) {
  RangeCheck check;
  CheckValuesInRange(&south, 1, 0, -kHalfPi, kHalfPi, check);
  // South serves as the lower limit for north: south 0.5 with north 0.4 is out of range at
  // position 1.
  CheckValuesInRange(&north, 1, 1, south, kHalfPi, check);
  // West and east are not compared with each other, so an area across the 180° meridian, such as
  // west 3.0 and east -3.0, is accepted.
  CheckValuesInRange(&west, 1, 2, -kPi, kPi, check);
  CheckValuesInRange(&east, 1, 3, -kPi, kPi, check);
  return check;
}

RangeCheck CheckOriginAndFalseOrigin(double latitude, double longitude, double northing, double easting) {
  RangeCheck check;
  CheckValuesInRange(&latitude, 1, 0, -kHalfPi, kHalfPi, check);
  CheckValuesInRange(&longitude, 1, 1, -kPi, kPi, check);
  CheckValuesInRange(&northing, 1, 2, -20000000.0, 20000000.0, check);
  CheckValuesInRange(&easting, 1, 3, -30000000.0, 30000000.0, check);
  return check;
}

RangeCheck CheckTransverseMercatorParameters(double latitude, double longitude, double northing, double easting,
                                             double scale) {
  // The shared check uses positions 0 to 3, so the scale takes 4 and a reported position still
  // names one argument.
  RangeCheck check = CheckOriginAndFalseOrigin(latitude, longitude, northing, easting);
  CheckValuesInRange(&scale, 1, 4, 0.05, 1.95, check);
  return check;
}
