// The synchronisation's choices list over 20,000 files: filled from the engine's results (rows
// ordered by proposed action, columns fitted) and the first page painted.

#include <benchmark/benchmark.h>

#include <string>

#include "app/comms/sync/SyncChoices.h"
#include "app/comms/sync/SyncEngine.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/UiKernel.h"

namespace {

// Sets up an engine with made-up results and no module, then times refilling and repainting one
// list window from them. The results are built once, before the timing, so each round fills the
// list from the same entries. Painting runs through the parent, which must outlive the list's
// window and know the list while rows are drawn.
constexpr int kFiles = 20000;
constexpr FILESYNC_ACTION kActions[] = {kSyncConflict, kSyncDownload, kSyncUpload,
                                        kSyncDeleteVltFile, kSyncDeleteDeviceFile, kSyncNone};

// A parent window that hands its owner-drawn rows to the list.
class Parent : public CWnd {
 public:
  // While null, WM_DRAWITEM takes the default path.
  CEasyListCtrl* list = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DRAWITEM && list) {
      list->DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

void BM_SyncChoicesFill(benchmark::State& state) {
  marvek::ui::ScopedTestFont font;
  marvek::ui::RegisterStandardControls();
  ZtVLTSyncEngine engine(nullptr);
  engine.SetLocalRoots(u"/dev/Site Data/", u"/dev/Corvane GeoData/");
  engine.SetRemoteRoots(u"/Rover 1/Site Data/", u"/Rover 1/Corvane GeoData/");
  for (int i = 0; i < kFiles; ++i) {
    // The two remainders repeat together every 600 files, giving 600 folders; file 341 goes to
    // "Site 21/Work Orders/WO41/".
    const CString folder = CString::FromUtf8("/dev/Site Data/Site " + std::to_string(i % 40) + "/Work Orders/WO" +
                                             std::to_string(i % 300) + "/");
    engine.Results().Add(new SyncFile(true, false, CString::FromUtf8("file" + std::to_string(i) + ".csv"), folder,
                                      kActions[i % 6], 1000, SyncDate()));
  }
  {
    Parent parent;
    marvek::comms::CFSVLTSyncList list;
    parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, RECT{0, 0, 320, 240}, nullptr, 0);
    // Set before the list's window exists, so that its first draw requests are already forwarded.
    parent.list = &list;
    list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS | LVS_SINGLESEL,
                RECT{0, 0, 320, 240}, &parent, 1);
    for (auto _ : state) {
      list.Fill(engine.Results(), engine);
      // Invalidate only marks the area for painting; the pump after it lets the paint run inside
      // the timed round.
      list.Invalidate();
      marvek::ui::PumpPending();
    }
    state.counters["rows"] = list.GetItemCount();
    // Cut before the windows go, so that no late draw request reaches the list.
    parent.list = nullptr;
    list.DestroyWindow();
    parent.DestroyWindow();
  }
  marvek::ui::ResetWindowSystem();
}
BENCHMARK(BM_SyncChoicesFill)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
