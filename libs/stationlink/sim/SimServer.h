#pragma once
// Serves a simulated instrument on a link: the far side of a pseudo-terminal (the library opens
// its path, mapped to a COM port) or a loopback TCP port (127.0.0.1, port chosen by the system).
// A thread of its own passes bytes both ways and moves the instrument to the clock's time every
// few milliseconds of real time. A TCP server takes one client at a time and waits for the next
// when it leaves.

#include <atomic>
#include <memory>
#include <string>

#include "platform/core/Thread.h"

namespace stationlink {

class CTsSimulator;

class CTsSimServer {
 public:
  explicit CTsSimServer(CTsSimulator& simulator);
  ~CTsSimServer();
  CTsSimServer(const CTsSimServer&) = delete;
  CTsSimServer& operator=(const CTsSimServer&) = delete;

  // Opens a pseudo-terminal in raw mode and serves on it; false when none can be opened.
  bool StartPty();
  // Listens on 127.0.0.1 at a port of the system's choice and serves its clients.
  bool StartTcp();
  // Ends the thread and closes the link.
  void Stop();

  // The pseudo-terminal's path (for the port map), or the TCP port.
  const std::string& PtyPath() const { return m_ptyPath; }
  int TcpPort() const { return m_port; }

 private:
  void Serve();
  bool WriteAll(int fd, const std::string& bytes);

  CTsSimulator& m_simulator;
  int m_master = -1;  // pseudo-terminal master
  int m_slave = -1;   // kept open so that the master reads no hang-up while the library reopens
  int m_listen = -1;
  int m_client = -1;
  int m_wake = -1;    // eventfd that ends the thread's wait
  int m_port = 0;
  std::string m_ptyPath;
  std::atomic<bool> m_stop{false};
  marvek::Thread m_thread;
};

}  // namespace stationlink
