#pragma once
// The two plain records that carry one measurement through the field program: one total-station
// shot (TSOBSERVATION) and one measured position as the position acquisition hands it to
// measuring and stakeout (MEASURED_POSITION). Both keep the byte layout the instrument layers
// and extension modules read (104 and 1648 bytes).

#include <cstddef>

#include "common/values/RtkPosition.h"
#include "platform/core/Time.h"
#include "platform/core/WinTypes.h"

// The kind of an observation that has been set up or reset.
inline constexpr std::int32_t kObservationKindReset = 31;

// One total-station shot with its raw and reduced values. Angles are radians, distances metres;
// the eight doubles hold the null value when not set.
struct TSOBSERVATION {
  std::int32_t nKind;        // observation kind; 31 after set-up or reset
  double dHorzAngle;         // reduced horizontal angle (face-2 shots turned by pi)
  double dVertAngle;         // reduced zenith angle (face-2 shots folded onto face 1)
  double dSlopeDist;         // reduced slope distance
  double dHorzDist;          // horizontal distance computed by the reduction
  double dVertDist;          // vertical distance computed by the reduction
  double dRawHorzAngle;      // as read from the instrument
  double dRawVertAngle;      // as read from the instrument (zenith angle)
  double dRawSlopeDist;      // as read from the instrument
  BYTE bShotRead;            // 1 once a shot has been read into the record
  SYSTEMTIME stShotTime;     // time of the shot as the instrument reports it (UTC)
  DWORD dwShotFlags;         // flags the instrument reports with the shot
  BYTE bAnglesOnly;          // the reduction computes no distances
  BYTE bReflectorless;       // the instrument was in reflectorless mode

  TSOBSERVATION() noexcept;
  TSOBSERVATION(const TSOBSERVATION& other) noexcept { *this = other; }
  // Copies every field listed above.
  TSOBSERVATION& operator=(const TSOBSERVATION& other) noexcept;

  // Kind 31, every double null, the shot-read byte, the time, the shot flags and both state
  // bytes zero.
  void Reset() noexcept;

  // Reduces the raw shot in place: face-2 readings onto face 1, then (unless angles only, or
  // without a vertical angle or with a negative slope distance) the horizontal and vertical
  // distances, followed by the corrections of the instrument in use (SetObservationCorrection).
  void Reduce();
};

// The corrections the instrument in use applies after the distances (curvature and refraction,
// scale factors); installed by total-station operation. The default applies none.
using ObservationCorrection = void (*)(TSOBSERVATION& observation);
// Installs the correction (null: none). Returns the one before.
ObservationCorrection SetObservationCorrection(ObservationCorrection correction) noexcept;

static_assert(sizeof(TSOBSERVATION) == 104);
static_assert(offsetof(TSOBSERVATION, nKind) == 0);
static_assert(offsetof(TSOBSERVATION, dHorzAngle) == 8);
static_assert(offsetof(TSOBSERVATION, dRawSlopeDist) == 64);
static_assert(offsetof(TSOBSERVATION, bShotRead) == 72);
static_assert(offsetof(TSOBSERVATION, stShotTime) == 74);
static_assert(offsetof(TSOBSERVATION, dwShotFlags) == 92);
static_assert(offsetof(TSOBSERVATION, bAnglesOnly) == 96);
static_assert(offsetof(TSOBSERVATION, bReflectorless) == 97);

// One measured position. Default construction gives a record as InitMeasuredPosition leaves it,
// with the GNSS block zeroed.
struct MEASURED_POSITION {
  RTK_POSITION rtkPosition = {};  // the receiver's position record, as the receiver library fills it
  TSOBSERVATION tsObservation;    // the shot when measured with a total station
  // The 900-byte measurement block of the acquisition: nine attribute strings of 50 UTF-16
  // units, filled and read by extension modules. Zero after set-up.
  char16_t szAttributes[9][50] = {};
  SYSTEMTIME stTime = {};  // time of the position; for a total-station shot the local time of the shot
  DWORD dwFlags = 0;       // position flags; for a total-station shot the shot flags
};

static_assert(sizeof(MEASURED_POSITION) == 1648);
static_assert(offsetof(MEASURED_POSITION, rtkPosition) == 0);
static_assert(offsetof(MEASURED_POSITION, tsObservation) == 624);
static_assert(offsetof(MEASURED_POSITION, szAttributes) == 728);
static_assert(offsetof(MEASURED_POSITION, stTime) == 1628);
static_assert(offsetof(MEASURED_POSITION, dwFlags) == 1644);

// Sets up the observation and zeroes the measurement block, the time and the flags. The GNSS
// block is left as it is: the receiver library overwrites it whole when it takes a position.
void InitMeasuredPosition(MEASURED_POSITION& position) noexcept;

// Copies every part of `source` into `target` and returns `target`.
MEASURED_POSITION& CopyMeasuredPosition(MEASURED_POSITION& target, const MEASURED_POSITION& source) noexcept;
