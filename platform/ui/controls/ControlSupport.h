#pragma once
// Inside the control library: the state object behind each control window, drawing scopes and
// the vertical scroll bar that list boxes and multi-line edits draw in their non-client area.

#include <memory>
#include <string>

#include "platform/ui/WinGdi.h"
#include "platform/ui/WinUser.h"

namespace marvek::ui {

// The state of one control window. The class procedure makes it on WM_NCCREATE and deletes it
// after WM_NCDESTROY; every message in between goes to Proc.
class Control {
 public:
  explicit Control(HWND hwnd) : m_hwnd(hwnd) {}
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // WM_SETFONT and WM_GETFONT here; everything else to DefWindowProc.
  virtual LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  DWORD Style() const { return static_cast<DWORD>(GetWindowLong(m_hwnd, GWL_STYLE)); }
  RECT ClientRect() const;
  std::u16string Text() const;
  HFONT Font() const { return m_font; }
  // WM_COMMAND to the parent (the owner of a pop-up) with this control's id and `code`.
  void NotifyParent(UINT code) const;
  // The background brush the parent chooses through WM_CTLCOLOR...; it may also set the DC's colours.
  HBRUSH ParentColor(HDC dc, UINT ctlColorMessage) const;
  void DrawItemOnParent(UINT ctlType, UINT itemId, UINT action, UINT state, HDC dc, const RECT& r,
                        ULONG_PTR data) const;

  // The vertical scroll bar a WS_VSCROLL control draws in its frame: the rows it scrolls
  // (minimum to maximum), the rows a page shows and the first row shown.
  struct BarState {
    int minimum = 0, maximum = -1, page = 1, position = 0;
  };
  virtual BarState FrameBar() const { return {}; }
  // The frame bar's room, painting, hit test and taps (WM_NCCALCSIZE, WM_NCPAINT, WM_NCHITTEST,
  // WM_NCLBUTTONDOWN); false for other messages, which the control handles itself.
  bool FrameBarMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  void PaintFrameBar() const;

  HWND m_hwnd;
  HFONT m_font = nullptr;
};

// Draws an HBITMAP (or an HICON when `icon`) at the centre of `r` (top-left unless `centre`).
void DrawImageCentred(HDC dc, const RECT& r, void* image, bool icon, bool centre);

// BeginPaint/EndPaint with the control's font selected (the stock GUI font when it has none).
class PaintScope {
 public:
  PaintScope(HWND hwnd, HFONT font);
  ~PaintScope();
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC dc() const { return m_ps.hdc; }

 private:
  HWND m_hwnd;
  PAINTSTRUCT m_ps{};
};

// A client DC with the control's font, for measuring outside painting.
class DcScope {
 public:
  DcScope(HWND hwnd, HFONT font);
  ~DcScope();
  DcScope(const DcScope&) = delete;
  DcScope& operator=(const DcScope&) = delete;
  HDC dc() const { return m_dc; }

 private:
  HWND m_hwnd;
  HDC m_dc;
};

// The vertical scroll bar of a WS_VSCROLL control: its room at the right of the window, outside
// the client area, and its drawing. Arrows at both ends, a thumb sized by the visible page.
class ScrollBarPart {
 public:
  // WM_NCCALCSIZE, after the default frame: the bar's width taken from the right of the client.
  static void TakeRoom(LPARAM lParam, DWORD style);
  static void Paint(HWND hwnd, int minimum, int maximum, int page, int position);
  // Which part of the bar a point in window coordinates hits: SB_LINEUP, SB_LINEDOWN,
  // SB_PAGEUP, SB_PAGEDOWN, or -1 when it misses the bar.
  static int HitTest(HWND hwnd, POINT windowPoint, int minimum, int maximum, int page, int position);
  // WM_NCHITTEST (HTVSCROLL on the bar) and WM_NCLBUTTONDOWN on the bar (the part's WM_VSCROLL
  // and SB_ENDSCROLL to the window itself). False for other messages and points off the bar.
  static bool NonClient(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int minimum, int maximum, int page,
                        int position, LRESULT* result);
};

// The parts of a scroll bar laid out in `bar` (vertical: arrows at top and bottom; horizontal:
// at left and right), the thumb sized by the page; an empty thumb when nothing scrolls.
struct ScrollBarLayout {
  RECT bar{}, lineUp{}, lineDown{}, thumb{};
  bool vertical = true;
  int track = 0;      // the length the thumb moves in
  int thumbSize = 0;
};
ScrollBarLayout LayOutScrollBar(const RECT& bar, bool vertical, int minimum, int maximum, int page, int position);
// Where a horizontal bar of the window's frame lies: along the bottom of its client area, as wide
// as it, in window coordinates.
RECT BottomFrameBarRect(HWND hwnd);
// SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN, SB_THUMBTRACK (on the thumb), or -1 off the bar.
int ScrollBarPartAt(const ScrollBarLayout& layout, POINT p);
void PaintScrollBar(HDC dc, const ScrollBarLayout& layout, bool enabled);

// Makes and registers the window class `name` whose windows are run by the state that `make` builds.
using ControlFactory = std::unique_ptr<Control> (*)(HWND);
void RegisterControlClass(LPCWSTR name, ControlFactory make, HBRUSH background);

std::unique_ptr<Control> MakeStatic(HWND hwnd);
std::unique_ptr<Control> MakeButton(HWND hwnd);
std::unique_ptr<Control> MakeEdit(HWND hwnd);
std::unique_ptr<Control> MakeListBox(HWND hwnd);
std::unique_ptr<Control> MakeComboBox(HWND hwnd);
std::unique_ptr<Control> MakeProgress(HWND hwnd);
std::unique_ptr<Control> MakeHeader(HWND hwnd);
std::unique_ptr<Control> MakeListView(HWND hwnd);
std::unique_ptr<Control> MakeTabControl(HWND hwnd);
std::unique_ptr<Control> MakeScrollBar(HWND hwnd);
std::unique_ptr<Control> MakeStatusBar(HWND hwnd);
std::unique_ptr<Control> MakeUpDown(HWND hwnd);

}  // namespace marvek::ui
