// Feeds arbitrary bytes to the date/time parser: the first bytes choose the mask, lenient and
// Julian-day parsing and the century window, the rest is the text. No input may fault; a date
// that parses lies within the first and the last day of the DATE range and formats.

#include <cstddef>
#include <cstdint>
#include <string>

#include "components/quantix/engine/DateTimeEngine.h"
#include "fuzz/FuzzSupport.h"

namespace {

using marvek::fuzz::Require;

const char16_t* MaskOf(uint8_t byte) {
  static const char16_t* const kMasks[] = {u"dd/MM/yy hh:mm:ss tt", u"dd/MM/yyyy", u"dddd,dd MMMM yyyy", u"HH:mm:ss.nnn",
                                           u"'at 'h t", u"yyyyy MMMMM ddddd ttt", u"d-M-y H", u""};
  return kMasks[byte % 8];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  marvek::fuzz::Reached();
  quantix::DateTimeEngine engine;
  engine.put_CustomMask(MaskOf(data[0]));
  engine.put_LenientParsing(data[1] & 1 ? VARIANT_TRUE : VARIANT_FALSE);
  engine.put_ParseJulianDays(data[1] & 2 ? VARIANT_TRUE : VARIANT_FALSE);
  engine.put_TwoDigitYearMax(199 + data[2] * 37);
  engine.put_FullMonthNames(u"January\nFebruary\nMarch\nApril\nMay\nJune\nJuly\nAugust\nSeptember\nOctober\nNovember\nDecember");
  std::u16string text;
  for (size_t i = 3; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  BSTR input = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  double date = 0;
  VARIANT_BOOL success = VARIANT_FALSE;
  Require(engine.Parse(input, &date, &success) == S_OK);
  SysFreeString(input);
  if (!success) return 0;
  Require(date > quantix::kFirstDate - 1 && date < quantix::kLastDate + 1);
  BSTR written = nullptr;
  Require(engine.Format(date, &written) == S_OK);
  SysFreeString(written);
  return 0;
}
