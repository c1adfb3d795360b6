#pragma once
// Small checks and conversions of the GNSS positions that the instrument, calibration, field-work
// and stakeout code share: the quality tests of a solution, the precision tolerance of the current
// correction mode, the rover antenna record for the receiver library and the receiver's GPS time
// as local time.
//
// User-interface thread only.

#include "common/values/RtkPosition.h"
#include "libs/roverlink/export/Roverlink.h"
#include "platform/core/CString.h"
#include "platform/core/Time.h"

namespace marvek::gnss {

// ---- solutions ----
// The receiver reports option 4 or 5 (its option-based fixed solutions).
bool ReceiverHasFixOptions();
// Solution types 5, 11 and 14 to 19.
bool IsFixedSolution(const RTK_POSITION& position);
// Solution types 4 and 10 (fixed by the receiver's options).
bool IsOptionFixSolution(const RTK_POSITION& position);
// Solution types 5 and 11.
bool IsRtkFixedSolution(const RTK_POSITION& position);
// A fixed solution, an option-based fix on a receiver with those options, or an autonomous NMEA
// receiver (correction mode 11).
bool CountsAsFixed(const RTK_POSITION& position);
// False for an invalid position unless the position is simulated; else as CountsAsFixed.
bool IsGpsPositionUsable(const RTK_POSITION& position);
// Usable, and its precisions within the tolerance of the correction mode. An option-based fix
// of a receiver with those options that reports RTK (5) is taken as RTK float (4) first.
bool IsGpsPositionPrecise(const RTK_POSITION& position);
// The precisions out of the tolerance of the current correction mode: both null is out of it,
// but for the NMEA modes 10, 11 and 12; modes 5, 7 and above 12 use "HorzAccuracy"/
// "VertAccuracy" (the low-accuracy pair with "UseLowAccuracyCriteria"), the others the
// location-grade pair. A null value is not compared.
bool IsPrecisionOutOfTolerance(double horizontal, double vertical);
bool IsPrecisionOutOfTolerance(double horizontal, double vertical, int correctionMode);
// Both precisions strictly below the location-grade pair.
bool IsWithinLocationGpsTolerance(const RTK_POSITION& position);
// The solution index of the current correction mode (SolutionIndexFromState).
int GetCorrectionKindIndex();

// ---- the rover antenna ----
struct RoverAntennaDescription {
  int type = 0;
  double measuredHeight = 0.0;
  double horizontalOffset = 0.0;
  double verticalOffset = 0.0;
  CString text1;       // up to 19 units kept
  CString text2;       // up to 49
  CString methodName;  // up to 119
};
// The receiver library's antenna record of the description: each text cut to its field and
// always terminated, the type, method index and flag 0, the three values.
void FillRoverAntennaRecord(const RoverAntennaDescription& description, RTK_ANTENNA& record);

// ---- time ----
// The offset of the process time zone in seconds (UTC = local time + offset), with the standard or
// daylight bias the zone is in now.
int TimeZoneOffsetSeconds();
// The receiver's GPS time (week, milliseconds of the week) with its GPS-UTC seconds as local time;
// `offsetSeconds` adds a time-zone offset of the caller's (TimeZoneOffsetSeconds otherwise).
void GpsTimeToLocalTime(int week, int milliseconds, int gpsUtcSeconds, SYSTEMTIME& out);
void GpsTimeToLocalTime(int week, int milliseconds, int gpsUtcSeconds, int offsetSeconds, SYSTEMTIME& out);

}  // namespace marvek::gnss
