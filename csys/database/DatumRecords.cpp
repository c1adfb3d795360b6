/*
 * Moves datum records between three forms: fields in memory, a byte stream and a component object
 * reached through COM interfaces. In a stream, the parts follow the class chain: common fields,
 * the datum part, then one part per derived class, each opened by its own format byte, so
 * constructors and `Write` must keep the same order. Component exchange starts in the shared datum
 * code, which handles the preferred flag and the ellipsoid, and then goes on through the kind's
 * own interface; the record without a transformation builds its object separately. Equivalence
 * tests and two range checks work on the fields in memory.
 */
#include "csys/database/DatumRecords.h"

#include <cmath>
#include <string_view>
#include <typeinfo>

#include "csys/database/ComponentAccess.h"
#include "csys/database/KartlibDatabase.h"
#include "csys/geodetic/base/Stream.h"
#include "csys/database/ComText.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/Automation.h"
#include "platform/com/ComObject.h"

using marvek::com::ComPtr;
using marvek::csdb::IDatumRecord;
using marvek::csdb::IEllipsoidRecord;
using marvek::csdb::IGridDatumRecord;
using marvek::csdb::IMolodenskyDatumRecord;
using marvek::csdb::IMultipleRegressionDatumRecord;
using marvek::csdb::ISevenParameterDatumRecord;

// Only the reference's index comes from the stream; `ellipsoid.record` stays null until the index
// is resolved. If the base constructor left the stream in error, `ReadFormat` returns false and
// the fields keep their defaults.
tDatumConversionRecord::tDatumConversionRecord(tInputStream& stream) : tKartlibDatabaseRecord(stream) {
  if (!ReadFormat(stream, 0)) return;
  stream.ReadLong(isPreferredMethod);
  stream.ReadLong(ellipsoid.index);
}

// The index is written as it stands, not worked out from `ellipsoid.record`.
// `StoreReferenceIndexes` or `ReferencesToIds` therefore has to bring it up to date before the
// write.
void tDatumConversionRecord::Write(tOutputStream& stream) const {
  tKartlibDatabaseRecord::Write(stream);
  stream.WriteByte(0);
  stream.WriteLong(isPreferredMethod);
  stream.WriteLong(ellipsoid.index);
}

// Compares just the part all datum kinds share, so the cast accepts any of them; the kinds that
// override this test the exact type first.
bool tDatumConversionRecord::IsEquivalent(const tKartlibDatabaseRecord& other, bool skipGridSettings, bool) const {
  const auto* datum = dynamic_cast<const tDatumConversionRecord*>(&other);
  if (!datum) return false;
  // The preferred flag counts as a grid setting: two records that differ in nothing else are
  // equivalent when `skipGridSettings` is true.
  if (!skipGridSettings && isPreferredMethod != datum->isPreferredMethod) return false;
  return tKartlibDatabase::IsSameRecord(ellipsoid.record, datum->ellipsoid.record);
}

void tDatumConversionRecord::StoreReferenceIndexes(tKartlibDatabase& database) {
  database.StoreReferenceIndex(ellipsoid);
}

// Depth first: the ellipsoid goes in before whatever it refers to. Nothing here filters
// duplicates, so two datums sharing an ellipsoid each add it to the same array.
void tDatumConversionRecord::CollectReferencedRecords(tValueDynamicArray& out) const {
  if (!ellipsoid.record) return;
  out.Add(ellipsoid.record);
  ellipsoid.record->CollectReferencedRecords(out);
}

// The ellipsoid can rule a datum out: a datum with minimum 1.0 is unsupported at a version its
// ellipsoid does not support. A datum without an ellipsoid is judged by its own minimum alone.
bool tDatumConversionRecord::IsSupportedAtVersion(double csibVersion) const {
  return tKartlibDatabaseRecord::IsSupportedAtVersion(csibVersion) &&
         (!ellipsoid.record || ellipsoid.record->IsSupportedAtVersion(csibVersion));
}

// The base call creates the object, and the later steps fill it through `*out`. After a failure in
// those steps `*out` stays set, so the caller has to release it even when the result is an error.
HRESULT tDatumConversionRecord::CreateComponentRecord(IUnknown** out) const {
  HRESULT hr = tKartlibDatabaseRecord::CreateComponentRecord(out);
  if (FAILED(hr)) return hr;
  ComPtr<IDatumRecord> datum;
  if (FAILED(hr = QueryInterfaceAs(*out, datum.Put()))) return hr;
  if (FAILED(hr = datum->put_PreferredMethod(isPreferredMethod ? VARIANT_TRUE : VARIANT_FALSE))) return hr;
  if (!ellipsoid.record) return hr;
  IUnknown* object = nullptr;
  hr = ellipsoid.record->CreateComponentRecord(&object);
  // Ownership is taken before the result is tested, because a failed creation may still hand over
  // an object that must be released.
  ComPtr<IUnknown> held = ComPtr<IUnknown>::Attach(object);
  if (FAILED(hr)) return hr;
  ComPtr<IEllipsoidRecord> ellipsoidObject;
  if (FAILED(hr = QueryInterfaceAs(held.Get(), ellipsoidObject.Put()))) return hr;
  return datum->put_Ellipsoid(ellipsoidObject.Get());
}

HRESULT tDatumConversionRecord::ReadFromComponent(IUnknown* componentRecord, tKartlibDatabase* database) {
  HRESULT hr = tKartlibDatabaseRecord::ReadFromComponent(componentRecord, database);
  if (FAILED(hr)) return hr;
  ComPtr<IDatumRecord> datum;
  // An object that is not a datum record is reported as `E_POINTER`; other failures pass through
  // unchanged.
  if (FAILED(hr = QueryInterfaceAs(componentRecord, datum.Put()))) return hr == E_NOINTERFACE ? E_POINTER : hr;
  VARIANT_BOOL preferred = VARIANT_FALSE;
  if (FAILED(hr = datum->get_PreferredMethod(&preferred))) return hr;
  isPreferredMethod = preferred == VARIANT_TRUE ? 1 : 0;
  ComPtr<IUnknown> object;
  if (FAILED(hr = datum->get_Ellipsoid(object.Put()))) return hr;
  // The old reference is dropped first. When there is no database, no match or a match of another
  // family, the datum ends up without an ellipsoid and the call still returns `S_OK`.
  ellipsoid = RecordReference();
  if (object && database) {
    tKartlibDatabaseRecord* found = nullptr;
    // The family test keeps a key that leads to some other kind of record from being stored as an
    // ellipsoid.
    if (SUCCEEDED(database->FindRecordByComponentKey(object.Get(), &found)) && found &&
        found->GetFamily() == RecordFamily::kEllipsoid)
      ellipsoid.record = found;
  }
  return S_OK;
}

// ---- the kinds ---------------------------------------------------------------------------------

using namespace record_com;

namespace {

using marvek::com::Bstr;

constexpr char16_t kProgIdPrefix[] = u"Corvane.CoordinateSystemDatabase.";

tWString ProgId(const char16_t* word) { return tWString(kProgIdPrefix) + tWString(word); }

// The order x, y, z is part of the stream format and has to match `WritePoint`.
void ReadPoint(tInputStream& stream, tPoint3D& point) {
  stream.ReadDouble(point.x);
  stream.ReadDouble(point.y);
  stream.ReadDouble(point.z);
}

void WritePoint(tOutputStream& stream, const tPoint3D& point) {
  stream.WriteDouble(point.x);
  stream.WriteDouble(point.y);
  stream.WriteDouble(point.z);
}



bool WithinTolerance(double a, double b) { return a != 1e308 && b != 1e308 && std::fabs(a - b) <= 1e-10; }

}  // namespace

// No transformation.

tNoDatumConversionRecord::tNoDatumConversionRecord(tInputStream& stream) : tDatumConversionRecord(stream) {
  // This kind has no data of its own, only the format byte. The result can be ignored because
  // nothing is read after it; a wrong byte remains as the stream's error.
  ReadFormat(stream, 0);
}

void tNoDatumConversionRecord::Write(tOutputStream& stream) const {
  tDatumConversionRecord::Write(stream);
  stream.WriteByte(0);
}

tWString tNoDatumConversionRecord::GetProgID() const { return ProgId(u"WGS84DatumRecord"); }

// Does not call the inherited version, which would write this record's names and ellipsoid into
// the object. `*out` is null unless the final query succeeds.
HRESULT tNoDatumConversionRecord::CreateComponentRecord(IUnknown** out) const {
  if (!out) return E_POINTER;
  *out = nullptr;
  const tWString progId = GetProgID();
  ComPtr<IDatumRecord> datum;
  HRESULT hr = CreateComponentRecordObject(std::u16string_view(progId.GetString(), progId.GetLength()),
                                           IDatumRecord::iid, datum.PutVoid());
  if (FAILED(hr)) return hr;
  // The datum's own ellipsoid; the component keeps WGS 84's, so a failure here changes nothing.
  ComPtr<IEllipsoidRecord> ellipsoidObject;
  if (SUCCEEDED(CreateComponentRecordObject(u"Corvane.CoordinateSystemDatabase.EllipsoidRecord", IEllipsoidRecord::iid,
                                            ellipsoidObject.PutVoid()))) {
    ellipsoidObject->put_Name(Bstr(u"World Geodetic System 1984").Get());
    // The two lengths are WGS 84's semi-major and semi-minor axes in metres.
    ellipsoidObject->Define(6378137.0, 2, 6356752.3142);
    datum->put_Ellipsoid(ellipsoidObject.Get());
  }
  // The query gives the caller a reference of its own; the one held by `datum` is released on
  // return.
  return QueryInterfaceAs(datum.Get(), reinterpret_cast<marvek::csdb::IDatabaseRecord**>(out));
}

// Molodensky.

tMolodenskyRecord::tMolodenskyRecord(tInputStream& stream) : tDatumConversionRecord(stream) {
  ReadMolodenskyPart(stream);
}

// Shared with the seven-parameter record, whose constructor reaches it through this class's
// constructor. If the format byte is refused, the direction stays 1 and the translation keeps its
// default.
void tMolodenskyRecord::ReadMolodenskyPart(tInputStream& stream) {
  if (!ReadFormat(stream, 0)) return;
  stream.ReadLong(fromWgs84);
  ReadPoint(stream, translation);
}

void tMolodenskyRecord::WriteMolodenskyPart(tOutputStream& stream) const {
  stream.WriteByte(0);
  stream.WriteLong(fromWgs84);
  WritePoint(stream, translation);
}

void tMolodenskyRecord::Write(tOutputStream& stream) const {
  tDatumConversionRecord::Write(stream);
  WriteMolodenskyPart(stream);
}

bool tMolodenskyRecord::IsEquivalent(const tKartlibDatabaseRecord& other, bool skipGridSettings, bool compareGeoid) const {
  // The exact type is compared because a seven-parameter record is also a `tMolodenskyRecord`; a
  // plain cast would let it match on its shifts alone.
  if (typeid(other) != typeid(*this) || !tDatumConversionRecord::IsEquivalent(other, skipGridSettings, compareGeoid))
    return false;
  const auto& m = static_cast<const tMolodenskyRecord&>(other);
  // The strict comparison takes the direction as stated. Shift (10, 20, 30) from WGS 84 and shift
  // (-10, -20, -30) towards it differ here, but are equal in the comparison below, where the first
  // is negated.
  if (!skipGridSettings) return fromWgs84 == m.fromWgs84 && translation == m.translation;
  // The same shift either way it is stated: from WGS 84 to the datum is the negated shift from
  // the datum to WGS 84 (as a block, read back, states it).
  const auto towardsWgs84 = [](const tMolodenskyRecord& r) {
    return r.fromWgs84 ? tPoint3D(-r.translation.x, -r.translation.y, -r.translation.z) : r.translation;
  };
  return towardsWgs84(*this) == towardsWgs84(m);
}

tWString tMolodenskyRecord::GetProgID() const { return ProgId(u"MolodenskyDatumRecord"); }

HRESULT tMolodenskyRecord::CreateComponentRecord(IUnknown** out) const {
  HRESULT hr = tDatumConversionRecord::CreateComponentRecord(out);
  if (FAILED(hr)) return hr;
  ComPtr<IMolodenskyDatumRecord> datum;
  if (FAILED(hr = QueryInterfaceAs(*out, datum.Put()))) return hr;
  if (FAILED(hr = datum->put_Direction(fromWgs84 ? VARIANT_TRUE : VARIANT_FALSE))) return hr;
  if (FAILED(hr = datum->put_ShiftX(translation.x))) return hr;
  if (FAILED(hr = datum->put_ShiftY(translation.y))) return hr;
  return datum->put_ShiftZ(translation.z);
}

HRESULT tMolodenskyRecord::ReadFromComponent(IUnknown* componentRecord, tKartlibDatabase* database) {
  HRESULT hr = tDatumConversionRecord::ReadFromComponent(componentRecord, database);
  if (FAILED(hr)) return hr;
  ComPtr<IMolodenskyDatumRecord> datum;
  if (FAILED(hr = KindInterface(componentRecord, datum))) return hr;
  LONG direction = 0;
  if (FAILED(hr = datum->get_Direction(&direction))) return hr;
  fromWgs84 = direction == 1 ? 1 : 0;
  // The getters write straight into the fields, so a failure on a later axis leaves the earlier
  // ones already replaced.
  if (FAILED(hr = datum->get_ShiftX(&translation.x))) return hr;
  if (FAILED(hr = datum->get_ShiftY(&translation.y))) return hr;
  return datum->get_ShiftZ(&translation.z);
}

// Seven parameters.

tSevenParameterRecord::tSevenParameterRecord(tInputStream& stream) : tMolodenskyRecord(stream) {
  // The Molodensky part has been read by now. If it failed, the stream is in error and nothing
  // more is read, leaving `scale` at 1.0.
  if (!ReadFormat(stream, 0)) return;
  ReadPoint(stream, rotation);
  stream.ReadDouble(scale);
}

void tSevenParameterRecord::Write(tOutputStream& stream) const {
  tMolodenskyRecord::Write(stream);
  stream.WriteByte(0);
  WritePoint(stream, rotation);
  stream.WriteDouble(scale);
}

bool tSevenParameterRecord::IsEquivalent(const tKartlibDatabaseRecord& other, bool skipGridSettings,
                                         bool compareGeoid) const {
  // Calls the datum version rather than the Molodensky one, whose `==` on the translation would
  // defeat the tolerance used below. `skipGridSettings` thus affects only the preferred flag.
  if (typeid(other) != typeid(*this) || !tDatumConversionRecord::IsEquivalent(other, skipGridSettings, compareGeoid))
    return false;
  const auto& s = static_cast<const tSevenParameterRecord&>(other);
  return WithinTolerance(translation.x, s.translation.x) && WithinTolerance(translation.y, s.translation.y) &&
         WithinTolerance(translation.z, s.translation.z) && WithinTolerance(rotation.x, s.rotation.x) &&
         WithinTolerance(rotation.y, s.rotation.y) && WithinTolerance(rotation.z, s.rotation.z) &&
         WithinTolerance(scale, s.scale);
}

tWString tSevenParameterRecord::GetProgID() const { return ProgId(u"SevenParameterDatumRecord"); }

HRESULT tSevenParameterRecord::CreateComponentRecord(IUnknown** out) const {
  // Passes over the Molodensky version: direction and shifts are written below through the
  // seven-parameter interface, together with rotations and scale.
  HRESULT hr = tDatumConversionRecord::CreateComponentRecord(out);
  if (FAILED(hr)) return hr;
  ComPtr<ISevenParameterDatumRecord> datum;
  if (FAILED(hr = QueryInterfaceAs(*out, datum.Put()))) return hr;
  if (FAILED(hr = datum->put_Direction(fromWgs84 ? VARIANT_TRUE : VARIANT_FALSE))) return hr;
  if (FAILED(hr = datum->put_ShiftX(translation.x))) return hr;
  if (FAILED(hr = datum->put_ShiftY(translation.y))) return hr;
  if (FAILED(hr = datum->put_ShiftZ(translation.z))) return hr;
  if (FAILED(hr = datum->put_RotationX(rotation.x))) return hr;
  if (FAILED(hr = datum->put_RotationY(rotation.y))) return hr;
  if (FAILED(hr = datum->put_RotationZ(rotation.z))) return hr;
  return datum->put_Scale(scale);
}

HRESULT tSevenParameterRecord::ReadFromComponent(IUnknown* componentRecord, tKartlibDatabase* database) {
  // As when writing, the Molodensky step is passed over and its fields are read through the
  // seven-parameter interface.
  HRESULT hr = tDatumConversionRecord::ReadFromComponent(componentRecord, database);
  if (FAILED(hr)) return hr;
  ComPtr<ISevenParameterDatumRecord> datum;
  if (FAILED(hr = KindInterface(componentRecord, datum))) return hr;
  LONG direction = 0;
  if (FAILED(hr = datum->get_Direction(&direction))) return hr;
  fromWgs84 = direction == 1 ? 1 : 0;
  if (FAILED(hr = datum->get_ShiftX(&translation.x))) return hr;
  if (FAILED(hr = datum->get_ShiftY(&translation.y))) return hr;
  if (FAILED(hr = datum->get_ShiftZ(&translation.z))) return hr;
  if (FAILED(hr = datum->get_RotationX(&rotation.x))) return hr;
  if (FAILED(hr = datum->get_RotationY(&rotation.y))) return hr;
  if (FAILED(hr = datum->get_RotationZ(&rotation.z))) return hr;
  return datum->get_Scale(&scale);
}

// Multiple regression.

tMultipleRegressionRecord::tMultipleRegressionRecord(tInputStream& stream) : tDatumConversionRecord(stream) {
  // The minimum version is not in the stream, so each constructor has to set it. Setting it before
  // the read keeps it right even when the read fails.
  minimumCsibVersion = 1.1;
  if (ReadFormat(stream, 0)) stream.ReadWString(parametersFileName);
}

void tMultipleRegressionRecord::Write(tOutputStream& stream) const {
  tDatumConversionRecord::Write(stream);
  stream.WriteByte(0);
  stream.WriteWString(parametersFileName);
}

bool tMultipleRegressionRecord::IsEquivalent(const tKartlibDatabaseRecord& other, bool skipGridSettings,
                                             bool compareGeoid) const {
  return typeid(other) == typeid(*this) && tDatumConversionRecord::IsEquivalent(other, skipGridSettings, compareGeoid) &&
         parametersFileName == static_cast<const tMultipleRegressionRecord&>(other).parametersFileName;
}

tWString tMultipleRegressionRecord::GetProgID() const { return ProgId(u"MultipleRegressionDatumRecord"); }

HRESULT tMultipleRegressionRecord::CreateComponentRecord(IUnknown** out) const {
  HRESULT hr = tDatumConversionRecord::CreateComponentRecord(out);
  if (FAILED(hr)) return hr;
  ComPtr<IMultipleRegressionDatumRecord> datum;
  if (FAILED(hr = QueryInterfaceAs(*out, datum.Put()))) return hr;
  // The temporary string lives until the end of this statement, which covers the call.
  return datum->put_ParametersFile(ToBstr(parametersFileName).Get());
}

HRESULT tMultipleRegressionRecord::ReadFromComponent(IUnknown* componentRecord, tKartlibDatabase* database) {
  HRESULT hr = tDatumConversionRecord::ReadFromComponent(componentRecord, database);
  if (FAILED(hr)) return hr;
  ComPtr<IMultipleRegressionDatumRecord> datum;
  if (FAILED(hr = KindInterface(componentRecord, datum))) return hr;
  Bstr file;
  if (FAILED(hr = datum->get_ParametersFile(file.Put()))) return hr;
  // Assigned only after the getter succeeded, so a failure keeps the previous file name.
  parametersFileName = FromBstr(file);
  return hr;
}

// Grids.

tDatumGridRecord::tDatumGridRecord(tInputStream& stream) : tDatumConversionRecord(stream) {
  // Set here for the case where the read stops early; a complete read sets it again through
  // `SetHeightGridFileName`.
  minimumCsibVersion = 1.1;
  // `ReadFormat` accepts a single format value, and this part has two, so its error test and its
  // stream error 1 are repeated by hand.
  if (stream.HasError()) return;
  uint8_t format = 0;
  stream.ReadByte(format);
  if (format > 1) {
    stream.SetError(1);
    return;
  }
  stream.ReadWString(latitudeGridFileName);
  stream.ReadWString(longitudeGridFileName);
  tWString height;
  // Format 0 has no height grid name. `height` then stays empty, which gives the same record as
  // format 1 with an empty name: no height grid and minimum version 1.1.
  if (format == 1) stream.ReadWString(height);
  SetHeightGridFileName(height);
}

void tDatumGridRecord::Write(tOutputStream& stream) const {
  tDatumConversionRecord::Write(stream);
  // Format 1 is written even without a height grid, so a record read from format 0 comes out as
  // format 1 with an empty third name.
  stream.WriteByte(1);
  stream.WriteWString(latitudeGridFileName);
  stream.WriteWString(longitudeGridFileName);
  stream.WriteWString(heightGridFileName);
}

// Name and minimum version have to change together. Assigning `heightGridFileName` directly would
// leave a record with a height grid at 1.1, and it would pass as supported at a version that is
// too low.
void tDatumGridRecord::SetHeightGridFileName(const tWString& name) {
  heightGridFileName = name;
  minimumCsibVersion = name.IsEmpty() ? 1.1 : 1.2;
}

bool tDatumGridRecord::IsEquivalent(const tKartlibDatabaseRecord& other, bool skipGridSettings, bool compareGeoid) const {
  if (typeid(other) != typeid(*this) || !tDatumConversionRecord::IsEquivalent(other, skipGridSettings, compareGeoid))
    return false;
  const auto& g = static_cast<const tDatumGridRecord&>(other);
  return latitudeGridFileName == g.latitudeGridFileName && longitudeGridFileName == g.longitudeGridFileName &&
         heightGridFileName == g.heightGridFileName;
}

tWString tDatumGridRecord::GetProgID() const { return ProgId(u"GridDatumRecord"); }

HRESULT tDatumGridRecord::CreateComponentRecord(IUnknown** out) const {
  HRESULT hr = tDatumConversionRecord::CreateComponentRecord(out);
  if (FAILED(hr)) return hr;
  ComPtr<IGridDatumRecord> datum;
  if (FAILED(hr = QueryInterfaceAs(*out, datum.Put()))) return hr;
  if (FAILED(hr = datum->put_LatitudeGrid(ToBstr(latitudeGridFileName).Get()))) return hr;
  if (FAILED(hr = datum->put_LongitudeGrid(ToBstr(longitudeGridFileName).Get()))) return hr;
  // Without a height grid, neither the flag nor the name is written, and the new object keeps its
  // own defaults for both.
  if (heightGridFileName.IsEmpty()) return hr;
  if (FAILED(hr = datum->put_UsesHeightGrid(VARIANT_TRUE))) return hr;
  return datum->put_HeightGrid(ToBstr(heightGridFileName).Get());
}

HRESULT tDatumGridRecord::ReadFromComponent(IUnknown* componentRecord, tKartlibDatabase* database) {
  HRESULT hr = tDatumConversionRecord::ReadFromComponent(componentRecord, database);
  if (FAILED(hr)) return hr;
  ComPtr<IGridDatumRecord> datum;
  if (FAILED(hr = KindInterface(componentRecord, datum))) return hr;
  Bstr file;
  if (FAILED(hr = datum->get_LatitudeGrid(file.Put()))) return hr;
  // `file` is used again for the next name, so its text is taken over before the following getter
  // runs.
  latitudeGridFileName = FromBstr(file);
  if (FAILED(hr = datum->get_LongitudeGrid(file.Put()))) return hr;
  longitudeGridFileName = FromBstr(file);
  VARIANT_BOOL uses = VARIANT_FALSE;
  if (FAILED(hr = datum->get_UsesHeightGrid(&uses))) return hr;
  // Stays empty when the component uses no height grid, so the call below also clears a name the
  // record held before and lowers its minimum version to 1.1.
  tWString height;
  if (uses == VARIANT_TRUE) {
    if (FAILED(hr = datum->get_HeightGrid(file.Put()))) return hr;
    height = FromBstr(file);
  }
  SetHeightGridFileName(height);
  return hr;
}

// Value checks.

RangeCheck CheckMolodensky(const tMolodenskyRecord& record) {
  RangeCheck check;
  const double shifts[] = {record.translation.x, record.translation.y, record.translation.z};
  // The bounds are in metres. The third argument numbers the values across both checks:
  // translations start at 0, rotations at 3, and the scale is 6.
  CheckValuesInRange(shifts, 3, 0, -5000.0, 5000.0, check);
  return check;
}

RangeCheck CheckSevenParameter(const tSevenParameterRecord& record) {
  // A seven-parameter record is also a Molodensky record, so its shifts are checked there first,
  // and the same `check` then gathers the rest.
  RangeCheck check = CheckMolodensky(record);
  const double rotations[] = {record.rotation.x, record.rotation.y, record.rotation.z};
  constexpr double kTwoPi = 6.283185307179586;
  CheckValuesInRange(rotations, 3, 3, -kTwoPi, kTwoPi, check);
  // The scale is a plain factor around 1, not a difference in parts per million: one part per
  // million more is 1.000001, which is in range, while 1.3 is not.
  CheckValuesInRange(&record.scale, 1, 6, 0.75, 1.25, check);
  return check;
}
