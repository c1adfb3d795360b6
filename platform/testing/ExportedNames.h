#pragma once
// The names a shared library lets out, as `nm -D --defined-only` lists them (version suffixes
// dropped), for the tests that check a library's interface.

#include <set>
#include <sstream>
#include <string>

#include "platform/testing/TestSupport.h"

namespace marvek::testing {

// False when nm is missing or cannot read the library; `why` then says what failed.
inline bool ReadExportedNames(const std::string& library, std::set<std::string>& names, std::string& why) {
  const std::string nm = FindProgram("nm");
  if (nm.empty()) {
    why = "nm is absent";
    return false;
  }
  int status = -1;
  const std::string out = RunCommand(nm + " -D --defined-only '" + library + "'", status);
  if (status != 0) {
    why = out;
    return false;
  }
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (fields >> address >> type >> name) names.insert(name.substr(0, name.find('@')));
  }
  return true;
}

}  // namespace marvek::testing
