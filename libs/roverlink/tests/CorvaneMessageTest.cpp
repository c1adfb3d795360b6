/*
 * Checks CCorvaneMessage on its own, with no receiver involved. Build tests fill a message and
 * pass it to Built, which finishes a copy and returns type, length and data for comparison. Decode
 * tests run the other way: Load writes a canned reply into packet, extra is set where the decoder
 * depends on the request or the model, and the decoded values are compared. Load leaves extra and
 * error alone, so a test that reuses one message carries them over from step to step. The last
 * test cuts good replies short and expects each decoder in its table to refuse them.
 */
#include "libs/roverlink/CorvaneMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "libs/roverlink/ByteOrder.h"
#include "libs/roverlink/RtkRecords.h"
#include "libs/roverlink/tests/CannedReplies.h"

namespace {

using canned::Bytes;
constexpr double kPi = 3.14159265358979323846;

// Puts a reply into `m` as the link would have copied it.
void Load(CCorvaneMessage& m, uint8_t type, const Bytes& data, uint8_t status = 0) {
  // A packet holds the status at 0, the type at 1, the data length at 2 and the data from 3 on.
  // The length is a single byte, so `data` must not exceed 255 bytes, or the stored length would
  // wrap.
  m.packet[0] = status;
  m.packet[1] = type;
  m.packet[2] = static_cast<uint8_t>(data.size());
  // Only the new data is overwritten. When a shorter reply follows a longer one in the same
  // message, the old tail stays in packet, so a decoder that ignored the length byte would read
  // stale values.
  if (!data.empty()) std::memcpy(m.packet + 3, data.data(), data.size());
}

// Finish runs on a copy, so the caller's message stays as it was. For two data bytes the result is
// packet[1] to packet[4]: the status byte before them and the checksum after them are left out.
Bytes Built(const CCorvaneMessage& m) {
  CCorvaneMessage copy = m;
  copy.Finish();
  return Bytes(copy.packet + 1, copy.packet + 3 + copy.DataLength());  // type, length, data
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The model sits in the first four bytes of extra, in the host's byte order. memcpy avoids relying
// on the alignment of extra. Other tests use extra[0] as a plain flag, so its meaning depends on
// the type of reply that is loaded.
void SetModel(CCorvaneMessage& m, int32_t code) { std::memcpy(m.extra, &code, 4); }

// ---- building ----------------------------------------------------------------------------------

TEST(CorvaneMessageBuild, TextFieldsCutPadAndClean) {
  CCorvaneMessage m(nullptr);
  m.SetType(0x52);
  m.AppendField(CString(u"ABCDEFGHIJ"), 4);
  m.AppendField(CString(u"xy"), 4);
  m.AppendNameField(CString(u"pt-1 a"));
  m.AppendNameField(CString(u"LONGNAME123"));
  // 24 is 4 + 4 + 8 + 8: AppendField fills exactly the width it is given, while AppendNameField
  // takes eight characters and also turns the hyphen and the blank into underscores. "LONGNAME123"
  // loses its last three characters.
  EXPECT_EQ(Built(m), Concat({{0x52, 24}, Text("ABCDxy  pt_1_a  LONGNAME")}));
  // Letters and digits pass, anything else becomes one underscore per character, including the é.
  // The 16 is only an upper limit: the ten characters come back without padding.
  EXPECT_EQ(CCorvaneMessage::CleanText(CString(u"a-b c.d_é9"), 16), CString(u"a_b_c_d__9"));
}

TEST(CorvaneMessageBuild, StationFieldIsFiftyBytes) {
  CCorvaneMessage m(nullptr);
  m.SetType(0x52);
  m.AppendStationField(CString(u"Site north-2"), CString(u"a much longer second text"));
  // The parts add up to the length byte: 2 + 20 + 1 + 16 + 4 + 7 = 50. The first text is padded to
  // 20 characters and the second is cut to 16, so the marks between them stay at fixed places
  // whatever the texts are.
  const Bytes expected = Concat({{0x52, 50},
                                 Text("@A"),
                                 Text("Site_north_2        "),
                                 Text("B"),
                                 Text("a_much_longer_se"),
                                 Text("DKC@"),
                                 Text("       ")});
  EXPECT_EQ(Built(m), expected);
}

TEST(CorvaneMessageBuild, ChecksumAndOverlongData) {
  CCorvaneMessage m(nullptr);
  m.SetType(0x4A);
  m.AppendByte(2);
  m.Finish();
  // With one data byte at packet[3] the checksum follows at packet[4]. It is the low byte of type
  // + length + data, here 0x4A + 1 + 2 = 0x4D; the status byte at packet[0] is not part of the
  // sum.
  EXPECT_EQ(m.packet[4], (0x4A + 1 + 2) & 0xFF);
  m.SetType(0x85);
  // Appending past the end must stop at 255 rather than wrap the one-byte length: 300 taken modulo
  // 256 would leave 44.
  m.AppendZeros(300);  // the data field holds 255 bytes
  m.Finish();
  EXPECT_EQ(m.DataLength(), 255);
}

// One row of the request table. `build` is a std::function because some rows capture prepared
// parameters, and `bytes` has the form that Built returns, so neither status nor checksum is
// written out.
struct Golden {
  const char* name;
  std::function<void(CCorvaneMessage&)> build;
  Bytes bytes;  // type, length, data
};

TEST(CorvaneMessageBuild, GoldenRequests) {
  const uint8_t addr[6] = {1, 2, 3, 4, 5, 6};
  CorvaneArveloPosition pos;
  pos.x = 1.0;
  pos.u = 1;
  pos.v = 2;
  pos.w = 3;
  CorvaneArveloParams params{0, 100, 0x01020304, 0x0506};
  // Numbers of several bytes are expected with the high byte first: 0x01020304 appears as 1, 2, 3,
  // 4, and the floats 0.5 and 2.0 as 3F 00 00 00 and 40 00 00 00. The seed row has 37 data bytes:
  // the code 10, three doubles and three 32-bit values. 1.0 is 3F F0 and six zeros, which with the
  // two zero doubles makes the run of 22. The integers then follow in the order v, u, w, so 2, 1,
  // 3.
  const std::vector<Golden> table = {
      {"position", [](CCorvaneMessage& m) { m.BuildPositionRequest(); }, {0x30, 2, 2, 0}},
      {"status", [](CCorvaneMessage& m) { m.BuildStatusRequest(); }, {0x08, 0}},
      {"mode 3", [](CCorvaneMessage& m) { m.BuildModeQuery(3); }, {0x32, 2, 3, 0}},
      {"base station", [](CCorvaneMessage& m) { m.BuildBaseStationRequest(); }, {0x34, 0}},
      {"base record", [](CCorvaneMessage& m) { m.BuildBaseRecordRequest(); }, {0x43, 2, 1, 29}},
      {"satellites text", [](CCorvaneMessage& m) { m.BuildSatelliteRequest(false); }, {0x16, 0}},
      {"satellites binary", [](CCorvaneMessage& m) { m.BuildSatelliteRequest(true); }, {0x16, 1, 1}},
      {"record 38", [](CCorvaneMessage& m) { m.BuildRecordRead(0x26); }, {0x65, 5, 0, 1, 0x26, 0, 0}},
      {"record 23", [](CCorvaneMessage& m) { m.BuildRecordRead(0x17); }, {0x65, 5, 0, 1, 0x17, 0, 0}},
      {"thresholds", [](CCorvaneMessage& m) { m.BuildPrecisionThresholds(9, 0.5, 2.0); },
       {0x71, 11, 9, 5, 3, 0x3F, 0, 0, 0, 0x40, 0, 0, 0}},
      {"radio channel", [](CCorvaneMessage& m) { m.BuildRadio(0x0D); }, {0x77, 1, 0x0D}},
      {"radio network", [](CCorvaneMessage& m) {
         const uint8_t a[] = {7, 1};
         m.BuildRadio(0x34, a, 2);
       },
       {0x77, 3, 0x34, 7, 1}},
      {"arvelo switch", [params](CCorvaneMessage& m) { m.BuildArveloSwitch(true, params); },
       {0xAD, 10, 2, 2, 100, 0, 1, 2, 3, 4, 5, 6}},
      {"arvelo switch off", [](CCorvaneMessage& m) { m.BuildArveloSwitch(false, CorvaneArveloParams{0, 110, 0, 0}); },
       {0xAD, 10, 2, 0, 110, 0, 0, 0, 0, 0, 0, 0}},
      {"arvelo seed v,u,w", [pos](CCorvaneMessage& m) { m.BuildArveloPosition(10, pos); },
       Concat({{0xAD, 37, 10, 0x3F, 0xF0}, Bytes(22, 0), {0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 3}})},
      {"pass-through data", [](CCorvaneMessage& m) {
         const uint8_t p[] = {9, 8};
         m.BuildPassThrough(1, 3, 4, p, 2);
       },
       {0x85, 6, 1, 3, 4, 0, 9, 8}},
      {"pass-through close", [](CCorvaneMessage& m) { m.BuildPassThrough(1, 3, 2); }, {0x85, 4, 1, 3, 2, 0}},
  };
  for (const Golden& g : table) {
    // A fresh message for each row keeps one request's data out of the next, and the name in the
    // failure text tells which row broke.
    CCorvaneMessage m(nullptr);
    g.build(m);
    EXPECT_EQ(Built(m), g.bytes) << g.name;
  }
  (void)addr;
}

// ---- identity ----------------------------------------------------------------------------------

TEST(CorvaneMessageDecode, SerialNumberByModel) {
  Bytes reply(56, ' ');
  canned::PutText(reply, 0, "SHORT001");
  canned::PutText(reply, 45, "4501234567");
  // Models 2, 10 and 26 take the ten characters at offset 45; 0, 1, 4 and the unknown -1 take the
  // text at offset 0. The reply holds both, so choosing the wrong place gives a wrong serial
  // number rather than an empty one.
  const struct {
    int32_t model;
    const char16_t* serial;
  } table[] = {{0, u"SHORT001"}, {1, u"SHORT001"}, {4, u"SHORT001"}, {-1, u"SHORT001"},
               {2, u"4501234567"}, {10, u"4501234567"}, {26, u"4501234567"}};
  for (const auto& row : table) {
    CCorvaneMessage m(nullptr);
    Load(m, 0x07, reply);
    SetModel(m, row.model);
    EXPECT_EQ(m.SerialNumber(), CString(row.serial)) << row.model;
  }
  CCorvaneMessage shortReply(nullptr);
  // The long serial number needs bytes 45 to 54. Fifty bytes cut it in the middle, and the result
  // must be empty, not the first five digits. The firmware text still fits in 50 bytes but no
  // longer in 18.
  Load(shortReply, 0x07, Bytes(reply.begin(), reply.begin() + 50));
  SetModel(shortReply, 10);
  EXPECT_TRUE(shortReply.SerialNumber().IsEmpty());
  EXPECT_TRUE(shortReply.FirmwareText().GetLength() == 5);
  Load(shortReply, 0x07, Bytes(reply.begin(), reply.begin() + 18));
  EXPECT_TRUE(shortReply.FirmwareText().IsEmpty());
}

// ---- position ----------------------------------------------------------------------------------

RTK_SATINFO SatList(std::initializer_list<int> prns) {
  // Zeroing the structure first matters: the position tests compare the used marks and counts that
  // DecodePosition writes into this list. The caller must stay within the 50 entries that the list
  // holds.
  RTK_SATINFO s = {};
  for (int prn : prns) s.entries[s.count++].prn = prn;
  return s;
}

TEST(CorvaneMessageDecode, PositionForms) {
  CCorvaneMessage m(nullptr);
  CorvanePositionReply r;
  Load(m, 0x31, canned::Position(), 0x08);
  // DecodePosition takes an earlier satellite list and marks in it the satellites that the fix
  // used. Satellites missing from the list are not added, so the used count can be lower than the
  // number the reply names.
  RTK_SATINFO sats = SatList({5, 7, 60});
  ASSERT_TRUE(m.DecodePosition(&r, &sats));
  EXPECT_DOUBLE_EQ(r.latitude, 47.5 * kPi / 180);
  EXPECT_DOUBLE_EQ(r.longitude, 8.25 * kPi / 180);
  EXPECT_DOUBLE_EQ(r.height, 450.125);
  EXPECT_EQ(r.gpsMilliseconds, 345600000u);
  EXPECT_EQ(r.gpsWeek, 2345);
  // Precision is three times the reply's scale times the dilution value: 3 * 0.01 * 0.9 = 0.027
  // across and 3 * 0.01 * 1.5 = 0.045 in height.
  EXPECT_NEAR(r.horizontalPrecision, 3 * 0.01 * 0.9, 1e-6);
  EXPECT_NEAR(r.verticalPrecision, 3 * 0.01 * 1.5, 1e-6);
  EXPECT_NEAR(r.correctionAge, 1.5, 1e-9);
  EXPECT_TRUE(r.roving);
  EXPECT_EQ(r.usedSatellites, 2);  // 5 and 60; 12 is not in the list
  EXPECT_EQ(sats.usedCount, 2);
  EXPECT_EQ(sats.usedRtkCount, 2);
  EXPECT_EQ(sats.entries[0].used, 1);
  EXPECT_EQ(sats.entries[1].used, 0);
  EXPECT_EQ(sats.entries[2].usedRtk, 1);

  canned::PositionValues ecef;
  ecef.form = 0x80;
  // 6378137 m is the equatorial radius of WGS 84, so the point (6378137, 0, 0) lies on the
  // ellipsoid at latitude 0, longitude 0 and height 0. That tests the conversion from
  // earth-centred coordinates without a table of reference values.
  ecef.a = 6378137.0;
  ecef.b = 0;
  ecef.c = 0;
  ecef.listAt89 = true;
  Load(m, 0x31, canned::Position(ecef));
  // The satellite list is optional: with a null pointer the position is still decoded.
  ASSERT_TRUE(m.DecodePosition(&r, nullptr));
  EXPECT_TRUE(r.earthCentred);
  EXPECT_NEAR(r.latitude, 0, 1e-12);
  EXPECT_NEAR(r.longitude, 0, 1e-12);
  EXPECT_NEAR(r.height, 0, 1e-6);

  ecef.flags = 0x81;  // both bits 7
  Load(m, 0x31, canned::Position(ecef));
  // The error is preset to another value so that the check below proves the decoder wrote
  // kMsgBadReply itself.
  m.error = kMsgNoReply;
  EXPECT_FALSE(m.DecodePosition(&r, nullptr));
  EXPECT_EQ(m.error, kMsgBadReply);
}

TEST(CorvaneMessageDecode, PrecisionIsClamped) {
  // Three times scale times hdop is held between 0 and 99: 3 * 10 * 4 = 120 becomes 99, and 3 * -1
  // * 2 = -6 becomes 0. The row with 33 lands exactly on the upper limit, and the last one passes
  // unchanged as 3.
  const struct {
    float scale, hdop;
    double expected;
  } table[] = {{10.0f, 4.0f, 99.0}, {-1.0f, 2.0f, 0.0}, {1.0f, 33.0f, 99.0}, {1.0f, 1.0f, 3.0}};
  for (const auto& row : table) {
    canned::PositionValues v;
    v.scale = row.scale;
    v.hdop = row.hdop;
    CCorvaneMessage m(nullptr);
    Load(m, 0x31, canned::Position(v));
    CorvanePositionReply r;
    ASSERT_TRUE(m.DecodePosition(&r, nullptr));
    EXPECT_DOUBLE_EQ(r.horizontalPrecision, row.expected) << row.scale << " " << row.hdop;
  }
}

TEST(CorvaneMessageDecode, SolutionTypes) {
  // Bit 0 of flags goes before bit 2: 0x04 alone gives 14, but 0x05 gives the same 5 as 0x01. With
  // bit 0 set, form 0x40 raises the type by one, 4 to 5 or 10 to 11, and mode 7 moves the pair
  // from 4 and 5 to 10 and 11.
  const struct {
    uint8_t flags, mode, form;
    int type;
  } table[] = {
      {0x00, 0, 0x00, 2},  {0x04, 0, 0x00, 14}, {0x01, 0, 0x00, 4},  {0x01, 0, 0x40, 5},
      {0x01, 0, 0x80 & 0, 4}, {0x01, 7, 0x00, 10}, {0x01, 7, 0x40, 11}, {0x05, 3, 0x40, 5},
  };
  for (const auto& row : table) {
    canned::PositionValues v;
    v.flags = row.flags;
    v.mode = row.mode;
    v.form = row.form;
    CCorvaneMessage m(nullptr);
    Load(m, 0x31, canned::Position(v));
    CorvanePositionReply r;
    ASSERT_TRUE(m.DecodePosition(&r, nullptr));
    EXPECT_EQ(r.solutionType, row.type) << int(row.flags) << " " << int(row.mode) << " " << int(row.form);
  }
}

// ---- satellites --------------------------------------------------------------------------------

TEST(CorvaneMessageDecode, SatelliteListBinaryAndText) {
  CCorvaneMessage m(nullptr);
  RTK_SATINFO list;
  // Kind 3 records are 6 bytes; satellite 60 carries one more after its number.
  Load(m, 0x17, canned::SatellitesBinary({{5, 0, 90, 40.0}, {60, 300, 10, 30.0}, {7, 180, 0, 12.5}}, 0x07, 3));
  // extra[0] tells the decoder which form to read, 1 for binary and 0 for text. Load does not set
  // it, so it has to be changed along with the reply.
  m.extra[0] = 1;
  ASSERT_TRUE(m.DecodeSatellites(&list));
  EXPECT_EQ(list.count, 3);
  EXPECT_EQ(list.entries[0].prn, 5);
  // Degrees clockwise from north become an angle of 90 minus the azimuth, with a full turn added
  // when that is negative: 300 gives 90 - 300 + 360 = 150 degrees. The elevation field receives 90
  // minus the elevation, so 90 degrees is stored as 0 and 10 degrees as 80.
  EXPECT_DOUBLE_EQ(list.entries[0].azimuth, kPi / 2);  // 0 degrees
  EXPECT_DOUBLE_EQ(list.entries[0].elevation, 0);      // 90 degrees
  EXPECT_DOUBLE_EQ(list.entries[0].snr, 40.0);
  EXPECT_EQ(list.entries[1].prn, 60);
  EXPECT_NEAR(list.entries[1].azimuth, 2 * kPi + kPi / 2 - 300 * kPi / 180, 1e-12);
  EXPECT_NEAR(list.entries[1].elevation, kPi / 2 - 10 * kPi / 180, 1e-12);
  EXPECT_EQ(list.entries[2].prn, 7);
  EXPECT_NEAR(list.entries[2].azimuth, 2 * kPi - kPi / 2, 1e-12);
  EXPECT_DOUBLE_EQ(list.entries[2].snr, 12.5);
  // This reply says nothing about use in a fix, so the entries start as unused; DecodePosition
  // sets the marks later.
  EXPECT_EQ(list.entries[2].used, 0);

  Load(m, 0x17, canned::SatellitesText({{12, 270, 45, 41.2}, {3, 90, 5, 7.0}}, 2));
  m.extra[0] = 0;
  ASSERT_TRUE(m.DecodeSatellites(&list));
  EXPECT_EQ(list.count, 2);
  EXPECT_EQ(list.entries[0].prn, 12);
  EXPECT_NEAR(list.entries[0].azimuth, kPi, 1e-12);
  EXPECT_NEAR(list.entries[0].snr, 41.2, 1e-9);
  EXPECT_NEAR(list.entries[1].azimuth, 0, 1e-12);
}

TEST(CorvaneMessageDecode, SatelliteKindsFromTheKindByte) {
  const struct {
    uint8_t byte;
    int kind;  // 0 fails
  } table[] = {{0x0F, 5}, {0x0B, 4}, {0x07, 3}, {0x03, 2}, {0x01, 1}, {0x00, 0}, {0x02, 0}};
  for (const auto& row : table) {
    CCorvaneMessage m(nullptr);
    // The rows that must fail have no record layout of their own, so they are built as kind 1 and
    // only the kind byte is wrong.
    Load(m, 0x17, canned::SatellitesBinary({{9, 10, 20, 1}, {11, 10, 20, 1}}, row.byte, row.kind ? row.kind : 1));
    m.extra[0] = 1;
    RTK_SATINFO list;
    EXPECT_EQ(m.DecodeSatellites(&list), row.kind != 0) << int(row.byte);
    if (row.kind != 0) {
      // The second satellite is the telling one: the first sits at the same start whatever the
      // record size, while a wrong size would make this one read as something other than 11.
      EXPECT_EQ(list.entries[1].prn, 11) << int(row.byte);
    }
  }
}

TEST(CorvaneMessageDecode, SatelliteListHoldsFifty) {
  std::vector<canned::Sat> sats;
  // Sixty satellites are sent with numbers running 1 to 32 and over again. The decoder keeps the
  // first 50 and still reports success, so the last one kept, index 49, has number 1 + 17 = 18.
  for (int i = 0; i < 60; ++i) sats.push_back({1 + i % 32, i, 10, 1});
  CCorvaneMessage m(nullptr);
  Load(m, 0x17, canned::SatellitesBinary(sats));
  m.extra[0] = 1;
  RTK_SATINFO list;
  ASSERT_TRUE(m.DecodeSatellites(&list));
  EXPECT_EQ(list.count, 50);
  EXPECT_EQ(list.entries[49].prn, 1 + 49 % 32);
}

// ---- enable states, options, single replies ----------------------------------------------------

TEST(CorvaneMessageDecode, EnableStates) {
  CCorvaneMessage m(nullptr);
  Load(m, 0x55, canned::EnableStates());
  EXPECT_FALSE(m.IsSvEnabled(1));  // no valid request yet
  // The flag makes the loaded reply count; until it is set, satellites are reported as disabled
  // whatever the data says. It survives the second Load below.
  m.extra[0] = 1;
  EXPECT_TRUE(m.IsSvEnabled(1));
  EXPECT_FALSE(m.IsSvEnabled(3));
  EXPECT_TRUE(m.IsSvEnabled(32));
  EXPECT_FALSE(m.IsSvEnabled(53));
  EXPECT_TRUE(m.IsSvEnabled(52));
  EXPECT_TRUE(m.IsSvEnabled(75));
  EXPECT_FALSE(m.IsSvEnabled(40));
  Load(m, 0x55, Bytes(60, 0));  // ends before the GLONASS bitmap's last byte
  EXPECT_FALSE(m.IsSvEnabled(75));
  // Number 52 reads as enabled from zero bytes, so a zero there means enabled. The false for 75
  // therefore comes from the missing byte, not from its value.
  EXPECT_TRUE(m.IsSvEnabled(52));
}

TEST(CorvaneMessageDecode, MemoryByModel) {
  COptionsMsg page(nullptr);
  Bytes d = canned::Page0();
  // The four bytes at 27 to 30 are 00 01 20 00. Read as 32 bits they give 0x12000; the 16-bit
  // field at 29 sees only 20 00.
  canned::PutU32(d, 27, 0x00012000);  // 16-bit field at 29-30 reads 0x2000
  d[31] = 25;
  Load(page.message, 0x4B, d);
  // Only models 0 and 1 use the 16-bit field. Model 4 uses the wide one here although its serial
  // number is read the way those of 0 and 1 are, so the two groupings must not be merged.
  const struct {
    int model;
    uint32_t size;
  } table[] = {{0, 0x2000}, {1, 0x2000}, {2, 0x12000}, {4, 0x12000}, {26, 0x12000}};
  for (const auto& row : table) {
    EXPECT_EQ(page.MemorySize(row.model), row.size) << row.model;
    // Byte 31 is the free share in percent, so 25 leaves 0.75 in use. The size counts units of
    // 1024 bytes: 0x2000 gives 0.75 * 8192 * 1024 = 6291456.
    EXPECT_DOUBLE_EQ(page.MemoryUsedBytes(row.model), 0.75 * row.size * 1024) << row.model;
  }
  Load(page.message, 0x4C, d);  // not an options reply
  EXPECT_EQ(page.MemorySize(2), 0u);
  // Thirty bytes end at index 29 and drop byte 30, the last byte of both the narrow and the wide
  // field, so both groups of models must get 0.
  Load(page.message, 0x4B, Bytes(d.begin(), d.begin() + 30));
  EXPECT_EQ(page.MemorySize(2), 0u);
  EXPECT_EQ(page.MemorySize(0), 0u);
}

TEST(CorvaneMessageDecode, ExtendedPages) {
  CExtOptionsPage1Msg p1(nullptr);
  Load(p1.message, 0x4B, canned::Page1());
  EXPECT_TRUE(p1.OptionBit4());
  EXPECT_TRUE(p1.OptionBit5());
  CExtOptionsPage2Msg p2(nullptr);
  // Byte 43 carries the class only while byte 2 is set, and values such as 6 or 0 yield class 0
  // instead of being passed on.
  const struct {
    uint8_t d2, d43;
    int cls;
  } table[] = {{1, 4, 4}, {1, 5, 5}, {1, 6, 0}, {1, 0, 0}, {0, 3, 0}};
  for (const auto& row : table) {
    Bytes d = canned::Page2();
    d[2] = row.d2;
    d[43] = row.d43;
    Load(p2.message, 0x4B, d);
    EXPECT_EQ(p2.RateClass(), row.cls);
  }
  // The 3 from the last row still lies in packet where byte 43 would be, and byte 2 is now 1, so
  // only the length check keeps it from being used.
  Load(p2.message, 0x4B, Bytes(40, 1));  // ends before byte 43
  EXPECT_EQ(p2.RateClass(), 0);
}

TEST(CorvaneMessageDecode, ModeQueries) {
  CCorvaneMessage m(nullptr);
  for (uint8_t mode = 0; mode < 8; ++mode) {
    bool active;
    Load(m, 0x33, canned::Mode2(mode));
    ASSERT_TRUE(m.DecodeBaseModeActive(&active));
    EXPECT_EQ(active, mode == 2 || mode == 3 || mode == 5 || mode == 6) << int(mode);
  }
  CorvaneModeTests t;
  Load(m, 0x33, canned::Mode3());
  ASSERT_TRUE(m.DecodeModeTests(&t));
  EXPECT_TRUE(t.testA);
  EXPECT_TRUE(t.baseInfo);
  EXPECT_TRUE(t.testC);
  EXPECT_EQ(t.satelliteCount, 9);
  // The decoder returns true because the reply is well formed; the three results being false is a
  // separate matter.
  Load(m, 0x33, canned::Mode3(0x20, 0, 0));
  ASSERT_TRUE(m.DecodeModeTests(&t));
  EXPECT_FALSE(t.testA || t.baseInfo || t.testC);
  bool active;
  Load(m, 0x33, canned::Mode3());
  EXPECT_FALSE(m.DecodeBaseModeActive(&active));  // wrong sub-code echo

  RTK_BASELIST list;
  Load(m, 0x33, canned::Mode8(3));
  ASSERT_TRUE(m.DecodeBaseList(&list));
  // The two counts are separate fields of the reply. For the entries, the canned values run with
  // the index, 12, 22 and 1002 at index 2, so an entry read from a shifted place would show at
  // once.
  EXPECT_EQ(list.count, 3);
  EXPECT_EQ(list.count2, 4);
  EXPECT_EQ(list.entries[2].identifier, 12);
  EXPECT_EQ(list.entries[2].second, 22);
  EXPECT_EQ(list.entries[2].value, 1002);
  Load(m, 0x33, canned::Mode8(12));
  ASSERT_TRUE(m.DecodeBaseList(&list));
  EXPECT_EQ(list.count, 12);
  EXPECT_EQ(list.entries[9].value, 1009);
}

TEST(CorvaneMessageDecode, BaseReplies) {
  CCorvaneMessage m(nullptr);
  CorvaneBaseReply b;
  Load(m, 0x35, canned::BaseStation());
  ASSERT_TRUE(m.DecodeBaseStation(&b));
  EXPECT_EQ(b.flags, 0x11);
  EXPECT_EQ(b.code, CString(u"BASE1"));
  EXPECT_EQ(b.name, CString(u"North gate"));
  EXPECT_NEAR(b.height, 100.0, 1e-6);
  EXPECT_DOUBLE_EQ(b.antennaHeight, 2.0);
  EXPECT_TRUE(b.hasType);
  EXPECT_EQ(b.type, 3);

  // When the name field is in the form that AppendStationField writes, the leading mark, the
  // padding and what follows are removed and only the first text remains.
  Bytes station = canned::BaseStation("@ADam_crest          B");
  Load(m, 0x35, station);
  ASSERT_TRUE(m.DecodeBaseStation(&b));
  EXPECT_EQ(b.name, CString(u"Dam_crest"));

  Bytes noType = canned::BaseStation();
  // Byte 112 decides how far on the type byte is looked for. A place beyond the end of the reply
  // only clears hasType, and the rest still decodes.
  noType[112] = 40;  // the type byte would lie at 155
  Load(m, 0x35, noType);
  ASSERT_TRUE(m.DecodeBaseStation(&b));
  EXPECT_FALSE(b.hasType);

  CorvaneBaseRecord r;
  Load(m, 0x44, canned::BaseRecord());
  ASSERT_TRUE(m.DecodeBaseRecord(&r));
  EXPECT_EQ(r.name, CString(u"REF 7"));
  EXPECT_DOUBLE_EQ(r.latitude, 47.0 * kPi / 180);
  EXPECT_DOUBLE_EQ(r.height, 500.0);
}

TEST(CorvaneMessageDecode, StatusAndSingleReplies) {
  CCorvaneMessage m(nullptr);
  RTK_RECEIVERSTATUS st = {};
  Load(m, 0x09, canned::Status(), 0x08);
  ASSERT_TRUE(m.DecodeStatus(&st));
  EXPECT_TRUE(m.IsRoving());
  EXPECT_EQ(st.satelliteCount, 7);
  EXPECT_EQ(st.statusValue, 123);
  EXPECT_DOUBLE_EQ(st.statusReal, 1.5);
  int offset;
  Load(m, 0x15, canned::GpsUtc());
  ASSERT_TRUE(m.DecodeGpsUtcOffset(&offset));
  EXPECT_EQ(offset, 18);
  uint8_t image[160], status;
  Load(m, 0x82, canned::Panel());
  ASSERT_TRUE(m.DecodePanelImage(image, &status));
  EXPECT_EQ(image[159], 159);
  EXPECT_EQ(status, 7);
  bool on;
  uint8_t rec[4];
  Load(m, 0x64, canned::Record(0));
  ASSERT_TRUE(m.DecodeAutoBaseFlag(&on));
  EXPECT_TRUE(on);
  // Both decoders read the same loaded reply. Decoding does not use it up, so further decoders can
  // be run on one message.
  ASSERT_TRUE(m.DecodeRecord23(rec));
  EXPECT_EQ(Bytes(rec, rec + 4), (Bytes{5, 1, 7, 0}));
  Bytes notRecord38 = canned::Record();
  // Byte 7 names the record. With 0x17, which is 23, in place of 0x26, which is 38, the flag must
  // not be taken from it.
  notRecord38[7] = 0x17;
  Load(m, 0x64, notRecord38);
  EXPECT_FALSE(m.DecodeAutoBaseFlag(&on));
}

TEST(CorvaneMessageDecode, RadioReplies) {
  CCorvaneMessage m(nullptr);
  int current, count, usable, value, mode;
  uint32_t freq;
  Load(m, 0x77, canned::RadioChannel(3, 5));
  ASSERT_TRUE(m.DecodeRadioChannel(&current, &freq, &count, &usable));
  EXPECT_EQ(current, 3);
  EXPECT_EQ(freq, 4500003u);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(usable, 1);
  Load(m, 0x77, canned::RadioFrequency(77, true, 0));
  ASSERT_TRUE(m.DecodeRadioFrequency(&freq, &usable));
  EXPECT_EQ(freq, 77u);
  EXPECT_EQ(usable, 0);
  Load(m, 0x77, canned::RadioFrequency(77, true, 1));
  ASSERT_TRUE(m.DecodeRadioFrequency(&freq, &usable));
  EXPECT_EQ(usable, 1);
  // Radio replies repeat the request's code in the second data byte, here 0x28, which lies at
  // packet[4]. The values follow from the third byte on.
  Load(m, 0x77, {0, 0x28, 3, 9});
  ASSERT_TRUE(m.DecodeRadioMode(&mode, &value));
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(value, 9);
  Load(m, 0x77, canned::RadioChannel());
  m.packet[4] = 0x0F;  // wrong echo
  m.error = kMsgNoReply;
  EXPECT_FALSE(m.DecodeRadioChannel(&current, &freq, &count, &usable));
  EXPECT_EQ(m.error, kMsgBadReply);
}

TEST(CorvaneMessageDecode, CanTransmitByModeByte) {
  for (uint8_t v = 1; v <= 7; ++v) {
    CCorvaneMessage m(nullptr);
    Load(m, 0x77, canned::RadioModes({}, 0x2E, v));
    bool can;
    ASSERT_TRUE(m.DecodeRadioCanTransmit(&can));
    EXPECT_EQ(can, v == 3 || v == 5 || v == 7) << int(v);
  }
}

TEST(CorvaneMessageDecode, BaseModeList) {
  // The listed modes become flags indexed by mode. The 9 has no place among seven flags and must
  // be dropped rather than written past the array, and repeated sixes do no harm. When the echo is
  // not 0x2E, modes 0, 1 and 2 are switched on besides the listed ones.
  const struct {
    Bytes modes;
    uint8_t echo;
    std::vector<bool> flags;
  } table[] = {
      {{4, 5}, 0x2E, {false, false, false, false, true, true, false}},
      {{4, 9}, 0x00, {true, true, true, false, true, false, false}},
      {{0, 1, 2, 3, 4, 5, 6, 6, 6}, 0x2E, {true, true, true, true, true, true, true}},
  };
  for (const auto& row : table) {
    CCorvaneMessage m(nullptr);
    Load(m, 0x77, canned::RadioModes(row.modes, row.echo));
    bool flags[7] = {};
    ASSERT_TRUE(m.DecodeRadioBaseModes(flags));
    EXPECT_EQ(std::vector<bool>(flags, flags + 7), row.flags);
  }
}

TEST(CorvaneMessageDecode, RadioTextsAndPortSettings) {
  CCorvaneMessage m(nullptr);
  CString text;
  // Semicolons separate the sections and commas the fields. The identification is the field after
  // ID, the version the field after V, and a text without a V section has no version.
  Load(m, 0x77, canned::RadioText("ID,WLQ 900 radio;2,x;V,3.21,b"));
  ASSERT_TRUE(m.DecodeRadioIdentification(&text));
  EXPECT_EQ(text, CString(u"WLQ 900 radio"));
  ASSERT_TRUE(m.DecodeRadioVersion(&text));
  EXPECT_EQ(text, CString(u"3.21"));
  Load(m, 0x77, canned::RadioText("ID only"));
  EXPECT_FALSE(m.DecodeRadioVersion(&text));

  // The port is counted from 0 in the text and from 1 in the result, so R,1 gives port 2. The two
  // speeds must agree, and just 8 data bits with 1 stop bit are accepted. N, O and E give parity
  // 0, 1 and 2, and T or F sets flow control. Without withPort the last field may be missing and
  // port stays 0.
  const struct {
    const char* text;
    bool withPort, ok;
    int port, baud, parity;
    bool flow;
  } table[] = {
      {"S;R,1,38400,38400,8,1,N,T", true, true, 2, 38400, 0, true},
      {"S;R,0,9600,9600,8,1,E,F", true, true, 1, 9600, 2, false},
      {"S;R,0,9600,9600,8,1,O", false, true, 0, 9600, 1, false},
      {"S;R,0,9600,4800,8,1,N,T", true, false, 0, 0, 0, false},
      {"S;R,0,9600,9600,7,1,N,T", true, false, 0, 0, 0, false},
      {"S;R,0,9600,9600,8,2,N,T", true, false, 0, 0, 0, false},
      {"S;R,0,9600,9600,8,1,X,T", true, false, 0, 0, 0, false},
      {"S;R,0,9600,9600,8,1,N,Q", true, false, 0, 0, 0, false},
      {"S;R,0,9600,9600,8,1,N", true, false, 0, 0, 0, false},
      {"S", false, false, 0, 0, 0, false},
  };
  for (const auto& row : table) {
    Load(m, 0x6E, canned::PortSettingsText(row.text));
    CorvanePortSettings s;
    ASSERT_EQ(m.DecodePortSettings(&s, row.withPort), row.ok) << row.text;
    if (!row.ok) continue;
    EXPECT_EQ(s.port, row.port) << row.text;
    EXPECT_EQ(s.baudRate, row.baud) << row.text;
    EXPECT_EQ(s.parity, row.parity) << row.text;
    EXPECT_EQ(s.flowControl, row.flow) << row.text;
  }
}

// Every decoder fails cleanly, with error 7, on each shortening of a good reply.
TEST(CorvaneMessageDecode, TruncatedRepliesFail) {
  // keepsSuccessFrom marks where the needed part of a reply ends: with 14 for status, lengths 0 to
  // 13 must fail and longer cuts are not tried. 0 means that the whole reply is needed.
  struct Case {
    const char* name;
    uint8_t type;
    Bytes reply;
    uint8_t extra0;
    std::function<bool(CCorvaneMessage&)> decode;
    size_t keepsSuccessFrom;  // lengths at or above this may still decode
  };
  RTK_SATINFO sats;
  RTK_RECEIVERSTATUS st;
  RTK_BASELIST list;
  CorvanePositionReply pos;
  CorvaneBaseReply base;
  CorvaneBaseRecord rec;
  CorvaneModeTests tests;
  CorvanePortSettings ps;
  const Bytes baseReply = canned::BaseStation();
  const std::vector<Case> cases = {
      {"position", 0x31, canned::Position(), 0, [&](CCorvaneMessage& m) { return m.DecodePosition(&pos, &sats); }, 0},
      {"status", 0x09, canned::Status(), 0, [&](CCorvaneMessage& m) { return m.DecodeStatus(&st); }, 14},
      {"mode 2", 0x33, canned::Mode2(), 0, [&](CCorvaneMessage& m) { bool a; return m.DecodeBaseModeActive(&a); }, 2},
      {"mode 3", 0x33, canned::Mode3(), 0, [&](CCorvaneMessage& m) { return m.DecodeModeTests(&tests); }, 0},
      {"mode 8", 0x33, canned::Mode8(3), 0, [&](CCorvaneMessage& m) { return m.DecodeBaseList(&list); }, 0},
      {"base station", 0x35, baseReply, 0, [&](CCorvaneMessage& m) { return m.DecodeBaseStation(&base); }, 113},
      {"base record", 0x44, canned::BaseRecord(), 0, [&](CCorvaneMessage& m) { return m.DecodeBaseRecord(&rec); }, 0},
      {"satellites binary", 0x17, canned::SatellitesBinary({{5, 1, 2, 3}, {60, 1, 2, 3}}), 1,
       [&](CCorvaneMessage& m) { return m.DecodeSatellites(&sats); }, 0},
      {"satellites text", 0x17, canned::SatellitesText({{5, 1, 2, 3}, {6, 1, 2, 3}}), 0,
       [&](CCorvaneMessage& m) { return m.DecodeSatellites(&sats); }, 0},
      {"gps-utc", 0x15, canned::GpsUtc(), 0, [&](CCorvaneMessage& m) { int s; return m.DecodeGpsUtcOffset(&s); }, 13},
      {"panel", 0x82, canned::Panel(), 0,
       [&](CCorvaneMessage& m) { uint8_t img[160]; return m.DecodePanelImage(img, nullptr); }, 0},
      {"record 38", 0x64, canned::Record(), 0, [&](CCorvaneMessage& m) { bool on; return m.DecodeAutoBaseFlag(&on); }, 11},
      {"record 23", 0x64, canned::Record(), 0, [&](CCorvaneMessage& m) { uint8_t b[4]; return m.DecodeRecord23(b); }, 0},
      {"radio 0x0D", 0x77, canned::RadioChannel(), 0,
       [&](CCorvaneMessage& m) { int a, b, c; uint32_t f; return m.DecodeRadioChannel(&a, &f, &b, &c); }, 0},
      {"radio 0x0F", 0x77, canned::RadioFrequency(), 0,
       [&](CCorvaneMessage& m) { int u; uint32_t f; return m.DecodeRadioFrequency(&f, &u); }, 7},
      {"radio value", 0x77, canned::RadioValue(0x26, 4), 0, [&](CCorvaneMessage& m) { int v; return m.DecodeRadioValue(&v); }, 0},
      {"radio transmit", 0x77, canned::RadioModes({}), 0, [&](CCorvaneMessage& m) { bool c; return m.DecodeRadioCanTransmit(&c); }, 3},
      {"radio modes", 0x77, canned::RadioModes({1, 4, 5}), 0,
       [&](CCorvaneMessage& m) { bool f[7] = {}; return m.DecodeRadioBaseModes(f); }, 0},
      {"radio mode", 0x77, Bytes{0, 0x28, 3, 1}, 0, [&](CCorvaneMessage& m) { int a, b; return m.DecodeRadioMode(&a, &b); }, 0},
      {"port settings", 0x6E, canned::PortSettingsText("S;R,1,38400,38400,8,1,N,T"), 0,
       [&](CCorvaneMessage& m) { return m.DecodePortSettings(&ps, true); }, 0},
  };
  for (const Case& c : cases) {
    for (size_t n = 0; n < c.reply.size(); ++n) {
      if (c.keepsSuccessFrom != 0 && n >= c.keepsSuccessFrom) break;
      // A new message for each cut, since Load leaves old bytes behind and a decoder reading too
      // far might otherwise find good data from a previous round.
      CCorvaneMessage m(nullptr);
      Load(m, c.type, Bytes(c.reply.begin(), c.reply.begin() + static_cast<long>(n)));
      m.extra[0] = c.extra0;
      // The cases share `sats`. DecodeSatellites overwrites it and DecodePosition marks it, so it
      // is put back before each decode.
      sats = SatList({5, 60});
      EXPECT_FALSE(c.decode(m)) << c.name << " cut to " << n;
      EXPECT_EQ(m.error, kMsgBadReply) << c.name << " cut to " << n;
    }
    // The uncut reply has to succeed, which shows that the failures above come from the cut and
    // not from a bad canned reply or a wrong extra byte.
    CCorvaneMessage whole(nullptr);
    Load(whole, c.type, c.reply);
    whole.extra[0] = c.extra0;
    sats = SatList({5, 60});
    EXPECT_TRUE(c.decode(whole)) << c.name;
  }
}

}  // namespace
