/*
 * Answers the full connection interface from memory, so callers run the same code with or without
 * hardware. Commands that have nothing to simulate return true and change nothing, asynchronous
 * operations return an empty TsOperationPtr, and readings come from member fields or are
 * constants. Shots enter from outside through SetSimulatedShot. A turn made with SetPosition takes
 * effect on the shot through PointAtLastTurn, so the two are called in that order.
 */
#pragma once
// The simulated instrument, so that the program runs without hardware: it keeps the values set on
// it, answers capabilities by its kind and measures the shot the manager feeds it
// (SetSimulatedShot). Kinds: 0 "Tk9", 1 "KRX", 2 "KVN100", 3 "KVN120", 4 "KVN150/170", 5 any
// other. It holds no resources.

#include "app/totalstation/TsConnection.h"

class TSDebugConnection : public TSConnection {
 public:
  TSDebugConnection(int kind, bool robotic, bool servo);
  ~TSDebugConnection() override;

  // Stores the shot and raises event 7 with the laser pointer state.
  void SetSimulatedShot(double ha, double va, double sd);
  // Points again where the last turn (SetPosition) left it: its shot takes the turn's angles and
  // keeps its distance. Nothing before a turn.
  void PointAtLastTurn();
  // Remote operation over the radio (a link switch of the simulated instrument).
  void SetRemote(bool remote) { m_radioLink = remote; }
  int Kind() const { return m_kind; }

  bool Initialize(bool& refused) override;
  // Connected from construction on. There is no link to lose, so Close, Resume and Reconnect have
  // nothing to release or restore.
  bool IsConnected() override { return true; }
  bool Close() override { return true; }
  bool Resume() override { return true; }
  bool SetStandardMode() override { return true; }
  bool SetTrackingMode() override { return true; }
  // Returns no operation to wait for, so a caller must test the result before using it. The other
  // asynchronous calls with a body here answer in the same way.
  TsOperationPtr StartLevelingData() override { return {}; }
  TsOperationPtr StartAngleTracking() override { return {}; }
  // The one link question whose answer can change: unknown, Bluetooth and serial are fixed at
  // false. With SetRemote(false) all four are false, so code that chooses by link kind needs a
  // branch for "none of them".
  bool IsRadioLink() override { return m_radioLink; }
  bool IsUnknownLink() override { return false; }
  bool IsBluetoothLink() override { return false; }
  bool IsSerialLink() override { return false; }
  bool IsSimulated() override { return true; }
  // Zero until a distance has been stored, so 0 here means no shot yet rather than a measured
  // length.
  double GetCurrentSD() override { return m_sd; }
  bool GetLastAngles(double& ha, double& va) override;
  bool GetLastShot(double& ha, double& va, double& sd, SYSTEMTIME& time, DWORD& flags) override;
  double GetCurrentTrunnion() override { return 0; }
  double GetCurrentSighting() override { return 0; }
  bool DisableCompensator(bool keep) override;
  bool EnableCompensator() override;
  bool GetCompensatorStatus(bool& on, bool ask) override;
  // The instrument is modelled without axis errors: collimation, tilt axis, trunnion and sighting
  // are all 0, so corrections that add these terms leave the angles as fed in.
  double GetCollimationErrorH() override { return 0; }
  double GetCollimationErrorV() override { return 0; }
  double GetTiltAxisError() override { return 0; }
  double GetTrackerCollimationErrorH() override { return 0; }
  double GetTrackerCollimationErrorV() override { return 0; }
  int GetEDMMode() override { return m_edmMode; }
  bool GetDRMode() override { return m_dr; }
  bool GetLaserPointerState() override { return m_laser; }
  int GetVistrelMode() override { return m_vistrel; }
  bool IsServoOn() override { return m_servoOn; }
  // Lock is derived from capability 3 instead of being stored, so there is no lock flag that a
  // search or a turn would have to keep up to date.
  bool IsTargetLocked() override { return IsDeviceCapable(3); }
  bool GetPrismSignal() override { return m_prismSignal; }
  // The window is not remembered, here or in the matching unregister call, so the order of the two
  // calls and the window's lifetime do not matter to this class.
  bool RegisterDataChangedNotification(CWnd*) override { return true; }
  bool UnRegisterDataChangeNotification(CWnd*) override { return true; }
  bool SetEDMMode(int mode, bool flag, bool force) override;
  bool SetDRMode(bool dr, bool knob, bool laserToo) override;
  bool SetLaserPointerState(bool on) override;
  bool SetVistrelMode(int mode) override;
  bool SetServoMode(bool on) override;
  // Accepted without touching m_servoOn, so IsServoOn gives the same answer before and after.
  // SetServoMode is the call that takes the state to keep.
  bool SetServoModeEx(bool) override { return true; }
  // Reports success but leaves m_ha and m_va alone: the stored angles stay in the face they were
  // given in until a new shot is fed.
  bool Flip(bool) override { return true; }
  bool Search(double ha, double va, bool flag, bool& found, DWORD timeLimit) override;
  TsOperationPtr SearchAsync() override { return {}; }
  TsOperationPtr SearchAroundAsync(double, double, bool, DWORD) override { return {}; }
  // Records no turn, so a later PointAtLastTurn does not see these angles; SetPosition is the call
  // it follows.
  TsOperationPtr TurnToAsync(double, double) override { return {}; }
  bool SearchWasTargetFound(TsOperationPtr operation) override;
  bool Turn(int type, double angle) override;
  bool SetPosition(double ha, double va) override;
  bool SetCircle(double reading, double at) override;
  bool SetSearchWindow(double, double, double, double) override { return true; }
  // The four references are not written, so they come back as the caller set them and must hold
  // usable values beforehand. The same goes for the other calls here that return true with unnamed
  // reference parameters, such as FinishCollimation and GetServiceTime.
  bool GetSearchWindow(double&, double&, double&, double&) override { return true; }
  TsOperationPtr JoystickTurn(int, int, int) override { return {}; }
  bool ScanTrackerChannel(int&) override { return true; }
  bool SetTargetId(int, int) override { return true; }
  bool SetWeakSignalModeEnabled(bool on) override;
  bool GetWeakSignalModeEnabled(bool& on) override;
  bool SetSearchRange(double minimum, double maximum, double stdDev) override;
  CString GetInstrumentName() override;
  CString GetInstrumentBtName() override { return CString(); }
  CString GetFirmwareVersion() override;
  bool SetSignalVolume(int volume) override;
  bool GetSignalVolume(int& volume) override;
  bool SetReticleIlluminationLevel(int level) override;
  bool SetInstrumentRadioSettings(int, int) override { return true; }
  bool MeasureAngles(double& ha, double& va) override;
  bool StartCollimation(int) override { return true; }
  bool MeasureCollimationC1() override { return true; }
  bool MeasureCollimationC2() override { return true; }
  bool FinishCollimation(double&, double&, double&) override { return true; }
  bool StoreCollimationResults() override { return true; }
  bool CancelCollimationProcess() override { return true; }
  // A simulated instrument never finishes a measurement of its own.
  bool TakeMeasurement(int) override { return false; }
  TsOperationPtr TakeMeasurementAsync(int) override { return {}; }
  TsOperationPtr StartTrackingMeasurements() override { return {}; }
  TsOperationPtr StartKRXSyncMode(bool) override { return {}; }
  TsOperationPtr StartRepeatedStdMode() override { return {}; }
  bool FlashRestart(int) override { return true; }
  bool PowerOffInstrument(bool) override { return true; }
  bool TurnOnInternalRadio() override { return true; }
  bool IsDeviceCapable(int capability) override;
  bool SetPPM(int) override { return true; }
  bool WriteNewCollimationError(double, double) override { return true; }
  bool WriteNewTiltAxisError(double) override { return true; }
  // A method of this class that returns false leaves no reason behind: the code stays 0 and the
  // text empty, so callers must go by the return value.
  int GetLastError() override { return 0; }
  CString GetLastErrorText() override { return CString(); }
  double CalculatePPM(double temperature, double pressure) override;
  bool WriteStationInfo(CStationDatabase record) override;
  bool GetBatteryLevel(bool& external, int& level) override;
  bool IsInternalRadioTolby(bool& answer) override;
  bool IsRemoteRadioTolby(bool& answer) override;
  void RestartTracking() override {}
  double GetCurrentHAAdjust() override { return m_haAdjust; }
  // Kept and stored ("TsSetup" / "AdjustHA") as the library's connection does.
  bool SetCurrentHAAdjust(double value) override;
  int GetTargetLockStatus() override { return 0; }
  bool ClearDisplay() override { return true; }
  bool UpdateDisplay() override { return true; }
  bool DrawStringOnDisplay(int, int, const CString&) override { return true; }
  // Drawing is accepted and dropped. The bytes are not read, so their length is not checked
  // against the width and height here.
  bool DrawBitmapOnDisplay(int, int, int, int, const BYTE*) override { return true; }
  double GetPressure() override { return 1000; }
  void OnPowerOnEvent(bool) override {}
  void OnPowerOffEvent() override {}
  void Reconnect() override {}
  CString GetRadioFirmwareVersion() override { return CString(); }
  CString GetSerialNumber() override;
  bool SendScratchpadData(SCRATCHPADDATA*) override { return true; }
  bool GetScratchpadData(SCRATCHPADDATA*) override { return true; }
  bool SetRadioNetworkList(RADIONETWORKLIST*) override { return true; }
  bool GetRadioNetworkList(RADIONETWORKLIST* list) override;
  bool SetInstrumentID(const CString& id) override;
  bool GetInstrumentID(CString& id) override;
  bool SetStandbyTimeout(int) override { return true; }
  bool SetExternalBatteryLimit(int, int, int) override { return true; }
  bool GetEDMAccuracy(EDMACCURACY& accuracy) override;
  bool GetAngleAccuracy(ANGLEACCURACY& accuracy) override;
  bool SetKRXMeasureMode(int) override { return true; }
  bool GetKRXMeasureMode(int&) override { return true; }
  bool SetKRXUpdateRate(int) override { return true; }
  bool GetKRXUpdateRate(int&) override { return true; }
  // The handle is neither kept nor closed, so it remains the caller's to release.
  bool SetBtPortHandle(void*) override { return true; }
  bool SetStartupMode(int mode) override;
  bool GetStartupMode(int& mode) override;
  bool GetServiceTime(int, int, int, int&, int&, int&, long&) override { return true; }
  bool IsServiceWarningReceived() override { return false; }
  bool SetTrackerLimitedRange(double) override { return true; }
  // Fixed at 300 whatever SetTrackerLimitedRange was given. IsTrackerOutOfLimitedRange is false to
  // match, so no distance counts as beyond the limit.
  double GetTrackerLimitedRange() override { return 300; }
  bool IsTrackerOutOfLimitedRange() override { return false; }
  bool SetTargetLostScanTime(int) override { return true; }

  // Of its own: the weak-signal flag stored, and a question answered true.
  virtual void StoreWeakSignal(bool on);
  virtual bool AnswersTrue();

 private:
  // Angles are in radians: m_va starts at pi/2, which is 90 degrees, so reading the angles before
  // the first shot gives a quarter turn rather than 0.
  double m_ha = 0, m_va = 1.5707963267948966, m_sd = 0;
  // Needed because m_turnHa and m_turnVa start at 0, which is also a valid direction: the values
  // alone could not tell a turn to 0, 0 from no turn at all.
  bool m_turned = false;
  double m_haAdjust = 0;
  double m_turnHa = 0, m_turnVa = 0;
  int m_edmMode = 0, m_vistrel = 0;
  // m_servoOn is the state that is switched on and off. It is separate from m_servo below, which
  // belongs to the instrument as constructed.
  bool m_dr = false, m_laser = false, m_servoOn = false, m_weakSignal = false;
  double m_searchMin = 0, m_searchMax = 0, m_stdDev = 0;
  int m_volume = 0, m_reticle = 0;
  bool m_prismSignal = false, m_radioLink = false;
  // These three have no initialiser, unlike the fields around them, so a constructor must set them
  // before anything asks for a capability.
  int m_kind;
  bool m_robotic, m_servo;
  int m_startupMode = 1;
  CString m_instrumentId;
};
