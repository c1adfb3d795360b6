/*
 * Puts device search, the pairing check and serial connections on top of one BlueZ system object,
 * and keeps the instance the library shares. Connecting and the pairing check both need the
 * device's RFCOMM channel, which is looked up afresh on each call. The shared instance is created
 * on first use under a lock and can be replaced at run time.
 */
#include "libs/stationlink/TsBluetooth.h"

#include <mutex>
#include <vector>

#include "libs/bluetooth/BluetoothSystem.h"

namespace stationlink {

namespace {

// An inquiry of 8 x 1.28 s.
constexpr int kInquiryUnits = 8;

class CTsSystemBluetooth final : public ITsBluetooth {
 public:
  bool Supported() override { return m_system->HasAdapter(); }
  bool Enabled() override { return m_system->HasRadio(); }

  // A `found` that answers false ends the search with success; a cancellation or a search error
  // ends it with false. Once BeginDeviceSearch has succeeded, these ways out all pass through
  // EndDeviceSearch.
  bool Scan(const std::function<bool(const Device&)>& found, const std::function<bool()>& cancelled) override {
    if (cancelled() || !m_system->BeginDeviceSearch(kInquiryUnits)) return false;
    bool ok = true;
    for (;;) {
      if (cancelled()) {
        ok = false;
        break;
      }
      IBluetoothSystem::Device device;
      const IBluetoothSystem::Next next = m_system->NextDevice(&device);
      if (next == IBluetoothSystem::Next::kNoMore) break;
      if (next == IBluetoothSystem::Next::kError) {
        ok = false;
        break;
      }
      if (!found(Device{device.address, device.name})) break;
    }
    m_system->EndDeviceSearch();
    return ok;
  }

  bool Pair(std::uint64_t address, const std::string&) override {
    return m_system->IsPaired(address) && Channel(address) > 0;
  }

  int OpenSerial(std::uint64_t address) override {
    const int channel = Channel(address);
    return channel > 0 ? m_system->ConnectRfcomm(address, channel) : -1;
  }

 private:
  // The channel of the device's first RFCOMM service record, or 0.
  int Channel(std::uint64_t address) {
    std::vector<int> channels;
    if (!m_system->SearchServiceRecords(address, kRfcommProtocolUuid, &channels)) return 0;
    // Entries of 0 or less are passed over: {0, 3} gives channel 3.
    for (int channel : channels)
      if (channel > 0) return channel;
    return 0;
  }

  std::shared_ptr<IBluetoothSystem> m_system = NewBlueZSystem();
};

std::mutex g_lock;
std::shared_ptr<ITsBluetooth> g_bluetooth;

}  // namespace

std::shared_ptr<ITsBluetooth> NewSystemTsBluetooth() { return std::make_shared<CTsSystemBluetooth>(); }

std::shared_ptr<ITsBluetooth> CurrentTsBluetooth() {
  std::lock_guard<std::mutex> guard(g_lock);
  if (!g_bluetooth) g_bluetooth = NewSystemTsBluetooth();
  return g_bluetooth;
}

// Callers still holding the former instance keep it alive. After null, the next CurrentTsBluetooth
// creates a new system one.
void SetTsBluetooth(std::shared_ptr<ITsBluetooth> bluetooth) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_bluetooth = std::move(bluetooth);
}

}  // namespace stationlink
