#pragma once
// The bytes of the receiver's packet protocol as the receiver writes them: big-endian numbers
// and padded texts at fixed offsets of a data field, and the framing of a packet
// (STX, status, type, length, data, checksum, ETX).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace roverlink {

using Bytes = std::vector<uint8_t>;

enum : uint8_t {
  kSimStx = 0x02,
  kSimEtx = 0x03,
  kSimEnq = 0x05,
  kSimAck = 0x06,
  kSimNak = 0x15,
};

// Writes the `n` bytes of `value` most significant first at `at`, growing `d` with zeros.
inline void PutBE(Bytes& d, std::size_t at, const void* value, std::size_t n) {
  if (d.size() < at + n) d.resize(at + n, 0);
  const auto* v = static_cast<const uint8_t*>(value);
  for (std::size_t i = 0; i < n; ++i) d[at + i] = v[n - 1 - i];
}
inline void PutDouble(Bytes& d, std::size_t at, double v) { PutBE(d, at, &v, 8); }
inline void PutFloat(Bytes& d, std::size_t at, float v) { PutBE(d, at, &v, 4); }
inline void PutU32(Bytes& d, std::size_t at, uint32_t v) { PutBE(d, at, &v, 4); }
inline void PutU16(Bytes& d, std::size_t at, uint16_t v) { PutBE(d, at, &v, 2); }
// Appends a number most significant byte first.
template <typename T>
void AppendBE(Bytes& d, T value) {
  PutBE(d, d.size(), &value, sizeof value);
}
// Writes a text at `at`, growing `d` with spaces.
inline void PutText(Bytes& d, std::size_t at, const std::string& t) {
  if (d.size() < at + t.size()) d.resize(at + t.size(), ' ');
  std::memcpy(d.data() + at, t.data(), t.size());
}

// A packet as the receiver frames it; data fields longer than 255 bytes are cut to 255.
inline Bytes FramePacket(uint8_t type, const Bytes& data, uint8_t status = 0) {
  const std::size_t n = data.size() < 255 ? data.size() : 255;
  Bytes p = {kSimStx, status, type, static_cast<uint8_t>(n)};
  uint32_t sum = status + type + static_cast<uint32_t>(n);
  for (std::size_t i = 0; i < n; ++i) {
    p.push_back(data[i]);
    sum += data[i];
  }
  p.push_back(static_cast<uint8_t>(sum));
  p.push_back(kSimEtx);
  return p;
}

}  // namespace roverlink
