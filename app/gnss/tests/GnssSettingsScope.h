#pragma once
// For a test's life: the GNSS state, the measuring methods and both settings files reset, the
// given GNSS settings hooks installed and the application's notifications (event, data)
// recorded; everything put back afterwards.

#include <cstdint>
#include <utility>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SettingsHooks.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/ui/AppNotify.h"

class GnssSettingsScope {
 public:
  explicit GnssSettingsScope(marvek::gnss::GnssSettingsHooks& hooks) {
    Reset();
    m_previousHooks = marvek::settings::SetSettingsHooks(&hooks);
    marvek::ui::RegisterNotify(&Record, this);
  }
  ~GnssSettingsScope() {
    marvek::ui::UnregisterNotify(&Record, this);
    marvek::settings::SetSettingsHooks(m_previousHooks);
    Reset();
  }
  GnssSettingsScope(const GnssSettingsScope&) = delete;
  GnssSettingsScope& operator=(const GnssSettingsScope&) = delete;

  std::vector<std::pair<unsigned, std::intptr_t>> notified;

 private:
  static void Reset() {
    ResetGnssState();
    ResetMeasuringMethods();
    ResetSiteSettings();
    ResetAllSitesSettings();
  }
  static void Record(unsigned event, void* data, void* context) {
    static_cast<GnssSettingsScope*>(context)->notified.push_back({event, reinterpret_cast<std::intptr_t>(data)});
  }
  marvek::settings::SettingsHooks* m_previousHooks = nullptr;
};
