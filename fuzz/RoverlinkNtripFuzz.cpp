// Feeds arbitrary caster text, cut into lines as the NTRIP client reads them (LF ends a line, CR
// bytes drop out, at most 2047 characters), through the answer classification, the stream-line
// parser and the format table.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "libs/roverlink/NtripConnection.h"

namespace {

void Check(const std::u16string& text) {
  const CString line(text);
  int status = 0;
  ClassifyNtripAnswer(line, &status);
  RTK_STREAMINFO info;
  int code = 0;
  if (ParseNtripStreamLine(line, &info, &code)) {
    if (code < 0 || code > 12) __builtin_trap();
    if (info.mountPoint[99] != 0 || info.identifier[199] != 0) __builtin_trap();
    (void)TextFromField(info.identifier, 200);
  }
  NtripFormatCode(line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  marvek::fuzz::Reached();
  std::u16string text;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      Check(text);
      text.clear();
    } else if (data[i] != '\r' && text.size() < static_cast<size_t>(CRtkNtripConnection::kLineCapacity)) {
      text.push_back(static_cast<char16_t>(data[i]));
    }
  }
  Check(text);
  return 0;
}
