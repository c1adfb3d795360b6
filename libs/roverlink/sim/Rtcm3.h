#pragma once
// RTCM 3 messages of a simulated base: the frame (preamble 0xD3, length, CRC-24Q), the station
// position (1005) and GPS observations in the fourth multiple-signal form (1074).

#include <cstdint>
#include <vector>

#include "libs/roverlink/sim/PacketBytes.h"
#include "libs/roverlink/sim/SiteFrame.h"

namespace roverlink {

// The CRC-24Q of RTCM 3 over `bytes`.
uint32_t Rtcm3Crc(const uint8_t* bytes, std::size_t length);
// A message in its frame.
Bytes Rtcm3Frame(const Bytes& message);

// 1005: the station's antenna reference point, earth-centred (0.1 mm units), GPS only.
Bytes Rtcm3StationMessage(int stationId, const SimEcef& position);

// One GPS satellite's L1 C/A observation: its range in metres and carrier-to-noise in dB-Hz.
struct Rtcm3Observation {
  int prn;  // 1 to 32
  double range;
  double cnr;
};
// 1074 at the GPS time of week `ms` (milliseconds).
Bytes Rtcm3GpsObservations(int stationId, uint32_t ms, const std::vector<Rtcm3Observation>& observations);

}  // namespace roverlink
