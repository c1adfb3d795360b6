// The notes file, the projection kinds of calibration jobs and the grid-file description test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/sitedata/document/DocumentFiles.h"
#include "app/sitedata/document/FieldDocument.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Writes small files byte for byte and checks what the document's file readers make of them: notes
// text in two encodings and the description field of a grid file. Between them a table pins the
// number given for each calibration code. The stream is a temporary that closes at the end of its
// statement, so a reader called next finds the whole file.
void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(DocumentFiles, NotesFileInEitherEncoding) {
  const fs::path folder = marvek::testing::TempDir();
  // The lone byte E9 has to come back as U+00E9; it is not valid UTF-8, so a file without a
  // byte-order mark must be read through a code page.
  Write(folder / "multibyte.txt", "Check kerb\r\nCaf\xE9 side\r\n");
  // "Ab" CR LF "c" in UTF-16LE with its byte-order mark.
  Write(folder / "unicode.txt", std::string("\xFF\xFE" "A\0b\0\r\0\n\0c\0", 12));
  CFSDocument doc;
  ASSERT_TRUE(doc.ReadNotesFile(marvek::PathToCString(folder / "multibyte.txt")));
  EXPECT_EQ(doc.GetNotesText(), CString(u"Check kerb\r\nCaf\u00E9 side\r\n"));
  ASSERT_TRUE(doc.ReadNotesFile(marvek::PathToCString(folder / "unicode.txt")));
  // The last line, "c", has no line end in the file, yet the text gets one: each line read is
  // followed by CR LF.
  EXPECT_EQ(doc.GetNotesText(), CString(u"Ab\r\nc\r\n"));
  EXPECT_FALSE(doc.ReadNotesFile(marvek::PathToCString(folder / "missing.txt")));
  // A failed read empties the text instead of keeping the notes read before.
  EXPECT_TRUE(doc.GetNotesText().IsEmpty());
}

TEST(DocumentFiles, ProjectionKindsOfCalibrationCodes) {
  const std::pair<char16_t, int> cases[] = {
      {u'2', 2058}, {u'4', 2053}, {u'5', 2052}, {u'6', 2066}, {u'7', 2054}, {u'8', 2056}, {u'?', 2056},
      {u'9', 2050}, {u':', 2057}, {u';', 2060}, {u'<', 2059}, {u'=', 2059}, {u'A', 2059}, {u'@', 2055},
      {u'B', 2049}, {u'C', 2051}, {u'D', 2063}, {u'E', 2064}, {u'F', 2065}, {u'G', 2068}, {u'3', 2062},
      {u'a', 2062},
  };
  // Several codes share a kind, as '<', '=' and 'A' all give 2059, so the code cannot be found
  // back from the kind.
  for (const auto& [code, kind] : cases) EXPECT_EQ(ProjectionKindFromDcCode(code), kind) << static_cast<int>(code);
}

TEST(DocumentFiles, GridFileDescription) {
  const fs::path folder = marvek::testing::TempDir() / "grids";
  fs::create_directories(folder);
  std::string header(16, 'x');
  header += "Geoid model NZ 2016";
  // 16 filler bytes and 19 of text make 35; the spaces fill the description up to byte 48. At 47
  // bytes the header counts as too short, although its text is complete.
  header.resize(48, ' ');
  Write(folder / "nz.ggf", header + "rest of the grid");
  Write(folder / "short.ggf", header.substr(0, 47));
  SetGridFileFolder(marvek::PathToCString(folder));
  EXPECT_TRUE(GridFileDescriptionContains(CString(u"geoid model"), CString(u"nz.ggf")));
  EXPECT_FALSE(GridFileDescriptionContains(CString(u"xxxx"), CString(u"nz.ggf")));  // the first 16 bytes are no description
  EXPECT_FALSE(GridFileDescriptionContains(CString(u"geoid"), CString(u"short.ggf")));
  EXPECT_FALSE(GridFileDescriptionContains(CString(u"geoid"), CString(u"missing.ggf")));
  // The folder is set outside any document, so it is cleared here to keep it from reaching later
  // tests.
  SetGridFileFolder(CString());
}

}  // namespace
