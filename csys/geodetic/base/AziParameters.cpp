/*
 * Stores grid settings as a short byte sequence and reads them back, accepting two older layouts
 * besides the one it writes. Units travel as letters from one table that serves both directions,
 * codes as digit characters. The fields carry no tags, so Read must take them in the order in
 * which Write puts them. Errors are recorded on the stream, not returned.
 */
#include "csys/geodetic/base/AziParameters.h"

#include "csys/geodetic/base/Stream.h"

namespace {

// Unit letters by length unit code; unit 11 (link) has none.
constexpr char kUnitLetters[13] = {'M', 'F', 'I', 'Y', 'K', 'Q', 'N', 'U', 'X', 'Z', 'C', 0, 'E'};

char UnitLetter(int32_t unit) {
  return unit >= 0 && unit < 13 ? kUnitLetters[unit] : char{0};
}

// The zero entry is skipped, so a zero byte is not taken for unit 11.
int32_t UnitOfLetter(uint8_t letter) {
  for (int32_t unit = 0; unit < 13; ++unit) {
    if (kUnitLetters[unit] != 0 && static_cast<uint8_t>(kUnitLetters[unit]) == letter) return unit;
  }
  return -1;
}

void WriteUnit(tOutputStream& stream, int32_t unit) {
  const char letter = UnitLetter(unit);
  if (letter == 0) {
    stream.SetError(1);
    return;
  }
  stream.WriteByte(static_cast<uint8_t>(letter));
}

void WriteCode(tOutputStream& stream, int32_t code, int32_t highest) {
  if (code < 1 || code > highest) {
    stream.SetError(1);
    return;
  }
  stream.WriteByte(static_cast<uint8_t>('0' + code));
}

// The letter starts at 0, which matches no unit, so a read that leaves it untouched ends in the
// error branch.
int32_t ReadUnit(tInputStream& stream) {
  uint8_t letter = 0;
  stream.ReadByte(letter);
  const int32_t unit = UnitOfLetter(letter);
  if (unit < 0) {
    stream.SetError(1);
    return 0;
  }
  return unit;
}

int32_t ReadCode(tInputStream& stream, int32_t highest, int32_t fallback) {
  uint8_t character = 0;
  stream.ReadByte(character);
  if (character < '1' || character > '0' + highest) {
    stream.SetError(1);
    return fallback;
  }
  return character - '0';
}

}  // namespace

tAziParameters::tAziParameters(tInputStream& stream) {
  Read(stream);
}

void tAziParameters::Write(tOutputStream& stream) const {
  stream.WriteByte(2);
  WriteUnit(stream, horizontalUnits_);
  WriteUnit(stream, verticalUnits_);
  stream.WriteLong(southAzimuth_);
  stream.WriteLong(southPositive_);
  stream.WriteLong(westPositive_);
  WriteCode(stream, directionCode_, 4);
  WriteCode(stream, orientationCode_, 3);
}

void tAziParameters::Read(tInputStream& stream) {
  stream.ReadByte(version_);
  // The fields after the version keep their values here, since the layout that follows is not
  // known.
  if (version_ > 2) {
    stream.SetError(1);
    return;
  }
  horizontalUnits_ = ReadUnit(stream);
  verticalUnits_ = ReadUnit(stream);
  stream.ReadLong(southAzimuth_);
  if (version_ == 2) {
    stream.ReadLong(southPositive_);
    stream.ReadLong(westPositive_);
  } else {
    int32_t both = 0;
    stream.ReadLong(both);
    southPositive_ = both != 0;
    westPositive_ = both != 0;
  }
  // Version 0 ends before the codes. Setting them here keeps an object that is read a second time
  // from holding on to its earlier codes.
  if (version_ == 0) {
    directionCode_ = 1;
    orientationCode_ = 3;
  } else {
    directionCode_ = ReadCode(stream, 4, 1);
    orientationCode_ = ReadCode(stream, 3, 3);
  }
}
