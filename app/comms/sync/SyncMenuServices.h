#pragma once
// The cloud synchronisation's menu operations: the sync menu's pickers (a work order or a design
// of the open site, or a site, in the web file service), the synchronisation of what was chosen
// or of everything, and the cloud settings dialog (the sync menu's item 5 and the settings menu's
// cloud item). The scope a picker chose is kept for the synchronisation that follows it. Every
// other operation goes on down the chain. The program's assembly makes one for its life.

#include "app/shell/menus/MenuServices.h"

namespace marvek::comms {

class SyncMenuServices : public shell::ChainedMenuServices {
 public:
  int Run(shell::MenuOperation operation, CWnd* parent, int argument = 0) override;

 private:
  CString m_scope;  // what the last picker chose
};

}  // namespace marvek::comms
