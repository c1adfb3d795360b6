/*
 * Pins the results of the wide-character functions on 16-bit text: number parsers, comparisons,
 * character classes and case mapping. Most cases are tables of inputs with expected results,
 * walked by a loop that labels a failure with its input. The parser tables check three things
 * together: the value, how far the end pointer moved, and whether errno reports a range error. The
 * last test has no table and instead walks all 65536 code units to check that the case mappings
 * agree with each other.
 */
#include "platform/core/WideChar.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <string>

#include "platform/core/CString.h"

namespace {

// One row for the 32-bit integer parsers. `expected` is a long long so that the same type holds
// both -2147483648 for the signed parser and 4294967295 for the unsigned one.
struct IntCase {
  const char16_t* text;
  int base;
  long long expected;
  int consumed;  // code units read; 0 when nothing was a number
  bool range;    // errno ERANGE expected
};

// Leading space and sign count as consumed, but only when digits follow: "  -42abc" gives 2 + 3 =
// 5, while "   " and "-" give 0. Base 0 takes the base from the prefix, so "017" is 1 * 8 + 7 =
// 15. A value out of range stops at the limit, yet its remaining digits are still read: the row of
// 23 nines consumes all 23 and leaves the x.
TEST(WideParsers, Wcstol) {
  const IntCase cases[] = {
      {u"123", 10, 123, 3, false},
      {u"  -42abc", 10, -42, 5, false},
      {u"\u00A0+7", 10, 7, 3, false},
      {u"", 10, 0, 0, false},
      {u"   ", 10, 0, 0, false},
      {u"-", 10, 0, 0, false},
      {u"abc", 10, 0, 0, false},
      {u"0x1F", 16, 31, 4, false},
      {u"1f", 16, 31, 2, false},
      {u"0x", 16, 0, 1, false},  // the 0 is the number, the x is trailing text
      {u"0x1A", 0, 26, 4, false},
      {u"017", 0, 15, 3, false},
      {u"1010", 2, 10, 4, false},
      {u"zz", 36, 1295, 2, false},
      {u"2147483647", 10, 2147483647, 10, false},
      {u"2147483648", 10, 2147483647, 10, true},
      {u"-2147483648", 10, -2147483648LL, 11, false},
      {u"-2147483649", 10, -2147483648LL, 11, true},
      {u"99999999999999999999999x", 10, 2147483647, 23, true},
      {u"１２", 10, 0, 0, false},  // only ASCII digits count
  };
  for (const auto& c : cases) {
    // The parsers report a range error through errno and do not clear it on success, so an ERANGE
    // from one row would otherwise show up in the next.
    errno = 0;
    char16_t* end = nullptr;
    const LONG v = wcstol(c.text, &end, c.base);
    const std::string label = CString(c.text).ToUtf8() + " base " + std::to_string(c.base);
    EXPECT_EQ(v, c.expected) << label;
    EXPECT_EQ(end - c.text, c.consumed) << label;
    EXPECT_EQ(errno == ERANGE, c.range) << label;
  }
}

// A minus sign is applied modulo 2^32 after the digits are read: "-1" becomes 4294967295 without a
// range error. Only digits that themselves exceed 4294967295 saturate and set ERANGE.
TEST(WideParsers, WcstoulNegatesInUnsignedArithmeticAndSaturates) {
  const IntCase cases[] = {
      {u"4294967295", 10, 4294967295LL, 10, false},
      {u"4294967296", 10, 4294967295LL, 10, true},
      {u"-1", 10, 4294967295LL, 2, false},
      {u"FFFFFFFF", 16, 4294967295LL, 8, false},
      {u"-0", 10, 0, 2, false},
  };
  for (const auto& c : cases) {
    errno = 0;
    char16_t* end = nullptr;
    EXPECT_EQ(wcstoul(c.text, &end, c.base), static_cast<ULONG>(c.expected)) << CString(c.text);
    EXPECT_EQ(end - c.text, c.consumed) << CString(c.text);
    EXPECT_EQ(errno == ERANGE, c.range) << CString(c.text);
  }
}

TEST(WideParsers, SixtyFourBitAndShortForms) {
  errno = 0;
  EXPECT_EQ(_wcstoi64(u"9223372036854775807", nullptr, 10), std::numeric_limits<INT64>::max());
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(_wcstoi64(u"-9223372036854775808", nullptr, 10), std::numeric_limits<INT64>::min());
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(_wcstoi64(u"9223372036854775808", nullptr, 10), std::numeric_limits<INT64>::max());
  EXPECT_EQ(errno, ERANGE);
  // Clears the ERANGE of the positive overflow, so that the negative one has to set it again.
  errno = 0;
  EXPECT_EQ(_wcstoi64(u"-99999999999999999999999", nullptr, 10), std::numeric_limits<INT64>::min());
  EXPECT_EQ(errno, ERANGE);
  EXPECT_EQ(_wcstoui64(u"18446744073709551615", nullptr, 10), std::numeric_limits<UINT64>::max());

  EXPECT_EQ(_wtoi(u" 12abc"), 12);
  EXPECT_EQ(_wtoi(u"x12"), 0);
  EXPECT_EQ(_wtoi(u""), 0);
  EXPECT_EQ(_wtoi(nullptr), 0);
  // The short forms saturate at the limits of int instead of wrapping around.
  EXPECT_EQ(_wtoi(u"3000000000"), std::numeric_limits<int>::max());
  EXPECT_EQ(_wtoi(u"-3000000000"), std::numeric_limits<int>::min());
  EXPECT_EQ(_wtol(u"-77"), -77);
  EXPECT_EQ(_wtoi64(u"-5000000000"), -5000000000LL);
  EXPECT_EQ(_wtoi(u"0x10"), 0);  // decimal only

  errno = 0;
  char16_t* end = nullptr;
  const char16_t* bad = u"12";
  // Base 1 is invalid, which differs from finding no number: errno becomes EINVAL, and the end
  // pointer is still set, to the start of the text.
  EXPECT_EQ(wcstol(bad, &end, 1), 0);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(end, bad);
}

struct DoubleCase {
  const char16_t* text;
  double expected;
  int consumed;
  bool range;
};

// Values are compared exactly, so the parser must round to the same double as the compiler does
// for the literal. "  -2.25e2m" consumes two spaces and seven characters of number, 9 in all.
// Overflow gives a signed infinity with ERANGE and underflow gives 0 with ERANGE, whereas a
// written "INF" is an ordinary value without an error.
TEST(WideParsers, Wcstod) {
  const double inf = std::numeric_limits<double>::infinity();
  const DoubleCase cases[] = {
      {u"1.5", 1.5, 3, false},
      {u"  -2.25e2m", -225.0, 9, false},
      {u".5", 0.5, 2, false},
      {u"5.", 5.0, 2, false},
      {u"1e", 1.0, 1, false},        // an exponent without digits is trailing text
      {u"1,5", 1.0, 1, false},       // the decimal point is always '.'
      {u"0x1.8p1", 3.0, 7, false},
      {u"INF", inf, 3, false},
      {u"-Infinity", -inf, 9, false},
      {u"", 0.0, 0, false},
      {u"-", 0.0, 0, false},
      {u"abc", 0.0, 0, false},
      {u"1e400", inf, 5, true},
      {u"-1e400", -inf, 6, true},
      {u"1e-400", 0.0, 6, true},
      {u"0.1", 0.1, 3, false},
      {u"2.2250738585072014e-308", 2.2250738585072014e-308, 23, false},
      {u"3.5é", 3.5, 3, false},
  };
  for (const auto& c : cases) {
    errno = 0;
    char16_t* end = nullptr;
    const double v = wcstod(c.text, &end);
    EXPECT_EQ(v, c.expected) << CString(c.text);
    EXPECT_EQ(end - c.text, c.consumed) << CString(c.text);
    EXPECT_EQ(errno == ERANGE, c.range) << CString(c.text);
  }
  // NaN is unequal even to itself, so it cannot be a row of the table above.
  EXPECT_TRUE(std::isnan(wcstod(u"nan", nullptr)));
  EXPECT_EQ(_wtof(u"  12.75 m"), 12.75);
}

TEST(WideCompare, NoCaseComparisons) {
  EXPECT_EQ(_wcsicmp(u"Straße", u"STRAßE"), 0);
  EXPECT_EQ(_wcsicmp(u"Ärger", u"ärger"), 0);
  EXPECT_LT(_wcsicmp(u"abc", u"ABD"), 0);
  EXPECT_GT(_wcsicmp(u"abcd", u"ABC"), 0);
  // The first five units, "Point", match without regard to case; the sixth, A against b, decides
  // the next check.
  EXPECT_EQ(_wcsnicmp(u"PointA", u"pointB", 5), 0);
  EXPECT_NE(_wcsnicmp(u"PointA", u"pointB", 6), 0);
  // A limit beyond the end of both texts is harmless, since the comparison ends at their
  // terminators.
  EXPECT_EQ(_wcsnicmp(u"ab", u"AB", 10), 0);
  EXPECT_EQ(_wcsicmp(nullptr, u""), 0);
  // The result is exactly -1 here, not merely some negative number.
  EXPECT_EQ(wcscmp(u"a", u"b"), -1);
  EXPECT_EQ(wcslen(u"abc"), 3u);
}

struct ClassCase {
  char16_t ch;
  bool alpha, digit, space, print, upper, lower;
};

TEST(WideCharClasses, FixedTable) {
  const ClassCase cases[] = {
      // ch      alpha  digit  space  print  upper  lower
      {u'A', true, false, false, true, true, false},
      {u'z', true, false, false, true, false, true},
      {u'5', false, true, false, true, false, false},
      {u' ', false, false, true, true, false, false},
      {u'\t', false, false, true, false, false, false},
      {u'_', false, false, false, true, false, false},
      {0x00A0, false, false, true, true, false, false},   // no-break space
      {0x00C4, true, false, false, true, true, false},    // Ä
      {0x00DF, true, false, false, true, false, true},    // ß
      {0x00D7, false, false, false, true, false, false},  // ×
      {0x00B0, false, false, false, true, false, false},  // °
      {0x0142, true, false, false, true, false, true},    // ł
      {0x03A9, true, false, false, true, true, false},    // Ω
      {0x0436, true, false, false, true, false, true},    // ж
      {0x0663, false, false, false, true, false, false},  // Arabic-Indic three: not a digit
      {0x0085, false, false, true, false, false, false},  // next line
      {0x2028, false, false, true, false, false, false},  // line separator
      {0x3000, false, false, true, true, false, false},   // ideographic space
      {0x4E2D, false, false, false, true, false, false},  // CJK
      {0xD83D, false, false, false, false, false, false}, // surrogate
      {0xFFFF, false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    // The cast makes the stream print the code as a hexadecimal number.
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<int>(c.ch));
    // The class functions promise only zero or nonzero, hence the comparison with 0 before
    // matching a bool.
    EXPECT_EQ(iswalpha(c.ch) != 0, c.alpha);
    EXPECT_EQ(iswdigit(c.ch) != 0, c.digit);
    EXPECT_EQ(iswalnum(c.ch) != 0, c.alpha || c.digit);
    EXPECT_EQ(iswspace(c.ch) != 0, c.space);
    EXPECT_EQ(iswprint(c.ch) != 0, c.print);
    EXPECT_EQ(iswupper(c.ch) != 0, c.upper);
    EXPECT_EQ(iswlower(c.ch) != 0, c.lower);
  }
  EXPECT_TRUE(iswxdigit(u'f') && iswxdigit(u'F') && !iswxdigit(u'g'));
}

TEST(WideCharClasses, CaseMappingRoundTripsForEveryPair) {
  // The counter is wider than char16_t, which would wrap to 0 after 0xFFFF and never end the loop.
  for (unsigned c = 0; c < 0x10000; ++c) {
    const char16_t ch = static_cast<char16_t>(c);
    const char16_t up = towupper(ch);
    // U+03C2 goes up to U+03A3, whose lower case is the ordinary sigma U+03C3, so the way back
    // cannot reach it.
    if (up != ch && ch != 0x03C2) {  // final sigma uppercases to the ordinary capital
      EXPECT_EQ(towlower(up), ch) << std::hex << c;
    }
    const char16_t low = towlower(ch);
    if (low != ch) {
      EXPECT_EQ(towupper(low), ch) << std::hex << c;
    }
    // Whatever has a counterpart in the other case must also count as a letter.
    if (up != ch || low != ch) {
      EXPECT_TRUE(iswalpha(ch)) << std::hex << c;
    }
  }
}

}  // namespace
