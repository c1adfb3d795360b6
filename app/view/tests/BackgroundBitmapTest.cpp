/*
 * Checks the off-screen layer of CBackgroundBitmap: when it is cleared, and how its stored picture
 * lands on a destination whose view has moved since. The fixture paints a distinct colour into
 * every layer pixel, a Canvas supplies a destination in a colour found nowhere in the layer, and
 * the expected pixels are worked out from the pan alone. Views are one pixel per world unit, so a
 * pan in pixels is also a shift of the world window.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/view/BackgroundBitmap.h"
#include "app/view/ViewTransform.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Dc.h"

namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 30;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kDestinationColour = RGB(0, 160, 0);
constexpr COLORREF kFill = RGB(200, 0, 0);

// One pixel per metre; pixel (0, 0) shows world (left, top).
CViewTransform ViewAt(double left, double top) {
  CViewTransform view;
  view.SetWindow(left, left + kWidth, top, top - kHeight, true, RECT{0, 0, kWidth, kHeight});
  return view;
}

// A colour per layer pixel, never white except where the pattern leaves a white hole.
COLORREF Pattern(int x, int y) {
  if (x == 20 && y == 10) return kWhite;
  // x * 5 stays at or below 195 and y * 5 at or below 145, so no channel overflows a byte, and
  // blue 90 keeps the pattern apart from both kFill and kDestinationColour.
  return RGB(x * 5, y * 5, 90);
}

// A memory context of the view's size, filled with one colour.
class Canvas {
 public:
  explicit Canvas(COLORREF colour) {
    dc.CreateCompatibleDC(nullptr);
    m_bitmap.CreateCompatibleBitmap(&dc, kWidth, kHeight);
    m_old = dc.SelectObject(&m_bitmap);
    dc.FillSolidRect(0, 0, kWidth, kHeight, colour);
  }
  // The bitmap must leave the context first: members are destroyed in reverse order, so m_bitmap
  // goes before dc, and GDI does not delete a bitmap that is still selected.
  ~Canvas() { dc.SelectObject(m_old); }
  CDC dc;

 private:
  CBitmap m_bitmap;
  CBitmap* m_old = nullptr;
};

class BackgroundBitmapTest : public marvek::testing::UiTest {
 protected:
  BackgroundBitmapTest() {
    layer.Resize(kWidth, kHeight);
    layer.SetFillColor(kFill);
    // SetTransform clears the layer, so the pattern has to be painted after it.
    layer.SetTransform(ViewAt(0, kHeight));
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) layer.GetMemoryDC()->SetPixel(x, y, Pattern(x, y));
  }

  CBackgroundBitmap layer;
};

TEST_F(BackgroundBitmapTest, ClearFillsWithTheFillColourAndSetTransformClears) {
  CBackgroundBitmap fresh;
  fresh.Clear();  // nothing to fill yet
  EXPECT_EQ(fresh.GetMemoryDC(), nullptr);
  fresh.Resize(5, 4);
  fresh.SetTransform(ViewAt(0, 4));
  EXPECT_EQ(fresh.GetMemoryDC()->GetPixel(4, 3), kWhite);
  fresh.GetMemoryDC()->SetPixel(1, 1, kFill);
  fresh.SetTransform(ViewAt(10, 4));
  EXPECT_EQ(fresh.GetMemoryDC()->GetPixel(1, 1), kWhite);
  // The view is kWidth wide whatever the layer's size, so the centre is 10 + 40 / 2.
  EXPECT_EQ(fresh.GetTransform().GetWorldCentre().x, 30.0);
  fresh.Resize(0, 4);
  EXPECT_EQ(fresh.GetMemoryDC(), nullptr);
}

TEST_F(BackgroundBitmapTest, PannedViewShowsTheOldContentShifted) {
  struct Case {
    int dx, dy;  // pan in pixels (the view moved right and down)
  };
  for (Case pan : std::vector<Case>{{0, 0}, {7, 3}, {-5, 0}, {0, -4}, {-6, 2}}) {
    for (bool transparent : {false, true}) {
      Canvas canvas(kDestinationColour);
      // With pan (7, 3), screen pixel (0, 0) shows Pattern(7, 3), columns 33 to 39 and rows 27 to
      // 29 have no layer behind them, and the white hole lands on (13, 7).
      const CViewTransform current = ViewAt(pan.dx, kHeight - pan.dy);
      layer.Blit(&canvas.dc, current, transparent);
      int wrong = 0;
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          const int sx = x + pan.dx;
          const int sy = y + pan.dy;
          const bool covered = sx >= 0 && sx < kWidth && sy >= 0 && sy < kHeight;
          COLORREF expected = covered ? Pattern(sx, sy) : transparent ? kDestinationColour : kFill;
          if (covered && transparent && expected == kWhite) expected = kDestinationColour;
          if (canvas.dc.GetPixel(x, y) != expected && ++wrong == 1)
            ADD_FAILURE() << "pan " << pan.dx << "," << pan.dy << (transparent ? " transparent" : " opaque")
                          << ": pixel " << x << "," << y << " is " << std::hex << canvas.dc.GetPixel(x, y)
                          << ", expected " << expected;
        }
    }
  }
}

TEST_F(BackgroundBitmapTest, LayerWhollyOutsideTheViewCopiesNothing) {
  for (bool transparent : {false, true}) {
    Canvas canvas(kDestinationColour);
    // Unlike in a partly covered view, not even the opaque copy paints kFill here.
    layer.Blit(&canvas.dc, ViewAt(1000, 500), transparent);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) ASSERT_EQ(canvas.dc.GetPixel(x, y), kDestinationColour) << x << "," << y;
  }
}

TEST_F(BackgroundBitmapTest, BlitAllCopiesTheWholeLayerAtAPoint) {
  for (bool transparent : {false, true}) {
    Canvas canvas(kDestinationColour);
    CBackgroundBitmap::BlitAll(layer, &canvas.dc, 4, 2, transparent);
    EXPECT_EQ(canvas.dc.GetPixel(3, 10), kDestinationColour);
    EXPECT_EQ(canvas.dc.GetPixel(4, 2), Pattern(0, 0));
    EXPECT_EQ(canvas.dc.GetPixel(39, 29), Pattern(35, 27));
    // The hole at (20, 10), moved by (4, 2).
    EXPECT_EQ(canvas.dc.GetPixel(24, 12), transparent ? kDestinationColour : kWhite);
  }
}

}  // namespace
