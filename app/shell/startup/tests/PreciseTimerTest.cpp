// The precise timer on a test clock: ticks every 1.5 s with their generation, a restart, a stop
// while the owner is slow, and a stop followed at once by a new start.

#include "app/shell/startup/PreciseTimer.h"

#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/testing/UiTest.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WinUser.h"

namespace {

using ::testing::ElementsAre;

// Records the generations of the ticks and counts the queue checks.
class TickOwner : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == CPreciseTimer::kTickMessage) {
      ticks.push_back(static_cast<unsigned>(wParam));
      return 0;
    }
    if (message == CPreciseTimer::QueueCheckerMessage()) {
      ++checks;
      if (onCheck) onCheck();
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<unsigned> ticks;
  int checks = 0;
  std::function<void()> onCheck;
};

class PreciseTimerTest : public marvek::testing::UiTest {
 protected:
  PreciseTimerTest() {
    clock.SetAdvanceOnUiThreadWaits(false);  // the worker waits on the clock; the test moves it
    EXPECT_TRUE(owner.CreateEx(0, nullptr, u"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  }
  ~PreciseTimerTest() override { owner.DestroyWindow(); }

  // Serves the worker's sends until `done` holds (or a guard of real time has passed).
  void ServeUntil(const std::function<bool()>& done) {
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < guard) {
      MSG msg;
      ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Moves the clock once the worker waits on it.
  void AdvanceWhenWaiting(std::uint64_t ms) {
    ASSERT_TRUE(marvek::TestClock::WaitForBlockedThreads(1));
    clock.Advance(ms);
  }
  // Serves sends for a little real time (nothing is expected to come).
  void ServeBriefly() {
    for (int i = 0; i < 50; ++i) {
      MSG msg;
      ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  TickOwner owner;
};

TEST_F(PreciseTimerTest, TicksEveryIntervalWithItsGenerationAndARunningTimerIsNotStartedTwice) {
  CPreciseTimer timer;
  EXPECT_EQ(timer.Start(static_cast<HWND>(nullptr)), 0u);
  const unsigned generation = timer.Start(&owner);
  EXPECT_NE(generation, 0u);
  EXPECT_EQ(timer.Start(&owner), generation);  // running: the same number, no second worker
  AdvanceWhenWaiting(1499);
  ServeBriefly();
  EXPECT_EQ(owner.checks, 0);
  clock.Advance(1);
  ServeUntil([&] { return owner.ticks.size() == 1; });
  AdvanceWhenWaiting(1500);
  ServeUntil([&] { return owner.ticks.size() == 2; });
  EXPECT_EQ(owner.checks, 2);
  EXPECT_THAT(owner.ticks, ElementsAre(generation, generation));
  timer.Stop();
  EXPECT_FALSE(timer.IsRunning());
}

TEST_F(PreciseTimerTest, NoTickFollowsAStopMadeWhileTheOwnerTakesItsQueueCheck) {
  CPreciseTimer timer;
  timer.Start(&owner);
  owner.onCheck = [&timer] { timer.Stop(); };  // the owner is busy when the tick is due
  AdvanceWhenWaiting(1500);
  ServeUntil([&] { return owner.checks == 1; });
  ServeBriefly();
  EXPECT_TRUE(owner.ticks.empty());
}

TEST_F(PreciseTimerTest, ARestartAfterAStopTicksOnlyWithTheNewGeneration) {
  CPreciseTimer timer;
  const unsigned first = timer.Start(&owner);
  timer.Stop();
  const unsigned second = timer.Start(&owner);  // at once: the first worker has not left yet
  EXPECT_GT(second, first);
  AdvanceWhenWaiting(1500);
  ServeUntil([&] { return owner.ticks.size() == 1; });
  ServeBriefly();
  EXPECT_THAT(owner.ticks, ElementsAre(second));
  EXPECT_EQ(owner.checks, 1);
}

}  // namespace
