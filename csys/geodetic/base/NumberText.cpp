/*
 * Turns UTF-16 text into numbers and doubles into text, with the decimal point fixed as '.'
 * whatever locale the process runs in. The scanners check characters themselves: ScanDouble
 * collects the accepted ones in a narrow string for strtod_l, while ScanLong adds up its digits
 * directly. Both end in ItemsAfter, which tells a number alone from one with text behind it. The
 * two printing functions share one std::to_chars helper.
 */
#include "csys/geodetic/base/NumberText.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cwctype>
#include <limits>
#include <locale.h>

#include "csys/geodetic/base/String.h"

namespace geodetic_number {

namespace {

bool IsBlank(char16_t c) {
  // The ASCII test comes first because iswspace depends on the locale for other characters; a
  // no-break space (U+00A0) is therefore not a blank.
  return c < 128 && std::iswspace(static_cast<wint_t>(c));
}

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// Skips blanks from index; returns the first index that is not one.
uint32_t SkipBlanks(const tWString& text, uint32_t index) {
  while (index < text.GetLength() && IsBlank(text.GetAt(index))) ++index;
  return index;
}

// "%1s": 2 when a character other than a blank follows end, else 1.
int ItemsAfter(const tWString& text, uint32_t end) {
  // "12 " gives 1 and "12 m" gives 2.
  return SkipBlanks(text, end) < text.GetLength() ? 2 : 1;
}

locale_t CLocale() {
  // Created on the first call and kept until the process ends, so scans don't build a locale each
  // time.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

int ScanDouble(const tWString& text, double& value) {
  const uint32_t length = text.GetLength();
  uint32_t i = SkipBlanks(text, 0);
  std::string number;
  if (i < length && (text.GetAt(i) == u'+' || text.GetAt(i) == u'-')) {
    number += static_cast<char>(text.GetAt(i));
    ++i;
  }
  // Counts digits on both sides of the point, so "5." and ".5" are numbers, while "." or "-" alone
  // returns 0 and leaves value untouched.
  int digits = 0;
  while (i < length && IsDigit(text.GetAt(i))) {
    number += static_cast<char>(text.GetAt(i++));
    ++digits;
  }
  if (i < length && text.GetAt(i) == u'.') {
    number += '.';
    ++i;
    while (i < length && IsDigit(text.GetAt(i))) {
      number += static_cast<char>(text.GetAt(i++));
      ++digits;
    }
  }
  if (digits == 0) return 0;
  // An exponent counts only when digits follow its letter and optional sign.
  if (i < length && (text.GetAt(i) == u'e' || text.GetAt(i) == u'E')) {
    // j looks ahead without consuming anything: "3e+2" gives 300, but for "3e+" i stays on the
    // 'e', so the value is 3 and the result 2.
    uint32_t j = i + 1;
    if (j < length && (text.GetAt(j) == u'+' || text.GetAt(j) == u'-')) ++j;
    if (j < length && IsDigit(text.GetAt(j))) {
      while (j < length && IsDigit(text.GetAt(j))) ++j;
      for (uint32_t k = i; k < j; ++k) number += static_cast<char>(text.GetAt(k));
      i = j;
    }
  }
  value = strtod_l(number.c_str(), nullptr, CLocale());
  return ItemsAfter(text, i);
}

int ScanLong(const tWString& text, int32_t& value, bool& outOfRange) {
  const uint32_t length = text.GetLength();
  uint32_t i = SkipBlanks(text, 0);
  bool negative = false;
  if (i < length && (text.GetAt(i) == u'+' || text.GetAt(i) == u'-')) {
    negative = text.GetAt(i) == u'-';
    ++i;
  }
  // This return comes before outOfRange is written, so the flag has a meaning only after a
  // non-zero result.
  if (i >= length || !IsDigit(text.GetAt(i))) return 0;
  int64_t magnitude = 0;
  outOfRange = false;
  while (i < length && IsDigit(text.GetAt(i))) {
    // Digits are still consumed but no longer added once the magnitude passes 2147483648. The
    // largest value reached is 21474836489, so 64 bits can't overflow however long the text is.
    if (magnitude <= int64_t{std::numeric_limits<int32_t>::max()} + 1) {
      magnitude = magnitude * 10 + (text.GetAt(i) - u'0');
    }
    ++i;
  }
  const int64_t signedValue = negative ? -magnitude : magnitude;
  // -2147483648 fits, while 2147483648 sets the flag and leaves value as it was. The return value
  // is the same in both cases, so callers must test outOfRange too.
  if (signedValue < std::numeric_limits<int32_t>::min() || signedValue > std::numeric_limits<int32_t>::max()) {
    outOfRange = true;
  } else {
    value = static_cast<int32_t>(signedValue);
  }
  return ItemsAfter(text, i);
}

namespace {

std::string Print(double value, int precision, std::chars_format format) {
  // The longest fixed-point output is a sign, 309 integer digits, a point and 700 decimals, 1011
  // characters; raising the precision limit means enlarging this buffer.
  char buffer[1100];
  if (precision < 0) precision = 0;
  if (precision > 700) precision = 700;
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
  if (result.ec != std::errc()) return std::string();
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string PrintFixed(double value, int precision) {
  return Print(value, precision, std::chars_format::fixed);
}

std::string PrintExponential(double value, int precision) {
  std::string text = Print(value, precision, std::chars_format::scientific);
  for (char& c : text) {
    // std::to_chars writes a lower-case exponent letter: 1234.5 with precision 1 arrives as
    // "1.2e+03" and leaves as "1.2E+03".
    if (c == 'e') c = 'E';
  }
  return text;
}

}  // namespace geodetic_number
