#pragma once
// The library tick: a millisecond count from the system tick counter, kept monotonic across the
// counter's 32-bit wrap. Every time-out of the connection layer is measured with it; elapsed time
// is the unsigned difference of two readings.

#include <cstdint>

class CRtkTick {
 public:
  // Reads the system tick (the injectable clock's GetTickCount) and folds it.
  uint32_t Now();
  // The folding rule on a given system tick; exposed for tests.
  uint32_t Fold(uint32_t systemTick);

 private:
  uint32_t previous_ = 0;
};

// The library-wide tick (one per process, thread-safe).
uint32_t RtkTickCount();
