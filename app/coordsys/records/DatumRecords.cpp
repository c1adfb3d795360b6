// Datum, ellipsoid and geoid of CCorvaneProjectionRecord.

#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/records/CorvaneProjectionRecord.h"
#include "app/coordsys/records/RecordCalls.h"

using marvek::com::Bstr;
using marvek::com::ComPtr;
using namespace marvek::csdb;
using marvek::coordsys::MakeBstr;
using marvek::coordsys::ReadRecordName;
using marvek::coordsys::TextOf;

namespace {

// Reads and replaces the datum, ellipsoid and geoid hanging on a zone or zone-based site record.
// Two resolvers, GetDatumReference and GetGeoidReference, decide whether the site or its zone
// carries the object, and the datum and geoid accessors go through them. Readers fetch the object,
// ask it for the interface of the wanted kind and copy values out. Builders fill a fresh component
// object completely and attach it as the last step, so a failed setter leaves the record with what
// it had. An ellipsoid belongs to a datum, so the datum has to be in place before CreateEllipsoid
// is called.
constexpr char16_t kDefaultEllipsoidName[] = u"DC File Ellipse";

// Both bits of 0x2001 must be present. A plain non-zero test would also accept datum codes: 0x203
// & 0x2001 is 0x0001, which is not 0x2001, so 0x203 is rejected here.
bool IsSiteCode(long code) { return (code & kZoneBasedSiteCode) == kZoneBasedSiteCode; }

// The datum of the record (asked for `Interface`).
template <class Interface>
HRESULT DatumAs(const CCorvaneProjectionRecord& record, ComPtr<Interface>& datum) {
  ComPtr<IUnknown> object;
  if (HRESULT hr = record.GetDatum(object.Put()); FAILED(hr)) return hr;
  // GetDatum reports a missing datum as success with null. Here that becomes E_FAIL, so callers of
  // this helper may use the pointer whenever the result is a success.
  if (!object) return E_FAIL;
  return QueryInterfaceAs(object.Get(), datum.Put());
}

// Counterpart of DatumAs for the geoid: no geoid gives E_FAIL, and so does any failure to reach
// one. A geoid of another kind fails in the interface query.
template <class Interface>
HRESULT GeoidAs(const CCorvaneProjectionRecord& record, ComPtr<Interface>& geoid) {
  ComPtr<IUnknown> object;
  if (HRESULT hr = record.GetGeoid(object.Put()); FAILED(hr)) return hr;
  if (!object) return E_FAIL;
  return QueryInterfaceAs(object.Get(), geoid.Put());
}

// Puts a new datum on the record and releases it.
HRESULT PutDatum(const CCorvaneProjectionRecord& record, IUnknown* datum) {
  // The target is resolved at the moment of writing. A site that already has its own datum gets
  // the new one itself; a site without one passes the write on to its zone, which changes the
  // datum of that zone.
  ComPtr<IGeodeticReference> reference;
  if (HRESULT hr = record.GetDatumReference(reference.Put()); FAILED(hr)) return hr;
  return reference->put_Datum(datum);
}

}  // namespace

HRESULT CCorvaneProjectionRecord::GetDatumReference(IGeodeticReference** reference) const {
  if (!reference) return E_POINTER;
  *reference = nullptr;
  // The type code picks the branch. Zone codes such as 0x80E contain the bit 0x800, while the site
  // code 0x2001 and the datum codes 0x201 to 0x205 do not, so the zone test can come first without
  // catching either.
  long code = 0;
  if (HRESULT hr = GetTypeCode(code); FAILED(hr)) return hr;
  if (code & 0x800) return QueryInterfaceAs(m_record.Get(), reference);
  if (!IsSiteCode(code)) return E_FAIL;
  ComPtr<IZoneBasedSiteRecord> site;
  if (HRESULT hr = QueryInterfaceAs(m_record.Get(), site.Put()); FAILED(hr)) return hr;
  // The site's own datum takes precedence. Its presence is the only sign of an override, as no
  // flag is consulted, unlike for the geoid.
  ComPtr<IUnknown> own;
  if (HRESULT hr = site->get_Datum(own.Put()); FAILED(hr)) return hr;
  if (own) return QueryInterfaceAs(m_record.Get(), reference);
  ComPtr<IUnknown> zone;
  if (HRESULT hr = site->get_Zone(zone.Put()); FAILED(hr)) return hr;
  // A site with neither a datum nor a zone has nowhere to keep one, so this is a failure and not
  // the "no datum" success of GetDatum.
  if (!zone) return E_FAIL;
  return QueryInterfaceAs(zone.Get(), reference);
}

// Differs from GetDatumReference in how a site is resolved: a stored flag decides, not the
// presence of an object. A site whose flag is off is returned even when it has no geoid, so its
// zone's geoid is not used as a fallback.
HRESULT CCorvaneProjectionRecord::GetGeoidReference(IGeodeticReference** reference) const {
  if (!reference) return E_POINTER;
  *reference = nullptr;
  long code = 0;
  if (HRESULT hr = GetTypeCode(code); FAILED(hr)) return hr;
  if (code & 0x800) return QueryInterfaceAs(m_record.Get(), reference);
  if (!IsSiteCode(code)) return E_FAIL;
  ComPtr<IZoneBasedSiteRecord> site;
  if (HRESULT hr = QueryInterfaceAs(m_record.Get(), site.Put()); FAILED(hr)) return hr;
  // Any value other than VARIANT_FALSE counts as following the zone. In that case a geoid written
  // through this reference lands on the zone, not on the site.
  VARIANT_BOOL follows = VARIANT_FALSE;
  if (HRESULT hr = site->get_GeoidFollowsZone(&follows); FAILED(hr)) return hr;
  if (follows == VARIANT_FALSE) return QueryInterfaceAs(m_record.Get(), reference);
  ComPtr<IUnknown> zone;
  if (HRESULT hr = site->get_Zone(zone.Put()); FAILED(hr)) return hr;
  if (!zone) return E_FAIL;
  return QueryInterfaceAs(zone.Get(), reference);
}

HRESULT CCorvaneProjectionRecord::GetDatum(IUnknown** datum) const {
  if (!datum) return E_POINTER;
  *datum = nullptr;
  ComPtr<IGeodeticReference> reference;
  if (HRESULT hr = GetDatumReference(reference.Put()); FAILED(hr)) return hr;
  HRESULT hr = reference->get_Datum(datum);
  // Folds every success code, S_FALSE included, into S_OK. Callers must therefore test the
  // returned pointer to learn whether a datum exists.
  return SUCCEEDED(hr) ? S_OK : hr;
}

HRESULT CCorvaneProjectionRecord::GetGeoid(IUnknown** geoid) const {
  if (!geoid) return E_POINTER;
  *geoid = nullptr;
  ComPtr<IGeodeticReference> reference;
  if (HRESULT hr = GetGeoidReference(reference.Put()); FAILED(hr)) return hr;
  HRESULT hr = reference->get_Geoid(geoid);
  return SUCCEEDED(hr) ? S_OK : hr;
}

HRESULT CCorvaneProjectionRecord::SetGeoidObject(IUnknown* geoid) {
  // The interface query comes before the reference is resolved, so an object that is no geoid is
  // refused with the record unchanged. For a null argument the pointer stays empty and null is
  // what gets written.
  ComPtr<IGeoidRecord> record;
  if (geoid)
    if (HRESULT hr = QueryInterfaceAs(geoid, record.Put()); FAILED(hr)) return hr;
  ComPtr<IGeodeticReference> reference;
  if (HRESULT hr = GetGeoidReference(reference.Put()); FAILED(hr)) return hr;
  return reference->put_Geoid(record.Get());
}

bool CCorvaneProjectionRecord::HasDatum() const {
  ComPtr<IUnknown> datum;
  // A failure to reach the datum counts as having none, so false does not tell an empty handle
  // from a record without a datum.
  return SUCCEEDED(GetDatum(datum.Put())) && datum;
}

bool CCorvaneProjectionRecord::HasGeoid() const {
  ComPtr<IUnknown> geoid;
  return SUCCEEDED(GetGeoid(geoid.Put())) && geoid;
}

HRESULT CCorvaneProjectionRecord::GetDatumKind(long& code) const {
  code = 0;
  ComPtr<IDatabaseRecord> datum;
  // Without a datum this returns E_FAIL with code 0, since DatumAs turns the missing object into a
  // failure.
  if (HRESULT hr = DatumAs(*this, datum); FAILED(hr)) return hr;
  LONG value = 0;
  HRESULT hr = datum->get_Type(&value);
  if (SUCCEEDED(hr)) code = value;
  return hr;
}

HRESULT CCorvaneProjectionRecord::GetDatumName(CString& name) const {
  name.Empty();
  ComPtr<IUnknown> datum;
  if (HRESULT hr = GetDatum(datum.Put()); FAILED(hr)) return hr;
  return ReadRecordName(datum.Get(), name);
}

HRESULT CCorvaneProjectionRecord::GetEllipsoidName(CString& name) const {
  name.Empty();
  ComPtr<IDatumRecord> datum;
  if (HRESULT hr = DatumAs(*this, datum); FAILED(hr)) return hr;
  ComPtr<IUnknown> ellipsoid;
  // The ellipsoid is reached only through the datum, so a record without a datum fails one step
  // earlier with the name left empty.
  if (HRESULT hr = datum->get_Ellipsoid(ellipsoid.Put()); FAILED(hr)) return hr;
  return ReadRecordName(ellipsoid.Get(), name);
}

HRESULT CCorvaneProjectionRecord::GetGeoidName(CString& name) const {
  name.Empty();
  ComPtr<IUnknown> geoid;
  if (HRESULT hr = GetGeoid(geoid.Put()); FAILED(hr)) return hr;
  return ReadRecordName(geoid.Get(), name);
}

HRESULT CCorvaneProjectionRecord::GetGeoidFileName(CString& file) const {
  file.Empty();
  // Only a geoid offering the grid interface has a file name; for any other the query fails and
  // the text stays empty.
  ComPtr<IGridGeoidRecord> geoid;
  if (HRESULT hr = GeoidAs(*this, geoid); FAILED(hr)) return hr;
  Bstr text;
  HRESULT hr = geoid->get_GridFile(text.Put());
  if (SUCCEEDED(hr)) file = TextOf(text);
  return hr;
}

// The outputs are not preset, so after a failure some may hold new values and others the caller's
// old ones. Use them only when the result is a success.
HRESULT CCorvaneProjectionRecord::GetMolodenskyShifts(double& dx, double& dy, double& dz) const {
  ComPtr<IMolodenskyDatumRecord> datum;
  if (HRESULT hr = DatumAs(*this, datum); FAILED(hr)) return hr;
  if (HRESULT hr = datum->get_ShiftX(&dx); FAILED(hr)) return hr;
  if (HRESULT hr = datum->get_ShiftY(&dy); FAILED(hr)) return hr;
  if (HRESULT hr = datum->get_ShiftZ(&dz); FAILED(hr)) return hr;
  LONG direction = 1;
  HRESULT hr = datum->get_Direction(&direction);
  // Negating turns shifts stored for the opposite direction into the direction callers expect: a
  // stored 10, -20, 30 with flag 0 reads as -10, 20, -30. If the flag itself cannot be read, the
  // shifts stay as stored and the failure is returned.
  if (SUCCEEDED(hr) && direction == 0) {
    dx = -dx;
    dy = -dy;
    dz = -dz;
  }
  return hr;
}

HRESULT CCorvaneProjectionRecord::CreateMolodenskyDatum(const CString& name, double dx, double dy, double dz,
                                                        long direction) {
  if (!m_record) return E_FAIL;
  ComPtr<IMolodenskyDatumRecord> datum;
  if (HRESULT hr = marvek::coordsys::CreateDatabaseObject(u"MolodenskyDatumRecord", datum); FAILED(hr)) return hr;
  if (HRESULT hr = datum->put_Name(MakeBstr(name.view()).Get()); FAILED(hr)) return hr;
  if (HRESULT hr = datum->put_ShiftX(dx); FAILED(hr)) return hr;
  if (HRESULT hr = datum->put_ShiftY(dy); FAILED(hr)) return hr;
  if (HRESULT hr = datum->put_ShiftZ(dz); FAILED(hr)) return hr;
  if (HRESULT hr = datum->put_Direction(direction); FAILED(hr)) return hr;
  return PutDatum(*this, datum.Get());
}

HRESULT CCorvaneProjectionRecord::GetSevenParameters(double& tx, double& ty, double& tz, double& rx, double& ry,
                                                     double& rz, double& scale) const {
  ComPtr<ISevenParameterDatumRecord> datum;
  if (HRESULT hr = DatumAs(*this, datum); FAILED(hr)) return hr;
  // The flag is read first here, so a datum whose direction is unknown fails before any output is
  // touched.
  LONG direction = 1;
  if (HRESULT hr = datum->get_Direction(&direction); FAILED(hr)) return hr;
  if (HRESULT hr = datum->get_RotationX(&rx); FAILED(hr)) return hr;
  if (HRESULT hr = datum->get_RotationY(&ry); FAILED(hr)) return hr;
  if (HRESULT hr = datum->get_RotationZ(&rz); FAILED(hr)) return hr;
  if (HRESULT hr = datum->get_ShiftX(&tx); FAILED(hr)) return hr;
  if (HRESULT hr = datum->get_ShiftY(&ty); FAILED(hr)) return hr;
  if (HRESULT hr = datum->get_ShiftZ(&tz); FAILED(hr)) return hr;
  HRESULT hr = datum->get_Scale(&scale);
  if (FAILED(hr) || direction != 0) return hr;
  // Flipping signs, as done for the three shifts, would not be an exact inverse once rotations and
  // a scale are involved, because the inverse translation depends on both. The component computes
  // it, and the results overwrite the stored values in the same variables.
  ComPtr<ISevenParameterInverse> inverse;
  if (HRESULT hq = datum.As(inverse); FAILED(hq)) return hq;
  return inverse->Inverse(tx, ty, tz, rx, ry, rz, scale, &tx, &ty, &tz, &rx, &ry, &rz, &scale);
}

// Rotations come before translations in this signature, while GetSevenParameters returns
// translations first. All are doubles, so a mixed-up order compiles without complaint.
HRESULT CCorvaneProjectionRecord::CreateSevenParameterDatum(const CString& name, double rx, double ry, double rz,
                                                            double tx, double ty, double tz, double scale,
                                                            long direction) {
  if (!m_record) return E_FAIL;
  ComPtr<ISevenParameterDatumRecord> datum;
  if (HRESULT hr = marvek::coordsys::CreateDatabaseObject(u"SevenParameterDatumRecord", datum); FAILED(hr))
    return hr;
  if (HRESULT hr = datum->put_Name(MakeBstr(name.view()).Get()); FAILED(hr)) return hr;
  if (HRESULT hr = datum->put_ShiftX(tx); FAILED(hr)) return hr;
  if (HRESULT hr = datum->put_ShiftY(ty); FAILED(hr)) return hr;
  if (HRESULT hr = datum->put_ShiftZ(tz); FAILED(hr)) return hr;
  if (HRESULT hr = datum->put_RotationX(rx); FAILED(hr)) return hr;
  if (HRESULT hr = datum->put_RotationY(ry); FAILED(hr)) return hr;
  if (HRESULT hr = datum->put_RotationZ(rz); FAILED(hr)) return hr;
  if (HRESULT hr = datum->put_Scale(scale); FAILED(hr)) return hr;
  if (HRESULT hr = datum->put_Direction(direction); FAILED(hr)) return hr;
  return PutDatum(*this, datum.Get());
}

HRESULT CCorvaneProjectionRecord::GetGridDatumFiles(CString& latitudeFile, CString& longitudeFile,
                                                    CString& heightFile, unsigned& mask) const {
  latitudeFile.Empty();
  longitudeFile.Empty();
  heightFile.Empty();
  mask = 0;
  ComPtr<IGridDatumRecord> datum;
  if (HRESULT hr = DatumAs(*this, datum); FAILED(hr)) return hr;
  Bstr text;
  // Each read is independent: a failed file leaves its text empty and its bit clear, and the next
  // one is still tried. Both horizontal files without a height grid give mask 1 | 2 = 3; with a
  // height grid that is read as well, 7.
  HRESULT hr = datum->get_LatitudeGrid(text.Put());
  if (SUCCEEDED(hr)) {
    latitudeFile = TextOf(text);
    mask |= 1;
  }
  hr = datum->get_LongitudeGrid(text.Put());
  if (SUCCEEDED(hr)) {
    longitudeFile = TextOf(text);
    mask |= 2;
  }
  VARIANT_BOOL usesHeight = VARIANT_FALSE;
  hr = datum->get_UsesHeightGrid(&usesHeight);
  if (SUCCEEDED(hr) && usesHeight != VARIANT_FALSE) {
    hr = datum->get_HeightGrid(text.Put());
    if (SUCCEEDED(hr)) {
      heightFile = TextOf(text);
      mask |= 4;
    }
  }
  // This is the result of the last call made, the height file's or the height flag's. A failed
  // latitude or longitude read shows only in the mask.
  return hr;
}

HRESULT CCorvaneProjectionRecord::CreateGridDatum(const CString& name, const CString& latitudeFile,
                                                  const CString& longitudeFile, bool usesHeightGrid,
                                                  const CString& heightFile) {
  if (!m_record) return E_FAIL;
  ComPtr<IGridDatumRecord> datum;
  if (HRESULT hr = marvek::coordsys::CreateDatabaseObject(u"GridDatumRecord", datum); FAILED(hr)) return hr;
  if (HRESULT hr = datum->put_Name(MakeBstr(name.view()).Get()); FAILED(hr)) return hr;
  if (HRESULT hr = datum->put_LatitudeGrid(MakeBstr(latitudeFile.view()).Get()); FAILED(hr)) return hr;
  if (HRESULT hr = datum->put_LongitudeGrid(MakeBstr(longitudeFile.view()).Get()); FAILED(hr)) return hr;
  if (HRESULT hr = datum->put_UsesHeightGrid(marvek::com::ToVariantBool(usesHeightGrid)); FAILED(hr)) return hr;
  // The height file name is stored even when the flag is off; GetGridDatumFiles then leaves it
  // unread and its bit 4 clear.
  if (HRESULT hr = datum->put_HeightGrid(MakeBstr(heightFile.view()).Get()); FAILED(hr)) return hr;
  return PutDatum(*this, datum.Get());
}

HRESULT CCorvaneProjectionRecord::GetEllipsoid(double& semiMajorAxis, double& inverseFlattening) const {
  // Zeros remain when no ellipsoid is reached, while kNullValue marks a value whose own read
  // failed. Since a failed axis read does not affect the result, test the axis for null even after
  // success.
  semiMajorAxis = 0;
  inverseFlattening = 0;
  ComPtr<IDatumRecord> datum;
  if (HRESULT hr = DatumAs(*this, datum); FAILED(hr)) return hr;
  ComPtr<IUnknown> object;
  if (HRESULT hr = datum->get_Ellipsoid(object.Put()); FAILED(hr)) return hr;
  ComPtr<IEllipsoidRecord> ellipsoid;
  if (!object) return E_FAIL;
  if (HRESULT hr = QueryInterfaceAs(object.Get(), ellipsoid.Put()); FAILED(hr)) return hr;
  if (FAILED(ellipsoid->get_SemiMajorAxis(&semiMajorAxis))) semiMajorAxis = kNullValue;
  HRESULT hr = ellipsoid->get_InverseFlattening(&inverseFlattening);
  if (FAILED(hr)) inverseFlattening = kNullValue;
  return hr;
}

HRESULT CCorvaneProjectionRecord::CreateEllipsoid(const CString& name, double semiMajorAxis,
                                                  double inverseFlattening) {
  if (!m_record) return E_FAIL;
  ComPtr<IDatumRecord> datum;
  {
    ComPtr<IUnknown> object;
    if (HRESULT hr = GetDatum(object.Put()); FAILED(hr)) return hr;
    // Success here does not prove that an ellipsoid was set. The builders attach a new datum
    // object without giving it an ellipsoid, so call this again after replacing the datum.
    if (!object) return S_OK;  // nothing to hang an ellipsoid on
    if (HRESULT hr = QueryInterfaceAs(object.Get(), datum.Put()); FAILED(hr)) return hr;
  }
  ComPtr<IEllipsoidRecord> ellipsoid;
  if (HRESULT hr = marvek::coordsys::CreateDatabaseObject(u"EllipsoidRecord", ellipsoid); FAILED(hr)) return hr;
  const CString ellipsoidName = name.IsEmpty() ? CString(kDefaultEllipsoidName) : name;
  if (HRESULT hr = ellipsoid->put_Name(MakeBstr(ellipsoidName.view()).Get()); FAILED(hr)) return hr;
  // The shape is given as the inverse flattening, about 298.257 for WGS 1984, not as the
  // flattening of about 0.00335.
  if (HRESULT hr = ellipsoid->Define(semiMajorAxis, 3, inverseFlattening); FAILED(hr)) return hr;
  return datum->put_Ellipsoid(ellipsoid.Get());
}

HRESULT CCorvaneProjectionRecord::CreateGridGeoid(const CString& name, const CString& gridFile) {
  if (!m_record) return E_FAIL;
  ComPtr<IGridGeoidRecord> geoid;
  if (HRESULT hr = marvek::coordsys::CreateDatabaseObject(u"GridGeoidRecord", geoid); FAILED(hr)) return hr;
  if (HRESULT hr = geoid->put_GridFile(MakeBstr(gridFile.view()).Get()); FAILED(hr)) return hr;
  if (HRESULT hr = geoid->put_Name(MakeBstr(name.view()).Get()); FAILED(hr)) return hr;
  // The same text serves as the record name and as the export name.
  if (HRESULT hr = geoid->put_ExportName(MakeBstr(name.view()).Get()); FAILED(hr)) return hr;
  // The place is resolved only once the geoid is complete. For a site that follows its zone, the
  // new geoid goes onto the zone.
  ComPtr<IGeodeticReference> reference;
  if (HRESULT hr = GetGeoidReference(reference.Put()); FAILED(hr)) return hr;
  return reference->put_Geoid(geoid.Get());
}

bool CCorvaneProjectionRecord::GeoidFileExists(const CString& folder) const {
  // HasGeoid is also false when the geoid cannot be reached, so such a record passes as having no
  // file to look for.
  if (!HasGeoid()) return true;
  CString file;
  if (FAILED(GetGeoidFileName(file))) return false;
  return GridFileInFolder(folder, file);
}

bool CCorvaneProjectionRecord::DatumGridFilesExist(const CString& folder, CString& latitudeFile,
                                                   CString& longitudeFile, CString& heightFile) const {
  latitudeFile.Empty();
  longitudeFile.Empty();
  heightFile.Empty();
  long kind = 0;
  // An unreadable kind is treated like a datum without files, so a record with no datum at all
  // also gives true.
  if (FAILED(GetDatumKind(kind)) || kind != kGridDatumCode) return true;
  unsigned mask = 0;
  // The result is ignored on purpose of the mask: only files actually read are looked up. With
  // mask 3 the height file is skipped, and a file whose read failed does not make the answer
  // false.
  GetGridDatumFiles(latitudeFile, longitudeFile, heightFile, mask);
  if ((mask & 1) && !GridFileInFolder(folder, latitudeFile)) return false;
  if ((mask & 2) && !GridFileInFolder(folder, longitudeFile)) return false;
  if ((mask & 4) && !GridFileInFolder(folder, heightFile)) return false;
  return true;
}
