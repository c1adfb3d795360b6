// The exports end to end over a real serial line: a scripted receiver behind a pseudo-terminal,
// mapped to a COM port, opened, streaming reports in the background and read back.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "libs/roverlink/RtkRecords.h"
#include "libs/roverlink/export/Roverlink.h"
#include "libs/roverlink/tests/PtyReceiver.h"
#include "libs/roverlink/tests/CannedReplies.h"

namespace {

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
    if (i % 25 == 0) pty.Send(CReceiverSimulator::Frame(0x40, canned::ReportPage(ms, 0.8, 0.15, 420.0)));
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
