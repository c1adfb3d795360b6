// Feeds arbitrary bytes to the CSIB reader. A block is either refused with every system slot
// left free, or read into a system whose block, written back, reads again and writes the same
// bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "csys/geodetic/lib/CsibBlock.h"
#include "csys/geodetic/lib/GeodeticLib.h"
#include "fuzz/FuzzSupport.h"

namespace {

#define Check(condition)                                                  \
  do {                                                                    \
    if (!(condition)) {                                                   \
      std::fprintf(stderr, "check failed at line %d: %s\n", __LINE__, #condition); \
      std::abort();                                                       \
    }                                                                     \
  } while (0)

bool AllSystemsFree() {
  for (int16_t i = 0; i < 5; ++i) {
    if (GeodeticLibGetDatumType(i) != -1) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = GeodeticLibInit() == 0;
  Check(ready);
  const std::vector<uint8_t> block(data, data + size);  // exactly the size given
  const int16_t system = GeodeticLibReadCSIB(block.data(), block.size());
  if (system < 0) {
    Check(AllSystemsFree());
    return 0;
  }
  marvek::fuzz::Reached();
  const uint8_t external = static_cast<uint8_t>(GeodeticLibGetExternalGrids(system));
  std::vector<uint8_t> written(GeodeticLibCSIBSize(system, external));
  if (!written.empty() && GeodeticLibWriteCSIB(system, written.data(), external) == 0) {
    const int16_t again = GeodeticLibReadCSIB(written.data(), written.size());
    Check(again >= 0);
    std::vector<uint8_t> rewritten(GeodeticLibCSIBSize(again, external));
    Check(rewritten.size() == written.size());
    Check(GeodeticLibWriteCSIB(again, rewritten.data(), external) == 0);
    Check(rewritten == written);
    GeodeticLibCloseSystem(again);
  }
  GeodeticLibCloseSystem(system);
  Check(AllSystemsFree());
  return 0;
}
