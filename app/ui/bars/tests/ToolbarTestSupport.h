#pragma once
// A top-level window that holds bars and records the commands they post, and items of fixed
// size for layout tests.

#include <algorithm>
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

// What an icon cell (the icon buttons' and the compound bar's arrow box: 25 x 26 with a black frame,
// light grey inside) at (x, y) shows, read through `pixel`(x, y).
struct IconCell {
  static constexpr int kWidth = 25, kHeight = 26;
  int frameCovered = 0;  // frame pixels that are not black
  // The pixels inside the frame that are not the cell's grey, inclusive; empty when none.
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;

  bool Empty() const { return right < left; }
  // Twice the distances of the picture's centre from the cell's, so that a picture of even size
  // may lie half a pixel off.
  int TwiceOffX(int x) const { return (left + right) - (2 * x + kWidth - 1); }
  int TwiceOffY(int y) const { return (top + bottom) - (2 * y + kHeight - 1); }
};

template <class Pixel>
IconCell ReadIconCell(Pixel pixel, int x, int y) {
  IconCell cell;
  for (int py = y; py < y + IconCell::kHeight; ++py)
    for (int px = x; px < x + IconCell::kWidth; ++px) {
      const COLORREF colour = pixel(px, py);
      if (px == x || px == x + IconCell::kWidth - 1 || py == y || py == y + IconCell::kHeight - 1) {
        cell.frameCovered += colour != RGB(0, 0, 0);
      } else if (colour != RGB(192, 192, 192)) {
        cell.left = std::min(cell.left, px), cell.right = std::max(cell.right, px);
        cell.top = std::min(cell.top, py), cell.bottom = std::max(cell.bottom, py);
      }
    }
  return cell;
}

// A button whose image is a black block of 20 by 20.
class BlockButton : public CFSToolbarButton {
 public:
  explicit BlockButton(UINT command) : CFSToolbarButton(command) {}
  void DrawImage(CDC* dc, int x, int y) override { dc->FillSolidRect(x, y, 20, 20, RGB(0, 0, 0)); }
  void GetImageSize(SIZE* size) override { *size = SIZE{20, 20}; }
};

}  // namespace marvek::ui::testing
