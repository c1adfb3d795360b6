/*
 * Reads a text table of code pairs into two arrays of 65,536 entries and converts text by plain
 * indexing into them. Loading always starts from the reset state, applies the lines in order, and
 * only then derives the lead bytes and marks the table as loaded. Both converters depend on that
 * order: bytes to UTF-16 needs the lead bytes to know where a character ends, while the other
 * direction uses only the reverse array. One table is shared by the whole program, and callers
 * reach it through a null pointer check on its loaded state.
 */
#include "common/files/CodePageTable.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/CString.h"
#include "platform/core/WideChar.h"
#include "platform/core/files/File.h"

namespace {

constexpr std::size_t kBlockSize = 65536;
constexpr std::size_t kMaxFieldLength = 9;
// Serves both as the replacement character and as the mark of an unmapped entry.
constexpr std::uint16_t kQuestionMark = 63;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One field: blanks, a two-character prefix, hexadecimal digits. False for a field that is too long
// or holds a number above 0xFFFF.
bool ParseField(std::string_view field, std::uint32_t& value) {
  if (field.size() > kMaxFieldLength) return false;
  std::size_t i = 0;
  while (i < field.size() && IsBlank(field[i])) ++i;
  // The two prefix characters are skipped without being compared. In " 0x8140" the blank moves i
  // to 1, the prefix to 3, and the digits give 0x8140. A bare "0x" gives 0.
  i += 2;
  if (i > field.size()) return false;
  value = 0;
  for (; i < field.size(); ++i) {
    const int digit = HexDigit(field[i]);
    // The first character that is no hexadecimal digit ends the number without failing the field,
    // so trailing blanks do no harm.
    if (digit < 0) break;
    value = value * 16 + static_cast<std::uint32_t>(digit);
    // Checked after every digit, so the value cannot overflow and is always a valid index into the
    // tables.
    if (value > 0xFFFF) return false;
  }
  return true;
}

void ApplyLine(CodePageTable& table, std::string_view line) {
  const std::size_t first = line.find(',');
  if (first == std::string_view::npos) return;
  const std::size_t second = line.find(',', first + 1);
  if (second == std::string_view::npos) return;
  std::uint32_t code = 0;
  std::uint32_t value = 0;
  if (!ParseField(line.substr(0, first), code) || !ParseField(line.substr(first + 1, second - first - 1), value))
    return;
  // When several codes map to one character, each keeps its forward entry, but the reverse entry
  // holds the code of the last line.
  table.forward[code] = static_cast<std::uint16_t>(value);
  table.reverse[value] = static_cast<std::uint16_t>(code);
}

}  // namespace

void ResetCodePageTable(CodePageTable& table) {
  table.loaded = false;
  table.codePage = 0;
  std::memset(table.leadBytes, 0, sizeof(table.leadBytes));
  for (std::uint32_t i = 0; i < 65536; ++i) {
    const std::uint16_t v = i < 256 ? static_cast<std::uint16_t>(i) : kQuestionMark;
    table.forward[i] = v;
    table.reverse[i] = v;
  }
}

bool LoadCodePageTable(CodePageTable& table, const std::filesystem::path& path, unsigned codePage) {
  ResetCodePageTable(table);
  marvek::File file;
  if (!file.Open(path, marvek::File::kRead)) return false;
  std::string pending;  // the start of a line that a block boundary cut
  std::unique_ptr<char[]> block(new char[kBlockSize]);
  for (;;) {
    std::size_t got = 0;
    if (!file.Read(block.get(), kBlockSize, got)) {
      // Drops the lines already applied, so a failed read never leaves half a table.
      ResetCodePageTable(table);
      return false;
    }
    if (got == 0) break;
    pending.append(block.get(), got);
    std::size_t start = 0;
    // The views point into `pending`, which must not change until the loop is done. A CR before
    // the line feed stays in the line, behind the second comma of a regular one.
    for (std::size_t lf; (lf = pending.find('\n', start)) != std::string::npos; start = lf + 1)
      ApplyLine(table, std::string_view(pending).substr(start, lf - start));
    // Keeps only the unfinished last line, which the next block completes.
    pending.erase(0, start);
  }
  if (!pending.empty()) ApplyLine(table, pending);
  file.Close();
  // Starts at 1 because codes 0 to 255 are single bytes. Code 0x8140 is entry 129 * 256 + 64, so
  // it marks byte 0x81. A two-byte code mapped to "?" looks unmapped and marks nothing.
  for (std::uint32_t lead = 1; lead < 256; ++lead) {
    for (std::uint32_t trail = 0; trail < 256; ++trail) {
      if (table.forward[lead * 256 + trail] != kQuestionMark) {
        table.leadBytes[lead] = 1;
        break;
      }
    }
  }
  table.loaded = true;
  table.codePage = codePage;
  return true;
}

std::size_t CodePageToWide(const char* bytes, std::size_t byteCount, const CodePageTable& table, char16_t* output,
                           std::size_t outputSize) {
  if (outputSize == 0) return 0;
  std::size_t written = 0;
  for (std::size_t i = 0; i < byteCount && written + 1 < outputSize; ++i) {
    std::uint32_t code = static_cast<unsigned char>(bytes[i]);
    if (table.leadBytes[code]) {
      if (i + 1 >= byteCount) {
        output[written++] = kQuestionMark;
        break;
      }
      code = code * 256 + static_cast<unsigned char>(bytes[++i]);
    }
    // A null passes through as a null; for any other code an entry of 0 counts as unmapped, so the
    // table cannot put a terminator inside the text.
    if (code == 0) {
      output[written++] = 0;
      continue;
    }
    const std::uint16_t ch = table.forward[code];
    output[written++] = ch == 0 ? kQuestionMark : ch;
  }
  output[written] = 0;
  return written;
}

std::size_t WideToCodePage(std::size_t outputSize, char* output, const CodePageTable& table, const char16_t* text,
                           std::size_t characterCount) {
  if (outputSize == 0) return 0;
  std::size_t written = 0;
  for (std::size_t i = 0; i < characterCount && written + 1 < outputSize; ++i) {
    const std::uint16_t code = table.reverse[text[i]];
    if (code > 255) {
      // Needs room for both bytes and the terminator: with an output size of 3 a pair fits at
      // position 0 but not at 1.
      if (written + 2 >= outputSize) break;
      output[written++] = static_cast<char>(code >> 8);
      output[written++] = static_cast<char>(code & 0xFF);
    } else {
      output[written++] = static_cast<char>(code);
    }
  }
  output[written] = 0;
  return written;
}

namespace marvek {

CodePageTable& ProgramCodePageTable() {
  // Allocated once and never deleted, so it stays usable while other static objects are destroyed
  // at exit.
  static CodePageTable* table = [] {
    auto* t = new CodePageTable;
    ResetCodePageTable(*t);
    return t;
  }();
  return *table;
}

const CodePageTable* LoadedProgramCodePageTable() {
  const CodePageTable& table = ProgramCodePageTable();
  return table.loaded ? &table : nullptr;
}

bool LoadProgramCodePageTable(const std::filesystem::path& folder, const char16_t* codePageText) {
  const CString text(codePageText);
  const std::filesystem::path path = folder / ("cp" + text.ToUtf8() + ".txt");
  // "1252" opens cp1252.txt and gives the number 1252. A failed load also discards the table that
  // was loaded before.
  return LoadCodePageTable(ProgramCodePageTable(), path, static_cast<unsigned>(_wtoi(text.GetString())));
}

}  // namespace marvek
