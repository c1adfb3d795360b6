// Regression text files from untrusted bytes, read through a system that keeps its datum terms in
// files, then evaluated in both directions.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "csys/geodetic/lib/GeodeticContext.h"
#include "csys/geodetic/lib/GeodeticLib.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Made once per process and kept, so each input overwrites the same terms.mre instead of leaving a
// new directory behind.
std::string ScratchDir() {
  static std::string dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/mrefuzzXXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    const char* made = ::mkdtemp(buffer.data());
    return std::string(made ? made : ".");
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dir = ScratchDir();
  const std::string path = dir + "/terms.mre";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  GeodeticLibInit();
  const char* dirs[] = {dir.c_str()};
  // Must come before GeodeticLibSetDatum, which is given only a bare file name and no directory.
  GeodeticLibSetGridSearchPath(dirs, 1);
  int16_t system = GeodeticLibCreateSystem(1, 6378388.0, 6356911.946);
  const uint8_t name[] = "TERMS.MRE";
  // Zero means the datum was accepted. The length passed includes the terminating NUL, 10 bytes
  // for this name.
  if (GeodeticLibSetDatum(system, 2, name, sizeof name) == 0) {
    marvek::fuzz::Reached();
    const SystemSlot& s = geodetic::Context().systems[system];
    for (double lat : {0.9, -0.3, 1.5}) {
      GeodeticPosition p{lat, -0.1, 100, 0, 1, 0}, q{}, r{};
      // The output of inverse is the input of forward, so the second call runs on shifted
      // coordinates. The results are not compared; only the evaluation itself is exercised.
      s.datumOps.inverse(s.datumSlot, &p, &q);
      s.datumOps.forward(s.datumSlot, &q, &r);
    }
    // write_block takes no length, so the buffer must be sized beforehand by block_size with the
    // same last argument.
    std::vector<uint8_t> out(static_cast<size_t>(s.datumOps.block_size(s.datumSlot, 0)));
    s.datumOps.write_block(s.datumSlot, out.data(), 0);
  }
  GeodeticLibCleanup();
  return 0;
}
