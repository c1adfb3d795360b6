#pragma once
// The data fields of the receiver's replies and reports, as the driver's decoders read them:
// identity, position and status, status text, mode queries, satellite lists, GPS-UTC offset,
// configuration records, and the streamed report (records in pages).

#include <cstdint>
#include <string>
#include <vector>

#include "libs/roverlink/sim/PacketBytes.h"

namespace roverlink {

// The identity reply (0x07): the serial number's last eight characters at 0-7, model name at
// 8-15, firmware at 16-20, the serial number (at most ten characters) at 45-54.
Bytes EncodeIdentity(const std::string& model, const std::string& firmware, const std::string& serial);

// Position and status (0x31). `flags` bit 0: differential, bit 2 SBAS; `form` bit 7: earth-
// centred (else degrees), bit 6 with `mode`: the phase solution's kind. The satellites used go
// at 57, or at 89 with `listAt89`.
struct SimPositionFields {
  uint8_t flags = 0;
  uint8_t mode = 0;
  uint8_t form = 0;
  double a = 0, b = 0, c = 0;
  uint32_t ms = 0;
  uint16_t week = 0;
  float pdop = 0, hdop = 0, vdop = 0, scale = 0, age = 0;
  std::vector<uint8_t> used;
  bool listAt89 = false;
};
Bytes EncodePositionReply(const SimPositionFields& v);

// Status (0x09): the satellite count, status value and status real as text.
Bytes EncodeStatus(int satellites, int value, double real);

// Mode replies (0x33): sub-code 2 (the base mode) and 3 (the tests and satellite count).
inline Bytes EncodeMode2(uint8_t mode) { return {2, mode, 0, 0}; }
inline Bytes EncodeMode3(uint8_t d2, uint8_t d3, uint8_t d4, uint8_t count) { return {3, 0, d2, d3, d4, 0, count}; }

// The GPS-UTC offset (0x15) in seconds at 11-12.
Bytes EncodeGpsUtc(int seconds);

// Satellite lists (0x17). Binary records: number, azimuth low byte, elevation with the azimuth's
// 256 bit, snr x 4, then kind padding; text records: number, azimuth, elevation, snr x 10.
struct SimSatellite {
  int prn, azimuth, elevation;
  double snr;
};
Bytes EncodeSatellitesBinary(const std::vector<SimSatellite>& sats, uint8_t kindByte = 0x01, int kind = 1);
Bytes EncodeSatellitesText(const std::vector<SimSatellite>& sats, int kind = 1);

// A configuration record read (0x64): the file header, record number and its bytes at 9.
Bytes EncodeRecord(uint8_t record, const Bytes& bytes);

// A record of a streamed report: type, length, content.
Bytes EncodeReportRecord(uint8_t type, const Bytes& content);
// The pages (0x40 data fields) of one report: transmission number, page, last page, then the
// records, at most `pageBytes` of them a page.
std::vector<Bytes> EncodeReportPages(uint8_t transmission, const Bytes& records, std::size_t pageBytes = 240);

// Report records: position time (1), position in radians (2), dilution (9), precision (12),
// tracked satellites of every system (34) or of GPS (14).
struct SimReportSatellite {
  int prn;
  uint8_t system;  // 0 GPS, 2 GLONASS
  uint8_t flags;   // 0x0C tracked; 0x43 used; 0x83 used in the phase solution
  int elevation, azimuth;
  double snr;
};
Bytes EncodePositionTimeRecord(uint32_t ms, uint16_t week, uint8_t satellites, uint8_t firstFlags, uint8_t secondFlags);
Bytes EncodePositionRecord(double latitude, double longitude, double height);
Bytes EncodeDilutionRecord(float pdop, float hdop, float vdop);
// Sigmas (east, north, up), the error ellipse's semi-major axis and the unit variance.
Bytes EncodePrecisionRecord(float east, float north, float up, float semiMajor, float unitVariance);
Bytes EncodeSatellitesRecord(const std::vector<SimReportSatellite>& sats);
// The GPS receivers' older satellite record (14); the system byte is not sent.
Bytes EncodeGpsSatellitesRecord(const std::vector<SimReportSatellite>& sats);

}  // namespace roverlink
