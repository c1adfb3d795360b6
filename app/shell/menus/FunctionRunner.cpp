/*
 * Runs field functions by number, one after another. Run guards against re-entry: a call made
 * while a function is running only fills the queue, and the loop of the outer call works it off
 * once that function returns. Dispatch looks the number up in two tables and then in a switch, and
 * passes the work to the menu services or opens the computations menu. All callers of the free
 * functions share one runner and so one queue.
 */
#include "app/shell/menus/FunctionRunner.h"

#include "app/shell/menus/FunctionMenus.h"
#include "app/shell/menus/MenuServices.h"

namespace marvek::shell {
namespace {

constexpr int kBoundaryTitleText = 5596;
constexpr int kBreakLineTitleText = 7009;

// The line functions: the name prompt's title and naming kind, the map dialog's line kind.
struct LineFunction {
  FSFUNCTION id;
  int titleText;
  int namingKind;
  int lineKind;
};
constexpr LineFunction kLineFunctions[] = {
    {FSF_DEFINE_BOUNDARY, kBoundaryTitleText, 4, 1},
    {FSF_DEFINE_INNER_BOUNDARY, kBoundaryTitleText, 3, 2},
    {FSF_DEFINE_BREAK_LINE, kBreakLineTitleText, 1, 8},
};

// The functions that open one dialog of another part, with the map's position blocked or not.
struct DialogFunction {
  FSFUNCTION id;
  MenuOperation operation;
  bool blockMapPosition;
};
constexpr DialogFunction kDialogFunctions[] = {
    {FSF_STAKEOUT_POINT, MenuOperation::StakeoutPoint, false},
    {FSF_STAKEOUT_LINE, MenuOperation::StakeoutLine, false},
    {FSF_STAKEOUT_SURFACE, MenuOperation::StakeoutSurface, false},
    {FSF_STAKEOUT_PLANE, MenuOperation::StakeoutPlane, false},
    {FSF_STAKEOUT_ROADWAY, MenuOperation::StakeoutRoadway, false},
    {FSF_MEASURE_CHECK_GRADE, MenuOperation::MeasureCheckGrade, false},
    {FSF_MEASURE_CHECK_THICKNESS, MenuOperation::MeasureCheckThickness, false},
    {FSF_MEASURE_SURFACE, MenuOperation::MeasureSurface, false},
    {FSF_MEASURE_OBJECT, MenuOperation::MeasureObject, false},
    {FSF_DISPLAY_CUT_FILL, MenuOperation::DisplayCutFill, false},
    {FSF_VOLUME_EDIT, MenuOperation::VolumeEdit, true},
    {FSF_DISTANCE_AND_AREA, MenuOperation::DistanceAndArea, true},
    {FSF_CREATE_POINTS, MenuOperation::CreatePoints, true},
    {FSF_REVIEW_DESIGN_FEATURES, MenuOperation::ReviewDesignFeatures, true},
    {FSF_STOCKPILE_SCAN, MenuOperation::StockpileScan, false},
    {FSF_PROFILE_SCAN, MenuOperation::ProfileScan, false},
    {FSF_POINT_MONITORING, MenuOperation::PointMonitoring, false},
};

// Relies on the measuring functions being numbered without a gap, 9 to 12; 13, the cut/fill
// display, is outside.
bool IsMeasuringFunction(FSFUNCTION id) { return id >= FSF_MEASURE_CHECK_GRADE && id <= FSF_MEASURE_OBJECT; }

}  // namespace

MapPositionBlock::MapPositionBlock(CWnd* parent) : m_parent(parent) {
  // The parent is kept and used again by the destructor, so the window must outlive this object.
  MenuServicesInUse().Run(MenuOperation::BlockMapPosition, m_parent);
}

MapPositionBlock::~MapPositionBlock() { MenuServicesInUse().Run(MenuOperation::UnblockMapPosition, m_parent); }

void CFSFunctionRunner::Run(CWnd* parent, FSFUNCTION id) {
  if (m_running != FSF_NONE) {
    // The queue is read from its end. With 9 running and 1 asked for it becomes {9, 1}: 1 runs
    // next, then 9 starts again.
    m_pending.push_back(m_running);
    m_pending.push_back(id);
    return;
  }
  for (;;) {
    m_running = id;
    Dispatch(parent, id);
    // Queued functions run with the outer call's parent; the one given with the queued call is not
    // kept.
    m_running = FSF_NONE;
    if (m_pending.empty()) return;
    id = m_pending.back();
    m_pending.pop_back();
  }
}

void CFSFunctionRunner::Dispatch(CWnd* parent, FSFUNCTION id) {
  MenuServices& services = MenuServicesInUse();
  // A change to another measuring function clears the last entry, a repeat keeps it: 9, 9, 10
  // clears at the first and the third.
  if (IsMeasuringFunction(id) && id != m_lastMeasuring) {
    m_lastMeasuring = id;
    services.Run(MenuOperation::ClearLastMeasureEntry, parent);
  }
  for (const DialogFunction& function : kDialogFunctions) {
    if (function.id != id) continue;
    if (function.blockMapPosition) {
      // Its scope ends after the operation returns, which is when the position is unblocked.
      MapPositionBlock block(parent);
      services.Run(function.operation, parent);
    } else {
      services.Run(function.operation, parent);
    }
    return;
  }
  for (const LineFunction& function : kLineFunctions) {
    if (function.id != id) continue;
    // A 0 from the name prompt ends the function before any line is defined.
    if (services.Run(MenuOperation::EnterLineName, parent, function.namingKind) != 0)
      services.Run(MenuOperation::DefineSurfaceLine, parent, function.lineKind);
    return;
  }
  switch (id) {
    case FSF_STAKEOUT_SIDE_SLOPE: {
      const int choice = services.Run(MenuOperation::SelectSideSlopeType, parent);
      if (choice == 0) return;  // cancelled
      // 1 chooses the alignment; any other value but 0 chooses the point.
      services.Run(choice == 1 ? MenuOperation::AlignmentSideSlope : MenuOperation::PointSideSlope, parent);
      return;
    }
    case FSF_COGO_MENU: {
      FSCogoMenuDlg menu;
      menu.DoModal();
      return;
    }
    case FSF_SELECT_DESIGN: services.Run(MenuOperation::SelectDesign, parent, 1); return;
    case FSF_DELETE_LINES:
      services.Run(MenuOperation::DeleteLines, parent);
      services.Run(MenuOperation::RedrawMap, parent);
      return;
    default: return;  // 7, 8 and numbers outside the table run nothing
  }
}

// Clears the bookkeeping only. A Run still on the stack would return to its loop and find the
// queue empty.
void CFSFunctionRunner::Reset() {
  m_pending.clear();
  m_running = FSF_NONE;
  m_lastMeasuring = FSF_NONE;
  m_recording = false;
}

CFSFunctionRunner& FunctionRunner() {
  static CFSFunctionRunner runner;
  return runner;
}

void RunFieldFunction(CWnd* parent, FSFUNCTION id) { FunctionRunner().Run(parent, id); }
void DispatchFieldFunction(CWnd* parent, FSFUNCTION id) { FunctionRunner().Dispatch(parent, id); }

}  // namespace marvek::shell
