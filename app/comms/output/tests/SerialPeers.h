#pragma once
// The far ends of the serial ports the position output's tests open: a pseudo-terminal made in
// the test (openpty), or two joined by socat as a cable between two ports would join them. Each
// maps its port's end to "COM<n>" in the user's serial port map and takes the mapping away again.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/CString.h"
#include "platform/core/settings/SettingsStore.h"
#include "platform/testing/TestSupport.h"

namespace marvek::testing {

// Maps "COM<port>" to `path` for the object's life.
class ScopedPortMapping {
 public:
  ScopedPortMapping(int port, const std::string& path) : m_name(u"COM" + CString::FromUtf8(std::to_string(port)).str()) {
    auto key = SettingsKey::Open(SettingsHive::kCurrentUser, u"SOFTWARE\\Marvek\\SerialPorts", true);
    m_mapped = key && key->SetString(m_name, CString::FromUtf8(path).str());
  }
  ~ScopedPortMapping() {
    if (auto key = SettingsKey::Open(SettingsHive::kCurrentUser, u"SOFTWARE\\Marvek\\SerialPorts")) key->DeleteValue(m_name);
  }
  ScopedPortMapping(const ScopedPortMapping&) = delete;
  ScopedPortMapping& operator=(const ScopedPortMapping&) = delete;
  bool Mapped() const { return m_mapped; }

 private:
  std::u16string m_name;
  bool m_mapped = false;
};

// Reads what arrives on `fd` until `count` bytes came or `ms` of real time passed without more.
inline std::string ReadFromPeer(int fd, std::size_t count, int ms = 2000) {
  std::string bytes;
  char buffer[512];
  while (bytes.size() < count) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) break;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

inline bool WriteToPeer(int fd, const std::string& bytes) {
  return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// A pseudo-terminal made in the test: the port opens its terminal end, the test keeps the master.
class PtyPeer {
 public:
  explicit PtyPeer(int port) {
    char name[128] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) return;
    m_mapping = std::make_unique<ScopedPortMapping>(port, name);
  }
  ~PtyPeer() {
    m_mapping.reset();
    if (m_master >= 0) ::close(m_master);
    if (m_slave >= 0) ::close(m_slave);
  }
  PtyPeer(const PtyPeer&) = delete;
  PtyPeer& operator=(const PtyPeer&) = delete;
  bool Ready() const { return m_mapping && m_mapping->Mapped(); }
  int Master() const { return m_master; }

 private:
  int m_master = -1;
  int m_slave = -1;
  std::unique_ptr<ScopedPortMapping> m_mapping;
};

// Two pseudo-terminals joined by socat: the port opens one, the test the other, raw.
class SocatPtyPair {
 public:
  // Starts socat; false (with `problem` saying why) when it is absent or made no terminals.
  bool Start(int port, std::string& problem) {
    const std::string socat = FindProgram("socat");
    if (socat.empty()) {
      problem = "socat is not installed";
      return false;
    }
    m_dir = MakeTempSubdir("socat-pty-pair");
    const std::string portEnd = (m_dir / "port").string(), peerEnd = (m_dir / "peer").string();
    m_socat = std::make_unique<ChildProcess>(
        socat, std::vector<std::string>{"pty,raw,echo=0,link=" + portEnd, "pty,raw,echo=0,link=" + peerEnd});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(std::filesystem::exists(portEnd) && std::filesystem::exists(peerEnd))) {
      if (std::chrono::steady_clock::now() > deadline) {
        problem = "socat made no pseudo-terminals";
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_peer = ::open(peerEnd.c_str(), O_RDWR | O_NOCTTY);
    termios raw{};
    if (m_peer < 0 || ::tcgetattr(m_peer, &raw) != 0) {
      problem = "the peer's terminal does not open";
      return false;
    }
    ::cfmakeraw(&raw);
    ::tcsetattr(m_peer, TCSANOW, &raw);
    m_mapping = std::make_unique<ScopedPortMapping>(port, portEnd);
    return m_mapping->Mapped();
  }
  ~SocatPtyPair() {
    m_mapping.reset();
    if (m_peer >= 0) ::close(m_peer);
    m_socat.reset();
  }
  int Peer() const { return m_peer; }

 private:
  std::filesystem::path m_dir;
  std::unique_ptr<ChildProcess> m_socat;
  std::unique_ptr<ScopedPortMapping> m_mapping;
  int m_peer = -1;
};

}  // namespace marvek::testing
