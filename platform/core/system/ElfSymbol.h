#pragma once
// Reads the data of an exported symbol of a program or shared library from its file, without
// loading it (nothing of the file runs): the symbol is found through the dynamic symbol table and
// its bytes read from the section that holds it. Every read is checked against the file's size,
// so a damaged or cut file gives no data and nothing is read outside it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace marvek {

struct ElfSymbolData {
  int error = 0;       // errno of a file that cannot be opened or read; 0 otherwise
  bool isElf = false;  // whether the file starts as an ELF file of a known class and byte order
  // The symbol's bytes: its size as the symbol table gives it (`maxBytes` for a symbol of size
  // 0), cut at `maxBytes` and at the end of its section; nothing when there is no such symbol.
  std::optional<std::vector<unsigned char>> bytes;
};

ElfSymbolData ReadElfSymbol(const std::filesystem::path& path, std::string_view name, std::uint64_t maxBytes);

}  // namespace marvek
