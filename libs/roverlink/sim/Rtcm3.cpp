#include "libs/roverlink/sim/Rtcm3.h"

#include <cmath>

namespace roverlink {

namespace {

constexpr double kLightSpeed = 299792458.0;
constexpr double kL1Wavelength = kLightSpeed / 1575.42e6;
// The range of one millisecond of light.
constexpr double kRangeMs = kLightSpeed / 1000.0;

// Writes numbers of any width, most significant bit first.
class BitWriter {
 public:
  void Put(uint64_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (m_bit % 8 == 0) m_bytes.push_back(0);
      if (((value >> i) & 1) != 0) m_bytes.back() |= static_cast<uint8_t>(0x80 >> (m_bit % 8));
      ++m_bit;
    }
  }
  // Two's complement in `bits` bits.
  void PutSigned(int64_t value, int bits) { Put(static_cast<uint64_t>(value) & ((uint64_t{1} << bits) - 1), bits); }
  const Bytes& Data() const { return m_bytes; }

 private:
  Bytes m_bytes;
  int m_bit = 0;
};

}  // namespace

uint32_t Rtcm3Crc(const uint8_t* bytes, std::size_t length) {
  uint32_t crc = 0;
  for (std::size_t i = 0; i < length; ++i) {
    crc ^= static_cast<uint32_t>(bytes[i]) << 16;
    for (int b = 0; b < 8; ++b) {
      crc <<= 1;
      if ((crc & 0x1000000) != 0) crc ^= 0x1864CFB;
    }
  }
  return crc & 0xFFFFFF;
}

Bytes Rtcm3Frame(const Bytes& message) {
  Bytes f;
  f.reserve(message.size() + 6);  // header, message, check
  f.push_back(0xD3);
  f.push_back(static_cast<uint8_t>((message.size() >> 8) & 0x03));
  f.push_back(static_cast<uint8_t>(message.size() & 0xFF));
  f.insert(f.end(), message.begin(), message.end());
  const uint32_t crc = Rtcm3Crc(f.data(), f.size());
  f.insert(f.end(), {static_cast<uint8_t>(crc >> 16), static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)});
  return f;
}

Bytes Rtcm3StationMessage(int stationId, const SimEcef& p) {
  BitWriter w;
  w.Put(1005, 12);
  w.Put(static_cast<uint64_t>(stationId), 12);
  w.Put(0, 6);  // realisation year
  w.Put(1, 1);  // GPS
  w.Put(0, 1);
  w.Put(0, 1);
  w.Put(0, 1);  // a physical station
  w.PutSigned(std::llround(p.x * 10000), 38);
  w.Put(0, 1);  // single receiver oscillator
  w.Put(0, 1);
  w.PutSigned(std::llround(p.y * 10000), 38);
  w.Put(0, 2);  // quarter cycle
  w.PutSigned(std::llround(p.z * 10000), 38);
  return w.Data();
}

Bytes Rtcm3GpsObservations(int stationId, uint32_t ms, const std::vector<Rtcm3Observation>& observations) {
  BitWriter w;
  w.Put(1074, 12);
  w.Put(static_cast<uint64_t>(stationId), 12);
  w.Put(ms, 30);
  w.Put(0, 1);  // the last message of the epoch
  w.Put(0, 3);  // issue of data station
  w.Put(0, 7);
  w.Put(0, 2);  // clock steering
  w.Put(0, 2);  // external clock
  w.Put(0, 1);  // divergence-free smoothing
  w.Put(0, 3);  // smoothing interval
  uint64_t satelliteMask = 0;
  for (const Rtcm3Observation& o : observations) satelliteMask |= uint64_t{1} << (64 - o.prn);
  w.Put(satelliteMask, 64);
  w.Put(uint64_t{1} << 30, 32);  // signal 2: L1 C/A
  std::vector<Rtcm3Observation> sorted = observations;
  for (std::size_t i = 0; i < sorted.size(); ++i)
    for (std::size_t j = i + 1; j < sorted.size(); ++j)
      if (sorted[j].prn < sorted[i].prn) std::swap(sorted[i], sorted[j]);
  for (std::size_t i = 0; i < sorted.size(); ++i) w.Put(1, 1);  // cell mask: one signal each
  // Satellite data: the rough range to the nearest 1/1024 ms, as whole milliseconds and the rest.
  std::vector<double> rough(sorted.size());
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const double msRange = sorted[i].range / kRangeMs;
    rough[i] = std::round(msRange * 1024) / 1024;
    w.Put(static_cast<uint64_t>(std::floor(rough[i])), 8);
  }
  for (std::size_t i = 0; i < sorted.size(); ++i)
    w.Put(static_cast<uint64_t>(std::llround((rough[i] - std::floor(rough[i])) * 1024)) & 0x3FF, 10);
  // Signal data: fine pseudorange (2^-24 ms), fine phase range (2^-29 ms), lock time, half
  // cycle, carrier-to-noise.
  for (std::size_t i = 0; i < sorted.size(); ++i)
    w.PutSigned(std::llround((sorted[i].range / kRangeMs - rough[i]) * (1 << 24)), 15);
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const double phaseMs = std::round(sorted[i].range / kL1Wavelength) * kL1Wavelength / kRangeMs;
    w.PutSigned(std::llround((phaseMs - rough[i]) * (1 << 29)), 22);
  }
  for (std::size_t i = 0; i < sorted.size(); ++i) w.Put(15, 4);
  for (std::size_t i = 0; i < sorted.size(); ++i) w.Put(0, 1);
  for (std::size_t i = 0; i < sorted.size(); ++i) w.Put(static_cast<uint64_t>(std::llround(sorted[i].cnr)) & 0x3F, 6);
  return w.Data();
}

}  // namespace roverlink
