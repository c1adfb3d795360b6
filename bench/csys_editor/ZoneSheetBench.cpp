// The coordinate-system sheet of a seed system database's coordinate system, from its making to
// its first page shown (its datum list holding every datum group of the seed) and the sheet
// closed: the user waits for it, under 100 ms.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/csys_editor/BenchDocuments.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/records/EditZone.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/DialogDriver.h"

namespace {

void BM_ZoneSheetFirstPage(benchmark::State& state) {
  std::string error;
  const std::shared_ptr<const marvek::LanguageFile> texts = csys_editor_bench::UseEditorTexts(error);
  if (!texts) return state.SkipWithError(error.c_str());
  CKARTDBDoc2 document;
  CKARTDBZoneGroupRecord* group = nullptr;
  if (const char* reason = csys_editor_bench::OpenSeedLargestGroup(document, group)) return state.SkipWithError(reason);
  if (group->zones.GetCount() == 0) return state.SkipWithError("the seed's largest group holds no coordinate system");
  auto& zone = static_cast<CKARTDBZoneRecord&>(*group->zones[0]);
  int datums = 0;
  for (auto _ : state) {
    CEditZoneSheet sheet(&document, zone, false, false);
    marvek::ui::DialogDriver driver;
    driver.Then([&](marvek::ui::DialogDriver& d) {
      datums = static_cast<int>(::SendMessage(d.Control(CEditZone::kDatums), LB_GETCOUNT, 0, 0));
      d.Tap(IDCANCEL);
    });
    benchmark::DoNotOptimize(sheet.DoModal());
  }
  state.counters["datum groups"] = datums;
  marvek::ui::SetDialogResources(nullptr);
}
BENCHMARK(BM_ZoneSheetFirstPage)->Unit(benchmark::kMillisecond);

}  // namespace
