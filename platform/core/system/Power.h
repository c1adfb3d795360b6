#pragma once
// Power status and power events of the machine.
//
// The status has the fields and special values that the program's battery watch expects: AC
// line 0 off, 1 on, 255 unknown; battery flag bits 1 high (above 66 %), 2 low (below 33 %),
// 4 critical (below 5 %), 8 charging, 128 no battery, 255 unknown; percent 0-100 or 255;
// life times in seconds or 0xFFFFFFFF when unknown.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace marvek {

struct PowerStatus {
  std::uint8_t acLineStatus = 255;
  std::uint8_t batteryFlag = 255;
  std::uint8_t batteryLifePercent = 255;
  std::uint32_t batteryLifeTime = 0xFFFFFFFF;      // seconds left
  std::uint32_t batteryFullLifeTime = 0xFFFFFFFF;  // seconds on a full charge
};

// Power events as the device's power management reports them.
enum class PowerEvent : int {
  GoingOff = 0,  // the machine is about to sleep
  Back = 1,      // the machine woke up again
};

class PowerProvider {
 public:
  using EventHandler = std::function<void(PowerEvent)>;

  virtual ~PowerProvider();
  // The current status; false when it cannot be read.
  virtual bool GetStatus(PowerStatus& status) = 0;
  // Called by the program's timer: delivers the power events that happened since the last call
  // to the handler.
  virtual void Poll() {}
  void SetEventHandler(EventHandler handler) { m_handler = std::move(handler); }

 protected:
  void Raise(PowerEvent event) {
    if (m_handler) m_handler(event);
  }

 private:
  EventHandler m_handler;
};

// Reads /sys/class/power_supply (or another root, for tests): mains and USB supplies give the
// AC line, batteries their capacity, state and energy. A sleep of the machine is noticed by Poll
// as a jump between the clock that counts suspended time and the one that does not, and reported
// as GoingOff followed by Back (Linux tells a program of a sleep only after it).
class SysfsPowerProvider : public PowerProvider {
 public:
  // Nanoseconds the machine has spent suspended since boot (CLOCK_BOOTTIME - CLOCK_MONOTONIC).
  using SuspendClock = std::function<std::int64_t()>;

  explicit SysfsPowerProvider(std::string root = "/sys/class/power_supply", SuspendClock suspended = {});
  bool GetStatus(PowerStatus& status) override;
  void Poll() override;

 private:
  std::string m_root;
  SuspendClock m_suspended;
  std::int64_t m_lastSuspended = 0;
};

// A provider with a status and events set by hand, for tests.
class ManualPowerProvider : public PowerProvider {
 public:
  bool GetStatus(PowerStatus& status) override {
    status = this->status;
    return readable;
  }
  void Fire(PowerEvent event) { Raise(event); }

  PowerStatus status;
  bool readable = true;
};

// The provider in use: SysfsPowerProvider until another is installed.
PowerProvider& Power();
// Installs a provider (null restores the default) and returns the one installed before.
// Install at start-up (or in a test) before other threads use the one in place.
std::unique_ptr<PowerProvider> SetPowerProvider(std::unique_ptr<PowerProvider> provider);

}  // namespace marvek

// Execution-state requests: a thread asks that the system (and the display) stay awake while it
// works, as the serial ports do around every read and write. Linux has no per-thread request of
// this kind, so the call asks nothing of the system; it keeps the thread's flags and answers the
// ones it held before.
constexpr std::uint32_t ES_SYSTEM_REQUIRED = 0x00000001;
constexpr std::uint32_t ES_DISPLAY_REQUIRED = 0x00000002;
constexpr std::uint32_t ES_CONTINUOUS = 0x80000000;

inline namespace marvek_platform {

std::uint32_t SetThreadExecutionState(std::uint32_t flags);

}  // inline namespace marvek_platform
