/*
 * Holds the cut/fill display's mode and beep in one record and moves them between memory and two
 * settings files. Loading runs in a fixed order: the site load resets the record first, then the
 * work order load reads over it without a reset. Saving writes the same two values to both files.
 */
#include "app/sitedata/document/CutFillModeTolerances.h"

#include "app/foundation/settings/SettingsStore.h"
#include "common/files/IniFile.h"
#include "platform/core/CString.h"

namespace {

constexpr char16_t kSiteSection[] = u"LightbarDefaults";
constexpr char16_t kWorkOrderSection[] = u"Grade";
constexpr char16_t kDisplayModeKey[] = u"DISPLAYMODE";
constexpr char16_t kModeBeepKey[] = u"ModeBeep";

}  // namespace

FSCutFillModeTolerances::~FSCutFillModeTolerances() = default;

FSCutFillModeTolerances& CutFillModeTolerances() {
  static FSCutFillModeTolerances record;
  return record;
}

void FSCutFillModeTolerances::ResetCutFillMode() {
  SetDisplayMode(kDefaultDisplayMode);
  SetModeBeep(true);
}

void FSCutFillModeTolerances::Read(CIniFile& file, const char16_t* section) {
  if (!file.IsOpen()) return;
  // The value in force is passed as the default, so a missing key changes nothing.
  SetModeBeep(file.GetBool(section, kModeBeepKey, GetModeBeep()));
  SetDisplayMode(file.GetInt(section, kDisplayModeKey, GetDisplayMode()));
}

bool FSCutFillModeTolerances::Write(CIniFile& file, const char16_t* section) const {
  // A file that is not open has nothing to write and counts as success, so saving with no work
  // order open can still succeed.
  if (!file.IsOpen()) return true;
  // The result is kept first so that a failed beep write does not skip the display mode.
  const bool beep = file.WriteBool(section, kModeBeepKey, GetModeBeep());
  return file.WriteInt(section, kDisplayModeKey, GetDisplayMode()) && beep;
}

void FSCutFillModeTolerances::LoadSiteCutFillMode(CIniFile& site) {
  ResetCutFillMode();
  Read(site, kSiteSection);
}

void FSCutFillModeTolerances::LoadWorkOrderCutFillMode(CIniFile& workOrder) { Read(workOrder, kWorkOrderSection); }

bool FSCutFillModeTolerances::SaveCutFillMode(CIniFile& site, CIniFile& workOrder) {
  // Written before the && below, so the work order is still tried when the site fails.
  const bool siteWritten = Write(site, kSiteSection);
  return Write(workOrder, kWorkOrderSection) && siteWritten;
}

bool FSCutFillModeTolerances::SaveCutFillMode() {
  return SaveCutFillMode(SiteIniFile(), WorkOrderIniFile());
}
