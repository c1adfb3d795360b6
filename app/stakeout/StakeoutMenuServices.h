#pragma once
// What the menus ask of stakeout: point stakeout, the stake settings dialogs of the stakeout
// settings menu, whether the stake placement and grade marking have been chosen yet (asked
// before a stakeout function starts), and the side-slope kind (1 along an alignment, 2 from a
// point, 0 cancelled). Installed in front of the services in use while it lives.

#include "app/modes/map/MapServices.h"
#include "app/shell/menus/MenuServices.h"

namespace marvek::stakeout {

class StakeoutMenuServices : public shell::ChainedMenuServices {
 public:
  int Run(shell::MenuOperation operation, CWnd* parent, int argument = 0) override;
  bool StakePlacementSettingsUnset() override;
  bool StakeGradeMarkingUnset() override;
};

// The map's alignment hooks with the vertical offset function: with a road loaded the road's
// vertical offset (sub-grade) dialog, else the design surface's offset dialog; true when the
// operator confirmed.
class StakeoutAlignmentHooks : public CMapAlignmentHooks {
 public:
  bool EditVerticalOffset() override;
};

// Registers the stakeout modes with the mode factory; Remove takes them off again.
void RegisterStakeoutModes();
void RemoveStakeoutModes();

}  // namespace marvek::stakeout
