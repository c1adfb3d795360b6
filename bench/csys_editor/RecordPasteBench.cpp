// Copy and paste of the editor's records over the seed system database: every coordinate-system
// group rendered as clipboard bytes, then pasted into an empty database and back into the same
// one (where every record is found again). Each should take well under 2 s.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/csys_editor/ComponentRegistration.h"
#include "csys/database/KindWrappers.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/program/RecordSets.h"
#include "platform/ui/Clipboard.h"

namespace {

using csys_editor_bench::ComponentRegistered;

std::unique_ptr<CKARTDBDoc2> OpenSeed() {
  CoInitialize(nullptr);
  auto document = std::make_unique<CKARTDBDoc2>();
  document->csibVersion = 10.3;
  if (!document->OnOpenDocument(CString(marvek::Utf8ToUtf16(MARVEK_SEED_DATABASE).c_str()))) return nullptr;
  document->openMode = 1;
  return document;
}

std::vector<uint8_t> EveryGroup(CKARTDBDoc2& document) {
  std::vector<CKARTDBRecord*> groups;
  for (int i = 0; i < document.zoneGroupWrappers.GetCount(); ++i) groups.push_back(document.zoneGroupWrappers[i]);
  auto* set = new CDependantRecordSet(&document, groups);
  std::vector<uint8_t> bytes;
  set->RenderData(::RegisterClipboardFormat(u"KARTDBZoneGroup"), bytes);
  set->Release();
  return bytes;
}

void BM_CopyEveryGroup(benchmark::State& state) {
  if (!ComponentRegistered()) return state.SkipWithError("the database component could not be registered");
  std::unique_ptr<CKARTDBDoc2> seed = OpenSeed();
  if (!seed) return state.SkipWithError("no seed database");
  std::size_t size = 0;
  for (auto _ : state) size = EveryGroup(*seed).size();
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_CopyEveryGroup)->Unit(benchmark::kMillisecond);

void BM_PasteEveryGroupIntoAnEmptyDatabase(benchmark::State& state) {
  if (!ComponentRegistered()) return state.SkipWithError("the database component could not be registered");
  std::unique_ptr<CKARTDBDoc2> seed = OpenSeed();
  if (!seed) return state.SkipWithError("no seed database");
  const std::vector<uint8_t> bytes = EveryGroup(*seed);
  uint32_t records = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto empty = std::make_unique<CKARTDBDoc2>();
    empty->database = std::make_unique<tKartlibDatabase>();
    empty->openMode = 1;
    empty->BuildRecordWrappers();
    state.ResumeTiming();
    empty->PasteDependantRecordSet(&empty->zoneGroupWrappers, bytes);
    records = empty->database->GetRecordCount();
    state.PauseTiming();
    empty.reset();
    state.ResumeTiming();
  }
  state.counters["records"] = records;
}
BENCHMARK(BM_PasteEveryGroupIntoAnEmptyDatabase)->Unit(benchmark::kMillisecond);

void BM_PasteEveryGroupIntoItsOwnDatabase(benchmark::State& state) {
  if (!ComponentRegistered()) return state.SkipWithError("the database component could not be registered");
  std::unique_ptr<CKARTDBDoc2> seed = OpenSeed();
  if (!seed) return state.SkipWithError("no seed database");
  const std::vector<uint8_t> bytes = EveryGroup(*seed);
  const uint32_t before = seed->database->GetRecordCount();
  for (auto _ : state) seed->PasteDependantRecordSet(&seed->zoneGroupWrappers, bytes);
  if (seed->database->GetRecordCount() != before) state.SkipWithError("records were added to their own database");
}
BENCHMARK(BM_PasteEveryGroupIntoItsOwnDatabase)->Unit(benchmark::kMillisecond);

}  // namespace
