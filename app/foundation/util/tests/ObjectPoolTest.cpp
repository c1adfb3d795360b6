#include "app/foundation/util/ObjectPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace marvek {
namespace {

// An object of the pools filled with a pattern of its own, so that two objects sharing bytes, or
// one overwritten by the pool's own lists, show.
struct Held {
  unsigned char* bytes;
  std::size_t size;
  unsigned char mark;
};

Held Take(std::size_t size, unsigned char mark) {
  auto* bytes = static_cast<unsigned char*>(AllocatePooled(size));
  std::memset(bytes, mark, size);
  return Held{bytes, size, mark};
}

bool Intact(const Held& held) {
  return std::all_of(held.bytes, held.bytes + held.size, [&](unsigned char b) { return b == held.mark; });
}

void Give(const Held& held) { FreePooled(held.bytes, held.size); }

TEST(ObjectPoolTest, ObjectsOfEverySizeKeepTheirBytesWhileOthersComeAndGo) {
  std::mt19937 random(7);
  std::vector<Held> held;
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < 6000; ++i) {
      const std::size_t size = 1 + random() % (kMaxPooledObject - 16);  // 248 is the next test's
      held.push_back(Take(size, static_cast<unsigned char>(random())));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(held.back().bytes) % 16, 0u) << size;
    }
    std::shuffle(held.begin(), held.end(), random);
    for (std::size_t i = 0; i < held.size() / 2; ++i) Give(held[i]);
    held.erase(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(held.size() / 2));
    for (const Held& h : held) ASSERT_TRUE(Intact(h)) << h.size;
  }
  for (const Held& h : held) Give(h);
}

TEST(ObjectPoolTest, ABlockGoesBackWithItsLastObjectButOneEmptyBlockOfASizeStays) {
  // Objects of a size no other test uses, enough for five blocks of 256 KB (1,023 slots of 256
  // bytes each after the block's head), freed in a shuffled order.
  constexpr std::size_t kSize = 248;
  const std::size_t before = PooledBlocks();
  std::vector<Held> held;
  for (int i = 0; i < 5000; ++i) held.push_back(Take(kSize, 0x5A));
  const std::size_t during = PooledBlocks();
  // An empty block of this size kept from an earlier run of this test takes the first objects.
  EXPECT_GE(during - before, 4u);
  std::shuffle(held.begin(), held.end(), std::mt19937(3));
  for (const Held& h : held) {
    ASSERT_TRUE(Intact(h));
    Give(h);
  }
  EXPECT_EQ(during - PooledBlocks(), 4u);
  EXPECT_LE(PooledBlocks() - before, 1u);
  // The kept block serves the next object of that size without a new one.
  const std::size_t kept = PooledBlocks();
  const Held again = Take(kSize, 1);
  EXPECT_EQ(PooledBlocks(), kept);
  Give(again);
}

TEST(ObjectPoolTest, LargerObjectsComeFromTheHeap) {
  const std::size_t before = PooledBlocks();
  std::vector<Held> held;
  for (int i = 0; i < 100; ++i) held.push_back(Take(kMaxPooledObject + 1 + i, static_cast<unsigned char>(i)));
  EXPECT_EQ(PooledBlocks(), before);
  for (const Held& h : held) {
    EXPECT_TRUE(Intact(h));
    Give(h);
  }
  FreePooled(nullptr, 16);
}

TEST(ObjectPoolTest, ThreadsShareThePoolsAndFreeWhatOthersTook) {
  constexpr int kThreads = 4;
  constexpr int kEach = 20000;
  std::vector<std::vector<Held>> taken(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 random(static_cast<unsigned>(t));
      std::vector<Held>& mine = taken[static_cast<std::size_t>(t)];
      for (int i = 0; i < kEach; ++i) {
        mine.push_back(Take(8 * (1 + random() % 16), static_cast<unsigned char>(t * 40 + i % 40)));
        // Some go again at once, so that the threads also free while others take.
        if (i % 3 == 0) {
          Give(mine.back());
          mine.pop_back();
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  threads.clear();
  // Each thread checks and frees what the next one took.
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (const Held& h : taken[static_cast<std::size_t>((t + 1) % kThreads)]) {
        EXPECT_TRUE(Intact(h));
        Give(h);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
}

}  // namespace
}  // namespace marvek
