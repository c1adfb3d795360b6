/*
 * Checks what a TraceLog leaves on disk: each case writes through the log, closes it and reads the
 * file back. The fixture pins the time zone and the clock, so a line's time stamp is a constant
 * the cases can spell out. Its clean-up matters because Open without a mode is expected to start
 * from an absent file.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Thread.h"
#include "platform/core/Time.h"
#include "platform/core/TimeZone.h"
#include "platform/core/TraceLog.h"
#include "platform/testing/TestSupport.h"

namespace marvek {
namespace {

class TraceLogTest : public ::testing::Test {
 protected:
  // POSIX offsets count westwards, so "CET-1" lies one hour ahead of UTC. Summer time adds another
  // from the last Sunday in March, which turns 10:30 UTC in July into 12:30.
  void SetUp() override { SetProcessTimeZone(TimeZone::FromPosix("CET-1CEST,M3.5.0,M10.5.0/3")); }
  void TearDown() override {
    SetProcessTimeZone(std::nullopt);
    std::filesystem::remove(path);  // a log left behind would be continued by the next case
  }

  std::string path = (testing::TempDir() / "trace.log").string();
  // 2025-07-01 10:30:00.250 UTC, 12:30 in CEST.
  TestClock clock{TestClock::kDefaultUtcStart + (181LL * 86400 + 37800) * kFileTimeTicksPerSecond + 250 * 10000};
  // Declared after `clock` because members are destroyed in reverse order: the installation ends
  // while the clock it refers to still exists.
  ScopedClock installed{clock};
};

TEST_F(TraceLogTest, LinesCarryLocalTimeAndThread) {
  TraceLog log;
  EXPECT_FALSE(log.IsOpen());
  log.Line("before opening");  // dropped
  ASSERT_TRUE(log.Open(path));
  SetCurrentThreadName("field");
  log.Line("Port opened");
  log.Printf("Took %i attempts to connect to %s.", 3, "127.0.0.1");
  log.WriteRaw("raw\r\n");
  log.Close();
  log.Line("after closing");  // dropped
  EXPECT_EQ(testing::ReadFile(path),
            "2025-07-01 12:30:00.250 [field] Port opened\n"
            "2025-07-01 12:30:00.250 [field] Took 3 attempts to connect to 127.0.0.1.\n"
            "raw\r\n");
}

TEST_F(TraceLogTest, AppendKeepsAndReplaceEmptiesTheFile) {
  testing::WriteFile(path, "earlier\n");
  TraceLog log;
  ASSERT_TRUE(log.Open(path, TraceLog::Mode::Append));
  log.WriteRaw("next\n");
  ASSERT_TRUE(log.Open(path, TraceLog::Mode::Append)) << "reopening closes the old file first";
  log.WriteRaw("third\n");
  log.Close();
  EXPECT_EQ(testing::ReadFile(path), "earlier\nnext\nthird\n");
  ASSERT_TRUE(log.Open(path, TraceLog::Mode::Replace));
  log.WriteRaw("fresh\n");
  log.Close();
  EXPECT_EQ(testing::ReadFile(path), "fresh\n");
  EXPECT_FALSE(log.Open((testing::TempDir() / "missing" / "trace.log").string()));
  EXPECT_FALSE(log.IsOpen());
}

TEST_F(TraceLogTest, LinesFromManyThreadsStayWhole) {
  constexpr int kThreads = 6;
  constexpr int kLines = 300;
  TraceLog log;
  ASSERT_TRUE(log.Open(path));
  {
    // The inner block destroys the threads before Close. The count at the end holds only if that
    // destruction waits for the writers.
    std::vector<Thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back("writer" + std::to_string(t), [&log, t] {
        for (int i = 0; i < kLines; ++i) {
          log.Printf("line %d of writer %d %s", i, t, std::string(static_cast<std::size_t>(i % 50), 'x').c_str());
          if (i % 100 == 0) Sleep(0);
        }
      });
    }
  }
  log.Close();
  std::istringstream in(testing::ReadFile(path));
  std::map<int, int> next;  // writer -> next expected line number
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    ++count;
    int writer = -1;
    int number = -1;
    int nameWriter = -2;
    ASSERT_EQ(std::sscanf(line.c_str(), "2025-07-01 12:30:00.250 [writer%d] line %d of writer %d", &nameWriter,
                          &number, &writer),
              3)
        << line;
    EXPECT_EQ(nameWriter, writer);
    EXPECT_EQ(line.substr(line.rfind(' ') + 1), std::string(static_cast<std::size_t>(number % 50), 'x'))
        << "the line is whole";
    // A writer's first lookup in the map creates 0, the number its first line carries.
    EXPECT_EQ(number, next[writer]) << "each writer's lines keep their order";
    next[writer] = number + 1;
  }
  EXPECT_EQ(count, kThreads * kLines);
}

}  // namespace
}  // namespace marvek
