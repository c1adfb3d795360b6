/*
 * Carries out the instrument, settings and map hooks by passing each call on to the GNSS services,
 * the total-station manager or a dialog. The total-station calls that need a connection look up
 * the current one each time and give a neutral answer when there is none. The simulated receiver
 * belongs to the position service and is shared by the instrument and map hooks.
 * ProgramGnssAnswers installs the GNSS answers and the map hooks while it lives and takes them out
 * again in its destructor.
 */
#include "app/program/ProgramInstruments.h"

#include "app/comms/monitoring/MonitoringState.h"
#include "app/comms/output/PositionOutput.h"
#include "app/compute/volumes/SurfaceDialogs.h"
#include "app/fieldwork/ControlPointDlgs.h"
#include "app/fieldwork/SettingsDialogs.h"

#include "app/gnss/Detectors.h"
#include "app/gnss/GnssAnswers.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/GpsStatusItem.h"
#include "app/gnss/StatusDialogs.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/gnss/MethodSwitch.h"
#include "app/gnss/PositionService.h"
#include "app/gnss/ReceiverSession.h"
#include "app/shell/services/FSApp.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsExBatteryDlg.h"
#include "app/totalstation/TsLevelDlg.h"
#include "app/totalstation/TsConnect.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/totalstation/TsRadioChannelDlg.h"
#include "app/totalstation/TsPlayback.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/totalstation/TsStatusItem.h"
#include "app/totalstation/TsTargets.h"
#include "common/values/NullValue.h"
#include "platform/ui/Wnd.h"

namespace marvek::program {

namespace {

// Null when no total station is connected. TsForgetConnection deletes the object, so look it up
// for each call instead of keeping the pointer.
TSConnection* Current() { return CTsManager::CurrentConnection(); }
// A reference into the one position service, so a level set through the instrument hooks and a
// position set through the map hooks reach the same receiver.
SimulatedReceiver& Simulation() { return TheGpsPositionService().Simulation(); }

}  // namespace

// One detector for each kind of instrument, made here once and kept for the life of the hooks.
ProgramInstrumentHooks::ProgramInstrumentHooks()
    : m_gpsDetector(std::make_unique<gnss::CAutoDetectThread>(gnss::CAutoDetectThread::kGnss)),
      m_tsDetector(std::make_unique<gnss::CAutoDetectThread>(gnss::CAutoDetectThread::kTotalStation)) {}

// Defaulted here, where the detector class is included, because unique_ptr needs the complete type
// to delete what it owns.
ProgramInstrumentHooks::~ProgramInstrumentHooks() = default;

// The hooks keep ownership: callers must not delete either detector or use it after the hooks are
// gone.
shell::AutoDetector* ProgramInstrumentHooks::GpsDetector() { return m_gpsDetector.get(); }
shell::AutoDetector* ProgramInstrumentHooks::TsDetector() { return m_tsDetector.get(); }

std::unique_ptr<CFSHardwareStatusItem> ProgramInstrumentHooks::MakeGpsStatusItem() {
  return std::make_unique<CFSGPSStatusItem>();
}

std::unique_ptr<CFSHardwareStatusItem> ProgramInstrumentHooks::MakeTsStatusItem() {
  return std::make_unique<CFSTSStatusItem>();
}

void ProgramInstrumentHooks::ShowSimpleStatus(const CString& text) { gnss::ShowSimpleStatus(text); }

// The leading :: reaches the free function of the same name. Without it the member would call
// itself endlessly, and the same holds for the other forwarders written this way.
unsigned ProgramInstrumentHooks::GetHeightBitmapId(bool selected) { return ::GetHeightBitmapId(selected); }

double ProgramInstrumentHooks::GetCurrentAntennaHeight() { return ::GetCurrentAntennaHeight(); }

int ProgramInstrumentHooks::GetSimulatedSolutionLevel() { return Simulation().Level(); }
void ProgramInstrumentHooks::SetSimulatedSolutionLevel(int level) { Simulation().SetLevel(level); }
double ProgramInstrumentHooks::GetSimulatedHorizontalPrecision() { return Simulation().HorizontalPrecision(); }
void ProgramInstrumentHooks::SetSimulatedPrecisions(double horizontal, double vertical) {
  Simulation().SetPrecisions(horizontal, vertical);
}

// Pauses are counted, so updates read as paused until the count is back at 0.
bool ProgramInstrumentHooks::AreGpsUpdatesPaused() { return GpsUpdatePauseCount() > 0; }

void ProgramInstrumentHooks::SetMeasurementMode(int mode) { ::SetGnssMeasureMethod(mode); }

void ProgramInstrumentHooks::RegisterTsHandler(ui::TsHandler handler, void* context) {
  CTsManager::AddHandler(handler, context);
}

void ProgramInstrumentHooks::UnregisterTsHandler(ui::TsHandler handler, void* context) {
  CTsManager::RemoveHandler(handler, context);
}

// The connection argument is not used: the event is broadcast through the manager whichever
// connection is named. BroadcastEvent takes the value first and the event second, the reverse of
// this signature, and since both are integers a mix-up would still compile.
void ProgramInstrumentHooks::FireTsEvent(TSConnection*, int event, std::intptr_t value) {
  CTsManager::BroadcastEvent(value, event);
}

void ProgramInstrumentHooks::FireTsEvent(int event, std::intptr_t value) { CTsManager::BroadcastEvent(value, event); }

bool ProgramInstrumentHooks::HasTsConnection() { return Current() != nullptr; }

void ProgramInstrumentHooks::ShowTsLevelDialog() {
  CFSTSLevelDlg dialog;
  dialog.DoModal();
}

void ProgramInstrumentHooks::ShowTsRadioChannelDialog() {
  CFSTRadioChannelDlg dialog;
  dialog.DoModal();
}

void ProgramInstrumentHooks::ShowTsSelectExBatteryDialog(bool startUp) {
  // The same choice whether start-up or the operator asks for it.
  (void)startUp;
  CFSTsSelectExBatteryTypeDlg dialog;
  dialog.DoModal();
}
TSConnection* ProgramInstrumentHooks::CurrentTsConnection() { return Current(); }

// Answers -1 without a connection, 1 for serial, 2 for radio, 3 for Bluetooth, 0 for a link of
// unknown kind and 4 for a known link that is none of these. The first match decides, so the
// unknown check comes last.
int ProgramInstrumentHooks::TsConnectionType() {
  TSConnection* c = Current();
  if (!c) return -1;
  if (c->IsSerialLink()) return 1;
  if (c->IsRadioLink()) return 2;
  if (c->IsBluetoothLink()) return 3;
  return c->IsUnknownLink() ? 0 : 4;
}

bool ProgramInstrumentHooks::TsIsNerixInstrument() { return Current() && Current()->IsNerixInstrument(); }

bool ProgramInstrumentHooks::TsIsDeviceCapable(int capability) {
  return Current() && Current()->IsDeviceCapable(capability);
}

// The && makes each of these four answers 0 or 1, whatever the connection's own call returns, and
// 0 when there is no connection.
std::intptr_t ProgramInstrumentHooks::TsLaserPointerState() { return Current() && Current()->GetLaserPointerState(); }
std::intptr_t ProgramInstrumentHooks::TsIsTargetLocked() { return Current() && Current()->IsTargetLocked(); }
std::intptr_t ProgramInstrumentHooks::TsPrismSignal() { return Current() && Current()->GetPrismSignal(); }
std::intptr_t ProgramInstrumentHooks::TsServoMode() { return Current() && Current()->IsServoOn(); }

std::intptr_t ProgramInstrumentHooks::TsIsTrackerOutOfRange() {
  return Current() && Current()->IsTrackerOutOfLimitedRange();
}

bool ProgramInstrumentHooks::TsCompensatorOn() {
  // Starts as true, so the compensator counts as on when there is no connection or when the status
  // call leaves the value alone.
  bool on = true;
  if (Current()) Current()->GetCompensatorStatus(on, false);
  return on;
}

void ProgramInstrumentHooks::TsDisableCompensator() {
  if (Current()) Current()->DisableCompensator(false);
}

void ProgramInstrumentHooks::TsFlashRestart() {
  if (Current()) Current()->FlashRestart(1);
}

// The library answers nothing to either.
std::intptr_t ProgramInstrumentHooks::TsOnPowerOffEvent() {
  if (Current()) Current()->OnPowerOffEvent();
  return 0;
}

std::intptr_t ProgramInstrumentHooks::TsOnPowerOnEvent() {
  if (Current()) Current()->OnPowerOnEvent(true);
  return 0;
}

double ProgramInstrumentHooks::TsCurrentSlopeDistance() {
  // The null value keeps "no distance" apart from a measured distance of 0.
  return Current() ? Current()->GetCurrentSD() : kNullValue;
}

// The last shot, corrected, a reflectorless one out of range rejected: its raw values.
// The main frame reports no failed record.
void ProgramInstrumentHooks::OutputAnglesToPort(double horizontal, double vertical, double slopeDistance) {
  ::OutputAnglesToPort(horizontal, vertical, slopeDistance);
}

// The hook takes north before east, the free function east before north. All are doubles, so the
// compiler would not notice if the swap were lost.
void ProgramInstrumentHooks::OutputGridPositionToPort(double north, double east, double elevation) {
  ::OutputGridPositionToPort(east, north, elevation);
}

bool ProgramInstrumentHooks::TsReadLastShot(double& horizontal, double& vertical, double& slopeDistance) {
  TSOBSERVATION observation;
  // On failure the three outputs keep the caller's values, so they may be read only after true.
  if (!::TsReadLastShot(observation, false, true)) return false;
  horizontal = observation.dRawHorzAngle;
  vertical = observation.dRawVertAngle;
  slopeDistance = observation.dRawSlopeDist;
  return true;
}

void ProgramInstrumentHooks::TsUnregisterDataChangeNotification(HWND window) {
  if (Current()) Current()->UnRegisterDataChangeNotification(CWnd::FromHandle(window));
}

shell::TsStartupState ProgramInstrumentHooks::TsStartup() {
  // The answer is a copy of the progress at this moment, so callers have to ask again to see a
  // later step.
  const TsStartupProgress& progress = ::TsStartup();
  // Levelled once the start-up level dialog has closed; its service check comes before that
  // dialog; the battery type counts as asked once its step ran (at start-up or later).
  return {.levellingDone = progress.levelCheckAllowed,
          .levelDialogShown = progress.levelStepStarted,
          .dialogsDone = progress.startupDone,
          .batteryTypeAsked = progress.batteryStepDone};
}

// Writes to the same progress record that TsStartup reads, so the battery type counts as asked
// from here on even if no dialog was shown.
void ProgramInstrumentHooks::SetTsBatteryTypeAsked() { ::TsStartup().batteryStepDone = true; }

bool ProgramInstrumentHooks::TsIsLinkLost() { return Current() && Current()->IsLinkLost(); }

void ProgramInstrumentHooks::TsPowerOffInstrument(int option) {
  // Any non-zero option is passed on as true.
  if (Current()) Current()->PowerOffInstrument(option != 0);
}

// Only asks the connection to close. Taking it out of the manager and deleting it is the work of
// TsForgetConnection.
void ProgramInstrumentHooks::TsCloseConnection() {
  if (Current()) Current()->Close();
}

void ProgramInstrumentHooks::RestartNerixDriver() { ::RestartNerixDriver(); }

// Deletes the current connection and does not call Close itself. Pointers handed out earlier by
// CurrentTsConnection are invalid afterwards.
void ProgramInstrumentHooks::TsForgetConnection() {
  TSConnection* connection = Current();
  if (!connection) return;
  // The manager lets go of the connection before it is deleted, so that a lookup during these
  // steps does not return an object about to disappear.
  CTsManager::SetCurrentConnection(nullptr);
  CTsManager::RemoveConnection(connection);
  CTsManager::ClearStationSetup();
  delete connection;
}

bool ProgramInstrumentHooks::TsIsSimulatedConnection() { return Current() && Current()->IsSimulated(); }
CString ProgramInstrumentHooks::TsGetInstrumentName() { return Current() ? Current()->GetInstrumentName() : CString(); }
CString ProgramInstrumentHooks::TsGetFirmwareVersion() { return Current() ? Current()->GetFirmwareVersion() : CString(); }
CString ProgramInstrumentHooks::TsGetSerialNumber() { return Current() ? Current()->GetSerialNumber() : CString(); }

CString ProgramInstrumentHooks::TsGetRadioFirmwareVersion() {
  return Current() ? Current()->GetRadioFirmwareVersion() : CString();
}

// False can also mean that there is no connection, and then the answer is not written.
bool ProgramInstrumentHooks::TsIsRemoteRadioTolby(bool& answer) {
  return Current() && Current()->IsRemoteRadioTolby(answer);
}

// Without a connection this returns false and leaves all four outputs as they were, so read them
// only after true.
bool ProgramInstrumentHooks::TsGetServiceTime(int year, int month, int day, int& first, int& second, int& third,
                                              long& number) {
  return Current() && Current()->GetServiceTime(year, month, day, first, second, third, number);
}

void ProgramInstrumentHooks::RunTsConnectionFlow(TSConnection* found) { TsConnectionFound(found); }

// The observation is dropped on return and the result is not reported, so callers get neither a
// reading nor word of a failure.
void ProgramInstrumentHooks::TakeScratchTsMeasurement() {
  TSOBSERVATION scratch;
  TakeTsMeasurement(scratch, false, true);
}

// These three set values on the manager itself, so no connection is looked up first.
void ProgramSettingsHooks::SetTargetHeight(double metres) { CTsManager::SetTargetHeight(metres); }
void ProgramSettingsHooks::SetInstrumentHeight(double metres) { CTsManager::SetInstrumentHeight(metres); }
void ProgramSettingsHooks::SetManualShotEdmMode(int mode) { CTsManager::SetManualShotEdmMode(mode); }

CString ProgramSettingsHooks::DefaultBatteryTypeName() { return DefaultStandardBatteryName(); }
void ProgramSettingsHooks::LoadBatteryTypes(CIniFile& ini) { ::LoadBatteryTypes(ini); }
void ProgramSettingsHooks::LoadTargetTypes(CIniFile& ini) { LoadCustomTargetTypes(ini); }
void ProgramSettingsHooks::SelectTargetType(const CString& name) { SelectCustomTargetType(name); }

bool ProgramInstrumentHooks::GetCurrentGpsPosition(double& latitude, double& longitude, double& height,
                                                   double& sigmaNorth, double& sigmaEast, double& sigmaUp) {
  return gnss::GetCurrentGnssPosition(latitude, longitude, height, sigmaNorth, sigmaEast, sigmaUp);
}

void ProgramInstrumentHooks::AddGpsHandler(shell::GpsHandler handler, void* context) {
  gnss::AddGpsHandler(handler, context);
}
void ProgramInstrumentHooks::RemoveGpsHandler(shell::GpsHandler handler, void* context) {
  gnss::RemoveGpsHandler(handler, context);
}
bool ProgramInstrumentHooks::StartGpsRoverSession(bool reconnectOnly, int flag, void* receiver) {
  return gnss::StartGpsRoverSession(reconnectOnly, flag, receiver);
}
// The caller chooses only whether to power off. The second argument is fixed here.
void ProgramInstrumentHooks::DisconnectGpsReceiver(bool powerOff) { gnss::DisconnectGpsReceiver(powerOff, true); }
bool ProgramInstrumentHooks::GpsRoverFlag() { return ::GpsRoverFlag(); }
bool ProgramInstrumentHooks::IsGpsUsingNmea() { return ::IsGpsUsingNmea(); }
// Connected means only that a receiver object exists. Whether it is ready is the separate question
// below.
bool ProgramInstrumentHooks::IsGpsReceiverConnected() { return GnssReceiver() != nullptr; }
bool ProgramInstrumentHooks::IsGpsReceiverReady() { return IsGnssReceiverReady(); }
// Handed out as an untyped pointer, so the layers above need not know the receiver class. The
// radio connection below is treated alike.
void* ProgramInstrumentHooks::CurrentGpsReceiver() { return GnssReceiver(); }
void* ProgramInstrumentHooks::CurrentCorrectionRadio() { return GnssRadioConnection(); }

bool ProgramMapHooks::IsGpsSimulated() { return Simulation().IsActive(); }

// True only when the operator closed the dialog with OK, as for the grade tolerances below.
// Callers can take false as cancelled.
bool ProgramMapHooks::RunCoverageSizeDialog() {
  CToleranceGridSize dialog;
  return dialog.DoModal() == IDOK;
}

bool ProgramMapHooks::RunGradeTolerancesDialog() {
  CGradeTolerancesDlg dialog;
  return dialog.DoModal() == IDOK;
}

// The interval is passed by reference, so the caller's variable is the one the dialog works on,
// while the minimum is only handed in.
bool ProgramMapHooks::RunContourSettingsDialog(double& interval, double minimum) {
  return compute::RunContourSettings(interval, minimum);
}

bool ProgramMapHooks::RunGenerateContoursDialog(double& interval, double minimum) {
  return compute::RunGenerateContourSettings(interval, minimum);
}

bool ProgramMapHooks::IsPointMonitoringRunning() { return comms::IsPointMonitoringActive(); }

bool ProgramMapHooks::AreTestFunctionsEnabled() {
  // Asked before the application object exists, the answer is false.
  const CFSApp* app = GetFSApp();
  return app != nullptr && app->m_testFunctions;
}

void ProgramMapHooks::SetSimulatedGpsPosition(const CLocation& position) {
  // The position is set before the simulation becomes active, so it does not go active at an older
  // place. The service is started last, and only if it is not running already.
  Simulation().SetPosition(position);
  Simulation().SetActive(true);
  if (!IsGpsPositionServiceRunning()) StartGpsPositionService();
}

void ProgramMapHooks::ToggleGpsReplay() {
  Simulation().ToggleReplay();
  // Tested after the toggle, so the service is started only when the replay was just switched on.
  // Switching it off leaves the service running.
  if (Simulation().IsReplaying() && !IsGpsPositionServiceRunning()) StartGpsPositionService();
}

double ProgramMapHooks::GetCurrentAntennaHeight() { return ::GetCurrentAntennaHeight(); }

void ProgramMapHooks::RegisterGpsHandler(MapPositionCallback callback, void* user) {
  ::RegisterGpsHandler(callback, user);
}
void ProgramMapHooks::UnregisterGpsHandler(MapPositionCallback callback, void* user) {
  ::UnregisterGpsHandler(callback, user);
}

bool ProgramMapHooks::IsTsSimulated() { return Current() && Current()->IsSimulated(); }
void ProgramMapHooks::SetTsSimulatorPosition(const CLocation& position) { FeedSimulatedShot(position); }
bool ProgramMapHooks::IsTsReplayRunning() { return IsPlaybackEnabled(); }
void ProgramMapHooks::StopTsReplay() { StopPositionPlayback(); }
bool ProgramMapHooks::ChooseTsRecording(CString& recording) { return ChoosePositionLog(recording); }
// The playback's own tick is 500 ms, the interval the map asks for.
void ProgramMapHooks::StartTsReplay(const CString& recording, unsigned) { StartPositionPlayback(true, recording); }
bool ProgramMapHooks::IsServoCapable() { return Current() && Current()->IsServoCapable(); }
bool ProgramMapHooks::IsDRCapable() { return Current() && Current()->IsDRCapable(); }
bool ProgramMapHooks::HasTsCapability(int capability) { return Current() && Current()->IsDeviceCapable(capability); }
// 0 is also the answer without a connection, so on its own it does not prove that an instrument is
// in mode 0.
int ProgramMapHooks::GetEdmMode() { return Current() ? Current()->GetEDMMode() : 0; }
// Not forced: an instrument already in the mode is left alone.
void ProgramMapHooks::SetEdmMode(int mode) {
  if (Current()) Current()->SetEDMMode(mode, false, false);
}
// Comes from the manager, not from the connection, so it is asked for without checking for one.
CLocation ProgramMapHooks::GetStationPosition() { return CTsManager::Station(); }

namespace {

// GNSS operation's answers to the site calibration, with the base move's measuring of the new
// base point in field work's control-point dialog.
class ProgramCalibrationSource : public gnss::GnssCalibrationSource {
 public:
  // The dialog's closing code is ignored. What counts is whether the dialog reports the base as
  // measured, which is asked once it has closed.
  bool MeasureMovedBasePoint() override {
    CFSGpsMeasureCtrlPtsDlg dialog(false, true);
    dialog.DoModal();
    return dialog.BaseMeasured();
  }
};

}  // namespace

// Each Set call returns what was installed before, and the m_previous members keep it for the
// destructor. An answers object must exist before its Set call. C++ initialises members in the
// order of their declaration, not of this list, so the class has to declare them in this order
// too.
ProgramGnssAnswers::ProgramGnssAnswers()
    : m_mode(std::make_unique<gnss::GnssModeAnswers>()),
      m_previousMode(modes::SetModeGnss(m_mode.get())),
      m_map(std::make_unique<gnss::GnssMapAnswers>()),
      m_previousMap(SetMapGnss(m_map.get())),
      m_calibration(std::make_unique<ProgramCalibrationSource>()),
      m_siteDialogs(std::make_unique<gnss::GnssSiteDialogAnswers>()),
      m_recordFile(std::make_unique<gnss::GnssRecordFileAnswers>()),
      m_previousRecordFile(sitedata::SetRecordFileHooks(m_recordFile.get())),
      m_mapHooks(std::make_unique<ProgramMapHooks>()),
      m_previousMapHooks(SetMapHooks(m_mapHooks.get())) {
  // No earlier source is kept for the calibration, so the destructor clears it to null instead of
  // restoring one.
  SetCalibrationGnss(m_calibration.get());
}

// Undoes the installations while the objects are still alive. The members are destroyed only after
// this body, so no hook is left pointing at a deleted object. What was installed last goes first,
// so an instance made inside the life of another must also end before it.
ProgramGnssAnswers::~ProgramGnssAnswers() {
  SetMapHooks(m_previousMapHooks);
  sitedata::SetRecordFileHooks(m_previousRecordFile);
  // Released by hand to keep its place in the reverse order, since otherwise it would live until
  // after the whole body.
  m_siteDialogs.reset();
  SetCalibrationGnss(nullptr);
  SetMapGnss(m_previousMap);
  modes::SetModeGnss(m_previousMode);
}

}  // namespace marvek::program
