#pragma once
// The times of single calls within a benchmark: each call timed on its own, the mean and the 99th
// percentile reported as counters (microseconds).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

class CallTimes {
 public:
  void Clear() { m_times.clear(); }
  // Runs `call` and keeps how long it took.
  template <class Call>
  auto Time(Call&& call) {
    const auto t0 = std::chrono::steady_clock::now();
    auto result = call();
    m_times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    return result;
  }
  void Report(benchmark::State& state) {
    if (m_times.empty()) return;
    std::sort(m_times.begin(), m_times.end());
    double sum = 0;
    for (double t : m_times) sum += t;
    state.counters["mean_us"] = sum / m_times.size();
    state.counters["p99_us"] = m_times[m_times.size() * 99 / 100];
  }

 private:
  std::vector<double> m_times;
};
