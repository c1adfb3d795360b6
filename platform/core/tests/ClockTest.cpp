#include <gtest/gtest.h>

#include <atomic>

#include "platform/core/Clock.h"
#include "platform/core/Thread.h"

namespace marvek {
namespace {

TEST(TestClock, ReplacesTickCountAndSystemTime) {
  TestClock clock(TestClock::kDefaultUtcStart, 5000);
  ScopedClock installed(clock);
  EXPECT_EQ(GetTickCount(), 5000u);
  EXPECT_EQ(CurrentClock().UtcNow(), TestClock::kDefaultUtcStart);
  clock.Advance(250);
  EXPECT_EQ(GetTickCount64(), 5250u);
  EXPECT_EQ(CurrentClock().UtcNow(), TestClock::kDefaultUtcStart + 250 * 10000);
  clock.SetUtcNow(42);
  EXPECT_EQ(CurrentClock().UtcNow(), 42);
  EXPECT_EQ(GetTickCount(), 5250u) << "setting the system time leaves the monotonic count alone";
}

TEST(TestClock, ScopedClockRestoresTheSystemClock) {
  {
    TestClock clock;
    ScopedClock installed(clock);
    EXPECT_EQ(&CurrentClock(), &clock);
  }
  EXPECT_EQ(&CurrentClock(), &SystemClock());
}

TEST(TestClock, TickCountWrapsAt32Bits) {
  TestClock clock(TestClock::kDefaultUtcStart, 0xFFFFFF00u);
  ScopedClock installed(clock);
  const DWORD start = GetTickCount();
  clock.Advance(0x180);
  EXPECT_EQ(GetTickCount(), 0x80u);
  EXPECT_EQ(GetTickCount() - start, 0x180u) << "unsigned differences survive the wrap";
  EXPECT_EQ(GetTickCount64(), 0x100000080u);
}

TEST(TestClock, SleepingWorkerWakesOnlyWhenTheClockPassesItsDeadline) {
  TestClock clock;
  ScopedClock installed(clock);
  std::atomic<bool> woke{false};
  Thread worker("sleeper", [&] {
    Sleep(1000);
    woke = true;
  });
  ASSERT_TRUE(TestClock::WaitForBlockedThreads(1));
  clock.Advance(999);
  ASSERT_TRUE(TestClock::WaitForBlockedThreads(1));
  EXPECT_FALSE(woke);
  clock.Advance(1);
  worker.Join();
  EXPECT_TRUE(woke);
}

TEST(TestClock, SleepZeroReturnsAtOnce) {
  TestClock clock;
  ScopedClock installed(clock);
  Sleep(0);
  EXPECT_EQ(GetTickCount(), 1000u);
}

TEST(SystemClock, MonotonicCountNeverGoesBack) {
  Clock& clock = SystemClock();
  const std::uint64_t first = clock.MonotonicMs();
  EXPECT_GE(clock.MonotonicMs(), first);
  // 2024-01-01 as FILETIME: any machine running this is past it.
  EXPECT_GT(clock.UtcNow(), 133485408000000000);
}

}  // namespace
}  // namespace marvek
