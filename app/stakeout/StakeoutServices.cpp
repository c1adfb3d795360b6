#include "app/stakeout/StakeoutServices.h"

#include "app/gnss/Acquisition.h"
#include "app/gnss/StaticPoint.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsMeasurement.h"
#include "platform/core/app/AppServices.h"

namespace marvek::stakeout {

namespace {
constexpr int kNotAvailableText = 5124;
constexpr unsigned kTurnWaitText = 5807;

StakeoutServices g_defaultServices;
StakeoutServices* g_services = nullptr;
}  // namespace

StakeoutServices::~StakeoutServices() = default;

bool StakeoutServices::AcquirePosition(MEASURED_POSITION& measured, CLocation& grid, CWnd* owner, bool measure) {
  return gnss::AcquirePosition(measured, grid, owner, measure, false, false);
}

bool StakeoutServices::IsTotalStationConnected() { return CTsManager::HasCurrentConnection(); }

bool StakeoutServices::IsMeasureMethodAvailable(int method) { return gnss::IsMeasureMethodAvailable(method, true); }

bool StakeoutServices::CheckGpsReadyToMeasure() { return gnss::CheckGpsReadyToMeasure(); }

bool StakeoutServices::MeasureStaticGpsPoint(MEASURED_POSITION& measured, CLocation& grid, const CString& caption) {
  CString name = caption, code;
  return gnss::MeasureStaticGpsPoint(measured, grid, name, code);
}

bool StakeoutServices::TurnToPoint(const CLocation& point) { return TurnTsToPoint(kTurnWaitText, point); }

bool StakeoutServices::EditControlPoint(CPointRecord& point, const CString& caption, int kindMask) {
  (void)point;
  (void)caption;
  (void)kindMask;
  ShowMessageById(kNotAvailableText, MB_OK);
  return false;
}

StakeoutServices& StakeoutServicesInUse() { return g_services ? *g_services : g_defaultServices; }

StakeoutServices* SetStakeoutServices(StakeoutServices* services) {
  StakeoutServices* previous = g_services;
  g_services = services;
  return previous;
}

}  // namespace marvek::stakeout
