#pragma once
// Records the library hands to the field program byte for byte: the receiver status, the
// satellite list and the list of bases a rover hears. Both sides lay them out the same way
// (little-endian, doubles 8-aligned), checked below.

#include <cstddef>
#include <cstdint>

// The null value of reals: a real counts as set only when it is greater than kRtkSetLimit.
constexpr double kRtkNull = -9.99e27;
constexpr double kRtkSetLimit = -9.99e7;

// Solution types of positions and status.
enum RtkSolutionType : int32_t {
  kRtkSolutionUnknown = 0,
  kRtkSolutionNone = 1,
  kRtkSolutionAutonomous = 2,
  kRtkSolutionFloat = 4,
  kRtkSolutionFixed = 5,
  kRtkSolutionNetworkFloat = 10,
  kRtkSolutionNetworkFixed = 11,
  kRtkSolutionStatus = 13,
  kRtkSolutionSbas = 14,
};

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

constexpr int kRtkMaxSatellites = 50;

struct RTK_SATINFO {
  int32_t valid;
  int32_t count;
  int32_t usedCount;
  int32_t usedRtkCount;
  RTK_SATENTRY entries[kRtkMaxSatellites];
};
static_assert(sizeof(RTK_SATINFO) == 2416 && offsetof(RTK_SATINFO, entries) == 16);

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
