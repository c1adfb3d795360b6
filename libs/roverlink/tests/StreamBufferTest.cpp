/*
 * Feeds hand-built and captured byte streams into CStreamBuffer and checks which packets, RTCM 3
 * frames and RTCM 2 messages come out and how many bytes stay behind. The helpers at the top
 * encode valid input, which the tests damage, split or prefix before it goes through AppendBytes
 * and one of the Next calls. A false result from a Next call can mean that more bytes are needed
 * or that a bad candidate was dropped, so several tests call again or watch Length(). The
 * BaseNotice tests leave the buffer aside and read notices from a finished packet and from a
 * decoded message.
 */
#include "libs/roverlink/StreamBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "libs/roverlink/Rtcm2Codec.h"
#include "libs/roverlink/tests/ForeignStreams.h"
#include "libs/roverlink/tests/GnssCaptures.h"
#include "platform/testing/TestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

bool Append(CStreamBuffer& b, const Bytes& bytes) {
  return b.AppendBytes(bytes.data(), static_cast<int>(bytes.size()));
}

// Layout: 02, status, type, length, data, checksum, 03. The checksum is the low byte of the sum of
// everything between the 02 and itself, so type 0x93 with no data gives 0x93. The length is a
// single byte, so `data` may hold at most 255 bytes.
Bytes Packet(uint8_t type, const Bytes& data, uint8_t status = 0) {
  Bytes p = {0x02, status, type, static_cast<uint8_t>(data.size())};
  p.insert(p.end(), data.begin(), data.end());
  uint32_t sum = status + type + static_cast<uint32_t>(data.size());
  for (uint8_t b : data) sum += b;
  p.push_back(static_cast<uint8_t>(sum));
  p.push_back(0x03);
  return p;
}

// The CRC covers the preamble and both length bytes as well as the payload, so it is computed
// before its own three bytes are added, high byte first. A frame is therefore 6 bytes longer than
// its payload.
Bytes Rtcm3Frame(const Bytes& payload) {
  Bytes f = {0xD3, static_cast<uint8_t>(payload.size() >> 8), static_cast<uint8_t>(payload.size())};
  f.insert(f.end(), payload.begin(), payload.end());
  const uint32_t crc = Crc24q(f.data(), static_cast<int>(f.size()));
  f.push_back(static_cast<uint8_t>(crc >> 16));
  f.push_back(static_cast<uint8_t>(crc >> 8));
  f.push_back(static_cast<uint8_t>(crc));
  return f;
}

// `lastWord` goes in and comes out because the parity of an RTCM 2 word depends on the last bits
// of the word before it. Messages that follow each other in one stream must share the variable and
// be encoded in sending order.
Bytes Rtcm2(int type, int station, const std::vector<uint32_t>& data, uint32_t& lastWord) {
  Rtcm2Message m;
  m.messageType = type;
  m.stationNumber = station;
  m.wordCount = static_cast<int>(data.size());
  // A 30-bit word carries 24 data bits above 6 parity bits; the shift leaves the low 6 bits free
  // for the parity.
  for (size_t i = 0; i < data.size(); ++i) m.dataWords[i] = data[i] << 6;
  m.lastWord = lastWord;
  // Room for 33 words, two of header and up to 31 of data, at 5 bytes each, plus one byte. The
  // resize then cuts the buffer to the length the encoder returned.
  Bytes out(5 * 33 + 1);
  out.resize(static_cast<size_t>(EncodeRtcm2Message(m, out.data())));
  lastWord = m.lastWord;
  return out;
}

}  // namespace

TEST(StreamBuffer, FindsPacketAfterLeadingJunk) {
  CStreamBuffer b;
  ASSERT_TRUE(Append(b, {0x01, 0x02, 0x00, 0x93, 0x00, 0x93, 0x03}));
  uint8_t out[300];
  int length = 0;
  ASSERT_TRUE(b.NextPacket(out, length));
  EXPECT_EQ(Bytes(out, out + length), (Bytes{0x02, 0x00, 0x93, 0x00, 0x93, 0x03}));
  EXPECT_EQ(b.Length(), 0);
}

TEST(StreamBuffer, DamagedPacketLosesItsStxAndTheNextCallFindsTheGoodOne) {
  CStreamBuffer b;
  Bytes bad = Packet(0x40, {0x11, 0x22, 0x33});
  bad[bad.size() - 2] ^= 0xFF;  // checksum
  const Bytes good = Packet(0x41, {9});
  Bytes stream = bad;
  stream.insert(stream.end(), good.begin(), good.end());
  ASSERT_TRUE(Append(b, stream));
  int length = 0;
  // This call has to use up at least the STX of the bad packet. If it left the buffer unchanged,
  // the next call would stop at the same place and never reach the good one.
  EXPECT_FALSE(b.NextPacket(nullptr, length));
  uint8_t out[300];
  ASSERT_TRUE(b.NextPacket(out, length));
  EXPECT_EQ(Bytes(out, out + length), good);
}

TEST(StreamBuffer, IncompletePacketIsKeptFromItsStx) {
  CStreamBuffer b;
  const Bytes p = Packet(0x55, {1, 2, 3, 4});
  ASSERT_TRUE(Append(b, {0x77, 0x78}));
  ASSERT_TRUE(Append(b, Bytes(p.begin(), p.begin() + 6)));
  int length = 0;
  EXPECT_FALSE(b.NextPacket(nullptr, length));
  // The two junk bytes are gone and 6 of the packet's 10 bytes remain, so the next append
  // completes it.
  EXPECT_EQ(b.Length(), 6);
  ASSERT_TRUE(Append(b, Bytes(p.begin() + 6, p.end())));
  EXPECT_TRUE(b.NextPacket(nullptr, length));
  EXPECT_EQ(length, static_cast<int>(p.size()));
}

TEST(StreamBuffer, FullBufferRefusesBytesUntilSomethingIsConsumed) {
  CStreamBuffer b;
  // 250 data bytes plus 6 of framing make a packet of 256 bytes.
  const Bytes p = Packet(0x10, Bytes(250, 0x20));
  int appended = 0;
  while (Append(b, p)) appended += static_cast<int>(p.size());
  // A refusal is right only when less than one whole packet of room is left.
  EXPECT_GT(appended, CStreamBuffer::kCapacity - static_cast<int>(p.size()));
  const uint8_t one = 0x00;
  ASSERT_TRUE(b.AppendBytes(&one, 0));  // a count of 0 always succeeds
  int length = 0;
  ASSERT_TRUE(b.NextPacket(nullptr, length));
  EXPECT_TRUE(Append(b, p));
}

TEST(StreamBuffer, Rtcm3FrameSplitOverTwoAppends) {
  CStreamBuffer b;
  const Bytes frame = Rtcm3Frame(Bytes(40, 0x3E));
  ASSERT_TRUE(Append(b, {0x00, 0x11}));
  ASSERT_TRUE(Append(b, Bytes(frame.begin(), frame.begin() + 20)));
  int length = 0;
  // False here means "not yet": 20 of the frame's 46 bytes have arrived, and they must survive the
  // call.
  EXPECT_FALSE(b.NextRtcm3Frame(nullptr, length));
  EXPECT_EQ(b.Length(), 20);  // kept from the preamble
  ASSERT_TRUE(Append(b, Bytes(frame.begin() + 20, frame.end())));
  // An RTCM 3 payload has at most 1023 bytes, so a frame never needs more than 1029.
  uint8_t out[1100];
  ASSERT_TRUE(b.NextRtcm3Frame(out, length));
  EXPECT_EQ(Bytes(out, out + length), frame);
}

TEST(StreamBuffer, Rtcm3CorruptedCrcIsSkipped) {
  CStreamBuffer b;
  Bytes bad = Rtcm3Frame(Bytes(10, 0x01));
  bad.back() ^= 0x5A;
  const Bytes good = Rtcm3Frame(Bytes(12, 0x02));
  ASSERT_TRUE(Append(b, bad));
  ASSERT_TRUE(Append(b, good));
  int length = 0;
  int found = 0;
  // A failed call may use up only part of the bad frame, so the call is repeated until the buffer
  // is empty. The limit of 40 ends the test if a call stops making progress. `length` is that of
  // the last call, which is the one that found the good frame.
  for (int i = 0; i < 40 && b.Length() > 0; ++i) found += b.NextRtcm3Frame(nullptr, length) ? 1 : 0;
  EXPECT_EQ(found, 1);
  EXPECT_EQ(length, static_cast<int>(good.size()));
}

TEST(StreamBuffer, Rtcm3CapturesGiveExactlyTheReferenceFrames) {
  MARVEK_REQUIRE_TESTDATA();
  for (const char* name : {"rtcm3.log", "rtcm3.2.log"}) {
    SCOPED_TRACE(name);
    const auto dir = marvek::testing::TestDataDir() / "gnss";
    const std::string capture = marvek::testing::ReadFile(dir / name);
    std::vector<std::pair<int, int>> expected;
    for (const auto& j : roverlink_test::ReadReference(name))
      expected.emplace_back(j["type"].get<int>(), j["length"].get<int>());
    CStreamBuffer b;
    std::vector<std::pair<int, int>> ours;
    size_t pos = 0;
    uint8_t frame[1100];
    int length = 0;
    while (pos < capture.size() || b.Length() > 0) {
      const int chunk = static_cast<int>(std::min<size_t>(700, capture.size() - pos));
      // `pos` moves on only when the append was accepted. A refused chunk is offered again after
      // the inner loop has made room.
      if (chunk > 0 && b.AppendBytes(reinterpret_cast<const uint8_t*>(capture.data() + pos), chunk)) pos += chunk;
      for (;;) {
        // The buffer is drained only when a call finds no frame and also leaves the length
        // unchanged; a false result with a shorter buffer means that bytes were dropped and a
        // frame may still follow. The type is the first 12 bits of the payload: bytes 3E D0 give
        // 0x3E0 + 0xD = 1005.
        const int before = b.Length();
        if (b.NextRtcm3Frame(frame, length))
          ours.emplace_back((frame[3] << 4) | (frame[4] >> 4), length - 6);
        else if (b.Length() == before)
          break;
      }
      // An incomplete frame at the end of the capture would keep Length() above 0 for ever, so the
      // end of the input ends the loop too.
      if (pos >= capture.size()) break;
    }
    EXPECT_EQ(ours, expected);
  }
}

TEST(StreamBuffer, Rtcm2ScannerSkipsOtherStationsWithAFilter) {
  uint32_t last = 0;
  Bytes stream = Rtcm2(1, 20, {1, 2}, last);
  // Encoded with the `last` left by the first message, so that the parity runs on across the join.
  const Bytes wanted = Rtcm2(3, 21, {7, 8, 9}, last);
  stream.insert(stream.end(), wanted.begin(), wanted.end());
  CStreamBuffer b;
  b.stationFilter = 21;
  ASSERT_TRUE(Append(b, stream));
  Rtcm2DecoderState decoder;
  uint8_t out[200];
  int length = 0;
  // One call must pass over the whole message of station 20 and return the one behind it.
  ASSERT_TRUE(b.NextRtcm2Message(out, length, decoder));
  EXPECT_EQ(decoder.stationNumber, 21);
  EXPECT_EQ(decoder.messageType, 3);
  EXPECT_EQ(Bytes(out, out + length), wanted);
  EXPECT_EQ(b.Length(), 0);
}

TEST(StreamBuffer, Rtcm2MessageCutOffIsKeptForTheNextCall) {
  uint32_t last = 0;
  const Bytes m = Rtcm2(1, 5, {1, 2, 3}, last);
  CStreamBuffer b;
  ASSERT_TRUE(Append(b, Bytes(m.begin(), m.begin() + 12)));
  Rtcm2DecoderState decoder;
  int length = 0;
  EXPECT_FALSE(b.NextRtcm2Message(nullptr, length, decoder));
  // Nothing of the unfinished message may be used up, because the next call has to return it from
  // its first byte.
  EXPECT_EQ(b.Length(), 12);
  ASSERT_TRUE(Append(b, Bytes(m.begin() + 12, m.end())));
  EXPECT_TRUE(b.NextRtcm2Message(nullptr, length, decoder));
  EXPECT_EQ(length, static_cast<int>(m.size()));
}

// Kilobytes of anything else on the link, then RTCM 2: read as the forwarding reads (at most the
// free space), in reads of several sizes. The other data never fills the buffer, and every
// message is found whole, from its first byte to its last.
TEST(StreamBuffer, Rtcm2MessagesAfterKilobytesOfOtherDataAreAllFound) {
  using namespace roverlink_test;
  const Rtcm2Sample sample = MakeRtcm2Sample(12);
  for (const ForeignCase& c : kForeignCases) {
    const Bytes foreign = ForeignBytes(c.kind, 8192);
    for (const int read : {1, 97, CStreamBuffer::kCapacity}) {
      SCOPED_TRACE(std::string(c.name) + ", reads of " + std::to_string(read));
      CStreamBuffer b;
      std::vector<Bytes> frames;
      std::vector<Rtcm2DecoderState> messages;
      // The decoder lives for one feed and is filled again by each message, so a copy is stored
      // every time. Each read is followed by taking out every message that is ready, which is what
      // frees space for the next read.
      auto feed = [&](const Bytes& stream) {
        uint8_t frame[CStreamBuffer::kCapacity];
        Rtcm2DecoderState decoder;
        for (size_t pos = 0; pos < stream.size();) {
          // The smallest of the read size, the free space and the rest of the stream. A count of 0
          // can only mean a full buffer, since the loop ends with the stream.
          const int count = std::min({read, CStreamBuffer::kCapacity - b.Length(), static_cast<int>(stream.size() - pos)});
          ASSERT_GT(count, 0) << "the buffer stayed full at byte " << pos;
          ASSERT_TRUE(b.AppendBytes(stream.data() + pos, count));
          pos += static_cast<size_t>(count);
          int length = 0;
          while (b.NextRtcm2Message(frame, length, decoder)) {
            frames.emplace_back(frame, frame + length);
            messages.push_back(decoder);
          }
        }
      };
      feed(foreign);
      EXPECT_LT(b.Length(), 100) << "kept of the other data";
      feed(sample.stream);
      // Equal counts also show that nothing in the foreign bytes was taken for a message.
      ASSERT_EQ(messages.size(), sample.messages.size());
      for (size_t i = 0; i < messages.size(); ++i) {
        EXPECT_TRUE(DecodedAs(messages[i], sample.messages[i])) << i;
        EXPECT_EQ(frames[i], sample.encoded[i]) << i;
      }
      EXPECT_EQ(b.Length(), 0);
    }
  }
}

// The public RTCM 2 capture, cut into appends of any size, gives the messages of its reference
// decoding (after the leftovers of a partial capture at its start).
TEST(StreamBuffer, Rtcm2CaptureGivesTheReferenceMessagesHoweverItIsCut) {
  MARVEK_REQUIRE_TESTDATA();
  const std::string capture = roverlink_test::ReadCapture("naujoks-rtcm2.log");
  const std::vector<nlohmann::json> expected = roverlink_test::ReadReference("naujoks-rtcm2.log");
  ASSERT_EQ(expected.size(), 85u);
  for (const int read : {1, 5, 333, CStreamBuffer::kCapacity}) {
    SCOPED_TRACE(read);
    CStreamBuffer b;
    std::vector<Rtcm2DecoderState> messages;
    Rtcm2DecoderState decoder;
    for (size_t pos = 0; pos < capture.size();) {
      const int count = std::min({read, CStreamBuffer::kCapacity - b.Length(), static_cast<int>(capture.size() - pos)});
      ASSERT_TRUE(b.AppendBytes(reinterpret_cast<const uint8_t*>(capture.data() + pos), count));
      pos += static_cast<size_t>(count);
      int length = 0;
      while (b.NextRtcm2Message(nullptr, length, decoder)) messages.push_back(decoder);
    }
    ASSERT_GE(messages.size(), expected.size());
    // Only the last 85 messages are compared. If 87 were decoded, `first` is 2 and the two from
    // the partial start are passed over.
    const size_t first = messages.size() - expected.size();
    for (size_t i = 0; i < expected.size(); ++i) {
      const Rtcm2DecoderState& d = messages[first + i];
      EXPECT_TRUE(roverlink_test::MatchesReference(
          {d.messageType, d.stationNumber, d.zCount, d.sequenceNumber, d.wordCount, d.stationHealth}, expected[i]))
          << i;
    }
  }
}

TEST(BaseNotice, FromReceiverPackets) {
  struct Case { Bytes data; bool found; int length; };
  // The copy starts at the first data byte and may run on over the checksum and the 03. The packet
  // for {5, 1, 2, 3} is 10 bytes long with 6 of them from that point, and the one for {5} is 7
  // bytes long with 3.
  const Case cases[] = {
      {{5, 1, 2, 3}, true, 6},         // N = 4: 10 - N bytes, bounded by the packet
      {{5}, true, 3},                  // N = 1: 9 bytes asked, only 3 lie in the packet
      {{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, 0},  // N = 11: nothing is copied
      {{4, 1, 2}, false, 0},           // not a notice
  };
  for (const Case& c : cases) {
    const Bytes p = Packet(0x99, c.data);
    BaseNoticeRecord notice;
    EXPECT_EQ(ReadNoticeFromPacket(p.data(), static_cast<int>(p.size()), notice), c.found);
    EXPECT_EQ(notice.length, c.length);
    if (c.found) {
      EXPECT_EQ(notice.payload[0], 5);
    }
  }
  // A first data byte of 5 is not enough; the packet type has to match as well.
  const Bytes other = Packet(0x40, {5, 1});
  BaseNoticeRecord notice;
  EXPECT_FALSE(ReadNoticeFromPacket(other.data(), static_cast<int>(other.size()), notice));
}

TEST(BaseNotice, FromRtcm2Type59) {
  struct Case { std::vector<uint32_t> words; bool found; int length; };
  // Each word holds three bytes, high byte first: 0x515705 is 'Q', 'W', 5. The next byte is n,
  // followed by n bytes of notice. With n = 3 and two words, only two bytes are left after it.
  const Case cases[] = {
      {{0x515705, 0x020108}, true, 2},             // "QW" 5, n = 2: bytes 01 08
      {{0x515705, 0x030108}, false, 0},            // n = 3 would run past the data words
      {{0x515705}, false, 0},                      // no length byte
      {{0x515805, 0x020108}, false, 0},            // not "QW"
  };
  for (const Case& c : cases) {
    Rtcm2DecoderState d;
    ResetRtcm2Decoder(d, -1);
    d.messageType = 59;
    d.wordCount = static_cast<uint8_t>(c.words.size());
    for (size_t i = 0; i < c.words.size(); ++i) d.dataWords[i] = c.words[i] << 6;
    BaseNoticeRecord notice;
    EXPECT_EQ(ReadNoticeFromRtcm2(d, notice), c.found);
    EXPECT_EQ(notice.length, c.length);
  }
}
