#pragma once
// The e-mail menu's operations: the send wizard, the inbox and the set-up wizard (also the
// settings menu's account item); and the field functions' point monitoring wizard. Every other operation goes on down the chain. The program's
// assembly makes one for its life.

#include "app/shell/menus/MenuServices.h"

namespace marvek::comms {

class EmailMenuServices : public shell::ChainedMenuServices {
 public:
  int Run(shell::MenuOperation operation, CWnd* parent, int argument = 0) override;
};

}  // namespace marvek::comms
