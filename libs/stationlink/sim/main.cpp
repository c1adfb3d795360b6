// stationlink-sim: serves a simulated total station on a pseudo-terminal or loopback TCP.
//
//   stationlink-sim [--tcp] <scene file>
//
// Prints "pty <path>" or "tcp <port>" on one line, then serves until standard input closes or
// the program is interrupted. The scene file's format is in libs/stationlink/sim/README.md.

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "libs/stationlink/sim/Scene.h"
#include "libs/stationlink/sim/SimServer.h"
#include "libs/stationlink/sim/Simulator.h"

namespace {
volatile sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  bool tcp = false;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--tcp")
      tcp = true;
    else if (path.empty() && arg[0] != '-')
      path = arg;
    else
      path.clear(), i = argc;
  }
  if (path.empty()) {
    std::fprintf(stderr, "usage: stationlink-sim [--tcp] <scene file>\n");
    return 2;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  stationlink::TsScene scene;
  std::string error;
  if (!in || !stationlink::ReadScene(text.str(), &scene, &error)) {
    std::fprintf(stderr, "stationlink-sim: %s: %s\n", path.c_str(), in ? error.c_str() : "cannot be read");
    return 1;
  }
  stationlink::CTsSimulator simulator(scene);
  stationlink::CTsSimServer server(simulator);
  if (tcp ? !server.StartTcp() : !server.StartPty()) {
    std::fprintf(stderr, "stationlink-sim: cannot open the %s\n", tcp ? "TCP port" : "pseudo-terminal");
    return 1;
  }
  if (tcp)
    std::printf("tcp %d\n", server.TcpPort());
  else
    std::printf("pty %s\n", server.PtyPath().c_str());
  std::fflush(stdout);
  signal(SIGINT, OnSignal);
  signal(SIGTERM, OnSignal);
  while (!g_stop) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, 200) > 0) {
      char byte;
      if (::read(STDIN_FILENO, &byte, 1) <= 0) break;
    }
  }
  server.Stop();
  return 0;
}
