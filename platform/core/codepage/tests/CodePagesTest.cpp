/*
 * Checks the conversions in both directions, partly against tables that a Python script writes and
 * partly against fixed byte strings. For the tables, the script's output is parsed into mappings,
 * each code is turned into bytes and read, and each distinct character is then written back. The
 * fixed cases cover replacement counts, invalid input, encodings with shift states and the
 * Windows-style calls. The provided set is shared by the whole process, so the test that narrows
 * it has to restore it before others run.
 */
#include "platform/core/codepage/CodePages.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/core/CString.h"
#include "platform/testing/TestSupport.h"

namespace marvek {
namespace {

namespace fs = std::filesystem;

struct Mapping {
  unsigned code;
  char16_t character;
};

// Runs scripts/codepage_tables.py for a code page and reads its lines "0xCODE,0xCHAR,".
std::vector<Mapping> GenerateTable(unsigned codePage) {
  const fs::path out = testing::TempDir() / ("cp" + std::to_string(codePage) + ".txt");
  const std::string command = "/usr/bin/python3 '" + (testing::SourceDir() / "scripts" / "codepage_tables.py").string() +
                              "' " + std::to_string(codePage) + " '" + out.string() + "'";
  // A failed script yields an empty table, which the caller's size check turns into a test
  // failure.
  if (std::system(command.c_str()) != 0) return {};
  std::vector<Mapping> table;
  std::ifstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    Mapping m;
    unsigned character = 0;
    // %x stores a full unsigned int, so the character is parsed into a wider variable and narrowed
    // afterwards. Lines without both numbers are skipped.
    if (std::sscanf(line.c_str(), "0x%x,0x%x,", &m.code, &character) != 2) continue;
    m.character = static_cast<char16_t>(character);
    table.push_back(m);
  }
  return table;
}

// Codes from 256 up become two bytes, lead byte first: 0x91AA gives 91 AA.
std::string CodeBytes(unsigned code) {
  if (code < 256) return std::string(1, static_cast<char>(code));
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

std::string Hex(std::string_view bytes) {
  std::string out;
  char b[4];
  // The unsigned type matters: a negative char would be widened with its sign and print as
  // FFFFFF.. instead of two digits.
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02X", c);
    out += b;
  }
  return out;
}

class CodePageTable : public ::testing::TestWithParam<unsigned> {};

// Every code reads as the table's character, and every character writes as the code that comes
// last for it in the table (the one Python writes).
TEST_P(CodePageTable, AgreesWithPythonsCodec) {
  MARVEK_REQUIRE_PEER(testing::HavePythonModule(), "/usr/bin/python3 is not installed");
  const unsigned codePage = GetParam();
  const std::vector<Mapping> table = GenerateTable(codePage);
  // Without a minimum size, an empty or cut-off table would pass with little or nothing compared.
  ASSERT_GT(table.size(), 200u);
  std::map<char16_t, unsigned> preferred;
  int wrong = 0;
  for (const Mapping& m : table) {
    preferred[m.character] = m.code;
    std::size_t replaced = 0;
    const auto text = CodePageToUtf16(codePage, CodeBytes(m.code), &replaced);
    ASSERT_TRUE(text.has_value());
    // The count rises only on a mismatch and keeps rising after the messages stop. The second loop
    // continues it, so 3 wrong reads leave room for 17 messages about writes.
    if (*text != std::u16string(1, m.character) && ++wrong <= 10) {
      ADD_FAILURE() << "code " << Hex(CodeBytes(m.code)) << " reads as " << Hex(Utf16ToUtf8(*text)) << ", not U+"
                    << std::hex << unsigned(m.character);
    }
  }
  for (const auto& [character, code] : preferred) {
    const auto bytes = Utf16ToCodePage(codePage, std::u16string(1, character));
    ASSERT_TRUE(bytes.has_value());
    if (*bytes != CodeBytes(code) && ++wrong <= 20) {
      ADD_FAILURE() << "U+" << std::hex << unsigned(character) << " writes as " << Hex(*bytes) << ", not "
                    << Hex(CodeBytes(code));
    }
  }
  EXPECT_EQ(wrong, 0);
}

// 932 brings in two-byte codes; the other three use single bytes only.
INSTANTIATE_TEST_SUITE_P(PythonTables, CodePageTable, ::testing::Values(932u, 1250u, 1251u, 1252u));

TEST(CodePages, UnconvertibleCharactersBecomeQuestionMarks) {
  struct Case {
    unsigned codePage;
    std::u16string text;
    std::string bytes;
    std::size_t replaced;
  };
  // Literals are split where a hex digit follows an escape, since "\xDFe" would be taken as one
  // escape.
  const Case cases[] = {
      {1252, u"Straße €", "Stra\xDF" "e \x80", 0},
      {1252, u"Жук", "???", 3},
      {1250, u"Łódź", "\xA3\xF3" "d\x9F", 0},
      {1251, u"Жук", "\xC6\xF3\xEA", 0},
      {932, u"測量", "\x91\xAA\x97\xCA", 0},
      {932, u"a\U0001F600b", "a?b", 1},  // a surrogate pair is one character
      {936, u"测量", "\xB2\xE2\xC1\xBF", 0},
      {950, u"測量", "\xB4\xFA\xB6\x71", 0},
      {28592, u"Łódź", "\xA3\xF3" "d\xBC", 0},
      {28605, u"€", "\xA4", 0},
      {65001, u"é\U0001F600", "\xC3\xA9\xF0\x9F\x98\x80", 0},
      {20127, u"é", "?", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    // No case expects 99, so a call that left the count unset would be noticed, even where zero is
    // expected.
    std::size_t replaced = 99;
    const auto bytes = Utf16ToCodePage(c.codePage, c.text, &replaced);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(Hex(*bytes), Hex(c.bytes));
    EXPECT_EQ(replaced, c.replaced);
    if (c.replaced == 0) {
      EXPECT_EQ(CodePageToUtf16(c.codePage, c.bytes), c.text);
    }
  }
}

TEST(CodePages, InvalidBytesBecomeQuestionMarks) {
  std::size_t replaced = 0;
  // 0xFF occurs nowhere in valid UTF-8, so it alone is replaced and reading resumes at the b.
  EXPECT_EQ(CodePageToUtf16(65001, "a\xFF" "b", &replaced), u"a?b");
  EXPECT_EQ(replaced, 1u);
  // A lead byte without its trail byte at the end of the text.
  EXPECT_EQ(CodePageToUtf16(932, "a\x81", &replaced), u"a?");
  EXPECT_EQ(replaced, 1u);
  // Undefined single bytes of the Windows code pages read as themselves.
  EXPECT_EQ(CodePageToUtf16(1252, "\x81\x8D", &replaced), u"\u0081\u008D");
  // The count was 1 before this call, so zero shows that it is set afresh, not added to.
  EXPECT_EQ(replaced, 0u);
}

TEST(CodePages, StatefulEncodingsReturnToTheirInitialState) {
  // ISO-2022-JP switches to JIS X 0208 and back to ASCII before the text ends and before a
  // substitute character.
  const auto bytes = Utf16ToCodePage(kCodePageIso2022Jp, u"a測b");
  ASSERT_TRUE(bytes.has_value());
  // Between the escapes, 42 2C is the two-byte code of 測, although it looks like a B and a comma.
  EXPECT_EQ(*bytes, "a\x1B$B" "B,\x1B(B" "b");
  EXPECT_EQ(CodePageToUtf16(kCodePageIso2022Jp, *bytes), u"a測b");
  const auto substituted = Utf16ToCodePage(kCodePageIso2022Jp, u"測é");
  ASSERT_TRUE(substituted.has_value());
  // The return to ASCII must precede the question mark, or a reader would take it as the first
  // half of a two-byte code.
  EXPECT_EQ(*substituted, "\x1B$B" "B,\x1B(B?");
  const auto utf7 = Utf16ToCodePage(kCodePageUtf7, u"a€");
  ASSERT_TRUE(utf7.has_value());
  // UTF-7 permits several byte forms of one text, so the round trip is compared, not the bytes.
  EXPECT_EQ(CodePageToUtf16(kCodePageUtf7, *utf7), u"a€");
}

TEST(CodePages, ProvidedSetIsInjectable) {
  EXPECT_TRUE(IsCodePageProvided(28605));
  EXPECT_FALSE(IsCodePageProvided(12345));
  SetProvidedCodePages(std::vector<unsigned>{1252, 932});
  EXPECT_FALSE(IsCodePageProvided(28605));
  EXPECT_EQ(CodePageToUtf16(28605, "\xA4"), std::nullopt);
  EXPECT_FALSE(IsValidCodePage(28605));
  EXPECT_TRUE(IsValidCodePage(CP_ACP));
  EXPECT_TRUE(IsValidCodePage(932));
  // The EXPECT checks above don't end the test, so this restore is reached even if one fails.
  // Otherwise the later calls with 1251 and UTF-8 would find those code pages not provided.
  SetProvidedCodePages(std::nullopt);
  EXPECT_TRUE(IsCodePageProvided(28605));
}

TEST(CodePages, WindowsCalls) {
  char16_t wide[16] = {};
  // Length -1 takes the terminator along; size 0 asks for the size.
  EXPECT_EQ(MultiByteToWideChar(932, 0, "\x91\xAA" "A", -1, nullptr, 0), 3);
  // Four source bytes, 91 AA, the A and the null, make three units.
  EXPECT_EQ(MultiByteToWideChar(932, 0, "\x91\xAA" "A", -1, wide, 16), 3);
  EXPECT_EQ(std::u16string(wide), u"測A");
  // An explicit length converts just that byte, so no terminator is counted.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\x80", 1, wide, 16), 1);
  EXPECT_EQ(wide[0], u'€');
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xFF", 1, wide, 16), 0);
  EXPECT_EQ(MultiByteToWideChar(932, 0, "abc", 3, wide, 2), 0);  // too small
  EXPECT_EQ(MultiByteToWideChar(12345, 0, "abc", 3, wide, 16), 0);
  char bytes[16] = {};
  BOOL usedDefault = FALSE;
  // 1251 has Ж as C6 but lacks é, which becomes the given "*" and raises the flag.
  EXPECT_EQ(WideCharToMultiByte(1251, 0, u"Жé", 2, bytes, 16, "*", &usedDefault), 2);
  EXPECT_EQ(std::string(bytes, 2), "\xC6*");
  EXPECT_TRUE(usedDefault);
  // Two UTF-8 bytes for é plus the terminator.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"é", -1, nullptr, 0, nullptr, nullptr), 3);
  // The flag is still set from the 1251 call, so the check below shows that a lossless conversion
  // clears it.
  EXPECT_EQ(WideCharToMultiByte(CP_THREAD_ACP, 0, u"€", 1, bytes, 16, nullptr, &usedDefault), 1);
  EXPECT_EQ(bytes[0], '\x80');
  EXPECT_FALSE(usedDefault);
}

}  // namespace
}  // namespace marvek
