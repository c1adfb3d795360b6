#pragma once
// The program's own-default list (own-defaults.txt beside this file): the hook and service
// methods whose default body is the program's own answer, one a line as "Interface::Method:
// reason"; blank lines and lines beginning with '#' are comments.

#include <fstream>
#include <set>
#include <string>

namespace marvek::program::testing {

inline std::set<std::string> OwnDefaultMethods() {
  std::set<std::string> methods;
  std::ifstream in(MARVEK_OWN_DEFAULTS);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    methods.insert(line.substr(0, line.find(": ")));
  }
  return methods;
}

}  // namespace marvek::program::testing
