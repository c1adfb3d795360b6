#pragma once
// One connected or simulated total station, as every part of the field program drives it: the
// abstract connection (TSConnection), the reference-counted handle of one asynchronous instrument
// operation (CFSTsOperation), the event codes the manager broadcasts and the capability numbers
// the program asks by name.
//
// Angles are radians and distances metres, as the total-station library gives them; kTsNull
// (-9.99e27) is "not set". The connection holds no lock: it is used from the user-interface
// thread and from the manager's worker threads, relying on the library's own locking.

#include <cstdint>

#include "common/values/NullValue.h"
#include "common/values/RefCount.h"
#include "platform/core/CString.h"
#include "platform/core/Time.h"
#include "platform/core/WinTypes.h"

inline namespace marvek_platform {
class CWnd;
}
struct CStationDatabase;
struct SCRATCHPADDATA;
struct RADIONETWORKLIST;
struct EDMACCURACY;
struct ANGLEACCURACY;

inline constexpr double kTsNull = kNullValue;

// EDM modes of SetEDMMode, TakeMeasurement and the total-station settings.
inline constexpr int kEdmStandard = 0;
inline constexpr int kEdmTracking = 1;
inline constexpr int kEdmRepeatedStandard = 2;

// Sensor kinds of synchronised tracking (SetSyncSensor).
inline constexpr int kSyncSensorNone = 0;
inline constexpr int kSyncSensorLqm = 1;  // "LQM500"
inline constexpr int kSyncSensorKwz = 2;  // "KWZ500"

// The library's error codes the program reacts to.
inline constexpr int kTsErrorNoAnswer = 15;
inline constexpr int kTsErrorRadioRefused = 16;
inline constexpr int kTsErrorLinkLost = 17;

// The events the manager broadcasts to its handlers (code, with the meaning of the value).
enum TsEvent : int {
  kTsEventConnected = 0,          // 1: a connection was started and set up
  kTsEventLaserPointer = 1,       // laser pointer state
  kTsEventTargetLock = 2,         // target locked
  kTsEventManualShotEdmMode = 3,  // the new mode
  kTsEventServoMode = 5,          // servo on
  kTsEventPrismSignal = 6,        // prism signal
  kTsEventObservation = 7,        // laser pointer state: a new observation is available
  kTsEventLinkLost = 8,
  kTsEventLinkRestored = 9,
  kTsEventDrMode = 10,            // reflectorless on
  kTsEventStatus = 11,
  kTsEventPressOk = 12,           // the window active when the instrument's key was pressed
  kTsEventTrackerRange = 13,      // out of the limited range
  kTsEventWarning5834 = 14,
  kTsEventWarning5835 = 15,
  kTsEventCompensatorOut = 16,
  kTsEventVistrelMode = 17,       // the new mode
};

// One asynchronous instrument operation (a measurement, search, turn, or a tracking or levelling
// stream). Always held through ZtRefPtr; the last release ends it.
class CFSTsOperation : public ZtRefCount {
 public:
  ~CFSTsOperation() override;
  // Blocks until the operation ends; true when it ended successfully.
  virtual bool Wait() = 0;
  virtual bool IsFinished() = 0;
  virtual bool Cancel() = 0;
  virtual bool IsFinishedSuccessfully() = 0;
};
using TsOperationPtr = ZtRefPtr<CFSTsOperation>;

class TSConnection {
 public:
  TSConnection() = default;
  virtual ~TSConnection();
  TSConnection(const TSConnection&) = delete;
  TSConnection& operator=(const TSConnection&) = delete;

  // Operations in slot order.
  virtual bool Initialize(bool& refused) = 0;
  virtual bool IsConnected() = 0;
  virtual bool Close() = 0;
  virtual bool Resume() = 0;
  virtual bool SetStandardMode() = 0;
  virtual bool SetTrackingMode() = 0;
  virtual TsOperationPtr StartLevelingData() = 0;
  virtual TsOperationPtr StartAngleTracking() = 0;
  virtual bool IsRadioLink() = 0;
  virtual bool IsUnknownLink() = 0;
  virtual bool IsBluetoothLink() = 0;
  virtual bool IsSerialLink() = 0;
  virtual bool IsSimulated() { return false; }
  virtual double GetCurrentSD() = 0;
  virtual bool GetLastAngles(double& ha, double& va) = 0;
  virtual bool GetLastShot(double& ha, double& va, double& sd, SYSTEMTIME& time, DWORD& flags) = 0;
  virtual double GetCurrentTrunnion() = 0;
  virtual double GetCurrentSighting() = 0;
  virtual bool DisableCompensator(bool keep) = 0;
  virtual bool EnableCompensator() = 0;
  virtual bool GetCompensatorStatus(bool& on, bool ask) = 0;
  virtual double GetCollimationErrorH() = 0;
  virtual double GetCollimationErrorV() = 0;
  virtual double GetTiltAxisError() = 0;
  virtual double GetTrackerCollimationErrorH() = 0;
  virtual double GetTrackerCollimationErrorV() = 0;
  virtual int GetEDMMode() = 0;
  virtual bool GetDRMode() = 0;
  virtual bool GetLaserPointerState() = 0;
  virtual int GetVistrelMode() = 0;
  virtual bool IsServoOn() = 0;
  virtual bool IsTargetLocked() = 0;
  virtual bool GetPrismSignal() = 0;
  virtual bool RegisterDataChangedNotification(CWnd* window) = 0;
  virtual bool UnRegisterDataChangeNotification(CWnd* window) = 0;
  virtual bool SetEDMMode(int mode, bool flag, bool force) = 0;
  virtual bool SetDRMode(bool dr, bool knob, bool laserToo) = 0;
  virtual bool SetLaserPointerState(bool on) = 0;
  virtual bool SetVistrelMode(int mode) = 0;
  virtual bool SetServoMode(bool on) = 0;
  virtual bool SetServoModeEx(bool on) = 0;
  virtual bool Flip(bool flag) = 0;
  virtual bool Search(double ha, double va, bool flag, bool& found, DWORD timeLimit) = 0;
  virtual TsOperationPtr SearchAsync() = 0;
  virtual TsOperationPtr SearchAroundAsync(double ha, double va, bool flag, DWORD timeLimit) = 0;
  virtual TsOperationPtr TurnToAsync(double ha, double va) = 0;
  virtual bool SearchWasTargetFound(TsOperationPtr operation) = 0;
  virtual bool Turn(int type, double angle) = 0;
  virtual bool SetPosition(double ha, double va) = 0;
  // Turns the circle so that the direction that read `at` now reads `reading`; a null `at` is
  // the present pointing.
  virtual bool SetCircle(double reading, double at) = 0;
  virtual bool SetSearchWindow(double left, double right, double upper, double lower) = 0;
  virtual bool GetSearchWindow(double& left, double& right, double& upper, double& lower) = 0;
  virtual TsOperationPtr JoystickTurn(int horizontalRate, int verticalRate, int third) = 0;
  virtual bool ScanTrackerChannel(int& channel) = 0;
  virtual bool SetTargetId(int id, int prismMode) = 0;
  virtual bool SetWeakSignalModeEnabled(bool on) = 0;
  virtual bool GetWeakSignalModeEnabled(bool& on) = 0;
  virtual bool SetSearchRange(double minimum, double maximum, double stdDev) = 0;
  virtual CString GetInstrumentName() = 0;
  virtual CString GetInstrumentBtName() = 0;
  virtual CString GetFirmwareVersion() = 0;
  virtual bool SetSignalVolume(int volume) = 0;
  virtual bool GetSignalVolume(int& volume) = 0;
  virtual bool SetReticleIlluminationLevel(int level) = 0;
  virtual bool SetInstrumentRadioSettings(int channel, int address) = 0;
  virtual bool MeasureAngles(double& ha, double& va) = 0;
  virtual bool StartCollimation(int type) = 0;
  virtual bool MeasureCollimationC1() = 0;
  virtual bool MeasureCollimationC2() = 0;
  virtual bool FinishCollimation(double& first, double& second, double& third) = 0;
  virtual bool StoreCollimationResults() = 0;
  virtual bool CancelCollimationProcess() = 0;
  virtual bool TakeMeasurement(int edmMode) = 0;
  virtual TsOperationPtr TakeMeasurementAsync(int edmMode) = 0;
  virtual TsOperationPtr StartTrackingMeasurements() = 0;
  virtual TsOperationPtr StartKRXSyncMode(bool kwz) = 0;
  virtual TsOperationPtr StartRepeatedStdMode() = 0;
  virtual bool FlashRestart(int type) = 0;
  virtual void SetSyncSensor(int kind) { m_syncSensor = kind; }
  virtual int GetSyncSensor() { return m_syncSensor; }
  virtual bool PowerOffInstrument(bool kind) = 0;
  virtual bool TurnOnInternalRadio() = 0;
  virtual bool IsDeviceCapable(int capability) = 0;
  virtual bool SetPPM(int ppm) = 0;
  virtual bool WriteNewCollimationError(double horizontal, double vertical) = 0;
  virtual bool WriteNewTiltAxisError(double error) = 0;
  virtual int GetLastError() = 0;
  virtual CString GetLastErrorText() = 0;
  virtual double CalculatePPM(double temperature, double pressure) = 0;
  virtual bool WriteStationInfo(CStationDatabase record) = 0;
  virtual bool GetBatteryLevel(bool& external, int& level) = 0;
  virtual bool IsInternalRadioTolby(bool& answer) = 0;
  virtual bool IsRemoteRadioTolby(bool& answer) = 0;
  virtual void RestartTracking() = 0;
  virtual double GetCurrentHAAdjust() = 0;
  virtual bool SetCurrentHAAdjust(double value) = 0;
  virtual int GetTargetLockStatus() = 0;
  virtual bool ClearDisplay() = 0;
  virtual bool UpdateDisplay() = 0;
  virtual bool DrawStringOnDisplay(int x, int y, const CString& text) = 0;
  virtual bool DrawBitmapOnDisplay(int x, int y, int width, int height, const BYTE* bits) = 0;
  virtual double GetPressure() = 0;
  virtual void OnPowerOnEvent(bool flag) = 0;
  virtual void OnPowerOffEvent() = 0;
  virtual void Reconnect() = 0;
  virtual CString GetRadioFirmwareVersion() = 0;
  virtual CString GetSerialNumber() = 0;
  virtual bool SendScratchpadData(SCRATCHPADDATA* record) = 0;
  virtual bool GetScratchpadData(SCRATCHPADDATA* record) = 0;
  virtual bool SetRadioNetworkList(RADIONETWORKLIST* list) = 0;
  virtual bool GetRadioNetworkList(RADIONETWORKLIST* list) = 0;
  virtual bool SetInstrumentID(const CString& id) = 0;
  virtual bool GetInstrumentID(CString& id) = 0;
  virtual bool SetStandbyTimeout(int timeout) = 0;
  virtual bool SetExternalBatteryLimit(int first, int second, int third) = 0;
  virtual bool GetEDMAccuracy(EDMACCURACY& accuracy) = 0;
  virtual bool GetAngleAccuracy(ANGLEACCURACY& accuracy) = 0;
  virtual bool SetKRXMeasureMode(int mode) = 0;
  virtual bool GetKRXMeasureMode(int& mode) = 0;
  virtual bool SetKRXUpdateRate(int rate) = 0;
  virtual bool GetKRXUpdateRate(int& rate) = 0;
  virtual bool SetBtPortHandle(void* port) = 0;
  virtual bool SetStartupMode(int mode) = 0;
  virtual bool GetStartupMode(int& mode) = 0;
  virtual bool GetServiceTime(int a, int b, int c, int& first, int& second, int& third, long& time) = 0;
  virtual bool IsServiceWarningReceived() = 0;
  virtual bool SetTrackerLimitedRange(double metres) = 0;
  virtual double GetTrackerLimitedRange() = 0;
  virtual bool IsTrackerOutOfLimitedRange() = 0;
  virtual bool SetTargetLostScanTime(int ms) = 0;

  // The capabilities the program asks by name (the numbers the library answers).
  bool HasCapability1() { return IsDeviceCapable(1); }
  bool IsServoCapable() { return IsDeviceCapable(3); }
  bool IsDRCapable() { return IsDeviceCapable(4); }
  bool IsKRXInstrument() { return IsDeviceCapable(6); }
  bool HasCapability7() { return IsDeviceCapable(7); }
  bool HasCapability8() { return IsDeviceCapable(8); }
  bool IsNerixInstrument() { return IsDeviceCapable(11); }
  bool CanSetSignalVolume() { return IsDeviceCapable(12); }
  bool HasCapability13() { return IsDeviceCapable(13); }
  bool HasCapability14() { return IsDeviceCapable(14); }
  bool CanReportPressure() { return IsDeviceCapable(15); }
  bool HasCapability16() { return IsDeviceCapable(16); }
  bool SupportsExternalBattery() { return IsDeviceCapable(24); }
  bool HasCapability26() { return IsDeviceCapable(26); }
  bool HasTrackerLimitedRange() { return IsDeviceCapable(27); }
  bool SupportsRemoteTargetModes() { return IsDeviceCapable(29); }
  bool SupportsServiceWarning() { return IsDeviceCapable(31); }
  bool IsConstructionModel() { return IsDeviceCapable(35); }
  bool HasCapability36() { return IsDeviceCapable(36); }
  // Capability 6, a radio link and a remote radio of that firmware family, asked in that order.
  bool HasTolbyRemoteRadio();

  // Set by the manager while the link is reported lost.
  bool IsLinkLost() const { return m_linkLost; }
  void SetLinkLost(bool lost) { m_linkLost = lost; }

 protected:
  bool m_linkLost = false;
  int m_syncSensor = kSyncSensorNone;
  bool m_compensatorOn = false;
};
