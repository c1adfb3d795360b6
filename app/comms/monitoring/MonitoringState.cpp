#include "app/comms/monitoring/MonitoringState.h"

#include <atomic>

#include "app/foundation/settings/SiteLists.h"

namespace marvek::comms {

namespace {

std::atomic<bool> gActive{false};
std::atomic<bool> gLowBatteryMailSent{false};
std::atomic<bool> gLinkLostReported{false};

}  // namespace

bool IsPointMonitoringActive() { return gActive.load(); }
void SetPointMonitoringActive(bool active) { gActive.store(active); }
bool LowBatteryMailSent() { return gLowBatteryMailSent.load(); }
void SetLowBatteryMailSent(bool sent) { gLowBatteryMailSent.store(sent); }
bool LinkLostReported() { return gLinkLostReported.load(); }
void SetLinkLostReported(bool reported) { gLinkLostReported.store(reported); }

void ResetMonitoringFlags() {
  gActive.store(false);
  gLowBatteryMailSent.store(false);
  gLinkLostReported.store(false);
}

void GetMonitoringPointNames(CStringArray& names) { GetSiteMonitoringPoints(names); }
bool SetMonitoringPointNames(const CStringArray& names) { return SetSiteMonitoringPoints(names); }

}  // namespace marvek::comms
