// Feeds arbitrary lines through the NMEA sentence parser: every line is checked, recognised and
// parsed into the results of the previous lines, as the receiver's reader does.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "libs/roverlink/NmeaSentences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NmeaParsed parsed;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ParseNmeaSentence(CString::FromAnsi(text.substr(start, end - start)), &parsed);
    start = end + 1;
  }
  return 0;
}
