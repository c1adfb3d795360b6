// The NMEA receiver reached as the library reaches every receiver: through the receiver
// interface. Each operation the NMEA receiver answers itself must answer the same way there,
// not with the receiver base's default.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "common/values/RtkPosition.h"
#include "libs/roverlink/NmeaReceiver.h"
#include "libs/roverlink/RtkRecords.h"
#include "libs/roverlink/tests/MemoryConnection.h"
#include "libs/roverlink/tests/NmeaTestSupport.h"
#include "platform/core/Clock.h"
#include "platform/core/Sync.h"

namespace {

using nmeatest::PlotAngle;
using nmeatest::Radians;
using nmeatest::Sentence;

// A kind-3 receiver on a memory connection. Its reader thread runs but sits in its first wait
// on the still test clock, so sentences are handed to the receiver directly, as the reader
// would hand them over.
class NmeaInterfaceTest : public ::testing::Test {
 protected:
  // The fixture takes a reference of its own on the connection and keeps the raw pointer, so a
  // test can still ask connection_ whether it is open after the receiver has stopped. TearDown
  // must give that reference back.
  void SetUp() override {
    connection_ = new CMemoryConnection(kRtkCom);
    connection_->AddRef();
    nmea_ = new CCorvaneNMEAReceiver(3);
    nmea_->SetConnection(connection_);
  }
  // Stops the background updates while receiver, connection and clock all still exist, then drops
  // the receiver, and releases the connection last. A test may have stopped the updates itself, so
  // this stop can be the second one in a row.
  void TearDown() override {
    receiver().StopAsyncUpdate();
    nmea_ = nullptr;
    connection_->Release();
  }

  // Hands out the receiver as its base type. An operation that did not override the base's virtual
  // method would answer here with the base's default, which a call through nmea_ could hide.
  CRtkReceiver& receiver() { return *nmea_; }
  // The sentence is handled on the test's own thread, not passed through the connection, so a poll
  // on the next line already sees its effect.
  void Feed(const std::string& body) { nmea_->HandleLine(CString(Sentence(body))); }
  // An RTK position from GGK beside an autonomous GGA, with dilutions, speed and satellites.
  void FeedEpoch() {
    // GGA and GGK disagree on purpose: 45 N, 7 E, 7 satellites and 100 m here against 46.5 N, 8.25
    // W, 11 satellites and 212.5 m below. Each of these figures therefore tells which sentence an
    // answer came from.
    Feed("GPGGA,101500.00,4500.0,N,00700.0,E,1,07,0.9,100.0,M,0.0,M,,");
    // Quality 3 makes GGK the source although a GGA is present.
    Feed("PQWN,GGK,101500.00,010124,4630.0,N,00815.0,W,3,11,1.2,EHT212.5,M");
    // Names satellites 4, 5, 9, 12 and 24 as used. Of those, only 4, 5 and 24 also appear in the
    // GSV messages below.
    Feed("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
    Feed("GPRMC,101500.00,A,4630.0,N,00815.0,W,010.0,084.4,010124,003.1,W");
    Feed("GPGSV,2,1,05,04,40,083,46,05,17,308,41,06,07,344,39,24,22,228,45");
    // This has to stay the last sentence of the epoch, because the soft panel image is compared
    // with it.
    Feed("GPGSV,2,2,05,40,30,200,35");
  }

  // The clock comes before the scope that installs it, and both come before the receiver, so
  // members are destroyed in the opposite order and the clock goes last.
  marvek::TestClock clock_;
  marvek::ScopedClock scoped_{clock_};
  CMemoryConnection* connection_ = nullptr;
  ZtRefPtr<CCorvaneNMEAReceiver> nmea_;
};

TEST_F(NmeaInterfaceTest, OperationsAnswerThroughTheReceiverInterface) {
  // All three flags are needed, since the table polls position, status and satellites.
  ASSERT_TRUE(receiver().StartAsyncUpdate(kRtkAsyncPosition | kRtkAsyncStatus | kRtkAsyncSatellites));
  FeedEpoch();
  // Signalled from the start, so the Open given this event has to refuse without waiting.
  marvek::Event cancelled(marvek::EventReset::Manual, marvek::EventState::Signaled);
  uint8_t image[160];
  uint8_t length = 0;
  RTK_ANTENNA antenna;
  // A pattern that is neither zero nor text, so the string checks below pass only if the call
  // filled the record.
  std::memset(&antenna, 0x11, sizeof antenna);
  RTK_POSITION position;
  RTK_RECEIVERSTATUS status;
  RTK_SATINFO satellites;

  // One type of row serves every operation: bools, codes and rates all convert to double exactly,
  // with true as 1 and false as 0, so an exact comparison is sound.
  struct Row {
    const char* operation;
    std::function<double(CRtkReceiver&)> call;
    double expected;
  } rows[] = {
      {"GetModelCode", [](CRtkReceiver& r) { return r.GetModelCode(); }, 3},
      {"Open, cancelled", [&](CRtkReceiver& r) { return r.Open(cancelled.Handle()); }, false},
      {"Open, sentences arriving", [](CRtkReceiver& r) { return r.Open(nullptr); }, true},
      {"GetAntennaParameters", [&](CRtkReceiver& r) { return r.GetAntennaParameters(&antenna); }, true},
      {"PollPosition", [&](CRtkReceiver& r) { return r.PollPosition(&position); }, true},
      {"PollStatus", [&](CRtkReceiver& r) { return r.PollStatus(&status); }, true},
      {"PollSatellites", [&](CRtkReceiver& r) { return r.PollSatellites(&satellites); }, true},
      {"ReturnGpsPosition", [&](CRtkReceiver& r) { return r.ReturnGpsPosition(&position); }, true},
      {"ReturnReceiverStatus", [&](CRtkReceiver& r) { return r.ReturnReceiverStatus(&status); }, true},
      {"ReturnSatInfo", [&](CRtkReceiver& r) { return r.ReturnSatInfo(&satellites); }, true},
      {"GetPositionDataRate", [](CRtkReceiver& r) { return r.GetPositionDataRate(); }, 1000},
      {"IsAsyncUpdateRunning", [](CRtkReceiver& r) { return r.IsAsyncUpdateRunning(); }, true},
      {"IsUsingGGK", [](CRtkReceiver& r) { return r.IsUsingGGK(); }, true},
      {"HasGGAGGK", [](CRtkReceiver& r) { return r.HasGGAGGK(); }, true},
      {"GetSoftPanelImage", [&](CRtkReceiver& r) { return r.GetSoftPanelImage(image, &length); }, true},
      {"SupportsRtkBaseMode", [](CRtkReceiver& r) { return r.SupportsRtkBaseMode(); }, true},
      {"SetArveloDatumOffset",
       [](CRtkReceiver& r) { return r.SetArveloDatumOffset(0.81, 0.14, 1.2, 0.5, 0.25, 0.75); }, true},
      {"IsWAASEnabled", [](CRtkReceiver& r) { return r.IsWAASEnabled(); }, true},
      {"SupportsWAAS", [](CRtkReceiver& r) { return r.SupportsWAAS(); }, true},
      {"IsUsingNMEA", [](CRtkReceiver& r) { return r.IsUsingNMEA(); }, true},
      {"PowerOffReceiver", [](CRtkReceiver& r) { return r.PowerOffReceiver(); }, true},
      {"GetModelClass", [](CRtkReceiver& r) { return r.GetModelClass(); }, 4},
      {"GetReceiverModeNow", [](CRtkReceiver& r) { return r.GetReceiverModeNow(); }, 0},
      {"GetReceiverMode", [](CRtkReceiver& r) { return r.GetReceiverMode(); }, 0},
      {"MakeValidSiteId is empty", [](CRtkReceiver& r) { return r.MakeValidSiteId(u"BASE 1").IsEmpty(); }, true},
      // What needs the binary protocol keeps the base's refusal.
      {"EnableWAAS", [](CRtkReceiver& r) { return r.EnableWAAS(true); }, false},
      {"SendSoftPanelButtonPress", [](CRtkReceiver& r) { return r.SendSoftPanelButtonPress(1); }, false},
  };
  // Rows run in the order written and share the records captured by reference, so the checks below
  // see what the last writer left: ReturnGpsPosition for `position`, not PollPosition.
  // SetArveloDatumOffset runs after those rows, which is why the expected positions take no
  // account of it.
  for (const Row& row : rows) EXPECT_EQ(row.call(receiver()), row.expected) << row.operation;

  // The records behind the answers.
  EXPECT_EQ(CString(antenna.text2), CString(u"NMEA"));
  EXPECT_EQ(CString(antenna.methodName), CString(u"Bottom of antenna mount"));
  // The string is built from the reported length, so a wrong length fails here as well as wrong
  // text.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(image), length),
            Sentence("GPGSV,2,2,05,40,30,200,35"));
  EXPECT_EQ(position.valid, 1);
  // 4630.0 is 46 degrees and 30 minutes, 46 + 30 / 60 = 46.5.
  EXPECT_NEAR(position.latitude, Radians(46.5), 1e-12);
  // 00815.0 is 8 + 15 / 60 = 8.25 degrees, negative because the letter is W.
  EXPECT_NEAR(position.longitude, Radians(-8.25), 1e-12);
  EXPECT_DOUBLE_EQ(position.height, 212.5);
  EXPECT_EQ(position.solutionType, kRtkSolutionFixed);
  EXPECT_EQ(position.satelliteCount, 11);
  EXPECT_DOUBLE_EQ(position.pdop, 2.5);
  // RMC gives knots: 10.0 becomes 5.144444 metres per second.
  EXPECT_NEAR(position.speed, 10.0 * 0.5144444, 1e-9);
  EXPECT_EQ(status.valid, 1);
  EXPECT_NEAR(status.latitude, Radians(46.5), 1e-12);
  EXPECT_EQ(status.solutionType, kRtkSolutionFixed);
  // No sentence of the epoch carries these three values; they are constants of the status answer.
  EXPECT_EQ(status.linkState, 4);
  EXPECT_EQ(status.statusValue, 99);
  EXPECT_DOUBLE_EQ(status.statusReal, 99.9);
  EXPECT_EQ(satellites.valid, 1);
  EXPECT_EQ(satellites.count, 5);
  // The count comes from the GGK, the source of the position. It is not the number of entries
  // flagged as used, which is three.
  EXPECT_EQ(satellites.usedCount, 11);
  // Number 40 is listed as SBAS satellite 127, that is 40 + 87.
  const int prns[] = {4, 5, 6, 24, 127};
  const int used[] = {1, 1, 0, 1, 0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(satellites.entries[i].prn, prns[i]) << i;
    EXPECT_EQ(satellites.entries[i].used, used[i]) << i;
  }
  EXPECT_NEAR(satellites.entries[0].azimuth, PlotAngle(83), 1e-12);
}

TEST_F(NmeaInterfaceTest, KindAndBackgroundUpdatesSetThroughTheReceiverInterface) {
  ASSERT_TRUE(receiver().StartAsyncUpdate(kRtkAsyncPosition));
  // GGA quality 2: code differential to kind 3, SBAS to kinds 2 and 4.
  Feed("GPGGA,101500.00,4500.0,N,00700.0,E,2,07,0.9,100.0,M,0.0,M,,");
  RTK_POSITION p;
  ASSERT_TRUE(receiver().PollPosition(&p));
  EXPECT_EQ(p.solutionType, kRtkSolutionNmeaDifferential);
  // No sentence follows the change of kind, yet the next poll answers differently: the solution
  // type of a GGA already stored still depends on the current kind.
  receiver().SetModelCode(2);
  EXPECT_EQ(receiver().GetModelCode(), 2);
  ASSERT_TRUE(receiver().PollPosition(&p));
  EXPECT_EQ(p.solutionType, kRtkSolutionSbas);

  // Only the flags given at the start answer; stopping gives the use back and ends them all.
  RTK_RECEIVERSTATUS s;
  EXPECT_FALSE(receiver().PollStatus(&s));
  EXPECT_TRUE(receiver().StopAsyncUpdate());
  EXPECT_FALSE(receiver().IsAsyncUpdateRunning());
  EXPECT_EQ(receiver().UseCount(), 0);
  EXPECT_FALSE(connection_->IsOpen());
  // The clock has not moved since the GGA, so this refusal cannot come from an expired sentence.
  EXPECT_FALSE(receiver().PollPosition(&p));
}

}  // namespace
