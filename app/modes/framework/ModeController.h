#pragma once
// The mode controller of a mode dialog: makes modes from their ids, holds the current mode, a
// mode to restore (left by a switch whose new mode did not stay active; resumed when a later pop
// fails), a retired mode (left by a pop whose new mode did not stay active) and the stack of
// suspended modes, and carries out every change of mode that a mode message asks for. Every
// other code goes to the current mode.
//
// Re-entrancy: a mode's Enter or command may run a modal loop in which further mode messages
// arrive. Modes given up while a message is being handled are deactivated and exited at once but
// deleted only when the outermost handling returns, so no frame of the handling is left with a
// dangling mode; a frame whose mode was replaced meanwhile leaves the current mode as the inner
// handling made it.
//
// User-interface thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/modes/framework/ModeHost.h"

class CFSBaseMode;

class CFSModeController {
 public:
  // Creates the first mode (the host's first mode id) without entering it. The factory is asked
  // through CreateMode of this class (a derived CreateMode is not used for the first mode).
  CFSModeController(marvek::modes::ModeControllerHost* host, const marvek::modes::ModeHostCallbacks& callbacks);
  virtual ~CFSModeController();
  CFSModeController(const CFSModeController&) = delete;
  CFSModeController& operator=(const CFSModeController&) = delete;

  // Handles one mode message (code, argument); the answer of the current mode for codes the
  // controller does not carry out itself, else true.
  virtual bool OnMessage(unsigned code, std::intptr_t argument);
  // A created (not entered) mode for the id with the controller's host table, or null for an id
  // the factory does not know.
  virtual std::unique_ptr<CFSBaseMode> CreateMode(int modeId);

  // The first mode's CanStart; false when the first mode id is unknown.
  bool CanStart();
  // Enters the first mode; ends the dialog with 2 when that fails or there is no first mode.
  void EnterFirstMode();

  CFSBaseMode* CurrentMode() const { return m_current.get(); }
  CFSBaseMode* ModeToRestore() const { return m_restore.get(); }
  CFSBaseMode* RetiredMode() const { return m_retired.get(); }
  std::vector<CFSBaseMode*> Stack() const;

 private:
  class Handling;
  using ModePtr = std::unique_ptr<CFSBaseMode>;

  void Switch(int modeId);
  void Push(int modeId);
  void Pop(std::intptr_t result);
  void End(std::intptr_t result);
  bool EnterMode(CFSBaseMode* mode, CFSBaseMode* previous);
  bool ResumeMode(CFSBaseMode* mode);
  bool DeactivateMode(CFSBaseMode* mode);
  void Destroy(ModePtr mode);
  void TrimStack();
  void ClearStack();
  void Subscribe(CFSBaseMode* mode);
  // The current position to a subscribed, active mode (it computes from it at once).
  void SendCurrentPosition(CFSBaseMode* mode);
  void Unsubscribe(CFSBaseMode* mode);
  static void OnPositionEvent(const void* record, const void* position, std::intptr_t value, std::uint8_t changed,
                              void* user);

  marvek::modes::ModeControllerHost* m_host;
  marvek::modes::ModeHostCallbacks m_callbacks;
  ModePtr m_current;
  ModePtr m_restore;
  ModePtr m_retired;
  std::vector<ModePtr> m_stack;  // the last is the top
  std::vector<CFSBaseMode*> m_subscribed;  // modes registered for position events
  std::vector<ModePtr> m_givenUp;         // deleted when the outermost handling returns
  int m_depth = 0;
};
