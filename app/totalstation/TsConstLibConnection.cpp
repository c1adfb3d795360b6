#include "app/totalstation/TsConstLibConnection.h"

#include <atomic>
#include <string>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/gnss/BluetoothDevices.h"
#include "app/totalstation/TsLibrary.h"
#include "app/totalstation/TsManager.h"
#include "libs/stationlink/export/Stationlink.h"
#include "platform/core/Clock.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/serial/SerialDevice.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr unsigned kRefusedInstrumentText = 7389;
constexpr unsigned kOutputPortText = 6445;
constexpr unsigned kOtherErrorText = 5965;

bool DefaultOutputPortCheck() {
  marvek::SerialDevice device;
  if (!device.Open(marvek::SerialPortPath(gSite.ComPortOutput.Port), false)) return false;
  device.Close();
  return true;
}

std::atomic<SerialOutputPortCheck> gOutputPortCheck{nullptr};

bool CanOpenOutputPort() {
  const SerialOutputPortCheck check = gOutputPortCheck.load();
  return check ? check() : DefaultOutputPortCheck();
}

}  // namespace

SerialOutputPortCheck SetSerialOutputPortCheck(SerialOutputPortCheck check) { return gOutputPortCheck.exchange(check); }

TSConstLibConnection::TSConstLibConnection(TS_HCONNECTION handle)
    : m_handle(handle),
      // Drawing on the instrument's display is always allowed on this system.
      m_displayAllowed(true) {}

TSConstLibConnection::~TSConstLibConnection() {
  Close();
  const bool bluetooth = IsBluetoothLink();
  if (m_handle) {
    TsDestroyConnection(m_handle);
    m_handle = nullptr;
  }
  if (bluetooth) {
    const CString stored = gAllSites.TotalStation.BluetoothDeviceInfo;
    TS_BLUETOOTHDEVICE device{};
    if (!stored.IsEmpty() && ParseBtDeviceInfo(stored, device)) TsDeactivateBtDevice(&device, m_btPort);
  }
  m_tracking = nullptr;
  m_repeatedStandard = nullptr;
}

int TSConstLibConnection::ConnectionType() {
  CONNECTIONTYPE type = -1;
  TsGetConnectionType(m_handle, &type);
  return type;
}

void TSConstLibConnection::EndStream(TsOperationPtr& stream) {
  if (!stream) return;
  stream->Cancel();
  stream = nullptr;
}

template <class Call>
double TSConstLibConnection::ReadDouble(Call call) {
  double value = kTsNull;
  return call(&value) ? value : kTsNull;
}

template <class Call>
CString TSConstLibConnection::ReadText(Call call) {
  char16_t buffer[256] = {};
  const int length = call(buffer, static_cast<int>(std::size(buffer)));
  if (length < static_cast<int>(std::size(buffer))) return CString(buffer);
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  call(text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return CString(text.c_str());
}

bool TSConstLibConnection::Initialize(bool& refused) {
  refused = false;
  auto& ts = gAllSites.TotalStation;
  if (!TsInitializeInstrument(m_handle, ts.TsRadioChannel, ts.StationAddress)) return false;
  if (HasCapability16() && !HasCapability1()) {
    ShowMessageById(kRefusedInstrumentText);
    refused = true;
    return false;
  }
  CTsManager::SetManualShotEdmMode(kEdmTracking);
  SetEDMMode(kEdmStandard, true, false);
  SetTargetId(ts.PrismId, ts.PrismMode);
  SetTargetLostScanTime(gAllSites.General.TargetLostScanTime);
  SetServoMode(IsRadioLink());
  SetVistrelMode(ts.VistrelState);
  SetSignalVolume(ts.SignalVolume == 100 ? 99 : ts.SignalVolume);
  SetReticleIlluminationLevel(ts.ReticleIllumination == 100 ? 15 : ts.ReticleIllumination / 7);
  if (IsDRCapable()) {
    SetWeakSignalModeEnabled(ts.DREnableWeakSignal);
    SetSearchRange(ts.DRMinDistance, ts.DRMaxDistance, ts.DRStandardDeviation);
  }
  SetCurrentHAAdjust(gAllSites.TsSetup.AdjustHA);
  if (!IsRadioLink()) {
    bool internalTolby = false;
    if (IsInternalRadioTolby(internalTolby)) SetSetting(ts.InternalRadio, internalTolby);
  }
  SetSetting(ts.WasKRX, IsKRXInstrument());
  if (gSite.ComPortOutput.EnableOutput && !CanOpenOutputPort()) {
    ShowMessageById(kOutputPortText);
    SetSetting(gSite.ComPortOutput.EnableOutput, false);
  }
  return true;
}

bool TSConstLibConnection::Close() {
  EndStream(m_tracking);
  EndStream(m_repeatedStandard);
  return TsCloseConnection(m_handle);
}

bool TSConstLibConnection::Resume() { return TsResumeConnection(m_handle); }

bool TSConstLibConnection::SetStandardMode() {
  SetEDMMode(kEdmStandard, true, false);
  return true;
}

bool TSConstLibConnection::SetTrackingMode() {
  SetEDMMode(kEdmTracking, true, false);
  return true;
}

TsOperationPtr TSConstLibConnection::StartLevelingData() {
  return CFSTsConstLibOp::Wrap(m_handle, TsStartLevelingData(m_handle));
}

TsOperationPtr TSConstLibConnection::StartAngleTracking() {
  return CFSTsConstLibOp::Wrap(m_handle, TsStartAngleTrackingMode(m_handle));
}

double TSConstLibConnection::GetCurrentSD() {
  double sd = kTsNull;
  TsGetCurrentSD(m_handle, &sd);
  return sd;
}

bool TSConstLibConnection::GetLastAngles(double& ha, double& va) { return TsGetLastAngles(m_handle, &ha, &va); }

bool TSConstLibConnection::GetLastShot(double& ha, double& va, double& sd, SYSTEMTIME& time, DWORD& flags) {
  return TsGetLastShot(m_handle, &ha, &va, &sd, &time, &flags);
}

double TSConstLibConnection::GetCurrentTrunnion() {
  return ReadDouble([&](double* v) { return TsGetCurrentTrunnion(m_handle, v); });
}
double TSConstLibConnection::GetCurrentSighting() {
  return ReadDouble([&](double* v) { return TsGetCurrentSighting(m_handle, v); });
}

bool TSConstLibConnection::DisableCompensator(bool keep) {
  if (keep) return true;
  if (!TsDisableCompensator(m_handle)) return false;
  m_compensatorOn = false;
  return true;
}

bool TSConstLibConnection::EnableCompensator() {
  if (!TsInitializeCompensator(m_handle)) return false;
  m_compensatorOn = true;
  return true;
}

bool TSConstLibConnection::GetCompensatorStatus(bool& on, bool ask) {
  if (!ask) {
    on = m_compensatorOn;
    return true;
  }
  int status = 0;
  const bool answered = TsGetCompensatorStatus(m_handle, &status);
  on = status == 1;
  m_compensatorOn = on;
  return answered;
}

double TSConstLibConnection::GetCollimationErrorH() {
  return ReadDouble([&](double* v) { return TsGetCurrentCollimationErrorH(m_handle, v); });
}
double TSConstLibConnection::GetCollimationErrorV() {
  return ReadDouble([&](double* v) { return TsGetCurrentCollimationErrorV(m_handle, v); });
}
double TSConstLibConnection::GetTiltAxisError() {
  return ReadDouble([&](double* v) { return TsGetCurrentTiltAxisError(m_handle, v); });
}
double TSConstLibConnection::GetTrackerCollimationErrorH() {
  return ReadDouble([&](double* v) { return TsGetTrackerCollimationErrorH(m_handle, v); });
}
double TSConstLibConnection::GetTrackerCollimationErrorV() {
  return ReadDouble([&](double* v) { return TsGetTrackerCollimationErrorV(m_handle, v); });
}

bool TSConstLibConnection::GetDRMode() {
  bool dr = false;
  return TsGetDRMode(m_handle, &dr) && dr;
}

bool TSConstLibConnection::GetLaserPointerState() { return TsGetLaserPointerState(m_handle); }
int TSConstLibConnection::GetVistrelMode() { return TsGetVistrelMode(m_handle); }

bool TSConstLibConnection::IsServoOn() {
  SERVOMODE mode = 0;
  return TsGetServoMode(m_handle, &mode) && mode == 1;
}

bool TSConstLibConnection::IsTargetLocked() { return TsIsTargetLocked(m_handle); }
bool TSConstLibConnection::GetPrismSignal() { return TsGetPrismSignal(m_handle); }

bool TSConstLibConnection::RegisterDataChangedNotification(CWnd* window) {
  return TsRegisterDataChangedNotification(m_handle, window ? window->GetSafeHwnd() : nullptr, 0);
}

bool TSConstLibConnection::UnRegisterDataChangeNotification(CWnd* window) {
  return TsUnRegisterDataChangeNotification(m_handle, window ? window->GetSafeHwnd() : nullptr, 0);
}

bool TSConstLibConnection::SetEDMMode(int mode, bool flag, bool force) {
  if (mode == m_edmMode && !force && !m_edmSwitchFailed) return true;
  if (mode != kEdmTracking) EndStream(m_tracking);
  if (mode != kEdmRepeatedStandard) EndStream(m_repeatedStandard);
  m_edmMode = mode;
  m_edmSwitchFailed = !TsSetEDMMode(m_handle, mode, flag);
  if (m_edmSwitchFailed) return false;
  if (mode == kEdmTracking) {
    if (!m_tracking) m_tracking = StartTrackingMeasurements();
    return static_cast<bool>(m_tracking);
  }
  if (mode == kEdmRepeatedStandard) {
    if (!m_repeatedStandard) m_repeatedStandard = StartRepeatedStdMode();
    return static_cast<bool>(m_repeatedStandard);
  }
  return true;
}

bool TSConstLibConnection::SetDRMode(bool dr, bool knob, bool laserToo) {
  if (!IsDRCapable()) return true;
  {
    marvek::CWaitCursor wait;
    TsSetKnobMode(m_handle, knob ? 1 : 0);
    const auto& ts = gAllSites.TotalStation;
    if (!TsSetDRMode(m_handle, dr, ts.PrismId, ts.PrismMode)) return false;
  }
  CTsManager::BroadcastEvent(dr ? 1 : 0, kTsEventDrMode);
  return laserToo ? SetLaserPointerState(dr) : true;
}

bool TSConstLibConnection::SetLaserPointerState(bool on) {
  if (!IsDRCapable()) return true;
  marvek::CWaitCursor wait;
  return TsSetLaserPointerState(m_handle, on);
}

bool TSConstLibConnection::SetVistrelMode(int mode) {
  {
    marvek::CWaitCursor wait;
    if (!TsSetVistrelMode(m_handle, mode)) return false;
  }
  SetSetting(gAllSites.TotalStation.VistrelState, mode);
  CTsManager::BroadcastEvent(mode, kTsEventVistrelMode);
  return true;
}

bool TSConstLibConnection::SetServoMode(bool on) {
  if (!IsServoCapable()) return true;
  {
    marvek::CWaitCursor wait;
    if (!TsSetServoMode(m_handle, on ? 1 : 0, gAllSites.TotalStation.PrismMode)) return false;
  }
  CTsManager::BroadcastEvent(on ? 1 : 0, kTsEventServoMode);
  return true;
}

bool TSConstLibConnection::SetServoModeEx(bool) { return IsDeviceCapable(37); }

bool TSConstLibConnection::Flip(bool flag) { return TsFlip(m_handle, flag); }

bool TSConstLibConnection::Search(double ha, double va, bool flag, bool& found, DWORD timeLimit) {
  return TsSearch(m_handle, ha, va, flag, &found, timeLimit);
}

TsOperationPtr TSConstLibConnection::SearchAsync() { return CFSTsConstLibOp::Wrap(m_handle, TsSearchAsync(m_handle)); }

TsOperationPtr TSConstLibConnection::SearchAroundAsync(double ha, double va, bool flag, DWORD timeLimit) {
  return CFSTsConstLibOp::Wrap(m_handle, TsSearchAsync(m_handle, ha, va, flag, timeLimit));
}

TsOperationPtr TSConstLibConnection::TurnToAsync(double ha, double va) {
  return CFSTsConstLibOp::Wrap(m_handle, TsTurnToAsync(m_handle, ha, va));
}

bool TSConstLibConnection::SearchWasTargetFound(TsOperationPtr operation) {
  if (!operation) return false;
  bool found = false;
  TsSearchWasTargetFound(static_cast<CFSTsConstLibOp*>(operation.Get())->Handle(), &found);
  return found;
}

bool TSConstLibConnection::Turn(int type, double angle) { return TsTurn(m_handle, type, angle, false); }

bool TSConstLibConnection::SetPosition(double ha, double va) {
  if (!TsSetPosition(m_handle, ha, va, true)) return false;
  Sleep(500);
  return true;
}

bool TSConstLibConnection::SetCircle(double reading, double at) {
  if (!TsSetCircle(m_handle, reading, at)) return false;
  SetSetting(gAllSites.TsSetup.AdjustHA, TsGetCurrentHAAdjust(m_handle));
  return true;
}

bool TSConstLibConnection::SetSearchWindow(double left, double right, double upper, double lower) {
  return TsSetSearchWindow(m_handle, left, right, upper, lower);
}

bool TSConstLibConnection::GetSearchWindow(double& left, double& right, double& upper, double& lower) {
  return TsGetSearchWindow(m_handle, &left, &right, &upper, &lower);
}

TsOperationPtr TSConstLibConnection::JoystickTurn(int horizontalRate, int verticalRate, int third) {
  return CFSTsConstLibOp::Wrap(m_handle, TsJoystickTurn(m_handle, horizontalRate, verticalRate, third));
}

bool TSConstLibConnection::ScanTrackerChannel(int& channel) { return TsScanTrackerChannel(m_handle, &channel); }
bool TSConstLibConnection::SetTargetId(int id, int prismMode) { return TsSetTargetId(m_handle, id, prismMode); }
bool TSConstLibConnection::SetWeakSignalModeEnabled(bool on) { return TsSetWeakSignalModeEnabled(m_handle, on); }
bool TSConstLibConnection::GetWeakSignalModeEnabled(bool& on) { return TsGetWeakSignalModeEnabled(m_handle, &on); }

bool TSConstLibConnection::SetSearchRange(double minimum, double maximum, double stdDev) {
  if (!TsSetSearchRange(m_handle, minimum, maximum)) return false;
  return stdDev == kTsNull || TsSetStandardDeviation(m_handle, stdDev);
}

CString TSConstLibConnection::GetInstrumentName() {
  return ReadText([&](char16_t* b, int n) { return TsGetInstrumentName(m_handle, b, n); });
}
CString TSConstLibConnection::GetInstrumentBtName() {
  return ReadText([&](char16_t* b, int n) { return TsGetInstrumentBtName(m_handle, b, n); });
}
CString TSConstLibConnection::GetFirmwareVersion() {
  return ReadText([&](char16_t* b, int n) { return TsGetFirmwareVersion(m_handle, b, n); });
}
CString TSConstLibConnection::GetRadioFirmwareVersion() {
  return ReadText([&](char16_t* b, int n) { return TsGetRadioFirmwareVersion(m_handle, b, n); });
}
CString TSConstLibConnection::GetSerialNumber() {
  return ReadText([&](char16_t* b, int n) { return TsGetSerialNumber(m_handle, b, n); });
}

bool TSConstLibConnection::SetSignalVolume(int volume) { return TsSetSignalVolume(m_handle, volume); }

bool TSConstLibConnection::GetSignalVolume(int& volume) {
  volume = 0;
  return TsGetSignalVolume(m_handle, &volume);
}

bool TSConstLibConnection::SetReticleIlluminationLevel(int level) {
  return TsSetReticleIlluminationLevel(m_handle, level);
}

bool TSConstLibConnection::SetInstrumentRadioSettings(int channel, int address) {
  return TsSetInstrumentRadioSettings(m_handle, channel, address);
}

bool TSConstLibConnection::MeasureAngles(double& ha, double& va) {
  ha = kTsNull;
  va = kTsNull;
  return TsMeasureAngles(m_handle, &ha, &va);
}

bool TSConstLibConnection::StartCollimation(int type) {
  marvek::CWaitCursor wait;
  return TsStartCollimation(m_handle, type);
}

bool TSConstLibConnection::MeasureCollimationC1() {
  marvek::CWaitCursor wait;
  return TsMeasureCollimationC1(m_handle);
}

bool TSConstLibConnection::MeasureCollimationC2() {
  marvek::CWaitCursor wait;
  return TsMeasureCollimationC2(m_handle);
}

bool TSConstLibConnection::FinishCollimation(double& first, double& second, double& third) {
  return TsFinishCollimation(m_handle, &first, &second, &third);
}

bool TSConstLibConnection::StoreCollimationResults() { return TsStoreCollimationResults(m_handle); }
bool TSConstLibConnection::CancelCollimationProcess() { return TsCancelCollimationProcess(m_handle); }

bool TSConstLibConnection::TakeMeasurement(int edmMode) {
  marvek::CWaitCursor wait;
  TsOperationPtr operation = TakeMeasurementAsync(edmMode);
  if (!operation) return false;
  operation->Wait();
  return true;
}

TsOperationPtr TSConstLibConnection::TakeMeasurementAsync(int edmMode) {
  return CFSTsConstLibOp::Wrap(m_handle, TsTakeMeasurementAsync(m_handle, edmMode));
}

TsOperationPtr TSConstLibConnection::StartTrackingMeasurements() {
  if (IsKRXInstrument()) {
    if (m_syncSensor == kSyncSensorKwz) return StartKRXSyncMode(true);
    if (m_syncSensor == kSyncSensorLqm) return StartKRXSyncMode(false);
  }
  return CFSTsConstLibOp::Wrap(m_handle, TsStartTrackingMode(m_handle, false, false));
}

TsOperationPtr TSConstLibConnection::StartKRXSyncMode(bool kwz) {
  return CFSTsConstLibOp::Wrap(m_handle, TsStartKRXSyncMode(m_handle, 6, false, kwz ? u"KWZ500" : u"LQM500"));
}

TsOperationPtr TSConstLibConnection::StartRepeatedStdMode() {
  return CFSTsConstLibOp::Wrap(m_handle, TsStartRepeatedStdMode(m_handle));
}

bool TSConstLibConnection::FlashRestart(int type) { return TsFlashRestart(m_handle, type); }

void TSConstLibConnection::SetSyncSensor(int kind) {
  if (kind == m_syncSensor) return;
  m_syncSensor = kind;
  if (m_edmMode != kEdmTracking) return;
  EndStream(m_tracking);
  m_tracking = StartTrackingMeasurements();
}

void TSConstLibConnection::RestartTracking() {
  EndStream(m_tracking);
  m_tracking = StartTrackingMeasurements();
}

bool TSConstLibConnection::PowerOffInstrument(bool kind) { return TsPowerOffInstrument(m_handle, kind); }
bool TSConstLibConnection::TurnOnInternalRadio() { return TsTurnOnInternalRadio(m_handle); }

bool TSConstLibConnection::IsDeviceCapable(int capability) {
  // The alternative servo mode is never used over the library.
  if (capability == 37) return false;
  return TsIsDeviceCapable(m_handle, capability);
}

bool TSConstLibConnection::SetPPM(int ppm) { return TsSetPPM(m_handle, ppm); }

bool TSConstLibConnection::WriteNewCollimationError(double horizontal, double vertical) {
  return TsWriteNewCollimationError(m_handle, horizontal, vertical);
}

bool TSConstLibConnection::WriteNewTiltAxisError(double error) { return TsWriteNewTiltAxisError(m_handle, error); }
int TSConstLibConnection::GetLastError() { return TsGetLastError(m_handle); }

CString TSConstLibConnection::GetLastErrorText() {
  unsigned id = kOtherErrorText;
  switch (GetLastError()) {
    case 0:
      return CString();
    case 3:
      id = 5870;
      break;
    case 5:
      id = 5968;
      break;
    case 6:
      id = 5969;
      break;
    case 7:
      id = 5970;
      break;
    case 9:
      id = 5966;
      break;
    case 10:
      id = 5967;
      break;
    case 11:
    case 12:
    case 13:
      id = 5953;
      break;
    default:
      break;
  }
  return LoadResString(id);
}

double TSConstLibConnection::CalculatePPM(double temperature, double pressure) {
  return TsCalculatePPM(m_handle, temperature, pressure);
}

bool TSConstLibConnection::WriteStationInfo(CStationDatabase record) {
  if (!IsKRXInstrument()) return false;
  return TsWriteStationInfo(m_handle, record);
}

bool TSConstLibConnection::GetBatteryLevel(bool& external, int& level) {
  return TsGetBatteryLevel(m_handle, &external, &level);
}

bool TSConstLibConnection::IsInternalRadioTolby(bool& answer) {
  answer = false;
  return TsIsInternalRadioTolby(m_handle, &answer);
}

bool TSConstLibConnection::IsRemoteRadioTolby(bool& answer) {
  answer = false;
  return TsIsRemoteRadioTolby(m_handle, &answer);
}

double TSConstLibConnection::GetCurrentHAAdjust() { return TsGetCurrentHAAdjust(m_handle); }

bool TSConstLibConnection::SetCurrentHAAdjust(double value) {
  if (!TsSetCurrentHAAdjust(m_handle, value)) return false;
  SetSetting(gAllSites.TsSetup.AdjustHA, value);
  return true;
}

int TSConstLibConnection::GetTargetLockStatus() { return TsGetTargetLockStatus(m_handle); }

bool TSConstLibConnection::ClearDisplay() { return !m_displayAllowed || TsClearDisplay(m_handle); }
bool TSConstLibConnection::UpdateDisplay() { return !m_displayAllowed || TsUpdateDisplay(m_handle); }

bool TSConstLibConnection::DrawStringOnDisplay(int x, int y, const CString& text) {
  return !m_displayAllowed || TsDrawStringOnDisplay(m_handle, x, y, text.GetString());
}

bool TSConstLibConnection::DrawBitmapOnDisplay(int x, int y, int width, int height, const BYTE* bits) {
  return !m_displayAllowed || TsDrawBitmapOnDisplay(m_handle, x, y, width, height, bits);
}

double TSConstLibConnection::GetPressure() { return TsGetPressure(m_handle); }
void TSConstLibConnection::OnPowerOnEvent(bool flag) { TsOnPowerOnEvent(m_handle, flag); }
void TSConstLibConnection::OnPowerOffEvent() { TsOnPowerOffEvent(m_handle); }
void TSConstLibConnection::Reconnect() { TsReconnect(m_handle); }

bool TSConstLibConnection::SendScratchpadData(SCRATCHPADDATA* record) { return TsSendScratchpadData(m_handle, record); }
bool TSConstLibConnection::GetScratchpadData(SCRATCHPADDATA* record) { return TsGetScratchpadData(m_handle, record); }
bool TSConstLibConnection::SetRadioNetworkList(RADIONETWORKLIST* list) { return TsSetRadioNetworkList(m_handle, list); }
bool TSConstLibConnection::GetRadioNetworkList(RADIONETWORKLIST* list) { return TsGetRadioNetworkList(m_handle, list); }
bool TSConstLibConnection::SetInstrumentID(const CString& id) { return TsSetInstrumentID(m_handle, id.GetString()); }

bool TSConstLibConnection::GetInstrumentID(CString& id) {
  char16_t buffer[256] = {};
  if (!TsGetInstrumentID(m_handle, buffer, static_cast<int>(std::size(buffer)))) return false;
  id = CString(buffer);
  return true;
}

bool TSConstLibConnection::SetStandbyTimeout(int timeout) { return TsSetStandbyTimeout(m_handle, timeout); }

bool TSConstLibConnection::SetExternalBatteryLimit(int first, int second, int third) {
  return TsSetExternalBatteryLimit(m_handle, first, second, third);
}

bool TSConstLibConnection::GetEDMAccuracy(EDMACCURACY& accuracy) { return TsGetEDMAccuracy(m_handle, &accuracy); }
bool TSConstLibConnection::GetAngleAccuracy(ANGLEACCURACY& accuracy) { return TsGetAngleAccuracy(m_handle, &accuracy); }
bool TSConstLibConnection::SetKRXMeasureMode(int mode) { return TsSetKRXMeasureMode(m_handle, mode); }
bool TSConstLibConnection::GetKRXMeasureMode(int& mode) { return TsGetKRXMeasureMode(m_handle, &mode); }
bool TSConstLibConnection::SetKRXUpdateRate(int rate) { return TsSetKRXUpdateRate(m_handle, rate); }
bool TSConstLibConnection::GetKRXUpdateRate(int& rate) { return TsGetKRXUpdateRate(m_handle, &rate); }

bool TSConstLibConnection::SetBtPortHandle(void* port) {
  m_btPort = port;
  return true;
}

bool TSConstLibConnection::SetStartupMode(int mode) { return TsSetStartupMode(m_handle, mode); }
bool TSConstLibConnection::GetStartupMode(int& mode) { return TsGetStartupMode(m_handle, &mode); }

bool TSConstLibConnection::GetServiceTime(int a, int b, int c, int& first, int& second, int& third, long& time) {
  std::int32_t value = 0;
  const bool answered = TsGetServiceTime(m_handle, a, b, c, &first, &second, &third, &value);
  time = value;
  return answered;
}

bool TSConstLibConnection::IsServiceWarningReceived() {
  bool received = false;
  TsIsServiceWarningReceived(m_handle, &received);
  return received;
}

bool TSConstLibConnection::SetTrackerLimitedRange(double metres) { return TsSetTrackerLimitedRange(m_handle, metres); }
double TSConstLibConnection::GetTrackerLimitedRange() { return TsGetTrackerLimitedRange(m_handle); }
bool TSConstLibConnection::IsTrackerOutOfLimitedRange() { return TsIsTrackerOutOfLimitedRange(m_handle); }
bool TSConstLibConnection::SetTargetLostScanTime(int ms) { return TsSetTargetLostScanTime(m_handle, ms); }
