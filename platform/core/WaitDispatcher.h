#pragma once
// Internal to platform/core: the hooks between the clock and the wait dispatcher of Sync.cpp.

#include <cstddef>
#include <cstdint>

namespace marvek::detail {

// Wakes every blocked waiter so that it checks its deadline against the clock again.
void WakeTimedWaiters();

// See TestClock::WaitForBlockedThreads.
bool WaitForBlockedThreads(std::size_t count, std::uint32_t guardMs);
// See TestClock::WaitForTimedWaiters.
bool WaitForTimedWaiters(const void* clock, std::size_t count, std::uint32_t guardMs);

// Blocks for `ms` milliseconds of the current clock.
void SleepOnClock(std::uint32_t ms);

}  // namespace marvek::detail
