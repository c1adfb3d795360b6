#pragma once
// Reads the version entry of a program or shared library from its file, without loading it: the
// text of the dynamic symbol "MarvekFileVersion" that the build gives every module of ours, up to
// its first zero (read by platform/core/system/ElfSymbol.h, which checks every read).

#include <filesystem>
#include <optional>
#include <string>

namespace marvek::healthlog {

struct ElfVersionEntry {
  int error = 0;       // errno of a file that cannot be opened or read; 0 otherwise
  bool isElf = false;  // whether the file starts as an ELF file of a known class and byte order
  std::optional<std::string> text;  // the entry's text up to its first zero, when there is one
};

ElfVersionEntry ReadElfVersionEntry(const std::filesystem::path& path);

}  // namespace marvek::healthlog
