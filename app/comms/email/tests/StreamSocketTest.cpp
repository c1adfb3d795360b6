// The line socket against loopback peers of the test: refused connects retried on the test clock,
// lines across and within packets, byte values, a closed or stopped peer, a cancel, and TLS
// against a Python server with a certificate authority made by openssl.

#include "app/comms/email/StreamSocket.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "app/comms/email/tests/MailTestSupport.h"
#include "platform/core/Clock.h"
#include "platform/testing/ScopedEnv.h"

namespace {

using marvek::comms::ZtStreamSocket;
using marvek::comms::testing::LoopbackListener;
using marvek::comms::testing::SendRaw;

using marvek::comms::testing::AdvanceWhile;

// Each case starts with a bound port that nobody listens on, so connects are refused. With a retry
// every 250 ms, a peer that listens after 10000 ms is reached after 40 pauses, at attempt 41. A
// peer that never listens uses up 30000 ms, which makes 120 pauses and 121 attempts.
TEST(StreamSocket, RefusedConnectsAreRetriedEveryQuarterSecondForThirtySeconds) {
  struct Case {
    std::uint64_t acceptAfterMs;  // 0: never
    bool connected;
  };
  for (const Case c : {Case{10000, true}, Case{0, false}}) {
    marvek::TestClock clock;
    marvek::ScopedClock scoped(clock);
    LoopbackListener listener(false);
    ZtStreamSocket socket;
    std::atomic<bool> done{false};
    bool result = false;
    std::thread worker([&] {
      result = socket.ConnectTcp(u"127.0.0.1", listener.Port());
      done = true;
    });
    // The clock moves in steps of the connect's own poll (50 ms), not of the retry pause: on a
    // loaded machine a refused connect can first report "in progress" and poll once, and a step
    // of a whole pause spent on that poll would take a retry out of the count.
    std::uint64_t elapsed = 0;
    if (c.acceptAfterMs != 0) {
      AdvanceWhile(clock, [&] { return !done.load(); }, elapsed, c.acceptAfterMs, 50);
      listener.Listen();
    }
    // The bound of 60000 ms lies far above the 30 seconds of retrying, so a connect that gives up
    // too late shows up in the upper limit on elapsed below.
    AdvanceWhile(clock, [&] { return !done.load(); }, elapsed, 60000, 50);
    // result is a plain bool written by the worker, so it may be read only after the join.
    worker.join();
    EXPECT_EQ(result, c.connected);
    if (c.connected) {
      // The tolerance of 4 attempts allows for poll steps that do not fall exactly on the retry
      // pauses.
      EXPECT_NEAR(socket.LastConnectAttempts(), 41, 4);
    } else {
      EXPECT_GE(elapsed, 30000u);
      EXPECT_LE(elapsed, 31000u);
      EXPECT_NEAR(socket.LastConnectAttempts(), 121, 4);
    }
  }
}

TEST(StreamSocket, AHostThatCannotBeResolvedFailsTheConnect) {
  ZtStreamSocket socket;
  EXPECT_EQ(ZtStreamSocket::ResolveHost(u"no-such-host.invalid"), 0xFFFFFFFFu);
  EXPECT_EQ(ZtStreamSocket::ResolveHost(u""), 0xFFFFFFFFu);
  EXPECT_EQ(ZtStreamSocket::ResolveHost(u"127.0.0.1"), 0x7F000001u);
  EXPECT_FALSE(socket.ConnectTcp(u"no-such-host.invalid", 25));
  EXPECT_FALSE(socket.IsConnected());
}

// Gives each test a connected pair: socket is the side under test and peer the raw descriptor of
// the other end. A test that closes peer itself must set it to -1, or TearDown would close the
// same descriptor number a second time.
class StreamSocketPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Connecting before Accept works on one thread because the kernel completes the handshake from
    // the listen queue.
    ASSERT_TRUE(socket.ConnectTcp(u"127.0.0.1", listener.Port()));
    peer = listener.Accept();
    ASSERT_GE(peer, 0);
  }
  void TearDown() override {
    if (peer >= 0) ::close(peer);
  }
  LoopbackListener listener;
  ZtStreamSocket socket;
  int peer = -1;
};

// Both lines go out in one send, so the first ReadLine has to keep what follows its line feed for
// the next call.
TEST_F(StreamSocketPeer, LinesAreCutAtLineFeedsWithCarriageReturnsDropped) {
  ASSERT_TRUE(SendRaw(peer, "250-first\r\n250 second\r\n"));
  CString line;
  ASSERT_TRUE(socket.ReadLine(line, 5000));
  EXPECT_EQ(line, CString(u"250-first"));
  ::close(peer);  // the second line needs no further network read
  peer = -1;
  ASSERT_TRUE(socket.ReadLine(line, 5000));
  EXPECT_EQ(line, CString(u"250 second"));
}

// The carriage return between b and c is dropped although no line feed follows it, and the
// unfinished line is kept until the second packet brings the line feed. Byte E9 must come out as
// U+00E9 and not be read as the start of a UTF-8 sequence. The trailing "rest" must not leak into
// the line.
TEST_F(StreamSocketPeer, ALineSplitOverPacketsIsJoinedAndBytesKeepTheirValues) {
  ASSERT_TRUE(SendRaw(peer, "ab\rc"));
  std::thread later([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SendRaw(peer, "d\xE9\r\nrest");
  });
  CString line;
  EXPECT_TRUE(socket.ReadLine(line, 5000));
  later.join();
  EXPECT_EQ(line, CString(u"abcd\u00E9"));
}

TEST_F(StreamSocketPeer, AClosedPeerGivesFalseOnlyAtTheTimeOut) {
  marvek::TestClock clock;
  marvek::ScopedClock scoped(clock);
  ::close(peer);
  peer = -1;
  std::atomic<bool> done{false};
  bool result = true;
  // The preset text shows that a failed read leaves the caller's string alone.
  CString line(u"unchanged");
  std::thread reader([&] {
    result = socket.ReadLine(line, 1000);
    done = true;
  });
  std::uint64_t elapsed = 0;
  AdvanceWhile(clock, [&] { return !done.load(); }, elapsed, 5000, 50);
  reader.join();
  EXPECT_FALSE(result);
  // An early return on the closed connection would leave elapsed below the 1000 ms time-out.
  EXPECT_GE(elapsed, 1000u);
  EXPECT_EQ(line, CString(u"unchanged"));
}

TEST_F(StreamSocketPeer, ACancelEndsTheReadWithinOneRound) {
  marvek::TestClock clock;
  marvek::ScopedClock scoped(clock);
  marvek::Event cancel(marvek::EventReset::Manual);
  std::atomic<bool> done{false};
  std::thread reader([&] {
    CString line;
    EXPECT_FALSE(socket.ReadLine(line, 600000, cancel.Handle()));
    done = true;
  });
  // The reader must already be blocked before the clock moves. An advance made earlier would be
  // lost on it, and nothing else moves the clock afterwards.
  ASSERT_TRUE(marvek::TestClock::WaitForBlockedThreads(1));
  cancel.Set();
  // A single poll interval is all the reader gets of its 600000 ms, so a read that ignored the
  // event would never reach the join.
  clock.Advance(ZtStreamSocket::kPollMs);
  reader.join();
  EXPECT_TRUE(done);
  // A cancel ends only the read; the connection stays usable.
  EXPECT_TRUE(socket.IsConnected());
}

// The block of 8388608 bytes is more than the buffers hold while the peer is idle, so SendBytes
// has to stop partway and go on once the peer reads. The byte count shows that nothing was lost or
// sent twice.
TEST_F(StreamSocketPeer, APeerThatStopsReadingIsWaitedForOnTheSameConnection) {
  const std::string block(8 * 1024 * 1024, 'x');
  bool sent = false;
  std::thread sender([&] { sent = socket.SendBytes(block.data(), static_cast<int>(block.size())); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the socket's buffers fill up
  std::size_t received = 0;
  char buffer[65536];
  while (received < block.size()) {
    const ssize_t n = ::recv(peer, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    received += static_cast<std::size_t>(n);
  }
  sender.join();
  EXPECT_TRUE(sent);
  EXPECT_EQ(received, block.size());
  EXPECT_EQ(listener.Accept(100), -1) << "the socket connected a second time";
}

// U+00E9 must leave as the single byte E9, where UTF-8 would give the two bytes C3 A9. The second
// Close returns -1 because the first has already given up the connection.
TEST_F(StreamSocketPeer, TextIsSentInTheAnsiCodePage) {
  ASSERT_TRUE(socket.SendText(u"HELO caf\u00E9\r\n"));
  ASSERT_TRUE(socket.SendAll("QUIT\r\n"));
  EXPECT_EQ(marvek::comms::testing::ReceiveUntil(peer, "QUIT\r\n"), "HELO caf\xE9\r\nQUIT\r\n");
  EXPECT_EQ(socket.Close(), 0);
  EXPECT_EQ(socket.Close(), -1);
}

// A TLS server of Debian's Python: every connection gets "hello" once its handshake succeeds.
constexpr const char* kTlsServer = R"(
import socket, ssl, sys
ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(sys.argv[1], sys.argv[2])
s = socket.socket()
s.bind(('127.0.0.1', 0))
s.listen(4)
print(s.getsockname()[1], flush=True)
while True:
    c, _ = s.accept()
    try:
        t = ctx.wrap_socket(c, server_side=True)
        t.sendall(b'hello\r\n')
        t.recv(100)
    except Exception:
        pass
    c.close()
)";

TEST(StreamSocketTls, TheChainAndTheNameAreChecked) {
  MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("openssl").empty() && marvek::testing::HavePythonModule("ssl"),
                      "openssl and Python's ssl module are needed for the TLS peer");
  const auto folder = marvek::testing::MakeTempSubdir("stream-tls");
  ASSERT_TRUE(marvek::comms::testing::MakeTestCertificates(folder));
  marvek::testing::ChildProcess server("/usr/bin/python3",
                                       {"-c", kTlsServer, (folder / "server.pem").string(), (folder / "server.key").string()});
  // The server prints its port only after listen, so reading this line also waits until it can
  // take connections.
  const int port = std::stoi(server.ReadLine());
  struct Case {
    const char* name;
    const char* caFile;
    bool accepted;
  };
  const std::string ca = (folder / "ca.pem").string();
  const std::string none = (folder / "missing.pem").string();
  // Only the first case has both a matching name and a readable authority file. The second changes
  // just the name and the third just the file, so each refusal has one cause.
  const Case cases[] = {{"localhost", ca.c_str(), true},
                        {"mail.example.com", ca.c_str(), false},
                        {"localhost", none.c_str(), false}};
  for (const Case& c : cases) {
    marvek::testing::ScopedEnv file("SSL_CERT_FILE", c.caFile);
    // OpenSSL also looks for authorities in this directory; a path that does not exist keeps the
    // machine's own certificates out of the result.
    marvek::testing::ScopedEnv dir("SSL_CERT_DIR", none.c_str());
    ZtStreamSocket socket;
    ASSERT_TRUE(socket.ConnectTcp(u"127.0.0.1", port));
    // The name to check is passed separately from the address connected to, so one loopback server
    // serves all the cases.
    EXPECT_EQ(socket.StartTls(CString::FromUtf8(c.name), 20000), c.accepted) << c.name << " " << c.caFile;
    if (c.accepted) {
      CString line;
      EXPECT_TRUE(socket.ReadLine(line, 20000));
      EXPECT_EQ(line, CString(u"hello"));
      EXPECT_TRUE(socket.SendText(u"bye\r\n"));
    } else {
      // A refused handshake must also drop the connection, so that nothing can go on over it in
      // plain text.
      EXPECT_FALSE(socket.IsConnected());
    }
  }
}

}  // namespace
