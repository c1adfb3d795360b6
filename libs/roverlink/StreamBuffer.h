#pragma once
// Fixed-size accumulation buffer for a raw byte stream, with scanners that cut it into receiver
// packets (STX ... ETX with a byte-sum checksum), RTCM 3 frames and RTCM 2 messages.
//
// Scanners consume from the front by advancing a read offset; the bytes are moved down once per
// append, never once per frame. Every scanner drops the bytes that can no longer begin a frame,
// so a stream of other data never fills the buffer for good. The RTCM 2 scanner goes on from
// where its last call stopped: each byte is decoded once, however the stream is cut into appends.

#include <cstdint>

#include "libs/roverlink/Rtcm2Codec.h"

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
  // The RTCM 2 message runs from the byte where its first header word begins; `decoder`
  // receives the decoder's state (the header and data words of the message when one is found).
  // While no message is under way only the last data bytes, where a header may still begin, are
  // kept; a message under way is kept from its first byte, unless it fills the whole buffer
  // (then it can never be taken, and the search starts again after its first byte).
  bool NextRtcm2Message(uint8_t* destination, int& length, Rtcm2DecoderState& decoder);

  int Length() const { return length_; }
  const uint8_t* Data() const { return buffer_ + start_; }

  int16_t stationFilter = -1;  // station RTCM 2 messages must carry; -1 any

 private:
  // The RTCM 2 search carried from one call to the next. The decoder has been fed the bytes
  // before `fed`; offsets count from the oldest unconsumed byte.
  struct Rtcm2Scan {
    static constexpr int kRecent = 6;  // a header word's 30 bits lie within 6 data bytes
    Rtcm2DecoderState decoder;
    int fed = 0;
    int messageStart = -1;    // first byte of the message under way; -1 while searching
    int recent[kRecent] = {};  // offsets of the last data bytes fed, oldest first
    int recentCount = 0;
    bool started = false;
  };

  // Removes `count` bytes from the front; the RTCM 2 search starts again from the new front.
  void Consume(int count);
  // Removes `count` bytes from the front, keeping the RTCM 2 search where it is.
  void DropFront(int count);
  void TakeFrame(int offset, int frameLength, uint8_t* destination, int& length);
  void RestartRtcm2Scan();
  // Feeds the bytes not yet decoded; true with `end` set when a message was completed.
  bool FeedRtcm2(int& end);
  int Rtcm2KeepFrom() const;

  uint8_t buffer_[kCapacity];
  int start_ = 0;   // read offset of the oldest unconsumed byte
  int length_ = 0;  // valid bytes from start_
  Rtcm2Scan rtcm2_;
};

// CRC-24Q of RTCM 3 (polynomial 0x864CFB, initial value 0).
uint32_t Crc24q(const uint8_t* data, int count);

// The notice of a receiver packet given from its STX (`length` bytes in all).
bool ReadNoticeFromPacket(const uint8_t* packet, int length, BaseNoticeRecord& notice);
// The notice of the RTCM 2 message the decoder holds.
bool ReadNoticeFromRtcm2(const Rtcm2DecoderState& decoder, BaseNoticeRecord& notice);
