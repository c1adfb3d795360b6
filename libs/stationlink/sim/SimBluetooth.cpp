/*
 * Plays a Bluetooth adapter from a device list in memory, where opening a serial service means
 * connecting a TCP socket to a loopback port. The lock guards the list and the count of opened
 * services, and is not held during callbacks or the connect.
 */
#include "libs/stationlink/sim/SimBluetooth.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace stationlink {

CTsSimBluetooth::CTsSimBluetooth(bool supported, bool enabled) : m_supported(supported), m_enabled(enabled) {}

void CTsSimBluetooth::AddDevice(std::uint64_t address, const std::string& name, const std::string& pin, int tcpPort) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_devices.push_back(Entry{Device{address, name}, pin, tcpPort});
}

int CTsSimBluetooth::Opened() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_opened;
}

bool CTsSimBluetooth::Supported() { return m_supported; }
// Reads only const members and takes no lock, so Pair and OpenSerial can call it while holding the
// non-recursive m_lock.
bool CTsSimBluetooth::Enabled() { return m_supported && m_enabled; }

bool CTsSimBluetooth::Scan(const std::function<bool(const Device&)>& found, const std::function<bool()>& cancelled) {
  if (!Enabled()) return false;
  // Scanning a copy lets a callback call AddDevice without deadlock; a device added meanwhile is
  // not reported in this scan.
  std::vector<Entry> devices;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    devices = m_devices;
  }
  for (const Entry& entry : devices) {
    // Cancelling makes the scan return false, while a callback that wants no more devices still
    // ends it with true.
    if (cancelled()) return false;
    if (!found(entry.device)) break;
  }
  return true;
}

bool CTsSimBluetooth::Pair(std::uint64_t address, const std::string& pin) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!Enabled()) return false;
  for (const Entry& entry : m_devices)
    if (entry.device.address == address) return entry.pin == pin;
  return false;
}

int CTsSimBluetooth::OpenSerial(std::uint64_t address) {
  // Stays 0 for an unknown address, which then fails just like a device without a serial service.
  int port = 0;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!Enabled()) return -1;
    for (const Entry& entry : m_devices)
      if (entry.device.address == address) port = entry.tcpPort;
  }
  if (port <= 0) return -1;
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return -1;
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(static_cast<std::uint16_t>(port));
  peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(s, reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0) {
    ::close(s);
    return -1;
  }
  std::lock_guard<std::mutex> guard(m_lock);
  // Reached only after a successful connect, so failed attempts are not counted; the caller now
  // owns the descriptor and must close it.
  ++m_opened;
  return s;
}

}  // namespace stationlink
