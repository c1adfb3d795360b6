/*
 * Runs the packet link against a scripted receiver over an in-memory connection. In the fixture's
 * tests a command enters the simulator inside the write call, the answer is fed back before that
 * call returns, and the link's reader thread sorts the packets: replies go to the waiting
 * exchange, reports to OnReport. Time is a test clock that stands still unless something advances
 * it, so a test that expects a time-out needs a ClockDriver running. Packets are read in order, so
 * several tests send a marker report last: once it has arrived, whatever was fed before it has
 * been handled.
 */
#include "libs/roverlink/Rs232Device.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "libs/roverlink/CorvaneMessage.h"
#include "libs/roverlink/TraceLog.h"
#include "libs/roverlink/tests/MemoryConnection.h"
#include "libs/roverlink/tests/ReceiverSimulator.h"
#include "platform/core/Clock.h"
#include "platform/testing/TestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Polls `done` until it holds (bounded by real time only to end a failing test).
template <class Pred>
bool WaitUntil(Pred done) {
  // Real time, because the fixture's clock stands still without a driver and a limit measured on
  // it would not be reached.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::yield();
  }
  return true;
}

// The 4 covers the three header bytes (status, type, length) and the checksum. The 0x02 and 0x03
// that enclose a packet on the wire are not included, so two data bytes give six: 00 30 02 02 00
// 34.
Bytes PacketBytes(const CCorvaneMessage& m) {
  return Bytes(m.packet, m.packet + m.DataLength() + 4);
}

// A link that records the reports and pass-through data handed to it.
class RecordingLink : public CRs232Device {
 public:
  // Called on the reader thread while the test thread may be looking at the list, hence the lock.
  // The recorded bytes are status, type, length and data, without the checksum.
  void OnReport(const uint8_t* packet, int length) override {
    std::lock_guard<std::mutex> g(lock);
    reports.emplace_back(packet, packet + length);
  }
  // Returns a copy, so the caller can index and compare it while the reader goes on adding
  // reports.
  std::vector<Bytes> Reports() {
    std::lock_guard<std::mutex> g(lock);
    return reports;
  }
  std::mutex lock;
  std::vector<Bytes> reports;
};

class PacketLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixture takes a reference of its own and gives it back as the last step of TearDown, so
    // the raw pointer stays usable after the link has let go of the connection.
    connection_ = new CMemoryConnection(kind_);
    connection_->AddRef();
    link_.SetLinkConnection(connection_);
    ASSERT_TRUE(connection_->Open());
    link_.StartReader();
  }
  // The order matters: the reader stops before its connection closes, and the simulator goes while
  // the connection still exists, because its destructor clears the callbacks it installed there.
  void TearDown() override {
    link_.StopReader();
    connection_->Close();
    simulator_.reset();
    link_.SetLinkConnection(nullptr);
    connection_->Release();
  }
  // Built on first use. Until a test calls this, nothing answers what the link writes, since the
  // simulator's constructor is what hooks into the connection.
  CReceiverSimulator& Simulator() {
    if (!simulator_) simulator_ = std::make_unique<CReceiverSimulator>(*connection_);
    return *simulator_;
  }

  int kind_ = kRtkCom;
  // Declared ahead of the link and the simulator, so both are destroyed before the test clock is
  // taken out of use.
  marvek::TestClock clock_;
  marvek::ScopedClock scoped_{clock_};
  CMemoryConnection* connection_ = nullptr;
  RecordingLink link_;
  std::unique_ptr<CReceiverSimulator> simulator_;
};

class FunnelLinkTest : public PacketLinkTest {
 protected:
  // SetUp runs after the constructors and reads kind_ there, so setting it here is early enough to
  // change the connection's kind.
  FunnelLinkTest() { kind_ = kRtkReceiverPort; }
};

// A finished message is status, type, length, data and a checksum, which is the sum of the bytes
// before it modulo 256. For "bytes" that is 0x30 + 0x02 + 0x02 + 0x00 = 0x34.
TEST(CorvaneMessage, GoldenBytesOfFinishedMessages) {
  struct Case { const char* name; void (*build)(CCorvaneMessage&); Bytes expected; };
  const Case cases[] = {
      {"empty", [](CCorvaneMessage& m) { m.SetType(0x06); }, {0x00, 0x06, 0x00, 0x06}},
      {"bytes", [](CCorvaneMessage& m) {
         m.SetType(0x30);
         const uint8_t data[] = {2, 0};
         m.AppendBytes(data, 2);
       }, {0x00, 0x30, 0x02, 0x02, 0x00, 0x34}},
      {"zeros and spaces", [](CCorvaneMessage& m) {
         m.SetType(0x10);
         m.AppendZeros(2);
         m.AppendSpaces(3);
       }, {0x00, 0x10, 0x05, 0, 0, 0x20, 0x20, 0x20, 0x75}},
      {"text", [](CCorvaneMessage& m) {
         m.SetType(0x4A);
         m.AppendText(CString(u"Ab\u0141"));  // one low byte per character
       }, {0x00, 0x4A, 0x03, 'A', 'b', 0x41, 0x31}},
      {"count modulo 256", [](CCorvaneMessage& m) {
         // 258 modulo 256 leaves 2 in the length byte, so the message ends after 7 and 8, and the
         // checksum is 0x01 + 0x02 + 7 + 8 = 0x12.
         m.SetType(0x01);
         const uint8_t data[258] = {7, 8};
         m.AppendBytes(data, 258);
       }, {0x00, 0x01, 0x02, 7, 8, 0x12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Building and finishing a message needs no link; a new one starts out with the error "no
    // reply".
    CCorvaneMessage m(nullptr);
    EXPECT_EQ(m.error, kMsgNoReply);
    c.build(m);
    m.Finish();
    EXPECT_EQ(PacketBytes(m), c.expected);
  }
}

TEST_F(PacketLinkTest, IdentityRequestOnTheWireAndEveryModelName) {
  CReceiverSimulator& sim = Simulator();
  for (int code = 0; code < kModelCount; ++code) {
    // The name the library holds for a code is sent back as the receiver's own, so each code must
    // survive the trip from code to name and back.
    sim.SetIdentity(CString(ModelName(code)).ToUtf8(), "00100");
    CCorvaneMessage m(&link_);
    ASSERT_TRUE(m.QueryIdentity()) << code;
    EXPECT_EQ(m.ModelCode(), code);
    EXPECT_EQ(m.FirmwareText(), CString(u"00100"));
    EXPECT_EQ(m.FirmwareNumber(), 100);
  }
  const std::string written = connection_->Written();
  // On the wire the empty request 00 06 00 06 stands between 0x02 and 0x03. The explicit length 6
  // is needed because the text contains zero bytes.
  EXPECT_EQ(written.substr(0, 6), std::string("\x02\x00\x06\x00\x06\x03", 6));
  EXPECT_EQ(CString(ModelName(27)), CString(u"Unknown Model"));
  EXPECT_EQ(CString(ModelName(-3)), CString(u"Unknown Model"));
}

TEST_F(PacketLinkTest, IdentityNamesMustMatchExactly) {
  CReceiverSimulator& sim = Simulator();
  // Wrong case, zero bytes in place of the padding spaces, and a name that is not in the list. The
  // second needs its length given, or the string would end at the first zero.
  for (const std::string& name : {std::string("kvn230  "), std::string("K3\0\0\0\0\0\0", 8), std::string("KVN999  ")}) {
    sim.SetIdentity(name);
    CCorvaneMessage m(&link_);
    EXPECT_FALSE(m.QueryIdentity());
    EXPECT_EQ(m.ModelCode(), -1);
  }
}

TEST_F(PacketLinkTest, EmptyPacketAndBadChecksumFollowedByAGoodPacket) {
  CReceiverSimulator& sim = Simulator();
  CCorvaneMessage m(&link_);
  m.SetType(0x22);
  ASSERT_TRUE(link_.SendCommand(m, true));
  EXPECT_EQ(connection_->Written(), std::string("\x02\x00\x22\x00\x22\x03", 6));

  Bytes bad = CReceiverSimulator::Frame(0x40, {1, 2, 3});
  // The checksum is the last byte but one, ahead of the closing 0x03. Flipping bits in it leaves
  // the framing intact, so the packet can be rejected for its checksum alone.
  bad[bad.size() - 2] ^= 0x55;
  const Bytes good = CReceiverSimulator::Frame(0x40, {9, 9});
  Bytes stream = bad;
  stream.insert(stream.end(), good.begin(), good.end());
  connection_->Feed(stream);
  sim.Stream(0x40, {7});
  ASSERT_TRUE(WaitUntil([&] { return link_.Reports().size() >= 2; }));
  // Had the bad packet been passed on, it would have come first and the contents compared below
  // would not match.
  ASSERT_EQ(link_.Reports().size(), 2u);
  EXPECT_EQ(link_.Reports()[0], (Bytes{0x00, 0x40, 0x02, 9, 9}));
  EXPECT_EQ(link_.Reports()[1], (Bytes{0x00, 0x40, 0x01, 7}));
}

// A new link already counts as awaiting a reply, so a 0x77 packet that nobody asked for ends that
// state. The 0x40 report behind it shows when the reader is past it.
TEST_F(PacketLinkTest, TypeSeventySevenIsTakenAsAReplyBeforeTheFirstExchange) {
  EXPECT_TRUE(link_.AwaitingReply());
  Simulator().Stream(0x77, {1});
  Simulator().Stream(0x40, {2});
  ASSERT_TRUE(WaitUntil([&] { return !link_.Reports().empty(); }));
  EXPECT_FALSE(link_.AwaitingReply());
  ASSERT_EQ(link_.Reports().size(), 1u);  // the 0x77 packet was not a report
}

TEST_F(PacketLinkTest, ExchangeFailuresReleaseThePortLock) {
  CReceiverSimulator& sim = Simulator();
  CCorvaneMessage m(&link_);

  m.SetType(0x30);
  // A refusal ends the exchange at once, which is why no clock driver is needed here, unlike in
  // the time-out case below.
  sim.SetHandshake(CReceiverSimulator::Handshake::Nak);
  EXPECT_FALSE(link_.Exchange(m, 0x31, 3000, 1));  // refused

  sim.SetHandshake(CReceiverSimulator::Handshake::Ack);
  m.SetType(0x30);
  {
    ClockDriver driver(clock_, 100);
    EXPECT_FALSE(link_.Exchange(m, 0x31, 3000, 1));  // no reply: time-out
  }

  // A stray NAK after the exchanges (read before the marker report behind it) must not fail
  // the next probe.
  connection_->Feed(Bytes{0x15});
  sim.Stream(0x40, {0xEE});
  ASSERT_TRUE(WaitUntil([&] { return !link_.Reports().empty(); }));
  EXPECT_TRUE(link_.SendEnquiry());

  sim.SetReply(0x30, 0x31, {5, 6, 7});
  m.SetType(0x30);
  ASSERT_TRUE(link_.Exchange(m, 0x31, 3000, 1));  // the lock was released each time
  // The message that carried the request now holds the reply, with the checksum 0x31 + 3 + 5 + 6 +
  // 7 = 0x46.
  EXPECT_EQ(PacketBytes(m), (Bytes{0x00, 0x31, 0x03, 5, 6, 7, 0x46}));

  // A link with no connection has to fail without waiting: no driver moves the clock here, so a
  // wait for a time-out would not end.
  CRs232Device unconnected;
  CCorvaneMessage n(&unconnected);
  n.SetType(0x30);
  EXPECT_FALSE(unconnected.Exchange(n, 0x31, 3000, 1));
  EXPECT_FALSE(unconnected.Exchange(n, 0x31, 3000, 1));
  EXPECT_FALSE(unconnected.SendEnquiry());
}

TEST_F(PacketLinkTest, LateRepliesAreDroppedOrTakenAsReports) {
  CReceiverSimulator& sim = Simulator();
  struct Case { uint8_t replyType; size_t reports; };
  uint8_t marker = 0xE0;
  // After its exchange has timed out, a reply of type 0x31 vanishes, while one of type 0x40 is
  // indistinguishable from a report and is recorded as one.
  for (const Case c : {Case{0x31, 0u}, Case{0x40, 1u}}) {
    sim.SetReply(0x30, c.replyType, {1});
    sim.SetNextReplyFault(CReceiverSimulator::Fault::Delay);
    CCorvaneMessage m(&link_);
    m.SetType(0x30);
    {
      ClockDriver driver(clock_, 100);
      EXPECT_FALSE(link_.Exchange(m, c.replyType, 500, 1));
    }
    // Taken before the held reply is let go, so the difference below counts that reply, if it was
    // reported, and the marker.
    const size_t before = link_.Reports().size();
    sim.ReleaseDelayed();
    // A new value per round (0xE1, then 0xE2), so the marker left in the list by the first round
    // cannot end the second round's wait.
    ++marker;
    sim.Stream(0x40, {marker});  // a marker behind the late reply: once it is read, so is the reply
    ASSERT_TRUE(WaitUntil([&] {
      const auto r = link_.Reports();
      return !r.empty() && r.back() == Bytes{0x00, 0x40, 0x01, marker};
    }));
    // The 1 is the marker. In the second round the list grows from 1 to 3, which leaves one report
    // for the late reply.
    EXPECT_EQ(link_.Reports().size() - before - 1, c.reports) << int(c.replyType);
  }
}

TEST_F(PacketLinkTest, NakToTypeThirtyFiveWritesNoTraceLine) {
  const auto path = marvek::testing::TempDir() / "trace.txt";
  ASSERT_TRUE(TraceOpen(CString(path.string())));
  Simulator().SetHandshake(CReceiverSimulator::Handshake::Nak);
  CCorvaneMessage m(&link_);
  m.SetType(0x34);
  EXPECT_FALSE(link_.Exchange(m, 0x35, 3000, 1));
  m.SetType(0x30);
  EXPECT_FALSE(link_.Exchange(m, 0x31, 3000, 1));
  TraceClose();
  const std::string trace = marvek::testing::ReadFile(path);
  // The trace prints the awaited type in decimal, 53 being 0x35. The line found for 49 shows that
  // tracing was on, so the absence of this one means something.
  EXPECT_EQ(trace.find("NAK received instead of response 53"), std::string::npos);
  EXPECT_NE(trace.find("NAK received instead of response 49 (0x31)"), std::string::npos);
}

TEST_F(FunnelLinkTest, ReceiverPortExchangeWaitsTenSecondsLongerAndIgnoresNak) {
  Simulator().SetHandshake(CReceiverSimulator::Handshake::Nak);
  ClockDriver driver(clock_, 100);
  CCorvaneMessage m(&link_);
  m.SetType(0x30);
  const uint64_t before = clock_.MonotonicMs();
  EXPECT_FALSE(link_.Exchange(m, 0x31, 3000, 1));
  // 3000 ms asked for plus 10000 ms for this kind of port. It is a lower bound because the clock
  // moves in steps of 100 ms and may run on before the waiting thread wakes.
  EXPECT_GE(clock_.MonotonicMs() - before, 13000u);
}

TEST_F(PacketLinkTest, BreakWakeUp) {
  CReceiverSimulator& sim = Simulator();
  connection_->canBreak = true;
  ClockDriver driver(clock_, 50);
  CCorvaneMessage m(&link_);
  ASSERT_TRUE(link_.WakeWithBreak(m, nullptr));
  EXPECT_EQ(m.Type(), 0x6E);
  EXPECT_TRUE(link_.IsReaderRunning());

  // Cancelled while waiting for the answer: the link still runs a reader afterwards.
  sim.SetBreakAnswer(false);
  marvek::Event cancel(marvek::EventReset::Manual);
  // Replaces the simulator's own break handler and sets the event from inside the break, so the
  // cancel is already pending when the wait for an answer begins. A manual event stays set until
  // then.
  connection_->onBreak = [&cancel] { cancel.Set(); };
  EXPECT_FALSE(link_.WakeWithBreak(m, cancel.Handle()));
  EXPECT_TRUE(link_.IsReaderRunning());
  // The handler refers to the local event, so it must be gone before the event is.
  connection_->onBreak = nullptr;

  connection_->canBreak = false;
  EXPECT_FALSE(link_.WakeWithBreak(m, nullptr));
}

TEST_F(PacketLinkTest, TunnelSendsInChunksOfTwoHundred) {
  CReceiverSimulator& sim = Simulator();
  // The firmware must be recent enough for a tunnel: OpenTunnel refuses "00100", as a later test
  // shows.
  sim.SetIdentity("KVN640  ", "00210");
  ASSERT_TRUE(link_.Tunnel().OpenTunnel(3, 2));
  std::vector<uint8_t> payload(450);
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i);
  ASSERT_TRUE(link_.Tunnel().SendToTunnel(payload.data(), 450, -1, -1));
  std::vector<size_t> sizes;
  // Other 0x85 packets, such as the one that opens the tunnel, are told apart by the third data
  // byte. Four bytes precede the payload, so 450 bytes travel as data of 204, 204 and 54.
  for (const auto& p : sim.Received())
    if (p.type == 0x85 && p.data[2] == 4) sizes.push_back(p.data.size() - 4);
  EXPECT_EQ(sizes, (std::vector<size_t>{200, 200, 50}));
  EXPECT_TRUE(link_.Tunnel().SendToTunnel(payload.data(), 0, -1, -1));
  ASSERT_TRUE(link_.Tunnel().CloseTunnel(false));
  EXPECT_FALSE(link_.Tunnel().IsOpen());
}

TEST_F(PacketLinkTest, TunnelReadsWaitAndKeepWhatCannotBeDelivered) {
  CReceiverSimulator& sim = Simulator();
  sim.SetIdentity("KVN640  ", "00210");
  ASSERT_TRUE(link_.Tunnel().OpenTunnel(3, 2));
  ClockDriver driver(clock_, 100);
  uint8_t buffer[16];
  int got = -1;
  uint64_t before = clock_.MonotonicMs();
  // With nothing queued the read waits on the test clock, then fails and reports 0 bytes.
  EXPECT_FALSE(link_.Tunnel().ReadFromTunnel(buffer, 1, &got));
  EXPECT_GE(clock_.MonotonicMs() - before, 100u);
  EXPECT_EQ(got, 0);

  // Four leading bytes, then six of payload; the first two repeat the numbers given to OpenTunnel
  // in reverse order.
  sim.Stream(0x85, {2, 3, 4, 0, 'a', 'b', 'c', 'd', 'e', 'f'});
  ASSERT_TRUE(WaitUntil([&] { return link_.Tunnel().BytesWaiting() >= 6; }));
  ASSERT_EQ(link_.Tunnel().BytesWaiting(), 6);
  before = clock_.MonotonicMs();
  // Ten bytes are wanted and six are there: the read fails after its wait and leaves the six
  // queued, so the next read can still have them.
  EXPECT_FALSE(link_.Tunnel().ReadFromTunnel(buffer, 10, &got));
  EXPECT_GE(clock_.MonotonicMs() - before, 6000u);
  EXPECT_EQ(link_.Tunnel().BytesWaiting(), 6);
  ASSERT_TRUE(link_.Tunnel().ReadFromTunnel(buffer, 6, &got));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 6), "abcdef");
}

TEST(Tunnel, ClosedTunnelDropsData) {
  CRs232Device link;
  CRtkTunnel tunnel(&link);
  EXPECT_FALSE(tunnel.DeliverTunnelData(reinterpret_cast<const uint8_t*>("x"), 1));  // closed
}

TEST_F(PacketLinkTest, TunnelQueueCompactsOrFlushes) {
  Simulator().SetIdentity("KVN640  ", "00210");
  // Data is put into the queue directly from the test thread, as the reader would do it, so there
  // is nothing to wait for.
  CRtkTunnel& tunnel = link_.Tunnel();
  ASSERT_TRUE(tunnel.OpenTunnel(1, 2));
  std::vector<uint8_t> block(4000, 'x');
  ASSERT_TRUE(tunnel.DeliverTunnelData(block.data(), 4000));
  ASSERT_TRUE(tunnel.DeliverTunnelData(block.data(), 4000));
  uint8_t out[4000];
  int got = 0;
  ASSERT_TRUE(tunnel.ReadFromTunnel(out, 300, &got));
  // 7700 unread; 300 consumed bytes make room for 150 more by compaction.
  ASSERT_TRUE(tunnel.DeliverTunnelData(block.data(), 150));
  EXPECT_EQ(tunnel.BytesWaiting(), 7850);
  // 400 more: dropping the consumed bytes is not enough, so everything queued is flushed.
  ASSERT_TRUE(tunnel.DeliverTunnelData(block.data(), 400));
  EXPECT_EQ(tunnel.BytesWaiting(), 400);
  // Consumed bytes that would make room, but not enough of it: flushed instead of overrun.
  ASSERT_TRUE(tunnel.DeliverTunnelData(block.data(), 4000));
  // 400 + 4000 - 500 leaves 3900 unread; 3900 more makes 7800, and the last 450 would bring it to
  // 8250.
  ASSERT_TRUE(tunnel.ReadFromTunnel(out, 500, &got));
  ASSERT_TRUE(tunnel.DeliverTunnelData(block.data(), 3900));
  ASSERT_TRUE(tunnel.DeliverTunnelData(block.data(), 450));
  EXPECT_LE(tunnel.BytesWaiting(), CRtkTunnel::kQueueSize - 1);
}

// A global, because the hook is a plain function pointer and cannot capture. It keeps the pointer
// and not a copy of the text.
const char16_t* g_shownMessage = nullptr;
void RecordMessage(const char16_t* text) { g_shownMessage = text; }

TEST_F(PacketLinkTest, TunnelRefusedForOldFirmwareOrUnknownReceiver) {
  CReceiverSimulator& sim = Simulator();
  SetRtkMessageHook(&RecordMessage);
  sim.SetIdentity("KVN640  ", "00100");
  EXPECT_FALSE(link_.Tunnel().OpenTunnel(1, 2));
  ASSERT_NE(g_shownMessage, nullptr);
  EXPECT_EQ(CString(g_shownMessage),
            CString(u"You must have Version 1.01 or later of the receiver firmware to use this software."));
  SetRtkMessageHook(nullptr);

  // The firmware is now recent enough, so the unknown name is what causes the refusal.
  sim.SetIdentity("unknown ", "00210");
  EXPECT_FALSE(link_.Tunnel().OpenTunnel(1, 2));
  EXPECT_FALSE(link_.Tunnel().IsOpen());
  for (const auto& p : sim.Received()) EXPECT_NE(p.type, 0x85);  // no open packet was sent
}

// No driver runs, so the clock stands still and a slow machine cannot turn an exchange into a
// time-out.
TEST_F(PacketLinkTest, ReportsStreamedDuringManyExchangesAreNeitherLostNorMisrouted) {
  CReceiverSimulator& sim = Simulator();
  sim.SetReply(0x30, 0x31, {0xAB});
  std::atomic<bool> stop{false};
  std::atomic<int> streamed{0};
  std::thread streamer([&] {
    while (!stop) {
      const int n = streamed.load();
      // Each report carries its running number, high byte first, so a lost, doubled or reordered
      // one shows up as a mismatch at its index.
      sim.Stream(0x40, {static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)});
      ++streamed;
      std::this_thread::yield();
    }
  });
  int good = 0;
  for (int i = 0; i < 1000; ++i) {
    CCorvaneMessage m(&link_);
    m.SetType(0x30);
    if (link_.Exchange(m, 0x31, 3000, 1) && m.Type() == 0x31 && m.Data()[0] == 0xAB) ++good;
  }
  stop = true;
  streamer.join();
  EXPECT_EQ(good, 1000);
  // The streamer has been joined, so the count is final; the equality check after the wait also
  // catches reports too many.
  ASSERT_TRUE(WaitUntil([&] { return static_cast<int>(link_.Reports().size()) >= streamed; }));
  const auto reports = link_.Reports();
  ASSERT_EQ(static_cast<int>(reports.size()), streamed.load());
  for (size_t i = 0; i < reports.size(); ++i) {
    ASSERT_EQ(reports[i][1], 0x40);
    // Data starts behind status, type and length, at index 3. The number has 16 bits and starts
    // again at 0 after 65535.
    EXPECT_EQ((reports[i][3] << 8) | reports[i][4], static_cast<int>(i & 0xFFFF));
  }
}

}  // namespace
