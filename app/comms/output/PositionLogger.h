#pragma once
// The position stream logger: a subscriber to the GNSS position service whose worker thread hands
// the latest position, with the direction of travel since the position logged before it, to Log
// once per interval. Positions that arrive in between replace one another.
//
// Start and Stop run on the user-interface thread (the position service's handler list is
// there); the handler keeps the latest position under a lock, the worker does the rest. Stop is
// cooperative: the stop event ends the interval wait and whatever Log waits for (StopRequested,
// StopEvent), then the thread is joined.

#include <cstdint>
#include <memory>

#include "app/foundation/settings/AccountSettings.h"
#include "platform/core/CString.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"

// What Log is given: x east, y north, z elevation (metres; z may be the null value) and the
// direction of travel in degrees counter-clockwise from grid east, 0 up to 360.
struct XYZLogRecord {
  double x, y, z, direction;
};

// The direction of travel from one position to the next in degrees (0 up to 360, counter-clockwise
// from grid east); 0 when either lacks x or y or when they coincide.
double DirectionOfTravel(double fromX, double fromY, double toX, double toY);

class CXYZPositionLogger {
 public:
  explicit CXYZPositionLogger(unsigned intervalMs);
  // Stops a running logger.
  virtual ~CXYZPositionLogger();
  CXYZPositionLogger(const CXYZPositionLogger&) = delete;
  CXYZPositionLogger& operator=(const CXYZPositionLogger&) = delete;

  // Subscribes to the position service and starts the worker; false when it runs already.
  virtual bool Start();
  // Ends the worker (it finishes the Log under way, which the stop event cuts short) and
  // unsubscribes.
  virtual void Stop();
  bool IsRunning() const { return m_thread.Joinable(); }

  // The position service's handler.
  static void OnGpsPosition(const void* record, const void* position, std::intptr_t value, std::uint8_t changed,
                            void* user);

 protected:
  // On the worker thread, once per interval with a new position.
  virtual void Log(const XYZLogRecord& record) = 0;
  // Set while the logger is being stopped (manual reset).
  marvek::Event& StopEvent() { return m_stop; }
  bool StopRequested() const { return m_stop.IsSet(); }
  // Signalled once the worker has ended (null while none runs).
  HANDLE WorkerHandle() const { return m_thread.Handle(); }

 private:
  void Run();

  marvek::Thread m_thread;
  marvek::CriticalSection m_lock;
  marvek::Event m_stop{marvek::EventReset::Manual};
  double m_previous[3];
  double m_latest[3];
  bool m_newPosition = false;
  unsigned m_intervalMs;
  bool m_subscribed = false;
};

namespace marvek::comms {
class ZtStreamSocket;
}

// The logger of the position stream: each record as one line "$<header>,<direction>,<x>,<y>,<z>"
// (two decimals each, CR LF) to a TCP server. The socket connects when a record finds it closed;
// a server that cannot be reached drops the record and is reported to the main window
// (kMsgStreamServerUnreachable) at once, then at most once a minute.
class CInternetXYZPositionLogger : public CXYZPositionLogger {
 public:
  static constexpr std::uint32_t kReportIntervalMs = 60000;

  // The server from "host" or "host:port" (a port in the text wins over `port`); a text that does
  // not parse leaves the server empty.
  CInternetXYZPositionLogger(const CString& address, int port, const CString& header, unsigned intervalMs);
  ~CInternetXYZPositionLogger() override;

  // Gives up a connect under way, then stops as the base does and closes the socket.
  void Stop() override;
  const ServerEndpoint& Server() const { return m_server; }

 protected:
  void Log(const XYZLogRecord& record) override;

 private:
  std::unique_ptr<marvek::comms::ZtStreamSocket> m_socket;
  ServerEndpoint m_server;
  CString m_header;
  bool m_reported = false;
  std::uint32_t m_lastReport = 0;
};

// The program's one logger, from the marker file (an INI file, section "StreamData":
// "ServerAddress", "ServerPort", "Header"), streaming once a second. A logger running already is
// stopped first. A file that cannot be read starts nothing and says nothing; an empty address or
// header says so (text 134). User-interface thread only.
void StartPositionLogger(const CString& markerPath);
void StopPositionLogger();
// The logger running now; null when none does.
CInternetXYZPositionLogger* CurrentPositionLogger();
