#include "app/coordsys/calibration/CalibrationGnss.h"

#include <atomic>

#include "app/foundation/util/DefaultRan.h"
#include "app/foundation/values/Location.h"
#include "app/shell/services/ShellHooks.h"

namespace {
CalibrationGnss gStandIn;
// Not owned: an installed source must stay alive until it is replaced.
std::atomic<CalibrationGnss*> gInstalled{nullptr};
}  // namespace

bool CalibrationGnss::RestartRoverSession() {
  marvek::NoteDefaultRan("CalibrationGnss::RestartRoverSession");
  return marvek::shell::ShellHooksInUse().StartGpsRoverSession(true, 0, nullptr);
}

bool CalibrationGnss::IsUsingNmea() const {
  marvek::NoteDefaultRan("CalibrationGnss::IsUsingNmea");
  return marvek::shell::ShellHooksInUse().IsGpsUsingNmea();
}

void CalibrationGnss::SetMeasurementMode(int mode) {
  marvek::NoteDefaultRan("CalibrationGnss::SetMeasurementMode");
  // Kept here as well, because the default GetMeasurementMode answers from this member.
  m_measurementMode = mode;
  marvek::shell::ShellHooksInUse().SetMeasurementMode(mode);
}

CLocation CalibrationGnss::LastMeasuredGridPosition() const {
  marvek::NoteDefaultRan("CalibrationGnss::LastMeasuredGridPosition");
  return CLocation(kNullValue, kNullValue, kNullValue);
}

CalibrationGnss& TheCalibrationGnss() {
  CalibrationGnss* installed = gInstalled.load();
  return installed ? *installed : gStandIn;
}

void SetCalibrationGnss(CalibrationGnss* gnss) { gInstalled.store(gnss); }
