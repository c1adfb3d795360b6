#pragma once
// Moves the test clock while several threads work together (the test, a receiver's reader and
// its status thread): a step is taken once `threads` threads are blocked in waits, so a reply
// on its way is read before a time-out can run out; when fewer threads wait for 20 ms of real
// time (a thread ended, one is busy) the step is taken anyway. Time may run ahead of a waiter:
// tests check lower bounds of time only.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/core/Clock.h"

class QuiescentClockDriver {
 public:
  QuiescentClockDriver(marvek::TestClock& clock, uint64_t stepMs, std::size_t threads) : clock_(clock) {
    thread_ = std::thread([this, stepMs, threads] {
      while (!stop_) {
        marvek::TestClock::WaitForBlockedThreads(threads, 20);
        if (stop_) break;
        clock_.Advance(stepMs);
        // Lets the woken threads leave their waits before the next count.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  ~QuiescentClockDriver() {
    stop_ = true;
    thread_.join();
  }
  QuiescentClockDriver(const QuiescentClockDriver&) = delete;
  QuiescentClockDriver& operator=(const QuiescentClockDriver&) = delete;

 private:
  marvek::TestClock& clock_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
