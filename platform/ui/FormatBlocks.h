#pragma once
// Blocks by clipboard format as bytes another of the user's processes reads back: standard
// formats by number, registered ones by name (their numbers differ between processes). The
// shared clipboard's file and drags between processes carry them so. Inside platform_ui only.

#include <cstdint>
#include <map>
#include <vector>

#include "platform/ui/WinDef.h"

namespace marvek::ui::detail {

using FormatBlocks = std::map<UINT, std::vector<std::uint8_t>>;

// Little-endian, unpadded: the block count, then per block its number (0 for a registered
// format, then the name's length in UTF-16 units and the name), its size and its bytes. A
// registered format whose name this process does not know is left out.
void AppendFormatBlocks(const FormatBlocks& blocks, std::vector<std::uint8_t>& out);
// Reads what AppendFormatBlocks wrote, from `at` to the very end of `bytes`, registering the
// names; false (nothing read) for anything else.
bool ReadFormatBlocks(const std::vector<std::uint8_t>& bytes, std::size_t at, FormatBlocks& blocks);

}  // namespace marvek::ui::detail
