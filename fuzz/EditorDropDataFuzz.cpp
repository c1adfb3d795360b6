// Feeds arbitrary bytes to what a drop or a paste reads of another program's data before any
// record: the outlines of dragged items (as their own block, and as the shell's ID list and
// offsets, split after the first four bytes) and the version block. Outlines are read only from
// blocks long enough for the count they give, and only an 8-byte version block can be this
// database's.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "csys/database/KartlibDatabase.h"
#include "csys/editor/program/DragImages.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "fuzz/FuzzSupport.h"
#include "platform/ui/DragDrop.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  marvek::fuzz::Reached();
  const std::vector<uint8_t> bytes(data, data + size);
  CDragImages images;
  marvek::ui::DataObject own;
  own.Set(CDragImages::ImagesFormat(), bytes);
  images.ReadFromDataObject(own);
  Check(images.empty() || 4 + 32 * images.size() <= size);

  const std::size_t split = std::min<std::size_t>(4, size);
  const std::vector<uint8_t> offsets(bytes.begin() + static_cast<std::ptrdiff_t>(split), bytes.end());
  marvek::ui::DataObject shell;
  shell.Set(CDragImages::ShellIdListFormat(), std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(split)));
  shell.Set(CDragImages::ShellOffsetsFormat(), offsets);
  CDragImages fromShell;
  fromShell.ReadFromDataObject(shell);
  Check(fromShell.empty() || 8 * (fromShell.size() + 1) <= offsets.size());

  static CKARTDBDoc2* document = [] {
    auto* made = new CKARTDBDoc2;
    made->database = std::make_unique<tKartlibDatabase>();
    return made;
  }();
  Check(!document->AcceptsVersion(bytes) || size == 8);
  return 0;
}
