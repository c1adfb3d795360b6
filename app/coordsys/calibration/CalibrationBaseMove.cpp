#include "app/coordsys/calibration/CalibrationBaseMove.h"

#include "app/coordsys/calibration/CalibrationGnss.h"
#include "app/coordsys/calibration/CalibrationWorkflowState.h"
#include "app/coordsys/calibration/SiteCalibration.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/dialogs/MessageDlg.h"
#include "app/ui/dialogs/TextViewers.h"
#include "common/values/NullValue.h"

namespace {

constexpr unsigned kBaseMoveTitleText = 6901;
constexpr unsigned kBaseMoveHelpText = 6902;
constexpr unsigned kNextText = 5031;
constexpr unsigned kBackText = 5032;
constexpr unsigned kSetUpFailedTitle = 6903;
constexpr unsigned kSetUpFailedText = 6864;
constexpr unsigned kRoverFailedTitle = 6904;
constexpr unsigned kRoverFailedText = 6865;

// The help page of the base move: its OK key reads "Next" before the key's image, its Cancel key
// "Back" after it; both keep their commands.
class CBaseMoveHelpDlg : public CFSHelpTextDlg {
 public:
  BOOL OnInitDialog() override {
    m_text = LoadResString(kBaseMoveHelpText);
    SetTitle(LoadResString(kBaseMoveTitleText).GetString());
    const BOOL result = CFSHelpTextDlg::OnInitDialog();
    if (CKeyBar* keys = GetKeyBar()) {
      keys->m_pOkKey->SetTextById(kNextText, TRUE);
      keys->m_pCancelKey->SetTextById(kBackText, FALSE);
    }
    return result;
  }
};

// The box of a failed step: one button, "Done" on the Enter key.
void ShowStepFailed(unsigned titleId, unsigned textId) {
  const CString title = LoadResString(titleId);
  RunMessageDlg(LoadResString(textId), 0, CString(), CString(), &title);
}

}  // namespace

bool RunCalibrationBaseMove(CalibrationWorkflowState& state) {
  state.stop = false;
  {
    CBaseMoveHelpDlg help;
    if (help.DoModal() != IDOK) {
      state.stop = true;
      return false;
    }
  }
  CalibrationGnss& gnss = TheCalibrationGnss();
  if (!gnss.MeasureMovedBasePoint()) {
    state.stop = true;
    return false;
  }
  if (!gnss.SetUpMovedBase()) {
    ShowStepFailed(kSetUpFailedTitle, kSetUpFailedText);
    SetSiteSetting(gSite.MoveBase.IsInterrupted, true);
    return false;
  }
  SetSiteSetting(gSite.MoveBase.IsInterrupted, false);
  if (gnss.RestartRoverSession()) return true;
  ShowStepFailed(kRoverFailedTitle, kRoverFailedText);
  return false;
}

void SetCalibrationGpsTolerances() {
  const int type = GetCalibrationType();
  CalibrationTolerancePair pair = DefaultGnssTolerances(type);
  const bool sitePair = gSite.Calibration.LocGpsToleranceSet;
  if (sitePair || type == gAllSites.Calibration.LocGpsCalType) {
    if (sitePair)
      pair = {gSite.Calibration.LocGpsHorzTolerance, gSite.Calibration.LocGpsVertTolerance};
    else
      pair = {gAllSites.Calibration.LocGpsHorzTolerance, gAllSites.Calibration.LocGpsVertTolerance};
    // A stored pair's vertical value follows the class: none where the class checks no height,
    // the class's own where a checked class has none.
    if (type == 5 || type >= 7)
      pair.vertical = kNullValue;
    else if (!IsValidValue(pair.vertical))
      pair.vertical = DefaultGnssTolerances(type).vertical;
  }
  SetSiteLocGpsHorzTolerance(pair.horizontal);
  SetSiteSetting(gSite.Calibration.LocGpsVertTolerance, pair.vertical);
  SetSiteSetting(gSite.Calibration.LocGpsCalType, type);
}
