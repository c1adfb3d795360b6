#pragma once
// Local times of files: a file's UTC time stamp in the local time of its own date, by the
// daylight-saving rule of the time-zone record, not by the state of the day the report runs.
// Times are FILETIME counts of 100-nanosecond units.

#include "platform/core/Time.h"

namespace marvek::healthlog {

// The day of `year` (1 January = 0) on which a transition rule falls: the month and day of an
// absolute rule (wYear not 0), else the wDay-th (5: last) weekday wDayOfWeek of wMonth, by the
// Gregorian calendar. -1 for a month outside 1-12.
int TransitionDayOfYear(int year, const SYSTEMTIME& rule);

// Whether a moment given in local standard time lies in the zone's daylight-saving period. The
// change back is given in daylight time, as the record keeps it: on that day the standard time is
// compared with the rule's time less the daylight saving.
bool IsDaylightTime(const TIME_ZONE_INFORMATION& zone, const FILETIME& localStandard);

// The local time of a UTC moment by the zone's rule for that date; written to `local` and returned.
FILETIME UtcToLocalFileTime(const TIME_ZONE_INFORMATION& zone, const FILETIME& utc, FILETIME& local);

// A file's time stamp in nanoseconds since 1970 on the FILETIME scale (0 before 1601).
FILETIME FileTimeFromUnixNs(std::int64_t ns);

// The calendar fields of a UTC moment in the process time zone; false when the zone cannot be read
// or the moment has no calendar date.
bool UtcFileTimeToLocalSystemTime(const FILETIME& utc, SYSTEMTIME& local);

}  // namespace marvek::healthlog
