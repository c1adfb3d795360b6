// Loops that wait on descriptors besides their queue: a readable descriptor wakes a sleeping
// loop and its handler runs on the loop's thread, never inside a modal loop deeper than allowed
// and never inside itself.

#include <fcntl.h>
#include <unistd.h>

#include <thread>

#include "platform/core/Thread.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace marvek::ui::testing {
namespace {

class WaitSources : public UiTest {
 protected:
  WaitSources() { EXPECT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0); }
  ~WaitSources() override {
    if (id) RemoveWaitSource(id);
    ::close(fds[0]);
    ::close(fds[1]);
  }
  void Write(char c) { EXPECT_EQ(::write(fds[1], &c, 1), 1); }
  std::string ReadAll() {
    std::string text;
    char c;
    while (::read(fds[0], &c, 1) == 1) text.push_back(c);
    return text;
  }
  int Add(std::function<void()> ready, int depth = 0) {
    id = AddWaitSource([this] { return std::vector<int>{fds[0]}; }, std::move(ready), depth);
    EXPECT_NE(id, 0);
    return id;
  }

  int fds[2] = {-1, -1};
  int id = 0;
};

TEST_F(WaitSources, AWritingThreadWakesTheSleepingLoopWhoseHandlerRunsOnItsThread) {
  std::string read;
  DWORD handlerThread = 0;
  Add([&] {
    handlerThread = GetCurrentThreadId();
    read += ReadAll();
    if (read.find('q') != std::string::npos) PostQuitMessage(3);
  });
  marvek::Thread writer("writer", [this] {
    for (char c : std::string("abq")) Write(c);
  });
  EXPECT_EQ(RunMessageLoop(), 3);
  writer.Join();
  EXPECT_EQ(read.back(), 'q');
  EXPECT_EQ(read.find_first_not_of("abq"), std::string::npos);
  EXPECT_EQ(handlerThread, GetCurrentThreadId());
}

TEST_F(WaitSources, NotInsideAModalLoopDeeperThanAllowedButOnceItEnds) {
  std::vector<std::string> log;
  RecordingWnd dialog("dialog", log);
  ASSERT_TRUE(dialog.CreateTop(0, 0, 50, 50));
  int runs = 0;
  Add([&] {
    ReadAll();
    ++runs;
  });
  int runsInside = -1;
  dialog.hook = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
    if (message != WM_USER + 1) return false;
    Write('x');
    while (!IsWaitSourcePending(id)) WaitMessage();  // the watcher has seen the byte
    PumpPending();
    runsInside = runs;
    EndDialog(dialog.m_hWnd, 1);
    return true;
  };
  dialog.PostMessage(WM_USER + 1);
  EXPECT_EQ(RunModalLoop(dialog.m_hWnd), 1);
  EXPECT_EQ(runsInside, 0) << "a source of depth 0 waits for the dialog's loop to end";
  EXPECT_TRUE(IsWaitSourcePending(id));
  PumpPending();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(IsWaitSourcePending(id));
}

TEST_F(WaitSources, AHandlerRunningALoopIsNotEnteredAgainAndMayRemoveItsSource) {
  int inside = 0, deepest = 0, runs = 0;
  Add([&] {
    ++inside;
    deepest = std::max(deepest, inside);
    ReadAll();
    ++runs;
    if (runs < 3) {
      Write('y');  // readable again while the handler runs a loop of its own
      PumpPending();
    } else {
      RemoveWaitSource(id);
      id = 0;
      PostQuitMessage(0);
    }
    --inside;
  });
  Write('x');
  EXPECT_EQ(RunMessageLoop(), 0);
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(deepest, 1);
}

}  // namespace
}  // namespace marvek::ui::testing
