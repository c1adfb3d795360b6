// Feeds arbitrary bytes through the instrument line codec as a link delivers them (in pieces
// whose sizes the input's first byte chooses), and every field of every line through the text,
// number and payload readers. Each good line must frame back to itself, each text read back must
// escape to a field that reads back the same, and the reader must never keep a line over the limit.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "libs/stationlink/LineCodec.h"
#include "libs/stationlink/Protocol.h"

using namespace stationlink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  marvek::fuzz::Reached();
  const std::size_t piece = 1 + data[0] % 64;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  CTsLineReader reader;
  std::size_t lines = 0;
  for (std::size_t at = 0; at < input.size(); at += piece) {
    reader.Feed(input.substr(at, piece));
    for (std::string body; reader.Next(&body);) {
      ++lines;
      marvek::fuzz::Require(body.size() + 6 <= kMaxLineBytes);
      std::string_view again;
      const std::string line = FrameLine(body);
      marvek::fuzz::Require(CheckLine(line, &again) == LineFault::kNone && again == body);
      TsMessage message;
      if (!ParseMessage(body, &message)) continue;
      for (std::string_view field : message.fields) {
        std::string text;
        if (UnescapeText(field, &text)) {
          std::string back;
          marvek::fuzz::Require(UnescapeText(EscapeText(text), &back) && back == text);
        }
        double number = 0;
        if (ParseNumber(field, &number)) {
          double back = 0;
          marvek::fuzz::Require(ParseNumber(FormatNumber(number), &back) && (back == number || number == kNullValue));
        }
        std::vector<std::uint8_t> bytes;
        if (DecodePayload(field, 0, kScratchpadSize, &bytes))
          marvek::fuzz::Require(EncodePayload(bytes.data(), bytes.size()).size() == field.size());
      }
    }
  }
  // Every line handed out or dropped began at a "$" of the input.
  std::size_t starts = 0;
  for (char c : input) starts += c == '$';
  marvek::fuzz::Require(lines + reader.DroppedLines() <= starts);
  return 0;
}
