#pragma once
// Blank modes: modes without map interaction that do their work in Enter (run a dialog or an
// operation) and then post a request - a switch (20483), a pop with a result (20485) or a cancel
// (20516) - possibly under a wait dialog while the request is pending.
//
// The work of the framework's blank modes belongs to other parts of the program (work orders and
// designs, plane checks, line names); each is installed for its mode id with SetBlankModeWork.
// A blank mode whose work is not installed pops itself as cancelled.

#include <cstdint>
#include <functional>
#include <memory>

#include "app/modes/framework/BaseMode.h"

namespace marvek::modes {
class ModeWaitDialog;
}  // namespace marvek::modes

class CFSBlankMode : public CFSBaseMode {
 public:
  static constexpr unsigned kWaitTextId = 5316;

  CFSBlankMode();
  ~CFSBlankMode() override;
  // Clears the host table and closes the wait dialog.
  bool Exit() override;
  bool IsBusy() override { return true; }
  // A plain mode toolbar with id -1.
  CFSModeToolBar* CreateToolbar() override;

  // Closes a wait dialog that is shown and opens one with the text (range 100).
  void ShowWait(unsigned textId);
  // Begins or ends the wait cursor of the wait dialog, when one is shown.
  void SetWaitCursor(bool on);
  bool IsWaitShown() const { return m_wait != nullptr; }

 protected:
  std::unique_ptr<marvek::modes::ModeWaitDialog> m_wait;
};

namespace marvek::modes {

// What a blank mode's work asks for once done: a request code (20483, 20485 or 20516) and its
// argument.
struct BlankModeRequest {
  unsigned code = 0;
  std::intptr_t argument = 0;
};

// The work of the blank mode of an id, run in its Enter; it may show the mode's wait dialog.
using BlankModeWork = std::function<BlankModeRequest(CFSBlankMode& mode)>;
// Installs the work for a mode id (an empty one removes it); returns the work installed before.
BlankModeWork SetBlankModeWork(int modeId, BlankModeWork work);

// Registers the framework's blank modes (4110 to 4114, 4134) with the mode factory, each where
// no mode of its id is registered yet.
void RegisterFrameworkModes();

}  // namespace marvek::modes

// A blank mode of the framework's table: its id, and an Enter that runs the installed work and
// posts the request the work answers.
class CFSWorkBlankMode : public CFSBlankMode {
 public:
  explicit CFSWorkBlankMode(int modeId) : m_modeId(modeId) {}
  bool Enter(CFSBaseMode* previous) override;
  int GetModeId() override { return m_modeId; }

 private:
  int m_modeId;
};

class CFSChangeWorkOrderMode : public CFSWorkBlankMode {
 public:
  static constexpr int kModeId = 4110;
  CFSChangeWorkOrderMode() : CFSWorkBlankMode(kModeId) {}
};

class CFSCheckLevelPlaneSettingsMode : public CFSWorkBlankMode {
 public:
  static constexpr int kModeId = 4111;
  CFSCheckLevelPlaneSettingsMode() : CFSWorkBlankMode(kModeId) {}
};

class CFSCheckSlopingPlaneSettingsMode : public CFSWorkBlankMode {
 public:
  static constexpr int kModeId = 4112;
  CFSCheckSlopingPlaneSettingsMode() : CFSWorkBlankMode(kModeId) {}
};

class CFSOpenInitialWorkOrderBasicMode : public CFSWorkBlankMode {
 public:
  static constexpr int kModeId = 4113;
  CFSOpenInitialWorkOrderBasicMode() : CFSWorkBlankMode(kModeId) {}
};

class CFSChangeDesignMode : public CFSWorkBlankMode {
 public:
  static constexpr int kModeId = 4114;
  CFSChangeDesignMode() : CFSWorkBlankMode(kModeId) {}
};

class CFSEnterLineNameMode : public CFSWorkBlankMode {
 public:
  static constexpr int kModeId = 4134;
  CFSEnterLineNameMode() : CFSWorkBlankMode(kModeId) {}

  CString m_lineName;  // the name entered
};
