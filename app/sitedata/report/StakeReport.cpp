/*
 * Gives the default line station and offset, both null, and a signed height difference.
 */
#include "app/sitedata/report/StakeReport.h"

#include "common/values/NullValue.h"

namespace marvek::sitedata {

StakeReportSource::~StakeReportSource() = default;

void StakeReportSource::GetLineStationOffset(double& station, double& offset) const {
  station = kNullValue;
  offset = kNullValue;
}

double GetStakeCutFill(const StakeReportSource& report) {
  const double measured = report.MeasuredPosition().z;
  const double design = report.DesignPosition().z;
  if (IsNullValue(measured) || IsNullValue(design)) return kNullValue;
  // Measured 101.25 against design 101.00 gives 0.25, a cut; the opposite case gives -0.25, a
  // fill.
  return measured - design;
}

}  // namespace marvek::sitedata
