/*
 * Forwards a link's incoming bytes, clock steps and output requests to the simulator through a
 * nested device adapter, and stops the link when the server is destroyed.
 */
#include "libs/stationlink/sim/SimServer.h"

#include "libs/stationlink/sim/Simulator.h"

namespace stationlink {

CTsSimServer::CTsSimServer(CTsSimulator& simulator) : m_device(simulator), m_link(m_device, "stationlink-sim") {}

CTsSimServer::~CTsSimServer() { m_link.Stop(); }

void CTsSimServer::Device::Receive(const char* bytes, std::size_t length) { m_simulator.Receive(bytes, length); }
void CTsSimServer::Device::Advance() { m_simulator.Advance(); }
std::string CTsSimServer::Device::TakeOutput() { return m_simulator.TakeOutput(); }

}  // namespace stationlink
