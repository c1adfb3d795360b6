// Feeds arbitrary UTF-16 texts to the reader of a Bluetooth device's stored text. A text it takes
// must give a record whose name is terminated within its 52 units and whose text reads back to
// the same record; a text it refuses must leave the record as it was.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app/gnss/BluetoothDevices.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/CString.h"

using marvek::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string units(size / 2, u'\0');
  if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
  const CString text(units);

  TS_BLUETOOTHDEVICE device;
  std::memset(&device, 0xA5, sizeof(device));
  const TS_BLUETOOTHDEVICE before = device;
  if (!ParseBtDeviceInfo(text, device)) {
    Require(std::memcmp(&device, &before, sizeof(device)) == 0);
    return 0;
  }
  marvek::fuzz::Reached();
  bool terminated = false;
  for (char16_t c : device.name) terminated = terminated || c == u'\0';
  Require(terminated);
  Require(device.address[1] <= 0xFFFF);
  TS_BLUETOOTHDEVICE again{};
  Require(ParseBtDeviceInfo(FormatBtDeviceInfo(device), again));
  Require(std::memcmp(&again, &device, sizeof(device)) == 0);
  return 0;
}
