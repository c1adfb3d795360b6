#include "app/coordsys/calibration/CalibrationGnss.h"

#include <atomic>

namespace {
CalibrationGnss gStandIn;
std::atomic<CalibrationGnss*> gInstalled{nullptr};
}  // namespace

CalibrationGnss& TheCalibrationGnss() {
  CalibrationGnss* installed = gInstalled.load();
  return installed ? *installed : gStandIn;
}

void SetCalibrationGnss(CalibrationGnss* gnss) { gInstalled.store(gnss); }
