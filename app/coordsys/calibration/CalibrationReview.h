#pragma once
// The review of a computed multi-point site calibration: the result is tested against the
// calibration tolerances and put before the operator on one of two pages, the results page
// (within tolerance) or the tolerance page (out of it, naming the point whose removal helps most
// when there are points to spare). Each page is a two-page wizard: the summary, then a numbered
// menu of choices (measure more points, accept, edit the points, keep the calibration for later,
// in RTK the base move; on the tolerance page also removing the worst point and accepting out of
// tolerance). A choice that edits or removes points computes the calibration again, writes the
// calibration report file and reviews the new result.
//
// The list and its records belong to the caller (records made with new; a point the operator
// removes is taken off the list and deleted here). User-interface thread only; every page runs
// modally.

#include "app/coordsys/calibration/SiteCalibration.h"
#include "platform/core/CString.h"

// Reviews the calibration of `points` whose RMS residuals are `horizontalRms` and `verticalRms`.
// True sends the workflow back to point selection (measure more points, or the base moved).
// False ends the review: `accepted` set when the operator accepted the calibration, clear when
// it is kept for later. `exceeded` tells whether the result judged last was out of tolerance
// (false once accepted out of tolerance). `pointToRemeasure` is always cleared. The RMS values
// are those of the list's calibration in force when the review returns (an edit or a removal
// computes them again; a computation that fails leaves them as they were).
bool ReviewSiteCalibration(const SiteCalibrationContext& context, CalibrationPointList& points, double& horizontalRms,
                           double& verticalRms, bool& exceeded, CalibrationPoint*& pointToRemeasure, bool& accepted);

// The results page of a result within tolerance (menu 6135, 6134, 6808, 6114, and 13 in RTK).
bool ShowCalibrationResults(const SiteCalibrationContext& context, CalibrationPointList& points, double& horizontalRms,
                            double& verticalRms, bool& exceeded, CalibrationPoint*& pointToRemeasure, bool& accepted);

// The tolerance page: the flags of the tolerance test, of the coarse 0.15 m limit, and whether
// only a point's residuals failed (menu 5266, 5168 when a worst point is named, 6808, 5169, 6114,
// and 13 in RTK).
bool ShowCalibrationTolerancePage(bool horizontalExceeded, bool verticalExceeded, bool horizontalOver,
                                  bool verticalOver, bool residualsFailed, const SiteCalibrationContext& context,
                                  CalibrationPointList& points, double& horizontalRms, double& verticalRms,
                                  bool& exceeded, CalibrationPoint*& pointToRemeasure, bool& accepted);

// The point list dialog on `points`; on OK its RMS values replace the given ones and the result
// is true; otherwise false with the values unchanged.
bool EditCalibrationPoints(double& horizontalRms, double& verticalRms, CalibrationPointList& points);

// The two slopes of an inclined vertical plane, per mille (6898) or, in a foot unit, in feet per
// mile (6899), joined by text 6900.
CString FormatCalibrationSlopes(double slopeNorth, double slopeEast);

// What a review page shows, and its summary text.
struct CalibrationReviewSummary {
  bool tolerancePage = false;
  bool residualsFailed = false;  // tolerance page: only a point's residuals failed
  bool horizontalExceeded = false, verticalExceeded = false;
};
// The summary of the page. On the tolerance page it may name the worst point (its search
// computes the calibration of the list again); `worst` receives it, or null.
CString CalibrationReviewSummaryText(const CalibrationReviewSummary& page, const SiteCalibrationContext& context,
                                     CalibrationPointList& points, double horizontalRms, double verticalRms,
                                     CalibrationPoint** worst);
