/*
 * Checks the Windows-style locale calls against expected answers: the items of the table's rows,
 * the error codes and buffer sizes, how the default identifiers follow the environment and the
 * locale file, string comparison, and two checks that run scripts. Most tests walk a table of
 * cases under SCOPED_TRACE, so a failure names the case it belongs to. The environment, the user
 * locale, the system locale file and the table rows are shared by the whole process. A test that
 * changes one of them puts it back or resets it before it ends, since the next test reads the same
 * state.
 */
#include "platform/core/locale/LocaleTable.h"

#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/CString.h"
#include "platform/core/WinErrors.h"
#include "platform/core/locale/CaseFolding.h"
#include "platform/core/locale/LocaleInfo.h"
#include "platform/testing/TestSupport.h"

namespace marvek {
namespace {

// The call counts the terminator in its result, so the text is n - 1 units long. An item that is
// present but empty gives n = 1 and an empty string, while a failed call gives 0 and the marker
// "<failed>", so the two cannot be confused in an expectation.
std::u16string Item(LCID id, LCTYPE type) {
  char16_t buffer[128];
  const int n = GetLocaleInfoW(id, type, buffer, 128);
  return n > 0 ? std::u16string(buffer, static_cast<std::size_t>(n - 1)) : u"<failed>";
}

// Sets environment variables for the life of the object and puts the old values back.
class ScopedEnvironment {
 public:
  // The five variables are saved and cleared before the given ones are set, so a locale set on the
  // machine running the tests cannot change a result. Only these five are restored, so a name
  // outside the list would stay set after the object is gone.
  ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
      const char* old = std::getenv(name);
      // A variable that was unset is kept as nullopt and one that was set but empty as an empty
      // string, so the destructor can tell unsetting from setting to nothing.
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      unsetenv(name);
    }
    for (const auto& [name, value] : values) setenv(name, value, 1);
  }
  // Walks the saved list and not the values given, so a variable the test did not name but the
  // constructor cleared comes back as well.
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The items the converters read, by identifier.
TEST(LocaleTable, ItemsOfTheIdentifiers) {
  struct Case {
    LCID id;
    LCTYPE type;
    const char16_t* expected;
  };
  // Day and month items are counted up from the first one. Days begin with Monday, so + 6 is
  // Sunday ("Sonntag"), and months with January, so + 2 is March ("März").
  const Case cases[] = {
      {1031, LOCALE_SDECIMAL, u","},
      {1031, LOCALE_STHOUSAND, u"."},
      {1031, LOCALE_SGROUPING, u"3;0"},
      {1031, LOCALE_INEGNUMBER, u"1"},
      {1031, LOCALE_IDIGITS, u"2"},
      {1031, LOCALE_ILZERO, u"1"},
      {1031, LOCALE_SSHORTDATE, u"dd.MM.yyyy"},
      {1031, LOCALE_STIMEFORMAT, u"HH:mm:ss"},
      {1031, LOCALE_SLIST, u";"},
      {1031, LOCALE_SDAYNAME1 + 6, u"Sonntag"},
      {1031, LOCALE_SMONTHNAME1 + 2, u"März"},
      {1031, LOCALE_SENGCOUNTRY, u"Germany"},
      {1033, LOCALE_S1159, u"AM"},
      {1033, LOCALE_S2359, u"PM"},
      {1033, LOCALE_SDAYNAME1, u"Monday"},
      {1033, LOCALE_SABBREVMONTHNAME1 + 11, u"Dec"},
      {1033, LOCALE_SNEGATIVESIGN, u"-"},
      {1033, LOCALE_SPOSITIVESIGN, u""},
      {1036, LOCALE_STHOUSAND, u"\u00A0"},
      {1036, LOCALE_SMONTHNAME1 + 7, u"août"},
      {1036, LOCALE_SLONGDATE, u"dddd d MMMM yyyy"},
      {1041, LOCALE_SMONTHNAME1 + 11, u"12月"},
      {1041, LOCALE_S1159, u"午前"},
      {1049, LOCALE_SMONTHNAME1, u"Январь"},
      {1049, LOCALE_SDAYNAME1 + 6, u"воскресенье"},
      {2057, LOCALE_SSHORTDATE, u"dd/MM/yyyy"},
      {2052, LOCALE_SENGCOUNTRY, u"People's Republic of China"},
      // Neutral languages answer with their default region.
      {7, LOCALE_SDECIMAL, u","},
      {0x0C, LOCALE_SENGCOUNTRY, u"France"},
      {0x16, LOCALE_SENGCOUNTRY, u"Brazil"},
      {0x1D, LOCALE_SSHORTDATE, u"yyyy-MM-dd"},
      {0x13, LOCALE_SSHORTDATE, u"d-M-yyyy"},
      {10, LOCALE_SABBREVLANGNAME, u"ESN"},
      // Asking past the user's changes gives the same.
      {1031, LOCALE_SDECIMAL | LOCALE_NOUSEROVERRIDE, u","},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.id << " item 0x" << std::hex << c.type);
    EXPECT_EQ(Item(c.id, c.type), c.expected);
  }
}

// Asks only that an answer exists: the size includes the terminator, so an empty item such as a
// positive sign still gives 1 and passes. A row with an item left unanswered gives 0 and fails.
TEST(LocaleTable, EveryRowAnswersEveryItem) {
  std::vector<LCTYPE> types = {LOCALE_SDECIMAL, LOCALE_STHOUSAND, LOCALE_SGROUPING, LOCALE_IDIGITS,
                               LOCALE_ILZERO, LOCALE_SNEGATIVESIGN, LOCALE_SPOSITIVESIGN, LOCALE_INEGNUMBER,
                               LOCALE_STIMEFORMAT, LOCALE_SSHORTDATE, LOCALE_SLONGDATE, LOCALE_SDATE,
                               LOCALE_STIME, LOCALE_S1159, LOCALE_S2359, LOCALE_SENGCOUNTRY};
  // The seven day names and twelve month names have consecutive identifiers, for the full and the
  // abbreviated forms alike, so an offset from the first one reaches them.
  for (LCTYPE d = 0; d < 7; ++d) {
    types.push_back(LOCALE_SDAYNAME1 + d);
    types.push_back(LOCALE_SABBREVDAYNAME1 + d);
  }
  for (LCTYPE m = 0; m < 12; ++m) {
    types.push_back(LOCALE_SMONTHNAME1 + m);
    types.push_back(LOCALE_SABBREVMONTHNAME1 + m);
  }
  const std::vector<LCID> ids = LocaleTableIds();
  // The count is fixed here so that a row lost or added by accident shows up; a row added on
  // purpose needs this number changed too.
  EXPECT_EQ(ids.size(), 18u);
  for (LCID id : ids) {
    for (LCTYPE type : types) {
      char16_t buffer[128];
      EXPECT_GT(GetLocaleInfoW(id, type, buffer, 128), 0) << id << " item 0x" << std::hex << type;
    }
  }
}

// Both the wide and the ANSI call must fail with the same code for the same case. The buffers hold
// four units, the size passed in each case, so "Januar" with its terminator, seven units, does not
// fit.
TEST(LocaleTable, ErrorsAndSizes) {
  char16_t wide[4];
  char narrow[4];
  struct Case {
    const char* what;
    LCID id;
    LCTYPE type;
    int size;
    DWORD error;
  };
  const Case cases[] = {
      {"unknown identifier", 0x0C1A, LOCALE_SDECIMAL, 4, ERROR_INVALID_PARAMETER},
      {"identifier 1", 1, LOCALE_SDECIMAL, 4, ERROR_INVALID_PARAMETER},
      {"unknown item", 1031, 0x7777, 4, ERROR_INVALID_FLAGS},
      {"buffer too small", 1031, LOCALE_SMONTHNAME1, 4, ERROR_INSUFFICIENT_BUFFER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared before each call, so that a code left by the call before cannot pass for the one
    // expected.
    SetLastError(0);
    EXPECT_EQ(GetLocaleInfoW(c.id, c.type, wide, c.size), 0);
    EXPECT_EQ(GetLastError(), c.error);
    SetLastError(0);
    EXPECT_EQ(GetLocaleInfoA(c.id, c.type, narrow, c.size), 0);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // Size 0 asks for the length needed and writes nothing, which is why a null buffer is accepted.
  EXPECT_EQ(GetLocaleInfoW(1031, LOCALE_SMONTHNAME1, nullptr, 0), 7);  // "Januar" and its terminator
}

// The results count bytes with the terminator: "März" is four bytes in Windows-1252, with "ä" as
// E4, so the call gives 5. The French no-break space becomes the single byte A0 and gives 2.
TEST(LocaleTable, TheAnsiCallConvertsThroughTheCodePage) {
  char buffer[64];
  ASSERT_EQ(GetLocaleInfoA(1031, LOCALE_SMONTHNAME1 + 2, buffer, 64), 5);
  EXPECT_EQ(std::string(buffer), "M\xE4rz");
  ASSERT_EQ(GetLocaleInfoA(1036, LOCALE_STHOUSAND, buffer, 64), 2);
  EXPECT_EQ(std::string(buffer), "\xA0");
  // Outside Windows-1252: one question mark a character, as the code page writes it.
  ASSERT_EQ(GetLocaleInfoA(1049, LOCALE_SMONTHNAME1, buffer, 64), 7);
  // "Январь" has six letters, hence six question marks and a result of 7. In UTF-8 the same word
  // would take twelve bytes.
  EXPECT_EQ(std::string(buffer), "??????");
}

// The default identifiers keep answering the process locale's items as before, and the other
// items from the row of the user's (or the system's) identifier.
TEST(LocaleTable, DefaultIdentifiersKeepTheProcessLocale) {
  // Three sources are given different answers on purpose, German from the environment, Japanese
  // from the system file and made-up values in the user locale, so each expectation below shows
  // which one was read.
  const ScopedEnvironment env({{"LANG", "de_DE.UTF-8"}});
  const std::filesystem::path system = testing::WriteFile(testing::TempDir() / "default-locale", "LANG=ja_JP.UTF-8\n");
  SetSystemLocaleFileForTesting(system);
  LocaleInfo own = MakeLocaleInfo(u"'", u"_", u"XYZ");
  own.monthNames[0] = u"Primo";
  SetUserLocale(own);
  for (LCID id : {LCID{0}, LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Item(id, LOCALE_SDECIMAL), u"'");
    EXPECT_EQ(Item(id, LOCALE_STHOUSAND), u"_");
    EXPECT_EQ(Item(id, LOCALE_SABBREVLANGNAME), u"XYZ");
    EXPECT_EQ(Item(id, LOCALE_SMONTHNAME1), u"Primo");
    // The day name was not changed in `own`, and it comes out in English although LANG is German.
    // It therefore comes from the process locale and not from the German row.
    EXPECT_EQ(Item(id, LOCALE_SDAYNAME1 + 6), u"Sunday");
  }
  // Items the process locale does not supply part ways here: the user default takes the row for
  // LANG, and the system default takes the row for the file.
  EXPECT_EQ(Item(LOCALE_USER_DEFAULT, LOCALE_SENGCOUNTRY), u"Germany");
  EXPECT_EQ(Item(0, LOCALE_SGROUPING), u"3;0");
  EXPECT_EQ(Item(LOCALE_SYSTEM_DEFAULT, LOCALE_SENGCOUNTRY), u"Japan");
  ResetUserLocale();
  SetSystemLocaleFileForTesting({});
}

TEST(LocaleTable, DefaultIdentifiersFromTheEnvironment) {
  struct Case {
    const char* lang;
    LCID user;
  };
  // A language with an unlisted region falls back to the language's own row, as sv_FI does to
  // 1053, and an unknown language, "C" or an empty value falls back to 1033. Regions with a row of
  // their own keep it, so pt_BR and pt_PT differ.
  const Case cases[] = {
      {"de_DE.UTF-8", 1031}, {"pt_BR.UTF-8", 1046}, {"pt_PT", 2070}, {"sv", 1053}, {"sv_FI.UTF-8", 1053},
      {"en_GB.UTF-8", 2057}, {"zh_TW.UTF-8", 1028}, {"zh_SG", 2052},  {"zh_HK.UTF-8", 3076}, {"zh_MO", 5124},   {"xx_YY", 1033}, {"C", 1033},
      {"C.UTF-8", 1033},     {"", 1033},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    // Built anew for each case, so that the variables of one case are gone before the next is set
    // up.
    const ScopedEnvironment env({{"LANG", c.lang}});
    EXPECT_EQ(GetUserDefaultLCID(), c.user);
    EXPECT_EQ(GetThreadLocale(), c.user);
    EXPECT_EQ(GetUserDefaultLangID(), c.user);
    EXPECT_EQ(GetUserDefaultUILanguage(), c.user);
  }
  {
    // LC_CTYPE wins over LANG for the user's identifier, and in the next block LC_ALL wins over
    // both.
    const ScopedEnvironment env({{"LANG", "de_DE.UTF-8"}, {"LC_CTYPE", "fr_FR.UTF-8"}});
    EXPECT_EQ(GetUserDefaultLCID(), 1036u);
  }
  {
    const ScopedEnvironment env({{"LANG", "ru_RU.UTF-8"}, {"LC_CTYPE", "fr_FR.UTF-8"}, {"LC_ALL", "it_IT.UTF-8"}});
    EXPECT_EQ(GetUserDefaultLCID(), 1040u);
  }
  {
    // LANGUAGE is a list whose first entry, "ja", gives the interface language 1041. The user's
    // language identifier ignores it and stays at 1031 from LANG.
    const ScopedEnvironment env({{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "ja:en"}});
    EXPECT_EQ(GetUserDefaultUILanguage(), 1041u);
    EXPECT_EQ(GetUserDefaultLangID(), 1031u);
  }
  {
    // Without LANGUAGE the interface language follows LC_MESSAGES before LANG.
    const ScopedEnvironment env({{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "ko_KR.UTF-8"}});
    EXPECT_EQ(GetUserDefaultUILanguage(), 1042u);
  }
}

TEST(LocaleTable, SystemDefaultsFromTheLocaleFile) {
  struct Case {
    const char* what;
    const char* file;
    LCID system;
    LANGID interface;
  };
  // Without a LANGUAGE line the interface language follows LANG. The second case has a comment
  // line to skip and quotes to strip, and its list "ko:en" gives the first entry, 1042. An empty
  // file gives 1033 for both.
  const Case cases[] = {
      {"plain", "LANG=nl_NL.UTF-8\n", 1043, 1043},
      {"quoted, with a comment and the interface language", "# set by the installer\nLANG=\"es_ES.UTF-8\"\nLANGUAGE=\"ko:en\"\n", 3082, 1042},
      {"empty", "", 1033, 1033},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetSystemLocaleFileForTesting(testing::WriteFile(testing::TempDir() / "default-locale", c.file));
    EXPECT_EQ(GetSystemDefaultLCID(), c.system);
    EXPECT_EQ(GetSystemDefaultLangID(), c.system);
    EXPECT_EQ(GetSystemDefaultUILanguage(), c.interface);
  }
  // A file that does not exist must give the same default as an empty one, not an error.
  SetSystemLocaleFileForTesting(testing::TempDir() / "no-such-file");
  EXPECT_EQ(GetSystemDefaultLCID(), 1033u);
  SetSystemLocaleFileForTesting({});
}

// The row found is a copy, so changing it has no effect on the table until it is handed to
// SetLocaleRowForTesting. That call replaces the row when the identifier is known (1033) and adds
// one when it is not (0x0C1A).
TEST(LocaleTable, TestsAddAndReplaceRows) {
  std::optional<LocaleRow> row = FindLocaleRow(1033);
  ASSERT_TRUE(row);
  row->negativeNumber = u"3";
  SetLocaleRowForTesting(*row);
  LocaleRow extra = *row;
  extra.id = 0x0C1A;
  extra.negativeNumber = u"4";
  SetLocaleRowForTesting(extra);
  EXPECT_EQ(Item(1033, LOCALE_INEGNUMBER), u"3");
  EXPECT_EQ(Item(0x0C1A, LOCALE_INEGNUMBER), u"4");
  // Needed for the other tests too: ErrorsAndSizes and the comparison test count on 0x0C1A being
  // unknown, and the row test counts rows.
  ResetLocaleRowsForTesting();
  EXPECT_EQ(Item(1033, LOCALE_INEGNUMBER), u"1");
  EXPECT_EQ(Item(0x0C1A, LOCALE_INEGNUMBER), u"<failed>");
}

TEST(CompareString, OneCharacterIgnoringCase) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int expected;
  };
  // Letters are compared by one-to-one case folding. Both small sigmas and the capital fold to the
  // same letter, and capital sharp s folds to "ß", but "ß" is not expanded to "ss" and so sorts
  // after "s". The Deseret pair takes two UTF-16 units a letter, which fails if units are folded
  // one by one.
  const Case cases[] = {
      {u"A", u"a", CSTR_EQUAL},
      {u"Ä", u"ä", CSTR_EQUAL},
      {u"ς", u"σ", CSTR_EQUAL},  // final and medial sigma
      {u"Σ", u"ς", CSTR_EQUAL},
      {u"\u1E9E", u"\u00DF", CSTR_EQUAL},  // capital sharp s
      {u"I", u"i", CSTR_EQUAL},
      {u"Ж", u"ж", CSTR_EQUAL},
      {u"\U00010400", u"\U00010428", CSTR_EQUAL},  // Deseret, beyond the first plane
      {u"1", u"l", CSTR_LESS_THAN},
      {u"a", u"1", CSTR_GREATER_THAN},
      {u".", u"a", CSTR_LESS_THAN},
      {u"A", u"Ä", CSTR_LESS_THAN},
      {u"ß", u"s", CSTR_GREATER_THAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(std::u16string(c.a) + u" / " + c.b));
    // A length of -1 means the string runs to its terminator; the calls further down pass explicit
    // lengths instead.
    EXPECT_EQ(CompareStringW(1031, NORM_IGNORECASE, c.a, -1, c.b, -1), c.expected);
  }
  // Without the flag case counts, and "A" (0x41) comes before "a" (0x61).
  EXPECT_EQ(CompareStringW(1033, 0, u"A", 1, u"a", 1), CSTR_LESS_THAN);
  EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, u"Abc", 3, u"aBC", 3), CSTR_EQUAL);
  EXPECT_EQ(CompareStringW(1033, NORM_IGNORECASE, u"ab", 1, u"aX", 1), CSTR_EQUAL);  // lengths count
  SetLastError(0);
  EXPECT_EQ(CompareStringW(0x0C1A, NORM_IGNORECASE, u"a", 1, u"a", 1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // The last error is not cleared before this call, but the code left by the one above is a
  // different one, so it cannot satisfy the check below.
  EXPECT_EQ(CompareStringW(1033, 0x1000, u"a", 1, u"a", 1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
}

// Runs the generator again and compares its output with the checked-in table byte for byte, so an
// edit by hand or a different edition of the Unicode data fails here. Error output is merged into
// the same text, which puts a script's message into the failure.
TEST(CaseFolding, TheTableIsTheScriptsOutput) {
  MARVEK_REQUIRE_PEER(testing::HavePythonModule(), "/usr/bin/python3 is not installed");
  MARVEK_REQUIRE_PEER(std::filesystem::exists("/usr/share/unicode/CaseFolding.txt"),
                      "the Unicode data (package unicode-data) is not installed");
  int status = 0;
  const std::string written =
      testing::RunCommand("/usr/bin/python3 " + (testing::SourceDir() / "scripts/case_folding_table.py").string() +
                              " 2>&1",
                          status);
  ASSERT_EQ(status, 0) << written;
  EXPECT_EQ(written, testing::ReadFile(testing::SourceDir() / "platform/core/locale/CaseFoldingTable.inc"));
  EXPECT_EQ(FoldCaseSimple(U'\u0130'), U'\u0130');  // the Turkic dotted capital I is not folded
  EXPECT_EQ(FoldCaseSimple(U'\u00DF'), U'\u00DF');  // nor "ß" to "ss"
}

// The hand-written rows against CLDR: the separators, the minus sign and the wide day and month
// names agree but where the table says why they do not.
TEST(LocaleTable, AgreesWithCldrButWhereItSaysWhy) {
  MARVEK_REQUIRE_PEER(testing::HavePythonModule("babel"), "python3-babel is not installed");
  std::ostringstream items;
  for (LCID id : LocaleTableIds()) {
    const std::optional<LocaleRow> row = FindLocaleRow(id);
    ASSERT_TRUE(row);
    // Writes one record a line with tabs between identifier, POSIX name, item and UTF-8 value. For
    // German the third month has the item "month3" and the value "März".
    auto line = [&](const char* item, const std::u16string& value) {
      items << id << '\t' << row->posixName << '\t' << item << '\t' << Utf16ToUtf8(value) << '\n';
    };
    line("decimal", row->decimalSeparator);
    line("group", row->thousandsSeparator);
    line("minus", row->negativeSign);
    for (int d = 0; d < 7; ++d) line(("day" + std::to_string(d + 1)).c_str(), row->dayNames[d]);
    for (int m = 0; m < 12; ++m) line(("month" + std::to_string(m + 1)).c_str(), row->monthNames[m]);
  }
  const std::filesystem::path file = testing::WriteFile(testing::TempDir() / "locale-items.txt", items.str());
  int status = 0;
  const std::string output = testing::RunCommand(
      "/usr/bin/python3 " + (testing::SourceDir() / "scripts/locale_cldr_check.py").string() + " " + file.string(),
      status);
  ASSERT_EQ(status, 0) << output;
  std::set<std::string> found;
  std::istringstream lines(output);
  // The part before the first tab names the difference, as identifier, space and item. It must
  // match the form built for `listed` below, for example "1031 minus".
  for (std::string text; std::getline(lines, text);) found.insert(text.substr(0, text.find('\t')));
  std::set<std::string> listed;
  for (const CldrDifference& d : CldrDifferences()) listed.insert(std::to_string(d.id) + " " + d.item);
  // The sets must be equal in both directions: a difference that is not listed fails, and so does
  // a listed one that no longer exists.
  EXPECT_EQ(found, listed) << output;
}

}  // namespace
}  // namespace marvek
