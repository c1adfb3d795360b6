/*
 * Builds receiver reports byte by byte and checks what their decoding leaves in the position,
 * status and satellite caches. The helpers make records (type, length, content), Join strings them
 * together, and Page wraps them in a packet and calls OnReport on the test thread, so the result
 * is there when the call returns. The last test sends its report through the simulator and the
 * reader thread instead, and therefore takes the cache lock. Within a test the caches keep their
 * values from one report to the next, and some checks rely on that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "libs/roverlink/Corvane.h"
#include "libs/roverlink/Rs232Device.h"
#include "libs/roverlink/tests/CorvaneFixture.h"

namespace {

using canned::Bytes;
constexpr double kPi = std::numbers::pi;

// The length byte counts the content without the two header bytes, so content may be at most 255
// bytes long.
Bytes Record(uint8_t type, const Bytes& content) {
  Bytes r = {type, static_cast<uint8_t>(content.size())};
  r.insert(r.end(), content.begin(), content.end());
  return r;
}

// Records follow each other without separators; a reader finds the next one only through the
// length byte of the one before.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Nine bytes: milliseconds at 0, week at 4, satellite count at 6 and the two flag bytes. The week
// 0xF000 reads as -4096 when taken as a signed 16-bit number.
Bytes PositionTime(uint8_t firstFlags, uint8_t secondFlags, uint8_t satellites = 9) {
  Bytes c(9, 0);
  canned::PutU32(c, 0, 345600123u);
  canned::PutU16(c, 4, 0xF000);  // sign-extended week
  c[6] = satellites;
  c[7] = firstFlags;
  c[8] = secondFlags;
  return Record(1, c);
}

Bytes Position(double lat, double lon, double h) {
  Bytes c(24, 0);
  canned::PutDouble(c, 0, lat);
  canned::PutDouble(c, 8, lon);
  canned::PutDouble(c, 16, h);
  return Record(2, c);
}

// The offsets 0, 12, 24 and 28 are left at zero; the tests give no value for them.
Bytes Precision(float east, float north, float up, float semiMajor, float unitVariance) {
  Bytes c(36, 0);
  canned::PutFloat(c, 4, east);
  canned::PutFloat(c, 8, north);
  canned::PutFloat(c, 16, up);
  canned::PutFloat(c, 20, semiMajor);
  canned::PutFloat(c, 32, unitVariance);
  return Record(12, c);
}

struct Sat {
  uint8_t prn;
  uint8_t system;  // record 34 only
  uint8_t flags;
  uint8_t elevation;
  int16_t azimuth;
  uint8_t snr1, snr2;
};

// A countByte of 0 or more replaces the true number of satellites, so a test can make the count
// disagree with the blocks that follow. Each block takes 8 bytes.
Bytes Satellites14(const std::vector<Sat>& sats, int countByte = -1) {
  Bytes c = {static_cast<uint8_t>(countByte < 0 ? sats.size() : countByte)};
  for (const Sat& s : sats) {
    Bytes b(8, 0);
    b[0] = s.prn;
    b[1] = s.flags;
    b[3] = s.elevation;
    canned::PutU16(b, 4, static_cast<uint16_t>(s.azimuth));
    b[6] = s.snr1;
    b[7] = s.snr2;
    c.insert(c.end(), b.begin(), b.end());
  }
  return Record(14, c);
}

// Blocks of 10 bytes: the system byte moves the flags and what follows one place on, which puts
// the azimuth at the odd offset 5.
Bytes Satellites34(const std::vector<Sat>& sats) {
  Bytes c = {static_cast<uint8_t>(sats.size())};
  for (const Sat& s : sats) {
    Bytes b(10, 0);
    b[0] = s.prn;
    b[1] = s.system;
    b[2] = s.flags;
    b[4] = s.elevation;
    canned::PutU16(b, 5, static_cast<uint16_t>(s.azimuth));
    b[7] = s.snr1;
    b[8] = s.snr2;
    c.insert(c.end(), b.begin(), b.end());
  }
  return Record(34, c);
}

class ReportDecodingTest : public CorvaneFixture {
 protected:
  void SetUp() override {
    CorvaneFixture::SetUp();
    // This firmware gives a precision factor of 1 for a fixed solution; the precision test opens
    // others.
    Open("00340");
  }
  // Hands one page to the link as its reader would.
  void Page(uint8_t transmission, uint8_t page, uint8_t last, const Bytes& records) {
    // The length counts the three page bytes as well as the records, so a page can carry up to 252
    // bytes of records. There is no checksum, as OnReport gets packets without it.
    Bytes packet = {0, 0x40, static_cast<uint8_t>(records.size() + 3), transmission, page, last};
    packet.insert(packet.end(), records.begin(), records.end());
    receiver_->Link().OnReport(packet.data(), static_cast<int>(packet.size()));
  }
  // Page 0 with last page 0 is a complete report, decoded within this call.
  void Report(const Bytes& records) { Page(1, 0, 0, records); }
  RTK_POSITION& Pos() { return receiver_->Caches().position; }
  RTK_RECEIVERSTATUS& Status() { return receiver_->Caches().status; }
  RTK_SATINFO& Sats() { return receiver_->Caches().satellites; }
};

TEST_F(ReportDecodingTest, PagesJoinInOrderWithinOneTransmission) {
  // The position record is split over three pages.
  const Bytes records = Join({PositionTime(1, 0x05), Position(0.8, 0.15, 420.0)});
  // The cuts fall inside records: byte 7 lies in the 11 bytes of the time record and byte 20 in
  // the position record behind it, so the pages make sense only when joined.
  const Bytes a(records.begin(), records.begin() + 7);
  const Bytes b(records.begin() + 7, records.begin() + 20);
  const Bytes c(records.begin() + 20, records.end());

  Page(4, 0, 2, a);
  Page(4, 2, 2, c);  // page 1 missing: dropped
  EXPECT_EQ(Pos().valid, 0);
  Page(4, 1, 2, b);  // follows page 0 (still held), but page 2 already went
  EXPECT_EQ(Pos().valid, 0);

  // A page continues a report only if its transmission number matches too, not just its page
  // number.
  Page(5, 0, 2, a);
  Page(6, 1, 2, b);  // another transmission: dropped
  EXPECT_EQ(Pos().valid, 0);

  // A page 0 starts afresh, whatever was left of the transmissions before.
  Page(7, 0, 2, a);
  Page(7, 1, 2, b);
  Page(7, 2, 2, c);
  EXPECT_EQ(Pos().valid, 1);
  EXPECT_EQ(Pos().latitude, 0.8);
  EXPECT_EQ(Pos().height, 420.0);
  EXPECT_EQ(Pos().solutionType, kRtkSolutionFixed);
}

TEST_F(ReportDecodingTest, ReportsTooLongForTheBufferAreDroppedWhole) {
  const Bytes filler = Record(50, Bytes(248, 0xEE));  // 250 bytes, skipped when read
  const int pages = 22;                               // 21 fillers and the position: 5261 bytes
  for (int i = 0; i < pages - 1; ++i) Page(9, static_cast<uint8_t>(i), static_cast<uint8_t>(pages - 1), filler);
  // This page is a whole, readable record by itself. It must still be ignored, because the report
  // it belongs to has outgrown the buffer.
  Page(9, static_cast<uint8_t>(pages - 1), static_cast<uint8_t>(pages - 1), PositionTime(1, 0x05));
  EXPECT_EQ(Pos().valid, 0);
  // The buffer is free again for the next report; one that just fits is delivered.
  for (int i = 0; i < 20; ++i) Page(10, static_cast<uint8_t>(i), 20, filler);
  // 20 fillers and the 11-byte time record make 5011 bytes.
  Page(10, 20, 20, PositionTime(1, 0x05));
  EXPECT_EQ(Pos().valid, 1);
}

TEST_F(ReportDecodingTest, PositionTimeRecord) {
  Report(PositionTime(0x01, 0x05, 11));
  EXPECT_EQ(Pos().valid, 1);
  EXPECT_EQ(Pos().gpsMilliseconds, 345600123);
  EXPECT_EQ(Pos().gpsWeek, -4096);
  // The record carries no UTC offset, so the 18 comes from elsewhere.
  EXPECT_EQ(Pos().gpsUtcOffset, 18);
  EXPECT_EQ(Pos().tickCount, GetTickCount());
  EXPECT_EQ(Pos().satelliteCount, 11);
  EXPECT_EQ(Pos().usedSatellites, 11);
  // Bit 4 of the second flag byte marks a static solution: 0x05 gives mode 0 and roving, 0x15
  // further down gives mode 1.
  EXPECT_EQ(Pos().operationMode, 0);
  EXPECT_TRUE(receiver_->Caches().roving);
  EXPECT_EQ(Status().linkState, 2);
  EXPECT_EQ(Status().gpsWeek, -4096);
  EXPECT_EQ(Status().gpsUtcOffset, 18);
  EXPECT_EQ(Status().solutionType, kRtkSolutionFixed);

  // A static solution; a first flag byte without bit 0 leaves valid as it was.
  Report(PositionTime(0x00, 0x15));
  EXPECT_EQ(Pos().valid, 1);
  EXPECT_EQ(Pos().operationMode, 1);
  EXPECT_FALSE(receiver_->Caches().roving);

  // The status thread's code 13 stays in the status record.
  Status().solutionType = kRtkSolutionStatus;
  Report(PositionTime(0x01, 0x00));
  EXPECT_EQ(Pos().solutionType, kRtkSolutionAutonomous);
  EXPECT_EQ(Status().solutionType, kRtkSolutionStatus);
}

TEST_F(ReportDecodingTest, SolutionTypeFromTheSecondFlagByte) {
  // In these rows bit 5 turns 5 into 11 and 4 into 10 (the network variants), bit 6 gives 17 even
  // where the rest would mean fixed (0x45), and bit 4 changes nothing (0x15 gives 5 like 0x05).
  const struct {
    uint8_t flags;
    int32_t type;
  } rows[] = {{0x05, 5}, {0x25, 11}, {0x41, 17}, {0x0A, 15}, {0x08, 18}, {0x00, 2},
              {0x04, 14}, {0x01, 16}, {0x03, 4}, {0x23, 10}, {0x45, 17}, {0x15, 5}};
  for (const auto& row : rows) {
    Report(PositionTime(1, row.flags));
    EXPECT_EQ(Pos().solutionType, row.type) << std::hex << int(row.flags);
    EXPECT_EQ(Status().solutionType, row.type);
  }
}

TEST_F(ReportDecodingTest, HeightIsReducedByTheRoverAntenna) {
  Report(Position(0.5, -0.25, 100.0));
  EXPECT_EQ(Pos().height, 100.0);
  RTK_ANTENNA antenna;
  InitAntennaRecord(&antenna);
  antenna.measuredHeight = 1.5;
  antenna.verticalOffset = 0.25;
  ASSERT_TRUE(receiver_->SetRoverAntenna(antenna));
  // The same position again, now with an antenna to take off: 100 - 1.5 - 0.25 = 98.25.
  Report(Position(0.5, -0.25, 100.0));
  EXPECT_DOUBLE_EQ(Pos().height, 98.25);
  EXPECT_DOUBLE_EQ(Status().height, 98.25);
  EXPECT_EQ(Status().longitude, -0.25);
}

TEST_F(ReportDecodingTest, DilutionsWidenIntoBothRecords) {
  // Three floats: PDOP, HDOP and VDOP. The values chosen are exact in binary, so they can be
  // compared for equality after widening to double.
  Bytes c(12, 0);
  canned::PutFloat(c, 0, 2.5f);
  canned::PutFloat(c, 4, 1.25f);
  canned::PutFloat(c, 8, 2.0f);
  Report(Record(9, c));
  EXPECT_EQ(Pos().pdop, 2.5);
  EXPECT_EQ(Pos().hdop, 1.25);
  EXPECT_EQ(Status().vdop, 2.0);
}

TEST_F(ReportDecodingTest, PrecisionByUnitVarianceFirmwareAndSolution) {
  struct Row {
    const char* firmware;
    uint8_t solutionFlags;
    float unitVariance;
    double horizontal, vertical;
  };
  // Horizontal starts from the semi-major axis 0.02 and vertical from the up sigma 0.03; both are
  // multiplied by the root of the unit variance, if above 1, and by the factor. Row three: 0.02 *
  // 2 * 1.5 = 0.06. For solutions that are not fixed, 3 takes the place of the 1.5 and is not
  // multiplied with it.
  const Row rows[] = {
      {"00340", 0x05, 0.5f, 0.02, 0.03},   // fixed, factor 1, variance below 1 ignored
      {"00340", 0x05, 4.0f, 0.04, 0.06},   // variance 4 doubles both
      {"00310", 0x05, 4.0f, 0.06, 0.09},   // factor 1.5 below "00320"
      {"00310", 0x25, 1.0f, 0.03, 0.045},  // network fixed too
      {"00320", 0x05, 1.0f, 0.02, 0.03},   // "00320" no longer
      {"00090", 0x05, 1.0f, 0.02, 0.03},   // older numbering: factor 1
      {"00310", 0x00, 1.0f, 0.06, 0.09},   // autonomous: 3
      {"00340", 0x01, 4.0f, 0.12, 0.18},   // code differential: 3
  };
  for (const Row& row : rows) {
    if (receiver_->Firmware() != CString(row.firmware)) Open(row.firmware);
    // The time record in front carries the solution flags by which the factor is chosen.
    Report(Join({PositionTime(1, row.solutionFlags), Precision(0.011f, 0.012f, 0.03f, 0.02f, row.unitVariance)}));
    // A tolerance is needed because 0.02f widened to double is not exactly 0.02.
    EXPECT_NEAR(Pos().horizontalPrecision, row.horizontal, 1e-7) << row.firmware << " " << int(row.solutionFlags);
    EXPECT_NEAR(Pos().verticalPrecision, row.vertical, 1e-7) << row.firmware << " " << int(row.solutionFlags);
    EXPECT_EQ(Status().horizontalPrecision, Pos().horizontalPrecision);
    // The single sigmas are stored as received, without the variance or the factor.
    EXPECT_EQ(Pos().sigmaEast, 0.011f);
    EXPECT_EQ(Pos().sigmaNorth, 0.012f);
    EXPECT_EQ(Status().sigmaUp, 0.03f);
  }
}

TEST_F(ReportDecodingTest, SatelliteRecordsFillTheList) {
  // Flags: bit 2 tracked on L1, bit 3 on L2 (SNR from the second byte), bits 0, 1 and 6 used,
  // bits 0, 1 and 7 used in RTK.
  Report(Satellites14({{5, 0, 0x47, 90, 0, 160, 120},
                       {12, 0, 0x8B, 45, 90, 100, 80},
                       {120, 0, 0x47, 30, 30, 100, 100},  // numbered 120: no entry
                       {14, 0, 0x03, 30, 30, 100, 100},   // not tracked
                       {35, 0, 0xC7, 10, 270, 44, 0}}));
  ASSERT_EQ(Sats().valid, 1);
  // Five blocks were sent; the two that are left out leave no gap in the list.
  ASSERT_EQ(Sats().count, 3);
  // 0x47 has bits 0, 1, 2 and 6, 0x8B has 0, 1, 3 and 7, and 0xC7 has both 6 and 7. So satellites
  // 5 and 35 count as used, 12 and 35 as used in RTK.
  EXPECT_EQ(Sats().usedCount, 2);
  EXPECT_EQ(Sats().usedRtkCount, 2);
  const RTK_SATENTRY& first = Sats().entries[0];
  EXPECT_EQ(first.prn, 5);
  // The cache holds the angle from the zenith: 90 - 90 = 0.
  EXPECT_EQ(first.elevation, 0.0);  // 90 degrees
  // The azimuth is turned to run from east, as 90 degrees minus the one received, brought into one
  // turn: 0 gives 90 degrees, and 270 gives -180, stored as 180.
  EXPECT_DOUBLE_EQ(first.azimuth, kPi / 2);
  // The byte counts quarters: 160 / 4 = 40.
  EXPECT_EQ(first.snr, 40.0);
  EXPECT_EQ(first.used, 1);
  EXPECT_EQ(first.usedRtk, 0);
  EXPECT_EQ(first.present, 1);
  const RTK_SATENTRY& second = Sats().entries[1];
  EXPECT_EQ(second.snr, 20.0);  // second frequency
  EXPECT_DOUBLE_EQ(second.azimuth, 0.0);
  EXPECT_DOUBLE_EQ(second.elevation, kPi / 4);
  EXPECT_EQ(second.used, 0);
  EXPECT_EQ(second.usedRtk, 1);
  EXPECT_DOUBLE_EQ(Sats().entries[2].azimuth, kPi);  // 270 degrees
  EXPECT_EQ(Sats().entries[2].prn, 35);

  // All systems: system 1 skipped, GLONASS numbered from 52, signed azimuth, no number limit.
  Report(Satellites34({{5, 2, 0x04, 20, -90, 100, 0},
                       {7, 1, 0x04, 20, 10, 100, 0},
                       {130, 0, 0x04, 20, 10, 100, 0}}));
  ASSERT_EQ(Sats().count, 2);
  // Number 1 becomes 52, so 5 becomes 56.
  EXPECT_EQ(Sats().entries[0].prn, 56);
  EXPECT_DOUBLE_EQ(Sats().entries[0].azimuth, kPi);  // -90 degrees
  EXPECT_EQ(Sats().entries[1].prn, 130);
  // These satellites are tracked but not used, and the 2 counted in the report before has not been
  // carried over.
  EXPECT_EQ(Sats().usedCount, 0);
}

TEST_F(ReportDecodingTest, SatelliteCountsBeyondTheRecordReadOnlyWhatItHolds) {
  std::vector<Sat> many;
  // 31 blocks of 8 bytes and the count make 249 bytes; one block more would not fit the length
  // byte.
  for (uint8_t i = 1; i <= 31; ++i) many.push_back({i, 0, 0x47, 45, 45, 100, 100});
  Report(Satellites14(many, 200));  // the count claims 200 blocks
  EXPECT_EQ(Sats().count, 31);
  std::vector<Sat> three(many.begin(), many.begin() + 3);
  // The other way round: three blocks are there, but the count of 2 decides.
  Report(Satellites14(three, 2));
  EXPECT_EQ(Sats().count, 2);
}

TEST_F(ReportDecodingTest, ModesRecord) {
  // Bit 4 counts only when set in both bytes and gives 3. Otherwise bit 3 in either byte gives 1
  // and, failing that, bit 2 in either gives 2. The row 0x18, 0x04 shows bit 3 winning over bit 2.
  const struct {
    uint8_t a, b;
    int32_t state;
  } rows[] = {{0x10, 0x10, 3}, {0x10, 0x00, 0}, {0x08, 0x00, 1}, {0x00, 0x08, 1},
              {0x18, 0x04, 1}, {0x04, 0x00, 2}, {0x00, 0x14, 2}, {0x00, 0x00, 0}};
  for (const auto& row : rows) {
    Report(Record(39, {row.a, row.b, 6, 3}));
    EXPECT_EQ(Pos().serviceState, row.state) << int(row.a) << " " << int(row.b);
  }
  EXPECT_EQ(Pos().operationMode, 6);
  EXPECT_EQ(Pos().arveloMode, 3);
}

TEST_F(ReportDecodingTest, ShortOrOverrunningRecordsAreNotRead) {
  // Each record one byte too short for what it carries, then a record whose length runs past
  // the report (ending the walk before the position record behind it).
  Bytes shortTime = PositionTime(1, 0x05);
  shortTime.pop_back();
  // The length byte is lowered along with the content, so the walk stays in step and reaches the
  // next short record too.
  shortTime[1] = 8;
  Bytes shortPosition = Position(1, 1, 1);
  shortPosition.pop_back();
  shortPosition[1] = 23;
  Bytes shortPrecision = Precision(1, 1, 1, 1, 1);
  shortPrecision.pop_back();
  shortPrecision[1] = 35;
  Report(Join({shortTime, shortPosition, shortPrecision, Record(9, Bytes(11, 0)), Record(39, {1, 2, 3}),
               Record(14, {}), Record(34, {})}));
  EXPECT_EQ(Pos().valid, 0);
  EXPECT_EQ(Pos().latitude, 0.0);
  EXPECT_EQ(Pos().horizontalPrecision, 0.0);
  EXPECT_EQ(Pos().operationMode, 0);
  EXPECT_EQ(Sats().valid, 0);

  // It claims 40 bytes of content, but only its own 3 and the 11 of the time record follow.
  Bytes overrun = {200, 40, 1, 2, 3};
  Report(Join({overrun, PositionTime(1, 0x05)}));
  EXPECT_EQ(Pos().valid, 0);
  // A type byte without a length ends the walk, and the record in front of it has been decoded by
  // then.
  Report(Join({PositionTime(1, 0x05), Bytes{7}}));  // a lone type byte at the end
  EXPECT_EQ(Pos().valid, 1);
}

TEST_F(ReportDecodingTest, StreamedReportsLandInTheCaches) {
  // Through the reader thread: the status exchange after the report returns only once the
  // report before it was read.
  ASSERT_TRUE(receiver_->Use());
  // Page is bypassed here, so the page bytes are written out: transmission 3, page 0, last page 0.
  simulator_->Stream(0x40, Join({Bytes{3, 0, 0}, PositionTime(1, 0x25), Position(0.7, 0.1, 50.0)}));
  CCorvaneMessage m(&receiver_->Link());
  ASSERT_TRUE(m.RequestStatus());
  {
    // The receiver's own threads are running now and may write to the caches, so reading them
    // needs the lock. Its scope ends before UnUse is called.
    marvek::CriticalSectionLock guard(receiver_->Caches().lock);
    EXPECT_EQ(Pos().valid, 1);
    EXPECT_EQ(Pos().solutionType, kRtkSolutionNetworkFixed);
    EXPECT_EQ(Pos().latitude, 0.7);
  }
  receiver_->UnUse();
}

}  // namespace
