#pragma once
// The one place that knows which total station the program uses: the library bindings and every
// opened connection (owned), the current connection, the event handlers, the station set-up
// (station and backsight, orientation, instrument and target heights) and the manual-shot EDM
// mode. A single program-wide state behind static members, used on the user-interface thread;
// BroadcastEvent may be called on any thread (another thread's events are posted to the
// user-interface thread and broadcast there).

#include <cstdint>

#include "app/foundation/values/Location.h"
#include "app/totalstation/TsConnection.h"
#include "app/ui/InstrumentHooks.h"
#include "platform/core/CString.h"
#include "platform/core/Sync.h"

class TSLibrary;
struct TSOBSERVATION;

// Receives every broadcast event: (current connection, code, value, the user value); the
// toolkit's handler type, through which every dialog registers.
using TsHandlerCallback = marvek::ui::TsHandler;

struct TSHANDLER {
  TsHandlerCallback callback = nullptr;
  void* user = nullptr;
  bool operator==(const TSHANDLER&) const = default;
};

class CTsManager {
 public:
  // ---- libraries ----
  // Starts one library binding; false (and none kept) when it does not start.
  static bool LoadLibraries();
  // Drops the current connection, deletes every connection, then stops and deletes every library.
  static void UnloadLibraries();
  // The first connection a library opens (not yet in the list); null when none answers or the
  // cancel event is already set before a library is asked.
  static TSConnection* AutoConnectLibraries(int port, HANDLE cancelEvent, bool newerDriver);
  // Installs a library as LoadLibraries would (tests and the simulated set-ups); owned.
  static void AddLibrary(TSLibrary* library);
  static int LibraryCount();

  // Finds an instrument through the newer driver (TsConnectSequence.cpp): up to three attempts
  // (two of a long wait) on a worker each, under a cancel dialog (8015); with `startRadio` or
  // `startBluetooth` the driver is restarted that way first, and put back to its default start
  // when nothing is found or the operator cancels. A found instrument becomes current and is
  // started (a retry asked by its start runs the search again).
  static bool AutoConnect(bool& cancelled, bool longWait, bool startRadio, bool startBluetooth);

  // ---- connections ----
  static void AddConnection(TSConnection* connection);
  static void RemoveConnection(TSConnection* connection);
  static bool IsListed(TSConnection* connection);
  static void SetCurrentConnection(TSConnection* connection);
  static TSConnection* CurrentConnection();
  // Whether the current instrument is reached over the radio (kept when it becomes current, and
  // set again by a link change).
  static void SetRadioLink(bool radio);
  static bool IsRadioLink();
  static bool HasCurrentConnection() { return CurrentConnection() != nullptr; }
  // Gives up the current instrument: close, not current, out of the list, set-up cleared, deleted.
  static void DropCurrentConnection();

  // ---- events ----
  static void AddHandler(TsHandlerCallback callback, void* user);
  static void RemoveHandler(TsHandlerCallback callback, void* user);
  // Calls every handler in registration order with the current connection (nothing without one),
  // after the manager's own reactions to codes 2 and 5.
  static void BroadcastEvent(std::intptr_t value, int code);
  // Target lost sounds are not played while a loss is expected (a turn, a search).
  static void SetTargetLossExpected(bool expected);
  static bool IsTargetLossExpected();

  // ---- station set-up ----
  static void SetStationPoint(const CLocation& location, const CString& name);
  static void SetBacksightPoint(const CLocation& location, const CString& name);
  static void ClearBacksight();
  static void ClearStationSetup();
  static bool HasStation();
  static bool HasBacksight();
  static bool IsStationOriented();
  static const CLocation& Station();
  static const CLocation& Backsight();
  static const CString& StationName();
  static const CString& BacksightName();
  static void UpdateBacksightAzimuth();
  static double GetBacksightAzimuth();
  static void SetOrientationCorrection(double value);
  static void ClearOrientationCorrection() { SetOrientationCorrection(0); }
  static double OrientationCorrection();
  static void SetInstrumentHeight(double metres);
  static double InstrumentHeight();
  // Stores the target height and tells the views (application notification 6).
  static void SetTargetHeight(double metres);
  static double TargetHeight();

  // Puts a set-up into force on the current instrument (TsStationSetup.cpp): station and
  // backsight, the circle expected to read north-clockwise azimuths and, with `setCircle`, set so
  // (questions 5996 and 5893 while the instrument refuses). Stored ("TsSetup" with the
  // instrument's serial number and the open site) only once the circle is set or none was asked;
  // a circle given up clears station and backsight. False without an instrument or given up.
  static bool ApplyStationSetup(const CLocation& station, const CString& stationName, bool setCircle, double vertical,
                                const CString& backsightName, const CLocation& backsight);

  // ---- manual-shot EDM mode ----
  // Stores and writes the mode ("TotalStation" / "ManualShotEdmMode"), then broadcasts event 3.
  static void SetManualShotEdmMode(int mode);
  static int ManualShotEdmMode();

  static bool IsApplyScaleFactorOn();

  // Corrects the raw zenith angle and slope distance of a shot for the current target type
  // ("PrismType"): models A (types 6, 7), B (10) and C (11), the prism constant for the others
  // (TsTargets.h). Nothing while the instrument measures reflectorless or without a slope
  // distance. The angle terms of models B and C divide by a slope distance and are applied only
  // when it is positive.
  static void ApplyTargetCorrections(TSOBSERVATION& observation);

  // ---- link loss ----
  // Marks the current connection's link lost and shows the connection-lost dialog (text 5991 over
  // a radio link, else 5992); its retry (result 4) reconnects. Guarded against running twice.
  static void OnConnectionLost();
  // Brings the lost link back under a cancel dialog: a newer-platform instrument reconnects and is
  // waited for up to 60 s (then question 6545 offers a retry); an older one resumes on a worker
  // that is always joined before the answer (Cancel only sets the worker's event; on failure
  // question 5993, 5994 for no answer, offers a retry). True when the link is back.
  static bool Reconnect();

  // Puts the whole state back as at program start (tests); deletes connections and libraries.
  static void Reset();
};

// The circle reading at which the oriented instrument points along a grid direction (math angle):
// backsight azimuth + orientation correction - direction, reduced into [0, 2 pi); null for null.
double CirclePointingToAzimuth(double direction);
double CirclePointingToAzimuthNormalized(double direction);
// The circle reading towards a point; null without a station.
double CircleReadingToPoint(const CLocation& location);
// The zenith angle from the station to a point; null without a station or a height.
double ZenithAngleToPoint(const CLocation& location);
// The horizontal distance from the station; null without a station.
double DistanceToPoint(const CLocation& location);

// Question 6062 (Yes 5174, No 5175); Yes reconnects. False without a connection, during unattended
// point monitoring, for No, or when the link came back while the question showed.
bool AskTsReconnect();
// Every failed instrument operation goes here first: the error sound, and a lost link (error 17)
// becomes the reconnect question. True when handled (the caller shows nothing more): during
// unattended point monitoring and for a lost link; false without a connection or otherwise.
bool HandleTsFailure();
// HandleTsFailure, and when that leaves the failure unhandled, the instrument's own reason, or
// text `fallbackText` when it gives none: a call the operator asked for never fails without a word.
void ReportTsFailure(TSConnection& connection, unsigned fallbackText);
// True with a current connection; otherwise message 5971 (title 5972, OK 5064) and true only
// for OK.
bool RequireTsConnection();

// The current connection is locked on its target and tracking it (lock status not 0, 2 or 3).
bool IsTargetLockedAndTracking();
// Posts message 0x3500 (wParam 1, lParam the connection) to the main window from the thread
// that found the instrument; the user-interface thread then adds the connection, makes it
// current and starts it (TsConnectionFound). False when the main window is gone.
bool PostTsConnectionFound(TSConnection* connection);
// The user-interface thread's side: adds the found connection (when not yet listed) and makes it
// current, then starts the current connection.
void TsConnectionFound(TSConnection* found);
