#pragma once
// Serves a simulated receiver on a link (platform/core/serial/SimulatedLink.h): the far side of a
// pseudo-terminal (the library opens its path, mapped to a COM port) or a loopback TCP port
// (127.0.0.1, port chosen by the system), one client at a time, the receiver moved to the
// clock's time every few milliseconds of real time.

#include <cstddef>
#include <string>

#include "platform/core/serial/SimulatedLink.h"

namespace roverlink {

class CRtkSimulator;

class CRtkSimServer {
 public:
  explicit CRtkSimServer(CRtkSimulator& simulator);
  ~CRtkSimServer();
  CRtkSimServer(const CRtkSimServer&) = delete;
  CRtkSimServer& operator=(const CRtkSimServer&) = delete;

  bool StartPty() { return m_link.StartPty(); }
  bool StartTcp() { return m_link.StartTcp(); }
  void Stop() { m_link.Stop(); }
  const std::string& PtyPath() const { return m_link.PtyPath(); }
  int TcpPort() const { return m_link.TcpPort(); }
  marvek::SimulatedLinkServer& Link() { return m_link; }

 private:
  class Device : public marvek::SimulatedDevice {
   public:
    explicit Device(CRtkSimulator& simulator) : m_simulator(simulator) {}
    void Receive(const char* bytes, std::size_t length) override;
    void Advance() override;
    std::string TakeOutput() override;

   private:
    CRtkSimulator& m_simulator;
  };

  Device m_device;
  marvek::SimulatedLinkServer m_link;
};

}  // namespace roverlink
