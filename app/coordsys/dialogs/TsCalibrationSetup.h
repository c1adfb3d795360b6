#pragma once
// What the total-station list of calibration points asks of a station set-up (a resection or a
// known-point set-up of the set-up wizard), until total-station operation supplies its own set-up
// helper through it. Angles in radians, lengths in metres; residuals are absolute values.

#include "platform/core/CString.h"

struct CLocation;

class TsCalibrationSetup {
 public:
  virtual ~TsCalibrationSetup() = default;

  virtual int ObservationCount() const = 0;
  // The reference point of the set-up; empty when none.
  virtual CString ReferenceName() const = 0;
  // Stores name and value when the name is not empty and the value not null; otherwise empties
  // the name and makes the value null.
  virtual void SetReference(double value, const CString& name) = 0;

  // Resection: at least two used observations with valid positions; back-sight: always.
  virtual bool HasEnoughObservations() = 0;
  // Resection: computes the station position; back-sight: always true.
  virtual bool ComputeStation() = 0;
  virtual CLocation GetStationPosition() const = 0;
  virtual void SetStationPosition(const CLocation& position) = 0;
  // The horizontal and vertical solutions from the used observations.
  virtual void ComputeHorizontal() = 0;
  virtual void ComputeVertical() = 0;
  // Three standard values (angle, distance, height) and three further values, for horizontal and
  // vertical use switched separately or together.
  virtual void GetSeparateResults(double values[3]) = 0;
  virtual void GetSeparateFurtherResults(double values[3]) = 0;
  virtual void GetCombinedResults(double values[3]) = 0;
  virtual void GetCombinedFurtherResults(double values[3]) = 0;

  // The residuals of the observation of a name (the angle null for the reference point); false
  // when no usable observation has that name.
  virtual bool GetObservationResiduals(const CString& name, double& angle, double& distance, double& height) = 0;
  virtual bool GetObservationFurtherResiduals(const CString& name, double values[3]) = 0;
  // The use flags of the observation of a name; false when there is none.
  virtual bool SetObservationUse(const CString& name, bool used, bool horizontal, bool vertical) = 0;
  // Every set value below the set-up tolerances (with the angle only when asked); with the angle
  // and both distance and height null, true.
  virtual bool WithinTolerance(bool withAngle, double angle, double distance, double height) = 0;
};
