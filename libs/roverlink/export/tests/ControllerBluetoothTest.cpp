// Bluetooth on the controller through the exports: a stack exists or not, whatever its radio does.

#include <gtest/gtest.h>

#include <memory>

#include "libs/roverlink/BluetoothStacks.h"
#include "libs/bluetooth/BluetoothSystem.h"
#include "libs/roverlink/export/Roverlink.h"
#include "platform/core/Clock.h"
#include "platform/testing/TestSupport.h"

namespace {

// A scripted system whose search finds a single device and whose service searches and connections
// fail, so the tests depend on nothing but the radio answer and that device.
class RadioOnlySystem : public IBluetoothSystem {
 public:
  explicit RadioOnlySystem(bool radio) : radio_(radio) {}
  bool HasRadio() override { return radio_; }
  bool BeginDeviceSearch(int) override { return true; }
  Next NextDevice(Device* device) override {
    // The counter is not reset by a new search, so an object hands out its device once in its
    // lifetime.
    if (given_++ > 0) return Next::kNoMore;
    device->address = 0x0000A1B2C3D4E5F6ull;
    device->name = "Rover 7";
    return Next::kDevice;
  }
  void EndDeviceSearch() override {}
  bool SearchServiceRecords(uint64_t, uint16_t, std::vector<int>*) override { return false; }
  int ConnectRfcomm(uint64_t, int) override { return -1; }

 private:
  bool radio_;
  int given_ = 0;
};

class ControllerBluetoothTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The exports read both settings from outside the fixture, so they are put back here to keep
    // one test's stack from reaching the next.
    SetBluetoothSystem(nullptr);
    SetToshibaApiModuleFolder("");
  }
  marvek::TestClock clock_;
  // Must stay declared after clock_, which it is built on; members are destroyed in reverse order,
  // so it goes first.
  marvek::ScopedClock scoped_{clock_};
};

TEST_F(ControllerBluetoothTest, SupportedWhenAStackExistsWhateverTheRadioSays) {
  // The expected value is the OR of the two stacks: only the row with neither gives 0.
  const struct {
    bool secondStack;
    bool systemRadio;
    int supported;
  } table[] = {{false, false, 0}, {false, true, 1}, {true, false, 1}, {true, true, 1}};
  for (const auto& row : table) {
    SetToshibaApiModuleFolder(row.secondStack ? MARVEK_FAKE_TOSBTAPI_DIR : marvek::testing::TempDir().string());
    SetBluetoothSystem(std::make_shared<RadioOnlySystem>(row.systemRadio));
    EXPECT_EQ(rtkIsBTSupportedByController(), row.supported) << row.secondStack << row.systemRadio;
    // Switching the radio off does not take the stack away.
    CFRtkEnableBTOnController(0);
    // Asked through the flat export this time, so the two families of names are held to the same
    // answer.
    EXPECT_EQ(CFRtkIsBTSupportedByController(), row.supported) << row.secondStack << row.systemRadio;
    if (row.supported == 0) {
      EXPECT_EQ(rtkIsBTEnabledOnController(), 0);
      EXPECT_EQ(rtkEnableBTOnController(1), 0);
    }
  }
}

TEST_F(ControllerBluetoothTest, ScannedDevicesInTwoSteps) {
  SetToshibaApiModuleFolder(marvek::testing::TempDir().string());
  SetBluetoothSystem(std::make_shared<RadioOnlySystem>(true));
  // Without a place for the count the scan is refused.
  EXPECT_EQ(CFRtkScanForBluetoothDevices(nullptr, nullptr), 0);
  int count = -1;
  ASSERT_EQ(CFRtkScanForBluetoothDevices(&count, nullptr), 1);
  ASSERT_EQ(count, 1);
  int low = 0;
  int high = 0;
  char16_t name[kRtkBluetoothNameCapacity];
  ASSERT_EQ(CFRtkScanForBluetoothDevicesItem(0, &low, &high, name), 1);
  // The device address is split into two 32-bit halves. The lower one, 0xC3D4E5F6, has its top bit
  // set and is negative as an int, hence the unsigned casts.
  EXPECT_EQ(static_cast<uint32_t>(low), 0xC3D4E5F6u);
  EXPECT_EQ(static_cast<uint32_t>(high), 0x0000A1B2u);
  EXPECT_EQ(std::u16string(name), u"Rover 7");
  // Past the end: zeros, an empty name and success.
  name[0] = u'#';
  ASSERT_EQ(CFRtkScanForBluetoothDevicesItem(1, &low, &high, name), 1);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 0);
  // The '#' written before the call proves that the export cleared the name itself.
  EXPECT_EQ(name[0], u'\0');
  EXPECT_EQ(CFRtkScanForBluetoothDevicesItem(0, nullptr, &high, name), 0);
}

}  // namespace
