#pragma once
// The user's locale: number separators, digits, the three-letter language abbreviation and the
// short date and time forms.
//
// The first use reads the process's locale (LC_ALL, LC_NUMERIC, LC_TIME, LANG) from the C
// library; tests set their own with `SetUserLocale`. Date and time forms are pictures in the
// Windows notation the program's texts use ("M/d/yyyy", "HH:mm:ss", "h:mm tt"), converted from
// the C library's formats. The "C" and "POSIX" locales give the forms of US English ("ENU"); a
// locale the system does not have gives the built-in row of its identifier (LocaleTable.h), or
// those of US English with its own language abbreviation when the table has no row for it.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/locale/LocaleTypes.h"

struct SYSTEMTIME;

namespace marvek {

struct LocaleInfo {
  std::u16string decimalSeparator = u".";
  std::u16string thousandsSeparator = u",";
  // ";" where the decimal separator is ",", else "," (see ListSeparatorFor).
  std::u16string listSeparator = u",";
  std::u16string nativeDigits = u"0123456789";
  std::u16string languageAbbreviation = u"ENU";
  std::u16string shortDate = u"M/d/yyyy";
  std::u16string timeFormat = u"h:mm:ss tt";
  std::u16string am = u"AM";
  std::u16string pm = u"PM";
  std::array<std::u16string, 12> monthNames{u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                            u"July",    u"August",   u"September", u"October", u"November", u"December"};
  std::array<std::u16string, 12> monthAbbreviations{u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                    u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
  std::array<std::u16string, 7> dayNames{u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                         u"Thursday", u"Friday", u"Saturday"};
  std::array<std::u16string, 7> dayAbbreviations{u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
};

// ";" for a decimal separator ",", else ",".
std::u16string ListSeparatorFor(std::u16string_view decimalSeparator);

// US English forms with the given separators and the list separator that follows from them.
LocaleInfo MakeLocaleInfo(std::u16string_view decimalSeparator, std::u16string_view thousandsSeparator,
                          std::u16string_view languageAbbreviation = u"ENU");

// The forms of a C library locale ("de_DE.UTF-8"); nullopt when the system does not have it.
std::optional<LocaleInfo> LocaleInfoFromPosix(const char* name);

// The forms of a built-in locale row (LocaleTable.h): the user's locale when the C library has
// not generated the locale the environment names.
struct LocaleRow;
LocaleInfo LocaleInfoFromRow(const LocaleRow& row);

// The three-letter language abbreviation of a locale name: "en_US.UTF-8" gives "ENU",
// "de_DE" "DEU", "C" "ENU"; a language the table lacks gives its two letters and the first
// letter of its country ("xx_YY" gives "XXY").
std::u16string LanguageAbbreviation(std::string_view localeName);

// A C library date or time format ("%d.%m.%Y") as a Windows picture ("dd.MM.yyyy").
std::u16string PictureFromStrftime(std::string_view format, std::string_view twelveHourFormat = "%I:%M:%S %p");

// The locale in force (a copy: the locale may be replaced at any time).
LocaleInfo UserLocale();
void SetUserLocale(const LocaleInfo& locale);
// Reads the process's locale again on next use.
void ResetUserLocale();

// Formats a date or a time with a picture: d dd ddd dddd, M MM MMM MMMM, y yy yyyy; h hh H HH,
// m mm, s ss, t tt; text in single quotes stands as it is ('' is a quote).
std::u16string FormatDatePicture(const SYSTEMTIME& time, std::u16string_view picture, const LocaleInfo& locale);
std::u16string FormatTimePicture(const SYSTEMTIME& time, std::u16string_view picture, const LocaleInfo& locale);

}  // namespace marvek

// ---- the Windows locale call --------------------------------------------------------------------

inline constexpr LCTYPE LOCALE_SABBREVLANGNAME = 0x0003;
inline constexpr LCTYPE LOCALE_SLIST = 0x000C;
inline constexpr LCTYPE LOCALE_SDECIMAL = 0x000E;
inline constexpr LCTYPE LOCALE_STHOUSAND = 0x000F;
inline constexpr LCTYPE LOCALE_SGROUPING = 0x0010;
inline constexpr LCTYPE LOCALE_IDIGITS = 0x0011;
inline constexpr LCTYPE LOCALE_ILZERO = 0x0012;
inline constexpr LCTYPE LOCALE_SNATIVEDIGITS = 0x0013;
inline constexpr LCTYPE LOCALE_SDATE = 0x001D;
inline constexpr LCTYPE LOCALE_STIME = 0x001E;
inline constexpr LCTYPE LOCALE_SSHORTDATE = 0x001F;
inline constexpr LCTYPE LOCALE_SLONGDATE = 0x0020;
inline constexpr LCTYPE LOCALE_S1159 = 0x0028;
inline constexpr LCTYPE LOCALE_S2359 = 0x0029;
inline constexpr LCTYPE LOCALE_SDAYNAME1 = 0x002A;  // Monday; to LOCALE_SDAYNAME1 + 6, Sunday
inline constexpr LCTYPE LOCALE_SABBREVDAYNAME1 = 0x0031;
inline constexpr LCTYPE LOCALE_SMONTHNAME1 = 0x0038;  // to LOCALE_SMONTHNAME1 + 11
inline constexpr LCTYPE LOCALE_SABBREVMONTHNAME1 = 0x0044;
inline constexpr LCTYPE LOCALE_SPOSITIVESIGN = 0x0050;
inline constexpr LCTYPE LOCALE_SNEGATIVESIGN = 0x0051;
inline constexpr LCTYPE LOCALE_SENGCOUNTRY = 0x1002;
inline constexpr LCTYPE LOCALE_STIMEFORMAT = 0x1003;
inline constexpr LCTYPE LOCALE_INEGNUMBER = 0x1010;
// Asks the locale's own value rather than the user's changes: ours are the same.
inline constexpr LCTYPE LOCALE_NOUSEROVERRIDE = 0x80000000;

inline constexpr DWORD NORM_IGNORECASE = 0x00000001;
inline constexpr int CSTR_LESS_THAN = 1;
inline constexpr int CSTR_EQUAL = 2;
inline constexpr int CSTR_GREATER_THAN = 3;

inline namespace marvek_platform {

// A locale item. For the default identifiers (0, LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT)
// the items the process locale holds (`UserLocale()`: the separators, digits, language
// abbreviation, short date and time forms, AM and PM, day and month names) come from it and the
// others from the table row of the default identifier (the user's, the system's for 2048); for
// the identifiers of the table (LocaleTable.h), and neutral languages, from their row. Writes
// the text and its terminator and returns the units written; a `size` of 0 returns the size
// needed. Fails with 0 and the last error ERROR_INVALID_PARAMETER for another identifier,
// ERROR_INVALID_FLAGS for an unknown item, ERROR_INSUFFICIENT_BUFFER for a buffer too small
// (as on Windows, a longer text is not cut).
int GetLocaleInfoW(LCID locale, LCTYPE type, char16_t* data, int size);
// The same in the ANSI code page (Windows-1252; "?" outside it); sizes in bytes.
int GetLocaleInfoA(LCID locale, LCTYPE type, char* data, int size);

// Compares two texts (a length of -1: up to the terminator). With NORM_IGNORECASE, characters
// are compared after Unicode simple case folding (CaseFolding.h), so "Σ", "σ" and "ς" are equal;
// the order is that of the code points, not a language's collation. Returns CSTR_LESS_THAN,
// CSTR_EQUAL or CSTR_GREATER_THAN; 0 with ERROR_INVALID_PARAMETER for a null text or another
// identifier than GetLocaleInfoW accepts, ERROR_INVALID_FLAGS for other flags.
int CompareStringW(LCID locale, DWORD flags, const char16_t* a, int aLength, const char16_t* b, int bLength);

}  // inline namespace marvek_platform
