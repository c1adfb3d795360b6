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
#include "libs/roverlink/tests/MemoryConnection.h"
#include "platform/core/Clock.h"

namespace {

// A loopback socket bound to a free port; it refuses connections until Listen().
class LoopbackServer {
 public:
  LoopbackServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~LoopbackServer() {
    if (peer_ >= 0) ::close(peer_);
    ::close(fd_);
  }
  int Port() const { return port_; }
  void Listen() { ASSERT_EQ(::listen(fd_, 4), 0); }
  // Accepts one connection, waiting at most `ms` of real time (real sockets, not the clock).
  bool Accept(int ms = 2000) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, ms) != 1) return false;
    if (peer_ >= 0) ::close(peer_);
    peer_ = ::accept(fd_, nullptr, nullptr);
    return peer_ >= 0;
  }
  void DropPeer() {
    ::shutdown(peer_, SHUT_RDWR);
    ::close(peer_);
    peer_ = -1;
  }
  std::string Receive(size_t count) {
    std::string text;
    while (text.size() < count) {
      pollfd p{peer_, POLLIN, 0};
      if (::poll(&p, 1, 2000) != 1) break;
      char buffer[256];
      const ssize_t n = ::recv(peer_, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    return text;
  }
  void Send(const std::string& text) { ::send(peer_, text.data(), text.size(), MSG_NOSIGNAL); }

 private:
  int fd_ = -1;
  int peer_ = -1;
  int port_ = 0;
};

class SocketChannelTest : public ::testing::Test {
 protected:
  marvek::TestClock clock_;
  marvek::ScopedClock scoped_{clock_};
};

}  // namespace

TEST_F(SocketChannelTest, RefusedConnectsAreRetriedUntilTheServerListens) {
  LoopbackServer server;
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
  server.Listen();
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
  server.Listen();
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
