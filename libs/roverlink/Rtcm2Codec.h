#pragma once
// RTCM 2 word codec: 30-bit words (24 data bits + 6 GPS parity bits) carried as 6-of-8 text
// bytes or as plain 8-bit bytes. The decoder finds message boundaries and reads headers and data
// words; the encoder writes a message in 6-of-8 form.

#include <cstdint>

// Event codes of FeedRtcm2Byte.
enum Rtcm2Event : int {
  kRtcm2Nothing = 0,        // nothing completed
  kRtcm2Complete = 1,       // message complete, from the expected station
  kRtcm2OtherStation = 2,   // message complete, from another station
  kRtcm2FirstHeader = 3,    // first header word found
  kRtcm2SecondHeader = 4,   // second header word accepted, data words follow
  kRtcm2Lost = 5,           // parity failure: synchronisation lost
};

// Header forms.
enum : uint8_t { kRtcm2NoHeader = 0, kRtcm2AlternateHeader = 1, kRtcm2StandardHeader = 2 };

constexpr int kRtcm2MaxDataWords = 31;    // the 5-bit word count field
constexpr int kRtcm2ParityHistoryBits = 160;

struct Rtcm2DecoderState {
  int16_t state = 0;            // 0 searching, 1 expecting the second header word, 2 data words
  uint8_t bitCount = 0;         // bits of the current word received (0..30)
  uint32_t reg = 0;             // word register: D29*, D30*, d1..d24, D25..D30
  int16_t stationFilter = -1;   // negative: any station
  int16_t lastStation = -1;
  int16_t messageType = 0;
  int16_t stationNumber = -1;
  int16_t zCount = 0;           // modified Z-count, units of 0.6 s
  uint8_t wordCount = 0;        // N data words
  uint8_t headerForm = kRtcm2NoHeader;
  uint8_t sequenceNumber = 0;
  uint8_t stationHealth = 0;
  uint32_t dataWords[kRtcm2MaxDataWords] = {};  // data bits in 29..6, de-inverted
  uint8_t dataWordIndex = 0;
  uint8_t inSync = 0;
  uint8_t bytesSinceGoodWord = 255;
  uint8_t parityHistory[kRtcm2ParityHistoryBits / 8] = {};  // 1 = parity failed
  uint8_t historyIndex = 0;     // wraps within the history
};

// A message to encode. `lastWord` carries D29*/D30* from one call to the next (0 at the start).
struct Rtcm2Message {
  uint8_t headerForm = kRtcm2StandardHeader;  // 1 alternate, anything else standard
  int messageType = 0;
  int stationNumber = 0;
  int zCount = 0;
  int sequenceNumber = 0;
  int wordCount = 0;                          // low 5 bits used
  int stationHealth = 0;
  uint32_t dataWords[kRtcm2MaxDataWords] = {};  // 30-bit values, data in bits 29..6
  uint32_t lastWord = 0;
};

void ResetRtcm2Decoder(Rtcm2DecoderState& state, int16_t stationFilter);
int FeedRtcm2Byte(Rtcm2DecoderState& state, bool sixOfEight, uint8_t byte);

// The 6 parity bits computed for the word in `reg` (data de-inverted first when bit 30 is set).
uint32_t Rtcm2Parity(uint32_t reg);
// `reg` with its parity bits replaced by the computed ones.
uint32_t SealRtcm2Word(uint32_t reg);
// Writes the five 6-of-8 bytes of a word (bits 29..0); returns output + 5.
uint8_t* PackRtcm2Word(uint32_t word, uint8_t* output);
// Encodes the message; writes 5*N + 10 bytes and a terminating 0 byte. Returns 5*N + 10.
// The output must hold 5 * 33 + 1 bytes for the largest message.
int EncodeRtcm2Message(Rtcm2Message& message, uint8_t* output);
// Data bits `first`..`last` (counted from 1 at register bit 29), right-aligned.
uint32_t Rtcm2DataField(uint32_t dataWord, int first, int last);

// True when word `index` of the current search failed its parity check.
bool Rtcm2ParityFailed(const Rtcm2DecoderState& state, int index);
