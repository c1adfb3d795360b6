/*
 * Writes a length as a station count and a remainder, and reads such text back. At one decimal and
 * in hundreds, 1234.5 splits into 12 and 34.5 and is written "12+34.5" before any unit. Parsing
 * removes the separator and reads "1234.5" as a plain length, which works because the remainder is
 * padded to the full width of its divisor. Grouping is kept off throughout.
 */
#include "components/quantix/engine/StationingEngine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "components/quantix/engine/NumberRules.h"
#include "components/quantix/engine/TextBuffers.h"
#include "components/quantix/engine/TextScanner.h"

namespace quantix {

namespace {

// The parser tries the grouping separator even when the grouping size is 0, so the setting holds a
// word that does not turn up in ordinary numbers.
constexpr char16_t kNoGrouping[] = u"NOGROUPINGSEPERATORS";

// `value` as the number engine will write it: rounded to `decimalPlaces` (fifteen significant
// digits for -1), with the digit count the formatter uses.
double AsWritten(double value, LONG decimalPlaces) {
  if (value == 0 || !std::isfinite(value)) return value;
  DecimalDigits d;
  if (decimalPlaces == -1) {
    d = SignificantDigits(value, 15);
  } else {
    const long n = std::min<long>(decimalPlaces, 14 - static_cast<long>(std::floor(std::log10(std::fabs(value)))));
    d = n < 0 ? SignificantDigits(value, 15) : FixedDigits(value, static_cast<int>(n));
  }
  if (d.digits.empty()) return 0;
  // Rebuilds the value from digits and point: 99.96 at one decimal gives digits 1000 and point 3,
  // so "0.1000e3", which is 100.
  const std::string text = (d.negative ? "-0." : "0.") + d.digits + "e" + std::to_string(d.point);
  return std::strtod(text.c_str(), nullptr);
}

}  // namespace

StationingEngine::StationingEngine() {
  put_UnitShown(VARIANT_TRUE);
  m_number.put_DecimalPlaces(1);
  m_number.put_GroupingSize(0);
  m_number.put_GroupingSeparator(kNoGrouping);
}

HRESULT StationingEngine::LoadRegionalSettings(LCID locale) {
  const HRESULT hr = LengthEngine::LoadRegionalSettings(locale);
  // The base load takes grouping from the locale, so it is switched off again afterwards, also
  // when the load failed.
  m_number.put_GroupingSize(0);
  m_number.put_GroupingSeparator(kNoGrouping);
  return hr;
}

HRESULT StationingEngine::get_OutputFormat(LONG* format) {
  *format = m_outputFormat;
  return S_OK;
}

HRESULT StationingEngine::put_OutputFormat(LONG format) {
  m_outputFormat = format;
  return S_OK;
}

HRESULT StationingEngine::FormatNumberAndSymbol(RealEngine& number, bool shown, double value, TextBuilder& builder) {
  const HRESULT hr = number.FormatTo(value, builder);
  if (FAILED(hr)) return hr;
  if (shown) {
    if (m_unitSpaced) builder.Append(u' ');
    builder.Append(Raw(m_unit == -1 ? m_customUnitSymbol : m_unitSymbols[static_cast<std::size_t>(m_unit)]));
  }
  return hr;
}

HRESULT StationingEngine::FormatTo(double value, TextBuilder& builder) {
  if (m_outputFormat < qtxHundredsSlash || m_outputFormat > qtxThousandsPlus) return LengthEngine::FormatTo(value, builder);
  const bool hundreds = m_outputFormat == qtxHundredsSlash || m_outputFormat == qtxHundredsPlus;
  const double divisor = hundreds ? 100 : 1000;
  const char16_t separator = m_outputFormat <= qtxThousandsSlash ? u'/' : u'+';
  double x = 0;
  if (HRESULT hr = Convert(0, value, m_unit, &x); FAILED(hr)) return hr;

  // Truncation goes toward zero, so the remainder keeps the sign of the value: -150.5 in hundreds
  // gives -1 and -50.5.
  double r = std::trunc(x / divisor);
  double s = x - r * divisor;
  LONG decimals = -1;
  m_number.get_DecimalPlaces(&decimals);
  const double written = AsWritten(s, decimals);
  // The test uses the rounded remainder: 1299.96 at one decimal would otherwise come out as
  // "12+100" and now carries to 13 and 0.
  if (written + 1e-11 > divisor) {
    r += 1;
    s = 0;
  } else if (-divisor + 1e-11 > written) {
    r -= 1;
    s = 0;
  }

  // The station count: no unit, no suffix, no decimals; a value between minus one divisor and
  // zero takes the negative prefix before its count of 0.
  RealEngine station = m_number;
  station.put_NegativeSuffix(u"");
  station.put_PositiveSuffix(u"");
  station.put_TrailingZeros(0);
  station.put_DecimalPlaces(0);
  // FormatTo writes a zero without its sign, so -50 would lose its minus; giving the negative
  // prefix as the positive one yields "-0+50".
  if (r >= 0 && s < 0) {
    BSTR prefix = nullptr;
    m_number.get_NegativePrefix(&prefix);
    station.put_PositivePrefix(prefix);
    SysFreeString(prefix);
  }
  FormatNumberAndSymbol(station, false, r, builder);
  builder.Append(separator);

  // The remainder: two or three integer digits, no sign, the suffixes, the unit; the negative
  // suffix of a negative count once, after it.
  RealEngine remainder = m_number;
  remainder.put_LeadingZeros(hundreds ? 2 : 3);
  remainder.put_NegativePrefix(u"");
  remainder.put_PositivePrefix(u"");
  // For -200 the remainder is 0 and is formatted as positive, so the negative suffix has to be
  // passed in as the positive one. A remainder below zero brings it by itself.
  if (s == 0 && r < 0) {
    BSTR suffix = nullptr;
    m_number.get_NegativeSuffix(&suffix);
    remainder.put_PositiveSuffix(suffix);
    SysFreeString(suffix);
  }
  FormatNumberAndSymbol(remainder, m_unitShown != VARIANT_FALSE, s, builder);
  return builder.Failed() ? E_OUTOFMEMORY : S_OK;
}

HRESULT StationingEngine::ParseFrom(TextScanner& scanner, double* value, VARIANT_BOOL* success) {
  // Removal does not depend on the output format, and a leading plus goes too.
  scanner.RemoveChar(u'+');
  scanner.RemoveChar(u'/');
  return LengthEngine::ParseFrom(scanner, value, success);
}

}  // namespace quantix
