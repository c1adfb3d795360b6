/*
 * Checks how code-page tables are loaded from text files and how they convert in both directions.
 * Small handwritten tables cover single rules such as lead bytes, output limits and malformed
 * lines; complete tables from a script are then compared code by code with what their file says.
 * Each test builds its own table, so no mapping carries over from one to the next.
 */
#include "common/files/CodePageTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "platform/testing/TestSupport.h"

namespace {

using marvek::testing::TempDir;
using marvek::testing::WriteFile;

// Loading is applied on top of the reset state: codes that a file does not name keep the mapping
// set here, which several tests rely on.
std::unique_ptr<CodePageTable> NewTable() {
  auto table = std::make_unique<CodePageTable>();
  ResetCodePageTable(*table);
  return table;
}

std::u16string ToWide(const CodePageTable& table, const std::string& bytes, std::size_t size = 64) {
  // Filled with a marker instead of zeros, so that a returned count that is too large shows up in
  // the comparison.
  std::u16string out(size, u'\xFFFF');
  out.resize(CodePageToWide(bytes.data(), bytes.size(), table, out.data(), out.size()));
  return out;
}

std::string ToBytes(const CodePageTable& table, const std::u16string& text, std::size_t size = 64) {
  std::string out(size, '\xEE');
  out.resize(WideToCodePage(out.size(), out.data(), table, text.data(), text.size()));
  return out;
}

TEST(CodePageTable, WithoutFileBytesBelow256MapToThemselves) {
  auto table = NewTable();
  // Nothing creates this file, so the load has to fail and leave the reset mapping usable.
  EXPECT_FALSE(LoadCodePageTable(*table, TempDir() / "cp999.txt", 999));
  EXPECT_FALSE(table->loaded);
  EXPECT_EQ(ToWide(*table, "A\x80"), u"A\u0080");
  // U+3000 has no byte in the reset table and becomes "?", while U+00E9 lies below 256 and is
  // written as its own value.
  EXPECT_EQ(ToBytes(*table, u"\u3000x"), "?x");
  EXPECT_EQ(ToBytes(*table, u"\u00E9"), "\xE9");
}

TEST(CodePageTable, DoubleByteMappingReadsAndWrites) {
  auto table = NewTable();
  ASSERT_TRUE(LoadCodePageTable(*table, WriteFile(TempDir() / "cp932.txt", "0x41,0x0041,\n0x8140,0x3000,\n"), 932));
  EXPECT_TRUE(table->loaded);
  EXPECT_EQ(table->codePage, 932u);
  // The line for 0x8140 makes 0x81 a lead byte; no line starts with 0x82, so that one stays a
  // single byte.
  EXPECT_EQ(table->leadBytes[0x81], 1);
  EXPECT_EQ(table->leadBytes[0x82], 0);
  // The literal is split because a hex escape takes in every hex digit that follows, and "A" is
  // one.
  EXPECT_EQ(ToWide(*table, "\x81\x40" "A"), u"\u3000A");
  EXPECT_EQ(ToBytes(*table, u"\u3000A"), "\x81\x40" "A");
  // An unmapped two-byte code reads as "?", code 0 as the null character.
  EXPECT_EQ(ToWide(*table, std::string("\x81\x41\0B", 4)), std::u16string(u"?\0B", 3));
}

TEST(CodePageTable, OutputLimitsAndTerminators) {
  auto table = NewTable();
  ASSERT_TRUE(LoadCodePageTable(*table, WriteFile(TempDir() / "cp.txt", "0x8140,0x3000,\n0x8141,0x3001,\n"), 932));
  // Room for three bytes: the first double-byte character and the terminator.
  char out[3] = {'x', 'x', 'x'};
  const char16_t text[] = u"\u3000\u3001";
  // The second character would need two more bytes besides the terminator, so it is left out whole
  // rather than cut in half. The returned count leaves out the terminator.
  EXPECT_EQ(WideToCodePage(3, out, *table, text, 2), 2u);
  EXPECT_EQ(std::string(out, 3), std::string("\x81\x40\0", 3));
  // A wide output of size 2 takes one character and the terminator.
  char16_t wide[2] = {u'x', u'x'};
  EXPECT_EQ(CodePageToWide("AB", 2, *table, wide, 2), 1u);
  EXPECT_EQ(wide[0], u'A');
  EXPECT_EQ(wide[1], 0);
}

TEST(CodePageTable, LeadByteAtTheEndGivesQuestionMarkAndStops) {
  auto table = NewTable();
  ASSERT_TRUE(LoadCodePageTable(*table, WriteFile(TempDir() / "cp.txt", "0x8140,0x3000,\n"), 932));
  // The lead byte has no second byte to pair with; the "A" before it is still converted.
  EXPECT_EQ(ToWide(*table, "A\x81"), u"A?");
}

// Lines of the file are outside input: what does not fit the format is passed over.
TEST(CodePageTable, MalformedLinesAreSkipped) {
  struct Case {
    const char* line;
    bool applied;
  } cases[] = {
      {"0x8140,0x3000,\n", true},
      {"  0x8140,  0x3000, comment\n", true},
      {"0x8140,0x3000\n", false},           // no comma after the second field
      {"0x10041,0x3000,\n", false},         // code above 0xFFFF
      {"0x8140,0x13000,\n", false},         // value above 0xFFFF
      {"0x00008140,0x3000,\n", false},      // field longer than 9 characters
      {"0x8140,0x3000,", true},             // last line without line feed
      {"0x8140,0x3000,\r\n", true},
  };
  for (const auto& c : cases) {
    auto table = NewTable();
    // The load succeeds even when its only line is skipped, so whether the line took effect has to
    // be read from the mapping.
    ASSERT_TRUE(LoadCodePageTable(*table, WriteFile(TempDir() / "cp.txt", c.line), 932)) << c.line;
    EXPECT_EQ(table->forward[0x8140] == 0x3000, c.applied) << c.line;
    // A skipped line must not disturb the mappings from the reset.
    EXPECT_EQ(table->forward[0x41], 0x41) << c.line;
  }
}

TEST(CodePageTable, LineAcrossBlockBoundaryIsApplied) {
  std::string content;
  for (int i = 0; i < 5041; ++i) content += "0x41,0x0041,\n";  // 13 bytes each: 65,533 in all
  // The first block would end after "0x8", so the line is recognised only if its two parts are
  // joined.
  content += "0x8140,0x3000,\n";                                 // starts 3 bytes before 65,536
  auto table = NewTable();
  ASSERT_TRUE(LoadCodePageTable(*table, WriteFile(TempDir() / "cp.txt", content), 932));
  EXPECT_EQ(table->forward[0x8140], 0x3000);
  EXPECT_EQ(table->reverse[0x3000], 0x8140);
}

// Runs the table script for a code page and returns its file.
std::filesystem::path GenerateTable(unsigned codePage) {
  const auto path = TempDir() / ("cp" + std::to_string(codePage) + ".txt");
  const std::string command = "/usr/bin/python3 '" +
                              (marvek::testing::SourceDir() / "scripts" / "codepage_tables.py").string() +
                              "' --identity-private " + std::to_string(codePage) + " '" + path.string() + "'";
  // An empty path reports the failure, since ASSERT macros work only in functions that return
  // void; the caller does the assertion.
  if (std::system(command.c_str()) != 0) return {};
  return path;
}

// Every code of a complete table reads as the file says, and every character writes back as
// Python's preferred code (the last line naming it).
void CheckCompleteTable(unsigned codePage) {
  const auto path = GenerateTable(codePage);
  ASSERT_FALSE(path.empty()) << "the table script failed";
  std::map<unsigned, unsigned> forward;
  std::map<unsigned, unsigned> reverse;
  {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "r"), &std::fclose);
    unsigned code = 0, value = 0;
    // Stops at the first line of another form, so the maps may be incomplete without an error.
    while (std::fscanf(f.get(), "0x%X,0x%X,\n", &code, &value) == 2) {
      forward[code] = value;
      reverse[value] = code;
    }
  }
  // Guards against a table that was hardly read, with which the loops below would pass after
  // checking next to nothing.
  ASSERT_GT(forward.size(), 200u);
  auto table = NewTable();
  ASSERT_TRUE(LoadCodePageTable(*table, path, codePage));
  for (const auto& [code, value] : forward) {
    std::string bytes;
    // Codes above 0xFF are two bytes, high byte first: 0x8140 becomes 0x81, 0x40, while 0x41 stays
    // one byte.
    if (code > 0xFF) bytes += static_cast<char>(code >> 8);
    bytes += static_cast<char>(code & 0xFF);
    const std::u16string expected = value == 0 ? std::u16string(1, u'\0') : std::u16string(1, char16_t(value));
    ASSERT_EQ(ToWide(*table, bytes), expected) << std::hex << "code 0x" << code;
  }
  for (const auto& [value, code] : reverse) {
    if (value == 0) continue;
    std::string expected;
    if (code > 0xFF) expected += static_cast<char>(code >> 8);
    expected += static_cast<char>(code & 0xFF);
    ASSERT_EQ(ToBytes(*table, std::u16string(1, char16_t(value))), expected) << std::hex << "char 0x" << value;
  }
  // Undefined single bytes keep the identity mapping.
  if (codePage == 932) {
    EXPECT_EQ(ToWide(*table, "\x80\xA0"), u"\u0080\u00A0");
    EXPECT_EQ(table->leadBytes[0x81], 1);
    EXPECT_EQ(table->leadBytes[0xA0], 0);
  }
}

// Code page 932 has single-byte and double-byte codes, 1251 below only single bytes, so the two
// tests cover both kinds of table.
TEST(CodePageTable, CompleteCp932MatchesPythonCodecs) { CheckCompleteTable(932); }
TEST(CodePageTable, CompleteCp1251MatchesPythonCodecs) { CheckCompleteTable(1251); }

TEST(CodePageTable, ShippedCp1252LoadsAsTheProgramTable) {
  const auto folder = marvek::testing::SourceDir() / "resources" / "codepages";
  auto table = NewTable();
  ASSERT_TRUE(LoadCodePageTable(*table, folder / "cp1252.txt", 1252));
  // 0x80 comes from the file as the euro sign, while 0x81 reads as the control character of the
  // same value.
  EXPECT_EQ(ToWide(*table, "\x80\x81\xE9"), u"\u20AC\u0081\u00E9");
  // The euro sign returns to 0x80, and U+3000, which this code page lacks, becomes "?".
  EXPECT_EQ(ToBytes(*table, u"\u20AC\u3000"), "\x80?");
}

}  // namespace
