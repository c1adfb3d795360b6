/*
 * Checks how DurationEngine turns a count of days into text by a field mask, reads such text back,
 * and splits days into whole fields. Table rows each get a fresh engine and their own setup, so no
 * setting leaks from one row to the next. A seeded random test goes from days to text and back,
 * and the last test follows a mask from regional settings into a clone of the COM converter.
 */
#include "components/quantix/engine/DurationEngine.h"

#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "components/quantix/objects/Converters.h"
#include "components/quantix/strings/LocalizedStrings.h"
#include "components/quantix/tests/QuantixTestSupport.h"
#include "platform/com/ComObject.h"
#include "platform/core/CString.h"

namespace quantix {
namespace {

using marvek::com::ComPtr;
using quantix::testing::Take;
using DurationSetup = std::function<void(DurationEngine&)>;

// A failing HRESULT becomes the text "<failed>", so a table can expect it in the same column as
// real output.
std::string Format(DurationEngine& e, double days) {
  BSTR text = nullptr;
  if (FAILED(e.Format(days, &text))) return "<failed>";
  return marvek::Utf16ToUtf8(Take(text));
}

// Refused text is told by the success flag while the call itself still returns S_OK, so the two
// are checked apart. nullopt keeps a refusal distinct from a parsed zero.
std::optional<double> Parse(DurationEngine& e, const std::u16string& text) {
  BSTR b = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  double days = -1;
  VARIANT_BOOL success = VARIANT_FALSE;
  EXPECT_EQ(e.Parse(b, &days, &success), S_OK);
  SysFreeString(b);
  if (!success) return std::nullopt;
  return days;
}

DurationSetup Mask(const char16_t* mask) {
  // The lambda keeps only the pointer, so the mask must outlive it, as string literals do. A
  // failed ASSERT leaves just the lambda, and the test goes on.
  return [=](DurationEngine& e) { ASSERT_EQ(e.put_CustomMask(mask), S_OK); };
}

TEST(DurationEngine, Formatting) {
  struct Case {
    const char* what;
    DurationSetup setup;
    double days;
    const char* expected;
  };
  const DurationSetup trim = [](DurationEngine& e) { e.put_TrimZeroFields(VARIANT_TRUE); };
  // An hour-led mask counts whole days as hours too: 1.5 * 24 = 36. The carry row has 59999.6 ms,
  // which rounds to 60000 and so must read 1m0s0ms. At 1e307 days the hours would be 2.4e308,
  // above the largest double of about 1.8e308, while the weeks still fit.
  const Case cases[] = {
      {"defaults", [](DurationEngine&) {}, 1.5, "0w1d12h0m0s0ms"},
      {"trimmed", trim, 1.5, "1d12h0m0s0ms"},
      {"zero trimmed", trim, 0, "0ms"},
      {"hours and minutes", Mask(u"hh'h 'mm'm'"), 1.5, "36h 00m"},
      {"minutes alone", Mask(u"m' min'"), 0.5, "720 min"},
      {"negative", [](DurationEngine&) {}, -0.25, "-0w0d6h0m0s0ms"},
      {"59 s and 1000 ms carry to a minute", Mask(u"m'm's's'n'ms'"), (59 * 1000 + 999.6) / 86400000.0, "1m0s0ms"},
      {"not finite", [](DurationEngine&) {}, INFINITY, "<failed>"},
      // Some 1e307 days have no number of hours: refused, not counted through infinity.
      {"hours past the double range", Mask(u"hh'h 'mm'm'"), 1e307, "<failed>"},
      {"negative hours past the double range", Mask(u"hh'h 'mm'm'"), -1e307, "<failed>"},
      {"as many weeks", [](DurationEngine&) {}, 1e307, "<not failed>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DurationEngine e;
    c.setup(e);
    // A marker, not output: a number of some 300 digits is checked for being produced, not for its
    // digits.
    if (std::string(c.expected) == "<not failed>")
      EXPECT_NE(Format(e, c.days), "<failed>");
    else
      EXPECT_EQ(Format(e, c.days), c.expected);
  }
}

TEST(DurationEngine, Masks) {
  DurationEngine e;
  EXPECT_EQ(e.put_CustomMask(u"dd'd'hh'h'"), S_OK);
  // A refused mask changes nothing: the old one still formats as before.
  for (const char16_t* bad : {u"hh'h'dd'd'", u"'text'", u"ww ww"}) {
    // The three put hours ahead of days, hold quoted text without a field, and name weeks twice.
    // The stored mask and the formatted result are both read after each refusal.
    EXPECT_EQ(e.put_CustomMask(bad), E_INVALIDARG);
    BSTR text = nullptr;
    e.get_CustomMask(&text);
    EXPECT_EQ(Take(text), u"dd'd'hh'h'");
    EXPECT_EQ(Format(e, 1.5), "01d12h");
  }
}

TEST(DurationEngine, Parsing) {
  struct Case {
    std::u16string text;
    DurationSetup setup;
    std::optional<double> days;
  };
  const DurationSetup lenient = [](DurationEngine& e) { e.put_LenientParsing(VARIANT_TRUE); };
  const DurationSetup lenientMask = [](DurationEngine& e) {
    e.put_LenientParsing(VARIANT_TRUE);
    e.put_CustomMask(u"hh'h'mm'm'");
  };
  // Numbers without units fill the mask's fields: 1:30 is 1 h 30 min under the hour and minute
  // mask, but 1 s 30 ms under the default one, which ends in those two. Units must come largest
  // first, so 30m 1h is refused. The long digit strings are 1e308 weeks, or 7e308 days, and 1e307
  // hours, or 6e308 minutes.
  const Case cases[] = {
      {u"0w1d12h0m0s0ms", [](DurationEngine&) {}, 1.5},
      {u"1d12h", [](DurationEngine&) {}, std::nullopt},
      {u"1h 30m", lenient, 0.0625},
      {u"30ms", lenient, 30 / 86400000.0},
      {u"1:30", lenientMask, 1.5 / 24},
      {u"1:30", lenient, 1 / 86400.0 + 30 / 86400000.0},
      {u"1:30", [](DurationEngine& e) {
         e.put_LenientParsing(VARIANT_TRUE);
         e.put_CustomMask(u"hh:mm");
       },
       std::nullopt},
      {u"30m 1h", lenient, std::nullopt},
      {u"", lenient, 0},
      {u"-2h", lenient, -2 / 24.0},
      // A count of weeks past the double range is refused, not infinity.
      {u"1" + std::u16string(308, u'0') + u"w", lenient, std::nullopt},
      // So is a count of hours that is a double while its days in the mask's largest unit are not.
      {u"1" + std::u16string(307, u'0') + u"h", [](DurationEngine& e) {
         e.put_LenientParsing(VARIANT_TRUE);
         e.put_CustomMask(u"mm'm'");
       },
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(marvek::Utf16ToUtf8(c.text));
    DurationEngine e;
    c.setup(e);
    const std::optional<double> got = Parse(e, c.text);
    // Must end the test on a mismatch, because c.days is dereferenced below whenever got holds a
    // value.
    ASSERT_EQ(got.has_value(), c.days.has_value());
    if (got) {
      EXPECT_NEAR(*got, *c.days, 1e-12);
    }
  }
}

TEST(DurationEngine, Conversions) {
  DurationEngine e;
  LONG f[6] = {};
  ASSERT_EQ(e.ConvertFromDuration(-1.5, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]), S_OK);
  // The leading field alone carries the sign: -1 week + 5 days + 12 hours is -7 + 5.5 = -1.5 days.
  EXPECT_EQ(std::vector<LONG>(f, f + 6), (std::vector<LONG>{-1, 5, 12, 0, 0, 0}));
  // A split into 59 s and 1000 ms carries to the next minute.
  ASSERT_EQ(e.ConvertFromDuration((59 * 1000 + 999.7) / 86400000.0, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]), S_OK);
  EXPECT_EQ(std::vector<LONG>(f, f + 6), (std::vector<LONG>{0, 0, 0, 1, 0, 0}));
  for (double bad : {1e300, double(NAN), double(INFINITY)}) {
    LONG untouched[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(e.ConvertFromDuration(bad, &untouched[0], &untouched[1], &untouched[2], &untouched[3], &untouched[4],
                                    &untouched[5]),
              E_INVALIDARG);
    EXPECT_EQ(untouched[0], 9);
  }
  double d = 0;
  ASSERT_EQ(e.ConvertToDuration(1, 0, 0, 0, 0, 0, &d), S_OK);
  EXPECT_EQ(d, 7.0);
}

// Random durations written and read back, strict and lenient, with the default mask and three
// of its own, to the last field's resolution.
TEST(DurationEngine, RoundTrips) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> days(0, 400);
  // Each mask shares its index with resolution, the size in days of its last field. A new mask
  // needs an entry there and a wider i % 4 below.
  const char16_t* masks[] = {u"w'w'd'd'h'h'm'm's's'n'ms'", u"hh'h 'mm'm'", u"d'd 'hh':'mm':'ss", u"m'min'"};
  const double resolution[] = {1 / 86400000.0, 1 / 1440.0, 1 / 86400.0, 1 / 1440.0};
  int wrong = 0;
  for (int i = 0; i < 4000 && wrong < 10; ++i) {
    DurationEngine e;
    const int k = i % 4;
    e.put_CustomMask(masks[k]);
    // i % 4 picks the mask and i % 8 the parsing mode, so eight rounds cover both modes for each
    // mask.
    e.put_LenientParsing(i % 8 >= 4 ? VARIANT_TRUE : VARIANT_FALSE);
    const double value = days(random);
    BSTR text = nullptr;
    ASSERT_EQ(e.Format(value, &text), S_OK);
    const std::u16string written(text, SysStringLen(text));
    SysFreeString(text);
    const std::optional<double> back = Parse(e, written);
    // Rounding to the last field may move a value by half its size, 30 s for a mask ending in
    // minutes; 1e-9 days leaves room for double arithmetic.
    if ((!back || std::fabs(*back - value) > resolution[k] * 0.5 + 1e-9) && ++wrong <= 10) {
      ADD_FAILURE() << marvek::Utf16ToUtf8(written) << " for " << value;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(DurationConverter, RegionalMasks) {
  ComPtr<IDurationConverter> duration;
  ASSERT_EQ(CreateDurationConverter(nullptr, IDurationConverter::iid, duration.PutVoid()), S_OK);
  ASSERT_EQ(duration->LoadRegionalSettings(1031), S_OK);
  BSTR text = nullptr;
  duration->get_CustomMask(&text);
  EXPECT_EQ(Take(text), u"w'w'd'd'h'h'm'Min.'s'Sek.'n'ms'");
  ASSERT_EQ(duration->LoadRegionalSettings(1049), S_OK);
  duration->get_CustomMask(&text);
  EXPECT_EQ(Take(text).substr(0, 6), u"w'\u043D\u0435\u0434'");
  // The failed load keeps the mask of the load before it, which the clone below then shows along
  // with the copying itself.
  EXPECT_EQ(duration->LoadRegionalSettings(1053), kRegionalSymbolsMissing);
  ComPtr<IDurationConverter> clone;
  ASSERT_EQ(duration->Clone(clone.Put()), S_OK);
  clone->get_CustomMask(&text);
  EXPECT_EQ(Take(text).substr(0, 6), u"w'\u043D\u0435\u0434'");
}

}  // namespace
}  // namespace quantix
