/*
 * Computes the site calibration from a list of points, stores it in the site projection and judges
 * the result. ComputeSiteCalibration is the centre: it makes a projection if the site has none,
 * runs a CHdwLocalizer on a copy of the active record, stores the fit and writes the residuals
 * back into the caller's points. Storing is part of computing, so trial runs change the projection
 * too, and the search for the worst point ends by computing with the full list again. The scale
 * and slope queries read the projection, not the solver, and so reflect the last stored
 * computation.
 */
#include "app/coordsys/calibration/SiteCalibration.h"

#include <atomic>
#include <cmath>

#include "app/coordsys/calibration/CalibrationGnss.h"
#include "app/coordsys/calibration/Localizer.h"
#include "app/coordsys/engine/GeoidFolder.h"
#include "app/coordsys/engine/HdwProjection.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/shell/services/ToleranceClass.h"
#include "common/values/NullValue.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/core/app/AppServices.h"

using marvek::com::ComPtr;

namespace {

constexpr int kRtk = 5;
constexpr double kCoarseResidualLimit = 0.15;

bool IsSet(double value) { return IsValidValue(value); }

SiteCalibrationContext gContext;
CalibrationSite gDocumentSite;
// Null stands for gDocumentSite; the installed site is not owned and has to outlive its use here.
std::atomic<CalibrationSite*> gSite_{nullptr};

// A point takes part only when it is switched on as a whole and for the kind asked for. The solver
// looks at the second flag alone, which works because switched-off points are not handed to it.
bool Included(const CalibrationPoint* p, bool horizontal) {
  return p->usePoint && (horizontal ? p->useHoriz : p->useVert);
}

}  // namespace

SiteCalibrationContext& TheSiteCalibrationContext() { return gContext; }

void InitSiteCalibrationContext() { gContext = SiteCalibrationContext(); }

CHdwProjection* CalibrationSite::Projection() { return GetSiteProjection(); }

bool CalibrationSite::HasProjection() {
  CFSDocument* document = GetDocument();
  return document && document->HasProjection();
}

CString CalibrationSite::SiteName() {
  CFSDocument* document = GetDocument();
  return document ? document->GetSiteName() : CString();
}

CalibrationSite& TheCalibrationSite() {
  CalibrationSite* site = gSite_.load();
  return site ? *site : gDocumentSite;
}

void SetCalibrationSite(CalibrationSite* site) { gSite_.store(site); }

// ---- types and tolerances ------------------------------------------------------------------------------

int CalibrationTypeOfMode(int mode) {
  return ToleranceClassOfCorrectionMode(mode);
}

int GetCalibrationType() { return CalibrationTypeOfMode(TheCalibrationGnss().GetCorrectionMode()); }

CalibrationTolerancePair DefaultGnssTolerances(int type) {
  switch (type) {
    case 1: return {0.025, 0.025};
    case 2: return {0.1, 0.1};
    case 5:
    case 7:
    // A null vertical tolerance means that heights are not tested; Exceeds and
    // CheckCalibrationResiduals both skip the comparison.
    case 8:
    case 9: return {1.0, kNullValue};
    case 10: return {5.0, kNullValue};
    default: return {0.3, 0.5};
  }
}

CalibrationTolerancePair GetCalibrationTolerances() {
  // RTK limits come from the settings shared by all sites, the limits of other modes from the
  // site's own settings.
  if (TheCalibrationGnss().GetCorrectionMode() == kRtk)
    return {gAllSites.Calibration.HorzTolerance, gAllSites.Calibration.VertTolerance};
  return {gSite.Calibration.LocGpsHorzTolerance, gSite.Calibration.LocGpsVertTolerance};
}

// ---- computation --------------------------------------------------------------------------------------

int CountIncludedHorizontalPoints(const CalibrationPointList& points) {
  int n = 0;
  for (const CalibrationPoint* p : points) n += Included(p, true) ? 1 : 0;
  return n;
}

int CountIncludedVerticalPoints(const CalibrationPointList& points) {
  int n = 0;
  for (const CalibrationPoint* p : points) n += Included(p, false) ? 1 : 0;
  return n;
}

void CopyCalibrationPoint(CalibrationPoint& destination, const CalibrationPoint& source) { destination = source; }

// On failure the two RMS values keep what the caller put in, but the projection may already have
// been created or changed. Residuals are written only after the fit has been stored.
bool ComputeSiteCalibration(const SiteCalibrationContext& context, CalibrationPointList& points,
                            double& horizontalRms, double& verticalRms) {
  marvek::CWaitCursor wait;
  CalibrationSite& site = TheCalibrationSite();
  CHdwProjection* projection = site.Projection();
  if (!projection) return false;
  // This name is used only when a projection has to be created: the base point's name, else the
  // base's, else the site's.
  CString name = gSite.BaseStation.PointName;
  if (name.IsEmpty()) name = gSite.BaseStation.Name;
  if (name.IsEmpty()) name = site.SiteName();
  // The first horizontally included point in list order anchors a new projection, so the order of
  // the list matters on a site without one.
  const CalibrationPoint* reference = nullptr;
  for (const CalibrationPoint* p : points)
    if (Included(p, true)) {
      reference = p;
      break;
    }
  projection->SetSide(1);
  projection->SetGeoDataFolder(GetGeoidFolder());
  if (!site.HasProjection()) {
    // No coordinate system yet: one at the reference point; without one nothing is made.
    if (!reference) return false;
    const int direction = gSite.Units.GridDirection;
    const bool southAzimuth = gSite.Units.Azimuth == 1;
    // Setting 1 turns neither axis, 2 turns both, 3 only the eastings and 4 only the northings;
    // the last two are the cases in which the solver reverses its rotation.
    const bool northingsSouth = direction == 2 || (direction != 1 && direction != 3);
    const bool eastingsWest = direction == 2 || direction == 3;
    if (!projection->CreateProjectionLocalisation(reference->latitude, reference->longitude, reference->height,
                                                  reference->northing, reference->easting, southAzimuth,
                                                  northingsSouth, eastingsWest, name, 0, context.geoidModelName,
                                                  context.geoidFileName))
      return false;
  }
  // The solver works on its own copy of the record, so the site's record is unchanged until
  // StoreSiteCalibration runs. The inner block lets go of the record pointer once that copy
  // exists.
  CHdwLocalizer localizer;
  {
    auto record = ComPtr<marvek::csdb::IDatabaseRecord>::Attach(projection->GetActiveRecord());
    if (!projection->SetUpSolver(record.Get(), localizer)) return false;
  }
  for (const CalibrationPoint* p : points) {
    // Keeps the solver's list in the order of the included points, which the write-back of the
    // residuals depends on.
    if (!p->usePoint) continue;
    CalibrationPoint copy;
    CopyCalibrationPoint(copy, *p);
    localizer.Points().push_back(copy);
  }
  // A kind without points is skipped and not treated as an error; StoreSiteCalibration then clears
  // that adjustment in the projection.
  if (CountIncludedHorizontalPoints(points) >= 1 && !localizer.ComputeHorizontalAdjustment()) return false;
  if (CountIncludedVerticalPoints(points) >= 1 && !localizer.ComputeVerticalAdjustment()) return false;
  if (!StoreSiteCalibration(localizer)) return false;
  horizontalRms = localizer.GetHorizontalRms();
  verticalRms = localizer.GetVerticalRms();
  // Walks both lists in step, passing over the points that were not copied. Matching by position
  // keeps two points of the same name apart; the name is only a check before the residuals are
  // taken.
  auto solved = localizer.Points().begin();
  for (CalibrationPoint* p : points) {
    if (!p->usePoint) continue;
    if (solved == localizer.Points().end()) break;
    if (p->name.CompareNoCase(solved->name) == 0)
      for (int i = 0; i < 3; ++i) p->residuals[i] = solved->residuals[i];
    ++solved;
  }
  return true;
}

bool ComputeSinglePointCalibration(const SiteCalibrationContext& context, CalibrationPoint& point) {
  // The list holds the address of the caller's point, so residuals land in it. The RMS values are
  // dropped because one point yields no residuals to average.
  CalibrationPointList one{&point};
  double horizontal = kNullValue, vertical = kNullValue;
  return ComputeSiteCalibration(context, one, horizontal, vertical);
}

// Uses &= throughout, so a failed step does not stop the later ones, yet still makes the result
// false. Adjustments, number and group go in before the save, and the transformer is loaded last
// so that it picks up the new record.
bool StoreSiteCalibration(CHdwLocalizer& localizer) {
  CalibrationSite& site = TheCalibrationSite();
  CHdwProjection* projection = site.Projection();
  if (!projection) return false;
  bool stored = true;
  const double* h = localizer.GetHorizontalAdjustment();
  // The solver's results are null for a kind without points, so the count decides between writing
  // and clearing.
  stored &= localizer.CountHorizontalPoints() > 0 ? projection->SetHorizontalAdjustment(h[0], h[1], h[2], h[3], h[4], h[5])
                                                  : projection->ClearHorizontalAdjustment();
  const double* v = localizer.GetVerticalAdjustment();
  stored &= localizer.CountVerticalPoints() > 0 ? projection->SetVerticalAdjustment(v[0], v[1], v[4], v[2], v[3])
                                                : projection->ClearVerticalAdjustment();
  const int type = GetCalibrationType();
  projection->SetRecordNumber(static_cast<unsigned>(type));
  site.SetCalibrationType(type);
  CString group;
  // The calibration type becomes part of the group name: type 2 is saved under "Marvek
  // Localizations (2)".
  group.Format(u"Marvek Localizations (%d)", type);
  stored &= projection->SaveActiveRecord(u"Marvek Record", group);
  stored &= projection->LoadTransformer();
  return stored;
}

// ---- tolerance tests ----------------------------------------------------------------------------------

namespace {

bool Exceeds(double horizontalRms, double verticalRms, double horizontalLimit, double verticalLimit,
             bool& horizontalOver, bool& verticalOver) {
  // A value equal to its limit passes. The solver reports 0, not null, when there are no
  // horizontal residuals, while a null vertical RMS has to be skipped explicitly.
  horizontalOver = horizontalRms > horizontalLimit;
  verticalOver = IsSet(verticalRms) && IsSet(verticalLimit) && verticalRms > verticalLimit;
  return horizontalOver || verticalOver;
}

}  // namespace

bool ExceedsCalibrationTolerance(double horizontalRms, double verticalRms, bool& horizontalExceeded,
                                 bool& verticalExceeded) {
  const CalibrationTolerancePair tolerance = GetCalibrationTolerances();
  return Exceeds(horizontalRms, verticalRms, tolerance.horizontal, tolerance.vertical, horizontalExceeded,
                 verticalExceeded);
}

bool ExceedsCoarseResidualLimit(double horizontalRms, double verticalRms, bool& horizontalOver, bool& verticalOver) {
  // The same limit of 0.15 applies to both values whatever the correction mode, unlike the
  // tolerances above.
  return Exceeds(horizontalRms, verticalRms, kCoarseResidualLimit, kCoarseResidualLimit, horizontalOver,
                 verticalOver);
}

// Tests points one by one, so a single bad point fails even when the RMS over the list is within
// tolerance.
bool CheckCalibrationResiduals(const CalibrationPointList& points) {
  const CalibrationTolerancePair tolerance = GetCalibrationTolerances();
  for (const CalibrationPoint* p : points) {
    if (!p->usePoint) continue;
    if (p->useVert && IsSet(tolerance.vertical) && IsSet(p->residuals[2]) &&
        std::fabs(p->residuals[2]) > tolerance.vertical)
      return false;
    if (p->useHoriz) {
      // Missing horizontal residuals count as a failure, whereas a missing vertical one is passed
      // over. A calibration on one horizontal point therefore returns false here.
      if (!IsSet(p->residuals[0]) || !IsSet(p->residuals[1])) return false;
      // Tests the length of the horizontal error, not its parts: 0.02 north and 0.02 east make
      // 0.028, which fails a limit of 0.025.
      if (std::hypot(p->residuals[0], p->residuals[1]) > tolerance.horizontal) return false;
    }
  }
  return true;
}

// ---- worst points -------------------------------------------------------------------------------------

namespace {

// Leaves out one included point at a time and computes the rest; the point whose absence gives the
// lowest RMS is the worst. Trials of 0.040, 0.012 and 0.035 therefore name the second point. The
// cost is one full computation and store per included point, plus a final one.
CalibrationPoint* FindWorstPoint(CalibrationPointList& points, const SiteCalibrationContext& context,
                                 bool horizontal) {
  // Stays the answer when no trial succeeds; an empty list gives null.
  CalibrationPoint* answer = points.empty() ? nullptr : points.front();
  double best = kNullValue;
  bool haveBest = false;
  for (std::size_t i = 0; i < points.size(); ++i) {
    CalibrationPoint* point = points[i];
    if (!Included(point, horizontal)) continue;
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
    double horizontalRms = kNullValue, verticalRms = kNullValue;
    // A trial whose computation fails has no RMS value to compare and is passed over.
    if (ComputeSiteCalibration(context, points, horizontalRms, verticalRms)) {
      const double value = horizontal ? horizontalRms : verticalRms;
      if (!haveBest || !IsSet(best) || !IsSet(value) || value < best) {
        best = value;
        haveBest = true;
        answer = point;
      }
    }
    // Goes back to the same index even after a failed trial, so the caller's order is kept and the
    // loop index stays valid.
    points.insert(points.begin() + static_cast<std::ptrdiff_t>(i), point);
  }
  double horizontalRms = kNullValue, verticalRms = kNullValue;
  // The last trial left its result in the projection and its residuals in the points; this run
  // replaces them with those of the full list.
  ComputeSiteCalibration(context, points, horizontalRms, verticalRms);
  return answer;
}

}  // namespace

CalibrationPoint* FindWorstHorizontalPoint(CalibrationPointList& points, const SiteCalibrationContext& context) {
  return FindWorstPoint(points, context, true);
}

CalibrationPoint* FindWorstVerticalPoint(CalibrationPointList& points, const SiteCalibrationContext& context) {
  return FindWorstPoint(points, context, false);
}

// ---- the stored result ----------------------------------------------------------------------------------

bool IsCalibrationScalePlausible() {
  // Outside RTK the solver holds the scale at 1, so there is nothing to judge.
  if (TheCalibrationGnss().GetCorrectionMode() != kRtk) return true;
  CHdwProjection* projection = TheCalibrationSite().Projection();
  if (!projection) return true;
  double v[6] = {kNullValue, kNullValue, kNullValue, kNullValue, kNullValue, kNullValue};
  if (!projection->GetHorizontalAdjustment(v[0], v[1], v[2], v[3], v[4], v[5]) || !IsSet(v[5])) return true;
  // Allows one percent either way: 1.008 passes and 1.012 does not. A projection without a stored
  // scale has passed above.
  return std::fabs(v[5] - 1) <= 0.01;
}

double GetCalibrationScale() {
  CHdwProjection* projection = TheCalibrationSite().Projection();
  if (!projection) return 1;
  double v[6] = {kNullValue, kNullValue, kNullValue, kNullValue, kNullValue, kNullValue};
  // Returns the neutral factor 1 when no horizontal adjustment is stored, so callers get no null
  // value.
  if (!projection->GetHorizontalAdjustment(v[0], v[1], v[2], v[3], v[4], v[5]) || !IsSet(v[5])) return 1;
  return v[5];
}

// Both outputs are left untouched when it returns false. A constant height adjustment still
// returns true, with the slopes stored as 0.
bool GetCalibrationSlopes(double& slopeNorth, double& slopeEast) {
  CHdwProjection* projection = TheCalibrationSite().Projection();
  if (!projection) return false;
  double v[5] = {kNullValue, kNullValue, kNullValue, kNullValue, kNullValue};
  if (!projection->GetVerticalAdjustment(v[0], v[1], v[2], v[3], v[4]) || !IsSet(v[0])) return false;
  // The projection keeps the constant at index 2 and the slopes at 3 and 4, the order in which
  // StoreSiteCalibration wrote them and not that of the solver's array.
  slopeNorth = v[3];
  slopeEast = v[4];
  return true;
}
