/*
 * Answers Win32 locale queries on a POSIX system and formats dates and times from Windows
 * pictures. The process locale is worked out on first use from the environment, through the C
 * library or else a built-in table row, and is kept behind a mutex until it is replaced or reset.
 * GetLocaleInfoW and GetLocaleInfoA share one lookup: default identifiers ask the process locale
 * first and a table row for what it lacks, while other identifiers use their row alone.
 * CompareStringW uses its identifier only to validate it. The picture formatters take their locale
 * as an argument and touch no shared state.
 */
#include "platform/core/locale/LocaleInfo.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <mutex>

#include "platform/core/Ansi.h"
#include "platform/core/CString.h"
#include "platform/core/Time.h"
#include "platform/core/WinErrors.h"
#include "platform/core/locale/CaseFolding.h"
#include "platform/core/locale/LocaleTable.h"

namespace marvek {

namespace {

struct Abbreviation {
  const char* name;  // language, or language_COUNTRY
  const char16_t* abbreviation;
};

// Looked up with the language and country first, then the language alone.
constexpr Abbreviation kAbbreviations[] = {
    {"en_US", u"ENU"}, {"en_GB", u"ENG"}, {"en_AU", u"ENA"}, {"en_CA", u"ENC"}, {"en_NZ", u"ENZ"},
    {"en_IE", u"ENI"}, {"en_ZA", u"ENS"}, {"en", u"ENU"},    {"de_AT", u"DEA"}, {"de_CH", u"DES"},
    {"de_LU", u"DEL"}, {"de_LI", u"DEC"}, {"de", u"DEU"},    {"fr_BE", u"FRB"}, {"fr_CA", u"FRC"},
    {"fr_CH", u"FRS"}, {"fr_LU", u"FRL"}, {"fr", u"FRA"},    {"es_MX", u"ESM"}, {"es", u"ESN"},
    {"it_CH", u"ITS"}, {"it", u"ITA"},    {"nl_BE", u"NLB"}, {"nl", u"NLD"},    {"pt_BR", u"PTB"},
    {"pt", u"PTG"},    {"sv_FI", u"SVF"}, {"sv", u"SVE"},    {"da", u"DAN"},    {"nb", u"NOR"},
    {"no", u"NOR"},    {"nn", u"NON"},    {"fi", u"FIN"},    {"is", u"ISL"},    {"pl", u"PLK"},
    {"cs", u"CSY"},    {"sk", u"SKY"},    {"sl", u"SLV"},    {"hu", u"HUN"},    {"ro", u"ROM"},
    {"hr", u"HRV"},    {"bg", u"BGR"},    {"ru", u"RUS"},    {"uk", u"UKR"},    {"el", u"ELL"},
    {"tr", u"TRK"},    {"ja", u"JPN"},    {"ko", u"KOR"},    {"zh_TW", u"CHT"}, {"zh_HK", u"ZHH"},
    {"zh_MO", u"ZHM"}, {"zh_SG", u"ZHI"}, {"zh", u"CHS"},    {"he", u"HEB"},    {"ar", u"ARA"},    {"th", u"THA"},
    {"vi", u"VIT"},    {"id", u"IND"},    {"ms", u"MSL"},    {"et", u"ETI"},    {"lv", u"LVI"},
    {"lt", u"LTH"},    {"ca", u"CAT"},    {"eu", u"EUQ"},    {"gl", u"GLC"},
};

// A null text becomes an empty string, which LocaleInfoFromPosix replaces for separators and
// digits and keeps for names.
std::u16string FromUtf8(const char* text) { return text ? Utf8ToUtf16(text) : std::u16string(); }

// The prefix test takes in names with a codeset, such as C.UTF-8. LanguageAbbreviation has already
// cut the codeset off and matches the bare C.
bool IsPlainLocale(std::string_view name) {
  return name.empty() || name == "C" || name == "POSIX" || name.substr(0, 2) == "C.";
}

}  // namespace

// With a decimal comma, a comma between items would be ambiguous: 1,5 and 2 are listed as 1,5;2.
// Any other decimal separator, even an empty one, gives a comma.
std::u16string ListSeparatorFor(std::u16string_view decimalSeparator) {
  return decimalSeparator == u"," ? u";" : u",";
}

// The list separator is derived rather than passed, so it agrees with the decimal separator.
// Fields not set here keep the values LocaleInfo starts with.
LocaleInfo MakeLocaleInfo(std::u16string_view decimalSeparator, std::u16string_view thousandsSeparator,
                          std::u16string_view languageAbbreviation) {
  LocaleInfo info;
  info.decimalSeparator = decimalSeparator;
  info.thousandsSeparator = thousandsSeparator;
  info.listSeparator = ListSeparatorFor(decimalSeparator);
  info.languageAbbreviation = languageAbbreviation;
  return info;
}

// Tries language_COUNTRY, then the language, then builds three letters. de_DE.UTF-8 has no row of
// its own and falls to de, giving DEU; sr_RS matches neither way and becomes SR plus R, so SRR; a
// bare eo repeats its first letter, EOE.
std::u16string LanguageAbbreviation(std::string_view localeName) {
  // language[_COUNTRY][.codeset][@modifier]
  const std::string_view base = localeName.substr(0, localeName.find_first_of(".@"));
  if (IsPlainLocale(base)) return u"ENU";
  const std::size_t underscore = base.find('_');
  const std::string_view language = base.substr(0, underscore);
  const std::string_view country = underscore == std::string_view::npos ? std::string_view() : base.substr(underscore + 1);
  for (const Abbreviation& a : kAbbreviations) {
    if (base == a.name) return a.abbreviation;
  }
  // A second full pass, not a second test in the first loop, lets an exact country match win
  // wherever the rows stand in the table.
  for (const Abbreviation& a : kAbbreviations) {
    if (language == a.name) return a.abbreviation;
  }
  // Guards the indexing below: a name such as _US has an empty language, and language[0] must
  // exist when there is no country.
  if (language.size() < 2) return u"ENU";
  std::u16string result;
  // std::toupper is undefined for negative values other than EOF, so a plain char has to pass
  // through unsigned char first.
  for (char c : language.substr(0, 2)) result.push_back(static_cast<char16_t>(std::toupper(static_cast<unsigned char>(c))));
  const char last = country.empty() ? language[0] : country[0];
  result.push_back(static_cast<char16_t>(std::toupper(static_cast<unsigned char>(last))));
  return result;
}

// Turns a strftime format into a Windows picture: "%d de %B" becomes dd' de 'MMMM. Expand reads
// the quoting back. twelveHourFormat is used only for %r.
std::u16string PictureFromStrftime(std::string_view format, std::string_view twelveHourFormat) {
  std::u16string out;
  std::u16string literal;
  // Literal text is gathered and quoted as one piece. Quoting each character alone would give
  // 'd''e', where the doubled quote in the middle reads as an apostrophe.
  auto flushLiteral = [&] {
    if (literal.empty()) return;
    // Letters would read as picture elements: quote them.
    const bool needsQuotes = std::any_of(literal.begin(), literal.end(), [](char16_t c) {
      return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'\'';
    });
    if (needsQuotes) {
      out += u'\'';
      for (char16_t c : literal) {
        if (c == u'\'') out += u'\'';
        out += c;
      }
      out += u'\'';
    } else {
      out += literal;
    }
    literal.clear();
  };
  auto element = [&](std::u16string_view e) {
    flushLiteral();
    out += e;
  };
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A lone percent sign at the very end has no field letter after it and is kept as literal
    // text.
    if (format[i] != '%' || i + 1 == format.size()) {
      // Keep multi-byte UTF-8 literals whole.
      std::size_t j = i + 1;
      while (j < format.size() && (static_cast<unsigned char>(format[j]) & 0xC0) == 0x80) ++j;
      literal += Utf8ToUtf16(format.substr(i, j - i));
      // The loop's own increment then moves to the first byte after this character.
      i = j - 1;
      continue;
    }
    char c = format[++i];
    // Flags and the E and O modifiers change nothing here.
    while ((c == 'E' || c == 'O' || c == '-' || c == '_' || c == '0' || c == '^' || c == '#') && i + 1 < format.size()) {
      c = format[++i];
    }
    switch (c) {
      case 'd': element(u"dd"); break;
      case 'e': element(u"d"); break;
      // Letter case matters in a picture: MM is the month and mm the minute, HH the 24-hour and hh
      // the 12-hour clock.
      case 'm': element(u"MM"); break;
      case 'b':
      case 'h': element(u"MMM"); break;
      case 'B': element(u"MMMM"); break;
      case 'a': element(u"ddd"); break;
      case 'A': element(u"dddd"); break;
      case 'y': element(u"yy"); break;
      case 'Y': element(u"yyyy"); break;
      case 'D': element(u"MM/dd/yy"); break;
      case 'F': element(u"yyyy-MM-dd"); break;
      case 'H': element(u"HH"); break;
      case 'k': element(u"H"); break;
      case 'I': element(u"hh"); break;
      case 'l': element(u"h"); break;
      case 'M': element(u"mm"); break;
      case 'S': element(u"ss"); break;
      case 'p':
      case 'P': element(u"tt"); break;
      case 'T': element(u"HH:mm:ss"); break;
      case 'R': element(u"HH:mm"); break;
      // The nested call gets a fixed format without %r as its own twelve-hour format, so the
      // recursion ends even if twelveHourFormat contains %r. The pending literal is flushed first
      // to keep the order.
      case 'r':
        flushLiteral();
        out += PictureFromStrftime(twelveHourFormat, "%I:%M:%S %p");
        break;
      case 'n': literal += u'\n'; break;
      case 't': literal += u'\t'; break;
      case '%': literal += u'%'; break;
      // A dropped field does not flush, so the literal text on both sides of it joins into one
      // piece.
      default: break;  // fields a short form does not show
    }
  }
  flushLiteral();
  return out;
}

// Gives nullopt for a null name or one the C library cannot load, which lets ProcessLocale try the
// table. An empty name counts as plain here and yields the defaults; newlocale would instead take
// it as a request for the environment's locale.
std::optional<LocaleInfo> LocaleInfoFromPosix(const char* name) {
  if (!name) return std::nullopt;
  if (IsPlainLocale(name)) return LocaleInfo{};
  locale_t loc = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
  if (!loc) return std::nullopt;
  LocaleInfo info;
  info.decimalSeparator = FromUtf8(nl_langinfo_l(RADIXCHAR, loc));
  if (info.decimalSeparator.empty()) info.decimalSeparator = u".";
  info.thousandsSeparator = FromUtf8(nl_langinfo_l(THOUSEP, loc));
  // Windows always has a grouping character; a locale without one groups with the other mark.
  if (info.thousandsSeparator.empty()) info.thousandsSeparator = info.decimalSeparator == u"," ? u"." : u",";
  info.listSeparator = ListSeparatorFor(info.decimalSeparator);
  std::u16string digits;
  for (int d = 0; d < 10; ++d) {
    // Relies on glibc numbering the ten digit items consecutively. A digit that is not exactly one
    // UTF-16 unit is replaced by its ASCII form, so the string has ten units and Number can index
    // it by digit value.
    const std::u16string digit = FromUtf8(nl_langinfo_l(static_cast<nl_item>(_NL_CTYPE_OUTDIGIT0_MB + d), loc));
    digits += digit.size() == 1 ? digit : std::u16string(1, static_cast<char16_t>(u'0' + d));
  }
  info.nativeDigits = digits;
  info.languageAbbreviation = LanguageAbbreviation(name);
  // Copied into a string because a later nl_langinfo_l call may overwrite the text it returned.
  const std::string ampm = nl_langinfo_l(T_FMT_AMPM, loc);
  info.shortDate = PictureFromStrftime(nl_langinfo_l(D_FMT, loc), ampm);
  info.timeFormat = PictureFromStrftime(nl_langinfo_l(T_FMT, loc), ampm);
  info.am = FromUtf8(nl_langinfo_l(AM_STR, loc));
  info.pm = FromUtf8(nl_langinfo_l(PM_STR, loc));
  for (int m = 0; m < 12; ++m) {
    info.monthNames[m] = FromUtf8(nl_langinfo_l(static_cast<nl_item>(MON_1 + m), loc));
    info.monthAbbreviations[m] = FromUtf8(nl_langinfo_l(static_cast<nl_item>(ABMON_1 + m), loc));
  }
  for (int d = 0; d < 7; ++d) {
    info.dayNames[d] = FromUtf8(nl_langinfo_l(static_cast<nl_item>(DAY_1 + d), loc));
    info.dayAbbreviations[d] = FromUtf8(nl_langinfo_l(static_cast<nl_item>(ABDAY_1 + d), loc));
  }
  // The texts from nl_langinfo_l are not valid once the locale is freed, so everything has to be
  // converted before this. A return added above, after newlocale succeeds, would have to free it
  // too.
  freelocale(loc);
  return info;
}

// The row supplies no digits, so nativeDigits stays as LocaleInfo starts it.
LocaleInfo LocaleInfoFromRow(const LocaleRow& row) {
  LocaleInfo info;
  info.decimalSeparator = row.decimalSeparator;
  info.thousandsSeparator = row.thousandsSeparator;
  info.listSeparator = ListSeparatorFor(row.decimalSeparator);
  info.languageAbbreviation = row.languageAbbreviation;
  info.shortDate = row.shortDate;
  info.timeFormat = row.timeFormat;
  info.am = row.am;
  info.pm = row.pm;
  for (int m = 0; m < 12; ++m) {
    info.monthNames[m] = row.monthNames[m];
    info.monthAbbreviations[m] = row.monthAbbreviations[m];
  }
  // The row's days begin on Monday, the locale's on Sunday.
  for (int d = 0; d < 7; ++d) {
    // Shifts by one day: Sunday, d = 0, reads row entry 6, and Monday, d = 1, reads entry 0.
    info.dayNames[d] = row.dayNames[(d + 6) % 7];
    info.dayAbbreviations[d] = row.dayAbbreviations[(d + 6) % 7];
  }
  return info;
}

namespace {

// Guards g_locale. An empty g_locale means that the environment has not been read yet, or has to
// be read again.
std::mutex g_mutex;
std::optional<LocaleInfo> g_locale;

// Called with g_mutex held. The mutex is not recursive, so nothing called from here may come back
// to UserLocale, SetUserLocale or ResetUserLocale.
LocaleInfo ProcessLocale() {
  const char* name = nullptr;
  // The first variable with a non-empty value decides the whole locale, dates and names included;
  // an empty value counts as unset.
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* v = std::getenv(variable);
    if (v && *v) {
      name = v;
      break;
    }
  }
  if (!name) return LocaleInfo{};
  if (auto info = LocaleInfoFromPosix(name)) return *info;
  // A locale the C library has not generated: the built-in row of its identifier, whose
  // separators and forms the locale calls give for that identifier too.
  // Only a row of the locale's own language: an unknown language would be given US English's.
  if (!IsPlainLocale(name)) {
    // Takes the part before the country, codeset or modifier: de_AT.UTF-8 gives de. The row's name
    // is cut at its underscore in the same way before the two are compared.
    const std::string_view language = std::string_view(name).substr(0, std::strcspn(name, "_.@"));
    const std::optional<LocaleRow> row = FindLocaleRow(LocaleIdFromPosix(name));
    if (row && std::string_view(row->posixName).substr(0, row->posixName.find('_')) == language)
      return LocaleInfoFromRow(*row);
  }
  // Only the abbreviation can still be drawn from the name; the rest stays at the defaults.
  LocaleInfo fallback;
  fallback.languageAbbreviation = LanguageAbbreviation(name);
  return fallback;
}

}  // namespace

// Returns a copy, so a caller's value stays unchanged when another thread sets or resets the
// locale. Later changes to the environment are not seen until ResetUserLocale is called.
LocaleInfo UserLocale() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_locale) g_locale = ProcessLocale();
  return *g_locale;
}

// Replaces the locale whole. If it is set before the first UserLocale call, the environment is not
// consulted at all.
void SetUserLocale(const LocaleInfo& locale) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_locale = locale;
}

void ResetUserLocale() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_locale.reset();
}

namespace {

// Pads with zeros up to width but does not cut longer numbers: 7 at width 2 gives 07, and 123 at
// width 2 stays 123. The do loop makes zero yield one digit.
std::u16string Number(unsigned value, std::size_t width, const LocaleInfo& locale) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value > 0);
  while (digits.size() < width) digits.insert(digits.begin(), u'0');
  if (locale.nativeDigits.size() == 10) {
    // Runs after the padding so that the leading zeros are translated too. The subtraction needs
    // ASCII digits, so each one may be mapped only once.
    for (char16_t& c : digits) c = locale.nativeDigits[c - u'0'];
  }
  return digits;
}

// Walks a picture: runs of one letter go to `field` with their length, quoted text and other
// characters stand as they are.
template <typename Field>
std::u16string Expand(std::u16string_view picture, Field field) {
  std::u16string out;
  for (std::size_t i = 0; i < picture.size();) {
    const char16_t c = picture[i];
    // Inside quotes a doubled quote is one apostrophe and a single one ends the text: 'o''clock'
    // yields o'clock. Without a closing quote, the rest of the picture is literal.
    if (c == u'\'') {
      ++i;
      while (i < picture.size()) {
        if (picture[i] == u'\'') {
          if (i + 1 < picture.size() && picture[i + 1] == u'\'') {
            out += u'\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        out += picture[i++];
      }
      continue;
    }
    std::size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    // A field that returns false has declined the letter, and the run is copied unchanged; that is
    // how separators such as / and : get through.
    if (!field(c, run, out)) out.append(run, c);
    i += run;
  }
  return out;
}

}  // namespace

// The length of a run picks the form: for day 5, d gives 5, dd gives 05, ddd the short weekday
// name and dddd or longer the full one. The weekday comes from wDayOfWeek and is not computed from
// the date.
std::u16string FormatDatePicture(const SYSTEMTIME& time, std::u16string_view picture, const LocaleInfo& locale) {
  return Expand(picture, [&](char16_t c, std::size_t n, std::u16string& out) {
    switch (c) {
      case u'd':
        if (n <= 2) {
          out += Number(time.wDay, n, locale);
        } else {
          // SYSTEMTIME counts weekdays from Sunday as 0, the same order as the locale's names. The
          // remainder keeps a value out of range within the seven entries.
          const unsigned day = time.wDayOfWeek % 7u;
          out += n == 3 ? locale.dayAbbreviations[day] : locale.dayNames[day];
        }
        return true;
      case u'M':
        if (n <= 2) {
          out += Number(time.wMonth, n, locale);
        } else if (time.wMonth >= 1 && time.wMonth <= 12) {
          out += n == 3 ? locale.monthAbbreviations[time.wMonth - 1] : locale.monthNames[time.wMonth - 1];
        }
        return true;
      case u'y':
        // For 2005, y gives 5 and yy gives 05; three or more letters give 2005.
        if (n <= 2) {
          out += Number(time.wYear % 100, n, locale);
        } else {
          out += Number(time.wYear, 4, locale);
        }
        return true;
      case u'g':
        return true;  // era: none in the Gregorian calendar
      default:
        return false;
    }
  });
}

std::u16string FormatTimePicture(const SYSTEMTIME& time, std::u16string_view picture, const LocaleInfo& locale) {
  return Expand(picture, [&](char16_t c, std::size_t n, std::u16string& out) {
    // Longer runs count as two letters, so hhh is formatted like hh.
    const std::size_t width = std::min<std::size_t>(n, 2);
    switch (c) {
      case u'h': {
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        const unsigned h = time.wHour % 12;
        out += Number(h == 0 ? 12 : h, width, locale);
        return true;
      }
      case u'H': out += Number(time.wHour, width, locale); return true;
      case u'm': out += Number(time.wMinute, width, locale); return true;
      case u's': out += Number(time.wSecond, width, locale); return true;
      case u't': {
        const std::u16string& mark = time.wHour < 12 ? locale.am : locale.pm;
        // A single t takes the first UTF-16 unit of the mark; an empty mark gives empty text, as
        // substr accepts a start equal to the length.
        out += n == 1 ? mark.substr(0, 1) : mark;
        return true;
      }
      default: return false;
    }
  });
}

}  // namespace marvek

namespace marvek {

namespace {

// The items the process locale holds, for the default identifiers; nullopt for other items.
std::optional<std::u16string> ProcessLocaleItem(const LocaleInfo& info, LCTYPE type) {
  switch (type) {
    case LOCALE_SABBREVLANGNAME: return info.languageAbbreviation;
    case LOCALE_SLIST: return info.listSeparator;
    case LOCALE_SDECIMAL: return info.decimalSeparator;
    case LOCALE_STHOUSAND: return info.thousandsSeparator;
    case LOCALE_SNATIVEDIGITS: return info.nativeDigits;
    case LOCALE_SSHORTDATE: return info.shortDate;
    case LOCALE_S1159: return info.am;
    case LOCALE_S2359: return info.pm;
    case LOCALE_STIMEFORMAT: return info.timeFormat;
    default: break;
  }
  // Day items run from Monday; the locale's names from Sunday.
  if (type >= LOCALE_SDAYNAME1 && type < LOCALE_SDAYNAME1 + 7) return info.dayNames[(type - LOCALE_SDAYNAME1 + 1) % 7];
  if (type >= LOCALE_SABBREVDAYNAME1 && type < LOCALE_SABBREVDAYNAME1 + 7) {
    return info.dayAbbreviations[(type - LOCALE_SABBREVDAYNAME1 + 1) % 7];
  }
  if (type >= LOCALE_SMONTHNAME1 && type < LOCALE_SMONTHNAME1 + 12) return info.monthNames[type - LOCALE_SMONTHNAME1];
  if (type >= LOCALE_SABBREVMONTHNAME1 && type < LOCALE_SABBREVMONTHNAME1 + 12) {
    return info.monthAbbreviations[type - LOCALE_SABBREVMONTHNAME1];
  }
  return std::nullopt;
}

// Also holds items that LocaleInfo does not carry, such as the long date and the grouping, which
// is why LocaleItem falls back to it for the default identifiers.
std::optional<std::u16string> RowItem(const LocaleRow& row, LCTYPE type) {
  switch (type) {
    case LOCALE_SABBREVLANGNAME: return row.languageAbbreviation;
    case LOCALE_SLIST: return ListSeparatorFor(row.decimalSeparator);
    case LOCALE_SDECIMAL: return row.decimalSeparator;
    case LOCALE_STHOUSAND: return row.thousandsSeparator;
    case LOCALE_SGROUPING: return row.grouping;
    case LOCALE_IDIGITS: return row.decimalDigits;
    case LOCALE_ILZERO: return row.leadingZero;
    case LOCALE_SNATIVEDIGITS: return std::u16string(u"0123456789");
    case LOCALE_SDATE: return row.dateSeparator;
    case LOCALE_STIME: return row.timeSeparator;
    case LOCALE_SSHORTDATE: return row.shortDate;
    case LOCALE_SLONGDATE: return row.longDate;
    case LOCALE_S1159: return row.am;
    case LOCALE_S2359: return row.pm;
    case LOCALE_SPOSITIVESIGN: return row.positiveSign;
    case LOCALE_SNEGATIVESIGN: return row.negativeSign;
    case LOCALE_SENGCOUNTRY: return row.englishCountry;
    case LOCALE_STIMEFORMAT: return row.timeFormat;
    case LOCALE_INEGNUMBER: return row.negativeNumber;
    default: break;
  }
  // No shift here, unlike in ProcessLocaleItem: the row's days begin on Monday, as the item
  // numbers do.
  if (type >= LOCALE_SDAYNAME1 && type < LOCALE_SDAYNAME1 + 7) return row.dayNames[type - LOCALE_SDAYNAME1];
  if (type >= LOCALE_SABBREVDAYNAME1 && type < LOCALE_SABBREVDAYNAME1 + 7) {
    return row.dayAbbreviations[type - LOCALE_SABBREVDAYNAME1];
  }
  if (type >= LOCALE_SMONTHNAME1 && type < LOCALE_SMONTHNAME1 + 12) return row.monthNames[type - LOCALE_SMONTHNAME1];
  if (type >= LOCALE_SABBREVMONTHNAME1 && type < LOCALE_SABBREVMONTHNAME1 + 12) {
    return row.monthAbbreviations[type - LOCALE_SABBREVMONTHNAME1];
  }
  return std::nullopt;
}

bool IsDefaultIdentifier(LCID locale) {
  return locale == 0 || locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT;
}

// The item's text, or the last error to fail with.
std::optional<std::u16string> LocaleItem(LCID locale, LCTYPE type, DWORD& error) {
  // The flag is masked off so that the type matches the item constants. It has no other effect: a
  // locale given to SetUserLocale still answers.
  type &= ~LOCALE_NOUSEROVERRIDE;
  std::optional<LocaleRow> row;
  std::optional<std::u16string> text;
  if (IsDefaultIdentifier(locale)) {
    text = ProcessLocaleItem(UserLocale(), type);
    // Only items the process locale lacks come from the table, so a single default identifier can
    // draw on both sources.
    if (!text) row = FindLocaleRow(locale == LOCALE_SYSTEM_DEFAULT ? GetSystemDefaultLCID() : GetUserDefaultLCID());
  } else {
    row = FindLocaleRow(locale);
    if (!row) {
      error = ERROR_INVALID_PARAMETER;
      return std::nullopt;
    }
  }
  if (!text && row) text = RowItem(*row, type);
  // Reached with no text when neither source knows the item, or when a default identifier has no
  // row. On success, error is left untouched.
  if (!text) error = ERROR_INVALID_FLAGS;
  return text;
}

// Returns the length including the terminator, in units of Char. Size 0 only asks for that length
// and ignores data; a buffer that is null or too small gets nothing written, and the call returns
// 0.
template <typename Char>
int CopyItem(const std::basic_string<Char>& text, Char* data, int size) {
  const int needed = static_cast<int>(text.size()) + 1;
  if (size == 0) return needed;
  if (!data || size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(text.begin(), text.end(), data);
  data[text.size()] = Char{};
  return needed;
}

// Reads the characters of a text one by one, surrogate pairs joined.
class CodePointReader {
 public:
  // A negative length means that the text ends at its null. With an explicit length, a null inside
  // the text is read as an ordinary character.
  CodePointReader(const char16_t* text, int length)
      : m_text(text), m_end(length < 0 ? std::char_traits<char16_t>::length(text) : static_cast<std::size_t>(length)) {}
  bool AtEnd() const { return m_at >= m_end; }
  // Must not be called once AtEnd is true, as the first read is not checked.
  char32_t Next() {
    const char16_t c = m_text[m_at++];
    // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without its
    // partner is returned as it stands.
    if (c >= 0xD800 && c < 0xDC00 && m_at < m_end && m_text[m_at] >= 0xDC00 && m_text[m_at] < 0xE000) {
      return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (m_text[m_at++] - 0xDC00);
    }
    return c;
  }

 private:
  const char16_t* m_text;
  std::size_t m_end;
  std::size_t m_at = 0;
};

}  // namespace

}  // namespace marvek

inline namespace marvek_platform {

int GetLocaleInfoW(LCID locale, LCTYPE type, char16_t* data, int size) {
  DWORD error = 0;
  const std::optional<std::u16string> text = marvek::LocaleItem(locale, type, error);
  if (!text) {
    SetLastError(error);
    return 0;
  }
  return marvek::CopyItem(*text, data, size);
}

int GetLocaleInfoA(LCID locale, LCTYPE type, char* data, int size) {
  DWORD error = 0;
  const std::optional<std::u16string> text = marvek::LocaleItem(locale, type, error);
  if (!text) {
    SetLastError(error);
    return 0;
  }
  // Converted before it is measured, so the size and the result count chars of the ANSI text,
  // which may differ from the UTF-16 length.
  return marvek::CopyItem(marvek::Utf16ToAnsi(*text), data, size);
}

// Orders by code point value, not by a language's sorting rules. Joining surrogates matters here:
// U+1F600 sorts after U+FF5E, though its first unit, D83D, is the smaller one. Failure returns 0,
// which is none of the three CSTR results.
int CompareStringW(LCID locale, DWORD flags, const char16_t* a, int aLength, const char16_t* b, int bLength) {
  if (!a || !b || (!marvek::IsDefaultIdentifier(locale) && !marvek::IsKnownLocale(locale))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if ((flags & ~NORM_IGNORECASE) != 0) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  marvek::CodePointReader left(a, aLength);
  marvek::CodePointReader right(b, bLength);
  int order = 0;
  while (order == 0 && !left.AtEnd() && !right.AtEnd()) {
    char32_t x = left.Next();
    char32_t y = right.Next();
    // Each character folds to exactly one, so both readers stay in step.
    if (flags & NORM_IGNORECASE) {
      x = marvek::FoldCaseSimple(x);
      y = marvek::FoldCaseSimple(y);
    }
    order = x < y ? -1 : x > y ? 1 : 0;
  }
  // When one text is a prefix of the other, the shorter sorts first: ab comes before abc.
  if (order == 0) order = left.AtEnd() ? (right.AtEnd() ? 0 : -1) : 1;
  return order < 0 ? CSTR_LESS_THAN : order == 0 ? CSTR_EQUAL : CSTR_GREATER_THAN;
}

}  // inline namespace marvek_platform
