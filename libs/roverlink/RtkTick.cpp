/*
 * Folds the system tick against the previous reading, so a result depends on the order of calls;
 * RtkTickCount therefore shares one such state among threads and takes its lock for each reading.
 */
#include "libs/roverlink/RtkTick.h"

#include <mutex>

#include "platform/core/Clock.h"

namespace {
constexpr uint32_t kHalf = 0x7FFFFFFFu;
constexpr uint32_t kHour = 0x36EE80u;
}  // namespace

uint32_t CRtkTick::Fold(uint32_t t) {
  const uint32_t p = previous_;
  if ((p > kHalf || t > kHalf) && t - p > kHour) t -= kHalf;
  const uint32_t result = (t < p && t - p + kHalf < kHour) ? t + kHalf : t;
  previous_ = t;
  return result;
}

uint32_t CRtkTick::Now() {
  return Fold(GetTickCount());
}

uint32_t RtkTickCount() {
  static std::mutex lock;
  static CRtkTick tick;
  std::lock_guard<std::mutex> guard(lock);
  return tick.Now();
}
