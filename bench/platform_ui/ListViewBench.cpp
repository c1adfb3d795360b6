// A virtual list view of 100,000 rows: paging from the top to the end and back, painting each
// page (the parent supplies the texts on demand), and jumping to the last row.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/CString.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/controls/CommonControls.h"

namespace {

constexpr int kRows = 100000;

// Answers the list's requests for text, since a list with LVS_OWNERDATA stores none itself. The
// column is not looked at, so row 7 reads "P7" in all three.
LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr->code == LVN_GETDISPINFO) {
      auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
      if (info->item.mask & LVIF_TEXT) {
        const std::u16string text = marvek::Utf8ToUtf16("P" + std::to_string(info->item.iItem));
        // One place of the list's buffer is kept for the terminating zero: with `cchTextMax` 4,
        // "P99999" is cut to "P99".
        const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(info->item.cchTextMax - 1));
        std::copy_n(text.c_str(), n, info->item.pszText);
        info->item.pszText[n] = 0;
      }
    }
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The list and its parent, made and painted once before timing starts. The parent's class has to
// be registered before its window is created, and the destructor resets the whole window system,
// so one of these should live at a time.
struct VirtualList {
  VirtualList() {
    marvek::ui::RegisterStandardControls();
    WNDCLASS wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = u"BenchParent";
    RegisterClass(&wc);
    parent = CreateWindowEx(0, u"BenchParent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr, nullptr,
                            nullptr);
    list = CreateWindowEx(0, WC_LISTVIEW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, 0, 0, 320, 240, parent,
                          reinterpret_cast<HMENU>(1), nullptr, nullptr);
    for (int c = 0; c < 3; ++c) {
      LVCOLUMN column{};
      column.mask = LVCF_TEXT | LVCF_WIDTH;
      column.cx = 100;
      column.pszText = const_cast<LPWSTR>(u"Column");
      SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    }
    // Only the number of rows is set; no item is inserted, and the texts are asked for when rows
    // are drawn.
    SendMessage(list, LVM_SETITEMCOUNT, kRows, 0);
    marvek::ui::PumpPending();
  }
  ~VirtualList() { marvek::ui::ResetWindowSystem(); }
  HWND parent = nullptr;
  HWND list = nullptr;
};

void BM_VirtualListPageThroughAndPaint(benchmark::State& state) {
  // Declared before the list, so the font is in place for the first paint and outlives the
  // windows.
  marvek::ui::ScopedTestFont font;
  VirtualList v;
  int pages = 0;
  for (auto _ : state) {
    SendMessage(v.list, WM_VSCROLL, SB_PAGEDOWN, 0);
    marvek::ui::PumpPending();
    // Once the last row is in view, the list goes back to the top in one jump: with 10 rows a
    // page, a top index of 99,990 reaches 100,000. Any number of iterations therefore keeps on
    // scrolling.
    if (SendMessage(v.list, LVM_GETTOPINDEX, 0, 0) + SendMessage(v.list, LVM_GETCOUNTPERPAGE, 0, 0) >= kRows)
      SendMessage(v.list, WM_VSCROLL, SB_TOP, 0);
    ++pages;
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_VirtualListPageThroughAndPaint);

void BM_VirtualListSelectLastRow(benchmark::State& state) {
  marvek::ui::ScopedTestFont font;
  VirtualList v;
  for (auto _ : state) {
    LVITEM item{};
    item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // The row is given by the message's first parameter, not by the item. From the second
    // iteration on the row is already selected, and the scrolling and painting remain.
    SendMessage(v.list, LVM_SETITEMSTATE, kRows - 1, reinterpret_cast<LPARAM>(&item));
    SendMessage(v.list, LVM_ENSUREVISIBLE, kRows - 1, FALSE);
    marvek::ui::PumpPending();
    // Back to the first row, so that the next iteration has to scroll the whole way again; each
    // iteration thus includes two jumps and their paints.
    SendMessage(v.list, LVM_ENSUREVISIBLE, 0, FALSE);
    marvek::ui::PumpPending();
  }
}
BENCHMARK(BM_VirtualListSelectLastRow);

}  // namespace
