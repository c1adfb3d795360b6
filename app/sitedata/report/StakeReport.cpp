#include "app/sitedata/report/StakeReport.h"

#include "common/values/NullValue.h"

CStakeReport::~CStakeReport() = default;

void CStakeReport::GetLineStationOffset(double& station, double& offset) const {
  station = kNullValue;
  offset = kNullValue;
}

double GetStakeCutFill(const CStakeReport& report) {
  const double measured = report.MeasuredPosition().z;
  const double design = report.DesignPosition().z;
  if (IsNullValue(measured) || IsNullValue(design)) return kNullValue;
  return measured - design;
}
