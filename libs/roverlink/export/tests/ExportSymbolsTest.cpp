// The shared library lets out exactly the names of its exported interface: the rtk functions and
// the flat CFRtk functions, nothing of the library's insides.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>

namespace {

const std::set<std::string> kRtkNames = {
    "rtkAreGlonassSvsEnabled", "rtkChangeElevationMask", "rtkCheckReceiverConnectedBTPortsForRadio",
    "rtkCheckValidDescription", "rtkCheckValidSiteId", "rtkCleanupDLL", "rtkCloseConnection",
    "rtkConnectToBtDevice", "rtkConnectToNtripServer", "rtkConnectToPhone", "rtkConnectToRadio",
    "rtkConnectToReceiver", "rtkCorvaneGetBaseInfoFromRover", "rtkCorvaneGetSoftPanelImage",
    "rtkCorvaneHasInternalRadio", "rtkCorvaneRadioCanTransmit", "rtkCorvaneSendSoftPanelButtonPress",
    "rtkCreateBtConnection", "rtkCreateComConnection", "rtkCreateConnection", "rtkCreateTcpIpConnection",
    "rtkDialPhone", "rtkDisableSv", "rtkDoesReceiverSupportOption", "rtkEnableAllSv", "rtkEnableArvelo",
    "rtkEnableBTOnController", "rtkEnableGlonassSvs", "rtkEnableSv", "rtkEnableWAAS",
    "rtkEndNonRadioConnection", "rtkEndSurvey", "rtkFindAntennaFromName", "rtkForceCloseCom",
    "rtkGetAntennaParameters", "rtkGetArveloEngineStatus", "rtkGetArveloLastKnownPosition", "rtkGetArveloSv",
    "rtkGetAutoBaseFlag", "rtkGetBasePositionFromRoverNoUI", "rtkGetBaseStationInfo", "rtkGetComSettings",
    "rtkGetConnectionSettings", "rtkGetConnectionStatus", "rtkGetCorrectionsType",
    "rtkGetCorvaneRadioVersion", "rtkGetCurrentRadioBaseMode", "rtkGetCurrentRadioChannel",
    "rtkGetCurrentRadioNetworkNumber", "rtkGetDeviceConnection", "rtkGetFirstReceiverConnection",
    "rtkGetInternalRadio", "rtkGetLastConnectionError", "rtkGetLastError", "rtkGetMemoryUsed",
    "rtkGetMultipleBaseList", "rtkGetNextReceiverConnection", "rtkGetNtripSettings", "rtkGetNtripStreamCount",
    "rtkGetNtripStreamInfo", "rtkGetNtripStreamName", "rtkGetNumBrands", "rtkGetNumModels",
    "rtkGetPhoneSettings", "rtkGetPhoneStatus", "rtkGetPositionDataRate", "rtkGetRadioBaseModes",
    "rtkGetRadioChannels", "rtkGetRadioInfo", "rtkGetReceiverInfo", "rtkGetReceiverMode",
    "rtkGetReceiverModel", "rtkGetRoverIncomingCorrectionStream", "rtkGetRtkRtcmAge", "rtkGetSpecifiedBase",
    "rtkGetWAASMode", "rtkGetZorlLinkQualityThreshold", "rtkGetZorlNtripCasterPort",
    "rtkGetZorlNtripStreamCount", "rtkGetZorlNtripStreamName", "rtkGetZorlRSSI", "rtkGetZorlStatus",
    "rtkHangUpPhone", "rtkHasGGAGGK", "rtkHasVersion3Firmware", "rtkInitializeDLL",
    "rtkInitializeNonRadioConnection", "rtkIsArveloEnabled", "rtkIsAsyncUpdateRunning",
    "rtkIsBTEnabledOnController", "rtkIsBTSupportedByController", "rtkIsConnectionOfType",
    "rtkIsManualEntryMode", "rtkIsPhoneConnected", "rtkIsPhoneInCommandMode", "rtkIsRTCMDGPS",
    "rtkIsReceivingNMEAData", "rtkIsStreamingCorrections", "rtkIsUsingGGK", "rtkIsUsingNMEA",
    "rtkIsWAASEnabled", "rtkNoStaticCMROutputEnabled", "rtkOpenConnection", "rtkPauseDataStream",
    "rtkPauseStatusThread", "rtkPowerOffReceiver", "rtkProcessDLLIdle", "rtkProcessDLLMessage",
    "rtkReceiverConnectToBtDevice", "rtkReceiverGetAutoPosForBase", "rtkReceiverHasNewBaseInfo",
    "rtkReceiverScanForBtDevices", "rtkReceiverSetBaseMode", "rtkReceiverSetRoverMode",
    "rtkRestartRoverRtkEngine", "rtkRestoreReceiverOutputRate", "rtkResumeDataStream",
    "rtkResumeStatusThread", "rtkReturnGpsPosition", "rtkReturnReceiverStatus", "rtkReturnSatInfo",
    "rtkScanForBluetoothDevices", "rtkSetArveloAutoSeeding", "rtkSetArveloDatumOffset",
    "rtkSetArveloDynamicSeeding", "rtkSetArveloSeedingPosition", "rtkSetAutoBaseFlag",
    "rtkSetBaseOutgoingCorrectionStream", "rtkSetBrenlowRadioMode", "rtkSetBrenlowSensitivity",
    "rtkSetCorrectionsType", "rtkSetCurrentRadioBaseMode", "rtkSetCurrentRadioChannel",
    "rtkSetCurrentRadioNetworkNumber", "rtkSetElevationMask", "rtkSetMessageCallback", "rtkSetNtripCaster", "rtkSetNtripSettings",
    "rtkSetPhoneSettings", "rtkSetPhoneToAutoAnswer", "rtkSetPhoneToCommandMode", "rtkSetPhoneToOnlineMode",
    "rtkSetRTCMDGPSRover", "rtkSetRadioMode", "rtkSetReceiverAntenna", "rtkSetReceiverMotion",
    "rtkSetReceiverOutputTo1Hz", "rtkSetReceiverPrecisionThresholds", "rtkSetReceiverRadioPortBaudRate",
    "rtkSetRoverAntenna", "rtkSetRoverIncomingCorrectionStream", "rtkSetShouldBeRoving", "rtkStartArveloWDRP",
    "rtkStartAsyncUpdate", "rtkStartNtripClient", "rtkStartPPP", "rtkStartRovingMode", "rtkStartStaticMode",
    "rtkStartSurvey", "rtkStopAsyncUpdate", "rtkStopNtripClient", "rtkStopPPP", "rtkSupportsArvelo",
    "rtkSupportsDGPSInput", "rtkSupportsGlonass", "rtkSupportsRTCMInput", "rtkSupportsRtkBaseMode",
    "rtkSupportsWAAS", "rtkTrackingGlonass", "rtkTurnOffCMRInputOnAllPorts", "rtkTurnOffOutputOnAllPorts",
    "rtkTurnOffRTCMInputOnAllPorts", "rtkUnUseObject", "rtkUseObject",
};

const std::set<std::string> kFlatNames = {
    "CFRtkCheckReceiverConnectedBTPortsForRadio", "CFRtkCleanupDLL", "CFRtkCloseConnection",
    "CFRtkConnectToNtripServer", "CFRtkConnectToPhone", "CFRtkConnectToRadio", "CFRtkConnectToReceiver",
    "CFRtkCorvaneGetBaseInfoFromRover", "CFRtkCorvaneGetReceiverModel", "CFRtkCorvaneHasInternalRadio",
    "CFRtkCorvaneRadioCanTransmit", "CFRtkCreateComConnection", "CFRtkDialPhone",
    "CFRtkDoesReceiverSupportOption", "CFRtkEnableBTOnController", "CFRtkEnableGlonassSvs",
    "CFRtkEndNonRadioConnection", "CFRtkGetAntennaParameters", "CFRtkGetBasePosFromRover",
    "CFRtkGetConnectionStatus", "CFRtkGetCorrectionsType", "CFRtkGetCorvaneRadioVersion",
    "CFRtkGetCurrentRadioBaseMode", "CFRtkGetCurrentRadioChannel", "CFRtkGetCurrentRadioNetworkNumber",
    "CFRtkGetDeviceConnection", "CFRtkGetLastConnectionError", "CFRtkGetLastReceiverError",
    "CFRtkGetMultipleBaseList", "CFRtkGetMultipleBaseListItem", "CFRtkGetNtripSettings",
    "CFRtkGetNtripStreamCount", "CFRtkGetNtripStreamName", "CFRtkGetPhoneSettings", "CFRtkGetPhoneStatus",
    "CFRtkGetRadioBaseModeInfo", "CFRtkGetRadioBaseModesCount", "CFRtkGetRadioChannelCount",
    "CFRtkGetRadioChannelInfo", "CFRtkGetRadioInfo", "CFRtkGetReceiverInfo", "CFRtkGetReceiverMode",
    "CFRtkGetRoverIncomingCorrectionStream", "CFRtkGetRtcmAge", "CFRtkInitializeDLL",
    "CFRtkInitializeNonRadioConnection", "CFRtkIsAsyncUpdateRunning", "CFRtkIsBTEnabledOnController",
    "CFRtkIsBTSupportedByController", "CFRtkIsPhoneConnected", "CFRtkIsPhoneInCommandMode", "CFRtkIsRTCMDGPS",
    "CFRtkIsStreamCorrections", "CFRtkOpenConnection", "CFRtkPauseDataStream", "CFRtkPowerOffReceiver",
    "CFRtkReceiverConnectToBtDevice", "CFRtkReceiverGetAutoPosForBase", "CFRtkReceiverHasNewBaseInfo",
    "CFRtkReceiverScanForBtDevices", "CFRtkReceiverScanForBtDevicesItem", "CFRtkReceiverSetBase",
    "CFRtkReceiverSetRover", "CFRtkResumeDataStream", "CFRtkReturnGpsPosition", "CFRtkReturnReceiverStatus",
    "CFRtkReturnSatInfo", "CFRtkReturnSatInfoItem", "CFRtkScanForBluetoothDevices",
    "CFRtkScanForBluetoothDevicesItem", "CFRtkSetBaseOutgoingCorrectionStream", "CFRtkSetBrenlowRadioMode",
    "CFRtkSetBrenlowSensitivity", "CFRtkSetCorrectionsType", "CFRtkSetCurrentRadioBaseMode",
    "CFRtkSetCurrentRadioChannel", "CFRtkSetCurrentRadioNetworkNumber", "CFRtkSetNtripSettings",
    "CFRtkSetPhoneSettings", "CFRtkSetPhoneToAutoAnswer", "CFRtkSetPhoneToCommandMode",
    "CFRtkSetReceiverRadioPortBaudRate", "CFRtkSetRoverIncomingCorrectionStream", "CFRtkSetShouldBeRoving",
    "CFRtkStartAsyncUpdate", "CFRtkStopAsyncUpdate", "CFRtkSupportsGlonass", "CFRtkTurnOffCMRInputOnAllPorts",
    "CFRtkTurnOffOutputOnAllPorts", "CFRtkTurnOffRTCMInputOnAllPorts", "CFRtkUnUseObjects", "CFRtkUseObject",
};

std::set<std::string> DefinedDynamicSymbols(const std::string& library) {
  std::set<std::string> names;
  FILE* pipe = ::popen(("nm -D --defined-only '" + library + "'").c_str(), "r");
  if (pipe == nullptr) return names;
  std::array<char, 512> line{};
  while (std::fgets(line.data(), static_cast<int>(line.size()), pipe) != nullptr) {
    std::string text(line.data());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const size_t space = text.rfind(' ');
    if (space != std::string::npos) names.insert(text.substr(space + 1));
  }
  ::pclose(pipe);
  return names;
}

TEST(RoverlinkExports, TheSharedLibraryExportsTheInterfaceAndNothingElse) {
  ASSERT_EQ(kRtkNames.size(), 174u);
  ASSERT_EQ(kFlatNames.size(), 92u);
  std::set<std::string> expected = kRtkNames;
  expected.insert(kFlatNames.begin(), kFlatNames.end());
  ASSERT_EQ(expected.size(), 266u);
  const std::set<std::string> exported = DefinedDynamicSymbols(ROVERLINK_LIBRARY_PATH);
  ASSERT_FALSE(exported.empty()) << "nm could not read " << ROVERLINK_LIBRARY_PATH;
  for (const std::string& name : expected) EXPECT_EQ(exported.count(name), 1u) << "missing: " << name;
  for (const std::string& name : exported) EXPECT_EQ(expected.count(name), 1u) << "exported beyond the interface: " << name;
}

}  // namespace
