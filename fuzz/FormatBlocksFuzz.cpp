// Feeds arbitrary bytes to the reader of blocks by clipboard format, as another of the user's
// processes hands them over (the shared clipboard's file after its header, a drag's data file).
// What it reads must fit in the bytes, and written again reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/ui/FormatBlocks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  marvek::ui::detail::FormatBlocks blocks;
  if (!marvek::ui::detail::ReadFormatBlocks(bytes, 0, blocks)) {
    if (!blocks.empty()) std::abort();
    return 0;
  }
  marvek::fuzz::Reached();
  std::size_t carried = 0;
  for (const auto& [format, block] : blocks) carried += block.size();
  if (carried > size) std::abort();
  std::vector<uint8_t> again;
  marvek::ui::detail::AppendFormatBlocks(blocks, again);
  marvek::ui::detail::FormatBlocks back;
  if (!marvek::ui::detail::ReadFormatBlocks(again, 0, back) || back != blocks) std::abort();
  return 0;
}
