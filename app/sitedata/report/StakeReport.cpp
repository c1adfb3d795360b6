#include "app/sitedata/report/StakeReport.h"

#include "common/values/NullValue.h"

CStakeReport::~CStakeReport() = default;

double GetStakeCutFill(const CStakeReport& report) {
  const double measured = report.MeasuredPosition().z;
  const double design = report.DesignPosition().z;
  if (IsNullValue(measured) || IsNullValue(design)) return kNullValue;
  return measured - design;
}
