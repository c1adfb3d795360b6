/*
 * Picks the modal dialog that edits a measuring method's height or settings, and decides whether
 * that dialog is needed before measuring. The check reads the height from the method's slot and
 * falls back on the same dialog, so it succeeds when a height is set or the operator confirms one.
 */
#include "app/totalstation/MethodHeights.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/gnss/AntennaHeightDlg.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/gnss/StaticSettingsDlg.h"
#include "app/totalstation/TsHeightDlgs.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsSettingsDlgs.h"
#include "common/values/NullValue.h"

namespace {

constexpr int kAveraging = 7;
constexpr int kReflectorlessSlot = 8;

template <class Dialog>
bool RunModal(CWnd* parent) {
  Dialog dialog(parent);
  return dialog.DoModal() == IDOK;
}

bool HeightIsSet(int method) { return !IsNullValue(GetSlotHeight(HeightSlotOfMethod(method))); }

}  // namespace

bool EditMethodHeight(int method, CWnd* parent) {
  switch (method) {
    case 0: return RunModal<CStandingHeightDlg>(parent);
    case 1: return RunModal<CWalkingHeightDlg>(parent);
    case 2: return RunModal<CVehicleHeightDlg>(parent);
    case 3: return RunModal<CFSStaticRecordingSettingsDlg>(parent);
    case 4: return RunModal<CTsVehicleHeightDlg>(parent);
    case 5: return RunModal<CTsWalkingHeightDlg>(parent);
    case 6: return RunModal<CTsStandingHeightDlg>(parent);
    case 7: return RunModal<CTsAveragingHeightDlg>(parent);
    case 8:
    case 9: return RunModal<CFSTsDRSettings>(parent);
    default: return false;
  }
}

bool EnsureMethodHeight(int method, CWnd* parent) {
  switch (method) {
    case 1:
    case 2:
    case 4:
    case 5: return HeightIsSet(method) || EditMethodHeight(method, parent);
    case kAveraging:
      // Done before the height is looked at, so the mode is reset even when the height is already
      // set or the operator then cancels.
      CTsManager::SetManualShotEdmMode(0);
      return HeightIsSet(method) || EditMethodHeight(method, parent);
    case 8:
    case 9:
      // Both methods read slot 8. A height already there is kept; just a null one becomes 0.
      if (IsNullValue(GetSlotHeight(kReflectorlessSlot))) SetDRTargetHeight(0);
      return true;
    default: return true;
  }
}
