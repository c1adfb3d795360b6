#pragma once
// Serves a simulated instrument on a link (platform/core/serial/SimulatedLink.h): the far side of
// a pseudo-terminal (the library opens its path, mapped to a COM port) or a loopback TCP port
// (127.0.0.1, port chosen by the system), one client at a time, the instrument moved to the
// clock's time every few milliseconds of real time.

#include "libs/stationlink/sim/Simulator.h"
#include "platform/core/serial/SimulatedLink.h"

namespace stationlink {

class CTsSimServer : public marvek::SimulatorLink<CTsSimulator> {
 public:
  explicit CTsSimServer(CTsSimulator& simulator) : SimulatorLink(simulator, "stationlink-sim") {}
};

}  // namespace stationlink
