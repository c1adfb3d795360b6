#pragma once
// The station set-up computations: the shots of a set-up on known points (CResectionShot), their
// orientation and residual statistics (CTsSetupHelper), a set-up on a known station
// (CBackSightHelper) and a resection that finds the station by least squares (CResectionHelper).
//
// Coordinates are east (x), north (y), elevation (z) in metres; directions are math angles
// (radians counter-clockwise from east); null is -9.99e27. The shots are kept in ascending order
// of observed direction. Helpers are shared by the wizard pages (reference counted).

#include <vector>

#include "app/coordsys/dialogs/TsCalibrationSetup.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "common/values/RefCount.h"
#include "platform/core/CString.h"

struct CResectionShot {
  CString name, code;
  CLocation point{kNullValue, kNullValue, kNullValue};     // known
  CLocation computed{kNullValue, kNullValue, kNullValue};  // from the station and the shot
  double targetHeight = kNullValue;
  double observedDirection = kNullValue;  // AzimuthToDisplay(pi/2 - reduced horizontal angle)
  bool hasDistance = false;
  double horizontalDistance = kNullValue, verticalDistance = kNullValue;  // measured
  double computedDistance = kNullValue, computedHeightDifference = kNullValue, computedDirection = kNullValue;
  double circleReading = kNullValue;
  bool anglesOnly = false;
  bool use = true, useHorizontal = true, useElevation = true;
  std::vector<TSOBSERVATION> repeats;
  TSOBSERVATION observation;
  SYSTEMTIME time{};
  DWORD flags = 0;

  bool IsHeightMark() const { return !point.IsValid() && IsValidValue(point.z); }
};

// The resection's normal equations (2 x 2) and right-hand sides, which solving replaces by the
// increments.
struct CResectionNormals {
  double Nxx = 0, Nxy = 0, Nyy = 0, Ux = 0, Uy = 0;
  double tolerance = 1e-6;
};

// The difference of two consecutive directions' misclosure, reduced into (-pi, pi]: computed
// azimuth difference minus observed one, each first reduced to [0, 2 pi).
double AngleMisclosure(double computedFirst, double computedSecond, double observedFirst, double observedSecond);

// The standard deviation (radians) of the direction row of two neighbouring shots at these
// computed distances (metres): 15 seconds of arc when both are at least 121.92 m, else the angle
// of 1 cm at the shorter one.
double ResectionDirectionSigma(double firstDistance, double secondDistance);

namespace marvek::sitedata {
struct ResectionReport;
}
class CTsSetupHelper;

// The set-up's work report entry takes its residuals as the set-up report showed them (angle,
// horizontal distance, height) and the station's residuals: the largest east, north and elevation
// residuals of a set-up on a known point, their root mean squares for a resection.
void AddSetupResults(marvek::sitedata::ResectionReport& report, CTsSetupHelper& helper, bool resection,
                     const double (&residuals)[3]);

class CTsSetupHelper : public ZtRefCount {
 public:
  explicit CTsSetupHelper(bool resection);
  ~CTsSetupHelper() override;

  virtual void GetResidualMaxima(double& orientation, double& horizontalDistance, double& height);
  virtual void GetResidualSummary(double& meanOrientation, double& rmsHorizontalDistance, double& rmsHeight);
  virtual void GetCoordinateRms(double& east, double& north, double& elevation);
  virtual void GetCoordinateMaxima(double& east, double& north, double& elevation);
  virtual bool GetShotResiduals(const CString& name, double& orientation, double& horizontalDistance, double& height);
  virtual bool GetShotCoordinateResiduals(const CString& name, double& east, double& north, double& elevation);
  virtual void GetStation(CLocation& station) = 0;
  virtual void SetStation(const CLocation& station) = 0;
  virtual bool ComputeStation() = 0;
  virtual bool HasEnoughShots() = 0;

  // ---- the shots ----
  void AddShot(const CString& name, const CString& code, const CLocation& point, const TSOBSERVATION& observation,
               double targetHeight);
  void AddShotWithRepeats(const CString& name, const CString& code, const CLocation& point,
                          const std::vector<TSOBSERVATION>& repeats, double targetHeight,
                          const TSOBSERVATION& observation);
  void RemoveShotByName(const CString& name);
  void RemoveLastShot();
  bool SetShotUse(const CString& name, bool use, bool horizontal, bool elevation);
  bool IsShotUsed(int i) const;
  bool IsShotUsedForHorizontal(int i) const;
  bool IsShotUsedForElevation(int i) const;
  CString GetShotName(int i) const;
  int ShotCount() const { return static_cast<int>(m_shots.size()); }
  const CResectionShot* Shot(int i) const;
  int CountUsedShots() const;
  bool IsShotElevationOnly(int i) const;
  bool IsShotPlanOnly(int i) const;
  void GetUsedShotNames(std::vector<CString>& names) const;
  void GetUsedShotPoints(std::vector<CLocation>& points) const;
  bool IsPointUsed(const CLocation& point) const;
  void GetOrientationReference(CLocation& point, double& circleReading, CString& name) const;
  const CResectionShot* FindOrientationShot() const;
  // Stores both; clears both when the name is empty or the correction null.
  void SetOrientationReference(double correction, const CString& name);
  bool SelectOrientationReference(int& index);
  double OrientationCorrection() const { return m_orientationCorrection; }
  const CString& OrientationReferenceName() const { return m_referenceName; }
  void SetInstrumentHeight(double height) { m_instrumentHeight = height; }
  double InstrumentHeight() const { return m_instrumentHeight; }
  bool IsResection() const { return m_resection; }

  // Takes the orientation from the used shot whose orientation puts the known points nearest to
  // where the shots put them (needs two shots).
  void ChooseOrientationReference();
  bool ComputeOrientationResults();
  bool ComputeCoordinateResults();

 protected:
  // Per shot, or every shot with index -1; false without the station's plan position.
  bool ComputeShotDirections(int index);
  bool ComputeShotDistances(int index);
  void ComputeShotPositions(int index);
  double GetShotOrientationCorrection(const CResectionShot& shot) const;
  CLocation ComputeShotPosition(const CResectionShot& shot) const;
  double HorizontalDistanceResidual(const CResectionShot& shot) const;
  double HeightResidual(const CResectionShot& shot) const;
  double OrientationResidual(const CResectionShot& shot) const;
  // The station as the computations see it.
  virtual CLocation StationForComputations() const = 0;

  std::vector<CResectionShot> m_shots;

 private:
  double m_rmsHorizontalDistance = kNullValue, m_rmsHeight = kNullValue;
  double m_meanOrientation = 0;
  double m_rmsEast = kNullValue, m_rmsNorth = kNullValue, m_rmsElevation = kNullValue;
  double m_maxHorizontalDistance = kNullValue, m_maxHeight = kNullValue, m_maxOrientation = 0;
  double m_maxEast = kNullValue, m_maxNorth = kNullValue, m_maxElevation = kNullValue;
  int m_lastAdded = -1;
  CString m_referenceName;
  double m_orientationCorrection = kNullValue;
  double m_instrumentHeight = kNullValue;
  bool m_resection;
};

// A set-up on a known station: the wizard sets the station.
class CBackSightHelper : public CTsSetupHelper {
 public:
  CBackSightHelper() : CTsSetupHelper(false) {}
  void GetStation(CLocation& station) override { station = m_station; }
  void SetStation(const CLocation& station) override { m_station = station; }
  bool ComputeStation() override { return true; }
  bool HasEnoughShots() override { return true; }

 protected:
  CLocation StationForComputations() const override { return m_station; }

 private:
  CLocation m_station{kNullValue, kNullValue, kNullValue};
};

// A resection: the station from the shots.
class CResectionHelper : public CTsSetupHelper {
 public:
  CResectionHelper() : CTsSetupHelper(true) {}
  void GetStation(CLocation& station) override { station = m_station; }
  void SetStation(const CLocation& station) override { m_station = station; }
  // The station elevation estimated, its plan position approximated from two distances and then
  // adjusted by least squares; true once approximated.
  bool ComputeStation() override;
  // More than one used shot on a point with a plan position.
  bool HasEnoughShots() override;

  double EstimateStationElevation() const;
  bool ApproximateStation();
  // The iterations of the adjustment it ran (the last ComputeStation).
  int Iterations() const { return m_iterations; }

 protected:
  CLocation StationForComputations() const override { return m_station; }

 private:
  bool IntersectTwoDistances(const CResectionShot& first, const CResectionShot& second);
  void AdjustStation();
  void BuildResectionNormals(CResectionNormals& normals) const;
  static bool SolveResectionNormals(CResectionNormals& normals);

  CLocation m_station{kNullValue, kNullValue, kNullValue};
  int m_iterations = 0;
};

// A set-up helper as the calibration point list sees it (app/coordsys/dialogs/TsCalibrationSetup.h):
// the list's questions answered by the helper's operations of the same place.
class CTsSetupCalibration : public TsCalibrationSetup {
 public:
  explicit CTsSetupCalibration(CTsSetupHelper* helper) : m_helper(helper) {}

  int ObservationCount() const override { return m_helper->ShotCount(); }
  CString ReferenceName() const override { return m_helper->OrientationReferenceName(); }
  void SetReference(double value, const CString& name) override { m_helper->SetOrientationReference(value, name); }
  bool HasEnoughObservations() override { return m_helper->HasEnoughShots(); }
  bool ComputeStation() override { return m_helper->ComputeStation(); }
  CLocation GetStationPosition() const override;
  void SetStationPosition(const CLocation& position) override { m_helper->SetStation(position); }
  void ComputeHorizontal() override { m_helper->ComputeOrientationResults(); }
  void ComputeVertical() override { m_helper->ComputeCoordinateResults(); }
  // Combined: the largest residuals; separate: mean orientation and the RMS values; further: the
  // coordinate RMS values and the largest coordinate residuals.
  void GetSeparateResults(double values[3]) override;
  void GetSeparateFurtherResults(double values[3]) override;
  void GetCombinedResults(double values[3]) override;
  void GetCombinedFurtherResults(double values[3]) override;
  bool GetObservationResiduals(const CString& name, double& angle, double& distance, double& height) override {
    return m_helper->GetShotResiduals(name, angle, distance, height);
  }
  bool GetObservationFurtherResiduals(const CString& name, double values[3]) override {
    return m_helper->GetShotCoordinateResiduals(name, values[0], values[1], values[2]);
  }
  bool SetObservationUse(const CString& name, bool used, bool horizontal, bool vertical) override {
    return m_helper->SetShotUse(name, used, horizontal, vertical);
  }
  // Against "AngleOffsetSetupTol", "HorzSetupTol" and "VertSetupTol".
  bool WithinTolerance(bool withAngle, double angle, double distance, double height) override;

 private:
  ZtRefPtr<CTsSetupHelper> m_helper;
};
