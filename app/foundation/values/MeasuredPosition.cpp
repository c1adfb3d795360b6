/*
 * Resets, copies and reduces total-station shots, and sets up and copies the measured position
 * that holds one. Reduction starts from the raw readings each time and overwrites the reduced
 * values, so earlier results do not build up in the record. It ends by passing the record to one
 * correction function shared by the whole process, held in an atomic pointer so that one thread
 * can replace it while another reduces.
 */
#include "app/foundation/values/MeasuredPosition.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "app/foundation/values/Angles.h"
#include "common/values/NullValue.h"

TSOBSERVATION::TSOBSERVATION() noexcept {
  // Padding bytes too, so that records written out byte for byte carry no stale memory.
  std::memset(static_cast<void*>(this), 0, sizeof(*this));
  // Must follow the zero fill: a double of 0 counts as a valid reading, so the angles and
  // distances need the null value written over it.
  Reset();
}

TSOBSERVATION& TSOBSERVATION::operator=(const TSOBSERVATION& other) noexcept {
  nKind = other.nKind;
  bShotRead = other.bShotRead;
  bAnglesOnly = other.bAnglesOnly;
  bReflectorless = other.bReflectorless;
  dHorzAngle = other.dHorzAngle;
  dVertAngle = other.dVertAngle;
  dSlopeDist = other.dSlopeDist;
  dHorzDist = other.dHorzDist;
  dVertDist = other.dVertDist;
  dRawHorzAngle = other.dRawHorzAngle;
  dRawVertAngle = other.dRawVertAngle;
  dRawSlopeDist = other.dRawSlopeDist;
  stShotTime = other.stShotTime;
  dwShotFlags = other.dwShotFlags;
  return *this;
}

namespace {

std::atomic<ObservationCorrection> gCorrection{nullptr};

}  // namespace

ObservationCorrection SetObservationCorrection(ObservationCorrection correction) noexcept {
  // Swaps in one step, so the caller gets exactly the function it displaced and can put it back
  // later.
  return gCorrection.exchange(correction);
}

void TSOBSERVATION::Reduce() {
  dHorzAngle = dRawHorzAngle;
  dVertAngle = dRawVertAngle;
  dSlopeDist = dRawSlopeDist;
  dHorzDist = kNullValue;
  dVertDist = kNullValue;
  // A zenith angle above pi means the telescope was on face 2. Raw readings of 10 degrees
  // horizontal and 270 degrees vertical become 190 and 90.
  if (dVertAngle > kPi) {
    // A face-2 shot without a horizontal angle keeps it null.
    if (IsValidValue(dRawHorzAngle)) dHorzAngle = NormalizeAngle(dRawHorzAngle + kPi);
    dVertAngle = NormalizeAngle(kTwoPi - dRawVertAngle);
  }
  // A null slope distance is negative; exactly 0 goes on.
  if (bAnglesOnly || !IsValidValue(dVertAngle) || dSlopeDist < 0) return;
  // The elevation counts from the horizon: a zenith angle of 60 degrees is an elevation of 30, so
  // a slope distance of 100 gives 86.60 horizontal and 50 vertical.
  const double elevation = ZenithToElevation(dVertAngle);
  dHorzDist = std::cos(elevation) * dSlopeDist;
  dVertDist = std::sin(elevation) * dSlopeDist;
  // Loaded once into a local, so the pointer tested is the one called even if it is replaced in
  // between. Shots that returned above never reach the correction.
  if (const ObservationCorrection correction = gCorrection.load()) correction(*this);
}

void TSOBSERVATION::Reset() noexcept {
  nKind = kObservationKindReset;
  dHorzAngle = dVertAngle = dSlopeDist = dHorzDist = dVertDist = kNullValue;
  dRawHorzAngle = dRawVertAngle = dRawSlopeDist = kNullValue;
  bShotRead = 0;
  stShotTime = SYSTEMTIME{};
  dwShotFlags = 0;
  bAnglesOnly = 0;
  bReflectorless = 0;
}

void InitMeasuredPosition(MEASURED_POSITION& position) noexcept {
  position.tsObservation = TSOBSERVATION();
  std::memset(position.szAttributes, 0, sizeof(position.szAttributes));
  position.stTime = SYSTEMTIME{};
  position.dwFlags = 0;
}

MEASURED_POSITION& CopyMeasuredPosition(MEASURED_POSITION& target, const MEASURED_POSITION& source) noexcept {
  // memcpy must not be given overlapping blocks, so copying a record onto itself stops here.
  if (&target == &source) return target;
  std::memcpy(&target.rtkPosition, &source.rtkPosition, sizeof(RTK_POSITION));
  target.tsObservation = source.tsObservation;
  std::memcpy(target.szAttributes, source.szAttributes, sizeof(target.szAttributes));
  target.stTime = source.stTime;
  target.dwFlags = source.dwFlags;
  return target;
}
