// The editor's start as its user waits for it: the seed system database opened and the frame
// made over it, until its first list is shown (under 1.5 s).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/csys_editor/BenchDocuments.h"
#include "csys/database/AppManager.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/program/MainFrame.h"
#include "platform/com/Activation.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/dialogs/Dialog.h"

namespace {

void BM_StartToTheFirstListShown(benchmark::State& state) {
  CLSID clsid{};
  if (FAILED(::CLSIDFromProgID(u"Corvane.CoordinateSystemDatabase.WorkAreaDatabase", &clsid)) &&
      FAILED(marvek::com::RegisterServerLibrary(MARVEK_CSDB_LIBRARY, false)))
    return state.SkipWithError("the database component could not be registered");
  CoInitialize(nullptr);
  std::string error;
  const std::shared_ptr<const marvek::LanguageFile> texts = csys_editor_bench::UseEditorTexts(error);
  if (!texts) return state.SkipWithError(error.c_str());
  // With a resource directory the frame opens on its lists, not on the options.
  const CString directoryBefore = GetAppManager().GetResourceDirectory();
  GetAppManager().SetResourceDirectory(u"/tmp");
  int rows = 0;
  for (auto _ : state) {
    CKARTDBDoc2 document;
    document.openMode = 1;
    document.csibVersion = 10.3;
    if (!document.OnOpenDocument(CString(marvek::Utf8ToUtf16(MARVEK_SEED_DATABASE).c_str())))
      return state.SkipWithError("no seed database");
    CMainFrame frame(document);
    if (!frame.CreateFrame()) return state.SkipWithError("the frame could not be made");
    frame.RestoreLayout();
    marvek::ui::PumpPending();
    rows = frame.Editor().LeftList().GetItemCount();
  }
  state.counters["rows"] = rows;
  GetAppManager().SetResourceDirectory(directoryBefore);
  marvek::ui::SetDialogResources(nullptr);
}
BENCHMARK(BM_StartToTheFirstListShown)->Unit(benchmark::kMillisecond);

}  // namespace
