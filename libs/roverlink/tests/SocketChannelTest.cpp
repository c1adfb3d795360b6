#include "libs/roverlink/SocketChannel.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

#include "libs/roverlink/ConnectionKinds.h"
#include "libs/roverlink/TraceLog.h"
#include "libs/roverlink/tests/LoopbackServer.h"
#include "libs/roverlink/tests/MemoryConnection.h"
#include "platform/core/Clock.h"
#include "platform/testing/TestSupport.h"

namespace {

class SocketChannelTest : public ::testing::Test {
 protected:
  marvek::TestClock clock_;
  marvek::ScopedClock scoped_{clock_};
};

TEST_F(SocketChannelTest, RefusedConnectsAreRetriedUntilTheServerListens) {
  LoopbackServer server;
  ASSERT_TRUE(server.Bound());
  CSocketChannel channel;
  std::atomic<bool> done{false}, connected{false};
  std::thread client([&] {
    connected = channel.ConnectTcp(CString(u"127.0.0.1"), server.Port());
    done = true;
  });
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(marvek::TestClock::WaitForBlockedThreads(1));
    clock_.Advance(250);
  }
  ASSERT_TRUE(server.Listen());
  while (!done) {
    if (marvek::TestClock::WaitForBlockedThreads(1, 20)) clock_.Advance(250);
  }
  client.join();
  EXPECT_TRUE(connected);
  ASSERT_TRUE(server.Accept());
  ASSERT_TRUE(channel.Write(reinterpret_cast<const uint8_t*>("ping"), 4));
  EXPECT_EQ(server.Receive(4), "ping");
  server.Send("pong\r\nrest");
  CString line;
  ClockDriver driver(clock_, 50);
  ASSERT_TRUE(channel.ReadLine(&line, 2000));
  EXPECT_EQ(line, CString(u"pong"));
  uint8_t buffer[16];
  int count = 0;
  ASSERT_TRUE(channel.Read(buffer, sizeof buffer, &count));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(count)), "rest");
}

TEST_F(SocketChannelTest, ClosedPortFailsAfterThirtySecondsOfRetries) {
  LoopbackServer server;  // bound, never listening: every connect is refused
  ASSERT_TRUE(server.Bound());
  CSocketChannel channel;
  ClockDriver driver(clock_, 250);
  const uint64_t before = clock_.MonotonicMs();
  EXPECT_FALSE(channel.ConnectTcp(CString(u"127.0.0.1"), server.Port()));
  EXPECT_GE(clock_.MonotonicMs() - before, CSocketChannel::kConnectRetryMs);
  EXPECT_FALSE(channel.IsConnected());
}

TEST_F(SocketChannelTest, RefusedConnectsBackOff) {
  const std::string trace = (marvek::testing::TempDir() / "trace.txt").string();
  ASSERT_TRUE(TraceOpen(CString(trace)));
  LoopbackServer server;
  ASSERT_TRUE(server.Bound());
  CSocketChannel channel;
  std::atomic<bool> connected{false};
  std::atomic<uint64_t> connectedAt{0};
  const uint64_t start = clock_.MonotonicMs();
  std::thread client([&] {
    connected = channel.ConnectTcp(CString(u"127.0.0.1"), server.Port());
    connectedAt = clock_.MonotonicMs();
  });
  // Refused for 20 s of the clock, then the server listens.
  {
    ClockDriver driver(clock_, 250);
    while (clock_.MonotonicMs() - start < 20000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(server.Listen());
  {
    ClockDriver driver(clock_, 250);
    client.join();
  }
  TraceClose();
  EXPECT_TRUE(connected);
  // The pause doubles up to its longest step, so the server is reached within that step. The
  // driver may step the clock a few times between a wake and the thread running on a loaded
  // machine, hence the second of slack: a pause that kept doubling would come at 31.75 s.
  EXPECT_LE(connectedAt - start, 20000 + CSocketChannel::kConnectRetryMaxStepMs + 1000);
  const std::string text = marvek::testing::ReadFile(trace);
  const size_t took = text.find("Took ");
  ASSERT_NE(took, std::string::npos);
  const int attempts = std::atoi(text.c_str() + took + 5);
  EXPECT_GE(attempts, 2);
  EXPECT_LE(attempts, 11);  // one every 250 ms would be about 80
}

TEST_F(SocketChannelTest, ConnectToABlackHoledAddressTimesOutOnce) {
  LoopbackServer server;
  ASSERT_TRUE(server.Listen(0));
  ASSERT_TRUE(server.FillBacklog());
  CSocketChannel channel;
  ClockDriver driver(clock_, 250);
  const uint64_t before = clock_.MonotonicMs();
  EXPECT_FALSE(channel.ConnectTcp(CString(u"127.0.0.1"), server.Port()));
  const uint64_t spent = clock_.MonotonicMs() - before;
  EXPECT_GE(spent, CSocketChannel::kConnectTimeoutMs);
  EXPECT_LT(spent, CSocketChannel::kConnectTimeoutMs + 1000);  // a time-out is not retried like a refusal
  EXPECT_FALSE(channel.IsConnected());
}

TEST_F(SocketChannelTest, ReadsAndCloseGoOnWhileAReconnectWaits) {
  LoopbackServer server;
  ASSERT_TRUE(server.Listen(0));
  CSocketChannel channel;
  ASSERT_TRUE(channel.ConnectTcp(CString(u"127.0.0.1"), server.Port()));
  ASSERT_TRUE(server.Accept());
  ASSERT_TRUE(server.FillBacklog());  // from now on connects to the port go unanswered
  server.DropPeer();

  std::atomic<bool> reconnected{true};
  std::thread reconnect([&] { reconnected = channel.Reconnect(); });
  const uint64_t start = clock_.MonotonicMs();
  EXPECT_TRUE(marvek::TestClock::WaitForBlockedThreads(1));  // the connect waits on the clock
  auto read = std::async(std::launch::async, [&] {
    uint8_t buffer[8];
    int count = 0;
    return channel.Read(buffer, sizeof buffer, &count) || channel.BytesWaiting() != 0;
  });
  ASSERT_EQ(read.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_FALSE(read.get());
  // Close makes the waiting connect give up at its next poll.
  channel.Close();
  {
    ClockDriver driver(clock_, CSocketChannel::kPollStepMs);
    reconnect.join();
  }
  EXPECT_FALSE(reconnected);
  EXPECT_FALSE(channel.IsConnected());
  EXPECT_LT(clock_.MonotonicMs() - start, CSocketChannel::kConnectTimeoutMs);
}

TEST_F(SocketChannelTest, UnresolvableServerFailsAtOnce) {
  CSocketChannel channel;
  EXPECT_FALSE(channel.ConnectTcp(CString(u"255.255.255.255"), 2101));
  EXPECT_FALSE(channel.ConnectTcp(CString(u"no-such-host.invalid"), 2101));
}

TEST_F(SocketChannelTest, TcpConnectionReconnectsAfterTheServerDropsIt) {
  LoopbackServer server;
  ASSERT_TRUE(server.Listen());
  CRtkTcpIpConnection* connection = new CRtkTcpIpConnection(CString(u"127.0.0.1"), server.Port());
  connection->AddRef();
  ASSERT_TRUE(connection->Open());
  ASSERT_TRUE(server.Accept());
  server.DropPeer();

  // The first sends after the drop usually succeed; keep sending until one fails, which
  // reconnects and sends again. No SIGPIPE may kill the process on the way.
  bool reconnected = false;
  for (int i = 0; i < 200 && !reconnected; ++i) {
    ASSERT_TRUE(connection->Write(reinterpret_cast<const uint8_t*>("data"), 4));
    reconnected = server.Accept(10);
  }
  ASSERT_TRUE(reconnected);
  EXPECT_EQ(server.Receive(4), "data");
  EXPECT_TRUE(connection->Close());
  connection->Release();
}

}  // namespace
