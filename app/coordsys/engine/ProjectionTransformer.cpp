/*
 * Loads one coordinate system into the outside transformer and passes conversions and measurements
 * on to it. Load is a chain of steps on one HRESULT: once a step has failed the later ones are
 * skipped, and the end of the function puts the registry value back and drops half-built objects.
 * Conversions and measurements need a Load that succeeded, with no Release since; otherwise they
 * return false. Both collect results in local variables first, so the caller's values change only
 * on success.
 */
#include "app/coordsys/engine/ProjectionTransformer.h"

#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/database/GeoDataFolders.h"
#include "app/coordsys/engine/GeoidFolder.h"
#include "outside/csdb/CsibObject.h"
#include "outside/transformer/Transformer.h"
#include "platform/core/CString.h"
#include "platform/core/settings/Registry.h"

using marvek::com::ComPtr;
using marvek::com::Variant;
using namespace marvek::transformer;

namespace {

constexpr char16_t kShareKey[] = u"SOFTWARE\\Corvane\\Share";
constexpr char16_t kGeoDataValue[] = u"CurrentGeoDataDirectory";

void WriteIn(HKEY hive, const CString& folder) {
  HKEY key = nullptr;
  // A hive that does not open for writing, often the machine hive for an ordinary user, is passed
  // over without an error.
  if (RegOpenKeyExW(hive, kShareKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  // The size is in bytes and includes the terminator: a folder of 10 characters is stored as (10 +
  // 1) * 2 = 22 bytes.
  RegSetValueExW(key, kGeoDataValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.GetString()),
                 static_cast<DWORD>((folder.GetLength() + 1) * sizeof(char16_t)));
  RegCloseKey(key);
}

}  // namespace

void WriteCurrentGeoDataDirectory(const CString& folder) {
  WriteIn(HKEY_LOCAL_MACHINE, folder);
  WriteIn(HKEY_CURRENT_USER, folder);
}

CProjectionTransformer::CProjectionTransformer() = default;

CProjectionTransformer::~CProjectionTransformer() = default;

void CProjectionTransformer::Release() {
  m_transformer.Reset();
  m_geometryB.Reset();
  m_geometryA.Reset();
}

HRESULT CProjectionTransformer::Load(marvek::csdb::IDatabaseRecord* record, long& status) {
  if (!record) return E_FAIL;
  Release();
  WriteCurrentGeoDataDirectory(GetGeoidFolder());
  HRESULT hr = marvek::coordsys::CreateComponentObject(marvek::coordsys::kTransformerProgId,
                                                       ICoordinateTransformer::iid, m_transformer.PutVoid());
  if (SUCCEEDED(hr)) {
    ComPtr<marvek::csdb::ICsib> csib;
    hr = CreateCsibObject(csib.Put());
    if (SUCCEEDED(hr)) hr = csib->put_Version(-1.0);
    Variant block;
    if (SUCCEEDED(hr)) hr = csib->Build(record, nullptr, nullptr, &block);
    csib.Reset();
    Variant result;
    // Copied back only after the transformer's own Load was called, so a failure in an earlier
    // step leaves the caller's status as it was.
    LONG loadStatus = status;
    if (SUCCEEDED(hr)) {
      hr = m_transformer->Load(block, &result, &loadStatus);
      status = loadStatus;
    }
  }
  if (SUCCEEDED(hr))
    hr = marvek::coordsys::CreateComponentObject(marvek::coordsys::kGeometryProgId, IGeometryAttach::iid,
                                                 m_geometryA.PutVoid());
  if (SUCCEEDED(hr)) hr = m_geometryA->Attach(m_transformer.Get());
  if (SUCCEEDED(hr))
    hr = marvek::coordsys::CreateComponentObject(marvek::coordsys::kGeometryProgId, IGeometryMeasure::iid,
                                                 m_geometryB.PutVoid());
  if (SUCCEEDED(hr)) {
    ComPtr<IGeometryAttach> attach;
    hr = m_geometryB.As(attach);
    if (SUCCEEDED(hr)) hr = attach->Attach(m_transformer.Get());
  }
  // Stands before the failure check and outside the chain, so the geoid folder written above does
  // not stay in the registry when a step fails.
  WriteCurrentGeoDataDirectory(marvek::coordsys::GetCommonGeoDataFolder());
  if (FAILED(hr)) Release();
  return hr;
}

bool CProjectionTransformer::Convert(long fromKind, long toKind, double a, double b, double c, double& x, double& y,
                                     double& z, HRESULT& result) const {
  if (!m_transformer) return false;
  double outX = x, outY = y, outZ = z;
  // 1 counts as failure below, so a component that reports success without setting the status is
  // not believed.
  LONG status = 1;
  result = m_transformer->Convert(fromKind, a, b, c, toKind, &outX, &outY, &outZ, &status);
  if (FAILED(result) || status == 1) return false;
  x = outX;
  y = outY;
  z = outZ;
  return true;
}

bool CProjectionTransformer::MeasureBetween(const double first[3], const double second[3], double values[5]) const {
  if (!m_geometryB) return false;
  double out[5] = {values[0], values[1], values[2], values[3], values[4]};
  LONG status = 1;
  const HRESULT hr = m_geometryB->MeasureBetween(first[0], first[1], first[2], second[0], second[1], second[2], &out[0],
                                                 &out[1], &out[2], &out[3], &out[4], &status);
  // Stricter than Convert, where only status 1 fails: a status of 2 passes there and fails here.
  if (FAILED(hr) || status != 0) return false;
  for (int i = 0; i < 5; ++i) values[i] = out[i];
  return true;
}
