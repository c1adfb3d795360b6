#include "tools/healthlog/ElfVersion.h"

#include <string_view>

#include "platform/core/system/ElfSymbol.h"

namespace marvek::healthlog {

ElfVersionEntry ReadElfVersionEntry(const std::filesystem::path& path) {
  // The entry is a short text; a longer symbol is read no further than this.
  constexpr std::uint64_t kMaxEntryBytes = 256;
  const ElfSymbolData data = ReadElfSymbol(path, "MarvekFileVersion", kMaxEntryBytes);
  ElfVersionEntry result;
  result.error = data.error;
  result.isElf = data.isElf;
  if (data.bytes) {
    const std::string_view text(reinterpret_cast<const char*>(data.bytes->data()), data.bytes->size());
    result.text = std::string(text.substr(0, text.find('\0')));
  }
  return result;
}

}  // namespace marvek::healthlog
