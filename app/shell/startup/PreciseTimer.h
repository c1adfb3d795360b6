#pragma once
// CPreciseTimer: a steady tick every 1.5 s for a window, sent from a worker thread, so that it
// keeps coming while the window's thread is held in modal loops. Before each tick the worker
// sends the registered "HDW Precise Timer Queue Checker" message, which returns only once the
// owner's thread has taken it: a busy thread delays the tick instead of letting ticks pile up.
// The tick is message 0xA732 with the generation number its start returned, so an owner can
// ignore a late tick of an earlier start.
//
// Start and Stop on the owner's thread. Each start has its own worker and its own stop event, so
// a stop always reaches the worker it was meant for, and no tick follows a stop.

#include <memory>
#include <vector>

#include "platform/ui/WinDef.h"

inline namespace marvek_platform {
class CWnd;
}
namespace marvek {
class Thread;
}

class CPreciseTimer {
 public:
  static constexpr UINT kTickMessage = 0xA732;
  static constexpr DWORD kIntervalMs = 1500;

  CPreciseTimer();
  // Stops the timer and waits for its workers to end (serving their sends meanwhile).
  ~CPreciseTimer();
  CPreciseTimer(const CPreciseTimer&) = delete;
  CPreciseTimer& operator=(const CPreciseTimer&) = delete;

  // Starts ticking to `owner`; returns the new generation number, the current one when the timer
  // runs already, 0 without an owner.
  unsigned Start(CWnd* owner);
  unsigned Start(HWND owner);
  // Stops ticking: the worker leaves at its next wait or before its next tick.
  void Stop();
  bool IsRunning() const { return m_running; }

  // The registered queue-checker message.
  static UINT QueueCheckerMessage();

 private:
  struct Worker;
  bool m_running = false;
  HWND m_window = nullptr;
  unsigned m_generation = 0;
  std::shared_ptr<Worker> m_current;
  std::vector<std::shared_ptr<Worker>> m_workers;  // every worker not yet joined
};
