#pragma once
// Runs the geodetic peer programs (PROJ's cct, GeographicLib's tools, the grid-twin script) as
// subprocesses for the agreement tests.

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/TestSupport.h"

namespace peer {

// Runs `command` with `input` on its standard input; the lines of its standard output.
inline std::vector<std::string> Run(const std::string& command, const std::string& input) {
  auto dir = marvek::testing::MakeTempSubdir("peer");
  auto in = marvek::testing::WriteFile(dir / "in.txt", input);
  std::string cmd = command + " < '" + in.string() + "' 2>&1";
  std::vector<std::string> lines;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, p)) {
      std::string line(buffer);
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      lines.push_back(line);
    }
    ::pclose(p);
  }
  return lines;
}

// The numbers of one output line.
inline std::vector<double> Numbers(const std::string& line) {
  std::istringstream s(line);
  std::vector<double> out;
  std::string word;
  while (s >> word) {
    char* end = nullptr;
    double v = std::strtod(word.c_str(), &end);
    if (end != word.c_str() && *end == 0) out.push_back(v);
  }
  return out;
}

// Runs the grid-twin script; false when it failed.
inline bool MakeTwins(const std::string& arguments) {
  std::string cmd = "/usr/bin/python3 '" +
                    (marvek::testing::SourceDir() / "scripts" / "geodetic_grid_twins.py").string() +
                    "' " + arguments + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

}  // namespace peer

#define REQUIRE_TOOL(name) \
  MARVEK_REQUIRE_PEER(!::marvek::testing::FindProgram(name).empty(), name << " is not installed")
