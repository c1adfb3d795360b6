#pragma once
// A receiver of the receiver library's simulator behind a pseudo-terminal mapped to a COM port,
// connected through the library's own serial connection as the program's receiver
// (SetGnssReceiver), its background updates running; reports sent on request.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <cstdint>
#include <thread>
#include <vector>

#include "app/gnss/GnssState.h"
#include "common/values/RtkPosition.h"
#include "libs/roverlink/export/Roverlink.h"
#include "libs/roverlink/tests/CannedReplies.h"
#include "libs/roverlink/tests/PtyReceiver.h"

// A big-endian double of a packet's data at `offset`.
inline double BigEndianDouble(const std::vector<uint8_t>& data, size_t offset) {
  uint64_t bits = 0;
  for (size_t i = 0; i < 8; ++i) bits = (bits << 8) | data[offset + i];
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

class PtyRover {
 public:
  // Connects the receiver (binary protocol, type 0); the test fails when it cannot.
  void Connect(int port) {
    ASSERT_TRUE(pty.Start(port));
    canned::InstallAll(pty.Simulator());
    rtkInitializeDLL();
    m_initialized = true;
    RTK_COMSETTINGS settings{};
    settings.port = port;
    settings.baudRate = 38400;
    void* connection = rtkCreateComConnection(&settings);
    ASSERT_NE(connection, nullptr);
    receiver = rtkConnectToReceiver(0, 0, connection, nullptr);
    rtkUnUseObject(connection);  // the receiver holds its own reference
    ASSERT_NE(receiver, nullptr) << "error " << rtkGetLastError(receiver);
    ASSERT_EQ(rtkStartAsyncUpdate(receiver, 7), 1);
    SetGnssReceiver(receiver);
  }
  ~PtyRover() {
    SetGnssReceiver(nullptr);
    if (receiver) {
      rtkStopAsyncUpdate(receiver);
      rtkUnUseObject(receiver);
    }
    if (m_initialized) rtkCleanupDLL();
  }

  // Sends a position report of GPS time `ms` (fixed unless the solution flags say otherwise:
  // 0x03 a float, 0x00 an autonomous one) and waits (bounded) until the library hands it on (into `read` when given).
  bool SendReport(std::uint32_t ms, double latitude, double longitude, double height, RTK_POSITION* read = nullptr,
                  std::uint8_t solutionFlags = 0x05) {
    RTK_POSITION scratch{};
    RTK_POSITION& position = read ? *read : scratch;
    for (int i = 0; i < 500; ++i) {  // over the line, through the reader, into the cache
      if (i % 25 == 0) pty.Send(CReceiverSimulator::Frame(0x40, canned::ReportPage(ms, latitude, longitude, height, solutionFlags)));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (rtkReturnGpsPosition(receiver, &position) == 1 && position.gpsMilliseconds == static_cast<int32_t>(ms))
        return true;
    }
    return false;
  }

  PtyReceiver pty;
  RTK_HRECEIVER receiver = nullptr;

 private:
  bool m_initialized = false;
};
