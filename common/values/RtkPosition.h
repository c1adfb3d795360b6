#pragma once
// The GNSS position record that the receiver library fills and the field program keeps as part
// of its current position and of every measured position: one layout on both sides of the
// library boundary, fixed byte for byte (624 bytes, little-endian, doubles 8-aligned). The
// null value of reals and the solution-type codes belong with it.

#include <cstddef>
#include <cstdint>

#include "platform/core/Time.h"

// The null value of reals: a real counts as set only when it is greater than kRtkSetLimit.
constexpr double kRtkNull = -9.99e27;
constexpr double kRtkSetLimit = -9.99e7;

// Solution types of positions and of the receiver status.
enum RtkSolutionType : int32_t {
  kRtkSolutionUnknown = 0,
  kRtkSolutionNone = 1,
  kRtkSolutionAutonomous = 2,
  kRtkSolutionFloat = 4,
  kRtkSolutionFixed = 5,
  kRtkSolutionNetworkFloat = 10,
  kRtkSolutionNetworkFixed = 11,
  kRtkSolutionStatus = 13,  // set in the status record by the status thread; reports keep it
  kRtkSolutionSbas = 14,
  kRtkSolutionArveloPhase = 15,
  kRtkSolutionCodeDifferential = 16,  // from the receiver's binary reports
  kRtkSolutionKesto = 17,
  kRtkSolutionArveloCode = 18,
  kRtkSolutionNmeaDifferential = 19,  // code differential read from NMEA
};

// True for the solution types that the library treats as RTK (float, fixed, network, Kesto).
constexpr bool IsRtkSolution(int32_t type) {
  return type == kRtkSolutionFloat || type == kRtkSolutionFixed || type == kRtkSolutionNetworkFloat ||
         type == kRtkSolutionNetworkFixed || type == kRtkSolutionKesto;
}

constexpr int kRtkPositionTextLength = 208;

struct alignas(8) RTK_POSITION {
  int32_t valid;  // nonzero when the record holds a new position
  int32_t unused4;
  double latitude;   // radians, north positive (WGS-84)
  double longitude;  // radians, east positive
  double height;     // ellipsoidal height of the ground mark, metres
  double hdop;
  double vdop;
  double pdop;
  double horizontalPrecision;  // metres
  double verticalPrecision;    // metres
  float sigmaNorth;
  float sigmaEast;
  float sigmaUp;
  int32_t satelliteCount;
  int32_t satelliteCount2;
  int32_t gpsMilliseconds;  // GPS time of week
  int32_t gpsWeek;
  int32_t gpsUtcOffset;  // seconds between GPS time and UTC, as the receiver reports it
  SYSTEMTIME utcTime;
  uint32_t tickCount;  // system tick count (ms) when the position arrived
  int32_t serviceState;
  int32_t solutionType;  // RtkSolutionType
  int32_t unused132;
  double spare;
  double speed;  // horizontal speed, metres per second
  int32_t operationMode;
  int32_t arveloMode;
  int32_t elevationMask;  // degrees
  int32_t usedSatellites;
  uint8_t unused168[40];
  char16_t text[kRtkPositionTextLength];  // zero-terminated; carried along, never written here
};
static_assert(sizeof(RTK_POSITION) == 624 && alignof(RTK_POSITION) == 8);
static_assert(offsetof(RTK_POSITION, latitude) == 8 && offsetof(RTK_POSITION, height) == 24);
static_assert(offsetof(RTK_POSITION, hdop) == 32 && offsetof(RTK_POSITION, pdop) == 48);
static_assert(offsetof(RTK_POSITION, horizontalPrecision) == 56 && offsetof(RTK_POSITION, verticalPrecision) == 64);
static_assert(offsetof(RTK_POSITION, sigmaNorth) == 72 && offsetof(RTK_POSITION, sigmaUp) == 80);
static_assert(offsetof(RTK_POSITION, satelliteCount) == 84 && offsetof(RTK_POSITION, satelliteCount2) == 88);
static_assert(offsetof(RTK_POSITION, gpsMilliseconds) == 92 && offsetof(RTK_POSITION, gpsUtcOffset) == 100);
static_assert(offsetof(RTK_POSITION, utcTime) == 104 && offsetof(RTK_POSITION, tickCount) == 120);
static_assert(offsetof(RTK_POSITION, serviceState) == 124 && offsetof(RTK_POSITION, solutionType) == 128);
static_assert(offsetof(RTK_POSITION, spare) == 136 && offsetof(RTK_POSITION, speed) == 144);
static_assert(offsetof(RTK_POSITION, operationMode) == 152 && offsetof(RTK_POSITION, arveloMode) == 156);
static_assert(offsetof(RTK_POSITION, elevationMask) == 160 && offsetof(RTK_POSITION, usedSatellites) == 164);
static_assert(offsetof(RTK_POSITION, text) == 208);
