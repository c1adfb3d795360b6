/*
 * Tests the power status and sleep events against made-up inputs. A folder tree in the shape of
 * sysfs stands for the power supplies, and a function passed to the provider stands for the time
 * spent suspended, in nanoseconds. GetStatus reads the tree, while Poll compares the suspended
 * time with what it saw before and sends events to the handler. The last test goes through the
 * provider installed for the whole program.
 */
#include "platform/core/system/Power.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/testing/TestSupport.h"

namespace marvek {
namespace {

namespace fs = std::filesystem;

// One supply folder: attribute name -> content.
using Supply = std::map<std::string, std::string>;

TEST(SysfsPowerTest, ReadsStatusFromSupplyFolders) {
  struct Case {
    const char* name;
    std::map<std::string, Supply> supplies;
    // The values expected in PowerStatus: flag is a set of bits, so 1 | 8 is a well-filled battery
    // that is also charging, and 255 stands for an unknown flag or percentage.
    int ac, flag, percent;
    std::uint32_t lifeTime, fullLifeTime;
  };
  const std::uint32_t unknown = 0xFFFFFFFF;
  // Times are stored energy over power, in seconds: 20000000 / 10000000 is 2 hours or 7200, and
  // the full 100000000 gives 36000. Charge over current works alike: 1000 / 500 is 7200 seconds.
  // Two batteries are summed before dividing, (30 + 10) / (50 + 50) being 40 percent. With no
  // mains supply listed, the battery's status decides the AC state: discharging gives 0, full
  // gives 1.
  const Case cases[] = {
      {"desktop without supplies", {}, 1, 128, 255, unknown, unknown},
      {"charging on mains",
       {{"AC", {{"type", "Mains"}, {"online", "1"}}},
        {"BAT0", {{"type", "Battery"}, {"status", "Charging"}, {"capacity", "79"}, {"energy_now", "40000000"}, {"energy_full", "50000000"}}}},
       1, 1 | 8, 80, unknown, unknown},  // percent from the energies, where the driver gives them
      {"discharging with energy and power",
       {{"AC", {{"type", "Mains"}, {"online", "0"}}},
        {"BAT0", {{"type", "Battery"}, {"status", "Discharging"}, {"energy_now", "20000000"}, {"energy_full", "100000000"}, {"power_now", "10000000"}}}},
       0, 2, 20, 7200, 36000},
      {"critical, capacity only",
       {{"BAT0", {{"type", "Battery"}, {"status", "Discharging"}, {"capacity", "3"}}}}, 0, 4, 3, unknown, unknown},
      {"middle charge has no level bit",
       {{"BAT0", {{"type", "Battery"}, {"status", "Discharging"}, {"capacity", "50"}, {"time_to_empty_now", "5400"}}}}, 0, 0, 50, 5400, unknown},
      {"charge counters instead of energy",
       {{"BAT1", {{"type", "Battery"}, {"status", "Discharging"}, {"charge_now", "1000"}, {"charge_full", "4000"}, {"current_now", "500"}}}},
       0, 2, 25, 7200, 28800},
      {"two batteries add up",
       {{"BAT0", {{"type", "Battery"}, {"status", "Discharging"}, {"energy_now", "30"}, {"energy_full", "50"}}},
        {"BAT1", {{"type", "Battery"}, {"status", "Unknown"}, {"energy_now", "10"}, {"energy_full", "50"}}}},
       0, 0, 40, unknown, unknown},
      {"full battery, mains unplugged just now",
       {{"AC", {{"type", "Mains"}, {"online", "0"}}}, {"BAT0", {{"type", "Battery"}, {"status", "Full"}, {"capacity", "100"}}}},
       0, 1, 100, unknown, unknown},
      {"full battery, no mains supply listed",
       {{"BAT0", {{"type", "Battery"}, {"status", "Full"}, {"capacity", "100"}}}}, 1, 1, 100, unknown, unknown},
      {"battery bay empty",
       {{"AC", {{"type", "Mains"}, {"online", "1"}}}, {"BAT0", {{"type", "Battery"}, {"present", "0"}}}}, 1, 128, 255, unknown, unknown},
      {"USB supply counts as AC",
       {{"usb", {{"type", "USB_PD"}, {"online", "1"}}}, {"BAT0", {{"type", "Battery"}, {"status", "Not charging"}, {"capacity", "70"}}}},
       1, 1, 70, unknown, unknown},
      {"garbage values are unknown",
       {{"BAT0", {{"type", "Battery"}, {"status", "Discharging"}, {"capacity", "lots"}}}}, 0, 255, 255, unknown, unknown},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets a folder of its own, so no supply of an earlier case is read again. For the
    // desktop case it stays empty, which still counts as readable.
    const fs::path root = marvek::testing::MakeTempSubdir("power" + std::to_string(n++));
    // The line end is added because sysfs attributes end with one, so the provider has to cope
    // with it in numbers and words alike.
    for (const auto& [supply, attributes] : c.supplies)
      for (const auto& [name, value] : attributes) marvek::testing::WriteFile(root / supply / name, value + "\n");
    SysfsPowerProvider provider(root.string(), [] { return std::int64_t{0}; });
    PowerStatus status;
    ASSERT_TRUE(provider.GetStatus(status)) << c.name;
    EXPECT_EQ(status.acLineStatus, c.ac) << c.name;
    EXPECT_EQ(status.batteryFlag, c.flag) << c.name;
    EXPECT_EQ(status.batteryLifePercent, c.percent) << c.name;
    EXPECT_EQ(status.batteryLifeTime, c.lifeTime) << c.name;
    EXPECT_EQ(status.batteryFullLifeTime, c.fullLifeTime) << c.name;
  }
}

// Unlike an empty folder, which means a machine without batteries, a missing one makes GetStatus
// fail.
TEST(SysfsPowerTest, MissingRootCannotBeRead) {
  SysfsPowerProvider provider((marvek::testing::TempDir() / "absent").string(), [] { return std::int64_t{0}; });
  PowerStatus status;
  EXPECT_FALSE(provider.GetStatus(status));
}

TEST(SysfsPowerTest, SleepIsReportedAsOffThenBack) {
  std::int64_t suspended = 5'000'000'000;  // slept before the program started: not reported
  // The function reads the variable by reference, so each change below is what the next Poll sees.
  SysfsPowerProvider provider(marvek::testing::TempDir().string(), [&] { return suspended; });
  std::vector<PowerEvent> events;
  provider.SetEventHandler([&](PowerEvent event) { events.push_back(event); });
  provider.Poll();
  suspended += 400'000'000;  // clock noise
  provider.Poll();
  EXPECT_TRUE(events.empty());
  suspended += 60'000'000'000;  // a minute asleep
  provider.Poll();
  // Both events come from one Poll after waking, in this order, since a suspended program cannot
  // run to report the first in time.
  EXPECT_EQ(events, (std::vector<PowerEvent>{PowerEvent::GoingOff, PowerEvent::Back}));
  // The suspended time has not grown since, so the same sleep must not be reported twice.
  provider.Poll();
  EXPECT_EQ(events.size(), 2u);
}

TEST(PowerProviderTest, InstalledProviderServesTheProgram) {
  auto manual = std::make_unique<ManualPowerProvider>();
  // The pointer is taken before ownership moves away, and is good only while the provider stays
  // installed.
  ManualPowerProvider* provider = manual.get();
  provider->status.acLineStatus = 0;
  provider->status.batteryLifePercent = 9;
  SetPowerProvider(std::move(manual));
  std::vector<PowerEvent> events;
  Power().SetEventHandler([&](PowerEvent event) { events.push_back(event); });
  PowerStatus status;
  ASSERT_TRUE(Power().GetStatus(status));
  EXPECT_EQ(status.batteryLifePercent, 9);
  // A failed status read does not stop events: Fire still reaches the handler.
  provider->readable = false;
  EXPECT_FALSE(Power().GetStatus(status));
  provider->Fire(PowerEvent::Back);
  EXPECT_EQ(events, std::vector<PowerEvent>{PowerEvent::Back});
  // Taking the provider out again hands back the installed one. It has to happen before the test
  // ends, because the handler refers to the local vector and later tests would meet this provider.
  EXPECT_NE(SetPowerProvider(nullptr), nullptr);
}

}  // namespace
}  // namespace marvek
