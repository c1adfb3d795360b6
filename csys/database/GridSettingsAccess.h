#pragma once
// A record's grid settings (azimuth and axis directions, units, orientation) to and from the
// azimuth-system face of its component record object. Each call stops at the first failure and
// answers it.

#include <cstdint>

struct IUnknown;
class tAziParameters;
using HRESULT = std::int32_t;

HRESULT WriteGridSettings(IUnknown* componentRecord, const tAziParameters& grid);
HRESULT ReadGridSettings(IUnknown* componentRecord, tAziParameters& grid);
