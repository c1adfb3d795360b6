// The operations of CCorvaneProjectionRecord that take their records from the work-area database.

#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/database/CoordinateSystemSelect.h"
#include "app/coordsys/records/CorvaneProjectionRecord.h"
#include "outside/csdb/CsdbInterfaces.h"

using marvek::com::Bstr;
using marvek::com::ComPtr;
using namespace marvek::csdb;

// Looks the datum up by its fixed name and puts the found object itself into the record's datum
// reference. The conversion to IWgs84DatumRecord doubles as a check: a found record without that
// interface fails here, before put_Datum.
HRESULT CCorvaneProjectionRecord::SetWgs84Datum(CCoordinateSystemSelect& database) {
  ComPtr<IGeodeticReference> reference;
  if (HRESULT hr = GetDatumReference(reference.Put()); FAILED(hr)) return hr;
  if (!database.EnsureOpen()) return E_FAIL;
  if (HRESULT hr = database.FindDatum(u"WGS 1984"); FAILED(hr)) return hr;
  auto found = ComPtr<IDatabaseRecord>::Attach(database.GetFoundRecord());
  ComPtr<IWgs84DatumRecord> wgs84;
  if (HRESULT hr = found.As(wgs84); FAILED(hr)) return hr;
  return reference->put_Datum(wgs84.Get());
}

HRESULT CCorvaneProjectionRecord::SetGeoidByName(CCoordinateSystemSelect& database, const CString& geoidName,
                                                 const CString& gridFile) {
  if (IsEmpty() || !database.EnsureOpen()) return E_FAIL;
  if (HRESULT hr = database.FindGeoidRecord(geoidName); FAILED(hr)) return hr;
  auto found = ComPtr<IDatabaseRecord>::Attach(database.GetFoundRecord());
  ComPtr<IGridGeoidRecord> geoid;
  if (HRESULT hr = found.As(geoid); FAILED(hr)) return hr;
  // An empty grid file name keeps the file that the database record already names.
  if (!gridFile.IsEmpty()) {
    Bstr current;
    if (HRESULT hr = geoid->get_GridFile(current.Put()); FAILED(hr)) return hr;
    // The write is skipped when the names differ only in case, so "A.ggf" against "a.ggf" leaves
    // the geoid object as it was found. A real change is made before the object goes into the
    // reference.
    if (gridFile.CompareNoCase(CString(current.View())) != 0)
      if (HRESULT hr = geoid->put_GridFile(marvek::coordsys::MakeBstr(gridFile.view()).Get()); FAILED(hr)) return hr;
  }
  ComPtr<IGeodeticReference> reference;
  if (HRESULT hr = GetGeoidReference(reference.Put()); FAILED(hr)) return hr;
  return reference->put_Geoid(geoid.Get());
}
