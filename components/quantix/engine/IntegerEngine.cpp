/*
 * Writes a long as text with affixes, grouping and zero padding, and reads such text back.
 * Formatting takes the digits from std::to_chars and lays the settings around them; parsing
 * gathers prefixes and digits, settles the sign, then converts with an overflow check. The two
 * directions meet in the formatting of negative values, which is tried out through the parser
 * first. Both read the same settings, so a change to one affects what the other writes or accepts.
 */
#include "components/quantix/engine/IntegerEngine.h"

#include <charconv>
#include <new>

#include "components/quantix/engine/NumberRules.h"
#include "components/quantix/engine/TextBuffers.h"
#include "components/quantix/engine/TextScanner.h"
#include "platform/core/locale/LocaleInfo.h"

namespace quantix {

// The copy constructor also goes through here, and the inherited locale and lenient flag are
// copied by hand, so a new field must be added to this list or copies lose it.
IntegerEngine& IntegerEngine::operator=(const IntegerEngine& other) {
  if (this == &other) return *this;
  m_lenientParsing = other.m_lenientParsing;
  m_locale = other.m_locale;
  m_positivePrefix = other.m_positivePrefix;
  m_negativePrefix = other.m_negativePrefix;
  m_positiveSuffix = other.m_positiveSuffix;
  m_negativeSuffix = other.m_negativeSuffix;
  m_groupingSeparator = other.m_groupingSeparator;
  m_negativeSign = other.m_negativeSign;
  m_positiveSign = other.m_positiveSign;
  m_groupingSize = other.m_groupingSize;
  m_leadingZeros = other.m_leadingZeros;
  return *this;
}

namespace {

// A negative prefix or suffix that is the grouping separator would make a grouped number read as
// a negative one (and the reverse): such a pair is refused, whichever of the two is set last.
bool SameText(const OLECHAR* text, const OwnedString& other) {
  return text && *text && other && *other == std::u16string_view(text);
}

}  // namespace

HRESULT IntegerEngine::get_PositivePrefix(BSTR* value) { return StringToBSTR(m_positivePrefix, value); }
HRESULT IntegerEngine::put_PositivePrefix(const OLECHAR* value) { return PutString(value, &m_positivePrefix); }
HRESULT IntegerEngine::get_NegativePrefix(BSTR* value) { return StringToBSTR(m_negativePrefix, value); }
HRESULT IntegerEngine::put_NegativePrefix(const OLECHAR* value) {
  if (SameText(value, m_groupingSeparator)) return E_INVALIDARG;
  return PutString(value, &m_negativePrefix);
}
HRESULT IntegerEngine::get_PositiveSuffix(BSTR* value) { return StringToBSTR(m_positiveSuffix, value); }
HRESULT IntegerEngine::put_PositiveSuffix(const OLECHAR* value) { return PutString(value, &m_positiveSuffix); }
HRESULT IntegerEngine::get_NegativeSuffix(BSTR* value) { return StringToBSTR(m_negativeSuffix, value); }
HRESULT IntegerEngine::put_NegativeSuffix(const OLECHAR* value) {
  if (SameText(value, m_groupingSeparator)) return E_INVALIDARG;
  return PutString(value, &m_negativeSuffix);
}
HRESULT IntegerEngine::get_GroupingSeparator(BSTR* value) { return StringToBSTR(m_groupingSeparator, value); }
HRESULT IntegerEngine::put_GroupingSeparator(const OLECHAR* value) {
  // The mirror of the tests in the negative affix setters, so the order in which the settings are
  // made does not matter.
  if (SameText(value, m_negativePrefix) || SameText(value, m_negativeSuffix)) return E_INVALIDARG;
  return PutNonEmptyString(value, &m_groupingSeparator);
}

HRESULT IntegerEngine::get_GroupingSize(LONG* value) {
  *value = m_groupingSize;
  return S_OK;
}

HRESULT IntegerEngine::put_GroupingSize(LONG value) {
  // 0 turns grouping off.
  if (value < 0 || value > 9) return E_INVALIDARG;
  m_groupingSize = value;
  return S_OK;
}

HRESULT IntegerEngine::get_LeadingZeros(LONG* value) {
  *value = m_leadingZeros;
  return S_OK;
}

HRESULT IntegerEngine::put_LeadingZeros(LONG value) {
  // This is a minimum digit count, not a number of zeros to add: 3 writes 5 as 005 and leaves 1234
  // alone.
  if (value < 0) return E_INVALIDARG;
  m_leadingZeros = value;
  return S_OK;
}

HRESULT IntegerEngine::get_NegativeSign(BSTR* value) { return StringToBSTR(m_negativeSign, value); }
HRESULT IntegerEngine::get_PositiveSign(BSTR* value) { return StringToBSTR(m_positiveSign, value); }
HRESULT IntegerEngine::put_NegativeSign(const OLECHAR* value) { return PutNonEmptyString(value, &m_negativeSign); }
HRESULT IntegerEngine::put_PositiveSign(const OLECHAR* value) { return PutString(value, &m_positiveSign); }

HRESULT IntegerEngine::LoadRegionalSettings(LCID locale) {
  HRESULT hr = ConverterBase::LoadRegionalSettings(locale);
  if (FAILED(hr)) return hr;
  // Stored directly and ahead of the negative affixes, so their setters below compare against the
  // new locale's separator and not the previous one. A failure further down leaves the settings
  // loaded so far in place.
  if (FAILED(hr = LoadLocaleString(locale, LOCALE_STHOUSAND, &m_groupingSeparator))) return hr;
  OwnedString item;
  if (FAILED(hr = LoadLocaleString(locale, LOCALE_SGROUPING, &item))) return hr;
  if (FAILED(hr = put_GroupingSize(FirstDigit(item)))) return hr;
  if (FAILED(hr = LoadLocaleString(locale, LOCALE_ILZERO, &item))) return hr;
  if (FAILED(hr = put_LeadingZeros(FirstDigit(item) == 0 ? 0 : 1))) return hr;
  OwnedString negative, positive, mode;
  if (FAILED(hr = LoadLocaleString(locale, LOCALE_SNEGATIVESIGN, &negative))) return hr;
  if (FAILED(hr = LoadLocaleString(locale, LOCALE_SPOSITIVESIGN, &positive))) return hr;
  if (FAILED(hr = LoadLocaleString(locale, LOCALE_INEGNUMBER, &mode))) return hr;
  try {
    std::u16string prefix, suffix;
    // The affixes are built from the sign text and the locale's negative mode, so this has to come
    // before the sign is moved into its member.
    NegativeAffixes(negative.value_or(u""), mode, &prefix, &suffix);
    if (FAILED(hr = put_NegativePrefix(prefix.c_str()))) return hr;
    if (FAILED(hr = put_NegativeSuffix(suffix.c_str()))) return hr;
    m_negativeSign = std::move(negative);
    m_positiveSign = std::move(positive);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  if (FAILED(hr = put_PositivePrefix(nullptr))) return hr;
  return put_PositiveSuffix(nullptr);
}

HRESULT IntegerEngine::FormatTo(LONG value, TextBuilder& builder) {
  if (value >= 0) return FormatWith(value, builder, m_negativePrefix, m_negativeSuffix);
  // Negative affixes that the parse cannot tell from the positive ones or the signs (both empty,
  // a prefix that is the positive sign) would write -5 as what reads 5: the number is then
  // written with the hyphen, which every parse reads as minus.
  TextBuilder form(builder.Text());
  HRESULT hr = FormatWith(value, form, m_negativePrefix, m_negativeSuffix);
  if (FAILED(hr)) return hr;
  LONG back = 0;
  VARIANT_BOOL read = VARIANT_FALSE;
  // Read as Parse reads a whole text: blanks at either end are no part of it.
  TextScanner scanner(form.Text().c_str() + builder.Length(), Locale());
  scanner.SkipSpaces();
  const bool readBack = SUCCEEDED(ParseFrom(scanner, &back, &read)) && read;
  scanner.SkipSpaces();
  // All of it must hold: the parse succeeds, nothing is left over and the same value returns. The
  // trial is then written again into the real builder.
  if (readBack && scanner.AtEnd() && back == value)
    return FormatWith(value, builder, m_negativePrefix, m_negativeSuffix);
  return FormatWith(value, builder, OwnedString(u"-"), OwnedString());
}

HRESULT IntegerEngine::FormatWith(LONG value, TextBuilder& builder, const OwnedString& negativePrefix,
                                  const OwnedString& negativeSuffix) {
  // Room for the longest value, -2147483648, at 11 characters. The value is never negated, which
  // would overflow for that one; its minus is skipped instead.
  char text[16];
  const char* end = std::to_chars(text, text + sizeof text, value).ptr;
  const char* digits = value < 0 ? text + 1 : text;
  const long n = static_cast<long>(end - digits);
  builder.Append(Raw(value < 0 ? negativePrefix : m_positivePrefix));
  const long P = n < m_leadingZeros ? m_leadingZeros - n : 0;
  // Checked up front because the digit minimum has no upper bound in its setter; a huge one would
  // otherwise run the padding loop to no purpose.
  if (static_cast<std::size_t>(P) > kMaxTextLength - builder.Length()) return E_OUTOFMEMORY;
  // Digits still to be written, padding included, so zeros are grouped like the rest. For 1234
  // with six digits and groups of three, G falls from 6 to 3 after "001", a separator follows, and
  // the result is 001,234. G > 0 keeps a separator from trailing the last digit.
  long G = n + P;
  auto put = [&](char16_t c) {
    builder.Append(c);
    if (m_groupingSize <= 0) return;
    --G;
    if (G > 0 && G % m_groupingSize == 0) builder.Append(Raw(m_groupingSeparator));
  };
  if (m_groupingSize <= 0) {
    builder.AppendRepeated(u'0', static_cast<std::size_t>(P));
  } else {
    for (long i = 0; i < P; ++i) put(u'0');
  }
  for (const char* c = digits; c != end; ++c) put(static_cast<char16_t>(*c));
  builder.Append(Raw(value < 0 ? negativeSuffix : m_positiveSuffix));
  return builder.Failed() ? E_OUTOFMEMORY : S_OK;
}

HRESULT IntegerEngine::ParseFrom(TextScanner& scanner, LONG* value, VARIANT_BOOL* success) {
  *success = VARIANT_FALSE;
  const Affixes signs{m_positivePrefix, m_negativePrefix, m_positiveSuffix,
                      m_negativeSuffix, m_positiveSign,   m_negativeSign};
  // Seeded with a minus because the sign is known only after the digits, once suffixes can be
  // seen. The conversion below starts at the minus for a negative number and one character later
  // for a positive one.
  DigitBuffer digits("-");
  bool before[kPrefixKeywords];
  MatchPrefixes(scanner, signs, before);
  if (!CollectDigits(scanner, digits, m_groupingSeparator, m_lenientParsing != VARIANT_FALSE, nullptr, nullptr)) {
    // A text that holds no acceptable number is not an error: the result is S_OK with success
    // still FALSE.
    return digits.Failed() ? E_OUTOFMEMORY : S_OK;
  }
  if (digits.Failed()) return E_OUTOFMEMORY;
  bool negative = false;
  if (!DecideSign(scanner, signs, before, &negative)) return S_OK;
  // A number too large for a long also ends as S_OK with success FALSE, and the value is not
  // written.
  if (StrToLongChecked(digits.Text().c_str() + (negative ? 0 : 1), value)) *success = VARIANT_TRUE;
  return S_OK;
}

bool StrToLongChecked(const char* text, LONG* out) {
  const bool negative = *text == '-';
  if (*text == '+' || *text == '-') {
    ++text;
  } else if (*text < '0' || *text > '9') {
    return false;
  }
  long long a = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    const int d = *text - '0';
    // Tests before multiplying whether a * 10 + d still fits. With a = 214748364, the digit 7
    // gives a quotient of exactly 10 and passes, while 8 falls just below and is refused; a
    // negative number has one more to spend, so there 8 passes. Leading zeros keep a at 0 and skip
    // the division.
    if (a != 0 && (2147483647.0 + (negative ? 1 : 0) - d) / static_cast<double>(a) < 10) return false;
    a = a * 10 + d;
  }
  *out = static_cast<LONG>(negative ? -a : a);
  return true;
}

}  // namespace quantix
