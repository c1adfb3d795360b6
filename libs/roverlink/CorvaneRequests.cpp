// The requests of the receiver protocol and the decoders of their replies.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "libs/roverlink/ByteOrder.h"
#include "libs/roverlink/CorvaneMessage.h"
#include "libs/roverlink/FieldParser.h"
#include "libs/roverlink/Rs232Device.h"
#include "libs/roverlink/RtkRecords.h"
#include "libs/roverlink/TraceLog.h"

using roverlink::CFieldParser;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Degrees (clockwise from north, or above the horizon) as the plotting angle pi/2 - a in 0..2pi.
double PlotAngle(double degrees) {
  // North (0) gives pi/2 and east (90) gives 0. South (180) gives -pi/2, because fmod keeps the
  // sign of its first argument, and the next line turns that into 3pi/2.
  double a = std::fmod(kPi / 2 - degrees * kPi / 180, 2 * kPi);
  if (a < 0) a += 2 * kPi;
  // Adding a full turn to a tiny negative value can round to exactly 2pi; this keeps the result
  // below it.
  if (a >= 2 * kPi) a = 0;
  return a;
}

// Gives strtol and strtod the 8-bit string they need, keeping the low seven bits of each
// character.
std::string Narrow(const CString& text) {
  std::string s;
  for (int i = 0; i < text.GetLength(); ++i) s += static_cast<char>(text[i] & 0x7F);
  return s;
}

// Leading decimal digits of a text; false when there are none.
bool DigitsValue(const CString& text, int* value) {
  const std::string s = Narrow(text);
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  // strtol leaves `end` at the start when it finds no number. Text after the digits is ignored, so
  // "12x" gives 12, and `value` is untouched on failure.
  if (end == s.c_str()) return false;
  *value = static_cast<int>(v);
  return true;
}

bool RealValue(const CString& text, double* value) {
  const std::string s = Narrow(text);
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // strtod also accepts words such as "inf" and "nan" and overflows to infinity, so the result
  // must be finite as well as present.
  if (end == s.c_str() || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

double Clamp99(double value) {
  if (!(value >= 0)) return 0;  // negatives and NaN
  return value > 99 ? 99 : value;
}

// The text after the first "," of `field`.
CString AfterFirstComma(const CString& field) {
  const int comma = field.Find(u',');
  return comma < 0 ? CString() : field.Mid(comma + 1);
}

}  // namespace

// ---- position and status -----------------------------------------------------------------------

void CCorvaneMessage::BuildPositionRequest(uint8_t selector) {
  SetType(0x30);
  AppendByte(selector);
  AppendByte(0);
}

bool CCorvaneMessage::RequestPosition(uint8_t selector) {
  // extra[0] tells whether this object holds a position reply. It is cleared before the exchange
  // and set only after success, so a failed request does not keep the mark of an earlier one.
  extra[0] = 0;
  BuildPositionRequest(selector);
  if (!Request(0x31)) return false;
  extra[0] = 1;
  return true;
}

// Works on a local reply and copies it out at the end, and every refusal comes before the first
// satellite is marked, so a failure leaves both `out` and `satellites` unchanged. The list must
// already be filled, as by DecodeSatellites, because satellites are matched by number; with a null
// list usedSatellites is 0.
bool CCorvaneMessage::DecodePosition(CorvanePositionReply* out, RTK_SATINFO* satellites) {
  // The fixed part ends at byte 56, so this one test covers all the reads up to the satellite
  // numbers.
  if (!Holds(0, 57)) return Fail();
  CorvanePositionReply r;
  const uint8_t flags = Data()[0];
  const uint8_t mode = Data()[1];
  const uint8_t form = Data()[3];
  double a, b, c;
  ReadDouble(5, &a);
  ReadDouble(13, &b);
  ReadDouble(21, &c);
  // Bit 7 of `form` tells the coordinates apart: clear means degrees and height, set means
  // earth-centred x, y, z, which are converted. Earth-centred values with bit 7 of `flags` also
  // set are refused.
  if ((form & 0x80) == 0) {
    r.latitude = a * kPi / 180;
    r.longitude = b * kPi / 180;
    r.height = c;
  } else if ((flags & 0x80) == 0) {
    r.earthCentred = true;
    r.x = a;
    r.y = b;
    r.z = c;
    if (!EcefToGeodetic(a, b, c, &r.latitude, &r.longitude, &r.height)) return Fail();
  } else {
    return Fail();
  }
  uint16_t week;
  float pdop, hdop, vdop, scale;
  ReadU32(29, &r.gpsMilliseconds);
  ReadU16(33, &week);
  r.gpsWeek = static_cast<int16_t>(week);
  ReadFloat(35, &pdop);
  ReadFloat(39, &hdop);
  ReadFloat(43, &vdop);
  ReadFloat(47, &scale);
  r.pdop = pdop;
  r.hdop = hdop;
  r.vdop = vdop;
  // Three times the scaled dilution, held within 0 to 99. A scale of 0.5 and an hdop of 1.2 give
  // 1.8; a NaN gives 0.
  r.horizontalPrecision = Clamp99(3.0 * scale * hdop);
  r.verticalPrecision = Clamp99(3.0 * scale * vdop);
  if (flags & 0x01) {
    float age;
    ReadFloat(51, &age);
    r.correctionAge = age;
    // Only bit 6 of `form` ends up deciding. For mode 7 the result is 10 or 11, since 10 already
    // contains the upper bit of k; for other modes that bit is masked off and the result is 4 or
    // 5.
    const int k = (form >> 6) & 3;
    r.solutionType = mode == 7 ? (k | 10) : ((k & 1) | 4);
  } else {
    r.solutionType = (flags & 0x04) ? kRtkSolutionSbas : kRtkSolutionAutonomous;
  }
  const int n = Data()[55];
  // Bit 0x02 of byte 56 puts the satellite numbers 32 bytes further on, at 89 instead of 57.
  const int start = (Data()[56] & 0x02) ? 89 : 57;
  // Each satellite takes two bytes, of which the first is its number. The whole run is tested once
  // here, so the loop reads without further tests.
  if (n > 0 && !Holds(start, 2 * n)) return Fail();
  int matches = 0;
  for (int i = 0; i < n; ++i) {
    const int number = Data()[start + 2 * i];
    if (satellites == nullptr) continue;
    const int entries = satellites->count < kRtkMaxSatellites ? satellites->count : kRtkMaxSatellites;
    // Marks the first entry with this number and goes on to the next number. A number that is not
    // in the list is not counted.
    for (int e = 0; e < entries; ++e) {
      if (satellites->entries[e].prn != number) continue;
      satellites->entries[e].used = 1;
      satellites->entries[e].usedRtk = 1;
      ++matches;
      break;
    }
  }
  // The counts are replaced, not added to, and cover only the satellites this reply matched.
  if (satellites != nullptr) satellites->usedCount = satellites->usedRtkCount = matches;
  r.usedSatellites = matches;
  r.roving = IsRoving();
  *out = r;
  return true;
}

// ---- status ------------------------------------------------------------------------------------

void CCorvaneMessage::BuildStatusRequest() { SetType(0x08); }

bool CCorvaneMessage::RequestStatus() {
  BuildStatusRequest();
  return Request(0x09);
}

bool CCorvaneMessage::DecodeStatus(RTK_RECEIVERSTATUS* status) {
  int count, value;
  double real;
  // The reply is text at fixed columns: two digits at 2, three at 7 and a real of four characters
  // at 10. All three must parse before `status` is touched, and its other fields are left alone.
  if (!Holds(0, 14) || !DigitsValue(TextAt(2, 2), &count) || !DigitsValue(TextAt(7, 3), &value) ||
      !RealValue(TextAt(10, 4), &real))
    return Fail();
  status->satelliteCount = count;
  status->statusValue = value;
  status->statusReal = real;
  return true;
}

// ---- mode query --------------------------------------------------------------------------------

void CCorvaneMessage::BuildModeQuery(uint8_t subCode) {
  SetType(0x32);
  AppendByte(subCode);
  AppendByte(0);
}

// Every mode reply has type 0x33, so the type alone does not tell which question was answered. The
// three decoders below check the first data byte instead: 2, 3 or 8.
bool CCorvaneMessage::RequestMode(uint8_t subCode) {
  BuildModeQuery(subCode);
  return Request(0x33);
}

bool CCorvaneMessage::DecodeBaseModeActive(bool* active) {
  if (!Holds(0, 2) || Data()[0] != 2) return Fail();
  // Any other mode value is a valid answer meaning not active, not an error.
  const uint8_t m = Data()[1];
  *active = m == 2 || m == 3 || m == 5 || m == 6;
  return true;
}

bool CCorvaneMessage::DecodeModeTests(CorvaneModeTests* tests) {
  if (!Holds(0, 7) || Data()[0] != 3) return Fail();
  const uint8_t* d = Data();
  tests->testA = (d[2] & 0x0C) != 0;
  // Needs two flags from different bytes, bit 0x20 of byte 2 and bit 0x08 of byte 4.
  tests->baseInfo = (d[2] & 0x20) && (d[4] & 0x08);
  tests->testC = (d[3] & 0x20) != 0;
  tests->satelliteCount = d[6];
  return true;
}

// The reply holds three arrays one after another: n identifiers from byte 4, n second bytes, then
// n four-byte values. With n = 3 the identifiers are at 4 to 6, the second bytes at 7 to 9 and the
// values at 10, 14 and 18.
bool CCorvaneMessage::DecodeBaseList(RTK_BASELIST* list) {
  if (!Holds(0, 4) || Data()[0] != 8) return Fail();
  const int n = Data()[2];
  // At most ten entries are read, but the array offsets must still use the full n, because the
  // reply is laid out for all of its entries.
  const int read = n < 10 ? n : 10;
  // Every entry read must lie wholly in the reply: its identifier, second byte and value.
  if (read > 0 && (!Holds(4 + read - 1, 1) || !Holds(4 + n + read - 1, 1) || !Holds(4 + 2 * n + 4 * (read - 1), 4)))
    return Fail();
  RTK_BASELIST result = {};
  for (int i = 0; i < read; ++i) {
    uint32_t value;
    ReadU32(4 + 2 * n + 4 * i, &value);
    result.entries[i].identifier = Data()[4 + i];
    result.entries[i].second = Data()[4 + n + i];
    result.entries[i].value = static_cast<int32_t>(value);
  }
  // `count` is the number the reply states and can be above the ten entries stored, so a reader of
  // `entries` has to stop at ten.
  result.count = n;
  result.count2 = Data()[3];
  *list = result;
  return true;
}

// ---- base station ------------------------------------------------------------------------------

void CCorvaneMessage::BuildBaseStationRequest() { SetType(0x34); }

bool CCorvaneMessage::RequestBaseStation() {
  BuildBaseStationRequest();
  return Request(0x35);
}

bool CCorvaneMessage::DecodeBaseStation(CorvaneBaseReply* base) {
  if (!Holds(0, 113)) return Fail();
  CorvaneBaseReply r;
  r.flags = Data()[0];
  r.code = TextAt(1, 8).Trim();
  r.name = TextAt(9, 50);
  // A name that begins with "@" has its text in the 16 characters from index 2; the first two
  // characters are dropped.
  if (!r.name.IsEmpty() && r.name[0] == u'@') r.name = r.name.Mid(2, 16);
  r.name.Trim();
  ReadDouble(76, &r.x);
  ReadDouble(84, &r.y);
  ReadDouble(92, &r.z);
  if (!EcefToGeodetic(r.x, r.y, r.z, &r.latitude, &r.longitude, &r.height)) return Fail();
  // The angles are in radians here. A conversion that lands outside these limits is refused before
  // anything reaches `base`.
  if (r.latitude < -kPi || r.latitude > kPi || r.longitude < -2 * kPi || r.longitude > 2 * kPi) return Fail();
  float antenna;
  ReadFloat(108, &antenna);
  r.antennaHeight = antenna;
  const int n = Data()[112];
  // The type byte is optional and follows a part of variable length, counted by byte 112: with n =
  // 0 it is at 115, with n = 4 at 119. hasType lets the caller tell a type of 0 from a missing
  // one.
  r.hasType = Holds(115 + n, 1);
  r.type = r.hasType ? Data()[115 + n] : 0;
  *base = r;
  return true;
}

void CCorvaneMessage::BuildBaseRecordRequest() {
  SetType(0x43);
  AppendByte(1);
  AppendByte(29);
}

bool CCorvaneMessage::RequestBaseRecord() {
  // extra[0] marks success in the same way as in RequestPosition.
  extra[0] = 0;
  BuildBaseRecordRequest();
  if (!Request(0x44)) return false;
  extra[0] = 1;
  return true;
}

bool CCorvaneMessage::DecodeBaseRecord(CorvaneBaseRecord* base) {
  if (!Holds(0, 85)) return Fail();
  CorvaneBaseRecord r;
  r.name = TextAt(2, 8).Trim();
  ReadDouble(61, &r.latitude);
  ReadDouble(69, &r.longitude);
  ReadDouble(77, &r.height);
  // The angles come in degrees and are stored in radians, as in the other position replies; the
  // height is taken as it is.
  r.latitude *= kPi / 180;
  r.longitude *= kPi / 180;
  *base = r;
  return true;
}

// ---- satellites --------------------------------------------------------------------------------

void CCorvaneMessage::BuildSatelliteRequest(bool binary) {
  SetType(0x16);
  if (binary) AppendByte(1);
}

bool CCorvaneMessage::RequestSatellites(bool binary) {
  BuildSatelliteRequest(binary);
  if (!Request(0x17)) {
    TraceLog(u"Send and get corvane message failed.");
    return false;
  }
  // Remembers which form was asked for, because DecodeSatellites chooses its parser from extra[0]
  // and not from the reply. Decoding must therefore follow a successful request on the same
  // object.
  extra[0] = binary ? 1 : 0;
  return true;
}

bool CCorvaneMessage::DecodeSatellites(RTK_SATINFO* list) {
  const bool binary = extra[0] != 0;
  int count;
  // The count is two text digits in both forms; only the records after byte 2 differ.
  if (!Holds(0, 3) || !DigitsValue(TextAt(0, 2), &count)) return Fail();
  const uint8_t a = Data()[2];
  int kind;
  if (binary) {
    // The patterns contain one another, so the fullest is tested first: 0x0F gives 5, 0x0B gives
    // 4, 0x07 gives 3, 0x03 gives 2 and 0x01 gives 1. In the reverse order 0x0F would already
    // match a smaller pattern.
    kind = (a & 0x0F) == 0x0F ? 5 : (a & 0x0B) == 0x0B ? 4 : (a & 7) == 7 ? 3 : (a & 3) == 3 ? 2 : (a & 1);
  } else {
    kind = (a >= '0' && a <= '9') ? a - '0' : 0;
  }
  if (kind == 0) return Fail();
  // Bytes in a binary record, indexed by kind. Kind 0 is refused above, so its zero length is
  // never used.
  static constexpr int kBinaryLength[] = {0, 4, 5, 6, 6, 7};
  RTK_SATINFO result = {};
  int offset = 3;
  for (int i = 0; i < count; ++i) {
    int prn;
    double azimuth, elevation, snr;
    if (binary) {
      if (!Holds(offset, 1)) return Fail();
      prn = Data()[offset];
      // Numbers 52 to 76 have one more byte in front of the angles. Moving `rec` by it lets the
      // lines below use the same indexes for every satellite, and `size` grows with it so that the
      // next record is found.
      const int shift = (prn >= 52 && prn <= 76) ? 1 : 0;
      const int size = kBinaryLength[kind > 5 ? 5 : kind] + shift;
      if (!Holds(offset, size) || size < 4 + shift) return Fail();
      const uint8_t* rec = Data() + offset + shift;
      // The azimuth's ninth bit is the top bit of the elevation byte. Bytes 44 and 0x9E give
      // azimuth 44 + 256 = 300 and elevation 30.
      azimuth = rec[1] + ((rec[2] & 0x80) ? 256 : 0);
      elevation = rec[2] & 0x7F;
      snr = rec[3] * 0.25;
      offset += size;
    } else {
      // A text record has two digits of number, three of azimuth, two of elevation and three of
      // signal in tenths. "0512345412" is satellite 5 at azimuth 123, elevation 45, signal 41.2.
      // In the 15-character kinds the last five are skipped.
      const int size = kind == 1 ? 10 : 15;
      if (!Holds(offset, size)) return Fail();
      int az, el, s;
      if (!DigitsValue(TextAt(offset, 2), &prn) || !DigitsValue(TextAt(offset + 2, 3), &az) ||
          !DigitsValue(TextAt(offset + 5, 2), &el) || !DigitsValue(TextAt(offset + 7, 3), &s))
        return Fail();
      azimuth = az;
      elevation = el;
      snr = s / 10.0;
      offset += size;
    }
    // The loop still walks the remaining records, so a reply that is cut short after the fiftieth
    // is refused all the same.
    if (i >= kRtkMaxSatellites) continue;  // the list holds 50; the rest are dropped
    RTK_SATENTRY& e = result.entries[i];
    e.prn = prn;
    e.azimuth = PlotAngle(azimuth);
    e.elevation = PlotAngle(elevation);
    e.snr = snr;
    e.present = 1;
  }
  // `list` is written only once every record has parsed, so a refused reply leaves the caller's
  // earlier list as it was.
  result.valid = 1;
  result.count = count < kRtkMaxSatellites ? count : kRtkMaxSatellites;
  *list = result;
  return true;
}

// ---- satellite enable states -------------------------------------------------------------------

bool CCorvaneMessage::RequestEnableStates(bool option) {
  extra[0] = 0;
  extra[1] = option ? 1 : 0;
  SetType(0x54);
  AppendByte(0);
  AppendByte(0);
  AppendByte(option ? 1 : 0);
  if (!Request(0x55)) return false;
  // A reply can arrive and still be a refusal: a first byte other than 0 means no. extra[0] stays
  // 0 then, and IsSvEnabled answers false for every satellite.
  if (!Holds(0, 1) || Data()[0] != 0) return Fail();
  extra[0] = 1;
  return true;
}

bool CCorvaneMessage::IsSvEnabled(int s) const {
  // The type is tested too, because the object may have been used for another request since the
  // states were read.
  if (extra[0] == 0 || Type() != 0x55) return false;
  if (s >= 1 && s <= 32) {
    if (!Holds(14, 4)) return false;
    uint32_t mask;
    // A set bit means disabled. Satellites 1 to 32 are bits 0 to 31 of one big-endian word, so
    // satellite 1 is the lowest bit of byte 17 and satellite 9 the lowest bit of byte 16.
    CopyBigEndian(&mask, Data() + 14, 4);
    return ((mask >> (s - 1)) & 1) == 0;
  }
  if (s >= 52 && s <= 75) {
    // Satellites 52 to 75 take three bytes from 59, counted from the top bit down, the opposite of
    // the word above. Satellite 52 is bit 7 of byte 59; satellite 61 is bit 6 of byte 60.
    const int byte = 59 + (s - 52) / 8;
    if (!Holds(byte, 1)) return false;
    return ((Data()[byte] >> (7 - (s - 52) % 8)) & 1) == 0;
  }
  return false;
}

namespace {

// Shared by EnableSv (action 5) and DisableSv (action 4), which use the same message type as the
// query of the states. When the receiver answers but refuses, `error` gets the caller's code, so
// the two refusals can be told apart; a failed exchange returns without setting it here.
bool SetSv(CCorvaneMessage& m, uint8_t action, int s, bool option, int32_t refused) {
  m.SetType(0x54);
  m.AppendByte(action);
  m.AppendByte(static_cast<uint8_t>(s));
  m.AppendByte(option ? 1 : 0);
  if (!m.Request(0x55)) return false;
  if (!m.Holds(0, 1) || m.Data()[0] != 0) {
    m.error = refused;
    return false;
  }
  return true;
}

}  // namespace

bool CCorvaneMessage::EnableSv(int s, bool option) { return SetSv(*this, 5, s, option, kMsgEnableRefused); }

bool CCorvaneMessage::DisableSv(int s, bool option) { return SetSv(*this, 4, s, option, kMsgDisableRefused); }

// One exchange per satellite, 32 in all and 24 more when `option` is set. The results are not
// looked at, so a refusal does not stop the rest, and the caller learns of none.
void CCorvaneMessage::EnableAllSv(bool option) {
  for (int s = 1; s <= 32; ++s) EnableSv(s, option);
  if (option) EnableGlonassSvs(option);
}

void CCorvaneMessage::EnableGlonassSvs(bool option) {
  for (int s = 52; s <= 75; ++s) EnableSv(s, option);
}

void CCorvaneMessage::DisableGlonassSvs(bool option) {
  for (int s = 52; s <= 75; ++s) DisableSv(s, option);
}

// ---- options pages -----------------------------------------------------------------------------

bool COptionsBaseMsg::RequestPage(uint8_t page) {
  // Cleared before the exchange, so a failed request cannot leave the previous page looking
  // current.
  valid = false;
  message.SetType(0x4A);
  // Page 0 is asked for by leaving the page byte out.
  if (page != 0) message.AppendByte(page);
  valid = message.Request(0x4B);
  return valid;
}

// Models 0 and 1 hold the size in two bytes at 29, the others in four bytes at 27. The result is 0
// when the reply is not an options reply or is too short, so 0 also means unknown.
uint32_t COptionsMsg::MemorySize(int model) const {
  if (!IsOptionsReply()) return 0;
  if (model == 0 || model == 1) {
    if (!message.Holds(29, 2)) return 0;
    uint16_t size;
    CopyBigEndian(&size, message.Data() + 29, 2);
    return size;
  }
  if (!message.Holds(27, 4)) return 0;
  uint32_t size;
  CopyBigEndian(&size, message.Data() + 27, 4);
  return size;
}

double COptionsMsg::MemoryUsedBytes(int model) const {
  // MemoryFree is a percentage and the size is in units of 1024 bytes. With 25 free and a size of
  // 2048 the result is 0.75 * 2048 * 1024 = 1572864.
  return (100.0 - MemoryFree()) / 100.0 * MemorySize(model) * 1024.0;
}

int CExtOptionsPage2Msg::RateClass() const {
  // Class 0 stands for none: it is returned when byte 2 is zero and also when byte 43 is outside 1
  // to 5.
  if (Byte(2) == 0) return 0;
  const int c = Byte(43);
  return (c >= 1 && c <= 5) ? c : 0;
}

// ---- single requests ---------------------------------------------------------------------------

bool CCorvaneMessage::RequestGpsUtcOffset() {
  SetType(0x14);
  return Request(0x15);
}

bool CCorvaneMessage::DecodeGpsUtcOffset(int* seconds) {
  if (!Holds(11, 2) || !DigitsValue(TextAt(11, 2), seconds)) return Fail();
  return true;
}

bool CCorvaneMessage::RequestPanelImage() {
  SetType(0x82);
  return Request(0x82);
}

bool CCorvaneMessage::DecodePanelImage(uint8_t image[160], uint8_t* status) {
  // The status byte follows the 160 image bytes and must be present even when the caller passes
  // null for it.
  if (!Holds(0, 161)) return Fail();
  std::memcpy(image, Data(), 160);
  if (status != nullptr) *status = Data()[160];
  return true;
}

void CCorvaneMessage::BuildRecordRead(uint8_t record) {
  SetType(0x65);
  AppendU16(1);
  AppendByte(record);
  AppendByte(0);
  AppendByte(0);
}

bool CCorvaneMessage::RequestRecord(uint8_t record) {
  BuildRecordRead(record);
  // The answer's type is 0x64, one below the request's 0x65, and is the same for every record, so
  // the decoder called next must fit the record asked for.
  return Request(0x64);
}

bool CCorvaneMessage::DecodeAutoBaseFlag(bool* on) {
  // Checks the record number at byte 7, so the answer for another record is refused.
  if (!Holds(0, 11) || Data()[7] != 0x26) return Fail();
  *on = Data()[10] != 0;
  return true;
}

bool CCorvaneMessage::DecodeRecord23(uint8_t bytes[4]) {
  // Tests only the length, not which record it is; the caller must have asked for the right one.
  if (!Holds(9, 4)) return Fail();
  std::memcpy(bytes, Data() + 9, 4);
  return true;
}

void CCorvaneMessage::BuildPrecisionThresholds(uint8_t selector, double horizontal, double vertical) {
  SetType(0x71);
  AppendByte(selector);
  AppendByte(5);
  AppendByte(3);
  // The thresholds travel as four-byte floats, so digits beyond float precision are lost.
  AppendFloat(static_cast<float>(horizontal));
  AppendFloat(static_cast<float>(vertical));
}

bool CCorvaneMessage::SendPrecisionThresholds(uint8_t selector, double horizontal, double vertical) {
  BuildPrecisionThresholds(selector, horizontal, vertical);
  return Request(0x71);
}

// ---- radio commands ----------------------------------------------------------------------------

void CCorvaneMessage::BuildRadio(uint8_t sub, const uint8_t* args, int count) {
  SetType(0x77);
  AppendByte(sub);
  if (args != nullptr) AppendBytes(args, count);
}

bool CCorvaneMessage::CheckRadioEcho(uint8_t sub) {
  // The radio repeats the sub-command in byte 1 of its answer, except that 0x30 is answered with
  // 0x50.
  const uint8_t echo = sub == 0x30 ? 0x50 : sub;
  if (!Holds(1, 1) || Data()[1] != echo) return Fail();
  return true;
}

// Sends one radio command and checks that the answer belongs to it. Sub-command 0x6F is answered
// with another type, 0x6E, and has no echo to check; its text goes to DecodePortSettings.
bool CCorvaneMessage::RequestRadio(uint8_t sub, const uint8_t* args, int count, uint32_t timeoutMs) {
  BuildRadio(sub, args, count);
  if (!Request(sub == 0x6F ? 0x6E : 0x77, timeoutMs)) return false;
  if (sub == 0x6F) return true;
  // This refusal is looked for before the echo, so that its reason code is logged instead of being
  // lost in an echo failure.
  if (sub == 0x28 && Holds(0, 1) && Data()[0] == 0xA1) {
    TraceLog(u"Radio Nack reason code: %x", static_cast<int>(ByteOr0(1)));
    return Fail();
  }
  // The base-mode list reads a reply without the echo too (DecodeRadioBaseModes).
  if (sub == 0x2E) return Holds(0, 1) || Fail();
  return CheckRadioEcho(sub);
}

bool CCorvaneMessage::SendRadioNoWait(uint8_t sub) {
  BuildRadio(sub);
  return SendNoWait();
}

namespace {

// Only a nine-byte reply has the usable flag, in byte 8; a reply of any other length counts as
// usable.
int Usable(const CCorvaneMessage& m) { return m.DataLength() == 9 ? (m.Data()[8] == 1 ? 1 : 0) : 1; }

}  // namespace

bool CCorvaneMessage::DecodeRadioChannel(int* current, uint32_t* frequency, int* count, int* usable) {
  if (!CheckRadioEcho(0x0D) || !Holds(0, 8)) return Fail();
  *current = Data()[2];
  ReadU32(3, frequency);
  *count = Data()[7];
  *usable = Usable(*this);
  return true;
}

bool CCorvaneMessage::DecodeRadioFrequency(uint32_t* frequency, int* usable) {
  if (!CheckRadioEcho(0x0F) || !ReadU32(3, frequency)) return Fail();
  *usable = Usable(*this);
  return true;
}

bool CCorvaneMessage::DecodeRadioValue(int* value) {
  uint8_t v;
  if (!ReadU8(2, &v)) return false;
  *value = v;
  return true;
}

bool CCorvaneMessage::DecodeRadioCanTransmit(bool* can) {
  uint8_t v;
  if (!CheckRadioEcho(0x2E) || !ReadU8(2, &v)) return false;
  *can = v != 1 && (v & 1) != 0;
  return true;
}

// Only ever sets entries to true and clears none, so the caller must pass an array it has already
// cleared.
bool CCorvaneMessage::DecodeRadioBaseModes(bool modes[7]) {
  if (!Holds(0, 4)) return Fail();
  const int raw = Data()[3];
  const int count = raw > 7 ? 7 : raw;
  if (count > 0 && !Holds(6, count)) return Fail();
  // A reply without the echo still turns on modes 0 to 2; the listed modes are then added to them.
  if (Data()[1] != 0x2E) modes[0] = modes[1] = modes[2] = true;
  for (int i = 0; i < count; ++i) {
    const int m = Data()[6 + i];
    // Skips mode numbers that have no place in the seven-entry array.
    if (m <= 6) modes[m] = true;
  }
  return true;
}

bool CCorvaneMessage::DecodeRadioMode(int* mode, int* value) {
  if (!Holds(0, 4)) return Fail();
  *mode = Data()[2];
  *value = Data()[3];
  return true;
}

bool CCorvaneMessage::DecodeRadioIdentification(CString* text) {
  if (!CheckRadioEcho(0x30)) return false;
  // Takes the first ";" field and drops everything up to its first comma: "a,b;c" gives "b".
  CFieldParser fields(DataText(), u";");
  CString first;
  if (!fields.NextField(&first)) return Fail();
  *text = AfterFirstComma(first);
  return true;
}

bool CCorvaneMessage::DecodeRadioVersion(CString* text) {
  if (!CheckRadioEcho(0x30)) return false;
  CFieldParser fields(DataText(), u";");
  CString field;
  // The version is in the third ";" field, as the second of that field's own parts. Too few fields
  // or parts is a failure that leaves `text` unchanged.
  for (int i = 0; i < 3; ++i)
    if (!fields.NextField(&field)) return Fail();
  CFieldParser parts(field);
  CString version;
  if (!parts.NextField(nullptr) || !parts.NextField(&version)) return Fail();
  *text = version;
  return true;
}

bool CCorvaneMessage::RequestRadioPortSettings() { return RequestRadio(0x6F); }

// Reads the second ";" field of a text reply. The settings are gathered in a local and copied only
// when each part is acceptable, so a failure leaves the caller's settings alone.
bool CCorvaneMessage::DecodePortSettings(CorvanePortSettings* settings, bool withPort) {
  CFieldParser fields(DataText(), u";");
  CString second;
  if (!fields.NextField(nullptr) || !fields.NextField(&second)) return Fail();
  CFieldParser parts(second);
  CorvanePortSettings s;
  int number, baud, baud2, dataBits, stopBits;
  CString parity;
  if (!parts.NextField(nullptr) || !parts.NextInt(&number) || !parts.NextInt(&baud) || !parts.NextInt(&baud2) ||
      !parts.NextInt(&dataBits) || !parts.NextInt(&stopBits) || !parts.NextField(&parity))
    return Fail();
  // CorvanePortSettings gets a single baud rate, so a port whose two rates differ is refused, and
  // so is any framing other than 8 data bits and 1 stop bit.
  if (baud != baud2 || dataBits != 8 || stopBits != 1) return Fail();
  if (parity == u"N") s.parity = 0;
  else if (parity == u"O") s.parity = 1;
  else if (parity == u"E") s.parity = 2;
  else return Fail();
  s.baudRate = baud;
  if (withPort) {
    CString flow;
    if (!parts.NextField(&flow)) return Fail();
    if (flow == u"T") s.flowControl = true;
    else if (flow == u"F" || flow == u"C" || flow == u"H") s.flowControl = false;
    else return Fail();
    // The reply counts ports from 0 and the settings from 1, so number 0 becomes port 1. Without
    // `withPort` neither the port nor the flow control is filled in.
    s.port = number + 1;
  }
  *settings = s;
  return true;
}

// ---- SBAS --------------------------------------------------------------------------------------

bool CCorvaneMessage::SwitchSbas(bool on) {
  SetType(0xA3);
  AppendByte(0);
  AppendByte(on ? 3 : 0);
  AppendByte(on ? 0x40 : 0);
  return Request(0xA3);
}

bool CCorvaneMessage::QuerySbas(int* state) {
  SetType(0xA3);
  AppendByte(2);
  uint8_t v;
  // The state is byte 1 of a reply that has the request's own type, 0xA3.
  if (!Request(0xA3) || !ReadU8(1, &v)) return false;
  *state = v;
  return true;
}

bool CCorvaneMessage::SelectSbasSatellite(uint8_t prn) {
  SetType(0xA3);
  AppendByte(4);
  AppendByte(prn);
  AppendByte(1);
  return Send();
}

// ---- satellite correction service ------------------------------------------------------------

bool CCorvaneMessage::ExchangeEcho(uint8_t type, uint8_t sub) {
  // For message families whose reply has the request's type and repeats the sub-command in byte 0.
  // The message must be built before the call. The first byte is what tells the answer to one
  // sub-command from the answer to another.
  if (!Request(type)) return false;
  if (!Holds(0, 1) || Data()[0] != sub) return Fail();
  return true;
}

bool CCorvaneMessage::RequestArveloParams(CorvaneArveloParams* params) {
  SetType(0xAD);
  AppendByte(0);
  // The ten bytes are tested before the first store, so `params` stays as it was on failure.
  if (!ExchangeEcho(0xAD, 0) || !Holds(0, 10)) return Fail();
  params->p = Data()[1];
  params->q = Data()[2];
  ReadU32(4, &params->value32);
  ReadU16(8, &params->value16);
  return true;
}

void CCorvaneMessage::BuildArveloSwitch(bool on, const CorvaneArveloParams& params) {
  SetType(0xAD);
  AppendByte(2);
  AppendByte(on ? 2 : 0);
  // Only 100 is passed on; any other value of q is sent as 110.
  AppendByte(params.q == 100 ? 100 : 110);
  AppendByte(0);
  AppendU32(params.value32);
  AppendU16(params.value16);
}

bool CCorvaneMessage::SwitchArvelo(bool on) {
  CorvaneArveloParams params;
  // The switch message has to carry the parameters along with on or off, so the current ones are
  // read first and sent back. If they cannot be read, these defaults are used and the switch is
  // still tried.
  if (!RequestArveloParams(&params)) params = CorvaneArveloParams{0, 110, 0, 0};
  BuildArveloSwitch(on, params);
  return ExchangeEcho(0xAD, 2);
}

bool CCorvaneMessage::RequestArveloState(int* state) {
  SetType(0xAD);
  AppendByte(4);
  if (!ExchangeEcho(0xAD, 4) || !Holds(0, 2)) return Fail();
  *state = Data()[1];
  return true;
}

// Reads more of the same reply that RequestArveloState fetches. That request is content with two
// bytes, while this needs five, so it can fail after the request has succeeded.
bool CCorvaneMessage::DecodeArveloEngineState(bool* running, int* value, int* v3, int* v4) {
  if (!Holds(0, 5) || Data()[0] != 4) return Fail();
  *running = Data()[1] != 0;
  *value = Data()[2];
  *v3 = Data()[3];
  *v4 = Data()[4];
  return true;
}

bool CCorvaneMessage::RequestArveloEngine(CorvaneArveloEngine* engine) {
  SetType(0xAD);
  AppendByte(6);
  // Byte 24 is the last one read, so 25 bytes cover every field below. `engine` is replaced as a
  // whole at the end and is untouched on failure.
  if (!ExchangeEcho(0xAD, 6) || !Holds(0, 25)) return Fail();
  const uint8_t* d = Data();
  CorvaneArveloEngine e;
  e.running = d[1] != 0;
  e.b2 = d[2];
  ReadU16(3, &e.w3);
  e.b5 = d[5];
  e.b6 = d[6];
  ReadU16(7, &e.w7);
  e.b9 = d[9];
  e.b10 = d[10];
  e.b11 = d[11];
  ReadFloat(12, &e.f12);
  ReadFloat(16, &e.f16);
  e.b20 = d[20];
  e.b21 = d[21];
  e.flag22 = d[22] != 0;
  e.flag23 = d[23] != 0;
  e.b24 = d[24];
  e.valid = true;
  *engine = e;
  return true;
}

void CCorvaneMessage::BuildArveloPosition(uint8_t sub, const CorvaneArveloPosition& position) {
  SetType(0xAD);
  AppendByte(sub);
  AppendDouble(position.x);
  AppendDouble(position.y);
  AppendDouble(position.z);
  // The order on the wire is v, u, w. RequestArveloLastPosition reads its three values in the same
  // order, so the two must be changed together.
  AppendU32(static_cast<uint32_t>(position.v));
  AppendU32(static_cast<uint32_t>(position.u));
  AppendU32(static_cast<uint32_t>(position.w));
}

bool CCorvaneMessage::SendArveloPosition(uint8_t sub, const CorvaneArveloPosition& position) {
  BuildArveloPosition(sub, position);
  return ExchangeEcho(0xAD, sub);
}

bool CCorvaneMessage::SendArveloSwitch(uint8_t sub, bool on) {
  SetType(0xAD);
  AppendByte(sub);
  AppendByte(on ? 1 : 0);
  return ExchangeEcho(0xAD, sub);
}

bool CCorvaneMessage::RequestArveloLastPosition(CorvaneArveloPosition* position) {
  SetType(0xAD);
  AppendByte(22);
  if (!ExchangeEcho(0xAD, 22) || !Holds(0, 2)) return Fail();
  CorvaneArveloPosition p;
  // A 23 in byte 1 means there is no position. That counts as success: the function returns true,
  // and the caller must look at `valid` before using the coordinates.
  if (Data()[1] != 23) {
    if (!Holds(0, 33)) return Fail();
    uint32_t u, v, w;
    float z;
    ReadDouble(1, &p.x);
    ReadDouble(9, &p.y);
    // The third real ends where the three values begin (data 21): four bytes.
    ReadFloat(17, &z);
    p.z = z;
    ReadU32(21, &v);
    ReadU32(25, &u);
    ReadU32(29, &w);
    p.u = static_cast<int32_t>(u);
    p.v = static_cast<int32_t>(v);
    p.w = static_cast<int32_t>(w);
    p.valid = true;
  }
  *position = p;
  return true;
}

bool CCorvaneMessage::RequestArveloFlags(bool* first, bool* second) {
  SetType(0xAD);
  AppendByte(26);
  if (!ExchangeEcho(0xAD, 26) || !Holds(0, 3)) return Fail();
  *first = Data()[1] != 0;
  *second = Data()[2] != 0;
  return true;
}

// ---- the receiver's Bluetooth ------------------------------------------------------------------

bool CCorvaneMessage::ExchangeBt(uint8_t answer, uint32_t timeoutMs) {
  // All Bluetooth messages, questions and answers, have type 0xA4. The first byte tells them
  // apart, and an answer's code is one above its question's: 0x08 is answered by 0x09, 0x0A by
  // 0x0B.
  if (!Request(0xA4, timeoutMs)) return false;
  if (!Holds(0, 1) || Data()[0] != answer) return Fail();
  return true;
}

bool CCorvaneMessage::BtScan(uint8_t port, uint8_t seconds, int* count) {
  SetType(0xA4);
  AppendByte(0x08);
  AppendByte(port);
  AppendByte(seconds);
  uint8_t n;
  // Waits two seconds for each second of scanning, because the answer comes with the result: a 10
  // second scan may take 20.
  if (!ExchangeBt(0x09, seconds * 2000u) || !ReadU8(1, &n)) return false;
  // 255 reports failure and is not a number of devices, so `count` is not written.
  if (n == 255) return false;
  *count = n;
  return true;
}

bool CCorvaneMessage::BtDevice(uint8_t index, CorvaneBtDevice* device) {
  SetType(0xA4);
  AppendByte(0x0A);
  AppendByte(index);
  if (!ExchangeBt(0x0B, 10000) || !Holds(2, 6)) return Fail();
  CorvaneBtDevice d;
  std::memcpy(d.address, Data() + 2, 6);
  // The name has no length of its own and runs to the end of the data. The test above ensures
  // eight bytes before it, so n cannot be negative; at 40 characters it is cut.
  int n = DataLength() - 8;
  if (n > 40) n = 40;
  d.name = TextAt(8, n);
  *device = d;
  return true;
}

bool CCorvaneMessage::BtConnect(uint8_t channel, const uint8_t address[6], int* port) {
  SetType(0xA4);
  AppendByte(0x0C);
  AppendByte(channel);
  AppendBytes(address, 6);
  uint8_t p;
  // Connecting may take up to two minutes, and the call waits that long. The answer is the
  // receiver port that now carries the device, or 255 when there is none.
  if (!ExchangeBt(0x0D, 120000) || !ReadU8(1, &p)) return false;
  if (p == 255) return false;
  *port = p;
  return true;
}

bool CCorvaneMessage::BtDisconnect(uint8_t port) {
  SetType(0xA4);
  AppendByte(0x0E);
  AppendByte(port);
  return Send();
}

bool CCorvaneMessage::BtPorts(uint8_t* ports, int capacity, int* count) {
  SetType(0xA4);
  AppendByte(0x14);
  if (!ExchangeBt(0x15, 5000) || !Holds(0, 3)) return Fail();
  const int low = Data()[1];
  const int high = Data()[2];
  int n = 0;
  int scanned = 0;
  // The port list starts at byte 3 and ends at a zero byte or at the end of the data.
  for (int i = 3; Holds(i, 1) && Data()[i] != 0; ++i) {
    ++scanned;
    const int b = Data()[i];
    // Bytes 1 and 2 of the reply give the range of port numbers that count; others in the list are
    // skipped.
    if (b < low || b > high) continue;
    if (n < capacity) ports[n++] = static_cast<uint8_t>(b);
    if (scanned > high - low + 1) break;
  }
  *count = n;
  return true;
}

bool CCorvaneMessage::BtPortCheck(uint8_t port, bool check) {
  SetType(0xA4);
  AppendByte(0x16);
  AppendByte(port);
  AppendByte(1);
  AppendByte(1);  // the flag byte: (flag = 0) with the flag clear
  if (!ExchangeBt(0x17, 3000)) return false;
  // Without `check` the matching answer code is enough; with it, byte 1 must also be 1.
  if (check && (!Holds(1, 1) || Data()[1] != 1)) return Fail();
  return true;
}

bool CCorvaneMessage::BtSendText(const CString& text) {
  SetType(0xA4);
  AppendByte(0x18);
  AppendByte(1);
  AppendText(text);
  // The text is ended by a zero byte, unlike the modem texts, which are preceded by their length.
  AppendByte(0);
  return Send();
}

bool CCorvaneMessage::BtPair(const uint8_t address[6], uint8_t* result) {
  SetType(0xA4);
  AppendByte(0x1E);
  AppendBytes(address, 6);
  // A zero in byte 1 is a failed pairing, even though the answer itself arrived; `result` is then
  // left alone.
  if (!ExchangeBt(0x1F, 30000) || !Holds(0, 3) || Data()[1] == 0) return Fail();
  *result = Data()[2];
  return true;
}

bool CCorvaneMessage::BtClearRegistration() {
  SetType(0xA4);
  AppendByte(0x2A);
  // Sub-command 0x2A does two things: 0 here clears the registration, and 1 in BtRegister adds
  // one.
  AppendByte(0);
  return Send();
}

bool CCorvaneMessage::BtRegister(uint8_t port, uint8_t channel, const uint8_t address[6]) {
  SetType(0xA4);
  AppendByte(0x2A);
  AppendByte(1);
  AppendByte(port);
  AppendByte(channel);
  AppendBytes(address, 6);
  return Send();
}

bool CCorvaneMessage::BtConnected(uint8_t port, CorvaneBtDevice* device) {
  SetType(0xA4);
  AppendByte(0x2E);
  AppendByte(port);
  if (!ExchangeBt(0x2F, 5000) || !Holds(0, 11)) return Fail();
  CorvaneBtDevice d;
  std::memcpy(d.address, Data() + 2, 6);
  d.extra = Data()[8];
  // Here the name does have a length, in byte 10. It is cut to 40 before the test, so a longer
  // name is shortened and not refused, as long as those 40 bytes are there.
  const int n = Data()[10] > 40 ? 40 : Data()[10];
  if (!Holds(11, n)) return Fail();
  d.name = TextAt(11, n);
  *device = d;
  return true;
}

// ---- the receiver's modem ----------------------------------------------------------------------

namespace {

void AppendCounted(CCorvaneMessage& m, const CString& text) {
  // The length goes in one byte, so at most 255 characters can be sent. Count and text are cut by
  // the same n; a text of 300 is sent as 255 followed by its first 255 characters.
  const int n = text.GetLength() > 255 ? 255 : text.GetLength();
  m.AppendByte(static_cast<uint8_t>(n));
  m.AppendText(text.Left(n));
}

}  // namespace

bool CCorvaneMessage::ModemSetText(uint8_t sub, const CString& text) {
  SetType(0xAB);
  AppendByte(sub);
  AppendByte(1);
  AppendCounted(*this, text);
  return Send();
}

bool CCorvaneMessage::ModemStartSession() {
  SetType(0xAB);
  AppendByte(0x10);
  AppendByte(1);
  AppendByte(3);
  return Send();
}

bool CCorvaneMessage::ModemStopSession() {
  SetType(0xAB);
  AppendByte(0x11);
  AppendByte(1);
  return Send();
}

bool CCorvaneMessage::ModemSessionState(int* state) {
  SetType(0xAB);
  AppendByte(0x12);
  AppendByte(1);
  uint8_t v;
  // ExchangeEcho has already matched byte 0, so the state is read from byte 2.
  if (!ExchangeEcho(0xAB, 0x12) || !ReadU8(2, &v)) return false;
  *state = v;
  return true;
}

bool CCorvaneMessage::ModemSetValue16(int value) {
  SetType(0xAB);
  AppendByte(0x16);
  AppendByte(1);
  // Values are brought into 0 to 2 before the cast to a byte: -4 is sent as 0 and 7 as 2. A bare
  // cast would turn -4 into 252.
  AppendByte(static_cast<uint8_t>(value < 2 ? (value < 0 ? 0 : value) : 2));
  return Send();
}

bool CCorvaneMessage::ModemSetCaster(const CString& host, uint16_t port, const CString& a, const CString& b,
                                     const CString& c) {
  SetType(0xAB);
  AppendByte(0x20);
  AppendByte(1);
  AppendCounted(*this, host);
  // The port goes as two plain bytes between the counted texts. The receiver can only find each
  // text by the length before it, so the order must not change.
  AppendU16(port);
  AppendCounted(*this, a);
  AppendCounted(*this, b);
  AppendCounted(*this, c);
  return Send();
}

bool CCorvaneMessage::ModemNtripClient(bool start) {
  SetType(0xAB);
  AppendByte(0x22);
  AppendByte(1);
  AppendByte(start ? 1 : 0);
  return Send();
}

bool CCorvaneMessage::ModemStreamName(uint16_t index, CString* name) {
  SetType(0xAB);
  AppendByte(0x23);
  AppendU16(index);
  if (!ExchangeEcho(0xAB, 0x23) || !Holds(0, 4)) return Fail();
  // Byte 3 holds the name's length and the name follows it. Names above 199 characters are cut,
  // and a reply shorter than its own length says is refused.
  const int n = Data()[3] > 199 ? 199 : Data()[3];
  if (!Holds(4, n)) return Fail();
  *name = TextAt(4, n);
  return true;
}

bool CCorvaneMessage::ModemStreamCount(int* count) {
  SetType(0xAB);
  AppendByte(0x24);
  uint16_t v;
  // The count takes two bytes right after the echo, matching the two-byte index that
  // ModemStreamName sends.
  if (!ExchangeEcho(0xAB, 0x24) || !ReadU16(1, &v)) return false;
  *count = v;
  return true;
}

bool CCorvaneMessage::ModemCasterPort(uint8_t entry, int* port) {
  SetType(0xAB);
  AppendByte(0x70);
  AppendByte(entry);
  uint16_t v;
  // The port is a two-byte value at 3, not directly after the echo at 0.
  if (!ExchangeEcho(0xAB, 0x70) || !ReadU16(3, &v)) return false;
  *port = v;
  return true;
}

bool CCorvaneMessage::ModemCasterKind(uint8_t entry, uint8_t kind) {
  SetType(0xAB);
  AppendByte(0x72);
  AppendByte(entry);
  AppendByte(kind);
  return Send();
}

bool CCorvaneMessage::ModemCasterEntry(uint8_t entry, const CString& text) {
  SetType(0xAB);
  AppendByte(0x74);
  AppendByte(entry);
  AppendCounted(*this, text);
  return Send();
}

bool CCorvaneMessage::ModemStatus(uint8_t status[5]) {
  SetType(0xC5);
  AppendByte(0);
  // The five status bytes follow the echo, which is not copied. The length is tested first, so a
  // short reply leaves `status` unchanged.
  if (!ExchangeEcho(0xC5, 0) || !Holds(1, 5)) return Fail();
  std::memcpy(status, Data() + 1, 5);
  return true;
}

bool CCorvaneMessage::ModemLinkThreshold(int* value) {
  SetType(0xC5);
  AppendByte(3);
  uint8_t v;
  // The threshold is in byte 2, while ModemSignal below finds its value in byte 1 of a reply of
  // the same type.
  if (!ExchangeEcho(0xC5, 3) || !ReadU8(2, &v)) return false;
  *value = v;
  return true;
}

bool CCorvaneMessage::ModemSignal(int* value) {
  SetType(0xC5);
  AppendByte(6);
  uint8_t v;
  if (!ExchangeEcho(0xC5, 6) || !ReadU8(1, &v)) return false;
  *value = v;
  return true;
}

// ---- pass-through ------------------------------------------------------------------------------

void CCorvaneMessage::BuildPassThrough(uint8_t from, uint8_t to, uint8_t action, const uint8_t* payload, int count) {
  SetType(0x85);
  AppendByte(from);
  AppendByte(to);
  AppendByte(action);
  AppendByte(0);
  // At most 200 payload bytes go into one message and the rest are dropped without notice, so a
  // caller with more must split it. A null payload sends the four header bytes alone.
  if (payload != nullptr) AppendBytes(payload, count > 200 ? 200 : count);
}
