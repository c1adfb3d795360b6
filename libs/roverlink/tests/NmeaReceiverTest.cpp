/*
 * Sentences are handed straight to a receiver without a connection, and the position, status and
 * satellite records it answers with are checked field by field. Each accepted sentence updates a
 * store for its type, and a poll combines the stores into one record, so the order of the
 * sentences within a test matters. Answers are given only for the flags passed to
 * StartAsyncUpdate, which the fixture calls first with all three. Time is a test clock that stands
 * still unless a test advances it, and old data goes only when the test then calls CheckTimes.
 */
#include "libs/roverlink/NmeaReceiver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/values/RtkPosition.h"
#include "libs/roverlink/RtkRecords.h"
#include "libs/roverlink/RtkTick.h"
#include "libs/roverlink/tests/NmeaTestSupport.h"
#include "platform/core/Clock.h"
#include "platform/core/Sync.h"
#include "platform/core/Time.h"

namespace {

using nmeatest::PlotAngle;
using nmeatest::Radians;
using nmeatest::Sentence;
using nmeatest::StoreOnlyReceiver;

// Holds a kind-2 receiver with every background flag set; a test that needs another kind or empty
// stores makes its own receiver.
class NmeaStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(receiver_->StartAsyncUpdate(kRtkAsyncPosition | kRtkAsyncStatus | kRtkAsyncSatellites)); }
  void TearDown() override { receiver_->StopAsyncUpdate(); }

  void Feed(const std::string& body) { receiver_->HandleLine(CString(Sentence(body))); }
  // The record is filled with a pattern first, so a field the receiver leaves unwritten shows as
  // nonsense and not as a plausible zero. The result of the poll is dropped on purpose: tests look
  // at `valid`, and the record must be filled even when it is not valid.
  RTK_POSITION Position() {
    RTK_POSITION p;
    std::memset(&p, 0x5A, sizeof p);
    receiver_->PollPosition(&p);
    return p;
  }
  // Same pattern fill as Position(), for the status record.
  RTK_RECEIVERSTATUS Status() {
    RTK_RECEIVERSTATUS s;
    std::memset(&s, 0x5A, sizeof s);
    receiver_->PollStatus(&s);
    return s;
  }
  // Same pattern fill again, which also covers the unused slots of the satellite list.
  RTK_SATINFO Satellites() {
    RTK_SATINFO s;
    std::memset(&s, 0x5A, sizeof s);
    receiver_->PollSatellites(&s);
    return s;
  }

  // The order of these members matters: the receiver is created after the test clock is installed
  // and destroyed before it is removed.
  marvek::TestClock clock_;
  marvek::ScopedClock scoped_{clock_};
  ZtRefPtr<StoreOnlyReceiver> receiver_{new StoreOnlyReceiver(2)};
};

// 48 degrees 7.038 minutes north, 11 degrees 31 minutes east, quality 1, 8 satellites, at
// 12:35:19.25. The height above the ellipsoid is 545.4 + 46.9 = 592.3 m.
constexpr const char* kGga = "GPGGA,123519.25,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";

TEST_F(NmeaStoreTest, PositionFromGgaWithTheRmcDateAndSpeed) {
  RTK_POSITION p = Position();
  EXPECT_EQ(p.valid, 0);  // nothing yet
  // Moves the tick away from its value at creation, so the tickCount check below cannot pass on a
  // tick taken when the receiver was made.
  clock_.Advance(40);
  Feed(kGga);
  const uint32_t stored = RtkTickCount();
  Feed("GPRMC,123519.25,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
  p = Position();
  EXPECT_EQ(p.valid, 1);
  EXPECT_NEAR(p.latitude, Radians(48 + 7.038 / 60), 1e-12);
  EXPECT_NEAR(p.longitude, Radians(11 + 31.0 / 60), 1e-12);
  // The sum of the GGA's altitude and geoid separation, 545.4 + 46.9.
  EXPECT_NEAR(p.height, 592.3, 1e-9);
  EXPECT_EQ(p.satelliteCount, 8);
  EXPECT_EQ(p.satelliteCount2, 8);
  EXPECT_EQ(p.usedSatellites, 8);
  EXPECT_EQ(p.tickCount, stored);
  EXPECT_EQ(p.gpsMilliseconds, 0);
  EXPECT_EQ(p.gpsWeek, 0);
  EXPECT_EQ(p.spare, 0.0);
  EXPECT_EQ(p.solutionType, kRtkSolutionAutonomous);
  // 22.4 knots are about 11.52 metres per second.
  EXPECT_NEAR(p.speed, 22.4 * 0.5144444, 1e-9);
  // Time from GGA, date from RMC (day first); the fraction gives the milliseconds.
  EXPECT_EQ(p.utcTime.wYear, 2094);
  // 230394 splits into day 23, month 03 and year 94, and the two-digit year has 2000 added.
  EXPECT_EQ(p.utcTime.wMonth, 3);
  EXPECT_EQ(p.utcTime.wDay, 23);
  EXPECT_EQ(p.utcTime.wHour, 12);
  EXPECT_EQ(p.utcTime.wMinute, 35);
  EXPECT_EQ(p.utcTime.wSecond, 19);
  EXPECT_EQ(p.utcTime.wMilliseconds, 250);
  // Without GST every precision figure is null; without GSA the dilutions are.
  EXPECT_EQ(p.horizontalPrecision, kRtkNull);
  EXPECT_EQ(p.verticalPrecision, kRtkNull);
  // The sigmas are single precision, so the null has to be narrowed the same way before an exact
  // comparison.
  EXPECT_EQ(p.sigmaUp, static_cast<float>(kRtkNull));
  EXPECT_EQ(p.hdop, kRtkNull);
}

TEST_F(NmeaStoreTest, TimeFromGgkDateMonthFirstAndCurrentTimeWithoutADate) {
  // 121518 is read month first: 12, 15, 18. The height after EHT is taken as it stands, with no
  // separation added.
  Feed("PQWN,GGK,102939.5,121518,5212.0,N,00512.0,E,3,12,1.2,EHT45.123,M");
  RTK_POSITION p = Position();
  EXPECT_EQ(p.utcTime.wYear, 2018);
  EXPECT_EQ(p.utcTime.wMonth, 12);
  EXPECT_EQ(p.utcTime.wDay, 15);
  EXPECT_EQ(p.utcTime.wDayOfWeek, 6);  // a Saturday
  EXPECT_EQ(p.utcTime.wMilliseconds, 500);
  EXPECT_DOUBLE_EQ(p.height, 45.123);

  // A GGA without an RMC date takes the current UTC time (the test clock's).
  ZtRefPtr<StoreOnlyReceiver> fresh(new StoreOnlyReceiver(2));
  // The fixture's receiver already holds a dated GGK, so the case without a date needs a receiver
  // with empty stores.
  ASSERT_TRUE(fresh->StartAsyncUpdate(kRtkAsyncPosition));
  fresh->HandleLine(CString(Sentence(kGga)));
  RTK_POSITION q;
  ASSERT_TRUE(fresh->PollPosition(&q));
  SYSTEMTIME now;
  // The test clock has not moved since the poll, so both read the same moment.
  GetSystemTime(&now);
  EXPECT_EQ(q.utcTime.wYear, now.wYear);
  EXPECT_EQ(q.utcTime.wDay, now.wDay);
  EXPECT_EQ(q.utcTime.wHour, now.wHour);
  fresh->StopAsyncUpdate();
}

// Only quality 2 depends on the kind of receiver, so it appears with kinds 2, 3 and 4. Qualities
// without a meaning here, such as 6 and 9, give no solution.
TEST_F(NmeaStoreTest, GgaSolutionTypeByQualityAndReceiverKind) {
  struct Case {
    int quality;
    int kind;
    int32_t type;
  } cases[] = {
      {0, 2, kRtkSolutionNone},  {1, 2, kRtkSolutionAutonomous}, {3, 2, kRtkSolutionAutonomous},
      {2, 2, kRtkSolutionSbas},  {2, 4, kRtkSolutionSbas},       {2, 3, kRtkSolutionNmeaDifferential},
      {4, 3, kRtkSolutionFixed}, {5, 3, kRtkSolutionFloat},      {6, 2, kRtkSolutionNone},
      {9, 4, kRtkSolutionNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "quality " << c.quality << " kind " << c.kind);
    // A new receiver for each row keeps the previous row's sentence and kind out of the result.
    ZtRefPtr<StoreOnlyReceiver> r(new StoreOnlyReceiver(c.kind));
    ASSERT_TRUE(r->StartAsyncUpdate(kRtkAsyncPosition | kRtkAsyncStatus));
    r->HandleLine(CString(Sentence("GPGGA,1,4807.038,N,01131.000,E," + std::to_string(c.quality) + ",08,0.9,1,M,1,M,,")));
    RTK_POSITION p;
    RTK_RECEIVERSTATUS s;
    r->PollPosition(&p);
    r->PollStatus(&s);
    EXPECT_EQ(p.solutionType, c.type);
    // Position and status must agree on the type.
    EXPECT_EQ(s.solutionType, c.type);
    EXPECT_EQ(p.valid, 1);  // the quality does not make the record invalid
    r->StopAsyncUpdate();
  }
}

TEST_F(NmeaStoreTest, GgkSolutionTypeByQuality) {
  // Indexed by the GGK quality, 0 to 13. The last entry stands for a quality outside the known
  // ones.
  const int32_t types[] = {kRtkSolutionNone,    kRtkSolutionAutonomous,       kRtkSolutionFloat,   kRtkSolutionFixed,
                           kRtkSolutionNmeaDifferential, kRtkSolutionSbas,    kRtkSolutionFloat,   kRtkSolutionFixed,
                           kRtkSolutionFloat,   kRtkSolutionFixed,            kRtkSolutionArveloPhase,
                           kRtkSolutionArveloCode, kRtkSolutionKesto,         kRtkSolutionUnknown};
  for (int q = 0; q < 14; ++q) {
    SCOPED_TRACE(q);
    // No GGA is fed in this test, so the GGK stays the source at every quality, and each one
    // replaces the one before.
    Feed("PQWN,GGK,1,010124,5212.0,N,00512.0,E," + std::to_string(q) + ",12,1.2,EHT45.0,M");
    EXPECT_EQ(Position().solutionType, types[q]);
  }
}

TEST_F(NmeaStoreTest, GgaOrGgkByGgkQuality) {
  // The GGA lies at 45 N with 7 satellites and 100 m, the GGK sentences at 46 N and 200 m, so the
  // latitude alone shows which was used.
  const std::string gga = "GNGGA,1,4500.0,N,00700.0,E,1,07,0.9,100.0,M,0.0,M,,";
  // GGK alone: used whatever its quality.
  Feed("PQWN,GGK,1,010124,4600.0,N,00800.0,E,1,09,1.2,EHT200.0,M");
  EXPECT_TRUE(receiver_->IsUsingGGK());
  EXPECT_NEAR(Position().latitude, Radians(46), 1e-12);
  // GGA beside an autonomous GGK: GGA wins.
  Feed(gga);
  EXPECT_TRUE(receiver_->HasGGAGGK());
  EXPECT_FALSE(receiver_->IsUsingGGK());
  RTK_POSITION p = Position();
  EXPECT_NEAR(p.latitude, Radians(45), 1e-12);
  EXPECT_EQ(p.satelliteCount, 7);
  EXPECT_DOUBLE_EQ(p.height, 100.0);
  // A fixed GGK (quality 3): GGK wins, and GGA sentences are dropped while it does.
  Feed("PQWN,GGK,1,010124,4600.0,N,00800.0,E,3,11,1.2,EHT200.0,M");
  EXPECT_TRUE(receiver_->IsUsingGGK());
  // Latitude 44 appears in no expected value: if this sentence were stored, the last check would
  // read 44 and not 45.
  Feed("GNGGA,1,4400.0,N,00700.0,E,1,07,0.9,100.0,M,0.0,M,,");
  p = Position();
  EXPECT_NEAR(p.latitude, Radians(46), 1e-12);
  EXPECT_EQ(p.satelliteCount, 11);
  EXPECT_EQ(p.solutionType, kRtkSolutionFixed);
  EXPECT_DOUBLE_EQ(p.height, 200.0);
  // Back to an autonomous GGK: the GGA stored before the fixed spell is the source again.
  Feed("PQWN,GGK,1,010124,4600.0,N,00800.0,E,1,11,1.2,EHT200.0,M");
  EXPECT_FALSE(receiver_->IsUsingGGK());
  EXPECT_NEAR(Position().latitude, Radians(45), 1e-12);
}

// With GGK quality 2 or 3 the semi-major axis and the altitude sigma are taken as they are. With 1
// or 4 they are tripled: 0.023 * 3 = 0.069 and 0.031 * 3 = 0.093. The north, east and up sigmas
// are not scaled at any quality.
TEST_F(NmeaStoreTest, PrecisionFromGst) {
  struct Case {
    const char* quality;  // GGK quality
    const char* gst;
    double horizontal, vertical;
    // Single precision like the record's fields, which is why 1e300 in the table does not fit and
    // reads as null.
    float north, east, up;
  } cases[] = {
      {"3", "GPGST,1,0.006,0.023,0.020,273.6,0.021,0.019,0.031", 0.023, 0.031, 0.021f, 0.019f, 0.031f},
      {"2", "GPGST,1,0.006,0.023,0.020,273.6,0.021,0.019,0.031", 0.023, 0.031, 0.021f, 0.019f, 0.031f},
      {"1", "GPGST,1,0.006,0.023,0.020,273.6,0.021,0.019,0.031", 0.069, 0.093, 0.021f, 0.019f, 0.031f},
      {"4", "GPGST,1,0.006,0.023,0.020,273.6,0.021,0.019,0.031", 0.069, 0.093, 0.021f, 0.019f, 0.031f},
      // A sigma beyond the range of a single reads as null there.
      {"3", "GPGST,1,0.006,0.023,0.020,273.6,1e300,0.019,0.031", 0.023, 0.031, float(kRtkNull), 0.019f, 0.031f},
      // Without the semi-major axis or the altitude sigma, all five are null.
      {"3", "GPGST,1,0.006,,0.020,273.6,0.021,0.019,0.031", kRtkNull, kRtkNull, float(kRtkNull), float(kRtkNull),
       float(kRtkNull)},
      {"3", "GPGST,1,0.006,0.023,0.020,273.6,0.021,0.019,", kRtkNull, kRtkNull, float(kRtkNull), float(kRtkNull),
       float(kRtkNull)},
      {"3", "GPGST,1,0.006,0.023,0.020,273.6,0.021,0.019", kRtkNull, kRtkNull, float(kRtkNull), float(kRtkNull),
       float(kRtkNull)},
  };
  // All rows use the same receiver. An incomplete GST must therefore replace the complete one
  // before it: if the old values stayed, the null rows would fail.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.quality) + " " + c.gst);
    Feed(std::string("PQWN,GGK,1,010124,4600.0,N,00800.0,E,") + c.quality + ",11,1.2,EHT200.0,M");
    Feed(c.gst);
    const RTK_POSITION p = Position();
    const RTK_RECEIVERSTATUS s = Status();
    EXPECT_NEAR(p.horizontalPrecision, c.horizontal, 1e-12);
    EXPECT_NEAR(p.verticalPrecision, c.vertical, 1e-12);
    EXPECT_FLOAT_EQ(p.sigmaNorth, c.north);
    EXPECT_FLOAT_EQ(p.sigmaEast, c.east);
    EXPECT_FLOAT_EQ(p.sigmaUp, c.up);
    // The status record has to carry the same figures as the position.
    EXPECT_NEAR(s.horizontalPrecision, c.horizontal, 1e-12);
    EXPECT_FLOAT_EQ(s.sigmaUp, c.up);
  }
}

TEST_F(NmeaStoreTest, DilutionsAndUsedFlagsFromGsa) {
  Feed(kGga);
  // Satellites 4, 5 and 24 are both used and in view. 9 and 12 are used but not in the GSV below,
  // so they add no entry.
  Feed("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
  Feed("GPGSV,1,1,04,04,40,083,46,05,17,308,41,06,07,344,39,24,22,228,45");
  const RTK_POSITION p = Position();
  EXPECT_DOUBLE_EQ(p.pdop, 2.5);
  EXPECT_DOUBLE_EQ(p.hdop, 1.3);
  EXPECT_DOUBLE_EQ(p.vdop, 2.1);
  const RTK_SATINFO s = Satellites();
  ASSERT_EQ(s.count, 4);
  // In the order of the GSV: 4, 5, 6 and 24, of which 6 is missing from the GSA.
  const int used[] = {1, 1, 0, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s.entries[i].used, used[i]) << i;
}

TEST_F(NmeaStoreTest, SatelliteList) {
  Feed(kGga);
  // Covers a signal just above the range (500), a satellite without directions (3) and a number in
  // the SBAS range (40).
  Feed("GPGSV,3,1,11,01,40,083,46,02,17,308,500,03,,,0,40,22,228,45");
  // 52 and 00 are skipped without leaving a gap, so 7 follows directly after 127. Signals 1 and
  // 499 are the two ends of the accepted range.
  Feed("GPGSV,3,2,11,52,10,100,30,00,10,100,30,07,90,000,1,08,45,270,499");
  Feed("GPGSV,3,3,11,09,05,180,20,51,10,10,10");
  Feed("GPGSV,4,4,14,10,05,180,20");  // message 4 is not stored
  const RTK_SATINFO s = Satellites();
  EXPECT_EQ(s.valid, 1);
  // The count is the in-view field of the sentences, not the length of the list: ten satellites
  // were sent and eight of them are listed.
  EXPECT_EQ(s.count, 11);
  EXPECT_EQ(s.usedCount, 8);  // the GGA's satellite count
  // SBAS numbers are raised by 87: 40 becomes 127 and 51 becomes 138.
  const int prns[] = {1, 2, 3, 127, 7, 8, 9, 138};  // 52 and 0 are left out; 40 and 51 are SBAS
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s.entries[i].prn, prns[i]) << i;
  // Slots after the last listed satellite are marked with number -1 and zeroed, so a reader can
  // tell the end of the list although the count is larger.
  for (int i = 8; i < kRtkMaxSatellites; ++i) {
    EXPECT_EQ(s.entries[i].prn, -1) << i;
    EXPECT_EQ(s.entries[i].snr, 0.0);
    EXPECT_EQ(s.entries[i].azimuth, 0.0);
  }
  EXPECT_NEAR(s.entries[0].azimuth, PlotAngle(83), 1e-12);
  EXPECT_NEAR(s.entries[0].elevation, PlotAngle(40), 1e-12);
  EXPECT_NEAR(s.entries[4].elevation, 0.0, 1e-12);      // the zenith
  EXPECT_NEAR(s.entries[7].azimuth, PlotAngle(10), 1e-12);
  // Absent directions read as -1 degree.
  EXPECT_NEAR(s.entries[2].azimuth, PlotAngle(-1), 1e-12);
  EXPECT_NEAR(s.entries[2].elevation, PlotAngle(-1), 1e-12);
  // The signal only from 1 to 499.
  const double snr[] = {46, 0, 0, 45, 1, 499, 20, 10};
  // Satellite 2 sent 500, one past the range, and reads as 0, while 499 for satellite 8 is kept.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s.entries[i].snr, snr[i]) << i;
}

TEST_F(NmeaStoreTest, SbasNumbersAreRaisedOnlyAmongTheCountedEntries) {
  // The in-view field says 1 but two satellites follow. The second is still listed, with its
  // number as sent: 41 and not 128.
  Feed("GPGSV,1,1,01,40,22,228,45,41,22,228,45");
  const RTK_SATINFO s = Satellites();
  EXPECT_EQ(s.count, 1);
  EXPECT_EQ(s.entries[0].prn, 127);
  EXPECT_EQ(s.entries[1].prn, 41);
  EXPECT_EQ(s.valid, 1);
  // An in-view count beyond the list is kept within it.
  Feed("GPGSV,1,1,99,01,22,228,45");
  // 99 is cut to the capacity of the list, so a loop up to `count` stays inside `entries`.
  EXPECT_EQ(Satellites().count, kRtkMaxSatellites);
}

TEST_F(NmeaStoreTest, DroppedLinesKeepTheStores) {
  Feed(kGga);
  const RTK_POSITION before = Position();
  // Differs from kGga in position, hemisphere and quality, so any part of it that got into the
  // stores would show.
  std::string badChecksum = Sentence("GPGGA,1,1000.0,S,01000.0,W,4,12,0.5,1.0,M,0.0,M,,");
  // Changes the last checksum digit to one that surely differs: 0 becomes 1, and anything else
  // becomes 0.
  badChecksum.back() = badChecksum.back() == '0' ? '1' : '0';
  // Four reasons to drop a line: no leading dollar sign, a wrong checksum, a sentence type the
  // receiver does not store, and an empty line.
  for (const std::string& line : {std::string("GPGGA,1,1000.0,S,01000.0,W,4,12,0.5,1.0,M,0.0,M,,*00"), badChecksum,
                                  Sentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"), std::string("")}) {
    SCOPED_TRACE(line);
    receiver_->HandleLine(CString(line));
    const RTK_POSITION p = Position();
    EXPECT_EQ(p.valid, 1);
    EXPECT_EQ(p.latitude, before.latitude);
    EXPECT_EQ(p.solutionType, before.solutionType);
    uint8_t image[160];
    EXPECT_FALSE(receiver_->GetSoftPanelImage(image, nullptr));  // a dropped line leaves no last sentence
  }
}

TEST_F(NmeaStoreTest, EmptyPositionFieldsGiveNullNeverZero) {
  // A receiver without a fix: a valid record (the sentence arrived) whose position is not known.
  Feed("GPGGA,235946.005,,,,,0,00,99.9,,M,,M,,");
  RTK_POSITION p = Position();
  EXPECT_EQ(p.valid, 1);
  EXPECT_EQ(p.latitude, kRtkNull);
  EXPECT_EQ(p.longitude, kRtkNull);
  EXPECT_EQ(p.height, kRtkNull);
  EXPECT_EQ(p.solutionType, kRtkSolutionNone);
  // The antenna reduction leaves a null height alone.
  RTK_ANTENNA antenna;
  InitAntennaRecord(&antenna);
  // With both offsets at zero, the reduction is the measured height alone, 2.0 m.
  antenna.measuredHeight = 2.0;
  antenna.verticalOffset = 0.0;
  antenna.horizontalOffset = 0.0;
  ASSERT_TRUE(receiver_->SetRoverAntenna(antenna));
  // The sentence without a fix is still the stored one. Subtracting 2.0 from the null would give a
  // number that no longer compares equal to it.
  EXPECT_EQ(Position().height, kRtkNull);
  Feed(kGga);
  // 592.3 - 2.0 = 590.3 m, in the position and the status alike.
  EXPECT_NEAR(Position().height, 592.3 - 2.0, 1e-9);
  EXPECT_NEAR(Status().height, 592.3 - 2.0, 1e-9);
}

TEST_F(NmeaStoreTest, EmptyHemisphereKeepsTheAnglePositive) {
  // Where a decoder of NMEA would reject the sentence, this receiver reads the empty letter as
  // "A" and keeps the angles positive.
  Feed("GPGGA,1,4807.038,,01131.000,,1,08,0.9,545.4,M,46.9,M,,");
  const RTK_POSITION p = Position();
  // 48 + 7.038 / 60 is 48.1173 degrees.
  EXPECT_NEAR(p.latitude, Radians(48 + 7.038 / 60), 1e-12);
  EXPECT_NEAR(p.longitude, Radians(11 + 31.0 / 60), 1e-12);
}

TEST_F(NmeaStoreTest, StatusHasTheFixedValuesAndTheSentenceInterval) {
  Feed(kGga);
  // 2.5 s pass between the GGA and the GSA. The interval expected below is 3.5, one second more
  // than that.
  clock_.Advance(2500);
  Feed("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
  const RTK_RECEIVERSTATUS s = Status();
  EXPECT_EQ(s.valid, 1);
  EXPECT_NEAR(s.latitude, Radians(48 + 7.038 / 60), 1e-12);
  EXPECT_EQ(s.satelliteCount, 8);
  EXPECT_EQ(s.satelliteCount2, 8);
  EXPECT_DOUBLE_EQ(s.hdop, 1.3);
  EXPECT_EQ(s.solutionType, kRtkSolutionAutonomous);
  EXPECT_EQ(s.linkState, 4);
  EXPECT_EQ(s.statusValue, 99);
  EXPECT_DOUBLE_EQ(s.statusReal, 99.9);
  EXPECT_EQ(s.statusFlag, 0);
  EXPECT_EQ(s.statusFlag2, 0);
  EXPECT_DOUBLE_EQ(s.interval, 3.5);
  EXPECT_EQ(s.gpsWeek, 0);
}

TEST_F(NmeaStoreTest, SilenceResetsTheStoresAndOldSentencesExpire) {
  Feed(kGga);
  Feed("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
  clock_.Advance(3000);
  // Advancing the clock drops nothing by itself; the ages are examined in this call. At 3 s the
  // GGA is still young enough.
  receiver_->CheckTimes();
  EXPECT_EQ(Position().valid, 1);
  // GGA older than 6 s goes at the next five-second check; GSA lives 11 s.
  Feed("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
  // The GGA is now 3.0 + 3.5 = 6.5 s old, past its 6 s. The repeated GSA is 3.5 s old, which keeps
  // its dilutions and also keeps the silence below five seconds, so only the GGA goes.
  clock_.Advance(3500);
  receiver_->CheckTimes();
  RTK_POSITION p = Position();
  EXPECT_EQ(p.valid, 0);
  EXPECT_EQ(p.latitude, kRtkNull);
  EXPECT_DOUBLE_EQ(p.hdop, 1.3);
  // Five seconds without any sentence: everything goes and nothing is valid.
  Feed(kGga);
  // One millisecond past the limit of silence. The new GGA is only 5.001 s old, within its own 6
  // s, so it is the silence that removes it.
  clock_.Advance(5001);
  receiver_->CheckTimes();
  EXPECT_EQ(Position().valid, 0);
  EXPECT_EQ(Status().valid, 0);
  EXPECT_EQ(Satellites().valid, 0);
  // The GSA is 3.5 + 5.001 = 8.501 s old, still inside its 11 s, so this null too comes from the
  // reset.
  EXPECT_EQ(Position().hdop, kRtkNull);
  EXPECT_FALSE(receiver_->HasGGAGGK());
  // A reset does not stop the updates: the next sentence makes the position valid again without a
  // new start.
  Feed(kGga);
  EXPECT_EQ(Position().valid, 1);
}

TEST_F(NmeaStoreTest, AnswersNeedTheirBackgroundFlag) {
  Feed(kGga);
  // SetUp started with all three flags. A second start replaces them and does not add to them, so
  // only the status still answers.
  ASSERT_TRUE(receiver_->StartAsyncUpdate(kRtkAsyncStatus));
  RTK_POSITION p;
  RTK_RECEIVERSTATUS s;
  RTK_SATINFO list;
  EXPECT_FALSE(receiver_->ReturnGpsPosition(&p));
  EXPECT_TRUE(receiver_->ReturnReceiverStatus(&s));
  EXPECT_FALSE(receiver_->ReturnSatInfo(&list));
  EXPECT_EQ(receiver_->UseCount(), 1);  // a second start gave its use back first
  // One stop is enough after two starts, as the use count shows. TearDown stops once more with
  // nothing running.
  receiver_->StopAsyncUpdate();
  EXPECT_EQ(receiver_->UseCount(), 0);
  EXPECT_FALSE(receiver_->ReturnReceiverStatus(&s));
}

TEST_F(NmeaStoreTest, SoftPanelImageIsTheLastSentence) {
  uint8_t image[160];
  uint8_t length = 0;
  // Before the first sentence there is no image to give.
  EXPECT_FALSE(receiver_->GetSoftPanelImage(image, &length));
  Feed(kGga);
  ASSERT_TRUE(receiver_->GetSoftPanelImage(image, &length));
  const std::string sentence = Sentence(kGga);
  // The length leaves out the closing zero, which is checked separately below.
  EXPECT_EQ(length, sentence.size());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(image), length), sentence);
  EXPECT_EQ(image[length], 0);
  // A long sentence is cut to 159 characters, the rest zero.
  const std::string body = "GPGSV,1,1,04" + std::string(200, ',');
  // The text before the dollar sign is skipped and the sentence after it is still accepted, so the
  // image begins with the dollar sign.
  receiver_->HandleLine(CString("noise " + Sentence(body)));
  ASSERT_TRUE(receiver_->GetSoftPanelImage(image, &length));
  // 159 characters and a closing zero fill the 160-byte buffer exactly.
  EXPECT_EQ(length, 159);
  EXPECT_EQ(image[0], '$');
  EXPECT_EQ(image[159], 0);
}

TEST_F(NmeaStoreTest, FixedAnswersAndAntenna) {
  EXPECT_EQ(receiver_->GetModelCode(), 2);
  receiver_->SetModelCode(3);
  EXPECT_EQ(receiver_->GetModelCode(), 3);
  EXPECT_TRUE(receiver_->IsUsingNMEA());
  EXPECT_TRUE(receiver_->SupportsWAAS());
  EXPECT_TRUE(receiver_->PowerOffReceiver());
  EXPECT_EQ(receiver_->GetModelClass(), 4);
  EXPECT_EQ(receiver_->GetReceiverMode(), 0);
  EXPECT_EQ(receiver_->GetPositionDataRate(), 1000);
  EXPECT_TRUE(receiver_->MakeValidSiteId(u"BASE 1").IsEmpty());

  RTK_ANTENNA a;
  // Every field starts as non-zero bytes, so the zeros and the empty text expected below must have
  // been written by the call.
  std::memset(&a, 0x11, sizeof a);
  EXPECT_TRUE(receiver_->GetAntennaParameters(&a));
  EXPECT_EQ(a.antennaType, -1);
  EXPECT_EQ(a.methodIndex, 0);
  EXPECT_EQ(a.flag, 0);
  EXPECT_EQ(a.measuredHeight, 0.0);
  EXPECT_EQ(a.horizontalOffset, 0.0);
  EXPECT_EQ(a.verticalOffset, 0.0);
  EXPECT_EQ(CString(a.text1), CString());
  EXPECT_EQ(CString(a.text2), CString(u"NMEA"));
  EXPECT_EQ(CString(a.methodName), CString(u"Bottom of antenna mount"));
  // No rover antenna was set in this test, so the answer is the receiver's default one, with the
  // same name text.
  RTK_ANTENNA rover;
  ASSERT_TRUE(receiver_->GetRoverAntenna(&rover));
  EXPECT_EQ(CString(rover.text2), CString(u"NMEA"));
}

}  // namespace
