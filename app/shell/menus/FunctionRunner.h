#pragma once
// The field function runner: every top-level field function by its number, run modally to its
// end. A function asked for while another runs is queued with the running one (the asking
// dialog then ends itself): when the running function ends, the asked one runs, then the
// interrupted one runs again from its start. The process has one runner.
//
// User-interface thread only; re-entered from the functions' own modal loops.

#include <vector>

#include "platform/core/PlatformNames.h"  // CWnd

namespace marvek::shell {

enum FSFUNCTION : int {
  FSF_NONE = 0,
  FSF_STAKEOUT_POINT = 1,
  FSF_STAKEOUT_LINE = 2,
  FSF_STAKEOUT_SIDE_SLOPE = 3,
  FSF_STAKEOUT_SURFACE = 4,
  FSF_STAKEOUT_PLANE = 5,
  FSF_STAKEOUT_ROADWAY = 6,
  // 7 and 8 run nothing
  FSF_MEASURE_CHECK_GRADE = 9,
  FSF_MEASURE_CHECK_THICKNESS = 10,
  FSF_MEASURE_SURFACE = 11,
  FSF_MEASURE_OBJECT = 12,
  FSF_DISPLAY_CUT_FILL = 13,
  FSF_COGO_MENU = 14,
  FSF_SELECT_DESIGN = 15,
  FSF_DEFINE_BOUNDARY = 16,
  FSF_DEFINE_INNER_BOUNDARY = 17,
  FSF_VOLUME_EDIT = 18,
  FSF_DISTANCE_AND_AREA = 19,
  FSF_DEFINE_BREAK_LINE = 20,
  FSF_DELETE_LINES = 21,
  FSF_CREATE_POINTS = 22,
  FSF_REVIEW_DESIGN_FEATURES = 23,
  FSF_STOCKPILE_SCAN = 24,
  FSF_PROFILE_SCAN = 25,
  FSF_POINT_MONITORING = 26,
};

class CFSFunctionRunner {
 public:
  // Runs the function, and the chain asked for meanwhile; while a function runs, queues the
  // running one and `id` and returns at once.
  void Run(CWnd* parent, FSFUNCTION id);
  // Runs exactly one function; the queue and the running function stay as they are.
  void Dispatch(CWnd* parent, FSFUNCTION id);

  FSFUNCTION RunningFunction() const { return m_running; }
  int PendingCount() const { return static_cast<int>(m_pending.size()); }
  // A function runs and another is queued behind it.
  bool IsChainPending() const { return m_running != FSF_NONE && !m_pending.empty(); }
  // The measuring function (9 to 12) that ran last; 0 before any.
  FSFUNCTION LastMeasuringFunction() const { return m_lastMeasuring; }
  // The measure dialogs' continuous recording: set when it starts, cleared when it stops.
  bool IsContinuousRecording() const { return m_recording; }
  void SetContinuousRecording(bool on) { m_recording = on; }
  // Back to the state of a new process (tests).
  void Reset();

 private:
  std::vector<FSFUNCTION> m_pending;  // the last one runs next
  FSFUNCTION m_running = FSF_NONE;
  FSFUNCTION m_lastMeasuring = FSF_NONE;
  bool m_recording = false;
};

CFSFunctionRunner& FunctionRunner();
void RunFieldFunction(CWnd* parent, FSFUNCTION id);
void DispatchFieldFunction(CWnd* parent, FSFUNCTION id);

// The computation functions' frame: the map's current position null and its position updates
// blocked for the life of the object, the position null again after.
class MapPositionBlock {
 public:
  explicit MapPositionBlock(CWnd* parent);
  ~MapPositionBlock();
  MapPositionBlock(const MapPositionBlock&) = delete;
  MapPositionBlock& operator=(const MapPositionBlock&) = delete;

 private:
  CWnd* m_parent;
};

}  // namespace marvek::shell
