/*
 * Checks length units through a LengthEngine used directly and through the object that
 * CreateLengthConverter returns, and also checks the localized string lookup. In the table tests a
 * setup callback brings a new engine into the wanted state, and the Format and Parse helpers turn
 * calls with out-parameters into plain values to compare. The string tests change state that
 * outlives them, the locale variables and the hidden string tables, and have to put it back for
 * the tests that follow.
 */
#include "components/quantix/engine/LengthEngine.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "components/quantix/tests/QuantixTestSupport.h"

#include "components/quantix/objects/Converters.h"
#include "components/quantix/strings/LocalizedStrings.h"
#include "platform/com/ComObject.h"
#include "platform/core/CString.h"

namespace quantix {
namespace {

using marvek::com::ComPtr;

using quantix::testing::Take;

std::string Format(LengthEngine& engine, double metres) {
  BSTR text = nullptr;
  if (FAILED(engine.Format(metres, &text))) return "<failed>";
  return marvek::Utf16ToUtf8(Take(text));
}

// Refused text is not a failed call: the engine must still return S_OK, clear the success flag and
// store 0. The helper checks that for each parse and hands the caller nullopt.
std::optional<double> Parse(LengthEngine& engine, const std::u16string& text) {
  BSTR b = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  // Neither 0 nor a value that a row expects, so a 0 after a refusal proves that the engine wrote
  // it.
  double value = -99;
  VARIANT_BOOL success = VARIANT_FALSE;
  const HRESULT hr = engine.Parse(b, &value, &success);
  SysFreeString(b);
  EXPECT_EQ(hr, S_OK);
  if (!success) {
    EXPECT_EQ(value, 0);
    return std::nullopt;
  }
  return value;
}

using LengthSetup = std::function<void(LengthEngine&)>;

TEST(UnitLayer, SettingsAndSymbols) {
  LengthEngine e;
  EXPECT_EQ(e.put_Unit(13), E_INVALIDARG);
  EXPECT_EQ(e.put_Unit(-2), E_INVALIDARG);
  EXPECT_EQ(e.put_Unit(-1), S_OK);
  double factor = 0;
  e.get_CustomUnitConversionFactor(&factor);
  EXPECT_EQ(factor, 1.0);
  // Parsing divides by this factor, so zero of either sign is refused along with NaN, while
  // negative infinity is taken.
  for (double bad : {0.0, -0.0, double(NAN)}) EXPECT_EQ(e.put_CustomUnitConversionFactor(bad), E_INVALIDARG);
  EXPECT_EQ(e.put_CustomUnitConversionFactor(-INFINITY), S_OK);  // stored as given

  BSTR text = nullptr;
  ASSERT_EQ(e.get_UnitSymbols(&text), S_OK);
  EXPECT_EQ(Take(text), u"m\nft\nin\nyd\nkm\nmi\nmi(naut)\nft(US)\nmm\nm(NA)\nch\nli\ncm");
  // The run of line breaks counts as one separator and the empty line is dropped, so b belongs to
  // unit 1, not 2, and unit 2 is left without a symbol.
  ASSERT_EQ(e.put_UnitSymbols(u"a\r\n\r\nb"), S_OK);
  e.put_Unit(1);
  e.get_UnitSymbol(&text);
  EXPECT_EQ(Take(text), u"b");
  e.put_Unit(2);
  e.get_UnitSymbol(&text);
  EXPECT_EQ(Take(text), u"");
  // A null list clears all thirteen symbols, yet the getter still joins the empty entries, which
  // gives twelve line feeds.
  ASSERT_EQ(e.put_UnitSymbols(nullptr), S_OK);
  e.get_UnitSymbols(&text);
  EXPECT_EQ(Take(text), std::u16string(12, u'\n'));
}

TEST(UnitLayer, FormatAndParse) {
  struct Case {
    const char* what;
    LengthSetup setup;
    std::u16string text;
    std::optional<double> metres;
  };
  const LengthSetup lenient = [](LengthEngine& e) { e.put_LenientParsing(VARIANT_TRUE); };
  const LengthSetup strictShownSpaced = [](LengthEngine& e) {
    e.put_UnitShown(VARIANT_TRUE);
    e.put_UnitSpaced(VARIANT_TRUE);
  };
  // Expected metres are compared exactly, with the rounding of the engine's own arithmetic: 5 ft
  // must give 1.5240000000000002, not 1.524. A row without a value expects a refusal.
  const Case cases[] = {
      {"feet", lenient, u"5 ft", 1.5240000000000002},
      {"feet in capitals", lenient, u"5 FT", 1.5240000000000002},
      {"bare number in the current unit", lenient, u"5", 5},
      {"blanks before the symbol", lenient, u"5   km", 5000},
      {"the longest symbol", lenient, u"3 mi(naut)", 3 / 0.0005399568034557236},
      {"no complete symbol", lenient, u"3 mi(", std::nullopt},
      {"a symbol of another unit than the current", [](LengthEngine& e) {
         e.put_LenientParsing(VARIANT_TRUE);
         e.put_Unit(qtxFeet);
       },
       u"2 m", 2},
      {"the current unit without symbol", [](LengthEngine& e) {
         e.put_LenientParsing(VARIANT_TRUE);
         e.put_Unit(qtxKilometers);
       },
       u"2", 2000},
      {"the custom symbol wins a tie", [](LengthEngine& e) {
         e.put_LenientParsing(VARIANT_TRUE);
         // Now ft names both feet and the custom unit, though metres is still current. The custom
         // unit has to win: 6 / 2 gives 3 metres, where feet would give about 1.83.
         e.put_CustomUnitSymbol(u"ft");
         e.put_CustomUnitConversionFactor(2);
       },
       u"6 ft", 3},
      {"strict, shown and spaced", strictShownSpaced, u"5 m", 5},
      {"strict, the blank missing", strictShownSpaced, u"5m", std::nullopt},
      {"strict, another unit's symbol", strictShownSpaced, u"5 ft", std::nullopt},
      {"strict, not shown: no symbol read", [](LengthEngine&) {}, u"5 m", std::nullopt},
      {"strict with an empty symbol", [](LengthEngine& e) {
         e.put_UnitShown(VARIANT_TRUE);
         // Strict parsing with the unit shown needs a symbol to match; clearing the list leaves
         // none, so even a bare 5 is refused.
         e.put_UnitSymbols(nullptr);
       },
       u"5", std::nullopt},
      // A number the parser accepts but the unit takes past the double range is refused.
      {"overflow through kilometres", lenient, u"1" + std::u16string(308, u'0') + u" km", std::nullopt},
      {"overflow through a tiny custom factor", [](LengthEngine& e) {
         e.put_LenientParsing(VARIANT_TRUE);
         e.put_Unit(-1);
         // This factor is tiny but not zero, so the setter takes it. The refusal comes in the
         // parse, where 5 / 1e-310 would be 5e310, beyond the largest double of about 1.8e308.
         e.put_CustomUnitConversionFactor(1e-310);
       },
       u"5", std::nullopt},
      {"a large value that stays finite", lenient, u"1" + std::u16string(300, u'0') + u" mm", 1e297},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LengthEngine engine;
    c.setup(engine);
    const std::optional<double> got = Parse(engine, c.text);
    // Has to precede the comparison: once both sides agree on having a value, testing got alone
    // also covers *c.metres. A mismatch ends the whole test, so the rows after it do not run.
    ASSERT_EQ(got.has_value(), c.metres.has_value());
    if (got) {
      EXPECT_EQ(*got, *c.metres);
    }
  }
}

TEST(UnitLayer, Formatting) {
  struct Case {
    const char* what;
    LengthSetup setup;
    double metres;
    const char* expected;
  };
  const Case cases[] = {
      {"number alone", [](LengthEngine&) {}, 1, "1"},
      {"shown and spaced", [](LengthEngine& e) {
         e.put_UnitShown(VARIANT_TRUE);
         e.put_UnitSpaced(VARIANT_TRUE);
       },
       1, "1 m"},
      {"an empty symbol keeps its blank", [](LengthEngine& e) {
         e.put_UnitShown(VARIANT_TRUE);
         e.put_UnitSpaced(VARIANT_TRUE);
         e.put_UnitSymbols(nullptr);
       },
       1, "1 "},
      {"feet with three decimals", [](LengthEngine& e) {
         e.put_Unit(qtxFeet);
         e.put_DecimalPlaces(3);
         e.put_UnitShown(VARIANT_TRUE);
       },
       1, "3.281ft"},
      {"custom unit", [](LengthEngine& e) {
         e.put_Unit(-1);
         // The factor counts custom units per metre: formatting multiplies, 2.5 * 10 = 25, where
         // parsing divides.
         e.put_CustomUnitConversionFactor(10);
         e.put_CustomUnitSymbol(u"dm");
         e.put_UnitShown(VARIANT_TRUE);
       },
       2.5, "25dm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LengthEngine engine;
    c.setup(engine);
    EXPECT_EQ(Format(engine, c.metres), c.expected);
  }
}

// Loading regional settings resets the unit, its display and the symbols and turns lenient parsing
// on, but keeps the custom symbol and factor.
TEST(UnitLayer, RegionalSettingsResetTheUnitState) {
  LengthEngine e;
  e.put_Unit(qtxFeet);
  e.put_UnitShown(VARIANT_TRUE);
  e.put_CustomUnitSymbol(u"x");
  e.put_CustomUnitConversionFactor(3);
  ASSERT_EQ(e.LoadRegionalSettings(1033), S_OK);
  LONG unit = 5;
  e.get_Unit(&unit);
  EXPECT_EQ(unit, 0);
  VARIANT_BOOL shown = VARIANT_TRUE;
  e.get_UnitShown(&shown);
  EXPECT_EQ(shown, VARIANT_FALSE);
  EXPECT_EQ(e.LenientParsing(), VARIANT_TRUE);
  BSTR text = nullptr;
  e.get_UnitSymbols(&text);
  EXPECT_EQ(Take(text), std::u16string(12, u'\n'));  // the engine alone empties them
  e.get_CustomUnitSymbol(&text);
  EXPECT_EQ(Take(text), u"x");
  double factor = 0;
  e.get_CustomUnitConversionFactor(&factor);
  EXPECT_EQ(factor, 3);
}

TEST(LengthEngine, ConversionsBitForBit) {
  struct Case {
    LONG from;
    double value;
    LONG to;
    double expected;
  };
  // The literals keep the last-bit rounding of the engine's order of operations, as in
  // 0.025400000000000002 for an inch. Rearranging that arithmetic can fail a row even when the
  // mathematics is unchanged.
  const Case cases[] = {
      {qtxFeet, 1, qtxMeters, 0.3048},
      {qtxUSSurveyFeet, 1, qtxMeters, 1200.0 / 3937},
      {qtxInches, 1, qtxMeters, 0.025400000000000002},
      {qtxYards, 1, qtxMeters, 0.9144000000000002},
      {qtxMiles, 1, qtxMeters, 1609.3440000000005},
      {qtxNauticalMiles, 1, qtxMeters, 1852.0},
      {qtxChains, 1, qtxMeters, 20.1168},
      {qtxLinks, 1, qtxMeters, 0.201168},
      {qtxNamibianMeters, 1, qtxMeters, 1.0000135964998622},
      {qtxMeters, 1, qtxFeet, 3.280839895013123},
      {qtxMeters, 1, qtxMillimeters, 1000},
      {qtxMeters, 1, qtxCentimeters, 100},
      {qtxKilometers, 1, qtxMiles, 0.6213711922373338},
  };
  LengthEngine e;
  for (const Case& c : cases) {
    double result = 0;
    ASSERT_EQ(e.Convert(c.from, c.value, c.to, &result), S_OK);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(result), std::bit_cast<std::uint64_t>(c.expected))
        << c.from << " to " << c.to << ": " << result;
  }
  struct Bad {
    LONG from;
    double value;
    LONG to;
  };
  for (const Bad& b : {Bad{13, 1, 0}, Bad{0, 1, 13}, Bad{-2, 1, 0}, Bad{0, 1, -2}, Bad{0, INFINITY, 1}, Bad{0, NAN, 1}}) {
    // A refused conversion must leave the result as it was, unlike a refused parse, which stores
    // 0.
    double result = 42;
    EXPECT_EQ(e.Convert(b.from, b.value, b.to, &result), E_INVALIDARG);
    EXPECT_EQ(result, 42);
  }
}

// Sets LANG for the life of the object.
class ScopedLang {
 public:
  // LC_ALL and LC_CTYPE take precedence over LANG, so they are removed or the value given here
  // might have no effect. The environment belongs to the whole process, so no other thread may use
  // it meanwhile.
  explicit ScopedLang(const char* value) {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* old = std::getenv(name);
      // Copied before the variable is removed, as the pointer from getenv need not stay valid
      // after that. An unset variable is kept as nullopt, distinct from an empty one, so that the
      // destructor can unset it again.
      m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      unsetenv(name);
    }
    setenv("LANG", value, 1);
  }
  ~ScopedLang() {
    for (const auto& [name, value] : m_saved) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST(LocalizedStrings, Lookups) {
  struct Case {
    UINT id;
    LCID language;
    HRESULT result;
    const char16_t* text;
  };
  // A miss has two results, and kLanguageNotFound does not mean that the whole language is absent:
  // 1033 has text 102, gives kStringNotFound for 103 and kLanguageNotFound for 200.
  const Case cases[] = {
      {102, 1033, S_OK, u"m\nft\nin\nyd\nkm\nmi\nmi(naut)\nft(US)\nmm\nm(NA)\nch\nli\ncm"},
      {104, 1041, S_OK, u"\uFF70"},
      {104, 1033, S_OK, u"\u00B0"},
      {104, 2052, kStringNotFound, nullptr},
      {102, 1053, kLanguageNotFound, nullptr},
      {102, 1031, S_OK, u"m\nft\nin\nyd\nkm\nmi\nmi(naut)\nft(US)\nmm\nm(NA)\nch\nli\ncm"},  // German's table
      {113, 3082, S_OK, u"m/s\nps/s\nkm/h\nmph\nnuds"},                                         // Spanish's
      {108, 1049, S_OK, u"\u0421"},
      {112, 1049, S_OK, u"\u043A\u0432 \u043C\na\u043A\u0440\n\u043A\u0432 \u0444\u0442\n\u0433\u0430\n"
                         u"\u043A\u0432 \u043A\u043C\n\u043A\u0432 \u043C\u0438\u043B\u044C"},
      {114, 1033, S_OK, u"w\nd\nh\nm\ns\nms\n"},
      {105, 1042, S_OK, u"'"},
      {200, 1033, kLanguageNotFound, nullptr},
      {103, 1033, kStringNotFound, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.id << " in " << c.language);
    BSTR text = nullptr;
    EXPECT_EQ(LoadLocalizedString(c.id, c.language, &text), c.result);
    if (c.text) {
      EXPECT_EQ(Take(text), c.text);
    } else {
      EXPECT_EQ(text, nullptr);
    }
  }
  struct Default {
    const char* lang;
    const char16_t* feet;  // the second length symbol
  };
  // Language 1024 resolves through LANG, and even sv_SE is answered, with ft, rather than given an
  // error.
  for (const Default& d : {Default{"ru_RU.UTF-8", u"\u0444\u0442"}, Default{"pt_BR.UTF-8", u"ft"},
                           Default{"es_ES.UTF-8", u"ps"}, Default{"sv_SE.UTF-8", u"ft"}}) {
    SCOPED_TRACE(d.lang);
    const ScopedLang lang(d.lang);
    BSTR text = nullptr;
    ASSERT_EQ(LoadLocalizedString(102, 1024, &text), S_OK);
    const std::u16string list = Take(text);
    // Cuts out the text between the first two line feeds. In a list that starts with m, ft, in
    // they stand at 1 and 4, so 4 - 1 - 1 = 2 characters are taken from position 2, giving ft.
    EXPECT_EQ(list.substr(list.find(u'\n') + 1, list.find(u'\n', list.find(u'\n') + 1) - list.find(u'\n') - 1), d.feet);
  }
  {
    const ScopedLang lang("pt_BR.UTF-8");
    BSTR text = nullptr;
    ASSERT_EQ(LoadLocalizedString(108, 1024, &text), S_OK);
    EXPECT_EQ(Take(text), u"N");
    // Language 0 follows LANG just as 1024 does.
    ASSERT_EQ(LoadLocalizedString(109, 0, &text), S_OK);
    EXPECT_EQ(Take(text), u"s");  // Portuguese stores its south in lower case
  }
  // The switch outlasts this test, so the checks up to the last two calls use EXPECT: an ASSERT
  // that failed would return with the tables still hidden.
  SetStringTableHiddenForTesting(1033, true);
  BSTR text = nullptr;
  EXPECT_EQ(LoadLocalizedString(102, 1033, &text), S_OK);  // the neutral English table answers
  Take(text);
  SetStringTableHiddenForTesting(9, true);
  EXPECT_EQ(LoadLocalizedString(102, 1033, &text), kLanguageNotFound);
  SetStringTableHiddenForTesting(1033, false);
  SetStringTableHiddenForTesting(9, false);
}

TEST(LengthConverter, RegionalSymbolsThroughTheObject) {
  ComPtr<ILengthConverter> length;
  ASSERT_EQ(CreateLengthConverter(nullptr, ILengthConverter::iid, length.PutVoid()), S_OK);
  ASSERT_EQ(length->LoadRegionalSettings(1049), S_OK);
  BSTR text = nullptr;
  length->get_UnitSymbols(&text);
  const std::u16string russian = Take(text);
  EXPECT_EQ(russian.substr(0, 1), u"\u043C");
  EXPECT_EQ(russian.substr(russian.rfind(u'\n') + 1), u"c\u043C");  // a Latin c, as stored
  // A language without symbols is reported, but the Russian ones do not survive the failed load:
  // every entry is emptied.
  EXPECT_EQ(length->LoadRegionalSettings(1053), kRegionalSymbolsMissing);
  length->get_UnitSymbols(&text);
  EXPECT_EQ(Take(text), std::u16string(12, u'\n'));

  ComPtr<IDoubleConverter> asDouble;
  ASSERT_EQ(length.As(asDouble), S_OK);
  ComPtr<ILengthConverter> clone;
  // Changed before cloning, so the match below shows that the clone takes over the current unit.
  length->put_Unit(qtxFeet);
  ASSERT_EQ(length->Clone(clone.Put()), S_OK);
  LONG unit = 0;
  clone->get_Unit(&unit);
  EXPECT_EQ(unit, qtxFeet);
}

}  // namespace
}  // namespace quantix
