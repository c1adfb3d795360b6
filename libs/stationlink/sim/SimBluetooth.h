#pragma once
// The simulator's Bluetooth for tests: a list of devices with their names and PINs, each serving
// its serial service on a loopback TCP port (a CTsSimServer's) or on none. Installed with
// SetTsBluetooth, it answers the library's Bluetooth exports.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "libs/stationlink/TsBluetooth.h"

namespace stationlink {

class CTsSimBluetooth final : public ITsBluetooth {
 public:
  // `supported` and `enabled`: the controller's adapter and radio.
  explicit CTsSimBluetooth(bool supported = true, bool enabled = true);

  // A device; `tcpPort` 0 serves no serial service.
  void AddDevice(std::uint64_t address, const std::string& name, const std::string& pin, int tcpPort = 0);
  // How many serial services were opened.
  int Opened() const;

  bool Supported() override;
  bool Enabled() override;
  bool Scan(const std::function<bool(const Device&)>& found, const std::function<bool()>& cancelled) override;
  bool Pair(std::uint64_t address, const std::string& pin) override;
  int OpenSerial(std::uint64_t address) override;

 private:
  struct Entry {
    Device device;
    std::string pin;
    int tcpPort = 0;
  };
  const bool m_supported, m_enabled;
  mutable std::mutex m_lock;
  std::vector<Entry> m_devices;
  int m_opened = 0;
};

}  // namespace stationlink
