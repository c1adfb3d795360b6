// The read-only text displays: the scrolling static's scroll bar and the report box's layout and
// scrolling, on the test font (11-pixel lines, 5-pixel characters for the default font).

#include <gmock/gmock.h>

#include "app/ui/bars/tests/ToolbarTestSupport.h"
#include "app/ui/controls/ItemTextBox.h"
#include "app/ui/controls/ScrollingStatic.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinGdi.h"

namespace marvek::ui::testing {
namespace {

class TextDisplaysTest : public marvek::testing::UiTest {
 protected:
  // The "Edit" class must be registered before the first test can create a window of it.
  TextDisplaysTest() { RegisterStandardControls(); }
  BarHost host;
};

TEST_F(TextDisplaysTest, TheScrollBarShowsOnlyWhileTheTextIsTaller) {
  HWND edit = ::CreateWindowEx(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, 0, 0, 200, 60,
                               host.GetSafeHwnd(), nullptr, nullptr, nullptr);
  ::SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  // The edit is 60 pixels high, room for five lines of 11. Two lines need 22 and show no bar;
  // eight need 88 and do.
  CScrollingStatic text;
  ASSERT_TRUE(text.SubclassWindow(edit));
  text.SetText(u"one\ntwo");
  EXPECT_FALSE(text.IsScrollBarShown());
  // A multi-line edit breaks at "\r\n" only, so SetText turns the bare line feeds into pairs.
  EXPECT_EQ(text.GetWindowText(), CString(u"one\r\ntwo"));
  CString lines;
  for (int i = 0; i < 8; ++i) lines += u"another line\n";
  text.SetText(lines);
  EXPECT_TRUE(text.IsScrollBarShown());
  // Going back to a short text checks that the bar is also taken away, not just added.
  text.SetText(u"short again");
  EXPECT_FALSE(text.IsScrollBarShown());
}

TEST_F(TextDisplaysTest, GroupsIndentTheirItemsUnderAHeadingOnly) {
  CItemTextBox box;
  const int plain = box.AddGroup(CString(), CString());
  const int headed = box.AddGroup(u"Stakeout", CString());
  box.AddItem(plain, u"Cut", u"0.12");
  // An item for an unknown group is dropped and makes no group, as the sizes below confirm.
  box.AddItem(99, u"lost", u"nowhere");  // no such group
  ASSERT_EQ(box.Groups().size(), 2u);
  EXPECT_EQ(box.Groups()[0]->m_itemIndent, 0);
  // 12 pixels under a heading; without one there is nothing to stand under, so the items stay at
  // the left.
  EXPECT_EQ(box.Groups()[1]->m_itemIndent, 12);
  EXPECT_EQ(box.Groups()[headed]->m_groupId, 1);
  EXPECT_EQ(box.Groups()[0]->m_items.size(), 1u);
  // The colon and the space are added by the box, so callers pass the bare label.
  EXPECT_EQ(box.Groups()[0]->m_items[0].LabelText(), CString(u"Cut: "));
}

TEST_F(TextDisplaysTest, ALabelAndValueThatFitShareOneLine) {
  CItemTextBox box;
  const int group = box.AddGroup(CString(), CString());
  box.AddItem(group, u"Cut", u"0.12");
  // The items are added before the window exists; the layout is made once there is a width to
  // measure against.
  ASSERT_TRUE(box.Create(u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 100}, &host, 5));
  PumpPending();
  EXPECT_EQ(box.ContentHeight(), 11 + 10);  // one line, then the group's spacing
  EXPECT_FALSE(box.HasScrollBar());
  EXPECT_EQ(GetScreenPixel(2, 5), RGB(0, 0, 0));          // the label at the left
  // The text area ends at 190 of the 200 pixels, and the sample is taken 3 pixels inside it,
  // within the last digit.
  EXPECT_EQ(GetScreenPixel(190 - 3, 5), RGB(0, 0, 0));    // the value ends at the right of the text area
  EXPECT_EQ(GetScreenPixel(100, 5), RGB(255, 255, 255));  // nothing between them
}

TEST_F(TextDisplaysTest, ATallReportScrollsAndStopsAtItsEnd) {
  CItemTextBox box;
  const int group = box.AddGroup(u"Points", CString());
  for (int i = 0; i < 30; ++i) {
    CString name;
    name.Format(u"PT%d", i);
    box.AddItem(group, name, u"1.000");
  }
  ASSERT_TRUE(box.Create(u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 100}, &host, 5));
  PumpPending();
  ASSERT_TRUE(box.HasScrollBar());
  // The bar takes its width from the view, so the text is laid out in what is left.
  EXPECT_EQ(box.ViewRect().right, 200 - ::GetSystemMetrics(SM_CXVSCROLL));
  const int content = box.ContentHeight();
  // The heading and 30 items make 31 lines: 341 pixels, and 351 with the group's spacing.
  EXPECT_EQ(content, 11 * 31 + 10);
  const int page = 100;
  // The steps are cumulative, each call going on from where the last one stopped. A line is 10
  // pixels and a page 100, so the positions run 10, 110, 210 and then 251, the furthest one (351 -
  // 100), in place of 310.
  auto scroll = [&](UINT code, int times = 1) {
    for (int i = 0; i < times; ++i) box.SendMessage(WM_VSCROLL, code, 0);
    return box.ScrollPosition();
  };
  EXPECT_EQ(scroll(SB_LINEDOWN), 10);
  EXPECT_EQ(scroll(SB_PAGEDOWN), 110);
  EXPECT_EQ(scroll(SB_PAGEDOWN), 210);
  EXPECT_EQ(scroll(SB_PAGEDOWN), content - page);  // near the end: stops at content - page
  EXPECT_EQ(scroll(SB_LINEDOWN), content - page);  // at the end: stays
  EXPECT_EQ(scroll(SB_LINEUP), content - page - 10);
  EXPECT_EQ(scroll(SB_PAGEUP), content - page - 110);
  EXPECT_EQ(scroll(SB_TOP), 0);
  // The top holds like the end does: a line up from 0 stays at 0.
  EXPECT_EQ(scroll(SB_LINEUP), 0);
  EXPECT_EQ(scroll(SB_BOTTOM), content - page);
}

}  // namespace
}  // namespace marvek::ui::testing
