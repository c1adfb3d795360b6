// Feeds arbitrary bytes to the length converter's parser: the first bytes choose the unit, the
// flags (lenient, shown, spaced), the decimal places and a custom unit, the next ones the unit
// symbols (a list), the rest is the text. No input may fault; a length that parses is finite
// and, formatted in metres with fifteen digits, reads back as the same value.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "components/quantix/engine/LengthEngine.h"
#include "fuzz/FuzzSupport.h"

namespace {

using marvek::fuzz::Require;

std::u16string Wide(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  marvek::fuzz::Reached();
  quantix::LengthEngine engine;
  engine.put_Unit(static_cast<LONG>(data[0] % 15) - 1);
  engine.put_LenientParsing(data[1] & 1 ? VARIANT_TRUE : VARIANT_FALSE);
  engine.put_UnitShown(data[1] & 2 ? VARIANT_TRUE : VARIANT_FALSE);
  engine.put_UnitSpaced(data[1] & 4 ? VARIANT_TRUE : VARIANT_FALSE);
  engine.put_DecimalPlaces(static_cast<LONG>(data[2] % 12) - 1);
  engine.put_CustomUnitConversionFactor(std::ldexp(1.0, static_cast<int>(data[3]) - 128));
  engine.put_CustomUnitSymbol(data[1] & 8 ? u"ft" : u"u");
  // The symbols list: up to the first zero pair after the settings, the text after it.
  size_t split = 6;
  while (split + 1 < size && !(data[split] == 0 && data[split + 1] == 0)) split += 2;
  if (data[1] & 16) engine.put_UnitSymbols(Wide(data + 6, split - 6).c_str());
  const size_t start = split + 2 < size ? split + 2 : size;
  const std::u16string text = Wide(data + start, size - start);
  BSTR input = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  double metres = 0;
  VARIANT_BOOL success = VARIANT_FALSE;
  Require(engine.Parse(input, &metres, &success) == S_OK);
  SysFreeString(input);
  if (!success) {
    Require(metres == 0);
    return 0;
  }
  Require(std::isfinite(metres));
  quantix::LengthEngine plain;
  BSTR written = nullptr;
  Require(plain.Format(metres, &written) == S_OK);
  double back = 0;
  VARIANT_BOOL ok = VARIANT_FALSE;
  Require(plain.Parse(written, &back, &ok) == S_OK && ok);
  Require(std::fabs(back - metres) <= std::fabs(metres) * 1e-14);
  SysFreeString(written);
  return 0;
}
