/*
 * Copies seven grid settings between a tAziParameters and the component's azimuth interface, one
 * property call per setting. Neither direction takes back earlier settings when a later call
 * fails.
 */
#include "csys/database/GridSettingsAccess.h"

#include "csys/geodetic/base/AziParameters.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/Automation.h"
#include "platform/com/ComObject.h"

using marvek::com::ComPtr;
using namespace marvek::csdb;

namespace {
// VARIANT_TRUE is -1, not 1. A plain conversion from bool would store a value that the comparisons
// in ReadGridSettings take for false.
VARIANT_BOOL Flag(bool on) { return on ? VARIANT_TRUE : VARIANT_FALSE; }
}  // namespace

HRESULT WriteGridSettings(IUnknown* componentRecord, const tAziParameters& grid) {
  ComPtr<IAzimuthSystem> azimuth;
  HRESULT hr = QueryInterfaceAs(componentRecord, azimuth.Put());
  // The chain runs left to right and ends at the first failure, so azimuth is not used when its
  // interface was refused.
  if (FAILED(hr) || FAILED(hr = azimuth->put_SouthAzimuth(Flag(grid.IsSouthAzimuth()))) ||
      FAILED(hr = azimuth->put_NorthingsSouth(Flag(grid.IsSouthPositive()))) ||
      FAILED(hr = azimuth->put_EastingsWest(Flag(grid.IsWestPositive()))) ||
      FAILED(hr = azimuth->put_HorizontalUnits(grid.GetHorizontalUnits())) ||
      FAILED(hr = azimuth->put_VerticalUnits(grid.GetVerticalUnits())) ||
      FAILED(hr = azimuth->put_DirectionCode(grid.GetDirectionCode())) ||
      FAILED(hr = azimuth->put_OrientationCode(grid.GetOrientationCode())))
    return hr;
  return S_OK;
}

HRESULT ReadGridSettings(IUnknown* componentRecord, tAziParameters& grid) {
  ComPtr<IAzimuthSystem> azimuth;
  HRESULT hr = QueryInterfaceAs(componentRecord, azimuth.Put());
  if (FAILED(hr)) return hr;
  // One variable serves four getters, so a code must be stored before the next call overwrites it.
  LONG code = 0;
  VARIANT_BOOL flag = VARIANT_FALSE;
  if (FAILED(hr = azimuth->get_DirectionCode(&code))) return hr;
  grid.SetDirectionCode(code);
  if (FAILED(hr = azimuth->get_VerticalUnits(&code))) return hr;
  grid.SetVerticalUnits(code);
  if (FAILED(hr = azimuth->get_HorizontalUnits(&code))) return hr;
  grid.SetHorizontalUnits(code);
  if (FAILED(hr = azimuth->get_OrientationCode(&code))) return hr;
  grid.SetOrientationCode(code);
  if (FAILED(hr = azimuth->get_SouthAzimuth(&flag))) return hr;
  grid.SetSouthAzimuth(flag == VARIANT_TRUE);
  if (FAILED(hr = azimuth->get_NorthingsSouth(&flag))) return hr;
  grid.SetSouthPositive(flag == VARIANT_TRUE);
  if (FAILED(hr = azimuth->get_EastingsWest(&flag))) return hr;
  grid.SetWestPositive(flag == VARIANT_TRUE);
  return S_OK;
}
