#include "app/foundation/settings/SettingsStore.h"

#include "app/foundation/settings/SettingsHooks.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Units.h"
#include "common/files/IniFile.h"

namespace marvek::settings {

namespace {
SettingsHooks g_defaultHooks;
SettingsHooks* g_hooks = &g_defaultHooks;
}  // namespace

SettingsHooks::~SettingsHooks() = default;

SettingsHooks& Hooks() { return *g_hooks; }

SettingsHooks* SetSettingsHooks(SettingsHooks* hooks) {
  SettingsHooks* previous = g_hooks == &g_defaultHooks ? nullptr : g_hooks;
  g_hooks = hooks ? hooks : &g_defaultHooks;
  return previous;
}

}  // namespace marvek::settings

CIniFile& AllSitesIniFile() {
  static CIniFile file;
  return file;
}

CIniFile& SiteIniFile() {
  static CIniFile file;
  return file;
}

CIniFile& WorkOrderIniFile() {
  static CIniFile file;
  return file;
}

bool WriteCStringIfChanged(CIniFile& ini, const CString& section, const CString& key, const CString& value) {
  return ini.WriteIfChanged(section, key, value);
}

bool WriteStringIfChanged(CIniFile& ini, const char16_t* section, const char16_t* key, const char16_t* value) {
  return WriteCStringIfChanged(ini, section, key, CString(value));
}

bool DeleteWorkOrderIniKey(const CString& key, const CString& section) {
  return WorkOrderIniFile().DeleteKey(section, key);
}

bool GetSiteIniPath(CString& path) {
  if (!SiteIniFile().IsOpen()) return false;
  path = SiteIniFile().GetPath();
  return true;
}

namespace {

double Suggested(double metres, double units) {
  const int unit = marvek::settings::Hooks().DocumentDistanceUnit();
  return unit == 0 ? metres : LengthUnitToMetres(units, unit);
}

}  // namespace

double SuggestedPlacementTolerance() { return Suggested(0.025, 0.1); }
double SuggestedMinWorkingStakeLength() { return Suggested(0.8, 3); }
double SuggestedStakeMarkSpacing() { return Suggested(0.25, 0.5); }
double SuggestedCutFillInterval() { return Suggested(0.2, 1); }
double SuggestedStationInterval() { return Suggested(10, 25); }
