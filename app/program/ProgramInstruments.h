#pragma once
// The program's answers to what the lower layers ask of the instruments, above both the GNSS
// operation and the total-station operation: the shell's and the toolkit's hooks, installed for
// the program's life (ProgramAssembly), and the settings setters' hooks, which start-up installs
// (StartupOptions::settingsHooks). Their GNSS members forward to app/gnss, their total-station
// members to the manager of the current instrument (app/totalstation); the members not answered
// here keep the shell's quiet defaults.
//
// User-interface thread only, as the hooks it answers.

#include <memory>

#include "app/gnss/MeasuringMethods.h"
#include "app/modes/map/MapHooks.h"
#include "app/program/ProgramMap.h"

namespace marvek::gnss {
class CAutoDetectThread;
class GnssCalibrationSource;
class GnssMapAnswers;
class GnssModeAnswers;
class GnssRecordFileAnswers;
class GnssSiteDialogAnswers;
}  // namespace marvek::gnss
namespace marvek::modes {
class ModeGnss;
}
namespace marvek::sitedata {
class RecordFileHooks;
}
class CMapGnss;

namespace marvek::program {

// Over the map's part of the shell's hooks (ProgramMap.h).
class ProgramInstrumentHooks : public ProgramShellHooks {
 public:
  // Makes the two detectors (their threads start with StartDetectorThreads).
  ProgramInstrumentHooks();
  ~ProgramInstrumentHooks() override;

  // ---- detectors: GNSS receivers and total stations ----
  shell::AutoDetector* GpsDetector() override;
  shell::AutoDetector* TsDetector() override;
  gnss::CAutoDetectThread& GnssDetectorThread() { return *m_gpsDetector; }
  gnss::CAutoDetectThread& TsDetectorThread() { return *m_tsDetector; }

  // ---- key bar: the GNSS and total-station status items and the simple status dialog ----
  std::unique_ptr<CFSHardwareStatusItem> MakeGpsStatusItem() override;
  std::unique_ptr<CFSHardwareStatusItem> MakeTsStatusItem() override;
  void ShowSimpleStatus(const CString& text) override;

  // ---- height bar: the height slot in use ----
  unsigned GetHeightBitmapId(bool selected) override;
  double GetCurrentAntennaHeight() override;

  // ---- test keys: the simulated receiver ----
  int GetSimulatedSolutionLevel() override;
  void SetSimulatedSolutionLevel(int level) override;
  double GetSimulatedHorizontalPrecision() override;
  void SetSimulatedPrecisions(double horizontal, double vertical) override;

  // ---- GNSS ----
  bool AreGpsUpdatesPaused() override;
  void SetMeasurementMode(int mode) override;
  bool GetCurrentGpsPosition(double& latitude, double& longitude, double& height, double& sigmaNorth,
                             double& sigmaEast, double& sigmaUp) override;
  // The detection handler list, the rover session and the receiver's state.
  void AddGpsHandler(shell::GpsHandler handler, void* context) override;
  void RemoveGpsHandler(shell::GpsHandler handler, void* context) override;
  bool StartGpsRoverSession(bool reconnectOnly, int flag, void* receiver) override;
  void DisconnectGpsReceiver(bool powerOff) override;
  bool GpsRoverFlag() override;
  bool IsGpsUsingNmea() override;
  bool IsGpsReceiverConnected() override;
  bool IsGpsReceiverReady() override;
  void* CurrentGpsReceiver() override;
  void* CurrentCorrectionRadio() override;

  // ---- total station: the manager's handler list and its current connection ----
  void RegisterTsHandler(ui::TsHandler handler, void* context) override;
  void UnregisterTsHandler(ui::TsHandler handler, void* context) override;
  // Broadcasts through the manager (the connection given is the manager's current one).
  void FireTsEvent(TSConnection* connection, int event, std::intptr_t value) override;
  void FireTsEvent(int event, std::intptr_t value) override;
  bool HasTsConnection() override;
  TSConnection* CurrentTsConnection() override;
  int TsConnectionType() override;
  bool TsIsNerixInstrument() override;
  bool TsIsDeviceCapable(int capability) override;
  std::intptr_t TsLaserPointerState() override;
  std::intptr_t TsIsTargetLocked() override;
  std::intptr_t TsPrismSignal() override;
  std::intptr_t TsServoMode() override;
  std::intptr_t TsIsTrackerOutOfRange() override;
  bool TsCompensatorOn() override;
  void TsDisableCompensator() override;
  void TsFlashRestart() override;
  std::intptr_t TsOnPowerOffEvent() override;
  std::intptr_t TsOnPowerOnEvent() override;
  double TsCurrentSlopeDistance() override;
  bool TsReadLastShot(double& horizontal, double& vertical, double& slopeDistance) override;
  void TsUnregisterDataChangeNotification(HWND window) override;
  // The start-up sequence's progress, read from the total-station operation's own flags.
  shell::TsStartupState TsStartup() override;
  bool TsIsLinkLost() override;
  void TsPowerOffInstrument(int option) override;
  void TsCloseConnection() override;
  void TsForgetConnection() override;
  void RestartNerixDriver() override;
  bool TsIsSimulatedConnection() override;
  CString TsGetInstrumentName() override;
  CString TsGetFirmwareVersion() override;
  CString TsGetSerialNumber() override;
  CString TsGetRadioFirmwareVersion() override;
  bool TsIsRemoteRadioTolby(bool& answer) override;
  bool TsGetServiceTime(int year, int month, int day, int& first, int& second, int& third, long& number) override;
  // The instrument's level, its radio channel and its external battery type.
  void SetTsBatteryTypeAsked() override;
  void ShowTsLevelDialog() override;
  void ShowTsRadioChannelDialog() override;
  void ShowTsSelectExBatteryDialog(bool startUp) override;
  // Ctrl+S with a total station: one shot into a scratch observation, discarded.
  void TakeScratchTsMeasurement() override;
  // Message 0x3500: the found connection made current, then the current one started.
  void RunTsConnectionFlow(TSConnection* found) override;

  // ---- serial position output: the instrument's shot as an angles record ----
  void OutputAnglesToPort(double horizontal, double vertical, double slopeDistance) override;
  void OutputGridPositionToPort(double north, double east, double elevation) override;

 private:
  std::unique_ptr<gnss::CAutoDetectThread> m_gpsDetector;
  std::unique_ptr<gnss::CAutoDetectThread> m_tsDetector;
};

// The map's hooks: the GNSS part (the simulated receiver, the handler list, the antenna height)
// and the total-station part (the current connection and the manager's set-up).
class ProgramMapHooks : public CMapHooks {
 public:
  bool IsGpsSimulated() override;
  // The simulated receiver at the position, the service started for it.
  void SetSimulatedGpsPosition(const CLocation& position) override;
  void ToggleGpsReplay() override;
  double GetCurrentAntennaHeight() override;
  void RegisterGpsHandler(MapPositionCallback callback, void* user) override;
  void UnregisterGpsHandler(MapPositionCallback callback, void* user) override;
  // The simulated total station: a tapped position as its shot, and the position-log playback
  // (app/totalstation/TsPlayback.h).
  bool IsTsSimulated() override;
  void SetTsSimulatorPosition(const CLocation& position) override;
  bool IsTsReplayRunning() override;
  void StopTsReplay() override;
  bool ChooseTsRecording(CString& recording) override;
  void StartTsReplay(const CString& recording, unsigned intervalMs) override;
  // The current instrument's capabilities and distance-measuring mode (no instrument: neither
  // capability, mode 0, nothing set), and the station of the manager's set-up.
  bool IsServoCapable() override;
  bool IsDRCapable() override;
  bool HasTsCapability(int capability) override;
  int GetEdmMode() override;
  void SetEdmMode(int mode) override;
  CLocation GetStationPosition() override;
  // The display options' settings: field work's coverage grid and grade tolerances dialogs.
  bool RunCoverageSizeDialog() override;
  bool RunGradeTolerancesDialog() override;
  // The contour interval dialogs of the volume screens.
  bool RunContourSettingsDialog(double& interval, double minimum) override;
  bool RunGenerateContoursDialog(double& interval, double minimum) override;
  // The monitoring status page shows.
  bool IsPointMonitoringRunning() override;
  // Start-up found the marker file "EnableTestFunctions" beside the program.
  bool AreTestFunctionsEnabled() override;
};

// The GNSS operation's answers to the mode framework, the map, the site calibration, the site
// dialogs and the record file, and the map's hooks: installed by the constructor, put back by the destructor.
class ProgramGnssAnswers {
 public:
  ProgramGnssAnswers();
  ~ProgramGnssAnswers();
  ProgramGnssAnswers(const ProgramGnssAnswers&) = delete;
  ProgramGnssAnswers& operator=(const ProgramGnssAnswers&) = delete;

  ProgramMapHooks& MapHooks() { return *m_mapHooks; }

 private:
  std::unique_ptr<gnss::GnssModeAnswers> m_mode;
  modes::ModeGnss* m_previousMode = nullptr;
  std::unique_ptr<gnss::GnssMapAnswers> m_map;
  CMapGnss* m_previousMap = nullptr;
  std::unique_ptr<gnss::GnssCalibrationSource> m_calibration;
  std::unique_ptr<gnss::GnssSiteDialogAnswers> m_siteDialogs;
  std::unique_ptr<gnss::GnssRecordFileAnswers> m_recordFile;
  sitedata::RecordFileHooks* m_previousRecordFile = nullptr;
  std::unique_ptr<ProgramMapHooks> m_mapHooks;
  CMapHooks* m_previousMapHooks = nullptr;
};

// The settings setters' hooks: the GNSS operation's (the height slot in use, the rover antenna
// height) over the shell's, and the total-station manager's heights, manual-shot EDM mode,
// battery types and custom target types.
class ProgramSettingsHooks : public gnss::GnssSettingsHooks {
 public:
  void SetTargetHeight(double metres) override;
  void SetInstrumentHeight(double metres) override;
  void SetManualShotEdmMode(int mode) override;
  // The total station's battery and target lists.
  CString DefaultBatteryTypeName() override;
  void LoadBatteryTypes(CIniFile& ini) override;
  void LoadTargetTypes(CIniFile& ini) override;
  void SelectTargetType(const CString& name) override;
};

}  // namespace marvek::program
