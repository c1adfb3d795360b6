#pragma once
// The choice of the next control point of a multi-point GNSS calibration: the map dialog that
// shows the points already in the calibration (green) and the chosen control point (blue, the map's
// target), the rules that make a calibration point of a control point and find one already listed,
// and the way into the control point list when points must be added or corrected first.
//
// User-interface thread only.

#include "app/coordsys/calibration/SiteCalibration.h"
#include "app/foundation/util/DefaultRan.h"
#include "app/modes/pickers/PointPickers.h"

class CPointRecord;
struct CLocation;

// What the point choice asks of the site and of the computations: the control point of a name
// (every control kind; the default asks the document) and the control point list, in which the
// operator adds, edits and deletes points (stored in the site at once; the default has none to
// show yet and returns).
class CalibrationPointSource {
 public:
  virtual ~CalibrationPointSource() = default;
  virtual CPointRecord* FindControlPoint(const CString& name);
  virtual void EditControlPoints() { marvek::NoteDefaultRan("CalibrationPointSource::EditControlPoints"); }
};
CalibrationPointSource& TheCalibrationPointSource();
// Installs a source (not owned); null puts the default back.
void SetCalibrationPointSource(CalibrationPointSource* source);

// A new calibration point of a control point (the caller's): its name, north, east and elevation,
// no global position, included; used vertically with an elevation, horizontally with north and
// east, and also horizontally (only) when it has no valid coordinate at all.
CalibrationPoint* CreateCalibrationPointFromRecord(const CPointRecord& control);
// The first point of that name (letter case aside), else, unless the position is a height alone,
// the first whose north and east each lie within 0.0001 m of the position's.
CalibrationPoint* FindCalibrationPoint(const CalibrationPointList& points, const CLocation& position,
                                       const CString& name);
// Every point takes the grid position of its control point again; points without one keep theirs.
void RefreshCalibrationGrid(CalibrationPointList& points);

// Lets the operator choose the next control point; a new point (the caller's) or none. The point
// to re-measure (the caller's, may be null) is preselected and always consumed (deleted). A point
// already listed is replaced after message 5268 (Yes); No goes back to the choice.
CalibrationPoint* SelectNextCalibrationPoint(const SiteCalibrationContext& context, CalibrationPointList& points,
                                             CalibrationPoint* pointToRemeasure, double& horizontalRms,
                                             double& verticalRms);
// The control point list, then every point takes its control point's grid position again (a point
// whose control point is gone leaves the list and is deleted), the calibration saved with the
// site is brought back (ResetSiteCalibration), and with a horizontal and a vertical point still
// listed the calibration is computed again for new RMS values.
void EditControlPointsForCalibration(const SiteCalibrationContext& context, CalibrationPointList& points,
                                     double& horizontalRms, double& verticalRms);

class CFSSelectCalibrationPtDlg : public CFSSelectCtrlPtDlg {
 public:
  static constexpr COLORREF kListedColour = 0x00FF00;
  static constexpr COLORREF kSelectedColour = 0xFF0000;

  // The points (borrowed) are drawn while the dialog runs.
  explicit CFSSelectCalibrationPtDlg(const CalibrationPointList* points, CWnd* parent = nullptr,
                                     marvek::modes::CPickSource* source = nullptr);

  BOOL OnInitDialog() override;
  void OnCancel() override;
  // A new position redraws the map when it has north and east or a fix kind (PositionStatus);
  // else warning sound 6 and message 5275.
  void OnPositionChanged(const void* record, const CLocation& position, bool changed) override;
  void ClearPlanMapObjects() override;
  // Ends the dialog with 17186: open the control point list.
  void OnActionKey() override;

 private:
  const CalibrationPointList* m_points;
};
