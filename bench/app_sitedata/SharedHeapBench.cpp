// The shared heap against malloc: 5 million requests of mixed 32/64/72/104-byte blocks (the
// drawing heaps' sizes), a rolling set of 100,000 live blocks, each request freeing a block
// chosen at random once the set is full, then everything freed. And the same with all 5 million
// blocks held at once before they are freed in random order.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "app/sitedata/heap/SharedHeap.h"

namespace {

// Runs the same two request patterns against the shared heaps and against malloc. The patterns are
// templates that take an allocate and a release function, so the loop, the random numbers and the
// bookkeeping cost are alike on both sides. A size is passed round as an index, which picks both
// the byte count and the heap.
constexpr int kRequests = 5'000'000;
constexpr std::size_t kLive = 100'000;
constexpr int kSizes[] = {32, 64, 72, 104};

struct Heaps {
  // The root comes first because the four heaps take its address; it is also destroyed after them.
  // Their order must match kSizes, since one index serves both.
  CSharedHeap root{nullptr, 4096, 2097154};
  CSharedHeap heaps[4] = {{&root, 32, 192000}, {&root, 64, 32000}, {&root, 72, 72000}, {&root, 104, 104000}};
};

struct Block {
  void* p;
  // Kept with the pointer so that release goes back to the heap the block came from.
  int kind;
};

template <typename Alloc, typename Free>
void Rolling(benchmark::State& state, Alloc alloc, Free release) {
  for (auto _ : state) {
    // Seeded anew in each pass, so each pass makes the same choices.
    std::mt19937 random(7);
    std::vector<Block> live;
    live.reserve(kLive);
    for (int i = 0; i < kRequests; ++i) {
      const int kind = static_cast<int>(random() % 4);
      Block b{alloc(kind), kind};
      benchmark::DoNotOptimize(b.p);
      if (live.size() < kLive) {
        live.push_back(b);
      } else {
        // The set is full here, so the index is in range. The new block was taken before the
        // victim is freed, so 100,001 blocks exist for a moment.
        Block& victim = live[random() % kLive];
        release(victim);
        victim = b;
      }
    }
    for (const Block& b : live) release(b);
  }
  state.SetItemsProcessed(state.iterations() * kRequests);
}

template <typename Alloc, typename Free>
void HoldAll(benchmark::State& state, Alloc alloc, Free release) {
  for (auto _ : state) {
    std::mt19937 random(11);
    // Sized up front, so the vector does not grow while blocks are taken. At 68 bytes on average,
    // the blocks come to about 340 MB.
    std::vector<Block> live(kRequests);
    for (int i = 0; i < kRequests; ++i) {
      const int kind = static_cast<int>(random() % 4);
      live[static_cast<std::size_t>(i)] = Block{alloc(kind), kind};
    }
    std::shuffle(live.begin(), live.end(), random);
    for (const Block& b : live) release(b);
  }
  state.SetItemsProcessed(state.iterations() * kRequests);
}

void BM_SharedHeapRolling(benchmark::State& state) {
  // Made outside the timed loop, so later passes reuse the same heaps.
  Heaps h;
  Rolling(
      state, [&](int kind) { return h.heaps[kind].Alloc(static_cast<std::size_t>(kSizes[kind])); },
      [&](const Block& b) { h.heaps[b.kind].Free(b.p); });
}
BENCHMARK(BM_SharedHeapRolling)->Unit(benchmark::kMillisecond);

void BM_MallocRolling(benchmark::State& state) {
  Rolling(
      state, [](int kind) { return std::malloc(static_cast<std::size_t>(kSizes[kind])); },
      [](const Block& b) { std::free(b.p); });
}
BENCHMARK(BM_MallocRolling)->Unit(benchmark::kMillisecond);

void BM_SharedHeapHoldAll(benchmark::State& state) {
  Heaps h;
  HoldAll(
      state, [&](int kind) { return h.heaps[kind].Alloc(static_cast<std::size_t>(kSizes[kind])); },
      [&](const Block& b) { h.heaps[b.kind].Free(b.p); });
}
BENCHMARK(BM_SharedHeapHoldAll)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MallocHoldAll(benchmark::State& state) {
  HoldAll(
      state, [](int kind) { return std::malloc(static_cast<std::size_t>(kSizes[kind])); },
      [](const Block& b) { std::free(b.p); });
}
// A single pass, as for the shared heap, keeps the two results comparable.
BENCHMARK(BM_MallocHoldAll)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
