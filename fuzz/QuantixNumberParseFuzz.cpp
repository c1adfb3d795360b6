// Feeds arbitrary bytes to the number parsers of the value converters: the first bytes choose the
// settings (separators, signs, affixes, lenient and scientific parsing, grouping), the rest is
// the text. No input may fault; a real number that parses is finite and, formatted with the
// default settings, reads back as the same value; an integer that parses formats and reads back.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "components/quantix/engine/IntegerEngine.h"
#include "components/quantix/engine/RealEngine.h"
#include "fuzz/FuzzSupport.h"

namespace {

using marvek::fuzz::Require;

const char16_t* Pick(uint8_t byte) {
  static const char16_t* const kTexts[] = {u"", u"-", u"+", u",", u".", u" ", u"(", u")", u"e", u"ab", u"--", u"\u00A0"};
  return kTexts[byte % (sizeof kTexts / sizeof kTexts[0])];
}

BSTR Text(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

std::u16string Format(quantix::RealEngine& engine, double value) {
  BSTR text = nullptr;
  Require(engine.Format(value, &text) == S_OK);
  std::u16string out(text, SysStringLen(text));
  SysFreeString(text);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  marvek::fuzz::Reached();
  quantix::RealEngine real;
  real.put_DecimalSeparator(Pick(data[0]));
  real.put_GroupingSeparator(Pick(data[1]));
  real.put_NegativeSign(Pick(data[2]));
  real.put_PositiveSign(Pick(data[3]));
  real.put_NegativePrefix(Pick(data[4]));
  real.put_NegativeSuffix(Pick(data[5]));
  real.put_LenientParsing(data[6] & 1 ? VARIANT_TRUE : VARIANT_FALSE);
  real.put_ParseScientific(data[6] & 2 ? VARIANT_TRUE : VARIANT_FALSE);
  if (data[6] & 4) real.LoadRegionalSettings(data[7] & 1 ? 1031 : 1036);
  quantix::IntegerEngine integer;
  integer.put_GroupingSeparator(Pick(data[1]));
  integer.put_NegativePrefix(Pick(data[4]));
  integer.put_NegativeSuffix(Pick(data[5]));
  integer.put_LenientParsing(data[6] & 1 ? VARIANT_TRUE : VARIANT_FALSE);

  BSTR text = Text(data + 8, size - 8);
  double value = 0;
  VARIANT_BOOL success = VARIANT_FALSE;
  Require(real.Parse(text, &value, &success) == S_OK);
  if (success) {
    Require(std::isfinite(value));
    quantix::RealEngine plain;
    const std::u16string written = Format(plain, value);
    BSTR again = SysAllocStringLen(written.data(), static_cast<UINT>(written.size()));
    double back = 0;
    VARIANT_BOOL ok = VARIANT_FALSE;
    Require(plain.Parse(again, &back, &ok) == S_OK && ok);
    // Fifteen significant digits: the value read back is the one written, within their rounding.
    Require(std::fabs(back - value) <= std::fabs(value) * 1e-14);
    SysFreeString(again);
  } else {
    Require(value == 0);
  }
  LONG number = 0;
  Require(integer.Parse(text, &number, &success) == S_OK);
  if (success) {
    BSTR written = nullptr;
    Require(integer.Format(number, &written) == S_OK);
    LONG back = 0;
    VARIANT_BOOL ok = VARIANT_FALSE;
    Require(integer.Parse(written, &back, &ok) == S_OK && ok && back == number);
    SysFreeString(written);
  }
  SysFreeString(text);
  return 0;
}
