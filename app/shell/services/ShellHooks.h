#pragma once
// What the application object and the main frame ask of the subsystems above the shell: the two
// instrument detectors, the current total-station connection and its dialogs, the GNSS session,
// point monitoring, the serial position output, the map's idle work and the version warning.
// It extends the toolkit's hooks (status items, the total-station handler list), so the
// application installs one object for both with SetShellHooks. The defaults are quiet: no
// detectors, no total station, no receiver session, no map work; the actions on a connection
// or a session (power-off, close, disconnect, measuring mode) only log that nothing is built.
//
// User-interface thread only, except the detectors (see AutoDetector).

#include <cstdint>
#include <functional>

#include "app/foundation/util/DefaultRan.h"
#include "app/ui/InstrumentHooks.h"
#include "platform/ui/WinDef.h"

namespace marvek::shell {

// One instrument auto-detection thread as the application pauses and resumes it. Pause and
// Resume count (the first pause and the last resume tell the application's notify handlers);
// they may be called from any thread.
class AutoDetector {
 public:
  virtual ~AutoDetector();
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  // Waits until the detector's port probes are idle.
  virtual void WaitUntilIdle() = 0;
  // Ends the detector's thread (at exit).
  virtual void Stop() {}
};

// How far the start-up sequence of the connected total station has come.
struct TsStartupState {
  bool levellingDone = false;     // the instrument was levelled at start-up
  bool levelDialogShown = false;  // the start-up level dialog has been shown
  bool dialogsDone = false;       // every start-up dialog has been shown
  bool batteryTypeAsked = false;  // the external battery type was asked on this connection
};

// The GNSS handler list: (event, data, context). Event 0: a receiver was found on a port (data:
// the receiver connection, one reference for the handler); event 8: the receiver is to be
// reached over the remembered Bluetooth device.
using GpsHandler = void (*)(int event, std::intptr_t data, void* context);

class ShellHooks : public ui::InstrumentHooks {
 public:
  ShellHooks();
  ~ShellHooks() override;

  // ---- detectors (null: none runs) ----
  virtual AutoDetector* GpsDetector() {
    NoteDefaultRan("ShellHooks::GpsDetector");
    return nullptr;
  }
  virtual AutoDetector* TsDetector() {
    NoteDefaultRan("ShellHooks::TsDetector");
    return nullptr;
  }

  // ---- the current total-station connection (asked only while HasTsConnection) ----
  virtual TSConnection* CurrentTsConnection() {
    NoteDefaultRan("ShellHooks::CurrentTsConnection");
    return nullptr;
  }
  // Calls every registered total-station handler with the current connection.
  using InstrumentHooks::FireTsEvent;
  virtual void FireTsEvent(int event, std::intptr_t value);
  virtual int TsConnectionType() {
    NoteDefaultRan("ShellHooks::TsConnectionType");
    return -1;
  }
  virtual bool TsIsNerixInstrument() {
    NoteDefaultRan("ShellHooks::TsIsNerixInstrument");
    return false;
  }
  virtual bool TsIsDeviceCapable(int capability) {
    NoteDefaultRan("ShellHooks::TsIsDeviceCapable");
    (void)capability;
    return false;
  }
  virtual std::intptr_t TsLaserPointerState() {
    NoteDefaultRan("ShellHooks::TsLaserPointerState");
    return 0;
  }
  virtual std::intptr_t TsIsTargetLocked() {
    NoteDefaultRan("ShellHooks::TsIsTargetLocked");
    return 0;
  }
  virtual std::intptr_t TsPrismSignal() {
    NoteDefaultRan("ShellHooks::TsPrismSignal");
    return 0;
  }
  virtual std::intptr_t TsServoMode() {
    NoteDefaultRan("ShellHooks::TsServoMode");
    return 0;
  }
  virtual std::intptr_t TsIsTrackerOutOfRange() {
    NoteDefaultRan("ShellHooks::TsIsTrackerOutOfRange");
    return 0;
  }
  // The compensator state the connection remembers (the instrument is not asked).
  virtual bool TsCompensatorOn() {
    NoteDefaultRan("ShellHooks::TsCompensatorOn");
    return true;
  }
  virtual void TsDisableCompensator() { NoteDefaultRan("ShellHooks::TsDisableCompensator"); }
  virtual void TsFlashRestart() { NoteDefaultRan("ShellHooks::TsFlashRestart"); }
  // The instrument told of a power-off and of the power coming back; the library's answer.
  virtual std::intptr_t TsOnPowerOffEvent() {
    NoteDefaultRan("ShellHooks::TsOnPowerOffEvent");
    return 0;
  }
  virtual std::intptr_t TsOnPowerOnEvent() {
    NoteDefaultRan("ShellHooks::TsOnPowerOnEvent");
    return 0;
  }
  // The current slope distance in metres; null when the instrument has none.
  virtual double TsCurrentSlopeDistance();
  // The raw angles (radians) and slope distance (metres) of the last shot; false without one.
  virtual bool TsReadLastShot(double& horizontal, double& vertical, double& slopeDistance) {
    NoteDefaultRan("ShellHooks::TsReadLastShot");
    (void)horizontal;
    (void)vertical;
    (void)slopeDistance;
    return false;
  }
  virtual void TsUnregisterDataChangeNotification(HWND window) {
    NoteDefaultRan("ShellHooks::TsUnregisterDataChangeNotification");
    (void)window;
  }
  virtual TsStartupState TsStartup() {
    NoteDefaultRan("ShellHooks::TsStartup");
    return {};
  }
  // The manager marked the link as lost (and has not seen it come back).
  virtual bool TsIsLinkLost() {
    NoteDefaultRan("ShellHooks::TsIsLinkLost");
    return false;
  }
  // Switches the instrument off (option 0 or 1: the kind of power-off).
  virtual void TsPowerOffInstrument(int option);
  // Closes the connection to the instrument (the connection object stays current).
  virtual void TsCloseConnection();
  // Makes no connection current, removes it from the manager, clears the instrument's remembered
  // station values and deletes the connection object.
  virtual void TsForgetConnection();
  // Starts the newer robotic instruments' driver again with its stored settings.
  virtual void RestartNerixDriver();
  virtual void SetTsBatteryTypeAsked() { NoteDefaultRan("ShellHooks::SetTsBatteryTypeAsked"); }
  // The connection flow that must run on the user-interface thread: `found` is the connection
  // the detection found (message 0x3500), which the flow makes current first; null starts the
  // current one.
  virtual void RunTsConnectionFlow(TSConnection* found) {
    NoteDefaultRan("ShellHooks::RunTsConnectionFlow");
    (void)found;
  }
  // The instrument's level, radio channel and external battery type dialogs.
  virtual void ShowTsLevelDialog() { NoteDefaultRan("ShellHooks::ShowTsLevelDialog"); }
  virtual void ShowTsRadioChannelDialog() { NoteDefaultRan("ShellHooks::ShowTsRadioChannelDialog"); }
  virtual void ShowTsSelectExBatteryDialog(bool startUp) {
    NoteDefaultRan("ShellHooks::ShowTsSelectExBatteryDialog");
    (void)startUp;
  }
  // What the instrument's driver reports of it; empty texts and false without a connection.
  // The simulated connection is the one used without an instrument.
  virtual bool TsIsSimulatedConnection() {
    NoteDefaultRan("ShellHooks::TsIsSimulatedConnection");
    return false;
  }
  virtual CString TsGetInstrumentName() {
    NoteDefaultRan("ShellHooks::TsGetInstrumentName");
    return CString();
  }
  virtual CString TsGetFirmwareVersion() {
    NoteDefaultRan("ShellHooks::TsGetFirmwareVersion");
    return CString();
  }
  virtual CString TsGetSerialNumber() {
    NoteDefaultRan("ShellHooks::TsGetSerialNumber");
    return CString();
  }
  virtual CString TsGetRadioFirmwareVersion() {
    NoteDefaultRan("ShellHooks::TsGetRadioFirmwareVersion");
    return CString();
  }
  // Whether the remote radio is of the 2.4 GHz kind; false when the driver cannot tell
  // (`answer` then untouched).
  virtual bool TsIsRemoteRadioTolby(bool& answer) {
    NoteDefaultRan("ShellHooks::TsIsRemoteRadioTolby");
    (void)answer;
    return false;
  }
  // The service-time query for a date: a date in the three outputs and a number in the last;
  // false when the driver did not answer.
  virtual bool TsGetServiceTime(int year, int month, int day, int& first, int& second, int& third, long& number) {
    NoteDefaultRan("ShellHooks::TsGetServiceTime");
    (void)year;
    (void)month;
    (void)day;
    (void)first;
    (void)second;
    (void)third;
    (void)number;
    return false;
  }

  // ---- serial position output ----
  virtual void OutputAnglesToPort(double horizontal, double vertical, double slopeDistance) {
    NoteDefaultRan("ShellHooks::OutputAnglesToPort");
    (void)horizontal;
    (void)vertical;
    (void)slopeDistance;
  }
  // A stored point's grid position (m) to the position-output port.
  virtual void OutputGridPositionToPort(double north, double east, double elevation) {
    NoteDefaultRan("ShellHooks::OutputGridPositionToPort");
    (void)north;
    (void)east;
    (void)elevation;
  }

  // ---- point monitoring ----
  virtual bool IsPointMonitoringRunning() {
    NoteDefaultRan("ShellHooks::IsPointMonitoringRunning");
    return false;
  }

  // ---- GNSS ----
  virtual void AddGpsHandler(GpsHandler handler, void* context) {
    NoteDefaultRan("ShellHooks::AddGpsHandler");
    (void)handler;
    (void)context;
  }
  virtual void RemoveGpsHandler(GpsHandler handler, void* context) {
    NoteDefaultRan("ShellHooks::RemoveGpsHandler");
    (void)handler;
    (void)context;
  }
  // Connects the receiver (null: the remembered one) as the rover; false when that fails.
  virtual bool StartGpsRoverSession(bool reconnectOnly, int flag, void* receiver) {
    NoteDefaultRan("ShellHooks::StartGpsRoverSession");
    (void)reconnectOnly;
    (void)flag;
    (void)receiver;
    return false;
  }

  // Stops the GNSS session with its dial-up link closed; `powerOff` switches the receiver off.
  virtual void DisconnectGpsReceiver(bool powerOff);
  // The GNSS measuring mode (0: standing).
  virtual void SetMeasurementMode(int mode);
  // The receiver's connection was made for the correction service seeded with the last position.
  virtual bool GpsRoverFlag() {
    NoteDefaultRan("ShellHooks::GpsRoverFlag");
    return false;
  }
  // The receiver delivers NMEA rather than its own binary data.
  virtual bool IsGpsUsingNmea() {
    NoteDefaultRan("ShellHooks::IsGpsUsingNmea");
    return false;
  }
  virtual bool IsGpsReceiverConnected() {
    NoteDefaultRan("ShellHooks::IsGpsReceiverConnected");
    return false;
  }
  // The connected receiver's connection is ready (its set-up finished).
  virtual bool IsGpsReceiverReady() {
    NoteDefaultRan("ShellHooks::IsGpsReceiverReady");
    return false;
  }
  // The connected receiver and its correction radio device (null: none).
  virtual void* CurrentGpsReceiver() {
    NoteDefaultRan("ShellHooks::CurrentGpsReceiver");
    return nullptr;
  }
  virtual void* CurrentCorrectionRadio() {
    NoteDefaultRan("ShellHooks::CurrentCorrectionRadio");
    return nullptr;
  }
  // The current GNSS position (latitude and longitude in radians, ellipsoidal height in metres)
  // and its precisions north, east and up in metres; false when none is held.
  virtual bool GetCurrentGpsPosition(double& latitude, double& longitude, double& height, double& sigmaNorth,
                                     double& sigmaEast, double& sigmaUp) {
    NoteDefaultRan("ShellHooks::GetCurrentGpsPosition");
    (void)latitude;
    (void)longitude;
    (void)height;
    (void)sigmaNorth;
    (void)sigmaEast;
    (void)sigmaUp;
    return false;
  }

  // ---- map ----
  // The map's idle work; true while it has more.
  virtual bool RunMapIdle() {
    NoteDefaultRan("ShellHooks::RunMapIdle");
    return false;
  }
  // The map's pop-up message: shown for a time-out in milliseconds (-1: until cleared) with an
  // action that a tap on it runs (may be empty); cleared.
  virtual void ShowMapPopupMessage(const CString& text, int timeoutMs, std::function<void()> action) {
    NoteDefaultRan("ShellHooks::ShowMapPopupMessage");
    (void)text;
    (void)timeoutMs;
    (void)action;
  }
  virtual void ClearMapPopupMessage() { NoteDefaultRan("ShellHooks::ClearMapPopupMessage"); }

  // ---- memory cards and work orders ----
  // The memory-card folder the operator chooses (ends with a separator); empty when none is.
  virtual CString SelectMemoryCard() {
    NoteDefaultRan("ShellHooks::SelectMemoryCard");
    return CString();
  }
  // The work-order menu (the shell's own by default); true when it closed with OK.
  virtual bool RunWorkOrderMenu();

  // ---- version warnings ----
  // Builds the warning for a component whose firmware is older than the program needs and shows
  // it (the version warning dialog).
  virtual void ShowVersionWarning(int kind, const CString& name, const CString& version,
                                  const CString& required);
};

// The hooks in use; never null.
ShellHooks& ShellHooksInUse();
// Installs hooks (not owned) as the shell's and the toolkit's (ui::SetInstrumentHooks); null
// restores both defaults. Returns the previous shell hooks (null for the defaults).
ShellHooks* SetShellHooks(ShellHooks* hooks);

// Installs hooks for a scope.
class ScopedShellHooks {
 public:
  explicit ScopedShellHooks(ShellHooks& hooks) : m_previous(SetShellHooks(&hooks)) {}
  ~ScopedShellHooks() { SetShellHooks(m_previous); }
  ScopedShellHooks(const ScopedShellHooks&) = delete;
  ScopedShellHooks& operator=(const ScopedShellHooks&) = delete;

 private:
  ShellHooks* m_previous;
};

}  // namespace marvek::shell
