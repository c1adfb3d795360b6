#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "libs/roverlink/Corvane.h"
#include "libs/roverlink/Rs232Device.h"
#include "libs/roverlink/tests/CorvaneFixture.h"
#include "libs/roverlink/tests/QuiescentClock.h"

namespace {

using canned::Bytes;

class StatusPollingTest : public CorvaneFixture {
 protected:
  void SetUp() override {
    CorvaneFixture::SetUp();
    Open("00340");
  }
  // Packets of `type` sent since the start of the test.
  int Count(uint8_t type) {
    int n = 0;
    for (const auto& p : simulator_->Received()) n += p.type == type ? 1 : 0;
    return n;
  }
  // Configuration files that switch the library port's output off (one all-off output record).
  int SwitchOffs() {
    int n = 0;
    for (const auto& p : simulator_->Received())
      n += p.type == 0x64 && p.data.size() == 14 && p.data[7] == 7 && p.data[11] == 0 && p.data[13] == 0 ? 1 : 0;
    return n;
  }
  // Waits on the test clock (moved by a driver) until `done`, for at most `limitMs` of it.
  bool WaitFor(const std::function<bool()>& done, int limitMs = 120000) {
    for (int waited = 0; waited < limitMs; waited += 250) {
      if (done()) return true;
      Sleep(250);
    }
    return done();
  }
  bool StatusValid() {
    marvek::CriticalSectionLock guard(receiver_->Caches().lock);
    return receiver_->Caches().status.valid != 0;
  }
  bool AnyCacheValid() {
    marvek::CriticalSectionLock guard(receiver_->Caches().lock);
    const CorvaneCaches& c = receiver_->Caches();
    return c.status.valid != 0 || c.position.valid != 0 || c.satellites.valid != 0;
  }
  void ReportPosition() {
    const Bytes report = {0, 0x40, 14, 1, 0, 0, 1, 9, 0, 0, 0, 1, 0, 0, 7, 1, 5};
    receiver_->Link().OnReport(report.data(), static_cast<int>(report.size()));
  }
};

TEST_F(StatusPollingTest, PolledPositionIsReducedAndChecked) {
  RTK_POSITION p{};
  ASSERT_TRUE(receiver_->ReturnGpsPosition(&p));  // no background updates: one poll
  EXPECT_EQ(p.valid, 1);
  EXPECT_DOUBLE_EQ(p.latitude, 47.5 * std::numbers::pi / 180);
  EXPECT_DOUBLE_EQ(p.height, 450.125);
  EXPECT_EQ(p.gpsUtcOffset, 18);
  EXPECT_EQ(p.tickCount, GetTickCount());
  EXPECT_EQ(p.solutionType, kRtkSolutionFixed);
  EXPECT_EQ(p.satelliteCount, 3);
  EXPECT_EQ(p.usedSatellites, 3);
  EXPECT_NEAR(p.horizontalPrecision, 3 * 0.01 * 0.9, 1e-6);

  RTK_ANTENNA antenna;
  InitAntennaRecord(&antenna);
  antenna.measuredHeight = 2.0;
  ASSERT_TRUE(receiver_->SetRoverAntenna(antenna));
  canned::PositionValues tiny;
  tiny.scale = 0.0f;  // precisions 0: both become 89
  simulator_->SetReply(0x30, 0x31, canned::Position(tiny));
  ASSERT_TRUE(receiver_->PollPosition(&p));
  EXPECT_DOUBLE_EQ(p.height, 448.125);
  EXPECT_EQ(p.horizontalPrecision, 89);
  EXPECT_EQ(p.verticalPrecision, 89);

  simulator_->ClearReply(0x30);
  simulator_->SetNextReplyFault(CReceiverSimulator::Fault::Drop);
  ClockDriver driver(clock_, 500);
  EXPECT_FALSE(receiver_->PollPosition(&p));
  EXPECT_EQ(p.valid, 0);
  EXPECT_EQ(receiver_->GetLastReceiverError(), 1);
}

TEST_F(StatusPollingTest, PolledStatusCarriesModeCountsAndCorrectionAge) {
  RTK_RECEIVERSTATUS s{};
  ASSERT_TRUE(receiver_->ReturnReceiverStatus(&s));
  EXPECT_EQ(s.valid, 1);
  EXPECT_EQ(s.linkState, 2);  // corrections arriving
  EXPECT_EQ(s.statusValue, 123);
  EXPECT_EQ(s.satelliteCount, 7);
  EXPECT_EQ(s.satelliteCount2, 9);
  EXPECT_EQ(s.statusReal, 0.0);  // not written by the poll
  EXPECT_EQ(s.statusFlag, 100);
  EXPECT_EQ(s.interval, 1.0);
  EXPECT_EQ(s.solutionType, kRtkSolutionFixed);
  EXPECT_DOUBLE_EQ(s.height, 450.125);
}

TEST_F(StatusPollingTest, CorrectionAgeCountsWholeSecondsSinceCorrectionsStopped) {
  simulator_->SetSubReply(0x32, 3, 0x33, canned::Mode3(0x20));  // no corrections
  const struct {
    uint64_t advanceMs;
    double age;
    int flag2;
  } rows[] = {{0, 1.0, 1},   {2000, 3.0, 1}, {999, 3.0, 1},     {1, 4.0, 1},
              {1000, 5.0, 0}, {4000, 9.0, 0}, {1000, 9.99, 0}, {60000, 9.99, 0}};
  // Elapsed since the first poll: 0, 2.0, 2.999, 3.0, 4.0, 8.0, 9.0 and 69.0 s.
  for (const auto& row : rows) {
    clock_.Advance(row.advanceMs);
    RTK_RECEIVERSTATUS s{};
    ASSERT_TRUE(receiver_->PollStatus(&s));
    EXPECT_EQ(s.interval, row.age);
    EXPECT_EQ(s.statusFlag2, row.flag2) << row.age;
    EXPECT_EQ(s.statusFlag, 0);
    EXPECT_EQ(s.linkState, 1);  // sub-code 2 reports a base mode
  }
  simulator_->SetSubReply(0x32, 3, 0x33, canned::Mode3(0x28));  // corrections again
  RTK_RECEIVERSTATUS s{};
  ASSERT_TRUE(receiver_->PollStatus(&s));
  EXPECT_EQ(s.interval, 1.0);
  EXPECT_EQ(s.statusFlag, 100);
  EXPECT_EQ(s.statusFlag2, 1);
  simulator_->SetSubReply(0x32, 3, 0x33, canned::Mode3(0x20));
  clock_.Advance(5000);
  ASSERT_TRUE(receiver_->PollStatus(&s));
  EXPECT_EQ(s.interval, 1.0);  // the clock starts again
}

TEST_F(StatusPollingTest, PolledSatellitesWithSbasNumbersMovedUp) {
  simulator_->SetSubReply(0x16, 1, 0x17, canned::SatellitesBinary({{5, 45, 30, 42.5}, {35, 200, 40, 30.0}}));
  RTK_SATINFO list{};
  ASSERT_TRUE(receiver_->ReturnSatInfo(&list));
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.entries[0].prn, 5);
  EXPECT_EQ(list.entries[1].prn, 122);
  EXPECT_EQ(list.entries[0].used, 1);  // listed in the position reply, receiver mode 2
  EXPECT_EQ(list.usedCount, 1);
  EXPECT_EQ(list.entries[0].present, 1);

  // Not in mode 2: every entry counts as used, none in RTK.
  simulator_->SetSubReply(0x32, 3, 0x33, canned::Mode3(0x20));
  ASSERT_TRUE(receiver_->PollSatellites(&list));
  EXPECT_EQ(list.usedCount, 2);
  EXPECT_EQ(list.usedRtkCount, 0);
  EXPECT_EQ(list.entries[0].used, 0);
  EXPECT_EQ(list.entries[1].prn, 35);  // the poll itself keeps the receiver's numbers
}

TEST_F(StatusPollingTest, CachedSatellitesGetTheSbasListAppended) {
  simulator_->SetSubReply(0x16, 1, 0x17, canned::SatellitesBinary({{5, 45, 30, 42.5}, {35, 200, 40, 30.0}}));
  receiver_->SetSbasEnabled(true);
  ASSERT_TRUE(receiver_->StartAsyncUpdate(4));
  {
    marvek::CriticalSectionLock guard(receiver_->Caches().lock);
    RTK_SATINFO& sbas = receiver_->Caches().sbas;
    sbas = {};
    sbas.valid = 1;
    sbas.count = 1;
    sbas.entries[0].prn = 40;
    sbas.entries[0].used = 1;
    sbas.entries[0].present = 1;
  }
  RTK_SATINFO list{};
  ASSERT_TRUE(receiver_->ReturnSatInfo(&list));
  ASSERT_EQ(list.count, 3);
  EXPECT_EQ(list.entries[1].prn, 122);
  EXPECT_EQ(list.entries[2].prn, 127);
  EXPECT_EQ(list.usedCount, 2);

  // A full list takes no more.
  {
    marvek::CriticalSectionLock guard(receiver_->Caches().lock);
    receiver_->Caches().satellites.count = kRtkMaxSatellites;
  }
  ASSERT_TRUE(receiver_->ReturnSatInfo(&list));
  EXPECT_EQ(list.count, kRtkMaxSatellites);
}

TEST_F(StatusPollingTest, WithFlagOneOnlyThePositionComesFromTheCache) {
  ASSERT_TRUE(receiver_->StartAsyncUpdate(1));
  EXPECT_TRUE(receiver_->IsAsyncUpdateRunning());
  ReportPosition();
  const int positionRequests = Count(0x30);
  RTK_POSITION p{};
  EXPECT_TRUE(receiver_->ReturnGpsPosition(&p));
  EXPECT_EQ(p.solutionType, kRtkSolutionFixed);
  EXPECT_EQ(Count(0x30), positionRequests);
  RTK_RECEIVERSTATUS s{};
  EXPECT_TRUE(receiver_->ReturnReceiverStatus(&s));
  EXPECT_EQ(Count(0x30), positionRequests + 1);
  RTK_SATINFO list{};
  EXPECT_TRUE(receiver_->ReturnSatInfo(&list));
  EXPECT_EQ(Count(0x16), 2);  // the start's fill and this call
}

TEST_F(StatusPollingTest, StoppingSwitchesOutputOffOnlyAfterValidCaches) {
  ASSERT_TRUE(receiver_->StartAsyncUpdate(7));
  EXPECT_EQ(receiver_->UseCount(), 1);  // the thread's use keeps the port open
  const int before = SwitchOffs();
  ASSERT_TRUE(receiver_->StopAsyncUpdate());
  EXPECT_EQ(SwitchOffs(), before);
  EXPECT_FALSE(receiver_->IsAsyncUpdateRunning());
  EXPECT_EQ(receiver_->UseCount(), 0);

  ASSERT_TRUE(receiver_->StartAsyncUpdate(7));
  ReportPosition();
  {
    marvek::CriticalSectionLock guard(receiver_->Caches().lock);
    receiver_->Caches().status.valid = 1;
  }
  ASSERT_TRUE(receiver_->StopAsyncUpdate());
  EXPECT_EQ(SwitchOffs(), before + 1);
}

TEST_F(StatusPollingTest, StartingWithoutAPortMarksTheReceiverLost) {
  connection_->failOpen = true;
  ASSERT_TRUE(receiver_->StartAsyncUpdate(7));
  EXPECT_TRUE(receiver_->IsReceiverLost());
  EXPECT_EQ(receiver_->UseCount(), 0);
  ASSERT_TRUE(receiver_->StopAsyncUpdate());
  EXPECT_EQ(receiver_->UseCount(), 0);
}

TEST_F(StatusPollingTest, ALostReceiverIsReleasedAndRecovered) {
  QuiescentClockDriver driver(clock_, 100, 3);
  ASSERT_TRUE(receiver_->StartAsyncUpdate(7));
  ASSERT_TRUE(WaitFor([&] { return StatusValid(); }));
  {
    marvek::CriticalSectionLock guard(receiver_->Caches().lock);
    EXPECT_EQ(receiver_->Caches().status.statusValue, 123);
    EXPECT_EQ(receiver_->Caches().status.solutionType, kRtkSolutionStatus);  // byte 3 bit 5
  }

  // The receiver stops answering and its port cannot be opened again.
  const int closes = connection_->deviceCloses;
  simulator_->ClearReply(0x08);
  connection_->failOpen = true;
  ASSERT_TRUE(WaitFor([&] { return receiver_->IsReceiverLost(); }));
  EXPECT_FALSE(AnyCacheValid());
  EXPECT_EQ(receiver_->UseCount(), 0);
  EXPECT_GT(connection_->deviceCloses, closes);

  // It answers again: satellites, output settings and status come back.
  const int outputs = Count(0x64);
  simulator_->SetReply(0x08, 0x09, canned::Status());
  connection_->failOpen = false;
  ASSERT_TRUE(WaitFor([&] { return !receiver_->IsReceiverLost() && StatusValid(); }));
  EXPECT_GT(Count(0x64), outputs);
  {
    marvek::CriticalSectionLock guard(receiver_->Caches().lock);
    EXPECT_EQ(receiver_->Caches().satellites.valid, 1);
  }
  EXPECT_EQ(receiver_->UseCount(), 1);
  ASSERT_TRUE(receiver_->StopAsyncUpdate());
  EXPECT_EQ(receiver_->UseCount(), 0);
}

TEST_F(StatusPollingTest, ReportsBetweenRequestAndReplyDelayNoExchange) {
  // Before every reply the receiver streams a report, which the reader decodes under the cache
  // lock while the status thread waits for its reply.
  auto answer = connection_->onWrite;
  connection_->onWrite = [this, answer](const uint8_t* bytes, int length) {
    connection_->Feed(CReceiverSimulator::Frame(0x40, {2, 0, 0, 1, 9, 0, 0, 0, 1, 0, 0, 7, 1, 5}));
    answer(bytes, length);
  };
  QuiescentClockDriver driver(clock_, 100, 3);
  ASSERT_TRUE(receiver_->StartAsyncUpdate(7));
  const int refreshes = Count(0x08);
  ASSERT_TRUE(WaitFor([&] { return Count(0x08) >= refreshes + 5; }));
  EXPECT_FALSE(receiver_->IsReceiverLost());
  EXPECT_TRUE(StatusValid());
  RTK_POSITION p{};
  EXPECT_TRUE(receiver_->ReturnGpsPosition(&p));
  EXPECT_EQ(p.solutionType, kRtkSolutionFixed);
  ASSERT_TRUE(receiver_->StopAsyncUpdate());
  connection_->onWrite = answer;
}

TEST_F(StatusPollingTest, PausedPollingAsksNothing) {
  receiver_->PauseStatusPolling(true);
  QuiescentClockDriver driver(clock_, 100, 3);
  ASSERT_TRUE(receiver_->StartAsyncUpdate(7));
  const int requests = Count(0x08);
  Sleep(5000);
  EXPECT_EQ(Count(0x08), requests);
  receiver_->PauseStatusPolling(false);
  ASSERT_TRUE(WaitFor([&] { return Count(0x08) > requests; }));
}

}  // namespace

namespace {

TEST_F(StatusPollingTest, AStaticReceiverThatShouldRoveIsSwitchedBackAfterARefresh) {
  struct Case {
    bool shouldRove, reportsRoving, switched;
  } const cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shouldRove << c.reportsRoving);
    Open("00340");
    {
      CRtkUse use(receiver_.Get());
      ASSERT_TRUE(receiver_->SetStaticOrRoving(c.shouldRove));
    }
    {
      marvek::CriticalSectionLock guard(receiver_->Caches().lock);
      receiver_->Caches().roving = c.reportsRoving;
    }
    const int before = Count(0x02);
    QuiescentClockDriver driver(clock_, 100, 3);
    ASSERT_TRUE(receiver_->StartAsyncUpdate(7));
    ASSERT_TRUE(WaitFor([&] { return StatusValid(); }));
    const int refreshes = Count(0x08);
    ASSERT_TRUE(WaitFor([&] { return Count(0x08) >= refreshes + 2; }));
    ASSERT_TRUE(receiver_->StopAsyncUpdate());
    EXPECT_EQ(Count(0x02) > before, c.switched);
  }
}

}  // namespace
