/*
 * Decodes and encodes RTCM 2 words through a 32-bit register that holds the last two bits of the
 * previous word above the 30 bits of the current one. On the way in, FeedRtcm2Byte passes bits to
 * FeedBit, which tries for a first header while searching and otherwise hands complete words to
 * OnWord. The state carries everything between bytes, so one stream needs one state, fed in order.
 * On the way out, EncodeRtcm2Message seals and packs each word, using the same parity function as
 * the decoder.
 */
#include "libs/roverlink/Rtcm2Codec.h"

#include <cstring>

namespace {

// Parity bit masks (bit 5 = D25 ... bit 0 = D30) that each register bit enters, for register
// bits 31 (D29*), 30 (D30*) and 29..6 (data bits d1..d24). These are the GPS navigation-message
// parity equations.
constexpr uint32_t kParityMask[26] = {
    // D29*  D30*
    0x29, 0x16,
    // d1..d8
    0x2A, 0x34, 0x3B, 0x1C, 0x2F, 0x37, 0x1A, 0x0D,
    // d9..d16
    0x07, 0x23, 0x31, 0x38, 0x3D, 0x3E, 0x1F, 0x0E,
    // d17..d24
    0x26, 0x32, 0x19, 0x2C, 0x16, 0x0B, 0x25, 0x13,
};

constexpr uint32_t kDataBits = 0x3FFFFFC0u;  // register bits 29..6
constexpr uint32_t kD29Star = 0x80000000u;
constexpr uint32_t kD30Star = 0x40000000u;

// Flips only bits 29..6, so the parity bits and the two carried bits stay as received. The flip
// undoes itself, which is why the encoder can apply the same XOR to invert.
uint32_t Deinvert(uint32_t reg) {
  return (reg & kD30Star) ? (reg ^ kDataBits) : reg;
}

// Stores one verdict in a ring of 160 bits: slot 10 is bit 2 of byte 1, and after slot 159 the
// next is 0. A good word must clear its bit because the slot may still hold a failure from the
// previous round.
void RecordParity(Rtcm2DecoderState& s, bool failed) {
  const int index = s.historyIndex % kRtcm2ParityHistoryBits;
  const uint8_t bit = static_cast<uint8_t>(1u << (index % 8));
  if (failed)
    s.parityHistory[index / 8] |= bit;
  else
    s.parityHistory[index / 8] &= static_cast<uint8_t>(~bit);
  s.historyIndex = static_cast<uint8_t>((index + 1) % kRtcm2ParityHistoryBits);
}

// Leaves the register and the bit count alone, so the search resumes at the very next bit, now at
// every bit position because inSync is 0.
int LoseSync(Rtcm2DecoderState& s) {
  s.state = 0;
  s.inSync = 0;
  return kRtcm2Lost;
}

// Keeps inSync, so the next header is expected exactly one word later. Without a filter, a change
// of station is reported once as kRtcm2OtherStation; lastStation then moves on, and the next
// message from that station counts as complete.
int CompleteMessage(Rtcm2DecoderState& s) {
  s.state = 0;
  s.bitCount = 0;
  int event;
  if (s.stationFilter >= 0) {
    event = (s.stationNumber == s.stationFilter) ? kRtcm2Complete : kRtcm2OtherStation;
  } else {
    event = (s.lastStation == -1 || s.stationNumber == s.lastStation) ? kRtcm2Complete
                                                                      : kRtcm2OtherStation;
  }
  s.lastStation = s.stationNumber;
  return event;
}

// Looks for a first header word in the register. Returns the event, or kRtcm2Nothing when no
// header starts here (the caller decides whether that loses the synchronisation).
int TryFirstHeader(Rtcm2DecoderState& s, bool wordComplete) {
  // The preamble is d1..d8. 0x99 and 0x74 are the bitwise complements of 0x66 and 0x8B, so either
  // polarity is recognised.
  const uint32_t preamble = (s.reg >> 22) & 0xFF;
  uint8_t form;
  bool inverted;
  switch (preamble) {
    case 0x66: form = kRtcm2StandardHeader; inverted = false; break;
    case 0x99: form = kRtcm2StandardHeader; inverted = true; break;
    case 0x8B: form = kRtcm2AlternateHeader; inverted = false; break;
    case 0x74: form = kRtcm2AlternateHeader; inverted = true; break;
    default:
      return (wordComplete && s.inSync) ? LoseSync(s) : kRtcm2Nothing;
  }
  // The preamble tells whether the data bits are inverted, i.e. D30*.
  s.reg = inverted ? (s.reg | kD30Star) : (s.reg & ~kD30Star);
  // 0x29 is the mask of D29* alone, so that exact difference means the word agrees except for the
  // carried D29*. D30* must be set from the preamble first, as it decides how the parity sees the
  // data bits.
  const uint32_t difference = (Rtcm2Parity(s.reg) ^ s.reg) & 0x3F;
  if (difference == 0x29) {
    s.reg ^= kD29Star;  // D29* was wrong; correct it
  } else if (difference != 0) {
    return s.inSync ? LoseSync(s) : kRtcm2Nothing;
  }
  const uint32_t word = Deinvert(s.reg);
  // The header's last bit has just arrived, so counting from 0 here puts the following word
  // boundaries 30 bits apart from this point.
  s.bitCount = 0;
  s.headerForm = form;
  if (form == kRtcm2StandardHeader) {
    const int type = static_cast<int>((word >> 16) & 0x3F);
    // A type field of 0 stands for 64 here and for 16 in the alternate form; the encoder gets the
    // same 0 by masking.
    s.messageType = static_cast<int16_t>(type == 0 ? 64 : type);
    s.stationNumber = static_cast<int16_t>((word >> 6) & 0x3FF);
  } else {
    const int type = static_cast<int>((word >> 18) & 0x0F);
    s.messageType = static_cast<int16_t>(type == 0 ? 16 : type);
    s.stationNumber = static_cast<int16_t>((word >> 6) & 0xFFF);
  }
  s.state = 1;
  return kRtcm2FirstHeader;
}

// Handles one complete 30-bit word in states 1 and 2.
int OnWord(Rtcm2DecoderState& s, bool parityGood) {
  if (!parityGood) return LoseSync(s);
  const uint32_t word = Deinvert(s.reg);
  if (s.state == 1) {
    // Synchronisation is claimed only after a second word passes parity, since the first header's
    // pattern can also turn up by chance in other data.
    s.inSync = 1;
    s.zCount = static_cast<int16_t>((word >> 17) & 0x1FFF);
    s.sequenceNumber = static_cast<uint8_t>((word >> 14) & 0x7);
    s.wordCount = static_cast<uint8_t>((word >> 9) & 0x1F);
    s.stationHealth = static_cast<uint8_t>((word >> 6) & 0x7);
    // A message without data words ends here, so its caller sees kRtcm2Complete or
    // kRtcm2OtherStation and no kRtcm2SecondHeader.
    if (s.wordCount == 0) return CompleteMessage(s);
    s.state = 2;
    s.dataWordIndex = 0;
    return kRtcm2SecondHeader;
  }
  // The index stays inside the array: wordCount comes from a 5-bit field, at most 31, and the
  // message completes as soon as the index reaches it.
  s.dataWords[s.dataWordIndex++] = word & kDataBits;
  if (s.dataWordIndex >= s.wordCount) return CompleteMessage(s);
  return kRtcm2Nothing;
}

int FeedBit(Rtcm2DecoderState& s, uint32_t bit) {
  s.reg = (s.reg << 1) | bit;
  bool wordComplete = false;
  bool parityGood = false;
  if (++s.bitCount >= 30) {
    s.bitCount = 0;
    wordComplete = true;
    parityGood = Rtcm2Parity(s.reg) == (s.reg & 0x3F);
    RecordParity(s, !parityGood);
    if (parityGood) s.bytesSinceGoodWord = 0;
  }
  if (s.state == 0) {
    // Out of sync, a header may end at any bit, so every bit is tried; in sync, only a word
    // boundary is.
    if (!s.inSync || wordComplete) return TryFirstHeader(s, wordComplete);
    return kRtcm2Nothing;
  }
  if (!wordComplete) return kRtcm2Nothing;
  return OnWord(s, parityGood);
}

}  // namespace

void ResetRtcm2Decoder(Rtcm2DecoderState& state, int16_t stationFilter) {
  state = Rtcm2DecoderState{};
  state.stationFilter = stationFilter;
}

// Mask i belongs to register bit 31 - i, so the loop runs from D29* (i = 0) to d24 (i = 25, bit
// 6). Each set bit toggles the parity bits it enters; the received parity in bits 5..0 plays no
// part.
uint32_t Rtcm2Parity(uint32_t reg) {
  const uint32_t r = Deinvert(reg);
  uint32_t parity = 0;
  for (int i = 0; i < 26; ++i) {
    if (r & (1u << (31 - i))) parity ^= kParityMask[i];
  }
  return parity;
}

uint32_t SealRtcm2Word(uint32_t reg) {
  return (reg & ~0x3Fu) | Rtcm2Parity(reg);
}

int FeedRtcm2Byte(Rtcm2DecoderState& s, bool sixOfEight, uint8_t byte) {
  if (sixOfEight && (byte < 0x40 || byte > 0x7F)) return kRtcm2Nothing;
  // Stops at 255 instead of wrapping to 0, which would look like a word just received well.
  if (s.bytesSinceGoodWord < 255) ++s.bytesSinceGoodWord;
  const int bits = sixOfEight ? 6 : 8;
  // A shortcut for bits that cannot finish a word: from at most 23, six more reach 29. In sync,
  // FeedBit would report nothing for them either. The lowest bit was sent first and must end up
  // highest, so 0x41 adds 0x20 to the register.
  if (sixOfEight && s.inSync && s.bitCount < 24) {
    uint32_t reversed = 0;
    for (int i = 0; i < 6; ++i)
      if (byte & (1u << i)) reversed |= 1u << (5 - i);
    s.reg = (s.reg << 6) | reversed;
    s.bitCount = static_cast<uint8_t>(s.bitCount + 6);
    return kRtcm2Nothing;
  }
  // The last event of the byte counts; bits that complete nothing do not hide an earlier event.
  int event = kRtcm2Nothing;
  for (int i = 0; i < bits; ++i) {
    const int e = FeedBit(s, (byte >> i) & 1u);
    if (e != kRtcm2Nothing) event = e;
  }
  return event;
}

// Takes bits 29..24 first and bits 5..0 last, reversing each group because the lowest bit of a
// byte goes out first. A group of 0x20 becomes 0x41; results lie in 0x40..0x7F, the range the
// decoder accepts.
uint8_t* PackRtcm2Word(uint32_t word, uint8_t* output) {
  for (int i = 0; i < 5; ++i) {
    const uint32_t six = (word >> (24 - 6 * i)) & 0x3F;  // transmission order, MSB first
    uint8_t byte = 0x40;
    for (int b = 0; b < 6; ++b)
      if (six & (1u << (5 - b))) byte |= static_cast<uint8_t>(1u << b);
    *output++ = byte;
  }
  return output;
}

// The words form a chain through lastWord, which is updated in the message itself, so successive
// messages on one stream must carry it over. The count is masked to 0..31, which keeps the loop
// within dataWords.
int EncodeRtcm2Message(Rtcm2Message& m, uint8_t* output) {
  const int n = m.wordCount & 0x1F;
  uint8_t* out = output;
  auto emit = [&](uint32_t dataBits) {
    // D29*/D30* are the last two bits of the word before; the data travel inverted after a 1.
    uint32_t reg = (m.lastWord & 0x3u) << 30;
    reg |= dataBits & kDataBits;
    // Inversion comes before sealing, because the parity function undoes it by D30* and then
    // computes over the true data bits.
    if (reg & kD30Star) reg ^= kDataBits;
    reg = SealRtcm2Word(reg);
    out = PackRtcm2Word(reg & 0x3FFFFFFFu, out);
    m.lastWord = reg & 0x3FFFFFFFu;
  };
  uint32_t first;
  if (m.headerForm == kRtcm2AlternateHeader) {
    first = (0x8Bu << 22) | ((static_cast<uint32_t>(m.messageType) & 0x0F) << 18) |
            ((static_cast<uint32_t>(m.stationNumber) & 0xFFF) << 6);
  } else {
    first = (0x66u << 22) | ((static_cast<uint32_t>(m.messageType) & 0x3F) << 16) |
            ((static_cast<uint32_t>(m.stationNumber) & 0x3FF) << 6);
  }
  emit(first);
  emit(((static_cast<uint32_t>(m.zCount) & 0x1FFF) << 17) |
       ((static_cast<uint32_t>(m.sequenceNumber) & 0x7) << 14) |
       (static_cast<uint32_t>(n) << 9) | ((static_cast<uint32_t>(m.stationHealth) & 0x7) << 6));
  for (int i = 0; i < n; ++i) emit(m.dataWords[i]);
  *out = 0;
  return 5 * n + 10;
}

// Bits 1..8 give a shift of 22 and a mask of 0xFF, the place of the preamble. An impossible range
// yields 0.
uint32_t Rtcm2DataField(uint32_t dataWord, int first, int last) {
  if (first < 1 || last > 24 || first > last) return 0;
  const int width = last - first + 1;
  return (dataWord >> (30 - last)) & ((1u << width) - 1);
}

// The index is a slot of the ring, not an age: historyIndex names the slot to be written next.
// Slots unused since the reset read as not failed.
bool Rtcm2ParityFailed(const Rtcm2DecoderState& s, int index) {
  if (index < 0 || index >= kRtcm2ParityHistoryBits) return false;
  return (s.parityHistory[index / 8] >> (index % 8)) & 1u;
}
