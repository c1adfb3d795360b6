#pragma once
// A benchmark beside a peer first shows that the two compute the same thing: the results are
// compared once a process, before any timing, and the benchmark is skipped with the difference
// when they part by more than the tolerance. The largest difference is reported as a counter.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace bench {

// The largest difference seen so far; NaN anywhere counts as infinitely far.
struct Difference {
  double largest = 0;
  void Add(double a, double b) {
    const double d = std::fabs(a - b);
    largest = std::isnan(d) ? INFINITY : std::max(largest, d);
  }
};

// True when the difference is within the tolerance; otherwise the benchmark is skipped with both.
inline bool PeerAgrees(benchmark::State& state, const Difference& difference, double tolerance, const char* unit) {
  state.counters["peer_difference"] = difference.largest;
  if (difference.largest <= tolerance) return true;
  char text[160];
  std::snprintf(text, sizeof text, "the peer's results part from ours by %.3g %s (tolerance %.3g)", difference.largest,
                unit, tolerance);
  state.SkipWithError(text);
  return false;
}

}  // namespace bench
