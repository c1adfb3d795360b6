#pragma once
// The program's own conversion table between one multibyte code page and UTF-16.
//
// A translation may use a code page that the device does not provide, so the program carries a
// table read at start-up from "cp<NNN>.txt" beside the program. While it is loaded, the text
// files (CFileCE, WindowsFile) and the mail character sets convert through it instead of the
// system's conversion.
//
// File format: one mapping a line, "0x<code>,0x<unicode>,", both hexadecimal with a two-character
// prefix, each field at most 9 characters and followed by a comma; what follows the second comma
// is ignored; later lines override earlier ones. A code is a single byte or a lead byte times 256
// plus a trail byte; lead bytes are derived from the two-byte codes present.

#include <cstddef>
#include <cstdint>
#include <filesystem>

struct CodePageTable {
  std::uint8_t leadBytes[256];     // 1 marks a byte that starts a two-byte character
  std::uint16_t forward[65536];    // multibyte code -> character
  std::uint16_t reverse[65536];    // character -> multibyte code
  bool loaded;
  unsigned codePage;
};

// The initial state: not loaded, code page 0, no lead bytes, 0-255 map to themselves both ways and
// every other entry is "?".
void ResetCodePageTable(CodePageTable& table);

// Resets the table, then reads `path`. A file that cannot be opened or read leaves the table reset
// and not loaded (false). Lines outside the format (a missing comma, a field longer than 9
// characters, a code or value above 0xFFFF) are skipped; a last line without line feed is read.
bool LoadCodePageTable(CodePageTable& table, const std::filesystem::path& path, unsigned codePage);

// Bytes to UTF-16. A lead byte takes the next byte with it; a lead byte with no byte after it
// gives "?" and ends the conversion. Code 0 gives the null character, an unmapped code "?". Stops
// when the input is used up or `outputSize` - 1 characters are written; the output is always
// null-terminated (for `outputSize` > 0). Returns the characters written before the terminator.
std::size_t CodePageToWide(const char* bytes, std::size_t byteCount, const CodePageTable& table,
                           char16_t* output, std::size_t outputSize);

// UTF-16 to bytes: each character's reverse entry, two bytes (high first) when it is above 255. A
// two-byte character that does not fit ends the conversion. The output is always null-terminated
// (in its last position when full). Returns the bytes written before the terminator.
std::size_t WideToCodePage(std::size_t outputSize, char* output, const CodePageTable& table, const char16_t* text,
                           std::size_t characterCount);

namespace marvek {

// The program's table, filled once at start-up and read-only afterwards.
CodePageTable& ProgramCodePageTable();
const CodePageTable* LoadedProgramCodePageTable();  // null while not loaded

// The start-up step: loads "cp<codePageText>.txt" from `folder` with the decimal value of the
// text as its code page number. False when the file is missing.
bool LoadProgramCodePageTable(const std::filesystem::path& folder, const char16_t* codePageText);

}  // namespace marvek
