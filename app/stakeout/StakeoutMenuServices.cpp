#include "app/stakeout/StakeoutMenuServices.h"

#include <memory>

#include "app/foundation/util/AppBasics.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/stakeout/AlignmentSideSlopeDlg.h"
#include "app/stakeout/LineStakeout.h"
#include "app/stakeout/PointSideSlopeDlg.h"
#include "app/geometry/planes/Offsets.h"
#include "app/stakeout/PlaneStakeout.h"
#include "app/stakeout/RoadSubgradeDlgs.h"
#include "app/stakeout/SurfaceOffsetDlg.h"
#include "app/stakeout/PointStakeout.h"
#include "app/stakeout/SurfaceStakeout.h"
#include "app/stakeout/SlopeDialogs.h"
#include "app/stakeout/StakeSettingsDlgs.h"
#include "app/stakeout/StakeoutRoutines.h"
#include "platform/core/app/AppServices.h"

namespace marvek::stakeout {

namespace {
template <class Dialog>
int RunModal() {
  Dialog dialog;
  return static_cast<int>(dialog.DoModal());
}

template <class Dialog>
int RunHost(CWnd* parent) {
  Dialog dialog(parent);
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
    case Op::AlignmentSideSlope: return RunHost<CFSPolyAlignmentSideSlopeDlg>(parent);
    case Op::PointSideSlope: return RunHost<CFSPointSideSlopeDlg>(parent);
    case Op::StakeoutPoint: return RunHost<CFSStakeoutPointDlg>(parent);
    case Op::StakeoutLine: return RunHost<CFSStakeoutLineModeDlg>(parent);
    case Op::StakeoutSurface: return RunHost<CFSStakeoutSurfaceDlg>(parent);
    case Op::DisplayCutFill: return RunHost<CFSDisplayCutFillDlg>(parent);
    case Op::StakeoutPlane: return RunHost<CFSStakeoutPlaneDlg>(parent);
    default: return ChainedMenuServices::Run(operation, parent, argument);
  }
}

bool StakeoutMenuServices::StakePlacementSettingsUnset() { return IsStakePlacementUnset(); }
bool StakeoutMenuServices::StakeGradeMarkingUnset() { return IsGradeMarkingUnset(); }

bool StakeoutAlignmentHooks::EditVerticalOffset() {
  CFSDocument* document = GetDocument();
  if (document && document->IsRoadLoaded()) {
    CFSRoadSubgradeSettingsDlg dialog;
    return dialog.DoModal() == IDOK;
  }
  FSDefineSurfaceOffsetDlg dialog(nullptr, &marvek::geometry::WorkOrderGradeOffsets(), false);
  if (dialog.DoModal() != IDOK) return false;
  marvek::geometry::WorkOrderGradeOffsets().Save(CString(u"Grade"));
  return true;
}

void RegisterStakeoutModes() {
  modes::RegisterMode(CFSStakeoutPointMode::kModeId, [](int) { return std::make_unique<CFSStakeoutPointMode>(); });
  modes::RegisterMode(CFSStakeoutLineMode::kModeId, [](int) { return std::make_unique<CFSStakeoutLineMode>(); });
  modes::RegisterMode(CFSStakeoutSurfaceMode::kModeId, [](int) { return std::make_unique<CFSStakeoutSurfaceMode>(); });
  modes::RegisterMode(CFSDisplayCutFillMode::kModeId, [](int) { return std::make_unique<CFSDisplayCutFillMode>(); });
  modes::RegisterMode(CFSStakeoutPlaneMode::kModeId, [](int) { return std::make_unique<CFSStakeoutPlaneMode>(); });
}

void RemoveStakeoutModes() {
  modes::UnregisterMode(CFSStakeoutPointMode::kModeId);
  modes::UnregisterMode(CFSStakeoutLineMode::kModeId);
  modes::UnregisterMode(CFSStakeoutSurfaceMode::kModeId);
  modes::UnregisterMode(CFSDisplayCutFillMode::kModeId);
  modes::UnregisterMode(CFSStakeoutPlaneMode::kModeId);
}

}  // namespace marvek::stakeout
