// The list view in list mode: items in columns of one width, top to bottom and then left to
// right, hit by column and line, scrolled a column at a time, and Left and Right moving by a
// column.

#include <gmock/gmock.h>

#include <string>

#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/dialogs/Dialog.h"

namespace marvek::ui {
namespace {

class ListModeTest : public marvek::testing::UiTest {
 protected:
  ListModeTest() {
    DialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE;
    t.width = 320;
    t.height = 240;
    parent.CreateIndirect(t, nullptr);
    list.Create(WS_CHILD | WS_VISIBLE | LVS_LIST, RECT{0, 0, 300, 120}, &parent, 1);
    for (int i = 0; i < 30; ++i) list.InsertItem(i, (u"Item " + std::u16string(Utf8ToUtf16(std::to_string(i)))).c_str());
    PumpPending();
    RECT first{};
    list.GetItemRect(0, &first, LVIR_BOUNDS);
    rowHeight = first.bottom - first.top;
    RECT client{};
    list.GetClientRect(&client);
    rows = (client.bottom - client.top) / rowHeight;
  }
  ~ListModeTest() override { parent.DestroyWindow(); }

  CDialog parent;
  CListCtrl list;
  int rowHeight = 0;
  int rows = 0;
};

TEST_F(ListModeTest, ItemsFillColumnsOfOneWidthTopToBottom) {
  ASSERT_GT(rows, 1);
  ASSERT_TRUE(list.SetColumnWidth(0, 60));
  EXPECT_EQ(list.GetColumnWidth(0), 60);
  const int item = rows + 2;  // the second column's third line
  RECT r{};
  ASSERT_TRUE(list.GetItemRect(item, &r, LVIR_BOUNDS));
  EXPECT_EQ(r.left, 60);
  EXPECT_EQ(r.right, 120);
  EXPECT_EQ(r.top, 2 * rowHeight);
  EXPECT_EQ(list.HitTest(CPoint(65, 2 * rowHeight + 1)), item);
  EXPECT_EQ(list.HitTest(CPoint(65, rows * rowHeight + 1)), -1) << "below the last line";
  // The last item shown: the view moves whole columns, the last column at the right.
  list.EnsureVisible(29, FALSE);
  RECT client{};
  list.GetClientRect(&client);
  const int visible = client.right / 60;
  const int columns = (30 + rows - 1) / rows;
  EXPECT_EQ(list.GetTopIndex(), std::max(0, columns - visible) * rows);
  ASSERT_TRUE(list.GetItemRect(29, &r, LVIR_BOUNDS));
  EXPECT_LE(r.right, client.right);
  list.EnsureVisible(0, FALSE);
  EXPECT_EQ(list.GetTopIndex(), 0);
}

TEST_F(ListModeTest, TheWidestLabelSetsTheColumnsAndLeftAndRightMoveByAColumn) {
  const int width = list.GetColumnWidth(0);
  EXPECT_GT(width, list.GetStringWidth(u"Item 29"));
  list.SetItemText(3, 0, u"A much longer label than the others");
  EXPECT_GT(list.GetColumnWidth(0), width);
  list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list.SetFocus();
  InjectKeyPress(VK_RIGHT);
  PumpPending();
  EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 1 + rows);
  InjectKeyPress(VK_LEFT);
  PumpPending();
  EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 1);
}

}  // namespace
}  // namespace marvek::ui
