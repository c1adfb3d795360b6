/*
 * Turns timer ticks into published positions. Tick takes one reading from the simulation or the
 * receiver, Publish stores it in the shared PositionState, and DispatchGpsPosition hands it to the
 * registered handlers; total-station shots enter through PublishTsPosition and share the same
 * state and dispatch. The handler list and the position state live in function-local statics, so
 * the free functions and the service object work on the same data. Handlers run synchronously
 * inside the tick or shot and may register, unregister or publish again, which is why removal is
 * deferred while a dispatch runs. Start, Stop and the pause only decide whether the timers exist;
 * the running flag records what the program asked for.
 */
#include "app/gnss/PositionService.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "app/coordsys/engine/HdwProjection.h"
#include "app/foundation/util/AppBasics.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/InstrumentHooks.h"
#include "app/gnss/GpsConnectMsgDlg.h"
#include "common/values/NullValue.h"
#include "libs/roverlink/export/Roverlink.h"
#include "platform/core/Clock.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/WinUser.h"

namespace {

// Background updates of position, status and satellites.
constexpr int kAsyncUpdateFlags = 7;
constexpr unsigned kSimulationPeriodMs = 1000;
constexpr unsigned kWarningPeriodMs = 1000;
constexpr unsigned kConnectDelayMs = 10;
constexpr int kConnectSound = 6;
// The solution type given to a shot. IsFixedSolution accepts 5, so a valid shot passes the same
// quality tests as an RTK fix.
constexpr int kTsFixKind = 5;

// ---- handlers ----

struct HandlerList {
  std::vector<GPSHANDLER> entries;  // a removed entry's callback is null until the dispatch ends
  // Counts nested dispatches, as a handler may itself cause another one.
  int depth = 0;
  bool removedDuringDispatch = false;
};

// Built at its first use, so a registration made during static initialisation already finds the
// list.
HandlerList& Handlers() {
  static HandlerList list;
  return list;
}

// The end of one dispatch level: the outermost takes out the entries removed meanwhile.
void EndDispatch(HandlerList& list) {
  // Inner levels must not erase: the outer loops still walk the list by index, and a shifted entry
  // would be skipped.
  if (--list.depth == 0 && list.removedDuringDispatch) {
    std::erase_if(list.entries, [](const GPSHANDLER& entry) { return entry.callback == nullptr; });
    list.removedDuringDispatch = false;
  }
}

// ---- positions ----

struct PositionState {
  MEASURED_POSITION current;
  CLocation currentGrid{kNullValue, kNullValue, kNullValue};
  bool currentValid = false;
  MEASURED_POSITION lastGnss;
  bool lastGnssValid = false;
  ZtRefPtr<CAlignment> alignment;
  ZtRefPtr<CAlignment> line;
};

PositionState& Positions() {
  static PositionState state;
  return state;
}

constexpr CLocation kNoPosition{kNullValue, kNullValue, kNullValue};

// Zero is a real latitude and longitude, so a cleared record needs the null marker to show that it
// holds no coordinates.
void NullGnssBlock(RTK_POSITION& position) {
  position.latitude = kRtkNull;
  position.longitude = kRtkNull;
  position.height = kRtkNull;
}

bool SamePosition(const RTK_POSITION& a, const RTK_POSITION& b) {
  return a.latitude == b.latitude && a.longitude == b.longitude && a.height == b.height;
}

// A position the receiver has not handed out before: another arrival or another fix.
bool IsNewReading(const RTK_POSITION& read, const RTK_POSITION& last) {
  // The byte comparison works because the UTC time consists of 16-bit fields without padding
  // between them.
  return read.tickCount != last.tickCount || read.gpsMilliseconds != last.gpsMilliseconds ||
         std::memcmp(&read.utcTime, &last.utcTime, sizeof read.utcTime) != 0 || !SamePosition(read, last);
}

CHdwProjection* DefinedProjection() {
  CHdwProjection* projection = GetSiteProjection();
  return projection != nullptr && projection->IsDefined() ? projection : nullptr;
}

// The projection delivers north before east, while CLocation takes east (x) first. Without a
// defined projection, or when the conversion fails, the result is the null position, and the
// reading is still published with it.
CLocation GridOf(const RTK_POSITION& position) {
  CHdwProjection* projection = DefinedProjection();
  double north = kNullValue, east = kNullValue, elevation = kNullValue;
  if (projection == nullptr ||
      !projection->GeodeticToGrid(position.latitude, position.longitude, position.height, north, east, elevation))
    return kNoPosition;
  return CLocation(east, north, elevation);
}

// The screens follow the instrument of the measuring method in use (0 to 3 GNSS, 4 to 9 the total
// station): the other instrument's positions do not replace its own while it is there.
bool TotalStationMethodInUse() { return MeasurementMode() >= 4; }
// With a total-station method but no station connected both this and TsPositionsShown are true, so
// the receiver's positions fill the screens until a station is there.
bool GnssPositionsShown() {
  return !TotalStationMethodInUse() || !marvek::ui::InstrumentHooksInUse().HasTsConnection();
}
// UpdatesRunning stays true through a pause, so with a GNSS method the shots remain hidden during
// one.
bool TsPositionsShown() { return TotalStationMethodInUse() || !TheGpsPositionService().UpdatesRunning(); }

}  // namespace

void RegisterGpsHandler(GpsPositionCallback callback, void* user) {
  if (callback == nullptr) return;
  // Pairs are not checked for duplicates: one registered twice is called twice in a dispatch and
  // needs two removals.
  Handlers().entries.push_back(GPSHANDLER{callback, user});
}

void UnregisterGpsHandler(GpsPositionCallback callback, void* user) {
  HandlerList& list = Handlers();
  const GPSHANDLER wanted{callback, user};
  const auto it = std::find(list.entries.begin(), list.entries.end(), wanted);
  // A null callback is turned away even when found, since during a dispatch it could equal an
  // entry already marked as removed.
  if (it == list.entries.end() || callback == nullptr) return;
  if (list.depth > 0) {
    it->callback = nullptr;  // the running dispatch skips it; taken out when it ends
    list.removedDuringDispatch = true;
  } else {
    list.entries.erase(it);
  }
}

std::vector<GPSHANDLER> GpsHandlers() {
  std::vector<GPSHANDLER> live;
  for (const GPSHANDLER& entry : Handlers().entries)
    if (entry.callback != nullptr) live.push_back(entry);
  return live;
}

void DispatchGpsPosition(const MEASURED_POSITION& record, const CLocation& position, std::intptr_t value,
                         bool changed) {
  HandlerList& list = Handlers();
  ++list.depth;
  // Pairs added meanwhile wait for the next dispatch; entries are read by index, as a handler
  // may add to the list.
  const std::size_t count = list.entries.size();
  for (std::size_t i = 0; i < count && i < list.entries.size(); ++i) {
    // Read anew at each step, so a handler removed by an earlier one in the same dispatch is seen
    // as null and skipped.
    const GPSHANDLER entry = list.entries[i];
    if (entry.callback != nullptr) entry.callback(&record, &position, value, changed ? 1 : 0, entry.user);
  }
  EndDispatch(list);
}

int GpsDispatchDepth() { return Handlers().depth; }

void SendCurrentPosition(GpsPositionCallback callback, void* user) {
  const PositionState& s = Positions();
  // The valid flag alone is not enough: a reading without a usable projection is current but has a
  // null grid position.
  if (callback == nullptr || !s.currentValid || !s.currentGrid.IsValid()) return;
  // Copies: the handler may take a new position meanwhile.
  MEASURED_POSITION record;
  CopyMeasuredPosition(record, s.current);
  const CLocation grid = s.currentGrid;
  HandlerList& list = Handlers();
  // Counts as a dispatch level, so a callback that unregisters itself is only marked and
  // EndDispatch takes it out.
  ++list.depth;
  callback(&record, &grid, record.rtkPosition.solutionType, 1, user);
  EndDispatch(list);
}

// ---- the current position ---------------------------------------------------------------------

const MEASURED_POSITION& CurrentPositionRecord() { return Positions().current; }
CLocation CurrentPosition() { return Positions().currentGrid; }
bool IsCurrentPositionValid() { return Positions().currentValid; }
const MEASURED_POSITION& LastGnssPositionRecord() { return Positions().lastGnss; }
bool IsLastGnssPositionValid() { return Positions().lastGnssValid; }

void PublishTsPosition(const TSOBSERVATION& observation, const CLocation& grid) {
  if (!TsPositionsShown()) return;
  PositionState& s = Positions();
  MEASURED_POSITION record;
  InitMeasuredPosition(record);
  // The block is zeroed first and its coordinates nulled after; the other order would turn them
  // back into zeros. The zero precisions left behind do not exceed a limit of zero or more, so a
  // shot raises no precision warning.
  record.rtkPosition = RTK_POSITION{};
  NullGnssBlock(record.rtkPosition);
  record.rtkPosition.solutionType = kTsFixKind;
  record.rtkPosition.valid = grid.IsValid() ? 1 : 0;
  record.tsObservation = observation;
  GetLocalTime(&record.stTime);
  record.dwFlags = observation.dwShotFlags;
  const CLocation shown = grid.IsValid() ? grid : kNoPosition;
  // Compared before the state is overwritten below; afterwards each shot would look unchanged. The
  // null position stands in for an invalid grid, so two invalid shots in a row count as no change.
  const bool changed = s.currentValid != grid.IsValid() || shown.x != s.currentGrid.x || shown.y != s.currentGrid.y ||
                       shown.z != s.currentGrid.z;
  CopyMeasuredPosition(s.current, record);
  s.currentGrid = shown;
  s.currentValid = grid.IsValid();
  // The screens that follow the position take the instrument's shots as they take the receiver's.
  DispatchGpsPosition(s.current, s.currentGrid, record.rtkPosition.solutionType, changed);
}

// Only the valid flag of the record is cleared; its coordinates and solution type stay. Handlers
// learn of the loss from the null grid position and the fix kind 0.
void InvalidateCurrentPosition() {
  PositionState& s = Positions();
  s.current.rtkPosition.valid = 0;
  s.currentGrid = kNoPosition;
  s.currentValid = false;
  DispatchGpsPosition(s.current, s.currentGrid, 0, true);
}

void ResetLastGnssPosition() {
  PositionState& s = Positions();
  s.lastGnss = MEASURED_POSITION();
  NullGnssBlock(s.lastGnss.rtkPosition);
  s.lastGnssValid = false;
}

// Unlike InvalidateCurrentPosition this calls no handler and leaves the grid position and
// coordinates in place.
void ResetGpsPositionState() {
  PositionState& s = Positions();
  s.currentValid = false;
  s.current.rtkPosition.valid = 0;
  s.lastGnssValid = false;
  s.lastGnss.rtkPosition.valid = 0;
}

// Tick stores the result as the program's correction mode, and the precision limits follow from
// it. An autonomous solution shows the difference: from an NMEA receiver it gives 11, which
// CountsAsFixed accepts, from any other -1, which leaves the mode alone.
int CorrectionModeOfSolution(int solutionType, bool nmea) {
  switch (solutionType) {
    case kRtkSolutionFixed:
    case kRtkSolutionNetworkFixed: return nmea ? 7 : 5;
    case kRtkSolutionFloat:
    case kRtkSolutionNetworkFloat: return nmea ? 7 : 4;
    case kRtkSolutionKesto: return nmea ? 7 : 8;
    case kRtkSolutionSbas: return nmea ? 10 : 2;
    case kRtkSolutionArveloPhase: return 0;
    case kRtkSolutionArveloCode: return 6;
    case kRtkSolutionCodeDifferential:
    case kRtkSolutionNmeaDifferential: return nmea ? 12 : 3;
    case kRtkSolutionAutonomous: return nmea ? 11 : -1;
    default: return -1;
  }
}

// ---- the simulated receiver -----------------------------------------------------------------------

namespace {

// Both tables are indexed by the simulation level, so they need one entry for each level that
// SetLevel lets through.
constexpr double kStepUnits[] = {0.001, 0.01, 1.0};
constexpr int kFixKinds[] = {kRtkSolutionFixed, kRtkSolutionFloat, kRtkSolutionAutonomous};

int RandomStep() {
  // Seeded once and kept, so successive steps come from one sequence. Both ends of 0 to 10 are
  // included, which centres the steps on 5 and gives the walk no drift.
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, 10)(engine);
}

}  // namespace

void SimulatedReceiver::SetActive(bool active) { m_active = active; }

void SimulatedReceiver::SetPosition(const CLocation& grid) {
  m_position = grid;
  // An invalid grid clears the flag, and an active simulation then delivers nothing until a valid
  // one is set.
  m_positionSet = grid.IsValid();
}

// The clamp keeps the level within kStepUnits and kFixKinds.
void SimulatedReceiver::SetLevel(int level) { m_level = std::clamp(level, 0, 2); }

void SimulatedReceiver::SetPrecisions(double horizontal, double vertical) {
  m_horizontal = horizontal;
  m_vertical = vertical;
}

void SimulatedReceiver::SetStepSource(std::function<int()> source) { m_stepSource = std::move(source); }

void SimulatedReceiver::ToggleReplay() {
  if (m_replaying) {
    m_replaying = false;
    return;
  }
  if (m_recorded.empty()) return;
  m_replaying = true;
  // Index 0 means the oldest recording, as NextPosition counts from m_recordStart.
  m_replayIndex = 0;
}

// The clamp holds for a supplied source too, so an axis moves by at most 5 units a tick.
int SimulatedReceiver::NextStep() { return std::clamp(m_stepSource ? m_stepSource() : RandomStep(), 0, 10); }

bool SimulatedReceiver::NextPosition(CLocation& grid, int& fixKind) {
  fixKind = kFixKinds[m_level];
  // A replay goes before the active simulation and leaves its position untouched. The fix kind
  // comes from the level set now, not from the recorded reading.
  if (m_replaying && !m_recorded.empty()) {
    // Counts from the oldest entry round the ring: with 10000 entries, start 3 and index 9998,
    // slot 10001 % 10000 = 1 is read.
    grid = m_recorded[(m_recordStart + m_replayIndex) % m_recorded.size()];
    m_replayIndex = (m_replayIndex + 1) % m_recorded.size();
    return true;
  }
  if (!m_active || !m_positionSet) return false;
  const double unit = kStepUnits[m_level];
  // The step is added to the stored position, so the moves accumulate. At level 1 a draw of 8
  // gives (8 - 5) * 0.01 = 0.03 m.
  m_position.x += (NextStep() - 5) * unit;
  m_position.y += (NextStep() - 5) * unit;
  // A null height stays null; stepping it would alter the marker itself.
  if (IsValidValue(m_position.z)) m_position.z += (NextStep() - 5) * unit;
  grid = m_position;
  return true;
}

void SimulatedReceiver::Record(const CLocation& grid) {
  if (!grid.IsValid()) return;
  if (m_recorded.size() < kRecordLimit) {
    m_recorded.push_back(grid);
  } else {
    // Once full, the oldest slot is overwritten and the start moves on: the 10001st position goes
    // into slot 0 and slot 1 becomes the oldest.
    m_recorded[m_recordStart] = grid;
    m_recordStart = (m_recordStart + 1) % kRecordLimit;
  }
}

// This also drops the recorded positions and a supplied step source.
void SimulatedReceiver::Reset() { *this = SimulatedReceiver(); }

// ---- the service ------------------------------------------------------------------------------------

GpsPositionService::GpsPositionService() = default;

GpsPositionService::~GpsPositionService() {
  StopTimers();
  // StopTimers handles the position and warning timers only, so a pending connection timer needs
  // its own end.
  if (m_connectTimer != 0) KillTimer(nullptr, m_connectTimer);
}

// The timer callbacks are static and receive no object pointer, so they reach the service through
// this function.
GpsPositionService& TheGpsPositionService() {
  static GpsPositionService service;
  return service;
}

PositionServiceState GpsPositionService::State() const {
  return PositionServiceState{m_updatesRunning, m_simulation.IsActive(), m_simulation.IsReplaying()};
}

bool GpsPositionService::Start() {
  if (m_timer != 0) return true;
  // A start during a pause succeeds without asking for a receiver; whether one is there shows when
  // EndPause starts the timers.
  if (m_pauseCount > 0) {
    m_updatesRunning = true;
    return true;
  }
  if (!StartTimers()) return false;
  m_updatesRunning = true;
  return true;
}

bool GpsPositionService::StartTimers() {
  const bool simulated = m_simulation.IsActive() || m_simulation.IsReplaying();
  m_period = kSimulationPeriodMs;
  m_receiverUpdates = false;
  if (!simulated) {
    RTK_HRECEIVER receiver = GnssReceiver();
    if (receiver == nullptr) return false;
    int period = 0;
    // A failed query or a rate of zero keeps the 1000 ms set above.
    if (rtkGetPositionDataRate(receiver, &period) == 1 && period > 0) m_period = static_cast<unsigned>(period);
    if (rtkIsAsyncUpdateRunning(receiver) != 1 && rtkStartAsyncUpdate(receiver, kAsyncUpdateFlags) != 1) return false;
    m_receiverUpdates = true;  // stopped with the timer
  }
  // Forgets the last reading, so the first one after a start or pause is published even if the
  // receiver has not moved on.
  m_haveLastRead = false;
  // Without a window the system chooses the timer's id, which must be kept for KillTimer; 0 means
  // that it failed. The callback runs from the thread's message loop, so ticks wait while that
  // loop is blocked.
  m_timer = SetTimer(nullptr, 0, m_period, &GpsPositionService::OnPositionTimer);
  m_warningTimer = SetTimer(nullptr, 0, kWarningPeriodMs, &GpsPositionService::OnWarningTimer);
  return m_timer != 0;
}

void GpsPositionService::StopTimers() {
  if (m_timer != 0) KillTimer(nullptr, m_timer);
  if (m_warningTimer != 0) KillTimer(nullptr, m_warningTimer);
  m_timer = m_warningTimer = 0;
  const bool simulated = m_simulation.IsActive() || m_simulation.IsReplaying();
  if (m_receiverUpdates && !simulated && GnssReceiver() != nullptr) rtkStopAsyncUpdate(GnssReceiver());
  m_receiverUpdates = false;
  // With the warning timer gone nothing would lower a raised warning, so it is dropped here.
  m_warning = m_blinkPhase = false;
}

void GpsPositionService::Stop() {
  const bool running = m_timer != 0;
  // Cleared before the handlers are told, so one that asks for the running state during that
  // dispatch already sees the updates as stopped. During a pause this is all that happens, and
  // EndPause then starts nothing.
  m_updatesRunning = false;
  if (!running) return;
  StopTimers();
  // A total-station position on the screens is not the receiver's to unset, so it stays.
  if (GnssPositionsShown()) InvalidateCurrentPosition();
}

void GpsPositionService::BeginPause() {
  // Every call counts, but only the first stops the timers. After two begins and one end the count
  // is 1 and the updates still rest. The current position is kept, unlike in Stop.
  if (m_pauseCount++ == 0 && m_timer != 0) StopTimers();
}

void GpsPositionService::EndPause() {
  if (m_pauseCount == 0) return;  // an end without its begin
  // The count drops in any case; the remaining tests decide on the restart. If the receiver is
  // gone or refuses by then, the running flag falls too, so it does not claim updates that are not
  // coming.
  if (--m_pauseCount == 0 && m_updatesRunning && m_timer == 0 && !StartTimers()) m_updatesRunning = false;
}

void GpsPositionService::Tick() {
  CLocation grid;
  int fixKind = 0;
  if (m_simulation.IsActive() || m_simulation.IsReplaying()) {
    if (!m_simulation.NextPosition(grid, fixKind)) return;
    MEASURED_POSITION record;
    InitMeasuredPosition(record);
    RTK_POSITION& p = record.rtkPosition;
    p = RTK_POSITION{};
    p.valid = 1;
    NullGnssBlock(p);
    // Without a defined projection the latitude, longitude and height stay null, while the grid
    // position is published all the same.
    if (CHdwProjection* projection = DefinedProjection())
      projection->GridToGeodetic(grid.y, grid.x, grid.z, p.latitude, p.longitude, p.height);
    p.solutionType = fixKind;
    p.horizontalPrecision = m_simulation.HorizontalPrecision();
    p.verticalPrecision = m_simulation.VerticalPrecision();
    p.tickCount = GetTickCount();
    GetSystemTime(&p.utcTime);
    GetLocalTime(&record.stTime);
    Publish(record, grid, false);
    return;
  }
  RTK_HRECEIVER receiver = GnssReceiver();
  if (receiver == nullptr) return;
  MEASURED_POSITION record;
  InitMeasuredPosition(record);
  if (rtkReturnGpsPosition(receiver, &record.rtkPosition) != 1) return;
  // The timer may fire before the receiver has a new position; dropping the repeat spares the
  // handlers a second call and keeps it out of the recording and the update times.
  if (m_haveLastRead && !IsNewReading(record.rtkPosition, m_lastRead)) return;
  m_lastRead = record.rtkPosition;
  m_haveLastRead = true;
  GetLocalTime(&record.stTime);
  const int mode = CorrectionModeOfSolution(record.rtkPosition.solutionType, IsGpsUsingNmea());
  // Set before publishing, so handlers that test the precision use the mode of this very reading.
  if (mode >= 0) SetGnssCorrectionMode(mode);
  Publish(record, GridOf(record.rtkPosition), true);
}

void GpsPositionService::Publish(const MEASURED_POSITION& record, const CLocation& grid, bool fromReceiver) {
  PositionState& s = Positions();
  // Has to be worked out before the current position is overwritten below. The first position
  // after an invalid one always counts as changed.
  const bool changed = !s.currentValid || !SamePosition(record.rtkPosition, s.current.rtkPosition) ||
                       grid.x != s.currentGrid.x || grid.y != s.currentGrid.y || grid.z != s.currentGrid.z;
  // Done ahead of the test for the instrument shown, so the last GNSS position and the replay
  // recording stay up to date while the screens follow the total station.
  if (fromReceiver) {
    CopyMeasuredPosition(s.lastGnss, record);
    s.lastGnssValid = true;
    m_simulation.Record(grid);
  }
  NoteUpdateTime(GetTickCount());
  // The simulated positions (the test keys, the map, the replay) stand in for either instrument.
  if (fromReceiver && !GnssPositionsShown()) return;
  CopyMeasuredPosition(s.current, record);
  s.currentGrid = grid;
  // Says that a position has arrived, not that its grid is set: without a projection the grid is
  // null here.
  s.currentValid = true;
  DispatchGpsPosition(s.current, s.currentGrid, record.rtkPosition.solutionType, changed);
}

void GpsPositionService::NoteUpdateTime(DWORD tick) {
  // The count runs on and its remainder picks the slot: the 13th update has count 12 and
  // overwrites slot 1.
  m_updateTimes[m_updateCount % kUpdateTimeCount] = tick;
  ++m_updateCount;
}

std::vector<DWORD> GpsPositionService::PositionUpdateTimes() const {
  std::vector<DWORD> times;
  const std::size_t count = std::min(m_updateCount, kUpdateTimeCount);
  // Starts at the oldest time still held. After 13 updates i runs from 2 to 12, reading slots 2 to
  // 10 and then 0 and 1.
  for (std::size_t i = m_updateCount - count; i < m_updateCount; ++i) times.push_back(m_updateTimes[i % kUpdateTimeCount]);
  return times;
}

void GpsPositionService::TestPositionWarning() {
  const PositionState& s = Positions();
  const GnssPrecisionCriteria criteria = CurrentGnssPrecisionCriteria();
  const RTK_POSITION& p = s.current.rtkPosition;
  m_warning = m_updatesRunning && s.currentValid &&
              (p.horizontalPrecision > criteria.horizontal || p.verticalPrecision > criteria.vertical);
  // Alternates while the warning lasts and returns to false as soon as it falls, so each new
  // warning begins with the phase on.
  m_blinkPhase = m_warning && !m_blinkPhase;
}

void GpsPositionService::StartConnectTimer(int textId) {
  // A request while one is pending is dropped, so the first text is the one shown.
  if (m_connectTimer != 0 || !m_updatesRunning) return;
  m_connectText = textId;
  m_connectTimer = SetTimer(nullptr, 0, kConnectDelayMs, &GpsPositionService::OnConnectTimer);
}

void GpsPositionService::OnPositionTimer(HWND, UINT, UINT_PTR, DWORD) { TheGpsPositionService().Tick(); }

void GpsPositionService::OnWarningTimer(HWND, UINT, UINT_PTR, DWORD) {
  TheGpsPositionService().TestPositionWarning();
}

void GpsPositionService::OnConnectTimer(HWND, UINT, UINT_PTR, DWORD) {
  GpsPositionService& service = TheGpsPositionService();
  // KillTimer does not remove a timer message already in the queue, so a late one ends here.
  if (service.m_connectTimer == 0) return;
  // The timer repeats until killed, and the dialog runs its own message loop: left alive, it would
  // open the message again on top of itself. With the id cleared as well, a new request can be
  // taken while the dialog is open.
  KillTimer(nullptr, service.m_connectTimer);
  service.m_connectTimer = 0;
  PlayNotifySound(kConnectSound);
  CFSGpsConnectMsgDlg dialog(LoadResString(static_cast<unsigned>(service.m_connectText)));
  dialog.DoModal();
}

void GpsPositionService::Reset() {
  // Comes before the simulation is reset, because StopTimers looks at its flags to decide whether
  // to stop the receiver's updates.
  StopTimers();
  if (m_connectTimer != 0) KillTimer(nullptr, m_connectTimer);
  m_connectTimer = 0;
  m_connectText = 0;
  m_period = kSimulationPeriodMs;
  m_updatesRunning = false;
  m_pauseCount = 0;
  m_haveLastRead = false;
  m_updateTimes = {};
  m_updateCount = 0;
  m_simulation.Reset();
  // The records are replaced without a dispatch, so handlers are not told. The current alignment
  // and line stay as they are.
  PositionState& s = Positions();
  s.current = MEASURED_POSITION();
  NullGnssBlock(s.current.rtkPosition);
  s.currentGrid = kNoPosition;
  s.currentValid = false;
  ResetLastGnssPosition();
}

// ---- the names the other subsystems use ---------------------------------------------------------

PositionServiceState GetPositionServiceState() { return TheGpsPositionService().State(); }
bool GpsUpdatesRunning() { return TheGpsPositionService().UpdatesRunning(); }
bool IsGpsPositionServiceRunning() { return TheGpsPositionService().IsTimerRunning(); }
bool StartGpsPositionService() { return TheGpsPositionService().Start(); }
void StopGpsPositionService() { TheGpsPositionService().Stop(); }
void StopPositionService() { TheGpsPositionService().Stop(); }
void BeginGpsUpdatePause() { TheGpsPositionService().BeginPause(); }
void EndGpsUpdatePause() { TheGpsPositionService().EndPause(); }
int GpsUpdatePauseCount() { return TheGpsPositionService().PauseCount(); }
bool IsGpsSimulationActive() {
  const PositionServiceState state = GetPositionServiceState();
  return state.simulated || state.replaying;
}
void StartGpsConnectTimer(int textId) { TheGpsPositionService().StartConnectTimer(textId); }

// ---- the current alignment and line -------------------------------------------------------------

void SetCurrentAlignment(CAlignment* alignment) {
  if (Positions().alignment.Get() != alignment) Positions().alignment = alignment;
}
// Returned as a counted reference, so the caller's alignment lives on if another becomes current
// meanwhile.
ZtRefPtr<CAlignment> CurrentAlignment() { return Positions().alignment; }
void SetCurrentLine(CAlignment* line) {
  if (Positions().line.Get() != line) Positions().line = line;
}
ZtRefPtr<CAlignment> CurrentLine() { return Positions().line; }
