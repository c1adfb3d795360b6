// The recording device context: every outermost drawing call logged with its points and the
// drawing objects it used, the pixels drawn as in any memory context.

#include <thread>

#include "platform/ui/RecordingDc.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace marvek::ui::testing {
namespace {

using RecordingDcTest = UiTest;

TEST_F(RecordingDcTest, LogsCallsWithPointsPenBrushAndFont) {
  RecordingDC dc(40, 30);
  CPen pen(PS_SOLID, 3, RGB(0, 0, 255));
  CBrush brush(RGB(255, 0, 0));
  CFont font;
  font.CreateFont(-12, 0, 900, 900, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
  CPen* oldPen = dc.SelectObject(&pen);
  CBrush* oldBrush = dc.SelectObject(&brush);
  CFont* oldFont = dc.SelectObject(&font);
  dc.MoveTo(2, 3);
  dc.LineTo(20, 3);
  EXPECT_EQ(dc.GetPixel(10, 3), RGB(0, 0, 255));  // the pixels are drawn too
  const POINT triangle[] = {{1, 1}, {10, 1}, {5, 8}};
  dc.Polygon(triangle, 3);
  dc.Ellipse(4, 5, 14, 15);
  dc.SetTextColor(RGB(1, 2, 3));
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(6, 7, CString(u"Hi"));
  const RECT frame{0, 0, 10, 10};
  dc.FrameRect(&frame, &brush);
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldFont);

  const std::vector<DrawCall> calls = dc.Calls();
  ASSERT_EQ(calls.size(), 5u);  // FrameRect's sides and TextOut's ExtTextOut are not logged again
  EXPECT_EQ(calls[0].function, "LineTo");
  ASSERT_EQ(calls[0].points.size(), 2u);
  EXPECT_EQ(calls[0].points[0].x, 2);
  EXPECT_EQ(calls[0].points[1].x, 20);
  EXPECT_EQ(calls[0].pen.lopnWidth.x, 3);
  EXPECT_EQ(calls[0].pen.lopnColor, RGB(0, 0, 255));
  EXPECT_EQ(calls[1].function, "Polygon");
  EXPECT_EQ(calls[1].points.size(), 3u);
  EXPECT_EQ(calls[1].brush.lbColor, RGB(255, 0, 0));
  EXPECT_EQ(calls[2].function, "Ellipse");
  EXPECT_EQ(calls[2].points[1].y, 15);
  EXPECT_EQ(calls[3].function, "TextOut");
  EXPECT_EQ(calls[3].text, u"Hi");
  EXPECT_EQ(calls[3].font.lfEscapement, 900);
  EXPECT_EQ(calls[3].font.lfHeight, -12);
  EXPECT_EQ(calls[3].textColour, RGB(1, 2, 3));
  EXPECT_EQ(calls[3].bkMode, TRANSPARENT);
  EXPECT_EQ(calls[4].function, "FrameRect");
  EXPECT_EQ(dc.Calls("Ellipse").size(), 1u);
  dc.ClearCalls();
  EXPECT_TRUE(dc.Calls().empty());
}

TEST_F(RecordingDcTest, ThreadsLogIntoTheirOwnContexts) {
  auto draw = [](RecordingDC& dc, int n) {
    for (int i = 0; i < n; ++i) dc.SetPixel(i % 10, i % 7, RGB(0, 0, 0));
  };
  RecordingDC a(10, 10), b(10, 10);
  std::thread other([&] { draw(b, 500); });
  draw(a, 300);
  other.join();
  EXPECT_EQ(a.Calls("SetPixel").size(), 300u);
  EXPECT_EQ(b.Calls("SetPixel").size(), 500u);
  // A context that does not record logs nothing.
  CDC plain;
  plain.CreateCompatibleDC(nullptr);
  plain.SetPixel(0, 0, RGB(0, 0, 0));
  EXPECT_EQ(a.Calls().size(), 300u);
}

}  // namespace
}  // namespace marvek::ui::testing
