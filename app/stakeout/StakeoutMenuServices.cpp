#include "app/stakeout/StakeoutMenuServices.h"

#include <memory>

#include "app/modes/framework/ModeFactory.h"
#include "app/stakeout/LineStakeout.h"
#include "app/stakeout/PointSideSlopeDlg.h"
#include "app/stakeout/PointStakeout.h"
#include "app/stakeout/SlopeDialogs.h"
#include "app/stakeout/StakeSettingsDlgs.h"

namespace marvek::stakeout {

namespace {
template <class Dialog>
int RunModal() {
  Dialog dialog;
  return static_cast<int>(dialog.DoModal());
}
}  // namespace

int StakeoutMenuServices::Run(shell::MenuOperation operation, CWnd* parent, int argument) {
  using Op = shell::MenuOperation;
  switch (operation) {
    case Op::StakePlacement: return RunModal<CFSStakePlacementSettingsDlg>();
    case Op::StakeGradeMarking: return RunModal<CFSStakeGradeMarkingDlg>();
    case Op::CatchPointMarks: return RunModal<CFSCatchPtStakeMrkDlg>();
    case Op::FeatureMarks: return RunModal<CFSStakeFeatureMarkDlg>();
    case Op::SelectSideSlopeType: {
      CFSSelectSideSlopeTypeDlg menu;
      return menu.DoModal() == IDOK ? menu.GetChosenValue() : 0;
    }
    case Op::PointSideSlope: {
      CFSPointSideSlopeDlg dialog(parent);
      return static_cast<int>(dialog.DoModal());
    }
    case Op::StakeoutPoint: {
      CFSStakeoutPointDlg dialog(parent);
      return static_cast<int>(dialog.DoModal());
    }
    case Op::StakeoutLine: {
      CFSStakeoutLineModeDlg dialog(parent);
      return static_cast<int>(dialog.DoModal());
    }
    default: return ChainedMenuServices::Run(operation, parent, argument);
  }
}

bool StakeoutMenuServices::StakePlacementSettingsUnset() { return IsStakePlacementUnset(); }
bool StakeoutMenuServices::StakeGradeMarkingUnset() { return IsGradeMarkingUnset(); }

void RegisterStakeoutModes() {
  modes::RegisterMode(CFSStakeoutPointMode::kModeId, [](int) { return std::make_unique<CFSStakeoutPointMode>(); });
  modes::RegisterMode(CFSStakeoutLineMode::kModeId, [](int) { return std::make_unique<CFSStakeoutLineMode>(); });
}

void RemoveStakeoutModes() {
  modes::UnregisterMode(CFSStakeoutPointMode::kModeId);
  modes::UnregisterMode(CFSStakeoutLineMode::kModeId);
}

}  // namespace marvek::stakeout
