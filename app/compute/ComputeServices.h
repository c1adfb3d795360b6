#pragma once
// What the computations answer for the layers below them, installed while a ComputeServices
// lives (the program's assembly keeps one): the compute screens of the field functions (their
// modes registered with the mode factory), the menus' stakeout point list, the coordinate entry
// and the stakeout list of the map's point picking, the control point list of the GNSS
// calibration and of the total-station set-up, and the control-point editor of point stakeout.
// Every hook is put back as it was when the object goes.
//
// User-interface thread only.

#include <memory>

#include "app/shell/menus/MenuServices.h"

namespace marvek::compute {

class ComputeMenuServices : public shell::ChainedMenuServices {
 public:
  int Run(shell::MenuOperation operation, CWnd* parent, int argument = 0) override;
};

class ComputeServices {
 public:
  ComputeServices();
  ~ComputeServices();
  ComputeServices(const ComputeServices&) = delete;
  ComputeServices& operator=(const ComputeServices&) = delete;

 private:
  struct Hooks;
  std::unique_ptr<Hooks> m_hooks;
};

}  // namespace marvek::compute
