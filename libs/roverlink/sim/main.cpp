// roverlink-sim: serves a simulated GNSS receiver on a pseudo-terminal or loopback TCP.
//
//   roverlink-sim [--tcp] <script file>
//
// Prints "pty <path>" or "tcp <port>" on one line, then serves until standard input closes or
// the program is interrupted. A line of standard input is a cue's word: the rover waiting on it
// goes on. The script's format is in libs/roverlink/sim/README.md.

#include <cstdio>
#include <string>

#include "libs/roverlink/sim/Script.h"
#include "libs/roverlink/sim/SimServer.h"
#include "libs/roverlink/sim/Simulator.h"

int main(int argc, char** argv) {
  bool tcp = false;
  std::string path, text;
  int code = 0;
  if (!marvek::ReadSimulatorCommandLine(argc, argv, "roverlink-sim", "script", &tcp, &path, &text, &code)) return code;
  roverlink::RtkSimScript script;
  std::string error;
  if (!roverlink::ReadRtkSimScript(text, &script, &error)) {
    std::fprintf(stderr, "roverlink-sim: %s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  roverlink::CRtkSimulator simulator(script);
  roverlink::CRtkSimServer server(simulator);
  return marvek::ServeSimulatedLinkUntilStopped(server.Link(), tcp, "roverlink-sim", [&](const std::string& word) {
    if (!word.empty() && !simulator.Cue(word)) std::fprintf(stderr, "roverlink-sim: no cue \"%s\" waits\n", word.c_str());
  });
}
