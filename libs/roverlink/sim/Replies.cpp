/*
 * Turns values into the data fields of replies, without the framing that FramePacket adds. Fields
 * of fixed layout start as a buffer of spaces or zeros, so places not written keep their padding;
 * lists and report records grow by appending. The report record encoders pass their content to
 * EncodeReportRecord for type and length, and the joined records then go through
 * EncodeReportPages.
 */
#include "libs/roverlink/sim/Replies.h"

#include <cstdio>

namespace roverlink {

Bytes EncodeIdentity(const std::string& model, const std::string& firmware, const std::string& serial) {
  Bytes d(56, ' ');
  // The short serial number is the long one's last eight characters.
  const std::size_t skip = serial.size() > 8 ? serial.size() - 8 : 0;
  // With the serial 4501234567, skip is 2, so 0-7 get 01234567 while 45-54 get all ten characters.
  // Shorter texts keep the spaces after them.
  for (std::size_t i = 0; i < 8 && skip + i < serial.size(); ++i) d[i] = static_cast<uint8_t>(serial[skip + i]);
  for (std::size_t i = 0; i < 10 && i < serial.size(); ++i) d[45 + i] = static_cast<uint8_t>(serial[i]);
  for (std::size_t i = 0; i < 8 && i < model.size(); ++i) d[8 + i] = static_cast<uint8_t>(model[i]);
  for (std::size_t i = 0; i < 5 && i < firmware.size(); ++i) d[16 + i] = static_cast<uint8_t>(firmware[i]);
  return d;
}

Bytes EncodePositionReply(const SimPositionFields& v) {
  Bytes d(57, 0);
  d[0] = v.flags;
  d[1] = v.mode;
  d[3] = v.form;
  PutDouble(d, 5, v.a);
  PutDouble(d, 13, v.b);
  PutDouble(d, 21, v.c);
  PutU32(d, 29, v.ms);
  PutU16(d, 33, v.week);
  PutFloat(d, 35, v.pdop);
  PutFloat(d, 39, v.hdop);
  PutFloat(d, 43, v.vdop);
  PutFloat(d, 47, v.scale);
  PutFloat(d, 51, v.age);
  d[55] = static_cast<uint8_t>(v.used.size());
  d[56] = v.listAt89 ? 0x02 : 0;
  const std::size_t start = v.listAt89 ? 89 : 57;
  // Zeroes the gap 57-88 when the list starts at 89. A satellite takes two bytes, the second left
  // zero: three of them at 89 make a field of 95 bytes.
  d.resize(start + 2 * v.used.size(), 0);
  for (std::size_t i = 0; i < v.used.size(); ++i) d[start + 2 * i] = v.used[i];
  return d;
}

Bytes EncodeStatus(int satellites, int value, double real) {
  Bytes d(16, ' ');
  char text[16];
  std::snprintf(text, sizeof text, "%02d", satellites % 100);
  PutText(d, 2, text);
  std::snprintf(text, sizeof text, "%03d", value % 1000);
  PutText(d, 7, text);
  std::snprintf(text, sizeof text, "%4.2f", real);
  // Cut to four characters to stay in 10-13: 1.5 gives 1.50, and 12.5 gives 12.50, sent as 12.5.
  PutText(d, 10, std::string(text).substr(0, 4));
  return d;
}

Bytes EncodeGpsUtc(int seconds) {
  Bytes d(16, ' ');
  char text[8];
  std::snprintf(text, sizeof text, "%02d", seconds % 100);
  PutText(d, 11, text);
  return d;
}

Bytes EncodeSatellitesBinary(const std::vector<SimSatellite>& sats, uint8_t kindByte, int kind) {
  // Record length by kind, so `kind` must be 0 to 5. Four bytes are written below in any case and
  // the rest padded: kind 5 gets three bytes of 0xAA.
  static const int kLength[] = {0, 4, 5, 6, 6, 7};
  Bytes d;
  const std::string n = (sats.size() < 10 ? "0" : "") + std::to_string(sats.size() % 100);
  d.push_back(static_cast<uint8_t>(n[0]));
  d.push_back(static_cast<uint8_t>(n[1]));
  d.push_back(kindByte);
  for (const SimSatellite& s : sats) {
    d.push_back(static_cast<uint8_t>(s.prn));
    // This byte comes on top of kLength, so records numbered 52 to 76 are one byte longer.
    if (s.prn >= 52 && s.prn <= 76) d.push_back(0xEE);
    d.push_back(static_cast<uint8_t>(s.azimuth & 0xFF));
    // Azimuth 300 is 256 + 44: the low byte is 44, and elevation 45 goes out as 45 + 128 = 173.
    d.push_back(static_cast<uint8_t>((s.elevation & 0x7F) | (s.azimuth >= 256 ? 0x80 : 0)));
    // One byte holds the product, so snr must stay below 64: 45.5 gives 182.
    d.push_back(static_cast<uint8_t>(s.snr * 4));
    for (int i = 4; i < kLength[kind]; ++i) d.push_back(0xAA);
  }
  return d;
}

Bytes EncodeSatellitesText(const std::vector<SimSatellite>& sats, int kind) {
  char head[8];
  std::snprintf(head, sizeof head, "%02d%d", static_cast<int>(sats.size() % 100), kind);
  Bytes d(head, head + 3);
  for (const SimSatellite& s : sats) {
    char rec[16];
    // Ten characters: number 5, azimuth 120, elevation 45 and snr 45.5 give 0512045455.
    std::snprintf(rec, sizeof rec, "%02d%03d%02d%03d", s.prn % 100, s.azimuth % 1000, s.elevation % 100,
                  static_cast<int>(s.snr * 10) % 1000);
    d.insert(d.end(), rec, rec + 10);
    if (kind != 1) d.insert(d.end(), 5, ' ');
  }
  return d;
}

Bytes EncodeRecord(uint8_t record, const Bytes& bytes) {
  Bytes d = {0, 0, 0, 0, 0, 1, 0, record, static_cast<uint8_t>(bytes.size())};
  d.insert(d.end(), bytes.begin(), bytes.end());
  return d;
}

Bytes EncodeReportRecord(uint8_t type, const Bytes& content) {
  Bytes d = {type, static_cast<uint8_t>(content.size())};
  d.insert(d.end(), content.begin(), content.end());
  return d;
}

std::vector<Bytes> EncodeReportPages(uint8_t transmission, const Bytes& records, std::size_t pageBytes) {
  // Rounds up: 500 bytes at 240 a page make pages of 240, 240 and 20. Empty records still make one
  // page, which keeps pages - 1 from wrapping below zero. `pageBytes` must not be zero.
  const std::size_t pages = records.empty() ? 1 : (records.size() + pageBytes - 1) / pageBytes;
  std::vector<Bytes> out;
  for (std::size_t page = 0; page < pages; ++page) {
    Bytes d = {transmission, static_cast<uint8_t>(page), static_cast<uint8_t>(pages - 1)};
    const std::size_t from = page * pageBytes;
    const std::size_t to = from + pageBytes < records.size() ? from + pageBytes : records.size();
    // Cuts by bytes, not at record ends, so a record may continue on the next page. With the
    // default 240 and the three bytes before them, a page stays within FramePacket's 255.
    d.insert(d.end(), records.begin() + static_cast<long>(from), records.begin() + static_cast<long>(to));
    out.push_back(std::move(d));
  }
  return out;
}

Bytes EncodePositionTimeRecord(uint32_t ms, uint16_t week, uint8_t satellites, uint8_t firstFlags, uint8_t secondFlags) {
  Bytes c;
  // AppendBE writes as many bytes as the argument's type has, so the parameter types set the
  // layout.
  AppendBE(c, ms);
  AppendBE(c, week);
  c.insert(c.end(), {satellites, firstFlags, secondFlags});
  return EncodeReportRecord(1, c);
}

Bytes EncodePositionRecord(double latitude, double longitude, double height) {
  Bytes c;
  for (double v : {latitude, longitude, height}) AppendBE(c, v);
  return EncodeReportRecord(2, c);
}

Bytes EncodeDilutionRecord(float pdop, float hdop, float vdop) {
  Bytes c;
  for (float v : {pdop, hdop, vdop}) AppendBE(c, v);
  return EncodeReportRecord(9, c);
}

Bytes EncodePrecisionRecord(float east, float north, float up, float semiMajor, float unitVariance) {
  Bytes c;
  for (float v : {0.0f, east, north, 0.0f, up, semiMajor, semiMajor, 0.0f, unitVariance}) AppendBE(c, v);
  return EncodeReportRecord(12, c);
}

Bytes EncodeSatellitesRecord(const std::vector<SimReportSatellite>& sats) {
  Bytes c = {static_cast<uint8_t>(sats.size())};
  for (const SimReportSatellite& s : sats) {
    // GLONASS numbers go out counted from 1: 52 becomes 1.
    const int prn = s.system == 2 ? s.prn - 51 : s.prn;
    // Ten bytes a satellite after the count, so the record's length byte can hold the length of at
    // most 25 satellites.
    c.insert(c.end(), {static_cast<uint8_t>(prn), s.system, s.flags, 0, static_cast<uint8_t>(s.elevation)});
    AppendBE(c, static_cast<int16_t>(s.azimuth));
    const uint8_t snr = static_cast<uint8_t>(s.snr * 4);
    c.insert(c.end(), {snr, snr, 0});
  }
  return EncodeReportRecord(34, c);
}

Bytes EncodeGpsSatellitesRecord(const std::vector<SimReportSatellite>& sats) {
  Bytes c = {static_cast<uint8_t>(sats.size())};
  for (const SimReportSatellite& s : sats) {
    const uint8_t snr = static_cast<uint8_t>(s.snr * 4);
    c.insert(c.end(), {static_cast<uint8_t>(s.prn), s.flags, 0, static_cast<uint8_t>(s.elevation)});
    AppendBE(c, static_cast<uint16_t>(s.azimuth));
    c.insert(c.end(), {snr, snr});
  }
  return EncodeReportRecord(14, c);
}

}  // namespace roverlink
