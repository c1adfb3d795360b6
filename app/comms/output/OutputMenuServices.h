#pragma once
// The menus' operations of the position output: the settings menu's serial position output runs
// its options dialog (CFSCOMPortDataOutputOptDlg); every other operation goes on down the chain.
// The program's assembly makes one for its life.

#include "app/shell/menus/MenuServices.h"

namespace marvek::comms {

class OutputMenuServices : public shell::ChainedMenuServices {
 public:
  int Run(shell::MenuOperation operation, CWnd* parent, int argument = 0) override;
};

}  // namespace marvek::comms
