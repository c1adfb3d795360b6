// The status window over a dialog: its place along the parent's bottom edge, its parts' texts
// and the simple mode that keeps them.

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/WinGdi.h"
#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/dialogs/tests/DialogTestSupport.h"

namespace marvek::ui::testing {
namespace {

class StatusBarTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTemplate t;
    t.caption = u"Report";
    t.width = 240;
    t.height = 160;
    t.style |= WS_VISIBLE;
    ASSERT_TRUE(owner.CreateIndirect(t));
    bar = CreateStatusWindow(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, u"Ready", owner, 59393);
    ASSERT_NE(bar, nullptr);
    PumpPending();
  }
  std::u16string Text(int part) const {
    char16_t buffer[256] = {};
    const LRESULT result = SendMessage(bar, SB_GETTEXT, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(buffer));
    EXPECT_EQ(LOWORD(result), std::u16string(buffer).size());
    return buffer;
  }
  // The bar's rectangle in its parent's client coordinates.
  RECT Place() const {
    RECT r{};
    GetWindowRect(bar, &r);
    MapWindowPoints(nullptr, owner, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }

  RecordingDialog owner{DialogTemplate{}};
  HWND bar = nullptr;
};

TEST_F(StatusBarTest, LiesAlongTheBottomOfItsParentAfterEveryResize) {
  TEXTMETRIC metrics{};
  {
    HDC dc = GetDC(bar);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    GetTextMetrics(dc, &metrics);
    ReleaseDC(bar, dc);
  }
  EXPECT_EQ(GetDlgCtrlID(bar), 59393);
  for (const SIZE size : {SIZE{240, 160}, SIZE{300, 220}, SIZE{180, 120}}) {
    SetWindowPos(owner, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    SendMessage(bar, WM_SIZE, 0, 0);  // as the parent's layout does
    RECT client{};
    GetClientRect(owner, &client);
    const RECT r = Place();
    EXPECT_EQ(r.left, 0) << size.cx;
    EXPECT_EQ(r.right, client.right) << size.cx;
    EXPECT_EQ(r.bottom, client.bottom) << size.cx;
    EXPECT_EQ(r.bottom - r.top, metrics.tmHeight + 8) << size.cx;
  }
}

TEST_F(StatusBarTest, TheSimpleModeKeepsThePartsTexts) {
  EXPECT_EQ(Text(0), u"Ready");
  const int edges[] = {100, -1};
  ASSERT_TRUE(SendMessage(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges)));
  ASSERT_TRUE(SendMessage(bar, SB_SETTEXT, 1, reinterpret_cast<LPARAM>(u"12 items")));
  RECT second{};
  ASSERT_TRUE(SendMessage(bar, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&second)));
  EXPECT_EQ(second.left, 100);

  SendMessage(bar, SB_SIMPLE, TRUE, 0);
  EXPECT_TRUE(SendMessage(bar, SB_ISSIMPLE, 0, 0));
  SendMessage(bar, SB_SETTEXT, SB_SIMPLEID, reinterpret_cast<LPARAM>(u"Gather the diagnostic information again"));
  EXPECT_EQ(Text(SB_SIMPLEID), u"Gather the diagnostic information again");
  EXPECT_EQ(Text(0), u"Ready");
  EXPECT_EQ(Text(1), u"12 items");
  PumpPending();
  // The prompt runs across the parts' border: the first part's sunken edge is not drawn.
  const RECT r = Place();
  POINT border{100, r.top + 4};
  ClientToScreen(owner, &border);
  const COLORREF simpleBorder = GetScreenPixel(border.x - 1, border.y);

  SendMessage(bar, SB_SIMPLE, FALSE, 0);
  EXPECT_FALSE(SendMessage(bar, SB_ISSIMPLE, 0, 0));
  EXPECT_EQ(Text(0), u"Ready");
  EXPECT_EQ(Text(1), u"12 items");
  PumpPending();
  EXPECT_NE(GetScreenPixel(border.x - 1, border.y), simpleBorder);
  EXPECT_FALSE(SendMessage(bar, SB_SETTEXT, 2, reinterpret_cast<LPARAM>(u"no such part")));
}

}  // namespace
}  // namespace marvek::ui::testing
