/*
 * Holds the process-wide clock pointer, the real and test clocks, and the Windows-style time calls
 * that read through it. A null pointer stands for the system clock. Installing a clock and
 * advancing the test clock both store the new state first and wake the timed waiters last, so that
 * a woken thread re-checks its deadline against the new time.
 */
#include "platform/core/Clock.h"

#include <chrono>
#include <thread>

#include "platform/core/Sync.h"
#include "platform/core/WaitDispatcher.h"
#include "platform/core/app/AppServices.h"

namespace marvek {

namespace {

// Seconds from 1601-01-01 (FILETIME epoch) to 1970-01-01 (Unix epoch).
constexpr std::int64_t kUnixEpochAsFileTimeSeconds = 11644473600;

class RealClock final : public Clock {
 public:
  std::uint64_t MonotonicMs() override {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  }
  std::int64_t UtcNow() override {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto units = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(now);
    // Unix time 0 becomes 116444736000000000.
    return units.count() + kUnixEpochAsFileTimeSeconds * 10000000;
  }
};

std::atomic<Clock*>& InstalledClock() {
  static std::atomic<Clock*> clock{nullptr};
  return clock;
}

}  // namespace

Clock& SystemClock() {
  static RealClock clock;
  return clock;
}

Clock& CurrentClock() {
  // Acquire pairs with the release store in SetClock, so a thread that sees the pointer also sees
  // the clock's construction.
  Clock* clock = InstalledClock().load(std::memory_order_acquire);
  return clock != nullptr ? *clock : SystemClock();
}

void SetClock(Clock* clock) {
  InstalledClock().store(clock, std::memory_order_release);
  detail::WakeTimedWaiters();
}

// Keeps the raw pointer, which may be null; restoring null returns to the system clock. Nested
// scopes must end in reverse order.
ScopedClock::ScopedClock(Clock& clock) : m_previous(InstalledClock().load(std::memory_order_acquire)) {
  SetClock(&clock);
}

ScopedClock::~ScopedClock() { SetClock(m_previous); }

TestClock::TestClock(std::int64_t utcStart, std::uint64_t monotonicStartMs)
    : m_ms(monotonicStartMs), m_utc(utcStart) {}

std::uint64_t TestClock::MonotonicMs() { return m_ms.load(); }

std::int64_t TestClock::UtcNow() { return m_utc.load(); }

void TestClock::Advance(std::uint64_t ms) {
  // One millisecond is 10000 units. UTC moves first, so a thread that reads the new monotonic
  // count and then UTC does not get the old UTC.
  m_utc.fetch_add(static_cast<std::int64_t>(ms) * 10000);
  m_ms.fetch_add(ms);
  detail::WakeTimedWaiters();
}

bool TestClock::AdvanceForWait(std::uint64_t deadlineMs) {
  if (!m_advanceOnUiWaits.load() || !OnUiThread()) return false;
  const std::uint64_t now = m_ms.load();
  // At 1000 with a deadline of 1150 this advances by 150; a deadline already reached moves nothing
  // but still returns true.
  if (deadlineMs > now) Advance(deadlineMs - now);
  return true;
}

void TestClock::SetUtcNow(std::int64_t utc) { m_utc.store(utc); }

bool TestClock::WaitForBlockedThreads(std::size_t count, std::uint32_t guardMs) {
  return detail::WaitForBlockedThreads(count, guardMs);
}

bool TestClock::WaitForTimedWaiters(std::size_t count, std::uint32_t guardMs) const {
  return detail::WaitForTimedWaiters(this, count, guardMs);
}

}  // namespace marvek

inline namespace marvek_platform {

// The cast keeps the low 32 bits: a count of 0x100000005 reads as 5.
DWORD GetTickCount() { return static_cast<DWORD>(marvek::CurrentClock().MonotonicMs()); }

ULONGLONG GetTickCount64() { return marvek::CurrentClock().MonotonicMs(); }

void Sleep(DWORD ms) {
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  marvek::detail::SleepOnClock(ms);
}

}  // inline namespace marvek_platform
