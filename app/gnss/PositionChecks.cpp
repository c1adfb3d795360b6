/*
 * Grades GNSS solutions and converts receiver data for its callers. The quality tests are layered:
 * IsGpsPositionPrecise asks IsGpsPositionUsable, which asks CountsAsFixed. Their answers depend on
 * more than the position passed in, because the limits come from gAllSites and the limit pair is
 * picked by the program-wide correction mode, which the position service sets as readings arrive.
 * The antenna and time functions work from their arguments and the system's time zone.
 */
#include "app/gnss/PositionChecks.h"

#include <algorithm>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/PositionService.h"
#include "common/values/NullValue.h"

namespace marvek::gnss {
namespace {

constexpr int kWeekSeconds = 7 * 86400;
constexpr int kNmeaSbas = 10, kNmeaAutonomous = 11, kNmeaDifferential = 12;

// The text into a fixed field: cut to the field, always terminated, the rest zeroed.
template <std::size_t N>
void CopyToField(const CString& text, char16_t (&field)[N]) {
  // Zeroing the whole field first also supplies the terminator, as at most N - 1 units are copied:
  // a field of 20 takes 19 and its last unit stays zero.
  std::fill(std::begin(field), std::end(field), u'\0');
  const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(text.GetLength()), N - 1);
  std::copy_n(text.GetString(), length, field);
}

// Days from 1 January 1601 (the file-time epoch) to the GPS epoch, 6 January 1980.
constexpr long long kGpsEpochDays = 138431;

}  // namespace

bool ReceiverHasFixOptions() {
  RTK_HRECEIVER receiver = GnssReceiver();
  return receiver && (rtkDoesReceiverSupportOption(receiver, 4) || rtkDoesReceiverSupportOption(receiver, 5));
}

bool IsFixedSolution(const RTK_POSITION& position) {
  const int type = position.solutionType;
  return type == 5 || type == 11 || (type >= 14 && type <= 19);
}

bool IsOptionFixSolution(const RTK_POSITION& position) {
  return position.solutionType == 4 || position.solutionType == 10;
}

bool IsRtkFixedSolution(const RTK_POSITION& position) {
  return position.solutionType == 5 || position.solutionType == 11;
}

bool CountsAsFixed(const RTK_POSITION& position) {
  return IsFixedSolution(position) || (ReceiverHasFixOptions() && IsOptionFixSolution(position)) ||
         GnssCorrectionMode() == kNmeaAutonomous;
}

bool IsGpsPositionUsable(const RTK_POSITION& position) {
  // A simulation lifts only the valid flag's test. The solution type still counts, so a simulated
  // type 5 passes while type 4 needs a receiver with the fix options or correction mode 11.
  if (!position.valid && !IsGpsSimulationActive()) return false;
  return CountsAsFixed(position);
}

// The switch from mode 5 to 4 must come before the tolerance test, which reads the mode: 5 would
// select the RTK limits, 4 selects the location-grade ones. The new mode stays in force for later
// callers.
bool IsGpsPositionPrecise(const RTK_POSITION& position) {
  if (!IsGpsPositionUsable(position)) return false;
  // An option-based fix reported as RTK is an RTK float solution for its tolerance.
  if (ReceiverHasFixOptions() && IsOptionFixSolution(position) && GnssCorrectionMode() == 5) SetGnssCorrectionMode(4);
  return !IsPrecisionOutOfTolerance(position.horizontalPrecision, position.verticalPrecision);
}

bool IsPrecisionOutOfTolerance(double horizontal, double vertical) {
  return IsPrecisionOutOfTolerance(horizontal, vertical, GnssCorrectionMode());
}

bool IsPrecisionOutOfTolerance(double horizontal, double vertical, int mode) {
  if (!IsValidValue(horizontal) && !IsValidValue(vertical))
    return mode != kNmeaSbas && mode != kNmeaAutonomous && mode != kNmeaDifferential;
  const auto& gps = gAllSites.GPS;
  double horizontalLimit = gps.LocationGpsHorzAccuracy, verticalLimit = gps.LocationGpsVertAccuracy;
  if (mode == 5 || mode == 7 || mode > 12) {
    horizontalLimit = gps.UseLowAccuracyCriteria ? gps.LowAccuracyRTKHorzAccuracy : gps.HorzAccuracy;
    verticalLimit = gps.UseLowAccuracyCriteria ? gps.LowAccuracyRTKVertAccuracy : gps.VertAccuracy;
  }
  // A value equal to its limit is still in tolerance. With one value null the other decides alone.
  return (IsValidValue(horizontal) && horizontal > horizontalLimit) ||
         (IsValidValue(vertical) && vertical > verticalLimit);
}

bool IsWithinLocationGpsTolerance(const RTK_POSITION& position) {
  return position.horizontalPrecision < gAllSites.GPS.LocationGpsHorzAccuracy &&
         position.verticalPrecision < gAllSites.GPS.LocationGpsVertAccuracy;
}

int GetCorrectionKindIndex() { return SolutionIndexFromState(GnssCorrectionMode()); }

void FillRoverAntennaRecord(const RoverAntennaDescription& description, RTK_ANTENNA& record) {
  CopyToField(description.text1, record.text1);
  CopyToField(description.text2, record.text2);
  CopyToField(description.methodName, record.methodName);
  record.antennaType = description.type;
  record.methodIndex = 0;
  record.flag = 0;
  record.measuredHeight = description.measuredHeight;
  record.horizontalOffset = description.horizontalOffset;
  record.verticalOffset = description.verticalOffset;
}

int TimeZoneOffsetSeconds() {
  TIME_ZONE_INFORMATION zone{};
  // Any other state, such as a zone without daylight time, leaves the plain bias. A bias of -60
  // with a daylight bias of -60 minutes gives -7200 seconds in summer.
  const DWORD state = GetTimeZoneInformation(&zone);
  long bias = zone.Bias;
  if (state == TIME_ZONE_ID_STANDARD) bias += zone.StandardBias;
  if (state == TIME_ZONE_ID_DAYLIGHT) bias += zone.DaylightBias;
  return static_cast<int>(bias * 60);
}

void GpsTimeToLocalTime(int week, int milliseconds, int gpsUtcSeconds, SYSTEMTIME& out) {
  GpsTimeToLocalTime(week, milliseconds, gpsUtcSeconds, TimeZoneOffsetSeconds(), out);
}

void GpsTimeToLocalTime(int week, int milliseconds, int gpsUtcSeconds, int offsetSeconds, SYSTEMTIME& out) {
  // One step into the neighbouring week is enough while the offsets stay below a week. With 5000
  // ms, offset 0 and 18 GPS-UTC seconds, 5 - 18 = -13 becomes second 604787 of the week before.
  int seconds = milliseconds / 1000 - offsetSeconds - gpsUtcSeconds;
  if (seconds < 0) {
    seconds += kWeekSeconds;
    --week;
  } else if (seconds >= kWeekSeconds) {
    seconds -= kWeekSeconds;
    ++week;
  }
  // The calendar date through the file time (100 ns units since 1601).
  const long long totalSeconds = (kGpsEpochDays + 7LL * week) * 86400LL + seconds;
  const unsigned long long ticks = static_cast<unsigned long long>(totalSeconds) * 10000000ULL;
  FILETIME fileTime{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
  out = SYSTEMTIME{};
  FileTimeToSystemTime(&fileTime, &out);
  // GPS weeks begin on Sunday, which is day 0 in SYSTEMTIME too, so second 604787 gives 6,
  // Saturday.
  out.wDayOfWeek = static_cast<WORD>(seconds / 86400);
  out.wMilliseconds = static_cast<WORD>(milliseconds - 1000 * (milliseconds / 1000));
}

}  // namespace marvek::gnss
