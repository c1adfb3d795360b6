#pragma once
// The program's map as the shell reaches it: the shell's hooks for the map's idle work (the
// background drawn in slices goes on while the program is idle) and for the map's pop-up message
// (the extension modules' messages), and the memory card the operator chooses. The program's
// instruments' hooks (ProgramInstruments.h)
// derive from it: the shell has one object for its hooks.
//
// User-interface thread only.

#include "app/shell/services/ShellHooks.h"

namespace marvek::program {

class ProgramShellHooks : public shell::ShellHooks {
 public:
  // The global map's next background slice; true while the background is unfinished.
  bool RunMapIdle() override;
  void ShowMapPopupMessage(const CString& text, int timeoutMs, std::function<void()> action) override;
  void ClearMapPopupMessage() override;
  // The monitoring status page shows.
  bool IsPointMonitoringRunning() override;
  // The card chooser of the exports (the "no memory card" message when there is none); empty
  // when none is chosen.
  CString SelectMemoryCard() override;
};

}  // namespace marvek::program
