// Feeds arbitrary bytes, in chunks of varying size, through the stream buffer's three scanners
// and the RTCM 2 decoder in both byte modes, and reads notices from whatever they find. After a
// scan no buffer may stay full: a full buffer would refuse the stream for good.

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "libs/roverlink/Rtcm2Codec.h"
#include "libs/roverlink/StreamBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  marvek::fuzz::Reached();
  const int mode = data[0];
  CStreamBuffer packets, rtcm3, rtcm2;
  rtcm2.stationFilter = (mode & 0x80) ? static_cast<int16_t>(mode & 0x3F) : -1;
  Rtcm2DecoderState decoder, raw8;
  ResetRtcm2Decoder(raw8, -1);
  uint8_t frame[CStreamBuffer::kCapacity];
  BaseNoticeRecord notice;
  size_t pos = 1;
  while (pos < size) {
    const size_t chunk = 1 + (data[pos] % 97);
    const size_t take = chunk < size - pos ? chunk : size - pos;
    const uint8_t* bytes = data + pos;
    for (size_t i = 0; i < take; ++i) FeedRtcm2Byte(raw8, false, bytes[i]);
    packets.AppendBytes(bytes, static_cast<int>(take));
    rtcm3.AppendBytes(bytes, static_cast<int>(take));
    rtcm2.AppendBytes(bytes, static_cast<int>(take));
    int length = 0;
    for (int guard = 0; guard < 64 && packets.Length() > 0; ++guard)
      if (packets.NextPacket(frame, length)) ReadNoticeFromPacket(frame, length, notice);
    for (int guard = 0; guard < 64 && rtcm3.Length() > 0; ++guard) rtcm3.NextRtcm3Frame(frame, length);
    for (int guard = 0; guard < 64 && rtcm2.Length() > 0; ++guard)
      if (rtcm2.NextRtcm2Message(frame, length, decoder)) ReadNoticeFromRtcm2(decoder, notice);
    for (const CStreamBuffer* buffer : {&packets, &rtcm3, &rtcm2})
      marvek::fuzz::Require(buffer->Length() < CStreamBuffer::kCapacity);
    pos += take;
  }
  return 0;
}
