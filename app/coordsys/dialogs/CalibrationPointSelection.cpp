/*
 * Takes the operator through the choice of a control point and turns it into a new
 * CalibrationPoint. SelectNextCalibrationPoint shows the dialog in a loop until a point is
 * accepted or the choice ends; the action key detours through EditControlPointsForCalibration,
 * which brings the list into line with the control points and then returns to the choice. Control
 * points are looked up by name through one replaceable source. The point list holds plain owning
 * pointers, so an entry taken out here is also deleted here.
 */
#include "app/coordsys/dialogs/CalibrationPointSelection.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "app/coordsys/calibration/CalibrationAccessors.h"
#include "app/coordsys/calibration/CalibrationGnss.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/DefaultRan.h"
#include "app/foundation/values/Location.h"
#include "app/modes/map/MapCtrl.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/document/SiteData.h"
#include "app/sitedata/records/PointRecord.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"

namespace {

constexpr unsigned kAlreadyListedText = 5268;
constexpr unsigned kNoPositionText = 5275;
constexpr unsigned kOkText = 5032;
constexpr unsigned kNoOkText = 12005;
constexpr int kWarningSound = 6;
constexpr double kSamePositionTolerance = 0.0001;

CalibrationPointSource gDefaultSource;
// Null means gDefaultSource. Only the address is kept, so an installed source must stay alive
// until another one or null replaces it.
std::atomic<CalibrationPointSource*> gSource{nullptr};

// The limit is strict and applies to a single coordinate: 500.00005 matches 500, 500.0002 does
// not.
bool Near(double a, double b) {
  const double d = std::fabs(a - b);
  return d == 0 || d < kSamePositionTolerance;
}

}  // namespace

CPointRecord* CalibrationPointSource::FindControlPoint(const CString& name) {
  marvek::NoteDefaultRan("CalibrationPointSource::FindControlPoint");
  CFSDocument* document = GetDocument();
  return document ? document->FindPoint(kPointsControl, name) : nullptr;
}

CalibrationPointSource& TheCalibrationPointSource() {
  CalibrationPointSource* source = gSource.load();
  return source ? *source : gDefaultSource;
}

void SetCalibrationPointSource(CalibrationPointSource* source) { gSource.store(source); }

// ---- calibration points of control points ------------------------------------------------------------

CalibrationPoint* CreateCalibrationPointFromRecord(const CPointRecord& control) {
  auto* point = new CalibrationPoint;
  const CLocation& p = control.GetPosition();
  point->name = control.GetPointName();
  point->northing = p.y;
  point->easting = p.x;
  point->elevation = p.z;
  point->usePoint = true;
  point->useVert = IsValidValue(p.z);
  // A height alone gives useVert only, and a point with no coordinate at all gives useHoriz only,
  // so a new point always has at least one of the two set.
  point->useHoriz = p.IsValid() || !IsValidValue(p.z);
  return point;
}

CalibrationPoint* FindCalibrationPoint(const CalibrationPointList& points, const CLocation& position,
                                       const CString& name) {
  // The whole list is searched by name first, so a name match near the end wins over a position
  // match at the front.
  for (CalibrationPoint* point : points)
    if (point->name.CompareNoCase(name) == 0) return point;
  if (position.IsHeightOnly()) return nullptr;
  for (CalibrationPoint* point : points)
    if (Near(point->northing, position.y) && Near(point->easting, position.x)) return point;
  return nullptr;
}

// Copies coordinates only; use flags and residuals stay as they were, so a solution computed
// before is not renewed here.
void RefreshCalibrationGrid(CalibrationPointList& points) {
  CalibrationPointSource& source = TheCalibrationPointSource();
  for (CalibrationPoint* point : points)
    if (const CPointRecord* control = source.FindControlPoint(point->name)) {
      const CLocation& p = control->GetPosition();
      point->northing = p.y;
      point->easting = p.x;
      point->elevation = p.z;
    }
}

// ---- choosing the next point ------------------------------------------------------------------------

CalibrationPoint* SelectNextCalibrationPoint(const SiteCalibrationContext& context, CalibrationPointList& points,
                                             CalibrationPoint* pointToRemeasure, double& horizontalRms,
                                             double& verticalRms) {
  CalibrationPointSource& source = TheCalibrationPointSource();
  for (;;) {
    CFSSelectCalibrationPtDlg dialog(&points);
    if (pointToRemeasure) dialog.SetSelectedPoint(source.FindControlPoint(pointToRemeasure->name));
    const INT_PTR result = dialog.DoModal();
    // Tested before the deletion below, because the point to re-measure must survive to be
    // preselected again on the next pass.
    if (result == CFSSelectCtrlPtDlg::kCmdAction) {
      EditControlPointsForCalibration(context, points, horizontalRms, verticalRms);
      continue;
    }
    delete pointToRemeasure;
    // A No further down starts another pass, which must not read the deleted point.
    pointToRemeasure = nullptr;
    const CPointRecord* control = dialog.GetSelectedPoint();
    if (result != IDOK || !control) return nullptr;
    CalibrationPoint* listed = FindCalibrationPoint(points, control->GetPosition(), control->GetPointName());
    if (!listed) return CreateCalibrationPointFromRecord(*control);
    if (ShowMessageById(kAlreadyListedText, MB_YESNO) != IDYES) continue;
    // The entry came out of this same list, so the search cannot miss. Erasing drops only the
    // pointer; the point itself is freed separately.
    points.erase(std::find(points.begin(), points.end(), listed));
    delete listed;
    return CreateCalibrationPointFromRecord(*control);
  }
}

void EditControlPointsForCalibration(const SiteCalibrationContext& context, CalibrationPointList& points,
                                     double& horizontalRms, double& verticalRms) {
  CalibrationPointSource& source = TheCalibrationPointSource();
  source.EditControlPoints();
  for (auto it = points.begin(); it != points.end();) {
    CalibrationPoint* point = *it;
    if (const CPointRecord* control = source.FindControlPoint(point->name)) {
      const CLocation& p = control->GetPosition();
      point->northing = p.y;
      point->easting = p.x;
      point->elevation = p.z;
      ++it;
    } else {
      // erase returns the following entry, so this branch must not advance the iterator as well;
      // the object is still reachable through the copied pointer.
      it = points.erase(it);
      delete point;
    }
  }
  ResetSiteCalibration();
  // With either count at zero nothing is computed, and both RMS references keep the values they
  // had on entry.
  if (CountIncludedHorizontalPoints(points) >= 1 && CountIncludedVerticalPoints(points) >= 1)
    ComputeSiteCalibration(context, points, horizontalRms, verticalRms);
}

// ---- the dialog -----------------------------------------------------------------------------------

CFSSelectCalibrationPtDlg::CFSSelectCalibrationPtDlg(const CalibrationPointList* points, CWnd* parent,
                                                     marvek::modes::CPickSource* source)
    : CFSSelectCtrlPtDlg(parent, source), m_points(points) {}

BOOL CFSSelectCalibrationPtDlg::OnInitDialog() {
  CFSSelectCtrlPtDlg::OnInitDialog();
  ShowTargetArrow();
  return TRUE;
}

void CFSSelectCalibrationPtDlg::OnCancel() {
  // The first Cancel only drops the chosen point; with none chosen, Cancel closes the dialog.
  if (m_selectedPoint) {
    ClearChoice();
    return;
  }
  CFSSelectCtrlPtDlg::OnCancel();
}

void CFSSelectCalibrationPtDlg::OnPositionChanged(const void* record, const CLocation& position, bool changed) {
  CFSSelectCtrlPtDlg::OnPositionChanged(record, position, changed);
  if (!changed) return;
  // A calibration from scratch has no grid for the receiver's positions yet: a position with a
  // fix kind is there all the same.
  if (position.IsValid() || PositionStatus() != 0) {
    RedrawMapViews();
    return;
  }
  PlayNotifySound(kWarningSound);
  ShowMessageById(kNoPositionText);
}

void CFSSelectCalibrationPtDlg::ClearPlanMapObjects() {
  // Calls the map dialog's version directly rather than the picker's, then marks the choice itself
  // after the listed points.
  CFSMapDlg::ClearPlanMapObjects();
  CFSMapCtrl& plan = GetPlanControl();
  if (m_points)
    for (const CalibrationPoint* point : *m_points)
      if (point->usePoint)
        plan.AddMapPoint(CLocation(point->easting, point->northing, point->elevation), kListedColour, false, 0);
  MarkChoice(kSelectedColour, kOkText, kNoOkText);
}

// SelectNextCalibrationPoint compares the result of DoModal with this code.
void CFSSelectCalibrationPtDlg::OnActionKey() { EndDialog(CFSSelectCtrlPtDlg::kCmdAction); }
