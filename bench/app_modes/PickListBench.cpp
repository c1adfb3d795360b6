// The sortable point list over 100,000 points: filling it (rows, texts and column widths) and
// sorting it by name and by code from the header.

#include <benchmark/benchmark.h>

#include <string>

#include "app/modes/pickers/PickLists.h"
#include "app/sitedata/records/PointRecord.h"
#include "platform/ui/UiKernel.h"

namespace {

constexpr int kPoints = 100000;

struct Points {
  Points() {
    for (int i = 0; i < kPoints; ++i) {
      auto* point = new CFSPointRecord;
      // Names and codes out of order, so that sorting moves rows.
      const int key = (i * 7919) % kPoints;
      point->SetPointName(CString(("P" + std::to_string(key)).c_str()));
      point->SetName(CString(("CODE" + std::to_string(key % 97)).c_str()));
      point->SetPosition(i, 2.0 * i, 3.0 * i);
      array.Add(point);
    }
  }
  ~Points() {
    for (INT_PTR i = 0; i < array.GetSize(); ++i) delete array[i];
  }
  CFSPointSortListCtrl::PointArray array;
};

Points& SharedPoints() {
  static Points points;
  return points;
}

struct Screen {
  Screen() {
    marvek::ui::RegisterStandardControls();
    parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, RECT{0, 0, 320, 240}, nullptr, 0);
    list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, RECT{0, 0, 320, 240},
                &parent, 1);
    list.SetSourcePoints(&SharedPoints().array);
  }
  ~Screen() { marvek::ui::ResetWindowSystem(); }

  // A tap on a column's header as the header reports it.
  void TapHeader(int column) {
    NMHEADER click{};
    click.hdr.hwndFrom = list.GetHeaderCtrl()->GetSafeHwnd();
    click.hdr.code = HDN_ITEMCLICK;
    click.iItem = column;
    list.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
  }

  CWnd parent;
  CFSPointSortListCtrl list;
};

void BM_FillPointList(benchmark::State& state) {
  SharedPoints();
  for (auto _ : state) {
    Screen screen;
    screen.list.InitList(true, true, false);
    benchmark::DoNotOptimize(screen.list.GetItemCount());
  }
}
BENCHMARK(BM_FillPointList)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SortPointList(benchmark::State& state) {
  Screen screen;
  screen.list.InitList(true, true, false);
  int column = 0;
  for (auto _ : state) {
    screen.TapHeader(column);
    column = 1 - column;
  }
}
BENCHMARK(BM_SortPointList)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
