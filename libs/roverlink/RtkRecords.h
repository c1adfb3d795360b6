#pragma once
// Records the library hands to the field program byte for byte: the position (RtkPosition.h),
// the receiver status, the satellite list and the list of bases a rover hears. Both sides lay
// them out the same way (little-endian, doubles 8-aligned), checked below. This is the header
// that the field program and the library's receivers include for the cached records.

#include <cstddef>
#include <cstdint>

#include "common/values/RtkPosition.h"

struct RTK_RECEIVERSTATUS {
  int32_t valid;
  int32_t unused4;
  double latitude;
  double longitude;
  double height;
  double hdop;
  double vdop;
  double pdop;
  double horizontalPrecision;
  double verticalPrecision;
  float sigmaNorth;
  float sigmaEast;
  float sigmaUp;
  int32_t satelliteCount;
  int32_t satelliteCount2;
  int32_t gpsMilliseconds;
  int32_t gpsWeek;
  int32_t gpsUtcOffset;
  int32_t unused104;
  int32_t solutionType;
  int32_t linkState;
  int32_t statusValue;
  double statusReal;
  int32_t statusFlag;
  int32_t unused132;
  double interval;
  int32_t statusFlag2;
  int32_t unused148;
};
static_assert(sizeof(RTK_RECEIVERSTATUS) == 152);
static_assert(offsetof(RTK_RECEIVERSTATUS, latitude) == 8 && offsetof(RTK_RECEIVERSTATUS, height) == 24);
static_assert(offsetof(RTK_RECEIVERSTATUS, hdop) == 32 && offsetof(RTK_RECEIVERSTATUS, pdop) == 48);
static_assert(offsetof(RTK_RECEIVERSTATUS, horizontalPrecision) == 56 && offsetof(RTK_RECEIVERSTATUS, verticalPrecision) == 64);
static_assert(offsetof(RTK_RECEIVERSTATUS, sigmaUp) == 80 && offsetof(RTK_RECEIVERSTATUS, satelliteCount2) == 88);
static_assert(offsetof(RTK_RECEIVERSTATUS, gpsMilliseconds) == 92 && offsetof(RTK_RECEIVERSTATUS, gpsWeek) == 96);
static_assert(offsetof(RTK_RECEIVERSTATUS, gpsUtcOffset) == 100 && offsetof(RTK_RECEIVERSTATUS, linkState) == 112);
static_assert(offsetof(RTK_RECEIVERSTATUS, statusValue) == 116 && offsetof(RTK_RECEIVERSTATUS, statusFlag) == 128);
static_assert(offsetof(RTK_RECEIVERSTATUS, sigmaNorth) == 72 && offsetof(RTK_RECEIVERSTATUS, satelliteCount) == 84);
static_assert(offsetof(RTK_RECEIVERSTATUS, solutionType) == 108 && offsetof(RTK_RECEIVERSTATUS, statusReal) == 120);
static_assert(offsetof(RTK_RECEIVERSTATUS, interval) == 136 && offsetof(RTK_RECEIVERSTATUS, statusFlag2) == 144);

struct RTK_SATENTRY {
  int32_t prn;
  int32_t unused4;
  double azimuth;    // plotting angle: pi/2 - degrees, in radians reduced into 0..2pi
  double elevation;  // likewise: the zenith distance
  double snr;
  int32_t used;
  int32_t usedRtk;
  int32_t present;
  int32_t unused44;
};
static_assert(sizeof(RTK_SATENTRY) == 48 && offsetof(RTK_SATENTRY, used) == 32);
static_assert(offsetof(RTK_SATENTRY, azimuth) == 8 && offsetof(RTK_SATENTRY, elevation) == 16);
static_assert(offsetof(RTK_SATENTRY, snr) == 24 && offsetof(RTK_SATENTRY, usedRtk) == 36);
static_assert(offsetof(RTK_SATENTRY, present) == 40);

constexpr int kRtkMaxSatellites = 50;

struct RTK_SATINFO {
  int32_t valid;
  int32_t count;
  int32_t usedCount;
  int32_t usedRtkCount;
  RTK_SATENTRY entries[kRtkMaxSatellites];
};
static_assert(sizeof(RTK_SATINFO) == 2416 && offsetof(RTK_SATINFO, entries) == 16);
static_assert(offsetof(RTK_SATINFO, count) == 4 && offsetof(RTK_SATINFO, usedCount) == 8);
static_assert(offsetof(RTK_SATINFO, usedRtkCount) == 12);

// Bases heard by a rover (mode query 8): ten entries, then the two counts of the reply.
struct RTK_BASELIST {
  struct Entry {
    int32_t identifier;
    int32_t second;
    int32_t value;
  } entries[10];
  int32_t count;
  int32_t count2;
};
static_assert(sizeof(RTK_BASELIST) == 128);

// The satellite correction service's state (rtkGetArveloSv): the selected correction satellite
// and the values of the service-state reply.
constexpr int kRtkArveloNameLength = 20;
struct RTK_ARVELOSV {
  int32_t valid;
  int32_t tracking;  // 1 when the state is nonzero
  char16_t satelliteName[kRtkArveloNameLength];  // zero-terminated
  double value1;
  double value2;
  int32_t state;
};
static_assert(sizeof(RTK_ARVELOSV) == 72 && offsetof(RTK_ARVELOSV, satelliteName) == 8);
static_assert(offsetof(RTK_ARVELOSV, value1) == 48 && offsetof(RTK_ARVELOSV, state) == 64);
