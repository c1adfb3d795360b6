// DXF files from untrusted bytes, ASCII or binary, read into a drawing whose extents are then
// computed (the reader never throws and the drawing never recurses).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/DxfReader.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::string ScratchFile() {
  static std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/dxffuzzXXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    const char* made = ::mkdtemp(buffer.data());
    return std::string(made ? made : ".") + "/in.dxf";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = ScratchFile();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  for (bool swap : {false, true}) {
    CDxfFile file;
    CDxfReader reader(swap);
    if (reader.Read(file, CString(path)) == 0) marvek::fuzz::Reached();
    Extents2D box;
    file.GetVisibleExtents(box);
  }
  return 0;
}
