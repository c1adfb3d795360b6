#pragma once
// The program's one source of time.
//
// Every reading of the time (tick count, monotonic milliseconds, the system time) and every
// timed wait (Sleep, WaitForSingleObject, WaitForMultipleObjects, Event::Wait) goes through the
// process-wide clock returned by marvek::CurrentClock(). Programs run on the system clock. Tests
// install a marvek::TestClock and move it by hand: a thread blocked in Sleep or in a timed wait
// wakes as soon as the test advances the clock past its deadline, so no test waits for real time.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/core/WinTypes.h"

namespace marvek {

class Clock {
 public:
  virtual ~Clock() = default;

  // Milliseconds since an arbitrary start; never goes back.
  virtual std::uint64_t MonotonicMs() = 0;

  // The current UTC time in 100-nanosecond units since 1601-01-01 00:00 UTC (the FILETIME scale).
  virtual std::int64_t UtcNow() = 0;

  // True for a clock whose time moves only when it is advanced by hand. Timed waits on such a
  // clock are woken by the advance instead of by the system's timers.
  virtual bool IsManual() const { return false; }

  // Called by a thread about to block in a timed wait on a manual clock until the monotonic count
  // reaches `deadlineMs`. A clock that lets this thread's waits move time advances to the deadline
  // and returns true; otherwise it returns false and the thread blocks until someone advances it.
  virtual bool AdvanceForWait(std::uint64_t deadlineMs) {
    (void)deadlineMs;
    return false;
  }
};

// The clock of the process: the installed one, else the system clock.
Clock& CurrentClock();

// The system clock (steady clock for the monotonic count, the real-time clock for UTC).
Clock& SystemClock();

// Installs `clock` for the whole process; nullptr goes back to the system clock. The clock must
// outlive every use. Threads blocked in timed waits re-check their deadlines on the new clock.
void SetClock(Clock* clock);

// Installs a clock for the lifetime of this object and restores the previous one afterwards.
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  Clock* m_previous;
};

// A clock for tests: its time stands still until Advance() moves it.
class TestClock final : public Clock {
 public:
  // 2025-01-01 00:00:00 UTC on the FILETIME scale.
  static constexpr std::int64_t kDefaultUtcStart = 133801632000000000;

  // Starts with the system time at `utcStart` (FILETIME units) and the monotonic count at
  // `monotonicStartMs`. Start the count near 0xFFFFFFFF to test the wrap of GetTickCount.
  explicit TestClock(std::int64_t utcStart = kDefaultUtcStart, std::uint64_t monotonicStartMs = 1000);

  std::uint64_t MonotonicMs() override;
  std::int64_t UtcNow() override;
  bool IsManual() const override { return true; }

  // Moves the monotonic count and the system time forward by `ms` milliseconds and wakes every
  // thread whose timed wait has run out.
  void Advance(std::uint64_t ms);

  // While on, a timed wait of the user-interface thread (marvek::OnUiThread: Sleep, a wait on
  // handles, a message loop waiting for its next timer) that would block advances the clock to
  // its deadline instead, waking every other thread whose deadline passes on the way. For tests in
  // which the user-interface thread is the only one that waits on the clock: a 150 ms flash or a
  // blinking caret then runs through without a second thread moving time. Waits of other threads,
  // and waits without a time-out, still block. Off by default.
  void SetAdvanceOnUiThreadWaits(bool on) { m_advanceOnUiWaits.store(on); }
  bool AdvancesOnUiThreadWaits() const { return m_advanceOnUiWaits.load(); }
  bool AdvanceForWait(std::uint64_t deadlineMs) override;

  // Sets the system time (FILETIME units) without moving the monotonic count, as when the user
  // or a receiver sets the clock.
  void SetUtcNow(std::int64_t utc);

  // Blocks until at least `count` threads are blocked in a wait (Sleep, a wait on handles or an
  // Event) or `guardMs` of real time have passed; true when they are. Lets a test advance the
  // clock only once a worker has started its timed wait. The guard only bounds a failing test.
  static bool WaitForBlockedThreads(std::size_t count, std::uint32_t guardMs = 10000);
  // Blocks until at least `count` threads sit in a timed wait that only an advance of this clock
  // can end, or `guardMs` of real time have passed; true when they do. Unlike
  // WaitForBlockedThreads it does not count threads waiting on anything else in the process.
  bool WaitForTimedWaiters(std::size_t count, std::uint32_t guardMs = 10000) const;

 private:
  std::atomic<std::uint64_t> m_ms;
  std::atomic<std::int64_t> m_utc;
  std::atomic<bool> m_advanceOnUiWaits{false};
};

}  // namespace marvek

inline namespace marvek_platform {

// Milliseconds since the clock's start, in 32 bits: wraps to 0 after about 49.7 days. Compare
// tick counts by unsigned difference (`GetTickCount() - start >= timeout`).
DWORD GetTickCount();
ULONGLONG GetTickCount64();

// Blocks the calling thread for `ms` milliseconds of the current clock. Sleep(0) yields the
// processor; Sleep(INFINITE) never returns.
void Sleep(DWORD ms);

}  // inline namespace marvek_platform
