#pragma once
// Tool tips: a small pop-up that names a control once the pointer has rested on it for the hover
// delay (on the window system's clock), hidden again when the pointer leaves, a button is pressed
// or a key is typed. The owner hands its messages to RelayEvent (from PreTranslateMessage). A tool
// is a window, or a rectangle of a window's client area with an id of its own (a toolbar's
// buttons).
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
  // A rectangle of `window`'s client area as a tool of its own, known by `id`.
  BOOL AddTool(CWnd* window, LPCWSTR text, const RECT& rect, UINT_PTR id);
  // Removes the tool `id` of `window` (the window's own tool for id 0).
  void DelTool(CWnd* window, UINT_PTR id = 0);
  void SetDelayTime(UINT ms) { m_delayMs = ms; }
  void RelayEvent(const MSG* msg);
  // The text shown now; empty while no tip shows.
  CString GetShownText() const { return m_shown; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Tool {
    HWND window;
    CString text;
    UINT_PTR id = 0;
    bool hasRect = false;
    RECT rect{};
  };
  // The tool under a point of `window`'s client area: a rectangle tool first, else the window's own.
  const Tool* ToolAt(HWND window, POINT point) const;
  const Tool* Pending() const;
  void Hide();
  void Show();

  std::vector<Tool> m_tools;
  HWND m_owner = nullptr;
  HWND m_pending = nullptr;
  UINT_PTR m_pendingId = 0;
  CString m_shown;
  DWORD m_style = 0;
  UINT m_delayMs = kDefaultDelayMs;
};

}  // inline namespace marvek_platform
