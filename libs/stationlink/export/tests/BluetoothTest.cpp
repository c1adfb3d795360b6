// The Bluetooth exports against the simulator's device list: the controller, scans of many
// devices and long names, the cancel event, PINs, and the newer driver reaching a simulated
// instrument behind an activated device.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "libs/stationlink/TsBluetooth.h"
#include "libs/stationlink/export/Stationlink.h"
#include "libs/stationlink/export/tests/InstrumentFixture.h"
#include "libs/stationlink/sim/SimBluetooth.h"
#include "platform/core/CString.h"
#include "platform/core/Sync.h"

namespace stationlink {
namespace {

class Bluetooth : public InstrumentTest {
 public:
  void TearDown() override {
    InstrumentTest::TearDown();
    SetTsBluetooth(nullptr);
  }
  std::shared_ptr<CTsSimBluetooth> Install(bool supported = true, bool enabled = true) {
    auto bluetooth = std::make_shared<CTsSimBluetooth>(supported, enabled);
    SetTsBluetooth(bluetooth);
    return bluetooth;
  }
};

INSTANTIATE_TEST_SUITE_P(Links, Bluetooth, ::testing::Values(true), LinkName);

TS_BLUETOOTHDEVICE DeviceRecord(std::uint64_t address) {
  TS_BLUETOOTHDEVICE device{};
  device.address[0] = static_cast<std::uint32_t>(address);
  device.address[1] = static_cast<std::uint32_t>(address >> 32);
  return device;
}

TEST_P(Bluetooth, TheControllersBluetooth) {
  struct Case {
    bool supported, enabled;
  };
  for (const Case& row : {Case{true, true}, Case{true, false}, Case{false, false}}) {
    Install(row.supported, row.enabled);
    EXPECT_EQ(TsIsBTSupportedByController(), row.supported);
    EXPECT_EQ(TsIsBTEnabledOnController(), row.enabled);
  }
}

TEST_P(Bluetooth, ScansGiveAtMostFiftyDevicesWithNamesCut) {
  auto bluetooth = Install();
  const std::string longName(70, 'n');
  bluetooth->AddDevice(0xA1B2C3D4E5F6, longName, "1234");
  for (int i = 1; i < 60; ++i) bluetooth->AddDevice(0x100 + i, "Unit " + std::to_string(i), "0000");
  TS_BLUETOOTHDEVICES devices;
  std::memset(&devices, 0x5A, sizeof devices);
  ASSERT_TRUE(TsScanForBluetoothDevices(&devices, nullptr));
  EXPECT_EQ(devices.count, 50u);
  EXPECT_EQ(devices.devices[0].address[0], 0xC3D4E5F6u);
  EXPECT_EQ(devices.devices[0].address[1], 0xA1B2u);
  EXPECT_EQ(std::u16string(devices.devices[0].name), std::u16string(51, u'n')) << "51 units and the terminator";
  EXPECT_EQ(devices.devices[0].name[51], 0);
  EXPECT_EQ(std::u16string(devices.devices[49].name), u"Unit 49");
  EXPECT_EQ(devices.devices[49].address[0], 0x100u + 49);

  // A name cut inside a character loses the whole character.
  bluetooth = Install();
  bluetooth->AddDevice(7, std::string(50, 'a') + "\xF0\x9F\x93\xA1", "");
  ASSERT_TRUE(TsScanForBluetoothDevices(&devices, nullptr));
  EXPECT_EQ(std::u16string(devices.devices[0].name), std::u16string(50, u'a'));
  EXPECT_FALSE(TsScanForBluetoothDevices(nullptr, nullptr));
}

TEST_P(Bluetooth, ASetEventEndsAScan) {
  auto bluetooth = Install();
  for (int i = 0; i < 5; ++i) bluetooth->AddDevice(0x200 + i, "Unit", "");
  HANDLE cancel = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  TS_BLUETOOTHDEVICES devices;
  EXPECT_FALSE(TsScanForBluetoothDevices(&devices, cancel));
  EXPECT_EQ(devices.count, 0u);
  ResetEvent(cancel);
  EXPECT_TRUE(TsScanForBluetoothDevices(&devices, cancel));
  EXPECT_EQ(devices.count, 5u);
  CloseHandle(cancel);
  // Without a radio that is up nothing is found.
  Install(true, false);
  EXPECT_FALSE(TsScanForBluetoothDevices(&devices, nullptr));
  EXPECT_EQ(devices.count, 0u);
}

TEST_P(Bluetooth, PairingWithRightAndWrongPins) {
  auto bluetooth = Install();
  bluetooth->AddDevice(0x42, "KVN120 0042", "4711");
  const TS_BLUETOOTHDEVICE device = DeviceRecord(0x42);
  EXPECT_TRUE(TsAuthenticateBtDevice(&device, u"4711"));
  EXPECT_FALSE(TsAuthenticateBtDevice(&device, u"4712"));
  EXPECT_FALSE(TsAuthenticateBtDevice(&device, u""));
  EXPECT_FALSE(TsAuthenticateBtDevice(&device, nullptr));
  const TS_BLUETOOTHDEVICE other = DeviceRecord(0x43);
  EXPECT_FALSE(TsAuthenticateBtDevice(&other, u"4711"));
  EXPECT_FALSE(TsAuthenticateBtDevice(nullptr, u"4711"));
}

TEST_P(Bluetooth, TheNewerDriverReachesTheInstrumentBehindAnActivatedDevice) {
  m_sim = std::make_unique<CTsSimulator>(SceneOf("profile 3\n"));
  m_server = std::make_unique<CTsSimServer>(*m_sim);
  ASSERT_TRUE(m_server->StartTcp());
  auto bluetooth = Install();
  bluetooth->AddDevice(0x0012F3A1B2C3, "KVN120 1234", "1234", m_server->TcpPort());
  bluetooth->AddDevice(0x99, "Other", "0000");
  const TS_BLUETOOTHDEVICE device = DeviceRecord(0x0012F3A1B2C3);

  ASSERT_TRUE(TsInitializeDLL(nullptr, 1, 1, kPort, false, false, false, false));
  EXPECT_FALSE(TsInitializeNerixDriver(1, 1, kPort, false, true, false)) << "no device activated";
  void* port = nullptr;
  ASSERT_TRUE(TsAuthenticateBtDevice(&device, u"1234"));
  ASSERT_TRUE(TsActivateBtDevice(&device, &port));
  ASSERT_NE(port, nullptr);
  // The port number is unused: the driver talks over the activated device.
  ASSERT_TRUE(TsInitializeNerixDriver(1, 1, 250, false, true, false));
  TS_HCONNECTION c = TsAutoConnect(false, 250, false, nullptr, true);
  ASSERT_NE(c, nullptr);
  CONNECTIONTYPE type = 0;
  TsGetConnectionType(c, &type);
  EXPECT_EQ(type, 3) << "Bluetooth";
  char16_t name[16] = {};
  TsGetInstrumentName(c, name, 16);
  EXPECT_EQ(std::u16string(name), u"KVN120");
  EXPECT_TRUE(TsSetStartupMode(c, 2));
  EXPECT_EQ(m_sim->Value("STARTUP"), std::vector<std::string>{"2"});
  EXPECT_EQ(bluetooth->Opened(), 1) << "the activated service itself";

  // Deactivating: a device or handle that no link knows is refused; the right pair ends the link.
  const TS_BLUETOOTHDEVICE other = DeviceRecord(0x99);
  EXPECT_FALSE(TsDeactivateBtDevice(&other, port));
  EXPECT_FALSE(TsDeactivateBtDevice(&device, reinterpret_cast<void*>(0x1234)));
  EXPECT_FALSE(TsDeactivateBtDevice(nullptr, port));
  EXPECT_TRUE(TsDeactivateBtDevice(&device, port));
  EXPECT_FALSE(TsDeactivateBtDevice(&device, port)) << "once";
  EXPECT_FALSE(TsSetStartupMode(c, 3)) << "the driver's link is closed";
  TsDestroyConnection(c);

  // A device without a serial service is not activated.
  EXPECT_FALSE(TsActivateBtDevice(&other, &port));
  EXPECT_FALSE(TsActivateBtDevice(&device, nullptr));
}

}  // namespace
}  // namespace stationlink
