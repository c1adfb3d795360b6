/*
 * Carries ellipsoids and zone groups between the record in memory, the byte stream and the
 * component object. An ellipsoid keeps a defining kind and value beside its inverse flattening;
 * the pair is what the component is given, and EllipsoidSemiMinorAxis turns it into the semi-minor
 * axis. Write and the stream constructor of a class must agree on order and format byte, and both
 * begin with the common record part.
 */
#include "csys/database/EllipsoidRecord.h"

#include <cmath>
#include <typeinfo>

#include "csys/geodetic/base/Stream.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/ComObject.h"

using marvek::com::ComPtr;
using marvek::csdb::IEllipsoidRecord;

// ---- ellipsoid ---------------------------------------------------------------------------------

tEllipsoidRecord::tEllipsoidRecord(const tWString& name, const tString& exportName, bool isSystem, int32_t systemId,
                                   double semiMajorAxis_, double inverseFlattening_)
    : tKartlibDatabaseRecord(name, exportName, isSystem, systemId), semiMajorAxis(semiMajorAxis_) {
  SetInverseFlattening(inverseFlattening_);
}

tEllipsoidRecord::tEllipsoidRecord(tInputStream& stream) : tKartlibDatabaseRecord(stream) {
  if (stream.HasError()) return;
  uint8_t format = 0;
  stream.ReadByte(format);
  // Formats 0 and 1 are known. A higher one sets error 1 and leaves the axis and both values at
  // their 1e308 defaults.
  if (format >= 2) {
    stream.SetError(1);
    return;
  }
  stream.ReadDouble(semiMajorAxis);
  stream.ReadDouble(inverseFlattening);
  // Format 0 ends after two doubles, so the definition is rebuilt as kind 1; reading on would
  // consume bytes of whatever follows the record.
  if (format == 0) {
    definitionKind = 1;
    definitionValue = inverseFlattening;
    return;
  }
  stream.ReadByte(definitionKind);
  stream.ReadDouble(definitionValue);
}

void tEllipsoidRecord::Write(tOutputStream& stream) const {
  tKartlibDatabaseRecord::Write(stream);
  // Tells the reader that kind and value follow. Another field layout needs a new number here and
  // a branch in the stream constructor.
  stream.WriteByte(1);
  stream.WriteDouble(semiMajorAxis);
  stream.WriteDouble(inverseFlattening);
  stream.WriteByte(definitionKind);
  stream.WriteDouble(definitionValue);
}

void tEllipsoidRecord::SetInverseFlattening(double value) {
  definitionKind = 1;
  inverseFlattening = value;
  definitionValue = value;
}

bool tEllipsoidRecord::IsEquivalent(const tKartlibDatabaseRecord& other, bool, bool) const {
  if (typeid(other) != typeid(*this)) return false;
  const auto& e = static_cast<const tEllipsoidRecord&>(other);
  // Exact comparison, names left out. The kind counts too: value 4 as kind 1 and value 0.25 as
  // kind 4 give the same shape but are not equivalent.
  return semiMajorAxis == e.semiMajorAxis && inverseFlattening == e.inverseFlattening &&
         definitionKind == e.definitionKind && definitionValue == e.definitionValue;
}

tWString tEllipsoidRecord::GetProgID() const { return tWString(u"Corvane.CoordinateSystemDatabase.EllipsoidRecord"); }

HRESULT tEllipsoidRecord::CreateComponentRecord(IUnknown** out) const {
  HRESULT hr = tKartlibDatabaseRecord::CreateComponentRecord(out);
  if (FAILED(hr)) return hr;
  ComPtr<IEllipsoidRecord> ellipsoid;
  if (FAILED(hr = QueryInterfaceAs(*out, ellipsoid.Put()))) return hr;
  return ellipsoid->Define(semiMajorAxis, definitionKind, definitionValue);
}

HRESULT tEllipsoidRecord::ReadFromComponent(IUnknown* componentRecord, tKartlibDatabase* database) {
  const HRESULT base = tKartlibDatabaseRecord::ReadFromComponent(componentRecord, database);
  ComPtr<IEllipsoidRecord> ellipsoid;
  HRESULT hr = QueryInterfaceAs(componentRecord, ellipsoid.Put());
  // A failed interface query is answered ahead of a failure of the common part; a missing
  // interface becomes E_POINTER if the common part was read.
  if (FAILED(hr)) return hr == E_NOINTERFACE && SUCCEEDED(base) ? E_POINTER : hr;
  if (FAILED(base)) return base;
  if (FAILED(hr = ellipsoid->get_SemiMajorAxis(&semiMajorAxis))) return hr;
  if (FAILED(hr = ellipsoid->get_InverseFlatteningValue(&inverseFlattening))) return hr;
  // The result for a component without the definition interface: the query below then returns the
  // success still in hr, and the record stays kind 1.
  definitionKind = 1;
  definitionValue = inverseFlattening;
  ComPtr<IEllipsoidRecord> definition;
  if (FAILED(componentRecord->QueryInterface(marvek::csdb::kEllipsoidDefinitionIid, definition.PutVoid()))) return hr;
  LONG kind = 0;
  if (FAILED(hr = definition->get_DefinitionKind(&kind))) return hr;
  definitionKind = static_cast<uint8_t>(kind);
  switch (kind) {
    case 1: hr = definition->get_InverseFlatteningValue(&definitionValue); break;
    case 2: hr = definition->get_SemiMinorAxis(&definitionValue); break;
    case 3: hr = definition->get_InverseFlattening(&definitionValue); break;
    case 4: hr = definition->get_Flattening(&definitionValue); break;
    case 5: hr = definition->get_EccentricitySquared(&definitionValue); break;
    case 6: hr = definition->get_Eccentricity(&definitionValue); break;
    case 7: hr = definition->get_SecondEccentricitySquared(&definitionValue); break;
    // An unknown kind, say 9, is kept with the inverse flattening as its value;
    // EllipsoidSemiMinorAxis then answers 1e308.
    default: break;
  }
  return hr;
}

// ---- zone group --------------------------------------------------------------------------------

tZoneGroupRecord::tZoneGroupRecord(tInputStream& stream) : tKartlibDatabaseRecord(stream) {
  if (!ReadFormat(stream, 0)) return;
  parameters.Read(stream);
}

void tZoneGroupRecord::Write(tOutputStream& stream) const {
  tKartlibDatabaseRecord::Write(stream);
  stream.WriteByte(0);
  parameters.Write(stream);
}

bool tZoneGroupRecord::IsEquivalent(const tKartlibDatabaseRecord& other, bool skipGridSettings, bool) const {
  if (typeid(other) != typeid(*this)) return false;
  return skipGridSettings || parameters == static_cast<const tZoneGroupRecord&>(other).parameters;
}

tWString tZoneGroupRecord::GetProgID() const { return tWString(u"Corvane.CoordinateSystemDatabase.ZoneGroupRecord"); }

double EllipsoidSemiMinorAxis(const tEllipsoidRecord& e) {
  const double a = e.semiMajorAxis, second = e.definitionValue;
  double f = 0.0;
  switch (e.definitionKind) {
    case 1:
    case 3:
      // Zero means a sphere, f = 0, and must not reach the division. A value of 4 gives f = 0.25
      // and an answer of 0.75 a.
      f = second == 0 ? 0.0 : 1 / second;
      break;
    case 2:
      return second;
    case 4:
      f = second;
      break;
    case 5:
    case 6: {
      const double e2 = e.definitionKind == 5 ? second : second * second;
      f = 1 - std::sqrt(1 - e2);
      break;
    }
    case 7: {
      // Second eccentricity squared to first: 0.5625 / 1.5625 = 0.36, so f = 1 - 0.8 = 0.2 and the
      // answer is 0.8 a.
      const double e2 = second / (1 + second);
      f = 1 - std::sqrt(1 - e2);
      break;
    }
    default:
      return 1e308;
  }
  return a * (1 - f);
}
