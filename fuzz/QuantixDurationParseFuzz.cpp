// Feeds arbitrary bytes to the duration converter: the first bytes choose the mask, lenient
// parsing and the trimming of zero fields, the rest is the text. No input may fault; a duration
// that parses is finite and formats.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "components/quantix/engine/DurationEngine.h"
#include "fuzz/FuzzSupport.h"

namespace {

using marvek::fuzz::Require;

const char16_t* MaskOf(uint8_t byte) {
  static const char16_t* const kMasks[] = {u"w'w'd'd'h'h'm'm's's'n'ms'", u"hh'h 'mm'm'", u"d'd 'hh':'mm':'ss",
                                           u"m' min'",                   u"hh:mm",       u"hh'h'dd'd'",
                                           u"'text'",                    u"nnn"};
  return kMasks[byte % 8];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  marvek::fuzz::Reached();
  quantix::DurationEngine engine;
  engine.put_CustomMask(MaskOf(data[0]));
  engine.put_LenientParsing(data[1] & 1 ? VARIANT_TRUE : VARIANT_FALSE);
  engine.put_TrimZeroFields(data[1] & 2 ? VARIANT_TRUE : VARIANT_FALSE);
  engine.put_DecimalPlaces(data[1] & 4 ? -1 : 0);
  std::u16string text;
  for (size_t i = 2; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  BSTR input = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  double days = 0;
  VARIANT_BOOL success = VARIANT_FALSE;
  Require(engine.Parse(input, &days, &success) == S_OK);
  SysFreeString(input);
  if (!success) return 0;
  Require(std::isfinite(days));
  BSTR written = nullptr;
  const HRESULT hr = engine.Format(days, &written);
  Require(hr == S_OK || hr == E_OUTOFMEMORY);
  SysFreeString(written);
  return 0;
}
