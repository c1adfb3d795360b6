/*
 * Steers to, measures and confirms the stakes set off a catch point. The constructors copy the
 * catch-point report, take the slope from it and work out a target before the window exists; later
 * positions refresh the distances and the OK key, and each redraw puts the target back on the
 * plan. OnOK is one fixed sequence in the base class, with steps filled in by the derived dialogs:
 * TakeStake updates what depends on the measured point, MakeReport reads the result, and
 * KeepResults runs once the report is confirmed. The page records are file-level state that
 * outlasts a dialog, and both rail dialogs share one of them.
 */
#include "app/stakeout/OffsetStakeDlgs.h"

#include <cmath>

#include "app/fieldwork/FieldWorkValues.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/geometry/road/RoadTie.h"
#include "app/gnss/GnssState.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/stakeout/SideSlopeDlg.h"
#include "app/stakeout/StakeoutRoutines.h"
#include "app/stakeout/StakeoutServices.h"
#include "app/ui/bars/KeyBar.h"
#include "platform/core/app/AppServices.h"

using namespace marvek::stakeout;

namespace {

// The value events the offset dialogs offer: the cut/fill values and the GNSS bars, with the
// navigation bars when the owner asks for them.
constexpr unsigned kCutFillAndGnssEvents = 8 | 16 | 32 | 64 | 128 | 256;
constexpr unsigned kNavigationEvents = 2 | 4;

// The pages the last dialog of each kind closed on.
struct RememberedPages {
  // -1 means nothing is remembered yet; ShowPages then leaves that toolbar on its current page.
  int first = -1, second = -1;
};
RememberedPages g_railPages, g_dualPages;

// Mathematical angle in radians, counterclockwise from the x axis: from (0, 0) to (0, 5) it gives
// pi/2. It is handed to ComputeRailPoints as a direction, so it must keep the same convention as
// the slope's direction.
double DirectionFromTo(const CLocation& from, const CLocation& to) {
  return std::atan2(to.y - from.y, to.x - from.x);
}

}  // namespace

// ---- the offset dialog ----

void SetCatchPointTie(CStakeCatchPointReport& report, const ZtRefPtr<CRoadTie>& tie, bool tieSide) {
  report.SetTie(tie, tieSide);
}

ZtRefPtr<CRoadTie> GetCatchPointTie(const CStakeCatchPointReport& report) { return report.GetTie(); }

CatchSlope CatchSlopeOf(const CStakeCatchPointReport& report) {
  CatchSlope slope;
  slope.hinge = report.GetHinge();
  slope.catchPoint = report.GetCatchPoint();
  slope.direction = report.GetSectionDirection();
  slope.isCut = report.IsCutSlope();
  slope.gradient = report.GetSlope();
  return slope;
}

// The report is copied, so the dialog does not depend on the caller's object afterwards. The owner
// may be null; the navigation bars are then left out. The OK key starts hidden and appears only
// when OnPositionChanged finds a usable position.
CFSStakeoutOffsetDlg::CFSStakeoutOffsetDlg(const CStakeCatchPointReport& report, CFSStakeSideSlopeDlg* owner, UINT caption)
    : CFSStakeoutDlg(owner), m_report(report), m_slope(CatchSlopeOf(report)), m_caption(caption) {
  GetHeightBar().RemoveMapButton();
  CKeyBar::SetOkKeyText(GetKeyBar(), LoadResString(kOkKeyText), false);
  GetKeyBar()->HideOkKey();
  unsigned events = kCutFillAndGnssEvents;
  if (owner && owner->UseStakeNavigationBars()) events |= kNavigationEvents;
  // The toolbars take a mask of children to hide, not of events to show. Without navigation the
  // mask is 391 (children 0, 1, 2, 7 and 8); with it, 385, because children 1 and 2 stay visible.
  const int hidden = HiddenChildrenForEvents(events);
  FirstToolbar().SetExtraExclusionMask(hidden);
  SecondToolbar().SetExtraExclusionMask(hidden);
  SetCurrentObject(ZtRefPtr<ZtRefCount>(m_report.GetAlignment().Get()));
}

CFSStakeoutOffsetDlg::~CFSStakeoutOffsetDlg() = default;

// The line is the reference for in/out and ahead/back, and side selects which side of it counts as
// positive. While the line is unset, both distances stay null.
void CFSStakeoutOffsetDlg::SetOffsetLine(const CLocation& base, double direction, bool side) {
  m_line.base = base;
  m_line.direction = direction;
  m_line.side = side;
}

void CFSStakeoutOffsetDlg::GetZoomBox(Extents2D& box) {
  CLocation target;
  GetTargetPoint(target);
  box = OffsetZoomBox(target, m_slope.catchPoint);
}

void CFSStakeoutOffsetDlg::ShowOkKey(bool show) {
  if (CKeyBar* bar = GetKeyBar()) show ? bar->ShowOkKey() : bar->HideOkKey();
}

void CFSStakeoutOffsetDlg::ShowPages(int first, int second) {
  if (first >= 0) FirstToolbar().ShowEntry(first);
  if (second >= 0) SecondToolbar().ShowEntry(second);
}

BOOL CFSStakeoutOffsetDlg::OnInitDialog() {
  CFSStakeoutDlg::OnInitDialog();
  SetTitleById(m_caption);
  // The base class has to initialise first, and the box is computed from the target, so a derived
  // constructor must have worked out its target by now.
  SetAlignmentLayerObject(GetDesignLine(), true, false);
  Extents2D box;
  GetZoomBox(box);
  GetPlanControl().SetFixedExtent(box);
  return TRUE;
}

void CFSStakeoutOffsetDlg::OnDestroy() {
  // Takes back the fixed extent set in OnInitDialog and the map target, which the outer rail
  // dialog sets while drawing, before the base class tears the window down.
  GetPlanControl().SetFixedExtent(Extents2D());
  GetGlobalMap().SetMapTargetPosition(CLocation(kNullValue, kNullValue));
  CFSStakeoutDlg::OnDestroy();
}

void CFSStakeoutOffsetDlg::OnPositionChanged(const void* record, const CLocation& position, bool changed) {
  CFSStakeoutDlg::OnPositionChanged(record, position, changed);
  CLocation target;
  GetTargetPoint(target);
  Values().SetNavigation(false, position, target);
  double inOut = kNullValue, aheadBack = kNullValue;
  // In/out and ahead/back are shown only if both the target and the position can be projected onto
  // the design line. The stations found here serve as that test alone; the distances themselves
  // come from the offset line. Otherwise both go out as null, which replaces the values of the
  // previous position.
  if (const ZtRefPtr<CAlignment> design = GetDesignLine()) {
    double targetStation = kNullValue, targetOffset = kNullValue, station = kNullValue, offset = kNullValue;
    if (design->StationOffsetOfPoint(target, targetStation, targetOffset, true) &&
        design->StationOffsetOfPoint(position, station, offset, true))
      OffsetLineDistances(m_line, target, position, inOut, aheadBack);
  }
  Values().SetAheadBackInOut(aheadBack, inOut);
  // Instrument kind 1 needs just a valid position; the other kinds must also pass the GPS
  // readiness check. This runs on each position, so the key disappears again when readiness is
  // lost.
  const bool gnss = ::InstrumentKind() != 1;
  ShowOkKey(position.IsValid() && (!gnss || StakeoutServicesInUse().CheckGpsReadyToMeasure()));
  if (GetSafeHwnd()) RedrawMapViews();
}

void CFSStakeoutOffsetDlg::AddCatchPointSymbol(const CLocation& at) {
  if (ZtRefPtr<CMapPointObj> symbol = GetPlanControl().AddMapPoint(at, 0, false, 1)) symbol->radius = 4;
}

void CFSStakeoutOffsetDlg::ClearPlanMapObjects() {
  CFSStakeoutDlg::ClearPlanMapObjects();
  // The base call clears the objects, so the dialog's own must be drawn after it and before the
  // loop below, which looks for the target among them.
  DrawPlanObjects();
  CFSMapCtrl& plan = GetPlanControl();
  const CLocation& current = GetGlobalMap().GetCurrentPosition();
  if (plan.IsFixedExtent() && current.IsValid()) {
    CLocation target;
    GetTargetPoint(target);
    for (INT_PTR i = 0; i < plan.GetObjects().GetSize(); ++i) {
      CMapObject* object = plan.GetObjects()[i];
      if (object->GetKind() != kMapPoint) continue;
      auto* point = static_cast<CMapPointObj*>(object);
      // The target is recognised by its place, not by identity, so any map point coinciding with
      // it gets the remaining plan distance as its label.
      if (PointsCoincide(point->position, target)) point->label = FormatDistance(Distance2D(current, target));
    }
  }
  if (const ZtRefPtr<CAlignment> design = GetDesignLine(); design && current.IsValid()) {
    double station = kNullValue, offset = kNullValue;
    if (design->StationOffsetOfPoint(current, station, offset, true)) Values().SetStationOffset(design, station, offset);
  }
}

// Defined here and not in the header, so it can be instantiated only from this source file.
template <class Report>
std::unique_ptr<CStakeReport> CFSStakeoutOffsetDlg::CopyReport(const MEASURED_POSITION& record,
                                                               const CLocation& measured) {
  CLocation target;
  GetTargetPoint(target);
  auto report = std::make_unique<Report>();
  // Assigns just the catch-point part of the new report; fields added by the derived report type
  // keep their defaults until the caller sets them. The setters must follow, because this
  // assignment would overwrite the positions with those of the catch-point stake.
  static_cast<CStakeCatchPointReport&>(*report) = m_report;
  report->SetPositions(target, measured, record.stTime);
  report->SetStationOffsetValues(m_report.DesignStation(), m_report.DesignOffset());
  SetCatchPointTie(*report, GetCatchPointTie(m_report), m_report.GetTieSide());
  return report;
}

void CFSStakeoutOffsetDlg::OnOK() {
  // Each early return leaves the dialog open, so the operator can measure again after a failed
  // measurement or a declined confirmation.
  if (!SaveData()) return;
  MEASURED_POSITION record;
  CLocation measured;
  if (!MeasurePosition(record, measured)) return;
  PauseForAttention();
  // Must come before MakeReport: the rail dialogs store the taken distance or width here and
  // recompute the rail points, and the report then uses those as its design target.
  if (!TakeStake(measured)) return;
  std::unique_ptr<CStakeReport> report = MakeReport(record, measured);
  if (!ConfirmTopOfStake(*report)) return;
  if (!ConfirmStakeReport(*report, ReportCaption(), ToleranceKeyText(*report), ShowReportPicture())) return;
  // KeepResults reads the report, so it has to run before the pointer is moved into m_confirmed.
  KeepResults(*report, measured);
  m_confirmed = std::move(report);
  m_searchActive = 0;
  RememberPages();
  EndDialog(IDOK);
}

// ---- the batter rails ----

CFSStakeoutBatterRailDlg::CFSStakeoutBatterRailDlg(const CStakeCatchPointReport& report, CFSStakeSideSlopeDlg* owner,
                                                   UINT caption)
    : CFSStakeoutOffsetDlg(report, owner, caption), m_settings(ReadRailSettings(report.IsCutSlope())) {}

BOOL CFSStakeoutBatterRailDlg::OnInitDialog() {
  CFSStakeoutOffsetDlg::OnInitDialog();
  ShowPages(g_railPages.first, g_railPages.second);
  // The derived constructors have already tried to compute the rails, so the outcome is known
  // here. EndDialog during initialisation closes the dialog before it is shown.
  if (!m_hasRails) {
    ShowMessageById(kNoRailText, MB_OK);
    EndDialog(IDCANCEL);
  }
  return TRUE;
}

bool CFSStakeoutBatterRailDlg::ComputeRailPoints(double direction, double distance, double width) {
  // On failure m_rails keeps its earlier points, so m_hasRails has to be checked before they are
  // relied on.
  m_hasRails = marvek::stakeout::ComputeRailPoints(m_slope, m_settings, direction, distance, width, m_rails);
  return m_hasRails;
}

bool CFSStakeoutBatterRailDlg::ShowReportPicture() const { return gAllSites.Stakeout.DefaultVertStakingMethod != 2; }

void CFSStakeoutBatterRailDlg::RememberPages() {
  g_railPages = {FirstToolbar().GetCurrentEntry(), SecondToolbar().GetCurrentEntry()};
}

CFSStakeoutInnerRailDlg::CFSStakeoutInnerRailDlg(const CStakeCatchPointReport& report, CFSStakeSideSlopeDlg* owner)
    : CFSStakeoutBatterRailDlg(report, owner, kCaptionText) {
  // Three nulls select the defaults: the slope's direction, and the stake offset and rail width
  // from the settings.
  ComputeRailPoints(kNullValue, kNullValue, kNullValue);
}

// The stake need not stand exactly on the target. Its actual distance and direction from the catch
// point replace the planned ones, and the rail elevation is worked out again for that distance.
bool CFSStakeoutInnerRailDlg::TakeStake(const CLocation& measured) {
  const CLocation& catchPoint = m_slope.catchPoint;
  m_takenDistance = Distance2D(catchPoint, measured);
  m_takenDirection = DirectionFromTo(catchPoint, measured);
  return ComputeRailPoints(m_takenDirection, m_takenDistance, kNullValue);
}

std::unique_ptr<CStakeReport> CFSStakeoutInnerRailDlg::MakeReport(const MEASURED_POSITION& record,
                                                                  const CLocation& measured) {
  std::unique_ptr<CStakeReport> report = CopyReport<CStakeInnerBatterRailReport>(record, measured);
  auto& rail = static_cast<CStakeInnerBatterRailReport&>(*report);
  rail.SetRail(kNullValue, kNullValue, kNullValue, m_takenDistance, kNullValue, m_rails.inner);
  rail.SetSightDistance(m_rails.distance);
  return report;
}

void CFSStakeoutInnerRailDlg::KeepResults(const CStakeReport& report, const CLocation& measured) {
  (void)measured;
  // The cast relies on the report coming from this dialog's MakeReport, which builds a batter rail
  // report.
  m_railMark = static_cast<const CStakeBatterRailReport&>(report).GetRailMark();
  m_innerStakeDistance = m_takenDistance;
  m_innerStakeDirection = m_takenDirection;
}

void CFSStakeoutInnerRailDlg::DrawPlanObjects() {
  CFSMapCtrl& plan = GetPlanControl();
  const CatchSlope& slope = m_slope;
  plan.AddMapLine(slope.hinge, slope.catchPoint, slope.isCut ? kRed : kBlue, 0, false, false);
  plan.AddMapLine(slope.catchPoint, m_rails.inner, kGreen, 0, false, false);
  plan.AddMapPoint(m_rails.inner, kGreen, false, 1);
  AddCatchPointSymbol(slope.catchPoint);
}

CFSStakeoutOuterRailDlg::CFSStakeoutOuterRailDlg(const CStakeCatchPointReport& report, CFSStakeSideSlopeDlg* owner,
                                                 double innerDirection, double innerDistance)
    : CFSStakeoutBatterRailDlg(report, owner, kCaptionText) {
  m_innerStakeDirection = innerDirection;
  m_innerStakeDistance = innerDistance;
  // The inner stake is fixed by the values given; only the width is left to the settings until the
  // outer stake is measured.
  ComputeRailPoints(innerDirection, innerDistance, kNullValue);
}

bool CFSStakeoutOuterRailDlg::TakeStake(const CLocation& measured) {
  // Only the distance from the inner stake is taken over. The recomputed outer point still lies
  // along the slope's direction, so a stake set off to the side differs from it in plan. The inner
  // point does not move, since its direction and distance are passed unchanged.
  m_takenWidth = Distance2D(m_rails.inner, measured);
  return ComputeRailPoints(m_innerStakeDirection, m_innerStakeDistance, m_takenWidth);
}

std::unique_ptr<CStakeReport> CFSStakeoutOuterRailDlg::MakeReport(const MEASURED_POSITION& record,
                                                                  const CLocation& measured) {
  std::unique_ptr<CStakeReport> report = CopyReport<CStakeOuterBatterRailReport>(record, measured);
  static_cast<CStakeOuterBatterRailReport&>(*report).SetRail(kNullValue, kNullValue, kNullValue, m_innerStakeDistance,
                                                             m_takenWidth, m_rails.outer);
  return report;
}

void CFSStakeoutOuterRailDlg::KeepResults(const CStakeReport& report, const CLocation& measured) {
  (void)measured;
  m_railMark = static_cast<const CStakeBatterRailReport&>(report).GetRailMark();
  m_outerRailWidth = m_takenWidth;
}

void CFSStakeoutOuterRailDlg::DrawPlanObjects() {
  CFSMapCtrl& plan = GetPlanControl();
  const CatchSlope& slope = m_slope;
  plan.AddMapLine(slope.hinge, slope.catchPoint, slope.isCut ? kRed : kBlue, 0, false, false);
  plan.AddMapLine(slope.catchPoint, m_rails.outer, kGreen, 0, false, false);
  plan.AddMapPoint(m_rails.outer, kGreen, false, 1);
  plan.AddMapPoint(m_rails.inner, kGreen, false, 1);
  AddCatchPointSymbol(slope.catchPoint);
  GetGlobalMap().SetMapTargetPosition(m_rails.outer);
}

// ---- the dual stake ----

CFSStakeoutDualStakeDlg::CFSStakeoutDualStakeDlg(const CStakeCatchPointReport& report, CFSStakeSideSlopeDlg* owner)
    : CFSStakeoutOffsetDlg(report, owner, kCaptionText) {
  const double offset = gAllSites.Stakeout.DualStakeLateralOffset;
  const CatchSlope& slope = m_slope;
  // An unset lateral offset counts as 0, which puts the second stake on the catch point. The
  // elevation is set separately to that of the catch point.
  m_secondStake = PolarPoint(slope.direction, IsValidValue(offset) ? offset : 0.0, slope.catchPoint);
  m_secondStake.z = slope.catchPoint.z;
  ShowPages(g_dualPages.first, g_dualPages.second);
}

// Remembers the pages on Cancel as well as on OK. The call belongs in this destructor because
// RememberPages is pure virtual in the base class and could not be reached from there.
CFSStakeoutDualStakeDlg::~CFSStakeoutDualStakeDlg() { RememberPages(); }

std::unique_ptr<CStakeReport> CFSStakeoutDualStakeDlg::MakeReport(const MEASURED_POSITION& record,
                                                                  const CLocation& measured) {
  return CopyReport<CStakeDualRailReport>(record, measured);
}

void CFSStakeoutDualStakeDlg::RememberPages() {
  g_dualPages = {FirstToolbar().GetCurrentEntry(), SecondToolbar().GetCurrentEntry()};
}

bool CFSStakeoutDualStakeDlg::ShowReportPicture() const {
  const double nail = gAllSites.Stakeout.DualStakeVerticalOffsetToNail;
  // No picture when the nail offset is unset or practically zero; the sign does not matter, so
  // -0.1 shows it.
  return IsValidValue(nail) && std::fabs(nail) >= 0.0001;
}

void CFSStakeoutDualStakeDlg::DrawPlanObjects() {
  CFSMapCtrl& plan = GetPlanControl();
  const CatchSlope& slope = m_slope;
  const CLocation& c = slope.catchPoint;
  // The second stake reflected through the catch point: with the catch point at (10, 0) and the
  // stake at (12, 0) this is (8, 0). The slope's line is thus drawn as long as the offset, not to
  // the real hinge.
  const CLocation mirrored(2 * c.x - m_secondStake.x, 2 * c.y - m_secondStake.y);
  plan.AddMapLine(c, mirrored, slope.isCut ? kRed : kBlue, 0, false, false);
  plan.AddMapLine(c, m_secondStake, kGreen, 0, false, false);
  plan.AddMapPoint(m_secondStake, kGreen, false, 1);
  AddCatchPointSymbol(c);
}
