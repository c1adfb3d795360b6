/*
 * Checks the text layer under the connection, from raw bytes up to typed values, without a link or
 * a clock. Framing and the stream reader come first: bytes are fed in pieces, and the bodies,
 * counters and last fault are compared with a table. After that come the contents of a body:
 * escaped texts, hex payloads, numbers, and the split into kind and fields. Most parts are tested
 * both ways, as a round trip of good values and as a refusal of bad ones, and several refusals
 * also require the caller's output to stay untouched.
 */
#include "libs/stationlink/LineCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/stationlink/Protocol.h"

namespace stationlink {
namespace {

// What a reader hands out for a stream fed in pieces.
struct ReadResult {
  std::vector<std::string> bodies;
  std::size_t skipped = 0;
  std::size_t dropped = 0;
  LineFault lastFault = LineFault::kNone;
};

ReadResult ReadAll(const std::vector<std::string>& pieces) {
  CTsLineReader reader;
  ReadResult result;
  for (const std::string& piece : pieces) {
    reader.Feed(piece);
    // Drains the reader after every piece, since one piece can complete several lines or none.
    for (std::string body; reader.Next(&body);) result.bodies.push_back(body);
  }
  result.skipped = reader.SkippedBytes();
  result.dropped = reader.DroppedLines();
  // Read once at the end. The table shows that a good line does not clear it: a bad line followed
  // by a good one still reports the bad line's fault.
  result.lastFault = reader.LastFault();
  return result;
}

// A line of `size` bytes from "$" to LF, its body padded with "0".
std::string LineOfSize(std::size_t size) {
  std::string body = "A,1,0,";
  // The 6 stands for "$", "*", two checksum digits, CR and LF. For size 20 the body's 6 characters
  // get 8 zeros, and 14 + 6 = 20. The size must be at least 12, or the unsigned subtraction wraps.
  body.append(size - body.size() - 6, '0');
  return FrameLine(body);
}

TEST(LineCodec, FramesWithTheXorOfTheBody) {
  // "Q,1,ID": 0x51 ^ 0x2C ^ 0x31 ^ 0x2C ^ 0x49 ^ 0x44 = 0x6D.
  EXPECT_EQ(FrameLine("Q,1,ID"), "$Q,1,ID*6D\r\n");
  std::string_view body;
  EXPECT_EQ(CheckLine("$Q,1,ID*6D\r\n", &body), LineFault::kNone);
  EXPECT_EQ(body, "Q,1,ID");
  EXPECT_EQ(CheckLine("$Q,1,ID*6D\r\n" "$", &body), LineFault::kNoChecksum) << "one line exactly";
}

TEST(LineCodec, ReaderTable) {
  const std::string good = FrameLine("H,12");
  // Two hex digits for each byte: the line with a full scratchpad still has to fit the size limit.
  const std::string scratch = FrameLine("A,7,0," + std::string(2 * kScratchpadSize, 'A'));
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::vector<std::string> bodies;
    // Bytes outside any line. In the garbage row these are two raw bytes, a space, "noise", CR and
    // LF, 10 in all. In the over-long row it is the single byte beyond the limit.
    std::size_t skipped;
    // Lines begun with "$" and then given up, counted once each whatever their length.
    std::size_t dropped;
    LineFault fault;
  } cases[] = {
      {"good line", {good}, {"H,12"}, 0, 0, LineFault::kNone},
      {"bad checksum", {"$H,12*00\r\n", good}, {"H,12"}, 0, 1, LineFault::kBadChecksum},
      {"lower-case checksum digits", {"$Q,1,ID*6d\r\n", FrameLine("D,9,1")}, {"Q,1,ID", "D,9,1"}, 0, 0, LineFault::kNone},
      {"no checksum", {"$H,12\r\n", good}, {"H,12"}, 0, 1, LineFault::kNoChecksum},
      {"LF without CR", {"$H,12*" + good.substr(good.size() - 4, 2) + "\n", good}, {"H,12"}, 0, 1, LineFault::kNoLineEnd},
      {"control byte in the body", {FrameLine("D,9\t1"), good}, {"H,12"}, 0, 1, LineFault::kControlByte},
      {"line split over reads", {good.substr(0, 3), good.substr(3, 4), good.substr(7)}, {"H,12"}, 0, 0, LineFault::kNone},
      {"split inside the checksum and before LF", {good.substr(0, good.size() - 3), good.substr(good.size() - 3, 2), "\n"},
       {"H,12"}, 0, 0, LineFault::kNone},
      {"garbage before a $", {"\x01\xff noise\r\n" + good}, {"H,12"}, 10, 0, LineFault::kNone},
      {"a $ cuts a line short", {"$H,1" + good}, {"H,12"}, 0, 1, LineFault::kCutShort},
      {"over-long line, then a good one", {LineOfSize(kMaxLineBytes + 1) + good}, {"H,12"}, 1, 1, LineFault::kTooLong},
      {"line of the largest size", {LineOfSize(kMaxLineBytes)}, {LineOfSize(kMaxLineBytes).substr(1, kMaxLineBytes - 6)}, 0, 0,
       LineFault::kNone},
      {"full scratchpad line", {scratch}, {scratch.substr(1, scratch.size() - 6)}, 0, 0, LineFault::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadResult r = ReadAll(c.pieces);
    EXPECT_EQ(r.bodies, c.bodies);
    EXPECT_EQ(r.skipped, c.skipped);
    EXPECT_EQ(r.dropped, c.dropped);
    EXPECT_EQ(r.lastFault, c.fault);
  }
}

TEST(LineCodec, OverLongLinesNeverGrowTheReader) {
  // A stream without LF: each 16 KB is dropped and nothing is kept until the next "$".
  CTsLineReader reader;
  const std::string noise(100000, 'x');
  reader.Feed("$");
  reader.Feed(noise);
  reader.Feed(FrameLine("H,1"));
  std::string body;
  ASSERT_TRUE(reader.Next(&body));
  EXPECT_EQ(body, "H,1");
  // One drop for all 100000 bytes: the noise holds no "$", so no second line begins after the
  // first is given up.
  EXPECT_EQ(reader.DroppedLines(), 1u);
  EXPECT_FALSE(reader.Next(&body));
}

TEST(LineCodec, TextsWithEveryEscapedCharacterRoundTrip) {
  std::string every = "$*,=\\";
  for (int c = 0; c < 0x20; ++c) every += static_cast<char>(c);
  every += '\x7f';
  every += "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80 end";  // UTF-8 above ASCII stays as it is
  const std::string field = EscapeText(every);
  for (char c : field) {
    // The cast matters where char is signed: the UTF-8 bytes above 0x7F would be negative there
    // and fail the comparison with 0x20.
    EXPECT_TRUE(c != '$' && c != '*' && c != ',' && c != '=' && static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
        << "raw byte " << int(static_cast<unsigned char>(c)) << " in " << field;
  }
  EXPECT_EQ(EscapeText("a,b=c"), "a\\2Cb\\3Dc");
  // Through a whole line: the text is one field and comes back the same.
  CTsLineReader reader;
  reader.Feed(CTsLineBuilder('A').Int(3).Int(0).Text(every).Text("").Line());
  std::string body;
  ASSERT_TRUE(reader.Next(&body));
  TsMessage message;
  ASSERT_TRUE(ParseMessage(body, &message));
  // The empty text at the end still counts as a field, next to 3, 0 and the long text.
  ASSERT_EQ(message.fields.size(), 4u);
  std::string back;
  ASSERT_TRUE(UnescapeText(message.fields[2], &back));
  EXPECT_EQ(back, every);
  ASSERT_TRUE(UnescapeText(message.fields[3], &back));
  EXPECT_EQ(back, "");
}

TEST(LineCodec, BadTextFieldsAreRefused) {
  // The first three are broken escapes, and "a=b" carries a raw character that must be escaped.
  // The rest are well-formed escapes whose decoded bytes are not valid UTF-8, so the check has to
  // run on the result too; "\C3" is a lead byte with nothing after it.
  const char* bad[] = {"\\", "\\4", "\\4G", "a=b", "\\C3", "\\ED\\A0\\80" /* a surrogate */, "\\C0\\AF" /* overlong */};
  for (const char* field : bad) {
    std::string out = "kept";
    EXPECT_FALSE(UnescapeText(field, &out)) << field;
    EXPECT_EQ(out, "kept");
  }
}

TEST(LineCodec, PayloadsOfCheckedLength) {
  std::vector<std::uint8_t> record(kRadioNetworkListSize);
  // The cast keeps the low byte, so neighbouring bytes differ: i = 7 gives 259, stored as 3.
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(i * 37);
  const std::string hex = EncodePayload(record.data(), record.size());
  std::vector<std::uint8_t> back;
  // The two sizes are the least and the most bytes allowed; equal sizes demand an exact length.
  ASSERT_TRUE(DecodePayload(hex, kRadioNetworkListSize, kRadioNetworkListSize, &back));
  EXPECT_EQ(back, record);
  std::string lower = hex;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_TRUE(DecodePayload(lower, 0, kRadioNetworkListSize, &back));
  struct Case {
    const char* what;
    std::string field;
  } bad[] = {
      {"one byte short", hex.substr(2)},
      {"one byte over", hex + "00"},
      {"odd digit count", hex + "0"},
      {"not hex", "G" + hex.substr(1)},
  };
  for (const Case& c : bad) {
    // Three marker bytes, which a refused payload must leave in place.
    back.assign(3, 9);
    EXPECT_FALSE(DecodePayload(c.field, kRadioNetworkListSize, kRadioNetworkListSize, &back)) << c.what;
    EXPECT_EQ(back.size(), 3u) << c.what;
  }
  EXPECT_TRUE(DecodePayload("", 0, kMaxDisplayPictureSize, &back));
  // Two digits beyond the limit, that is one byte too many.
  EXPECT_FALSE(DecodePayload(std::string(2 * kMaxDisplayPictureSize + 2, '0'), 0, kMaxDisplayPictureSize, &back));
}

TEST(LineCodec, NumbersRoundTripAndRefuseOtherTexts) {
  for (double v : {0.0, -0.0, 1.0 / 3.0, 3.141592653589793, 6.283185307179586, -1234567.891, 1e-300, 5e307}) {
    double back = 0;
    ASSERT_TRUE(ParseNumber(FormatNumber(v), &back)) << v;
    // Compared exactly, not within a tolerance: the text must carry enough digits to give back the
    // same double, as 1/3 shows.
    EXPECT_EQ(back, v);
  }
  EXPECT_EQ(FormatNumber(kNullValue), "");
  double value = 1;
  // An empty field is a valid number text and means the null value, in both directions. ParseInt
  // below refuses it.
  EXPECT_TRUE(ParseNumber("", &value));
  EXPECT_EQ(value, kNullValue);
  for (const char* bad : {" 1", "1 ", "+1", "1,5", "nan", "inf", "1e", "--1", "0x10"}) {
    value = 7;
    EXPECT_FALSE(ParseNumber(bad, &value)) << bad;
    EXPECT_EQ(value, 7);
  }
  int i = 0;
  EXPECT_TRUE(ParseInt("-42", &i));
  EXPECT_EQ(i, -42);
  // 4294967296 is 2^32, one past the 32-bit range; cut to 32 bits it would pass as 0.
  for (const char* bad : {"", "1.0", "4294967296", "12a"}) EXPECT_FALSE(ParseInt(bad, &i)) << bad;
}

TEST(LineCodec, MessagesSplitIntoKindAndFields) {
  TsMessage message;
  ASSERT_TRUE(ParseMessage("S,4,1.5,1.25,10.125,1000,2", &message));
  EXPECT_EQ(message.kind, 'S');
  EXPECT_EQ(message.fields, (std::vector<std::string_view>{"4", "1.5", "1.25", "10.125", "1000", "2"}));
  ASSERT_TRUE(ParseMessage("H", &message));
  // The message still held six fields from the parse before, so this also shows that they are
  // cleared.
  EXPECT_TRUE(message.fields.empty());
  EXPECT_FALSE(ParseMessage("", &message));
  // The kind is a single character, so a second letter before the comma is refused.
  EXPECT_FALSE(ParseMessage("QQ,1", &message));
}

}  // namespace
}  // namespace stationlink
