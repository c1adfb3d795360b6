#pragma once
// The connection over the total-station library: one library call per operation, with the
// program's logic where an operation adds some (initialisation, EDM modes and their streams,
// synchronised tracking, reflectorless mode, measuring, the circle and its adjustment, the error
// texts and the destroy path). Owns the library's connection handle.

#include "app/totalstation/TsConnection.h"

typedef struct TsConnectionHandle__* TS_HCONNECTION;

// Whether the serial position output's port can be opened now. The communications subsystem
// installs its own check; the default opens the port of "ComPortOutput" / "Port" and closes it.
using SerialOutputPortCheck = bool (*)();
// Installs the check (null: the default). Returns the one before.
SerialOutputPortCheck SetSerialOutputPortCheck(SerialOutputPortCheck check);

class TSConstLibConnection : public TSConnection {
 public:
  // Takes the open library handle.
  explicit TSConstLibConnection(TS_HCONNECTION handle);
  ~TSConstLibConnection() override;

  TS_HCONNECTION Handle() const { return m_handle; }

  bool Initialize(bool& refused) override;
  bool IsConnected() override { return true; }
  bool Close() override;
  bool Resume() override;
  bool SetStandardMode() override;
  bool SetTrackingMode() override;
  TsOperationPtr StartLevelingData() override;
  TsOperationPtr StartAngleTracking() override;
  bool IsRadioLink() override { return ConnectionType() == 2; }
  bool IsUnknownLink() override { return ConnectionType() == 0; }
  bool IsBluetoothLink() override { return ConnectionType() == 3; }
  bool IsSerialLink() override { return ConnectionType() == 1; }
  double GetCurrentSD() override;
  bool GetLastAngles(double& ha, double& va) override;
  bool GetLastShot(double& ha, double& va, double& sd, SYSTEMTIME& time, DWORD& flags) override;
  double GetCurrentTrunnion() override;
  double GetCurrentSighting() override;
  bool DisableCompensator(bool keep) override;
  bool EnableCompensator() override;
  bool GetCompensatorStatus(bool& on, bool ask) override;
  double GetCollimationErrorH() override;
  double GetCollimationErrorV() override;
  double GetTiltAxisError() override;
  double GetTrackerCollimationErrorH() override;
  double GetTrackerCollimationErrorV() override;
  int GetEDMMode() override { return m_edmMode; }
  bool GetDRMode() override;
  bool GetLaserPointerState() override;
  int GetVistrelMode() override;
  bool IsServoOn() override;
  bool IsTargetLocked() override;
  bool GetPrismSignal() override;
  bool RegisterDataChangedNotification(CWnd* window) override;
  bool UnRegisterDataChangeNotification(CWnd* window) override;
  // Mode 0 standard, 1 tracking (a tracking stream held), 2 repeated standard (its stream held).
  // The same mode again answers true at once unless `force`, or unless the last switch failed.
  bool SetEDMMode(int mode, bool flag, bool force) override;
  bool SetDRMode(bool dr, bool knob, bool laserToo) override;
  bool SetLaserPointerState(bool on) override;
  bool SetVistrelMode(int mode) override;
  bool SetServoMode(bool on) override;
  bool SetServoModeEx(bool on) override;
  bool Flip(bool flag) override;
  bool Search(double ha, double va, bool flag, bool& found, DWORD timeLimit) override;
  TsOperationPtr SearchAsync() override;
  TsOperationPtr SearchAroundAsync(double ha, double va, bool flag, DWORD timeLimit) override;
  TsOperationPtr TurnToAsync(double ha, double va) override;
  bool SearchWasTargetFound(TsOperationPtr operation) override;
  bool Turn(int type, double angle) override;
  bool SetPosition(double ha, double va) override;
  bool SetCircle(double reading, double at) override;
  bool SetSearchWindow(double left, double right, double upper, double lower) override;
  bool GetSearchWindow(double& left, double& right, double& upper, double& lower) override;
  TsOperationPtr JoystickTurn(int horizontalRate, int verticalRate, int third) override;
  bool ScanTrackerChannel(int& channel) override;
  bool SetTargetId(int id, int prismMode) override;
  bool SetWeakSignalModeEnabled(bool on) override;
  bool GetWeakSignalModeEnabled(bool& on) override;
  bool SetSearchRange(double minimum, double maximum, double stdDev) override;
  CString GetInstrumentName() override;
  CString GetInstrumentBtName() override;
  CString GetFirmwareVersion() override;
  bool SetSignalVolume(int volume) override;
  bool GetSignalVolume(int& volume) override;
  bool SetReticleIlluminationLevel(int level) override;
  bool SetInstrumentRadioSettings(int channel, int address) override;
  bool MeasureAngles(double& ha, double& va) override;
  bool StartCollimation(int type) override;
  bool MeasureCollimationC1() override;
  bool MeasureCollimationC2() override;
  bool FinishCollimation(double& first, double& second, double& third) override;
  bool StoreCollimationResults() override;
  bool CancelCollimationProcess() override;
  bool TakeMeasurement(int edmMode) override;
  TsOperationPtr TakeMeasurementAsync(int edmMode) override;
  TsOperationPtr StartTrackingMeasurements() override;
  TsOperationPtr StartKRXSyncMode(bool kwz) override;
  TsOperationPtr StartRepeatedStdMode() override;
  bool FlashRestart(int type) override;
  void SetSyncSensor(int kind) override;
  bool PowerOffInstrument(bool kind) override;
  bool TurnOnInternalRadio() override;
  bool IsDeviceCapable(int capability) override;
  bool SetPPM(int ppm) override;
  bool WriteNewCollimationError(double horizontal, double vertical) override;
  bool WriteNewTiltAxisError(double error) override;
  int GetLastError() override;
  CString GetLastErrorText() override;
  double CalculatePPM(double temperature, double pressure) override;
  bool WriteStationInfo(CStationDatabase record) override;
  bool GetBatteryLevel(bool& external, int& level) override;
  bool IsInternalRadioTolby(bool& answer) override;
  bool IsRemoteRadioTolby(bool& answer) override;
  void RestartTracking() override;
  double GetCurrentHAAdjust() override;
  bool SetCurrentHAAdjust(double value) override;
  int GetTargetLockStatus() override;
  bool ClearDisplay() override;
  bool UpdateDisplay() override;
  bool DrawStringOnDisplay(int x, int y, const CString& text) override;
  bool DrawBitmapOnDisplay(int x, int y, int width, int height, const BYTE* bits) override;
  double GetPressure() override;
  void OnPowerOnEvent(bool flag) override;
  void OnPowerOffEvent() override;
  void Reconnect() override;
  CString GetRadioFirmwareVersion() override;
  CString GetSerialNumber() override;
  bool SendScratchpadData(SCRATCHPADDATA* record) override;
  bool GetScratchpadData(SCRATCHPADDATA* record) override;
  bool SetRadioNetworkList(RADIONETWORKLIST* list) override;
  bool GetRadioNetworkList(RADIONETWORKLIST* list) override;
  bool SetInstrumentID(const CString& id) override;
  bool GetInstrumentID(CString& id) override;
  bool SetStandbyTimeout(int timeout) override;
  bool SetExternalBatteryLimit(int first, int second, int third) override;
  bool GetEDMAccuracy(EDMACCURACY& accuracy) override;
  bool GetAngleAccuracy(ANGLEACCURACY& accuracy) override;
  bool SetKRXMeasureMode(int mode) override;
  bool GetKRXMeasureMode(int& mode) override;
  bool SetKRXUpdateRate(int rate) override;
  bool GetKRXUpdateRate(int& rate) override;
  bool SetBtPortHandle(void* port) override;
  bool SetStartupMode(int mode) override;
  bool GetStartupMode(int& mode) override;
  bool GetServiceTime(int a, int b, int c, int& first, int& second, int& third, long& time) override;
  bool IsServiceWarningReceived() override;
  bool SetTrackerLimitedRange(double metres) override;
  double GetTrackerLimitedRange() override;
  bool IsTrackerOutOfLimitedRange() override;
  bool SetTargetLostScanTime(int ms) override;

 private:
  int ConnectionType();
  // Cancels and releases a held stream.
  static void EndStream(TsOperationPtr& stream);
  // The double a getter reads, null when the call fails.
  template <class Call>
  double ReadDouble(Call call);
  // Text of a text getter (the library copies into a buffer and answers the full length).
  template <class Call>
  CString ReadText(Call call);

  TS_HCONNECTION m_handle;
  int m_edmMode = kEdmStandard;
  TsOperationPtr m_tracking;
  TsOperationPtr m_repeatedStandard;
  void* m_btPort = nullptr;
  bool m_displayAllowed;
  // The last TsSetEDMMode failed: the stored mode is only the one last asked for, and the next
  // call sends again.
  bool m_edmSwitchFailed = false;
};
