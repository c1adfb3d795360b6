// 10,000 position updates of the service through ten handlers that do nothing: the time of an
// update is the service's own (the aim is under 50 microseconds).

#include <benchmark/benchmark.h>

#include "app/gnss/PositionService.h"

namespace {

void Nothing(const void*, const void*, std::intptr_t, std::uint8_t, void* user) {
  benchmark::DoNotOptimize(user);
}

void BM_UpdatesThroughTenHandlers(benchmark::State& state) {
  GpsPositionService& service = TheGpsPositionService();
  service.Reset();
  SimulatedReceiver& simulation = service.Simulation();
  simulation.SetActive(true);
  simulation.SetStepSource([] { return 6; });
  simulation.SetPosition(CLocation(1000, 2000, 100));
  int users[10] = {};
  for (int& user : users) RegisterGpsHandler(&Nothing, &user);
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) service.Tick();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
  for (int& user : users) UnregisterGpsHandler(&Nothing, &user);
  service.Reset();
}
BENCHMARK(BM_UpdatesThroughTenHandlers)->Unit(benchmark::kMillisecond);

}  // namespace
