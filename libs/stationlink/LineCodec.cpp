/*
 * Turns message bodies into checksummed text lines and back. On the way out, values are formatted
 * or escaped, joined with commas and framed as "$body*CK\r\n". On the way in, CTsLineReader
 * collects bytes until a line is complete, CheckLine verifies it, and ParseMessage splits the body
 * into fields for the Parse, Unescape and Decode functions. These leave their output untouched
 * when they fail. Several results are views into the text they came from, so that text must
 * outlive them.
 */
#include "libs/stationlink/LineCodec.h"

#include <charconv>
#include <cmath>

#include "libs/stationlink/Protocol.h"

namespace stationlink {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Takes both cases, although this code writes capitals only. -1 marks anything that is not a hex
// digit.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// These characters give a line its structure, so they may stand in a text only in escaped form.
// Bytes from 0x80 up pass unchanged, which keeps UTF-8 text readable on the wire.
bool NeedsEscape(unsigned char c) {
  return IsControl(c) || c == '$' || c == '*' || c == ',' || c == '=' || c == '\\';
}

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t extra;
    std::uint32_t cp;
    // The lead byte fixes the length. C0 and C1 are refused because they could only begin overlong
    // forms, and F5 and above because they lie beyond U+10FFFF.
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3, cp = c & 0x07;
    } else {
      return false;
    }
    // The sequence needs `extra` bytes after this one; a text that ends too early is refused
    // before they are read.
    if (text.size() - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const unsigned char t = static_cast<unsigned char>(text[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      // Each further byte adds 6 bits: E2 82 AC goes from 2 to 130 to 8364, which is U+20AC.
      cp = (cp << 6) | (t & 0x3F);
    }
    // Catches what the lead byte alone cannot show: E0 80 80 has a valid form but yields 0, which
    // is overlong for three bytes.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace

// XOR of the bytes between '$' and '*', without either of them. "A,B" gives 0x41 ^ 0x2C ^ 0x42 =
// 0x2F, so its line is "$A,B*2F\r\n".
std::uint8_t Checksum(std::string_view body) {
  std::uint8_t sum = 0;
  for (char c : body) sum ^= static_cast<std::uint8_t>(c);
  return sum;
}

// Adds 6 bytes around the body. The body is neither escaped nor measured here, so the caller must
// have escaped its texts and kept the line within kMaxLineBytes.
std::string FrameLine(std::string_view body) {
  std::string line;
  line.reserve(body.size() + 6);
  line += '$';
  line.append(body);
  const std::uint8_t sum = Checksum(body);
  line += '*';
  line += kHexDigits[sum >> 4];
  line += kHexDigits[sum & 0x0F];
  line += "\r\n";
  return line;
}

// The order of the tests decides which fault is reported. `*body` is set only on success and is a
// view into `line`.
LineFault CheckLine(std::string_view line, std::string_view* body) {
  if (line.size() > kMaxLineBytes) return LineFault::kTooLong;
  // The shortest line is "$*CK\r\n".
  if (line.size() < 6 || line.front() != '$' || line.back() != '\n') return LineFault::kNoChecksum;
  if (line[line.size() - 2] != '\r') return LineFault::kNoLineEnd;
  // Counted from the end: "$A,B*2F\r\n" has 9 bytes, so the star is at 4 and the content is the 3
  // bytes before it. The minimum of 6 bytes keeps this at 1 or more.
  const std::size_t star = line.size() - 5;
  if (line[star] != '*') return LineFault::kNoChecksum;
  const int high = HexValue(line[star + 1]);
  const int low = HexValue(line[star + 2]);
  if (high < 0 || low < 0) return LineFault::kNoChecksum;
  const std::string_view content = line.substr(1, star - 1);
  // Looked at before the checksum, so that a line with a second '$' is reported as cut short and
  // not merely as a wrong sum.
  for (char c : content) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (IsControl(u)) return LineFault::kControlByte;
    if (c == '$') return LineFault::kCutShort;
    if (c == '*') return LineFault::kNoChecksum;
  }
  if (Checksum(content) != static_cast<std::uint8_t>(high * 16 + low)) return LineFault::kBadChecksum;
  *body = content;
  return LineFault::kNone;
}

// Leaves m_state alone; the caller must set the state that follows.
void CTsLineReader::Drop(LineFault fault) {
  ++m_dropped;
  m_lastFault = fault;
  m_line.clear();
}

// Input may be cut anywhere, even in the middle of a line, because the state and the partial line
// last from call to call.
void CTsLineReader::Feed(const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    const char c = bytes[i];
    // A '$' begins a line in every state. Since it is escaped inside texts, a bare one always
    // marks a start, and the reader finds its place again after lost bytes.
    if (c == '$') {
      if (m_state == State::kInLine) Drop(LineFault::kCutShort);
      m_line.assign(1, '$');
      m_state = State::kInLine;
      continue;
    }
    if (m_state != State::kInLine) {
      ++m_skipped;
      continue;
    }
    // Tested before the byte is added, so m_line never grows past kMaxLineBytes. The rest of the
    // long line is then skipped up to the next '$'.
    if (m_line.size() + 1 > kMaxLineBytes) {
      Drop(LineFault::kTooLong);
      m_state = State::kDiscard;
      ++m_skipped;
      continue;
    }
    m_line += c;
    if (c != '\n') continue;
    std::string_view body;
    const LineFault fault = CheckLine(m_line, &body);
    if (fault == LineFault::kNone) {
      // `body` points into m_line, so it has to be copied before the line is cleared.
      m_ready.emplace_back(body);
      m_line.clear();
    } else {
      Drop(fault);
    }
    m_state = State::kIdle;
  }
}

bool CTsLineReader::Next(std::string* body) {
  if (m_ready.empty()) return false;
  *body = std::move(m_ready.front());
  m_ready.pop_front();
  return true;
}

// Unread bodies are thrown away too, but the counts of dropped lines and skipped bytes and the
// last fault are kept.
void CTsLineReader::Reset() {
  m_state = State::kIdle;
  m_line.clear();
  m_ready.clear();
}

// Always returns at least one field: an empty body gives one empty field, and "A,,B" gives three.
// ParseMessage relies on this when it looks at the first.
std::vector<std::string_view> SplitFields(std::string_view body) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = body.find(',', start);
    if (comma == std::string_view::npos) {
      fields.push_back(body.substr(start));
      return fields;
    }
    fields.push_back(body.substr(start, comma - start));
    start = comma + 1;
  }
}

std::string EscapeText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (NeedsEscape(u)) {
      out += '\\';
      out += kHexDigits[u >> 4];
      out += kHexDigits[u & 0x0F];
    } else {
      out += c;
    }
  }
  return out;
}

// The reverse of EscapeText: "a\2Cb" becomes "a,b". A character that should have been escaped but
// stands bare makes the field invalid.
bool UnescapeText(std::string_view field, std::string* utf8) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    if (c != '\\') {
      if (NeedsEscape(static_cast<unsigned char>(c))) return false;
      out += c;
      continue;
    }
    if (field.size() - i < 3) return false;
    const int high = HexValue(field[i + 1]);
    const int low = HexValue(field[i + 2]);
    if (high < 0 || low < 0) return false;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  // Checked after decoding, because escapes can produce any byte, including ones that break UTF-8.
  if (!IsUtf8(out)) return false;
  *utf8 = std::move(out);
  return true;
}

std::string FormatNumber(double value) {
  // Such values become an empty field, which ParseNumber reads back as kNullValue.
  if (!std::isfinite(value) || value <= kNullValue * 0.999) return std::string();
  char buffer[32];
  // Writes the shortest text that reads back as the same double, whatever the locale. That is at
  // most 24 characters, so the buffer is large enough.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

bool ParseNumber(std::string_view field, double* value) {
  if (field.empty()) {
    *value = kNullValue;
    return true;
  }
  // from_chars takes no leading "+" and no spaces; "inf" and "nan" are refused below.
  double parsed = 0;
  const auto result = std::from_chars(field.data(), field.data() + field.size(), parsed);
  // The whole field has to be used: "1.5x" is refused although it begins with a number.
  if (result.ec != std::errc() || result.ptr != field.data() + field.size() || !std::isfinite(parsed)) return false;
  *value = parsed;
  return true;
}

std::string FormatInt(long long value) { return std::to_string(value); }

// Unlike in ParseNumber, an empty field is an error here; integers have no null value.
bool ParseInt(std::string_view field, long long* value) {
  long long parsed = 0;
  const auto result = std::from_chars(field.data(), field.data() + field.size(), parsed);
  if (field.empty() || result.ec != std::errc() || result.ptr != field.data() + field.size()) return false;
  *value = parsed;
  return true;
}

bool ParseInt(std::string_view field, int* value) {
  long long parsed = 0;
  // Read as long long first, so that 2147483648 is refused by the range test and not cut to fit.
  if (!ParseInt(field, &parsed) || parsed < INT32_MIN || parsed > INT32_MAX) return false;
  *value = static_cast<int>(parsed);
  return true;
}

std::string EncodePayload(const void* data, std::size_t size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  std::string out(size * 2, '0');
  for (std::size_t i = 0; i < size; ++i) {
    out[2 * i] = kHexDigits[bytes[i] >> 4];
    out[2 * i + 1] = kHexDigits[bytes[i] & 0x0F];
  }
  return out;
}

// `minSize` and `maxSize` count bytes, not digits, and are tested before anything is allocated. An
// empty field is valid when `minSize` is 0.
bool DecodePayload(std::string_view field, std::size_t minSize, std::size_t maxSize, std::vector<std::uint8_t>* out) {
  if (field.size() % 2 != 0) return false;
  const std::size_t size = field.size() / 2;
  if (size < minSize || size > maxSize) return false;
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    const int high = HexValue(field[2 * i]);
    const int low = HexValue(field[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  *out = std::move(bytes);
  return true;
}

// The comma goes in front, so each field follows what is already in the body. The field is taken
// as it is and must already be escaped.
CTsLineBuilder& CTsLineBuilder::Raw(std::string_view field) {
  m_body += ',';
  m_body.append(field);
  return *this;
}

// "A,1,2" gives the kind 'A' and the fields "1" and "2". The first field must be exactly one
// character, so an empty body is refused.
bool ParseMessage(std::string_view body, TsMessage* message) {
  std::vector<std::string_view> fields = SplitFields(body);
  if (fields.front().size() != 1) return false;
  message->kind = fields.front()[0];
  fields.erase(fields.begin());
  message->fields = std::move(fields);
  return true;
}

}  // namespace stationlink
