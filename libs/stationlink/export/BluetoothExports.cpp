// The Bluetooth exports: the controller's Bluetooth, the device search, pairing, and the serial
// service of a device opened as a link (its port handle) over which the newer driver talks when
// it is started with the Bluetooth flag. They go through the library's installed Bluetooth
// (TsBluetooth.h).

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "libs/stationlink/TsBluetooth.h"
#include "libs/stationlink/export/Library.h"
#include "libs/stationlink/export/Stationlink.h"
#include "platform/core/CString.h"
#include "platform/core/Sync.h"

using stationlink::CTsLibrary;
using stationlink::ITsBluetooth;

namespace {

constexpr std::size_t kMaxDevices = std::size(TS_BLUETOOTHDEVICES{}.devices);
// A name fills the record's units but one, which terminates it.
constexpr std::size_t kMaxNameUnits = std::size(TS_BLUETOOTHDEVICE{}.name) - 1;

// The device address of a record: the low 32 bits in its first word, the high 16 in its second.
std::uint64_t AddressOf(const TS_BLUETOOTHDEVICE& device) {
  return static_cast<std::uint64_t>(device.address[0]) | static_cast<std::uint64_t>(device.address[1] & 0xFFFF) << 32;
}

void Fill(TS_BLUETOOTHDEVICE* record, const ITsBluetooth::Device& device) {
  *record = TS_BLUETOOTHDEVICE{};
  record->address[0] = static_cast<std::uint32_t>(device.address & 0xFFFFFFFF);
  record->address[1] = static_cast<std::uint32_t>(device.address >> 32 & 0xFFFF);
  std::u16string name = marvek::Utf8ToUtf16(device.name);
  if (name.size() > kMaxNameUnits) {
    name.resize(kMaxNameUnits);
    // Never half a character: a lead surrogate without its trail goes too.
    if (name.back() >= 0xD800 && name.back() <= 0xDBFF) name.pop_back();
  }
  std::copy(name.begin(), name.end(), record->name);
}

}  // namespace

TS_API bool TsIsBTSupportedByController(void) { return stationlink::CurrentTsBluetooth()->Supported(); }

TS_API bool TsIsBTEnabledOnController(void) { return stationlink::CurrentTsBluetooth()->Enabled(); }

// At most 50 devices and their count; setting `cancelEvent` ends the search early (false, with
// the devices found until then).
TS_API bool TsScanForBluetoothDevices(TS_BLUETOOTHDEVICES* devices, HANDLE cancelEvent) {
  if (!devices) return false;
  std::memset(devices, 0, sizeof *devices);
  bool cancelled = false;
  auto isCancelled = [&] {
    cancelled = cancelled || (cancelEvent != nullptr && WaitForSingleObject(cancelEvent, 0) == WAIT_OBJECT_0);
    return cancelled;
  };
  const bool ok = stationlink::CurrentTsBluetooth()->Scan(
      [devices](const ITsBluetooth::Device& device) {
        if (devices->count >= kMaxDevices) return false;
        Fill(&devices->devices[devices->count++], device);
        return devices->count < kMaxDevices;
      },
      isCancelled);
  return ok && !cancelled;
}

TS_API bool TsAuthenticateBtDevice(const TS_BLUETOOTHDEVICE* device, const char16_t* pin) {
  if (!device) return false;
  return stationlink::CurrentTsBluetooth()->Pair(AddressOf(*device), pin ? marvek::Utf16ToUtf8(pin) : std::string());
}

// Opens the device's serial service; `port` receives the link's handle.
TS_API bool TsActivateBtDevice(const TS_BLUETOOTHDEVICE* device, void** port) {
  if (!device || !port) return false;
  const std::uint64_t address = AddressOf(*device);
  const int socket = stationlink::CurrentTsBluetooth()->OpenSerial(address);
  if (socket < 0) return false;
  CTsLibrary& library = CTsLibrary::Get();
  std::lock_guard<std::mutex> guard(library.btLock);
  const std::uintptr_t id = ++library.nextBtLink;
  library.btLinks[id] = CTsLibrary::BtLink{address, socket};
  *port = reinterpret_cast<void*>(id);
  return true;
}

// Closes the link of that handle, which must be the device's; the newer driver talking over it
// stops.
TS_API bool TsDeactivateBtDevice(const TS_BLUETOOTHDEVICE* device, void* port) {
  if (!device) return false;
  CTsLibrary& library = CTsLibrary::Get();
  const auto id = reinterpret_cast<std::uintptr_t>(port);
  std::lock_guard<std::recursive_mutex> guard(library.lock);
  int socket = -1;
  {
    std::lock_guard<std::mutex> btGuard(library.btLock);
    auto it = library.btLinks.find(id);
    if (it == library.btLinks.end() || it->second.address != AddressOf(*device)) return false;
    socket = it->second.socket;
    library.btLinks.erase(it);
  }
  if (library.newerBtLink == id) library.StopNewerDriver();
  if (socket >= 0) ::close(socket);
  return true;
}
