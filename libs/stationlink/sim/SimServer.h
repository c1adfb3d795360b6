#pragma once
// Serves a simulated instrument on a link (platform/core/serial/SimulatedLink.h): the far side of
// a pseudo-terminal (the library opens its path, mapped to a COM port) or a loopback TCP port
// (127.0.0.1, port chosen by the system), one client at a time, the instrument moved to the
// clock's time every few milliseconds of real time.

#include <cstddef>
#include <string>

#include "platform/core/serial/SimulatedLink.h"

namespace stationlink {

class CTsSimulator;

class CTsSimServer {
 public:
  explicit CTsSimServer(CTsSimulator& simulator);
  ~CTsSimServer();
  CTsSimServer(const CTsSimServer&) = delete;
  CTsSimServer& operator=(const CTsSimServer&) = delete;

  // Opens a pseudo-terminal in raw mode and serves on it; false when none can be opened.
  bool StartPty() { return m_link.StartPty(); }
  // Listens on 127.0.0.1 at a port of the system's choice and serves its clients.
  bool StartTcp() { return m_link.StartTcp(); }
  // Ends the thread and closes the link.
  void Stop() { m_link.Stop(); }

  // The pseudo-terminal's path (for the port map), or the TCP port.
  const std::string& PtyPath() const { return m_link.PtyPath(); }
  int TcpPort() const { return m_link.TcpPort(); }
  marvek::SimulatedLinkServer& Link() { return m_link; }

 private:
  class Device : public marvek::SimulatedDevice {
   public:
    explicit Device(CTsSimulator& simulator) : m_simulator(simulator) {}
    void Receive(const char* bytes, std::size_t length) override;
    void Advance() override;
    std::string TakeOutput() override;

   private:
    CTsSimulator& m_simulator;
  };

  Device m_device;
  marvek::SimulatedLinkServer m_link;
};

}  // namespace stationlink
