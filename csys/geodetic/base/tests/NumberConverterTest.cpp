/*
 * Checks the real and integer converters and what they share: the text format, copying, kind
 * codes, narrow text and result codes. A converter turns its value into text by its own settings
 * and the separators and signs of its format, and parsing goes the other way, reporting a code and
 * keeping the old value on failure. Format and parse cases are tables whose rows start from a
 * fresh converter, so settings do not leak between rows. The shared format is static state, so the
 * test that sets it also has to clear it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "csys/geodetic/base/ConverterFormat.h"
#include "csys/geodetic/base/NumberConverter.h"
#include "csys/geodetic/base/tests/TextOf.h"

namespace {

using geodetic_test::Formatted;
using geodetic_test::TextOf;

TEST(RealConverterFormat, TableOfSettings) {
  struct Case {
    const char* what;
    double value;
    std::function<void(tRealConverter&)> set;
    const char* expected;
  };
  const auto none = [](tRealConverter&) {};
  // With no setting changed, up to three decimals are printed, and trailing zeros and a bare
  // separator are dropped. The sign is chosen after rounding, so -0.0004 at three decimals is a
  // plain zero.
  const Case cases[] = {
      {"trailing zeros dropped", 1234.5, none, "1234.5"},
      {"bare separator dropped", 2, none, "2"},
      {"rounded half up", 2.0005, none, "2.001"},
      {"negative", -2.5, none, "-2.5"},
      {"minimum decimals", 1234.5, [](tRealConverter& c) { c.SetMinimumDecimals(3); }, "1234.500"},
      {"width pads after the sign", 1234.5,
       [](tRealConverter& c) {
         // The width counts the whole text, separators included: 1234.500 has 8 characters, so 4
         // zeros are put in front to reach 12.
         c.SetMinimumDecimals(3);
         c.SetWidth(12);
       },
       "00001234.500"},
      {"padding zeros are not grouped", 1234.5,
       [](tRealConverter& c) {
         // The comma takes one of the 12 places, which leaves room for 3 zeros instead of 4.
         c.SetMinimumDecimals(3);
         c.SetWidth(12);
         c.SetGrouping(1);
       },
       "0001,234.500"},
      {"negative zero carries no sign", -0.0004, [](tRealConverter& c) { c.SetMinimumDecimals(3); }, "0.000"},
      {"sign mode 0 on a zero", -0.0004,
       [](tRealConverter& c) {
         c.SetMinimumDecimals(3);
         c.SetSignMode(0);
       },
       "+0.000"},
      {"sign mode 2: no sign", -1.5, [](tRealConverter& c) { c.SetSignMode(2); }, "1.5"},
      {"all decimals: 1/3", 1.0 / 3.0, [](tRealConverter& c) { c.SetDecimals(10000); }, "0.333333333333333"},
      {"all decimals: 0.1", 0.1, [](tRealConverter& c) { c.SetDecimals(10000); }, "0.1"},
      {"minimum 2 of 5 decimals", 1.5,
       [](tRealConverter& c) {
         // The minimum only stops zeros from being dropped: 1.5 keeps one of them and 1.23456
         // still shows all five decimals.
         c.SetDecimals(5);
         c.SetMinimumDecimals(2);
       },
       "1.50"},
      {"minimum 2 of 5 decimals, full", 1.23456,
       [](tRealConverter& c) {
         c.SetDecimals(5);
         c.SetMinimumDecimals(2);
       },
       "1.23456"},
      {"fixed decimals follow", 1.5,
       [](tRealConverter& c) {
         // Once fixed decimals are on, setting the decimals also raises the minimum, so the
         // trailing zero stays.
         c.SetFixedDecimals(1);
         c.SetDecimals(2);
       },
       "1.50"},
      {"truncation", 1.239,
       [](tRealConverter& c) {
         // Rounding 0 cuts off: 1.239 would otherwise become 1.24.
         c.SetDecimals(2);
         c.SetRounding(0);
       },
       "1.23"},
      {"multiple of 5", 1.234,
       [](tRealConverter& c) {
         // Rounding 2 goes to the nearest 5 in the last decimal: 1.234 / 0.05 = 24.68, so 25
         // steps, which is 1.25.
         c.SetDecimals(2);
         c.SetRounding(2);
       },
       "1.25"},
      {"multiple of 25", 1.13,
       [](tRealConverter& c) {
         // Rounding 3 goes to the nearest 25 in the last decimals: 1.13 / 0.25 = 4.52, so 5 steps,
         // which is 1.25 rather than 1.00.
         c.SetDecimals(2);
         c.SetRounding(3);
       },
       "1.25"},
      {"minimum integer digits", 3.5, [](tRealConverter& c) { c.SetMinimumIntegerDigits(3); }, "003.5"},
      {"exponential", 123456, [](tRealConverter& c) { c.SetNotation(1); }, "1.235E+05"},
      {"exponential is not grouped", 123456,
       [](tRealConverter& c) {
         // Grouping is ignored in this notation, while the width still applies: 1.235E+05 has 9
         // characters and gets 3 zeros.
         c.SetNotation(1);
         c.SetGrouping(1);
         c.SetWidth(12);
       },
       "0001.235E+05"},
      {"no decimals", 2.5, [](tRealConverter& c) { c.SetDecimals(0); }, "3"},
      {"null value gives the null text", 1e308, none, ""},
      {"no meaningful decimals left", 1e22, none, "10000000000000000000000"},
  };
  for (const Case& c : cases) {
    tRealConverter converter(c.value);
    c.set(converter);
    EXPECT_EQ(Formatted(converter), c.expected) << c.what;
  }
}

TEST(RealConverterFormat, SeparatorsComeFromTheFormat) {
  tConverterFormat format;
  format.SetDecimalSeparator(u",");
  format.SetGroupingSeparator(u".");
  format.SetNegativeSign(u"\u2212");
  tRealConverter converter(-1234567.25);
  // The converter takes its own copy of the format, so changes made to the local one after this
  // call would not reach it.
  converter.SetFormat(&format);
  converter.SetGrouping(1);
  EXPECT_EQ(Formatted(converter), "−1.234.567,25");
  // The point is the grouping mark here and is skipped, and the comma is the decimal separator. A
  // plain hyphen is still read as minus although the format prints another sign.
  EXPECT_EQ(converter.Parse(u"-2.345,5").GetCode(), 0);
  EXPECT_EQ(converter.GetValue(), -2345.5);
}

TEST(RealConverterParse, TableOfTexts) {
  struct Case {
    const char16_t* text;
    int32_t code;
    double value;
  };
  // Blanks and grouping marks are dropped, even between digits. Code 18 means that no number was
  // found at the start, and code 1 that something is left behind one: 0x10 stops after the 0.
  // Words such as nan and inf, which the C library would accept, are refused. A number beyond the
  // limit gives code 19: 1e101 still passes, 1e102 does not.
  const Case cases[] = {
      {u"1,234.5", 0, 1234.5},
      {u"12 34", 0, 1234},
      {u"1e5", 0, 100000},
      {u"-2.5", 0, -2.5},
      {u"+.5", 0, 0.5},
      {u"", 0, 1e308},
      {u"   ", 0, 1e308},
      {u"1.2.3", 1, 0},
      {u"1e", 1, 0},
      {u"0x10", 1, 0},
      {u"abc", 18, 0},
      {u".", 18, 0},
      {u"nan", 18, 0},
      {u"inf", 18, 0},
      {u"1e102", 19, 0},
      {u"-1e400", 19, 0},
      {u"1e101", 0, 1e101},
  };
  for (const Case& c : cases) {
    tRealConverter converter(7.0);
    // ParseNumber hands its number to x, while Parse stores it in the converter; both must return
    // the same code for the same text.
    double x = -1;
    EXPECT_EQ(converter.ParseNumber(c.text, x), c.code) << TextOf(tWString(c.text));
    const tConvertResult result = converter.Parse(c.text);
    EXPECT_EQ(result.GetCode(), c.code) << TextOf(tWString(c.text));
    // 7.0 is no row's result, so it proves that a failed parse stored nothing.
    EXPECT_EQ(converter.GetValue(), c.code == 0 ? c.value : 7.0) << TextOf(tWString(c.text));
  }
}

TEST(RealConverterValue, RangeAndNull) {
  tRealConverter converter(3.0);
  // SetValue returns 1 when it refuses a number and then keeps the old one.
  EXPECT_EQ(converter.SetValue(1e102), 1);
  EXPECT_EQ(converter.GetValue(), 3.0);
  EXPECT_EQ(converter.SetValue(-1e102), 1);
  // NaN compares false with everything, so a check that merely asks whether the value exceeds the
  // limit would let it in.
  EXPECT_EQ(converter.SetValue(std::numeric_limits<double>::quiet_NaN()), 1);
  // The null value lies far beyond the limit but must be accepted, so it has to be recognised
  // before the range is checked.
  EXPECT_EQ(converter.SetValue(1e308), 0);
  EXPECT_TRUE(converter.IsNull());
  EXPECT_EQ(converter.SetValue(-1e101), 0);
  EXPECT_FALSE(converter.IsNull());
}

TEST(LongConverter, FormatAndParse) {
  struct FormatCase {
    int32_t value;
    std::function<void(tLongConverter&)> set;
    const char* expected;
  };
  const auto none = [](tLongConverter&) {};
  // INT32_MIN is the edge case: its magnitude 2147483648 does not fit in int32_t, so it cannot be
  // negated in that type before printing. In the width case the sign counts as one of the five
  // characters.
  const FormatCase formats[] = {
      {42, none, "42"},
      {-42, none, "-42"},
      {1234567, [](tLongConverter& c) { c.SetGrouping(1); }, "1,234,567"},
      {-42, [](tLongConverter& c) { c.SetWidth(5); }, "-0042"},
      {7, [](tLongConverter& c) { c.SetSignMode(0); }, "+7"},
      {-7, [](tLongConverter& c) { c.SetSignMode(2); }, "7"},
      {std::numeric_limits<int32_t>::min(), none, "-2147483648"},
  };
  for (const FormatCase& c : formats) {
    tLongConverter converter(c.value);
    c.set(converter);
    EXPECT_EQ(Formatted(converter), c.expected);
  }

  struct ParseCase {
    const char16_t* text;
    int32_t code;
    int32_t value;
  };
  // An empty or blank text is an error here, code 22, whereas the real converter reads it as the
  // null value. INT32_MIN itself is read, and one past INT32_MAX gives code 19.
  const ParseCase parses[] = {
      {u" 42 ", 0, 42},   {u"-17", 0, -17},  {u"42x", 1, 0},         {u"x", 20, 0},
      {u"   ", 22, 0},    {u"", 22, 0},      {u"99999999999", 19, 0}, {u"-2147483648", 0, INT32_MIN},
      {u"2147483648", 19, 0},
  };
  for (const ParseCase& c : parses) {
    tLongConverter converter(5);
    EXPECT_EQ(converter.Parse(c.text).GetCode(), c.code) << TextOf(tWString(c.text));
    EXPECT_EQ(converter.GetValue(), c.code == 0 ? c.value : 5) << TextOf(tWString(c.text));
  }
  // Zero is an ordinary integer and must not be taken for a missing value.
  EXPECT_FALSE(tLongConverter(0).IsNull());
}

TEST(Converters, NarrowFormsGoThroughTheCodePage) {
  tConverterFormat format;
  format.SetDecimalSeparator(u"\u00B7");  // middle dot, 0xB7 in Windows-1252
  tRealConverter converter(1.5);
  converter.SetFormat(&format);
  tString narrow;
  converter.FormatAnsi(narrow);
  // The two literals are kept apart because \xB75 would be read as a single escape.
  EXPECT_EQ(TextOf(narrow), "1\xB7" "5");
  converter.FormatText(narrow);
  EXPECT_EQ(TextOf(narrow), "1\xB7" "5");
  // Parsing needs the same code page on the way in: the byte 0xB7 must become the middle dot
  // before it can match the decimal separator.
  EXPECT_EQ(converter.ParseAnsi(tString("2\xB7" "25")).GetCode(), 0);
  EXPECT_EQ(converter.GetValue(), 2.25);
  EXPECT_EQ(converter.ParseText(tString("3\xB7" "5")).GetCode(), 0);
  EXPECT_EQ(converter.GetValue(), 3.5);
}

TEST(Converters, KindsAndTypes) {
  tLongConverter integer(1);
  tRealConverter real(1.0);
  struct Case {
    tConverter* converter;
    uint32_t code;
    bool answers;
  };
  // Both types answer to the general codes 0 and 25, but 2 and 4 exclude each other. A real
  // converter does not claim the codes of the more special converters, 9 and 28. Bits above the
  // low 16 are ignored, as 0x10004 and 0x70002 show.
  const Case cases[] = {
      {&integer, 2, true},  {&integer, 25, true},     {&integer, 0, true},       {&integer, 4, false},
      {&real, 4, true},     {&real, 25, true},        {&real, 0, true},          {&real, 2, false},
      {&real, 28, false},   {&real, 0x10004, true},   {&integer, 0x70002, true}, {&real, 9, false},
  };
  for (const Case& c : cases) {
    // A match must return the very converter that was asked, so the pointer is compared and not
    // just tested for null.
    EXPECT_EQ(c.converter->IsKindOf(c.code) == c.converter, c.answers) << c.code;
    if (!c.answers) {
      EXPECT_EQ(c.converter->IsKindOf(c.code), nullptr);
    }
  }
  EXPECT_EQ(integer.GetType(), 2);
  EXPECT_EQ(real.GetType(), 4);
  std::unique_ptr<tConverter> clone(real.Clone());
  EXPECT_EQ(clone->GetType(), 4);
}

TEST(Converters, CopiesDeepCopyTheFormatAndPairTheUnitFlags) {
  tConverterFormat format;
  format.SetDecimalSeparator(u",");
  tRealConverter source(1.25);
  source.SetFormat(&format);
  source.SetDecimals(5);
  source.SetMinimumDecimals(1);
  source.SetWidth(8);
  source.SetSignMode(0);
  source.SetBlankBeforeUnit(1);  // without show unit: not copied
  tRealConverter copy(source);
  // Each copy owns its format; sharing the pointer would tie the copy to the lifetime of the
  // source.
  EXPECT_NE(copy.GetFormat(), source.GetFormat());
  // The sign counts in the width of 8: 1,25 has 4 characters, the plus is the fifth, and 3 zeros
  // fill the rest.
  EXPECT_EQ(Formatted(copy), "+0001,25");
  EXPECT_EQ(copy.GetBlankBeforeUnit(), 0);
  // With the unit shown, the blank flag, still set in the source, is copied as well.
  source.SetShowUnit(1);
  tRealConverter paired(source);
  EXPECT_EQ(paired.GetBlankBeforeUnit(), 1);
  std::unique_ptr<tConverter> clone(source.Clone());
  EXPECT_EQ(Formatted(static_cast<tRealConverter&>(*clone)), "+0001,25");
}

TEST(Converters, OwnSharedAndCreatedFormats) {
  tConverterFormat shared;
  shared.SetDecimalSeparator(u",");
  // SetSharedFormat returns the format that was set before, here none. The pointer refers to a
  // local object, so it must be cleared before this test returns, or converters in later tests
  // would use a dead format.
  tConverterFormat* previous = tConverter::SetSharedFormat(&shared);
  EXPECT_EQ(previous, nullptr);
  {
    tRealConverter converter(1.5);
    // A converter without a format of its own falls back to the shared one.
    EXPECT_EQ(converter.GetFormat(), &shared);
    EXPECT_EQ(Formatted(converter), "1,5");
    converter.SetFormat(&shared);  // the shared format is never copied in
    EXPECT_EQ(converter.GetFormat(), &shared);
    tConverterFormat own;
    converter.SetFormat(&own);
    EXPECT_NE(converter.GetFormat(), &own);
    // From here on the converter uses its own copy with the default point, although the shared
    // format is still set.
    EXPECT_EQ(Formatted(converter), "1.5");
  }
  EXPECT_EQ(tConverter::SetSharedFormat(nullptr), &shared);
  tRealConverter alone(1.5);
  // With neither an own nor a shared format, the first GetFormat creates one, so callers get a
  // usable pointer.
  tConverterFormat* created = alone.GetFormat();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(alone.GetFormat(), created);  // created once, then owned
}

TEST(ConverterFormat, DefaultsAndCopyKeepAll78Texts) {
  const tConverterFormat format;
  EXPECT_EQ(TextOf(format.GetDecimalSeparator()), ".");
  // The default degree symbol is the control character 1, not the degree sign, which is why the
  // angle tests set the symbol themselves.
  EXPECT_EQ(TextOf(format.GetDegreeSymbol()), "\x01");
  EXPECT_EQ(TextOf(format.GetSecondsSymbol()), "\"");
  EXPECT_EQ(TextOf(format.GetText(tConverterFormat::kFirstMonth)), "January");
  // The weekdays start with Monday, so offset 6 is Sunday.
  EXPECT_EQ(TextOf(format.GetText(tConverterFormat::Text(tConverterFormat::kFirstWeekday + 6))), "Sunday");
  // Split because C is a hex digit and would be taken into the escape.
  EXPECT_EQ(TextOf(format.GetText(tConverterFormat::kFirstTemperatureText)), "\x01" "C");
  EXPECT_EQ(TextOf(format.GetText(tConverterFormat::Text(tConverterFormat::kTextCount - 1))), "-vert");
  EXPECT_TRUE(format.GetNullText().IsEmpty());
  // The position in this list is the unit number that tLengthConverter uses, so the order must
  // match its factors.
  const char* abbreviations[13] = {"m", "ft", "in", "yd", "km", "mi", "nm", "USft", "mm", "Nam", "ch", "l", "cm"};
  for (int unit = 0; unit < 13; ++unit) EXPECT_EQ(TextOf(format.GetLengthAbbreviation(unit)), abbreviations[unit]);
  // A unit past the last one gives an empty text instead of reading beyond the table.
  EXPECT_TRUE(format.GetLengthAbbreviation(13).IsEmpty());

  tConverterFormat changed;
  // One text is changed first, so that a copy which merely rebuilt the defaults would be noticed.
  changed.SetSouthLetter(u"Z");
  const tConverterFormat copy(changed);
  for (int i = 0; i < tConverterFormat::kTextCount; ++i) {
    const auto which = static_cast<tConverterFormat::Text>(i);
    EXPECT_TRUE(copy.GetText(which) == changed.GetText(which)) << i;
  }
  EXPECT_EQ(TextOf(copy.GetLengthAbbreviation(12)), "cm");
  EXPECT_EQ(TextOf(copy.GetSouthLetter()), "Z");
}

TEST(ConvertResult, CodesAndMessages) {
  struct Case {
    int32_t code;
    const char* text;
  };
  // Code 0 has an empty message. Code 27 is the highest listed with a text of its own; 28, 30 and
  // negative codes get the unknown-code text, but GetCode still returns the number as given.
  const Case cases[] = {
      {0, ""},
      {1, "Coretype: Residual rubbish found"},
      {3, "Coretype: Decimal Minutes Must Be 2 or More Digits"},
      {4, "Coretype: Decimal Seconds Must Be 2, 4 Or More Digits"},
      {18, "Coretype: Invalid Floating Point Number"},
      {19, "Coretype: Number Is Too Large"},
      {20, "Coretype: Invalid Number"},
      {21, "Coretype: Enum value not known"},
      {22, "Coretype: Empty String"},
      {27, "Coretype: Invalid Grade"},
      {28, "Coretype: Unknown error code"},
      {30, "Coretype: Unknown error code"},
      {-1, "Coretype: Unknown error code"},
  };
  for (const Case& c : cases) {
    const tConvertResult result(c.code);
    EXPECT_EQ(result.GetCode(), c.code);
    EXPECT_EQ(TextOf(result.GetText()), c.text);
  }
}

}  // namespace
