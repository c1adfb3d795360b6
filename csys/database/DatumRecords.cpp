#include "csys/database/DatumRecords.h"

#include "csys/database/KartlibDatabase.h"
#include "csys/geodetic/base/Stream.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/ComObject.h"

using marvek::com::ComPtr;
using marvek::csdb::IDatumRecord;
using marvek::csdb::IEllipsoidRecord;

tDatumConversionRecord::tDatumConversionRecord(tInputStream& stream) : tKartlibDatabaseRecord(stream) {
  if (stream.HasError()) return;
  uint8_t format = 0;
  stream.ReadByte(format);
  if (format != 0) {
    stream.SetError(1);
    return;
  }
  stream.ReadLong(isPreferredMethod);
  stream.ReadLong(ellipsoid.index);
}

void tDatumConversionRecord::Write(tOutputStream& stream) const {
  tKartlibDatabaseRecord::Write(stream);
  stream.WriteByte(0);
  stream.WriteLong(isPreferredMethod);
  stream.WriteLong(ellipsoid.index);
}

bool tDatumConversionRecord::IsEquivalent(const tKartlibDatabaseRecord& other, bool skipGridSettings, bool) const {
  const auto* datum = dynamic_cast<const tDatumConversionRecord*>(&other);
  if (!datum) return false;
  if (!skipGridSettings && isPreferredMethod != datum->isPreferredMethod) return false;
  return tKartlibDatabase::IsSameRecord(ellipsoid.record, datum->ellipsoid.record);
}

void tDatumConversionRecord::StoreReferenceIndexes(tKartlibDatabase& database) {
  database.StoreReferenceIndex(ellipsoid);
}

void tDatumConversionRecord::CollectReferencedRecords(tValueDynamicArray& out) const {
  if (!ellipsoid.record) return;
  out.Add(ellipsoid.record);
  ellipsoid.record->CollectReferencedRecords(out);
}

bool tDatumConversionRecord::IsSupportedAtVersion(double csibVersion) const {
  return tKartlibDatabaseRecord::IsSupportedAtVersion(csibVersion) &&
         (!ellipsoid.record || ellipsoid.record->IsSupportedAtVersion(csibVersion));
}

HRESULT tDatumConversionRecord::CreateComponentRecord(IUnknown** out) const {
  HRESULT hr = tKartlibDatabaseRecord::CreateComponentRecord(out);
  if (FAILED(hr)) return hr;
  ComPtr<IDatumRecord> datum;
  if (FAILED(hr = QueryInterfaceAs(*out, datum.Put()))) return hr;
  if (FAILED(hr = datum->put_PreferredMethod(isPreferredMethod ? VARIANT_TRUE : VARIANT_FALSE))) return hr;
  if (!ellipsoid.record) return hr;
  IUnknown* object = nullptr;
  hr = ellipsoid.record->CreateComponentRecord(&object);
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
  if (FAILED(hr = QueryInterfaceAs(componentRecord, datum.Put()))) return hr;
  VARIANT_BOOL preferred = VARIANT_FALSE;
  if (FAILED(hr = datum->get_PreferredMethod(&preferred))) return hr;
  isPreferredMethod = preferred == VARIANT_TRUE ? 1 : 0;
  ComPtr<IUnknown> object;
  if (FAILED(hr = datum->get_Ellipsoid(object.Put()))) return hr;
  ellipsoid = RecordReference();
  if (object && database) {
    tKartlibDatabaseRecord* found = nullptr;
    if (SUCCEEDED(database->FindRecordByComponentKey(object.Get(), &found)) && found &&
        found->GetFamily() == RecordFamily::kEllipsoid)
      ellipsoid.record = found;
  }
  return S_OK;
}
