// The NMEA receiver with its reader thread on a connection: recorded receiver output checked
// against the decoded values kept beside each capture, opening, background updates and silence.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "common/values/RtkPosition.h"
#include "libs/roverlink/NmeaReceiver.h"
#include "libs/roverlink/RtkRecords.h"
#include "libs/roverlink/RtkTick.h"
#include "libs/roverlink/tests/MemoryConnection.h"
#include "libs/roverlink/tests/NmeaTestSupport.h"
#include "platform/core/Clock.h"
#include "platform/core/Sync.h"
#include "platform/testing/TestSupport.h"

namespace {

using nmeatest::Degrees;
using nmeatest::PlotAngle;
using nmeatest::Sentence;

class NmeaReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    connection_ = new CMemoryConnection(kRtkCom);
    connection_->AddRef();
    receiver_ = new CCorvaneNMEAReceiver(2);
    receiver_->SetConnection(connection_);
  }
  void TearDown() override {
    ClockDriver driver(clock_, 10);  // the reader may sit in a timed wait while it stops
    receiver_->StopAsyncUpdate();
    receiver_ = nullptr;
    connection_->Release();
  }

  // Moves the clock in 5 ms steps until `done` holds or `limitMs` of clock time have passed.
  // Each step waits until the reader is blocked on the clock, and gives it a moment to wake
  // from the previous step: the clock has no way to tell when a woken waiter has run.
  template <class Done>
  bool StepUntil(Done done, uint64_t limitMs = 60000) {
    for (uint64_t ms = 0; ms <= limitMs; ms += 5) {
      if (done()) return true;
      marvek::TestClock::WaitForBlockedThreads(1, 200);
      clock_.Advance(5);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return done();
  }
  // Sends one line and lets the reader handle it.
  bool FeedLine(const std::string& line) {
    const uint64_t before = receiver_->LinesHandled();
    connection_->Feed(line + "\r\n");
    return StepUntil([&] { return receiver_->LinesHandled() > before; });
  }

  marvek::TestClock clock_;
  marvek::ScopedClock scoped_{clock_};
  CMemoryConnection* connection_ = nullptr;
  ZtRefPtr<CCorvaneNMEAReceiver> receiver_;
};

// ---- captures ----------------------------------------------------------------------------------

struct Capture {
  const char* name;
  int ggaCompared;   // GGA sentences whose next decoded fix has a position
  int ggaNoFix;      // quality-0 GGA sentences whose next decoded fix has none
  bool satellites;   // compare GSV with the decoded sky view
  bool dilutions;    // compare GSA with the decoded dilutions
};

// Each line goes through a connection and the reader's reading step, without the reader's
// pauses, so that every answer can be taken right after the sentence that made it.
TEST(NmeaCapture, CapturesAgreeWithTheirDecodedFixes) {
  MARVEK_REQUIRE_TESTDATA();
  marvek::TestClock clock;
  marvek::ScopedClock scoped(clock);
  ZtRefPtr<CMemoryConnection> connection(new CMemoryConnection(kRtkCom));
  ZtRefPtr<nmeatest::StoreOnlyReceiver> receiver(new nmeatest::StoreOnlyReceiver(2));
  receiver->SetConnection(connection.Get());
  const Capture captures[] = {
      {"nmea-rtk.log", 122, 0, false, false},
      {"nmea-fuzzy-cases.log", 14, 0, false, false},
      // The six quality-0 sentences of this receiver carry a position of 90 degrees north that
      // the decoder does not report; here they read as "no position".
      {"mtk-3301.log", 5, 6, true, false},
      {"skytraq-PX1172RH_DS.log", 9, 0, false, true},
  };
  ASSERT_TRUE(receiver->StartAsyncUpdate(kRtkAsyncPosition | kRtkAsyncStatus | kRtkAsyncSatellites));
  for (const Capture& capture : captures) {
    SCOPED_TRACE(capture.name);
    std::ifstream in(marvek::testing::TestDataDir() / "gnss" / (std::string(capture.name) + ".chk"));
    ASSERT_TRUE(in) << "missing check file";
    std::vector<RTK_POSITION> pendingGga;
    bool pendingRmc = false, pendingSky = false, pendingDop = false;
    RTK_POSITION rmcFix{}, dopFix{};
    RTK_SATINFO sky{};
    int ggaCompared = 0, ggaNoFix = 0, speeds = 0, skies = 0, dops = 0;
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind("$", 0) == 0) {
        connection->Feed(line + "\r\n");
        ASSERT_TRUE(receiver->ReadPendingLines()) << line;
        clock.Advance(20);
        const std::string kind = line.size() > 6 ? line.substr(3, 3) : "";
        pendingRmc = false;  // the decoded speed of an RMC follows it directly
        RTK_POSITION p;
        if (kind == "GGA") {
          ASSERT_TRUE(receiver->PollPosition(&p)) << line;
          pendingGga.push_back(p);
        } else if (kind == "RMC") {
          receiver->PollPosition(&rmcFix);
          pendingRmc = true;
        } else if (kind == "GSV" && capture.satellites) {
          receiver->PollSatellites(&sky);
          pendingSky = true;
        } else if (kind == "GSA" && capture.dilutions) {
          receiver->PollPosition(&dopFix);
          pendingDop = true;
        }
        continue;
      }
      if (line.rfind("{", 0) != 0) continue;
      const nlohmann::json j = nlohmann::json::parse(line);
      if (j["class"] == "TPV") {
        for (const RTK_POSITION& p : pendingGga) {
          if (j.contains("lat") && j.contains("lon")) {
            EXPECT_NEAR(Degrees(p.latitude), j["lat"].get<double>(), 1e-9) << line;
            EXPECT_NEAR(Degrees(p.longitude), j["lon"].get<double>(), 1e-9) << line;
            EXPECT_NEAR(p.height, j["altHAE"].get<double>(), 1e-3) << line;
            ++ggaCompared;
          } else {
            EXPECT_EQ(p.solutionType, kRtkSolutionNone) << line;
            ++ggaNoFix;
          }
        }
        pendingGga.clear();
        if (pendingRmc && j.contains("speed")) {
          EXPECT_NEAR(rmcFix.speed, j["speed"].get<double>(), 1e-3) << line;
          ++speeds;
        }
        pendingRmc = false;
      } else if (j["class"] == "SKY") {
        if (pendingSky && j.contains("satellites")) {
          for (const auto& sat : j["satellites"]) {
            const int prn = sat["PRN"].get<int>();
            const RTK_SATENTRY* e = nullptr;
            for (const RTK_SATENTRY& candidate : sky.entries)
              if (candidate.prn == prn) e = &candidate;
            ASSERT_NE(e, nullptr) << "PRN " << prn << " in " << line;
            EXPECT_EQ(e->snr, sat.contains("ss") ? sat["ss"].get<double>() : 0.0) << prn;
            // A direction the sentence lacks reads as -1 degree.
            EXPECT_NEAR(e->elevation, PlotAngle(sat.contains("el") ? sat["el"].get<double>() : -1), 1e-9) << prn;
            EXPECT_NEAR(e->azimuth, PlotAngle(sat.contains("az") ? sat["az"].get<double>() : -1), 1e-9) << prn;
            EXPECT_EQ(e->used != 0, sat["used"].get<bool>()) << prn;
          }
          ++skies;
          pendingSky = false;
        }
        if (pendingDop && j.contains("pdop")) {
          EXPECT_DOUBLE_EQ(dopFix.pdop, j["pdop"].get<double>());
          EXPECT_DOUBLE_EQ(dopFix.hdop, j["hdop"].get<double>());
          EXPECT_DOUBLE_EQ(dopFix.vdop, j["vdop"].get<double>());
          ++dops;
          pendingDop = false;
        }
      }
    }
    EXPECT_EQ(ggaCompared, capture.ggaCompared);
    EXPECT_EQ(ggaNoFix, capture.ggaNoFix);
    EXPECT_GT(speeds, 0);
    EXPECT_EQ(skies > 0, capture.satellites);
    EXPECT_EQ(dops > 0, capture.dilutions);
  }
  receiver->StopAsyncUpdate();
}

// The satellite stores of this receiver go by message number whatever the talker, so a
// receiver that reports several systems does not give the sky view a decoder of all systems
// gives.
TEST(NmeaCapture, MultiSystemSkyViewKeepsThreeStoresByMessageNumber) {
  MARVEK_REQUIRE_TESTDATA();
  marvek::TestClock clock;
  marvek::ScopedClock scoped(clock);
  ZtRefPtr<nmeatest::StoreOnlyReceiver> receiver(new nmeatest::StoreOnlyReceiver(2));
  ASSERT_TRUE(receiver->StartAsyncUpdate(kRtkAsyncSatellites));
  std::ifstream in(marvek::testing::TestDataDir() / "gnss" / "skytraq-PX1172RH_DS.log");
  ASSERT_TRUE(in);
  auto feedUntil = [&](const std::string& last) {
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      receiver->HandleLine(CString(line));
      if (line == last) return true;
    }
    return false;
  };
  auto prns = [&] {
    RTK_SATINFO s;
    receiver->PollSatellites(&s);
    std::vector<int> list;
    for (const RTK_SATENTRY& e : s.entries)
      if (e.prn != -1) list.push_back(e.prn);
    return list;
  };
  // The signal number that ends a short last message (NMEA 4.10) reads as satellite 1.
  ASSERT_TRUE(feedUntil("$GPGSV,3,3,10,18,11,233,,06,09,052,,1*66"));
  EXPECT_EQ(prns(), (std::vector<int>{25, 2, 12, 20, 11, 29, 5, 31, 18, 6, 1}));
  // GLONASS numbers above 51 are not listed; message 1 of GLONASS replaced message 1 of GPS.
  ASSERT_TRUE(feedUntil("$GLGSV,2,2,08,68,24,077,,85,18,262,,67,13,026,,69,09,126,,1*7E"));
  EXPECT_EQ(prns(), (std::vector<int>{18, 6, 1}));
  // Galileo numbers collide with GPS ones (11, 25 and 2), and those from 33 to 51 read as SBAS
  // satellites (36 and 34 as 123 and 121).
  ASSERT_TRUE(feedUntil("$GAGSV,3,3,10,24,07,159,,19,04,043,,7*75"));
  EXPECT_EQ(prns(), (std::vector<int>{11, 123, 25, 2, 10, 30, 121, 12, 24, 19, 7}));
  receiver->StopAsyncUpdate();
}

// ---- the reader --------------------------------------------------------------------------------

TEST_F(NmeaReaderTest, OpenWaitsForTheFirstSentence) {
  // Open runs on a thread of its own while the clock is stepped; its result and clock time.
  auto open = [this](HANDLE cancel, uint32_t* took) {
    std::atomic<bool> finished{false};
    bool result = false;
    const uint32_t start = RtkTickCount();
    std::thread t([&] {
      result = receiver_->Open(cancel);
      finished = true;
    });
    EXPECT_TRUE(StepUntil([&] { return finished.load(); }));
    t.join();
    *took = RtkTickCount() - start;
    return result;
  };
  uint32_t took = 0;

  // A sentence arrives while Open waits.
  connection_->onOpenDevice = [this] {
    connection_->Feed(Sentence("GPGGA,1,4807.038,N,01131.000,E,1,08,0.9,1,M,1,M,,") + "\r\n");
  };
  EXPECT_TRUE(open(nullptr, &took));
  EXPECT_LT(took, 5000u);
  EXPECT_EQ(receiver_->UseCount(), 0);
  EXPECT_FALSE(connection_->IsOpen());

  // Nothing comes: false after 5 s (a sentence of an earlier opening does not count).
  connection_->onOpenDevice = nullptr;
  EXPECT_FALSE(open(nullptr, &took));
  EXPECT_GE(took, 5000u);

  // The cancel event ends the wait, and a signalled one refuses at once.
  marvek::Event cancel(marvek::EventReset::Manual);
  connection_->onOpenDevice = [&] { cancel.Set(); };
  EXPECT_FALSE(open(cancel.Handle(), &took));
  EXPECT_LT(took, 5000u);
  const int opens = connection_->deviceOpens;
  EXPECT_FALSE(receiver_->Open(cancel.Handle()));
  EXPECT_EQ(connection_->deviceOpens, opens);

  // Kind 4 does not wait.
  connection_->onOpenDevice = nullptr;
  receiver_->SetModelCode(4);
  EXPECT_TRUE(open(nullptr, &took));
  EXPECT_LT(took, 200u);

  // A connection that does not open: error 3.
  connection_->failOpen = true;
  receiver_->SetModelCode(2);
  EXPECT_FALSE(receiver_->Open(nullptr));
  EXPECT_EQ(receiver_->lastError, 3);
}

TEST_F(NmeaReaderTest, BackgroundUpdatesRunTheReaderWhileTheyLast) {
  EXPECT_FALSE(receiver_->IsAsyncUpdateRunning());
  ASSERT_TRUE(receiver_->StartAsyncUpdate(kRtkAsyncPosition));
  EXPECT_TRUE(receiver_->IsAsyncUpdateRunning());
  EXPECT_TRUE(connection_->IsOpen());
  ASSERT_TRUE(FeedLine(Sentence("GPGGA,1,4807.038,N,01131.000,E,1,08,0.9,1,M,1,M,,")));
  // Several lines that wait together are handled together.
  const uint64_t before = receiver_->LinesHandled();
  connection_->Feed(Sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1") + "\r\n" +
                    Sentence("GPGST,1,0.006,0.023,0.020,273.6,0.021,0.019,0.031") + "\r\n" +
                    Sentence("GPRMC,1,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W") + "\r\n");
  ASSERT_TRUE(StepUntil([&] { return receiver_->LinesHandled() >= before + 3; }));
  RTK_POSITION p;
  ASSERT_TRUE(receiver_->ReturnGpsPosition(&p));
  EXPECT_DOUBLE_EQ(p.hdop, 1.3);
  EXPECT_NEAR(p.horizontalPrecision, 0.069, 1e-12);
  EXPECT_NEAR(p.speed, 22.4 * 0.5144444, 1e-9);

  {
    ClockDriver driver(clock_, 10);
    EXPECT_TRUE(receiver_->StopAsyncUpdate());
  }
  EXPECT_FALSE(receiver_->IsAsyncUpdateRunning());
  EXPECT_FALSE(connection_->IsOpen());
  EXPECT_FALSE(receiver_->ReturnGpsPosition(&p));
}

TEST_F(NmeaReaderTest, FiveSecondsOfSilenceMakeThePositionInvalid) {
  ASSERT_TRUE(receiver_->StartAsyncUpdate(kRtkAsyncPosition | kRtkAsyncSatellites));
  ASSERT_TRUE(FeedLine(Sentence("GPGGA,1,4807.038,N,01131.000,E,1,08,0.9,1,M,1,M,,")));
  const uint32_t last = RtkTickCount();
  RTK_POSITION p;
  ASSERT_TRUE(receiver_->PollPosition(&p));
  ASSERT_TRUE(StepUntil([&] { return !receiver_->PollPosition(&p); }, 20000));
  EXPECT_GT(RtkTickCount() - last, 5000u);
  RTK_SATINFO s;
  EXPECT_FALSE(receiver_->PollSatellites(&s));
  // Lines that are no sentences keep the data arriving but give no position.
  ASSERT_TRUE(FeedLine("garbage"));
  EXPECT_FALSE(receiver_->PollPosition(&p));
  ASSERT_TRUE(FeedLine(Sentence("GPGGA,1,4807.038,N,01131.000,E,1,08,0.9,1,M,1,M,,")));
  EXPECT_TRUE(receiver_->PollPosition(&p));
}

}  // namespace
