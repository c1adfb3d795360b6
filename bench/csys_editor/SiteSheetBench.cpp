// The site sheet of a coordinate-system based site over the seed system database, from its
// making to its first page shown (and the sheet closed): the user waits for it, under 150 ms.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/csys_editor/BenchDocuments.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/records/EditSite.h"
#include "platform/com/Activation.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/DialogDriver.h"

namespace {

void BM_SiteSheetFirstPage(benchmark::State& state) {
  CLSID clsid{};
  if (FAILED(::CLSIDFromProgID(u"Corvane.CoordinateSystemDatabase.WorkAreaDatabase", &clsid)) &&
      FAILED(marvek::com::RegisterServerLibrary(MARVEK_CSDB_LIBRARY, false)))
    return state.SkipWithError("the database component could not be registered");
  CoInitialize(nullptr);
  std::string error;
  const std::shared_ptr<const marvek::LanguageFile> texts = csys_editor_bench::UseEditorTexts(error);
  if (!texts) return state.SkipWithError(error.c_str());
  CKARTDBDoc2 document;
  document.csibVersion = 10.3;
  if (!document.OnOpenDocument(CString(marvek::Utf8ToUtf16(MARVEK_SEED_DATABASE).c_str())))
    return state.SkipWithError("no seed database");
  CKARTDBZoneGroupRecord* group = nullptr;
  for (int i = 0; i < document.zoneGroupWrappers.GetCount() && !group; ++i) {
    auto* candidate = static_cast<CKARTDBZoneGroupRecord*>(document.zoneGroupWrappers[i]);
    if (candidate->zones.GetCount() > 0) group = candidate;
  }
  if (!group) return state.SkipWithError("the seed holds no coordinate system");
  tZoneBasedSiteRecord site;
  site.name = u"Quarry";
  site.exportName = "QUARRY";
  site.zone.record = group->zones[0]->record;
  site.useZoneGeoid = 1;
  CKARTDBSiteRecord wrapper(&site);
  for (auto _ : state) {
    CEditSiteSheet sheet(&document, wrapper, false);
    marvek::ui::DialogDriver driver;
    driver.Then([](marvek::ui::DialogDriver& d) { d.Tap(IDCANCEL); });
    benchmark::DoNotOptimize(sheet.DoModal());
  }
  marvek::ui::SetDialogResources(nullptr);
}
BENCHMARK(BM_SiteSheetFirstPage)->Unit(benchmark::kMillisecond);

}  // namespace
