#pragma once
// A top-level window that holds bars and records the commands they post, and items of fixed
// size for layout tests.

#include <vector>

#include "app/ui/bars/Toolbar.h"
#include "platform/ui/Dc.h"
#include "platform/ui/UiKernel.h"

namespace marvek::ui::testing {

class BarHost : public CWnd {
 public:
  BarHost() { CreateEx(0, nullptr, u"host", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr); }
  ~BarHost() override {
    if (GetSafeHwnd()) DestroyWindow();
  }
  // Commands posted by bars and pictures (controls' own notifications carry their window).
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (lParam == 0) commands.push_back(static_cast<UINT>(LOWORD(wParam)));
    return TRUE;
  }
  // Makes the bar's window across the top (or at `r`).
  void Place(CFSToolbar& bar, RECT r = RECT{0, 0, 320, 26}) {
    bar.Create(nullptr, u"bar", WS_CHILD | WS_VISIBLE, r, this, 100);
    PumpPending();
  }
  std::vector<UINT> commands;
};

// An item of a fixed size that fills its rectangle with a colour and records taps and timers.
class BlockItem : public CFSToolbarItem {
 public:
  BlockItem(int width, int height = 20, COLORREF colour = RGB(0, 0, 255)) : m_size{width, height}, m_colour(colour) {}
  void Draw(CDC* dc) override { dc->FillSolidRect(&m_rect, m_colour); }
  void GetSize(SIZE* size) override { *size = m_size; }
  void OnLButtonDown(POINT* point) override { taps.push_back(*point); }
  void OnTimer(UINT id) override { timers.push_back(id); }

  SIZE m_size;
  COLORREF m_colour;
  std::vector<POINT> taps;
  std::vector<UINT> timers;
};

// A button whose image is a black block of 20 by 20.
class BlockButton : public CFSToolbarButton {
 public:
  explicit BlockButton(UINT command) : CFSToolbarButton(command) {}
  void DrawImage(CDC* dc, int x, int y) override { dc->FillSolidRect(x, y, 20, 20, RGB(0, 0, 0)); }
  void GetImageSize(SIZE* size) override { *size = SIZE{20, 20}; }
};

}  // namespace marvek::ui::testing
