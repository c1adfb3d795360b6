/*
 * Builds the system's component object, settles the datum and geoid choices, hands the objects to
 * the coordinate transformer and inverts the combined scale factor it returns. ChoiceObject
 * prepares each choice, and ComputeGroundScaleFactor stops at the first step that fails. The order
 * matters: a choice of none clears a reference on the system object itself, so both choices must
 * be settled before SetUp receives that object.
 */
#include "csys/editor/records/SiteScaleFactor.h"

#include "csys/database/ComponentAccess.h"
#include "csys/database/DatabaseRecord.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "outside/transformer/Transformer.h"
#include "platform/com/ComObject.h"

namespace {

using marvek::com::ComPtr;

constexpr double kSmallestCombinedFactor = 0.000001;

// The component object a choice stands for: null for the system's own and for none, where none
// also takes the system object's own reference away.
HRESULT ChoiceObject(const SiteReferenceChoice& choice, marvek::csdb::IGeodeticReference* system,
                     HRESULT (marvek::csdb::IGeodeticReference::*remove)(IUnknown*), ComPtr<IUnknown>& object) {
  if (choice.useDefaults) return S_OK;
  // Like the case above this leaves `object` null; only the reference now gone from the system
  // object tells the two apart.
  if (!choice.record) return (system->*remove)(nullptr);
  IUnknown* made = nullptr;
  const HRESULT hr = choice.record->CreateComponentRecord(&made);
  // Attached before the result is tested, so a pointer handed back with a failure code is still
  // released.
  object = ComPtr<IUnknown>::Attach(made);
  if (FAILED(hr)) return hr;
  // Success without an object has to fail here, since a null object would pass for the system's
  // own reference.
  return object ? S_OK : E_FAIL;
}

}  // namespace

HRESULT ComputeGroundScaleFactor(const tKartlibDatabaseRecord& system, SiteReferenceChoice datum, SiteReferenceChoice geoid,
                                 double latitude, double longitude, double height, double& factor) {
  IUnknown* made = nullptr;
  HRESULT hr = system.CreateComponentRecord(&made);
  ComPtr<IUnknown> record = ComPtr<IUnknown>::Attach(made);
  if (FAILED(hr)) return hr;
  if (!record) return E_FAIL;
  ComPtr<marvek::csdb::IGeodeticReference> reference;
  if (hr = record->QueryInterface(marvek::csdb::IGeodeticReference::iid, reference.PutVoid()); FAILED(hr)) return hr;
  ComPtr<marvek::transformer::ICoordinateTransformer> transformer;
  if (hr = CreateComponentObject(u"Corvane.Core.Geodetic.CoordinateTransformer",
                                 marvek::transformer::ICoordinateTransformer::iid, transformer.PutVoid());
      FAILED(hr))
    return hr;
  ComPtr<IUnknown> datumObject, geoidObject;
  if (hr = ChoiceObject(datum, reference.Get(), &marvek::csdb::IGeodeticReference::put_Datum, datumObject); FAILED(hr))
    return hr;
  if (hr = ChoiceObject(geoid, reference.Get(), &marvek::csdb::IGeodeticReference::put_Geoid, geoidObject); FAILED(hr))
    return hr;
  // Starts at 1, so a call that succeeds without writing a status counts as failed.
  LONG status = 1;
  if (hr = transformer->SetUp(record.Get(), datumObject.Get(), geoidObject.Get(), &status); FAILED(hr)) return hr;
  if (status != 0) return E_FAIL;
  double combined = 0;
  status = 1;
  if (hr = transformer->CombinedScaleFactor(latitude, longitude, height, &combined, &status); FAILED(hr)) return hr;
  // Only status 1 refuses here, while SetUp above must give 0. The negated comparison also catches
  // NaN, which `combined < kSmallestCombinedFactor` would let through.
  if (status == 1 || !(combined >= kSmallestCombinedFactor)) return E_FAIL;
  // A combined factor of 0.9996 gives about 1.0004; the limit above keeps the result at 1000000 or
  // less.
  factor = 1 / combined;
  return S_OK;
}
