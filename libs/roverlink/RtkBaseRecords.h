#pragma once
// Records of the base and rover set-up that cross the library boundary: what the field program
// gives to make a receiver a rover or a base, and what it reads back about bases.

#include <cstddef>
#include <cstdint>

#include "libs/roverlink/RtkReceiver.h"

// The rover set-up (rtkReceiverSetRoverMode, rtkGetSpecifiedBase).
struct RTK_ROVERSETUP {
  RTK_ANTENNA antenna;
  int32_t baseIndex;    // -1 for any base
  int32_t antennaOnly;  // nonzero: only tell the receiver its antenna
};

// The base set-up (rtkReceiverSetBaseMode).
struct RTK_BASESETUP {
  char16_t name[100];
  char16_t description[200];
  double latitude;   // radians
  double longitude;  // radians
  double height;     // metres
  RTK_ANTENNA antenna;
  int32_t transmitOffsetMs;  // 0, 350, 500 or 700
  int32_t baseCount;         // bases sharing the radio channel
  int32_t baseIndex;         // this base among them
  int32_t pellum;            // nonzero: Pellum corrections instead of CMR+
};

// A base position measured or heard (rtkReceiverGetAutoPosForBase,
// rtkGetBasePositionFromRoverNoUI).
struct RTK_BASEPOSITION {
  double latitude;   // radians
  double longitude;  // radians
  double height;     // metres, of the ground mark
  int32_t elevationMask;
  RTK_ANTENNA antenna;
};

// A base heard by a rover (rtkCorvaneGetBaseInfoFromRover, in part rtkGetBaseStationInfo).
struct RTK_BASEINFO {
  int32_t valid;
  int32_t cartesian;  // x, y and z hold the base's earth-centred position
  double x, y, z;
  char16_t name[100];
  uint8_t flags;  // the first data byte of the base-information reply
  double latitude;   // radians
  double longitude;  // radians
  double height;     // metres, of the ground mark
  RTK_ANTENNA antenna;
};
static_assert(offsetof(RTK_ROVERSETUP, baseIndex) == sizeof(RTK_ANTENNA));
static_assert(offsetof(RTK_BASESETUP, latitude) == 600 && offsetof(RTK_BASESETUP, antenna) == 624);
static_assert(offsetof(RTK_BASEPOSITION, antenna) == 32);
static_assert(offsetof(RTK_BASEINFO, name) == 32 && offsetof(RTK_BASEINFO, latitude) == 240);
