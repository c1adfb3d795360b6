#pragma once
// What the map control and the map dialog ask of the instruments, the shell, the road design and
// the field-work dialogs: the total station (connection, simulation, replay of recorded
// observations, distance-measuring mode, set-up position), the GNSS receiver's simulator and
// position handler list, the field log viewer, the design elevation under a point, the document's
// design drawings and road, and the settings dialogs that the display options open. The defaults
// are quiet (no instrument, no simulation, every dialog cancelled) or answer from the document;
// the application installs the subsystems' answer, tests a double.
//
// User-interface thread only.

#include <cstdint>
#include <vector>

#include "app/foundation/util/DefaultRan.h"
#include "app/foundation/values/Location.h"
#include "platform/core/PlatformNames.h"  // CString

class CDxfFile;

// A position event of the GNSS position handler list: the position record, the new position, a
// value and the changed flag, then the user value the handler was registered with.
using MapPositionCallback = void (*)(const void* record, const void* position, std::intptr_t value,
                                     std::uint8_t changed, void* user);

class CMapHooks {
 public:
  virtual ~CMapHooks() = default;

  // ---- total station ----
  virtual bool HasTsConnection();
  // The connected instrument reports itself simulated.
  virtual bool IsTsSimulated() {
    marvek::NoteDefaultRan("CMapHooks::IsTsSimulated");
    return false;
  }
  // Moves the simulated instrument's target to the position.
  virtual void SetTsSimulatorPosition(const CLocation& position) {
    marvek::NoteDefaultRan("CMapHooks::SetTsSimulatorPosition");
    (void)position;
  }
  virtual bool IsTsReplayRunning() {
    marvek::NoteDefaultRan("CMapHooks::IsTsReplayRunning");
    return false;
  }
  virtual void StopTsReplay() { marvek::NoteDefaultRan("CMapHooks::StopTsReplay"); }
  // Lets the user choose a recording of observations; false when cancelled.
  virtual bool ChooseTsRecording(CString& recording) {
    marvek::NoteDefaultRan("CMapHooks::ChooseTsRecording");
    (void)recording;
    return false;
  }
  // Replays the recording, one observation every `intervalMs`.
  virtual void StartTsReplay(const CString& recording, unsigned intervalMs) {
    marvek::NoteDefaultRan("CMapHooks::StartTsReplay");
    (void)recording;
    (void)intervalMs;
  }
  virtual int GetEdmMode() {
    marvek::NoteDefaultRan("CMapHooks::GetEdmMode");
    return 0;
  }
  virtual void SetEdmMode(int mode) {
    marvek::NoteDefaultRan("CMapHooks::SetEdmMode");
    (void)mode;
  }
  virtual bool IsServoCapable() {
    marvek::NoteDefaultRan("CMapHooks::IsServoCapable");
    return false;
  }
  virtual bool IsDRCapable() {
    marvek::NoteDefaultRan("CMapHooks::IsDRCapable");
    return false;
  }
  // The connected instrument reports the capability (the map asks 26 and 11).
  virtual bool HasTsCapability(int capability) {
    marvek::NoteDefaultRan("CMapHooks::HasTsCapability");
    (void)capability;
    return false;
  }
  virtual bool IsPointMonitoringRunning() {
    marvek::NoteDefaultRan("CMapHooks::IsPointMonitoringRunning");
    return false;
  }
  // The station position of the total-station set-up (null when none).
  virtual CLocation GetStationPosition() {
    marvek::NoteDefaultRan("CMapHooks::GetStationPosition");
    return CLocation(kNullValue, kNullValue, kNullValue);
  }

  // ---- GNSS receiver ----
  // The receiver's simulated-position mode is on.
  virtual bool IsGpsSimulated() {
    marvek::NoteDefaultRan("CMapHooks::IsGpsSimulated");
    return false;
  }
  virtual void SetSimulatedGpsPosition(const CLocation& position) {
    marvek::NoteDefaultRan("CMapHooks::SetSimulatedGpsPosition");
    (void)position;
  }
  // Starts the replay of recorded positions, or stops it when one runs.
  virtual void ToggleGpsReplay() { marvek::NoteDefaultRan("CMapHooks::ToggleGpsReplay"); }
  // The antenna height of the current height slot (metres).
  virtual double GetCurrentAntennaHeight() {
    marvek::NoteDefaultRan("CMapHooks::GetCurrentAntennaHeight");
    return 0.0;
  }
  virtual void RegisterGpsHandler(MapPositionCallback callback, void* user) {
    marvek::NoteDefaultRan("CMapHooks::RegisterGpsHandler");
    (void)callback;
    (void)user;
  }
  virtual void UnregisterGpsHandler(MapPositionCallback callback, void* user) {
    marvek::NoteDefaultRan("CMapHooks::UnregisterGpsHandler");
    (void)callback;
    (void)user;
  }

  // ---- shell ----
  // The field log viewer, modally.
  virtual void ShowLog();
  // The marker file "EnableTestFunctions" lay beside the program at start-up.
  virtual bool AreTestFunctionsEnabled() {
    marvek::NoteDefaultRan("CMapHooks::AreTestFunctionsEnabled");
    return false;
  }

  // ---- document and design ----
  // The design elevation under the point (metres); null without a design surface or road.
  virtual double GetDesignElevationAt(const CLocation& point);
  // The document holds a road.
  virtual bool HasRoad();
  // The road has cross-sections.
  virtual bool HasRoadCrossSections();
  // The design's drawings whose layers the display options list.
  virtual void GetDesignDrawings(std::vector<CDxfFile*>& out);
  // The elevation range of the document's surface data (false when there is none).
  virtual bool GetSurfaceElevationRange(double& low, double& high);
  // The default contour interval of the surface data (metres).
  virtual double GetDefaultContourInterval();
  // Builds the contours at the interval (metres); false when that failed.
  virtual bool BuildContours(double interval);

  // ---- settings dialogs ----
  // The coverage cell size dialog; false when cancelled.
  virtual bool RunCoverageSizeDialog() {
    marvek::NoteDefaultRan("CMapHooks::RunCoverageSizeDialog");
    return false;
  }
  // The grade tolerances dialog; false when cancelled.
  virtual bool RunGradeTolerancesDialog() {
    marvek::NoteDefaultRan("CMapHooks::RunGradeTolerancesDialog");
    return false;
  }
  // The contour settings dialog with the interval it starts from while the site has none and the
  // lowest interval it takes (metres); it keeps the interval as the site's. False when cancelled
  // (always, without a dialog installed).
  virtual bool RunContourSettingsDialog(double& interval, double minimum);
  // The same question while contours are generated, leaving the site's interval alone.
  virtual bool RunGenerateContoursDialog(double& interval, double minimum);
};

// The hooks in use; never null.
CMapHooks& MapHooksInUse();
// Installs hooks (not owned); null restores the defaults. Returns the previous ones (null when
// the defaults were in use).
CMapHooks* SetMapHooks(CMapHooks* hooks);

// Texts of the map control and the map dialog.
enum : unsigned {
  IDS_TAP_LOG_CLOSED = 5801,
  IDS_TAP_LOG_ASK = 5803,
  IDS_SECTION_HINT_ALTERNATE = 6601,
  IDS_SECTION_HINT = 6602,
};
