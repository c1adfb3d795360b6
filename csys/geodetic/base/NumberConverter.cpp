/*
 * Turns whole numbers and doubles into text and back, using the converter's settings and the texts
 * of its format. FormatNumber rounds with RoundForDisplay, prints plain ASCII, then takes the
 * print apart and rebuilds it with the format's separators and signs. ParseNumber goes the other
 * way, bringing typed text into plain form before scanning it. The narrow forms run through the
 * virtual Format and Parse, so a derived converter gets them by overriding those two. The Take
 * helpers cut pieces off the front of a text and leave the rest for the next call.
 */
#include "csys/geodetic/base/NumberConverter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "csys/geodetic/base/ConverterFormat.h"
#include "csys/geodetic/base/NullValue.h"
#include "csys/geodetic/base/NumberText.h"

namespace {

tWString Widen(const std::string& ascii) {
  tWString text;
  for (char c : ascii) text += static_cast<char16_t>(static_cast<unsigned char>(c));
  return text;
}

// A result of 0 means "no character" to InsertGrouping and SignCharacter's callers.
char16_t FirstCharacter(const tWString& text) {
  return text.GetAt(0);  // the terminator for an empty text
}

}  // namespace

// ---- tNumberConverter ------------------------------------------------------------------------

tConverter* tNumberConverter::IsKindOf(uint32_t code) {
  if (tConverter* self = AnswerKind(code, kType)) return self;
  return tConverter::IsKindOf(code);
}

tConvertResult tNumberConverter::ParseText(const tString& text) {
  return ParseAnsi(text);
}

tString& tNumberConverter::FormatText(tString& out) {
  return FormatAnsi(out);
}

tConvertResult tNumberConverter::ParseAnsi(const tString& text) {
  return Parse(tWString(text));
}

tString& tNumberConverter::FormatAnsi(tString& out) {
  tWString wide;
  // The virtual call reaches the derived class, so a length converter's narrow text includes its
  // unit.
  Format(wide);
  out = wide.ToAnsi();
  return out;
}

// Works from the right by recursion: "1234567" splits into "1234" and "567", then "1234" into "1"
// and "234", giving "1,234,567". An empty separator arrives as c == 0 and leaves the digits
// unchanged.
tWString tNumberConverter::InsertGrouping(const tWString& digits, char16_t c) {
  const uint32_t length = digits.GetLength();
  if (length <= 3 || c == 0) return digits;
  tWString result = InsertGrouping(digits.Mid(0, length - 3), c);
  result += c;
  result += digits.Mid(length - 3);
  return result;
}

// Mode 0 gives a sign for both cases, mode 1 only for negative numbers, and any other mode none.
// Only the first character of the format's sign text is used.
char16_t tNumberConverter::SignCharacter(bool negative) {
  tConverterFormat* format = GetFormat();
  switch (signMode_) {
    case 0:
      return FirstCharacter(negative ? format->GetNegativeSign() : format->GetPositiveSign());
    case 1:
      return negative ? FirstCharacter(format->GetNegativeSign()) : char16_t{0};
    default:
      return 0;
  }
}

// ---- tLongConverter --------------------------------------------------------------------------

tLongConverter::tLongConverter(int32_t value) : tNumberConverter(1), value_(value) {}

tConverter* tLongConverter::IsKindOf(uint32_t code) {
  if (tConverter* self = AnswerKind(code, kType)) return self;
  return tNumberConverter::IsKindOf(code);
}

tConverter* tLongConverter::Clone() const {
  return new tLongConverter(*this);
}

tWString& tLongConverter::Format(tWString& out) {
  // Widened before negating, because the magnitude of -2147483648 does not fit in 32 bits.
  const int64_t magnitude = value_ < 0 ? -int64_t{value_} : int64_t{value_};
  tWString digits = Widen(std::to_string(magnitude));
  if (GetGrouping()) digits = InsertGrouping(digits, FirstCharacter(GetFormat()->GetGroupingSeparator()));
  const char16_t sign = SignCharacter(value_ < 0);
  // Computed in 64 bits so that a text longer than the width gives a negative pad instead of
  // wrapping. The zeros go between sign and digits: -42 at width 6 becomes "-00042".
  const int64_t pad = int64_t{GetWidth()} - digits.GetLength() - (sign != 0 ? 1 : 0);
  out = tWString();
  out += sign;
  if (pad > 0) out += tWString(u'0', static_cast<uint32_t>(pad));
  out += digits;
  return out;
}

tConvertResult tLongConverter::Parse(const tWString& text) {
  const tWString trimmed = text.Strip(2, u' ', 1);
  if (trimmed.IsEmpty()) return tConvertResult(tConvertResult::kEmptyString);
  int32_t value = 0;
  bool outOfRange = false;
  // The scan reports 0 when no number was found and 2 when text follows it. The value is stored
  // only after all checks, so a refused text leaves the old one in place.
  const int items = geodetic_number::ScanLong(trimmed, value, outOfRange);
  if (items == 0) return tConvertResult(tConvertResult::kInvalidNumber);
  if (items == 2) return tConvertResult(tConvertResult::kResidualRubbish);
  // A number beyond 32 bits is refused rather than wrapped.
  if (outOfRange) return tConvertResult(tConvertResult::kNumberTooLarge);
  value_ = value;
  return tConvertResult();
}

// ---- tRealConverter --------------------------------------------------------------------------

tRealConverter::tRealConverter(double value) : tNumberConverter(0), value_(value) {}

// Each class tests its own code and then asks its base, so a real converter answers to 4, 25 and
// 0.
tConverter* tRealConverter::IsKindOf(uint32_t code) {
  if (tConverter* self = AnswerKind(code, kType)) return self;
  return tNumberConverter::IsKindOf(code);
}

tConverter* tRealConverter::Clone() const {
  return new tRealConverter(*this);
}

int tRealConverter::IsNull() const {
  return value_ == kGeodeticNull;
}

int tRealConverter::IsOutOfRange(double x) {
  // Null lies beyond the limit of 1e101 and must be let through first. NaN needs its own test
  // below, because comparing it with the limit gives false.
  if (x == kGeodeticNull) return 0;
  return std::isnan(x) || std::fabs(x) > 1e101;
}

int tRealConverter::SetValue(double x) {
  if (IsOutOfRange(x)) return 1;
  value_ = x;
  return 0;
}

// With fixed decimals on, the minimum follows the number of decimals, which keeps trailing zeros.
// SetFixedDecimals does not touch the minimum itself, so the flag takes effect at the next call of
// this method.
void tRealConverter::SetDecimals(int32_t decimals) {
  decimals_ = decimals;
  if (fixedDecimals_) minimumDecimals_ = decimals == kAllDecimals ? 0 : decimals;
}

void tRealConverter::SetFixedDecimals(int32_t on) {
  fixedDecimals_ = on;
}

// Returns the magnitude of x rounded by the rounding mode; FormatNumber adds the sign later. Mode
// 0 cuts off, mode 1 rounds to the nearest last digit, mode 2 to steps of 5 in the last digit and
// mode 3 to steps of 25 in the last two. With two decimals, 1.37 gives 1.35 in mode 2 and 1.25 in
// mode 3, apart from the small nudge.
double tRealConverter::RoundForDisplay(double x) const {
  double f = std::fabs(x);
  double d = decimals_;
  // In exponential notation the decimals count from the leading digit: 1234 with 2 decimals gives
  // d = -1, so it rounds to 1230 and shows a mantissa of 1.23. Zero is left out because it has no
  // logarithm.
  if (notation_ == 1 && f != 0.0) d -= std::floor(std::log10(f));
  // The nudge lifts values that binary storage holds just below a decimal tie. With 2 decimals it
  // is 0.0001, so 1.005, stored slightly low, becomes 1.0051 and rounds to 1.01 in mode 1. Cutting
  // off needs a far smaller one, or 1.2399 would turn into 1.24.
  double nudge = 1.0 / std::pow(10.0, d + 2);
  if (rounding_ == 0) nudge *= 0.001;
  if (notation_ == 1) nudge = 0.0;
  f += nudge;
  const double scale = std::pow(10.0, d);
  // Going on with an infinite or zero scale would end in a division that gives NaN.
  if (!std::isfinite(scale) || scale == 0.0) return f + nudge;  // more decimals than a double holds
  double r = 0.0;
  switch (rounding_) {
    case 0:
      r = std::floor(f * scale) / scale;
      break;
    case 1:
      r = std::floor(f * scale + 0.5) / scale;
      break;
    case 2: {
      const double t = 2.0 * std::pow(10.0, d - 1);
      r = std::floor(f * t + 0.5) / t;
      break;
    }
    case 3: {
      const double t = 4.0 * std::pow(10.0, d - 2);
      r = std::floor(f * t + 0.5) / t;
      break;
    }
    default:
      r = f + nudge;
      break;
  }
  // Added again so that a quotient stored just under its decimal does not lose its last digit in
  // print.
  return r + nudge;
}

tWString tRealConverter::FormatNumber(double x) {
  tConverterFormat* format = GetFormat();
  if (x == kGeodeticNull) return format->GetNullText();
  double f = std::fabs(x);
  // Any notation but exponential prints fixed-point.
  const bool exponential = notation_ == 1;
  int64_t meaningful = 14;
  if (notation_ == 0 && f != 0.0) {
    // Limits the output to about 15 significant digits: 1234.5 has a logarithm of 3.09, rounded up
    // to 4, which leaves 11 decimals. Large numbers would go below zero and are held at 0.
    meaningful = 15 - static_cast<int64_t>(std::ceil(std::log10(f)));
    if (meaningful < 0) meaningful = 0;
  }
  const int64_t precision = decimals_ == kAllDecimals ? meaningful : std::min<int64_t>(meaningful, decimals_);
  // The unrounded magnitude is printed when the requested decimals reach the meaningful ones.
  if (decimals_ < meaningful) f = RoundForDisplay(x);
  const std::string printed = exponential ? geodetic_number::PrintExponential(f, static_cast<int>(precision))
                                          : geodetic_number::PrintFixed(f, static_cast<int>(precision));
  // Judged on the printed digits, so that -0.001 shown with 2 decimals does not come out as a
  // negative zero.
  const bool nonZero = printed.find_first_of("123456789") != std::string::npos;

  // Mantissa and exponent, then integer part and fraction of the mantissa.
  const size_t e = printed.find('E');
  const std::string mantissa = printed.substr(0, e);
  const std::string exponent = e == std::string::npos ? std::string() : printed.substr(e + 1);
  const size_t point = mantissa.find('.');
  tWString integer = Widen(mantissa.substr(0, point));
  tWString fraction = Widen(point == std::string::npos ? std::string() : mantissa.substr(point + 1));

  // Trailing zeros are dropped and then restored up to the minimum: "5000" becomes "5" and, with a
  // minimum of 2, "50". With a minimum of 0 the fraction can become empty, and the decimal
  // separator is then left out too. When the minimum equals the precision, the digits are already
  // right.
  if (!fraction.IsEmpty() && minimumDecimals_ != precision) {
    fraction = fraction.Strip(1, u'0', 1);
    if (minimumDecimals_ > 0 && fraction.GetLength() < static_cast<uint32_t>(minimumDecimals_)) {
      fraction += tWString(u'0', minimumDecimals_ - fraction.GetLength());
    }
  }
  // Done before grouping so that the added zeros are grouped as well: 7 with four digits becomes
  // "0007" and then "0,007".
  if (minimumIntegerDigits_ > 0 && integer.GetLength() < static_cast<uint32_t>(minimumIntegerDigits_)) {
    integer = tWString(u'0', minimumIntegerDigits_ - integer.GetLength()) + integer;
  }
  if (GetGrouping() && exponent.empty()) {
    integer = InsertGrouping(integer, FirstCharacter(format->GetGroupingSeparator()));
  }
  const char16_t sign = SignCharacter(x < 0 && nonZero);
  // Counts the decimal separator and the E as one character each. For -3.5 at width 8 this gives
  // 4, so four zeros go in after the sign: "-00003.5".
  const int64_t used = (sign != 0 ? 1 : 0) + int64_t{integer.GetLength()} + fraction.GetLength() +
                       static_cast<int64_t>(exponent.size()) + (fraction.IsEmpty() ? 0 : 1) +
                       (exponent.empty() ? 0 : 1);
  const int64_t pad = int64_t{GetWidth()} - used;

  tWString result;
  result += sign;
  if (pad > 0) result += tWString(u'0', static_cast<uint32_t>(pad));
  result += integer;
  if (!fraction.IsEmpty()) {
    result += format->GetDecimalSeparator();
    result += fraction;
  }
  if (!exponent.empty()) {
    result += u'E';
    result += Widen(exponent);
  }
  return result;
}

tWString& tRealConverter::Format(tWString& out) {
  out = FormatNumber(value_);
  return out;
}

// Empty text counts as null too, so clearing an input field is a valid entry.
int tRealConverter::IsNullText(const tWString& text) {
  return text.IsEmpty() || text.ToUpper() == GetFormat()->GetNullText().ToUpper();
}

// Writes x only when it returns kOk; on any other code the caller's variable is unchanged.
int32_t tRealConverter::ParseNumber(const tWString& text, double& x) {
  tConverterFormat* format = GetFormat();
  const tWString bare = text.Strip(4, u' ', 1).Strip(4, format->GetGroupingSeparator(), 1);
  if (IsNullText(bare)) {
    x = kGeodeticNull;
    return tConvertResult::kOk;
  }
  // Grouping separators must be gone by now, since a format may group with a point: "1.234,5"
  // first becomes "1234,5" and only then "1234.5".
  const tWString number = bare.ReplaceAll(format->GetDecimalSeparator(), u'.');
  double value = 0.0;
  const int items = geodetic_number::ScanDouble(number, value);
  if (items == 0) return tConvertResult::kInvalidFloatingPoint;
  if (items == 2) return tConvertResult::kResidualRubbish;
  if (IsOutOfRange(value)) return tConvertResult::kNumberTooLarge;
  x = value;
  return tConvertResult::kOk;
}

tConvertResult tRealConverter::Parse(const tWString& text) {
  double x = 0.0;
  const int32_t code = ParseNumber(text, x);
  // The result of SetValue can be ignored, as ParseNumber has already refused values out of range.
  // After a failed parse the old value stays.
  if (code == tConvertResult::kOk) SetValue(x);
  return tConvertResult(code);
}

// ---- parsing helpers of the unit converters ----------------------------------------------------

namespace {

bool StartsWith(const tWString& text, const tWString& prefix) {
  // An empty prefix never matches, so a format with an empty sign text does not make every number
  // negative.
  if (prefix.IsEmpty() || prefix.GetLength() > text.GetLength()) return false;
  for (uint32_t i = 0; i < prefix.GetLength(); ++i) {
    if (text.GetAt(i) != prefix.GetAt(i)) return false;
  }
  return true;
}

}  // namespace

// Removes one leading sign and returns 1 only for the negative one; a positive sign and no sign
// both return 0.
int tRealConverter::TakeSign(tWString& text) {
  tConverterFormat* format = GetFormat();
  if (StartsWith(text, format->GetNegativeSign())) {
    text = text.Mid(format->GetNegativeSign().GetLength());
    return 1;
  }
  if (StartsWith(text, format->GetPositiveSign())) text = text.Mid(format->GetPositiveSign().GetLength());
  return 0;
}

// Cuts the run of digits off text and returns it; the result is empty, and text unchanged, when no
// digit comes first.
tWString tRealConverter::TakeLeadingDigits(tWString& text) {
  uint32_t n = 0;
  while (n < text.GetLength() && IsAsciiDigit(text.GetAt(n))) ++n;
  tWString taken = text.Mid(0, n);
  text = text.Mid(n);
  return taken;
}

// The counterpart of TakeLeadingDigits: stops at the first digit, or takes the whole text when
// there is none.
tWString tRealConverter::TakeLeadingNonDigits(tWString& text) {
  uint32_t n = 0;
  while (n < text.GetLength() && !IsAsciiDigit(text.GetAt(n))) ++n;
  tWString taken = text.Mid(0, n);
  text = text.Mid(n);
  return taken;
}

// Takes digits, then a separator with the digits after it, so "12.5ft" gives "12.5" and leaves
// "ft", and ".5" is taken whole. Exponents are not recognised: "1E5" gives "1" and leaves "E5",
// which the length converter then refuses as a unit.
tWString tRealConverter::TakeNumber(tWString& text) {
  tWString number = TakeLeadingDigits(text);
  const tWString& separator = GetFormat()->GetDecimalSeparator();
  if (StartsWith(text, separator)) {
    number += separator;
    text = text.Mid(separator.GetLength());
    number += TakeLeadingDigits(text);
  }
  return number;
}
