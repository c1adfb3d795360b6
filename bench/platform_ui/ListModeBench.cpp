// A list-mode list of 6,000 items with pictures filled and painted, as a record list of the
// desktop programs is: under 100 ms.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/CString.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/controls/CommonControls.h"

namespace {

void BM_ListModeFillAndPaint(benchmark::State& state) {
  marvek::ui::SetScreenSize(1024, 768);
  marvek::ui::RegisterStandardControls();
  HWND parent = CreateWindowEx(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr, nullptr, nullptr);
  HWND list = CreateWindowEx(0, WC_LISTVIEW, u"", WS_CHILD | WS_VISIBLE | LVS_LIST | LVS_SHOWSELALWAYS, 0, 0, 500, 700,
                             parent, reinterpret_cast<HMENU>(1), nullptr, nullptr);
  HIMAGELIST images = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR24, 4, 0);
  HDC screen = GetDC(nullptr);
  // 64 by 16 pixels give four pictures of 16 by 16, the indices 0 to 3 that the items use below.
  HBITMAP strip = CreateCompatibleBitmap(screen, 64, 16);
  ReleaseDC(nullptr, screen);
  ImageList_AddMasked(images, strip, RGB(255, 0, 255));
  DeleteObject(strip);
  SendMessage(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  // The texts are made before the loop, so their conversion is not timed, and they stay alive
  // while the items' `pszText` points into them.
  std::vector<std::u16string> names;
  for (int i = 0; i < 6000; ++i) names.push_back(marvek::Utf8ToUtf16("Site " + std::to_string(i)));
  for (auto _ : state) {
    // Filled without drawing, then drawn once, as the programs fill their lists.
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    // Without this each iteration would add another 6,000 items to those already there. From the
    // second iteration on, the clearing is part of the measured time.
    SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    for (int i = 0; i < 6000; ++i) {
      LVITEM item{};
      item.mask = LVIF_TEXT | LVIF_IMAGE;
      item.iItem = i;
      item.iImage = i % 4;
      item.pszText = names[static_cast<std::size_t>(i)].data();
      SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    // Turning redraw on again does not by itself mark the old content as stale, so the whole list
    // is invalidated; the pump that follows then does the painting inside the timed loop.
    InvalidateRect(list, nullptr, TRUE);
    marvek::ui::PumpPending();
  }
  // Reads 6,000 when the last fill was complete, so a list that lost items or was not cleared
  // shows up in the counter.
  state.counters["items"] = static_cast<double>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
  ImageList_Destroy(images);
  marvek::ui::ResetWindowSystem();
}
BENCHMARK(BM_ListModeFillAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace
