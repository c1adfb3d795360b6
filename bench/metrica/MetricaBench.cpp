// 10^5 calls of each formatter and parser of the unit library. The "allocations" counter counts
// heap allocations per call: ordinary format calls make none; a parse keeps its scanner's input
// buffer between parses and allocates only the scanner's small buffer record.

#include <benchmark/benchmark.h>

#include "bench/CountingAllocator.h"
#include "libs/metrica/Metrica.h"

namespace {

// Times the unit library's formatters and parsers through one template, Run, which passes each
// lambda the call's number and a shared text buffer. The lambdas derive their input from that
// number and return the library's result, which Run keeps from being optimized away. An iteration
// is a whole batch of kCalls calls, so the reported time is per batch.
constexpr int kCalls = 100000;

template <typename Call>
void Run(benchmark::State& state, Call call) {
  char text[128];
  // Read after the setup, so only allocations from the timing loop on are counted.
  long before = AllocationCount();
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(call(i, text, static_cast<int>(sizeof text)));
    // Makes the compiler assume that the text buffer is read, so the writes into it are kept.
    benchmark::ClobberMemory();
  }
  // The division by kCalls and the averaging over iterations leave a count per call: 300000
  // allocations in 3 iterations give 3, then 1.
  state.counters["allocations"] =
      benchmark::Counter(static_cast<double>(AllocationCount() - before) / kCalls,
                         benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * kCalls);
}

void FormatDouble(benchmark::State& state) {
  Run(state, [](int i, char* text, int size) {
    return UNITS_FormatDouble(i * 0.37, 0.001, 1, 3, 0, 0, 0, text, size);
  });
}
// The values climb in steps of 0.0037 from 0 to 369.9963.
void FormatAngular(benchmark::State& state) {
  Run(state, [](int i, char* text, int size) {
    return UNITS_FormatAngular(2, i * 0.0037, METRICA_NULL, 0x8030, 3, 98, text, size, 0);
  });
}
void FormatDMSAngle(benchmark::State& state) {
  Run(state, [](int i, char* text, int size) {
    return UNITS_FormatDMSAngle(2, i * 0.0037, METRICA_NULL, -1, 2, 0, text, size, 0);
  });
}
void FormatHorizontal(benchmark::State& state) {
  Run(state, [](int i, char* text, int size) {
    return UNITS_FormatHorizontal(0x100, 2, i * 0.0037, 0, 0x200, 2, 3, text, size, 0);
  });
}

// Parsers leave the text buffer unused. Odd calls parse the nested expression, which comes to
// 20.75, and even ones the short quotient, so successive calls never see the same input.
void ParseDouble(benchmark::State& state) {
  Run(state, [](int i, char*, int) {
    double value;
    return UNITS_ParseDouble(i % 2 ? "12.5 + 3 * (4 - 1.25)" : "1.5e3 / 7", &value);
  });
}
void ParseAngular(benchmark::State& state) {
  Run(state, [](int i, char*, int) {
    double value;
    int unit;
    return UNITS_ParseAngular(2, 0, i % 2 ? "12 30 45.5" : "12 deg 30 min + 1.5", 2, &value, &unit);
  });
}

BENCHMARK(FormatDouble)->Unit(benchmark::kMillisecond);
BENCHMARK(FormatAngular)->Unit(benchmark::kMillisecond);
BENCHMARK(FormatDMSAngle)->Unit(benchmark::kMillisecond);
BENCHMARK(FormatHorizontal)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseDouble)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseAngular)->Unit(benchmark::kMillisecond);

}  // namespace
