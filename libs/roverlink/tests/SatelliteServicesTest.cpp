#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "libs/roverlink/Corvane.h"
#include "libs/roverlink/CorvaneRules.h"
#include "libs/roverlink/tests/CorvaneFixture.h"
#include "libs/roverlink/tests/QuiescentClock.h"

namespace {

using canned::Bytes;

class SatelliteServicesTest : public CorvaneFixture {
 protected:
  std::u16string Name(const RTK_ARVELOSV& r) { return std::u16string(r.satelliteName); }
};

TEST_F(SatelliteServicesTest, TheServiceStateNamesTheCorrectionSatellite) {
  struct Case {
    uint8_t state, code;
    std::u16string name;
  } const cases[] = {
      {1, 0, u"AMSC-W"}, {2, 3, u"AMSAT"},   {7, 7, u"OPTUS"},        {1, 100, u"CUSTOM"},
      {1, 110, u"AUTO-SELECT"}, {1, 8, u"???"}, {0, 255, u"???"},
  };
  Open("00340");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    simulator_->SetSubReply(0xAD, 4, 0xAD, {4, c.state, c.code, 12, 34});
    RTK_ARVELOSV r;
    std::memset(&r, 0x5A, sizeof r);
    ASSERT_TRUE(receiver_->GetArveloSv(&r));
    EXPECT_EQ(r.valid, 1);
    EXPECT_EQ(Name(r), c.name);
    EXPECT_EQ(r.tracking, c.state != 0 ? 1 : 0);
    EXPECT_EQ(r.state, c.state);
    EXPECT_EQ(r.value1, 12.0);
    EXPECT_EQ(r.value2, 34.0);
  }
  // A reply too short to name a satellite is a bad reply.
  simulator_->SetSubReply(0xAD, 4, 0xAD, {4, 1});
  RTK_ARVELOSV r{};
  EXPECT_FALSE(receiver_->GetArveloSv(&r));
  EXPECT_EQ(receiver_->GetLastReceiverError(), kMsgBadReply);
}

TEST_F(SatelliteServicesTest, OpeningReadsWhetherTheServicesAreOn) {
  struct Case {
    uint8_t arveloState, sbasMode;
    bool arvelo, sbas;
  } const cases[] = {{2, 3, true, true}, {0, 4, false, true}, {8, 2, false, false}, {7, 0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.arveloState) << " " << int(c.sbasMode));
    Open("00340", "KVN610  ", [&] {
      simulator_->SetSubReply(0xAD, 4, 0xAD, {4, c.arveloState, 0, 0, 0});
      simulator_->SetSubReply(0xA3, 2, 0xA3, {2, c.sbasMode});
    });
    EXPECT_EQ(receiver_->IsArveloFlagSet(), c.arvelo);
    EXPECT_EQ(receiver_->IsSbasEnabled(), c.sbas);
  }
}

TEST_F(SatelliteServicesTest, EngineOperationsAreGatedByFirmware) {
  const std::vector<std::pair<const char*, std::function<bool(CCorvane&)>>> operations = {
      {"seeding", [](CCorvane& r) { return r.SetArveloSeedingPosition(1, 2, 3, 4, 5, 6); }},
      {"datum offset", [](CCorvane& r) { return r.SetArveloDatumOffset(1, 2, 3, 4, 5, 6); }},
      {"auto seeding", [](CCorvane& r) { return r.SetArveloAutoSeeding(true); }},
      {"dynamic seeding", [](CCorvane& r) { return r.SetArveloDynamicSeeding(false); }},
      {"last position", [](CCorvane& r) {
         CorvaneArveloPosition p;
         return r.GetArveloLastKnownPosition(&p);
       }},
      {"thresholds", [](CCorvane& r) { return r.SetReceiverPrecisionThresholds(0.1, 0.2); }},
      {"status output", [](CCorvane& r) { return r.StartArveloWDRP(); }},
  };
  struct Case {
    const char* firmware;
    bool sent;
  } const cases[] = {{"00310", false}, {"00100", false}, {"00319", false}, {"00320", true}, {"00090", true}};
  for (const Case& c : cases) {
    for (const auto& [name, operation] : operations) {
      SCOPED_TRACE(testing::Message() << c.firmware << " " << name);
      Open(c.firmware);
      EXPECT_EQ(operation(*receiver_), c.sent);
      EXPECT_EQ(Sent().empty(), !c.sent);
    }
  }
}

TEST_F(SatelliteServicesTest, SeedingValuesGoOutWithTheSecondValueFirst) {
  for (uint8_t sub : {10, 12}) {
    SCOPED_TRACE(int(sub));
    Open("00340");
    ASSERT_TRUE(sub == 10 ? receiver_->SetArveloSeedingPosition(0.75, -2.5, 1234.125, 10, 20, 30)
                           : receiver_->SetArveloDatumOffset(0.75, -2.5, 1234.125, 10, 20, 30));
    Bytes expected = {sub};
    canned::PutDouble(expected, 1, 0.75);
    canned::PutDouble(expected, 9, -2.5);
    canned::PutDouble(expected, 17, 1234.125);
    canned::PutFloat(expected, 25, 20.0f);
    canned::PutFloat(expected, 29, 10.0f);
    canned::PutFloat(expected, 33, 30.0f);
    ASSERT_EQ(Sent(0xAD).size(), 1u);
    EXPECT_EQ(Sent(0xAD)[0], expected);
  }
  // The last known position comes back in the same order: v, u, w on the wire.
  CorvaneArveloPosition p;
  ASSERT_TRUE(receiver_->GetArveloLastKnownPosition(&p));
  EXPECT_TRUE(p.valid);
  EXPECT_EQ(p.x, 1.0);
  EXPECT_EQ(p.z, 3.0);
  EXPECT_EQ(p.u, 10);
  EXPECT_EQ(p.v, 20);
  EXPECT_EQ(p.w, 30);
}

TEST_F(SatelliteServicesTest, PrecisionThresholdsCarryTheModelsKind) {
  struct Case {
    const char* model;
    uint8_t kind;
  } const cases[] = {{"KVN610  ", 38}, {"G220    ", 30}, {"K2      ", 51}, {"KVN612  ", 107}, {"HX30    ", 0},
                     {"K4      ", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Open("00340", c.model);
    ASSERT_TRUE(receiver_->SetReceiverPrecisionThresholds(0.05, 0.08));
    Bytes expected = {c.kind, 5, 3};
    canned::PutFloat(expected, 3, 0.05f);
    canned::PutFloat(expected, 7, 0.08f);
    ASSERT_EQ(Sent(0x71).size(), 1u);
    EXPECT_EQ(Sent(0x71)[0], expected);
  }
  EXPECT_EQ(PrecisionReceiverKind(1), 0);
  EXPECT_EQ(PrecisionReceiverKind(27), 0);
}

TEST_F(SatelliteServicesTest, StatusOutputIsOneOutputRecordForTheLibraryPort) {
  Open("00340");
  ASSERT_TRUE(receiver_->StartArveloWDRP());
  const auto files = Sent(0x64);
  ASSERT_EQ(files.size(), 1u);
  const int rate = receiver_->RateCode();
  EXPECT_EQ(files[0], (Bytes{0, 0, 0, 0, 0, 1, 0, 7, 5, 10, 1, static_cast<uint8_t>(rate), 1, 39}));
}

TEST_F(SatelliteServicesTest, EnablingTheServiceCarriesItsParametersAndKeepsTheWish) {
  Open("00340");
  ASSERT_TRUE(receiver_->EnableArvelo(false));
  EXPECT_FALSE(receiver_->IsArveloFlagSet());
  // Parameters p 1, q 100, 32-bit 0x00000102, 16-bit 3.
  ASSERT_EQ(Sent(0xAD, 2).size(), 1u);
  EXPECT_EQ(Sent(0xAD, 2)[0], (Bytes{2, 0, 100, 0, 0, 0, 1, 2, 0, 3}));

  // Without parameters and without an answer: 110, and the wish is kept.
  Open("00340");
  QuiescentClockDriver driver(clock_, 100, 2);
  simulator_->ClearReply(0xAD);
  EXPECT_FALSE(receiver_->EnableArvelo(true));
  EXPECT_TRUE(receiver_->IsArveloFlagSet());
  ASSERT_EQ(Sent(0xAD, 2).size(), 1u);
  EXPECT_EQ(Sent(0xAD, 2)[0], (Bytes{2, 2, 110, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(SatelliteServicesTest, EngineStatusMarksAnEngineThatWaitsForItsSubscription) {
  struct Case {
    const char* firmware;
    Bytes flags;
    uint8_t second;
  } const cases[] = {{"00340", {26, 0, 1}, 3},  {"00340", {26, 1, 1}, 0}, {"00340", {26, 0, 0}, 0},
                     {"00090", {26, 0, 1}, 3},  {"00320", {26, 0, 1}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.firmware << " " << int(c.flags[1]) << int(c.flags[2]));
    Open(c.firmware, "KVN610  ", [&] { simulator_->SetSubReply(0xAD, 26, 0xAD, c.flags); });
    CorvaneArveloEngine e;
    ASSERT_TRUE(receiver_->GetArveloEngineStatus(&e));
    EXPECT_TRUE(e.valid && e.running);
    EXPECT_EQ(e.w3, 300);
    EXPECT_EQ(e.b2, c.second);
  }
}

TEST_F(SatelliteServicesTest, SbasOnOffAndTheQuerySelectSatellites135And138) {
  Open("00340");
  const Bytes selections[] = {{4, 135, 1}, {4, 138, 1}};
  ASSERT_TRUE(receiver_->EnableWAAS(true));
  EXPECT_TRUE(receiver_->IsSbasEnabled());
  EXPECT_EQ(Sent(0xA3, 0), (std::vector<Bytes>{{0, 3, 0x40}}));
  EXPECT_EQ(Sent(0xA3, 4), std::vector<Bytes>(std::begin(selections), std::end(selections)));

  Open("00340");
  ASSERT_TRUE(receiver_->EnableWAAS(false));
  EXPECT_FALSE(receiver_->IsSbasEnabled());
  EXPECT_EQ(Sent(0xA3, 0), (std::vector<Bytes>{{0, 0, 0}}));
  EXPECT_TRUE(Sent(0xA3, 4).empty());

  // A switch without an answer still keeps the wish.
  Open("00340");
  QuiescentClockDriver driver(clock_, 100, 2);
  simulator_->ClearReply(0xA3);
  EXPECT_FALSE(receiver_->EnableWAAS(true));
  EXPECT_TRUE(receiver_->IsSbasEnabled());

  struct Case {
    uint8_t mode;
    bool on;
  } const cases[] = {{3, true}, {4, true}, {2, false}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    Open("00340");
    simulator_->SetSubReply(0xA3, 2, 0xA3, {2, c.mode});
    EXPECT_EQ(receiver_->IsWAASEnabled(), c.on);
    const std::vector<Bytes> expected = c.on ? std::vector<Bytes>(std::begin(selections), std::end(selections))
                                             : std::vector<Bytes>{};
    EXPECT_EQ(Sent(0xA3, 4), expected);
  }
}

TEST_F(SatelliteServicesTest, TheStatusThreadKeepsTheServiceStateCached) {
  Open("00340");
  ASSERT_TRUE(receiver_->IsArveloFlagSet());
  simulator_->SetSubReply(0xAD, 4, 0xAD, {4, 3, 100, 1, 2});
  QuiescentClockDriver driver(clock_, 100, 3);
  ASSERT_TRUE(receiver_->StartAsyncUpdate(7));
  RTK_ARVELOSV r{};
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!receiver_->GetArveloSv(&r) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(r.valid, 1);
  EXPECT_EQ(Name(r), u"CUSTOM");
  EXPECT_EQ(r.state, 3);
  // Once the thread stops, the state is asked again.
  ASSERT_TRUE(receiver_->StopAsyncUpdate());
  const size_t asked = Sent(0xAD, 4).size();
  ASSERT_TRUE(receiver_->GetArveloSv(&r));
  EXPECT_EQ(Sent(0xAD, 4).size(), asked + 1);
}

}  // namespace
