#pragma once
// Serves a simulated instrument on a link: the far side of a pseudo-terminal (the instrument's
// library opens its path, mapped to a COM port) or a loopback TCP port (127.0.0.1, port chosen by
// the system). A thread of its own passes bytes both ways and lets the instrument move to the
// clock's time every few milliseconds of real time. A TCP server takes one client at a time and
// waits for the next when it leaves; what the instrument sends meanwhile is lost, as on a cable
// unplugged.

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>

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

// A simulator on a link: `Simulator` has Receive(bytes, length), Advance() and TakeOutput() (a
// container of bytes); the link's thread drives it through these.
template <typename Simulator>
class SimulatorLink {
 public:
  SimulatorLink(Simulator& simulator, std::string threadName)
      : m_device(simulator), m_link(m_device, std::move(threadName)) {}
  ~SimulatorLink() { m_link.Stop(); }
  SimulatorLink(const SimulatorLink&) = delete;
  SimulatorLink& operator=(const SimulatorLink&) = delete;

  bool StartPty() { return m_link.StartPty(); }
  bool StartTcp() { return m_link.StartTcp(); }
  void Stop() { m_link.Stop(); }
  const std::string& PtyPath() const { return m_link.PtyPath(); }
  int TcpPort() const { return m_link.TcpPort(); }
  SimulatedLinkServer& Link() { return m_link; }

 private:
  class Device : public SimulatedDevice {
   public:
    explicit Device(Simulator& simulator) : m_simulator(simulator) {}
    void Receive(const char* bytes, std::size_t length) override {
      m_simulator.Receive(reinterpret_cast<const unsigned char*>(bytes), length);
    }
    void Advance() override { m_simulator.Advance(); }
    std::string TakeOutput() override {
      const auto out = m_simulator.TakeOutput();
      return std::string(out.begin(), out.end());
    }

   private:
    Simulator& m_simulator;
  };

  Device m_device;
  SimulatedLinkServer m_link;
};

// The simulator programs' command line, "<program> [--tcp] <file>": the file's text and the link
// chosen. On a wrong command line or an unreadable file it writes why to standard error and
// gives the program's exit code in `exitCode` (2 usage, 1 file) and false.
bool ReadSimulatorCommandLine(int argc, char** argv, const char* program, const char* fileWord, bool* tcp,
                              std::string* path, std::string* text, int* exitCode);

// The simulator programs' serving: starts the link, prints "pty <path>" or "tcp <port>" on one
// line, serves until standard input closes or the program is interrupted, and stops; the
// program's exit code. Each line of standard input (without its end) goes to `onLine` when given.
int ServeSimulatedLinkUntilStopped(SimulatedLinkServer& server, bool tcp, const char* program,
                                   const std::function<void(const std::string&)>& onLine = {});

}  // namespace marvek
