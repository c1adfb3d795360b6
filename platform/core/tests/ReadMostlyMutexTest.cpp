#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/ReadMostlyMutex.h"

namespace marvek {
namespace {

// Readers never see a writer's change half made: a writer sets two values one after the other
// under the lock, each reader checks under a Reading that they agree, while both run at once.
TEST(ReadMostlyMutexTest, ReadersSeeNoChangeHalfMade) {
  ReadMostlyMutex mutex;
  std::atomic<long> first{0}, second{0};
  std::atomic<long> torn{0}, reads{0};
  std::latch start(4);
  auto read = [&] {
    start.arrive_and_wait();
    for (int i = 0; i < 20000; ++i) {
      const ReadMostlyMutex::Reading reading(mutex);
      const long a = first.load(std::memory_order_relaxed);
      std::this_thread::yield();
      if (second.load(std::memory_order_relaxed) != a) ++torn;
      ++reads;
    }
  };
  auto write = [&] {
    start.arrive_and_wait();
    for (long i = 1; i <= 2000; ++i) {
      const std::lock_guard lock(mutex);
      first.store(i, std::memory_order_relaxed);
      std::this_thread::yield();
      second.store(i, std::memory_order_relaxed);
    }
  };
  std::vector<std::thread> threads;
  threads.emplace_back(write);
  threads.emplace_back(write);
  threads.emplace_back(read);
  threads.emplace_back(read);
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(reads, 40000);
  EXPECT_EQ(first, second);
}

// Readers hold it at once: a second thread reads while the first still does, and a writer
// that comes after them both gets it once they are done.
TEST(ReadMostlyMutexTest, ReadersShareAndAWriterFollows) {
  ReadMostlyMutex mutex;
  std::latch bothReading(2);
  std::atomic<int> readersDone{0};
  auto read = [&] {
    const ReadMostlyMutex::Reading reading(mutex);
    bothReading.arrive_and_wait();  // passes only while both hold it
    ++readersDone;
  };
  std::thread a(read), b(read);
  a.join();
  b.join();
  const std::lock_guard lock(mutex);
  EXPECT_EQ(readersDone, 2);
}

// Threads that start reading one after the other count on different lines.
TEST(ReadMostlyMutexTest, ThreadsInTurnReadOnDifferentCounters) {
  std::size_t slots[2] = {};
  for (std::size_t& slot : slots) std::thread([&slot] { slot = ReadMostlyMutex::ThreadSlot(); }).join();
  EXPECT_NE(slots[0], slots[1]);
  for (std::size_t slot : slots) EXPECT_LT(slot, ReadMostlyMutex::kSlots);
}

}  // namespace
}  // namespace marvek
