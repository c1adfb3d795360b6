/*
 * Moves geoid records between memory, the byte stream and the component object, and checks the
 * numbers of a calibrated plane. The stream form is layered: a class lets its base read or write
 * first, then adds a format byte of its own and its fields. Component transfer starts in the base
 * as well, then uses the interface of the kind and stops at the first failure. The no-geoid record
 * is the exception, since it has no component object to fill.
 */
#include "csys/database/GeoidRecords.h"

#include <string_view>
#include <typeinfo>

#include "csys/database/KartlibDatabase.h"
#include "csys/geodetic/base/Stream.h"
#include "csys/database/ComText.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/Automation.h"
#include "platform/com/ComObject.h"

using namespace record_com;

tGeoidConversionRecord::tGeoidConversionRecord(tInputStream& stream) : tKartlibDatabaseRecord(stream) {
  ReadFormat(stream, 0);
}

void tGeoidConversionRecord::Write(tOutputStream& stream) const {
  tKartlibDatabaseRecord::Write(stream);
  stream.WriteByte(0);
}

tNoGeoidConversionRecord::tNoGeoidConversionRecord(tInputStream& stream) : tGeoidConversionRecord(stream) {
  // The second geoid format byte; the base constructor has already read the first. Write puts them
  // out in the same order.
  ReadFormat(stream, 0);
}

void tNoGeoidConversionRecord::Write(tOutputStream& stream) const {
  tGeoidConversionRecord::Write(stream);
  stream.WriteByte(0);
}

bool tNoGeoidConversionRecord::IsEquivalent(const tKartlibDatabaseRecord& other, bool, bool) const {
  // There is no data to compare, so the type decides alone. Unlike the typeid tests below, this
  // would also accept a derived class.
  return dynamic_cast<const tNoGeoidConversionRecord*>(&other) != nullptr;
}

HRESULT tNoGeoidConversionRecord::CreateComponentRecord(IUnknown** out) const {
  // Success with a null object: a caller that tests the HRESULT alone must still look at the
  // pointer before using it.
  if (out) *out = nullptr;
  return 0;
}

tKartlibDatabaseRecord* NoGeoidRecord() {
  // Made on first use and kept until the program ends, so it must never be deleted or put in an
  // owning array. It can be recognised by its address, as CreateCSEFile does.
  static tNoGeoidConversionRecord record;
  return &record;
}

// ---- grid and site-calibrated geoids -----------------------------------------------------------

namespace {

using marvek::com::Bstr;
using marvek::com::ComPtr;



}  // namespace

tGeoidGridRecord::tGeoidGridRecord(tInputStream& stream) : tGeoidConversionRecord(stream) {
  if (stream.HasError()) return;
  ReadFormat(stream, 0);
  // Read only when the format byte was accepted; otherwise the name stays empty.
  if (!stream.HasError()) stream.ReadWString(gridFileName);
}

void tGeoidGridRecord::Write(tOutputStream& stream) const {
  tGeoidConversionRecord::Write(stream);
  stream.WriteByte(0);
  stream.WriteWString(gridFileName);
}

bool tGeoidGridRecord::IsEquivalent(const tKartlibDatabaseRecord& other, bool, bool) const {
  return typeid(other) == typeid(*this) && gridFileName == static_cast<const tGeoidGridRecord&>(other).gridFileName;
}

tWString tGeoidGridRecord::GetProgID() const { return tWString(u"Corvane.CoordinateSystemDatabase.GridGeoidRecord"); }

HRESULT tGeoidGridRecord::CreateComponentRecord(IUnknown** out) const {
  HRESULT hr = tGeoidConversionRecord::CreateComponentRecord(out);
  if (FAILED(hr)) return hr;
  ComPtr<marvek::csdb::IGridGeoidRecord> geoid;
  if (FAILED(hr = QueryInterfaceAs(*out, geoid.Put()))) return hr;
  return geoid->put_GridFile(ToBstr(gridFileName).Get());
}

HRESULT tGeoidGridRecord::ReadFromComponent(IUnknown* componentRecord, tKartlibDatabase* database) {
  HRESULT hr = tGeoidConversionRecord::ReadFromComponent(componentRecord, database);
  if (FAILED(hr)) return hr;
  ComPtr<marvek::csdb::IGridGeoidRecord> geoid;
  if (FAILED(hr = KindInterface(componentRecord, geoid))) return hr;
  Bstr file;
  if (FAILED(hr = geoid->get_GridFile(file.Put()))) return hr;
  // Replaced only after the component has answered, so a failed call leaves the old name in place.
  gridFileName = tWString(file.View().data(), file.Length());
  return hr;
}

tSiteCalibrationGeoidRecord::tSiteCalibrationGeoidRecord(tInputStream& stream) : tGeoidConversionRecord(stream) {
  if (stream.HasError()) return;
  ReadFormat(stream, 0);
  if (stream.HasError()) return;
  // The seven doubles carry no tags. Their order must match the list in Write, or fields would
  // change places without an error.
  stream.ReadDouble(origin.x);
  stream.ReadDouble(origin.y);
  stream.ReadDouble(origin.z);
  stream.ReadDouble(translationZ);
  stream.ReadDouble(rotationX);
  stream.ReadDouble(rotationY);
  stream.ReadDouble(scale);
}

void tSiteCalibrationGeoidRecord::Write(tOutputStream& stream) const {
  tGeoidConversionRecord::Write(stream);
  stream.WriteByte(0);
  for (double value : {origin.x, origin.y, origin.z, translationZ, rotationX, rotationY, scale}) stream.WriteDouble(value);
}

bool tSiteCalibrationGeoidRecord::IsEquivalent(const tKartlibDatabaseRecord& other, bool, bool) const {
  if (typeid(other) != typeid(*this)) return false;
  const auto& g = static_cast<const tSiteCalibrationGeoidRecord&>(other);
  // Exact comparison of the numbers; names are left out, so two differently named records of one
  // plane are equivalent.
  return origin == g.origin && translationZ == g.translationZ && rotationX == g.rotationX &&
         rotationY == g.rotationY && scale == g.scale;
}

tWString tSiteCalibrationGeoidRecord::GetProgID() const {
  return tWString(u"Corvane.CoordinateSystemDatabase.SiteCalibratedGeoidRecord");
}

HRESULT tSiteCalibrationGeoidRecord::CreateComponentRecord(IUnknown** out) const {
  HRESULT hr = tGeoidConversionRecord::CreateComponentRecord(out);
  if (FAILED(hr)) return hr;
  ComPtr<marvek::csdb::ISiteCalibratedGeoidRecord> geoid;
  if (FAILED(hr = QueryInterfaceAs(*out, geoid.Put()))) return hr;
  if (FAILED(hr = geoid->put_OriginX(origin.x))) return hr;
  if (FAILED(hr = geoid->put_OriginY(origin.y))) return hr;
  if (FAILED(hr = geoid->put_OriginZ(origin.z))) return hr;
  if (FAILED(hr = geoid->put_RotationX(rotationX))) return hr;
  if (FAILED(hr = geoid->put_RotationY(rotationY))) return hr;
  if (FAILED(hr = geoid->put_Scale(scale))) return hr;
  return geoid->put_TranslationZ(translationZ);
}

HRESULT tSiteCalibrationGeoidRecord::ReadFromComponent(IUnknown* componentRecord, tKartlibDatabase* database) {
  HRESULT hr = tGeoidConversionRecord::ReadFromComponent(componentRecord, database);
  if (FAILED(hr)) return hr;
  ComPtr<marvek::csdb::ISiteCalibratedGeoidRecord> geoid;
  if (FAILED(hr = KindInterface(componentRecord, geoid))) return hr;
  // The getters write straight into the record, so a failure midway leaves earlier fields new and
  // later ones as they were.
  if (FAILED(hr = geoid->get_OriginX(&origin.x))) return hr;
  if (FAILED(hr = geoid->get_OriginY(&origin.y))) return hr;
  if (FAILED(hr = geoid->get_OriginZ(&origin.z))) return hr;
  if (FAILED(hr = geoid->get_RotationX(&rotationX))) return hr;
  if (FAILED(hr = geoid->get_RotationY(&rotationY))) return hr;
  if (FAILED(hr = geoid->get_TranslationZ(&translationZ))) return hr;
  return geoid->get_Scale(&scale);
}

RangeCheck CheckSiteCalibrationGeoid(const tSiteCalibrationGeoidRecord& record) {
  RangeCheck check;
  const double originValues[] = {record.origin.x, record.origin.y, record.origin.z};
  constexpr double kTwoPi = 6.283185307179586;
  // CheckValuesInRange takes a pointer and a count, so the two tilts are laid side by side first.
  const double tilts[] = {record.rotationX, record.rotationY};
  // The third argument is the place of the run's first value in stream order: origin 0 to 2,
  // translation 3, tilts 4 and 5, scale 6. A translation, tilt or scale never set is 1e308 and so
  // lies outside its range.
  CheckValuesInRange(originValues, 3, 0, -6500000.0, 6500000.0, check);
  CheckValuesInRange(&record.translationZ, 1, 3, -1000.0, 1000.0, check);
  CheckValuesInRange(tilts, 2, 4, -kTwoPi, kTwoPi, check);
  CheckValuesInRange(&record.scale, 1, 6, 0.75, 1.25, check);
  return check;
}
