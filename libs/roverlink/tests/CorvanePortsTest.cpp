/*
 * Tests the receiver's port functions against a simulated receiver: listing ports, pass-through,
 * port settings, the internal radio and Bluetooth. A test opens a receiver with OpenReceiver,
 * scripts or refuses replies in simulator_, makes one call and then compares both its result and
 * the packets that Sent() returns. Mark moves the point from which packets are counted, so opening
 * traffic can be kept out of the comparison. Where a call waits, a ClockDriver moves the test
 * clock, and it has to exist before the call is made.
 */
#include "libs/roverlink/CorvanePorts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "libs/roverlink/RtkDevice.h"
#include "libs/roverlink/tests/CorvaneFixture.h"

namespace {

using canned::Bytes;
using Packets = std::vector<CReceiverSimulator::Packet>;

class CorvanePortsTest : public CorvaneFixture {
 protected:
  // connection_ comes from the base fixture, so the base SetUp has to run before it is changed.
  void SetUp() override {
    CorvaneFixture::SetUp();
    connection_->keepRate = true;
  }
  // A receiver of `model` whose library port is `libraryPort`, opened.
  void OpenReceiver(const std::string& model = "KVN610  ", int libraryPort = 2, const std::string& firmware = "00340") {
    // The receiver learns the library's port from byte 6 of options page 0, the 0x4B reply to
    // request 0x4A. The scripting is handed to Open as a callback, so the changed page is part of
    // how the simulator is set up for this opening.
    Open(firmware, model, [this, libraryPort] {
      Bytes page0 = canned::Page0();
      page0[6] = static_cast<uint8_t>(libraryPort);
      simulator_->SetReply(0x4A, 0x4B, page0);
    });
  }
  void Mark() { mark_ = simulator_->Received().size(); }
  size_t CountSent(uint8_t type) { return Sent(type).size(); }
  // The last packet of `type` sent since the mark.
  Bytes LastData(uint8_t type) {
    const std::vector<Bytes> sent = Sent(type);
    // Nothing sent gives empty bytes, so a comparison fails normally instead of calling back() on
    // an empty vector.
    return sent.empty() ? Bytes{} : sent.back();
  }
};

TEST_F(CorvanePortsTest, EnumerationFollowsTheModelGroup) {
  // Ports come in falling order, and the library's own port appears in none of the rows: HX30 with
  // port 2 in use lists 3 and 1. The model decides the rest, from no ports at all for G140 to a
  // fixed port 3 for K3-GNSS.
  const struct {
    const char* model;
    int libraryPort;
    int mode;
    std::vector<int> ports;
  } table[] = {
      {"G220 II ", 1, 0, {2}},    {"G220 II ", 2, 0, {1}},    {"G220 II ", 1, 3, {2}},    {"K3-GNSS ", 1, 0, {3}},
      {"K3-GNSS ", 1, 3, {3}},    {"HX30    ", 5, 0, {3, 2, 1}}, {"HX30    ", 5, 1, {3}}, {"HX30    ", 2, 3, {3, 1}},
      {"KVN612  ", 3, 0, {2, 1}}, {"KVN612  ", 3, 3, {2}},    {"G140    ", 3, 0, {}},     {"G140    ", 3, 3, {}},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(std::string(row.model) + " library port " + std::to_string(row.libraryPort) + " mode " +
                 std::to_string(row.mode));
    OpenReceiver(row.model, row.libraryPort);
    std::vector<int> ports;
    int port = 0;
    // `port` is also the cursor: GetNextReceiverConnection continues from the value the previous
    // call left in it, so the body must not change it. The caller owns each connection returned
    // and releases it.
    for (CRtkCorvanePortConnection* c = receiver_->GetFirstReceiverConnection(row.mode, &port); c != nullptr;
         c = receiver_->GetNextReceiverConnection(&port)) {
      ports.push_back(port);
      EXPECT_EQ(c->Port(), port);
      EXPECT_EQ(c->isCellPhone, row.mode == 3);
      EXPECT_EQ(c->rfChannel, 0);
      c->Release();
    }
    EXPECT_EQ(ports, row.ports);
  }
}

TEST_F(CorvanePortsTest, SettingsTextCarriesThePortKeys) {
  OpenReceiver();
  ZtRefPtr<CRtkCorvanePortConnection> c = new CRtkCorvanePortConnection(receiver_.Get(), 3);
  c->isCellPhone = true;
  c->rfChannel = 7;
  c->SetParity(2);
  EXPECT_EQ(c->GetSettings(), CString(u"Type=2;Port=3;BaudRate=38400;Parity=2;IsCellPhone=1;RFChannel=7"));
  // Keys missing from the text go back to their defaults instead of keeping the old values, which
  // is why the cell phone flag and the channel are cleared below.
  EXPECT_TRUE(c->ApplySettings(CString(u"Type=2;Port=1;BaudRate=9600")));
  EXPECT_EQ(c->Port(), 1);
  EXPECT_EQ(c->GetBaudRate(), 9600);
  EXPECT_FALSE(c->isCellPhone);
  EXPECT_EQ(c->rfChannel, 0);
  // The port is the one key that must be there. The refusal leaves the previous port 1 in place.
  EXPECT_FALSE(c->ApplySettings(CString(u"Type=2;BaudRate=9600")));  // no port
  EXPECT_EQ(c->Port(), 1);

  RegisterCorvanePortConnectionKind();
  // The result is seen through the base class, so its kind is what shows that a receiver port was
  // made. The caller owns it, and the same call without a receiver gives null.
  CRtkConnection* made = CreateConnection(static_cast<CRtkReceiver*>(receiver_.Get()), CString(u"Type=2;Port=3;BaudRate=19200;IsCellPhone=1"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetKind(), kRtkReceiverPort);
  EXPECT_EQ(made->GetBaudRate(), 19200);
  made->Release();
  EXPECT_EQ(CreateConnection(nullptr, CString(u"Type=2;Port=3;BaudRate=19200")), nullptr);
}

TEST_F(CorvanePortsTest, PassThroughOpensAndCloses) {
  const struct {
    const char* name;
    const char* model;
    int port;
    size_t portCommands;     // the (5, 0, 0, 0) command before the pass-through
    size_t settingsAtClose;  // port-settings commands at the close
  } table[] = {
      {"internal radio port", "KVN610  ", 4, 1, 0},
      {"another port", "KVN610  ", 1, 1, 1},
      {"group A", "G220 II ", 1, 0, 1},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    OpenReceiver(row.model, 2);
    ZtRefPtr<CRtkCorvanePortConnection> c = new CRtkCorvanePortConnection(receiver_.Get(), row.port);
    ASSERT_TRUE(c->Open());
    // Open holds one use of the receiver until Close, so the link cannot be shut down under the
    // pass-through by another caller's UnUse.
    EXPECT_EQ(receiver_->UseCount(), 1);  // the pass-through keeps the receiver in use
    EXPECT_EQ(CountSent(0x48), 1u);
    EXPECT_EQ(CountSent(0x49), row.portCommands);
    if (row.portCommands != 0) {
      EXPECT_EQ(LastData(0x49), (Bytes{static_cast<uint8_t>(row.port), 5, 0, 0, 0, 0}));
    }
    // The first byte is the library's port 2 and the second the target port. The third is 0 when
    // the pass-through is opened and 1 when it is closed.
    EXPECT_EQ(LastData(0x85), (Bytes{2, static_cast<uint8_t>(row.port), 0, 0}));
    Mark();
    ASSERT_TRUE(c->Close());
    // Because of the mark, this counts the close alone: ports 1 of both models get their settings
    // sent again, while the internal radio port does not.
    EXPECT_EQ(CountSent(0x48), row.settingsAtClose);
    EXPECT_EQ(LastData(0x85), (Bytes{2, static_cast<uint8_t>(row.port), 1, 0}));
    EXPECT_EQ(receiver_->UseCount(), 0);
    EXPECT_FALSE(connection_->IsOpen());
  }
}

TEST_F(CorvanePortsTest, RefusedPassThroughReleasesTheReceiver) {
  OpenReceiver();
  simulator_->Refuse(0x85);
  ZtRefPtr<CRtkCorvanePortConnection> c = new CRtkCorvanePortConnection(receiver_.Get(), 1);
  // Settings have gone out before the pass-through is refused, so a failed Open has to give back
  // its use of the receiver and let the link close, without a Close by the caller.
  EXPECT_FALSE(c->Open());
  EXPECT_EQ(receiver_->UseCount(), 0);
  EXPECT_FALSE(connection_->IsOpen());
}

TEST_F(CorvanePortsTest, SettingsOfTheLibrarysOwnPortSwitchItsConnection) {
  OpenReceiver("KVN610  ", 2);
  ZtRefPtr<CRtkCorvanePortConnection> own = new CRtkCorvanePortConnection(receiver_.Get(), 2);
  own->SetBaudRate(115200);
  own->SetParity(1);
  ASSERT_TRUE(receiver_->Use());
  // The log already holds entries from opening, so its length is kept and only what is added
  // afterwards is compared.
  const size_t line = connection_->LineLog().size();
  const uint64_t before = clock_.MonotonicMs();
  {
    // The driver moves clock_ while the call waits, so the second passes on the test clock. 2 is
    // the number of waiting parties: the receiver's reader and the caller.
    ClockDriver driver(clock_, 50, [] { return size_t{2}; });
    EXPECT_TRUE(receiver_->SetReceiverPortSettings(own.Get(), true));
  }
  EXPECT_GE(clock_.MonotonicMs() - before, 1000u);
  // The speed travels as four bytes, high byte first: 115200 is 0x0001C200, hence 0, 1, 0xC2, 0.
  // After the port and the speed come 8 data bits, parity 1 and 1 stop bit.
  EXPECT_EQ(LastData(0x48), (Bytes{2, 0, 1, 0xC2, 0x00, 8, 1, 1, 3, 0}));
  // After the command, the library's own line has to follow to the new speed and parity, or the
  // two sides could no longer understand each other.
  const auto log = connection_->LineLog();
  EXPECT_EQ(std::vector<std::string>(log.begin() + static_cast<long>(line), log.end()),
            (std::vector<std::string>{"baud 115200", "parity 1"}));
  EXPECT_EQ(Sent().back().type, 0x32);  // the mode query checks that the receiver answers

  // The 0x48 command still succeeds here. Only the check after the switch fails, and that alone
  // must make the call return false.
  simulator_->Refuse(0x32);  // the receiver no longer answers at the new speed
  {
    ClockDriver driver(clock_, 50, [] { return size_t{2}; });
    EXPECT_FALSE(receiver_->SetReceiverPortSettings(own.Get(), false));
  }
  receiver_->UnUse();

  // Another port: the command alone decides.
  ZtRefPtr<CRtkCorvanePortConnection> other = new CRtkCorvanePortConnection(receiver_.Get(), 3);
  ASSERT_TRUE(receiver_->Use());
  EXPECT_TRUE(receiver_->SetReceiverPortSettings(other.Get(), false));
  simulator_->Refuse(0x48);
  EXPECT_FALSE(receiver_->SetReceiverPortSettings(other.Get(), false));
  receiver_->UnUse();
}

TEST_F(CorvanePortsTest, RadioPortBaudRateIsKeptWhenAcknowledged) {
  OpenReceiver();
  ZtRefPtr<CRtkCorvanePortConnection> radioPort = new CRtkCorvanePortConnection(receiver_.Get(), 3);
  radioPort->SetParity(2);
  ClockDriver driver(clock_, 50, [] { return size_t{2}; });
  // There is no Use around this call, unlike in the test above: the method takes and gives back
  // the receiver itself, which the use count of 0 at the end confirms.
  ASSERT_TRUE(receiver_->SetReceiverRadioPortBaudRate(radioPort.Get(), 19200));
  EXPECT_EQ(radioPort->GetBaudRate(), 19200);
  EXPECT_EQ(LastData(0x48), (Bytes{3, 0, 0, 0x4B, 0x00, 8, 0, 1, 0, 0}));  // parity none
  simulator_->Refuse(0x48);
  EXPECT_FALSE(receiver_->SetReceiverRadioPortBaudRate(radioPort.Get(), 4800));
  EXPECT_EQ(radioPort->GetBaudRate(), 19200);
  EXPECT_EQ(CountSent(0x48), 3u);  // the refused command was sent twice
  EXPECT_EQ(receiver_->UseCount(), 0);
}

// Receives the texts that the receiver adds, in order, so a test can compare the whole list after
// a fill.
class TextList : public IRtkTextList {
 public:
  void Clear() override {
    texts.clear();
    ++clears;
  }
  void Add(const CString& text) override { texts.push_back(text); }
  std::vector<CString> texts;
  int clears = 0;
};

TEST_F(CorvanePortsTest, InternalRadioBaseModes) {
  OpenReceiver();
  TextList list;
  int mode = -1;
  ASSERT_TRUE(receiver_->FillInternalRadioBaseModeList(&list, &mode));  // modes 0, 1, 4; radio value 5
  EXPECT_EQ(list.texts, (std::vector<CString>{CString(u"Vela@4800"), CString(u"Vela@9600"), CString(u"GM3@19200")}));
  // The radio's value 5 comes out as 4 because mode 3 is not in this radio's list.
  EXPECT_EQ(mode, 4);
  const struct {
    int mode;
    bool toRadio;
    int mapped;
  } without3[] = {{2, true, 2}, {3, true, 4}, {4, true, 5}, {7, true, 7}, {5, false, 4}, {2, false, 2}, {3, false, 2}};
  // Without mode 3 the radio's numbering has a gap: towards the radio 3 becomes 4 and 4 becomes 5,
  // and on the way back 5 becomes 4. Values below the gap, such as 2, pass unchanged, and so does
  // 7.
  for (const auto& row : without3) EXPECT_EQ(receiver_->MapInternalRadioBaseModeIndex(row.mode, row.toRadio), row.mapped);

  simulator_->SetSubReply(0x77, 0x2E, 0x77, canned::RadioModes({0, 3, 4}));
  ASSERT_TRUE(receiver_->FillInternalRadioBaseModeList(&list, &mode));
  EXPECT_EQ(mode, 5);  // entry 3 offered: values pass unchanged
  // The receiver remembers from the last list whether mode 3 is offered, so the same call that
  // gave 5 above now gives 4.
  EXPECT_EQ(receiver_->MapInternalRadioBaseModeIndex(4, true), 4);

  simulator_->SetSubReply(0x77, 0x2E, 0x77, {0});  // no mode list
  list.texts = {CString(u"stale")};
  // The list is cleared even though the call fails, so no entries from an earlier radio remain on
  // show.
  EXPECT_FALSE(receiver_->FillInternalRadioBaseModeList(&list, &mode));
  EXPECT_TRUE(list.texts.empty());
  EXPECT_EQ(receiver_->GetLastReceiverError(), 7);
}

TEST_F(CorvanePortsTest, InternalRadioReadBacks) {
  OpenReceiver();
  // The radio reports channel 3 and base-mode value 5 whatever was set.
  EXPECT_TRUE(receiver_->SetInternalRadioChannel(3));
  // The setter reads the channel back and compares. The radio acknowledges 4 but still reports 3,
  // and that counts as a failure with error 22.
  EXPECT_FALSE(receiver_->SetInternalRadioChannel(4));
  EXPECT_EQ(receiver_->GetLastReceiverError(), 22);
  int channel = 0;
  EXPECT_TRUE(receiver_->GetInternalRadioChannel(&channel));
  EXPECT_EQ(channel, 3);
  simulator_->SetSubReply(0x77, 0x0D, 0x77, {0, 0x0C, 3});  // wrong echo
  EXPECT_FALSE(receiver_->GetInternalRadioChannel(&channel));
  EXPECT_EQ(receiver_->GetLastReceiverError(), 22);

  Mark();
  EXPECT_TRUE(receiver_->SetInternalRadioBaseMode(4));  // no base-mode list read: 4 goes as 5
  // The last packet is the read-back 0x26, which is why the set command 0x27 has to be looked up
  // as the first packet since the mark. The 5 read back equals the 5 sent, while setting 1 below
  // fails against it.
  EXPECT_EQ(LastData(0x77), (Bytes{0x26}));
  EXPECT_EQ(Sent()[0].data, (Bytes{0x27, 5}));
  EXPECT_FALSE(receiver_->SetInternalRadioBaseMode(1));
  EXPECT_EQ(receiver_->GetLastReceiverError(), 41);

  int baud = 0, parity = -1;
  ASSERT_TRUE(receiver_->GetInternalRadioPortSettings(&baud, &parity));
  EXPECT_EQ(baud, 38400);
  EXPECT_EQ(parity, 0);
}

// A radio behind port 4 of the receiver that answers its identification.
std::vector<uint8_t> RadioBehindPort(const std::vector<uint8_t>& payload) {
  // The payload is a framed packet: the start byte 0x02, status, type, length, then the data, so
  // the request code is at index 4. Shorter or foreign payloads get no answer. Codes other than
  // 0x30 are answered with a bare echo.
  if (payload.size() < 5 || payload[0] != 0x02 || payload[2] != 0x77) return {};
  const uint8_t sub = payload[4];
  if (sub == 0x30) return CReceiverSimulator::Frame(0x77, canned::RadioText("ID,MXR77E radio;2,x;V,3.21,b"));
  return CReceiverSimulator::Frame(0x77, {0, sub});
}

TEST_F(CorvanePortsTest, InternalRadioOnPortFour) {
  OpenReceiver();
  simulator_->SetTunnelDevice(RadioBehindPort);
  CRtkRadio* radio = nullptr;
  {
    // The receiver's reader, the radio's reader and the caller wait.
    ClockDriver driver(clock_, 50, [] { return size_t{3}; });
    radio = receiver_->GetInternalRadio();
  }
  ASSERT_NE(radio, nullptr);
  auto* corvaneRadio = dynamic_cast<CRtkCorvaneRadio*>(radio);
  ASSERT_NE(corvaneRadio, nullptr);
  EXPECT_TRUE(corvaneRadio->IsInternalRadio());
  EXPECT_EQ(corvaneRadio->modelCode, 2);
  EXPECT_EQ(CountSent(0x48), 1u);  // at the open only: port 4 gets none at the close
  for (const auto& p : Sent()) {
    if (p.type == 0x85) {
      EXPECT_EQ(p.data[1], 4);
    }
  }
  // The radio object is still held here, yet it no longer keeps the receiver in use.
  EXPECT_EQ(receiver_->UseCount(), 0);
  radio->Release();
}

TEST_F(CorvanePortsTest, BluetoothScanKeepsFiftyDevices) {
  OpenReceiver();
  simulator_->SetSubReply(0xA4, 0x08, 0xA4, {0x09, 60});
  Bytes device = {0x0B, 0, 1, 2, 3, 4, 5, 6};
  const std::string name(45, 'N');  // names hold 40 characters
  device.insert(device.end(), name.begin(), name.end());
  simulator_->SetSubReply(0xA4, 0x0A, 0xA4, device);
  auto list = std::make_unique<RTK_BTDEVICELIST>();
  ASSERT_TRUE(receiver_->ScanForBtDevices(list.get()));
  // The scan reply announces 60 devices but the list has room for 50, so devices 0 to 49 are read,
  // one request each, and the other ten are never asked for.
  EXPECT_EQ(list->count, 50);
  EXPECT_EQ(CountSent(0xA4), 51u);  // the scan and 50 device reads
  EXPECT_EQ(Sent()[0].data, (Bytes{0x08, 10, 15}));
  EXPECT_EQ(LastData(0xA4), (Bytes{0x0A, 49}));
  EXPECT_EQ(std::u16string(list->devices[49].name), std::u16string(40, u'N'));
  // The address is kept in the order it was received, four bytes in addressLow and two in
  // addressHigh. Comparing memory rather than numbers makes that order visible.
  const uint8_t* low = reinterpret_cast<const uint8_t*>(&list->devices[0].addressLow);
  const uint8_t* high = reinterpret_cast<const uint8_t*>(&list->devices[0].addressHigh);
  EXPECT_EQ(Bytes(low, low + 4), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(Bytes(high, high + 2), (Bytes{5, 6}));

  // Over the receiver's own Bluetooth link the receiver is first asked to keep it.
  connection_->bluetooth = true;
  Mark();
  ASSERT_TRUE(receiver_->ScanForBtDevices(list.get()));
  EXPECT_EQ(Sent()[0].data[0], 0x16);
  // A 0 in the answer means the receiver will not keep the link, and then the scan must not go
  // ahead.
  simulator_->SetSubReply(0xA4, 0x16, 0xA4, {0x17, 0});
  EXPECT_FALSE(receiver_->ScanForBtDevices(list.get()));
}

TEST_F(CorvanePortsTest, BluetoothConnectRegistersByFirmware) {
  const uint8_t address[6] = {1, 2, 3, 4, 5, 6};
  const struct {
    const char* name;
    const char* firmware;
    bool keep;
    bool registers;
  } table[] = {
      {"version 3", "00340", false, true},
      {"registration kept", "00340", true, false},
      {"older firmware", "00226", false, false},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    OpenReceiver("KVN610  ", 2, row.firmware);
    // The queued reply serves one request and the next gets the normal one, so the connection
    // succeeds at the second try. This accounts for the two 0x0C requests expected below.
    simulator_->QueueSubReply(0xA4, 0x0C, 0xA4, {0x0D, 255});  // the first connection request fails
    const uint64_t before = clock_.MonotonicMs();
    CRtkCorvanePortConnection* c = nullptr;
    {
      ClockDriver driver(clock_, 50, [] { return size_t{2}; });
      c = receiver_->ConnectToBtDevice(row.keep, address, CString(u"0000"));
    }
    ASSERT_NE(c, nullptr);
    EXPECT_GE(clock_.MonotonicMs() - before, 5000u);  // 1000 after the passkey, 2000 twice
    EXPECT_EQ(c->Port(), 5);
    EXPECT_EQ(c->rfChannel, 4);
    EXPECT_FALSE(c->isCellPhone);
    c->Release();
    std::vector<uint8_t> subs;
    for (const auto& p : Sent())
      if (p.type == 0xA4) subs.push_back(p.data[0]);
    std::vector<uint8_t> expected = {0x18, 0x1E, 0x0C, 0x0C};
    // The 0x2A request is sent only when the caller did not ask to keep the registration and the
    // firmware is new enough. Its data are 1, port 5, channel 4 and the six address bytes.
    if (row.registers) expected.push_back(0x2A);
    EXPECT_EQ(subs, expected);
    if (row.registers) {
      EXPECT_EQ(LastData(0xA4), (Bytes{0x2A, 1, 5, 4, 1, 2, 3, 4, 5, 6}));
    }
  }

  // This reply stays in force for each try, unlike the queued one, so the tries run out and the
  // result is null.
  simulator_->SetSubReply(0xA4, 0x0C, 0xA4, {0x0D, 255});
  ClockDriver driver(clock_, 50, [] { return size_t{2}; });
  EXPECT_EQ(receiver_->ConnectToBtDevice(false, address, CString(u"0000")), nullptr);
}

TEST_F(CorvanePortsTest, RadioSearchOnBluetoothPorts) {
  OpenReceiver("KVN610  ", 5);  // ports 5 to 7 listed: 5 is the library's, 6 carries the radio
  simulator_->SetTunnelDevice(RadioBehindPort);
  CRtkRadio* radio = nullptr;
  {
    ClockDriver driver(clock_, 50, [] { return size_t{3}; });
    radio = receiver_->CheckConnectedBtPortsForRadio(false);
  }
  ASSERT_NE(radio, nullptr);
  EXPECT_TRUE(radio->IsCorvaneRadio());
  radio->Release();
  std::vector<Bytes> bluetooth;
  for (const auto& p : Sent())
    if (p.type == 0xA4) bluetooth.push_back(p.data);
  // The order is fixed: clear the registration, read the port list, ask which device is on port 6,
  // and register it with its address only after the radio has answered there.
  ASSERT_EQ(bluetooth.size(), 4u);
  EXPECT_EQ(bluetooth[0], (Bytes{0x2A, 0}));
  EXPECT_EQ(bluetooth[1], (Bytes{0x14}));
  EXPECT_EQ(bluetooth[2], (Bytes{0x2E, 6}));
  EXPECT_EQ(bluetooth[3], (Bytes{0x2A, 1, 6, 9, 1, 2, 3, 4, 5, 6}));
  for (const auto& p : Sent()) {
    if (p.type == 0x85) {
      // The library's own port 5 is listed too but must not be opened, since the library is
      // talking through it. The pass-through packets therefore name port 6 alone.
      EXPECT_EQ(p.data[1], 6);
    }
  }

  // No radio answers: the receiver is told to drop the port.
  simulator_->SetTunnelDevice(nullptr);
  Mark();
  {
    ClockDriver driver(clock_, 50, [] { return size_t{3}; });
    EXPECT_EQ(receiver_->CheckConnectedBtPortsForRadio(true), nullptr);
  }
  EXPECT_EQ(LastData(0xA4), (Bytes{0x0E, 6}));
  // The 0x2E request for the device's address is missing as well: it is only made once a radio has
  // been found.
  EXPECT_EQ(CountSent(0xA4), 3u);  // clear, port list, drop: nothing registered

  simulator_->SetSubReply(0xA4, 0x14, 0xA4, {0x15, 5, 7, 5, 0});  // only the library's port
  EXPECT_EQ(receiver_->CheckConnectedBtPortsForRadio(true), nullptr);
}

}  // namespace
