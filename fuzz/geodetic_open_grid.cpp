// Grid blocks and grid files from untrusted bytes: opening, interpolating and writing back.
//
// Input: one selector byte (bit 0: read the rest as a file found on the search path, else as an
// embedded grid block), then the bytes.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "csys/geodetic/lib/GeodeticLib.h"
#include "csys/geodetic/lib/GridFile.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The static initialiser runs once per process, so mkdtemp makes one directory that later inputs
// reuse. mkdtemp rewrites the X's in place, hence the writable, NUL-terminated buffer. If it
// fails, the current directory is used.
std::string ScratchDir() {
  static std::string dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/gridfuzzXXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    const char* made = ::mkdtemp(buffer.data());
    return std::string(made ? made : ".");
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool fromFile = data[0] & 1;
  GeodeticLibInit();
  int16_t system = GeodeticLibCreateSystem(fromFile ? 1 : 0, 6378137.0, 6356752.3142);
  if (system < 0) return 0;
  // Holds either a NUL-terminated file name or the raw grid bytes, depending on the selector bit;
  // open_grid receives both through the same pointer and length.
  std::vector<uint8_t> block;
  if (fromFile) {
    std::string dir = ScratchDir();
    std::string path = dir + "/fuzz.grd";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fwrite(data + 1, 1, size - 1, f);
      std::fclose(f);
    }
    const char* dirs[] = {dir.c_str()};
    GeodeticLibSetGridSearchPath(dirs, 1);
    // Upper case while the file on disk is fuzz.grd, so on a case-sensitive file system the open
    // succeeds only if the lookup allows for case.
    const char name[] = "FUZZ.GRD";
    block.assign(name, name + sizeof name);
  } else {
    block.assign(data + 1, data + size);
  }
  int16_t grid = open_grid(system, block.data(), block.size(), nullptr);
  if (grid >= 0) {
    marvek::fuzz::Reached();
    const GridSlot* g = GridSlotAt(grid);
    // Latitude and longitude in radians; the last point lies at the pole.
    const double points[][2] = {{0, 0}, {0.3, 0.2}, {-1.2, 2.5}, {1.5707963267948966, 3.14}};
    for (auto& p : points) {
      GeodeticPosition position{p[0], p[1], 0, 0, 0, 0};
      double v;
      interpolate_grid(grid, &position, &v);
    }
    // Nodes of the grid itself, in its own units.
    for (double f : {0.0, 0.37, 0.5, 1.0}) {
      // Fractions 0 and 1 land exactly on the grid's edges. With south 40 and north 50, 0.37 gives
      // 43.7.
      double lat = g->h.south + f * (g->h.north - g->h.south);
      double lon = g->h.west + f * (g->h.east - g->h.west);
      // Raw grids take header units unchanged; otherwise degrees become radians, so 45 becomes
      // about 0.785.
      bool raw = g->h.options & kGridRawCoordinates;
      GeodeticPosition position{raw ? lat : lat / 57.29577951308232, raw ? lon : lon / 57.29577951308232,
                                0, 0, 0, 0};
      double v;
      interpolate_grid(grid, &position, &v);
    }
    int64_t bytes = grid_block_size(grid, 0);
    // The size follows from untrusted input, so writing back is limited to blocks under 1 MiB.
    if (bytes > 0 && bytes < (1 << 20)) {
      std::vector<uint8_t> out(static_cast<size_t>(bytes));
      write_grid(grid, out.data(), 0);
    }
  }
  GeodeticLibCleanup();
  return 0;
}
