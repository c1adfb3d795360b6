#pragma once
// Command updates: how a bar or menu asks its owner whether each of its commands is enabled,
// checked or retitled, and the frame messages that go with them.
//
// The element being updated (a toolbar button, a menu item) is a CCmdUI with the command's id;
// DoUpdate offers it to the target window's OnUpdateCommand, which sets its state. A target that
// that has no handler for the id leaves the element disabled when asked to.

#include "platform/ui/Wnd.h"

// Sent by a bar to its owner to show a command's prompt (the text numbered by the command id, up
// to its "\n") in the message pane; wParam is the id, 0 for the idle text.
constexpr UINT WM_SETMESSAGESTRING = 0x0362;
// Sent to the bars of a frame while the program is idle: they update their commands' states.
// wParam: non-zero to disable the commands no one handles.
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
// The idle text of the message pane ("Ready").
constexpr UINT AFX_IDS_IDLEMESSAGE = 57345;

inline namespace marvek_platform {

class CCmdUI {
 public:
  virtual ~CCmdUI() = default;

  UINT m_nID = 0;     // the command
  UINT m_nIndex = 0;  // the element's position in its bar or menu
  CWnd* m_pOther = nullptr;  // the bar whose element this is, if any
  BOOL m_bEnableChanged = FALSE;  // whether a handler set the enabled state

  virtual void Enable(BOOL on = TRUE);
  virtual void SetCheck(int check = 1);  // 0 unchecked, 1 checked, 2 indeterminate
  virtual void SetText(LPCWSTR text);

  // Offers the element to `target`; when no one answered and `disableIfNoHandler` is set, the
  // element is disabled. TRUE when the target answered.
  BOOL DoUpdate(CWnd* target, BOOL disableIfNoHandler);
};

}  // inline namespace marvek_platform

namespace marvek::ui {

// Sends WM_IDLEUPDATECMDUI (wParam TRUE) to every window below `frame`, so that its bars update
// their commands; the application calls it from its idle handler.
void SendIdleUpdate(HWND frame);

}  // namespace marvek::ui
