#pragma once
// Shared by the alignment table and wizard tests: rows to append and where screenshots go.

#include <cstdlib>
#include <filesystem>
#include <initializer_list>

#include "app/road/AlignmentEntryList.h"
#include "platform/testing/TestSupport.h"

namespace marvek::road::testing {

// A kind and its values in cell order.
inline RowValues Element(int kind, std::initializer_list<double> values) {
  RowValues row;
  row.kind = kind;
  int i = 0;
  for (double v : values) row.values[i++] = v;
  return row;
}

inline std::filesystem::path Shot(const char* name) {
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  return (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / name;
}

}  // namespace marvek::road::testing
