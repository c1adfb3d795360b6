#pragma once
// Field work's part of the menus: the grade tolerances dialog of the settings menu and the
// measuring functions' dialogs (grade and thickness
// checks, measure surface, measure points). Put in front
// of the menu services in use while it lives; every other operation goes on to them.

#include "app/shell/menus/MenuServices.h"

namespace marvek::fieldwork {

class FieldWorkMenuServices : public shell::ChainedMenuServices {
 public:
  int Run(shell::MenuOperation operation, CWnd* parent, int argument = 0) override;
};

}  // namespace marvek::fieldwork
