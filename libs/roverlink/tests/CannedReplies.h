#pragma once
// Replies of a receiver to every request of the packet protocol, for the scripted simulator and
// for decoder tests. Each builder returns the reply's data field; the values they carry are
// named so that tests can compare what the decoders read.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "libs/roverlink/sim/Replies.h"
#include "libs/roverlink/tests/ReceiverSimulator.h"

namespace canned {

using roverlink::Bytes;
using roverlink::PutBE;
using roverlink::PutDouble;
using roverlink::PutFloat;
using roverlink::PutText;
using roverlink::PutU16;
using roverlink::PutU32;

// Position and status (0x31): degrees form, RTK fixed, three satellites 5, 12 and 60 used.
struct PositionValues : roverlink::SimPositionFields {
  PositionValues() {
    flags = 0x01;
    form = 0x40;
    a = 47.5;
    b = 8.25;
    c = 450.125;
    ms = 345600000;
    week = 2345;
    pdop = 1.8f;
    hdop = 0.9f;
    vdop = 1.5f;
    scale = 0.01f;
    age = 1.5f;
    used = {5, 12, 60};
  }
};
inline Bytes Position(const PositionValues& v = {}) { return roverlink::EncodePositionReply(v); }

// One streamed report page (0x40): position time `ms`, the position (radians, metres), dilution,
// precision and twelve satellites.
inline Bytes ReportPage(uint32_t ms, double latitude, double longitude, double height, uint8_t solutionFlags = 0x05) {
  Bytes d = {1, 0, 0};
  const auto add = [&d](const Bytes& r) { d.insert(d.end(), r.begin(), r.end()); };
  add(roverlink::EncodePositionTimeRecord(ms, 0x0834, 12, 0x01, solutionFlags));
  add(roverlink::EncodePositionRecord(latitude, longitude, height));
  add(roverlink::EncodeDilutionRecord(1.8f, 0.9f, 1.5f));
  Bytes precision;
  for (float v : {0.0f, 0.01f, 0.012f, 0.0f, 0.03f, 0.015f, 0.0f, 0.0f, 1.2f}) roverlink::AppendBE(precision, v);
  add(roverlink::EncodeReportRecord(12, precision));
  Bytes sats = {12};
  for (uint8_t i = 1; i <= 12; ++i) sats.insert(sats.end(), {i, 0xC7, 0, 45, 0, 90, 160, 150});
  add(roverlink::EncodeReportRecord(14, sats));
  return d;
}

// Status (0x09): 7 satellites, status value 123, real 1.50.
inline Bytes Status() { return roverlink::EncodeStatus(7, 123, 1.5); }

// Mode query replies (0x33).
inline Bytes Mode2(uint8_t mode = 3) { return roverlink::EncodeMode2(mode); }
inline Bytes Mode3(uint8_t d2 = 0x24, uint8_t d3 = 0x20, uint8_t d4 = 0x08, uint8_t count = 9) {
  return roverlink::EncodeMode3(d2, d3, d4, count);
}
// Base list: n entries (identifier 10 + i, second 20 + i, value 1000 + i), second count 4.
inline Bytes Mode8(int n = 2) {
  Bytes d = {8, 0, static_cast<uint8_t>(n), 4};
  for (int i = 0; i < n; ++i) d.push_back(static_cast<uint8_t>(10 + i));
  for (int i = 0; i < n; ++i) d.push_back(static_cast<uint8_t>(20 + i));
  for (int i = 0; i < n; ++i) PutU32(d, d.size(), 1000u + static_cast<uint32_t>(i));
  return d;
}

// Base station heard by a rover (0x35): code "BASE1", name "North gate", X Y Z on the equator
// at 0 degrees east, 2.0 m antenna, type byte 3 after n = 2.
inline Bytes BaseStation(const std::string& name = "North gate", double x = 6378237.0, double y = 0, double z = 0) {
  Bytes d(118, ' ');
  d[0] = 0x11;
  PutText(d, 1, " BASE1  ");
  PutText(d, 9, name + std::string(50 - name.size(), ' '));
  PutDouble(d, 76, x);
  PutDouble(d, 84, y);
  PutDouble(d, 92, z);
  PutFloat(d, 108, 2.0f);
  d[112] = 2;
  d[115 + 2] = 3;
  return d;
}

// Base record (0x44): "REF 7", 47 degrees N, 8 degrees E, 500 m.
inline Bytes BaseRecord() {
  Bytes d(85, ' ');
  PutText(d, 2, "REF 7   ");
  PutDouble(d, 61, 47.0);
  PutDouble(d, 69, 8.0);
  PutDouble(d, 77, 500.0);
  return d;
}

// Satellite lists (0x17).
using Sat = roverlink::SimSatellite;
inline Bytes SatellitesBinary(const std::vector<Sat>& sats, uint8_t kindByte = 0x01, int kind = 1) {
  return roverlink::EncodeSatellitesBinary(sats, kindByte, kind);
}
inline Bytes SatellitesText(const std::vector<Sat>& sats, int kind = 1) {
  return roverlink::EncodeSatellitesText(sats, kind);
}

// Enable states (0x55): satellites 3 and 53 disabled.
inline Bytes EnableStates() {
  Bytes d(62, 0);
  PutU32(d, 14, 1u << 2);
  d[59] = 0x40;
  return d;
}

// Option pages (0x4B).
inline Bytes Page0() {
  Bytes d(60, 0);
  d[6] = 2;      // library port
  d[7] = 3;      // ports
  d[8] = 2;      // correction class
  d[13] = 1;
  d[20] = 1;
  d[21] = 0x04;  // option 7
  d[42] = 0x01;  // logging, options 2 and 3 supported
  PutU32(d, 27, 65536);
  d[31] = 25;    // free %
  d[45] = 0x12;  // internal radio, option 0
  d[48] = 0x94;  // extended pages, option 1, SBAS
  return d;
}
inline Bytes Page1() {
  Bytes d(40, 0);
  d[1] = 2;
  d[8] = 0x70;
  d[9] = 0x28;
  d[11] = 0x04;
  d[14] = 0x01;
  d[15] = 0x41;
  d[28] = 0x30;
  return d;
}
inline Bytes Page2() {
  Bytes d(60, 0);
  d[2] = 1;
  d[43] = 4;
  d[56] = 1;
  return d;
}

inline Bytes GpsUtc() { return roverlink::EncodeGpsUtc(18); }
inline Bytes Panel() {
  Bytes d(161, 0);
  for (int i = 0; i < 160; ++i) d[i] = static_cast<uint8_t>(i);
  d[160] = 7;
  return d;
}
// Configuration record read (0x64): shaped for record 38 (data 7 0x26, flag at 10) and record 23
// (bytes 9 to 12).
inline Bytes Record(uint8_t staticFlag = 1) { return {0, 0, 0, 0, 0, 1, 0, 0x26, 4, 5, 1, 7, staticFlag}; }

// Radio replies (0x77), the echo in data 1.
inline Bytes RadioChannel(uint8_t current = 3, uint8_t count = 5) {
  Bytes d = {0, 0x0D, current};
  PutU32(d, 3, 4500000u + current);
  d.push_back(count);
  return d;
}
inline Bytes RadioFrequency(uint32_t f = 4500001u, bool withUsable = false, uint8_t usable = 1) {
  Bytes d = {0, 0x0F, 0};
  PutU32(d, 3, f);
  d.push_back(0);
  if (withUsable) d.push_back(usable);
  return d;
}
inline Bytes RadioValue(uint8_t sub, uint8_t value) { return {0, sub, value}; }
inline Bytes RadioModes(std::vector<uint8_t> modes, uint8_t echo = 0x2E, uint8_t transmit = 3) {
  Bytes d = {0, echo, transmit, static_cast<uint8_t>(modes.size()), 0, 0};
  d.insert(d.end(), modes.begin(), modes.end());
  return d;
}
inline Bytes RadioText(const std::string& text) {
  Bytes d = {0, 0x50};
  d.insert(d.end(), text.begin(), text.end());
  return d;
}
inline Bytes PortSettingsText(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Installs a reply for every request of the protocol.
inline void InstallAll(CReceiverSimulator& sim, const std::string& model = "KVN610  ",
                       const std::string& firmware = "00340") {
  sim.SetIdentity(model, firmware);
  sim.SetReply(0x30, 0x31, Position());
  sim.SetReply(0x08, 0x09, Status());
  sim.SetSubReply(0x32, 2, 0x33, Mode2());
  sim.SetSubReply(0x32, 3, 0x33, Mode3());
  sim.SetSubReply(0x32, 8, 0x33, Mode8());
  sim.SetReply(0x34, 0x35, BaseStation());
  sim.SetReply(0x43, 0x44, BaseRecord());
  sim.SetReply(0x16, 0x17, SatellitesText({{5, 45, 30, 42.5}, {12, 270, 60, 38.0}}));
  sim.SetSubReply(0x16, 1, 0x17, SatellitesBinary({{5, 45, 30, 42.5}, {60, 300, 10, 30.0}}));
  sim.SetReply(0x54, 0x55, EnableStates());
  sim.SetReply(0x4A, 0x4B, Page0());
  sim.SetSubReply(0x4A, 1, 0x4B, Page1());
  sim.SetSubReply(0x4A, 2, 0x4B, Page2());
  sim.SetReply(0x14, 0x15, GpsUtc());
  sim.SetReply(0x82, 0x82, Panel());
  sim.SetReply(0x65, 0x64, Record());
  sim.SetReply(0x71, 0x71, {0});
  sim.SetSubReply(0x77, 0x0D, 0x77, RadioChannel());
  sim.SetSubReply(0x77, 0x0F, 0x77, RadioFrequency());
  for (uint8_t sub : {0x0E, 0x24, 0x25, 0x27, 0x29, 0x34}) sim.SetSubReply(0x77, sub, 0x77, {0, sub});
  sim.SetSubReply(0x77, 0x26, 0x77, RadioValue(0x26, 5));
  sim.SetSubReply(0x77, 0x28, 0x77, {0, 0x28, 3, 1});
  sim.SetSubReply(0x77, 0x2E, 0x77, RadioModes({0, 1, 4}));
  sim.SetSubReply(0x77, 0x30, 0x77, RadioText("ID,WLQ 900 radio;2,x;V,3.21,b"));
  sim.SetSubReply(0x77, 0x35, 0x77, RadioValue(0x35, 9));
  sim.SetSubReply(0x77, 0x6F, 0x6E, PortSettingsText("S;R,1,38400,38400,8,1,N,T"));
  sim.SetSubReply(0xA3, 0, 0xA3, {0});
  sim.SetSubReply(0xA3, 2, 0xA3, {2, 3});
  sim.SetSubReply(0xAD, 0, 0xAD, {0, 1, 100, 0, 0, 0, 1, 2, 0, 3});
  for (uint8_t sub : {2, 10, 12, 14, 16}) sim.SetSubReply(0xAD, sub, 0xAD, {sub});
  sim.SetSubReply(0xAD, 4, 0xAD, {4, 2, 9, 1, 1});
  {
    Bytes e(25, 0);
    e[0] = 6;
    e[1] = 1;
    PutU16(e, 3, 300);
    PutFloat(e, 12, 0.5f);
    e[22] = 1;
    sim.SetSubReply(0xAD, 6, 0xAD, e);
    Bytes p(33, 0);
    p[0] = 22;
    PutDouble(p, 1, 1.0);
    PutDouble(p, 9, 2.0);
    PutFloat(p, 17, 3.0f);
    PutU32(p, 21, 20);  // v
    PutU32(p, 25, 10);  // u
    PutU32(p, 29, 30);  // w
    sim.SetSubReply(0xAD, 22, 0xAD, p);
  }
  sim.SetSubReply(0xAD, 26, 0xAD, {26, 1, 0});
  sim.SetSubReply(0xA4, 0x08, 0xA4, {0x09, 2});
  sim.SetSubReply(0xA4, 0x0A, 0xA4, {0x0B, 0, 1, 2, 3, 4, 5, 6, 'P', 'h', 'o', 'n', 'e'});
  sim.SetSubReply(0xA4, 0x0C, 0xA4, {0x0D, 5});
  sim.SetSubReply(0xA4, 0x14, 0xA4, {0x15, 5, 7, 5, 9, 6, 7, 0, 6});
  sim.SetSubReply(0xA4, 0x16, 0xA4, {0x17, 1});
  sim.SetSubReply(0xA4, 0x1E, 0xA4, {0x1F, 1, 4});
  sim.SetSubReply(0xA4, 0x2E, 0xA4, {0x2F, 0, 1, 2, 3, 4, 5, 6, 9, 0, 3, 'P', 'e', 'n'});
  sim.SetSubReply(0xAB, 0x12, 0xAB, {0x12, 0, 6});
  sim.SetSubReply(0xAB, 0x23, 0xAB, {0x23, 0, 0, 4, 'R', 'T', 'C', 'M'});
  sim.SetSubReply(0xAB, 0x24, 0xAB, {0x24, 0, 3});
  sim.SetSubReply(0xAB, 0x70, 0xAB, {0x70, 0, 0, 0x08, 0x32});
  sim.SetSubReply(0xC5, 0, 0xC5, {0, 1, 1, 1, 0, 6});
  sim.SetSubReply(0xC5, 3, 0xC5, {3, 0, 40});
  sim.SetSubReply(0xC5, 6, 0xC5, {6, 25});
}

}  // namespace canned
