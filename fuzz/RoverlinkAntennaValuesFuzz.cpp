// Parses an arbitrary measurement-method value of the antenna file.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "libs/roverlink/Antennas.h"

// Decodes the whole input as one ANSI text and traps if a value that parses yields a method name
// longer than the text itself.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const CString value = CString::FromAnsi(std::string_view(reinterpret_cast<const char*>(data), size));
  CAntennaMeasure method;
  marvek::fuzz::Reached();
  if (ParseMeasureMethod(value, &method) && method.name.GetLength() > value.GetLength()) __builtin_trap();
  return 0;
}
