#pragma once
// The base of every mode. A mode owns the interaction of its mode dialog while it is current: it
// supplies the dialog's bars and receives taps, keys, commands and position events as mode
// messages. It is made by the mode controller from its mode id and reaches its dialog only
// through its copy of the host callback table; while it is not active every guarded host call is
// dropped and answers its "not called" value.

#include <cstdint>
#include <memory>

#include "app/modes/framework/ModeHost.h"

class CFSModeToolBar;
class CFSModeKeyBar;
class CFSModeMenu;

class CFSBaseMode {
 public:
  static constexpr int kNoRequestedMode = 4096;

  CFSBaseMode();
  virtual ~CFSBaseMode();
  CFSBaseMode(const CFSBaseMode&) = delete;
  CFSBaseMode& operator=(const CFSBaseMode&) = delete;

  // Builds the toolbar (CreateToolbar) and the key bar, then calls OnCreated.
  virtual bool Create();
  // Clears the host callback table.
  virtual bool Exit();
  virtual bool CanStart() { return true; }
  // Sets the active flag and the requested mode id back to none. `previous` is the mode left for
  // this one (null when none); a pushed mode's parent learns from it how its child ended.
  virtual bool Enter(CFSBaseMode* previous);
  virtual bool Resume();
  virtual bool Deactivate();
  virtual bool IsBusy() { return false; }
  virtual void AfterEnter() {}
  virtual void UpdateToolbarItem(int value) { (void)value; }
  virtual void OnCreated() {}
  virtual void OnPosition(const void* record, const void* position, std::intptr_t value, std::uint8_t changed) {
    (void)record;
    (void)position;
    (void)value;
    (void)changed;
  }
  virtual CFSModeMenu* CreateModeMenu(int menuId) {
    (void)menuId;
    return nullptr;
  }
  // The request codes become controller codes (switch, push, pop; a pop with result 2 marks the
  // mode cancelled first); every code is consumed.
  virtual bool OnModeCommand(unsigned code, std::intptr_t argument);
  virtual int GetModeId() = 0;
  virtual int GetModeGroup() { return 0; }
  virtual void ResetView();
  virtual CFSModeToolBar* CreateToolbar() = 0;
  virtual void ShowIconHelp() {}

  // Requests that post without looking at the active flag.
  void SwitchMode(int modeId);
  void PushMode(int modeId);
  // A mode message to the dialog through the host's post callback (guarded).
  void PostModeMessage(unsigned code, std::intptr_t argument);
  void HostPostMessage(unsigned message, std::intptr_t first, std::intptr_t second);

  void EnablePositionEvents() { m_positionEvents = true; }
  void DisablePositionEvents() { m_positionEvents = false; }

  bool IsActive() const { return m_active; }
  bool IsCancelled() const { return m_cancelled; }
  bool TakesPositionEvents() const { return m_positionEvents; }
  int RequestedModeId() const { return m_requestedModeId; }
  CFSModeToolBar* Toolbar() const { return m_toolbar.get(); }
  CFSModeKeyBar* KeyBar() const { return m_keyBar.get(); }

  marvek::modes::ModeHostCallbacks m_host;

 protected:
  // Calls host entry `index` with the arguments and the host pointer; `notCalled` when the mode
  // is inactive or the entry is empty.
  std::intptr_t CallHost(int index, std::intptr_t first = 0, std::intptr_t second = 0, std::intptr_t third = 0,
                         std::intptr_t notCalled = 0);
  // The same without the active test.
  std::intptr_t CallHostUnguarded(int index, std::intptr_t first, std::intptr_t second, std::intptr_t third);

  std::unique_ptr<CFSModeToolBar> m_toolbar;
  std::unique_ptr<CFSModeKeyBar> m_keyBar;
  bool m_active = false;
  bool m_cancelled = false;
  bool m_positionEvents = false;
  int m_requestedModeId = kNoRequestedMode;
};
