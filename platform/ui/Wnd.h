#pragma once
// CWnd: the C++ object over a window handle.
//
// A CWnd is attached to its window from the first message (WM_NCCREATE) when it creates the
// window, or from SubclassWindow/Attach for an existing one. Messages reach WindowProc, which
// calls the On... handler of the message; a handler that is not overridden (or that calls
// Default()) passes the message on to the procedure the window had before (its class procedure,
// or DefWindowProc). After WM_NCDESTROY the object is detached and PostNcDestroy is called
// (which may delete it). FromHandle gives the attached object, or for a window without one a
// wrapper that lives until the window is destroyed.

#include "platform/core/CString.h"
#include "platform/ui/Rect.h"
#include "platform/ui/WinUser.h"

inline namespace marvek_platform {

class CCmdUI;
class CDC;
class CFont;

class CWnd {
 public:
  CWnd() noexcept;
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;
  operator HWND() const noexcept { return m_hWnd; }
  HWND GetSafeHwnd() const noexcept { return m_hWnd; }

  static CWnd* FromHandle(HWND hwnd);
  static CWnd* FromHandlePermanent(HWND hwnd);

  // ---- creation and attachment ----
  virtual BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, void* param = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                int height, HWND parent, HMENU menuOrId, void* param = nullptr);
  virtual BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  virtual BOOL DestroyWindow();
  BOOL Attach(HWND hwnd);  // wraps without subclassing: messages do not reach this object
  HWND Detach();
  BOOL SubclassWindow(HWND hwnd);  // routes the window's messages through this object
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();

  // The name of the class CWnd::Create uses when given none (DefWindowProc, no background).
  static LPCWSTR DefaultClassName();

  // ---- message handling ----
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The default processing of the message being handled.
  LRESULT Default();
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual void PreSubclassWindow();
  virtual void PostNcDestroy();
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);  // FALSE: not handled
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // A control's own notifications (WM_NOTIFY), offered to its object before its parent sees them:
  // TRUE when the control answered (with `result`), and the parent is then not told.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Sets the state of the element of command `state->m_nID` that a bar or menu is updating
  // (platform/ui/CmdUI.h); FALSE when this window has no handler for the command.
  virtual BOOL OnUpdateCommand(CCmdUI* state);

  virtual int OnCreate(CREATESTRUCT* cs);
  virtual void OnDestroy();
  virtual void OnPaint();
  virtual BOOL OnEraseBkgnd(CDC* dc);
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnMove(int x, int y);
  virtual void OnTimer(UINT_PTR id);
  virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
  virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
  virtual void OnChar(UINT ch, UINT repeat, UINT flags);
  virtual void OnLButtonDown(UINT flags, CPoint point);
  virtual void OnLButtonUp(UINT flags, CPoint point);
  virtual void OnLButtonDblClk(UINT flags, CPoint point);
  virtual void OnMouseMove(UINT flags, CPoint point);
  virtual void OnSetFocus(CWnd* oldWnd);
  virtual void OnKillFocus(CWnd* newWnd);
  virtual void OnShowWindow(BOOL show, UINT status);
  virtual void OnEnable(BOOL enable);
  virtual void OnActivate(UINT state, CWnd* other, BOOL minimized);
  virtual void OnClose();

  // ---- modal loops ----
  int RunModalLoop(DWORD flags = 0);
  virtual BOOL ContinueModal();
  virtual void EndModalLoop(int result);

  // ---- wrappers of the flat interface ----
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  CWnd* GetParent() const;
  CWnd* GetOwner() const;
  CWnd* GetTopLevelParent() const;
  CWnd* GetWindow(UINT relation) const;
  CWnd* GetNextWindow(UINT relation = GW_HWNDNEXT) const;
  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const;
  int SetDlgCtrlID(int id);
  BOOL IsChild(const CWnd* wnd) const;
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags = 0);
  void SetWindowText(LPCWSTR text);
  void GetWindowText(CString& text) const;
  CString GetWindowText() const;
  int GetWindowTextLength() const;
  void SetDlgItemText(int id, LPCWSTR text);
  void GetDlgItemText(int id, CString& text) const;
  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
  void GetWindowRect(RECT* rect) const;
  void GetClientRect(RECT* rect) const;
  void ClientToScreen(POINT* p) const;
  void ClientToScreen(RECT* r) const;
  void ScreenToClient(POINT* p) const;
  void ScreenToClient(RECT* r) const;
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
  void ValidateRect(const RECT* rect);
  void UpdateWindow();
  BOOL RedrawWindow(const RECT* rect = nullptr, HRGN region = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetActiveWindow();
  static CWnd* GetActiveWindow();
  CWnd* SetCapture();
  static CWnd* GetCapture();
  void BringWindowToTop();
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc = nullptr);
  BOOL KillTimer(UINT_PTR id);
  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const;
  CWnd* GetNextDlgTabItem(CWnd* control, BOOL previous = FALSE) const;
  CWnd* GetNextDlgGroupItem(CWnd* control, BOOL previous = FALSE) const;

 protected:
  WNDPROC m_superProc = nullptr;  // the procedure the window had before this object took it

 private:
  static LRESULT Thunk(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  friend void AttachCreating(HWND);
};

}  // inline namespace marvek_platform
