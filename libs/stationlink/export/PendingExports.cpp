// The exports of the newer instruments' records and settings, the display and Bluetooth, which
// are not built yet: until then each answers as for a null handle (false, 0, null) and sends
// nothing.

#include "libs/stationlink/export/Stationlink.h"

TS_API bool TsIsBTSupportedByController(void) { return false; }
TS_API bool TsIsBTEnabledOnController(void) { return false; }
TS_API bool TsScanForBluetoothDevices(TS_BLUETOOTHDEVICES*, HANDLE) { return false; }
TS_API bool TsActivateBtDevice(const TS_BLUETOOTHDEVICE*, void**) { return false; }
TS_API bool TsAuthenticateBtDevice(const TS_BLUETOOTHDEVICE*, const char16_t*) { return false; }
TS_API bool TsDeactivateBtDevice(const TS_BLUETOOTHDEVICE*, void*) { return false; }
TS_API bool TsFlashRestart(TS_HCONNECTION, RESTARTTYPE) { return false; }
TS_API bool TsGetInstrumentID(TS_HCONNECTION, char16_t*, int) { return false; }
TS_API bool TsSetInstrumentID(TS_HCONNECTION, const char16_t*) { return false; }
TS_API bool TsIsServiceWarningReceived(TS_HCONNECTION, bool*) { return false; }
TS_API bool TsGetServiceTime(TS_HCONNECTION, int, int, int, int*, int*, int*, std::int32_t*) { return false; }
TS_API bool TsSetStartupMode(TS_HCONNECTION, STARTUPMODE) { return false; }
TS_API bool TsGetStartupMode(TS_HCONNECTION, STARTUPMODE*) { return false; }
TS_API bool TsSetStandbyTimeout(TS_HCONNECTION, int) { return false; }
TS_API bool TsGetScratchpadData(TS_HCONNECTION, SCRATCHPADDATA*) { return false; }
TS_API bool TsSendScratchpadData(TS_HCONNECTION, const SCRATCHPADDATA*) { return false; }
TS_API bool TsGetRadioNetworkList(TS_HCONNECTION, RADIONETWORKLIST*) { return false; }
TS_API bool TsSetRadioNetworkList(TS_HCONNECTION, const RADIONETWORKLIST*) { return false; }
TS_API bool TsClearDisplay(TS_HCONNECTION) { return false; }
TS_API bool TsUpdateDisplay(TS_HCONNECTION) { return false; }
TS_API bool TsDrawStringOnDisplay(TS_HCONNECTION, int, int, const char16_t*) { return false; }
TS_API bool TsDrawBitmapOnDisplay(TS_HCONNECTION, int, int, int, int, const BYTE*) { return false; }
