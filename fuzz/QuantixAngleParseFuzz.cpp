// Feeds arbitrary bytes to the angle parser: the first bytes choose the unit, the degrees
// format, lenient parsing, quadrant bearings and the symbols, the rest is the text. No input may
// fault; E_UNEXPECTED comes only for a quadrant bearing outside degrees; an angle that parses is
// finite.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "components/quantix/engine/AngleEngine.h"
#include "components/quantix/engine/UnitConstants.h"
#include "fuzz/FuzzSupport.h"

namespace {

using marvek::fuzz::Require;

const char16_t* Symbol(uint8_t byte) {
  static const char16_t* const kSymbols[] = {u" ", u"\u00B0", u"'", u"\"", u"d", u"m", u"s", u"*"};
  return kSymbols[byte % 8];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  marvek::fuzz::Reached();
  quantix::AngleEngine engine;
  engine.put_Unit(static_cast<LONG>(data[0] % 7) - 1);
  engine.put_DegreesFormat(data[1] % 3);
  engine.put_LenientParsing(data[2] & 1 ? VARIANT_TRUE : VARIANT_FALSE);
  engine.put_QuadrantBearing(data[2] & 2 ? VARIANT_TRUE : VARIANT_FALSE);
  engine.put_DegreesSymbol(Symbol(data[3]));
  engine.put_MinutesSymbol(Symbol(data[4]));
  engine.put_SecondsSymbol(Symbol(data[5]));
  std::u16string text;
  for (size_t i = 6; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  BSTR input = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  double radians = 0;
  VARIANT_BOOL success = VARIANT_FALSE;
  const HRESULT hr = engine.Parse(input, &radians, &success);
  SysFreeString(input);
  LONG unit = 0;
  engine.get_Unit(&unit);
  Require(hr == S_OK || (hr == E_UNEXPECTED && (unit == quantix::qtxArcMinutes || unit == quantix::qtxArcSeconds)));
  if (hr != S_OK || !success) return 0;
  Require(std::isfinite(radians));
  return 0;
}
