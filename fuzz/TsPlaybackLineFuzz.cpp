// Feeds arbitrary bytes as one line of a position log to the playback's line reader. A line it
// takes gives finite coordinates (a height finite or null) that read back the same from their
// own text; a line it refuses leaves the values as they were.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "app/totalstation/TsPlayback.h"
#include "common/values/NullValue.h"
#include "fuzz/FuzzSupport.h"

using marvek::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  double x = 7, y = 8, z = 9;
  if (!ParsePlaybackLine(line, x, y, z)) {
    Require(x == 7 && y == 8 && z == 9);
    return 0;
  }
  marvek::fuzz::Reached();
  Require(std::isfinite(x) && std::isfinite(y));
  Require(IsNullValue(z) || std::isfinite(z));
  char text[96];
  if (IsNullValue(z))
    std::snprintf(text, sizeof text, "%.17g,%.17g", x, y);
  else
    std::snprintf(text, sizeof text, "%.17g,%.17g,%.17g", x, y, z);
  double x2 = 0, y2 = 0, z2 = 0;
  Require(ParsePlaybackLine(text, x2, y2, z2));
  Require(x2 == x && y2 == y && (IsNullValue(z) ? IsNullValue(z2) : z2 == z));
  return 0;
}
