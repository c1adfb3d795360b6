#include "app/foundation/values/MeasuredPosition.h"

#include <cstring>

#include "common/values/NullValue.h"

TSOBSERVATION::TSOBSERVATION() noexcept {
  // Padding bytes too, so that records written out byte for byte carry no stale memory.
  std::memset(static_cast<void*>(this), 0, sizeof(*this));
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
  if (&target == &source) return target;
  std::memcpy(&target.rtkPosition, &source.rtkPosition, sizeof(RTK_POSITION));
  target.tsObservation = source.tsObservation;
  std::memcpy(target.szAttributes, source.szAttributes, sizeof(target.szAttributes));
  target.stTime = source.stTime;
  target.dwFlags = source.dwFlags;
  return target;
}
