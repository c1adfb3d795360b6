// The position stream logger against a TCP listener of the test, on the test clock: positions
// handed to the position service's handlers, one record a second with the latest position and
// its direction of travel, an unreachable server reported to the main window at most once a
// minute, a stop during the connect retries, and the marker file read by the program's logger.

#include "app/comms/output/PositionLogger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/comms/email/StreamSocket.h"
#include "app/comms/email/tests/MailTestSupport.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/gnss/PositionService.h"
#include "app/shell/frame/MainFrame.h"
#include "common/values/NullValue.h"
#include "platform/core/Clock.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

using marvek::TestClock;
using marvek::comms::testing::LoopbackListener;
using marvek::comms::testing::ReceiveUntil;

// The main window as the logger's posts reach it, from any thread.
class PostedMessages : public marvek::MainWindowChannel {
 public:
  PostedMessages() : m_previousChannel(marvek::SetMainWindowChannel(this)), m_previousWindow(GetMainWindowHandle()) {
    SetMainWindowHandle(1);
  }
  ~PostedMessages() override {
    marvek::SetMainWindowChannel(m_previousChannel);
    SetMainWindowHandle(m_previousWindow);
  }
  bool IsWindow(MainWindowHandle window) override { return window == 1; }
  std::intptr_t Send(MainWindowHandle, unsigned, std::uintptr_t, std::intptr_t) override { return 0; }
  bool Post(MainWindowHandle, unsigned message, std::uintptr_t, std::intptr_t) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_posts.push_back(message);
    return true;
  }
  std::vector<unsigned> Posts() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_posts;
  }

 private:
  marvek::MainWindowChannel* m_previousChannel;
  MainWindowHandle m_previousWindow;
  std::mutex m_mutex;
  std::vector<unsigned> m_posts;
};

// The internet logger, counting the records it has handled.
class CountingLogger : public CInternetXYZPositionLogger {
 public:
  using CInternetXYZPositionLogger::CInternetXYZPositionLogger;
  ~CountingLogger() override { Stop(); }
  // Wait (real time, bounded) until `count` records have been handled, or begun.
  bool WaitForRecords(int count) { return WaitFor(m_logged, count); }
  bool WaitForRecordsBegun(int count) { return WaitFor(m_begun, count); }

 protected:
  void Log(const XYZLogRecord& record) override {
    ++m_begun;
    CInternetXYZPositionLogger::Log(record);
    ++m_logged;
  }

 private:
  static bool WaitFor(const std::atomic<int>& counter, int count) {
    for (int i = 0; i < 2000 && counter.load() < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return counter.load() >= count;
  }
  std::atomic<int> m_begun{0};
  std::atomic<int> m_logged{0};
};

class PositionLoggerTest : public ::testing::Test {
 protected:
  // Hands a grid position to the service's handlers, as a new GNSS position does.
  static void Feed(double x, double y, double z = 1.0) {
    MEASURED_POSITION record;
    DispatchGpsPosition(record, CLocation(x, y, z), 0, true);
  }
  // Lets the worker reach its wait, then moves the clock on.
  void Step(std::uint64_t ms) {
    ASSERT_TRUE(TestClock::WaitForBlockedThreads(1));
    clock.Advance(ms);
  }
  static std::string Record(const char* direction, double x, double y, double z) {
    char line[160];
    std::snprintf(line, sizeof line, "$BULL,%s,%.2f,%.2f,%.2f\r\n", direction, x, y, z);
    return line;
  }

  TestClock clock;
  marvek::ScopedClock useClock{clock};
  PostedMessages posts;
};

TEST_F(PositionLoggerTest, OneRecordASecondWithTheLatestPositionAndItsDirection) {
  LoopbackListener server;
  CInternetXYZPositionLogger logger(u"127.0.0.1", server.Port(), u"BULL", 1000);
  ASSERT_TRUE(logger.Start());
  struct Case {
    double x, y;
    const char* direction;
  } const moves[] = {
      {100.0, 200.0, "0.00"},  // the first record
      {100.0, 200.0, "0.00"},  // standing
      {100.0, 210.0, "90.00"},  // north
      {100.0, 205.0, "270.00"},  // south
      {110.0, 205.0, "0.00"},  // east
      {105.0, 200.0, "225.00"},
  };
  int connection = -1;
  for (const Case& move : moves) {
    Feed(move.x, move.y, 12.5);
    Step(1000);
    if (connection < 0) connection = server.Accept();
    ASSERT_GE(connection, 0);
    EXPECT_EQ(ReceiveUntil(connection, "\r\n"), Record(move.direction, move.x, move.y, 12.5));
  }

  // Positions between two records: only the latest goes. An unset elevation prints as it is.
  Feed(1.0, 1.0);
  Feed(105.0, 190.0, kNullValue);
  Step(1000);
  EXPECT_EQ(ReceiveUntil(connection, "\r\n"), Record("270.00", 105.0, 190.0, kNullValue));
  // A position without x and y is not taken.
  Feed(kNullValue, kNullValue);
  Step(1000);
  Feed(105.0, 180.0);
  Step(1000);
  EXPECT_EQ(ReceiveUntil(connection, "\r\n"), Record("270.00", 105.0, 180.0, 1.0));
  logger.Stop();
  EXPECT_FALSE(logger.IsRunning());
  EXPECT_TRUE(GpsHandlers().empty()) << "unsubscribed";
  ::close(connection);
  EXPECT_TRUE(posts.Posts().empty());
}

TEST_F(PositionLoggerTest, AnUnreachableServerIsReportedAtOnceThenOnceAMinute) {
  // An address no connect reaches: every attempt fails at once.
  CountingLogger logger(u"255.255.255.255:9", 0, u"BULL", 1000);
  ASSERT_TRUE(logger.Start());
  int failures = 0;
  const auto failAfter = [&](std::uint64_t ms) {
    Step(ms - 1000);
    Feed(1.0, 2.0);
    Step(1000);
    ASSERT_TRUE(logger.WaitForRecords(++failures));
  };
  failAfter(1000);  // at 1 s
  EXPECT_EQ(posts.Posts(), std::vector<unsigned>{kMsgStreamServerUnreachable});
  failAfter(30000);  // 30 s later
  EXPECT_EQ(posts.Posts().size(), 1u);
  failAfter(31000);  // 61 s after the first
  EXPECT_EQ(posts.Posts(), (std::vector<unsigned>{kMsgStreamServerUnreachable, kMsgStreamServerUnreachable}));
  logger.Stop();
}

TEST_F(PositionLoggerTest, AStopDuringTheConnectRetriesEndsWithinOneStep) {
  LoopbackListener refusing(false);  // bound, not listening: every connect is refused
  CountingLogger logger(u"127.0.0.1", refusing.Port(), u"BULL", 1000);
  ASSERT_TRUE(logger.Start());
  Feed(1.0, 2.0);
  Step(1000);
  ASSERT_TRUE(logger.WaitForRecordsBegun(1));
  // The worker in the connect's pause between two refused attempts.
  Step(250);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(TestClock::WaitForBlockedThreads(1));
  const std::uint64_t before = clock.MonotonicMs();
  std::atomic<bool> stopped{false};
  std::thread stopper([&] {
    logger.Stop();
    stopped = true;
  });
  // Time moves only while both the worker and the stopping thread wait on the clock.
  for (int step = 0; step < 1000 && !stopped; ++step) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (TestClock::WaitForBlockedThreads(2, 20)) clock.Advance(10);
  }
  stopper.join();
  EXPECT_TRUE(stopped);
  EXPECT_LE(clock.MonotonicMs() - before, marvek::comms::ZtStreamSocket::kConnectRetryStepMs + 50);
  EXPECT_TRUE(posts.Posts().empty()) << "a stopped connect is no failure to report";
}

// ---- the program's logger from its marker file -------------------------------------------------

class MarkerFileTest : public PositionLoggerTest {
 protected:
  ~MarkerFileTest() override { StopPositionLogger(); }
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices useApp{app};
  marvek::testing::ScopedLanguageFile texts;
  std::filesystem::path folder = marvek::testing::MakeTempSubdir("stream-marker");
};

TEST_F(MarkerFileTest, TheMarkersServerAndHeaderStartTheLogger) {
  StartPositionLogger(CString::FromUtf8((folder / "missing.txt").string()));
  EXPECT_EQ(CurrentPositionLogger(), nullptr);
  EXPECT_TRUE(app.messages().empty()) << "no marker, no message";

  const auto marker = marvek::testing::WriteFile(
      folder / "Enablexyz3d.txt", "[StreamData]\r\nServerAddress=stream.example.com:7001\r\nServerPort=6000\r\nHeader=BULL\r\n");
  StartPositionLogger(CString::FromUtf8(marker.string()));
  ASSERT_NE(CurrentPositionLogger(), nullptr);
  EXPECT_TRUE(CurrentPositionLogger()->IsRunning());
  EXPECT_EQ(CurrentPositionLogger()->Server().address, CString(u"stream.example.com"));
  EXPECT_EQ(CurrentPositionLogger()->Server().port, 7001) << "the address's port wins";
  StopPositionLogger();
  EXPECT_EQ(CurrentPositionLogger(), nullptr);

  marvek::testing::WriteFile(marker, "[StreamData]\r\nServerAddress=stream.example.com\r\nServerPort=6000\r\n");
  StartPositionLogger(CString::FromUtf8(marker.string()));
  EXPECT_EQ(CurrentPositionLogger(), nullptr);
  ASSERT_EQ(app.messages().size(), 1u);
  EXPECT_EQ(app.messages()[0].text, LoadResString(134));
}

}  // namespace
