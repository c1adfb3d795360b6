// The requests of the receiver protocol against the scripted receiver with its canned replies.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "libs/roverlink/CorvaneMessage.h"
#include "libs/roverlink/Rs232Device.h"
#include "libs/roverlink/RtkRecords.h"
#include "libs/roverlink/TraceLog.h"
#include "libs/roverlink/tests/CannedReplies.h"
#include "libs/roverlink/tests/MemoryConnection.h"
#include "libs/roverlink/tests/ReceiverSimulator.h"
#include "platform/core/Clock.h"
#include "platform/testing/TestSupport.h"

namespace {

using canned::Bytes;

class CorvaneRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    connection_ = new CMemoryConnection(kRtkCom);
    connection_->AddRef();
    link_.SetLinkConnection(connection_);
    ASSERT_TRUE(connection_->Open());
    simulator_ = std::make_unique<CReceiverSimulator>(*connection_);
    canned::InstallAll(*simulator_);
    link_.StartReader();
  }
  void TearDown() override {
    link_.StopReader();
    connection_->Close();
    simulator_.reset();
    link_.SetLinkConnection(nullptr);
    connection_->Release();
  }
  // The data of the last packet the receiver got.
  Bytes LastSent() {
    const auto all = simulator_->Received();
    return all.empty() ? Bytes() : all.back().data;
  }
  uint8_t LastType() {
    const auto all = simulator_->Received();
    return all.empty() ? 0 : all.back().type;
  }

  marvek::TestClock clock_;
  marvek::ScopedClock scoped_{clock_};
  CMemoryConnection* connection_ = nullptr;
  CRs232Device link_;
  std::unique_ptr<CReceiverSimulator> simulator_;
};

TEST_F(CorvaneRequestsTest, IdentityPositionStatusAndModes) {
  CCorvaneMessage m(&link_);
  ASSERT_TRUE(m.QueryIdentity());
  EXPECT_EQ(m.ModelCode(), 10);
  EXPECT_EQ(m.SerialNumber(), CString(u"4501234567"));
  EXPECT_EQ(m.FirmwareText(), CString(u"00340"));

  ASSERT_TRUE(m.RequestPosition());
  EXPECT_TRUE(m.PositionValid());
  CorvanePositionReply p;
  ASSERT_TRUE(m.DecodePosition(&p, nullptr));
  EXPECT_EQ(p.solutionType, kRtkSolutionFixed);

  RTK_RECEIVERSTATUS st = {};
  ASSERT_TRUE(m.RequestStatus());
  ASSERT_TRUE(m.DecodeStatus(&st));
  EXPECT_EQ(st.statusValue, 123);

  bool active = false;
  CorvaneModeTests tests;
  RTK_BASELIST list;
  ASSERT_TRUE(m.RequestMode(2));
  ASSERT_TRUE(m.DecodeBaseModeActive(&active));
  EXPECT_TRUE(active);
  ASSERT_TRUE(m.RequestMode(3));
  ASSERT_TRUE(m.DecodeModeTests(&tests));
  ASSERT_TRUE(m.RequestMode(8));
  ASSERT_TRUE(m.DecodeBaseList(&list));
  EXPECT_EQ(list.count, 2);

  CorvaneBaseReply base;
  CorvaneBaseRecord record;
  ASSERT_TRUE(m.RequestBaseStation());
  ASSERT_TRUE(m.DecodeBaseStation(&base));
  ASSERT_TRUE(m.RequestBaseRecord());
  ASSERT_TRUE(m.DecodeBaseRecord(&record));
  EXPECT_EQ(record.name, CString(u"REF 7"));
}

TEST_F(CorvaneRequestsTest, SatellitesInBothForms) {
  CCorvaneMessage m(&link_);
  RTK_SATINFO list;
  ASSERT_TRUE(m.RequestSatellites(false));
  EXPECT_EQ(LastSent(), Bytes{});
  ASSERT_TRUE(m.DecodeSatellites(&list));
  EXPECT_EQ(list.count, 2);
  EXPECT_EQ(list.entries[1].prn, 12);
  ASSERT_TRUE(m.RequestSatellites(true));
  EXPECT_EQ(LastSent(), Bytes{1});
  ASSERT_TRUE(m.DecodeSatellites(&list));
  EXPECT_EQ(list.entries[1].prn, 60);
}

TEST_F(CorvaneRequestsTest, EnableAndDisable) {
  CCorvaneMessage m(&link_);
  ASSERT_TRUE(m.RequestEnableStates(true));
  EXPECT_EQ(LastSent(), (Bytes{0, 0, 1}));
  EXPECT_FALSE(m.IsSvEnabled(3));
  EXPECT_TRUE(m.IsSvEnabled(4));
  ASSERT_TRUE(m.EnableSv(7, false));
  EXPECT_EQ(LastSent(), (Bytes{5, 7, 0}));
  ASSERT_TRUE(m.DisableSv(60, true));
  EXPECT_EQ(LastSent(), (Bytes{4, 60, 1}));

  Bytes refused = canned::EnableStates();
  refused[0] = 1;
  simulator_->SetReply(0x54, 0x55, refused);
  EXPECT_FALSE(m.EnableSv(7, false));
  EXPECT_EQ(m.error, kMsgEnableRefused);
  EXPECT_FALSE(m.DisableSv(7, false));
  EXPECT_EQ(m.error, kMsgDisableRefused);
  EXPECT_FALSE(m.RequestEnableStates(false));
  EXPECT_EQ(m.error, kMsgBadReply);
  EXPECT_FALSE(m.IsSvEnabled(4));

  const size_t before = simulator_->Received().size();
  m.EnableAllSv(true);
  EXPECT_EQ(simulator_->Received().size() - before, 32u + 24u);  // failures do not stop the run
}

TEST_F(CorvaneRequestsTest, OptionPagesAndSingleRequests) {
  COptionsMsg page0(&link_);
  CExtOptionsPage1Msg page1(&link_);
  CExtOptionsPage2Msg page2(&link_);
  ASSERT_TRUE(page0.Request());
  EXPECT_EQ(LastSent(), Bytes{});
  ASSERT_TRUE(page1.Request());
  EXPECT_EQ(LastSent(), Bytes{1});
  ASSERT_TRUE(page2.Request());
  EXPECT_EQ(LastSent(), Bytes{2});
  EXPECT_EQ(page0.Byte(7), 3);
  EXPECT_EQ(page0.MemorySize(10), 65536u);
  EXPECT_EQ(page2.RateClass(), 4);
  simulator_->ClearReply(0x4A);
  {
    ClockDriver driver(clock_, 500);
    EXPECT_FALSE(page1.Request());
  }
  EXPECT_FALSE(page1.valid);

  CCorvaneMessage m(&link_);
  int offset = 0;
  ASSERT_TRUE(m.RequestGpsUtcOffset());
  ASSERT_TRUE(m.DecodeGpsUtcOffset(&offset));
  EXPECT_EQ(offset, 18);
  ASSERT_TRUE(m.RequestPanelImage());
  ASSERT_TRUE(m.RequestRecord(0x26));
  bool on = false;
  ASSERT_TRUE(m.DecodeAutoBaseFlag(&on));
  ASSERT_TRUE(m.SendPrecisionThresholds(1, 0.02, 0.03));
}

TEST_F(CorvaneRequestsTest, RadioCommands) {
  CCorvaneMessage m(&link_);
  int current, count, usable, value, mode;
  uint32_t freq;
  ASSERT_TRUE(m.RequestRadio(0x0D));
  ASSERT_TRUE(m.DecodeRadioChannel(&current, &freq, &count, &usable));
  EXPECT_EQ(count, 5);
  const uint8_t index = 2;
  ASSERT_TRUE(m.RequestRadio(0x0F, &index, 1));
  EXPECT_EQ(LastSent(), (Bytes{0x0F, 2}));
  ASSERT_TRUE(m.RequestRadio(0x26));
  ASSERT_TRUE(m.DecodeRadioValue(&value));
  EXPECT_EQ(value, 5);
  ASSERT_TRUE(m.RequestRadio(0x28));
  ASSERT_TRUE(m.DecodeRadioMode(&mode, &value));
  CString text;
  ASSERT_TRUE(m.RequestRadio(0x30, nullptr, 0, 4000));
  ASSERT_TRUE(m.DecodeRadioIdentification(&text));
  EXPECT_EQ(text, CString(u"WLQ 900 radio"));
  CorvanePortSettings ps;
  ASSERT_TRUE(m.RequestRadioPortSettings());
  ASSERT_TRUE(m.DecodePortSettings(&ps, false));
  EXPECT_EQ(ps.baudRate, 38400);
  ASSERT_TRUE(m.SendRadioNoWait(0x09));
  EXPECT_EQ(LastSent(), Bytes{0x09});

  simulator_->SetSubReply(0x77, 0x26, 0x77, {0, 0x27, 5});  // wrong echo
  m.error = kMsgNoReply;
  EXPECT_FALSE(m.RequestRadio(0x26));
  EXPECT_EQ(m.error, kMsgBadReply);
}

TEST_F(CorvaneRequestsTest, RadioRefusalIsTraced) {
  const auto path = marvek::testing::TempDir() / "refusal-trace.txt";
  ASSERT_TRUE(TraceOpen(CString(path.string().c_str())));
  simulator_->SetSubReply(0x77, 0x28, 0x77, {0xA1, 0x3C, 0, 0});
  CCorvaneMessage m(&link_);
  EXPECT_FALSE(m.RequestRadio(0x28));
  EXPECT_EQ(m.error, kMsgBadReply);
  TraceClose();
  EXPECT_NE(marvek::testing::ReadFile(path).find("Radio Nack reason code: 3c"), std::string::npos);
}

TEST_F(CorvaneRequestsTest, SbasAndArvelo) {
  CCorvaneMessage m(&link_);
  ASSERT_TRUE(m.SwitchSbas(true));
  EXPECT_EQ(LastSent(), (Bytes{0, 3, 0x40}));
  int state = 0;
  ASSERT_TRUE(m.QuerySbas(&state));
  EXPECT_EQ(state, 3);
  ASSERT_TRUE(m.SelectSbasSatellite(135));
  EXPECT_EQ(LastSent(), (Bytes{4, 135, 1}));

  ASSERT_TRUE(m.SwitchArvelo(true));
  EXPECT_EQ(LastSent(), (Bytes{2, 2, 100, 0, 0, 0, 1, 2, 0, 3}));  // q 100 from sub-command 0
  simulator_->SetSubReply(0xAD, 0, 0xAD, {9});  // fails: the values fall back to q 110
  ASSERT_TRUE(m.SwitchArvelo(false));
  EXPECT_EQ(LastSent(), (Bytes{2, 0, 110, 0, 0, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(m.RequestArveloState(&state));
  EXPECT_EQ(state, 2);
  CorvaneArveloEngine engine;
  ASSERT_TRUE(m.RequestArveloEngine(&engine));
  EXPECT_TRUE(engine.valid);
  EXPECT_EQ(engine.w3, 300);
  CorvaneArveloPosition pos;
  ASSERT_TRUE(m.RequestArveloLastPosition(&pos));
  EXPECT_TRUE(pos.valid);
  EXPECT_EQ(pos.u, 10);  // the wire carries v, u, w
  EXPECT_EQ(pos.v, 20);
  EXPECT_EQ(pos.w, 30);
  EXPECT_DOUBLE_EQ(pos.y, 2.0);
  EXPECT_FLOAT_EQ(static_cast<float>(pos.z), 3.0f);
  simulator_->SetSubReply(0xAD, 22, 0xAD, {22, 23});
  ASSERT_TRUE(m.RequestArveloLastPosition(&pos));
  EXPECT_FALSE(pos.valid);
  ASSERT_TRUE(m.SendArveloPosition(12, pos));
  ASSERT_TRUE(m.SendArveloSwitch(14, true));
  bool a, b;
  ASSERT_TRUE(m.RequestArveloFlags(&a, &b));
  EXPECT_TRUE(a);
  EXPECT_FALSE(b);
}

TEST_F(CorvaneRequestsTest, ReceiverBluetooth) {
  CCorvaneMessage m(&link_);
  const uint8_t address[6] = {1, 2, 3, 4, 5, 6};
  int count = 0, port = 0;
  ASSERT_TRUE(m.BtScan(3, 4, &count));
  EXPECT_EQ(count, 2);
  CorvaneBtDevice device;
  ASSERT_TRUE(m.BtDevice(0, &device));
  EXPECT_EQ(device.name, CString(u"Phone"));
  EXPECT_EQ(device.address[5], 6);
  ASSERT_TRUE(m.BtConnect(1, address, &port));
  EXPECT_EQ(port, 5);
  uint8_t ports[8];
  ASSERT_TRUE(m.BtPorts(ports, 8, &count));
  EXPECT_EQ(Bytes(ports, ports + count), (Bytes{5, 6, 7}));
  ASSERT_TRUE(m.BtPortCheck(5, true));
  uint8_t result = 0;
  ASSERT_TRUE(m.BtPair(address, &result));
  EXPECT_EQ(result, 4);
  ASSERT_TRUE(m.BtConnected(5, &device));
  EXPECT_EQ(device.name, CString(u"Pen"));
  ASSERT_TRUE(m.BtSendText(CString(u"1234")));
  EXPECT_EQ(LastSent(), (Bytes{0x18, 1, '1', '2', '3', '4', 0}));
  ASSERT_TRUE(m.BtRegister(5, 1, address));
  EXPECT_EQ(LastSent(), (Bytes{0x2A, 1, 5, 1, 1, 2, 3, 4, 5, 6}));

  simulator_->SetSubReply(0xA4, 0x08, 0xA4, {0x09, 255});
  EXPECT_FALSE(m.BtScan(3, 4, &count));
  simulator_->SetSubReply(0xA4, 0x2E, 0xA4, {0x2F, 0, 1, 2, 3, 4, 5, 6, 9, 0, 30, 'P'});  // name runs out
  EXPECT_FALSE(m.BtConnected(5, &device));
  EXPECT_EQ(m.error, kMsgBadReply);
  simulator_->SetSubReply(0xA4, 0x0A, 0xA4, {0x0B, 0, 1, 2, 3});  // address runs out
  EXPECT_FALSE(m.BtDevice(0, &device));
}

TEST_F(CorvaneRequestsTest, ReceiverModem) {
  CCorvaneMessage m(&link_);
  ASSERT_TRUE(m.ModemSetText(0x04, CString(u"apn")));
  EXPECT_EQ(LastSent(), (Bytes{0x04, 1, 3, 'a', 'p', 'n'}));
  ASSERT_TRUE(m.ModemStartSession());
  EXPECT_EQ(LastSent(), (Bytes{0x10, 1, 3}));
  int value = 0;
  ASSERT_TRUE(m.ModemSessionState(&value));
  EXPECT_EQ(value, 6);
  ASSERT_TRUE(m.ModemSetValue16(5));
  EXPECT_EQ(LastSent(), (Bytes{0x16, 1, 2}));
  ASSERT_TRUE(m.ModemSetCaster(CString(u"h"), 2101, CString(u"m"), CString(u"u"), CString(u"p")));
  EXPECT_EQ(LastSent(), (Bytes{0x20, 1, 1, 'h', 0x08, 0x35, 1, 'm', 1, 'u', 1, 'p'}));
  CString name;
  ASSERT_TRUE(m.ModemStreamName(1, &name));
  EXPECT_EQ(name, CString(u"RTCM"));
  ASSERT_TRUE(m.ModemStreamCount(&value));
  EXPECT_EQ(value, 3);
  ASSERT_TRUE(m.ModemCasterPort(0, &value));
  EXPECT_EQ(value, 2098);
  uint8_t status[5];
  ASSERT_TRUE(m.ModemStatus(status));
  EXPECT_EQ(status[4], 6);
  ASSERT_TRUE(m.ModemLinkThreshold(&value));
  EXPECT_EQ(value, 40);
  ASSERT_TRUE(m.ModemSignal(&value));
  EXPECT_EQ(value, 25);
  EXPECT_EQ(LastType(), 0xC5);
}

}  // namespace
