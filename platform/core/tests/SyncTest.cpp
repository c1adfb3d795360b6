/*
 * Checks events, waits on one or several handles, threads, critical sections and interlocked
 * counters. The timed tests follow one pattern: start a thread that waits, let the test clock
 * confirm that it is blocked, then advance the clock or set an event, join the thread and look at
 * the result it stored. The interlocked tests at the end run without the fixture and its clock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"

namespace marvek {
namespace {

// Every test here runs on a test clock: no test waits for real time.
class SyncTest : public ::testing::Test {
 protected:
  // Declared before `installed`, so that it is destroyed after it: the installed clock must not go
  // away while it is still in use.
  TestClock clock;
  ScopedClock installed{clock};
};

TEST_F(SyncTest, EventStatesAndResets) {
  struct Case {
    const char* name;
    EventReset reset;
    EventState initial;
    DWORD firstWait;
    DWORD secondWait;
  };
  const Case cases[] = {
      {"manual, set, stays set", EventReset::Manual, EventState::Signaled, WAIT_OBJECT_0, WAIT_OBJECT_0},
      {"auto, set, taken by first wait", EventReset::Auto, EventState::Signaled, WAIT_OBJECT_0, WAIT_TIMEOUT},
      {"manual, unset", EventReset::Manual, EventState::Unsignaled, WAIT_TIMEOUT, WAIT_TIMEOUT},
      {"auto, unset", EventReset::Auto, EventState::Unsignaled, WAIT_TIMEOUT, WAIT_TIMEOUT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Event event(c.reset, c.initial);
    // A zero wait returns at once, so the two waits in a row show whether the first one used the
    // signal up. An auto-reset event set at the start gives WAIT_OBJECT_0 and then WAIT_TIMEOUT.
    EXPECT_EQ(event.Wait(0), c.firstWait);
    EXPECT_EQ(event.Wait(0), c.secondWait);
    event.Set();
    EXPECT_TRUE(event.IsSet());
    EXPECT_TRUE(event.IsSet()) << "IsSet does not take an auto-reset event";
    event.Reset();
    EXPECT_EQ(WaitForSingleObject(event.Handle(), 0), WAIT_TIMEOUT);
  }
}

TEST_F(SyncTest, HandleFunctionsRefuseBadHandles) {
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  EXPECT_TRUE(SetEvent(event));
  EXPECT_TRUE(CloseHandle(event));
  // The third entry was a good handle until the CloseHandle above, so it shows that a closed
  // handle is refused just like one that was never given.
  const HANDLE bad[] = {nullptr, INVALID_HANDLE_VALUE, event, reinterpret_cast<HANDLE>(0x7777)};
  for (HANDLE handle : bad) {
    EXPECT_FALSE(SetEvent(handle));
    EXPECT_FALSE(ResetEvent(handle));
    EXPECT_FALSE(CloseHandle(handle));
    EXPECT_EQ(WaitForSingleObject(handle, 0), WAIT_FAILED);
    EXPECT_FALSE(IsSignaled(handle));
  }
  // An event with a name is refused with a null handle.
  EXPECT_EQ(CreateEvent(nullptr, TRUE, FALSE, u"Global\\Shared"), nullptr);
}

TEST_F(SyncTest, TimedWaitTimesOutOnlyWhenTheClockPassesTheDeadline) {
  Event event(EventReset::Manual);
  // 0xDEAD is none of the results a wait gives here, so finding it later means that the waiter has
  // not returned yet.
  std::atomic<DWORD> result{0xDEAD};
  Thread waiter("waiter", [&] { result = event.Wait(500); });
  // The waiter has to be blocked before the clock moves. If Advance ran first, the 500 ms would
  // count from the later time and the steps below would not reach the deadline.
  ASSERT_TRUE(TestClock::WaitForBlockedThreads(1));
  clock.Advance(499);
  ASSERT_TRUE(TestClock::WaitForBlockedThreads(1));
  EXPECT_EQ(result, 0xDEADu);
  // 499 + 1 = 500: the wait ends when the clock reaches the deadline exactly, not one step after
  // it.
  clock.Advance(1);
  waiter.Join();
  EXPECT_EQ(result, WAIT_TIMEOUT);
}

TEST_F(SyncTest, SignalEndsAWaitBeforeItsDeadline) {
  Event event(EventReset::Auto);
  std::atomic<DWORD> result{0xDEAD};
  Thread waiter("waiter", [&] { result = WaitForSingleObject(event.Handle(), INFINITE); });
  ASSERT_TRUE(TestClock::WaitForBlockedThreads(1));
  event.Set();
  waiter.Join();
  EXPECT_EQ(result, WAIT_OBJECT_0);
  EXPECT_FALSE(event.IsSet()) << "the woken waiter took the auto-reset event";
}

TEST_F(SyncTest, AutoResetWakesOneWaiterPerSignalInArrivalOrder) {
  Event event(EventReset::Auto);
  std::atomic<int> woken{0};
  std::vector<int> order;
  CriticalSection orderLock;
  std::vector<Thread> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back("waiter", [&, i] {
      EXPECT_EQ(event.Wait(), WAIT_OBJECT_0);
      CriticalSectionLock lock(orderLock);
      order.push_back(i);
      ++woken;
    });
    // Each waiter is seen blocked before the next one starts. This fixes the arrival order as 0,
    // 1, 2, which the check at the end relies on.
    ASSERT_TRUE(TestClock::WaitForBlockedThreads(static_cast<std::size_t>(i) + 1));
  }
  for (int signals = 1; signals <= 3; ++signals) {
    event.Set();
    // After the first signal two waiters must still be blocked, after the third none. A woken
    // thread stops counting as blocked before it has raised `woken`, hence the loop that follows.
    ASSERT_TRUE(TestClock::WaitForBlockedThreads(static_cast<std::size_t>(3 - signals)));
    // The other waiters stay blocked: one signal, one waiter.
    while (woken < signals) Sleep(0);
    EXPECT_EQ(woken, signals);
    EXPECT_FALSE(event.IsSet());
  }
  for (Thread& waiter : waiters) waiter.Join();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(SyncTest, ManualResetWakesEveryWaiter) {
  Event event(EventReset::Manual);
  std::atomic<int> woken{0};
  std::vector<Thread> waiters;
  for (int i = 0; i < 4; ++i) waiters.emplace_back("waiter", [&] {
    if (event.Wait() == WAIT_OBJECT_0) ++woken;
  });
  ASSERT_TRUE(TestClock::WaitForBlockedThreads(4));
  event.Set();
  for (Thread& waiter : waiters) waiter.Join();
  EXPECT_EQ(woken, 4);
  EXPECT_TRUE(event.IsSet());
}

TEST_F(SyncTest, WaitAnyReportsTheFirstSignalledIndex) {
  struct Case {
    const char* name;
    bool set[3];
    DWORD expected;
  };
  const Case cases[] = {
      {"none", {false, false, false}, WAIT_TIMEOUT},
      {"only the last", {false, false, true}, WAIT_OBJECT_0 + 2},
      {"lowest index wins", {false, true, true}, WAIT_OBJECT_0 + 1},
      {"all", {true, true, true}, WAIT_OBJECT_0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two auto-reset events and a manual-reset one at index 2, so that one table covers both what
    // a wait takes and what it leaves set.
    Event events[3] = {Event(EventReset::Auto), Event(EventReset::Auto), Event(EventReset::Manual)};
    HANDLE handles[3];
    for (int i = 0; i < 3; ++i) {
      handles[i] = events[i].Handle();
      if (c.set[i]) events[i].Set();
    }
    EXPECT_EQ(WaitForMultipleObjects(3, handles, FALSE, 0), c.expected);
    if (c.expected != WAIT_TIMEOUT) {
      const DWORD index = c.expected - WAIT_OBJECT_0;
      // For {false, true, true} the wait returns WAIT_OBJECT_0 + 1: event 1 is reset by it, while
      // event 2 was not looked at and stays set. With only the last one set, index 2 is reported
      // and remains set, being manual-reset.
      EXPECT_EQ(events[index].IsSet(), index == 2) << "only the taken auto-reset event is reset";
      for (DWORD other = index + 1; other < 3; ++other) EXPECT_EQ(events[other].IsSet(), c.set[other]);
    }
  }
}

TEST_F(SyncTest, WaitAllTakesAutoResetEventsOnlyTogether) {
  Event first(EventReset::Auto);
  Event second(EventReset::Auto);
  Event manual(EventReset::Manual);
  const HANDLE handles[] = {first.Handle(), second.Handle(), manual.Handle()};
  first.Set();
  manual.Set();
  EXPECT_EQ(WaitForMultipleObjects(3, handles, TRUE, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(first.IsSet()) << "a wait-all that fails takes nothing";

  std::atomic<DWORD> result{0xDEAD};
  // The clock is not advanced in this test, so the limit of 1000 ms cannot run out and only the
  // missing event can end the wait.
  Thread waiter("wait-all", [&] { result = WaitForMultipleObjects(3, handles, TRUE, 1000); });
  ASSERT_TRUE(TestClock::WaitForBlockedThreads(1));
  // `first` and `manual` are still set from above; this completes the set, and both auto-reset
  // events are taken in one step.
  second.Set();
  waiter.Join();
  EXPECT_EQ(result, WAIT_OBJECT_0);
  EXPECT_FALSE(first.IsSet());
  EXPECT_FALSE(second.IsSet());
  EXPECT_TRUE(manual.IsSet());
}

TEST_F(SyncTest, WaitAllTimesOutOnTheTestClock) {
  Event first(EventReset::Manual, EventState::Signaled);
  Event second(EventReset::Manual);
  const HANDLE handles[] = {first.Handle(), second.Handle()};
  std::atomic<DWORD> result{0xDEAD};
  Thread waiter("wait-all", [&] { result = WaitForMultipleObjects(2, handles, TRUE, 3000); });
  ASSERT_TRUE(TestClock::WaitForBlockedThreads(1));
  // `first` is signalled all along, yet one of two is not enough for a wait-all, which runs to its
  // full limit.
  clock.Advance(3000);
  waiter.Join();
  EXPECT_EQ(result, WAIT_TIMEOUT);
}

TEST_F(SyncTest, WaitForMultipleObjectsRefusesBadArguments) {
  Event event(EventReset::Manual, EventState::Signaled);
  const HANDLE twice[] = {event.Handle(), event.Handle()};
  EXPECT_EQ(WaitForMultipleObjects(0, twice, FALSE, 0), WAIT_FAILED);
  // The array has just two entries, so the count has to be refused before any handle is read from
  // it.
  EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS + 1, twice, FALSE, 0), WAIT_FAILED);
  // The same handle twice is an error when waiting for all, but is accepted when waiting for any,
  // where the lower index is reported.
  EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);
  EXPECT_EQ(WaitForMultipleObjects(2, twice, FALSE, 0), WAIT_OBJECT_0);
  const HANDLE withBad[] = {event.Handle(), reinterpret_cast<HANDLE>(0x1234)};
  EXPECT_EQ(WaitForMultipleObjects(2, withBad, FALSE, 0), WAIT_FAILED);
}

TEST_F(SyncTest, ClosingAHandleDoesNotDisturbARunningWait) {
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  std::atomic<DWORD> result{0xDEAD};
  Thread waiter("waiter", [&] { result = WaitForSingleObject(event, 100); });
  ASSERT_TRUE(TestClock::WaitForBlockedThreads(1));
  // Closing succeeds although a thread is waiting on the event. The wait neither fails nor wakes
  // early, and ends with its own timeout once the clock has moved by 100 ms.
  EXPECT_TRUE(CloseHandle(event));
  clock.Advance(100);
  waiter.Join();
  EXPECT_EQ(result, WAIT_TIMEOUT);
}

TEST_F(SyncTest, ThreadHandleIsSignalledWhenTheBodyReturns) {
  // Manual-reset on purpose: both the worker and the wait-all below need this signal, and an
  // auto-reset event would serve only one of them.
  Event go(EventReset::Manual);
  // The name has 23 characters, more than the 15 that Linux keeps for a thread, and Name() must
  // still return it whole.
  Thread worker("worker-with-a-long-name", [&] { go.Wait(); });
  EXPECT_EQ(worker.Name(), "worker-with-a-long-name");
  EXPECT_NE(worker.Id(), 0u);
  EXPECT_EQ(WaitForSingleObject(worker.Handle(), 0), WAIT_TIMEOUT);
  const HANDLE both[] = {go.Handle(), worker.Handle()};
  go.Set();
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, INFINITE), WAIT_OBJECT_0);
  worker.Join();
  EXPECT_FALSE(worker.Joinable());
}

TEST_F(SyncTest, ThreadKnowsItsNameAndId) {
  std::string name;
  DWORD id = 0;
  // The thread writes plain variables; they may be read only after Join, which orders the writes
  // before the reads.
  Thread worker("reader", [&] {
    name = CurrentThreadName();
    id = GetCurrentThreadId();
  });
  worker.Join();
  EXPECT_EQ(name, "reader");
  EXPECT_EQ(id, worker.Id());
  EXPECT_NE(GetCurrentThreadId(), worker.Id());
  EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
}

TEST_F(SyncTest, EmptyAndMovedThreads) {
  Thread empty;
  EXPECT_FALSE(empty.Joinable());
  EXPECT_EQ(empty.Handle(), nullptr);
  EXPECT_EQ(empty.Id(), 0u);
  // Joining a thread object that runs nothing returns at once.
  empty.Join();

  Event go(EventReset::Manual);
  Thread first("first", [&] { go.Wait(); });
  const HANDLE handle = first.Handle();
  Thread moved(std::move(first));
  EXPECT_FALSE(first.Joinable());  // NOLINT(bugprone-use-after-move): the moved-from state is defined
  EXPECT_EQ(moved.Handle(), handle);
  EXPECT_EQ(moved.Name(), "first");
  // Must come before the assignment below, which joins "first": that thread would otherwise wait
  // for `go` without end.
  go.Set();
  moved = Thread("second", [] {});  // joins "first" before taking "second"
  EXPECT_EQ(WaitForSingleObject(handle, 0), WAIT_FAILED) << "the joined thread's handle was closed";
  moved.Join();
  EXPECT_EQ(moved.Name(), "second");
}

TEST_F(SyncTest, CriticalSectionIsRecursiveAndExcludesOtherThreads) {
  CriticalSection section;
  CriticalSectionLock outer(section);
  {
    CriticalSectionLock inner(section);
    // The third entry by the same thread. Each entry needs its own Leave, given here by hand and
    // by the destructors for the other two.
    EXPECT_TRUE(section.TryEnter());
    section.Leave();
  }
  std::atomic<int> tried{-1};
  // `outer` is still held while this thread tries, so TryEnter has to fail without blocking.
  Thread other("other", [&] {
    tried = section.TryEnter() ? 1 : 0;
    if (tried == 1) section.Leave();
  });
  other.Join();
  EXPECT_EQ(tried, 0);
}

TEST(Interlocked, OperationsReturnTheDocumentedValue) {
  // Increment and decrement return the new value, the exchanging calls the old one. The value goes
  // 5, 6, 5, then 15 (returning 5), then 3 (returning 15).
  LONG value = 5;
  EXPECT_EQ(InterlockedIncrement(&value), 6);
  EXPECT_EQ(InterlockedDecrement(&value), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&value, 10), 5);
  EXPECT_EQ(InterlockedExchange(&value, 3), 15);
  EXPECT_EQ(InterlockedCompareExchange(&value, 9, 4), 3) << "no exchange when the comparand differs";
  EXPECT_EQ(value, 3);
  EXPECT_EQ(InterlockedCompareExchange(&value, 9, 3), 3);
  EXPECT_EQ(value, 9);
}

// A shared object counted from several threads, as smart pointers handed between the UI thread
// and workers do: every thread adds and drops references; exactly one drop sees zero.
TEST(Interlocked, ReferenceCountUnderContention) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 20000;
  // The first reference belongs to the test itself. It keeps the count at 1 or more while the
  // threads run, so none of their drops may see zero.
  LONG count = 1;
  std::atomic<int> zeroSeen{0};
  {
    // Holds all threads back until they can run together. It is declared before `threads`, so it
    // outlives them when the block ends.
    Event start(EventReset::Manual);
    std::vector<Thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      // The reference is taken here, before the thread exists, and not inside the thread, so the
      // count covers each thread from its start.
      InterlockedIncrement(&count);
      threads.emplace_back("counter", [&] {
        start.Wait();
        for (int i = 0; i < kRounds; ++i) {
          InterlockedIncrement(&count);
          if (InterlockedDecrement(&count) == 0) ++zeroSeen;
        }
        if (InterlockedDecrement(&count) == 0) ++zeroSeen;
      });
    }
    start.Set();
  }
  EXPECT_EQ(count, 1);
  EXPECT_EQ(zeroSeen, 0);
  EXPECT_EQ(InterlockedDecrement(&count), 0);
}

}  // namespace
}  // namespace marvek
