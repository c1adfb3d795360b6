#pragma once
// The cloud synchronisation's menu operations: the cloud settings dialog (the sync menu's item 5
// and the settings menu's cloud item). Every other operation goes on down the chain. The
// program's assembly makes one for its life.

#include "app/shell/menus/MenuServices.h"

namespace marvek::comms {

class SyncMenuServices : public shell::ChainedMenuServices {
 public:
  int Run(shell::MenuOperation operation, CWnd* parent, int argument = 0) override;
};

}  // namespace marvek::comms
