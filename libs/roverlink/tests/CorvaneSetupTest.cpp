#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "libs/roverlink/RtkRecords.h"
#include "libs/roverlink/tests/CorvaneFixture.h"

namespace {

using canned::Bytes;
using Packets = std::vector<CReceiverSimulator::Packet>;

class CorvaneSetupTest : public CorvaneFixture {
 protected:
  void SetUp() override {
    CorvaneFixture::SetUp();
    connection_->keepRate = true;
    canned::InstallAll(*simulator_);
  }
  // A receiver whose link answers BREAKs, on a COM connection at `baud`.
  void BreakLine(int baud) {
    connection_->canBreak = true;
    connection_->SetBaudRate(baud);
    start_ = connection_->LineLog().size();
  }
  // The speed and parity changes since BreakLine.
  std::vector<std::string> LineChanges() {
    std::vector<std::string> changes;
    const auto log = connection_->LineLog();
    for (size_t i = start_; i < log.size(); ++i)
      if (log[i] != "open" && log[i] != "close") changes.push_back(log[i]);
    return changes;
  }
  // The clock moves while the worker waits: until a packet follows the BREAKs only the worker
  // can wait (the link's reader is stopped meanwhile), afterwards the reader waits as well.
  std::unique_ptr<ClockDriver> DriveClock() {
    const size_t before = simulator_->Received().size();
    return std::make_unique<ClockDriver>(
        clock_, 50, [this, before] { return simulator_->Received().size() == before ? size_t{1} : size_t{2}; });
  }

  size_t start_ = 0;
};

TEST_F(CorvaneSetupTest, PortSpeedNegotiation) {
  const struct {
    const char* name;
    std::string reply;
    bool ok;
    std::vector<std::string> line;
    Bytes portSettings;  // empty: none sent
  } table[] = {
      {"same settings", "S;R,1,38400,38400,8,1,N,F", true, {"baud 9600", "baud 38400"},
       {2, 0, 0, 0x96, 0x00, 8, 0, 1, 0, 0}},
      {"changed settings", "S;R,0,9600,9600,8,1,E,T", true,
       {"baud 9600", "baud 38400", "baud 9600", "parity 2", "baud 38400", "parity 0"},
       {1, 0, 0, 0x96, 0x00, 8, 0, 1, 0, 0}},
      {"cannot change", "S;R,0,9600,9600,8,1,E,F;1", false, {"baud 9600", "baud 38400"}, {}},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    TearDown();
    SetUp();
    BreakLine(38400);
    simulator_->SetBreakReply(row.reply);
    auto driver = DriveClock();
    EXPECT_EQ(receiver_->NegotiatePortSpeed(nullptr), row.ok);
    driver.reset();
    EXPECT_EQ(LineChanges(), row.line);
    const std::vector<Bytes> sent = Sent(0x48);
    if (row.portSettings.empty()) {
      EXPECT_TRUE(sent.empty());
    } else {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0], row.portSettings);
    }
    EXPECT_EQ(receiver_->UseCount(), 0);
  }
}

TEST_F(CorvaneSetupTest, BreakReplyMayCorrectTheModel) {
  BreakLine(38400);
  simulator_->SetBreakReply("S;R,1,38400,38400,8,1,N,F;0;KVN612  ");
  auto driver = DriveClock();
  ASSERT_TRUE(receiver_->NegotiatePortSpeed(nullptr));
  EXPECT_EQ(receiver_->GetModelCode(), 26);
}

TEST_F(CorvaneSetupTest, OpenNegotiatesOnlyOnTheFirstTwoComPorts) {
  BreakLine(38400);
  simulator_->SetBreakReply("S;R,1,38400,38400,8,1,N,F");
  connection_->portNumber = 3;
  ASSERT_TRUE(receiver_->Open(nullptr));
  EXPECT_EQ(connection_->breaks, 0);
  connection_->portNumber = 2;
  auto driver = DriveClock();
  ASSERT_TRUE(receiver_->Open(nullptr));
  EXPECT_GT(connection_->breaks, 0);
  EXPECT_EQ(Sent(0x48).size(), 1u);
}

TEST_F(CorvaneSetupTest, OpenCancelledDuringTheBreaks) {
  BreakLine(38400);
  marvek::Event cancel(marvek::EventReset::Manual);
  connection_->onBreak = [&cancel] { cancel.Set(); };  // no answer; cancelled at the first BREAK
  auto driver = DriveClock();
  EXPECT_FALSE(receiver_->Open(cancel.Handle()));
  driver.reset();
  connection_->onBreak = nullptr;
  EXPECT_TRUE(simulator_->Received().empty());  // not even identified
  EXPECT_EQ(receiver_->UseCount(), 0);
  EXPECT_EQ(connection_->GetBaudRate(), 38400);
}

TEST_F(CorvaneSetupTest, FailedNegotiationsLetTheOpenGoOn) {
  const struct {
    const char* name;
    bool breakAnswer;
    bool ready;
    uint64_t atLeastMs;
  } table[] = {
      {"no BREAK reply", false, true, 11999},
      // 2500 ms before the command, 1500 ms after it, 500 ms, then 10 s of probes
      {"never ready", true, false, 14500},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    TearDown();
    SetUp();
    BreakLine(38400);
    simulator_->SetBreakAnswer(row.breakAnswer);
    simulator_->SetBreakReply("S;R,0,9600,9600,8,1,N,F");
    if (!row.ready) simulator_->SetEnquiryAnswer(CReceiverSimulator::Handshake::Silent);
    // Older firmware and no GLONASS: nothing after the negotiation records an error.
    canned::InstallAll(*simulator_, "KVN610  ", "00226");
    Bytes page1 = canned::Page1();
    page1[15] &= 0xFE;
    simulator_->SetSubReply(0x4A, 1, 0x4B, page1);
    const uint64_t before = clock_.MonotonicMs();
    auto driver = DriveClock();
    ASSERT_TRUE(receiver_->Open(nullptr));
    driver.reset();
    EXPECT_EQ(receiver_->GetLastReceiverError(), 34);
    EXPECT_GE(clock_.MonotonicMs() - before, row.atLeastMs);
    EXPECT_EQ(receiver_->GetModelCode(), ModelCodeFromName(CString(u"KVN610  ")));  // identified after all
  }
}

TEST_F(CorvaneSetupTest, PortSettingsCommandIsRetriedOnce) {
  ASSERT_TRUE(receiver_->Use());
  auto driver = std::make_unique<ClockDriver>(clock_, 50, [] { return size_t{2}; });
  uint64_t before = clock_.MonotonicMs();
  ASSERT_TRUE(receiver_->SendPortSettings(3, 115200, 1, true));
  EXPECT_GE(clock_.MonotonicMs() - before, 1500u);
  ASSERT_EQ(Sent(0x48).size(), 1u);
  EXPECT_EQ(Sent(0x48)[0], (Bytes{3, 0, 1, 0xC2, 0x00, 8, 1, 1, 3, 0}));

  simulator_->SetHandshake(CReceiverSimulator::Handshake::Nak);
  before = clock_.MonotonicMs();
  EXPECT_FALSE(receiver_->SendPortSettings(3, 115200, 1, false));
  EXPECT_GE(clock_.MonotonicMs() - before, 1000u);
  EXPECT_EQ(Sent(0x48).size(), 3u);
  driver.reset();
  receiver_->UnUse();
}

}  // namespace

namespace {

class CorvaneConfigurationTest : public CorvaneSetupTest {
 protected:
  void SetUp() override {
    CorvaneSetupTest::SetUp();
    ASSERT_TRUE(receiver_->Open(nullptr));
    ASSERT_TRUE(receiver_->Use());
    mark_ = simulator_->Received().size();
  }
  void TearDown() override {
    receiver_->UnUse();
    CorvaneSetupTest::TearDown();
  }
  // The packets sent since the last call (or the set-up).
  Packets Take() {
    const Packets sent = Sent();
    mark_ += sent.size();
    return sent;
  }
  static std::vector<uint8_t> Types(const Packets& packets) {
    std::vector<uint8_t> types;
    for (const auto& p : packets) types.push_back(p.type);
    return types;
  }
};

TEST_F(CorvaneConfigurationTest, StaticOrRoving) {
  const struct {
    const char* name;
    bool roving;
    uint8_t status;               // status byte of the 0x09 reply
    std::vector<uint8_t> refuse;  // packet types answered with NAK
    bool ok;
    std::vector<uint8_t> sent;
  } table[] = {
      {"static", false, 0, {}, true, {0x01}},
      {"static refused", false, 0, {0x01}, false, {0x01}},
      {"roving already", true, 0x08, {}, true, {0x08}},
      {"roving", true, 0, {}, true, {0x08, 0x02}},
      {"roving by the other command", true, 0, {0x02}, true, {0x08, 0x02, 0x24}},
      {"roving refused", true, 0, {0x02, 0x24}, false, {0x08, 0x02, 0x24}},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    simulator_->SetReply(0x08, 0x09, canned::Status(), row.status);
    for (uint8_t type : row.refuse) simulator_->Refuse(type);
    const bool before = receiver_->ShouldBeRoving();
    EXPECT_EQ(receiver_->SetStaticOrRoving(row.roving), row.ok);
    EXPECT_EQ(Types(Take()), row.sent);
    EXPECT_EQ(receiver_->ShouldBeRoving(), row.ok ? row.roving : before);
    for (uint8_t type : row.refuse) simulator_->Refuse(type, false);
  }
}

TEST_F(CorvaneConfigurationTest, SatelliteSelection) {
  ASSERT_TRUE(receiver_->EnableAllSv());
  Packets sent = Take();
  ASSERT_EQ(sent.size(), 32u);
  EXPECT_EQ(sent.front().data, (Bytes{5, 1, 1}));  // GLONASS supported: option 1
  EXPECT_EQ(sent.back().data, (Bytes{5, 32, 1}));

  simulator_->SetSubReply(0x54, 4, 0x55, {1});  // disabling refused
  EXPECT_TRUE(receiver_->EnableSv(7));
  EXPECT_FALSE(receiver_->DisableSv(7));
  EXPECT_EQ(receiver_->GetLastReceiverError(), 14);
  Take();

  ASSERT_TRUE(receiver_->DisableGlonassSvs());
  sent = Take();
  ASSERT_EQ(sent.size(), 24u);
  EXPECT_EQ(sent.front().data, (Bytes{4, 52, 1}));
  EXPECT_EQ(sent.back().data, (Bytes{4, 75, 1}));
  EXPECT_FALSE(receiver_->AreGlonassSvsEnabled());
  ASSERT_TRUE(receiver_->EnableGlonassSvs());
  EXPECT_EQ(Take().size(), 24u);
  EXPECT_TRUE(receiver_->AreGlonassSvsEnabled());
}

TEST_F(CorvaneConfigurationTest, GlonassOperationsNeedTheOption) {
  receiver_->UnUse();
  TearDown();
  CorvaneSetupTest::SetUp();
  Bytes page1 = canned::Page1();
  page1[15] &= 0xFE;
  simulator_->SetSubReply(0x4A, 1, 0x4B, page1);
  ASSERT_TRUE(receiver_->Open(nullptr));
  ASSERT_TRUE(receiver_->Use());
  mark_ = simulator_->Received().size();
  EXPECT_FALSE(receiver_->EnableGlonassSvs());
  EXPECT_FALSE(receiver_->DisableGlonassSvs());
  EXPECT_FALSE(receiver_->TrackGlonass(true));
  EXPECT_TRUE(Take().empty());
  ASSERT_TRUE(receiver_->EnableAllSv());
  EXPECT_EQ(Take().front().data, (Bytes{5, 1, 0}));
}

TEST_F(CorvaneConfigurationTest, LoggingSurvey) {
  receiver_->roverAntenna.measuredHeight = 1.8;
  const std::u16string code = u"CODE-LONGER-THAN-16";
  RTK_SURVEYINFO survey{};
  const std::u16string session = u"SES1";
  std::copy(session.begin(), session.end(), survey.sessionName);
  survey.interval = 5;
  const std::u16string point = u"PT7";
  std::copy(point.begin(), point.end(), survey.pointName);
  survey.pointCode = code.c_str();
  ASSERT_TRUE(receiver_->StartSurvey(survey));
  const Packets sent = Take();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].type, 0x4C);
  EXPECT_EQ(sent[0].data, (Bytes{3, 1, 1, 0, 10, 0, 50, 1, 4, 0, 0, 0, 0, 20, 15, 8, 0, 'S', 'E', 'S', '1'}));
  EXPECT_EQ(sent[1].type, 0x03);
  std::string expected = "PT7" + std::string(47, ' ') + "1.800   " + "V" + "PT7     " + "CODE-LONGER-THAN" +
                         "CODE-LONGER-THAN-16";
  EXPECT_EQ(std::string(sent[1].data.begin(), sent[1].data.end()), expected);

  simulator_->Refuse(0x4D);
  EXPECT_FALSE(receiver_->EndSurvey());
  EXPECT_EQ(Types(Take()), (std::vector<uint8_t>{0x4D, 0x4F}));  // both sent
  simulator_->Refuse(0x4D, false);
  EXPECT_TRUE(receiver_->EndSurvey());

  receiver_->UnUse();
  TearDown();
  CorvaneSetupTest::SetUp();
  Bytes page0 = canned::Page0();
  page0[42] = 0;  // no logging
  simulator_->SetReply(0x4A, 0x4B, page0);
  ASSERT_TRUE(receiver_->Open(nullptr));
  ASSERT_TRUE(receiver_->Use());
  mark_ = simulator_->Received().size();
  EXPECT_FALSE(receiver_->StartSurvey(survey));
  EXPECT_TRUE(Take().empty());
}

TEST_F(CorvaneConfigurationTest, OutputSettingsResentOnlyWithTheStatusThread) {
  EXPECT_FALSE(receiver_->ResendOutputSettings());
  ASSERT_TRUE(receiver_->TurnOffOutputOnAllPorts());
  EXPECT_EQ(Types(Take()), (std::vector<uint8_t>{0x49, 0x49, 0x49}));
}

TEST_F(CorvaneConfigurationTest, InterfaceAnswers) {
  CRtkReceiver* r = receiver_.Get();
  EXPECT_TRUE(r->SupportsRtkBaseMode());
  EXPECT_FALSE(r->IsManualEntryMode());
  EXPECT_EQ(r->GetValueForKind(3), 350);
  EXPECT_EQ(r->GetValueForKind(4), 350);
  EXPECT_EQ(r->GetValueForKind(5), 0);
  EXPECT_TRUE(r->TestUse());
  EXPECT_EQ(r->GetKindText(), CString(u"ZAV"));
  EXPECT_TRUE(r->CheckValidDescription(CString(u"any text")));
  EXPECT_TRUE(r->FurtherQuery37() && r->FurtherQuery38() && r->FurtherQuery83());
  EXPECT_FALSE(r->FurtherQuery14() || r->FurtherQuery23() || r->FurtherQuery24() || r->FurtherQuery33() ||
               r->FurtherQuery71());
  RTK_RECEIVERINFO info;
  ASSERT_TRUE(r->GetReceiverInfo(&info));
  EXPECT_EQ(std::u16string(info.serialNumber), u"4501234567");
  EXPECT_EQ(std::u16string(info.firmware), u"00340");
  EXPECT_EQ(std::u16string(info.modelName), u"Corvane KVN610");
}

}  // namespace
