/*
 * Checks how the program reaches its main window from the user-interface thread and from workers,
 * and tests the small helpers for language texts, tick counts and version texts. The window tests
 * put a fake window behind the main-window channel; calls made through the free functions end in
 * its message list, which the tests then read back. The channel and the window handle are shared
 * by the whole process, so the fixture sets both before a test and clears both after it. The
 * remaining tests need no window and use their own clock or language file.
 */
#include "app/foundation/util/AppBasics.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Thread.h"
#include "platform/core/system/Module.h"
#include "platform/testing/LanguageTexts.h"

namespace {

// A main window that answers the data-root request and records every message.
class FakeMainWindow : public marvek::MainWindowChannel {
 public:
  static constexpr MainWindowHandle kHandle = 0x5A5A;

  // One recorded call: `posted` tells Post from Send, so a test can see which way a request took.
  struct Message {
    bool posted;
    unsigned message;
    std::uintptr_t first;
    std::intptr_t second;
  };

  bool IsWindow(MainWindowHandle window) override { return alive && window == kHandle; }
  std::intptr_t Send(MainWindowHandle, unsigned message, std::uintptr_t first, std::intptr_t second) override {
    Record({false, message, first, second});
    // The 7 is an answer that cannot be mistaken for the 0 a refused send gives.
    return message == kMsgDataRootRequest ? marvek::AnswerDataRootRequest(first, dataRoot) : 7;
  }
  bool Post(MainWindowHandle, unsigned message, std::uintptr_t first, std::intptr_t second) override {
    Record({true, message, first, second});
    return true;
  }
  // Returns a copy made under the lock, so the caller can go through it without holding the mutex.
  std::vector<Message> Messages() {
    std::lock_guard<std::mutex> lock(mutex);
    return messages;
  }

  bool alive = true;
  CString dataRoot = u"/data/root";

 private:
  // Post is called from worker threads too, hence the lock around the list.
  void Record(const Message& m) {
    std::lock_guard<std::mutex> lock(mutex);
    messages.push_back(m);
  }
  std::mutex mutex;
  std::vector<Message> messages;
};

struct MainWindowFixture : ::testing::Test {
  void SetUp() override {
    // The channel goes in before the handle, so any check of the handle already reaches the fake;
    // TearDown undoes the two in reverse order.
    marvek::SetMainWindowChannel(&window);
    SetMainWindowHandle(FakeMainWindow::kHandle);
  }
  void TearDown() override {
    SetMainWindowHandle(0);
    marvek::SetMainWindowChannel(nullptr);
  }
  // Runs `body` on a second thread and waits for its end, so bodies may capture locals by
  // reference and the test can read the results without a lock.
  template <class F>
  void OnWorker(F&& body) {
    marvek::Thread worker("worker", std::forward<F>(body));
    worker.Join();
  }
  FakeMainWindow window;
};

TEST_F(MainWindowFixture, SendOnTheUiThreadOnly) {
  EXPECT_TRUE(IsUiThread());
  EXPECT_EQ(SendToMainWindow(0x8000, 3), 7);
  // Starts at a value that neither a refusal (0) nor the fake's answer (7) would leave.
  std::intptr_t fromWorker = -1;
  bool workerIsUi = true;
  OnWorker([&] {
    workerIsUi = IsUiThread();
    fromWorker = SendToMainWindow(0x8000, 4);
  });
  EXPECT_FALSE(workerIsUi);
  EXPECT_EQ(fromWorker, 0);
  // One message with parameter 3: the worker's send with 4 never reached the window.
  ASSERT_EQ(window.Messages().size(), 1u);
  EXPECT_EQ(window.Messages()[0].first, 3u);
}

TEST_F(MainWindowFixture, PostFromAnyThreadAndSoundRequests) {
  std::intptr_t posted = 0;
  OnWorker([&] {
    posted = PostToMainWindow(0x8001, 1, 2);
    // The same request is posted from a worker but sent on the user-interface thread, as the
    // `posted` flags of the last two records show.
    RequestSoundFromMainWindow(6);
  });
  EXPECT_EQ(posted, 1);
  RequestSoundFromMainWindow(4);
  const auto messages = window.Messages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_TRUE(messages[0].posted);
  EXPECT_EQ(messages[0].second, 2);
  EXPECT_TRUE(messages[1].posted);
  EXPECT_EQ(messages[1].message, kMsgSoundRequest);
  EXPECT_EQ(messages[1].first, 6u);
  EXPECT_FALSE(messages[2].posted);
  EXPECT_EQ(messages[2].first, 4u);
}

TEST_F(MainWindowFixture, DestroyedWindowIsForgotten) {
  window.alive = false;
  // The failed post itself drops the handle, so bringing the window back to life below does not
  // make it reachable.
  EXPECT_EQ(PostToMainWindow(0x8001, 0, 0), 0);
  EXPECT_EQ(GetMainWindowHandle(), 0u);
  window.alive = true;
  EXPECT_EQ(SendToMainWindow(0x8000, 0), 0);  // stays forgotten until recorded again
  EXPECT_TRUE(window.Messages().empty());
  SetMainWindowHandle(0x1234);  // not a window
  EXPECT_EQ(GetMainWindowHandle(), 0u);
}

TEST_F(MainWindowFixture, DataRootOnTheUiThreadAndForWorkers) {
  EXPECT_EQ(GetDataRootFromMainWindow(), CString(u"/data/root"));
  // Workers get the last published folder, while the user-interface thread asks the window; the
  // two are kept different here to tell the sources apart.
  marvek::PublishDataRootFolder(u"/first");
  CString seen;
  OnWorker([&] { seen = GetDataRootFromMainWindow(); });
  EXPECT_EQ(seen, CString(u"/first"));
  marvek::PublishDataRootFolder(u"/second");
  OnWorker([&] { seen = GetDataRootFromMainWindow(); });
  EXPECT_EQ(seen, CString(u"/second"));
  // A folder longer than the buffer is cut to 259 characters.
  window.dataRoot = CString(u'r', 300);
  EXPECT_EQ(GetDataRootFromMainWindow(), CString(u'r', 259));
}

TEST(AppBasics, LoadResStringFromTheLanguageFile) {
  marvek::testing::ScopedLanguageFile texts;
  EXPECT_EQ(LoadResString(15480), CString(u"space"));
  EXPECT_EQ(LoadResString(99999), CString());
}

TEST(AppBasics, TickCountSafeAcrossTheWrap) {
  // Counts are folded by 0x7FFFFFFF: 0x90000000 - 0x7FFFFFFF = 0x10000001.
  marvek::TestClock clock(marvek::TestClock::kDefaultUtcStart, 0x90000000);
  marvek::ScopedClock scope(clock);
  EXPECT_EQ(GetTickCountSafe(), 0x10000001u);
  clock.Advance(1000);
  EXPECT_EQ(GetTickCountSafe(), 0x10000001u + 1000);
}

TEST(AppBasics, TickCountSafeKeepsIntervalsOverTheWrap) {
  marvek::TestClock clock(marvek::TestClock::kDefaultUtcStart, 0xFFFFF000);
  marvek::ScopedClock scope(clock);
  GetTickCountSafe();
  const std::uint32_t before = GetTickCountSafe();
  clock.Advance(0x2000);  // the 32-bit count wraps
  // The difference is unsigned, so a count that fell back at the wrap would show up as a huge
  // interval.
  const std::uint32_t after = GetTickCountSafe();
  // The count goes on without the jump of the wrap (the folding by 0x7FFFFFFF loses up to 2 ms).
  EXPECT_NEAR(static_cast<double>(after - before), 0x2000, 2);
}

TEST(AppBasics, VersionTexts) {
  EXPECT_EQ(NormalizeFileVersion(u"2, 6, 1, 44"), CString(u"2.6.1.44"));
  EXPECT_EQ(NormalizeFileVersion(u"2.61 Build 44"), CString(u"2.61 Build 44"));
  int major = 0, minor = 0, build = 0;
  SplitVersionNumbers(u"2.61 Build 44", major, minor, build);
  EXPECT_EQ(major, 2);
  EXPECT_EQ(minor, 61);
  EXPECT_EQ(build, 44);
  // Formatting the numbers must give the program's version text again, so that text has to keep
  // the form "2.61 Build 44", without leading zeros in the numbers.
  EXPECT_TRUE(GetProgramVersionNumbers(major, minor, build));
  CString expected;
  expected.Format(u"%d.%d Build %d", major, minor, build);
  EXPECT_EQ(expected, CString(marvek::ProgramFileVersion()));
  // Filled beforehand to prove that a failed query empties the text.
  CString version = u"x";
  EXPECT_FALSE(GetModuleFileVersion(marvek::Module(), version));
  EXPECT_TRUE(version.IsEmpty());
}

TEST(AppBasics, IdleThreadEndsWithItsObject) {
  auto idle = std::make_unique<IdleThread>();
  EXPECT_TRUE(idle->IsRunning());
  // The destructor has to end the thread; one that waited for a thread still running on would hang
  // here.
  idle.reset();
}

}  // namespace
