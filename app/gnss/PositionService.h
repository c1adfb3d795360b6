#pragma once
// The program-wide GNSS position service: a timer on the user-interface thread at the receiver's
// position rate reads the receiver's position (its background updates running meanwhile) into
// the current measured position and the current grid position (through the site's projection),
// and hands every new position to the position handlers in order. The current position follows
// the instrument of the measuring method in use: with a total-station method and a station
// connected the receiver's readings are kept as the last GNSS position only (the simulated
// positions stand in for either instrument and are always published), and with a GNSS
// method and the receiver's updates running the station's shots are not published. Beside it: the nesting pause
// of the updates, the last valid GNSS position, the times of the last updates, the position
// warning, the simulated receiver of the test keys and the map, the total-station shot published
// as the current position, the connection message shown after a moment, and the program's current
// alignment and line.
//
// User-interface thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/foundation/values/Location.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "common/values/RefCount.h"
#include "platform/core/WinTypes.h"
#include "platform/ui/WinDef.h"

class CAlignment;

// ---- handlers ------------------------------------------------------------------------------------

// A position handler: the position record (MEASURED_POSITION), the new grid position (CLocation:
// x east, y north, z elevation; x and y null when there is none), the fix kind of the position
// (its solution type), whether the position differs from the one handed out before, and the user
// value it was registered with.
using GpsPositionCallback = void (*)(const void* record, const void* position, std::intptr_t value,
                                     std::uint8_t changed, void* user);
struct GPSHANDLER {
  GpsPositionCallback callback = nullptr;
  void* user = nullptr;
  bool operator==(const GPSHANDLER&) const = default;
};

// Appends the pair (a pair added during a dispatch is called from the next one on); Unregister
// removes the first equal pair (one removed during a dispatch is not called after).
void RegisterGpsHandler(GpsPositionCallback callback, void* user);
void UnregisterGpsHandler(GpsPositionCallback callback, void* user);
// The pairs in the list, in order.
std::vector<GPSHANDLER> GpsHandlers();
// Calls every handler in order; the nesting counter is above 0 while it runs.
void DispatchGpsPosition(const MEASURED_POSITION& record, const CLocation& position, std::intptr_t value,
                         bool changed);
int GpsDispatchDepth();
// Calls one handler with the current position as a changed one (nothing while there is none), as
// a dispatch does: a screen shown anew computes from where the instrument already is.
void SendCurrentPosition(GpsPositionCallback callback, void* user);

// ---- the current position ------------------------------------------------------------------------

// The current position record and grid position: the last position of the service or of a
// total-station shot; x and y below -9.99e7 when there is none.
const MEASURED_POSITION& CurrentPositionRecord();
CLocation CurrentPosition();
bool IsCurrentPositionValid();
// The last valid GNSS position (the second position record) and its valid flag.
const MEASURED_POSITION& LastGnssPositionRecord();
bool IsLastGnssPositionValid();

// A total-station shot as the current position: fix kind 5, valid when x and y of `grid` are set;
// its receiver block holds no latitude, longitude and height, and its precisions and tick count
// are zero.
void PublishTsPosition(const TSOBSERVATION& observation, const CLocation& grid);
// Unsets the current position and tells the handlers (a null grid position).
void InvalidateCurrentPosition();
// Nulls the last GNSS position.
void ResetLastGnssPosition();
// Clears the valid flags of both records.
void ResetGpsPositionState();

// The correction mode of a receiver's solution type: RTK fixed 5, float 4, Kesto 8, SBAS 2, the
// satellite service's phase and code solutions 0 and 6, code differential 3; from a receiver
// delivering NMEA every RTK solution 7, SBAS 10, autonomous 11 and code differential 12. -1 for
// no solution (the mode then stays as it was).
int CorrectionModeOfSolution(int solutionType, bool nmea);

// ---- the simulated receiver ----------------------------------------------------------------------

class SimulatedReceiver {
 public:
  // Simulated positions: from the position set (the map) on, each tick steps it by (k - 5)
  // units per axis, k drawn from 0 to 10; level 0 gives fix kind 5 and units of 0.001 m, level 1
  // kind 4 and 0.01 m, level 2 kind 2 and 1 m.
  bool IsActive() const { return m_active; }
  void SetActive(bool active);
  void SetPosition(const CLocation& grid);
  int Level() const { return m_level; }
  void SetLevel(int level);
  double HorizontalPrecision() const { return m_horizontal; }
  double VerticalPrecision() const { return m_vertical; }
  void SetPrecisions(double horizontal, double vertical);
  // The source of k (0 to 10); null restores the random one.
  void SetStepSource(std::function<int()> source);

  // Replay of the grid positions the service recorded from the receiver, one a tick, from the
  // first again after the last.
  bool IsReplaying() const { return m_replaying; }
  // Starts the replay (when positions were recorded) or stops it.
  void ToggleReplay();

  // The next simulated grid position and its fix kind; false without a position.
  bool NextPosition(CLocation& grid, int& fixKind);
  // The recording of the receiver's positions for the replay (at most kRecordLimit, the oldest
  // dropped).
  static constexpr std::size_t kRecordLimit = 10000;
  void Record(const CLocation& grid);
  std::size_t RecordedCount() const { return m_recorded.size(); }
  // As at start.
  void Reset();

 private:
  int NextStep();

  bool m_active = false;
  bool m_replaying = false;
  int m_level = 0;
  double m_horizontal = 0.008;
  double m_vertical = 0.015;
  bool m_positionSet = false;
  CLocation m_position;
  std::function<int()> m_stepSource;
  std::vector<CLocation> m_recorded;
  std::size_t m_recordStart = 0;  // the oldest recorded position once the ring is full
  std::size_t m_replayIndex = 0;
};

// ---- the service ---------------------------------------------------------------------------------

// The service's running flag (position updates active) and its two simulation flags.
struct PositionServiceState {
  bool running = false;
  bool simulated = false;
  bool replaying = false;
};

class GpsPositionService {
 public:
  GpsPositionService();
  ~GpsPositionService();
  GpsPositionService(const GpsPositionService&) = delete;
  GpsPositionService& operator=(const GpsPositionService&) = delete;

  // Starts the updates: with a simulation a 1000 ms timer, else the receiver's background
  // updates and a timer at its position rate; during a pause only the running flag (the end of
  // the pause starts them). False without a receiver or when it refuses its updates.
  bool Start();
  // When the timer runs: stops it and the receiver's updates (unless a simulation runs), unsets
  // the position and tells the handlers. During a pause only the running flag is cleared.
  void Stop();
  // The timer runs.
  bool IsTimerRunning() const { return m_timer != 0; }
  // The position updates are active (kept through a pause).
  bool UpdatesRunning() const { return m_updatesRunning; }
  PositionServiceState State() const;

  // The nesting pause: the first level stops a running timer (the running flag kept), the last
  // starts it again when the flag is set.
  void BeginPause();
  void EndPause();
  int PauseCount() const { return m_pauseCount; }

  // One tick of the timer: the next position from the simulation or the receiver; a new one
  // becomes the current position and goes to the handlers.
  void Tick();
  // One test of the position warning (the timer makes one a second): raised while the updates
  // run and the current position's precisions exceed the solution's criteria; the blink phase
  // toggles at each test while it is raised.
  void TestPositionWarning();
  bool IsPositionWarningRaised() const { return m_warning; }
  bool PositionWarningBlinkPhase() const { return m_blinkPhase; }

  // The times of the last eleven updates (tick counts in milliseconds), the oldest first.
  static constexpr std::size_t kUpdateTimeCount = 11;
  std::vector<DWORD> PositionUpdateTimes() const;

  // The timer's period in milliseconds (0 while it does not run).
  unsigned Period() const { return m_timer != 0 ? m_period : 0; }

  SimulatedReceiver& Simulation() { return m_simulation; }

  // After 10 ms, warning sound 6 and the connection message dialog with the text; nothing while
  // one is pending or when the updates do not run.
  void StartConnectTimer(int textId);
  bool IsConnectTimerPending() const { return m_connectTimer != 0; }

  // Everything but the handler list as at start, the timers killed (tests, and a new start of
  // the GNSS state).
  void Reset();

 private:
  bool StartTimers();
  void StopTimers();
  void Publish(const MEASURED_POSITION& record, const CLocation& grid, bool fromReceiver);
  void NoteUpdateTime(DWORD tick);
  static void OnPositionTimer(HWND, UINT, UINT_PTR, DWORD);
  static void OnWarningTimer(HWND, UINT, UINT_PTR, DWORD);
  static void OnConnectTimer(HWND, UINT, UINT_PTR, DWORD);

  UINT_PTR m_timer = 0;
  UINT_PTR m_warningTimer = 0;
  UINT_PTR m_connectTimer = 0;
  int m_connectText = 0;
  unsigned m_period = 1000;
  bool m_updatesRunning = false;
  bool m_receiverUpdates = false;  // the receiver's background updates were started by the service
  int m_pauseCount = 0;
  bool m_warning = false;
  bool m_blinkPhase = false;
  RTK_POSITION m_lastRead{};  // the receiver's last position read, to tell a new one
  bool m_haveLastRead = false;
  std::array<DWORD, kUpdateTimeCount> m_updateTimes{};
  std::size_t m_updateCount = 0;
  SimulatedReceiver m_simulation;
};

// The one service of the program.
GpsPositionService& TheGpsPositionService();

// The names the other subsystems use.
PositionServiceState GetPositionServiceState();
bool GpsUpdatesRunning();
bool IsGpsPositionServiceRunning();
bool StartGpsPositionService();
void StopGpsPositionService();
void StopPositionService();
void BeginGpsUpdatePause();
void EndGpsUpdatePause();
int GpsUpdatePauseCount();
bool IsGpsSimulationActive();
void StartGpsConnectTimer(int textId);

// ---- the current alignment and line --------------------------------------------------------------

// The program's current alignment and line, each with a reference held (the previous one
// released; the same one again changes nothing); null for none.
void SetCurrentAlignment(CAlignment* alignment);
ZtRefPtr<CAlignment> CurrentAlignment();
void SetCurrentLine(CAlignment* line);
ZtRefPtr<CAlignment> CurrentLine();
