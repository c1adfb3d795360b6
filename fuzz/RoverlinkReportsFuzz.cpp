// Feeds arbitrary report pages to a receiver's packet link: the input is a series of pages, each
// a length byte followed by that many data bytes (transmission, page, last page, records).

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/values/RefCount.h"
#include "fuzz/FuzzSupport.h"
#include "libs/roverlink/Corvane.h"
#include "libs/roverlink/Rs232Device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  marvek::fuzz::Reached();
  ZtRefPtr<CCorvane> receiver = new CCorvane();
  RTK_ANTENNA antenna;
  InitAntennaRecord(&antenna);
  antenna.measuredHeight = 1.5;
  receiver->SetRoverAntenna(antenna);
  uint8_t packet[3 + 255];
  for (size_t at = 0; at < size;) {
    const size_t n = data[at++];
    const size_t take = n < size - at ? n : size - at;
    packet[0] = 0;
    packet[1] = 0x40;
    packet[2] = static_cast<uint8_t>(take);
    std::memcpy(packet + 3, data + at, take);
    at += take;
    receiver->Link().OnReport(packet, static_cast<int>(take) + 3);
  }
  RTK_SATINFO& sats = receiver->Caches().satellites;
  if (sats.count < 0 || sats.count > kRtkMaxSatellites) __builtin_trap();
  return 0;
}
