/*
 * Lets the operator choose a station on an alignment, with an offset if wanted, by typing, by
 * tapping the map or by stepping between stake points. These inputs show their result through
 * ShowStation, which fills the station box and moves the map. CommitEdits ends the typing and
 * limits the station, and AcceptStation decides whether the dialog may close. Roads are treated
 * apart from plain lines: their stations stay within the ends and their cross-sections come
 * through the hooks. The map target and the cross-section flag outlive the dialog, so closing it
 * puts them back. SelectStationAndInterval runs the dialog in a wizard and hands out the result
 * only on OK.
 */
#include "app/modes/pickers/StationPicker.h"

#include <cmath>
#include <utility>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/geometry/alignment/AlignmentDialogs.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/map/SectionView.h"
#include "app/modes/pickers/RoadProject.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/dialogs/Wizard.h"
#include "platform/core/app/AppServices.h"

namespace {

constexpr UINT kStationFinishText = 5035;

enum : UINT {
  kOffsetSideText = 6701,
  kLineTitle = 6702,
  kOffsetTitle = 6703,
  kRoadTitle = 6768,
  kStationLabel = 5614,
  kOutsideAlignment = 6598,
  kNoRoadPoint = 6771,
  kNoLinePoint = 6772,
  kNoInterval = 5648,
  kNoTurnPoint = 5811,
  kTurnWait = 5807,
  kStartLabel = 12012,
  kEndLabel = 6151,
  kKeyPointLabel = 6331,
  kTurnText = 6012,
};
constexpr UINT kNextBitmap = 20575;
constexpr UINT kPreviousBitmap = 20576;
constexpr int kStationWidth = 110;
constexpr int kStationWidthWithOffset = 108;
constexpr int kOffsetWidth = 60;
constexpr int kTurnExtra = 40;
// Largest difference at which a station or a plan coordinate still counts as lying on an end of
// the alignment.
constexpr double kOnEnd = 0.0001;
constexpr COLORREF kGreen = 0x00FF00;
constexpr int kNormalPen = 0;
constexpr UINT kKeyEnter = 13;
constexpr UINT kKeyTab = 9;
constexpr UINT kKeyPlus = 187;
constexpr UINT kKeyMinus = 189;
constexpr int kLineDevice = 1;  // the total station

CLocation Unset() { return CLocation(kNullValue, kNullValue, kNullValue); }
bool HasPlanPosition(const CLocation& p) { return IsValidValue(p.x) && IsValidValue(p.y); }
// An unset position equals nothing, not even another unset one. The coordinates are compared one
// by one, and elevation is ignored.
bool SamePlanPosition(const CLocation& a, const CLocation& b) {
  return HasPlanPosition(a) && HasPlanPosition(b) && std::fabs(a.x - b.x) <= kOnEnd && std::fabs(a.y - b.y) <= kOnEnd;
}

// The station box's view of the geometry's alignment.
class AlignmentStations : public CStationBoxAlignment {
 public:
  explicit AlignmentStations(CAlignment* alignment) : m_alignment(alignment) {}
  bool ParseStation(const CString& text, double& station) const override {
    return m_alignment->ParseStation(text, station);
  }
  CString FormatStation(double station) const override {
    CString text;
    m_alignment->FormatStation(text, station, 1);
    return text;
  }
  void PointAtStation(double station, CLocation& point) const override {
    // Offset 0.0 gives the point on the alignment itself; the offset box plays no part in the
    // station box.
    m_alignment->PointAtStationOffset(point, station, 0.0, GetDocument(), nullptr);
  }
  double GetEndStation() const override { return m_alignment->GetEndStation(); }

 private:
  ZtRefPtr<CAlignment> m_alignment;
};

// Borrowed: whoever sets hooks must keep them alive until they are replaced.
CStationPickerHooks* g_hooks = nullptr;

}  // namespace

// The defaults are built on the first call and last until the program ends, so the reference is
// valid with no hooks set.
CStationPickerHooks& StationPickerHooksInUse() {
  static CStationPickerHooks defaults;
  return g_hooks ? *g_hooks : defaults;
}

// Returns the previous pointer so that a caller can put it back later; null brings back the
// defaults.
CStationPickerHooks* SetStationPickerHooks(CStationPickerHooks* hooks) { return std::exchange(g_hooks, hooks); }

// ---- CFSSelectStationBar ----

CFSSelectStationBar::CFSSelectStationBar(bool withOffset)
    : m_stationBox(CString(), withOffset ? kStationWidthWithOffset : kStationWidth),
      m_offsetBox(CString(), kOffsetWidth),
      m_nextButton(kNextBitmap, kCmdNext),
      m_previousButton(kPreviousBitmap, kCmdPrevious),
      m_withOffset(withOffset) {
  if (withOffset) {
    m_offsetBox.m_label = LoadResString(kOffsetSideText);
    AddItem(&m_stationBox, 0);
    AddItem(&m_previousButton, 0);
    AddItem(&m_nextButton, 0);
    AddItem(&m_offsetBox, 2);
  } else {
    AddItem(&m_previousButton, 1);
    AddItem(&m_stationBox, 1);
    AddItem(&m_nextButton, 1);
  }
}

// The window is destroyed here, while the boxes and buttons it shows still exist as members.
CFSSelectStationBar::~CFSSelectStationBar() {
  if (GetSafeHwnd()) DestroyWindow();
}

void CFSSelectStationBar::SetAlignment(CAlignment* alignment) {
  m_stationBox.SetAlignment(alignment ? new AlignmentStations(alignment) : nullptr);
}

void CFSSelectStationBar::SetStationLabel(const CString& text) {
  m_stationBox.m_label = text;
  // Before the window exists there is nothing to lay out; the label is simply stored.
  if (GetSafeHwnd()) {
    Layout();
    Invalidate();
  }
}

// ---- CFSSelectStationDlg ----

CFSSelectStationDlg::CFSSelectStationDlg(bool withOffset, bool noTurnButton, CWnd* parent)
    : CFSMapDlg(parent),
      m_stationBar(withOffset),
      m_turnButton(LoadResString(kTurnText), kCmdTurn, kTurnExtra),
      m_withOffset(withOffset),
      m_noTurnButton(noTurnButton) {
  SetTitleBar(&m_titleBar);
  AddTopBar(&m_stationBar);
  // The button is built in either case but joins the title bar only when the last used device was
  // the total station and the caller did not rule it out.
  if (gAllSites.General.LastUsedDeviceType == kLineDevice && !noTurnButton) {
    m_turnButton.m_font = m_turnButton.m_baseFont = marvek::ui::AppFont(0);
    m_titleBar.AddItem(&m_turnButton, 2);
  }
}

CFSSelectStationDlg::~CFSSelectStationDlg() {
  // The window goes first, so that OnDestroy still runs with this class's members intact.
  if (GetSafeHwnd()) DestroyWindow();
  // Set only by OnInitDialog on a road, so a dialog that was never opened does not touch the flag.
  // The flush is needed only when keeping is switched on again.
  if (m_roadFlagSaved) {
    CStationPickerHooks& hooks = StationPickerHooksInUse();
    hooks.SetKeepCrossSections(m_savedRoadFlag);
    if (m_savedRoadFlag) hooks.FlushCrossSections();
    m_roadFlagSaved = false;
  }
  m_stationBar.SetAlignment(nullptr);
}

// False without an alignment as well, so callers may ask before one is set.
bool CFSSelectStationDlg::IsRoad() const { return m_alignment && !m_alignment->IsPolyAlignment(); }

bool CFSSelectStationDlg::IsEditing() const {
  return m_stationBar.m_stationBox.IsEditing() || (m_withOffset && m_stationBar.m_offsetBox.IsEditing());
}

void CFSSelectStationDlg::SetAlignment(CAlignment* alignment) {
  m_alignment = alignment;
  m_stationBar.SetAlignment(alignment);
  UINT title = kOffsetTitle;
  // With an offset one title serves roads and lines alike; without one the kind of alignment
  // decides, and no alignment counts as a line.
  if (!m_withOffset) title = alignment && !alignment->IsPolyAlignment() ? kRoadTitle : kLineTitle;
  m_titleBar.SetText(LoadResString(title));
  m_stationBar.SetStationLabel(m_withOffset ? LoadResString(kStationLabel) : CString());
  // Without a window this is left to OnInitDialog, which makes the same call.
  if (GetSafeHwnd()) SetAlignmentLayerObject(m_alignment, false, false);
}

BOOL CFSSelectStationDlg::OnInitDialog() {
  CFSMapDlg::OnInitDialog();
  m_stationBar.SetAlignment(m_alignment.Get());
  // On the first opening the station may still be null; ShowStation then falls back to the start
  // of the alignment.
  ShowStation(true, GetStationPoint(), GetStation());
  SetAlignmentLayerObject(m_alignment, false, false);
  if (IsRoad()) {
    CStationPickerHooks& hooks = StationPickerHooksInUse();
    // The old value is remembered before the flag is switched off; the destructor writes it back.
    m_savedRoadFlag = hooks.GetKeepCrossSections();
    m_roadFlagSaved = true;
    hooks.SetKeepCrossSections(false);
  }
  return TRUE;
}

void CFSSelectStationDlg::OnDestroy() {
  // Re-centres the plan only if ShowStation moved it, and before the base class takes the window
  // down.
  if (m_viewPanned) {
    m_viewPanned = false;
    GetPlanControl().OnCentrePosition();
  }
  CFSMapDlg::OnDestroy();
}

void CFSSelectStationDlg::GoToStation(bool updateBox, double station) {
  if (!m_alignment) return;
  CLocation point = Unset();
  // For the station already shown its stored point is used again, so the alignment is not asked a
  // second time.
  if (station == GetStation())
    point = GetStationPoint();
  else
    m_alignment->PointAtStationOffset(point, station, 0.0, GetDocument(), nullptr);
  ShowStation(updateBox, point, station);
}

void CFSSelectStationDlg::ShowStation(bool updateBox, const CLocation& at, double stationIn) {
  if (!m_alignment) return;
  // While this is above zero OnKey swallows key presses, so one arriving during the redraw cannot
  // change the station halfway. It is a counter so that nested calls keep the block until the
  // outermost one ends.
  ++m_busy;
  CLocation point = at;
  double station = stationIn;
  if (!IsValidValue(station)) {
    station = m_alignment->GetStartStation();
    m_alignment->PointAtStationOffset(point, station, 0.0, GetDocument(), nullptr);
  }
  // With cross-sections the section at the station is looked up and the point stays as it is.
  // Without them the road engine supplies the point, which becomes unset when the engine cannot.
  if (IsRoad()) {
    if (const CRoadEngine* road = GetCurrentRoadEngine()) {
      m_crossSection = nullptr;
      CStationPickerHooks& hooks = StationPickerHooksInUse();
      if (hooks.HasRoadCrossSections()) {
        m_crossSection = hooks.RoadSectionAt(station);
      } else {
        double direction = 0.0;
        if (!road->PointAtStation(station, point, direction)) point = Unset();
      }
    }
  }
  if (updateBox) m_stationBar.m_stationBox.SetPositionAndStation(point, station);
  if (GetSafeHwnd()) {
    // The map follows the offset position, while the station box was given the point on the
    // alignment.
    const CLocation target = TargetPoint(station, point, GetOffset());
    if (HasPlanPosition(target) && GetGlobalMap().PanToPosition(target, kPlanView, true)) m_viewPanned = true;
    RedrawMapViews();
    if (m_stationBar.GetSafeHwnd()) m_stationBar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }
  --m_busy;
}

double CFSSelectStationDlg::GetOffset() {
  if (!m_withOffset) return 0.0;
  const double offset = GetEditBoxHorizDistance(&m_stationBar.m_offsetBox);
  if (!IsValidValue(offset)) return 0.0;
  // For grid directions 3 and 4 the sign in the box is the opposite of the one the geometry uses.
  // A box showing 2.5 gives -2.5 here, and SetOffset(-2.5) writes 2.5 again, so both methods must
  // keep the same rule.
  return (gSite.Units.GridDirection == 3 || gSite.Units.GridDirection == 4) ? -offset : offset;
}

void CFSSelectStationDlg::SetOffset(double offset) {
  if (!m_withOffset) return;
  if (gSite.Units.GridDirection == 3 || gSite.Units.GridDirection == 4) offset = -offset;
  SetEditBoxHorizDistance(offset, &m_stationBar.m_offsetBox);
  if (GetSafeHwnd()) RedrawMapViews();
}

CLocation CFSSelectStationDlg::TargetPoint(double station, const CLocation& stationPoint, double offset) const {
  CLocation target = stationPoint;
  // The alignment is used without a check, so callers must have one set. With offset 0 the given
  // station point is the target, even if it is unset.
  if (offset != 0.0) m_alignment->PointAtStationOffsetOnOffsetLine(target, stationPoint, station, offset, GetDocument(), 0);
  // Roads get a second try through the road engine when the alignment gave no plan position; a
  // plain line returns the unset point.
  if (!HasPlanPosition(target) && IsRoad()) {
    if (const CRoadEngine* road = GetCurrentRoadEngine()) {
      double direction = 0.0;
      CLocation onRoad;
      // Moved by the offset along the direction the road reports there.
      if (road->PointAtStation(station, onRoad, direction) && HasPlanPosition(onRoad))
        target = offset != 0.0 ? PolarPoint(direction, offset, onRoad) : onRoad;
    }
  }
  return target;
}

bool CFSSelectStationDlg::CommitEdits() {
  if (!m_alignment) return false;
  // A box that refuses its text stops the commit here, before the station is read.
  if (!m_stationBar.m_stationBox.EndEdit(TRUE)) return false;
  if (m_withOffset && !m_stationBar.m_offsetBox.EndEdit(TRUE)) return false;
  double station = GetStation();
  bool snapped = false;
  // An open plain line skips these limits: its stations may lie beyond the ends, and
  // ClearPlanMapObjects has lines to draw for that.
  if (IsRoad() || m_alignment->IsClosed()) {
    const double start = m_alignment->GetStartStation();
    const double end = m_alignment->GetEndStation();
    // With a start of 0, a typed -0.00005 is taken as 0 and accepted, whereas -0.5 brings the
    // message and returns to the start. Snapping has to come before the range test, or the first
    // value would be refused too.
    if (std::fabs(station - start) <= kOnEnd && station != start) {
      station = start;
      snapped = true;
    } else if (std::fabs(station - end) <= kOnEnd && station != end) {
      station = end;
      snapped = true;
    }
    if (station < start || station > end) {
      ShowMessageById(kOutsideAlignment, MB_OK);
      GoToStation(true, start);
      return false;
    }
  }
  // A station taken onto an end is written into the box as that end.
  GoToStation(snapped, station);
  return true;
}

bool CFSSelectStationDlg::AcceptStation() {
  if (!m_alignment) return false;
  if (m_stationBar.m_stationBox.IsEditing() && !m_stationBar.m_stationBox.EndEdit(TRUE)) return false;
  if (!UpdateData(TRUE)) return false;
  CLocation stationPoint = GetStationPoint();
  double station = GetStation();
  const double offset = GetOffset();
  CLocation point = stationPoint;
  if (offset != 0.0) {
    m_alignment->PointAtStationOffsetOnOffsetLine(point, stationPoint, station, offset, GetDocument(), 0);
    // Written only for a non-zero offset, so it may hold an older point; SelectStationAndInterval
    // checks the offset before using it.
    m_offsetPoint = point;
  }
  if (IsRoad()) {
    CStationPickerHooks& hooks = StationPickerHooksInUse();
    const double start = m_alignment->GetStartStation();
    // Outside the road the station falls back to the start and the target is unset. A road with
    // cross-sections then ends in the message below, while one without them is accepted at its
    // start.
    if (station < start || station > m_alignment->GetEndStation()) {
      point = Unset();
      station = start;
      m_alignment->PointAtStationOffset(stationPoint, station, 0.0, GetDocument(), nullptr);
      CFSMap& map = GetGlobalMap();
      map.ZoomViewToWindow(map.GetVisibleExtents(kPlanView), false, kPlanView);
    }
    // A section with fewer than two nodes gives no surface to stake on, so the point is dropped;
    // this matters only if the road has cross-sections.
    if (hooks.RoadSectionNodeCount(station) < 2) point = Unset();
    if (!hooks.HasRoadCrossSections()) {
      ShowStation(true, stationPoint, station);
      ClearPlanMapObjects();
      // Read after ShowStation, which may have replaced the point by the one from the road engine.
      m_stationElevation = GetStationPoint().z;
      return true;
    }
  }
  if (HasPlanPosition(point)) {
    ShowStation(true, stationPoint, station);
    ClearPlanMapObjects();
    // Here the elevation belongs to the point at the offset, not to the one on the alignment.
    m_stationElevation = point.z;
    return true;
  }
  ShowMessageById(IsRoad() ? kNoRoadPoint : kNoLinePoint, MB_OK);
  return false;
}

void CFSSelectStationDlg::OnOK() {
  if (!AcceptStation()) return;
  // The target sits in the global map, which outlives this dialog, so both ways of closing unset
  // it. When the station is not accepted, the dialog stays open and keeps it.
  GetGlobalMap().SetMapTargetPosition(Unset());
  CFSMapDlg::OnOK();
}

void CFSSelectStationDlg::OnCancel() {
  GetGlobalMap().SetMapTargetPosition(Unset());
  CFSMapDlg::OnCancel();
}

// The order matters: CommitEdits ends the edits in both boxes and limits the station, and
// AcceptStation then works on the settled values.
bool CFSSelectStationDlg::Validate() { return CommitEdits() && AcceptStation(); }

void CFSSelectStationDlg::StepStakePoint(bool forward) {
  if (!m_alignment) return;
  const double interval = m_alignment->GetStakingInterval();
  // Without a usable interval there is nothing to step by. The interval dialog is offered and the
  // method returns, so the operator has to press the button again to step.
  if (interval <= 0.0 || !HasStakingInterval(interval)) {
    ShowMessageById(kNoInterval, MB_OK);
    CFSStakingIntervalDlg dialog(this);
    dialog.SetAlignment(m_alignment.Get());
    dialog.DoModal();
    return;
  }
  // Any typing is ended first, so that the step starts from the station in the box and not from an
  // older one.
  SetFocus();
  m_stationBar.m_stationBox.EndEdit(TRUE);
  const double station = GetStation();
  const CKeyPoint from = CKeyPoint::At(GetStationPoint(), station);
  CKeyPoint next;
  const bool found =
      forward ? m_alignment->NextStakePoint(next, from, m_oneCorners, m_twoCorners, m_refineOneCorners, m_testTurn)
              : m_alignment->PreviousStakePoint(next, from, m_oneCorners, m_twoCorners, m_refineOneCorners, m_testTurn);
  if (!found) return;
  const double start = m_alignment->GetStartStation();
  const double end = m_alignment->GetEndStation();
  // If a road ends at 105 and the next stake point comes back as 110, the dialog goes to 105. A
  // plain line shows the point at 110 as it is.
  const bool beyond = forward ? end < next.station : start > next.station;
  if ((IsRoad() && beyond) || !IsValidValue(station))
    GoToStation(true, forward ? end : start);
  else
    ShowStation(true, next.Location(), next.station);
}

void CFSSelectStationDlg::OnTurn() {
  if (!m_alignment) return;
  const double station = GetStation();
  const double offset = GetOffset();
  CLocation point = Unset();
  m_alignment->PointAtStationOffset(point, station, offset, GetDocument(), nullptr);
  if (!HasPlanPosition(point)) {
    if (!IsRoad()) {
      ShowMessageById(kNoTurnPoint, MB_OK);
      return;
    }
    // The unset station point makes TargetPoint work out the position anew, with the road engine
    // as its last resort.
    point = TargetPoint(station, Unset(), offset);
  }
  StationPickerHooksInUse().TurnTsToPoint(point, kTurnWait);
  RedrawMapViews();
}

BOOL CFSSelectStationDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The low word carries the command number; ids not handled here must reach the base class, or
  // its own commands would stop working.
  switch (LOWORD(wParam)) {
    case CFSSelectStationBar::kCmdNext: StepStakePoint(true); return TRUE;
    case CFSSelectStationBar::kCmdPrevious: StepStakePoint(false); return TRUE;
    case kCmdTurn: OnTurn(); return TRUE;
    default: return CFSMapDlg::OnCommand(wParam, lParam);
  }
}

bool CFSSelectStationDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  if (m_busy != 0) return true;
  CFSEditBox& stationBox = m_stationBar.m_stationBox;
  CFSEditBox& offsetBox = m_stationBar.m_offsetBox;
  // Taken before the key is passed on, because that key may end the edit and the box could no
  // longer be told.
  const bool inOffset = m_withOffset && offsetBox.IsEditing();
  // The station box is the default, so typing with no edit open goes there.
  CFSEditBox& box = inOffset ? offsetBox : stationBox;
  const bool handled = box.OnKeyDown(key, repeat, flags) != FALSE;
  // Handled, yet no box is in edit any more, means that the key has just closed an edit, so the
  // new value is committed now.
  if (handled && (key == kKeyEnter || key == kKeyTab) && !IsEditing()) {
    CommitEdits();
    RedrawMapViews();
  }
  // Tab goes from station to offset and Shift+Tab back. With an offset box it is used up in either
  // case and never reaches the base class.
  if (key == kKeyTab && m_withOffset) {
    if (GetKeyState(VK_SHIFT) < 0) {
      if (inOffset || (handled && !IsEditing() && &box == &offsetBox)) {
        stationBox.BeginEdit(kBeginEditWithValue);
        stationBox.SelectAll();
      }
    } else if (!inOffset) {
      offsetBox.BeginEdit(kBeginEditWithValue);
    }
    return true;
  }
  if (handled) return true;
  // Stepping comes only after the box has declined the key, so a plus or minus typed into an open
  // edit stays text.
  if (key == kKeyPlus) {
    StepStakePoint(true);
    return true;
  }
  if (key == kKeyMinus) {
    StepStakePoint(false);
    return true;
  }
  return CFSMapDlg::OnKey(key, repeat, flags);
}

bool CFSSelectStationDlg::OnMapTap(UINT flags, const CLocation& world) {
  (void)flags;
  if (!m_alignment) return true;
  // A tap during an edit does not choose a position; it writes both boxes again from their current
  // values and then commits them.
  if (IsEditing()) {
    ShowStation(true, GetStationPoint(), GetStation());
    SetOffset(GetOffset());
  } else {
    double station = kNullValue, offset = kNullValue;
    // The tap is projected onto the alignment; if that gives no station, the boxes keep their
    // values. The offset is used only where the dialog has a box for it.
    if (m_alignment->StationOffsetOfPoint(world, station, offset, true) && IsValidValue(station)) {
      GoToStation(true, station);
      if (m_withOffset && IsValidValue(offset)) SetOffset(offset);
    }
  }
  if (CommitEdits()) {
    SetFocus();
    RedrawMapViews();
  }
  return true;
}

void CFSSelectStationDlg::ClearPlanMapObjects() {
  // The base class clears the plan first; the marks of this dialog are then added again, so the
  // call also serves as a redraw after the station has changed.
  CFSMapDlg::ClearPlanMapObjects();
  if (!m_alignment) return;
  const double station = GetStation();
  CFSMap& map = GetGlobalMap();
  if (!IsValidValue(station)) {
    map.SetMapTargetPosition(Unset());
    return;
  }
  const double offset = GetOffset();
  const CLocation stationPoint = GetStationPoint();
  const CLocation target = TargetPoint(station, stationPoint, offset);
  map.SetMapTargetPosition(target);
  CFSMapCtrl& plan = GetPlanControl();
  const double start = m_alignment->GetStartStation();
  const double end = m_alignment->GetEndStation();
  if (ZtRefPtr<CMapPointObj> mark = plan.AddMapPoint(target, kGreen, true, 0)) {
    mark->labelColor = kGreen;
    CLocation startAtOffset = Unset(), endAtOffset = Unset();
    m_alignment->PointAtStationOffset(startAtOffset, start, offset, GetDocument(), nullptr);
    m_alignment->PointAtStationOffset(endAtOffset, end, offset, GetDocument(), nullptr);
    // Both tests are needed. On a closed line start and end share one plan position, and only the
    // station tells which label applies; the end labels also take precedence over the key point
    // label.
    if (SamePlanPosition(target, startAtOffset) && std::fabs(station - start) <= kOnEnd)
      mark->label = LoadResString(kStartLabel);
    else if (SamePlanPosition(target, endAtOffset) && std::fabs(station - end) <= kOnEnd)
      mark->label = LoadResString(kEndLabel);
    else if (m_alignment->IsKeyStation(station))
      mark->label = LoadResString(kKeyPointLabel);
  }
  if (!m_alignment->IsClosed()) {
    CLocation startPoint, endPoint;
    m_alignment->GetStartPoint(startPoint);
    m_alignment->GetEndPoint(endPoint);
    auto line = [&](const CLocation& a, const CLocation& b) {
      // A line with an unset end is left out, so a missing point costs only its own line.
      if (HasPlanPosition(a) && HasPlanPosition(b)) plan.AddMapLine(a, b, kGreen, kNormalPen, false, false);
    };
    // Beyond an end the way is drawn from that end. On a line ending at 100, station 120 with
    // offset 5 gives one leg from the end to 120 and a second one out to the offset; with offset 0
    // a single line is enough.
    if (station > end || station < start) {
      const CLocation& nearEnd = station > end ? endPoint : startPoint;
      if (offset == 0.0) {
        line(target, nearEnd);
      } else {
        line(nearEnd, stationPoint);
        line(stationPoint, target);
      }
    } else {
      line(target, stationPoint);
    }
  }
  if (IsRoad() && m_crossSection) ShowSectionOnPlan(m_crossSection);
}

// ---- the station and interval choice ----

bool SelectStationAndInterval(CAlignment& line, unsigned options, StationChoice& choice, bool keyPointOptionA,
                              bool keyPointOptionB, CWnd* parent) {
  const double interval = line.GetStakingInterval();
  // The interval page appears on request, and also without it when stepping could not work: a null
  // interval or one such as 0.00005 forces it.
  const bool askInterval = (options & kStationAskInterval) != 0 || !IsValidValue(interval) || std::fabs(interval) < 0.0001;
  const bool plainOnRoad = marvek::modes::GetCurrentRoadProject() != nullptr && line.IsPolyAlignment();
  const double start = line.GetStartStation();
  double station = IsValidValue(choice.station) ? choice.station : start;
  // A station handed in from elsewhere may not fit this line; for a plain line with a road project
  // open it is set to the start.
  if (plainOnRoad && (station < start || station > line.GetEndStation())) station = start;
  CFSStakingIntervalDlg intervalPage;
  intervalPage.SetAlignment(&line);
  CFSSelectStationDlg stationPage(true);
  stationPage.SetAlignment(&line);
  stationPage.m_oneCorners = keyPointOptionA;
  stationPage.m_twoCorners = keyPointOptionB;
  // The dialog has no window yet, so this only fills the station box; OnInitDialog later shows the
  // station on the map.
  stationPage.GoToStation(true, station);
  stationPage.SetOffset(IsValidValue(choice.offset) ? choice.offset : 0.0);
  // Declared after the two pages so that it is destroyed before them, as it holds their addresses.
  CFSWizard wizard(parent);
  if (askInterval) wizard.AddPage(&intervalPage);
  wizard.AddPage(&stationPage);
  wizard.m_finishLabel = LoadResString(kStationFinishText);
  // Cancelling returns before choice is written, so the caller keeps the values passed in.
  if (wizard.DoModal() != IDOK) return false;
  choice.station = stationPage.GetStation();
  choice.offset = stationPage.GetOffset();
  choice.linePoint = stationPage.GetStationPoint();
  // The offset point counts only with a non-zero offset; otherwise the point staked is the one on
  // the line.
  choice.stake = stationPage.m_offsetPoint.IsValid() && choice.offset != 0.0 ? stationPage.m_offsetPoint : choice.linePoint;
  choice.elevation = plainOnRoad ? choice.stake.z : stationPage.m_stationElevation;
  line.SetStakeStationOffset(choice.station, choice.offset);
  return true;
}
