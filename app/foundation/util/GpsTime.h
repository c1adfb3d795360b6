#pragma once
// The time scales the program meets: the device's local time, UTC times of instruments, and GPS
// time (weeks since 1980-01-06 and seconds of the week). GPS time is converted as it stands, with
// no leap seconds applied.

#include "platform/core/Time.h"

struct GpsTime {
  int week = 0;
  double seconds = 0;
};

struct DayOfYearTime {
  int year = 0;
  int dayOfYear = 0;  // 1-366
  int hour = 0;
  int minute = 0;
  double seconds = 0;
};

struct CalendarTime {
  int year = 0;
  int month = 0;  // 1-12
  int day = 0;    // 1-31
  int hour = 0;
  int minute = 0;
  double seconds = 0;
};

struct LocalDateTime {
  enum Status { kValid = 0, kInvalid = 1 };
  DATE date = 0;
  int status = kInvalid;
};

LocalDateTime GetLocalDateTime();
SYSTEMTIME SystemTimeToLocal(const SYSTEMTIME& utc);
GpsTime CopyGpsTime(const GpsTime& time);
DayOfYearTime GpsTimeToDayOfYear(const GpsTime& time);
CalendarTime GpsTimeToCalendar(const GpsTime& time);
