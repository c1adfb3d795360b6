#include "libs/roverlink/SocketChannel.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "libs/roverlink/ConnectionKinds.h"
#include "libs/roverlink/tests/LoopbackServer.h"
#include "libs/roverlink/tests/MemoryConnection.h"
#include "platform/core/Clock.h"

namespace {

class SocketChannelTest : public ::testing::Test {
 protected:
  marvek::TestClock clock_;
  marvek::ScopedClock scoped_{clock_};
};

}  // namespace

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
