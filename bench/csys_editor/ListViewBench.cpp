// The editor's list views filled and shown as the user waits for them: the coordinate systems of
// the largest group of the seed system database, 3,000 sites, and a refresh of the sites with
// every item selected (which selects them all again by name). A fill should take under 100 ms,
// the refresh under 200 ms.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/csys_editor/BenchDocuments.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/SiteRecords.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/program/KartdbListView.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/dialogs/Dialog.h"

namespace {

// A window holding the view, as the editor's window does.
struct ViewWindow {
  explicit ViewWindow(CKARTDBDoc2& document) {
    DialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE;
    t.width = 500;
    t.height = 700;
    parent.CreateIndirect(t, nullptr);
    view.Create(RECT{0, 0, 500, 700}, &parent, 1);
    view.Attach(document, nullptr);
  }
  ~ViewWindow() {
    view.DestroyWindow();
    parent.DestroyWindow();
  }
  CDialog parent;
  CKARTDBListView view;
};

void BM_ViewShowsTheLargestSeedGroup(benchmark::State& state) {
  CKARTDBDoc2 document;
  CKARTDBZoneGroupRecord* largest = nullptr;
  if (const char* missing = csys_editor_bench::OpenSeedLargestGroup(document, largest)) return state.SkipWithError(missing);
  ViewWindow window(document);
  for (auto _ : state) {
    window.view.ShowList(CKARTDBListView::kZones, largest);
    marvek::ui::PumpPending();
  }
  state.counters["rows"] = window.view.GetItemCount();
}
BENCHMARK(BM_ViewShowsTheLargestSeedGroup)->Unit(benchmark::kMillisecond);

void BM_ViewShowsThousandsOfSites(benchmark::State& state) {
  CKARTDBDoc2 document;
  csys_editor_bench::FillWithSites(document, 3000);
  ViewWindow window(document);
  for (auto _ : state) {
    window.view.ShowList(CKARTDBListView::kNothing, nullptr);
    window.view.ShowList(CKARTDBListView::kSites, nullptr);
    marvek::ui::PumpPending();
  }
  state.counters["rows"] = window.view.GetItemCount();
}
BENCHMARK(BM_ViewShowsThousandsOfSites)->Unit(benchmark::kMillisecond);

void BM_RefreshWithEverySiteSelected(benchmark::State& state) {
  CKARTDBDoc2 document;
  csys_editor_bench::FillWithSites(document, 3000);
  ViewWindow window(document);
  window.view.ShowList(CKARTDBListView::kSites, nullptr);
  for (int i = 0; i < window.view.GetItemCount(); ++i) window.view.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
  for (auto _ : state) {
    window.view.OnCommand(CKARTDBListView::kRefresh);
    marvek::ui::PumpPending();
  }
  state.counters["selected"] = window.view.GetSelectedCount();
}
BENCHMARK(BM_RefreshWithEverySiteSelected)->Unit(benchmark::kMillisecond);

}  // namespace
