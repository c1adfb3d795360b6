/*
 * Checks the commands that set a receiver up as an RTK base or rover, first as bytes and then as
 * whole sequences. The byte tests build one command at a time into a CCorvaneMessage that has no
 * link and compare its type and data with literal values. The sequence tests open a receiver
 * against a simulator, preset the replies or refusals it will meet, call a set-up or query method,
 * and read the packets that went out through Sent. Sent keeps growing until the receiver is opened
 * again, so tests reopen it or remember a count before they compare. Sequences that wait run on a
 * test clock, which a driver object moves on while it is in scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "libs/roverlink/Antennas.h"
#include "libs/roverlink/Corvane.h"
#include "libs/roverlink/CorvaneRules.h"
#include "libs/roverlink/Rs232Device.h"
#include "libs/roverlink/RtkBaseRecords.h"
#include "libs/roverlink/tests/CorvaneFixture.h"
#include "libs/roverlink/tests/QuiescentClock.h"

namespace {

using canned::Bytes;
// The set-up records hold angles in radians while the packets carry degrees, so a latitude of kPi
// / 4 is expected on the wire as 45.0.
constexpr double kPi = std::numbers::pi;

// Uses the same canned::PutDouble as the simulator's replies, so expected commands and canned
// answers share one layout for a double.
Bytes BE(double v) {
  Bytes b(8, 0);
  canned::PutDouble(b, 0, v);
  return b;
}
// Lets an expected packet be written field by field, with the fixed bytes, height and doubles kept
// apart and joined only for the comparison.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
Bytes Text(const std::string& t) { return Bytes(t.begin(), t.end()); }

// The null link means nothing is sent. Finish has to run before the data are read, and the bytes
// are copied out because the message is destroyed on return.
Bytes Built(const std::function<void(CCorvaneMessage&)>& build) {
  CCorvaneMessage m(nullptr);
  build(m);
  m.Finish();
  return Bytes(m.Data(), m.Data() + m.DataLength());
}

// ---- golden bytes of the commands ----

TEST(SetUpCommands, BaseSettings) {
  // Expected bytes for the third of three bases: 7 holds the format bit and the two capability
  // flags, the height 1.5 is the four-byte float 3F C0 00 00, and the tail is antenna 97, 700 ms
  // as 14 (steps of 50 ms), base count 3 and base index 3.
  CorvaneBaseSettings third;
  third.format = 2;
  third.page1Byte8Bit5 = true;
  third.glonassSupported = true;
  third.firmware = u"00340";
  third.correctionClass = 2;
  third.antennaHeight = 1.5;
  third.antennaNumber = 97;
  third.transmitOffsetMs = 700;
  third.baseCount = 3;
  third.baseIndex = 3;
  const Bytes height = {0x3F, 0xC0, 0, 0};
  const Bytes zeros(8, 0);
  EXPECT_EQ(Built([&](CCorvaneMessage& m) { BuildBaseSettings(m, third); }),
            Cat({{0, 7, 3, 3}, height, zeros, {97, 14, 3, 3}}));

  // With firmware 00320 the same request loses its multiple-base part: the third byte becomes 29,
  // the offset goes out as 0 although 700 was asked, and the packet ends there without count and
  // index.
  CorvaneBaseSettings old = third;
  old.firmware = u"00320";
  EXPECT_EQ(Built([&](CCorvaneMessage& m) { BuildBaseSettings(m, old); }),
            Cat({{0, 7, 29, 3}, height, zeros, {97, 0}}));

  // A lone base also has 29 in the third byte, but keeps the count and index at the end as 1 and
  // 0. Its second byte is 0x11, which is 0x10 for Pellum plus 1 for the format.
  CorvaneBaseSettings single = third;
  single.baseCount = 1;
  single.baseIndex = 0;
  single.transmitOffsetMs = 0;
  single.format = 8;
  single.pellum = true;
  single.page1Byte8Bit5 = false;
  single.glonassSupported = false;
  single.correctionClass = 1;
  single.firmware = u"00090";  // older numbering carries the fields too
  // 00090 is a lower number than 00320 and still has the two closing bytes, so one lower limit on
  // the firmware number can't decide whether they are sent.
  EXPECT_EQ(Built([&](CCorvaneMessage& m) { BuildBaseSettings(m, single); }),
            Cat({{0, 0x11, 29, 1}, height, zeros, {97, 0, 1, 0}}));

  CorvaneBaseSettings rtcm = single;
  rtcm.format = 5;
  rtcm.pellum = false;
  // With format 5 and no flags the second byte is 0, which shows that its lowest bit belongs to
  // formats such as 2 and 8 and is not a constant.
  EXPECT_EQ(Built([&](CCorvaneMessage& m) { BuildBaseSettings(m, rtcm); })[1], 0);
}

TEST(SetUpCommands, BasePosition) {
  // Blanks inside the name and description become underscores, while the padding after them stays
  // blank. The name is padded to 20 characters here and to 8 in the short field in front of the
  // station text.
  const Bytes station = Text(std::string("@A") + "BASE_1" + std::string(14, ' ') + "B" + "North_gate" +
                             std::string(6, ' ') + "DKC@" + std::string(7, ' '));
  // The parts add up as 2 + 20 + 1 + 16 + 4 + 7 = 50. A miscounted pad would shift the three
  // doubles behind it, so the test stops here rather than report a confusing mismatch.
  ASSERT_EQ(station.size(), 50u);
  EXPECT_EQ(Built([](CCorvaneMessage& m) {
              BuildBasePosition(m, CString(u"BASE 1"), CString(u"North gate"), kPi / 4, -kPi / 2, 123.5);
            }),
            Cat({{1, 29}, Text("BASE_1  "), station, {0}, BE(45.0), BE(-90.0), BE(123.5)}));
}

TEST(SetUpCommands, RoverSelectionSourceAndRtcm) {
  // In the 0x52 selection rows base -1 means any base and goes out as 0xFF with a second byte of
  // 0; a chosen base such as 3 goes out as itself with a second byte of 6. The antenna number
  // stands just before it.
  const struct {
    std::function<void(CCorvaneMessage&)> build;
    uint8_t type;
    // In the 0x64 rows byte 7 is the record number and byte 8 the count of bytes after it: record
    // 40 has 6, record 38 has 10 and record 10 has 1. Record 40 carries 5000 as 0x13 0x88, or 0
    // when the flag is true.
    Bytes data;
  } rows[] = {
      {[](CCorvaneMessage& m) { BuildRoverBaseSelection(m, -1, 97); }, 0x52, {1, 0, 0, 2, 1, 97, 0xFF, 0}},
      {[](CCorvaneMessage& m) { BuildRoverBaseSelection(m, 3, 186); }, 0x52, {1, 6, 0, 2, 1, 186, 3, 0}},
      {[](CCorvaneMessage& m) { BuildCorrectionSource(m, 2); }, 0x52, {2, 0, 2, 2, 0, 0, 0, 1, 0}},
      {[](CCorvaneMessage& m) { BuildRtcmRover(m, 4); }, 0x4E, {1, 4, 1, 5, 0x27, 0x0F}},
      {[](CCorvaneMessage& m) { BuildRtcmRoverSource(m, 5, 3); }, 0x4E, {2, 5, 2, 3, 0, 0, 0, 0, 0}},
      {[](CCorvaneMessage& m) { BuildRtcmBase(m, 7, 0.0); }, 0x4E, Cat({{0, 13, 0, 29, 0, 0, 0, 0, 0}, BE(0.0), {0, 0}})},
      {[](CCorvaneMessage& m) { BuildRtcmBase(m, 4, 12.5); }, 0x4E, Cat({{0, 5, 0, 29, 0, 0, 0, 0, 0}, BE(12.5), {0, 0}})},
      {[](CCorvaneMessage& m) { BuildRecord40File(m, false); }, 0x64, {0, 0, 0, 0, 0, 1, 0, 40, 6, 0x13, 0x88, 0, 1, 0, 0}},
      {[](CCorvaneMessage& m) { BuildRecord40File(m, true); }, 0x64, {0, 0, 0, 0, 0, 1, 0, 40, 6, 0, 0, 0, 0, 0, 0}},
      {[](CCorvaneMessage& m) { BuildAutoBaseFile(m, true); }, 0x64, {0, 0, 0, 0, 0, 1, 0, 38, 10, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {[](CCorvaneMessage& m) { BuildAutoBaseFile(m, false); }, 0x64, {0, 0, 0, 0, 0, 1, 0, 38, 10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {[](CCorvaneMessage& m) { BuildMotionFile(m, true); }, 0x64, {0, 0, 0, 0, 0, 1, 0, 10, 1, 1}},
      {[](CCorvaneMessage& m) { BuildMotionFile(m, false); }, 0x64, {0, 0, 0, 0, 0, 1, 0, 10, 1, 0}},
  };
  // The type is compared on its own because the data bytes don't include it. The row index is
  // printed since the rows have no names.
  for (size_t i = 0; i < std::size(rows); ++i) {
    CCorvaneMessage m(nullptr);
    rows[i].build(m);
    m.Finish();
    EXPECT_EQ(m.Type(), rows[i].type) << i;
    EXPECT_EQ(Bytes(m.Data(), m.Data() + m.DataLength()), rows[i].data) << i;
  }
  // Of the formats tried, 4 and 7 are accepted in the rows above, while their neighbours 3 and 8
  // are refused.
  CCorvaneMessage none(nullptr);
  EXPECT_FALSE(BuildRtcmBase(none, 3, 0.0));
  EXPECT_FALSE(BuildRtcmBase(none, 8, 0.0));
  // The results 4 and 5 are the codes that the two 0x4E rover commands carry in their second data
  // byte; 3 has no such code and gives 0.
  EXPECT_EQ(RtcmRoverCode(1), 4);
  EXPECT_EQ(RtcmRoverCode(2), 5);
  EXPECT_EQ(RtcmRoverCode(3), 0);
}

// ---- the sequences against a simulated receiver ----

class BaseRoverTest : public CorvaneFixture {
 protected:
  // Every test starts with an open receiver on firmware 00340 and the modem down. A test that
  // needs other conditions opens again, which also starts a new record of sent packets.
  void SetUp() override {
    CorvaneFixture::SetUp();
    OpenWithModem("00340");
  }
  // The receiver was handed corrections_, so it is dropped before the test gives back its own
  // reference, and the fixture's parts go last.
  void TearDown() override {
    receiver_ = nullptr;
    if (corrections_ != nullptr) corrections_->Release();
    CorvaneFixture::TearDown();
  }
  // Opens with the receiver's modem down unless `adjust` says otherwise.
  void OpenWithModem(const std::string& firmware, const std::function<void()>& adjust = {}) {
    // The adjustment runs after the modem is set down, so it can override that as well as the
    // other replies. It is tested first because calling an empty std::function throws.
    Open(firmware, "KVN610  ", [&] {
      ModemUp(false);
      if (adjust) adjust();
    });
  }
  // Only the last byte changes, 6 for up and 5 for down; the others already have values that
  // IsModemUp accepts. This presets the answer and sends nothing, so it can be called after the
  // receiver is open.
  void ModemUp(bool up) { simulator_->SetSubReply(0xC5, 0, 0xC5, {0, 1, 1, 1, 0, static_cast<uint8_t>(up ? 6 : 5)}); }
  // A correction stream of `format` through a connection of `kind`.
  void Corrections(int format, int kind = kRtkTcpIp, bool network = false, int port = 0) {
    // The test keeps a reference of its own, which lets it inspect or alter the stream later. A
    // second call would overwrite the pointer, so loops release it and set it to null after each
    // row. The receiver must be open already.
    corrections_ = new CMemoryConnection(kind);
    corrections_->AddRef();
    corrections_->correctionsType = format;
    corrections_->networkSolution = network;
    corrections_->receiverPortNumber = port;
    receiver_->SetCorrectionConnection(corrections_);
  }
  // Code K4 is expected to resolve to antenna number 97 and I5 to 186. The default index of -1
  // leaves the choice of base to the receiver.
  RTK_ROVERSETUP Rover(const char16_t* code = u"K4", int baseIndex = -1) {
    RTK_ROVERSETUP r{};
    InitAntennaRecord(&r.antenna);
    r.antenna.measuredHeight = 1.8;
    SetRecordText(r.antenna.characterCode, 10, CString(code));
    r.baseIndex = baseIndex;
    return r;
  }
  // By default a single base without a transmit offset. The position of pi/4 and pi/8 is expected
  // in the packet as 45.0 and 22.5 degrees.
  RTK_BASESETUP Base(int count = 1, int index = 0, int offset = 0, bool pellum = false) {
    RTK_BASESETUP b{};
    SetRecordText(b.name, 100, CString(u"BASE1"));
    SetRecordText(b.description, 200, CString(u"North gate"));
    b.latitude = kPi / 4;
    b.longitude = kPi / 8;
    b.height = 200.0;
    InitAntennaRecord(&b.antenna);
    b.antenna.measuredHeight = 1.5;
    SetRecordText(b.antenna.characterCode, 10, CString(u"K4"));
    b.baseCount = count;
    b.baseIndex = index;
    b.transmitOffsetMs = offset;
    b.pellum = pellum ? 1 : 0;
    return b;
  }
  // Refuses (NAKs) the packets for which `refuse` answers true.
  void Refuse(std::function<bool(const uint8_t* frame, int length)> refuse) {
    // The handler in place is captured by value and still gives the answer, so this must be called
    // after the receiver is open. The handshake is NAK for the matching packet only and goes back
    // to ACK at once. In a frame, index 2 is the packet type and index 4 the first data byte.
    auto answer = connection_->onWrite;
    connection_->onWrite = [this, answer, refuse](const uint8_t* bytes, int length) {
      const bool no = refuse(bytes, length);
      if (no) simulator_->SetHandshake(CReceiverSimulator::Handshake::Nak);
      answer(bytes, length);
      if (no) simulator_->SetHandshake(CReceiverSimulator::Handshake::Ack);
    };
  }

  // Holds one reference from Corrections until TearDown or the test releases it; null means there
  // is nothing to release.
  CMemoryConnection* corrections_ = nullptr;
};

TEST_F(BaseRoverTest, RoverWithoutCorrectionConnectionUsesCmrPlus) {
  // The set-up waits on the test clock, and the driver moves that clock on meanwhile. The elapsed
  // time below is therefore simulated and does not slow the test.
  QuiescentClockDriver driver(clock_, 100, 2);
  const uint64_t start = GetTickCount64();
  ASSERT_TRUE(receiver_->SetRoverMode(Rover()));
  EXPECT_GE(GetTickCount64() - start, 1500u);  // 500 ms after the motion, 1000 ms at the end
  EXPECT_EQ(Sent(0x49).size(), 3u);  // every port cleared
  // The first byte tells the ports apart and is skipped; the rest must be the same for all three.
  for (const Bytes& d : Sent(0x49)) EXPECT_EQ(Bytes(d.begin() + 1, d.end()), (Bytes{2, 0, 0, 0, 0}));
  EXPECT_EQ(Sent(0x4F).size(), 1u);
  EXPECT_EQ(Sent(0x53).size(), 1u);
  EXPECT_EQ(Sent(0x52, 1), (std::vector<Bytes>{{1, 0, 0, 2, 1, 97, 0xFF, 0}}));
  EXPECT_TRUE(Sent(0x52, 2).empty());  // modem down, no network: no correction source
  // The record-40 file belongs to a correction stream, so none may go out here. The size is tested
  // first because shorter files have no byte 7.
  for (const auto& p : Sent()) EXPECT_FALSE(p.type == 0x64 && p.data.size() > 7 && p.data[7] == 40);
  EXPECT_TRUE(receiver_->ModeConfigured());
  RTK_ANTENNA antenna;
  InitAntennaRecord(&antenna);
  ASSERT_TRUE(receiver_->GetRoverAntenna(&antenna));
  EXPECT_EQ(RecordText(antenna.characterCode, 10), CString(u"K4"));
  // The set-up must give back its use of the link, or the count would stay above zero and keep the
  // link open.
  EXPECT_EQ(receiver_->UseCount(), 0);
}

TEST_F(BaseRoverTest, RoverCorrectionSourceFollowsTheModemAndTheNetwork) {
  QuiescentClockDriver driver(clock_, 100, 2);
  struct Row {
    bool modemUp;
    bool network;
    int kind;
    int port;
    std::vector<Bytes> source;
  };
  // The fourth byte names the source. A modem that is up gives 2 and wins over a receiver port;
  // otherwise a network solution gives its port number, 3 here, or 0 without a port. With neither,
  // no source command is sent.
  const Row rows[] = {
      {true, false, kRtkTcpIp, 0, {{2, 0, 2, 2, 0, 0, 0, 1, 0}}},
      {false, false, kRtkTcpIp, 0, {}},
      {false, true, kRtkTcpIp, 0, {{2, 0, 2, 0, 0, 0, 0, 1, 0}}},
      {false, true, kRtkReceiverPort, 3, {{2, 0, 2, 3, 0, 0, 0, 1, 0}}},
      {true, true, kRtkReceiverPort, 3, {{2, 0, 2, 2, 0, 0, 0, 1, 0}}},
  };
  for (const Row& row : rows) {
    // Opening again for each row empties the record of sent packets, which the count of one modem
    // query below relies on.
    OpenWithModem("00340");
    ModemUp(row.modemUp);
    Corrections(kRtkCmrPlus, row.kind, row.network, row.port);
    ASSERT_TRUE(receiver_->SetRoverMode(Rover()));
    EXPECT_EQ(Sent(0x52, 2), row.source) << row.modemUp << row.network << row.kind;
    EXPECT_EQ(Sent(0xC5).size(), 1u);
    // The record-40 file for a stream: 5000 unless the stream is a network solution with option 1.
    const bool network = row.network;
    bool record40 = false;
    for (const Bytes& d : Sent(0x64, 0))
      if (d.size() == 15 && d[7] == 40) {
        record40 = true;
        EXPECT_EQ(d[9] == 0 && d[10] == 0, network);
      }
    EXPECT_TRUE(record40);
    // Corrections stores a new pointer for the next row, so this one is released now, and the null
    // keeps TearDown from releasing it twice.
    corrections_->Release();
    corrections_ = nullptr;
  }
}

TEST_F(BaseRoverTest, RefusedCorrectionSourceClearsTheNetworkFlagOnly) {
  QuiescentClockDriver driver(clock_, 100, 2);
  Corrections(kRtkCmrPlus, kRtkTcpIp, true);
  // Only the source command, whose first data byte is 2, is refused. The base selection has the
  // same type but starts with 1 and goes through, so the set-up still succeeds.
  Refuse([](const uint8_t* f, int n) { return n > 5 && f[2] == 0x52 && f[4] == 2; });
  ASSERT_TRUE(receiver_->SetRoverMode(Rover()));
  EXPECT_FALSE(corrections_->networkSolution);
}

TEST_F(BaseRoverTest, RtcmRoverSendsTheRtcmCommandInstead) {
  QuiescentClockDriver driver(clock_, 100, 2);
  Corrections(kRtkRtcm22, kRtkTcpIp, true);
  ASSERT_TRUE(receiver_->SetRoverMode(Rover()));
  // Both commands carry code 5 for this format. The second takes the place of the 0x52 source
  // command and has 0 as its source because the stream uses no receiver port.
  EXPECT_EQ(Sent(0x4E), (std::vector<Bytes>{{1, 5, 1, 5, 0x27, 0x0F}, {2, 5, 2, 0, 0, 0, 0, 0, 0}}));
  EXPECT_TRUE(Sent(0x52).empty());
}

TEST_F(BaseRoverTest, RoverErrors) {
  QuiescentClockDriver driver(clock_, 100, 2);
  struct Row {
    const char* what;
    std::function<void()> adjust;  // before open
    int format;                    // 0: no correction connection
    const char16_t* code;
    int error;
    bool anythingSent;
  };
  // The first four rows fail before a packet is sent. A missing antenna number is found only after
  // the sequence has begun, so that row leaves some packets behind. The altered capability bytes
  // must be in place before the opening, which is when the adjustment runs.
  const Row rows[] = {
      {"cannot rove", [this] { Bytes p = canned::Page0(); p[13] = 0; simulator_->SetReply(0x4A, 0x4B, p); }, 0, u"K4", 12, false},
      {"no RTCM input", [this] { Bytes p = canned::Page0(); p[20] = 0; simulator_->SetReply(0x4A, 0x4B, p); }, kRtkRtcm30, u"K4", 2, false},
      {"RTCM 2.0", {}, kRtkRtcm20, u"K4", 1, false},
      {"unknown format", {}, 9, u"K4", 1, false},
      {"no antenna number", {}, 0, u"", 43, true},
  };
  for (const Row& row : rows) {
    OpenWithModem("00340", row.adjust);
    if (row.format != 0) Corrections(row.format);
    EXPECT_FALSE(receiver_->SetRoverMode(Rover(row.code))) << row.what;
    EXPECT_EQ(receiver_->GetLastReceiverError(), row.error) << row.what;
    EXPECT_EQ(!Sent().empty(), row.anythingSent) << row.what;
    EXPECT_FALSE(receiver_->ModeConfigured());
    EXPECT_EQ(receiver_->UseCount(), 0);
    if (corrections_ != nullptr) {
      // The receiver is detached from the stream before the test lets go of it, and the pointer is
      // cleared so that a later row without a format starts with no connection.
      receiver_->SetCorrectionConnection(nullptr);
      corrections_->Release();
      corrections_ = nullptr;
    }
  }
}

TEST_F(BaseRoverTest, AntennaOnlyRoverSendsTheAntennaCommand) {
  QuiescentClockDriver driver(clock_, 100, 2);
  RTK_ROVERSETUP rover = Rover(u"G1");
  rover.antennaOnly = 1;
  simulator_->ClearReply(0x53);  // even a refused tracking command does not stop it
  Refuse([](const uint8_t* f, int n) { return n > 3 && f[2] == 0x53; });
  ASSERT_TRUE(receiver_->SetRoverMode(rover));
  // The antenna goes out as its code in text, filled with blanks to ten bytes, and no base
  // selection follows.
  EXPECT_EQ(Sent(0x1B), (std::vector<Bytes>{{'G', '1', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}}));
  EXPECT_TRUE(Sent(0x52).empty());
  EXPECT_FALSE(receiver_->SetRoverMode(Rover()));  // without the flag the refusal stops it
}

TEST_F(BaseRoverTest, ModemUpTest) {
  // Going by these rows, bytes 1 and 2 must not be zero (1 and 9, or 1 and 2, pass), byte 3 must
  // be 1, byte 4 is ignored and byte 5 must be 6. A reply that is one byte short counts as down.
  const struct {
    Bytes status;
    bool up;
  } rows[] = {{{0, 1, 1, 1, 0, 6}, true},   {{0, 9, 2, 1, 7, 6}, true},   {{0, 0, 1, 1, 0, 6}, false},
              {{0, 1, 0, 1, 0, 6}, false},  {{0, 1, 1, 2, 0, 6}, false},  {{0, 1, 1, 1, 0, 5}, false},
              {{0, 1, 1, 1, 0}, false}};
  // The modem query is called directly here, so the test holds the link open itself and gives it
  // back at the end.
  ASSERT_TRUE(receiver_->Use());
  for (const auto& row : rows) {
    simulator_->SetSubReply(0xC5, 0, 0xC5, row.status);
    EXPECT_EQ(receiver_->IsModemUp(), row.up) << int(row.status[1]) << int(row.status[2]) << int(row.status[3]);
  }
  simulator_->SetSubReply(0xC5, 0, 0xC5, {0, 1, 1, 1, 0, 6});
  // The preset status says the modem is up, but its reply is lost. The query must then answer
  // false once the wait runs out, which takes a moving clock.
  simulator_->SetNextReplyFault(CReceiverSimulator::Fault::Drop);
  {
    QuiescentClockDriver driver(clock_, 100, 2);
    EXPECT_FALSE(receiver_->IsModemUp());
  }
  receiver_->UnUse();
}

TEST_F(BaseRoverTest, BaseSetUp) {
  QuiescentClockDriver driver(clock_, 100, 2);
  ASSERT_FALSE(receiver_->DoesReceiverSupportOption(11));
  // The request succeeds without the unsupported option: the second byte expected below stays 7
  // and lacks the 0x10 that the same flag adds on firmware 00410.
  ASSERT_TRUE(receiver_->SetBaseMode(Base(3, 3, 700, true)));  // Pellum asked, not supported
  const auto position = Sent(0x42);
  ASSERT_EQ(position.size(), 1u);
  // The doubles start at 61, after 2 leading bytes, the 8-byte name, the 50-byte station text and
  // 1 more byte.
  EXPECT_EQ(Bytes(position[0].begin() + 61, position[0].end()), Cat({BE(45.0), BE(22.5), BE(200.0)}));
  EXPECT_EQ(Sent(0x52), (std::vector<Bytes>{Cat({{0, 7, 3, 3}, {0x3F, 0xC0, 0, 0}, Bytes(8, 0), {97, 14, 3, 3}})}));
  RTK_ANTENNA antenna = receiver_->baseAntenna;
  EXPECT_EQ(RecordText(antenna.characterCode, 10), CString(u"K4"));
  EXPECT_TRUE(receiver_->ModeConfigured());

  OpenWithModem("00320");
  ASSERT_TRUE(receiver_->SetBaseMode(Base(3, 3, 700)));
  EXPECT_EQ(Sent(0x52), (std::vector<Bytes>{Cat({{0, 7, 29, 3}, {0x3F, 0xC0, 0, 0}, Bytes(8, 0), {97, 0}})}));

  OpenWithModem("00410");  // supports Pellum
  ASSERT_TRUE(receiver_->DoesReceiverSupportOption(11));
  ASSERT_TRUE(receiver_->SetBaseMode(Base(1, 0, 0, true)));
  EXPECT_EQ(Sent(0x52)[0][1], 7 | 0x10);
}

TEST_F(BaseRoverTest, BaseSetUpStopsAtARefusal) {
  QuiescentClockDriver driver(clock_, 100, 2);
  // The position is sent before the base settings, so refusing it must keep the 0x52 packet from
  // going out.
  Refuse([](const uint8_t* f, int n) { return n > 3 && f[2] == 0x42; });
  EXPECT_FALSE(receiver_->SetBaseMode(Base()));
  EXPECT_TRUE(Sent(0x52).empty());
  EXPECT_FALSE(receiver_->ModeConfigured());
  EXPECT_EQ(receiver_->UseCount(), 0);
}

TEST_F(BaseRoverTest, AutonomousBasePosition) {
  QuiescentClockDriver driver(clock_, 100, 2);
  RTK_ANTENNA antenna;
  InitAntennaRecord(&antenna);
  antenna.measuredHeight = 2.0;
  RTK_BASEPOSITION position{};
  // Three satellites are too few and five are enough, so the reply is replaced before the second
  // call.
  EXPECT_FALSE(receiver_->GetAutoPosForBase(3, &antenna, &position));  // the canned reply has 3
  EXPECT_EQ(receiver_->GetLastReceiverError(), 5);

  canned::PositionValues five;
  five.used = {1, 2, 3, 4, 5};
  simulator_->SetReply(0x30, 0x31, canned::Position(five));
  const uint64_t start = GetTickCount64();
  ASSERT_TRUE(receiver_->GetAutoPosForBase(3, &antenna, &position));
  EXPECT_GE(GetTickCount64() - start, 3000u);
  // The count runs from the opening, so it takes in requests of the refused call as well as those
  // of the three-second one.
  EXPECT_EQ(Sent(0x30).size(), 4u);
  EXPECT_DOUBLE_EQ(position.latitude, 47.5 * kPi / 180);
  EXPECT_DOUBLE_EQ(position.height, 448.125);
  EXPECT_EQ(position.elevationMask, receiver_->ElevationMask());
  // Zero as the first argument is refused even though the satellites now suffice.
  EXPECT_FALSE(receiver_->GetAutoPosForBase(0, &antenna, &position));
}

TEST_F(BaseRoverTest, BasePositionFromARover) {
  QuiescentClockDriver driver(clock_, 100, 2);
  RTK_BASEPOSITION position{};
  CString name, code;
  ASSERT_TRUE(receiver_->GetBasePositionFromRover(&position, &name, &code));
  EXPECT_EQ(name, CString(u"North gate"));
  EXPECT_EQ(code, CString(u"BASE1"));
  EXPECT_NEAR(position.latitude, 0.0, 1e-12);
  // The canned base lies on the equator at x = 6378237, which is 100 m above the WGS-84 radius of
  // 6378137; less the antenna height of 2.0 that leaves 98.
  EXPECT_NEAR(position.height, 98.0, 1e-4);
  EXPECT_EQ(position.antenna.measuredHeight, 2.0);
  EXPECT_EQ(position.antenna.horizontalOffset, kRtkNull);

  // Without corrections the call keeps trying for 60 seconds. With corrections but no base it
  // gives up after at least 31. Both end in error 10, so the error alone doesn't tell a caller
  // which case it was.
  simulator_->SetSubReply(0x32, 3, 0x33, canned::Mode3(0x20));  // no corrections
  const uint64_t start = GetTickCount64();
  EXPECT_FALSE(receiver_->GetBasePositionFromRover(&position, &name, &code));
  EXPECT_EQ(receiver_->GetLastReceiverError(), 10);
  EXPECT_GE(GetTickCount64() - start, 60000u);

  simulator_->SetSubReply(0x32, 3, 0x33, canned::Mode3(0x24, 0x20, 0x00));  // corrections, no base
  const uint64_t second = GetTickCount64();
  EXPECT_FALSE(receiver_->GetBasePositionFromRover(&position, &name, &code));
  EXPECT_EQ(receiver_->GetLastReceiverError(), 10);
  EXPECT_GE(GetTickCount64() - second, 31000u);
}

TEST_F(BaseRoverTest, BaseInformationHeardByARover) {
  RTK_BASEINFO info{};
  ASSERT_TRUE(receiver_->GetBaseInfoFromRover(&info));
  EXPECT_EQ(info.valid, 1);
  EXPECT_EQ(info.cartesian, 1);
  EXPECT_EQ(info.x, 6378237.0);
  EXPECT_EQ(RecordText(info.name, 100), CString(u"North gate"));
  EXPECT_NEAR(info.height, 98.0, 1e-4);
  EXPECT_EQ(receiver_->BaseType(), 3);

  simulator_->SetReply(0x34, 0x35, canned::BaseStation(""));
  ASSERT_TRUE(receiver_->GetBaseInfoFromRover(&info));
  EXPECT_EQ(RecordText(info.name, 100), CString(u"BASE1"));  // the code stands in

  RTK_BASEINFO station{};
  ASSERT_TRUE(receiver_->GetBaseStationInfo(&station));
  EXPECT_EQ(RecordText(station.name, 100), CString(u"REF 7"));
  EXPECT_DOUBLE_EQ(station.latitude, 47 * kPi / 180);

  RTK_BASELIST list{};
  ASSERT_TRUE(receiver_->GetMultipleBaseList(&list));
  EXPECT_EQ(list.count, 2);
  ASSERT_TRUE(receiver_->GetSpecifiedBase(Rover(u"I5"), 2));
  // The index passed to GetSpecifiedBase is used, not the -1 in the rover record. The last packet
  // is taken because Sent holds all 0x52 packets since the opening.
  EXPECT_EQ(Sent(0x52).back(), (Bytes{1, 6, 0, 2, 1, 186, 2, 0}));

  double age = 0;
  ASSERT_TRUE(receiver_->GetRtkRtcmAge(&age));
  EXPECT_EQ(age, 1.5);
  canned::PositionValues autonomous;
  // Without its flags the position counts as autonomous, and then there is no correction age to
  // report.
  autonomous.flags = 0;
  simulator_->SetReply(0x30, 0x31, canned::Position(autonomous));
  EXPECT_FALSE(receiver_->GetRtkRtcmAge(&age));
}

TEST_F(BaseRoverTest, NewBaseInformationIsReportedOncePerAppearance) {
  // Sets the flag in both replies and fetches the status once, so that the link has seen the new
  // value before HasNewBaseInfo is asked. If only the status reply carried it, reading the base
  // information would turn it off again.
  auto statusBit5 = [this](bool on) {
    // Every packet's status byte carries the flag, the base information's too.
    simulator_->SetReply(0x08, 0x09, canned::Status(), on ? 0x20 : 0);
    simulator_->SetReply(0x34, 0x35, canned::BaseStation(), on ? 0x20 : 0);
    CCorvaneMessage m(&receiver_->Link());
    ASSERT_TRUE(m.RequestStatus());
  };
  ASSERT_TRUE(receiver_->Use());
  statusBit5(true);
  EXPECT_FALSE(receiver_->HasNewBaseInfo());  // no valid cache yet
  {
    // HasNewBaseInfo answers false until the position cache is valid. The cache is marked by hand,
    // under the lock that guards it.
    marvek::CriticalSectionLock guard(receiver_->Caches().lock);
    receiver_->Caches().position.valid = 1;
  }
  EXPECT_FALSE(receiver_->HasNewBaseInfo());  // present from the start: not new
  statusBit5(false);
  EXPECT_FALSE(receiver_->HasNewBaseInfo());
  statusBit5(true);
  // Three calls follow but only two requests are expected: the call that reports the new base
  // sends none.
  const size_t baseRequests = Sent(0x34).size();
  EXPECT_TRUE(receiver_->HasNewBaseInfo());
  EXPECT_FALSE(receiver_->HasNewBaseInfo());
  EXPECT_FALSE(receiver_->HasNewBaseInfo());
  EXPECT_EQ(Sent(0x34).size(), baseRequests + 2);  // each later call reads the information
  // The flag has to disappear and come back before a base is reported as new again.
  statusBit5(false);
  EXPECT_FALSE(receiver_->HasNewBaseInfo());
  statusBit5(true);
  EXPECT_TRUE(receiver_->HasNewBaseInfo());
  receiver_->UnUse();
}

TEST_F(BaseRoverTest, AutomaticBaseAndMotionRecords) {
  bool on = false;
  ASSERT_TRUE(receiver_->GetAutoBaseFlag(&on));
  EXPECT_TRUE(on);
  EXPECT_EQ(Sent(0x65), (std::vector<Bytes>{{0, 1, 38, 0, 0}}));
  ASSERT_TRUE(receiver_->SetAutoBaseFlag(false));
  ASSERT_TRUE(receiver_->SetReceiverMotion(true));
  const auto files = Sent(0x64);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0][7], 38);
  EXPECT_EQ(files[0][10], 0);
  EXPECT_EQ(files[1], (Bytes{0, 0, 0, 0, 0, 1, 0, 10, 1, 1}));
  // The earlier calls gave the link back, so the next one must open it again, fails there and
  // reports error 3.
  connection_->failOpen = true;
  EXPECT_FALSE(receiver_->SetReceiverMotion(false));
  EXPECT_EQ(receiver_->GetLastReceiverError(), 3);
}

// The restart selects any base for the antenna it is given, whatever the set-up chose before.
TEST_F(BaseRoverTest, RestartOfTheRtkEngineSelectsAnyBaseForTheGivenAntenna) {
  QuiescentClockDriver driver(clock_, 100, 2);
  struct Row {
    const char16_t* code;
    bool modemUp;
    bool ok;
    std::vector<Bytes> selection;
    std::vector<Bytes> source;
    int error;
  };
  // The second row adds the source command because its modem is up. The third has a code without
  // an antenna number, so it fails with 43 before it sends either command.
  const Row rows[] = {
      {u"K4", false, true, {{1, 0, 0, 2, 1, 97, 0xFF, 0}}, {}, 0},
      {u"I5", true, true, {{1, 0, 0, 2, 1, 186, 0xFF, 0}}, {{2, 0, 2, 2, 0, 0, 0, 1, 0}}, 0},
      {u"ZZ", false, false, {}, {}, 43},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row " << (&row - rows));
    OpenWithModem("00340");
    // The set-up picks base 3 and antenna I5 on purpose; neither may show up in the restart, which
    // must send 0xFF and the number of its own antenna.
    ASSERT_TRUE(receiver_->SetRoverMode(Rover(u"I5", 3)));
    ModemUp(row.modemUp);
    // The set-up has already sent 0x52 packets, so only those from this position on belong to the
    // restart. The last error is cleared for the same reason.
    const size_t before = Sent(0x52).size();
    receiver_->lastError = 0;
    EXPECT_EQ(receiver_->RestartRoverRtkEngine(Rover(row.code, 2).antenna), row.ok);
    const auto sent = Sent(0x52);
    std::vector<Bytes> selection, source;
    // The first data byte sorts the packets, with 1 for a selection and anything else for a
    // source.
    for (size_t i = before; i < sent.size(); ++i) (sent[i][0] == 1 ? selection : source).push_back(sent[i]);
    EXPECT_EQ(selection, row.selection);
    EXPECT_EQ(source, row.source);
    EXPECT_EQ(receiver_->GetLastReceiverError(), row.error);
    EXPECT_EQ(receiver_->UseCount(), 0);
  }
  connection_->failOpen = true;
  EXPECT_FALSE(receiver_->RestartRoverRtkEngine(Rover().antenna));
  EXPECT_EQ(receiver_->GetLastReceiverError(), 3);
}

TEST_F(BaseRoverTest, RtcmDgpsRoverOnlyForRtcm2Streams) {
  QuiescentClockDriver driver(clock_, 100, 2);
  EXPECT_FALSE(receiver_->SetRtcmDgpsRover());
  Corrections(kRtkRtcm30, kRtkReceiverPort, false, 3);
  EXPECT_FALSE(receiver_->SetRtcmDgpsRover());
  EXPECT_TRUE(Sent().empty());
  // The type is changed on the connection the receiver already holds, and the next call succeeds,
  // so the format is read at each call and not when the connection is set.
  corrections_->correctionsType = kRtkRtcm22;
  ASSERT_TRUE(receiver_->SetRtcmDgpsRover());
  EXPECT_EQ(Sent(0x4E), (std::vector<Bytes>{{1, 5, 1, 5, 0x27, 0x0F}}));
  bool portCommand = false;
  // Other port commands may go out as well, so it is enough that one of them is the command for
  // port 3.
  for (const Bytes& d : Sent(0x49)) portCommand |= d == Bytes{3, 1, 5, 0, 0, 0};
  EXPECT_TRUE(portCommand);
  EXPECT_EQ(Sent(0x53).back()[0] & 0x80, 0);  // GLONASS off
}

}  // namespace
