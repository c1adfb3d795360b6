#pragma once
// Toolbars: a row of picture buttons along the top of a frame, each sending its command to the
// owner as WM_COMMAND as a menu item does (no control window in lParam).
//
// LoadToolBar(id) takes the toolbar record of that number from the module's resources (the
// language file: the button size and the commands, 0 for a separator) and the bitmap of the same
// number (the pictures side by side, light grey 192,192,192 showing the bar through). While the
// program is idle the frame sends its bars WM_IDLEUPDATECMDUI and each button asks the owner's
// OnUpdateCommand whether it is enabled or checked (platform/ui/CmdUI.h); a command nobody answers
// for is disabled. With CBRS_TOOLTIPS a button resting under the pointer shows its tip, and with
// CBRS_FLYBY the owner is sent WM_SETMESSAGESTRING with the button's command while the pointer is
// over it (AFX_IDS_IDLEMESSAGE when it leaves): both texts come from the text numbered by the
// command, "prompt\ntip". A plain toolbar draws its buttons raised; a flat one (TBSTYLE_FLAT, and
// always CToolBarEx) only the button under the pointer.

#include <memory>
#include <vector>

#include "platform/ui/Wnd.h"

// Bar styles (the toolbar's own, apart from its window style).
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004;
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr DWORD CBRS_ALL = 0x0040FFFF;
// The flat look, a style of the toolbar's window.
constexpr DWORD TBSTYLE_FLAT = 0x0800;
// A button's state bits (GetButtonState).
constexpr UINT TBSTATE_CHECKED = 0x01;
constexpr UINT TBSTATE_PRESSED = 0x02;
constexpr UINT TBSTATE_ENABLED = 0x04;
// The frame's toolbar and status bar ids, also the commands that show and hide them.
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;

struct IMAGELIST__;
using HIMAGELIST = IMAGELIST__*;

inline namespace marvek_platform {

class CToolTipCtrl;

class CToolBar : public CWnd {
 public:
  CToolBar();
  ~CToolBar() override;

  using CWnd::Create;
  using CWnd::CreateEx;
  // A toolbar child of `parent`: the CBRS_ bits of `style` are the bar style, the rest the
  // window's (WS_CHILD is added).
  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
  BOOL CreateEx(CWnd* parent, DWORD controlStyle, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                RECT borders = {0, 0, 0, 0}, UINT id = AFX_IDW_TOOLBAR);

  // The toolbar record `id` and its bitmap from the program's resources (FALSE when either is
  // missing or the pictures are fewer than the buttons).
  virtual BOOL LoadToolBar(UINT id);
  // The pictures alone: the bitmap `id`, cut into pictures of the button size.
  virtual BOOL LoadBitmap(UINT id);
  // The buttons' commands, 0 for a separator (without ids: that many plain buttons).
  BOOL SetButtons(const UINT* ids, int count);
  // The picture and button sizes (a button is its picture and 7 pixels each way by default).
  void SetSizes(SIZE button, SIZE image);

  DWORD GetBarStyle() const { return m_barStyle; }
  void SetBarStyle(DWORD style);
  // Docking is the frame's: the sides the bar may dock at are kept, nothing more.
  void EnableDocking(DWORD sides) { m_dockSides = sides; }
  DWORD GetDockingSides() const { return m_dockSides; }

  int GetCount() const { return static_cast<int>(m_buttons.size()); }
  UINT GetItemID(int index) const;
  int CommandToIndex(UINT id) const;
  void GetItemRect(int index, RECT* rect) const;
  UINT GetButtonState(int index) const;
  // The bar's size along a horizontal frame: its buttons' width and its height.
  CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) const;
  // The tool tip control of the buttons (null before creation or without CBRS_TOOLTIPS).
  CToolTipCtrl* GetToolTips() const { return m_tips.get(); }

  // Asks `target` for the state of every button (WM_IDLEUPDATECMDUI calls it with the owner).
  void OnUpdateCmdUI(CWnd* target, BOOL disableIfNoHandler);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void OnPaint() override;
  void OnDestroy() override;
  // The window of the commands: the owner, else the parent.
  CWnd* CommandTarget() const;
  BOOL IsFlat() const { return (GetStyle() & TBSTYLE_FLAT) != 0; }

 private:
  struct Button {
    UINT id = 0;  // 0: a separator
    int image = -1;
    UINT state = TBSTATE_ENABLED;
  };
  class ButtonCmdUI;

  void Layout();
  int ButtonAt(POINT point) const;
  void SetHot(int index);
  void InvalidateButton(int index);
  void DrawButton(HDC dc, int index);
  void OnMouseMoveAt(POINT point);
  void OnButtonUp(POINT point);

  std::vector<Button> m_buttons;
  std::vector<RECT> m_rects;
  SIZE m_buttonSize{23, 22};
  SIZE m_imageSize{16, 15};
  HIMAGELIST m_images = nullptr;
  HIMAGELIST m_disabledImages = nullptr;
  DWORD m_barStyle = 0;
  DWORD m_dockSides = 0;
  int m_hot = -1;
  int m_pressed = -1;  // the button the left button went down on, while it is held
  int m_hook = 0;      // the message hook that sees the pointer leave the bar
  std::unique_ptr<CToolTipCtrl> m_tips;

  friend class CToolBarEx;
};

// A flat toolbar: flat from the time its pictures are loaded. When its window moves it has the
// part of its parent it covered repainted and posts itself the registered message
// "CToolBarEx Repaint", on which it repaints its frame.
class CToolBarEx : public CToolBar {
 public:
  BOOL LoadBitmap(UINT id) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The registered message's number.
  static UINT RepaintMessage();
};

}  // inline namespace marvek_platform
