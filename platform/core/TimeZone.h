#pragma once
// Time-zone rules: a standard offset and, optionally, a daylight offset with the yearly rules for
// changing between them, as a POSIX TZ string gives them ("CET-1CEST,M3.5.0,M10.5.0/3").
//
// The process time zone comes from, in this order: SetProcessTimeZone; the TZ environment
// variable read as a POSIX rule string; TZ or /etc/localtime read as a zone file, whose closing
// POSIX rule string is used; else UTC. The rule strings are parsed here, so zones given as rule
// strings work on systems without a time-zone database. The current rules apply to every year:
// changes of a zone's rules in the past are not kept.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct TIME_ZONE_INFORMATION;

namespace marvek {

class TimeZone {
 public:
  // Coordinated Universal Time, without daylight time.
  TimeZone();

  // Reads a POSIX TZ rule string: std offset [dst [offset] [,start[/time],end[/time]]].
  // Names are three or more letters or <quoted> ("<+03>"); offsets are [+-]hh[:mm[:ss]], positive
  // west of Greenwich; the daylight offset defaults to one hour ahead of standard time; dates are
  // Mm.w.d (week 5 = last), Jn (1-365, 29 February never counted) or n (0-365); times are
  // [+-]hh[:mm[:ss]] up to 167 hours, default 02:00. A daylight name without dates takes
  // M3.2.0,M11.1.0. Nullopt for anything else, trailing text included.
  static std::optional<TimeZone> FromPosix(std::string_view rule);

  // Reads the rules of TIME_ZONE_INFORMATION. A transition in absolute form (wYear not 0) is
  // applied on that month and day every year.
  static std::optional<TimeZone> FromInformation(const TIME_ZONE_INFORMATION& zone);

  // Reads a zone file (TZif version 2 or later) and takes its closing rule string.
  static std::optional<TimeZone> FromZoneFile(const std::string& path);

  bool HasDaylightTime() const { return m_hasDaylight; }
  const std::string& StandardName() const { return m_standardName; }
  const std::string& DaylightName() const { return m_daylightName; }
  // Seconds, UTC minus local: UTC = local + offset. CET is -3600.
  std::int32_t StandardOffset() const { return m_standardOffset; }
  std::int32_t DaylightOffset() const { return m_daylightOffset; }

  // Whether daylight time applies at a UTC moment (FILETIME units).
  bool IsDaylightAt(std::int64_t utc) const;
  // Minutes, UTC minus local, at a UTC moment (FILETIME units).
  std::int32_t BiasMinutesAt(std::int64_t utc) const;
  // FILETIME units. See TzSpecificLocalTimeToSystemTime for local times that happen twice or never.
  std::int64_t UtcToLocal(std::int64_t utc) const;
  std::int64_t LocalToUtc(std::int64_t local) const;

  // Fills the Win32 record. A Jn date becomes the absolute form; an n date (which moves with
  // 29 February) the absolute form of a common year; times outside a day are cut to 0-23:59:59.
  void ToInformation(TIME_ZONE_INFORMATION* zone) const;

 private:
  struct Rule {
    enum class Kind { MonthWeekDay, JulianNoLeap, ZeroBasedDay };
    Kind kind = Kind::MonthWeekDay;
    int month = 0;
    int week = 0;
    int weekday = 0;
    int day = 0;
    std::int32_t seconds = 7200;  // wall-clock time of the change, seconds after midnight
  };

  // The moment of a change in `year`, FILETIME units of local wall time.
  static std::int64_t LocalChange(int year, const Rule& rule);
  static bool ParseRule(std::string_view& text, Rule& rule);

  std::string m_standardName = "UTC";
  std::string m_daylightName;
  std::int32_t m_standardOffset = 0;
  std::int32_t m_daylightOffset = 0;
  bool m_hasDaylight = false;
  Rule m_start;  // to daylight time, in standard wall time
  Rule m_end;    // back to standard time, in daylight wall time
};

// The process time zone (see the top of this file).
TimeZone ProcessTimeZone();

// Sets the process time zone, or with nullopt goes back to the one of the environment. Tests
// use it instead of changing TZ.
void SetProcessTimeZone(std::optional<TimeZone> zone);

}  // namespace marvek
