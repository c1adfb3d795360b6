#include "app/coordsys/calibration/CalibrationGnss.h"

#include <atomic>

#include "app/foundation/values/Location.h"
#include "app/shell/services/ShellHooks.h"

namespace {
CalibrationGnss gStandIn;
std::atomic<CalibrationGnss*> gInstalled{nullptr};
}  // namespace

bool CalibrationGnss::RestartRoverSession() {
  return marvek::shell::ShellHooksInUse().StartGpsRoverSession(true, 0, nullptr);
}

bool CalibrationGnss::IsUsingNmea() const { return marvek::shell::ShellHooksInUse().IsGpsUsingNmea(); }

void CalibrationGnss::SetMeasurementMode(int mode) {
  m_measurementMode = mode;
  marvek::shell::ShellHooksInUse().SetMeasurementMode(mode);
}

CLocation CalibrationGnss::LastMeasuredGridPosition() const { return CLocation(kNullValue, kNullValue, kNullValue); }

CalibrationGnss& TheCalibrationGnss() {
  CalibrationGnss* installed = gInstalled.load();
  return installed ? *installed : gStandIn;
}

void SetCalibrationGnss(CalibrationGnss* gnss) { gInstalled.store(gnss); }
