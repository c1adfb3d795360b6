/*
 * Pins the text that Format and FormatMessage write for each kind of conversion, argument and
 * malformed format. F and M pack a format and its arguments into a function, so a table row holds
 * a call that Check runs later and compares with the expected text. Floating output is also
 * compared with the C library's snprintf over a grid of values and conversions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

namespace {

struct FormatCase {
  std::function<CString()> format;
  // Null marks a row that has no fixed text, which the floating test skips.
  const char16_t* expected;
  const char* what;
};

template <class... Args>
std::function<CString()> F(const char16_t* format, Args... args) {
  // Captures by value, so a temporary CString given in a table row is still alive when the row is
  // run. Plain text pointers are copied only as pointers and must outlive the table, as literals
  // do.
  return [=] {
    CString s;
    s.Format(format, args...);
    return s;
  };
}

template <class... Args>
std::function<CString()> M(const char16_t* format, Args... args) {
  // The same packing as in F, but the call goes to FormatMessage and its numbered inserts.
  return [=] {
    CString s;
    s.FormatMessage(format, args...);
    return s;
  };
}

void Check(const FormatCase* cases, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const CString got = cases[i].format();
    EXPECT_EQ(got, cases[i].expected)
        << cases[i].what << ": got \"" << got.ToUtf8() << "\", want \""
        << CString(cases[i].expected).ToUtf8() << "\"";
  }
}

// The argument's own type decides how much of it is printed: a 64-bit value keeps its digits even
// under a plain %d. The h forms do cut it: 70000 becomes 4464 (less 65536) and 300 under %hhu
// becomes 44 (less 256). A negative width taken from an argument means left alignment.
TEST(CStringFormat, IntegerConversions) {
  // The minimum has no positive counterpart in 64 bits, so it catches code that negates first and
  // prints the digits afterwards.
  const INT64 big = std::numeric_limits<INT64>::min();
  const FormatCase cases[] = {
      {F(u"%d|%i", 42, -7), u"42|-7", "%d %i"},
      {F(u"%5d|%-5d|%05d", 42, 42, -42), u"   42|42   |-0042", "width, left, zeros"},
      {F(u"%+d|% d|%+d", 5, 5, -5), u"+5| 5|-5", "sign flags"},
      {F(u"%.3d", 7), u"007", "precision on integers"},
      {F(u"%u", -1), u"4294967295", "%u of a negative int"},
      {F(u"%d", 0xFFFFFFFFu), u"-1", "%d of an unsigned int"},
      {F(u"%ld|%lu", LONG(-123456), ULONG(4000000000u)), u"-123456|4000000000", "%ld %lu"},
      {F(u"%x|%X|%08X", 255, 0xBEEF, 0xBEEF), u"ff|BEEF|0000BEEF", "hex"},
      {F(u"%#x|%#o|%o", 255, 8, 8), u"0xff|010|10", "alternate forms and octal"},
      {F(u"%x", -1), u"ffffffff", "%x of -1 shows 32 bits"},
      {F(u"%I64d", big), u"-9223372036854775808", "%I64d minimum"},
      {F(u"%I64d|%lld", INT64(1) << 40, INT64(-5)), u"1099511627776|-5", "64-bit forms"},
      {F(u"%I64x", INT64(-1)), u"ffffffffffffffff", "%I64x of -1"},
      {F(u"%I64u", UINT64(18446744073709551615ull)), u"18446744073709551615", "%I64u maximum"},
      {F(u"%d", INT64(1) << 40), u"1099511627776", "a 64-bit value keeps its digits"},
      {F(u"%hd|%hu|%hhu", 70000, 70000, 300), u"4464|4464|44", "short and char sizes"},
      {F(u"%zu|%Iu", std::size_t(12), std::size_t(13)), u"12|13", "size_t forms"},
      {F(u"%d", true), u"1", "bool"},
      {F(u"%*d|%-*d|", 5, 42, 4, 1), u"   42|1   |", "width from an argument"},
      {F(u"%*d|", -4, 1), u"1   |", "negative width argument means left"},
  };
  Check(cases, std::size(cases));
}

// Rounding works on the exact binary value. 0.125 is stored exactly, so it is a true tie and goes
// to the even digit, 0.12. 2.675 is stored slightly below the tie and gives 2.67, although its
// decimal spelling suggests 2.68.
TEST(CStringFormat, FloatingConversions) {
  const double inf = std::numeric_limits<double>::infinity();
  const FormatCase cases[] = {
      {F(u"%f|%lf", 1.5, 2.25), u"1.500000|2.250000", "%f %lf"},
      {F(u"%.*f", 3, 3.14159), u"3.142", "%.*f"},
      {F(u"%16.*lf|", 4, -2.5), u"         -2.5000|", "%16.*lf"},
      {F(u"%-10.2f|%+.1f|%010.3f", 3.14159, 2.0, -1.5), u"3.14      |+2.0|-00001.500", "flags"},
      {F(u"%e|%.*e|%E", 12345.678, 2, 0.000123, 1.0), u"1.234568e+04|1.23e-04|1.000000E+00",
       "%e forms"},
      {F(u"%g|%g|%g|%g", 0.0001, 0.00001, 123456.0, 1234567.0), u"0.0001|1e-05|123456|1.23457e+06",
       "%g switches to exponent"},
      {F(u"%.*g|%#g|%G", 3, 2.0 / 3.0, 1.0, 1e-10), u"0.667|1.00000|1E-10", "%.*g %#g %G"},
      {F(u"%f|%f|%F", inf, -inf, inf), u"inf|-inf|INF", "infinities"},
      {F(u"%f", std::nan("")), u"nan", "not a number"},
      {F(u"%.0f|%.0f|%.0f|%.0f", 0.5, 1.5, 2.5, -0.5), u"0|2|2|-0", "ties at units go to even"},
      {F(u"%.2f|%.2f|%.1f", 0.125, 0.375, 0.25), u"0.12|0.38|0.2", "exact decimal ties go to even"},
      {F(u"%.2f|%.3f", 2.675, 1.0005), u"2.67|1.000", "binary values below the tie round down"},
      {F(u"%.3e|%.3e", 1.0625, 1.1875), u"1.062e+00|1.188e+00", "ties in %e"},
      {F(u"%.1f", 1e300), nullptr, "huge value, checked below"},
      {F(u"%a", 1.0), u"0x1p+0", "hexadecimal float"},
      {F(u"%f", 3), u"3.000000", "an integer argument for %f"},
      {F(u"%f", 0.1f), u"0.100000", "float argument"},
  };
  for (const auto& c : cases) {
    // Skips the 1e300 row, whose digits are compared with snprintf in the grid below.
    if (!c.expected) continue;
    Check(&c, 1);
  }
  // Whatever the value, the output is what glibc's printf writes for the same conversion.
  const double values[] = {0.0, -0.0, 1e-320, 0.1, 1.0 / 3.0, 12.5, 1e15 + 0.3, -7.25e-9, 1e300};
  const char* specs[] = {"%.17g", "%.10e", "%.3f", "%20.5f", "%-12g", "%+.0e"};
  for (double v : values) {
    for (const char* spec : specs) {
      // Room for the longest result: 1e300 with a fixed-point conversion has 301 digits before the
      // point.
      char expected[512];
      std::snprintf(expected, sizeof expected, spec, v);
      CString s;
      // The temporary CString lives until the end of this statement, so the pointer from GetString
      // stays valid during the call.
      s.Format(CString(spec).GetString(), v);
      EXPECT_EQ(s.ToUtf8(), expected) << spec << " of " << v;
    }
  }
}

// Arguments carry their type, so a mismatch has a defined result: a number under %s is written as
// text, and a text under %d counts as 0. Missing arguments give 0 or nothing, and %n writes
// nothing but still uses up its argument, so the %d after it prints 2. With a precision of 2, a
// letter followed by a surrogate pair yields the letter alone, since the second unit would be half
// a character.
TEST(CStringFormat, TextAndCharacterConversions) {
  // A typed null, so that %s receives a null text; a bare nullptr has a type of its own and is
  // used for %p.
  const char16_t* none = nullptr;
  const FormatCase cases[] = {
      {F(u"[%s]", CString(u"Höhe")), u"[Höhe]", "CString for %s"},
      {F(u"[%s|%S|%s]", u"wide", "narrow é", std::string("std")), u"[wide|narrow é|std]",
       "every text type for %s and %S"},
      {F(u"[%5s|%-5s|%.2s]", u"ab", u"ab", u"abcdef"), u"[   ab|ab   |ab]", "width and precision"},
      {F(u"[%.2s]", u"a\xD83D\xDE00"), u"[a]", "precision never splits a surrogate pair"},
      {F(u"[%s]", u"\xD83D\xDE00"), u"[\xD83D\xDE00]", "surrogate pair passes through"},
      {F(u"[%s]", none), u"[(null)]", "null text"},
      {F(u"[%c%c%C]", u'é', 'x', u'Ω'), u"[éxΩ]", "characters"},
      {F(u"[%3c|%-3c]", u'a', u'b'), u"[  a|b  ]", "character width"},
      {F(u"[%s|%s]", 42, 2.5), u"[42|2.5]", "numbers for %s"},
      {F(u"[%d]", u"text"), u"[0]", "a text for %d counts as 0"},
      {F(u"[%d %s]"), u"[0 ]", "missing arguments"},
      {F(u"100%% %y %"), u"100% %y %", "literal percent, unknown and cut-off conversions"},
      {F(u"[%n%d]", 1, 2), u"[2]", "%n writes nothing"},
      {F(u"[%p]", nullptr), u"[(nil)]", "null pointer"},
  };
  Check(cases, std::size(cases));

  CString wide;
  // The requested width of one billion is cut to 10000, so a wrong width argument cannot demand
  // gigabytes of padding.
  wide.Format(u"%*d", 1000000000, 1);
  EXPECT_EQ(wide.GetLength(), 10000) << "widths are capped";
}

TEST(CStringFormat, AppendFormatMayUseItself) {
  CString s(u"ab");
  // The string is both target and argument, so the new text must be complete before the old one is
  // changed. Here "ab" gains "-ab-3".
  s.AppendFormat(u"-%s-%d", s, 3);
  EXPECT_EQ(s, u"ab-ab-3");
  s.Format(u"<%s>", s);
  EXPECT_EQ(s, u"<ab-ab-3>");
}

// Whatever cannot be filled in stays as written: a number without an argument, or a conversion
// that is not supported. Two digits are read as one number, so %10 is the tenth argument and not
// the first followed by a 0. In the escapes row, %% gives a percent sign and the 1 after it is
// then plain text, while a percent before "!", "." or a space just yields that character.
TEST(CStringFormat, MessageInsertsAndEscapes) {
  const FormatCase cases[] = {
      {M(u"%1 and %2", u"a", u"b"), u"a and b", "in order"},
      {M(u"%2 then %1 then %2", u"a", u"b"), u"b then a then b", "reordered and repeated"},
      {M(u"%1!d!|%1!04X!|%2!.2f!|%2!8.3e!", 255, 3.14159), u"255|00FF|3.14|3.142e+00",
       "printf specs"},
      {M(u"%1", 7), u"7", "a number without spec"},
      {M(u"%1%2", CString(u"x"), "y"), u"xy", "adjacent"},
      {M(u"%3 stays", u"a"), u"%3 stays", "missing argument leaves the insert"},
      {M(u"a%%1%!%.% b", u"x"), u"a%1!. b", "escapes"},
      {M(u"one%ntwo", 0), u"one\ntwo", "%n breaks the line"},
      {M(u"shown%0hidden", 0), u"shown", "%0 ends the text"},
      {M(u"%1!s!|%1!5s!", u"ab"), u"ab|   ab", "%s spec"},
      {M(u"%10 %11", 1, 2, 3, 4, 5, 6, 7, 8, 9, u"ten", u"eleven"), u"ten eleven", "two-digit numbers"},
      {M(u"%1!q! kept", 1), u"%1!q! kept", "an unusable spec leaves the insert"},
      {M(u"50%x", 1), u"50%x", "a percent before anything else stands"},
  };
  Check(cases, std::size(cases));
}

}  // namespace
