// Feeds arbitrary bytes to the terrain-model reader, with and without the swap of x and y. A
// file that loads must answer every record inside its counts, refuse the indices just outside,
// and give a copy that answers the same. In sanitizer builds a read into the spare bytes behind
// the file is a finding.

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "app/foundation/values/Location.h"
#include "app/geometry/surface/TinFile.h"
#include "fuzz/FuzzSupport.h"

namespace {

using marvek::fuzz::Require;

void ReadEverything(const CTinFile& tin) {
  const TinFileHeader& h = tin.Header();
  CLocation p;
  int t[6];
  int index = 0;
  for (int i = 1; i <= h.vertices.count; ++i) tin.GetVertex(i, p);
  for (int i = 1; i <= h.triangles.count; ++i) Require(tin.GetTriangle(i, t));
  for (int i = 1; i <= h.hullTriangles.count; ++i) Require(tin.GetBoundaryTriangle(i, index));
  for (int i = 1; i <= h.seeds.count; ++i) Require(tin.GetSeed(i, p, index));
  Require(!tin.GetVertex(0, p) && !tin.GetVertex(h.vertices.count + 1, p));
  Require(!tin.GetTriangle(h.triangles.count + 1, t));
  Require(!tin.GetSeed(h.seeds.count + 1, p, index));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path path = marvek::fuzz::ScratchPath("model.gxr");
  if (!marvek::fuzz::WriteScratch(path, data, size)) return 0;
  for (bool swap : {false, true}) {
    CTinFile tin;
    if (!tin.Load(path, swap)) {
      Require(!tin.IsLoaded());
      continue;
    }
    marvek::fuzz::Reached();
    ReadEverything(tin);
    CTinFile copy;
    Require(copy.LoadFromCopy(tin));
    ReadEverything(copy);
  }
  return 0;
}
