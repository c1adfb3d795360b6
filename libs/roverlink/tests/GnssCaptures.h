#pragma once
// Public receiver captures from the shared test data, read without their leading comment lines.

#include <string>

#include "platform/testing/TestSupport.h"

namespace roverlink_test {

inline std::string ReadCapture(const std::string& name) {
  std::string bytes = marvek::testing::ReadFile(marvek::testing::TestDataDir() / "gnss" / name);
  size_t pos = 0;
  while (pos < bytes.size() && bytes[pos] == '#') {
    const size_t eol = bytes.find('\n', pos);
    pos = eol == std::string::npos ? bytes.size() : eol + 1;
  }
  return bytes.substr(pos);
}

}  // namespace roverlink_test
