#pragma once
// CHdwLocalizer: the site calibration solver. On a private copy of the site's record ("Localizer
// Record" in a zone group "HDW Localizations") with a transformer of its own, it fits the
// horizontal adjustment (one point: a shift; more: a four-parameter similarity about the
// centroids, the scale held at 1 unless the correction mode is 5 and "FixedScale" is off) and the
// vertical adjustment (a constant, or an inclined plane in modes 5 and 9 with at least
// "NumPtTiltPlane" points), and the residuals of its points.
//
// The fits work in the site's ground grid (the transformer's kinds 8 and 9 with the site's
// ground set-up); every origin passes through the ground shift G on the way into the record.
// The inclined plane is pivoted at G's inverse of its stored origin, where the transformer
// evaluates it, so a calibration fitted on a site with a ground set-up reproduces its points.

#include <vector>

#include "app/coordsys/description/ProjectionDescription.h"
#include "app/coordsys/engine/ProjectionTransformer.h"
#include "app/coordsys/records/CorvaneProjectionRecord.h"
#include "app/foundation/settings/SiteLists.h"

struct ProjectionGroundSetup;

// Solver error codes.
enum LocalizerError : int {
  kLocalizerNoHorizontalPoint = 18,
  kLocalizerSingularPlane = 20,
  kLocalizerConversion = 21,
};

class CHdwLocalizer {
 public:
  CHdwLocalizer();
  virtual ~CHdwLocalizer();
  CHdwLocalizer(const CHdwLocalizer&) = delete;
  CHdwLocalizer& operator=(const CHdwLocalizer&) = delete;

  // Both results null, transformer and record released, no ground set-up.
  void Reset();
  void ResetHorizontal();
  void ResetVertical();

  // Takes a copy of the site's record (adjustments cleared, ground set-up back to its defaults),
  // stores `ground`, loads the transformer and finds the project location on the grid. False
  // when the copy or the transformer cannot be made.
  bool SetUp(marvek::csdb::IDatabaseRecord* siteRecord, const ProjectionGroundSetup& ground);
  // Without `present` the offsets become 0, the scale 1 and the location null; the flag is kept.
  void SetGroundSetup(bool present, double latitude, double longitude, double height, double northOffset,
                      double eastOffset, double scale, bool groundFlag);

  // The points, owned by the solver.
  std::vector<CalibrationPoint>& Points() { return m_points; }
  const std::vector<CalibrationPoint>& Points() const { return m_points; }

  bool ComputeHorizontalAdjustment();
  bool ComputeVerticalAdjustment();
  // sqrt(sum dn^2 / n + sum de^2 / n) over the points with both residuals; 0 without any.
  double GetHorizontalRms() const;
  // The root mean square of the vertical residuals; null without any.
  double GetVerticalRms() const;
  int CountHorizontalPoints() const;
  int CountVerticalPoints() const;

  // Results: origin north, origin east, translation north, translation east, rotation, scale;
  // and origin north, origin east, slope north, slope east, constant. Null until fitted.
  const double* GetHorizontalAdjustment() const { return m_horizontal; }
  const double* GetVerticalAdjustment() const { return m_vertical; }
  double GetHorizontalOriginNorth() const { return m_horizontal[0]; }
  double GetHorizontalOriginEast() const { return m_horizontal[1]; }
  double GetVerticalOriginNorth() const { return m_vertical[0]; }
  double GetVerticalOriginEast() const { return m_vertical[1]; }
  bool IsScaleFixed() const { return m_scaleFixed; }
  const GroundShift& GetGroundShift() const { return m_shift; }
  int GetLastError() const { return m_lastError; }

 private:
  bool Reload();
  bool PrepareHorizontal();
  bool ApplyHorizontal();
  bool PrepareVertical();
  bool ApplyVertical();
  bool Convert(long toKind, const CalibrationPoint& point, double& north, double& east, double& height) const;
  bool FitHorizontal(int count);
  // 0, or the error code of the failure.
  int FitVertical(int count, bool inclined);

  bool m_scaleFixed = false;
  std::vector<CalibrationPoint> m_points;
  double m_horizontal[6];
  double m_vertical[5];
  bool m_groundFlag = false;
  double m_location[3];
  GroundShift m_shift;  // offsets, false values, the location on the grid and the scale
  CProjectionTransformer m_transformer;
  CCorvaneProjectionRecord m_record;
  int m_lastError = 0;
};
