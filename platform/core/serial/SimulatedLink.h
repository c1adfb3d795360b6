#pragma once
// Serves a simulated instrument on a link: the far side of a pseudo-terminal (the instrument's
// library opens its path, mapped to a COM port) or a loopback TCP port (127.0.0.1, port chosen by
// the system). A thread of its own passes bytes both ways and lets the instrument move to the
// clock's time every few milliseconds of real time. A TCP server takes one client at a time and
// waits for the next when it leaves; what the instrument sends meanwhile is lost, as on a cable
// unplugged.

#include <atomic>
#include <cstddef>
#include <string>

#include "platform/core/Thread.h"

namespace marvek {

// The instrument behind the link; the server's thread calls it, other threads may too.
class SimulatedDevice {
 public:
  virtual ~SimulatedDevice() = default;
  // Bytes that came over the link.
  virtual void Receive(const char* bytes, std::size_t length) = 0;
  // Moves the instrument to the time of the current clock.
  virtual void Advance() = 0;
  // What the instrument sent since the last call.
  virtual std::string TakeOutput() = 0;
};

class SimulatedLinkServer {
 public:
  // `threadName` names the serving thread (for traces and debuggers).
  SimulatedLinkServer(SimulatedDevice& device, std::string threadName);
  ~SimulatedLinkServer();
  SimulatedLinkServer(const SimulatedLinkServer&) = delete;
  SimulatedLinkServer& operator=(const SimulatedLinkServer&) = delete;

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

  SimulatedDevice& m_device;
  std::string m_threadName;
  int m_master = -1;  // pseudo-terminal master
  int m_slave = -1;   // kept open so that the master reads no hang-up while the library reopens
  int m_listen = -1;
  int m_client = -1;
  int m_wake = -1;    // eventfd that ends the thread's wait
  int m_port = 0;
  std::string m_ptyPath;
  std::atomic<bool> m_stop{false};
  Thread m_thread;
};

// The simulator programs' command line, "<program> [--tcp] <file>": the file's text and the link
// chosen. On a wrong command line or an unreadable file it writes why to standard error and
// gives the program's exit code in `exitCode` (2 usage, 1 file) and false.
bool ReadSimulatorCommandLine(int argc, char** argv, const char* program, const char* fileWord, bool* tcp,
                              std::string* path, std::string* text, int* exitCode);

// The simulator programs' serving: starts the link, prints "pty <path>" or "tcp <port>" on one
// line, serves until standard input closes or the program is interrupted, and stops; the
// program's exit code.
int ServeSimulatedLinkUntilStopped(SimulatedLinkServer& server, bool tcp, const char* program);

}  // namespace marvek
