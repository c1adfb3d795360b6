/*
 * Hands the link's received bytes, clock steps and output requests to the simulator, converting
 * between the link's char data and the simulator's byte vectors; destroying the server stops the
 * link.
 */
#include "libs/roverlink/sim/SimServer.h"

#include "libs/roverlink/sim/Simulator.h"

namespace roverlink {

CRtkSimServer::CRtkSimServer(CRtkSimulator& simulator) : m_device(simulator), m_link(m_device, "roverlink-sim") {}

CRtkSimServer::~CRtkSimServer() { m_link.Stop(); }

void CRtkSimServer::Device::Receive(const char* bytes, std::size_t length) {
  m_simulator.Receive(reinterpret_cast<const uint8_t*>(bytes), length);
}

void CRtkSimServer::Device::Advance() { m_simulator.Advance(); }

std::string CRtkSimServer::Device::TakeOutput() {
  const Bytes out = m_simulator.TakeOutput();
  return std::string(out.begin(), out.end());
}

}  // namespace roverlink
