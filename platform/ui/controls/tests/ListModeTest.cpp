// The list view in list mode: items in columns of one width, top to bottom and then left to
// right, hit by column and line, scrolled a column at a time, and Left and Right moving by a
// column.

#include <gmock/gmock.h>

#include <string>

#include "platform/testing/UiTest.h"
#include "platform/ui/Images.h"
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

// A list of two images of `size` pixels square on the key colour magenta: the first a red left
// half, the second (an overlay) one blue pixel at the bottom right.
HIMAGELIST RedAndBlueImages(int size) {
  HIMAGELIST list = ImageList_Create(size, size, ILC_MASK | ILC_COLOR24, 2, 0);
  HDC screen = GetDC(nullptr);
  HBITMAP strip = CreateCompatibleBitmap(screen, 2 * size, size);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, strip);
  RECT all{0, 0, 2 * size, size};
  HBRUSH key = CreateSolidBrush(RGB(255, 0, 255));
  FillRect(dc, &all, key);
  DeleteObject(key);
  RECT red{0, 0, size / 2, size};
  HBRUSH redBrush = CreateSolidBrush(RGB(200, 0, 0));
  FillRect(dc, &red, redBrush);
  DeleteObject(redBrush);
  SetPixel(dc, 2 * size - 1, size - 1, RGB(0, 0, 200));
  SelectObject(dc, old);
  DeleteDC(dc);
  ImageList_AddMasked(list, strip, RGB(255, 0, 255));
  DeleteObject(strip);
  return list;
}

// A picture with an overlay drawn over it, as a drag cursor is made.
TEST(ImageListMergeTest, TheMergedImageKeepsBothTransparenciesAndBecomesAnIcon) {
  HIMAGELIST list = RedAndBlueImages(4);
  ASSERT_EQ(ImageList_GetImageCount(list), 2);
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
  // As a cursor the display shows: the same pixels, opaque or clear, the hot spot at the centre.
  CursorPicture picture;
  ASSERT_TRUE(GetCursorPicture(icon, picture));
  EXPECT_EQ(picture.width, 4);
  EXPECT_EQ(picture.height, 4);
  EXPECT_EQ(picture.hotX, 2);
  EXPECT_EQ(picture.hotY, 2);
  ASSERT_EQ(picture.argb.size(), 16U);
  EXPECT_EQ(picture.argb[0], 0xFFC80000U);
  EXPECT_EQ(picture.argb[15], 0xFF0000C8U);
  EXPECT_EQ(picture.argb[3] >> 24, 0U) << "transparent";
  EXPECT_FALSE(GetCursorPicture(LoadCursor(nullptr, IDC_WAIT), picture)) << "a system cursor is no picture";
  DestroyIcon(icon);
  EXPECT_FALSE(GetCursorPicture(icon, picture));
  ImageList_Destroy(merged);
  ImageList_Destroy(list);
}

// An overlay named in the drawing style is drawn over the image, with its transparency.
TEST(ImageListMergeTest, AnOverlayNamedInTheStyleIsDrawnOverTheImage) {
  HIMAGELIST list = RedAndBlueImages(4);
  EXPECT_FALSE(ImageList_SetOverlayImage(list, 1, 0)) << "overlays are 1-15";
  EXPECT_FALSE(ImageList_SetOverlayImage(list, 1, 16));
  EXPECT_FALSE(ImageList_SetOverlayImage(list, 2, 1)) << "no such image";
  ASSERT_TRUE(ImageList_SetOverlayImage(list, 1, 1));
  HDC screen = GetDC(nullptr);
  HBITMAP canvas = CreateCompatibleBitmap(screen, 4, 4);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, canvas);
  struct Case {
    UINT style;
    COLORREF corner;  // the bottom-right pixel
  };
  for (const Case& c : {Case{ILD_TRANSPARENT, RGB(255, 255, 255)}, Case{ILD_TRANSPARENT | INDEXTOOVERLAYMASK(1), RGB(0, 0, 200)},
                        Case{ILD_TRANSPARENT | INDEXTOOVERLAYMASK(2), RGB(255, 255, 255)}}) {
    RECT all{0, 0, 4, 4};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ASSERT_TRUE(ImageList_Draw(list, 0, dc, 0, 0, c.style));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(200, 0, 0)) << c.style;
    EXPECT_EQ(GetPixel(dc, 3, 3), c.corner) << c.style;
    EXPECT_EQ(GetPixel(dc, 3, 0), RGB(255, 255, 255)) << c.style;
  }
  ASSERT_TRUE(ImageList_SetOverlayImage(list, -1, 1));
  ASSERT_TRUE(ImageList_Draw(list, 0, dc, 0, 0, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(1)));
  EXPECT_EQ(GetPixel(dc, 3, 3), RGB(255, 255, 255)) << "the overlay cleared";
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(canvas);
  ImageList_Destroy(list);
}

// An item's overlay state draws the overlay over its picture.
TEST_F(ListModeTest, AnItemsOverlayStateDrawsTheOverlayOverItsPicture) {
  HIMAGELIST images = RedAndBlueImages(16);
  ASSERT_TRUE(ImageList_SetOverlayImage(images, 1, 1));
  SendMessage(list.m_hWnd, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  for (int i = 0; i < 2; ++i) {
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = i;
    item.iImage = 0;
    list.SetItem(&item);
  }
  list.SetItemState(1, INDEXTOOVERLAYMASK(1), LVIS_OVERLAYMASK);
  EXPECT_EQ(list.GetItemState(1, LVIS_OVERLAYMASK), INDEXTOOVERLAYMASK(1));
  PumpPending();
  RECT plain{}, marked{};
  list.GetItemRect(0, &plain, LVIR_ICON);
  list.GetItemRect(1, &marked, LVIR_ICON);
  list.ClientToScreen(&plain);
  list.ClientToScreen(&marked);
  auto corner = [](const RECT& icon) {
    // The picture is centred on its line.
    return GetScreenPixel(icon.left + 15, (icon.top + icon.bottom - 16) / 2 + 15);
  };
  EXPECT_EQ(GetScreenPixel(plain.left + 1, (plain.top + plain.bottom) / 2), RGB(200, 0, 0));
  EXPECT_NE(corner(plain), RGB(0, 0, 200));
  EXPECT_EQ(corner(marked), RGB(0, 0, 200));
  list.DestroyWindow();
  ImageList_Destroy(images);
}

// In list mode the bar is along the bottom and scrolls the columns; in report view it is the
// vertical one again.
TEST_F(ListModeTest, TheHorizontalBarScrollsTheColumnsAndChangesSidesWithTheMode) {
  RECT window{}, client{};
  list.GetWindowRect(&window);
  list.GetClientRect(&client);
  const int bar = GetSystemMetrics(SM_CYHSCROLL);
  EXPECT_EQ(client.right, window.right - window.left) << "no vertical bar";
  EXPECT_EQ(client.bottom, window.bottom - window.top - bar);
  ASSERT_TRUE(list.SetColumnWidth(0, 60));
  for (int i = 30; i < 120; ++i) list.InsertItem(i, u"More");
  const int visible = client.right / 60;
  const int columns = (120 + rows - 1) / rows;
  ASSERT_GT(columns, visible + 2);
  const int barY = window.bottom - bar / 2 - 1;
  EXPECT_EQ(SendMessage(list.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(window.left + 100, barY)), HTHSCROLL);
  // The right arrow: one column on; the track right of the thumb: a page of columns, up to the last.
  InjectTap(window.right - 3, barY);
  PumpPending();
  EXPECT_EQ(list.GetTopIndex(), rows);
  InjectTap(window.right - bar - 3, barY);
  PumpPending();
  EXPECT_EQ(list.GetTopIndex(), std::min(1 + visible, columns - visible) * rows);
  InjectTap(window.left + 3, barY);
  PumpPending();
  EXPECT_EQ(list.GetTopIndex(), (std::min(1 + visible, columns - visible) - 1) * rows) << "the left arrow";
  list.ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
  list.GetClientRect(&client);
  EXPECT_EQ(client.right, window.right - window.left - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(client.bottom, window.bottom - window.top);
  list.ModifyStyle(LVS_TYPEMASK, LVS_LIST);
  list.GetClientRect(&client);
  EXPECT_EQ(client.bottom, window.bottom - window.top - bar);
  EXPECT_EQ(list.GetTopIndex() % rows, 0) << "whole columns again";
}

}  // namespace
}  // namespace marvek::ui
