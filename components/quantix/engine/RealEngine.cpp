/*
 * Turns doubles into text and text into doubles under one set of number settings. FormatTo gets a
 * digit string and a point position from SignificantDigits or FixedDigits, then writes prefix,
 * grouped integer part, fraction, suffix and exponent into the builder. ParseFrom runs the shared
 * sign rules and digit collector over a scanner, first for the mantissa and then for an exponent,
 * and converts the collected text. LoadRegionalSettings replaces settings one by one, so a failure
 * midway leaves the earlier ones changed.
 */
#include "components/quantix/engine/RealEngine.h"

#include <algorithm>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <new>

#include "components/quantix/engine/NumberRules.h"
#include "components/quantix/engine/TextBuffers.h"
#include "components/quantix/engine/TextScanner.h"
#include "platform/core/locale/LocaleInfo.h"

namespace quantix {

namespace {

// The decimal conversion of collected digits ("-", digits and "."), in the C locale.
double ToDouble(const char* text) {
  // The collected text uses "." whatever the user's separator is, so the conversion must not
  // follow the process locale. The locale object is made once and kept for later calls.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return strtod_l(text, nullptr, c);
}

HRESULT GetLong(LONG field, LONG* value) {
  if (!value) return E_INVALIDARG;
  *value = field;
  return S_OK;
}

HRESULT GetText(const OwnedString& field, BSTR* value) {
  if (!value) return E_INVALIDARG;
  return StringToBSTR(field, value);
}

}  // namespace

DecimalDigits SignificantDigits(double value, int count) {
  DecimalDigits out;
  out.negative = std::signbit(value);
  value = std::fabs(value);
  if (value == 0) {
    // The point stays 0, so these zeros count as fraction digits; FormatTo strips them as trailing
    // zeros.
    out.digits.assign(static_cast<std::size_t>(count), '0');
    return out;
  }
  char buffer[64];
  // One digit stands before the point, hence count - 1 after it. 1234.5 with 15 digits gives
  // "1.23450000000000e+03", which becomes the digits 123450000000000 with point 4.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, count - 1);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = text.find('e');
  for (char c : text.substr(0, e)) {
    if (c != '.') out.digits.push_back(c);
  }
  int exponent = 0;
  // from_chars accepts a minus but no plus, so a '+' after the 'e' is stepped over and a '-' is
  // kept.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
  out.point = exponent + 1;
  return out;
}

DecimalDigits FixedDigits(double value, int fraction) {
  DecimalDigits out;
  out.negative = std::signbit(value);
  value = std::fabs(value);
  if (value == 0) return out;
  // Below 1e15 (the only values given here), with at most the fraction digits a double holds
  // down to its smallest value: 16 + 1 + 340 characters.
  char buffer[512];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, fraction);
  if (result.ec != std::errc()) return out;
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  // With no fraction digits there is no '.' in the text; the min turns npos into the text's end,
  // so all of it is the integer part.
  const std::size_t dot = std::min(text.find('.'), text.size());
  const std::string_view integer = text.substr(0, dot);
  const std::string_view decimals = dot < text.size() ? text.substr(dot + 1) : std::string_view();
  // 12.5 with two decimals is "12.50", giving digits 1250 and point 2.
  if (integer != "0") {
    out.digits.assign(integer);
    out.digits.append(decimals);
    out.point = static_cast<int>(integer.size());
    return out;
  }
  // Zeros right after the point move into `point`: 0.05 with three decimals is "0.050", giving
  // digits 50 and point -1.
  const std::size_t first = decimals.find_first_not_of('0');
  if (first == std::string_view::npos) return out;  // rounds to zero
  out.digits.assign(decimals.substr(first));
  out.point = -static_cast<int>(first);
  return out;
}

// The copy constructor relies on this list too, so a new setting must be added here or copies will
// hold its default. StationingEngine formats with such copies.
RealEngine& RealEngine::operator=(const RealEngine& other) {
  if (this == &other) return *this;
  m_lenientParsing = other.m_lenientParsing;
  m_locale = other.m_locale;
  m_decimalPlaces = other.m_decimalPlaces;
  m_positivePrefix = other.m_positivePrefix;
  m_negativePrefix = other.m_negativePrefix;
  m_positiveSuffix = other.m_positiveSuffix;
  m_negativeSuffix = other.m_negativeSuffix;
  m_decimalSeparator = other.m_decimalSeparator;
  m_groupingSeparator = other.m_groupingSeparator;
  m_negativeSign = other.m_negativeSign;
  m_positiveSign = other.m_positiveSign;
  m_exponentSymbol = other.m_exponentSymbol;
  m_realFormat = other.m_realFormat;
  m_parseScientific = other.m_parseScientific;
  m_groupingSize = other.m_groupingSize;
  m_leadingZeros = other.m_leadingZeros;
  m_trailingZeros = other.m_trailingZeros;
  return *this;
}

// ---- settings -------------------------------------------------------------------------------

HRESULT RealEngine::get_ParseScientific(VARIANT_BOOL* value) {
  if (!value) return E_INVALIDARG;
  *value = m_parseScientific;
  return S_OK;
}

HRESULT RealEngine::put_ParseScientific(VARIANT_BOOL value) {
  m_parseScientific = value;
  return S_OK;
}

HRESULT RealEngine::get_RealFormat(LONG* value) { return GetLong(m_realFormat, value); }

HRESULT RealEngine::put_RealFormat(LONG value) {
  m_realFormat = value;
  return S_OK;
}

HRESULT RealEngine::get_DecimalPlaces(LONG* value) { return GetLong(m_decimalPlaces, value); }

HRESULT RealEngine::put_DecimalPlaces(LONG value) {
  // -1 is a mode of its own: up to fifteen significant digits in place of a fixed number of
  // decimals.
  if (value < -1) return E_INVALIDARG;
  m_decimalPlaces = value;
  return S_OK;
}

HRESULT RealEngine::get_PositivePrefix(BSTR* value) { return GetText(m_positivePrefix, value); }
HRESULT RealEngine::put_PositivePrefix(const OLECHAR* value) { return PutString(value, &m_positivePrefix); }
HRESULT RealEngine::get_NegativePrefix(BSTR* value) { return GetText(m_negativePrefix, value); }
HRESULT RealEngine::put_NegativePrefix(const OLECHAR* value) { return PutString(value, &m_negativePrefix); }
HRESULT RealEngine::get_PositiveSuffix(BSTR* value) { return GetText(m_positiveSuffix, value); }
HRESULT RealEngine::put_PositiveSuffix(const OLECHAR* value) { return PutString(value, &m_positiveSuffix); }
HRESULT RealEngine::get_NegativeSuffix(BSTR* value) { return GetText(m_negativeSuffix, value); }
HRESULT RealEngine::put_NegativeSuffix(const OLECHAR* value) { return PutString(value, &m_negativeSuffix); }
HRESULT RealEngine::get_DecimalSeparator(BSTR* value) { return GetText(m_decimalSeparator, value); }
HRESULT RealEngine::put_DecimalSeparator(const OLECHAR* value) { return PutNonEmptyString(value, &m_decimalSeparator); }
HRESULT RealEngine::get_GroupingSeparator(BSTR* value) { return GetText(m_groupingSeparator, value); }
HRESULT RealEngine::put_GroupingSeparator(const OLECHAR* value) {
  return PutNonEmptyString(value, &m_groupingSeparator);
}

HRESULT RealEngine::get_GroupingSize(LONG* value) { return GetLong(m_groupingSize, value); }

HRESULT RealEngine::put_GroupingSize(LONG value) {
  // 0 turns grouping off. The upper limit matches the single digit that LoadRegionalSettings reads
  // from the locale.
  if (value < 0 || value > 9) return E_INVALIDARG;
  m_groupingSize = value;
  return S_OK;
}

HRESULT RealEngine::get_LeadingZeros(LONG* value) { return GetLong(m_leadingZeros, value); }

HRESULT RealEngine::put_LeadingZeros(LONG value) {
  if (value < 0) return E_INVALIDARG;
  m_leadingZeros = value;
  return S_OK;
}

HRESULT RealEngine::get_TrailingZeros(LONG* value) { return GetLong(m_trailingZeros, value); }

HRESULT RealEngine::put_TrailingZeros(LONG value) {
  if (value < -1) return E_INVALIDARG;
  m_trailingZeros = value;
  return S_OK;
}

HRESULT RealEngine::get_NegativeSign(BSTR* value) { return GetText(m_negativeSign, value); }
HRESULT RealEngine::get_PositiveSign(BSTR* value) { return GetText(m_positiveSign, value); }
HRESULT RealEngine::put_NegativeSign(const OLECHAR* value) { return PutNonEmptyString(value, &m_negativeSign); }
HRESULT RealEngine::put_PositiveSign(const OLECHAR* value) { return PutString(value, &m_positiveSign); }

HRESULT RealEngine::LoadRegionalSettings(LCID locale) {
  HRESULT hr = ConverterBase::LoadRegionalSettings(locale);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = LoadLocaleString(locale, LOCALE_SDECIMAL, &m_decimalSeparator))) return hr;
  if (FAILED(hr = LoadLocaleString(locale, LOCALE_STHOUSAND, &m_groupingSeparator))) return hr;
  OwnedString item;
  if (FAILED(hr = LoadLocaleString(locale, LOCALE_SGROUPING, &item))) return hr;
  // An item such as "3;0" gives 3. An item that does not start with a digit gives -1, which
  // put_GroupingSize refuses, and the load ends there.
  if (FAILED(hr = put_GroupingSize(FirstDigit(item)))) return hr;
  if (FAILED(hr = LoadLocaleString(locale, LOCALE_IDIGITS, &item))) return hr;
  // Here -1 is an accepted value, so an item without a leading digit selects the fifteen-digit
  // mode and the load goes on.
  if (FAILED(hr = put_DecimalPlaces(FirstDigit(item)))) return hr;
  if (FAILED(hr = LoadLocaleString(locale, LOCALE_ILZERO, &item))) return hr;
  if (FAILED(hr = put_LeadingZeros(FirstDigit(item) == 0 ? 0 : 1))) return hr;
  if (FAILED(hr = put_TrailingZeros(0))) return hr;
  OwnedString negative, positive, mode;
  if (FAILED(hr = LoadLocaleString(locale, LOCALE_SNEGATIVESIGN, &negative))) return hr;
  if (FAILED(hr = LoadLocaleString(locale, LOCALE_SPOSITIVESIGN, &positive))) return hr;
  if (FAILED(hr = LoadLocaleString(locale, LOCALE_INEGNUMBER, &mode))) return hr;
  std::u16string prefix, suffix;
  // The negative sign reaches the formatter through these affixes, not through m_negativeSign,
  // which serves the parser. Sign "-" with mode "1" gives the prefix "-" and an empty suffix. This
  // must come before `negative` is moved from below.
  NegativeAffixes(negative.value_or(u""), mode, &prefix, &suffix);
  if (FAILED(hr = put_NegativePrefix(prefix.c_str()))) return hr;
  if (FAILED(hr = put_NegativeSuffix(suffix.c_str()))) return hr;
  try {
    m_negativeSign = std::move(negative);
    m_positiveSign = std::move(positive);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  if (FAILED(hr = put_PositivePrefix(nullptr))) return hr;
  return put_PositiveSuffix(nullptr);
}

// ---- formatting -----------------------------------------------------------------------------

HRESULT RealEngine::FormatTo(double value, TextBuilder& builder) {
  // Infinity and NaN are refused before anything is appended, so the builder is left as it was.
  if (!std::isfinite(value)) {
    std::feclearexcept(FE_ALL_EXCEPT);
    return E_INVALIDARG;
  }
  const bool scientific = m_realFormat == qtxScientific;
  long exponent = 0;
  // Zero is kept out because multiplying it by ten would never bring it up to 1 and the second
  // loop would not end.
  if (scientific && value != 0) {
    // Brings the value to about 1 up to 10: 1234.5 becomes 1.2345 with exponent 3. The small
    // tolerance makes a value a hair under 10 count as 10, and the same tolerance below keeps the
    // resulting hair under 1 from being multiplied back.
    while (std::fabs(value) + 1e-11 > 10) {
      value /= 10;
      ++exponent;
    }
    while (std::fabs(value) + 1e-11 < 1) {
      value *= 10;
      --exponent;
    }
  }

  DecimalDigits d;
  if (m_decimalPlaces == -1) {
    d = SignificantDigits(value, 15);
  } else {
    long n = m_decimalPlaces;
    // Caps the decimals so that at most about fifteen significant digits are asked for: 123.456
    // has floor(log10) 2 and so gets no more than 12 decimals. Zero skips this because its
    // logarithm is not finite.
    if (value != 0) n = std::min<long>(n, 14 - static_cast<long>(std::floor(std::log10(std::fabs(value)))));
    // Past 10^15 the digits end left of the point: fifteen significant ones.
    d = n < 0 ? SignificantDigits(value, 15) : FixedDigits(value, static_cast<int>(n));
  }
  const std::string& digits = d.digits;
  const long count = static_cast<long>(digits.size());
  const long K = d.point;
  // A value that rounds to zero is written without its sign.
  const bool allZero = digits.find_first_not_of('0') == std::string::npos;
  const bool negative = d.negative && !allZero;

  builder.Append(Raw(negative ? m_negativePrefix : m_positivePrefix));

  // Integer part: P fill zeros, then K digits (zeros once the digits run out), grouped.
  long G = std::max(K, static_cast<long>(m_leadingZeros));
  // P may be negative when the number has more integer digits than the leading zeros ask for; the
  // loops and max calls below then treat it as none. Three leading zeros and K = 2 give one fill
  // zero.
  long P = K >= 1 ? m_leadingZeros - K : m_leadingZeros;
  // With no leading zeros and no fraction to write, a zero would leave no digit at all, so one "0"
  // is forced.
  if (G == 0 && allZero && (m_trailingZeros == 0 || (m_trailingZeros == -1 && m_decimalPlaces < 1))) {
    G = 1;
    P = 1;
  }
  const std::size_t integerLength = static_cast<std::size_t>(std::max(P, 0L) + std::max(K, 0L));
  // Checked ahead of the loops, since a large leading-zero setting would otherwise run them that
  // many times.
  if (integerLength > kMaxTextLength - builder.Length()) return E_OUTOFMEMORY;
  long written = 0;
  auto group = [&] {
    if (m_groupingSize <= 0) return;
    // G counts the integer digits still to come. For 1234567 in threes it is 6 after the "1" and 3
    // after the "4", which places both separators, and 0 after the "7", which places none.
    --G;
    if (G > 0 && G % m_groupingSize == 0) builder.Append(Raw(m_groupingSeparator));
  };
  if (m_groupingSize <= 0) {
    builder.AppendRepeated(u'0', static_cast<std::size_t>(std::max(P, 0L)));
  } else {
    for (long i = 0; i < P; ++i) {
      builder.Append(u'0');
      group();
    }
  }
  for (long i = 0; i < K; ++i) {
    // The digits can run out before the point: 1e20 has K = 21 but fifteen digits, so six zeros
    // are filled in.
    builder.Append(written < count ? static_cast<char16_t>(digits[written]) : u'0');
    if (written < count) ++written;
    group();
  }

  // Fraction digits.
  long F;
  if (m_decimalPlaces == -1) {
    // Starts from the decimals that fifteen significant digits leave and takes off one for each
    // trailing zero. 1234.5 has K = 4, so f starts at 11, loses 10 and ends at 1. For K above 15 f
    // is negative and the trailing-zero setting decides.
    long f = 15 - K;
    for (long i = count - 1; i >= written && digits[i] == '0'; --i) --f;
    F = std::max(f, static_cast<long>(m_trailingZeros));
  } else if (m_trailingZeros == -1) {
    F = m_decimalPlaces;
  } else if (m_trailingZeros < m_decimalPlaces) {
    const long remaining = count - written;
    // T counts the decimals that may be dropped at the end, beginning with those the digit string
    // does not reach.
    long T = remaining < m_decimalPlaces ? m_decimalPlaces - remaining : 0;
    for (long i = count - 1; i >= written; --i) {
      if (digits[i] == '0') {
        ++T;
        continue;
      }
      // Zeros between the point and the first digit are not in the string and were counted in T as
      // missing; adding the negative K takes them out again. For 0.05 with three decimals the
      // digits are 50 and K = -1: T goes 1, 2, then 1, so two decimals remain.
      if (K < 0) T += K;
      break;
    }
    F = std::max(static_cast<long>(m_trailingZeros), m_decimalPlaces - T);
  } else {
    // More trailing zeros than decimal places: the value is still rounded to the places, and the
    // rest is padded with zeros.
    F = m_trailingZeros;
  }
  if (F > 0) {
    if (static_cast<std::size_t>(F) > kMaxTextLength - builder.Length()) return E_OUTOFMEMORY;
    builder.Append(Raw(m_decimalSeparator));
    // The zeros that a negative K stands for are written first, but never more than F of them.
    const long leading = std::min(F, K < 0 ? -K : 0L);
    builder.AppendRepeated(u'0', static_cast<std::size_t>(leading));
    long left = F - leading;
    while (left > 0 && written < count) {
      builder.Append(static_cast<char16_t>(digits[written++]));
      --left;
    }
    builder.AppendRepeated(u'0', static_cast<std::size_t>(left));
  }

  builder.Append(Raw(negative ? m_negativeSuffix : m_positiveSuffix));
  // The exponent follows the suffix, the order in which ParseFrom reads them. Its minus comes from
  // to_chars, not from m_negativeSign.
  if (scientific) {
    builder.Append(Raw(m_exponentSymbol));
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, exponent).ptr;
    for (const char* c = text; c != end; ++c) builder.Append(static_cast<char16_t>(*c));
  }
  // Appends are not checked one by one; a failure in the builder is reported here.
  return builder.Failed() ? E_OUTOFMEMORY : S_OK;
}

// ---- parsing --------------------------------------------------------------------------------

Affixes RealEngine::Signs() const {
  // The result refers to this engine's own strings, so it must not outlive the engine.
  return {m_positivePrefix, m_negativePrefix, m_positiveSuffix, m_negativeSuffix, m_positiveSign, m_negativeSign};
}

HRESULT RealEngine::ParseFrom(TextScanner& scanner, double* value, VARIANT_BOOL* success) {
  *success = VARIANT_FALSE;
  // The sign is known only after the digits, so the text starts with "-" and a positive number is
  // converted from the second character: "-12.5" is read whole or as "12.5".
  DigitBuffer mantissa("-");
  DigitBuffer exponentDigits("-");
  const Affixes signs = Signs();
  const bool lenient = m_lenientParsing != VARIANT_FALSE;
  bool before[kPrefixKeywords];
  MatchPrefixes(scanner, signs, before);
  // Text that is not a number is no error: the call gives S_OK with `success` false and leaves
  // `value` untouched.
  if (!CollectDigits(scanner, mantissa, m_groupingSeparator, lenient, &m_decimalSeparator, nullptr)) {
    return mantissa.Failed() ? E_OUTOFMEMORY : S_OK;
  }
  bool negative = false;
  if (!DecideSign(scanner, signs, before, &negative)) return S_OK;
  if (m_lenientParsing) scanner.SkipSpaces();
  bool hasExponent = false;
  bool negativeExponent = false;
  // Once the exponent symbol has matched, digits must follow, so "5e" fails and is not read as 5.
  // The exponent takes the same sign rules but no decimal separator.
  if (m_parseScientific && scanner.MatchString(m_exponentSymbol)) {
    if (m_lenientParsing) scanner.SkipSpaces();
    MatchPrefixes(scanner, signs, before);
    if (!CollectDigits(scanner, exponentDigits, m_groupingSeparator, lenient, nullptr, nullptr)) {
      return exponentDigits.Failed() ? E_OUTOFMEMORY : S_OK;
    }
    if (!DecideSign(scanner, signs, before, &negativeExponent)) return S_OK;
    hasExponent = true;
  }
  if (mantissa.Failed() || exponentDigits.Failed()) return E_OUTOFMEMORY;
  double result = ToDouble(mantissa.Text().c_str() + (negative ? 0 : 1));
  if (hasExponent) result = std::pow(10.0, ToDouble(exponentDigits.Text().c_str() + (negativeExponent ? 0 : 1))) * result;
  // An overflow ends here without success: "1e400" gives infinity, and "0e400" gives NaN from zero
  // times infinity.
  if (std::isfinite(result)) {
    *value = result;
    *success = VARIANT_TRUE;
  } else {
    std::feclearexcept(FE_ALL_EXCEPT);
  }
  return S_OK;
}

HRESULT RealEngine::ParseUnsigned(TextScanner& scanner, double* value, VARIANT_BOOL* success, bool* sawDecimal) {
  *success = VARIANT_FALSE;
  *sawDecimal = false;
  // No sign rules run here, so the buffer needs no "-" in front and is converted whole.
  DigitBuffer digits;
  if (!CollectDigits(scanner, digits, m_groupingSeparator, m_lenientParsing != VARIANT_FALSE, &m_decimalSeparator,
                     sawDecimal)) {
    return digits.Failed() ? E_OUTOFMEMORY : S_OK;
  }
  if (digits.Failed()) return E_OUTOFMEMORY;
  const double result = ToDouble(digits.Text().c_str());
  if (std::isfinite(result)) {
    *value = result;
    *success = VARIANT_TRUE;
  } else {
    std::feclearexcept(FE_ALL_EXCEPT);
  }
  return S_OK;
}

}  // namespace quantix
