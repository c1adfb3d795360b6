// The exports end to end over a real serial line: a scripted receiver behind a pseudo-terminal,
// mapped to a COM port, opened, streaming reports in the background and read back.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "libs/roverlink/RtkRecords.h"
#include "libs/roverlink/export/Roverlink.h"
#include "libs/roverlink/tests/CannedReplies.h"
#include "libs/roverlink/tests/MemoryConnection.h"
#include "libs/roverlink/tests/ReceiverSimulator.h"
#include "platform/core/CString.h"
#include "platform/core/settings/SettingsStore.h"

namespace {

using Bytes = std::vector<uint8_t>;

void PutBE(Bytes& d, const void* value, size_t n) {
  const auto* p = static_cast<const uint8_t*>(value);
  for (size_t i = 0; i < n; ++i) d.push_back(p[n - 1 - i]);
}

// One report page: position time `ms`, the position (radians, metres), dilution, precision and
// twelve satellites.
Bytes ReportData(uint32_t ms, double latitude, double longitude, double height) {
  Bytes data = {1, 0, 0};
  data.insert(data.end(), {1, 9});
  PutBE(data, &ms, 4);
  data.insert(data.end(), {0x08, 0x34, 12, 0x01, 0x05});
  data.insert(data.end(), {2, 24});
  for (double v : {latitude, longitude, height}) PutBE(data, &v, 8);
  data.insert(data.end(), {9, 12});
  for (float v : {1.8f, 0.9f, 1.5f}) PutBE(data, &v, 4);
  data.insert(data.end(), {12, 36});
  for (float v : {0.0f, 0.01f, 0.012f, 0.0f, 0.03f, 0.015f, 0.0f, 0.0f, 1.2f}) PutBE(data, &v, 4);
  data.insert(data.end(), {14, 1 + 8 * 12, 12});
  for (uint8_t i = 1; i <= 12; ++i) data.insert(data.end(), {i, 0xC7, 0, 45, 0, 90, 160, 150});
  return data;
}

// The scripted receiver on the far side of a pseudo-terminal: what the library writes to the
// serial line reaches the simulator, and what the simulator answers goes back over the line.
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
  void Send(const Bytes& bytes) { endpoint_.Feed(bytes); }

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

  CMemoryConnection endpoint_{kRtkCom};
  CReceiverSimulator simulator_;
  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> stop_{false};
  std::thread bridge_;
};

TEST(RoverlinkEndToEnd, ReceiverOnAComPortStreamsPositionsThroughTheExports) {
  PtyReceiver pty;
  ASSERT_TRUE(pty.Start(7));
  canned::InstallAll(pty.Simulator());

  rtkInitializeDLL();
  RTK_COMSETTINGS settings{};
  settings.port = 7;
  settings.baudRate = 38400;
  void* connection = rtkCreateComConnection(&settings);
  ASSERT_NE(connection, nullptr);
  RTK_HRECEIVER receiver = rtkConnectToReceiver(0, 0, connection, nullptr);
  ASSERT_NE(receiver, nullptr) << "error " << rtkGetLastError(receiver);
  rtkUnUseObject(connection);  // the receiver holds its own reference
  ASSERT_EQ(rtkStartAsyncUpdate(receiver, 7), 1);

  const uint32_t ms = 302400500;
  RTK_POSITION position{};
  bool seen = false;
  // Bounded: the report goes over the line and through the reader into the cache.
  for (int i = 0; i < 500 && !seen; ++i) {
    if (i % 25 == 0) pty.Send(CReceiverSimulator::Frame(0x40, ReportData(ms, 0.8, 0.15, 420.0)));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    seen = rtkReturnGpsPosition(receiver, &position) == 1 && position.gpsMilliseconds == static_cast<int32_t>(ms);
  }
  ASSERT_TRUE(seen);
  EXPECT_DOUBLE_EQ(position.latitude, 0.8);
  EXPECT_DOUBLE_EQ(position.longitude, 0.15);
  EXPECT_EQ(position.satelliteCount, 12);

  EXPECT_EQ(rtkStopAsyncUpdate(receiver), 1);
  EXPECT_EQ(rtkUnUseObject(receiver), 1);
  rtkCleanupDLL();
}

}  // namespace
