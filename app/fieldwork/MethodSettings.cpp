/*
 * Maps a measuring method's number to its settings dialog, runs it modally and reports whether it
 * ended with OK. The two functions differ for unlisted methods: editing answers false, while
 * choosing answers true so the choice goes ahead.
 */
#include "app/fieldwork/MethodSettings.h"

#include "app/gnss/AntennaHeightDlg.h"
#include "app/gnss/StaticSettingsDlg.h"
#include "app/totalstation/TsHeightDlgs.h"
#include "app/totalstation/TsSettingsDlgs.h"

namespace marvek::fieldwork {
namespace {

template <class Dialog>
bool Confirmed(CWnd* parent) {
  Dialog dialog(parent);
  return dialog.DoModal() == IDOK;
}

}  // namespace

bool EditMethodSettings(int method, CWnd* parent) {
  switch (method) {
    case 0: return Confirmed<CStandingHeightDlg>(parent);
    case 1: return Confirmed<CWalkingHeightDlg>(parent);
    case 2: return Confirmed<CVehicleHeightDlg>(parent);
    case 3: return Confirmed<CFSStaticRecordingSettingsDlg>(parent);
    case 4: return Confirmed<CTsVehicleHeightDlg>(parent);
    case 5: return Confirmed<CTsWalkingHeightDlg>(parent);
    case 6: return Confirmed<CTsStandingHeightDlg>(parent);
    case 7: return Confirmed<CTsAveragingHeightDlg>(parent);
    case 8:
    case 9: return Confirmed<CFSTsDRSettings>(parent);
    default: return false;
  }
}

bool ConfirmMethodChoice(int method, CWnd* parent) {
  switch (method) {
    case 3: return Confirmed<CFSStaticRecordingSettingsDlg>(parent);
    // Opens the averaging settings, whereas EditMethodSettings shows the target height for the
    // same method. The extra constructor argument keeps it from using Confirmed.
    case 7: {
      CFSTsAveragingSettingsDlg settings(false, parent);
      return settings.DoModal() == IDOK;
    }
    default: return true;
  }
}

}  // namespace marvek::fieldwork
