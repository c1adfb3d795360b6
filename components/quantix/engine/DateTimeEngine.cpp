/*
 * Turns an OLE DATE into text by a mask and text back into a DATE, with ConvertFromDate and
 * ConvertToDate as the bridge between the number and its calendar fields. FormatTo splits the DATE
 * and walks the elements that ReadMask cuts from the active mask; ParseFrom walks the same
 * elements over the text, collects values and joins them through ConvertToDate, which also does
 * the range checking. Both directions read the active mask, a copy that SelectMask refreshes, and
 * the name and symbol tables that LoadRegionalSettings fills. Fields missing from a text come from
 * the default date. A text that does not fit is reported through the success flag with S_OK, not
 * as an error.
 */
#include "components/quantix/engine/DateTimeEngine.h"

#include <cfenv>
#include <cmath>
#include <new>
#include <vector>

#include "components/quantix/engine/IntegerEngine.h"
#include "components/quantix/engine/TextBuffers.h"
#include "components/quantix/engine/TextScanner.h"
#include "platform/core/locale/LocaleInfo.h"

namespace quantix {

namespace {

// Days before each month of a common year, indexed by month - 1. The thirteenth entry lets
// DaysInMonth subtract for December as well.
constexpr int kMonthStarts[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr long kDaysTo1970 = 25569;  // from 30 December 1899 to 1 January 1970

bool IsLeap(long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, since it indexes the table unchecked.
int DaysInMonth(long year, long month) {
  return kMonthStarts[month] - kMonthStarts[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
}

// Days from 1 January 1970 of a proleptic Gregorian date, and back.
long DaysFromCivil(long y, long m, long d) {
  // January and February count as the last months of the year before, which puts a leap day at the
  // very end of the shifted year, where it disturbs no month start.
  y -= m <= 2;
  // An era is 400 years, or 146097 days. Subtracting 399 first makes the division round down for
  // negative years too.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  // The day within a year that starts on 1 March; (153 * mp + 2) / 5 reproduces the uneven month
  // lengths from March on. For 1 January it gives 306.
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(long z, long* year, long* month, long* day) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  // The leap days are taken out of the day count before dividing by 365, so the last day of a leap
  // year does not spill into the next year.
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  *day = doy - (153 * mp + 2) / 5 + 1;
  *month = mp < 10 ? mp + 3 : mp - 9;
  *year = yoe + era * 400 + (*month <= 2);
}

// One element of a mask: a run of one pattern letter, quoted text, or a literal character.
struct MaskElement {
  enum Kind { kToken, kQuoted, kLiteral } kind;
  char16_t letter = 0;  // of a token
  int count = 0;
  std::u16string text;  // of quoted text and literals
};

// Case matters: M is the month and m the minute, H the 24-hour and h the 12-hour clock, and n the
// milliseconds.
bool IsPatternLetter(char16_t c) {
  return c == u'd' || c == u'M' || c == u'y' || c == u'H' || c == u'h' || c == u'm' || c == u's' || c == u'n' ||
         c == u't';
}

// Cuts a mask into elements in order: "dd/MM" gives a d token of count 2, the literal "/" and an M
// token of count 2. A quoted run with no closing quote takes the rest of the mask as its text.
std::vector<MaskElement> ReadMask(const std::u16string& mask) {
  std::vector<MaskElement> elements;
  for (std::size_t i = 0; i < mask.size();) {
    const char16_t c = mask[i];
    if (c == u'\'') {
      MaskElement quoted{MaskElement::kQuoted};
      ++i;
      while (i < mask.size()) {
        if (mask[i] == u'\'') {
          // A doubled quote inside quoted text stands for one quote; a single one closes it.
          if (i + 1 < mask.size() && mask[i + 1] == u'\'') {
            quoted.text.push_back(u'\'');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        quoted.text.push_back(mask[i++]);
      }
      elements.push_back(std::move(quoted));
      continue;
    }
    if (IsPatternLetter(c)) {
      int count = 0;
      while (i < mask.size() && mask[i] == c) {
        ++count;
        ++i;
      }
      elements.push_back({MaskElement::kToken, c, count, {}});
      continue;
    }
    elements.push_back({MaskElement::kLiteral, 0, 1, std::u16string(1, c)});
    ++i;
  }
  return elements;
}

// The pointer is borrowed from the string and holds only until that string changes.
const OLECHAR* Raw(const OwnedString& s) { return s ? s->c_str() : nullptr; }

}  // namespace

DateTimeEngine::DateTimeEngine() = default;

// The new text reaches the active mask only while the custom mask is selected; otherwise it waits
// until put_Mask chooses it.
HRESULT DateTimeEngine::put_CustomMask(const OLECHAR* value) {
  HRESULT hr = PutString(value, &m_customMask);
  if (SUCCEEDED(hr) && m_mask == qtxCustomDateTimeMask) hr = SetActiveMask(value);
  return hr;
}

// The active mask is a copy, so a later put_TimeMask, put_ShortDateMask or put_LongDateMask has no
// effect on formatting until this runs again.
HRESULT DateTimeEngine::SelectMask() {
  switch (m_mask) {
    case qtxShortDateMask: return SetActiveMask(Raw(m_shortDateMask));
    case qtxLongDateMask: return SetActiveMask(Raw(m_longDateMask));
    case qtxTimeMask: return SetActiveMask(Raw(m_timeMask));
    default: return SetActiveMask(Raw(m_customMask));
  }
}

HRESULT DateTimeEngine::put_Mask(LONG value) {
  // This range check is what lets the default case of SelectMask stand for the custom mask alone.
  if (value < qtxCustomDateTimeMask || value > qtxTimeMask) return E_INVALIDARG;
  m_mask = value;
  return SelectMask();
}

HRESULT DateTimeEngine::get_Mask(LONG* value) {
  *value = m_mask;
  return S_OK;
}

HRESULT DateTimeEngine::put_TwoDigitYearMax(LONG value) {
  // 199 is the lowest limit for which every two-digit year lands on 100 or later, the first year
  // ConvertToDate takes: with 199, 0 to 99 become 100 to 199, while with 198 the value 99 would
  // become 99.
  if (value < 199 || value > 9999) return E_INVALIDARG;
  m_twoDigitYearMax = value;
  return S_OK;
}

HRESULT DateTimeEngine::get_TwoDigitYearMax(LONG* value) {
  *value = m_twoDigitYearMax;
  return S_OK;
}

HRESULT DateTimeEngine::put_DefaultDateTime(double value) {
  // Tighter than ConvertFromDate, which also takes the times of the first and last day. A default
  // that passes here can be split by ParseFrom.
  if (!std::isfinite(value) || value < kFirstDate || value > kLastDate) {
    // Clears every floating-point exception flag of the thread, including any raised before the
    // call.
    std::feclearexcept(FE_ALL_EXCEPT);
    return E_INVALIDARG;
  }
  m_defaultDateTime = value;
  return S_OK;
}

HRESULT DateTimeEngine::get_DefaultDateTime(double* value) {
  *value = m_defaultDateTime;
  return S_OK;
}

HRESULT DateTimeEngine::get_OutputJulianDays(VARIANT_BOOL* value) {
  *value = m_outputJulianDays;
  return S_OK;
}

HRESULT DateTimeEngine::put_OutputJulianDays(VARIANT_BOOL value) {
  // Any nonzero value is stored as VARIANT_TRUE, so the getter returns one of the two standard
  // values.
  m_outputJulianDays = value ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT DateTimeEngine::get_ParseJulianDays(VARIANT_BOOL* value) {
  *value = m_parseJulianDays;
  return S_OK;
}

HRESULT DateTimeEngine::put_ParseJulianDays(VARIANT_BOOL value) {
  m_parseJulianDays = value ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT DateTimeEngine::ConvertFromDate(double date, LONG* dayOfWeek, LONG* year, LONG* month, LONG* dayOfMonth,
                                        LONG* hour, LONG* minute, LONG* second, LONG* millisecond) {
  // Every time of the first and the last day: ConvertToDate makes them, Parse gives them.
  const double half = 0.5 / 86400000;
  // Written as a negated conjunction so that NaN, for which both comparisons are false, is refused
  // too. The upper bound stops half a millisecond early, because rounding would otherwise reach 1
  // January 10000.
  if (!(date > kFirstDate - 1 && date < kLastDate + 1 - half)) return E_INVALIDARG;
  // Rounds away from zero, because the time of day is the fraction's absolute value on both sides
  // of zero.
  const double rounded = date > 0 ? date + half : date - half;
  // Truncation, not floor: -1.25 is day -1 at 06:00, which is 29 December 1899. A positive DATE
  // that rounds up to midnight moves to the next day by itself here.
  long day = static_cast<long>(std::trunc(rounded));
  long ms = 0;
  // For a negative DATE the rounding moves the whole part to the earlier day. With -1.9999999999
  // it turns from -1 to -2, and the day is set to 0, midnight of 30 December 1899.
  if (date < 0 && std::trunc(rounded) != std::trunc(date)) {
    // Within half a millisecond of the midnight that ends the day: that midnight, not the day
    // before it.
    day = static_cast<long>(std::trunc(date)) + 1;
  } else {
    const double a = std::fabs(rounded);
    ms = static_cast<long>((a - std::floor(a)) * 86400000);
  }
  // The weekday below adds 7 because the remainder is negative before 1970. DATE 0 gives -25569,
  // remainder -5, then (-5 + 7 + 4) % 7 + 1 = 7, a Saturday.
  const long days = day - kDaysTo1970;
  long y = 0, m = 0, d = 0;
  CivilFromDays(days, &y, &m, &d);
  *dayOfWeek = static_cast<LONG>(((days % 7) + 7 + 4) % 7 + 1);  // 1 January 1970 was a Thursday
  *year = static_cast<LONG>(y);
  *month = static_cast<LONG>(m);
  *dayOfMonth = static_cast<LONG>(d);
  *hour = static_cast<LONG>(ms / 3600000);
  *minute = static_cast<LONG>(ms / 60000 % 60);
  *second = static_cast<LONG>(ms / 1000 % 60);
  *millisecond = static_cast<LONG>(ms % 1000);
  return S_OK;
}

HRESULT DateTimeEngine::ConvertToDate(LONG year, LONG month, LONG dayOfMonth, LONG hour, LONG minute, LONG second,
                                      LONG millisecond, double* date) {
  // The month is tested before DaysInMonth uses it as an index, so the order of these tests
  // matters. The year limits match kFirstDate and kLastDate.
  if (year < 100 || year > 9999 || month < 1 || month > 12 || dayOfMonth < 1 || dayOfMonth > DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999) {
    return E_INVALIDARG;
  }
  const double d = static_cast<double>(DaysFromCivil(year, month, dayOfMonth) + kDaysTo1970);
  // The time is added away from zero, the reverse of the split in ConvertFromDate: 29 December
  // 1899 at 06:00 is -1 - 0.25 = -1.25.
  const double f = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond) / 86400000.0;
  *date = d < 0 ? d - f : d + f;
  return S_OK;
}

// Stops at the first item that fails; the items loaded before it keep their new values. The stored
// custom mask is not touched.
HRESULT DateTimeEngine::LoadRegionalSettings(LCID locale) {
  HRESULT hr = ConverterBase::LoadRegionalSettings(locale);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = LoadLocaleString(locale, LOCALE_STIMEFORMAT, &m_timeMask))) return hr;
  if (FAILED(hr = LoadLocaleString(locale, LOCALE_SSHORTDATE, &m_shortDateMask))) return hr;
  if (FAILED(hr = LoadLocaleString(locale, LOCALE_SLONGDATE, &m_longDateMask))) return hr;
  // The three locale masks have just been replaced, so the active copy must be taken again. A
  // custom mask does not come from the locale and stays active as it is.
  if (m_mask != qtxCustomDateTimeMask && FAILED(hr = SelectMask())) return hr;
  if (FAILED(hr = LoadLocaleString(locale, LOCALE_SDATE, &m_dateSeparator))) return hr;
  if (FAILED(hr = LoadLocaleString(locale, LOCALE_STIME, &m_timeSeparator))) return hr;
  if (FAILED(hr = LoadLocaleString(locale, LOCALE_S1159, &m_amSymbol))) return hr;
  if (FAILED(hr = LoadLocaleString(locale, LOCALE_S2359, &m_pmSymbol))) return hr;
  // Sunday first: the locale's seventh day, then its first six.
  for (int i = 0; i < 7; ++i) {
    // Slot 0 takes constant 6 (Sunday) and slot 1 constant 0 (Monday). This relies on the day name
    // constants being consecutive, and the tables must match the day of week from ConvertFromDate,
    // where 1 is Sunday.
    if (FAILED(hr = LoadLocaleString(locale, LOCALE_SDAYNAME1 + (i + 6) % 7, &m_fullDayNames[i]))) return hr;
  }
  for (int i = 0; i < 7; ++i) {
    if (FAILED(hr = LoadLocaleString(locale, LOCALE_SABBREVDAYNAME1 + (i + 6) % 7, &m_abbrevDayNames[i]))) return hr;
  }
  for (int i = 0; i < 12; ++i) {
    if (FAILED(hr = LoadLocaleString(locale, LOCALE_SMONTHNAME1 + i, &m_fullMonthNames[i]))) return hr;
  }
  for (int i = 0; i < 12; ++i) {
    if (FAILED(hr = LoadLocaleString(locale, LOCALE_SABBREVMONTHNAME1 + i, &m_abbrevMonthNames[i]))) return hr;
  }
  return S_OK;
}

HRESULT DateTimeEngine::FormatTo(double date, TextBuilder& builder) {
  // Without an active mask nothing is written and the call succeeds, even when day-of-year output
  // is on.
  if (!m_activeMask) return S_OK;
  if (!std::isfinite(date)) {
    std::feclearexcept(FE_ALL_EXCEPT);
    return E_INVALIDARG;
  }
  LONG dow = 0, year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
  // Everything that can refuse the date comes before the first write, so a refused date adds no
  // text.
  if (HRESULT hr = ConvertFromDate(date, &dow, &year, &month, &day, &hour, &minute, &second, &ms); FAILED(hr)) return hr;
  IntegerEngine number;
  // Sets the width before each number, so the padding of one field cannot carry over to the next.
  auto write = [&](LONG value, LONG leading) {
    number.put_LeadingZeros(leading);
    number.FormatTo(value, builder);
  };
  if (m_outputJulianDays) {
    // The day of the year replaces the whole mask. 1 March 2024 gives 59 + 1 + 1 = 61, the last 1
    // being the leap day.
    write(kMonthStarts[month - 1] + day + (month > 2 && IsLeap(year) ? 1 : 0), 0);
    return builder.Failed() ? E_OUTOFMEMORY : S_OK;
  }
  for (const MaskElement& e : ReadMask(*m_activeMask)) {
    if (e.kind != MaskElement::kToken) {
      builder.Append(std::u16string_view(e.text));
      continue;
    }
    const bool two = e.count >= 2;
    switch (e.letter) {
      case u'd':
        if (e.count <= 2) {
          write(day, two ? 2 : 0);
        } else {
          builder.Append(Raw(e.count == 3 ? m_abbrevDayNames[dow - 1] : m_fullDayNames[dow - 1]));
        }
        break;
      case u'M':
        if (e.count <= 2) {
          write(month, two ? 2 : 0);
        } else {
          builder.Append(Raw(e.count == 3 ? m_abbrevMonthNames[month - 1] : m_fullMonthNames[month - 1]));
        }
        break;
      case u'y':
        // One or two letters keep the last two digits of the year, so 2005 is written from the
        // value 5; three or more write the full year unpadded.
        if (e.count <= 2) {
          write(year % 100, two ? 2 : 0);
        } else {
          write(year, 0);
        }
        break;
      case u'H': write(hour, two ? 2 : 0); break;
      // Hours 0 and 12 both show as 12, and 13 shows as 1.
      case u'h': write(hour % 12 == 0 ? 12 : hour % 12, two ? 2 : 0); break;
      case u'm': write(minute, two ? 2 : 0); break;
      case u's': write(second, two ? 2 : 0); break;
      case u'n': write(ms, two ? 3 : 0); break;
      case u't': {
        const OwnedString& designator = hour < 12 ? m_amSymbol : m_pmSymbol;
        // A locale may have no AM/PM symbols; the token then writes nothing.
        if (designator && !designator->empty()) {
          builder.Append(e.count == 1 ? std::u16string_view(*designator).substr(0, 1) : std::u16string_view(*designator));
        }
        break;
      }
      default: break;
    }
  }
  // The results of the single appends are not looked at; the builder is asked once at the end.
  return builder.Failed() ? E_OUTOFMEMORY : S_OK;
}

namespace {

// The values index the fields array in ParseFrom, which has eight slots.
enum FieldKind { kDayOfWeek, kDay, kYear, kMonth, kHour, kMinute, kSecond, kMillisecond };

// Up to `digits` ASCII digits at the cursor; false (the cursor kept) for none.
bool ReadNumber(TextScanner& scanner, int digits, long* value) {
  long v = 0;
  int n = 0;
  // Stopping at the digit limit lets a mask without separators work: "ddMMyy" reads "010224" as 1,
  // 2 and 24.
  while (n < digits && n < 10 && scanner.Peek() >= u'0' && scanner.Peek() <= u'9') {
    v = v * 10 + (scanner.Peek() - u'0');
    scanner.Advance();
    ++n;
  }
  if (n == 0) return false;
  *value = v;
  return true;
}

// The whole text at the cursor, consumed; a null or empty text matches at once.
bool MatchWhole(TextScanner& scanner, const OwnedString& text) { return scanner.MatchText(text); }

// The first name of `names` (`count` of them) at the cursor, by its index.
int MatchName(TextScanner& scanner, const OwnedString* names, int count) {
  for (int i = 0; i < count; ++i) {
    // Null and empty names are skipped because an empty text matches at once and would claim its
    // index. The lowest matching index wins, not the longest name.
    if (names[i] && !names[i]->empty() && scanner.MatchText(names[i])) return i;
  }
  return -1;
}

}  // namespace

// Reads values in mask order into a list and applies them over the default date's fields at the
// end. On a mismatch the date is left unwritten, though the scanner may have moved. Text left over
// after the mask is not checked here.
HRESULT DateTimeEngine::ParseFrom(TextScanner& scanner, double* date, VARIANT_BOOL* success) {
  *success = VARIANT_FALSE;
  if (!m_activeMask) return S_OK;
  const bool lenient = m_lenientParsing != VARIANT_FALSE;
  LONG fields[8] = {};
  {
    LONG dow, y, mo, d, h, mi, s, ms;
    // The default date fills whatever the mask or the text leaves out, so a time alone lands on
    // the default's day.
    if (FAILED(ConvertFromDate(m_defaultDateTime, &dow, &y, &mo, &d, &h, &mi, &s, &ms))) return S_OK;
    fields[kDayOfWeek] = dow;
    fields[kYear] = y;
    fields[kMonth] = mo;
    fields[kDay] = d;
    fields[kHour] = h;
    fields[kMinute] = mi;
    fields[kSecond] = s;
    fields[kMillisecond] = ms;
  }
  // Values are kept with their kinds instead of going straight into the fields, because a later
  // token may still change what an earlier number means.
  std::vector<std::pair<FieldKind, long>> values;
  // The kinds of the time fields read since the last date token, kept so that an AM/PM symbol can
  // undo a shift made by reassign.
  std::vector<FieldKind> pending;
  bool twelveHour = false, am = false, pm = false, noNameYet = true;

  bool julian = false;
  if (m_parseJulianDays) {
    // Tried on a copy, so a text that is not a plain day of the year leaves the real cursor in
    // place for the mask.
    TextScanner copy = scanner;
    long j = 0;
    if (ReadNumber(copy, 3, &j)) {
      copy.SkipSpaces();
      const bool leap = IsLeap(fields[kYear]);
      if (copy.AtEnd() && j >= 1 && j <= (leap ? 366 : 365)) {
        // Walks back from December to the month that starts before day j. Day 60 is 1 March in a
        // common year (60 - 59) and 29 February in a leap year (60 - 31). The year is the default
        // date's.
        int m = 12;
        auto start = [&](int month) { return kMonthStarts[month - 1] + (month > 2 && leap ? 1 : 0); };
        while (m > 1 && start(m) >= j) --m;
        fields[kMonth] = m;
        fields[kDay] = static_cast<LONG>(j - start(m));
        scanner = copy;
        julian = true;
      }
    }
  }

  auto kindOf = [](char16_t letter) {
    switch (letter) {
      case u'd': return kDay;
      case u'M': return kMonth;
      case u'y': return kYear;
      case u'H':
      case u'h': return kHour;
      case u'm': return kMinute;
      case u's': return kSecond;
      default: return kMillisecond;
    }
  };
  // Lenient: a field token that found nothing moves the values read one field on.
  auto reassign = [&](FieldKind current) {
    // Not done once a name has been matched or when the text has ended; a text that ends early
    // keeps its values where they are.
    if (!noNameYet || scanner.AtEnd() || values.empty()) return;
    for (std::size_t i = 0; i + 1 < values.size(); ++i) values[i].first = values[i + 1].first;
    values.back().first = current;
  };
  auto window = [&](long v) {
    // With the limit 2079, 79 becomes 2079 and 80 becomes 1980.
    const long w = m_twoDigitYearMax;
    const long base = w - w % 100;
    return w % 100 >= v ? base + v : base - 100 + v;
  };

  if (!julian) {
    for (const MaskElement& e : ReadMask(*m_activeMask)) {
      if (e.kind != MaskElement::kToken) {
        for (char16_t c : e.text) {
          // In lenient mode a literal that does not match is passed over in the mask, while the
          // text stays where it is.
          if (!scanner.MatchChar(c) && !lenient) return S_OK;
        }
      } else {
        const char16_t letter = e.letter;
        const int count = e.count;
        long v = 0;
        if (letter == u'd' || letter == u'M' || letter == u'y') pending.clear();
        switch (letter) {
          case u'd':
          case u'M': {
            const FieldKind kind = letter == u'd' ? kDay : kMonth;
            const OwnedString* full = letter == u'd' ? m_fullDayNames : m_fullMonthNames;
            const OwnedString* abbrev = letter == u'd' ? m_abbrevDayNames : m_abbrevMonthNames;
            const int names = letter == u'd' ? 7 : 12;
            // A day name goes to a field that ConvertToDate does not receive, so it must be a
            // known name but is not compared with the date.
            const FieldKind nameKind = letter == u'd' ? kDayOfWeek : kMonth;
            if (!lenient) {
              if (count <= 2) {
                if (!ReadNumber(scanner, 2, &v)) return S_OK;
                values.emplace_back(kind, v);
              } else if (count <= 4) {
                const int i = MatchName(scanner, count == 3 ? abbrev : full, names);
                if (i < 0) return S_OK;
                values.emplace_back(nameKind, i + 1);
                noNameYet = false;
              } else {
                return S_OK;
              }
            } else if (ReadNumber(scanner, 2, &v)) {
              values.emplace_back(kind, v);
            } else {
              // Full names go first: an abbreviation is often the start of the full name, and
              // matching "Mar" in "March" would leave "ch" behind.
              int i = MatchName(scanner, full, names);
              if (i < 0) i = MatchName(scanner, abbrev, names);
              if (i >= 0) {
                values.emplace_back(nameKind, i + 1);
                noNameYet = false;
              } else {
                reassign(kind);
              }
            }
            break;
          }
          case u'y': {
            if (!lenient) {
              if (count >= 5) return S_OK;
              // Three or four letters take the year as written, with no century added, so 24 under
              // "yyyy" is later refused by ConvertToDate.
              if (!ReadNumber(scanner, count <= 2 ? 2 : 4, &v)) return S_OK;
              values.emplace_back(kYear, count <= 2 ? window(v) : v);
            } else if (ReadNumber(scanner, 4, &v)) {
              // Lenient mode ignores the letter count and goes by the value: anything below 100
              // gets a century.
              values.emplace_back(kYear, v < 100 ? window(v) : v);
            } else {
              reassign(kYear);
            }
            break;
          }
          case u'H':
          case u'h':
          case u'm':
          case u's':
          case u'n': {
            const FieldKind kind = kindOf(letter);
            if (ReadNumber(scanner, letter == u'n' ? 3 : 2, &v)) {
              if (letter == u'h') {
                // The strict 12-hour field refuses 13 and up but takes 0.
                if (!lenient && v > 12) return S_OK;
                twelveHour = true;
              }
              values.emplace_back(kind, v);
              pending.push_back(kind);
            } else if (!lenient) {
              return S_OK;
            } else {
              reassign(kind);
            }
            break;
          }
          case u't': {
            am = pm = false;
            if (!lenient && count >= 3) return S_OK;
            // A single t compares just the first character of each symbol. AM is tried first, so
            // symbols that begin alike read as AM.
            if (!lenient && count == 1) {
              auto first = [](const OwnedString& s) {
                return s && !s->empty() ? OwnedString(s->substr(0, 1)) : OwnedString();
              };
              if (MatchWhole(scanner, first(m_amSymbol))) {
                am = true;
              } else if (MatchWhole(scanner, first(m_pmSymbol))) {
                pm = true;
              } else {
                return S_OK;
              }
            } else if (MatchWhole(scanner, m_amSymbol)) {
              am = true;
            } else if (MatchWhole(scanner, m_pmSymbol)) {
              pm = true;
            } else if (lenient) {
              if (m_amSymbol && !m_amSymbol->empty() && scanner.MatchChar(m_amSymbol->front())) {
                am = true;
              } else if (m_pmSymbol && !m_pmSymbol->empty() && scanner.MatchChar(m_pmSymbol->front())) {
                pm = true;
              }
            } else {
              return S_OK;
            }
            // The time fields read since the last date token take their kinds back.
            if ((am || pm) && !pending.empty()) {
              // Pairs both lists from their ends. With "hh:mm:ss tt" and a lenient "10:30 PM", the
              // seconds token finds P and shifts 10 and 30 to minute and second; the symbol then
              // makes them hour and minute again, giving 22:30.
              std::size_t k = pending.size();
              for (std::size_t i = values.size(); i > 0 && k > 0; --i, --k) values[i - 1].first = pending[k - 1];
            }
            break;
          }
          default: break;
        }
      }
      if (lenient) {
        scanner.SkipSpaces();
        // One separator is accepted after any element, whatever the mask has there, so the mask
        // "dd MM yyyy" also reads "5/3/2024".
        if (scanner.MatchString(m_dateSeparator) || scanner.MatchString(m_timeSeparator)) scanner.SkipSpaces();
      }
    }
  }

  // Applied in reading order, so the later of two values of one kind wins.
  for (const auto& [kind, v] : values) fields[kind] = static_cast<LONG>(v);
  // Hour 24 becomes hour 0 of the same day; the date does not move on.
  if (fields[kHour] == 24) fields[kHour] = 0;
  // The symbol counts only if an h token read the hour. 12 AM becomes 0, 12 PM stays 12, and hours
  // of 13 and more are left alone.
  if (twelveHour && am && fields[kHour] == 12) fields[kHour] = 0;
  if (twelveHour && pm && fields[kHour] >= 1 && fields[kHour] <= 11) fields[kHour] += 12;
  double result = 0;
  // Impossible dates such as 31 February are caught here and end as an unsuccessful parse, with
  // the caller's date untouched.
  if (FAILED(ConvertToDate(fields[kYear], fields[kMonth], fields[kDay], fields[kHour], fields[kMinute], fields[kSecond],
                           fields[kMillisecond], &result))) {
    return S_OK;
  }
  *date = result;
  *success = VARIANT_TRUE;
  return S_OK;
}

}  // namespace quantix
