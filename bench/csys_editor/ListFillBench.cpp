// The editor's record lists filled as the selection wizard's pages fill them: the largest
// coordinate-system group of the seed system database, and 3,000 sites. Each fill should take
// well under 50 ms.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/csys_editor/BenchDocuments.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/SiteRecords.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/records/KartdbListCtrl.h"
#include "platform/ui/dialogs/Dialog.h"

namespace {

// A window holding the list, as a wizard page does.
struct ListWindow {
  ListWindow() {
    DialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE;
    t.width = 400;
    t.height = 300;
    parent.CreateIndirect(t, nullptr);
    list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 400, 300}, &parent, 1);
  }
  ~ListWindow() {
    list.DestroyWindow();
    parent.DestroyWindow();
  }
  CDialog parent;
  CKARTDBListCtrl list;
};

void BM_FillLargestSeedGroup(benchmark::State& state) {
  CKARTDBDoc2 document;
  CKARTDBZoneGroupRecord* largest = nullptr;
  if (const char* missing = csys_editor_bench::OpenSeedLargestGroup(document, largest)) return state.SkipWithError(missing);
  ListWindow window;
  for (auto _ : state) {
    window.list.DeleteAllItems();
    benchmark::DoNotOptimize(window.list.FillZones(document, *largest, 171, CKARTDBListCtrl::kWithNewerZones));
    window.list.SortByName();
  }
  state.counters["rows"] = window.list.GetItemCount();
}
BENCHMARK(BM_FillLargestSeedGroup)->Unit(benchmark::kMillisecond);

void BM_FillThousandsOfSites(benchmark::State& state) {
  CKARTDBDoc2 document;
  csys_editor_bench::FillWithSites(document, 3000);
  ListWindow window;
  for (auto _ : state) {
    window.list.DeleteAllItems();
    benchmark::DoNotOptimize(window.list.FillSites(document, 171));
    window.list.SortByName();
  }
  state.counters["rows"] = window.list.GetItemCount();
}
BENCHMARK(BM_FillThousandsOfSites)->Unit(benchmark::kMillisecond);

}  // namespace
