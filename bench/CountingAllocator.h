#pragma once
// Counts the allocations of the whole benchmark program, for benchmarks that report allocations
// per call. Include it from exactly one source of a program: it replaces the global operator new
// and operator delete.

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench_allocations {
inline std::atomic<long> gCount{0};
__attribute__((noinline)) inline void Release(void* p) noexcept { std::free(p); }
}  // namespace bench_allocations

// Allocations made by the program so far.
inline long AllocationCount() { return bench_allocations::gCount.load(); }

void* operator new(std::size_t size) {
  bench_allocations::gCount.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { bench_allocations::Release(p); }
void operator delete(void* p, std::size_t) noexcept { bench_allocations::Release(p); }
