/*
 * Exercises the choice between two Bluetooth stacks and what each does when it scans, connects and
 * provides ports. The operating system's stack runs over a fake system whose fields preset results
 * and record requests. The second stack loads a fake module, and the tests steer it through extra
 * exported functions and read back its log of calls. The fake system, the module folder and the
 * registered connectors are global settings, so each is put back when a test ends. A scan fills a
 * fixed list, and its count holds even when the scan fails.
 */
#include "libs/roverlink/BluetoothStacks.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "libs/bluetooth/BluetoothSystem.h"
#include "libs/roverlink/SerialPort.h"
#include "libs/roverlink/SocketChannel.h"
#include "libs/roverlink/tests/MemoryConnection.h"
#include "platform/core/Clock.h"
#include "platform/core/Sync.h"
#include "platform/testing/TestSupport.h"

namespace {

// ---- the operating system's stack, over a fake system ------------------------------------------

class FakeBluetoothSystem : public IBluetoothSystem {
 public:
  bool HasRadio() override { return radio; }
  // The search starts again at the first device each time, so one fake serves several scans in a
  // test.
  bool BeginDeviceSearch(int units) override {
    inquiryUnits = units;
    next_ = 0;
    return !beginFails;
  }
  // The error position is tested before the end of the list: errorAt = 3 hands out devices 0 to 2
  // and then fails. The cancel event is set after the count has moved on, so cancelAfter = 2
  // signals while the second device is being returned.
  Next NextDevice(Device* device) override {
    if (next_ == errorAt) return Next::kError;
    if (next_ >= static_cast<int>(devices.size())) return Next::kNoMore;
    *device = devices[static_cast<size_t>(next_++)];
    if (cancelAfter == next_ && cancel != nullptr) SetEvent(cancel);
    return Next::kDevice;
  }
  void EndDeviceSearch() override { ++searchesEnded; }
  // The channels are filled in even when the search is to fail, so a caller that ignores the
  // result would connect and be caught.
  bool SearchServiceRecords(uint64_t address, uint16_t uuid16, std::vector<int>* channels) override {
    searchedAddress = address;
    searchedUuid = uuid16;
    *channels = records;
    return !searchFails;
  }
  // A local socket pair stands in for the radio link. The caller owns the returned end, while peer
  // keeps the other so that a test can read what was written. A refusal sets errno as a real
  // connect would.
  int ConnectRfcomm(uint64_t address, int channel) override {
    connectedAddress = address;
    connectedChannel = channel;
    int pair[2];
    if (refuse || ::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) {
      errno = ECONNREFUSED;
      return -1;
    }
    peer = pair[1];
    return pair[0];
  }

  void AddDevices(int count) {
    // Addresses count up from a fixed base, so an entry's address shows its position in the
    // search.
    for (int i = 0; i < count; ++i) devices.push_back({0xA0B0C0000000ull + static_cast<uint64_t>(i), "GNSS " + std::to_string(i)});
  }

  bool radio = true;
  bool beginFails = false;
  // Index of the device in whose place an error comes; -1 never matches because the search starts
  // at 0.
  int errorAt = -1;
  int cancelAfter = -1;  // signals `cancel` once this many devices were given
  HANDLE cancel = nullptr;
  std::vector<Device> devices;
  int inquiryUnits = 0;
  int searchesEnded = 0;
  std::vector<int> records;
  bool searchFails = false;
  bool refuse = false;
  uint64_t searchedAddress = 0;
  uint16_t searchedUuid = 0;
  uint64_t connectedAddress = 0;
  int connectedChannel = 0;
  int peer = -1;

 private:
  int next_ = 0;
};

class BluetoothTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No second stack: its module is looked for in an empty folder.
    SetToshibaApiModuleFolder(marvek::testing::TempDir().string());
    SetBluetoothSystem(system_);
  }
  void TearDown() override {
    // These settings outlive the fixture, so they are withdrawn here. Otherwise a later test would
    // still find this fake system.
    SetBluetoothSystem(nullptr);
    SetToshibaApiModuleFolder("");
    if (system_->peer >= 0) ::close(system_->peer);
  }

  // The clock is declared before the object that installs it, so it is destroyed after it.
  marvek::TestClock clock_;
  marvek::ScopedClock scoped_{clock_};
  // Shared with the library through SetBluetoothSystem, so the test can change presets and read
  // records while a stack is using it.
  std::shared_ptr<FakeBluetoothSystem> system_ = std::make_shared<FakeBluetoothSystem>();
};

std::u16string Name(const RTK_BLUETOOTHDEVICES::Device& d) { return std::u16string(d.name); }

TEST_F(BluetoothTest, StackSelectionWithoutTheSecondStack) {
  // With neither a radio nor a second stack there is no stack object at all, and each query and
  // the scan must cope with that by answering false.
  system_->radio = false;
  EXPECT_FALSE(IsToshibaStackPresent());
  EXPECT_EQ(GetControllerStack(), nullptr);
  EXPECT_FALSE(IsBTSupportedByController());
  EXPECT_FALSE(IsBTEnabledOnController());
  EXPECT_FALSE(EnableBTOnController(true));
  RTK_BLUETOOTHDEVICES list;
  EXPECT_FALSE(ScanForBluetoothDevices(&list, nullptr));

  system_->radio = true;
  CBluetoothHelper* stack = GetControllerStack();
  ASSERT_NE(stack, nullptr);
  EXPECT_NE(dynamic_cast<CBtHelperForMSStack*>(stack), nullptr);
  // The caller receives the only reference and has to release it.
  EXPECT_EQ(stack->GetRefCount(), 1);
  stack->Release();
  EXPECT_TRUE(IsBTSupportedByController());
  EXPECT_TRUE(IsBTEnabledOnController());
  EXPECT_TRUE(EnableBTOnController(true));
  EXPECT_TRUE(EnableBTOnController(false));
  // This stack reaches devices through sockets: it provides no ports.
  CBtHelperForMSStack ms;
  int number = 0;
  CString name;
  EXPECT_FALSE(ms.ProvidePort(1, false, &number, &name));
  EXPECT_FALSE(ms.ReleasePort());
  // There is no port to connect again, so this counts as done, although providing a port fails.
  EXPECT_TRUE(ms.ReconnectPort(1, false, 0, name));
}

TEST_F(BluetoothTest, SystemScanEntersAtMost49Devices) {
  system_->AddDevices(60);
  system_->devices[3].name = std::string(70, 'x');
  system_->devices[4].name = "R\xC3\xB6ver";  // UTF-8 from the system
  RTK_BLUETOOTHDEVICES list;
  // The list starts full of 0x7F bytes, so the zero address expected behind the last entry proves
  // that the scan clears it.
  std::memset(&list, 0x7F, sizeof list);
  ASSERT_TRUE(ScanForBluetoothDevices(&list, nullptr));
  EXPECT_EQ(system_->inquiryUnits, 25);
  EXPECT_EQ(list.count, 49);
  EXPECT_EQ(list.devices[0].address, 0xA0B0C0000000ull);
  // Entry 48 is the last of the 49, and 48 is 0x30 at the end of its address.
  EXPECT_EQ(list.devices[48].address, 0xA0B0C0000030ull);
  EXPECT_EQ(Name(list.devices[1]), u"GNSS 1");
  EXPECT_EQ(Name(list.devices[3]), std::u16string(51, u'x'));  // cut to 51, the zero after
  EXPECT_EQ(Name(list.devices[4]), u"R\u00F6ver");
  EXPECT_EQ(list.devices[49].address, 0u);  // nothing beyond the count
  EXPECT_EQ(system_->searchesEnded, 1);
}

TEST_F(BluetoothTest, SystemScanOutcomes) {
  CBtHelperForMSStack stack;
  RTK_BLUETOOTHDEVICES list;
  // None found is a success.
  ASSERT_TRUE(stack.ScanDevices(&list, nullptr));
  EXPECT_EQ(list.count, 0);
  // A search that cannot start, and an error during it, fail.
  system_->beginFails = true;
  EXPECT_FALSE(stack.ScanDevices(&list, nullptr));
  system_->beginFails = false;
  system_->AddDevices(5);
  system_->errorAt = 3;
  EXPECT_FALSE(stack.ScanDevices(&list, nullptr));
  // The devices found before the error stay in the list, so a failed scan can still have a count.
  EXPECT_EQ(list.count, 3);
  // The cancel event is looked at after each device.
  system_->errorAt = -1;
  marvek::Event cancel(marvek::EventReset::Manual);
  system_->cancel = cancel.Handle();
  // Five devices are available, but the event is set with the second one, so the scan keeps that
  // one and stops there.
  system_->cancelAfter = 2;
  EXPECT_FALSE(stack.ScanDevices(&list, cancel.Handle()));
  EXPECT_EQ(list.count, 2);
}

TEST_F(BluetoothTest, RfcommConnectionTakesTheFirstRecordsChannel) {
  system_->records = {5, 7};
  // The connector is a static setting of the channel class; it has to be set before
  // ConnectBluetooth and is taken back at the end of the test.
  CSocketChannel::SetRfcommConnector(&ConnectRfcommToDevice);
  CSocketChannel channel;
  ASSERT_TRUE(channel.ConnectBluetooth(0x00112233AABBull));
  EXPECT_EQ(system_->searchedAddress, 0x00112233AABBull);
  EXPECT_EQ(system_->searchedUuid, kRfcommProtocolUuid);
  EXPECT_EQ(system_->connectedChannel, 5);
  const uint8_t hello[] = {'h', 'i'};
  ASSERT_TRUE(channel.Write(hello, 2));
  char got[2] = {};
  ASSERT_EQ(::read(system_->peer, got, 2), 2);
  EXPECT_EQ(std::string(got, 2), "hi");
  channel.Close();

  // A first record without a channel is passed over; no records, or a failed search, fail.
  system_->records = {0, 9};
  // The first record has channel 0, which means none, so the channel is taken from the second
  // record, 9.
  const int s = ConnectRfcommToDevice(1);
  ASSERT_GE(s, 0);
  ::close(s);
  EXPECT_EQ(system_->connectedChannel, 9);
  system_->records.clear();
  EXPECT_EQ(ConnectRfcommToDevice(1), -1);
  // A usable record is present here, so the failure can come only from the result of the search.
  system_->records = {3};
  system_->searchFails = true;
  EXPECT_EQ(ConnectRfcommToDevice(1), -1);
  CSocketChannel::SetRfcommConnector(nullptr);
}

// ---- the second stack, over the fake module --------------------------------------------------------

class ToshibaStackTest : public BluetoothTest {
 protected:
  void SetUp() override {
    BluetoothTest::SetUp();
    // The radio is off, so a stack found in these tests is the second one unless a test turns the
    // radio on.
    system_->radio = false;
    SetToshibaApiModuleFolder(MARVEK_FAKE_TOSBTAPI_DIR);
    // The test keeps the module loaded, so its state outlives the library's loads.
    fake_ = dlopen((std::string(MARVEK_FAKE_TOSBTAPI_DIR) + "/libtosbtapi.so").c_str(), RTLD_NOW);
    ASSERT_NE(fake_, nullptr) << dlerror();
    // The library's own load of this module yields the copy already in memory, so functions called
    // through fake_ act on the state the stack sees. The reset clears what an earlier test left
    // there.
    Fake<void (*)()>("FakeTosBtReset")();
  }
  void TearDown() override {
    // TearDown runs even when the check in SetUp has failed, and then there is no module to close.
    if (fake_ != nullptr) dlclose(fake_);
    BluetoothTest::TearDown();
  }

  // Finds an exported function by name. The cast is not checked, so F must match the function's
  // real signature.
  template <class F>
  F Fake(const char* name) {
    auto f = reinterpret_cast<F>(dlsym(fake_, name));
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  // Reading the log also empties it, so each comparison covers the calls since the one before.
  // Tests call it once and drop the result to get rid of earlier entries.
  std::string TakeCalls() { return Fake<const char* (*)()>("FakeTosBtTakeCalls")(); }
  bool ApiOpen() { return Fake<int (*)()>("FakeTosBtIsOpen")() != 0; }
  void AddPort(const char* name, uint64_t address, int status, const char* creator) {
    uint8_t bytes[6];
    // The module takes the most significant byte first: i = 0 shifts by 40 bits, so kDevice
    // becomes 00 11 22 33 44 AA.
    for (int i = 0; i < 6; ++i) bytes[i] = static_cast<uint8_t>(address >> (8 * (5 - i)));
    Fake<void (*)(const char*, const uint8_t*, int, const char*)>("FakeTosBtAddPort")(name, bytes, status, creator);
  }

  void* fake_ = nullptr;
  static constexpr uint64_t kDevice = 0x0011223344AAull;
};

TEST_F(ToshibaStackTest, SelectionPrefersTheSecondStack) {
  // The radio is on as well, so both stacks are available and the second must win. Later in the
  // test it also lets the choice fall back to the system's stack.
  system_->radio = true;
  EXPECT_TRUE(IsToshibaStackPresent());
  EXPECT_EQ(TakeCalls(), "BtOpenAPI;BtCloseAPI;");  // opened and closed again at once
  EXPECT_FALSE(ApiOpen());
  CBluetoothHelper* stack = GetControllerStack();
  ASSERT_NE(stack, nullptr);
  EXPECT_NE(dynamic_cast<CBtHelperForToshibaStack*>(stack), nullptr);
  stack->Release();
  EXPECT_TRUE(IsBTSupportedByController());
  EXPECT_TRUE(EnableBTOnController(true));
  // Unlike the system's stack, which accepts both requests, this one can't be switched off.
  EXPECT_FALSE(EnableBTOnController(false));
  // A stack whose API does not open is absent.
  Fake<void (*)(int)>("FakeTosBtSetOpenFails")(1);
  EXPECT_FALSE(IsToshibaStackPresent());
  Fake<void (*)(int)>("FakeTosBtSetOpenFails")(0);
  // So is one whose module lacks a function that opening needs.
  SetToshibaApiModuleFolder(MARVEK_FAKE_TOSBTAPI_PARTIAL_DIR);
  EXPECT_FALSE(IsToshibaStackPresent());
  stack = GetControllerStack();
  ASSERT_NE(stack, nullptr);
  EXPECT_NE(dynamic_cast<CBtHelperForMSStack*>(stack), nullptr);
  stack->Release();
}

TEST_F(ToshibaStackTest, ScanTakesAtMost50Devices) {
  const std::string longName(60, 'n');
  Fake<void (*)(int, const char*)>("FakeTosBtSetDevices")(60, longName.c_str());
  CBtHelperForToshibaStack stack;
  RTK_BLUETOOTHDEVICES list;
  ASSERT_TRUE(stack.ScanDevices(&list, nullptr));
  // The limit is 50 here and 49 for the system's stack, although both fill the same kind of list.
  EXPECT_EQ(list.count, 50);
  EXPECT_EQ(list.devices[0].address, 0x001122000000ull);  // most significant byte first
  EXPECT_EQ(list.devices[49].address, 0x001122000031ull);
  EXPECT_EQ(Name(list.devices[0]), std::u16string(51, u'n'));
  EXPECT_EQ(Name(list.devices[7]), u"Device 07");
  EXPECT_FALSE(ApiOpen());  // a scan opens the API for itself only

  Fake<void (*)(int)>("FakeTosBtSetDiscovery")(1);  // the stack reports a failure
  EXPECT_FALSE(stack.ScanDevices(&list, nullptr));
  // The list still held 50 entries from the scan before, so a failed discovery must clear the
  // count.
  EXPECT_EQ(list.count, 0);
  EXPECT_FALSE(ApiOpen());
}

TEST_F(ToshibaStackTest, CancelledDiscoveryIsStopped) {
  Fake<void (*)(int, const char*)>("FakeTosBtSetDevices")(3, nullptr);
  Fake<void (*)(int)>("FakeTosBtSetDiscovery")(2);  // runs until cancelled
  CBtHelperForToshibaStack stack;
  RTK_BLUETOOTHDEVICES list;
  // The event is signalled before the scan begins, so discovery is started and cancelled at once.
  // The API must still be closed after that.
  marvek::Event cancel(marvek::EventReset::Manual, marvek::EventState::Signaled);
  TakeCalls();
  // Discovery is waited for on the test clock, so it needs a driver; the second scan ends only
  // when the time limit has passed.
  ClockDriver driver(clock_, 100);
  EXPECT_FALSE(stack.ScanDevices(&list, cancel.Handle()));
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(TakeCalls(), "BtOpenAPI;BtDiscoverRemoteDevice2;BtCancelDiscoverRemoteDevice;BtCloseAPI;");
  // Without a cancel event the time limit stops it.
  const uint32_t start = GetTickCount();
  EXPECT_FALSE(stack.ScanDevices(&list, nullptr));
  EXPECT_GE(GetTickCount() - start, CBtHelperForToshibaStack::kDiscoveryMs);
  EXPECT_NE(TakeCalls().find("BtCancelDiscoverRemoteDevice"), std::string::npos);
}

TEST_F(ToshibaStackTest, ProvidePortCreatesTheFirstFreePortAndReleaseDestroysIt) {
  // COM10 to COM12 are taken by another program's ports.
  AddPort("COM10", kDevice, 1, "Other Application");  // bound to our device, but not ours
  AddPort("COM11", 0, 1, "Other Application");
  AddPort("COM12", 0, 1, "Other Application");
  CBtHelperForToshibaStack stack;
  int number = 0;
  CString name;
  TakeCalls();
  ASSERT_TRUE(stack.ProvidePort(kDevice, false, &number, &name));
  EXPECT_EQ(number, 13);
  EXPECT_EQ(name, CString(u"COM13"));
  EXPECT_EQ(stack.PortName(), CString(u"COM13"));
  // Existing ports are looked through before one is created. COM10 to COM12 are taken, so creation
  // fails three times before COM13. Mode 3 is the connection for reading and writing.
  EXPECT_EQ(TakeCalls(),
            "BtOpenAPI;BtGetCOMMInfoList2;BtGetCOMMInfoList2;BtNotifyEvent(8388608);"
            "BtCreateCOMM(COM10);BtCreateCOMM(COM11);BtCreateCOMM(COM12);BtCreateCOMM(COM13);"
            "BtConnectCOMM2(COM13,3);");
  EXPECT_TRUE(ApiOpen());  // held while the port is provided
  EXPECT_TRUE(stack.ReconnectPort(kDevice, false, number, name));
  EXPECT_EQ(TakeCalls(), "BtConnectCOMM2(COM13,3);");

  EXPECT_FALSE(stack.ReleasePort());  // answers false whatever happens
  // The release undoes the steps in reverse: disconnect, destroy, notification off and API closed.
  // The API must stay open until the port is gone.
  EXPECT_EQ(TakeCalls(), "BtDisconnectCOMM(COM13);BtDestroyCOMM(COM13);BtNotifyEvent(0);BtCloseAPI;");
  EXPECT_EQ(Fake<int (*)()>("FakeTosBtPortCount")(), 3);
  EXPECT_TRUE(stack.PortName().IsEmpty());
  EXPECT_FALSE(ApiOpen());
  // The stack forgets the port when it is released, so the old number and name are no use for
  // connecting again.
  EXPECT_FALSE(stack.ReconnectPort(kDevice, false, number, name));
}

TEST_F(ToshibaStackTest, PortOfOursIsFoundAgain) {
  // A port is used again only if this program created it, its status is 1 and it is bound to the
  // wanted device or to none. Otherwise a new one is made, which is COM10 because only COM33
  // exists.
  struct Case {
    const char* ports;  // which ports the stack holds
    uint64_t address;
    int status;
    const char* creator;
    int expected;  // 0: a new port (COM10) is created
  } cases[] = {
      {"ours, bound to the device", kDevice, 1, "Corvane Application", 33},
      {"ours, unbound", 0, 1, "Corvane Application", 33},
      {"ours, bound to another device", 0x99, 1, "Corvane Application", 0},
      {"ours, not ready", kDevice, 0, "Corvane Application", 0},
      {"another program's", kDevice, 1, "Other Application", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ports);
    // Each case needs a module without ports or logged calls from the case before.
    Fake<void (*)()>("FakeTosBtReset")();
    AddPort("COM33", c.address, c.status, c.creator);
    CBtHelperForToshibaStack stack;
    int number = 0;
    CString name;
    ASSERT_TRUE(stack.ProvidePort(kDevice, true, &number, &name));
    EXPECT_EQ(number, c.expected != 0 ? c.expected : 10);
    const std::string calls = TakeCalls();
    // A port must be created exactly when none was taken over, so one comparison covers both kinds
    // of case.
    EXPECT_EQ(calls.find("BtCreateCOMM") == std::string::npos, c.expected != 0) << calls;
    EXPECT_NE(calls.find(c.expected != 0 ? "BtConnectCOMM2(COM33,1)" : "BtConnectCOMM2(COM10,1)"), std::string::npos)
        << calls;  // read-only connects in mode 1
    stack.ReleasePort();
  }
}

TEST_F(ToshibaStackTest, ProvidePortFailures) {
  CBtHelperForToshibaStack stack;
  int number = 0;
  CString name;
  // Every port from COM10 to COM69 refuses to be created.
  Fake<void (*)(int)>("FakeTosBtSetCreateFails")(1);
  TakeCalls();
  EXPECT_FALSE(stack.ProvidePort(kDevice, false, &number, &name));
  const std::string calls = TakeCalls();
  // The first and last names tried are checked along with their neighbours outside the range, so a
  // limit that is off by one shows up.
  EXPECT_NE(calls.find("BtCreateCOMM(COM10);"), std::string::npos);
  EXPECT_NE(calls.find("BtCreateCOMM(COM69);"), std::string::npos);
  EXPECT_EQ(calls.find("BtCreateCOMM(COM70)"), std::string::npos);
  EXPECT_EQ(calls.find("BtCreateCOMM(COM9)"), std::string::npos);
  EXPECT_FALSE(ApiOpen());
  // The connection fails.
  Fake<void (*)(int)>("FakeTosBtSetCreateFails")(0);
  // This time the port is created and only its connection fails. Nothing may remain of the
  // attempt: the name is empty and the API closed.
  Fake<void (*)(int)>("FakeTosBtSetConnectFails")(1);
  EXPECT_FALSE(stack.ProvidePort(kDevice, false, &number, &name));
  EXPECT_FALSE(ApiOpen());
  EXPECT_TRUE(stack.PortName().IsEmpty());
}

TEST_F(ToshibaStackTest, SerialPortBindsToAPortOfTheStack) {
  // Makes the stacks known to the serial port and socket classes through global hooks, which are
  // cleared below once the port has been destroyed.
  RegisterBluetoothStacks();
  {
    CBluetoothOrSerialPort port(NewSystemSerialLine());
    ASSERT_TRUE(port.AttachBluetoothDevice(kDevice, true));
    EXPECT_EQ(port.GetPortNumber(), 10);
    EXPECT_TRUE(port.IsBoundToBluetooth());
    TakeCalls();
    // The port remembers the device and the read-only mode, so connecting again takes no arguments
    // and uses mode 1 as before.
    EXPECT_TRUE(port.ReconnectBluetooth());
    EXPECT_EQ(TakeCalls(), "BtConnectCOMM2(COM10,1);");
    // Detaching succeeds although the stack's ReleasePort answers false, and the created port is
    // destroyed with it.
    EXPECT_TRUE(port.DetachBluetoothDevice());
    EXPECT_EQ(Fake<int (*)()>("FakeTosBtPortCount")(), 0);
  }
  SetBluetoothPortStackProvider(nullptr);
  SetBluetoothStackProbe(nullptr);
  CSocketChannel::SetRfcommConnector(nullptr);
}

}  // namespace
