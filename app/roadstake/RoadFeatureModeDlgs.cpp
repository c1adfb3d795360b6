/*
 * Ends a road feature map dialog with OK when its mode reports the accepted result, otherwise with
 * Cancel.
 */
#include "app/roadstake/RoadFeatureModeDlgs.h"

#include "app/modes/framework/ModeMessage.h"

CFSRoadFeatureSelectionModeDlg::CFSRoadFeatureSelectionModeDlg(int modeId, bool dialogFlag)
    : CFSModeDlg(nullptr, modeId, modeId, dialogFlag) {}

bool CFSRoadFeatureSelectionModeDlg::EndModes(int result) {
  if (result == marvek::modes::kModeResultAccepted)
    OnOK();
  else
    OnCancel();
  return true;
}
