/*
 * Guides the operator to a stake on a side slope that hangs off an alignment, and records the
 * stake. DoModal gathers a position, an alignment, a slope and, in station mode, a station before
 * this dialog has a window. After that RefreshForPosition is the centre: it finds the foot on the
 * line and hands over to the guidance for m_stakeTarget (0 catch point, 1 hinge, 2 slope point).
 * The guidance leaves its results in members such as m_reference.catchCopy and m_cutFill, which
 * the plan drawing and StakeOnSlope read later, so a refresh has to come before either. The
 * defined gradients are kept apart from those in m_slope, which are derived from them.
 */
#include "app/stakeout/AlignmentSideSlopeDlg.h"

#include <cmath>

#include "app/fieldwork/PickerSupport.h"
#include "app/fieldwork/WorkingAlignment.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/ArcPoints.h"
#include "app/foundation/values/NumberText.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/geometry/alignment/AlignmentHooks.h"
#include "app/modes/map/CoverageMap.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/shell/menus/MenuServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/stakeout/OffsetStakeGeometry.h"
#include "app/stakeout/SlopeDialogs.h"
#include "app/stakeout/StakeoutRoutines.h"
#include "app/stakeout/StakeoutServices.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "platform/core/app/AppServices.h"

using namespace marvek::stakeout;
using marvek::fieldwork::ScopedCounterRelease;

namespace {

// Half the side of the square shown around a hinge that is close, so the box measures 4.4 by 4.4.
constexpr double kFixedHalfBox = 2.2;
constexpr COLORREF kOrange = 33023;
constexpr UINT kOptionTexts[] = {5096, 6323, 15044};

CLocation Unset() { return CLocation(kNullValue, kNullValue, kNullValue); }

}  // namespace

// The toolbar entries outlive the dialog: OnDestroy stores them and the next OnInitDialog opens
// the bars with them. Both are -1 until a dialog has been closed.
int CFSPolyAlignmentSideSlopeDlg::s_firstBar = -1;
int CFSPolyAlignmentSideSlopeDlg::s_secondBar = -1;

CFSPolyAlignmentSideSlopeDlg::CFSPolyAlignmentSideSlopeDlg(CWnd* parent) : CGStationBasedSideSlope(parent) {
  SetTitleBar(&m_titleBar);
  bool isLeft = true;
  LoadLineSideSlopes(isLeft, m_cutDefinition, m_fillDefinition);
  // Side 0 is left and 2 is right; DefineSlope saves the side by the same rule.
  m_slope.side = isLeft ? 0 : 2;
  AdjustSlopesAtVertex();
}

CFSPolyAlignmentSideSlopeDlg::~CFSPolyAlignmentSideSlopeDlg() = default;

// The toolbars are read before the base class handles the destruction. The alignment is shared
// with other code, so its side option is put back to 1 after DefineSlope and MoveToStation have
// set it to the side of the slope.
void CFSPolyAlignmentSideSlopeDlg::OnDestroy() {
  s_firstBar = FirstToolbar().GetCurrentEntry();
  s_secondBar = SecondToolbar().GetCurrentEntry();
  if (const ZtRefPtr<CAlignment> design = GetDesignLine()) design->SetOption(1);
  CGStationBasedSideSlope::OnDestroy();
}

INT_PTR CFSPolyAlignmentSideSlopeDlg::DoModal() {
  MEASURED_POSITION measured;
  CLocation position;
  if (!StakeoutServicesInUse().AcquirePosition(measured, position, nullptr, false)) return IDCANCEL;
  GetGlobalMap().GetCoverage().SetSurfaceKind(0);
  // This runs before the window exists, so a cancelled station cannot end the dialog from inside;
  // the false result becomes -1 here.
  if (!ChooseAlignmentAndSlope(IsStationMode(), true)) return -1;
  SetAlignmentLayerObject(GetDesignLine(), true, false);
  return CGStationBasedSideSlope::DoModal();
}

BOOL CFSPolyAlignmentSideSlopeDlg::OnInitDialog() {
  CGStationBasedSideSlope::OnInitDialog();
  m_titleBar.m_textItem.m_framed = gSite.Units.StationFormat != 2;
  OpenValueBars(s_firstBar, s_secondBar);
  const ZtRefPtr<CAlignment> design = GetDesignLine();
  // Stepping needs a staking interval, so an alignment without one asks for it now. Declining
  // closes the dialog with -1, the same result as a cancelled selection in DoModal.
  if (design && !HasStakingInterval(design->GetStakingInterval()) &&
      !StakeoutServicesInUse().ChooseStakingInterval(*design)) {
    EndDialog(-1);
    return TRUE;
  }
  ShowIntervalCaption();
  RefreshForPosition(GetGlobalMap().GetCurrentPosition());
  return TRUE;
}

BOOL CFSPolyAlignmentSideSlopeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // An lParam of 0 marks a menu or accelerator command; notifications from controls carry their
  // window handle there and go to the base class.
  if (lParam == 0 && LOWORD(wParam) == kStakeModeCommand) {
    ChooseStakeMode();
    return TRUE;
  }
  if (lParam == 0 && LOWORD(wParam) == kStakeTargetCommand) {
    ChooseStakeTarget();
    return TRUE;
  }
  return CGStationBasedSideSlope::OnCommand(wParam, lParam);
}

bool CFSPolyAlignmentSideSlopeDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
  switch (key) {
    case '3':
      if (ChooseAlignmentAndSlope(IsStationMode(), false)) SetAlignmentLayerObject(GetDesignLine(), true, false);
      return true;
    case '4':
      // After an accepted edit the point on the line is computed again for the current station and
      // passed to SetStation, so the dialog goes on with the alignment as it now is. Without an
      // alignment only InitFieldWork runs.
      if (marvek::AlignmentHooksInUse().EditVerticalOffset()) {
        if (const ZtRefPtr<CAlignment> design = GetDesignLine()) {
          CLocation point;
          design->PointAtStationOffset(point, Station(), 0.0, nullptr, nullptr);
          SetStation(Station(), StakeOffset(), point, m_stationInterval);
        }
        InitFieldWork();
      }
      return true;
    case '5':
      DefineSlope();
      return true;
    case '6':
      if (const ZtRefPtr<CAlignment> design = GetDesignLine()) StakeoutServicesInUse().ChooseStakingInterval(*design);
      return true;
    case '7':
      if (IsStationMode()) SelectStation(false);
      return true;
    default: break;
  }
  // On the main keyboard plus needs Shift, on the keypad it does not; minus is taken either way.
  // In nearest mode these keys are still consumed, though there is no station to step.
  if (key == VK_ADD || (key == VK_OEM_PLUS && shift)) {
    if (IsStationMode()) StepStationForward();
    return true;
  }
  if (key == VK_SUBTRACT || key == VK_OEM_MINUS) {
    if (IsStationMode()) StepStationBack();
    return true;
  }
  return CGStationBasedSideSlope::OnKey(key, repeat, flags);
}

void CFSPolyAlignmentSideSlopeDlg::FillOptionMenu(std::vector<CFSCorvaneMenuItem>& items) {
  for (UINT text : kOptionTexts) AddMenuItem(items, LoadResString(text), true);
  CFSDocument* document = GetDocument();
  const bool road = marvek::shell::MenuServicesInUse().RoadLoaded();
  AddMenuItem(items, LoadResString(6315), road || (document && document->HasDesignSurface()));
  AddMenuItem(items, LoadResString(6579), true);
  AddMenuItem(items, LoadResString(15050), true);
  AddMenuItem(items, LoadResString(6344), IsStationMode());
}

// ---- the alignment, the slope and the station ----

bool CFSPolyAlignmentSideSlopeDlg::ChooseAlignmentAndSlope(bool askStation, bool start) {
  ScopedCounterRelease busy(m_busyCount);
  // The counted reference keeps the old alignment alive until the comparison below, so a new
  // alignment cannot turn up at the same address and pass for the old one.
  const ZtRefPtr<CAlignment> before = GetDesignLine();
  if (!StakeoutServicesInUse().SelectAlignment(start ? 4 : 0, this)) return false;
  const ZtRefPtr<CAlignment> chosen = marvek::fieldwork::GetWorkingAlignment();
  if (!chosen) return false;
  SetCurrentObject(ZtRefPtr<ZtRefCount>(chosen.Get()));
  // While this is set, SelectStation and MoveToStation keep quiet about a sharp vertex and
  // DefineSlope reports it even if it was sharp before. The operator therefore gets one message
  // for the whole selection. Each way out below has to clear the flag.
  m_selecting = true;
  // Only a different alignment starts over at its start station; picking the same one again keeps
  // the current station and offset.
  if (chosen.Get() != before.Get()) {
    m_reference.station = chosen->GetStartStation();
    m_reference.offset = 0.0;
    chosen->SetStakeStationOffset(kNullValue, kNullValue);
  }
  // Cancelling the station closes a dialog that is already open, with IDOK. On the first selection
  // there is no window yet and the false result is enough.
  if (askStation && !SelectStation(false)) {
    if (GetSafeHwnd()) EndDialog(IDOK);
    m_selecting = false;
    return false;
  }
  InitFieldWork();
  SetAlignmentLayerObject(chosen, true, false);
  const bool defined = DefineSlope();
  m_selecting = false;
  return defined;
}

bool CFSPolyAlignmentSideSlopeDlg::IsSharpOutsideVertexHere() const {
  const ZtRefPtr<CAlignment> design = GetDesignLine();
  return design && IsSharpOutsideVertex(*design, m_designLocation, Station());
}

// The dialog edits its own copy of the slopes, so Cancel leaves the definitions, the side and the
// work order untouched.
bool CFSPolyAlignmentSideSlopeDlg::DefineSlope() {
  CFSDefineAlignmentSlopeDlg dialog;
  SetCutSlope(dialog.m_slopes, m_cutDefinition.slope, m_cutDefinition.use);
  SetFillSlope(dialog.m_slopes, m_fillDefinition.slope, m_fillDefinition.use);
  dialog.m_side = m_slope.side;
  if (dialog.DoModal() != IDOK) return false;
  // Taken before SetOption gives the alignment the new side, so that the check at the end can tell
  // a vertex that has just become a sharp outside one from one already reported.
  const bool sharpBefore = IsSharpOutsideVertexHere();
  GetCutSlope(dialog.m_slopes, m_cutDefinition.slope, m_cutDefinition.use);
  GetFillSlope(dialog.m_slopes, m_fillDefinition.slope, m_fillDefinition.use);
  m_slope.side = dialog.m_side;
  if (const ZtRefPtr<CAlignment> design = GetDesignLine()) design->SetOption(m_slope.side);
  SaveLineSideSlopes(m_slope.side == 0, m_cutDefinition, m_fillDefinition);
  AdjustSlopesAtVertex();
  // The hinge target is left out because it stakes the line itself, where the slope's direction
  // does not matter.
  if ((m_selecting || !sharpBefore) && m_stakeTarget != 1 && IsStationMode() && IsSharpOutsideVertexHere())
    ShowMessageById(kSharpVertexText, MB_OK);
  return true;
}

// Works from the definitions and never from the gradients already in m_slope, so repeated calls do
// not add up: a defined 0.5 with a factor of 1.4 gives 0.7 however often this runs. Call it after
// each change of the station, the side or the definitions. Without an alignment the factor is 1.
void CFSPolyAlignmentSideSlopeDlg::AdjustSlopesAtVertex() {
  const ZtRefPtr<CAlignment> design = GetDesignLine();
  const double factor = design ? InsideBendGradientFactor(*design, m_designLocation, Station()) : 1.0;
  // An unset gradient is passed on without the factor, so that it can still be recognised as
  // unset.
  auto steepen = [factor](double gradient) { return IsValidValue(gradient) ? gradient * factor : gradient; };
  m_slope.cutSlope = steepen(m_cutDefinition.slope);
  m_slope.fillSlope = steepen(m_fillDefinition.slope);
  m_slope.useCutSlope = m_cutDefinition.use;
  m_slope.useFillSlope = m_fillDefinition.use;
}

bool CFSPolyAlignmentSideSlopeDlg::SetStation(double station, double offset, const CLocation& location,
                                              double interval) {
  if (m_stakeTarget == 1) offset = 0.0;
  const ZtRefPtr<CAlignment> design = GetDesignLine();
  // The test uses the incoming location and station because the members still hold the old ones
  // until the base class has run. At a sharp outside vertex catchCopy keeps its previous value.
  if (IsStationMode() && !(design && IsSharpOutsideVertex(*design, location, station)))
    m_reference.catchCopy = location;
  return CGStationBasedSideSlope::SetStation(station, offset, location, interval);
}

bool CFSPolyAlignmentSideSlopeDlg::SelectStation(bool withInterval) {
  // The slope-point target never asks for an interval, whatever the caller wants.
  const bool selected = CGStationBasedSideSlope::SelectStation(withInterval && m_stakeTarget != 2);
  AdjustSlopesAtVertex();
  if (selected && !m_selecting && m_stakeTarget != 1 && IsSharpOutsideVertexHere())
    ShowMessageById(kSharpVertexText, MB_OK);
  return selected;
}

// Takes the plane from the members instead of the arguments, so m_designLocation and
// m_slopeDirection must be up to date when this is called.
void CFSPolyAlignmentSideSlopeDlg::UpdatePlaneFromDesign(double station, double offset) {
  (void)station;
  (void)offset;
  m_slope.hinge = m_designLocation;
  m_slope.direction = m_slopeDirection;
}

bool CFSPolyAlignmentSideSlopeDlg::StepStationForward() { return StepStation(true); }
bool CFSPolyAlignmentSideSlopeDlg::StepStationBack() { return StepStation(false); }

// Returns true even when there is nowhere to step, as without an alignment, without an interval or
// at the last point. The result does not tell whether the station moved.
bool CFSPolyAlignmentSideSlopeDlg::StepStation(bool forward) {
  const ZtRefPtr<CAlignment> design = GetDesignLine();
  if (!design || !HasStakingInterval(design->GetStakingInterval())) return true;
  const CKeyPoint from = CKeyPoint::At(m_designLocation, Station());
  CKeyPoint next;
  const bool found = forward ? design->NextStakePoint(next, from, m_keyPointOptionA, m_keyPointOptionB, false, false)
                             : design->PreviousStakePoint(next, from, m_keyPointOptionA, m_keyPointOptionB, false, false);
  // A point found within the tolerance of the current station counts as the same station and is
  // not stepped to.
  if (found && next.HasStation() && std::fabs(next.station - Station()) >= kStationMatchTolerance) MoveToStation(next);
  return true;
}

void CFSPolyAlignmentSideSlopeDlg::MoveToStation(const CKeyPoint& station) {
  ScopedCounterRelease busy(m_busyCount);
  // The order matters: the alignment gets the side first, then the station moves, then the
  // gradients are derived for the new place, and the refresh comes last so that it works with all
  // of them.
  if (const ZtRefPtr<CAlignment> design = GetDesignLine()) design->SetOption(m_slope.side);
  SetStation(station.station, StakeOffset(), station.Location(), m_stationInterval);
  AdjustSlopesAtVertex();
  if (!m_selecting && m_stakeTarget != 1 && IsSharpOutsideVertexHere()) ShowMessageById(kSharpVertexText, MB_OK);
  RefreshForPosition(GetGlobalMap().GetCurrentPosition());
}

// ---- the stake target and mode ----

void CFSPolyAlignmentSideSlopeDlg::SetStakeTarget(int target) {
  m_stakeTarget = target;
  // StepStation hands this option to the search for the next or previous stake point, so the hinge
  // target steps with a different setting from the other two.
  m_keyPointOptionA = target == 1 ? 1 : 0;
  const ZtRefPtr<CAlignment> design = GetDesignLine();
  if (target != 1 && IsStationMode() && design) {
    CLocation first, second;
    int count = 0;
    CLocation onLine;
    design->PointAtStationOffset(onLine, Station(), 0.0, nullptr, nullptr);
    // When the corner lookup gives a count of 1 and the current location is one of its points, the
    // location is moved to the point on the line at the same station. Both copies of the design
    // location are set together so that they keep agreeing.
    if (design->GetCornerPoints(Station(), true, first, second, count) && count == 1 &&
        (LocationsEqual(first, m_designLocation) || LocationsEqual(second, m_designLocation)) && onLine.IsValid()) {
      m_designLocation = m_reference.designLocation = onLine;
      if (IsSharpOutsideVertexHere()) ShowMessageById(kSharpVertexText, MB_OK);
    }
  }
  ShowIntervalCaption();
  SetIntervalMode(GetIntervalMode());
  RefreshForPosition(GetGlobalMap().GetCurrentPosition());
}

void CFSPolyAlignmentSideSlopeDlg::ChooseStakeTarget() {
  CFSAutoMenuPopupDlg menu;
  SetPromptById(kTargetPromptText, &menu);
  // The values of the items are the target numbers themselves, and SetStakeTarget takes the chosen
  // one unchanged.
  AddItemById(&menu, kHingeText, true, nullptr, 1);
  AddItemById(&menu, kSlopePointText, true, nullptr, 2);
  AddItemById(&menu, kCatchPointText, true, nullptr, 0);
  if (menu.DoModal() == IDOK) SetStakeTarget(menu.GetChosenValue());
  ShowIntervalCaption();
}

void CFSPolyAlignmentSideSlopeDlg::ChooseStakeMode() {
  CFSAutoMenuPopupDlg menu;
  AddItemById(&menu, kStationModeText, true, nullptr, 1);
  AddItemById(&menu, kNearestModeText, true, nullptr, 2);
  if (menu.DoModal() != IDOK) return;
  // The menu values differ from the interval modes: choice 2, nearest, sets mode 1, and choice 1,
  // station, sets mode 0. Station mode is entered only once a station has been selected, so
  // cancelling that leaves the mode as it was.
  if (menu.GetChosenValue() == 2) {
    SetIntervalMode(1);
  } else if (SelectStation(false)) {
    SetIntervalMode(0);
  }
}

void CFSPolyAlignmentSideSlopeDlg::ApplyBarEvents() {
  // The toolbars take the children to hide, not the events to offer, hence the conversion. Both
  // bars get the same mask.
  const unsigned events = m_stakeTarget == 2 && !IsStationMode() ? kSlopePointNearestEvents : kOtherEvents;
  const int hidden = HiddenChildrenForEvents(events);
  FirstToolbar().SetExtraExclusionMask(hidden);
  SecondToolbar().SetExtraExclusionMask(hidden);
}

void CFSPolyAlignmentSideSlopeDlg::ShowIntervalCaption() {
  // Indexed by the stake target, so the order must stay catch point, hinge, slope point. A target
  // outside 0 to 2 shows the catch point's bitmap.
  static constexpr UINT kBitmaps[] = {kCatchPointBitmap, kHingeBitmap, kSlopePointBitmap};
  SetRightButtonBitmap(m_titleBar, kBitmaps[m_stakeTarget >= 0 && m_stakeTarget <= 2 ? m_stakeTarget : 0]);
  if (IsStationMode()) {
    m_titleBar.SetTitleText(StationTitle(Station()));
    SetFirstButtonBitmap(m_titleBar, kStationModeBitmap);
  } else {
    SetFirstButtonBitmap(m_titleBar, kNearestModeBitmap);
  }
  // The events on offer depend on the target and the mode, so the bars are brought up to date
  // together with the caption.
  ApplyBarEvents();
}

// ---- the position ----

void CFSPolyAlignmentSideSlopeDlg::RefreshForPosition(const CLocation& position) {
  const ZtRefPtr<CAlignment> design = GetDesignLine();
  if (!design) return;
  ComputeReference(position);
  // In nearest mode the station follows the position. The base class is called directly, which
  // skips the override's offset of 0 for the hinge, and the foot is copied first so that the
  // argument is not a reference to the member itself. The reference is then computed again for the
  // new station before the slope plane takes its hinge and direction.
  if (!IsStationMode() && IsValidValue(m_reference.positionStation)) {
    const CLocation foot = m_designLocation;
    CGStationBasedSideSlope::SetStation(m_reference.positionStation, StakeOffset(), foot, m_stationInterval);
    ComputeReference(position);
    m_slope.hinge = m_designLocation;
    m_slope.direction = m_slopeDirection;
  }
  if (m_stakeTarget == 1) m_reference.catchCopy = m_designLocation;
  if (GetSafeHwnd()) {
    if (m_designLocation.IsValid())
      ShowCrossSection(m_designLocation, m_slope.side == 0, nullptr, m_slopeDirection, false);
    else
      CloseCrossSectionView();
  }
  // The catch point is handled wholly by the base class; the rest of this method serves the hinge
  // and the slope point.
  if (m_stakeTarget == 0) {
    UpdateFromPosition(position);
    return;
  }
  CFSDocument* document = GetDocument();
  Values().SetVerticalOffset(design->GetElevType() == 2 && document ? document->GetVerticalOffset() : kNullValue,
                             false);
  if (m_stakeTarget == 1)
    UpdateHingeTarget(position);
  else
    UpdateSlopePointTarget(position);
}

void CFSPolyAlignmentSideSlopeDlg::UpdateHingeTarget(const CLocation& position) {
  const CLocation target = m_reference.catchCopy;
  const bool within = position.IsValid() && target.IsValid() && Distance2D(position, target) < kCloseDistance;
  // For the hinge this flag doubles as a mark of arrival. Coming within kCloseDistance sets it,
  // and nothing in this method clears it.
  if (within) m_reference.onSlopeSide = true;
  const bool arrived = m_reference.onSlopeSide;
  const double cutFill = SubtractOrUnset(target.z, position.z);
  const double span = SignedSpan(m_designLocation, target, m_reference.referencePoint);
  SlopeGuidance guidance;
  guidance.target = target;
  guidance.close = arrived && within;
  // The map target has three states: the design location before arrival, the hinge after arrival
  // when the position is away from it again, and unset while close, which makes the plan draw the
  // hinge marker instead.
  guidance.mapTarget = arrived && within ? Unset() : (arrived ? target : m_designLocation);
  guidance.cutFill = cutFill;
  guidance.designElevation = target.z;
  guidance.measuredElevation = position.z;
  guidance.inOut = m_lateralOffset;
  guidance.aheadBack = span;
  guidance.okKey = IsValidValue(cutFill) && arrived;
  m_distanceToCatch = span;
  m_cutFill = cutFill;
  m_slopeElevation = target.z;
  ShowGuidance(guidance);
  if (GetSafeHwnd()) {
    CFSMapCtrl& plan = GetPlanControl();
    if (IsStationMode() && within) {
      Extents2D box;
      // For a target at x 100 and y 50 the box runs from 97.8 to 102.2 in x and from 47.8 to 52.2
      // in y.
      box.Set(target.y + kFixedHalfBox, target.y - kFixedHalfBox, target.x - kFixedHalfBox, target.x + kFixedHalfBox);
      plan.SetFixedExtent(box);
    } else if (plan.IsFixedExtent()) {
      plan.ToggleFixedExtent();
    }
    RedrawMapViews();
  }
}

void CFSPolyAlignmentSideSlopeDlg::UpdateSlopePointTarget(const CLocation& position) {
  StationSlope& ref = m_reference;
  if (!IsStationMode()) {
    ref.catchCopy = position;
  } else {
    double footOffset = Distance2D(m_designLocation, ref.referencePoint);
    // A negative offset lies left of the line. For a foot 3 away, a left slope gives -3 on the
    // slope side and 3 on the other; a right slope gives 3 on the slope side and -3 on the other.
    if ((m_slope.side == 0) == ref.onSlopeSide) footOffset = -footOffset;
    CGStationBasedSideSlope::SetStation(Station(), footOffset, m_designLocation, kNullValue);
    // Read only after SetStation has been given the new offset, so that it is the reference point
    // for that offset.
    ref.catchCopy = ref.referencePoint;
  }
  CLocation ignored;
  double elevation = kNullValue;
  // Only the elevation is wanted here; the point goes into a variable that is not read. If no
  // elevation comes back, the null value carries on into the cut or fill and the OK key stays off.
  m_slope.ComputeCatchPoint(position, 0.0, ignored, elevation);
  CLocation target(ref.catchCopy.x, ref.catchCopy.y, elevation);
  const double cutFill = SubtractOrUnset(elevation, position.z);
  // Far needs both a lateral offset that is unset or large and a large distance to the slope
  // point. It is decided before the target is replaced below, so it refers to the slope point and
  // not to the hinge.
  const bool far = (!IsValidValue(m_lateralOffset) || std::fabs(m_lateralOffset) > kFarLateral) &&
                   position.IsValid() && target.IsValid() && Distance2D(position, target) > kFarFromHinge;
  // On the wrong side of the line the operator is led to the hinge first; outside the wedge of a
  // vertex, to the reference point.
  if (!ref.onSlopeSide)
    target = m_designLocation;
  else if (m_outsideWedge && m_vertexWedge.valid)
    target = ref.referencePoint;
  SlopeGuidance guidance;
  guidance.measuredElevation = position.z;
  guidance.target = target;
  // In these cases the guidance gets no cut or fill and no design elevation, since the position is
  // not yet where the slope applies.
  if (!ref.onSlopeSide || far || m_outsideWedge) {
    m_catchPoint = Unset();
    guidance.mapTarget = target;
    guidance.inOut = ref.onSlopeSide && !far ? m_lateralOffset : kNullValue;
  } else {
    const bool close = IsValidValue(m_lateralOffset) && std::fabs(m_lateralOffset) < kCloseDistance;
    guidance.close = close;
    guidance.mapTarget = close ? Unset() : target;
    guidance.inOut = m_lateralOffset;
    guidance.aheadBack = 0.0;
    guidance.cutFill = cutFill;
    guidance.designElevation = elevation;
  }
  guidance.okKey = IsValidValue(cutFill) && IsValidValue(m_lateralOffset);
  m_distanceToCatch = 0.0;
  // Kept for the plan drawing, which picks the colour of the slope line by it.
  m_cutFill = cutFill;
  m_slopeElevation = elevation;
  ShowGuidance(guidance);
  if (GetSafeHwnd()) RedrawMapViews();
}

// ---- the views ----

void CFSPolyAlignmentSideSlopeDlg::ClearSectionMapObjects() {
  // The base call comes first, then the section's objects are drawn anew; the flag is true only
  // for the catch-point target.
  CGStationBasedSideSlope::ClearSectionMapObjects();
  DrawSectionObjects(m_stakeTarget == 0);
}

void CFSPolyAlignmentSideSlopeDlg::ClearPlanMapObjects() {
  CGStationBasedSideSlope::ClearPlanMapObjects();
  CFSMapCtrl& plan = GetPlanControl();
  const ZtRefPtr<CAlignment> design = GetDesignLine();
  if (!design || !m_designLocation.IsValid()) return;
  const CLocation& current = GetGlobalMap().GetCurrentPosition();
  const CLocation& target = GetGlobalMap().GetTargetPosition();
  const double staked = m_reference.stakeStation;
  // A station past either end is joined to the line by an extension. With stations 0 to 100 and a
  // stake at 112, one line runs from the end point to the point for 112 and a second from there to
  // the target. A closed alignment has no ends to extend.
  if (!plan.IsFixedExtent() && IsValidValue(staked) && !design->IsClosed()) {
    const bool beyondEnd = staked > design->GetEndStation();
    if (beyondEnd || staked < design->GetStartStation()) {
      CLocation end, at;
      beyondEnd ? design->GetEndPoint(end) : design->GetStartPoint(end);
      design->PointAtStationOffset(at, staked, 0.0, nullptr, nullptr);
      if (end.IsValid() && at.IsValid()) {
        plan.AddMapLine(end, at, kGreen, 0, false, false);
        if (target.IsValid()) plan.AddMapLine(at, target, kGreen, 0, false, false);
      }
    }
  }
  bool wedgeDrawn = false;
  // Two rays mark the limits of the wedge at a vertex with a large enough change of angle. They
  // then replace the single grey ray at the end of this method.
  if (m_stakeTarget != 1 && m_vertexWedge.valid &&
      AngleChangeOver30(m_vertexWedge.normals.smaller, m_vertexWedge.normals.larger)) {
    AddDirectionRay(plan, m_vertexWedge.vertex, kOrange, m_vertexWedge.normals.smaller);
    AddDirectionRay(plan, m_vertexWedge.vertex, kOrange, m_vertexWedge.normals.larger);
    wedgeDrawn = true;
  }
  const bool fixed = plan.IsFixedExtent();
  // Two pictures follow. With no map target, or with a catch point inside the wedge, the slope is
  // drawn as it is found and the method returns; otherwise only the direction and the target to
  // walk to are drawn.
  if (!target.IsValid() || (m_catchPoint.IsValid() && !m_outsideWedge)) {
    if (m_stakeTarget == 1) {
      ZtRefPtr<CMapPointObj> marker = plan.AddMapPoint(m_reference.catchCopy, kGreen, false, 1);
      if (marker && fixed && current.IsValid())
        marker->label = FormatDistance(Distance2D(current, m_reference.catchCopy));
    }
    // The close-up box shows nothing beyond the marker.
    if (fixed) return;
    if (m_stakeTarget == 1) {
      if (!IsVertexStation(*design, m_designLocation, Station()))
        AddDirectionRay(plan, m_slope.hinge, kGrey, m_slopeDirection);
    } else if (m_stakeTarget == 0) {
      if (!m_outsideWedge) AddDirectionRay(plan, m_slope.hinge, kGrey, m_slopeDirection);
      if (m_catchPoint.IsValid()) {
        // Red needs a position above the hinge with both elevations known; an equal or unknown
        // elevation gives blue.
        const bool above = IsValidValue(current.z) && IsValidValue(m_slope.hinge.z) && current.z > m_slope.hinge.z;
        plan.AddMapLine(m_designLocation, m_catchPoint, above ? kRed : kBlue, 0, false, false);
        if (ZtRefPtr<CMapPointObj> marker = plan.AddMapPoint(m_catchPoint, kGreen, false, 1))
          marker->label = m_catchLabel;
      }
    } else {
      const COLORREF colour = IsValidValue(m_cutFill) ? (m_slope.isCut ? kRed : kBlue) : kGrey;
      // In nearest mode the line ends at the position, which defines the station. In station mode
      // the slope runs at the chosen station, so a ray in its direction is drawn.
      if (!IsStationMode() && current.IsValid())
        plan.AddMapLine(m_slope.hinge, current, colour, 0, false, false);
      else
        AddDirectionRay(plan, m_slope.hinge, colour, m_slopeDirection);
    }
    return;
  }
  if (!wedgeDrawn) AddDirectionRay(plan, m_slope.hinge, kGrey, m_slopeDirection);
  plan.AddMapPoint(target, kGreen, false, 1);
}

// ---- the stakes ----

void CFSPolyAlignmentSideSlopeDlg::OnOK() {
  if (!SaveData()) return;
  MEASURED_POSITION record;
  CLocation measured;
  if (!MeasurePosition(record, measured)) return;
  MeasureAndStake(record, measured);
}

bool CFSPolyAlignmentSideSlopeDlg::NextStationAfterStake() {
  // Nearest mode has no station to advance, which counts as success.
  if (!IsStationMode()) return true;
  if (gAllSites.Stakeout.DefaultAutoAdvanceOption == 0) return AdvanceAndSelectStation(false);
  double next = kNullValue;
  CLocation at;
  if (!AdvanceStation(Station(), m_designLocation, next, at)) return false;
  // This is the override, so the hinge target still gets an offset of 0.
  return SetStation(next, StakeOffset(), at, m_stationInterval);
}

bool CFSPolyAlignmentSideSlopeDlg::MeasureAndStake(const MEASURED_POSITION& record, const CLocation& measured) {
  PauseForAttention();
  if (m_stakeTarget == 1) return StakeHingeAndStore(record, measured);
  if (m_stakeTarget == 2) return StakeSlopePointAndStore(record, measured);
  const SlopeFeatureRecord none = BuildFeatureRecord(CString(), kNullValue, kNullValue, kNullValue,
                                                     CLocation(0.0, 0.0, kNullValue));
  if (!StakeAndStore(record, measured, Station(), m_designLocation, none)) return false;
  if (!IsStationMode()) return true;
  // Yes keeps the station, so that another stake can be set at the same vertex; No goes on to the
  // next one.
  if (IsSharpOutsideVertexHere() && ShowMessageById(kAskAtVertexText, MB_YESNO) == IDYES) return true;
  return NextStationAfterStake();
}

bool CFSPolyAlignmentSideSlopeDlg::StakeOnSlope(const MEASURED_POSITION& record, const CLocation& measured,
                                                bool hinge) {
  // Holds the hinge or the slope point, whichever the last refresh put there. It is copied because
  // advancing the station at the end changes the member.
  const CLocation target = m_reference.catchCopy;
  if (!IsPositionValidForStake(measured, target)) return false;
  // Cut means the ground lies above the hinge: with a hinge at 10 and a measured 12 the cut
  // gradient is reported, with a measured 9 the fill gradient. An equal or unset elevation counts
  // as fill.
  const bool cut = IsValidValue(m_slope.hinge.z) && IsValidValue(measured.z) && m_slope.hinge.z < measured.z;
  CStakeSlopeReport report;
  report.SetAlignment(GetDesignLine());
  report.SetPositions(target, measured, record.stTime);
  report.SetStationOffsetValues(Station(), StakeOffset());
  report.SetSlope(cut, cut ? m_slope.cutSlope : m_slope.fillSlope, cut ? m_slope.useCutSlope : m_slope.useFillSlope);
  report.SetHingeStaked(hinge);
  // This is the base class overload, which the using declaration in the class keeps visible. If it
  // fails, the station does not advance and the same stake can be tried again.
  if (!StakeSlopePointAndStore(report, record, measured, target, hinge ? kHingeReportCaption : kSlopePointReportCaption,
                               hinge ? kHingeRecordText : kSlopePointRecordText))
    return false;
  return NextStationAfterStake();
}

bool CFSPolyAlignmentSideSlopeDlg::StakeHingeAndStore(const MEASURED_POSITION& record, const CLocation& measured) {
  return StakeOnSlope(record, measured, true);
}

bool CFSPolyAlignmentSideSlopeDlg::StakeSlopePointAndStore(const MEASURED_POSITION& record, const CLocation& measured) {
  return StakeOnSlope(record, measured, false);
}
