#include "libs/roverlink/CorvaneInternet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/roverlink/Corvane.h"
#include "libs/roverlink/NtripConnection.h"
#include "libs/roverlink/tests/CorvaneFixture.h"
#include "libs/roverlink/tests/QuiescentClock.h"

namespace {

using canned::Bytes;

// A counted text as the receiver's modem commands carry it.
Bytes Counted(const std::string& text) {
  Bytes b{static_cast<uint8_t>(text.size())};
  b.insert(b.end(), text.begin(), text.end());
  return b;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class CorvaneInternetTest : public CorvaneFixture {
 protected:
  void SetUp() override {
    CorvaneFixture::SetUp();
    Open();
  }
  void SessionState(int state) { simulator_->SetSubReply(0xAB, 0x12, 0xAB, {0x12, 0, static_cast<uint8_t>(state)}); }
  std::vector<uint8_t> SubCodes(uint8_t type) {
    std::vector<uint8_t> subs;
    for (const Bytes& d : Sent(type)) subs.push_back(d.empty() ? 0xFF : d[0]);
    return subs;
  }
};

RTK_INTERNETSETTINGS Session(int context) {
  RTK_INTERNETSETTINGS s{};
  CopyToTextField(s.apn, 100, CString(u"apn.example"));
  CopyToTextField(s.user, 100, CString(u"user"));
  CopyToTextField(s.password, 100, CString(u"pw"));
  s.context = context;
  return s;
}

TEST_F(CorvaneInternetTest, ConnectedSessionSendsNothingAfterTheStateQuery) {
  SessionState(6);
  ASSERT_TRUE(receiver_->StartPPP(Session(1)));
  EXPECT_EQ(Sent(0xAB), (std::vector<Bytes>{{0x12, 1}}));
}

TEST_F(CorvaneInternetTest, SessionStartSendsItsSettingsAndWaitsForTheConnection) {
  QuiescentClockDriver driver(clock_, 100, 2);
  SessionState(6);
  simulator_->QueueSubReply(0xAB, 0x12, 0xAB, {0x12, 0, 0});  // the first query: not connected
  simulator_->QueueSubReply(0xAB, 0x12, 0xAB, {0x12, 0, 3});  // the first poll: still connecting
  const uint64_t start = GetTickCount64();
  ASSERT_TRUE(receiver_->StartPPP(Session(5)));
  EXPECT_GE(GetTickCount64() - start, 2000u);
  EXPECT_EQ(Sent(0xAB), (std::vector<Bytes>{{0x12, 1},
                                            {0x16, 1, 2},  // context 5 goes as 2
                                            Cat({{0x04, 1}, Counted("apn.example")}),
                                            Cat({{0x08, 1}, Counted("user")}),
                                            Cat({{0x0A, 1}, Counted("pw")}),
                                            {0x10, 1, 3},
                                            {0x12, 1},
                                            {0x12, 1}}));
}

TEST_F(CorvaneInternetTest, SessionThatNeverConnectsFailsAfterThirtySeconds) {
  QuiescentClockDriver driver(clock_, 100, 2);
  SessionState(3);
  const uint64_t start = GetTickCount64();
  EXPECT_FALSE(receiver_->StartPPP(Session(1)));
  EXPECT_GE(GetTickCount64() - start, 30000u);
  EXPECT_GE(Sent(0xAB, 0x12).size(), 2u);
  EXPECT_EQ(Sent(0xAB, 0x10).size(), 1u);
}

TEST_F(CorvaneInternetTest, NtripClientSettingsAndStart) {
  RTK_NTRIPSETTINGS s{};
  CopyToTextField(s.server, 100, CString(u"caster.example"));
  s.port = 2101;
  CopyToTextField(s.user, 50, CString(u"u"));
  CopyToTextField(s.password, 50, CString(u"p"));
  CopyToTextField(s.stream, 100, CString(u"MNT"));
  const Bytes settings =
      Cat({{0x20, 1}, Counted("caster.example"), {0x08, 0x35}, Counted("MNT"), Counted("u"), Counted("p")});
  ASSERT_TRUE(receiver_->StartNtripClient(s, false));
  EXPECT_EQ(Sent(0xAB), (std::vector<Bytes>{settings, {0x22, 1, 1}}));

  Open();
  ASSERT_TRUE(receiver_->StartNtripClient(s, true));  // settings only
  EXPECT_EQ(Sent(0xAB), (std::vector<Bytes>{settings}));

  Open();
  ASSERT_TRUE(receiver_->StopNtripClient());
  ASSERT_TRUE(receiver_->StopPPP());
  EXPECT_EQ(Sent(0xAB), (std::vector<Bytes>{{0x22, 1, 0}, {0x11, 1}}));
}

TEST_F(CorvaneInternetTest, CasterOutputsGoToTheCastersVirtualPort) {
  struct Row {
    int caster;
    int keep;
    int cmr;
    int rtcm;
    int port;
    std::vector<uint8_t> subs;
    std::vector<Bytes> portCommands;
  };
  const Row rows[] = {
      {2, 0, 1, 1, 34, {0x72, 0x74}, {{34, 1, 22, 0, 1, 0}, {34, 1, 8, 0, 1, 0}}},
      {1, 1, 2, 0, 33, {0x72}, {{33, 1, 22, 0, 1, 0, 1}}},
      {3, 0, 0, 1, 35, {0x72, 0x74}, {{35, 1, 8, 0, 1, 0}}},
      {7, 1, 0, 0, 33, {0x72}, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.caster);
    EXPECT_EQ(ZorlCasterPort(r.caster), r.port);
    Open();
    RTK_NTRIPCASTERSETTINGS s{};
    s.keepText = r.keep;
    s.caster = r.caster;
    CopyToTextField(s.text, 100, CString(u"C1"));
    s.cmrOutput = r.cmr;
    s.rtcmOutput = r.rtcm;
    ASSERT_TRUE(receiver_->SetNtripCaster(s));
    EXPECT_EQ(SubCodes(0xAB), r.subs);
    EXPECT_EQ(Sent(0xAB, 0x72), (std::vector<Bytes>{{0x72, static_cast<uint8_t>(r.caster), 1}}));
    if (r.keep == 0) {
      EXPECT_EQ(Sent(0xAB, 0x74), (std::vector<Bytes>{Cat({{0x74, static_cast<uint8_t>(r.caster)}, Counted("C1")})}));
    }
    EXPECT_EQ(Sent(0x49), r.portCommands);
    EXPECT_EQ(Sent(0x4E).size(), r.rtcm == 1 ? 1u : 0u);
    if (r.rtcm == 1) {
      EXPECT_EQ(Sent(0x4E)[0][1], 13);  // RTCM 3 at height 0
    }
  }
}

TEST_F(CorvaneInternetTest, FailedStepsFailTheResultButEveryStepIsSent) {
  QuiescentClockDriver driver(clock_, 100, 2);
  RTK_NTRIPSETTINGS client{};
  CopyToTextField(client.server, 100, CString(u"h"));
  simulator_->RefuseSub(0xAB, 0x20);
  EXPECT_FALSE(receiver_->StartNtripClient(client, false));
  EXPECT_EQ(SubCodes(0xAB), (std::vector<uint8_t>{0x20, 0x22}));
  simulator_->RefuseSub(0xAB, 0x20, false);

  Open();
  simulator_->Refuse(0x49);
  RTK_NTRIPCASTERSETTINGS caster{};
  caster.caster = 1;
  caster.cmrOutput = 1;
  caster.rtcmOutput = 1;
  EXPECT_FALSE(receiver_->SetNtripCaster(caster));
  EXPECT_EQ(SubCodes(0xAB), (std::vector<uint8_t>{0x72, 0x74}));
  EXPECT_EQ(Sent(0x49).size(), 2u);
  EXPECT_EQ(Sent(0x4E).size(), 1u);
  simulator_->Refuse(0x49, false);

  Open();
  int count = 77;
  simulator_->SetNextReplyFault(CReceiverSimulator::Fault::Drop);
  EXPECT_FALSE(receiver_->GetZorlNtripStreamCount(&count));  // no reply
  EXPECT_EQ(count, 77);
  simulator_->SetSubReply(0xAB, 0x24, 0xAB, {0x24, 0x01, 0x02});
  ASSERT_TRUE(receiver_->GetZorlNtripStreamCount(&count));
  EXPECT_EQ(count, 258);
}

TEST_F(CorvaneInternetTest, SourceTableLinesOfTheModem) {
  QuiescentClockDriver driver(clock_, 100, 2);
  struct Row {
    std::string line;
    bool ok;
    const char16_t* name;
    int format;
    int solution;
  } rows[] = {
      {"STR;MNT;Town;RTCM 3;1004;2;GPS;NET;DEU;50;8;1;1;x;none;B;N", true, u"MNT", kRtkRtcm30, 1},
      {"STR;" + std::string(120, 'M') + ";Id;CMR+", true, nullptr, kRtkCmrPlus, 0},
      {"CAS;caster.example;2101", false, u"", 0, 0},
      {"", false, u"", 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    simulator_->SetSubReply(0xAB, 0x23, 0xAB, Cat({{0x23, 0, 4}, Counted(r.line)}));
    CString name;
    RTK_STREAMINFO info{};
    ASSERT_EQ(receiver_->GetZorlNtripStreamName(4, &name, &info), r.ok);
    if (!r.ok) continue;
    const CString expected = r.name != nullptr ? CString(r.name) : CString(u'M', 99);
    EXPECT_EQ(name, expected);
    EXPECT_EQ(info.format, r.format);
    EXPECT_EQ(info.networkSolution, r.solution);
  }
  EXPECT_EQ(Sent(0xAB, 0x23)[0], (Bytes{0x23, 0, 4}));
}

TEST_F(CorvaneInternetTest, ModemStatusValuesAndCasterPort) {
  QuiescentClockDriver driver(clock_, 100, 2);
  simulator_->SetSubReply(0xC5, 0, 0xC5, {0, 1, 2, 1, 0, 6});
  simulator_->SetSubReply(0xC5, 3, 0xC5, {3, 0, 42});
  simulator_->SetSubReply(0xC5, 6, 0xC5, {6, 17});
  simulator_->SetSubReply(0xAB, 0x70, 0xAB, {0x70, 2, 0, 0x08, 0x35});
  RTK_ZORLSTATUS status{};
  ASSERT_TRUE(receiver_->GetZorlStatus(&status));
  EXPECT_EQ(std::vector<int>(status.values, status.values + 5), (std::vector<int>{1, 2, 1, 0, 6}));
  int value = 0;
  ASSERT_TRUE(receiver_->GetZorlLinkQualityThreshold(&value));
  EXPECT_EQ(value, 42);
  ASSERT_TRUE(receiver_->GetZorlRSSI(&value));
  EXPECT_EQ(value, 17);
  ASSERT_TRUE(receiver_->GetZorlNtripCasterPort(2, &value));
  EXPECT_EQ(value, 2101);
  EXPECT_EQ(Sent(0xAB, 0x70), (std::vector<Bytes>{{0x70, 2}}));

  simulator_->ClearReply(0xC5);
  EXPECT_FALSE(receiver_->GetZorlStatus(&status));
  EXPECT_NE(receiver_->lastError, 0);
}

}  // namespace
