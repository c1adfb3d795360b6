// stationlink-sim: serves a simulated total station on a pseudo-terminal or loopback TCP.
//
//   stationlink-sim [--tcp] <scene file>
//
// Prints "pty <path>" or "tcp <port>" on one line, then serves until standard input closes or
// the program is interrupted. A line of standard input is a cue's word: an instrument switched off
// until it is switched on, "cue <word>" on standard output once it is; or "tilt <trunnion>
// <sighting>" (radians), the instrument knocked out of level or levelled again, echoed on standard
// output once it took it. At the end the instrument's transcript (every line it heard, every
// fault) goes to standard error. The scene file's format is in libs/stationlink/sim/README.md.

#include <cstdio>
#include <sstream>
#include <string>

#include "libs/stationlink/sim/Scene.h"
#include "libs/stationlink/sim/SimServer.h"
#include "libs/stationlink/sim/Simulator.h"

int main(int argc, char** argv) {
  bool tcp = false;
  std::string path, text;
  int code = 0;
  if (!marvek::ReadSimulatorCommandLine(argc, argv, "stationlink-sim", "scene", &tcp, &path, &text, &code)) return code;
  stationlink::TsScene scene;
  std::string error;
  if (!stationlink::ReadScene(text, &scene, &error)) {
    std::fprintf(stderr, "stationlink-sim: %s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  stationlink::CTsSimulator simulator(scene);
  stationlink::CTsSimServer server(simulator);
  const int served = marvek::ServeSimulatedLinkUntilStopped(server.Link(), tcp, "stationlink-sim", [&](const std::string& word) {
    if (word.empty()) return;
    if (word.rfind("tilt ", 0) == 0) {
      std::istringstream values(word.substr(5));
      double trunnion = 0, sighting = 0;
      if (values >> trunnion >> sighting) {
        simulator.SetTilt(trunnion, sighting);
        std::printf("%s\n", word.c_str());
        std::fflush(stdout);
      } else {
        std::fprintf(stderr, "stationlink-sim: \"%s\" is not \"tilt <trunnion> <sighting>\"\n", word.c_str());
      }
      return;
    }
    if (simulator.Cue(word)) {
      std::printf("cue %s\n", word.c_str());
      std::fflush(stdout);
    } else {
      std::fprintf(stderr, "stationlink-sim: no cue \"%s\" waits\n", word.c_str());
    }
  });
  for (const std::string& line : simulator.Transcript()) std::fprintf(stderr, "%s\n", line.c_str());
  return served;
}
