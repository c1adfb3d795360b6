#pragma once
// A scripted binary-protocol receiver on the far side of a pseudo-terminal mapped to a COM port,
// for tests that reach the library through its exports over a real serial line, the field
// program's GNSS tests among them.

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "libs/roverlink/tests/MemoryConnection.h"
#include "libs/roverlink/tests/QuickSerialPorts.h"
#include "libs/roverlink/tests/ReceiverSimulator.h"
#include "platform/core/CString.h"
#include "platform/core/settings/SettingsStore.h"

// The scripted receiver on the far side of a pseudo-terminal: what the library writes to the
// serial line reaches the simulator, and what the simulator answers goes back over the line. While
// it lives, ports open and close without their settling pauses.
class PtyReceiver {
 public:
  PtyReceiver() : simulator_(endpoint_) {}
  ~PtyReceiver() {
    stop_ = true;
    if (bridge_.joinable()) bridge_.join();
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }
  // Opens the pseudo-terminal and maps it to "COM<port>".
  bool Start(int port) {
    char name[128] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return false;
    auto key = marvek::SettingsKey::Open(marvek::SettingsHive::kCurrentUser, u"SOFTWARE\\Marvek\\SerialPorts", true);
    if (!key) return false;
    const std::u16string value = CString::FromUtf8(name).str();
    if (!key->SetString(u"COM" + CString::FromUtf8(std::to_string(port)).str(), value)) return false;
    bridge_ = std::thread([this] { Bridge(); });
    return true;
  }
  CReceiverSimulator& Simulator() { return simulator_; }
  // Sends bytes from the receiver, in order with its answers.
  void Send(const std::vector<uint8_t>& bytes) { endpoint_.Feed(bytes); }

 private:
  void Bridge() {
    uint8_t buffer[4096];
    while (!stop_) {
      pollfd fd{master_, POLLIN, 0};
      if (::poll(&fd, 1, 2) > 0 && (fd.revents & POLLIN) != 0) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) endpoint_.Write(buffer, static_cast<int>(n));
      }
      int count = 0;
      while (endpoint_.GetBytesWaiting() > 0 && endpoint_.Read(buffer, sizeof buffer, &count) && count > 0) {
        const uint8_t* p = buffer;
        while (count > 0) {
          const ssize_t w = ::write(master_, p, static_cast<size_t>(count));
          if (w <= 0) break;
          p += w;
          count -= static_cast<int>(w);
        }
      }
    }
  }

  ScopedQuickSerialPorts quick_;
  CMemoryConnection endpoint_{kRtkCom};
  CReceiverSimulator simulator_;
  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> stop_{false};
  std::thread bridge_;
};
