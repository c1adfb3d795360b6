#pragma once
// Tool tips: a small pop-up that names a control once the pointer has rested on it for the hover
// delay (on the window system's clock), hidden again when the pointer leaves, a button is pressed
// or a key is typed. The owner hands its messages to RelayEvent (from PreTranslateMessage).
// Without TTS_ALWAYSTIP a tip shows only while the owner's window is active.

#include <vector>

#include "platform/ui/Wnd.h"

constexpr DWORD TTS_ALWAYSTIP = 0x01;

inline namespace marvek_platform {

class CToolTipCtrl : public CWnd {
 public:
  static constexpr UINT kDefaultDelayMs = 500;

  using CWnd::Create;
  BOOL Create(CWnd* owner, DWORD style = 0);
  BOOL AddTool(CWnd* tool, LPCWSTR text);
  BOOL AddTool(CWnd* tool, UINT textId);
  void SetDelayTime(UINT ms) { m_delayMs = ms; }
  void RelayEvent(const MSG* msg);
  // The text shown now; empty while no tip shows.
  CString GetShownText() const { return m_shown; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Tool {
    HWND window;
    CString text;
  };
  const Tool* ToolOf(HWND window) const;
  void Hide();
  void Show();

  std::vector<Tool> m_tools;
  HWND m_owner = nullptr;
  HWND m_pending = nullptr;
  CString m_shown;
  DWORD m_style = 0;
  UINT m_delayMs = kDefaultDelayMs;
};

}  // inline namespace marvek_platform
