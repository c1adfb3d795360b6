#pragma once
// Serves a simulated receiver on a link (platform/core/serial/SimulatedLink.h): the far side of a
// pseudo-terminal (the library opens its path, mapped to a COM port) or a loopback TCP port
// (127.0.0.1, port chosen by the system), one client at a time, the receiver moved to the
// clock's time every few milliseconds of real time.

#include "libs/roverlink/sim/Simulator.h"
#include "platform/core/serial/SimulatedLink.h"

namespace roverlink {

class CRtkSimServer : public marvek::SimulatorLink<CRtkSimulator> {
 public:
  explicit CRtkSimServer(CRtkSimulator& simulator) : SimulatorLink(simulator, "roverlink-sim") {}
};

}  // namespace roverlink
