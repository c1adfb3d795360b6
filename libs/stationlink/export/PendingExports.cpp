// The exports whose instrument commands are built with the operations, instrument settings,
// collimation, display and Bluetooth parts of the library: until then each answers as for a null
// handle (false, 0, null) and sends nothing.

#include "libs/stationlink/export/Stationlink.h"

TS_API bool TsIsBTSupportedByController(void) { return false; }
TS_API bool TsIsBTEnabledOnController(void) { return false; }
TS_API bool TsScanForBluetoothDevices(TS_BLUETOOTHDEVICES*, HANDLE) { return false; }
TS_API bool TsActivateBtDevice(const TS_BLUETOOTHDEVICE*, void**) { return false; }
TS_API bool TsAuthenticateBtDevice(const TS_BLUETOOTHDEVICE*, const char16_t*) { return false; }
TS_API bool TsDeactivateBtDevice(const TS_BLUETOOTHDEVICE*, void*) { return false; }
TS_API bool TsInitializeInstrument(TS_HCONNECTION, int, int) { return false; }
TS_API bool TsPowerOffInstrument(TS_HCONNECTION, bool) { return false; }
TS_API bool TsFlashRestart(TS_HCONNECTION, RESTARTTYPE) { return false; }
TS_API bool TsGetInstrumentID(TS_HCONNECTION, char16_t*, int) { return false; }
TS_API bool TsSetInstrumentID(TS_HCONNECTION, const char16_t*) { return false; }
TS_API bool TsGetBatteryLevel(TS_HCONNECTION, bool*, int*) { return false; }
TS_API double TsGetPressure(TS_HCONNECTION) { return 0; }
TS_API bool TsIsServiceWarningReceived(TS_HCONNECTION, bool*) { return false; }
TS_API bool TsGetServiceTime(TS_HCONNECTION, int, int, int, int*, int*, int*, std::int32_t*) { return false; }
TS_API bool TsIsInternalRadioTolby(TS_HCONNECTION, bool*) { return false; }
TS_API bool TsIsRemoteRadioTolby(TS_HCONNECTION, bool*) { return false; }
TS_API bool TsGetEDMAccuracy(TS_HCONNECTION, EDMACCURACY*) { return false; }
TS_API bool TsGetAngleAccuracy(TS_HCONNECTION, ANGLEACCURACY*) { return false; }
TS_API double TsCalculatePPM(TS_HCONNECTION, double, double) { return 0; }
TS_API bool TsSetPPM(TS_HCONNECTION, int) { return false; }
TS_API bool TsSetStartupMode(TS_HCONNECTION, STARTUPMODE) { return false; }
TS_API bool TsGetStartupMode(TS_HCONNECTION, STARTUPMODE*) { return false; }
TS_API bool TsSetStandbyTimeout(TS_HCONNECTION, int) { return false; }
TS_API bool TsSetExternalBatteryLimit(TS_HCONNECTION, int, int, int) { return false; }
TS_API bool TsSetInstrumentRadioSettings(TS_HCONNECTION, int, int) { return false; }
TS_API bool TsTurnOnInternalRadio(TS_HCONNECTION) { return false; }
TS_API bool TsSetCircle(TS_HCONNECTION, double, double) { return false; }
TS_API bool TsSetCurrentHAAdjust(TS_HCONNECTION, double) { return false; }
TS_API double TsGetCurrentHAAdjust(TS_HCONNECTION) { return 0; }
TS_API bool TsInitializeCompensator(TS_HCONNECTION) { return false; }
TS_API bool TsDisableCompensator(TS_HCONNECTION) { return false; }
TS_API bool TsGetCompensatorStatus(TS_HCONNECTION, int*) { return false; }
TS_API bool TsWriteStationInfo(TS_HCONNECTION, CStationDatabase) { return false; }
TS_API bool TsGetScratchpadData(TS_HCONNECTION, SCRATCHPADDATA*) { return false; }
TS_API bool TsSendScratchpadData(TS_HCONNECTION, const SCRATCHPADDATA*) { return false; }
TS_API bool TsGetRadioNetworkList(TS_HCONNECTION, RADIONETWORKLIST*) { return false; }
TS_API bool TsSetRadioNetworkList(TS_HCONNECTION, const RADIONETWORKLIST*) { return false; }
TS_API bool TsClearDisplay(TS_HCONNECTION) { return false; }
TS_API bool TsUpdateDisplay(TS_HCONNECTION) { return false; }
TS_API bool TsDrawStringOnDisplay(TS_HCONNECTION, int, int, const char16_t*) { return false; }
TS_API bool TsDrawBitmapOnDisplay(TS_HCONNECTION, int, int, int, int, const BYTE*) { return false; }
TS_API bool TsGetCurrentCollimationErrorH(TS_HCONNECTION, double*) { return false; }
TS_API bool TsGetCurrentCollimationErrorV(TS_HCONNECTION, double*) { return false; }
TS_API bool TsGetCurrentTiltAxisError(TS_HCONNECTION, double*) { return false; }
TS_API bool TsGetTrackerCollimationErrorH(TS_HCONNECTION, double*) { return false; }
TS_API bool TsGetTrackerCollimationErrorV(TS_HCONNECTION, double*) { return false; }
TS_API bool TsWriteNewCollimationError(TS_HCONNECTION, double, double) { return false; }
TS_API bool TsWriteNewTiltAxisError(TS_HCONNECTION, double) { return false; }
TS_API bool TsStartCollimation(TS_HCONNECTION, int) { return false; }
TS_API bool TsMeasureCollimationC1(TS_HCONNECTION) { return false; }
TS_API bool TsMeasureCollimationC2(TS_HCONNECTION) { return false; }
TS_API bool TsFinishCollimation(TS_HCONNECTION, double*, double*, double*) { return false; }
TS_API bool TsStoreCollimationResults(TS_HCONNECTION) { return false; }
TS_API bool TsCancelCollimationProcess(TS_HCONNECTION) { return false; }
