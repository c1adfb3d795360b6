#pragma once
// The site calibration computation: the calibration context, the tolerances by correction mode,
// the calibration type of a correction mode with its default GNSS tolerances (the one table the
// settings dialog and the GNSS tolerances read too), the computation that drives the solver over a
// list of calibration points and stores its result in the site projection, the tolerance tests,
// the worst-point searches and the queries of the stored result.
//
// User-interface thread only. Lengths in metres, angles in radians.

#include <vector>

#include "app/foundation/settings/SiteLists.h"
#include "platform/core/CString.h"

class CHdwLocalizer;
class CHdwProjection;

struct SiteCalibrationContext {
  CString geoidModelName;  // empty when the site has no geoid file
  CString geoidFileName;
  int minimumHorizontalPoints = 3;
  int minimumVerticalPoints = 3;  // 1 once a geoid model is in use
};

// The program's one context.
SiteCalibrationContext& TheSiteCalibrationContext();
void InitSiteCalibrationContext();

// What the computation asks of the document: its projection, whether it has a coordinate system,
// the site's name, and where the calibration type of a stored calibration is kept. The defaults
// answer from the open document (the type is kept nowhere until the document keeps it).
class CalibrationSite {
 public:
  virtual ~CalibrationSite() = default;
  virtual CHdwProjection* Projection();
  virtual bool HasProjection();
  virtual CString SiteName();
  virtual void SetCalibrationType(int type) { (void)type; }
};
CalibrationSite& TheCalibrationSite();
void SetCalibrationSite(CalibrationSite* site);

// ---- calibration types and tolerances ------------------------------------------------------------

// The calibration type of a correction mode: 0, 1 -> 6; 2, 10 -> 9; 3, 12 -> 7; 4 -> 4; 5 -> 1;
// 6 -> 8; 7, 11 -> 10; 8 -> 3; 9 -> 2; any other 0.
int CalibrationTypeOfMode(int correctionMode);
// The type of the current correction mode.
int GetCalibrationType();

struct CalibrationTolerancePair {
  double horizontal;
  double vertical;  // null: no vertical tolerance
};
// The default GNSS tolerances of a calibration type: 1: 0.025 / 0.025; 2: 0.1 / 0.1; 5, 7, 8, 9:
// 1.0 / null; 10: 5.0 / null; any other: 0.3 / 0.5.
CalibrationTolerancePair DefaultGnssTolerances(int calibrationType);
// The tolerances in force, read now: the installation's pair in RTK (5), the site's otherwise.
CalibrationTolerancePair GetCalibrationTolerances();

// ---- computation ---------------------------------------------------------------------------------

using CalibrationPointList = std::vector<CalibrationPoint*>;

int CountIncludedHorizontalPoints(const CalibrationPointList& points);
int CountIncludedVerticalPoints(const CalibrationPointList& points);
void CopyCalibrationPoint(CalibrationPoint& destination, const CalibrationPoint& source);

// Computes the calibration of the included points and stores it in the site projection; on a site
// without a coordinate system one is made first at the reference point (the first included
// horizontal point; without one the computation fails and makes nothing). The RMS values and the
// residuals of the included points are written only on success.
bool ComputeSiteCalibration(const SiteCalibrationContext& context, CalibrationPointList& points,
                            double& horizontalRms, double& verticalRms);
bool ComputeSinglePointCalibration(const SiteCalibrationContext& context, CalibrationPoint& point);

// Writes the solver's result into the site projection, names the record "Marvek Record" in
// "Marvek Localizations (n)" with the calibration type n (also its key number "SUG_n") and
// reloads the transformer. False when any of these fails; what was written stays.
bool StoreSiteCalibration(CHdwLocalizer& localizer);

// Strictly greater than the tolerance; a null vertical value or tolerance never exceeds.
bool ExceedsCalibrationTolerance(double horizontalRms, double verticalRms, bool& horizontalExceeded,
                                 bool& verticalExceeded);
// The same against 0.15 m for both.
bool ExceedsCoarseResidualLimit(double horizontalRms, double verticalRms, bool& horizontalOver, bool& verticalOver);
bool CheckCalibrationResiduals(const CalibrationPointList& points);

// The point whose removal improves the RMS most (the first of the list when none is tried). A
// trial whose computation fails is passed over. The full list is computed again at the end.
CalibrationPoint* FindWorstHorizontalPoint(CalibrationPointList& points, const SiteCalibrationContext& context);
CalibrationPoint* FindWorstVerticalPoint(CalibrationPointList& points, const SiteCalibrationContext& context);

// ---- the stored result ---------------------------------------------------------------------------

bool IsCalibrationScalePlausible();
double GetCalibrationScale();
bool GetCalibrationSlopes(double& slopeNorth, double& slopeEast);
