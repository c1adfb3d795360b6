#pragma once
// The codec of the instrument line protocol (docs/STATIONLINK.md), shared by the library and the
// simulator: framing and checksum of "$<body>*<CK>\r\n" lines, fields, escaped UTF-8 texts,
// numbers and hex payloads of checked length.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace stationlink {

// The longest line, from "$" to LF included.
constexpr std::size_t kMaxLineBytes = 16384;

// Why a line was dropped.
enum class LineFault {
  kNone,
  kCutShort,     // a "$" came before the line's LF
  kNoChecksum,   // no "*" followed by two hex digits before CR LF
  kBadChecksum,  // the checksum does not match the body
  kNoLineEnd,    // LF without CR before it
  kControlByte,  // a control byte inside the body
  kTooLong,      // longer than kMaxLineBytes
};

// The XOR of the bytes of `body` (the bytes between "$" and "*").
std::uint8_t Checksum(std::string_view body);

// "$" body "*" CK CR LF.
std::string FrameLine(std::string_view body);

// Checks one whole line, "$" to LF; on success `body` views the bytes between "$" and "*".
LineFault CheckLine(std::string_view line, std::string_view* body);

// Finds lines in a byte stream: skips bytes before a "$", drops bad and over-long lines whole
// and hands out the bodies of good lines in order, one at a time.
class CTsLineReader {
 public:
  void Feed(const void* data, std::size_t size);
  void Feed(std::string_view bytes) { Feed(bytes.data(), bytes.size()); }
  // The body of the next good line; false while none is complete.
  bool Next(std::string* body);
  // Drops a line in progress and every good line not yet taken (a link closed or reopened).
  void Reset();

  std::size_t SkippedBytes() const { return m_skipped; }
  std::size_t DroppedLines() const { return m_dropped; }
  LineFault LastFault() const { return m_lastFault; }

 private:
  void Drop(LineFault fault);

  enum class State { kIdle, kInLine, kDiscard };
  State m_state = State::kIdle;
  std::string m_line;
  std::deque<std::string> m_ready;
  std::size_t m_skipped = 0;
  std::size_t m_dropped = 0;
  LineFault m_lastFault = LineFault::kNone;
};

// Splits a body into its fields at every ",". The views point into `body`.
std::vector<std::string_view> SplitFields(std::string_view body);

// A text as a field: "$", "*", ",", "=", "\" and control bytes become "\" and two hex digits.
std::string EscapeText(std::string_view utf8);
// Reads a text field back; false for a "\" without two hex digits after it or for bytes that
// are not UTF-8.
bool UnescapeText(std::string_view field, std::string* utf8);

// Numbers: the shortest text that reads back to the same double; the null value (and anything
// not finite) is the empty field.
std::string FormatNumber(double value);
// Reads a number field; the empty field reads as the null value. False for anything else that is
// not a whole number text.
bool ParseNumber(std::string_view field, double* value);
std::string FormatInt(long long value);
bool ParseInt(std::string_view field, long long* value);
bool ParseInt(std::string_view field, int* value);

// Bytes as hex, two upper-case digits each.
std::string EncodePayload(const void* data, std::size_t size);
// Reads a hex payload of `minSize` to `maxSize` bytes; false for an odd count, a non-hex digit or
// a length outside the bounds.
bool DecodePayload(std::string_view field, std::size_t minSize, std::size_t maxSize, std::vector<std::uint8_t>* out);

// Builds one line field by field.
class CTsLineBuilder {
 public:
  explicit CTsLineBuilder(char kind) : m_body(1, kind) {}
  CTsLineBuilder& Raw(std::string_view field);
  CTsLineBuilder& Int(long long value) { return Raw(FormatInt(value)); }
  CTsLineBuilder& Number(double value) { return Raw(FormatNumber(value)); }
  CTsLineBuilder& Flag(bool value) { return Raw(value ? "1" : "0"); }
  CTsLineBuilder& Text(std::string_view utf8) { return Raw(EscapeText(utf8)); }
  CTsLineBuilder& Payload(const void* data, std::size_t size) { return Raw(EncodePayload(data, size)); }
  const std::string& Body() const { return m_body; }
  std::string Line() const { return FrameLine(m_body); }

 private:
  std::string m_body;
};

// A received line split into its kind and the fields after it.
struct TsMessage {
  char kind = 0;
  std::vector<std::string_view> fields;
};
// False unless the first field is one letter.
bool ParseMessage(std::string_view body, TsMessage* message);

}  // namespace stationlink
