// The virtual point list over a site of 100,000 points: filling (counting the points and painting
// the first page), paging down and painting each page (rows drawn from the cached position) until
// the end and back to the top, and selecting the last point (every row looked up in order).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/ui/controls/PointListControl.h"
#include "platform/core/files/Paths.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/UiKernel.h"

namespace {

constexpr int kPoints = 100000;

// The site: points "P1" to "P100000" in the document's point database.
struct Site {
  Site() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "marvek-bench-point-list";
    std::filesystem::create_directories(folder);
    document.CreateJob(marvek::PathToCString(folder / "internal.fsj"));
    for (int i = 1; i <= kPoints; ++i) {
      const std::string name = "P" + std::to_string(i);
      CPointRecord* point = document.CreatePointRecordAt(CLocation(i, 2.0 * i, 3.0 * i), CString(name.c_str()), u"PEG");
      document.GetPointDatabase().AddPoint(point, false, true);
    }
  }
  CFSDocument document;
};

// A parent window that hands its owner-drawn rows to the list.
class Parent : public CWnd {
 public:
  CPointListControl* list = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DRAWITEM && list) {
      list->DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

struct Screen {
  Screen() {
    marvek::ui::RegisterStandardControls();
    parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, RECT{0, 0, 320, 240}, nullptr, 0);
    parent.list = &list;
    list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS,
                RECT{0, 0, 320, 240}, &parent, 1);
    list.CreateColumns();
  }
  ~Screen() { marvek::ui::ResetWindowSystem(); }
  Parent parent;
  CPointListControl list;
};

Site& TheSite() {
  static Site site;
  return site;
}

void BM_PointListFill(benchmark::State& state) {
  marvek::ui::ScopedTestFont font;
  TheSite();
  Screen screen;
  for (auto _ : state) {
    screen.list.Refresh();
    screen.list.Invalidate();
    marvek::ui::PumpPending();
  }
  state.counters["rows"] = screen.list.GetItemCount();
}
BENCHMARK(BM_PointListFill)->Unit(benchmark::kMillisecond);

void BM_PointListPageDownAndPaint(benchmark::State& state) {
  marvek::ui::ScopedTestFont font;
  TheSite();
  Screen screen;
  screen.list.Refresh();
  marvek::ui::PumpPending();
  int pages = 0;
  for (auto _ : state) {
    screen.list.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    marvek::ui::PumpPending();
    if (screen.list.GetTopIndex() + screen.list.GetCountPerPage() >= kPoints) {
      screen.list.SendMessage(WM_VSCROLL, SB_TOP, 0);
      marvek::ui::PumpPending();
    }
    ++pages;
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_PointListPageDownAndPaint)->Unit(benchmark::kMicrosecond);

void BM_PointListSelectLastPoint(benchmark::State& state) {
  marvek::ui::ScopedTestFont font;
  CPointRecord* last = TheSite().document.GetPointDatabase().FindPoint(u"P100000");
  Screen screen;
  screen.list.Refresh();
  marvek::ui::PumpPending();
  for (auto _ : state) {
    benchmark::DoNotOptimize(screen.list.SelectPoint(last));
    screen.list.EnsureVisible(0, FALSE);
    marvek::ui::PumpPending();
  }
}
BENCHMARK(BM_PointListSelectLastPoint)->Unit(benchmark::kMillisecond);

}  // namespace
