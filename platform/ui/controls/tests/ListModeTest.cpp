// The list view in list mode: items in columns of one width, top to bottom and then left to
// right, hit by column and line, scrolled a column at a time, and Left and Right moving by a
// column.

#include <gmock/gmock.h>

#include <string>

#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinGdi.h"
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

// A picture with an overlay drawn over it, as a drag cursor is made.
TEST(ImageListMergeTest, TheMergedImageKeepsBothTransparenciesAndBecomesAnIcon) {
  HIMAGELIST list = ImageList_Create(4, 4, ILC_MASK | ILC_COLOR24, 2, 0);
  HDC screen = GetDC(nullptr);
  HBITMAP strip = CreateCompatibleBitmap(screen, 8, 4);
  ReleaseDC(nullptr, screen);
  {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, strip);
    RECT all{0, 0, 8, 4};
    HBRUSH key = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &all, key);
    DeleteObject(key);
    // The first image: a red left half; the second: a blue bottom-right pixel.
    RECT red{0, 0, 2, 4};
    HBRUSH redBrush = CreateSolidBrush(RGB(200, 0, 0));
    FillRect(dc, &red, redBrush);
    DeleteObject(redBrush);
    SetPixel(dc, 7, 3, RGB(0, 0, 200));
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  ASSERT_EQ(ImageList_AddMasked(list, strip, RGB(255, 0, 255)), 0);
  DeleteObject(strip);
  HIMAGELIST merged = ImageList_Merge(list, 0, list, 1, 0, 0);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(merged), 1);
  EXPECT_EQ(ImageList_Merge(list, 0, list, 5, 0, 0), nullptr) << "no such image";
  // Drawn over white: the red half, the blue pixel, white elsewhere.
  HDC dc = CreateCompatibleDC(nullptr);
  HDC screenDc = GetDC(nullptr);
  HBITMAP canvas = CreateCompatibleBitmap(screenDc, 4, 4);
  ReleaseDC(nullptr, screenDc);
  HGDIOBJ old = SelectObject(dc, canvas);
  RECT all{0, 0, 4, 4};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HICON icon = ImageList_GetIcon(merged, 0, ILD_TRANSPARENT);
  ASSERT_NE(icon, nullptr);
  DrawIconEx(dc, 0, 0, icon, 4, 4, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(200, 0, 0));
  EXPECT_EQ(GetPixel(dc, 3, 3), RGB(0, 0, 200));
  EXPECT_EQ(GetPixel(dc, 3, 0), RGB(255, 255, 255));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(canvas);
  DestroyIcon(icon);
  ImageList_Destroy(merged);
  ImageList_Destroy(list);
}

}  // namespace
}  // namespace marvek::ui
