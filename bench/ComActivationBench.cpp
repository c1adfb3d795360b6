// Making objects through a kept class object against asking activation each time, and calls
// through IDispatch by DISPID. The server is the test server library, registered in a settings
// folder of the benchmark's own.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/com/Activation.h"
#include "platform/com/Dispatch.h"
#include "platform/com/tests/support/TestServer.h"

namespace {

using marvek::com::ComPtr;

constexpr int kObjects = 10000;

bool Registered() {
  static const bool registered = [] {
    char folder[] = "/tmp/marvek-com-bench-XXXXXX";
    if (!mkdtemp(folder)) return false;
    setenv("MARVEK_CONFIG_DIR", folder, 1);
    return SUCCEEDED(marvek::com::RegisterServerLibrary(MARVEK_BENCH_COM_SERVER, false));
  }();
  return registered;
}

void BM_CreateThroughAKeptClassObject(benchmark::State& state) {
  if (!Registered()) return state.SkipWithError("the test server cannot be registered");
  ComPtr<IClassFactory> factory;
  if (FAILED(CoGetClassObject(CLSID_TestCounter, CLSCTX_INPROC_SERVER, nullptr, IClassFactory::iid, factory.PutVoid())))
    return state.SkipWithError("no class object");
  for (auto _ : state) {
    for (int i = 0; i < kObjects; ++i) {
      ICounter* counter = nullptr;
      factory->CreateInstance(nullptr, ICounter::iid, reinterpret_cast<void**>(&counter));
      benchmark::DoNotOptimize(counter->Next());
      counter->Release();
    }
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_CreateThroughAKeptClassObject)->Unit(benchmark::kMillisecond);

void BM_CreateByCoCreateInstance(benchmark::State& state) {
  if (!Registered()) return state.SkipWithError("the test server cannot be registered");
  for (auto _ : state) {
    for (int i = 0; i < kObjects; ++i) {
      ICounter* counter = nullptr;
      CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, ICounter::iid, reinterpret_cast<void**>(&counter));
      benchmark::DoNotOptimize(counter->Next());
      counter->Release();
    }
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_CreateByCoCreateInstance)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_InvokeByDispid(benchmark::State& state) {
  if (!Registered()) return state.SkipWithError("the test server cannot be registered");
  ComPtr<IDispatch> counter;
  if (FAILED(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IDispatch::iid, counter.PutVoid())))
    return state.SkipWithError("no object");
  DISPPARAMS none{};
  for (auto _ : state) {
    VARIANT result;
    VariantInit(&result);
    counter->Invoke(1, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, &result, nullptr, nullptr);
    benchmark::DoNotOptimize(result.lVal);
  }
}
BENCHMARK(BM_InvokeByDispid);

}  // namespace
