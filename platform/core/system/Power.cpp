#include "platform/core/system/Power.h"

#include <time.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

namespace marvek {

namespace fs = std::filesystem;

PowerProvider::~PowerProvider() = default;

namespace {

// A sleep shorter than this is not reported (clock noise).
constexpr std::int64_t kSuspendThresholdNs = 1'000'000'000;

std::optional<std::string> ReadAttribute(const fs::path& supply, const char* name) {
  std::ifstream in(supply / name);
  std::string value;
  if (!in || !std::getline(in, value)) return std::nullopt;
  while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.pop_back();
  return value;
}

std::optional<long long> ReadNumber(const fs::path& supply, const char* name) {
  const auto text = ReadAttribute(supply, name);
  if (!text || text->empty()) return std::nullopt;
  try {
    std::size_t used = 0;
    const long long value = std::stoll(*text, &used);
    if (used != text->size()) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::int64_t SuspendedNanoseconds() {
  timespec boot{}, mono{};
  ::clock_gettime(CLOCK_BOOTTIME, &boot);
  ::clock_gettime(CLOCK_MONOTONIC, &mono);
  return (static_cast<std::int64_t>(boot.tv_sec) - mono.tv_sec) * 1'000'000'000 + (boot.tv_nsec - mono.tv_nsec);
}

struct Battery {
  std::string state;                // "Charging", "Discharging", "Full", "Not charging", "Unknown"
  std::optional<long long> percent;
  std::optional<long long> now;     // energy (µWh) or charge (µAh)
  std::optional<long long> full;
  std::optional<long long> rate;    // power (µW) or current (µA)
  std::optional<long long> timeToEmpty;  // seconds, where the driver gives it
};

std::uint32_t Seconds(long long value) {
  return value < 0 || value >= 0xFFFFFFFFLL ? 0xFFFFFFFF : static_cast<std::uint32_t>(value);
}

}  // namespace

SysfsPowerProvider::SysfsPowerProvider(std::string root, SuspendClock suspended)
    : m_root(std::move(root)), m_suspended(suspended ? std::move(suspended) : SuspendClock(&SuspendedNanoseconds)) {
  m_lastSuspended = m_suspended();
}

bool SysfsPowerProvider::GetStatus(PowerStatus& status) {
  status = PowerStatus{};
  std::error_code ec;
  if (!fs::is_directory(m_root, ec)) return false;
  std::optional<bool> mainsOnline;
  std::vector<Battery> batteries;
  std::vector<fs::path> supplies;
  for (fs::directory_iterator it(m_root, ec), end; !ec && it != end; it.increment(ec)) supplies.push_back(it->path());
  std::sort(supplies.begin(), supplies.end());
  for (const fs::path& supply : supplies) {
    const auto type = ReadAttribute(supply, "type");
    if (!type) continue;
    if (*type == "Battery") {
      if (ReadNumber(supply, "present").value_or(1) == 0) continue;
      Battery battery;
      battery.state = ReadAttribute(supply, "status").value_or("Unknown");
      battery.percent = ReadNumber(supply, "capacity");
      battery.now = ReadNumber(supply, "energy_now");
      battery.full = ReadNumber(supply, "energy_full");
      battery.rate = ReadNumber(supply, "power_now");
      if (!battery.now || !battery.full) {
        battery.now = ReadNumber(supply, "charge_now");
        battery.full = ReadNumber(supply, "charge_full");
        battery.rate = ReadNumber(supply, "current_now");
      }
      battery.timeToEmpty = ReadNumber(supply, "time_to_empty_now");
      batteries.push_back(battery);
    } else if (*type == "Mains" || type->rfind("USB", 0) == 0) {
      const bool online = ReadNumber(supply, "online").value_or(0) != 0;
      mainsOnline = mainsOnline.value_or(false) || online;
    }
  }

  if (batteries.empty()) {
    // No battery: a machine on mains, unless a mains supply says otherwise.
    status.acLineStatus = mainsOnline.value_or(true) ? 1 : 0;
    status.batteryFlag = 128;
    return true;
  }

  bool charging = false, discharging = false;
  long long now = 0, full = 0, rate = 0, percentSum = 0;
  bool energyKnown = true, rateKnown = true;
  int percents = 0;
  std::optional<long long> timeToEmpty;
  for (const Battery& battery : batteries) {
    charging = charging || battery.state == "Charging";
    discharging = discharging || battery.state == "Discharging";
    if (battery.now && battery.full && *battery.full > 0) {
      now += *battery.now;
      full += *battery.full;
    } else {
      energyKnown = false;
    }
    if (battery.rate && *battery.rate > 0) rate += *battery.rate; else rateKnown = false;
    if (battery.percent) {
      percentSum += std::clamp<long long>(*battery.percent, 0, 100);
      ++percents;
    }
    if (battery.timeToEmpty) timeToEmpty = timeToEmpty.value_or(0) + *battery.timeToEmpty;
  }

  if (mainsOnline) {
    status.acLineStatus = *mainsOnline ? 1 : 0;
  } else if (discharging) {
    status.acLineStatus = 0;
  } else if (charging || batteries.front().state == "Full" || batteries.front().state == "Not charging") {
    status.acLineStatus = 1;
  }

  std::optional<long long> percent;
  if (energyKnown && full > 0) {
    percent = std::clamp<long long>((now * 100 + full / 2) / full, 0, 100);
  } else if (percents > 0) {
    percent = (percentSum + percents / 2) / percents;
  }
  if (percent) {
    status.batteryLifePercent = static_cast<std::uint8_t>(*percent);
    status.batteryFlag = *percent > 66 ? 1 : *percent < 5 ? 4 : *percent < 33 ? 2 : 0;
  }
  if (charging) status.batteryFlag = static_cast<std::uint8_t>((percent ? status.batteryFlag : 0) | 8);

  if (status.acLineStatus == 0) {
    if (timeToEmpty) {
      status.batteryLifeTime = Seconds(*timeToEmpty);
    } else if (energyKnown && rateKnown && rate > 0) {
      status.batteryLifeTime = Seconds(now * 3600 / rate);
    }
    if (energyKnown && rateKnown && rate > 0) status.batteryFullLifeTime = Seconds(full * 3600 / rate);
  }
  return true;
}

void SysfsPowerProvider::Poll() {
  const std::int64_t suspended = m_suspended();
  const std::int64_t slept = suspended - m_lastSuspended;
  m_lastSuspended = suspended;
  if (slept < kSuspendThresholdNs) return;
  Raise(PowerEvent::GoingOff);
  Raise(PowerEvent::Back);
}

namespace {

std::mutex g_powerMutex;
std::unique_ptr<PowerProvider> g_power;

}  // namespace

PowerProvider& Power() {
  std::lock_guard lock(g_powerMutex);
  if (!g_power) g_power = std::make_unique<SysfsPowerProvider>();
  return *g_power;
}

std::unique_ptr<PowerProvider> SetPowerProvider(std::unique_ptr<PowerProvider> provider) {
  std::lock_guard lock(g_powerMutex);
  std::unique_ptr<PowerProvider> previous = std::move(g_power);
  g_power = std::move(provider);
  return previous;
}

}  // namespace marvek

inline namespace marvek_platform {

std::uint32_t SetThreadExecutionState(std::uint32_t flags) {
  thread_local std::uint32_t held = ES_CONTINUOUS;
  const std::uint32_t before = held;
  held = flags;
  return before;
}

}  // inline namespace marvek_platform
