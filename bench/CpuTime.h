#pragma once
// The CPU time the benchmark process has used so far (every thread), for benchmarks that report
// the cost of background work per second of wall time.

#include <time.h>

inline double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
