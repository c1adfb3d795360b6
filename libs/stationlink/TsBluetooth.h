#pragma once
// The Bluetooth the library's exports go through: the controller's adapter and radio, a device
// search with names, pairing, and a device's serial service (RFCOMM) as a connected stream socket.
// The system's implementation goes over BlueZ (libs/bluetooth, with a BlueZ system of its own);
// tests install another, such as the simulator's device list (sim/SimBluetooth.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace stationlink {

class ITsBluetooth {
 public:
  struct Device {
    std::uint64_t address = 0;  // the 48-bit device address in the low bits
    std::string name;           // UTF-8
  };

  virtual ~ITsBluetooth() = default;
  // An adapter is there; its radio is up.
  virtual bool Supported() = 0;
  virtual bool Enabled() = 0;
  // Searches devices and hands each to `found` until it answers false; `cancelled` is asked
  // before each device. False when the search cannot run or was cancelled.
  virtual bool Scan(const std::function<bool(const Device&)>& found, const std::function<bool()>& cancelled) = 0;
  // Pairs with the device using `pin` (UTF-8); true when it is paired and reachable.
  virtual bool Pair(std::uint64_t address, const std::string& pin) = 0;
  // A connected stream socket to the device's serial service, or -1.
  virtual int OpenSerial(std::uint64_t address) = 0;
};

// The system's Bluetooth. Pairing belongs to the system's Bluetooth service: `Pair` answers true
// when the device is already paired and reachable (it offers a serial service), false otherwise.
std::shared_ptr<ITsBluetooth> NewSystemTsBluetooth();
// The Bluetooth of the library: the installed one, else the system's. Null restores the system's.
std::shared_ptr<ITsBluetooth> CurrentTsBluetooth();
void SetTsBluetooth(std::shared_ptr<ITsBluetooth> bluetooth);

}  // namespace stationlink
