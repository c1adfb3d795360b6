// A call's round trip to the running editor: KartdbEdit started for automation by the first
// creation of the editor's class (as the selection server starts it), then "ResourceDirectory"
// asked again and again, each call served from the editor's window loop. The editor's class and
// the database component are registered in a configuration folder of the benchmark's own.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/csys_editor/BenchFolder.h"
#include "bench/csys_editor/ComponentRegistration.h"
#include "csys/editor/program/EditorAutomation.h"
#include "csys/editor/program/KartdbApp.h"
#include "platform/com/Automation.h"
#include "platform/core/WideChar.h"

namespace {

void BM_CallToTheRunningEditor(benchmark::State& state) {
  if (!csys_editor_bench::ComponentRegistered()) return state.SkipWithError("the database component cannot be registered");
  if (!kartdb_editor::RegisterEditorClass(CString(marvek::Utf8ToUtf16(MARVEK_KARTDB_EDIT).c_str())))
    return state.SkipWithError("the editor's class cannot be registered");
  marvek::com::ComPtr<IDispatch> editor;
  if (FAILED(CoCreateInstance(CEditorAutomation::kClsid, nullptr, CLSCTX_LOCAL_SERVER, IDispatch::iid, editor.PutVoid())))
    return state.SkipWithError("the editor did not start");
  for (auto _ : state) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    editor->Invoke(1, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
    benchmark::DoNotOptimize(result.bstrVal);
    VariantClear(&result);
  }
}
BENCHMARK(BM_CallToTheRunningEditor)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // A configuration and runtime folder of the benchmark's own, before anything reads them.
  const std::string folder = csys_editor_bench::MakeBenchFolder("kartdb-automation-bench");
  if (folder.empty()) return 2;
  for (const char* sub : {"config", "runtime"}) std::filesystem::create_directories(std::filesystem::path(folder) / sub);
  ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (folder + "/runtime").c_str(), 1);
  ::unsetenv("MARVEK_CONFIG_DIR");
  return csys_editor_bench::RunBenchmarksThenRemove(argc, argv, folder);
}
