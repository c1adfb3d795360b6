#pragma once
// Fixed-size accumulation buffer for a raw byte stream, with scanners that cut it into receiver
// packets (STX ... ETX with a byte-sum checksum), RTCM 3 frames and RTCM 2 messages.
//
// Scanners consume from the front by advancing a read offset; the bytes are moved down once per
// append, never once per frame.

#include <cstdint>

struct Rtcm2DecoderState;

// A base-station notice carried in a 0x99 packet or an RTCM 2 type-59 message.
struct BaseNoticeRecord {
  uint8_t payload[255];
  int32_t length;
};

class CStreamBuffer {
 public:
  static constexpr int kCapacity = 4096;

  CStreamBuffer();

  // Appends `count` bytes; fails, appending nothing, when they would not fit.
  bool AppendBytes(const uint8_t* bytes, int count);

  // Each scanner copies the next complete frame into `destination` (when given), sets
  // `length`, removes it and everything before it, and returns true. Without a complete frame it
  // drops the bytes that can never start one and returns false.
  bool NextPacket(uint8_t* destination, int& length);
  bool NextRtcm3Frame(uint8_t* destination, int& length);
  bool NextRtcm2Message(uint8_t* destination, int& length, Rtcm2DecoderState& decoder);

  int Length() const { return length_; }
  const uint8_t* Data() const { return buffer_ + start_; }

  int16_t stationFilter = -1;  // station RTCM 2 messages must carry; -1 any

 private:
  void Consume(int count);
  void TakeFrame(int offset, int frameLength, uint8_t* destination, int& length);

  uint8_t buffer_[kCapacity];
  int start_ = 0;   // read offset of the oldest unconsumed byte
  int length_ = 0;  // valid bytes from start_
};

// CRC-24Q of RTCM 3 (polynomial 0x864CFB, initial value 0).
uint32_t Crc24q(const uint8_t* data, int count);

// The notice of a receiver packet given from its STX (`length` bytes in all).
bool ReadNoticeFromPacket(const uint8_t* packet, int length, BaseNoticeRecord& notice);
// The notice of the RTCM 2 message the decoder holds.
bool ReadNoticeFromRtcm2(const Rtcm2DecoderState& decoder, BaseNoticeRecord& notice);
