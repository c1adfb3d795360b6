// The receiver exports that answer from the option pages read at open, read the satellite
// correction engine, restart the rover's RTK engine and say whether the receiver should rove;
// and connections made from a settings text with or without a receiver.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <functional>
#include <vector>

#include "libs/roverlink/Antennas.h"
#include "libs/roverlink/Corvane.h"
#include "libs/roverlink/CorvanePorts.h"
#include "libs/roverlink/NtripConnection.h"
#include "libs/roverlink/RtkBaseRecords.h"
#include "libs/roverlink/export/ExportSupport.h"
#include "libs/roverlink/export/tests/ExportTestSupport.h"
#include "libs/roverlink/tests/QuiescentClock.h"

namespace {

using canned::Bytes;

class ReceiverQueriesTest : public ExportsTest {
 protected:
  CCorvane& Driver() { return *roverlink::FromHandle<CCorvane>(receiver_); }
  void Disconnect() {
    rtkUnUseObject(receiver_);
    receiver_ = nullptr;
  }
  // The data of the packets of `type` the simulator received from `from` on.
  std::vector<Bytes> Sent(uint8_t type, size_t from = 0) {
    std::vector<Bytes> out;
    const auto all = simulator_->Received();
    for (size_t i = from; i < all.size(); ++i)
      if (all[i].type == type) out.push_back(all[i].data);
    return out;
  }
  // Sleeps on the test clock (moved by a driver) until `done`, for at most two minutes of it.
  bool WaitFor(const std::function<bool()>& done) {
    for (int waited = 0; waited < 120000 && !done(); waited += 250) Sleep(250);
    return done();
  }
  static RTK_ROVERSETUP Rover(const char16_t* antennaCode, int baseIndex) {
    RTK_ROVERSETUP rover{};
    InitAntennaRecord(&rover.antenna);
    rover.antenna.measuredHeight = 1.8;
    SetRecordText(rover.antenna.characterCode, 10, CString(antennaCode));
    rover.baseIndex = baseIndex;
    return rover;
  }
};

TEST_F(ReceiverQueriesTest, OptionTestsAnswerFromTheExtendedPageReadAtOpen) {
  struct Row {
    const char* what;
    uint8_t byte8, byte11, byte15;
    bool extendedPages;
    int dgps, rtcm, noStaticCmr;
  } const rows[] = {
      {"all three", 0x70, 0x04, 0x41, true, 1, 1, 1},
      {"DGPS input", 0x10, 0x00, 0x01, true, 1, 0, 0},
      {"RTCM input", 0x60, 0x04, 0x01, true, 0, 1, 0},
      {"no static CMR output", 0x00, 0x00, 0x40, true, 0, 0, 1},
      {"only the neighbouring bits", 0xEF, 0xFB, 0xBF, true, 0, 0, 0},
      {"no extended pages", 0x70, 0x04, 0x41, false, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Bytes page0 = canned::Page0();
    if (!row.extendedPages) page0[48] &= 0x7F;
    Bytes page1 = canned::Page1();
    page1[8] = row.byte8;
    page1[11] = row.byte11;
    page1[15] = row.byte15;
    simulator_->SetReply(0x4A, 0x4B, page0);
    simulator_->SetSubReply(0x4A, 1, 0x4B, page1);
    ConnectReceiver();
    const size_t sent = simulator_->Received().size();
    EXPECT_EQ(rtkSupportsDGPSInput(receiver_), row.dgps);
    EXPECT_EQ(rtkSupportsRTCMInput(receiver_), row.rtcm);
    EXPECT_EQ(rtkNoStaticCMROutputEnabled(receiver_), row.noStaticCmr);
    EXPECT_EQ(simulator_->Received().size(), sent);  // nothing asked of the receiver
    Disconnect();
  }
}

TEST_F(ReceiverQueriesTest, MemoryComesFromTheOptionsReplyReadAtOpen) {
  ConnectReceiver();
  const size_t sent = simulator_->Received().size();
  int64_t used = -1;
  EXPECT_EQ(rtkGetMemoryUsed(receiver_, &used), 25);  // percent free
  EXPECT_EQ(used, int64_t{49152} * 1024);             // 75 % of 65536 KB
  EXPECT_EQ(simulator_->Received().size(), sent);
  EXPECT_EQ(rtkGetMemoryUsed(receiver_, nullptr), 0);
}

TEST_F(ReceiverQueriesTest, CorrectionEngineStatusAndLastKnownPositionFillThePublicRecords) {
  simulator_->SetSubReply(0xAD, 26, 0xAD, {26, 0, 1});  // the engine waits for its subscription
  ConnectReceiver();
  RTK_ARVELOENGINE engine;
  std::memset(&engine, 0x5A, sizeof engine);
  ASSERT_EQ(rtkGetArveloEngineStatus(receiver_, &engine), 1);
  EXPECT_EQ(engine.valid, 1);
  EXPECT_EQ(engine.engineRunning, 1);
  EXPECT_EQ(engine.value2, 3);
  EXPECT_EQ(engine.value3, 300);
  EXPECT_EQ(engine.single12, 0.5f);
  EXPECT_EQ(engine.single16, 0.0f);
  EXPECT_EQ(engine.flag22, 1);
  EXPECT_EQ(engine.flag23, 0);
  EXPECT_EQ(engine.value24, 0);

  RTK_ARVELOPOSITION position;
  std::memset(&position, 0x5A, sizeof position);
  ASSERT_EQ(rtkGetArveloLastKnownPosition(receiver_, &position), 1);
  EXPECT_EQ(position.valid, 1);
  EXPECT_EQ(position.x, 1.0);
  EXPECT_EQ(position.y, 2.0);
  EXPECT_EQ(position.z, 3.0);
  EXPECT_EQ(position.u, 10);
  EXPECT_EQ(position.v, 20);
  EXPECT_EQ(position.w, 30);

  // No position known: answered, with the record cleared.
  simulator_->SetSubReply(0xAD, 22, 0xAD, {22, 23});
  std::memset(&position, 0x5A, sizeof position);
  ASSERT_EQ(rtkGetArveloLastKnownPosition(receiver_, &position), 1);
  EXPECT_EQ(position.valid, 0);
  EXPECT_EQ(position.x, 0.0);
  EXPECT_EQ(position.w, 0);

  // A reply for another sub-command fails and leaves the caller's record alone.
  simulator_->SetSubReply(0xAD, 6, 0xAD, {7});
  std::memset(&engine, 0x5A, sizeof engine);
  EXPECT_EQ(rtkGetArveloEngineStatus(receiver_, &engine), 0);
  EXPECT_EQ(engine.valid, 0x5A);
  EXPECT_EQ(rtkGetLastError(receiver_), 7);
  EXPECT_EQ(rtkGetArveloEngineStatus(receiver_, nullptr), 0);
  EXPECT_EQ(rtkGetArveloLastKnownPosition(receiver_, nullptr), 0);
}

TEST_F(ReceiverQueriesTest, RestartOfTheRoverEngineTakesTheGivenAntennaAndAnyBase) {
  ConnectReceiver();
  const RTK_ROVERSETUP rover = Rover(u"I5", 3);
  const size_t from = simulator_->Received().size();
  ASSERT_EQ(rtkRestartRoverRtkEngine(receiver_, &rover), 1);
  // The base selection, then the correction source: the receiver's modem is up.
  EXPECT_EQ(Sent(0x52, from), (std::vector<Bytes>{{1, 0, 0, 2, 1, 186, 0xFF, 0}, {2, 0, 2, 2, 0, 0, 0, 1, 0}}));
  EXPECT_EQ(rtkRestartRoverRtkEngine(receiver_, nullptr), 0);

  const RTK_ROVERSETUP unknown = Rover(u"ZZ", 3);
  EXPECT_EQ(rtkRestartRoverRtkEngine(receiver_, &unknown), 0);
  EXPECT_EQ(rtkGetLastError(receiver_), 43);  // no antenna number for the code
}

// The modem's stream names come out cut to the caller's buffer, always terminated.
TEST_F(ReceiverQueriesTest, ModemStreamNameIsCutToItsBuffer) {
  const std::string line = "STR;" + std::string(150, 'M') + ";Id;CMR+";
  Bytes reply = {0x23, 0, 0, static_cast<uint8_t>(line.size())};
  reply.insert(reply.end(), line.begin(), line.end());
  simulator_->SetSubReply(0xAB, 0x23, 0xAB, reply);
  ConnectReceiver();
  char16_t name[kRtkNtripStreamCapacity + 4];
  std::fill(std::begin(name), std::end(name), u'#');
  RTK_STREAMINFO info{};
  ASSERT_EQ(rtkGetZorlNtripStreamName(receiver_, 0, name, &info), 1);
  EXPECT_EQ(std::u16string(name), std::u16string(kRtkNtripStreamCapacity - 1, u'M'));
  EXPECT_EQ(name[kRtkNtripStreamCapacity], u'#');
  EXPECT_EQ(info.format, kRtkCmrPlus);
}

// While the flag is set, the background updates switch a receiver that reports a static
// solution back to roving; setting the flag itself sends nothing.
TEST_F(ReceiverQueriesTest, ShouldBeRovingDecidesWhetherAStaticReceiverIsSwitchedBack) {
  struct Row {
    int flag;
    bool flat;
    bool switched;
  } const rows[] = {{1, false, true}, {0, false, false}, {1, true, true}, {0, true, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.flag << row.flat);
    ConnectReceiver();
    Driver().SetShouldBeRoving(row.flag == 0);
    const size_t from = simulator_->Received().size();
    EXPECT_EQ(row.flat ? CFRtkSetShouldBeRoving(receiver_, row.flag) : rtkSetShouldBeRoving(receiver_, row.flag), 1);
    EXPECT_EQ(Driver().ShouldBeRoving(), row.flag != 0);
    EXPECT_EQ(simulator_->Received().size(), from);
    {
      marvek::CriticalSectionLock guard(Driver().Caches().lock);
      Driver().Caches().roving = false;
    }
    {
      QuiescentClockDriver driver(clock_, 100, 3);
      ASSERT_EQ(rtkStartAsyncUpdate(receiver_, 7), 1);
      ASSERT_TRUE(WaitFor([&] { return Sent(0x08, from).size() >= 3; }));  // refreshes after the first
      ASSERT_EQ(rtkStopAsyncUpdate(receiver_), 1);
    }
    EXPECT_EQ(!Sent(0x02, from).empty(), row.switched);
    Disconnect();
  }
}

TEST(RoverlinkNmeaExports, OptionsMemoryAndTheCorrectionEngineAreNotTheNmeaReceivers) {
  auto* connection = new CMemoryConnection(kRtkCom);
  connection->AddRef();
  RTK_HRECEIVER receiver = rtkConnectToReceiver(0, 4, Handle(connection), nullptr);  // kind 4 does not wait
  ASSERT_NE(receiver, nullptr);
  int64_t used = -1;
  RTK_ARVELOENGINE engine{};
  RTK_ARVELOPOSITION position{};
  RTK_ROVERSETUP rover{};
  const struct {
    const char* what;
    int result;
    int expected;
  } cases[] = {
      {"DGPS input", rtkSupportsDGPSInput(receiver), 0},
      {"RTCM input", rtkSupportsRTCMInput(receiver), 0},
      {"no static CMR output", rtkNoStaticCMROutputEnabled(receiver), 0},
      {"memory", rtkGetMemoryUsed(receiver, &used), 0},
      {"engine status", rtkGetArveloEngineStatus(receiver, &engine), 0},
      {"last known position", rtkGetArveloLastKnownPosition(receiver, &position), 0},
      {"restart", rtkRestartRoverRtkEngine(receiver, &rover), 0},
      {"should be roving", rtkSetShouldBeRoving(receiver, 1), 1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
  EXPECT_EQ(used, 0);
  EXPECT_EQ(engine.valid, 0);
  EXPECT_EQ(rtkUnUseObject(receiver), 1);
  connection->Release();
}

// The connection factory reached by its settings text: the COM and NTRIP kinds need no receiver,
// a connection through a receiver port needs one.
TEST_F(ReceiverQueriesTest, ConnectionsFromASettingsTextWithAndWithoutAReceiver) {
  RegisterCorvanePortConnectionKind();
  ConnectReceiver();
  const struct {
    bool withReceiver;
    const char16_t* settings;
    int kind;  // 0: no connection
  } rows[] = {
      {false, u"Type=3;Port=5;BaudRate=38400;Parity=0", kRtkCom},
      {false, u"Type=1;Server=127.0.0.1;Port=2101;Stream=RTCM3", kRtkNtrip},
      {false, u"Type=2;Port=3;BaudRate=38400", 0},
      {true, u"Type=2;Port=3;BaudRate=38400", kRtkReceiverPort},
      {false, u"Type=6;Server=127.0.0.1;Port=2101", 0},  // made only by rtkCreateTcpIpConnection
      {false, u"Type=99", 0},
      {false, u"Type=3;BaudRate=38400", 0},  // no port: the settings are refused
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "row " << (&row - rows));
    void* connection = rtkCreateConnection(row.withReceiver ? receiver_ : nullptr, row.settings);
    EXPECT_EQ(connection != nullptr, row.kind != 0);
    if (connection == nullptr) continue;
    EXPECT_EQ(rtkIsConnectionOfType(connection, row.kind), 1);
    EXPECT_EQ(static_cast<CRtkObject*>(connection)->GetRefCount(), 1);  // the caller's reference
    EXPECT_EQ(rtkUnUseObject(connection), 1);
  }
}

}  // namespace
