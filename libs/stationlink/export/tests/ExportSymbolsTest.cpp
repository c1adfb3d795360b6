// The shared library lets out exactly the names of its interface: the 133 C names and the C++
// overload of TsSearchAsync, and the build's version entry; nothing of the library's insides.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "platform/testing/TestSupport.h"

namespace {

const std::set<std::string> kNames = {
    "TsActivateBtDevice",
    "TsAuthenticateBtDevice",
    "TsAutoConnect",
    "TsCalculatePPM",
    "TsCancelCollimationProcess",
    "TsCancelOperation",
    "TsClearDisplay",
    "TsCloseConnection",
    "TsDeactivateBtDevice",
    "TsDestroyConnection",
    "TsDestroyDLL",
    "TsDestroyNerixDriver",
    "TsDestroyOperation",
    "TsDisableCompensator",
    "TsDrawBitmapOnDisplay",
    "TsDrawStringOnDisplay",
    "TsFinishCollimation",
    "TsFlashRestart",
    "TsFlip",
    "TsGetAngleAccuracy",
    "TsGetBatteryLevel",
    "TsGetCompensatorStatus",
    "TsGetConnectionType",
    "TsGetCurrentCollimationErrorH",
    "TsGetCurrentCollimationErrorV",
    "TsGetCurrentHAAdjust",
    "TsGetCurrentSD",
    "TsGetCurrentSighting",
    "TsGetCurrentTiltAxisError",
    "TsGetCurrentTrunnion",
    "TsGetDRMode",
    "TsGetEDMAccuracy",
    "TsGetFirmwareVersion",
    "TsGetInstrumentBtName",
    "TsGetInstrumentID",
    "TsGetInstrumentName",
    "TsGetKRXMeasureMode",
    "TsGetKRXUpdateRate",
    "TsGetLaserPointerState",
    "TsGetLastAngles",
    "TsGetLastError",
    "TsGetLastShot",
    "TsGetPressure",
    "TsGetPrismSignal",
    "TsGetRadioFirmwareVersion",
    "TsGetRadioNetworkList",
    "TsGetScratchpadData",
    "TsGetSearchWindow",
    "TsGetSerialNumber",
    "TsGetServiceTime",
    "TsGetServoMode",
    "TsGetSignalVolume",
    "TsGetStartupMode",
    "TsGetTargetLockStatus",
    "TsGetTrackerCollimationErrorH",
    "TsGetTrackerCollimationErrorV",
    "TsGetTrackerLimitedRange",
    "TsGetVistrelMode",
    "TsGetWeakSignalModeEnabled",
    "TsInitializeCompensator",
    "TsInitializeDLL",
    "TsInitializeInstrument",
    "TsInitializeNerixDriver",
    "TsIsBTEnabledOnController",
    "TsIsBTSupportedByController",
    "TsIsDeviceCapable",
    "TsIsInternalRadioTolby",
    "TsIsOperationFinishedSuccessfully",
    "TsIsOperationFinished",
    "TsIsRemoteRadioTolby",
    "TsIsServiceWarningReceived",
    "TsIsTargetLocked",
    "TsIsTrackerOutOfLimitedRange",
    "TsJoystickTurn",
    "TsMeasureAngles",
    "TsMeasureCollimationC1",
    "TsMeasureCollimationC2",
    "TsOnPowerOffEvent",
    "TsOnPowerOnEvent",
    "TsPowerOffInstrument",
    "TsReconnect",
    "TsRegisterDataChangedNotification",
    "TsResumeConnection",
    "TsScanForBluetoothDevices",
    "TsScanTrackerChannel",
    "TsSearchAsync",
    "TsSearchWasTargetFound",
    "TsSearch",
    "TsSendScratchpadData",
    "TsSetCircle",
    "TsSetCurrentHAAdjust",
    "TsSetDRMode",
    "TsSetEDMMode",
    "TsSetExternalBatteryLimit",
    "TsSetInstrumentID",
    "TsSetInstrumentRadioSettings",
    "TsSetKRXMeasureMode",
    "TsSetKRXUpdateRate",
    "TsSetKnobMode",
    "TsSetLaserPointerState",
    "TsSetPPM",
    "TsSetPosition",
    "TsSetRadioNetworkList",
    "TsSetReticleIlluminationLevel",
    "TsSetSearchRange",
    "TsSetSearchWindow",
    "TsSetServoMode",
    "TsSetSignalVolume",
    "TsSetStandardDeviation",
    "TsSetStandbyTimeout",
    "TsSetStartupMode",
    "TsSetTargetId",
    "TsSetTargetLostScanTime",
    "TsSetTrackerLimitedRange",
    "TsSetVistrelMode",
    "TsSetWeakSignalModeEnabled",
    "TsStartAngleTrackingMode",
    "TsStartCollimation",
    "TsStartKRXSyncMode",
    "TsStartLevelingData",
    "TsStartRepeatedStdMode",
    "TsStartTrackingMode",
    "TsStoreCollimationResults",
    "TsTakeMeasurementAsync",
    "TsTurnOnInternalRadio",
    "TsTurnToAsync",
    "TsTurn",
    "TsUnRegisterDataChangeNotification",
    "TsUpdateDisplay",
    "TsWaitForOperationFinish",
    "TsWriteNewCollimationError",
    "TsWriteNewTiltAxisError",
    "TsWriteStationInfo",
    "_Z13TsSearchAsyncP20TsConnectionHandle__ddbj",
};

TEST(ExportSymbols, OnlyTheInterfaceLeavesTheLibrary) {
  const std::string nm = marvek::testing::FindProgram("nm");
  MARVEK_REQUIRE_PEER(!nm.empty(), "nm");
  int status = -1;
  const std::string out =
      marvek::testing::RunCommand(nm + " -D --defined-only " + std::string(STATIONLINK_LIBRARY_PATH), status);
  ASSERT_EQ(status, 0) << out;
  std::set<std::string> exported;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (fields >> address >> type >> name) exported.insert(name.substr(0, name.find('@')));
  }
  EXPECT_EQ(exported.erase("MarvekFileVersion"), 1u) << "no version entry";
  EXPECT_EQ(exported, kNames);
  EXPECT_EQ(kNames.size(), 134u);
}

}  // namespace
