// A connection against the simulated instrument over both links: identification, the data store,
// notifications to windows, answers that come late or never, a lost and returning link, and
// garbage on the line. The instrument runs on the test clock; waits for the reader thread are
// bounded in real time.

#include "libs/stationlink/TsConnection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "libs/stationlink/LineCodec.h"
#include "libs/stationlink/TsLink.h"
#include "libs/stationlink/sim/SimServer.h"
#include "libs/stationlink/sim/Simulator.h"
#include "libs/stationlink/sim/tests/SimClient.h"
#include "libs/stationlink/tests/LinkTestSupport.h"
#include "platform/core/CString.h"
#include "platform/core/Clock.h"
#include "platform/core/settings/SettingsStore.h"
#include "platform/ui/WinUser.h"

namespace stationlink {
namespace {

// The simulator on a link, and a connection to it through the port map (COM5).
class Connected : public ::testing::TestWithParam<bool> {
 protected:
  // Runs before each test, once for each link kind: parameter true serves the simulator over TCP,
  // false over a pseudo-terminal. Either server must be started before the port is mapped, because
  // the TCP port number or the device path is read from the running server. The connection comes
  // last, since it reaches the simulator only through the COM5 entry.
  void SetUp() override {
    m_sim = std::make_unique<CTsSimulator>(SceneOf(
        "profile 3\nserial S 77\nwindow -0.2 0.2 1.4 1.7\nprism 1 passive 0 20 0\n"));
    m_server = std::make_unique<CTsSimServer>(*m_sim);
    if (GetParam()) {
      ASSERT_TRUE(m_server->StartTcp());
      MapPort(5, "tcp:127.0.0.1:" + std::to_string(m_server->TcpPort()));
    } else {
      ASSERT_TRUE(m_server->StartPty());
      MapPort(5, m_server->PtyPath());
    }
    m_connection = std::make_unique<CTsConnection>(MakePortLink(5), 1);
    ASSERT_TRUE(m_connection->Open());
  }
  void TearDown() override {
    // Takes down in the reverse of the set-up order: the connection closes while its peer still
    // stands, and the server stops before the simulator it was built on. m_sim itself goes later,
    // with the fixture's members.
    m_connection.reset();
    m_server.reset();
  }

  // Declared first and so destroyed last, after the simulator, the server and the connection that
  // run on this clock.
  marvek::TestClock m_clock;
  marvek::ScopedClock m_scoped{m_clock};
  std::unique_ptr<CTsSimulator> m_sim;
  std::unique_ptr<CTsSimServer> m_server;
  std::unique_ptr<CTsConnection> m_connection;
};

INSTANTIATE_TEST_SUITE_P(Links, Connected, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Tcp" : "Pty"; });

TEST_P(Connected, IdentifiesTheInstrument) {
  ASSERT_TRUE(m_connection->Identify());
  const TsDataStore store = m_connection->Store();
  EXPECT_EQ(store.model, "KVN120");
  EXPECT_TRUE(store.newer);
  EXPECT_EQ(store.serialNumber, "S 77");
  EXPECT_EQ(store.capabilities.count(27), 1u);
  EXPECT_EQ(store.capabilities.count(6), 0u);
  EXPECT_NE(store.ppmReference, kNullValue);
  std::vector<std::string> values;
  // An error comes back twice, as the return value and through LastError().
  EXPECT_EQ(m_connection->Request("GET", {"NOSUCH"}, &values), kErrBadArguments);
  EXPECT_EQ(m_connection->LastError(), kErrBadArguments);
}

TEST_P(Connected, NotificationsReachEachWindowOnceInOrder) {
  // The second window checks that each registered window gets the full list, and the third is
  // destroyed while still registered, so that codes meant for a dead window must not disturb the
  // other two.
  CodeWindow first, second, gone;
  ASSERT_TRUE(m_connection->Register(first.Handle()));
  ASSERT_TRUE(m_connection->Register(first.Handle()));  // adds nothing
  ASSERT_TRUE(m_connection->Register(second.Handle()));
  ASSERT_TRUE(m_connection->Register(gone.Handle()));
  gone.Destroy();
  // A search locks the prism (9), a shot stores angles and distance (1, 2, 3, shot complete 4).
  std::vector<std::string> values;
  ASSERT_EQ(m_connection->Request("SEARCH", {}, &values), kErrNone);
  m_clock.Advance(1000);
  // Waiting here before MEAS fixes the order: the lock code is in before the shot starts. The
  // search needs the clock step to finish.
  ASSERT_TRUE(first.WaitForCode(kItemLockChanged));
  ASSERT_EQ(m_connection->Request("MEAS", {"0"}, &values), kErrNone);
  m_clock.Advance(1000);
  // Shot complete is the last code expected, so once a window has it the whole list is there to
  // compare. Pump() keeps adding to one list, so the codes taken while waiting are not lost.
  ASSERT_TRUE(first.WaitForCode(kItemShotComplete));
  ASSERT_TRUE(second.WaitForCode(kItemShotComplete));
  const std::vector<int> expected = {kItemLockChanged, kItemHorizontalAngle, kItemVerticalAngle, kItemSlopeDistance,
                                     kItemShotComplete};
  EXPECT_EQ(first.Pump(), expected);
  EXPECT_EQ(second.Pump(), expected);
  const TsDataStore store = m_connection->Store();
  EXPECT_TRUE(store.locked);
  // The scene puts the prism at 0 20 0, so the distance is 20 and the sight is level, which is a
  // vertical angle of pi/2.
  EXPECT_NEAR(store.sd, 20.0, 1e-12);
  EXPECT_NEAR(store.va, 3.141592653589793 / 2, 1e-12);
  // Unregistered: nothing more reaches the first window.
  ASSERT_TRUE(m_connection->Unregister(first.Handle()));
  EXPECT_FALSE(m_connection->Unregister(first.Handle()));
  m_sim->RaiseItem(kItemKeyOk);
  m_sim->Advance();
  // The second window acts as the witness: once it has the code, the code has been sent out, and
  // the first window's list must still hold its five old entries.
  ASSERT_TRUE(second.WaitForCode(kItemKeyOk));
  EXPECT_EQ(first.Pump().size(), expected.size());
}

TEST_P(Connected, AnUnansweredRequestFailsWith15WhileTheHeartbeatRuns) {
  m_sim->DelayAnswers("BATT", -1);
  int error = -1;
  std::thread asking([&] { error = m_connection->Request("BATT", {}, nullptr); });
  // The request must already be waiting on the test clock before the clock moves; time that passed
  // earlier would not count towards its timeout.
  ASSERT_TRUE(marvek::TestClock::WaitForBlockedThreads(1));
  // Heartbeats every second keep the link; the answer never comes.
  for (int second = 0; second < 5; ++second) {
    m_clock.Advance(1000);
    // For the first four steps a line must arrive at the current clock time before the next step.
    // Without this the five steps could run through at once and look like 5 s of silence, which is
    // a lost link rather than a missing answer.
    if (second < 4) {
      ASSERT_TRUE(WaitUntil([&] { return m_connection->LastLineMs() == m_clock.MonotonicMs(); }));
    }
  }
  // The error is written by the other thread and may be read only after the join.
  asking.join();
  EXPECT_EQ(error, kErrNoAnswer);
  EXPECT_EQ(m_connection->LastError(), kErrNoAnswer);
  EXPECT_FALSE(m_connection->LinkLost());
  // Success leaves the last error as it was.
  EXPECT_EQ(m_connection->Request("TILT", {}, nullptr), kErrNone);
  EXPECT_EQ(m_connection->LastError(), kErrNoAnswer);
}

TEST_P(Connected, LinkLostAndBack) {
  CodeWindow window;
  ASSERT_TRUE(m_connection->Register(window.Handle()));
  m_sim->SetSilent(true);
  // 5 s of the program's clock without a line.
  for (int i = 0; i < 5; ++i) {
    // A short real pause lets the connection's threads act on one step before the next comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    m_clock.Advance(1000);
  }
  ASSERT_TRUE(window.WaitForCode(kItemLinkLost));
  EXPECT_TRUE(m_connection->LinkLost());
  EXPECT_EQ(m_connection->LastError(), kErrLinkLost);
  // Nobody moves the clock during this call, so a request on a lost link has to fail at once
  // instead of waiting out a timeout.
  EXPECT_EQ(m_connection->Request("TILT", {}, nullptr), kErrLinkLost);
  m_sim->SetSilent(false);
  m_clock.Advance(1000);  // the next heartbeat
  ASSERT_TRUE(window.WaitForCode(kItemLinkBack));
  EXPECT_FALSE(m_connection->LinkLost());
  // Five silent seconds and one return give exactly one code each, in that order.
  EXPECT_EQ(window.Pump(), (std::vector<int>{kItemLinkLost, kItemLinkBack}));
  EXPECT_EQ(m_connection->Request("TILT", {}, nullptr), kErrNone);
}

TEST_P(Connected, GarbageLeavesTheStoreIntact) {
  std::vector<std::string> values;
  ASSERT_EQ(m_connection->Request("SEARCH", {}, &values), kErrNone);
  m_clock.Advance(1000);
  ASSERT_EQ(m_connection->Request("MEAS", {"0"}, &values), kErrNone);
  m_clock.Advance(1000);
  // The store must hold a real shot first; comparing null values before and after would prove
  // nothing.
  ASSERT_TRUE(WaitUntil([&] { return m_connection->Store().sd != kNullValue; }));
  const TsDataStore before = m_connection->Store();
  CodeWindow window;
  ASSERT_TRUE(m_connection->Register(window.Handle()));
  m_sim->SendGarbage("$S,1,9,9,9,0,0*00\r\n\x00\xff$S,1,1,1*");
  // FrameLine gives these lines correct checksums, so they have to be refused for their content: a
  // field that is no number, an item line with a field too few, or an answer to a request that was
  // not made.
  m_sim->SendGarbage(FrameLine("S,1,x,1,1,0,0") + FrameLine("D,99,1") + FrameLine("D,16") + FrameLine("A,4000,0"));
  // The two key codes are raised after the garbage and mark its end: when the second arrives, the
  // lines sent before it have been through the reader.
  m_sim->RaiseItem(kItemKeyCancel);
  m_sim->RaiseItem(kItemKeyOk);
  m_sim->Advance();
  ASSERT_TRUE(window.WaitForCode(kItemKeyOk));
  const TsDataStore after = m_connection->Store();
  EXPECT_EQ(after.ha, before.ha);
  EXPECT_EQ(after.va, before.va);
  EXPECT_EQ(after.sd, before.sd);
  EXPECT_EQ(window.Pump(), (std::vector<int>{kItemKeyCancel, kItemKeyOk})) << "nothing of the garbage reached the window";
}

TEST_P(Connected, GettersOnSeveralThreads) {
  std::vector<std::string> values;
  ASSERT_EQ(m_connection->Request("SEARCH", {}, &values), kErrNone);
  m_clock.Advance(1000);
  ASSERT_EQ(m_connection->Request("TRACK", {"1"}, &values), kErrNone);
  std::atomic<bool> stop{false};
  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i)
    readers.emplace_back([&] {
      while (!stop) {
        const TsDataStore s = m_connection->Store();
        // A copy of the store holds either no distance yet or the full 20; a value caught half
        // written would fall outside both.
        EXPECT_TRUE(s.sd == kNullValue || std::fabs(s.sd - 20.0) < 1e-9);
      }
    });
  // Fifty steps of 100 ms make 5 s of tracking, with a real millisecond between them for the
  // readers to overlap the updates.
  for (int i = 0; i < 50; ++i) {
    m_clock.Advance(100);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Must come before the joins, as the readers loop until it is set.
  stop = true;
  for (auto& t : readers) t.join();
}

}  // namespace
}  // namespace stationlink

namespace stationlink {
namespace {

TEST_P(Connected, TrackingAtAHundredShotsASecondLosesNone) {
  std::vector<std::string> values;
  ASSERT_EQ(m_connection->Request("SEARCH", {}, &values), kErrNone);
  m_clock.Advance(1000);
  ASSERT_EQ(m_connection->Request("SET", {"KRXRATE", "100"}, &values), kErrNone);
  CodeWindow window;
  // Registered before TRACK starts, so the count includes the first shot.
  ASSERT_TRUE(m_connection->Register(window.Handle()));
  ASSERT_EQ(m_connection->Request("TRACK", {"1"}, &values), kErrNone);
  // One second of the instrument's clock in a single step: 100 shots come at once.
  m_clock.Advance(1000);
  // The wait accepts 100 or more, and the check after it demands exactly 100, so a doubled shot
  // fails as well as a lost one.
  ASSERT_TRUE(WaitUntil([&] {
    const auto& codes = window.Pump();
    return std::count(codes.begin(), codes.end(), kItemShotComplete) >= 100;
  }));
  const auto& codes = window.Pump();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), kItemShotComplete), 100);
}

}  // namespace
}  // namespace stationlink
