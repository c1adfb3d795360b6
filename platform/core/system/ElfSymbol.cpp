#include "platform/core/system/ElfSymbol.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/core/files/File.h"

namespace marvek {
namespace {

// Section tables and symbol tables larger than this are taken for damage.
constexpr std::uint64_t kMaxTableBytes = 64u << 20;

constexpr std::uint32_t kSectionNoBits = 8;
constexpr std::uint32_t kSectionDynamicSymbols = 11;
constexpr std::uint32_t kSectionStrings = 3;
constexpr std::uint16_t kFirstReservedIndex = 0xFF00;

struct Section {
  std::uint32_t type = 0;
  std::uint64_t address = 0;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint32_t link = 0;
  std::uint64_t entrySize = 0;
};

// A file's bytes, read in bounded pieces, decoded in the file's class and byte order.
class ElfFile {
 public:
  explicit ElfFile(File& file, std::uint64_t size) : m_file(file), m_size(size) {}

  bool ReadIdentity() {
    unsigned char ident[16];
    if (!Read(0, sizeof ident, ident)) return false;
    if (std::memcmp(ident, "\x7f" "ELF", 4) != 0) return false;
    if (ident[4] != 1 && ident[4] != 2) return false;
    if (ident[5] != 1 && ident[5] != 2) return false;
    m_wide = ident[4] == 2;
    m_bigEndian = ident[5] == 2;
    return true;
  }

  // The section table; empty when it is missing or does not lie inside the file.
  std::vector<Section> Sections() {
    std::vector<Section> sections;
    unsigned char header[64];
    const std::uint64_t headerSize = m_wide ? 64 : 52;
    if (!Read(0, headerSize, header)) return sections;
    const std::uint64_t tableOffset = m_wide ? Word(header + 40, 8) : Word(header + 32, 4);
    const std::uint64_t entrySize = Word(header + (m_wide ? 58 : 46), 2);
    const std::uint64_t count = Word(header + (m_wide ? 60 : 48), 2);
    if (entrySize < (m_wide ? 64u : 40u) || count == 0 || count * entrySize > kMaxTableBytes) return sections;
    std::vector<unsigned char> table;
    if (!ReadBlock(tableOffset, count * entrySize, table)) return sections;
    sections.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
      const unsigned char* e = table.data() + i * entrySize;
      Section s;
      s.type = static_cast<std::uint32_t>(Word(e + 4, 4));
      if (m_wide) {
        s.address = Word(e + 16, 8);
        s.offset = Word(e + 24, 8);
        s.size = Word(e + 32, 8);
        s.link = static_cast<std::uint32_t>(Word(e + 40, 4));
        s.entrySize = Word(e + 56, 8);
      } else {
        s.address = Word(e + 12, 4);
        s.offset = Word(e + 16, 4);
        s.size = Word(e + 20, 4);
        s.link = static_cast<std::uint32_t>(Word(e + 24, 4));
        s.entrySize = Word(e + 36, 4);
      }
      sections.push_back(s);
    }
    return sections;
  }

  // The bytes of the symbol `name` (its text with the zero that ends it in the string table) from
  // the dynamic symbol table `symbols`, at most `maxBytes` of them.
  std::optional<std::vector<unsigned char>> FindEntry(const std::vector<Section>& sections, const Section& symbols,
                                                      std::string_view name, std::uint64_t maxBytes) {
    const std::uint64_t symbolSize = m_wide ? 24 : 16;
    if (symbols.link >= sections.size() || symbols.entrySize < symbolSize || symbols.size > kMaxTableBytes)
      return std::nullopt;
    const Section& strings = sections[symbols.link];
    if (strings.type != kSectionStrings || strings.size > kMaxTableBytes) return std::nullopt;
    std::vector<unsigned char> table, names;
    if (!ReadBlock(symbols.offset, symbols.size, table) || !ReadBlock(strings.offset, strings.size, names))
      return std::nullopt;
    const std::string_view nameText(reinterpret_cast<const char*>(names.data()), names.size());
    // The step is the table's own entry size, which may be anything: one that would pass the end
    // (or wrap round) ends the walk.
    const std::uint64_t count = table.size();
    for (std::uint64_t entry = 0; count >= symbolSize && entry <= count - symbolSize;
         entry = symbols.entrySize > count - entry ? count : entry + symbols.entrySize) {
      const unsigned char* e = table.data() + entry;
      const std::uint64_t at = Word(e, 4);
      if (at >= nameText.size() || nameText.substr(at, name.size()) != name) continue;
      const std::uint64_t value = m_wide ? Word(e + 8, 8) : Word(e + 4, 4);
      const std::uint64_t size = m_wide ? Word(e + 16, 8) : Word(e + 8, 4);
      const auto index = static_cast<std::uint16_t>(Word(e + (m_wide ? 6 : 14), 2));
      if (index == 0 || index >= kFirstReservedIndex || index >= sections.size()) return std::nullopt;
      return ReadEntry(sections[index], value, size, maxBytes);
    }
    return std::nullopt;
  }

 private:
  std::optional<std::vector<unsigned char>> ReadEntry(const Section& holder, std::uint64_t value, std::uint64_t size,
                                                      std::uint64_t maxBytes) {
    if (holder.type == kSectionNoBits || value < holder.address) return std::nullopt;
    const std::uint64_t inside = value - holder.address;
    if (inside >= holder.size) return std::nullopt;
    std::uint64_t length = size == 0 ? maxBytes : std::min(size, maxBytes);
    length = std::min(length, holder.size - inside);
    if (holder.offset > m_size || inside > m_size - holder.offset) return std::nullopt;
    length = std::min(length, m_size - holder.offset - inside);
    std::vector<unsigned char> bytes;
    if (!ReadBlock(holder.offset + inside, length, bytes)) return std::nullopt;
    return bytes;
  }

  std::uint64_t Word(const unsigned char* p, int bytes) const {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
      const int shift = m_bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
      value |= static_cast<std::uint64_t>(p[i]) << shift;
    }
    return value;
  }

  bool Read(std::uint64_t offset, std::uint64_t count, void* out) {
    if (offset > m_size || count > m_size - offset) return false;
    if (count == 0) return true;
    if (m_file.Seek(static_cast<std::int64_t>(offset)) != static_cast<std::int64_t>(offset)) return Failed();
    return m_file.ReadExactly(out, count) || Failed();
  }
  bool ReadBlock(std::uint64_t offset, std::uint64_t count, std::vector<unsigned char>& out) {
    if (offset > m_size || count > m_size - offset) return false;
    out.resize(count);
    return Read(offset, count, out.data());
  }
  bool Failed() {
    if (m_file.LastError() != 0) error = m_file.LastError();
    return false;
  }

  File& m_file;
  std::uint64_t m_size;
  bool m_wide = false;
  bool m_bigEndian = false;

 public:
  int error = 0;
};

}  // namespace

ElfSymbolData ReadElfSymbol(const std::filesystem::path& path, std::string_view name, std::uint64_t maxBytes) {
  ElfSymbolData result;
  const std::string withZero = std::string(name) + '\0';
  File file;
  if (!file.Open(path, File::kRead)) {
    result.error = file.LastError();
    return result;
  }
  const std::int64_t size = file.Size();
  if (size < 0) {
    result.error = file.LastError();
    return result;
  }
  ElfFile elf(file, static_cast<std::uint64_t>(size));
  result.isElf = elf.ReadIdentity();
  if (result.isElf) {
    const std::vector<Section> sections = elf.Sections();
    for (const Section& s : sections) {
      if (s.type != kSectionDynamicSymbols) continue;
      result.bytes = elf.FindEntry(sections, s, withZero, maxBytes);
      if (result.bytes) break;
    }
  }
  result.error = elf.error;
  return result;
}

}  // namespace marvek
