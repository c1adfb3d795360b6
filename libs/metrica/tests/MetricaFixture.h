#pragma once
// A fixture that leaves the library's process-wide state as it found it.

#include <gtest/gtest.h>

#include <string>

#include "libs/metrica/Metrica.h"

namespace metrica::testing {

inline void ResetLibrary() {
  UNITS_SetFormatCallbacks(nullptr, nullptr, nullptr, nullptr);
  UNITS_SetGeneralCallbacks(nullptr, nullptr, nullptr, nullptr);
  UNITS_SetParseCallback(nullptr, nullptr, nullptr, nullptr);
  UNITS_SetUserAngularDefaults(nullptr, nullptr, nullptr, 4, nullptr, nullptr);
  UNITS_SetUserHorizontalDefaults(nullptr, nullptr, nullptr, 4, nullptr, nullptr);
}

class MetricaTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetLibrary(); }
  void TearDown() override { ResetLibrary(); }
};

// Text of a call that writes into a buffer of `size` bytes.
template <typename Call>
std::string Written(Call call, int size = 128) {
  std::string buffer(size, '\x7f');
  call(buffer.data(), size);
  return std::string(buffer.c_str());
}

inline std::string Str(const char* text) { return text ? std::string(text) : std::string("<null>"); }

}  // namespace metrica::testing
