#pragma once
// The export menu's operations of the memory cards, run for the shell's menus: the CSV point
// export, both design savers and the machine-control configuration; and the work-order menu's
// finishing step (the measured data exported, then the work order closed). Every other operation
// goes to the services installed before.

#include "app/shell/menus/MenuServices.h"

class ExportMenuServices : public marvek::shell::ChainedMenuServices {
 public:
  int Run(marvek::shell::MenuOperation operation, CWnd* parent, int argument = 0) override;
  // The design folder of the last save to a card.
  CString SavedDesignFolder() override { return m_savedDesignFolder; }

 private:
  CString m_savedDesignFolder;
};
