/*
 * Collects stream bytes in a fixed buffer and cuts complete frames out of its front. The packet
 * and RTCM 3 scanners find a start byte, check length and checksum, and let TakeFrame copy the
 * frame out before Consume drops it. The RTCM 2 scanner instead feeds a decoder that keeps its
 * place between calls; its offsets count from the front, so bytes must be removed through
 * DropFront, which shifts them. Two separate readers take notices from a packet or from the
 * decoder state.
 */
#include "libs/roverlink/StreamBuffer.h"

#include <array>
#include <cstring>

#include "libs/roverlink/Rtcm2Codec.h"

namespace {

constexpr uint8_t kStx = 0x02;
constexpr uint8_t kEtx = 0x03;
constexpr uint8_t kRtcm3Preamble = 0xD3;

constexpr std::array<uint32_t, 256> MakeCrc24qTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    // Entry i is the CRC of the single byte i. The constant has bit 24 set, so the XOR also clears
    // the bit shifted out: for i = 1, 0x010000 reaches 0x1000000 at the eighth shift and leaves
    // 0x864CFB.
    uint32_t crc = i << 16;
    for (int b = 0; b < 8; ++b) {
      crc <<= 1;
      if (crc & 0x1000000u) crc ^= 0x1864CFBu;
    }
    table[i] = crc & 0xFFFFFFu;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kCrc24qTable = MakeCrc24qTable();

}  // namespace

uint32_t Crc24q(const uint8_t* data, int count) {
  uint32_t crc = 0;
  for (int i = 0; i < count; ++i)
    crc = ((crc << 8) & 0xFFFFFFu) ^ kCrc24qTable[((crc >> 16) ^ data[i]) & 0xFF];
  return crc;
}

CStreamBuffer::CStreamBuffer() {
  std::memset(buffer_, 0, sizeof buffer_);
}

bool CStreamBuffer::AppendBytes(const uint8_t* bytes, int count) {
  if (count == 0) return true;
  if (count < 0 || bytes == nullptr || length_ + count > kCapacity) return false;
  // With the data moved to the start, the size check above is enough. The RTCM 2 offsets count
  // from the front and stay right, but pointers taken from Data() earlier do not.
  if (start_ > 0) {
    std::memmove(buffer_, buffer_ + start_, static_cast<size_t>(length_));
    start_ = 0;
  }
  std::memcpy(buffer_ + length_, bytes, static_cast<size_t>(count));
  length_ += count;
  return true;
}

void CStreamBuffer::Consume(int count) {
  DropFront(count);
  RestartRtcm2Scan();
}

void CStreamBuffer::DropFront(int count) {
  if (count >= length_) {
    count = length_;
    start_ = 0;
    length_ = 0;
  } else {
    start_ += count;
    length_ -= count;
  }
  // With fed 10, messageStart 4 and recent offsets 2 and 5, dropping 3 leaves fed 7, messageStart
  // 1 and one recent offset, 2.
  Rtcm2Scan& scan = rtcm2_;
  scan.fed = scan.fed > count ? scan.fed - count : 0;
  if (scan.messageStart >= 0) scan.messageStart = scan.messageStart >= count ? scan.messageStart - count : -1;
  int kept = 0;
  for (int i = 0; i < scan.recentCount; ++i)
    if (scan.recent[i] >= count) scan.recent[kept++] = scan.recent[i] - count;
  scan.recentCount = kept;
}

void CStreamBuffer::RestartRtcm2Scan() {
  ResetRtcm2Decoder(rtcm2_.decoder, stationFilter);
  rtcm2_.fed = 0;
  rtcm2_.messageStart = -1;
  rtcm2_.recentCount = 0;
  rtcm2_.started = true;
}

void CStreamBuffer::TakeFrame(int offset, int frameLength, uint8_t* destination, int& length) {
  if (destination != nullptr) std::memcpy(destination, Data() + offset, static_cast<size_t>(frameLength));
  length = frameLength;
  Consume(offset + frameLength);
}

bool CStreamBuffer::NextPacket(uint8_t* destination, int& length) {
  const uint8_t* data = Data();
  int stx = 0;
  while (stx < length_ && data[stx] != kStx) ++stx;
  if (stx == length_) {
    Consume(length_);
    return false;
  }
  const int available = length_ - stx;
  if (available < 5) {
    Consume(stx);
    return false;
  }
  // Byte 3 holds the data length n. For n = 2 from offset 0, the data is at 4 and 5, the checksum
  // of bytes 1 to 5 at 6 and ETX at 7, 8 bytes in all.
  const int n = data[stx + 3];
  const int etx = stx + n + 5;
  if (etx >= length_) {
    Consume(stx);
    return false;
  }
  uint32_t sum = 0;
  for (int i = stx + 1; i < etx - 1; ++i) sum += data[i];
  if (data[etx] == kEtx && data[etx - 1] == (sum & 0xFF)) {
    TakeFrame(stx, n + 6, destination, length);
    return true;
  }
  // Only the STX goes, because its value may occur inside data and a real packet may start within
  // the rejected bytes. The next call searches on from there.
  Consume(stx + 1);
  return false;
}

bool CStreamBuffer::NextRtcm3Frame(uint8_t* destination, int& length) {
  const uint8_t* data = Data();
  int pre = 0;
  while (pre < length_ && data[pre] != kRtcm3Preamble) ++pre;
  if (pre == length_) {
    Consume(length_);
    return false;
  }
  if (length_ - pre < 6) {
    Consume(pre);
    return false;
  }
  // The length is the low 10 bits; the bits above are ignored here but covered by the CRC. For D3
  // 00 13 the payload is 19, the frame 25 bytes, and the CRC sits at offsets 22 to 24.
  const int payload = ((data[pre + 1] << 8) | data[pre + 2]) & 0x3FF;
  const int frameLength = payload + 6;
  if (pre + frameLength > length_) {
    Consume(pre);
    return false;
  }
  const uint8_t* crcBytes = data + pre + payload + 3;
  const uint32_t stored = (uint32_t{crcBytes[0]} << 16) | (uint32_t{crcBytes[1]} << 8) | crcBytes[2];
  if (Crc24q(data + pre, payload + 3) == stored) {
    TakeFrame(pre, frameLength, destination, length);
    return true;
  }
  Consume(pre + 1);
  return false;
}

bool CStreamBuffer::FeedRtcm2(int& end) {
  Rtcm2Scan& scan = rtcm2_;
  const uint8_t* data = Data();
  while (scan.fed < length_) {
    const int i = scan.fed++;
    const uint8_t byte = data[i];
    if (byte < 0x40 || byte > 0x7F) continue;  // carries no data
    if (scan.recentCount == Rtcm2Scan::kRecent) {
      std::memmove(scan.recent, scan.recent + 1, sizeof(int) * (Rtcm2Scan::kRecent - 1));
      --scan.recentCount;
    }
    scan.recent[scan.recentCount++] = i;
    switch (FeedRtcm2Byte(scan.decoder, true, byte)) {
      case kRtcm2FirstHeader: {
        // The header word's 30 bits end in this byte: the bits of the byte after it started the
        // second word; the rest of the header came in the data bytes before.
        const int before = scan.decoder.bitCount > 0 ? 5 : 4;
        // With 6 recent bytes, index is 0 when the word ended inside this byte and 1 when it ended
        // with it, as 5 bytes of 6 bits make exactly 30.
        const int index = scan.recentCount - 1 - before;
        scan.messageStart = scan.recent[index < 0 ? 0 : index];
        break;
      }
      case kRtcm2Complete:
        end = i;
        return true;
      case kRtcm2OtherStation:
        // The next message begins after this one.
        scan.messageStart = -1;
        // The recent bytes belong to the skipped message, so no later header may be placed in
        // them. A lost message keeps them, as the next header may begin there.
        scan.recentCount = 0;
        break;
      case kRtcm2Lost:
        scan.messageStart = -1;
        break;
      default:
        break;
    }
  }
  return false;
}

int CStreamBuffer::Rtcm2KeepFrom() const {
  const Rtcm2Scan& scan = rtcm2_;
  if (scan.messageStart >= 0) return scan.messageStart;
  if (scan.recentCount == 0) return length_;
  // A header found later ends in a byte still to come, so it begins at the earliest in the
  // fifth-last data byte fed so far.
  const int index = scan.recentCount - (Rtcm2Scan::kRecent - 1);
  return scan.recent[index < 0 ? 0 : index];
}

bool CStreamBuffer::NextRtcm2Message(uint8_t* destination, int& length, Rtcm2DecoderState& decoder) {
  // stationFilter is public and may change between calls; the buffered bytes are then decoded anew
  // under the new filter.
  if (!rtcm2_.started || rtcm2_.decoder.stationFilter != stationFilter) RestartRtcm2Scan();
  // Runs at most twice: Consume(1) leaves 4095 bytes, so the second pass finds a message or
  // returns false.
  for (;;) {
    int end = 0;
    if (FeedRtcm2(end)) {
      // Copied before TakeFrame, whose Consume resets the decoder.
      decoder = rtcm2_.decoder;
      const int start = rtcm2_.messageStart < 0 ? 0 : rtcm2_.messageStart;
      TakeFrame(start, end - start + 1, destination, length);
      return true;
    }
    const int keep = Rtcm2KeepFrom();
    if (keep > 0 || length_ < kCapacity) {
      DropFront(keep);
      decoder = rtcm2_.decoder;
      return false;
    }
    // What would have to be kept fills the buffer: no message beginning there can ever be
    // taken. Search again from the byte after its first.
    Consume(1);
  }
}

bool ReadNoticeFromPacket(const uint8_t* packet, int length, BaseNoticeRecord& notice) {
  std::memset(&notice, 0, sizeof notice);
  if (packet == nullptr || length < 5) return false;
  const uint8_t type = packet[2];
  // Trace of every packet looked at comes with the trace log.
  if (type != 0x99) return false;
  const int n = packet[3];
  if (n < 1 || packet[4] != 5) return false;
  // The notice is 10 - N bytes from the first data byte; never more than the packet holds.
  int count = 10 - n;
  if (count > length - 4) count = length - 4;
  if (count <= 0) return false;
  std::memcpy(notice.payload, packet + 4, static_cast<size_t>(count));
  notice.length = count;
  return true;
}

bool ReadNoticeFromRtcm2(const Rtcm2DecoderState& decoder, BaseNoticeRecord& notice) {
  std::memset(&notice, 0, sizeof notice);
  if (decoder.messageType != 59 || decoder.wordCount < 1) return false;
  const int words = decoder.wordCount < kRtcm2MaxDataWords ? decoder.wordCount : kRtcm2MaxDataWords;
  uint8_t bytes[3 * kRtcm2MaxDataWords];
  for (int w = 0; w < words; ++w) {
    // The low 6 bits are parity; the 24 above them are three data bytes, high byte first.
    const uint32_t data = decoder.dataWords[w] >> 6;
    bytes[3 * w] = static_cast<uint8_t>(data >> 16);
    bytes[3 * w + 1] = static_cast<uint8_t>(data >> 8);
    bytes[3 * w + 2] = static_cast<uint8_t>(data);
  }
  const int total = 3 * words;
  // One word gives 3 bytes, too few for the 4-byte header; two give 6, so n may then be at most 2.
  if (total < 4 || bytes[0] != 'Q' || bytes[1] != 'W' || bytes[2] != 5) return false;
  const int n = bytes[3];
  if (4 + n > total) return false;  // the record would run past the message's data
  std::memcpy(notice.payload, bytes + 4, static_cast<size_t>(n));
  notice.length = n;
  return true;
}
