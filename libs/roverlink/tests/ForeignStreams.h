#pragma once
// What else a correction link may carry ahead of RTCM 2 messages (NMEA sentences, RTCM 3 frames,
// another binary format, radio noise), and RTCM 2 messages to follow it, with the check that a
// decoded message is the one that was sent.

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "libs/roverlink/Rtcm2Codec.h"
#include "libs/roverlink/StreamBuffer.h"

namespace roverlink_test {

enum class Foreign {
  kNmea,            // NMEA sentences
  kRtcm3,           // RTCM 3 frames
  kBinary,          // frames of another binary format: RTCM 3 framing with a CRC that never matches
  kRandom,          // radio noise
  kHeaderAndZeros,  // the first words of an RTCM 2 message, then bytes that carry no data
};

struct ForeignCase {
  const char* name;
  Foreign kind;
};

inline constexpr ForeignCase kForeignCases[] = {
    {"NMEA", Foreign::kNmea},
    {"RTCM 3", Foreign::kRtcm3},
    {"other binary", Foreign::kBinary},
    {"random", Foreign::kRandom},
    {"message begun, then no data", Foreign::kHeaderAndZeros},
};

inline std::vector<uint8_t> ForeignBytes(Foreign kind, size_t size) {
  std::vector<uint8_t> out;
  std::mt19937 random(20240611);
  int sequence = 0;
  while (out.size() < size) {
    switch (kind) {
      case Foreign::kNmea: {
        char body[96];
        std::snprintf(body, sizeof body, "GPGGA,%02d%02d%02d.00,4807.%04d,N,01131.%04d,E,4,%02d,0.9,545.4,M,46.9,M,1.0,0017",
                      sequence / 3600 % 24, sequence / 60 % 60, sequence % 60, sequence * 7 % 10000,
                      sequence * 13 % 10000, 5 + sequence % 8);
        uint8_t sum = 0;
        for (const char* p = body; *p != 0; ++p) sum ^= static_cast<uint8_t>(*p);
        char line[128];
        std::snprintf(line, sizeof line, "$%s*%02X\r\n", body, sum);
        out.insert(out.end(), line, line + std::string(line).size());
        break;
      }
      case Foreign::kRtcm3:
      case Foreign::kBinary: {
        const int payload = 20 + static_cast<int>(random() % 200);
        std::vector<uint8_t> frame = {0xD3, static_cast<uint8_t>(payload >> 8), static_cast<uint8_t>(payload)};
        for (int i = 0; i < payload; ++i) frame.push_back(static_cast<uint8_t>(random()));
        uint32_t crc = Crc24q(frame.data(), static_cast<int>(frame.size()));
        if (kind == Foreign::kBinary) crc ^= 0x5A5A5A;
        frame.push_back(static_cast<uint8_t>(crc >> 16));
        frame.push_back(static_cast<uint8_t>(crc >> 8));
        frame.push_back(static_cast<uint8_t>(crc));
        out.insert(out.end(), frame.begin(), frame.end());
        break;
      }
      case Foreign::kRandom:
        out.push_back(static_cast<uint8_t>(random()));
        break;
      case Foreign::kHeaderAndZeros:
        if (out.empty()) {
          Rtcm2Message m;
          m.messageType = 1;
          m.stationNumber = 17;
          m.wordCount = 31;
          uint8_t bytes[5 * 33 + 1];
          EncodeRtcm2Message(m, bytes);
          out.assign(bytes, bytes + 15);  // both header words and the first data word
        }
        out.push_back(0x00);
        break;
    }
    ++sequence;
  }
  return out;
}

// RTCM 2 messages of station 17, each with its own type, Z-count and data, encoded one after the
// other as a base sends them.
struct Rtcm2Sample {
  std::vector<Rtcm2Message> messages;
  std::vector<std::vector<uint8_t>> encoded;  // each message's bytes
  std::vector<uint8_t> stream;                // all of them in a row
};

inline Rtcm2Sample MakeRtcm2Sample(int count) {
  static constexpr int kTypes[] = {1, 9, 18, 19, 3, 59, 31};
  Rtcm2Sample sample;
  uint32_t last = 0;
  for (int i = 0; i < count; ++i) {
    Rtcm2Message m;
    m.messageType = kTypes[i % 7];
    m.stationNumber = 17;
    m.zCount = 100 + 3 * i;
    m.sequenceNumber = i % 8;
    m.wordCount = 1 + (i * 5) % 20;
    m.stationHealth = i % 3;
    for (int w = 0; w < m.wordCount; ++w) m.dataWords[w] = ((0x10203u * static_cast<uint32_t>(i + 1) + 0x0F1E2Du * w) & 0xFFFFFFu) << 6;
    m.lastWord = last;
    std::vector<uint8_t> bytes(5 * 33 + 1);
    bytes.resize(static_cast<size_t>(EncodeRtcm2Message(m, bytes.data())));
    last = m.lastWord;
    sample.stream.insert(sample.stream.end(), bytes.begin(), bytes.end());
    sample.encoded.push_back(std::move(bytes));
    sample.messages.push_back(m);
  }
  return sample;
}

// True when the decoder holds the message `sent`: header fields and every data word.
inline bool DecodedAs(const Rtcm2DecoderState& d, const Rtcm2Message& sent) {
  if (d.messageType != sent.messageType || d.stationNumber != sent.stationNumber || d.zCount != sent.zCount ||
      d.sequenceNumber != sent.sequenceNumber || d.wordCount != sent.wordCount || d.stationHealth != sent.stationHealth)
    return false;
  for (int w = 0; w < sent.wordCount; ++w)
    if (d.dataWords[w] != (sent.dataWords[w] & 0x3FFFFFC0u)) return false;
  return true;
}

}  // namespace roverlink_test
