/*
 * Checks the test clock that takes over the tick count, the system time and timed waits while a
 * ScopedClock has it installed. Time then moves through Advance or, if switched on, through waits
 * of the thread marked as the user-interface thread. Tests with a worker wait until it is blocked
 * before they move the clock, because a wait that starts after the move would count its deadline
 * from the later time and might not end.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/core/Clock.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"
#include "platform/core/app/AppServices.h"

namespace marvek {
namespace {

TEST(TestClock, ReplacesTickCountAndSystemTime) {
  TestClock clock(TestClock::kDefaultUtcStart, 5000);
  ScopedClock installed(clock);
  EXPECT_EQ(GetTickCount(), 5000u);
  EXPECT_EQ(CurrentClock().UtcNow(), TestClock::kDefaultUtcStart);
  clock.Advance(250);
  EXPECT_EQ(GetTickCount64(), 5250u);
  // System time counts in units of 100 ns, so one millisecond is 10000 of them.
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
  // FFFFFF00 plus 180 is 100000080 in hex. The 32-bit count keeps the low part, 80, while the
  // 64-bit count shows it all.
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
  // Waits for the worker to be blocked again, so that woke is read after it has had its chance to
  // wake too early.
  ASSERT_TRUE(TestClock::WaitForBlockedThreads(1));
  EXPECT_FALSE(woke);
  clock.Advance(1);
  worker.Join();
  EXPECT_TRUE(woke);
}

TEST(TestClock, TimedWaitersAreThoseThatOnlyThisClockCanWake) {
  TestClock clock;
  ScopedClock installed(clock);
  Event never(EventReset::Manual);
  Thread waiter("waiter", [&] { never.Wait(); });  // an untimed wait: not the clock's
  ASSERT_TRUE(TestClock::WaitForBlockedThreads(1));
  EXPECT_FALSE(clock.WaitForTimedWaiters(1, 50));
  Thread sleeper("sleeper", [] { Sleep(500); });
  EXPECT_TRUE(clock.WaitForTimedWaiters(1));
  TestClock other;
  EXPECT_FALSE(other.WaitForTimedWaiters(1, 50)) << "another clock has no waiters";
  clock.Advance(500);
  sleeper.Join();
  EXPECT_FALSE(clock.WaitForTimedWaiters(1, 50));
  // Must come before Join: the waiter has no deadline, and moving the clock would not release it.
  never.Set();
  waiter.Join();
}

// Nobody advances the clock here, so a zero sleep that blocked would hang the test. 1000 is the
// count a default TestClock starts from.
TEST(TestClock, SleepZeroReturnsAtOnce) {
  TestClock clock;
  ScopedClock installed(clock);
  Sleep(0);
  EXPECT_EQ(GetTickCount(), 1000u);
}

// A timed wait of the user-interface thread (the test's main thread), as a flash or a delay
// in a window procedure makes it.
struct UiWait {
  const char* name;
  DWORD (*wait)(DWORD ms);
};
const UiWait kUiWaits[] = {
    {"Sleep",
     [](DWORD ms) -> DWORD {
       // Sleep has no result, so the row reports a timeout and both rows can share one check.
       Sleep(ms);
       return WAIT_TIMEOUT;
     }},
    {"event wait", [](DWORD ms) { return Event(EventReset::Auto).Wait(ms); }},
};

TEST(TestClock, UiThreadWaitsAdvanceTheClockWhenAskedTo) {
  TestClock clock;
  ScopedClock installed(clock);
  MarkUiThread();
  clock.SetAdvanceOnUiThreadWaits(true);
  for (const UiWait& w : kUiWaits) {
    SCOPED_TRACE(w.name);
    const DWORD start = GetTickCount();
    EXPECT_EQ(w.wait(150), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(GetTickCount() - start, 150u) << "the clock moves by exactly the time asked for";
  }
  Event ready(EventReset::Manual, EventState::Signaled);
  const DWORD start = GetTickCount();
  // The event is already set, so the wait returns without blocking and none of the 500 ms is
  // added.
  EXPECT_EQ(ready.Wait(500), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(GetTickCount(), start) << "a wait that need not block leaves the clock alone";
}

TEST(TestClock, UiThreadWaitsBlockUntilAdvancedWhenTheOptionIsOff) {
  TestClock clock;
  ScopedClock installed(clock);
  for (const UiWait& w : kUiWaits) {
    SCOPED_TRACE(w.name);
    std::atomic<bool> advanced{false};
    Thread mover("mover", [&] {
      // EXPECT and not ASSERT, which would return from the thread function and leave the main
      // thread waiting for an advance that never comes.
      EXPECT_TRUE(TestClock::WaitForBlockedThreads(1));
      clock.Advance(149);
      EXPECT_TRUE(TestClock::WaitForBlockedThreads(1)) << "one millisecond short, the wait goes on";
      // Set before the last millisecond, since the main thread may return from its wait and read
      // the flag as soon as the clock moves.
      advanced = true;
      clock.Advance(1);
    });
    w.wait(150);
    EXPECT_TRUE(advanced) << "the wait returned before another thread moved the clock";
    mover.Join();
  }
}

TEST(TestClock, OnlyTheUiThreadsWaitsMoveTheClock) {
  TestClock clock;
  ScopedClock installed(clock);
  MarkUiThread();
  clock.SetAdvanceOnUiThreadWaits(true);
  std::atomic<bool> woke{false};
  Thread worker("sleeper", [&] {
    Sleep(100);
    woke = true;
  });
  ASSERT_TRUE(TestClock::WaitForBlockedThreads(1));
  EXPECT_EQ(GetTickCount(), 1000u) << "a worker's wait does not move the clock";
  // Moves the count from 1000 to 1040, still short of the worker's deadline of 1100, which the 60
  // ms below then reach.
  Sleep(40);
  ASSERT_TRUE(TestClock::WaitForBlockedThreads(1));
  EXPECT_FALSE(woke);
  Sleep(60);  // passes the worker's deadline on the way
  worker.Join();
  EXPECT_TRUE(woke);
  EXPECT_EQ(GetTickCount(), 1100u);
}

TEST(SystemClock, MonotonicCountNeverGoesBack) {
  Clock& clock = SystemClock();
  // Real time may or may not pass between the two reads, so equal values are accepted.
  const std::uint64_t first = clock.MonotonicMs();
  EXPECT_GE(clock.MonotonicMs(), first);
  // 2024-01-01 as FILETIME: any machine running this is past it.
  EXPECT_GT(clock.UtcNow(), 133485408000000000);
}

}  // namespace
}  // namespace marvek
