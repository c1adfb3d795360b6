// The program bitmap drawn plain, transparent, centred and rotated, compared with stored pictures.

#include "app/ui/controls/ZtBitmap.h"

#include <gmock/gmock.h>

#include <cmath>

#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/Wnd.h"

namespace marvek::ui::testing {
namespace {

constexpr double kPi = 3.14159265358979323846;

class ZtBitmapTest : public marvek::testing::UiTest {
 protected:
  ZtBitmapTest() {
    canvas.CreateEx(0, nullptr, u"canvas", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr);
    PumpPending();
    CClientDC dc(&canvas);
    dc.FillSolidRect(0, 0, 100, 100, RGB(0, 128, 0));  // green ground: white must not reach it
  }

  // A bitmap of w by h filled white, with blocks painted by `paint`.
  template <class Paint>
  void Make(ZtBitmap& bitmap, int w, int h, Paint paint) {
    CClientDC screen(&canvas);
    bitmap.CreateCompatibleBitmap(&screen, w, h);
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap* before = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    paint(memory);
    memory.SelectObject(before);
  }

  std::filesystem::path Stored(const char* name) { return marvek::testing::SourceDir() / "app/ui/controls/tests/data" / name; }

  CWnd canvas;
};

TEST_F(ZtBitmapTest, CentredTransparentDrawingLeavesWhiteOut) {
  ZtBitmap bitmap;
  Make(bitmap, 20, 10, [](CDC& dc) {
    dc.FillSolidRect(0, 0, 10, 10, RGB(255, 0, 0));
    dc.FillSolidRect(12, 2, 6, 6, RGB(0, 0, 255));  // white around it
  });
  SIZE size{};
  bitmap.GetSize(&size);
  EXPECT_EQ(size.cx, 20);
  EXPECT_EQ(size.cy, 10);
  {
    CClientDC dc(&canvas);
    bitmap.Draw(&dc, 50, 50, TRUE, TRUE, 0.0);
    bitmap.Draw(&dc, 5, 80, FALSE, FALSE, 0.0);  // plain: white too
  }
  EXPECT_EQ(GetScreenPixel(40, 45), RGB(255, 0, 0));  // the top-left corner at (40, 45)
  EXPECT_EQ(GetScreenPixel(39, 45), RGB(0, 128, 0));
  EXPECT_EQ(GetScreenPixel(51, 45), RGB(0, 128, 0));  // white left out
  EXPECT_EQ(GetScreenPixel(53, 48), RGB(0, 0, 255));
  EXPECT_EQ(GetScreenPixel(16, 81), RGB(255, 255, 255));
  EXPECT_TRUE(MatchesPicture(canvas, Stored("zt-plain-and-transparent.png")));
}

TEST_F(ZtBitmapTest, AQuarterTurnOfASquareBitmapTurnsThePicture) {
  ZtBitmap bitmap;
  // An "L": a bar down the left side and a foot along the bottom, a red mark at the top left.
  Make(bitmap, 12, 12, [](CDC& dc) {
    dc.FillSolidRect(2, 1, 2, 10, RGB(0, 0, 0));
    dc.FillSolidRect(2, 9, 8, 2, RGB(0, 0, 0));
    dc.FillSolidRect(2, 1, 2, 2, RGB(255, 0, 0));
  });
  {
    CClientDC dc(&canvas);
    bitmap.Draw(&dc, 20, 20, TRUE, TRUE, 0.0);
    bitmap.Draw(&dc, 50, 20, FALSE, TRUE, kPi / 2);
    bitmap.Draw(&dc, 80, 20, FALSE, TRUE, kPi);
    bitmap.Draw(&dc, 50, 60, FALSE, TRUE, kPi / 6);  // a box larger than the bitmap, its corners transparent
  }
  // The same pixels turned a quarter: pixel corners are turned (not centres), so the source
  // pixel (px, py) lands at (w - py, px) of the drawn box and the top row falls outside it.
  auto ground = [](COLORREF c) { return c == RGB(255, 255, 255) ? RGB(0, 128, 0) : c; };
  for (int py = 1; py < 12; ++py)
    for (int px = 0; px < 12; ++px)
      EXPECT_EQ(GetScreenPixel(50 - 6 + (12 - py), 20 - 6 + px), ground(GetScreenPixel(20 - 6 + px, 20 - 6 + py)))
          << px << "," << py;
  EXPECT_EQ(GetScreenPixel(50, 60 - 8), RGB(0, 128, 0));  // a corner of the turned box stays the ground
  EXPECT_TRUE(MatchesPicture(canvas, Stored("zt-rotated.png")));
}

TEST_F(ZtBitmapTest, AnEmptyBitmapDrawsNothing) {
  ZtBitmap bitmap;
  EXPECT_FALSE(AttachResourceBitmap(&bitmap, 1));  // no such resource
  CClientDC dc(&canvas);
  bitmap.Draw(&dc, 50, 50, TRUE, TRUE, 0.0);
  bitmap.Draw(&dc, 50, 50, TRUE, TRUE, 1.0);
  EXPECT_EQ(GetScreenPixel(50, 50), RGB(0, 128, 0));
}

}  // namespace
}  // namespace marvek::ui::testing
