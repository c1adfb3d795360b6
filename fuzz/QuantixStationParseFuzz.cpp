// Feeds arbitrary bytes to the stationing converter: the first bytes choose the output format,
// the unit, the flags and the decimals, the rest is the text. No input may fault; a station that
// parses is finite, and every value formats and reads back within half a unit of its last
// written decimal.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "components/quantix/engine/StationingEngine.h"
#include "fuzz/FuzzSupport.h"

namespace {

using marvek::fuzz::Require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  marvek::fuzz::Reached();
  quantix::StationingEngine engine;
  engine.put_OutputFormat(static_cast<LONG>(data[0] % 7));
  engine.put_Unit(static_cast<LONG>(data[1] % 13));
  engine.put_LenientParsing(data[2] & 1 ? VARIANT_TRUE : VARIANT_FALSE);
  engine.put_UnitSpaced(data[2] & 2 ? VARIANT_TRUE : VARIANT_FALSE);
  const LONG decimals = data[3] % 6;
  engine.put_DecimalPlaces(decimals);
  std::u16string text;
  for (size_t i = 4; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  BSTR input = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  double metres = 0;
  VARIANT_BOOL success = VARIANT_FALSE;
  Require(engine.Parse(input, &metres, &success) == S_OK);
  SysFreeString(input);
  if (!success) return 0;
  Require(std::isfinite(metres));
  if (std::fabs(metres) > 1e12) return 0;  // past that, fifteen digits no longer hold the decimals
  BSTR written = nullptr;
  Require(engine.Format(metres, &written) == S_OK);
  double back = 0;
  VARIANT_BOOL ok = VARIANT_FALSE;
  engine.put_LenientParsing(VARIANT_TRUE);
  Require(engine.Parse(written, &back, &ok) == S_OK && ok);
  double shown = 0, shownBack = 0;
  LONG unit = 0;
  engine.get_Unit(&unit);
  engine.Convert(0, metres, unit, &shown);
  engine.Convert(0, back, unit, &shownBack);
  Require(std::fabs(shownBack - shown) <= 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9) + std::fabs(shown) * 1e-14);
  SysFreeString(written);
  return 0;
}
