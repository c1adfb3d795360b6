#pragma once
// The locales the program knows by locale identifier, compiled in: number, date and time items
// and the English country name, in the Windows conventions of each locale ("dd.MM.yyyy",
// "HH:mm:ss", grouping "3;0", negative-number pattern 1).
//
// The Windows locale call (GetLocaleInfoW/A, LocaleInfo.h) answers from these rows for an
// identifier of the table, for a neutral language identifier (7 is German: its default region,
// 1031) and, for the items the process locale does not hold, for the default identifiers (0,
// 1024 and 2048). The default identifiers themselves come from the process's environment.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/locale/LocaleTypes.h"

namespace marvek {

struct LocaleRow {
  LCID id = 0;
  std::string posixName;               // "de_DE"
  std::u16string languageAbbreviation;  // "DEU"
  std::u16string decimalSeparator;
  std::u16string thousandsSeparator;
  std::u16string grouping;        // "3;0"
  std::u16string decimalDigits;   // "2"
  std::u16string leadingZero;     // "1": "0.5", "0": ".5"
  std::u16string negativeSign;
  std::u16string positiveSign;
  std::u16string negativeNumber;  // "0" (1.1), "1" -1.1, "2" - 1.1, "3" 1.1-, "4" 1.1 -
  std::u16string timeFormat;
  std::u16string shortDate;
  std::u16string longDate;
  std::u16string dateSeparator;
  std::u16string timeSeparator;
  std::u16string am;
  std::u16string pm;
  std::u16string dayNames[7];  // Monday first, as the day items 1 to 7
  std::u16string dayAbbreviations[7];
  std::u16string monthNames[12];
  std::u16string monthAbbreviations[12];
  std::u16string englishCountry;
};

// The row of a locale identifier of the table, or of a neutral language identifier's default
// region; nullopt for any other identifier (the default identifiers included).
std::optional<LocaleRow> FindLocaleRow(LCID id);

// Whether FindLocaleRow answers `id` (without copying the row).
bool IsKnownLocale(LCID id);

// The identifiers of the table, in table order.
std::vector<LCID> LocaleTableIds();

// A C library locale name ("pt_BR.UTF-8") as a locale identifier: by language and region; an
// unknown region gives the language's default, an unknown language and "C" give 1033.
LCID LocaleIdFromPosix(std::string_view name);

// Where a row differs from the common locale data (CLDR) in what the check compares: the
// separators, the minus sign, and the wide day and month names.
struct CldrDifference {
  LCID id;
  const char* item;  // "group", "minus", "days" or "months"
  const char* reason;
};
const std::vector<CldrDifference>& CldrDifferences();

// Tests: add a row or replace the row of its identifier, and restore the compiled table.
void SetLocaleRowForTesting(const LocaleRow& row);
void ResetLocaleRowsForTesting();
// Tests: the file that gives the system's locale (default /etc/default/locale); empty restores it.
void SetSystemLocaleFileForTesting(const std::filesystem::path& path);

}  // namespace marvek

inline namespace marvek_platform {

// The default identifiers: the user's locale, language and the thread locale from the process
// locale (LC_ALL, LC_CTYPE, LANG); the user's interface language from LANGUAGE (its first entry)
// or LC_MESSAGES, else the user's language; the system's from /etc/default/locale (LANG, and
// LANGUAGE for its interface language). Each is read at the call.
LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();
LCID GetThreadLocale();
LANGID GetUserDefaultLangID();
LANGID GetSystemDefaultLangID();
LANGID GetUserDefaultUILanguage();
LANGID GetSystemDefaultUILanguage();

}  // inline namespace marvek_platform
