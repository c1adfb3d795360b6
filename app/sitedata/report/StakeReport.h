#pragma once
// What the record file, the work report and extension modules read of a stake report: stakeout
// builds one for every staked position (app/stakeout's reports) and hands it over through this
// interface. A report put into the handle table is put there as this interface.

#include "app/foundation/values/Location.h"
#include "platform/core/CString.h"
#include "platform/core/Time.h"

namespace marvek::sitedata {

class StakeReportSource {
 public:
  // What a stake is set out against in plan. A design position: the plan miss, the tolerance
  // state and the design station and offset belong to it. A line, anywhere along it: the stake
  // takes its station where it stands, so it has a position across the line but no design
  // station and no miss along it. The design under the rover (a surface, a plane): the design is
  // where the rover stands, so there is no design position in plan and nothing to miss.
  enum class PlanTarget { kPosition, kAlongLine, kUnderRover };

  virtual ~StakeReportSource();

  virtual CLocation DesignPosition() const = 0;
  virtual CLocation MeasuredPosition() const = 0;
  // The time of the measurement (local time).
  virtual SYSTEMTIME MeasurementTime() const = 0;
  virtual CString GetPointName() const = 0;
  virtual CString GetPointCode() const = 0;
  // The report's alignment: whether it has one and its name.
  virtual bool HasAlignment() const = 0;
  virtual CString AlignmentName() const = 0;
  // The design station and offset on the alignment (null without one).
  virtual double DesignStation() const = 0;
  virtual double DesignOffset() const = 0;
  // The measured position's station and offset on the alignment; both null, and false, without
  // one.
  virtual bool GetStationOffset(double& station, double& offset) const = 0;
  // The station and offset of the staked position along the line being staked; both null when
  // the stakeout has no line (point stakeout), which the default answers.
  virtual void GetLineStationOffset(double& station, double& offset) const;
  // The horizontal distance between design and measured positions is within the stake-out
  // horizontal tolerance.
  virtual bool IsWithinHorzTolerance() const = 0;
  // The grade-mark text, empty when the report has no mark.
  virtual CString GetMarkText() const = 0;
  virtual PlanTarget GetPlanTarget() const { return PlanTarget::kPosition; }
};

// Measured minus design elevation; null when either is null.
double GetStakeCutFill(const StakeReportSource& report);

}  // namespace marvek::sitedata
