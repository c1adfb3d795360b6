/*
 * Checks how a receiver is told where its corrections come from, and how corrections from other
 * links are forwarded to it. A stream on one of the receiver's own ports needs just a routing
 * command, whereas a network stream is opened, read in the background and passed on in pieces
 * through the library port. The receiver is a simulator that records the packets sent to it, and
 * the fixture adds a recorder for RTCM 2 bytes, which travel outside packets. Forwarding tests
 * start a clock driver first, then set the stream, have the receiver report a position and feed
 * the data, because corrections read before that report are dropped.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "libs/roverlink/ConnectionKinds.h"
#include "libs/roverlink/Corvane.h"
#include "libs/roverlink/Rtcm2Codec.h"
#include "libs/roverlink/StreamBuffer.h"
#include "libs/roverlink/tests/CorvaneFixture.h"
#include "libs/roverlink/tests/ForeignStreams.h"
#include "libs/roverlink/tests/GnssCaptures.h"
#include "libs/roverlink/tests/LoopbackServer.h"
#include "libs/roverlink/tests/QuiescentClock.h"
#include "platform/testing/TestSupport.h"

namespace {

using canned::Bytes;

// A correction connection of the given kind and format.
ZtRefPtr<CMemoryConnection> Corrections(int kind, int format, int port = 0) {
  ZtRefPtr<CMemoryConnection> c = new CMemoryConnection(kind);
  c->correctionsType = format;
  c->receiverPortNumber = port;
  return c;
}

// An RTCM 3 frame of `length` bytes in all (message type 4094, the rest zeros) with its CRC.
Bytes Rtcm3FrameOfLength(int length) {
  // Of the total, 3 bytes are header and 3 are CRC. A length of 254 gives a payload of 248, so the
  // header reads D3 00 F8. The length has to be at least 8, since the resize below would otherwise
  // cut off the two bytes of the message type.
  const int payload = length - 6;
  Bytes f = {0xD3, static_cast<uint8_t>(payload >> 8), static_cast<uint8_t>(payload & 0xFF), 0xFF, 0xE0};
  f.resize(static_cast<size_t>(payload) + 3, 0);
  // The CRC covers header and payload and is appended with its highest byte first, as RTCM 3
  // requires.
  const uint32_t crc = Crc24q(f.data(), static_cast<int>(f.size()));
  f.push_back(static_cast<uint8_t>(crc >> 16));
  f.push_back(static_cast<uint8_t>(crc >> 8));
  f.push_back(static_cast<uint8_t>(crc));
  return f;
}

using roverlink_test::ReadCapture;

using roverlink_test::ReadReference;

class CorrectionStreamTest : public CorvaneFixture {
 protected:
  void SetUp() override {
    CorvaneFixture::SetUp();
    Open("00340");
  }
  // Waits in real time (the clock is moved by a driver) until `done`.
  static bool WaitFor(const std::function<bool()>& done, int limitMs = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // The receiver streams a position report, which makes the position cache valid (the port must
  // be open: a use such as the forwarding's).
  void ReceiverReports() {
    simulator_->Stream(0x40, {2, 0, 0, 1, 9, 0, 0, 0, 1, 0, 0, 7, 1, 5});
    // A failed ASSERT here leaves this helper but not the test that called it. The cache lock is
    // taken anew for each poll and released in between, so the thread that fills the cache can get
    // in.
    ASSERT_TRUE(WaitFor([&] {
      marvek::CriticalSectionLock guard(receiver_->Caches().lock);
      return receiver_->Caches().position.valid != 0;
    }));
  }
  // The 0x99 packets sent since the last open.
  std::vector<Bytes> Forwarded() { return Sent(0x99); }
  // Keeps what the driver writes to the receiver outside packets: the RTCM 2 it forwards.
  void RecordRawWrites() {
    // Wraps the current handler and still calls it, so the simulator goes on answering. The hook
    // belongs to the connection that is open at this moment, and a second call would record each
    // write twice.
    auto answer = connection_->onWrite;
    connection_->onWrite = [this, answer](const uint8_t* bytes, int length) {
      // RTCM 2 bytes carry 6 data bits under the fixed top bits 01, so they lie between 0x40 and
      // 0x7F. The first byte decides for the whole write.
      if (length > 0 && bytes[0] >= 0x40 && bytes[0] <= 0x7F) {
        // Writes may come from the forwarding thread while the test thread decodes. The lock
        // covers the append alone and is released before the simulator answers.
        std::lock_guard<std::mutex> g(rawLock_);
        raw_.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
      }
      answer(bytes, length);
    };
  }
  // The RTCM 2 messages written so far, as the receiver decodes them.
  std::vector<Rtcm2DecoderState> RawMessages() {
    std::lock_guard<std::mutex> g(rawLock_);
    Rtcm2DecoderState s;
    // Each call decodes everything recorded so far from a fresh state, so the result grows from
    // call to call and earlier messages keep their index. Tests rely on that when they remember a
    // count and look behind it.
    ResetRtcm2Decoder(s, -1);
    std::vector<Rtcm2DecoderState> out;
    for (char c : raw_) {
      const int e = FeedRtcm2Byte(s, true, static_cast<uint8_t>(c));
      // Messages reported as coming from another station count as well, since these tests care
      // about what was written and not about which station is selected. The state is copied at
      // once, because the next byte goes into the same decoder.
      if (e == kRtcm2Complete || e == kRtcm2OtherStation) out.push_back(s);
    }
    return out;
  }

  std::mutex rawLock_;
  std::string raw_;
};

// ---- routing and the base's stream -----------------------------------------------------------------

TEST_F(CorrectionStreamTest, AReceiverPortStreamRoutesThatPortsInputByFormat) {
  struct Case {
    int format;
    uint8_t protocol;
  } const cases[] = {{kRtkCmr, 23}, {kRtkCmrPlus, 23}, {kRtkPellum, 23}, {kRtkRtcm21, 5}, {kRtkRtcm30, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    // Opening again starts each case with an empty record of sent packets, so the last command
    // seen belongs to this case.
    Open("00340");
    auto port = Corrections(kRtkReceiverPort, c.format, 3);
    ASSERT_TRUE(receiver_->SetRoverIncomingCorrectionStream(port.Get()));
    EXPECT_EQ(receiver_->GetRoverIncomingCorrectionStream(), port.Get());
    EXPECT_FALSE(receiver_->IsForwarding());
    const auto commands = Sent(0x49);
    ASSERT_FALSE(commands.empty());
    // Every port's inputs go off before the chosen port is switched on.
    EXPECT_GT(commands.size(), 1u);
    EXPECT_EQ(commands.back(), (Bytes{3, 1, c.protocol, 0, 0, 0}));
    // The receiver reads this port by itself, so the library routes it but never opens the
    // connection.
    EXPECT_EQ(port->deviceOpens, 0);

    // The same connection again changes nothing.
    const size_t sent = Sent().size();
    EXPECT_TRUE(receiver_->SetRoverIncomingCorrectionStream(port.Get()));
    EXPECT_EQ(Sent().size(), sent);
    EXPECT_TRUE(receiver_->SetRoverIncomingCorrectionStream(nullptr));
    EXPECT_EQ(receiver_->GetRoverIncomingCorrectionStream(), nullptr);
  }
}

TEST_F(CorrectionStreamTest, AStreamOfUnknownFormatIsRefused) {
  auto port = Corrections(kRtkReceiverPort, kRtkUnknownCorrections, 3);
  EXPECT_FALSE(receiver_->SetRoverIncomingCorrectionStream(port.Get()));
  EXPECT_EQ(receiver_->GetRoverIncomingCorrectionStream(), nullptr);
  // The format is checked before any command goes out, so a refused stream leaves the receiver's
  // port settings untouched.
  EXPECT_TRUE(Sent().empty());
}

TEST_F(CorrectionStreamTest, TheBasesOutgoingStreamOnAReceiverPort) {
  struct Case {
    int kind, format;
    bool answer;
    Bytes command;  // empty: nothing sent
  } const cases[] = {
      {kRtkReceiverPort, kRtkCmr, true, {2, 1, 22, 0, 1, 0}},
      {kRtkReceiverPort, kRtkCmrPlus, true, {2, 1, 22, 0, 1, 0}},
      {kRtkReceiverPort, kRtkPellum, true, {2, 1, 22, 0, 1, 0, 1}},
      {kRtkReceiverPort, kRtkRtcm20, true, {2, 1, 8, 0, 1, 0}},
      {kRtkReceiverPort, kRtkRtcm23, true, {2, 1, 8, 0, 1, 0}},
      {kRtkReceiverPort, kRtkRtcm30, false, {}},
      {kRtkReceiverPort, kRtkUnknownCorrections, false, {}},
      {kRtkTcpIp, kRtkCmrPlus, false, {}},
      {kRtkCom, kRtkRtcm21, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.format);
    Open("00340");
    // The connection's own format is left unknown on purpose: the format passed to the call
    // decides. Its port number 2 returns as the first byte of the command.
    auto port = Corrections(c.kind, kRtkUnknownCorrections, 2);
    EXPECT_EQ(receiver_->SetBaseOutgoingCorrectionStream(port.Get(), c.format), c.answer);
    if (c.command.empty()) {
      // A refusal, whether for the format or for the kind of connection, must come before anything
      // is sent.
      EXPECT_TRUE(Sent().empty());
    } else {
      ASSERT_EQ(Sent(0x49).size(), 1u);
      EXPECT_EQ(Sent(0x49)[0], c.command);
    }
  }
}

TEST_F(CorrectionStreamTest, ForwardingThatCannotStartLeavesNothingOpen) {
  auto stream = Corrections(kRtkTcpIp, kRtkRtcm30);
  // The first of two failures: the stream itself does not open, so the receiver must not keep the
  // use that forwarding would have held.
  stream->failOpen = true;
  EXPECT_FALSE(receiver_->SetRoverIncomingCorrectionStream(stream.Get()));
  EXPECT_FALSE(receiver_->IsForwarding());
  EXPECT_EQ(receiver_->UseCount(), 0);

  // The receiver refuses the routing of the library port: the stream is closed again.
  stream = Corrections(kRtkTcpIp, kRtkRtcm30);
  // The second failure comes later, after the stream has been opened. It must be undone in full:
  // one device open, one close, and no use left.
  simulator_->SetHandshake(CReceiverSimulator::Handshake::Nak);
  EXPECT_FALSE(receiver_->SetRoverIncomingCorrectionStream(stream.Get()));
  EXPECT_FALSE(receiver_->IsForwarding());
  EXPECT_EQ(stream->deviceOpens, 1);
  EXPECT_EQ(stream->deviceCloses, 1);
  EXPECT_EQ(receiver_->UseCount(), 0);
}

// ---- forwarding ------------------------------------------------------------------------------------

TEST_F(CorrectionStreamTest, Rtcm3FromALoopbackCasterArrivesInOrderUpTo253Bytes) {
  MARVEK_REQUIRE_TESTDATA();
  QuiescentClockDriver driver(clock_, 50, 2);
  LoopbackServer caster;
  // The server has to listen before the stream is set, because setting it makes the connection.
  // The connect completes from the listen queue, so accepting afterwards is early enough.
  ASSERT_TRUE(caster.Listen());
  ZtRefPtr<CRtkTcpIpConnection> stream = new CRtkTcpIpConnection(CString(u"127.0.0.1"), caster.Port());
  stream->correctionsType = kRtkRtcm30;
  ASSERT_TRUE(receiver_->SetRoverIncomingCorrectionStream(stream.Get()));
  EXPECT_TRUE(receiver_->IsForwarding());
  EXPECT_EQ(receiver_->UseCount(), 1);  // the forwarding's
  const auto routing = Sent(0x49);
  ASSERT_FALSE(routing.empty());
  EXPECT_EQ(routing.back(), (Bytes{2, 1, 5, 0, 0, 0}));  // the library port listens to RTCM
  ASSERT_TRUE(caster.Accept());
  // Must come before the feed: frames read while the position cache is still invalid are dropped
  // and would be missing from the comparison.
  ReceiverReports();

  const Bytes tooLong = Rtcm3FrameOfLength(254);
  const Bytes longest = Rtcm3FrameOfLength(253);
  std::string feed = ReadCapture("rtcm3.2.log");
  // The frame that is too long goes ahead of the longest allowed one. When the latter arrives, the
  // former has already been passed over and is not merely late.
  feed.append(tooLong.begin(), tooLong.end());
  feed.append(longest.begin(), longest.end());
  caster.Send(feed);

  std::vector<std::pair<int, int>> expected;  // message type and frame length
  int longer = 0;
  for (const auto& j : ReadReference("rtcm3.2.log")) {
    // The reference gives the payload length, so 6 is added for header and CRC. With the two bytes
    // put in front, a frame of 253 makes 255 bytes of packet data, the most that one byte can
    // count.
    const int frame = j["length"].get<int>() + 6;
    if (frame <= 253) expected.emplace_back(j["type"].get<int>(), frame);
    else ++longer;
  }
  EXPECT_EQ(longer, 47);
  expected.emplace_back(4094, 253);

  ASSERT_TRUE(WaitFor([&] { return Forwarded().size() >= expected.size(); }));
  std::vector<std::pair<int, int>> arrived;
  for (const Bytes& d : Forwarded()) {
    // At least 8 bytes means a frame of at least 6, which keeps the CRC and type bytes read below
    // within the packet.
    ASSERT_GE(d.size(), 8u);
    EXPECT_EQ(d[0], 6);
    EXPECT_EQ(d[1], 3);
    const uint8_t* frame = d.data() + 2;
    const int length = static_cast<int>(d.size()) - 2;
    const uint32_t crc = (uint32_t{frame[length - 3]} << 16) | (uint32_t{frame[length - 2]} << 8) | frame[length - 1];
    EXPECT_EQ(Crc24q(frame, length - 3), crc);
    // The message type is the first 12 bits of the payload: FF and E0 give 0xFFE, which is 4094.
    arrived.emplace_back((frame[3] << 4) | (frame[4] >> 4), length);
  }
  EXPECT_EQ(arrived, expected);
  const Bytes last = Forwarded().back();
  EXPECT_EQ(Bytes(last.begin() + 2, last.end()), longest);

  ASSERT_TRUE(receiver_->SetRoverIncomingCorrectionStream(nullptr));
  EXPECT_FALSE(receiver_->IsForwarding());
  EXPECT_EQ(receiver_->UseCount(), 0);
}

TEST_F(CorrectionStreamTest, Rtcm2MessagesArriveEncodedAgain) {
  MARVEK_REQUIRE_TESTDATA();
  // Comes before the stream is set, so no forwarded byte can slip past the recorder.
  RecordRawWrites();
  QuiescentClockDriver driver(clock_, 50, 2);
  auto stream = Corrections(kRtkTcpIp, kRtkRtcm21);
  ASSERT_TRUE(receiver_->SetRoverIncomingCorrectionStream(stream.Get()));
  EXPECT_EQ(Sent(0x49).back(), (Bytes{2, 1, 5, 0, 0, 0}));
  ReceiverReports();
  stream->Feed(ReadCapture("naujoks-rtcm2.log"));

  const auto expected = ReadReference("naujoks-rtcm2.log");
  ASSERT_EQ(expected.size(), 85u);
  auto matches = [](const Rtcm2DecoderState& s, const nlohmann::json& j) {
    return roverlink_test::MatchesReference(
        {s.messageType, s.stationNumber, s.zCount, s.sequenceNumber, s.wordCount, s.stationHealth}, j);
  };
  // The messages of the reference come last; any before them are partial captures' leftovers.
  ASSERT_TRUE(WaitFor([&] {
    const auto ours = RawMessages();
    return !ours.empty() && matches(ours.back(), expected.back());
  }));
  const auto ours = RawMessages();
  ASSERT_GE(ours.size(), expected.size());
  // Lines the two lists up at their ends. If 87 messages were decoded against 85 in the reference,
  // the comparison would start at index 2.
  const size_t first = ours.size() - expected.size();
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(matches(ours[first + i], expected[i])) << i;
}

// Kilobytes of anything else on the link ahead of the corrections neither fill the stream buffer
// nor hide the messages behind them.
TEST_F(CorrectionStreamTest, Rtcm2MessagesAfterKilobytesOfOtherDataAreAllForwarded) {
  using namespace roverlink_test;
  RecordRawWrites();
  QuiescentClockDriver driver(clock_, 50, 2);
  const Rtcm2Sample sample = MakeRtcm2Sample(12);
  for (const ForeignCase& c : kForeignCases) {
    SCOPED_TRACE(c.name);
    auto stream = Corrections(kRtkTcpIp, kRtkRtcm21);
    ASSERT_TRUE(receiver_->SetRoverIncomingCorrectionStream(stream.Get()));
    ReceiverReports();
    // The receiver stays open across the cases and the recorder keeps growing, so each case looks
    // only at messages beyond this count.
    const size_t before = RawMessages().size();
    Bytes bytes = ForeignBytes(c.kind, 8192);
    bytes.insert(bytes.end(), sample.stream.begin(), sample.stream.end());
    stream->Feed(bytes);
    ASSERT_TRUE(WaitFor([&] { return RawMessages().size() >= before + sample.messages.size(); }));
    const auto messages = RawMessages();
    // The wait ends at the expected number or above it; this check then rules out extra messages
    // made up from the foreign bytes.
    ASSERT_EQ(messages.size(), before + sample.messages.size());
    for (size_t i = 0; i < sample.messages.size(); ++i)
      EXPECT_TRUE(DecodedAs(messages[before + i], sample.messages[i])) << i;
    ASSERT_TRUE(receiver_->SetRoverIncomingCorrectionStream(nullptr));
  }
}

TEST_F(CorrectionStreamTest, CmrPacketsAreSentOnAsTheyCame) {
  QuiescentClockDriver driver(clock_, 50, 2);
  auto stream = Corrections(kRtkTcpIp, kRtkCmrPlus);
  ASSERT_TRUE(receiver_->SetRoverIncomingCorrectionStream(stream.Get()));
  EXPECT_EQ(Sent(0x49).back(), (Bytes{2, 1, 23, 0, 0, 0}));
  ReceiverReports();
  const Bytes first = {1, 2, 3, 4, 5};
  const Bytes second(200, 0x5A);
  auto packets = CReceiverSimulator::Frame(0x93, first, 0x20);
  const auto more = CReceiverSimulator::Frame(0x94, second);
  packets.insert(packets.begin(), {0x11, 0x22});  // noise before a packet is skipped
  packets.insert(packets.end(), more.begin(), more.end());
  stream->Feed(packets);
  // The 0x94 packet was fed last, so once it arrives the 0x93 packet before it must have arrived
  // too.
  ASSERT_TRUE(WaitFor([&] { return !Sent(0x94).empty(); }));
  ASSERT_EQ(Sent(0x93).size(), 1u);
  EXPECT_EQ(Sent(0x93)[0], first);
  EXPECT_EQ(Sent(0x94)[0], second);
}

TEST_F(CorrectionStreamTest, CorrectionsReadWhileTheReceiverIsSilentAreDropped) {
  QuiescentClockDriver driver(clock_, 50, 2);
  auto stream = Corrections(kRtkTcpIp, kRtkRtcm30);
  ASSERT_TRUE(receiver_->SetRoverIncomingCorrectionStream(stream.Get()));
  const Bytes stale = Rtcm3FrameOfLength(40);
  stream->Feed(stale);
  // Makes sure the stale frame has really been read while no position was known. Were it still
  // waiting in the stream, the report below would let it through.
  ASSERT_TRUE(WaitFor([&] { return stream->GetBytesWaiting() == 0; }));
  // One more read period passes with nothing to read.
  const DWORD now = GetTickCount();
  ASSERT_TRUE(WaitFor([&] { return GetTickCount() - now >= 200; }));

  ReceiverReports();
  const Bytes fresh = Rtcm3FrameOfLength(30);
  stream->Feed(fresh);
  ASSERT_TRUE(WaitFor([&] { return !Forwarded().empty(); }));
  const DWORD after = GetTickCount();
  // Leaves another 500 ms for a late stale frame to show up. The two frames differ in length, 40
  // against 30 bytes, so they cannot be confused. The unsigned subtraction stays right even if the
  // tick count wraps.
  ASSERT_TRUE(WaitFor([&] { return GetTickCount() - after >= 500; }));
  const auto forwarded = Forwarded();
  ASSERT_EQ(forwarded.size(), 1u);
  EXPECT_EQ(Bytes(forwarded[0].begin() + 2, forwarded[0].end()), fresh);
}

TEST_F(CorrectionStreamTest, TheRoverPositionGoesToTheStreamEvery10Seconds) {
  QuiescentClockDriver driver(clock_, 50, 2);
  auto stream = Corrections(kRtkTcpIp, kRtkRtcm30);
  auto count = [&] {
    const std::string w = stream->Written();
    int n = 0;
    for (size_t at = w.find("GGA,"); at != std::string::npos; at = w.find("GGA,", at + 1)) ++n;
    return n;
  };
  // Taken before the stream is set, so the measured time can be longer than the forwarding's own
  // but never shorter, and the lower bounds hold.
  const DWORD start = GetTickCount();
  ASSERT_TRUE(receiver_->SetRoverIncomingCorrectionStream(stream.Get()));
  ReceiverReports();
  ASSERT_TRUE(WaitFor([&] { return count() >= 1; }));
  EXPECT_GE(GetTickCount() - start, 10000u);
  ASSERT_TRUE(WaitFor([&] { return count() >= 3; }));
  const DWORD elapsed = GetTickCount() - start;
  EXPECT_GE(elapsed, 30000u);
  // Three sentences in no less than 30 seconds, at about 10, 20 and 30, with none sent right at
  // the start.
  EXPECT_EQ(count(), 3);
  EXPECT_EQ(stream->Written().rfind("$GPGGA,", 0), 0u);
}

TEST_F(CorrectionStreamTest, ReplacingAForwardedStreamStopsItsForwardingFirst) {
  QuiescentClockDriver driver(clock_, 50, 2);
  auto first = Corrections(kRtkTcpIp, kRtkRtcm30);
  ASSERT_TRUE(receiver_->SetRoverIncomingCorrectionStream(first.Get()));
  auto second = Corrections(kRtkReceiverPort, kRtkCmrPlus, 3);
  ASSERT_TRUE(receiver_->SetRoverIncomingCorrectionStream(second.Get()));
  EXPECT_FALSE(receiver_->IsForwarding());
  EXPECT_EQ(first->deviceCloses, 1);
  // The second stream sits on a receiver port and needs no forwarding. The count therefore falls
  // to 0 once the first stream's forwarding has ended and given up its use.
  EXPECT_EQ(receiver_->UseCount(), 0);
  EXPECT_EQ(Sent(0x49).back(), (Bytes{3, 1, 23, 0, 0, 0}));
}

}  // namespace
