#pragma once
// The operating system's Bluetooth functions the instrument libraries use: whether there is an
// adapter and a radio, a device search with names, whether a device is paired, and RFCOMM
// connections. The system's implementation goes over BlueZ (HCI inquiry, SDP, RFCOMM sockets, and
// the Bluetooth service's device objects on the system bus); tests install fakes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IBluetoothSystem {
 public:
  enum class Next { kDevice, kNoMore, kError };
  struct Device {
    uint64_t address = 0;  // the 48-bit device address in the low bits
    std::string name;      // UTF-8
  };

  virtual ~IBluetoothSystem() = default;
  // True when the system has a Bluetooth radio that is up.
  virtual bool HasRadio() = 0;
  // True when the system has a Bluetooth adapter, up or not.
  virtual bool HasAdapter() { return HasRadio(); }
  // True when the system's Bluetooth service has paired the device.
  virtual bool IsPaired(uint64_t /*address*/) { return false; }
  // Starts a device search that runs a new inquiry of `inquiryUnits` x 1.28 s on the default
  // radio; false when it cannot start.
  virtual bool BeginDeviceSearch(int inquiryUnits) = 0;
  // The next device of the search, with its name.
  virtual Next NextDevice(Device* device) = 0;
  virtual void EndDeviceSearch() = 0;
  // Searches the service records of `address` that list `uuid16`: the RFCOMM channel of each
  // record, in the order found (0 for a record without one). False when the search fails.
  virtual bool SearchServiceRecords(uint64_t address, uint16_t uuid16, std::vector<int>* rfcommChannels) = 0;
  // A connected RFCOMM stream socket, or -1 with errno set.
  virtual int ConnectRfcomm(uint64_t address, int channel) = 0;
};

// The system's Bluetooth (BlueZ).
std::shared_ptr<IBluetoothSystem> NewBlueZSystem();
// The Bluetooth of the process: the installed one, else BlueZ. Null restores BlueZ.
std::shared_ptr<IBluetoothSystem> CurrentBluetoothSystem();
void SetBluetoothSystem(std::shared_ptr<IBluetoothSystem> system);

// The RFCOMM protocol's service class (the socket address names {00000003-0000-1000-8000-
// 00805F9B34FB}, port 0): the channel is that of the device's first service record with it.
constexpr uint16_t kRfcommProtocolUuid = 0x0003;

// The socket channel's Bluetooth connector: the channel of the first record found for the RFCOMM
// protocol, connected; -1 on failure (errno ECONNREFUSED when the device refused).
int ConnectRfcommToDevice(uint64_t address);
