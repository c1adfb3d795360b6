/*
 * Holds the table of locale rows in memory and turns locale identifiers and C library locale names
 * into one another's terms. The rows are built once at start-up, and lookups hand out copies made
 * under a mutex that also guards the path of the system's locale file. The default-identifier
 * calls at the end first obtain a name, from environment variables or from that file, and then
 * pass it to the name lookup, which falls back to 1033 when nothing fits. Row order carries
 * meaning, because the name lookup takes the first match.
 */
#include "platform/core/locale/LocaleTable.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include "platform/core/locale/LocaleInfo.h"

namespace marvek {

namespace {

// The rows, by hand, in the Windows conventions of each locale. Where they differ from CLDR in
// what the cross-check compares, CldrDifferences() below says so and why.
//
// Fields: identifier, locale name, language abbreviation; decimal, thousands, grouping, digits,
// leading zero, negative sign, positive sign, negative-number pattern; time, short date, long
// date, date separator, time separator, AM, PM; day names Monday to Sunday and their
// abbreviations; month names and their abbreviations; English country name.
std::vector<LocaleRow> CompiledRows() {
  // Named because the no-break space looks like an ordinary space in the source; the rows that use
  // it as thousands separator would otherwise be easy to damage unnoticed.
  const std::u16string nbsp = u"\u00A0";
  std::vector<LocaleRow> rows;
  auto add = [&rows](LocaleRow row) { rows.push_back(std::move(row)); };

  // The initializer is positional and nearly all the fields are strings, so two values in the
  // wrong order still compile. Keep to the field order of LocaleRow, with the days starting on
  // Monday.
  const LocaleRow englishUs{
      1033, "en_US", u"ENU", u".", u",", u"3;0", u"2", u"1", u"-", u"", u"1",
      u"h:mm:ss tt", u"M/d/yyyy", u"dddd, MMMM dd, yyyy", u"/", u":", u"AM", u"PM",
      {u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday", u"Sunday"},
      {u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"},
      {u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August", u"September", u"October",
       u"November", u"December"},
      {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"},
      u"United States"};

  // The AM and PM texts are empty here and in the other rows whose time form is a 24-hour picture
  // without "tt", the British, Japanese and mainland Chinese rows excepted.
  add({1031, "de_DE", u"DEU", u",", u".", u"3;0", u"2", u"1", u"-", u"", u"1",
       u"HH:mm:ss", u"dd.MM.yyyy", u"dddd, d. MMMM yyyy", u".", u":", u"", u"",
       {u"Montag", u"Dienstag", u"Mittwoch", u"Donnerstag", u"Freitag", u"Samstag", u"Sonntag"},
       {u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa", u"So"},
       {u"Januar", u"Februar", u"März", u"April", u"Mai", u"Juni", u"Juli", u"August", u"September", u"Oktober",
        u"November", u"Dezember"},
       {u"Jan", u"Feb", u"Mrz", u"Apr", u"Mai", u"Jun", u"Jul", u"Aug", u"Sep", u"Okt", u"Nov", u"Dez"},
       u"Germany"});
  add(englishUs);
  // A copy of the US row with the differing items replaced, so whatever is not assigned here, such
  // as the day and month names, follows any change to the US row.
  LocaleRow englishUk = englishUs;
  englishUk.id = 2057;
  englishUk.posixName = "en_GB";
  englishUk.languageAbbreviation = u"ENG";
  englishUk.timeFormat = u"HH:mm:ss";
  englishUk.shortDate = u"dd/MM/yyyy";
  englishUk.longDate = u"dd MMMM yyyy";
  englishUk.englishCountry = u"United Kingdom";
  add(englishUk);
  // The words between the date parts are quoted because the letter "d" of "de" would otherwise be
  // read as a day. For Saturday, 7 March 2026 the long date reads "sábado, 7 de marzo de 2026".
  const LocaleRow spanish{
      3082, "es_ES", u"ESN", u",", u".", u"3;0", u"2", u"1", u"-", u"", u"1",
      u"H:mm:ss", u"dd/MM/yyyy", u"dddd, d' de 'MMMM' de 'yyyy", u"/", u":", u"", u"",
      {u"lunes", u"martes", u"miércoles", u"jueves", u"viernes", u"sábado", u"domingo"},
      {u"lun", u"mar", u"mié", u"jue", u"vie", u"sáb", u"dom"},
      {u"enero", u"febrero", u"marzo", u"abril", u"mayo", u"junio", u"julio", u"agosto", u"septiembre", u"octubre",
       u"noviembre", u"diciembre"},
      {u"ene", u"feb", u"mar", u"abr", u"may", u"jun", u"jul", u"ago", u"sep", u"oct", u"nov", u"dic"},
      u"Spain"};
  // This row has to come before the traditional one: both are named "es_ES", and LocaleIdFromPosix
  // returns the first match, 3082. The identifier 1034 is therefore found by number but not by
  // name.
  add(spanish);
  LocaleRow spanishTraditional = spanish;  // the traditional sort: the same items
  spanishTraditional.id = 1034;
  spanishTraditional.languageAbbreviation = u"ESP";
  add(spanishTraditional);
  add({1036, "fr_FR", u"FRA", u",", nbsp, u"3;0", u"2", u"1", u"-", u"", u"1",
       u"HH:mm:ss", u"dd/MM/yyyy", u"dddd d MMMM yyyy", u"/", u":", u"", u"",
       {u"lundi", u"mardi", u"mercredi", u"jeudi", u"vendredi", u"samedi", u"dimanche"},
       {u"lun.", u"mar.", u"mer.", u"jeu.", u"ven.", u"sam.", u"dim."},
       {u"janvier", u"février", u"mars", u"avril", u"mai", u"juin", u"juillet", u"août", u"septembre", u"octobre",
        u"novembre", u"décembre"},
       {u"janv.", u"févr.", u"mars", u"avr.", u"mai", u"juin", u"juil.", u"août", u"sept.", u"oct.", u"nov.", u"déc."},
       u"France"});
  add({1043, "nl_NL", u"NLD", u",", u".", u"3;0", u"2", u"1", u"-", u"", u"1",
       u"H:mm:ss", u"d-M-yyyy", u"dddd d MMMM yyyy", u"-", u":", u"", u"",
       {u"maandag", u"dinsdag", u"woensdag", u"donderdag", u"vrijdag", u"zaterdag", u"zondag"},
       {u"ma", u"di", u"wo", u"do", u"vr", u"za", u"zo"},
       {u"januari", u"februari", u"maart", u"april", u"mei", u"juni", u"juli", u"augustus", u"september", u"oktober",
        u"november", u"december"},
       {u"jan", u"feb", u"mrt", u"apr", u"mei", u"jun", u"jul", u"aug", u"sep", u"okt", u"nov", u"dec"},
       u"Netherlands"});
  const LocaleRow portuguese{
      2070, "pt_PT", u"PTG", u",", nbsp, u"3;0", u"2", u"1", u"-", u"", u"1",
      u"HH:mm:ss", u"dd/MM/yyyy", u"dddd, d' de 'MMMM' de 'yyyy", u"/", u":", u"", u"",
      {u"segunda-feira", u"terça-feira", u"quarta-feira", u"quinta-feira", u"sexta-feira", u"sábado", u"domingo"},
      {u"seg", u"ter", u"qua", u"qui", u"sex", u"sáb", u"dom"},
      {u"janeiro", u"fevereiro", u"março", u"abril", u"maio", u"junho", u"julho", u"agosto", u"setembro", u"outubro",
       u"novembro", u"dezembro"},
      {u"jan", u"fev", u"mar", u"abr", u"mai", u"jun", u"jul", u"ago", u"set", u"out", u"nov", u"dez"},
      u"Portugal"};
  add(portuguese);
  // Unlike Portugal, Brazil separates thousands with a point, so that item is replaced along with
  // the identity fields; the date and time forms are shared.
  LocaleRow brazilian = portuguese;
  brazilian.id = 1046;
  brazilian.posixName = "pt_BR";
  brazilian.languageAbbreviation = u"PTB";
  brazilian.thousandsSeparator = u".";
  brazilian.englishCountry = u"Brazil";
  add(brazilian);
  // The word "den" is quoted as it contains the picture letter "d". The long date of 7 March 2026
  // reads "den 7 mars 2026".
  add({1053, "sv_SE", u"SVE", u",", nbsp, u"3;0", u"2", u"1", u"-", u"", u"1",
       u"HH:mm:ss", u"yyyy-MM-dd", u"'den 'd MMMM yyyy", u"-", u":", u"", u"",
       {u"måndag", u"tisdag", u"onsdag", u"torsdag", u"fredag", u"lördag", u"söndag"},
       {u"må", u"ti", u"on", u"to", u"fr", u"lö", u"sö"},
       {u"januari", u"februari", u"mars", u"april", u"maj", u"juni", u"juli", u"augusti", u"september", u"oktober",
        u"november", u"december"},
       {u"jan", u"feb", u"mar", u"apr", u"maj", u"jun", u"jul", u"aug", u"sep", u"okt", u"nov", u"dec"},
       u"Sweden"});
  // Also the base of the mainland, Hong Kong and Macao rows below, so a change here reaches those
  // three unless they assign the item themselves. The time form puts the half of the day first:
  // 14:05:09 reads "下午 02:05:09".
  const LocaleRow chineseTaiwan{
      1028, "zh_TW", u"CHT", u".", u",", u"3;0", u"2", u"1", u"-", u"", u"1",
      u"tt hh:mm:ss", u"yyyy/M/d", u"yyyy'年'M'月'd'日'", u"/", u":", u"上午", u"下午",
      {u"星期一", u"星期二", u"星期三", u"星期四", u"星期五", u"星期六", u"星期日"},
      {u"週一", u"週二", u"週三", u"週四", u"週五", u"週六", u"週日"},
      {u"一月", u"二月", u"三月", u"四月", u"五月", u"六月", u"七月", u"八月", u"九月", u"十月", u"十一月", u"十二月"},
      {u"一月", u"二月", u"三月", u"四月", u"五月", u"六月", u"七月", u"八月", u"九月", u"十月", u"十一月", u"十二月"},
      u"Taiwan"};
  add(chineseTaiwan);
  add({1040, "it_IT", u"ITA", u",", u".", u"3;0", u"2", u"1", u"-", u"", u"1",
       u"HH:mm:ss", u"dd/MM/yyyy", u"dddd d MMMM yyyy", u"/", u":", u"", u"",
       {u"lunedì", u"martedì", u"mercoledì", u"giovedì", u"venerdì", u"sabato", u"domenica"},
       {u"lun", u"mar", u"mer", u"gio", u"ven", u"sab", u"dom"},
       {u"gennaio", u"febbraio", u"marzo", u"aprile", u"maggio", u"giugno", u"luglio", u"agosto", u"settembre",
        u"ottobre", u"novembre", u"dicembre"},
       {u"gen", u"feb", u"mar", u"apr", u"mag", u"giu", u"lug", u"ago", u"set", u"ott", u"nov", u"dic"},
       u"Italy"});
  add({1041, "ja_JP", u"JPN", u".", u",", u"3;0", u"2", u"1", u"-", u"", u"1",
       u"H:mm:ss", u"yyyy/MM/dd", u"yyyy'年'M'月'd'日'", u"/", u":", u"午前", u"午後",
       {u"月曜日", u"火曜日", u"水曜日", u"木曜日", u"金曜日", u"土曜日", u"日曜日"},
       {u"月", u"火", u"水", u"木", u"金", u"土", u"日"},
       {u"1月", u"2月", u"3月", u"4月", u"5月", u"6月", u"7月", u"8月", u"9月", u"10月", u"11月", u"12月"},
       {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"11", u"12"},
       u"Japan"});
  add({1042, "ko_KR", u"KOR", u".", u",", u"3;0", u"2", u"1", u"-", u"", u"1",
       u"tt h:mm:ss", u"yyyy-MM-dd", u"yyyy'년' M'월' d'일' dddd", u"-", u":", u"오전", u"오후",
       {u"월요일", u"화요일", u"수요일", u"목요일", u"금요일", u"토요일", u"일요일"},
       {u"월", u"화", u"수", u"목", u"금", u"토", u"일"},
       {u"1월", u"2월", u"3월", u"4월", u"5월", u"6월", u"7월", u"8월", u"9월", u"10월", u"11월", u"12월"},
       {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"11", u"12"},
       u"Korea"});
  add({1049, "ru_RU", u"RUS", u",", nbsp, u"3;0", u"2", u"1", u"-", u"", u"1",
       u"H:mm:ss", u"dd.MM.yyyy", u"d MMMM yyyy 'г.'", u".", u":", u"", u"",
       {u"понедельник", u"вторник", u"среда", u"четверг", u"пятница", u"суббота", u"воскресенье"},
       {u"Пн", u"Вт", u"Ср", u"Чт", u"Пт", u"Сб", u"Вс"},
       {u"Январь", u"Февраль", u"Март", u"Апрель", u"Май", u"Июнь", u"Июль", u"Август", u"Сентябрь", u"Октябрь",
        u"Ноябрь", u"Декабрь"},
       {u"янв", u"фев", u"мар", u"апр", u"май", u"июн", u"июл", u"авг", u"сен", u"окт", u"ноя", u"дек"},
       u"Russia"});
  // Keeps the date forms, the month names and the AM and PM texts of the Taiwan row. Only the day
  // abbreviations need the other character, 周 in place of 週; the full day names are the same.
  LocaleRow chineseChina = chineseTaiwan;
  chineseChina.id = 2052;
  chineseChina.posixName = "zh_CN";
  chineseChina.languageAbbreviation = u"CHS";
  chineseChina.timeFormat = u"H:mm:ss";
  chineseChina.dayAbbreviations[0] = u"周一";
  chineseChina.dayAbbreviations[1] = u"周二";
  chineseChina.dayAbbreviations[2] = u"周三";
  chineseChina.dayAbbreviations[3] = u"周四";
  chineseChina.dayAbbreviations[4] = u"周五";
  chineseChina.dayAbbreviations[5] = u"周六";
  chineseChina.dayAbbreviations[6] = u"周日";
  chineseChina.englishCountry = u"People's Republic of China";
  add(chineseChina);
  // Hong Kong and Macao write Traditional Chinese as Taiwan does, with the day first in dates.
  LocaleRow chineseHongKong = chineseTaiwan;
  chineseHongKong.id = 3076;
  chineseHongKong.posixName = "zh_HK";
  chineseHongKong.languageAbbreviation = u"ZHH";
  chineseHongKong.timeFormat = u"H:mm:ss";
  chineseHongKong.shortDate = u"d/M/yyyy";
  chineseHongKong.englishCountry = u"Hong Kong S.A.R.";
  add(chineseHongKong);
  // Copied from the Hong Kong row rather than the Taiwan one, to take over its time form and its
  // day-first short date.
  LocaleRow chineseMacao = chineseHongKong;
  chineseMacao.id = 5124;
  chineseMacao.posixName = "zh_MO";
  chineseMacao.languageAbbreviation = u"ZHM";
  chineseMacao.englishCountry = u"Macao S.A.R.";
  add(chineseMacao);
  return rows;
}

// The default region of each neutral language identifier (the primary language alone).
struct NeutralDefault {
  LCID language;
  LCID id;
};
// The left number is the low ten bits of a full identifier: 1031 & 0x3FF is 7. Each identifier on
// the right needs a compiled row, because IsKnownLocale answers true for a neutral language
// without looking for the row.
constexpr NeutralDefault kNeutralDefaults[] = {
    {0x04, 2052}, {0x07, 1031}, {0x09, 1033}, {0x0A, 3082}, {0x0C, 1036}, {0x10, 1040}, {0x11, 1041},
    {0x12, 1042}, {0x13, 1043}, {0x16, 1046}, {0x19, 1049}, {0x1D, 1053},
};

// Guards g_rows and g_systemLocaleFile. It is not recursive, so code that holds it must not call
// RowOf or another function here that locks it.
std::mutex g_rowsMutex;
// Not constant, since the test setters replace and append rows; hence the lock around every read
// after start-up.
std::vector<LocaleRow> g_rows = CompiledRows();
// Empty stands for the default path, which SystemLocaleVariable fills in.
std::filesystem::path g_systemLocaleFile;

// Returns a copy, because a reference into g_rows could be overwritten, or left dangling by a
// growing vector, once the lock is released.
std::optional<LocaleRow> RowOf(LCID id) {
  std::lock_guard<std::mutex> lock(g_rowsMutex);
  for (const LocaleRow& row : g_rows) {
    if (row.id == id) return row;
  }
  return std::nullopt;
}

// Cuts the codeset and the modifier: "de_DE.UTF-8@euro" gives "de_DE". A name with neither comes
// back whole, as find_first_of then gives npos. The result is a view into the argument's
// characters and must not outlive them.
std::string_view BaseName(std::string_view name) { return name.substr(0, name.find_first_of(".@")); }

// The first non-empty variable of `names`, or empty.
std::string FirstVariable(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset, so with LC_ALL="" the search goes on to
    // the next name.
    if (value && *value) return value;
  }
  return std::string();
}

// LANG and LANGUAGE of the system's locale file ("LANG=de_DE.UTF-8", quotes allowed).
std::string SystemLocaleVariable(std::string_view variable) {
  std::filesystem::path path;
  {
    // The lock covers only the copying of the path, so other lookups do not wait for the file to
    // be read.
    std::lock_guard<std::mutex> lock(g_rowsMutex);
    path = g_systemLocaleFile.empty() ? std::filesystem::path("/etc/default/locale") : g_systemLocaleFile;
  }
  // A file that cannot be opened is no error: the loop below does not run and the result is empty,
  // which LocaleIdFromPosix turns into 1033.
  std::ifstream file(path);
  std::string line;
  std::string value;
  while (std::getline(file, line)) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const std::string_view text = std::string_view(line).substr(start);
    // The "=" has to follow the name directly. Without that test a search for "LANG" would also
    // accept the line "LANGUAGE=de:en", which begins with the same four letters.
    if (text.substr(0, variable.size()) != variable || text.size() <= variable.size() ||
        text[variable.size()] != '=') {
      continue;
    }
    std::string_view v = text.substr(variable.size() + 1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r')) v.remove_suffix(1);
    // Trailing blanks and a carriage return are already gone, so the closing quote is the last
    // character. The quotes are removed only as a matching pair, and the length test keeps a lone
    // quote from counting as both ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    // The text is copied because the view points into `line`, which the next getline overwrites. A
    // later empty assignment also wins and leaves the value empty.
    value = std::string(v);  // the last assignment wins, as in the shell
  }
  return value;
}

// LANGUAGE is a list in order of preference: "de:en" gives "de". Without a colon the whole text is
// returned.
std::string FirstOfList(const std::string& list) { return list.substr(0, list.find(':')); }

}  // namespace

std::optional<LocaleRow> FindLocaleRow(LCID id) {
  // Full identifiers start above 0x400, so a smaller number can only be a neutral language: 7
  // leads to the row of 1031. 0 is not among them and gives nullopt.
  if (id < 0x400) {
    for (const NeutralDefault& n : kNeutralDefaults) {
      if (n.language == id) return RowOf(n.id);
    }
    return std::nullopt;
  }
  // Refuses 1024 and 2048 before the table is searched, so they stay unanswered even if a test has
  // added a row under one of these numbers.
  if (id == LOCALE_USER_DEFAULT || id == LOCALE_SYSTEM_DEFAULT) return std::nullopt;
  return RowOf(id);
}

// Must take the same branches as FindLocaleRow, or the two would disagree on an identifier; change
// them together.
bool IsKnownLocale(LCID id) {
  if (id < 0x400) {
    for (const NeutralDefault& n : kNeutralDefaults) {
      if (n.language == id) return true;
    }
    return false;
  }
  if (id == LOCALE_USER_DEFAULT || id == LOCALE_SYSTEM_DEFAULT) return false;
  std::lock_guard<std::mutex> lock(g_rowsMutex);
  for (const LocaleRow& row : g_rows) {
    if (row.id == id) return true;
  }
  return false;
}

// Returns a snapshot: rows added or replaced afterwards do not show in it. An added row comes
// last.
std::vector<LCID> LocaleTableIds() {
  std::lock_guard<std::mutex> lock(g_rowsMutex);
  std::vector<LCID> ids;
  for (const LocaleRow& row : g_rows) ids.push_back(row.id);
  return ids;
}

// Tries the exact language and region first, then the language alone. "pt_BR.UTF-8" matches its
// row and gives 1046, while "fr_CA" has no row and gives France's 1036.
LCID LocaleIdFromPosix(std::string_view name) {
  const std::string_view base = BaseName(name);
  const std::string_view language = base.substr(0, base.find('_'));
  // The codeset has been cut off by now, so "C.UTF-8" is caught here as well. An empty language
  // covers an empty name, which is what the callers pass when no variable is set.
  if (language.empty() || base == "C" || base == "POSIX") return 1033;
  std::lock_guard<std::mutex> lock(g_rowsMutex);
  for (const LocaleRow& row : g_rows) {
    if (row.posixName == base) return row.id;
  }
  // The language's default region: the neutral table, else its first row.
  for (const LocaleRow& row : g_rows) {
    // Compares whole language parts, so a language that merely begins with the same letters does
    // not match.
    if (std::string_view(row.posixName).substr(0, row.posixName.find('_')) != language) continue;
    // Finding the language's row only serves to learn its number; the neutral table then chooses
    // the region. For "zh_SG" the first Chinese row is Taiwan's 1028, whose low ten bits are 4,
    // and the answer is 2052, not 1028.
    const LCID primary = row.id & 0x3FF;
    for (const NeutralDefault& n : kNeutralDefaults) {
      if (n.language == primary) return n.id;
    }
    // The compiled rows all have a neutral default, so only a row added by SetLocaleRowForTesting
    // for some other language gets here.
    return row.id;
  }
  return 1033;
}

const std::vector<CldrDifference>& CldrDifferences() {
  // Built at the first call and kept to the end of the program, so the returned reference stays
  // valid.
  static const std::vector<CldrDifference> differences = {
      {1036, "group", "Windows groups French numbers with the no-break space U+00A0, CLDR with the narrow U+202F"},
      {1053, "minus", "Windows writes the hyphen-minus; CLDR's Swedish minus is U+2212, which the ANSI code page lacks"},
      {1049, "months", "Windows names the months in the nominative with a capital (\"Январь\"); CLDR's are lower "
                       "case, genitive in the format context"},
      {1028, "months", "Windows writes the months in Chinese numerals (\"一月\"); CLDR's Taiwanese ones use digits "
                       "(\"1月\")"},
      {3076, "months", "Windows writes Hong Kong's months in Chinese numerals (\"一月\"), as Taiwan's; CLDR uses digits"},
      {5124, "months", "Windows writes Macao's months in Chinese numerals (\"一月\"), as Taiwan's; CLDR uses digits"},
  };
  return differences;
}

void SetLocaleRowForTesting(const LocaleRow& row) {
  std::lock_guard<std::mutex> lock(g_rowsMutex);
  for (LocaleRow& r : g_rows) {
    if (r.id == row.id) {
      // Replacing in place keeps the row's position, and with it the choice among rows of the same
      // name or language.
      r = row;
      return;
    }
  }
  g_rows.push_back(row);
}

// Restores the rows only; the path set by SetSystemLocaleFileForTesting is separate state and
// stays.
void ResetLocaleRowsForTesting() {
  std::lock_guard<std::mutex> lock(g_rowsMutex);
  g_rows = CompiledRows();
}

void SetSystemLocaleFileForTesting(const std::filesystem::path& path) {
  std::lock_guard<std::mutex> lock(g_rowsMutex);
  g_systemLocaleFile = path;
}

}  // namespace marvek

inline namespace marvek_platform {

LCID GetUserDefaultLCID() { return marvek::LocaleIdFromPosix(marvek::FirstVariable({"LC_ALL", "LC_CTYPE", "LANG"})); }

LCID GetThreadLocale() { return GetUserDefaultLCID(); }

// A language identifier is the low 16 bits of a locale identifier. The compiled identifiers all
// fit in them, so the mask changes none of these.
LANGID GetUserDefaultLangID() { return static_cast<LANGID>(GetUserDefaultLCID() & 0xFFFF); }

LANGID GetUserDefaultUILanguage() {
  // Only the first preference is used; if the table lacks that language the result is 1033, not
  // the list's second entry.
  const std::string language = marvek::FirstOfList(marvek::FirstVariable({"LANGUAGE"}));
  const std::string messages = language.empty() ? marvek::FirstVariable({"LC_ALL", "LC_MESSAGES"}) : language;
  // LC_ALL is known to be empty or unset at this point, so the fallback in effect looks at
  // LC_CTYPE and then LANG.
  if (messages.empty()) return GetUserDefaultLangID();
  return static_cast<LANGID>(marvek::LocaleIdFromPosix(messages) & 0xFFFF);
}

// Reads the file again at each call, and looks at no environment variable, so the process's own
// LANG has no influence on it.
LCID GetSystemDefaultLCID() { return marvek::LocaleIdFromPosix(marvek::SystemLocaleVariable("LANG")); }

LANGID GetSystemDefaultLangID() { return static_cast<LANGID>(GetSystemDefaultLCID() & 0xFFFF); }

LANGID GetSystemDefaultUILanguage() {
  const std::string language = marvek::FirstOfList(marvek::SystemLocaleVariable("LANGUAGE"));
  if (language.empty()) return GetSystemDefaultLangID();
  return static_cast<LANGID>(marvek::LocaleIdFromPosix(language) & 0xFFFF);
}

}  // inline namespace marvek_platform
