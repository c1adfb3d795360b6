#include "libs/roverlink/Rtcm2Codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "libs/roverlink/tests/GnssCaptures.h"
#include "platform/testing/TestSupport.h"

namespace {

struct Decoded {
  int event;
  int type, station, zCount, sequence, words, health;
  std::vector<uint32_t> data;
};

// Feeds bytes through one decoder and collects every completed message.
std::vector<Decoded> DecodeAll(const uint8_t* bytes, size_t count, bool sixOfEight = true,
                               int16_t filter = -1) {
  Rtcm2DecoderState s;
  ResetRtcm2Decoder(s, filter);
  std::vector<Decoded> out;
  for (size_t i = 0; i < count; ++i) {
    const int e = FeedRtcm2Byte(s, sixOfEight, bytes[i]);
    if (e == kRtcm2Complete || e == kRtcm2OtherStation) {
      out.push_back({e, s.messageType, s.stationNumber, s.zCount, s.sequenceNumber, s.wordCount,
                     s.stationHealth, std::vector<uint32_t>(s.dataWords, s.dataWords + s.wordCount)});
    }
  }
  return out;
}

std::vector<uint8_t> Encode(Rtcm2Message& m) {
  std::vector<uint8_t> bytes(5 * 33 + 1);
  const int n = EncodeRtcm2Message(m, bytes.data());
  bytes.resize(static_cast<size_t>(n));
  return bytes;
}

Rtcm2Message MakeMessage(int type, int station, int words, uint8_t form = kRtcm2StandardHeader) {
  Rtcm2Message m;
  m.headerForm = form;
  m.messageType = type;
  m.stationNumber = station;
  m.zCount = 4321;
  m.sequenceNumber = 5;
  m.wordCount = words;
  m.stationHealth = 3;
  for (int i = 0; i < words; ++i) m.dataWords[i] = (0x5A5A5Au ^ (0x10101u * static_cast<uint32_t>(i))) << 6;
  return m;
}

using roverlink_test::ReadCapture;

}  // namespace

TEST(Rtcm2Codec, EncodedMessagesDecodeToTheSameFields) {
  struct Case { int type; int station; int words; uint8_t form; int expectType; };
  const Case cases[] = {
      {1, 688, 15, kRtcm2StandardHeader, 1},
      {64, 1023, 31, kRtcm2StandardHeader, 64},  // type bits 0 mean 64
      {16, 4095, 2, kRtcm2AlternateHeader, 16},   // alternate type bits 0 mean 16
      {9, 5, 0, kRtcm2StandardHeader, 9},         // N = 0 completes at the second header word
  };
  uint32_t last = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Rtcm2Message m = MakeMessage(c.type, c.station, c.words, c.form);
    m.lastWord = last;
    const std::vector<uint8_t> bytes = Encode(m);
    last = m.lastWord;
    ASSERT_EQ(bytes.size(), static_cast<size_t>(5 * c.words + 10));
    for (uint8_t b : bytes) EXPECT_TRUE(b >= 0x40 && b <= 0x7F);
    const auto decoded = DecodeAll(bytes.data(), bytes.size());
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0].type, c.expectType);
    EXPECT_EQ(decoded[0].station, c.station);
    EXPECT_EQ(decoded[0].zCount, 4321);
    EXPECT_EQ(decoded[0].sequence, 5);
    EXPECT_EQ(decoded[0].health, 3);
    ASSERT_EQ(decoded[0].words, c.words);
    for (int i = 0; i < c.words; ++i) EXPECT_EQ(decoded[0].data[i], m.dataWords[i]) << i;
  }
}

TEST(Rtcm2Codec, EncoderWritesTerminatingZeroByte) {
  Rtcm2Message m = MakeMessage(3, 7, 4);
  std::vector<uint8_t> out(5 * 33 + 1, 0xFF);
  const int n = EncodeRtcm2Message(m, out.data());
  EXPECT_EQ(n, 30);
  EXPECT_EQ(out[30], 0);
}

TEST(Rtcm2Codec, StationEventsWithoutAndWithFilter) {
  std::vector<uint8_t> stream;
  Rtcm2Message m;
  for (int station : {5, 5, 6}) {
    Rtcm2Message next = MakeMessage(1, station, 2);
    next.lastWord = m.lastWord;
    const auto bytes = Encode(next);
    stream.insert(stream.end(), bytes.begin(), bytes.end());
    m = next;
  }
  auto events = [](const std::vector<Decoded>& d) {
    std::vector<int> e;
    for (const auto& x : d) e.push_back(x.event);
    return e;
  };
  EXPECT_EQ(events(DecodeAll(stream.data(), stream.size())), (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(events(DecodeAll(stream.data(), stream.size(), true, 6)), (std::vector<int>{2, 2, 1}));
}

TEST(Rtcm2Codec, InvertedPreambleDecodesAsStandardHeader) {
  // After a word ending in parity bit D30 = 1 the next word travels inverted, so its preamble
  // reads 0x99.
  Rtcm2Message m = MakeMessage(1, 100, 1);
  m.lastWord = 0x1;  // D30* = 1
  const auto bytes = Encode(m);
  Rtcm2DecoderState s;
  ResetRtcm2Decoder(s, -1);
  std::vector<int> events;
  for (uint8_t b : bytes) {
    const int e = FeedRtcm2Byte(s, true, b);
    if (e != 0) events.push_back(e);
  }
  EXPECT_EQ(events, (std::vector<int>{3, 4, 1}));
  EXPECT_EQ(s.headerForm, kRtcm2StandardHeader);
  EXPECT_EQ(s.messageType, 1);
  EXPECT_EQ(s.stationNumber, 100);
}

TEST(Rtcm2Codec, WrongD29StarIsCorrectedOnTheHeaderWord) {
  // Encoded after a word ending in D29 = 1, but fed to a fresh decoder, which assumes D29* = 0:
  // the header's parity then differs by exactly 0x29.
  Rtcm2Message m = MakeMessage(2, 44, 1);
  m.lastWord = 0x2;  // D29* = 1, D30* = 0
  const auto bytes = Encode(m);
  const auto decoded = DecodeAll(bytes.data(), bytes.size());
  ASSERT_EQ(decoded.size(), 1u);
  EXPECT_EQ(decoded[0].station, 44);
}

TEST(Rtcm2Codec, ParityFailureLosesSynchronisation) {
  Rtcm2Message m = MakeMessage(1, 9, 3);
  auto bytes = Encode(m);
  bytes[17] ^= 0x01;  // a data bit of the second data word
  Rtcm2DecoderState s;
  ResetRtcm2Decoder(s, -1);
  int lost = 0, complete = 0;
  for (uint8_t b : bytes) {
    const int e = FeedRtcm2Byte(s, true, b);
    lost += e == kRtcm2Lost;
    complete += e == kRtcm2Complete;
  }
  EXPECT_EQ(complete, 0);
  EXPECT_GE(lost, 1);
  EXPECT_EQ(s.inSync, 0);
  EXPECT_TRUE(Rtcm2ParityFailed(s, 3));
}

TEST(Rtcm2Codec, ParityHistoryStaysWithinItsSizeOnLongSearches) {
  Rtcm2DecoderState s;
  ResetRtcm2Decoder(s, -1);
  // 300 words of noise in 8-bit mode: the history index wraps instead of running past the end.
  for (int i = 0; i < 300 * 30 / 8; ++i) FeedRtcm2Byte(s, false, static_cast<uint8_t>(i * 37 + 11));
  EXPECT_LT(s.historyIndex, kRtcm2ParityHistoryBits);
}

TEST(Rtcm2Codec, IgnoresNonTextBytesInSixOfEightMode) {
  Rtcm2Message m = MakeMessage(1, 12, 2);
  const auto clean = Encode(m);
  std::vector<uint8_t> noisy;
  for (uint8_t b : clean) {
    noisy.push_back(b);
    noisy.push_back('\n');
    noisy.push_back(0x80);
  }
  EXPECT_EQ(DecodeAll(noisy.data(), noisy.size()).size(), 1u);
}

TEST(Rtcm2Codec, DataFieldIsRightAligned) {
  const uint32_t word = 0xABCDEFu << 6;
  EXPECT_EQ(Rtcm2DataField(word, 1, 8), 0xABu);
  EXPECT_EQ(Rtcm2DataField(word, 9, 24), 0xCDEFu);
  EXPECT_EQ(Rtcm2DataField(word, 24, 24), 1u);
  EXPECT_EQ(Rtcm2DataField(word, 0, 5), 0u);
}

TEST(Rtcm2Capture, DecodesTheReferenceMessagesInOrder) {
  MARVEK_REQUIRE_TESTDATA();
  const std::string capture = ReadCapture("naujoks-rtcm2.log");
  const auto ours = DecodeAll(reinterpret_cast<const uint8_t*>(capture.data()), capture.size());

  const std::vector<nlohmann::json> expected = roverlink_test::ReadReference("naujoks-rtcm2.log");
  ASSERT_EQ(expected.size(), 85u);

  auto matches = [](const Decoded& d, const nlohmann::json& j) {
    return roverlink_test::MatchesReference({d.type, d.station, d.zCount, d.sequence, d.words, d.health}, j);
  };
  size_t first = 0;
  while (first < ours.size() && !matches(ours[first], expected[0])) ++first;
  ASSERT_LT(first, ours.size()) << "the first reference message was not decoded";
  ASSERT_EQ(ours.size() - first, expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(matches(ours[first + i], expected[i])) << i;

  bool sawOne = false, sawTwo = false, saw652 = false;
  for (const auto& d : ours) {
    sawOne |= d.event == kRtcm2Complete;
    sawTwo |= d.event == kRtcm2OtherStation;
    saw652 |= d.station == 652;
  }
  EXPECT_TRUE(sawOne && sawTwo && saw652);
}

TEST(Rtcm2Capture, ReencodedMessagesDecodeAgainIdentically) {
  MARVEK_REQUIRE_TESTDATA();
  const std::string capture = ReadCapture("naujoks-rtcm2.log");
  const auto ours = DecodeAll(reinterpret_cast<const uint8_t*>(capture.data()), capture.size());
  ASSERT_FALSE(ours.empty());
  std::vector<uint8_t> stream;
  Rtcm2Message m;
  for (const auto& d : ours) {
    Rtcm2Message next;
    next.headerForm = kRtcm2StandardHeader;
    next.messageType = d.type;
    next.stationNumber = d.station;
    next.zCount = d.zCount;
    next.sequenceNumber = d.sequence;
    next.wordCount = d.words;
    next.stationHealth = d.health;
    for (int i = 0; i < d.words; ++i) next.dataWords[i] = d.data[i];
    next.lastWord = m.lastWord;
    const auto bytes = Encode(next);
    stream.insert(stream.end(), bytes.begin(), bytes.end());
    m = next;
  }
  const auto again = DecodeAll(stream.data(), stream.size());
  ASSERT_EQ(again.size(), ours.size());
  for (size_t i = 0; i < ours.size(); ++i) {
    EXPECT_EQ(again[i].type, ours[i].type);
    EXPECT_EQ(again[i].station, ours[i].station);
    EXPECT_EQ(again[i].zCount, ours[i].zCount);
    EXPECT_EQ(again[i].data, ours[i].data) << i;
  }

  // An independent decoder reads the same headers from our encoder's bytes.
  MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("gpsdecode").empty(), "gpsdecode (gpsd-clients) is not installed");
  const auto in = marvek::testing::WriteFile(marvek::testing::TempDir() / "ours.rtcm2",
                                             std::string(stream.begin(), stream.end()));
  const auto outPath = marvek::testing::TempDir() / "ours.json";
  const std::string cmd = "gpsdecode -j < '" + in.string() + "' > '" + outPath.string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream out(outPath);
  size_t index = 0;
  for (std::string line; std::getline(out, line);) {
    if (line.empty()) continue;
    const auto j = nlohmann::json::parse(line);
    if (j.value("class", "") != "RTCM2") continue;
    ASSERT_LT(index, ours.size());
    EXPECT_EQ(j["type"].get<int>(), ours[index].type) << index;
    EXPECT_EQ(j["station_id"].get<int>(), ours[index].station) << index;
    EXPECT_EQ(j["length"].get<int>(), ours[index].words) << index;
    EXPECT_NEAR(j["zcount"].get<double>(), ours[index].zCount * 0.6, 1e-6) << index;
    ++index;
  }
  EXPECT_EQ(index, ours.size());
}
