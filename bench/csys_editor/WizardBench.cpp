// The selection wizard over the seed system database, as its user waits for it: the first page
// with ten recent systems shown (under 300 ms), and a coordinate-system group chosen on the zone
// page, its zones listed again (under 50 ms).

#include <benchmark/benchmark.h>

#include <memory>

#include "csys/database/KindWrappers.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/wizard/ListPages.h"
#include "csys/editor/wizard/LoadGeodeticSystemSheet.h"
#include "csys/editor/wizard/RecentSystems.h"
#include "platform/com/Activation.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/DialogDriver.h"

namespace {

// The seed database with the programs' texts and layouts; false when something is missing.
struct Seed {
  CKARTDBDoc2 document;
  std::shared_ptr<const marvek::LanguageFile> texts;
  std::string error;
  bool Open() {
    CLSID clsid{};
    if (FAILED(::CLSIDFromProgID(u"Corvane.CoordinateSystemDatabase.WorkAreaDatabase", &clsid)) &&
        FAILED(marvek::com::RegisterServerLibrary(MARVEK_CSDB_LIBRARY, false)))
      return error = "the database component could not be registered", false;
    CoInitialize(nullptr);
    texts = marvek::LanguageFile::Load(MARVEK_KARTDB_LANGUAGE_FILE, error);
    if (!texts) return false;
    marvek::SetCurrentLanguageFile(texts);
    marvek::ui::SetDialogResources(texts.get());
    marvek::ui::SetScreenSize(1024, 768);
    document.csibVersion = 10.3;
    if (!document.OnOpenDocument(CString(marvek::Utf8ToUtf16(MARVEK_SEED_DATABASE).c_str())))
      return error = "no seed database", false;
    return true;
  }
  ~Seed() { marvek::ui::SetDialogResources(nullptr); }
};

void BM_WizardFirstPageWithTenRecentSystems(benchmark::State& state) {
  Seed seed;
  if (!seed.Open()) return state.SkipWithError(seed.error.c_str());
  seed.document.SetSelectionHint(u"Benchmark");
  WizardProfile profile{CString(u"Benchmark")};
  for (int i = 0, n = 1; i < seed.document.zoneGroupWrappers.GetCount() && n <= 10; ++i) {
    auto* group = static_cast<CKARTDBZoneGroupRecord*>(seed.document.zoneGroupWrappers[i]);
    if (group->zones.GetCount() == 0) continue;
    CString entry;
    entry.Format(u"Last Record %d", n++);
    profile.WriteString(entry, FormatRecentValue(BuildSelectionKey(group->zones[0], nullptr, nullptr, 1e308), 0, 0, 3));
  }
  for (auto _ : state) {
    CLoadGeodeticSystemSheet sheet(&seed.document, nullptr, nullptr, 0, 0x8, nullptr);
    marvek::ui::DialogDriver driver;
    driver.Then([](marvek::ui::DialogDriver& d) { d.Tap(IDCANCEL); });
    benchmark::DoNotOptimize(sheet.DoModal());
  }
  state.counters["recent"] = static_cast<double>(LoadRecentSystems(seed.document, profile, 0x8).size());
}
BENCHMARK(BM_WizardFirstPageWithTenRecentSystems)->Unit(benchmark::kMillisecond);

void BM_WizardZoneListRefilled(benchmark::State& state) {
  Seed seed;
  if (!seed.Open()) return state.SkipWithError(seed.error.c_str());
  CLoadGeodeticSystemSheet sheet(&seed.document, nullptr, nullptr, 0, 0, nullptr);
  // The zone page, then each round chooses the largest group again.
  int largest = 0;
  for (int i = 0; i < seed.document.zoneGroupWrappers.GetCount(); ++i)
    if (static_cast<CKARTDBZoneGroupRecord*>(seed.document.zoneGroupWrappers[i])->zones.GetCount() >
        static_cast<CKARTDBZoneGroupRecord*>(seed.document.zoneGroupWrappers[largest])->zones.GetCount())
      largest = i;
  marvek::ui::DialogDriver driver;
  driver.Then([](marvek::ui::DialogDriver& d) { d.Tap(ID_WIZNEXT); })
      .Then([&](marvek::ui::DialogDriver& d) {
        auto* page = dynamic_cast<CSelectCoordinateSystemPage*>(sheet.GetActivePage());
        if (!page) return state.SkipWithError("the zone page did not show"), d.Tap(IDCANCEL);
        int row = 0;
        for (int i = 0; i < page->groups.GetItemCount(); ++i)
          if (page->groups.GetRecord(i) == seed.document.zoneGroupWrappers[largest]) row = i;
        for (auto _ : state) page->OnGroupChosen(row);
        state.counters["zones"] = page->zones.GetItemCount();
        d.Tap(IDCANCEL);
      });
  sheet.DoModal();
}
BENCHMARK(BM_WizardZoneListRefilled)->Unit(benchmark::kMillisecond);

}  // namespace
