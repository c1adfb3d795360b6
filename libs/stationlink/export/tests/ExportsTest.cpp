// Every export against a null, a foreign and a destroyed handle, the library's start and end, and
// the connection frame against the simulated instrument: auto-connect on a port (cable, radio) and
// on the newer driver's link, its cancel event, notifications of two connections at once, link loss
// and return, reconnect, resume, power off and on.

#include "libs/stationlink/export/Stationlink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "libs/stationlink/TsConnection.h"
#include "libs/stationlink/export/Library.h"
#include "libs/stationlink/sim/SimBluetooth.h"
#include "libs/stationlink/sim/SimServer.h"
#include "libs/stationlink/sim/Simulator.h"
#include "libs/stationlink/sim/tests/SimClient.h"
#include "libs/stationlink/tests/LinkTestSupport.h"
#include "platform/core/CString.h"
#include "platform/core/Clock.h"
#include "platform/core/Sync.h"
#include "platform/core/settings/SettingsStore.h"
#include "platform/ui/WinUser.h"

namespace stationlink {
namespace {

// A port mapped to a device that does not exist.
constexpr int kMissingPort = 250;

// What the rows pass for outputs, each preset so that a write shows.
struct Outputs {
  HWND window = nullptr;
  double d = 7;
  bool b = true;
  int i = 7;
  std::int32_t l = 7;
  DWORD dw = 7;
  SYSTEMTIME time{};
  char16_t text[8] = {u'x', 0};
  TS_BLUETOOTHDEVICE device{};
  TS_BLUETOOTHDEVICES devices{};
  void* port = &d;
  BYTE bytes[8] = {};
  EDMACCURACY edm{};
  ANGLEACCURACY angle{};
  SCRATCHPADDATA scratchpad{};
  RADIONETWORKLIST list{};
  CStationDatabase station{};
  bool Untouched() const { return d == 7 && b && i == 7 && l == 7 && dw == 7 && port == &d; }
};

struct Row {
  const char* name;
  bool (*answersAsForNull)(TS_HCONNECTION, Outputs&);
};

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {"TsInitializeDLL", [](TS_HCONNECTION, Outputs& o) { return !TsInitializeDLL(o.window, 1, 1, 0, false, false, false, false); }},
      {"TsDestroyDLL", [](TS_HCONNECTION, Outputs&) { return true; }},
      {"TsInitializeNerixDriver", [](TS_HCONNECTION, Outputs&) { return !TsInitializeNerixDriver(1, 1, kMissingPort, false, false, true); }},
      {"TsDestroyNerixDriver", [](TS_HCONNECTION, Outputs&) { return TsDestroyNerixDriver(); }},
      {"TsIsBTSupportedByController", [](TS_HCONNECTION, Outputs&) { return !TsIsBTSupportedByController(); }},
      {"TsIsBTEnabledOnController", [](TS_HCONNECTION, Outputs&) { return !TsIsBTEnabledOnController(); }},
      {"TsScanForBluetoothDevices", [](TS_HCONNECTION, Outputs& o) { return !TsScanForBluetoothDevices(&o.devices, nullptr); }},
      {"TsActivateBtDevice", [](TS_HCONNECTION, Outputs& o) { return !TsActivateBtDevice(&o.device, &o.port); }},
      {"TsAuthenticateBtDevice", [](TS_HCONNECTION, Outputs& o) { return !TsAuthenticateBtDevice(&o.device, u"x"); }},
      {"TsDeactivateBtDevice", [](TS_HCONNECTION, Outputs& o) { return !TsDeactivateBtDevice(&o.device, nullptr); }},
      {"TsAutoConnect", [](TS_HCONNECTION, Outputs&) { return TsAutoConnect(false, kMissingPort, false, nullptr, true) == nullptr; }},
      {"TsCloseConnection", [](TS_HCONNECTION h, Outputs&) { return !TsCloseConnection(h); }},
      {"TsDestroyConnection", [](TS_HCONNECTION h, Outputs&) { return TsDestroyConnection(h), true; }},
      {"TsReconnect", [](TS_HCONNECTION h, Outputs&) { return TsReconnect(h), true; }},
      {"TsResumeConnection", [](TS_HCONNECTION h, Outputs&) { return !TsResumeConnection(h); }},
      {"TsOnPowerOffEvent", [](TS_HCONNECTION h, Outputs&) { return TsOnPowerOffEvent(h), true; }},
      {"TsOnPowerOnEvent", [](TS_HCONNECTION h, Outputs&) { return TsOnPowerOnEvent(h, true), true; }},
      {"TsGetLastError", [](TS_HCONNECTION h, Outputs&) { return TsGetLastError(h) == 0; }},
      {"TsIsDeviceCapable", [](TS_HCONNECTION h, Outputs&) { return !TsIsDeviceCapable(h, 1); }},
      {"TsGetConnectionType", [](TS_HCONNECTION h, Outputs& o) { return TsGetConnectionType(h, &o.i), true; }},
      {"TsRegisterDataChangedNotification", [](TS_HCONNECTION h, Outputs& o) { return !TsRegisterDataChangedNotification(h, o.window, 1); }},
      {"TsUnRegisterDataChangeNotification", [](TS_HCONNECTION h, Outputs& o) { return !TsUnRegisterDataChangeNotification(h, o.window, 1); }},
      {"TsInitializeInstrument", [](TS_HCONNECTION h, Outputs&) { return !TsInitializeInstrument(h, 1, 1); }},
      {"TsPowerOffInstrument", [](TS_HCONNECTION h, Outputs&) { return !TsPowerOffInstrument(h, true); }},
      {"TsFlashRestart", [](TS_HCONNECTION h, Outputs&) { return !TsFlashRestart(h, 1); }},
      {"TsIsTargetLocked", [](TS_HCONNECTION h, Outputs&) { return !TsIsTargetLocked(h); }},
      {"TsGetTargetLockStatus", [](TS_HCONNECTION h, Outputs&) { return TsGetTargetLockStatus(h) == 0; }},
      {"TsGetLastAngles", [](TS_HCONNECTION h, Outputs& o) { return !TsGetLastAngles(h, &o.d, &o.d); }},
      {"TsGetLastShot", [](TS_HCONNECTION h, Outputs& o) { return !TsGetLastShot(h, &o.d, &o.d, &o.d, &o.time, &o.dw); }},
      {"TsGetCurrentSD", [](TS_HCONNECTION h, Outputs& o) { return !TsGetCurrentSD(h, &o.d); }},
      {"TsGetCurrentSighting", [](TS_HCONNECTION h, Outputs& o) { return !TsGetCurrentSighting(h, &o.d); }},
      {"TsGetCurrentTrunnion", [](TS_HCONNECTION h, Outputs& o) { return !TsGetCurrentTrunnion(h, &o.d); }},
      {"TsGetPrismSignal", [](TS_HCONNECTION h, Outputs&) { return !TsGetPrismSignal(h); }},
      {"TsGetWeakSignalModeEnabled", [](TS_HCONNECTION h, Outputs& o) { return !TsGetWeakSignalModeEnabled(h, &o.b); }},
      {"TsGetSerialNumber", [](TS_HCONNECTION h, Outputs& o) { return TsGetSerialNumber(h, o.text, 8) == 0; }},
      {"TsGetInstrumentName", [](TS_HCONNECTION h, Outputs& o) { return TsGetInstrumentName(h, o.text, 8) == 0; }},
      {"TsGetFirmwareVersion", [](TS_HCONNECTION h, Outputs& o) { return TsGetFirmwareVersion(h, o.text, 8) == 0; }},
      {"TsGetRadioFirmwareVersion", [](TS_HCONNECTION h, Outputs& o) { return TsGetRadioFirmwareVersion(h, o.text, 8) == 0; }},
      {"TsGetInstrumentBtName", [](TS_HCONNECTION h, Outputs& o) { return TsGetInstrumentBtName(h, o.text, 8) == 0; }},
      {"TsGetInstrumentID", [](TS_HCONNECTION h, Outputs& o) { return !TsGetInstrumentID(h, o.text, 8); }},
      {"TsSetInstrumentID", [](TS_HCONNECTION h, Outputs&) { return !TsSetInstrumentID(h, u"x"); }},
      {"TsGetBatteryLevel", [](TS_HCONNECTION h, Outputs& o) { return !TsGetBatteryLevel(h, &o.b, &o.i); }},
      {"TsGetPressure", [](TS_HCONNECTION h, Outputs&) { return TsGetPressure(h) == 0; }},
      {"TsIsServiceWarningReceived", [](TS_HCONNECTION h, Outputs& o) { return !TsIsServiceWarningReceived(h, &o.b); }},
      {"TsGetServiceTime", [](TS_HCONNECTION h, Outputs& o) { return !TsGetServiceTime(h, 1, 1, 1, &o.i, &o.i, &o.i, &o.l); }},
      {"TsIsInternalRadioTolby", [](TS_HCONNECTION h, Outputs& o) { return !TsIsInternalRadioTolby(h, &o.b); }},
      {"TsIsRemoteRadioTolby", [](TS_HCONNECTION h, Outputs& o) { return !TsIsRemoteRadioTolby(h, &o.b); }},
      {"TsGetEDMAccuracy", [](TS_HCONNECTION h, Outputs& o) { return !TsGetEDMAccuracy(h, &o.edm); }},
      {"TsGetAngleAccuracy", [](TS_HCONNECTION h, Outputs& o) { return !TsGetAngleAccuracy(h, &o.angle); }},
      {"TsCalculatePPM", [](TS_HCONNECTION h, Outputs&) { return TsCalculatePPM(h, 1.0, 1.0) == 0; }},
      {"TsSetEDMMode", [](TS_HCONNECTION h, Outputs&) { return !TsSetEDMMode(h, 1, true); }},
      {"TsSetDRMode", [](TS_HCONNECTION h, Outputs&) { return !TsSetDRMode(h, true, 1, 1); }},
      {"TsGetDRMode", [](TS_HCONNECTION h, Outputs& o) { return !TsGetDRMode(h, &o.b); }},
      {"TsSetKnobMode", [](TS_HCONNECTION h, Outputs&) { return !TsSetKnobMode(h, 1); }},
      {"TsSetLaserPointerState", [](TS_HCONNECTION h, Outputs&) { return !TsSetLaserPointerState(h, true); }},
      {"TsGetLaserPointerState", [](TS_HCONNECTION h, Outputs&) { return !TsGetLaserPointerState(h); }},
      {"TsSetVistrelMode", [](TS_HCONNECTION h, Outputs&) { return !TsSetVistrelMode(h, 1); }},
      {"TsGetVistrelMode", [](TS_HCONNECTION h, Outputs&) { return TsGetVistrelMode(h) == 0; }},
      {"TsSetServoMode", [](TS_HCONNECTION h, Outputs&) { return !TsSetServoMode(h, 1, 1); }},
      {"TsGetServoMode", [](TS_HCONNECTION h, Outputs& o) { return !TsGetServoMode(h, &o.i); }},
      {"TsSetWeakSignalModeEnabled", [](TS_HCONNECTION h, Outputs&) { return !TsSetWeakSignalModeEnabled(h, true); }},
      {"TsSetSignalVolume", [](TS_HCONNECTION h, Outputs&) { return !TsSetSignalVolume(h, 1); }},
      {"TsGetSignalVolume", [](TS_HCONNECTION h, Outputs& o) { return !TsGetSignalVolume(h, &o.i); }},
      {"TsSetReticleIlluminationLevel", [](TS_HCONNECTION h, Outputs&) { return !TsSetReticleIlluminationLevel(h, 1); }},
      {"TsSetPPM", [](TS_HCONNECTION h, Outputs&) { return !TsSetPPM(h, 1); }},
      {"TsSetStandardDeviation", [](TS_HCONNECTION h, Outputs&) { return !TsSetStandardDeviation(h, 1.0); }},
      {"TsSetSearchRange", [](TS_HCONNECTION h, Outputs&) { return !TsSetSearchRange(h, 1.0, 1.0); }},
      {"TsSetSearchWindow", [](TS_HCONNECTION h, Outputs&) { return !TsSetSearchWindow(h, 1.0, 1.0, 1.0, 1.0); }},
      {"TsGetSearchWindow", [](TS_HCONNECTION h, Outputs& o) { return !TsGetSearchWindow(h, &o.d, &o.d, &o.d, &o.d); }},
      {"TsSetTargetId", [](TS_HCONNECTION h, Outputs&) { return !TsSetTargetId(h, 1, 1); }},
      {"TsSetTargetLostScanTime", [](TS_HCONNECTION h, Outputs&) { return !TsSetTargetLostScanTime(h, 1); }},
      {"TsSetTrackerLimitedRange", [](TS_HCONNECTION h, Outputs&) { return !TsSetTrackerLimitedRange(h, 1.0); }},
      {"TsGetTrackerLimitedRange", [](TS_HCONNECTION h, Outputs&) { return TsGetTrackerLimitedRange(h) == 0; }},
      {"TsIsTrackerOutOfLimitedRange", [](TS_HCONNECTION h, Outputs&) { return !TsIsTrackerOutOfLimitedRange(h); }},
      {"TsSetStartupMode", [](TS_HCONNECTION h, Outputs&) { return !TsSetStartupMode(h, 1); }},
      {"TsGetStartupMode", [](TS_HCONNECTION h, Outputs& o) { return !TsGetStartupMode(h, &o.i); }},
      {"TsSetStandbyTimeout", [](TS_HCONNECTION h, Outputs&) { return !TsSetStandbyTimeout(h, 1); }},
      {"TsSetKRXMeasureMode", [](TS_HCONNECTION h, Outputs&) { return !TsSetKRXMeasureMode(h, 1); }},
      {"TsGetKRXMeasureMode", [](TS_HCONNECTION h, Outputs& o) { return !TsGetKRXMeasureMode(h, &o.i); }},
      {"TsSetKRXUpdateRate", [](TS_HCONNECTION h, Outputs&) { return !TsSetKRXUpdateRate(h, 1); }},
      {"TsGetKRXUpdateRate", [](TS_HCONNECTION h, Outputs& o) { return !TsGetKRXUpdateRate(h, &o.i); }},
      {"TsSetExternalBatteryLimit", [](TS_HCONNECTION h, Outputs&) { return !TsSetExternalBatteryLimit(h, 1, 1, 1); }},
      {"TsSetInstrumentRadioSettings", [](TS_HCONNECTION h, Outputs&) { return !TsSetInstrumentRadioSettings(h, 1, 1); }},
      {"TsTurnOnInternalRadio", [](TS_HCONNECTION h, Outputs&) { return !TsTurnOnInternalRadio(h); }},
      {"TsScanTrackerChannel", [](TS_HCONNECTION h, Outputs& o) { return !TsScanTrackerChannel(h, &o.i); }},
      {"TsSetCircle", [](TS_HCONNECTION h, Outputs&) { return !TsSetCircle(h, 1.0, 1.0); }},
      {"TsSetCurrentHAAdjust", [](TS_HCONNECTION h, Outputs&) { return !TsSetCurrentHAAdjust(h, 1.0); }},
      {"TsGetCurrentHAAdjust", [](TS_HCONNECTION h, Outputs&) { return TsGetCurrentHAAdjust(h) == 0; }},
      {"TsInitializeCompensator", [](TS_HCONNECTION h, Outputs&) { return !TsInitializeCompensator(h); }},
      {"TsDisableCompensator", [](TS_HCONNECTION h, Outputs&) { return !TsDisableCompensator(h); }},
      {"TsGetCompensatorStatus", [](TS_HCONNECTION h, Outputs& o) { return !TsGetCompensatorStatus(h, &o.i); }},
      {"TsWriteStationInfo", [](TS_HCONNECTION h, Outputs& o) { return !TsWriteStationInfo(h, o.station); }},
      {"TsGetScratchpadData", [](TS_HCONNECTION h, Outputs& o) { return !TsGetScratchpadData(h, &o.scratchpad); }},
      {"TsSendScratchpadData", [](TS_HCONNECTION h, Outputs& o) { return !TsSendScratchpadData(h, &o.scratchpad); }},
      {"TsGetRadioNetworkList", [](TS_HCONNECTION h, Outputs& o) { return !TsGetRadioNetworkList(h, &o.list); }},
      {"TsSetRadioNetworkList", [](TS_HCONNECTION h, Outputs& o) { return !TsSetRadioNetworkList(h, &o.list); }},
      {"TsClearDisplay", [](TS_HCONNECTION h, Outputs&) { return !TsClearDisplay(h); }},
      {"TsUpdateDisplay", [](TS_HCONNECTION h, Outputs&) { return !TsUpdateDisplay(h); }},
      {"TsDrawStringOnDisplay", [](TS_HCONNECTION h, Outputs&) { return !TsDrawStringOnDisplay(h, 1, 1, u"x"); }},
      {"TsDrawBitmapOnDisplay", [](TS_HCONNECTION h, Outputs& o) { return !TsDrawBitmapOnDisplay(h, 1, 1, 1, 1, o.bytes); }},
      {"TsGetCurrentCollimationErrorH", [](TS_HCONNECTION h, Outputs& o) { return !TsGetCurrentCollimationErrorH(h, &o.d); }},
      {"TsGetCurrentCollimationErrorV", [](TS_HCONNECTION h, Outputs& o) { return !TsGetCurrentCollimationErrorV(h, &o.d); }},
      {"TsGetCurrentTiltAxisError", [](TS_HCONNECTION h, Outputs& o) { return !TsGetCurrentTiltAxisError(h, &o.d); }},
      {"TsGetTrackerCollimationErrorH", [](TS_HCONNECTION h, Outputs& o) { return !TsGetTrackerCollimationErrorH(h, &o.d); }},
      {"TsGetTrackerCollimationErrorV", [](TS_HCONNECTION h, Outputs& o) { return !TsGetTrackerCollimationErrorV(h, &o.d); }},
      {"TsWriteNewCollimationError", [](TS_HCONNECTION h, Outputs&) { return !TsWriteNewCollimationError(h, 1.0, 1.0); }},
      {"TsWriteNewTiltAxisError", [](TS_HCONNECTION h, Outputs&) { return !TsWriteNewTiltAxisError(h, 1.0); }},
      {"TsStartCollimation", [](TS_HCONNECTION h, Outputs&) { return !TsStartCollimation(h, 1); }},
      {"TsMeasureCollimationC1", [](TS_HCONNECTION h, Outputs&) { return !TsMeasureCollimationC1(h); }},
      {"TsMeasureCollimationC2", [](TS_HCONNECTION h, Outputs&) { return !TsMeasureCollimationC2(h); }},
      {"TsFinishCollimation", [](TS_HCONNECTION h, Outputs& o) { return !TsFinishCollimation(h, &o.d, &o.d, &o.d); }},
      {"TsStoreCollimationResults", [](TS_HCONNECTION h, Outputs&) { return !TsStoreCollimationResults(h); }},
      {"TsCancelCollimationProcess", [](TS_HCONNECTION h, Outputs&) { return !TsCancelCollimationProcess(h); }},
      {"TsMeasureAngles", [](TS_HCONNECTION h, Outputs& o) { return !TsMeasureAngles(h, &o.d, &o.d); }},
      {"TsTurn", [](TS_HCONNECTION h, Outputs&) { return !TsTurn(h, 1, 1.0, true); }},
      {"TsSetPosition", [](TS_HCONNECTION h, Outputs&) { return !TsSetPosition(h, 1.0, 1.0, true); }},
      {"TsFlip", [](TS_HCONNECTION h, Outputs&) { return !TsFlip(h, true); }},
      {"TsSearch", [](TS_HCONNECTION h, Outputs& o) { return !TsSearch(h, 1.0, 1.0, true, &o.b, 1); }},
      {"TsTakeMeasurementAsync", [](TS_HCONNECTION h, Outputs&) { return TsTakeMeasurementAsync(h, 1) == nullptr; }},
      {"TsStartTrackingMode", [](TS_HCONNECTION h, Outputs&) { return TsStartTrackingMode(h, true, true) == nullptr; }},
      {"TsStartRepeatedStdMode", [](TS_HCONNECTION h, Outputs&) { return TsStartRepeatedStdMode(h) == nullptr; }},
      {"TsStartAngleTrackingMode", [](TS_HCONNECTION h, Outputs&) { return TsStartAngleTrackingMode(h) == nullptr; }},
      {"TsStartLevelingData", [](TS_HCONNECTION h, Outputs&) { return TsStartLevelingData(h) == nullptr; }},
      {"TsStartKRXSyncMode", [](TS_HCONNECTION h, Outputs&) { return TsStartKRXSyncMode(h, 1, true, u"x") == nullptr; }},
      {"TsTurnToAsync", [](TS_HCONNECTION h, Outputs&) { return TsTurnToAsync(h, 1.0, 1.0) == nullptr; }},
      {"TsJoystickTurn", [](TS_HCONNECTION h, Outputs&) { return TsJoystickTurn(h, 1, 1, 1) == nullptr; }},
      {"TsSearchAsync", [](TS_HCONNECTION h, Outputs&) { return TsSearchAsync(h) == nullptr; }},
      {"TsSearchAsync (angles)", [](TS_HCONNECTION h, Outputs&) { return TsSearchAsync(h, 1.0, 1.0, true, 1) == nullptr; }},
      {"TsSearchWasTargetFound", [](TS_HCONNECTION, Outputs& o) { return !TsSearchWasTargetFound(nullptr, &o.b); }},
      {"TsIsOperationFinished", [](TS_HCONNECTION, Outputs&) { return !TsIsOperationFinished(nullptr); }},
      {"TsIsOperationFinishedSuccessfully", [](TS_HCONNECTION, Outputs&) { return !TsIsOperationFinishedSuccessfully(nullptr); }},
      {"TsWaitForOperationFinish", [](TS_HCONNECTION h, Outputs&) { return !TsWaitForOperationFinish(h, nullptr); }},
      {"TsCancelOperation", [](TS_HCONNECTION h, Outputs&) { return !TsCancelOperation(h, nullptr); }},
      {"TsDestroyOperation", [](TS_HCONNECTION, Outputs&) { return !TsDestroyOperation(nullptr); }},
  };
  return rows;
}

bool IsText(const char* name) {
  for (const char* text : {"TsGetSerialNumber", "TsGetInstrumentName", "TsGetFirmwareVersion",
                           "TsGetRadioFirmwareVersion", "TsGetInstrumentBtName"})
    if (std::strcmp(name, text) == 0) return true;
  return false;
}

// The simulated instrument on a pseudo-terminal or TCP, mapped to a COM port.
struct SimulatedInstrument {
  SimulatedInstrument(const std::string& scene, int port, bool tcp) : sim(SceneOf(scene)), server(sim) {
    if (tcp) {
      EXPECT_TRUE(server.StartTcp());
      MapPort(port, "tcp:127.0.0.1:" + std::to_string(server.TcpPort()));
    } else {
      EXPECT_TRUE(server.StartPty());
      MapPort(port, server.PtyPath());
    }
  }
  CTsSimulator sim;
  CTsSimServer server;
};

class Exports : public ::testing::Test {
 protected:
  void SetUp() override { MapPort(kMissingPort, "/nonexistent/tty"); }
  void TearDown() override { TsDestroyDLL(); }
  marvek::TestClock m_clock;
  marvek::ScopedClock m_scoped{m_clock};
};

TEST_F(Exports, EveryExportAnswersAsForANullHandle) {
  // A controller without Bluetooth, whatever this machine has.
  SetTsBluetooth(std::make_shared<CTsSimBluetooth>(false, false));
  struct Restore {
    ~Restore() { SetTsBluetooth(nullptr); }
  } restore;
  SimulatedInstrument instrument("profile 1\n", 5, false);
  ASSERT_TRUE(TsInitializeDLL(nullptr, 1, 1, 5, false, false, false, false));
  TS_HCONNECTION destroyed = TsAutoConnect(false, 5, false, nullptr, false);
  ASSERT_NE(destroyed, nullptr);
  TsDestroyConnection(destroyed);
  ASSERT_EQ(Rows().size(), 134u) << "a row per export";
  for (TS_HCONNECTION handle : {static_cast<TS_HCONNECTION>(nullptr), destroyed, reinterpret_cast<TS_HCONNECTION>(0x1234)}) {
    for (const Row& row : Rows()) {
      SCOPED_TRACE(row.name);
      Outputs outputs;
      EXPECT_TRUE(row.answersAsForNull(handle, outputs));
      EXPECT_TRUE(outputs.Untouched());
      if (IsText(row.name)) {
        EXPECT_EQ(outputs.text[0], 0) << "an empty text";
      }
    }
  }
}

TEST_F(Exports, DestroyDllIsSafeWithoutAndAfterAFailedStartAndTwice) {
  TsDestroyDLL();
  EXPECT_FALSE(TsInitializeDLL(nullptr, 1, 1, kMissingPort, false, false, false, true)) << "the newer driver does not start";
  EXPECT_EQ(TsAutoConnect(false, kMissingPort, false, nullptr, false), nullptr) << "not started";
  TsDestroyDLL();
  TsDestroyDLL();
  EXPECT_FALSE(TsInitializeDLL(nullptr, 1, 1, 0, false, false, false, false)) << "no such port";
  TsDestroyDLL();
  // The newer driver alone is no started library: auto-connect answers null.
  SimulatedInstrument instrument("profile 3\n", 6, true);
  ASSERT_TRUE(TsInitializeNerixDriver(1, 0, 6, false, false, true));
  EXPECT_EQ(TsAutoConnect(false, 0, false, nullptr, true), nullptr);
  EXPECT_TRUE(TsDestroyNerixDriver());
}

std::string Text(int (*get)(TS_HCONNECTION, char16_t*, int), TS_HCONNECTION c) {
  char16_t buffer[64];
  get(c, buffer, 64);
  return marvek::Utf16ToUtf8(buffer);
}

TEST_F(Exports, AutoConnectFindsAnOlderInstrumentOnCableAndRadio) {
  for (bool radio : {false, true}) {
    SCOPED_TRACE(radio ? "radio" : "cable");
    SimulatedInstrument instrument("profile 0\nserial T 9\nfirmware 437-03.08\n", 5, false);
    ASSERT_TRUE(TsInitializeDLL(nullptr, 3, 4, 5, false, false, radio, false));
    TS_HCONNECTION c = TsAutoConnect(false, 5, false, nullptr, false);
    ASSERT_NE(c, nullptr);
    CONNECTIONTYPE type = 0;
    TsGetConnectionType(c, &type);
    EXPECT_EQ(type, radio ? 2 : 1);
    EXPECT_EQ(Text(TsGetInstrumentName, c), "Tk9");
    EXPECT_EQ(Text(TsGetFirmwareVersion, c), "437-03.08");
    char16_t cut[3];
    EXPECT_EQ(TsGetSerialNumber(c, cut, 3), 3) << "the full length";
    EXPECT_EQ(std::u16string(cut), u"T ") << "cut and terminated";
    EXPECT_TRUE(TsIsDeviceCapable(c, 5));
    EXPECT_FALSE(TsIsDeviceCapable(c, 11));
    EXPECT_FALSE(TsIsDeviceCapable(c, 99)) << "an unknown number";
    double ha = 1, va = 1;
    EXPECT_FALSE(TsGetLastAngles(c, &ha, &va)) << "no angles yet";
    TsDestroyConnection(c);
    TsDestroyDLL();
  }
}

TEST_F(Exports, NewerDriversConnectionStaysWhenTheDriverIsStartedAgain) {
  SimulatedInstrument instrument("profile 4\n", 6, true);
  ASSERT_TRUE(TsInitializeDLL(nullptr, 3, 4, 6, false, false, false, true));
  TS_HCONNECTION c = TsAutoConnect(false, 0, false, nullptr, true);
  ASSERT_NE(c, nullptr);
  CONNECTIONTYPE type = 0;
  TsGetConnectionType(c, &type);
  EXPECT_EQ(type, 1) << "the driver's default start";
  EXPECT_EQ(Text(TsGetInstrumentName, c), "KVN150/170");
  EXPECT_TRUE(TsIsDeviceCapable(c, 11));
  const auto before = CTsLibrary::Get().newerConnection;
  EXPECT_TRUE(TsInitializeNerixDriver(3, 0, 6, false, false, true));
  EXPECT_EQ(CTsLibrary::Get().newerConnection, before) << "not restarted";
  EXPECT_EQ(CTsLibrary::Get().newerCurrent, reinterpret_cast<std::uintptr_t>(c)) << "still current";
  CodeWindow window;
  ASSERT_TRUE(TsRegisterDataChangedNotification(c, window.Handle(), 0));
  instrument.sim.RaiseItem(kItemKeyOk);
  EXPECT_TRUE(window.WaitForCode(kItemKeyOk));
  TsDestroyConnection(c);
  EXPECT_EQ(CTsLibrary::Get().newerCurrent, 0u);
  EXPECT_TRUE(CTsLibrary::Get().newerRunning) << "the driver keeps its link";
}

TEST_F(Exports, TheSearchEndsWithItsEventOrItsTime) {
  SimulatedInstrument instrument("profile 0\n", 5, false);
  instrument.sim.SetSilent(true);
  ASSERT_TRUE(TsInitializeDLL(nullptr, 1, 1, 5, false, false, false, false));
  marvek::Event cancel(marvek::EventReset::Manual, marvek::EventState::Signaled);
  // An event set before the search: nothing is asked.
  EXPECT_EQ(TsAutoConnect(false, 5, false, cancel.Handle(), false), nullptr);
  EXPECT_TRUE(instrument.sim.Transcript().size() <= 1u) << "only the silence was noted";
  // Set during the search: the search ends at its next second.
  cancel.Reset();
  TS_HCONNECTION found = reinterpret_cast<TS_HCONNECTION>(1);
  std::thread setter([&] {
    WaitUntil([&] { return instrument.sim.Transcript().size() >= 2; });  // the first question came
    cancel.Set();
  });
  const std::uint64_t cancelled = DriveClockUntilDone(m_clock, [&] { found = TsAutoConnect(false, 5, false, cancel.Handle(), false); });
  setter.join();
  EXPECT_EQ(found, nullptr);
  EXPECT_LT(cancelled, 10000u) << "the event ended it";
  // Without an event the search asks each second for 10 s.
  const std::size_t asked = instrument.sim.Transcript().size();
  found = reinterpret_cast<TS_HCONNECTION>(1);
  const std::uint64_t searched = DriveClockUntilDone(m_clock, [&] { found = TsAutoConnect(false, 5, false, nullptr, false); });
  EXPECT_EQ(found, nullptr);
  EXPECT_GE(searched, 10000u);
  EXPECT_LE(searched, 12000u);
  EXPECT_LE(instrument.sim.Transcript().size() - asked, 11u) << "at most one question a second";
}

TEST_F(Exports, TwoConnectionsNotifyTheirOwnWindows) {
  SimulatedInstrument older("profile 1\n", 5, false);
  SimulatedInstrument newer("profile 3\n", 6, true);
  ASSERT_TRUE(TsInitializeDLL(nullptr, 1, 1, 5, false, false, false, false));
  ASSERT_TRUE(TsInitializeNerixDriver(1, 0, 6, false, false, true));
  TS_HCONNECTION a = TsAutoConnect(false, 5, false, nullptr, false);
  TS_HCONNECTION b = TsAutoConnect(false, 0, false, nullptr, true);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // A round trip to the newer one: the reading it sent after its identification is handled before
  // its window listens.
  ASSERT_TRUE(stationlink::Ask(b, "TILT", {}));
  CodeWindow wa, wb;
  ASSERT_TRUE(TsRegisterDataChangedNotification(a, wa.Handle(), 0));
  ASSERT_TRUE(TsRegisterDataChangedNotification(b, wb.Handle(), 0));
  older.sim.RaiseItem(kItemKeyOk);
  newer.sim.RaiseItem(kItemKeyCancel);
  ASSERT_TRUE(wa.WaitForCode(kItemKeyOk));
  ASSERT_TRUE(wb.WaitForCode(kItemKeyCancel));
  EXPECT_EQ(wa.Pump(), std::vector<int>{kItemKeyOk});
  EXPECT_EQ(wb.Pump(), std::vector<int>{kItemKeyCancel});
  EXPECT_TRUE(TsUnRegisterDataChangeNotification(a, wa.Handle(), 0));
  older.sim.RaiseItem(kItemKeyCancel);
  newer.sim.RaiseItem(kItemKeyOk);
  ASSERT_TRUE(wb.WaitForCode(kItemKeyOk));
  EXPECT_EQ(wa.Pump(), std::vector<int>{kItemKeyOk}) << "none after unregistering";
}

TEST_F(Exports, LinkLossReturnReconnectResumeAndPower) {
  SimulatedInstrument instrument("profile 0\n", 5, false);
  ASSERT_TRUE(TsInitializeDLL(nullptr, 1, 1, 5, false, false, false, false));
  TS_HCONNECTION c = TsAutoConnect(false, 5, false, nullptr, false);
  ASSERT_NE(c, nullptr);
  CodeWindow window;
  ASSERT_TRUE(TsRegisterDataChangedNotification(c, window.Handle(), 0));
  auto count = [&](int code) {
    const auto& codes = window.Pump();
    return std::count(codes.begin(), codes.end(), code);
  };
  // Lost after 5 s without a line, back with the next heartbeat.
  instrument.sim.SetSilent(true);
  for (int i = 0; i < 5; ++i) m_clock.Advance(1000);
  ASSERT_TRUE(window.WaitForCode(kItemLinkLost));
  EXPECT_EQ(TsGetLastError(c), kErrLinkLost);
  instrument.sim.SetSilent(false);
  m_clock.Advance(1000);
  ASSERT_TRUE(window.WaitForCode(kItemLinkBack));
  // Reconnect: the link reopens in the background; 18 once the instrument answers.
  TsReconnect(c);
  ASSERT_TRUE(WaitUntil([&] { return count(kItemLinkBack) == 2; }));
  // Resume waits up to 10 s for an answer, else fails with 15.
  instrument.sim.SetSilent(true);
  bool resumed = true;
  const std::uint64_t waited = DriveClockUntilDone(m_clock, [&] { resumed = TsResumeConnection(c); });
  EXPECT_FALSE(resumed);
  EXPECT_EQ(TsGetLastError(c), kErrNoAnswer);
  EXPECT_GE(waited, 5000u) << "the silence is noticed after 5 s at the earliest";
  EXPECT_LE(waited, 12000u);
  instrument.sim.SetSilent(false);
  EXPECT_TRUE(TsResumeConnection(c));
  // Power off: the link closes and the watch rests, so a long silence reports nothing.
  const auto lostBefore = count(kItemLinkLost);
  TsOnPowerOffEvent(c);
  instrument.sim.SetSilent(true);
  for (int i = 0; i < 20; ++i) m_clock.Advance(1000);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(count(kItemLinkLost), lostBefore);
  instrument.sim.SetSilent(false);
  const auto backBefore = count(kItemLinkBack);
  TsOnPowerOnEvent(c, true);
  ASSERT_TRUE(WaitUntil([&] { return count(kItemLinkBack) == backBefore + 1; }));
  EXPECT_TRUE(TsCloseConnection(c));
  TsDestroyConnection(c);
  EXPECT_FALSE(TsCloseConnection(c));
}

}  // namespace
}  // namespace stationlink
