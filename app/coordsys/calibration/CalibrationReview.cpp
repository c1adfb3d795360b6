/*
 * Shows the result of a site calibration and carries out what the operator chooses next.
 * ReviewSiteCalibration sends the result to the results pages or the tolerance pages, and a change
 * to the points leads back to it through ReviewAgain, so the two kinds of pages can follow each
 * other. Throughout, a true result means that more is to be measured; false means the review is
 * over, and `accepted` then tells whether the calibration was taken. The point list and the RMS
 * values are shared by reference along the whole path.
 */
#include "app/coordsys/calibration/CalibrationReview.h"

#include <algorithm>

#include "app/coordsys/calibration/CalibrationBaseMove.h"
#include "app/coordsys/calibration/CalibrationGnss.h"
#include "app/coordsys/calibration/CalibrationWorkflowState.h"
#include "app/coordsys/dialogs/CalibrationPtEditDlg.h"
#include "app/coordsys/dialogs/CalibrationReviewPages.h"
#include "app/coordsys/jobfiles/CalibrationJobFiles.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "platform/core/app/AppServices.h"

namespace {

// Items of the two menus, by their texts.
enum : unsigned {
  // These values are both the text ids of the items and the choices the pages return. Zero must
  // stay free, as it stands for no choice.
  kMoveBaseItem = 13,
  kRemoveWorstItem = 5168,
  kAcceptAnywayItem = 5169,
  kMeasureMoreOutItem = 5266,
  kKeepForLaterItem = 6114,
  kAcceptItem = 6134,
  kMeasureMoreItem = 6135,
  kEditPointsItem = 6808,
};

constexpr unsigned kResultsTitle = 5900;
constexpr unsigned kResultsPrompt = 5483;
constexpr unsigned kToleranceTitle = 5228;
constexpr unsigned kToleranceMenuTitle = 5230;
constexpr unsigned kTolerancePrompt = 5229;
constexpr unsigned kPointCountsText = 5809;
constexpr unsigned kConstantHeightText = 6812;
constexpr unsigned kPlaneNeedsPointsText = 6811;
constexpr unsigned kOutOfToleranceText = 5223;
constexpr unsigned kPointOutOfToleranceText = 6881;
constexpr unsigned kResultsRmsText = 5220;
constexpr unsigned kToleranceRmsText = 5224;
constexpr unsigned kScaleText = 6809;
constexpr unsigned kWorstHorizontalText = 5226;
constexpr unsigned kWorstVerticalText = 5225;
constexpr unsigned kSlopePerMilleText = 6898;
constexpr unsigned kSlopeFeetPerMileText = 6899;
constexpr unsigned kSlopesText = 6900;
constexpr unsigned kNoBaseMoveOutOfToleranceText = 15494;

constexpr int kRtkMode = 5;
constexpr int kRtkPreciseVerticalMode = 9;

CString Text(unsigned id) { return LoadResString(id); }

// Computes the list again (a failure keeps the RMS values) and writes the calibration report
// file; then the new result is reviewed.
bool ReviewAgain(const SiteCalibrationContext& context, CalibrationPointList& points, double& horizontalRms,
                 double& verticalRms, bool& exceeded, CalibrationPoint*& pointToRemeasure, bool& accepted,
                 bool compute) {
  // Skipped when the edit dialog has already delivered RMS values for the edited list.
  if (compute) ComputeSiteCalibration(context, points, horizontalRms, verticalRms);
  // Written before the review, so the file matches the current points whatever the operator then
  // decides.
  ExportCalibrationJob(TheCalibrationJobDocument(), points);
  return ReviewSiteCalibration(context, points, horizontalRms, verticalRms, exceeded, pointToRemeasure, accepted);
}

}  // namespace

// A slope is a plain ratio. For units 1 and 2 it is shown per mile and otherwise per thousand:
// 0.0001 becomes 0.528 or 0.1.
CString FormatCalibrationSlopes(double slopeNorth, double slopeEast) {
  const int unit = GetProjectDistanceUnits();
  const bool feet = unit == 1 || unit == 2;
  const double factor = feet ? 5280.0 : 1000.0;
  const CString format = Text(feet ? kSlopeFeetPerMileText : kSlopePerMilleText);
  CString north, east, text;
  north.Format(format.GetString(), slopeNorth * factor);
  east.Format(format.GetString(), slopeEast * factor);
  text.Format(Text(kSlopesText).GetString(), north.GetString(), east.GetString());
  return text;
}

CString CalibrationReviewSummaryText(const CalibrationReviewSummary& page, const SiteCalibrationContext& context,
                                     CalibrationPointList& points, double horizontalRms, double verticalRms,
                                     CalibrationPoint** worst) {
  // Cleared first, so that the caller gets null on every path that names no point.
  if (worst) *worst = nullptr;
  const int horizontalCount = CountIncludedHorizontalPoints(points);
  const int verticalCount = CountIncludedVerticalPoints(points);
  const int planePoints = gAllSites.Calibration.NumPtTiltPlane;
  const int mode = TheCalibrationGnss().GetCorrectionMode();

  CString text, part;
  text.Format(Text(kPointCountsText).GetString(), horizontalCount, verticalCount);
  bool slopes = false;
  if (mode == kRtkMode || mode == kRtkPreciseVerticalMode) {
    // The plane needs a minimum number of height points. With a setting of 4, three included
    // points give the notice that 4 are needed, and four give the slopes; a setting of 0 means a
    // constant height.
    if (planePoints == 0) {
      text += Text(kConstantHeightText);
    } else if (verticalCount < planePoints) {
      part.Format(Text(kPlaneNeedsPointsText).GetString(), planePoints);
      text += u" " + part;
    } else {
      text += u"\n";
      // Remembered here because the slopes are printed further down, after the RMS values and the
      // scale.
      slopes = true;
    }
  } else {
    text += Text(kConstantHeightText);
  }
  if (page.tolerancePage) text += Text(page.residualsFailed ? kPointOutOfToleranceText : kOutOfToleranceText);
  part.Format(Text(page.tolerancePage ? kToleranceRmsText : kResultsRmsText).GetString(),
              FormatDistance(horizontalRms, true).GetString(), FormatHeight(verticalRms, true).GetString());
  text += part;
  if (slopes) text += u"\n";
  part.Format(Text(kScaleText).GetString(), FormatNumber(GetCalibrationScale(), 9).GetString());
  text += u" " + part;
  if (slopes) {
    double north = 0.0, east = 0.0;
    // Slopes that cannot be had are shown as zero, whatever the failed call left in the variables.
    if (!GetCalibrationSlopes(north, east)) north = east = 0.0;
    text += FormatCalibrationSlopes(north, east);
  }
  if (page.tolerancePage) {
    text += u"\n";
    // When just a single residual fails, no point is proposed, so the menu has no item for
    // removing one.
    if (!page.residualsFailed) {
      CalibrationPoint* found = nullptr;
      unsigned foundText = 0;
      // A point is proposed only while one can be spared: with a minimum of 3, four included
      // points allow it and three do not. Horizontal comes first; the vertical test gets its turn
      // when the horizontal values are within tolerance or have no point to spare.
      if (page.horizontalExceeded && horizontalCount > context.minimumHorizontalPoints) {
        found = FindWorstHorizontalPoint(points, context);
        foundText = kWorstHorizontalText;
      } else if (page.verticalExceeded && verticalCount > context.minimumVerticalPoints) {
        found = FindWorstVerticalPoint(points, context);
        foundText = kWorstVerticalText;
      }
      if (found) {
        part.Format(Text(foundText).GetString(), found->name.GetString());
        text += part;
        if (worst) *worst = found;
      }
    }
  }
  return text;
}

bool EditCalibrationPoints(double& horizontalRms, double& verticalRms, CalibrationPointList& points) {
  // The dialog gets the list itself and not a copy. Without OK the RMS values stay as they were.
  CFSGPSCalibrationPtEditDlg dialog(&points);
  if (dialog.DoModal() != IDOK) return false;
  horizontalRms = dialog.GetResult(1);
  verticalRms = dialog.GetResult(2);
  return true;
}

bool ReviewSiteCalibration(const SiteCalibrationContext& context, CalibrationPointList& points, double& horizontalRms,
                           double& verticalRms, bool& exceeded, CalibrationPoint*& pointToRemeasure, bool& accepted) {
  pointToRemeasure = nullptr;
  bool horizontalExceeded = false, verticalExceeded = false;
  const bool outOfTolerance = ExceedsCalibrationTolerance(horizontalRms, verticalRms, horizontalExceeded, verticalExceeded);
  // The RMS values can pass while one point's residual is too large, so both tests must pass for
  // the results pages.
  const bool residualsPass = CheckCalibrationResiduals(points);
  if (!outOfTolerance && residualsPass) {
    exceeded = false;
    return ShowCalibrationResults(context, points, horizontalRms, verticalRms, exceeded, pointToRemeasure, accepted);
  }
  exceeded = true;
  bool horizontalOver = false, verticalOver = false;
  // These flags mark the coarse limit, beyond which the result can no longer be accepted. They are
  // separate from the tolerance flags, which select the worst point.
  ExceedsCoarseResidualLimit(horizontalRms, verticalRms, horizontalOver, verticalOver);
  // Set only when the RMS values are within tolerance, so the page blames a single point just in
  // that case.
  const bool residualsFailed = !outOfTolerance && !residualsPass;
  return ShowCalibrationTolerancePage(horizontalExceeded, verticalExceeded, horizontalOver, verticalOver,
                                      residualsFailed, context, points, horizontalRms, verticalRms, exceeded,
                                      pointToRemeasure, accepted);
}

bool ShowCalibrationResults(const SiteCalibrationContext& context, CalibrationPointList& points, double& horizontalRms,
                            double& verticalRms, bool& exceeded, CalibrationPoint*& pointToRemeasure, bool& accepted) {
  // The counts and texts are built anew on each pass. The loop repeats when no choice was made or
  // the operator backed out of the base move.
  for (;;) {
    const int horizontalCount = CountIncludedHorizontalPoints(points);
    const int verticalCount = CountIncludedVerticalPoints(points);
    CalibrationReviewPages pages;
    pages.summaryTitleId = kResultsTitle;
    pages.summary = CalibrationReviewSummaryText(CalibrationReviewSummary{}, context, points, horizontalRms,
                                                 verticalRms, nullptr);
    pages.menuTitleId = kResultsTitle;
    pages.promptId = kResultsPrompt;
    pages.items = {{kMeasureMoreItem, true},
                   {kAcceptItem, horizontalCount >= 1 && verticalCount >= 1},
                   {kEditPointsItem, true},
                   {kKeepForLaterItem, true}};
    if (TheCalibrationGnss().GetCorrectionMode() == kRtkMode) pages.items.push_back({kMoveBaseItem, true});

    switch (ShowCalibrationReviewPages(pages, false)) {
      case kMeasureMoreItem: return true;
      case kAcceptItem: accepted = true; return false;
      case kEditPointsItem: {
        // After OK the dialog's own RMS values stand. After a cancel the calibration is computed
        // again before it is reviewed.
        const bool edited = EditCalibrationPoints(horizontalRms, verticalRms, points);
        return ReviewAgain(context, points, horizontalRms, verticalRms, exceeded, pointToRemeasure, accepted, !edited);
      }
      case kKeepForLaterItem: accepted = false; return false;
      case kMoveBaseItem: {
        CalibrationWorkflowState state;
        if (RunCalibrationBaseMove(state)) return true;
        // The stop flag separates the two failures: set, the operator backed out and nothing is
        // lost; clear, a step failed, and the review ends with the calibration not accepted.
        if (state.stop) continue;  // the operator backed out: the pages again
        accepted = false;
        return false;
      }
      default: continue;  // no choice made: the pages again
    }
  }
}

bool ShowCalibrationTolerancePage(bool horizontalExceeded, bool verticalExceeded, bool horizontalOver,
                                  bool verticalOver, bool residualsFailed, const SiteCalibrationContext& context,
                                  CalibrationPointList& points, double& horizontalRms, double& verticalRms,
                                  bool& exceeded, CalibrationPoint*& pointToRemeasure, bool& accepted) {
  // Both flags outlive a pass of the loop, so after the notice about the base move the pages open
  // on the menu.
  bool moveBaseChosen = false;
  bool startOnMenu = false;
  for (;;) {
    const int horizontalCount = CountIncludedHorizontalPoints(points);
    const int verticalCount = CountIncludedVerticalPoints(points);
    CalibrationReviewSummary page;
    page.tolerancePage = true;
    page.residualsFailed = residualsFailed;
    page.horizontalExceeded = horizontalExceeded;
    page.verticalExceeded = verticalExceeded;
    CalibrationPoint* worst = nullptr;
    CalibrationReviewPages pages;
    pages.summaryTitleId = kToleranceTitle;
    pages.summary = CalibrationReviewSummaryText(page, context, points, horizontalRms, verticalRms, &worst);
    pages.menuTitleId = kToleranceMenuTitle;
    pages.promptId = kTolerancePrompt;
    pages.menuCancel = true;
    pages.items.push_back({kMeasureMoreOutItem, true});
    // Tied to the summary text: the item appears exactly when that text names a point, so `worst`
    // is not null where the item is handled.
    if (worst) pages.items.push_back({kRemoveWorstItem, true});
    pages.items.push_back({kEditPointsItem, true});
    // Accepting in spite of the tolerance needs both RMS values within the coarse limit and at
    // least one included point for each of the horizontal and vertical parts.
    pages.items.push_back(
        {kAcceptAnywayItem, !horizontalOver && !verticalOver && horizontalCount >= 1 && verticalCount >= 1});
    pages.items.push_back({kKeepForLaterItem, true});
    if (TheCalibrationGnss().GetCorrectionMode() == kRtkMode) pages.items.push_back({kMoveBaseItem, true});

    unsigned choice = ShowCalibrationReviewPages(pages, startOnMenu);
    // Leaving without a choice counts as measuring more, or as the base move once that has been
    // chosen.
    if (choice == 0) choice = moveBaseChosen ? kMoveBaseItem : kMeasureMoreOutItem;
    switch (choice) {
      case kMeasureMoreOutItem: return true;
      case kRemoveWorstItem: {
        // The list holds plain pointers and owns the points. The entry must leave the list before
        // the point is deleted, or the new computation would read freed memory.
        const auto found = std::find(points.begin(), points.end(), worst);
        if (found != points.end()) points.erase(found);
        delete worst;
        return ReviewAgain(context, points, horizontalRms, verticalRms, exceeded, pointToRemeasure, accepted, true);
      }
      case kEditPointsItem:
        // The dialog's result is not used here: the calibration is computed again after OK and
        // after a cancel, unlike on the results pages.
        EditCalibrationPoints(horizontalRms, verticalRms, points);
        return ReviewAgain(context, points, horizontalRms, verticalRms, exceeded, pointToRemeasure, accepted, true);
      case kAcceptAnywayItem:
        // Cleared so that the caller sees an accepted calibration and no longer one out of
        // tolerance.
        exceeded = false;
        accepted = true;
        return false;
      case kKeepForLaterItem: accepted = false; return false;
      case kMoveBaseItem:
        // The item is offered in RTK mode but answered with a notice, since the base cannot be
        // moved while the result is out of tolerance.
        ShowMessageById(static_cast<int>(kNoBaseMoveOutOfToleranceText));
        moveBaseChosen = true;
        startOnMenu = true;
        continue;
      default: return true;
    }
  }
}
