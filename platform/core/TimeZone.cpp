/*
 * Builds a pair of offsets and two yearly change rules from a POSIX string, a Win32 record or the
 * last line of a zone file, and converts moments with them. LocalChange places a rule in a given
 * year, IsDaylightAt compares a UTC moment with both changes, and the conversions build on that
 * answer. ProcessTimeZone hands out a copy of the zone chosen by SetProcessTimeZone or, failing
 * that, of the one read from the environment, which is cached until TZ changes. One mutex guards
 * that shared state.
 */
#include "platform/core/TimeZone.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/core/Time.h"

namespace marvek {

namespace {

constexpr std::int32_t kSecondsPerHour = 3600;
// Days before each month of a common year.
constexpr int kDaysBeforeMonth[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Reads 1 to `maxDigits` decimal digits.
bool ParseNumber(std::string_view& text, int maxDigits, int& value) {
  // On success the digits are cut from the front of `text`; without a digit it stays as it was.
  // Callers ask for at most three digits, so `value` cannot overflow.
  int digits = 0;
  value = 0;
  while (digits < maxDigits && digits < static_cast<int>(text.size()) && IsDigit(text[digits]))
    value = value * 10 + (text[digits++] - '0');
  if (digits == 0) return false;
  text.remove_prefix(static_cast<std::size_t>(digits));
  return true;
}

// [+-]hh[:mm[:ss]] with hours up to `maxHours`, as signed seconds.
bool ParseClock(std::string_view& text, int maxHours, std::int32_t& seconds) {
  int sign = 1;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    if (text[0] == '-') sign = -1;
    text.remove_prefix(1);
  }
  int hours = 0;
  int minutes = 0;
  int secs = 0;
  if (!ParseNumber(text, 3, hours) || hours > maxHours) return false;
  if (!text.empty() && text[0] == ':') {
    text.remove_prefix(1);
    if (!ParseNumber(text, 2, minutes) || minutes > 59) return false;
    if (!text.empty() && text[0] == ':') {
      text.remove_prefix(1);
      if (!ParseNumber(text, 2, secs) || secs > 59) return false;
    }
  }
  // The sign covers the whole value: "-5:30" is -(18000 + 1800) = -19800.
  seconds = sign * (hours * kSecondsPerHour + minutes * 60 + secs);
  return true;
}

// Three or more letters, or <quoted> letters, digits and signs.
bool ParseName(std::string_view& text, std::string& name) {
  std::size_t length = 0;
  if (!text.empty() && text[0] == '<') {
    const std::size_t end = text.find('>');
    if (end == std::string_view::npos || end < 4) return false;
    for (std::size_t i = 1; i < end; ++i)
      if (!IsAlpha(text[i]) && !IsDigit(text[i]) && text[i] != '+' && text[i] != '-') return false;
    name = std::string(text.substr(1, end - 1));
    text.remove_prefix(end + 1);
    return true;
  }
  while (length < text.size() && IsAlpha(text[length])) ++length;
  if (length < 3) return false;
  name = std::string(text.substr(0, length));
  text.remove_prefix(length);
  return true;
}

// Rounds down, so that a moment just before 1601 falls on the day before: -1 tick is day -1, where
// plain division gives 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

std::string NarrowName(const WCHAR* name) {
  std::string result;
  // The array may be full without a closing zero, so the length limit ends the loop too.
  for (int i = 0; i < 32 && name[i] != 0; ++i) result += name[i] < 0x80 ? static_cast<char>(name[i]) : '?';
  return result;
}

void WidenName(const std::string& name, WCHAR* out) {
  std::size_t i = 0;
  for (; i < name.size() && i < 31; ++i) out[i] = static_cast<unsigned char>(name[i]);
  for (; i < 32; ++i) out[i] = 0;
}

}  // namespace

TimeZone::TimeZone() = default;

// Reads one date and leaves `text` at what follows it, for FromPosix to check. "M10.5.0/3" gives
// month 10, week 5, weekday 0 and 10800 seconds; without "/3" the 7200 set by Rule() stays.
bool TimeZone::ParseRule(std::string_view& text, Rule& rule) {
  rule = Rule();
  if (!text.empty() && text[0] == 'M') {
    text.remove_prefix(1);
    rule.kind = Rule::Kind::MonthWeekDay;
    if (!ParseNumber(text, 2, rule.month) || rule.month < 1 || rule.month > 12) return false;
    if (text.empty() || text[0] != '.') return false;
    text.remove_prefix(1);
    if (!ParseNumber(text, 1, rule.week) || rule.week < 1 || rule.week > 5) return false;
    if (text.empty() || text[0] != '.') return false;
    text.remove_prefix(1);
    if (!ParseNumber(text, 1, rule.weekday) || rule.weekday > 6) return false;
  } else if (!text.empty() && text[0] == 'J') {
    text.remove_prefix(1);
    rule.kind = Rule::Kind::JulianNoLeap;
    if (!ParseNumber(text, 3, rule.day) || rule.day < 1 || rule.day > 365) return false;
  } else {
    rule.kind = Rule::Kind::ZeroBasedDay;
    if (!ParseNumber(text, 3, rule.day) || rule.day > 365) return false;
  }
  if (!text.empty() && text[0] == '/') {
    text.remove_prefix(1);
    if (!ParseClock(text, 167, rule.seconds)) return false;
  }
  return true;
}

std::optional<TimeZone> TimeZone::FromPosix(std::string_view text) {
  TimeZone zone;
  if (!ParseName(text, zone.m_standardName)) return std::nullopt;
  if (!ParseClock(text, 24, zone.m_standardOffset)) return std::nullopt;
  zone.m_daylightOffset = zone.m_standardOffset;
  if (text.empty()) return zone;
  if (!ParseName(text, zone.m_daylightName)) return std::nullopt;
  zone.m_hasDaylight = true;
  // Offsets are UTC minus local, so an hour ahead means 3600 less: for "CET-1CEST" -3600 becomes
  // -7200.
  zone.m_daylightOffset = zone.m_standardOffset - kSecondsPerHour;
  if (!text.empty() && text[0] != ',') {
    if (!ParseClock(text, 24, zone.m_daylightOffset)) return std::nullopt;
  }
  if (text.empty()) {
    // A daylight name without dates: the second Sunday in March to the first Sunday in November.
    std::string_view start = "M3.2.0";
    std::string_view end = "M11.1.0";
    ParseRule(start, zone.m_start);
    ParseRule(end, zone.m_end);
    return zone;
  }
  if (text[0] != ',') return std::nullopt;
  text.remove_prefix(1);
  if (!ParseRule(text, zone.m_start)) return std::nullopt;
  if (text.empty() || text[0] != ',') return std::nullopt;
  text.remove_prefix(1);
  if (!ParseRule(text, zone.m_end) || !text.empty()) return std::nullopt;
  return zone;
}

std::optional<TimeZone> TimeZone::FromInformation(const TIME_ZONE_INFORMATION& info) {
  auto ruleOf = [](const SYSTEMTIME& date, Rule& rule) {
    rule = Rule();
    if (date.wHour > 23 || date.wMinute > 59 || date.wSecond > 59 || date.wMonth < 1 || date.wMonth > 12)
      return false;
    rule.seconds = (date.wHour * 60 + date.wMinute) * 60 + date.wSecond;
    rule.month = date.wMonth;
    if (date.wYear == 0) {
      rule.kind = Rule::Kind::MonthWeekDay;
      rule.week = date.wDay;
      rule.weekday = date.wDayOfWeek;
      return rule.week >= 1 && rule.week <= 5 && rule.weekday <= 6;
    }
    // Absolute form: that month and day in every year; 29 February has no such day.
    rule.kind = Rule::Kind::JulianNoLeap;
    if (date.wDay < 1 || date.wDay > DaysInMonth(2001, date.wMonth)) return false;
    rule.day = kDaysBeforeMonth[date.wMonth - 1] + date.wDay;
    return true;
  };
  TimeZone zone;
  zone.m_standardName = NarrowName(info.StandardName);
  zone.m_daylightName = NarrowName(info.DaylightName);
  zone.m_standardOffset = (info.Bias + info.StandardBias) * 60;
  zone.m_daylightOffset = zone.m_standardOffset;
  if (info.DaylightDate.wMonth == 0) return zone;
  if (!ruleOf(info.DaylightDate, zone.m_start) || !ruleOf(info.StandardDate, zone.m_end)) return std::nullopt;
  zone.m_hasDaylight = true;
  zone.m_daylightOffset = (info.Bias + info.DaylightBias) * 60;
  return zone;
}

std::optional<TimeZone> TimeZone::FromZoneFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Version 2 and later files end in "\n<POSIX rule string>\n".
  if (data.size() < 8 || data.compare(0, 4, "TZif") != 0 || data[4] < '2' || data.back() != '\n') return std::nullopt;
  // Searches from before the final newline for the one that opens the rule string. An empty string
  // between the two is refused below, since it gives no rules.
  const std::size_t start = data.rfind('\n', data.size() - 2);
  if (start == std::string::npos || start + 2 >= data.size()) return std::nullopt;
  return FromPosix(std::string_view(data).substr(start + 1, data.size() - start - 2));
}

std::int64_t TimeZone::LocalChange(int year, const Rule& rule) {
  std::int64_t days = DaysFromCivil(year, 1, 1);
  switch (rule.kind) {
    case Rule::Kind::MonthWeekDay: {
      const std::int64_t first = DaysFromCivil(year, rule.month, 1);
      // Days from the 1st to the first such weekday, plus whole weeks. M10.5.0 in 2025: the 1st is
      // a Wednesday, so 4 + 28 = 32, which steps back to 25, the 26th.
      int day = (rule.weekday - WeekdayFromDays(first) + 7) % 7 + 7 * (rule.week - 1);
      while (day >= DaysInMonth(year, rule.month)) day -= 7;  // week 5: the last one
      days = first + day;
      break;
    }
    case Rule::Kind::JulianNoLeap:
      // 29 February is not counted: J60 is 1 March in every year, so leap years add a day from
      // there on.
      days += rule.day - 1 + (IsLeapYear(year) && rule.day >= 60 ? 1 : 0);
      break;
    case Rule::Kind::ZeroBasedDay:
      // Here 29 February counts: 60 is 1 March in a leap year and 2 March in others.
      days += rule.day;
      break;
  }
  return (days - kFileTimeEpochDays) * kFileTimeTicksPerDay + rule.seconds * kFileTimeTicksPerSecond;
}

bool TimeZone::IsDaylightAt(std::int64_t utc) const {
  if (!m_hasDaylight) return false;
  const std::int64_t standardLocal = utc - m_standardOffset * kFileTimeTicksPerSecond;
  // The year comes from standard local time, as around New Year the UTC year can differ from the
  // local one.
  const int year = CivilFromDays(FloorDiv(standardLocal, kFileTimeTicksPerDay) + kFileTimeEpochDays).year;
  // Each change is written in the wall time that holds just before it, hence the two offsets. For
  // "CET-1CEST,M3.5.0,M10.5.0/3" in 2024 the start is 31 March 02:00 less 1 hour and the end 27
  // October 03:00 less 2 hours, both 01:00 UTC.
  const std::int64_t start = LocalChange(year, m_start) + m_standardOffset * kFileTimeTicksPerSecond;
  const std::int64_t end = LocalChange(year, m_end) + m_daylightOffset * kFileTimeTicksPerSecond;
  // The start itself is daylight time and the end itself standard time. South of the equator the
  // start usually falls later in the year than the end.
  if (start < end) return utc >= start && utc < end;
  return utc < end || utc >= start;  // daylight time across the turn of the year
}

std::int32_t TimeZone::BiasMinutesAt(std::int64_t utc) const {
  return (IsDaylightAt(utc) ? m_daylightOffset : m_standardOffset) / 60;
}

std::int64_t TimeZone::UtcToLocal(std::int64_t utc) const {
  return utc - (IsDaylightAt(utc) ? m_daylightOffset : m_standardOffset) * kFileTimeTicksPerSecond;
}

std::int64_t TimeZone::LocalToUtc(std::int64_t local) const {
  const std::int64_t asStandard = local + m_standardOffset * kFileTimeTicksPerSecond;
  if (!m_hasDaylight) return asStandard;
  // Tries daylight time first. CET, 27 October 2024 02:30: as daylight 00:30 UTC, before the end
  // at 01:00, so that is the answer. 31 March 02:30: as daylight 00:30 UTC, before the start, so
  // standard time gives 01:30 UTC, which reads 03:30 when converted back.
  const std::int64_t asDaylight = local + m_daylightOffset * kFileTimeTicksPerSecond;
  if (IsDaylightAt(asDaylight)) return asDaylight;  // also the first of a repeated hour
  return asStandard;                                // also a skipped hour, read as standard time
}

void TimeZone::ToInformation(TIME_ZONE_INFORMATION* info) const {
  auto dateOf = [](const Rule& rule) {
    SYSTEMTIME date{};
    const std::int32_t seconds = rule.seconds < 0 ? 0 : rule.seconds > 86399 ? 86399 : rule.seconds;
    date.wHour = static_cast<WORD>(seconds / 3600);
    date.wMinute = static_cast<WORD>(seconds / 60 % 60);
    date.wSecond = static_cast<WORD>(seconds % 60);
    if (rule.kind == Rule::Kind::MonthWeekDay) {
      date.wMonth = static_cast<WORD>(rule.month);
      date.wDay = static_cast<WORD>(rule.week);
      date.wDayOfWeek = static_cast<WORD>(rule.weekday);
      return date;
    }
    // Day of a common year (an n date counts from 0; J365 and n 365 stay on 31 December).
    int day = rule.kind == Rule::Kind::JulianNoLeap ? rule.day : rule.day + 1;
    if (day > 365) day = 365;
    // Finds the month whose table entry reaches the day: 60 passes 31 and 59 and stops at 90, so
    // month 3, day 1. The last entry, 365, ends the loop at the latest.
    int month = 1;
    while (kDaysBeforeMonth[month] < day) ++month;
    date.wYear = 1;
    date.wMonth = static_cast<WORD>(month);
    date.wDay = static_cast<WORD>(day - kDaysBeforeMonth[month - 1]);
    return date;
  };
  *info = TIME_ZONE_INFORMATION{};
  // Bias carries the whole standard offset, so StandardBias stays 0 and DaylightBias is the
  // difference only: -60 for CET and CEST.
  info->Bias = m_standardOffset / 60;
  WidenName(m_standardName, info->StandardName);
  WidenName(m_daylightName, info->DaylightName);
  if (!m_hasDaylight) return;
  info->DaylightBias = (m_daylightOffset - m_standardOffset) / 60;
  info->DaylightDate = dateOf(m_start);
  info->StandardDate = dateOf(m_end);
}

namespace {

// Used under `mutex`: `chosen` wins while it is set; otherwise `fromEnvironment` is valid for the
// TZ value recorded in `environmentKey`, once `loaded` is true.
struct ProcessZone {
  std::mutex mutex;
  std::optional<TimeZone> chosen;
  bool loaded = false;
  std::string environmentKey;
  TimeZone fromEnvironment;
};

ProcessZone& TheProcessZone() {
  // Created on first use and not deleted, so it can still be used while static objects are
  // destroyed at exit.
  static ProcessZone* zone = new ProcessZone;
  return *zone;
}

std::optional<TimeZone> FromZoneName(const std::string& name) {
  if (name.empty()) return std::nullopt;
  if (name[0] == '/') return TimeZone::FromZoneFile(name);
  const char* dir = std::getenv("TZDIR");
  return TimeZone::FromZoneFile(std::string(dir != nullptr && *dir != 0 ? dir : "/usr/share/zoneinfo") + "/" + name);
}

// An unset TZ reads the system's zone file, an empty one means UTC. "EST5EDT" is taken as a rule
// string without touching a file; "Europe/Paris" fails as one, as no offset follows the letters,
// and is then looked up by name.
TimeZone LoadEnvironmentZone(const char* tz) {
  std::optional<TimeZone> zone;
  if (tz == nullptr) {
    zone = TimeZone::FromZoneFile("/etc/localtime");
  } else if (tz[0] == ':') {
    zone = FromZoneName(tz + 1);
  } else if (tz[0] != 0) {
    zone = TimeZone::FromPosix(tz);
    if (!zone) zone = FromZoneName(tz);
  }
  return zone ? *zone : TimeZone();
}

}  // namespace

TimeZone ProcessTimeZone() {
  ProcessZone& state = TheProcessZone();
  std::lock_guard lock(state.mutex);
  if (state.chosen) return *state.chosen;
  const char* tz = std::getenv("TZ");
  // The "=" tells an empty TZ from an unset one, which load different zones.
  const std::string key = tz != nullptr ? std::string("=") + tz : std::string();
  // The environment's zone is read again only when TZ changes; a new /etc/localtime alone is not
  // noticed.
  if (!state.loaded || key != state.environmentKey) {
    state.fromEnvironment = LoadEnvironmentZone(tz);
    state.environmentKey = key;
    state.loaded = true;
  }
  return state.fromEnvironment;
}

void SetProcessTimeZone(std::optional<TimeZone> zone) {
  ProcessZone& state = TheProcessZone();
  std::lock_guard lock(state.mutex);
  state.chosen = std::move(zone);
}

}  // namespace marvek
