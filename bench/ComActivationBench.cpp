// Making objects through a kept class object against asking activation each time, and calls
// through IDispatch by DISPID, in process and in a local server. The servers are the test server
// library and the local test server program, registered in a settings folder of the benchmark's
// own.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/com/Activation.h"
#include "platform/com/Dispatch.h"
#include "platform/com/LocalServer.h"
#include "platform/com/tests/support/TestServer.h"
#include "platform/core/CString.h"
#include "platform/core/settings/Registry.h"

namespace {

using marvek::com::ComPtr;

// Both creation benchmarks make this many objects in one iteration and report them as items, so
// their rates per object can be compared.
constexpr int kObjects = 10000;

// The static initialiser runs once for the whole program, and its result is kept, failure
// included. Each benchmark calls this first, so they can run in any order or alone.
bool Registered() {
  static const bool registered = [] {
    char folder[] = "/tmp/marvek-com-bench-XXXXXX";
    // mkdtemp writes the final name into the array, which is why it is a local array and not a
    // pointer to a literal.
    if (!mkdtemp(folder)) return false;
    // The variable must be set before the registration below, so that the entries go into the
    // temporary folder.
    setenv("MARVEK_CONFIG_DIR", folder, 1);
    return SUCCEEDED(marvek::com::RegisterServerLibrary(MARVEK_BENCH_COM_SERVER, false));
  }();
  return registered;
}

void BM_CreateThroughAKeptClassObject(benchmark::State& state) {
  if (!Registered()) return state.SkipWithError("the test server cannot be registered");
  ComPtr<IClassFactory> factory;
  // The class object is fetched before the timed loop, so the loop pays only for creating, calling
  // and releasing.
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
      // CoCreateInstance has to get at the class object on every call; that is the cost this loop
      // adds over the kept one.
      CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, ICounter::iid, reinterpret_cast<void**>(&counter));
      benchmark::DoNotOptimize(counter->Next());
      counter->Release();
    }
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
// The count is fixed at one iteration, which already covers 10,000 activations.
BENCHMARK(BM_CreateByCoCreateInstance)->Unit(benchmark::kMillisecond)->Iterations(1);

// The DISPID is given directly, so no name lookup enters the time.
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

// A call's round trip to an object of a local server (the local test server program, started by
// the first creation): the argument there, the total back.
void BM_InvokeInALocalServer(benchmark::State& state) {
  // Needed here although another class is used: it also selects the temporary settings folder,
  // into which the key below is then written.
  if (!Registered()) return state.SkipWithError("the test server cannot be registered");
  HKEY key = nullptr;
  const std::u16string program = marvek::Utf8ToUtf16(MARVEK_BENCH_LOCAL_SERVER);
  // The braced text has to be the identifier of CLSID_LocalTestSample, since activation finds the
  // program to start through this key.
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, u"CLSID\\{5D0C7E23-7A31-4C55-9E0B-3C1B6D2A9F01}\\LocalServer32", 0, nullptr,
                      0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return state.SkipWithError("the local server cannot be registered");
  // The size is in bytes and includes the terminating null: a path of 20 characters gives 42.
  RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(program.c_str()),
                 static_cast<DWORD>((program.size() + 1) * 2));
  RegCloseKey(key);
  ComPtr<IDispatch> sample;
  // Creating the object before the loop keeps the start of the server process out of the time.
  if (FAILED(CoCreateInstance(CLSID_LocalTestSample, nullptr, CLSCTX_LOCAL_SERVER, IDispatch::iid, sample.PutVoid())))
    return state.SkipWithError("no object in the local server");
  LPOLESTR names[] = {const_cast<LPOLESTR>(u"Add")};
  DISPID add = 0;
  // The name is resolved once, so each timed pass holds a single Invoke.
  sample->GetIDsOfNames(IID_NULL, names, 1, 0, &add);
  for (auto _ : state) {
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_I4;
    argument.lVal = 1;
    // One positional argument and no named ones.
    DISPPARAMS params{&argument, nullptr, 1, 0};
    VARIANT result;
    VariantInit(&result);
    sample->Invoke(add, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    benchmark::DoNotOptimize(result.lVal);
  }
}
BENCHMARK(BM_InvokeInALocalServer)->Unit(benchmark::kMicrosecond);

}  // namespace
