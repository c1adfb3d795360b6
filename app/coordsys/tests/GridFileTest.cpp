// The geoid grid file header and the listing of a folder's geoid files by model name.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/coordsys/database/CoordinateSystemSelect.h"
#include "app/coordsys/database/CorvaneGridFile.h"
#include "outside/grids/GridFiles.h"
#include "platform/core/Collections.h"
#include "platform/core/files/FileOps.h"
#include "platform/testing/TestSupport.h"

namespace {

// A grid file whose header holds `model` at byte 16, padded with zero bytes, after `prefix`
// filler bytes and followed by `tail` more bytes; `size` cuts the file. Written into `folder`.
std::filesystem::path WriteGridFile(const std::string& name, const std::string& model, std::size_t size = 64,
                                    const std::filesystem::path& folder = marvek::testing::TempDir()) {
  std::string bytes(16, 'H');
  bytes += model;
  bytes.resize(std::max<std::size_t>(bytes.size(), 48), '\0');
  bytes.resize(std::max(bytes.size(), size), 'D');
  bytes.resize(size);
  const std::filesystem::path path = folder / name;
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

CString PathText(const std::filesystem::path& path) { return CString(path.string()); }

TEST(CorvaneGridFile, TheNameIsThe32BytesAfterTheFirst16) {
  CCorvaneGridFile file;
  ASSERT_TRUE(file.Open(PathText(WriteGridFile("egm.ggf", "EGM96"))));
  CString name;
  ASSERT_TRUE(file.ReadName(name));
  ASSERT_EQ(name.GetLength(), 32);
  EXPECT_EQ(name.Left(5), u"EGM96");
  for (int i = 5; i < 32; ++i) EXPECT_EQ(name[i], u'\0') << i;
  EXPECT_EQ(CString(name.GetString()), u"EGM96");  // as a zero-terminated text
  // Exactly 48 bytes is enough; a full 32-character name fills the field.
  const std::string full(32, 'N');
  ASSERT_TRUE(file.Open(PathText(WriteGridFile("full.ggf", full, 48))));
  ASSERT_TRUE(file.ReadName(name));
  EXPECT_EQ(name, CString(full));
}

TEST(CorvaneGridFile, TheNameIsTheOneTheGridComponentReads) {
  // A grid header with the identification and a name of 1, 14 and 32 characters.
  for (const std::string& model : {std::string("G"), std::string("EGM96 (Global)"), std::string(32, 'Q')}) {
    std::string header(146, '\0');
    header[0] = 1;
    header.replace(2, 14, std::string("QWN GRID FILE\0", 14));
    header.replace(16, model.size(), model);
    const std::filesystem::path path = marvek::testing::WriteFile(marvek::testing::TempDir() / "agree.ggf", header);
    CCorvaneGridFile file;
    CString name;
    ASSERT_TRUE(file.Open(PathText(path)));
    ASSERT_TRUE(file.ReadName(name));
    std::string component;
    ASSERT_EQ(marvek::grids::ReadGridName(path, component), S_OK);
    EXPECT_EQ(CString(name.GetString()), CString(component)) << model;
  }
}

TEST(CorvaneGridFile, AShortFileLeavesTheNameUntouched) {
  CCorvaneGridFile file;
  CString name = u"unchanged";
  EXPECT_FALSE(file.ReadName(name));  // nothing open
  ASSERT_TRUE(file.Open(PathText(WriteGridFile("short.ggf", "EGM96", 47))));
  EXPECT_FALSE(file.ReadName(name));
  EXPECT_EQ(name, u"unchanged");
  EXPECT_FALSE(file.Open(PathText(marvek::testing::TempDir() / "missing.ggf")));
  EXPECT_FALSE(file.ReadName(name));
}

TEST(CorvaneGridFile, OpeningASecondPathClosesTheFirst) {
  CCorvaneGridFile file;
  ASSERT_TRUE(file.Open(PathText(WriteGridFile("first.ggf", "FIRST"))));
  marvek::FaultInjectingFileOps ops;
  marvek::ScopedFileOps scoped(ops);
  ASSERT_TRUE(file.Open(PathText(WriteGridFile("second.ggf", "SECOND"))));
  EXPECT_EQ(ops.CallCount(marvek::FileOps::Call::kClose), 1);
  CString name;
  ASSERT_TRUE(file.ReadName(name));
  EXPECT_EQ(CString(name.GetString()), u"SECOND");
  // Reading again starts at the header again.
  ASSERT_TRUE(file.ReadName(name));
  EXPECT_EQ(CString(name.GetString()), u"SECOND");
}

// A folder of its own: other tests leave grid files in the temporary folder of the process.
class ListGeoidFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteGridFile("b_egm96.ggf", "EGM96 15 MINUTES", 64, folder);
    WriteGridFile("a_geoid12.GGF", "GEOID12B CONUS", 64, folder);
    WriteGridFile("c_short.ggf", "EGM96", 40, folder);
    WriteGridFile("d_other.bin", "EGM96", 64, folder);
  }
  void List(const CString& model) {
    CCoordinateSystemSelect::ListGeoidFiles(PathText(folder), model, files, descriptions);
  }
  const std::filesystem::path folder = marvek::testing::MakeTempSubdir("geoid-list");
  CStringArray files, descriptions;
};

TEST_F(ListGeoidFilesTest, FilesAreListedByTheirModelNameIgnoringCase) {
  List(u"egm96");
  ASSERT_EQ(files.GetSize(), 1);
  EXPECT_EQ(files[0], u"b_egm96.ggf");
  EXPECT_EQ(CString(descriptions[0].GetString()), u"EGM96 15 MINUTES");
  List(u"Geoid12");
  ASSERT_EQ(files.GetSize(), 1);
  EXPECT_EQ(files[0], u"a_geoid12.GGF");
  List(u"e");  // both hold an E
  EXPECT_EQ(files.GetSize(), 2);
  EXPECT_EQ(descriptions.GetSize(), 2);
}

TEST_F(ListGeoidFilesTest, AnEmptyModelNameListsNothing) {
  files.Add(u"stale");
  descriptions.Add(u"stale");
  List(u"");
  EXPECT_EQ(files.GetSize(), 0);
  EXPECT_EQ(descriptions.GetSize(), 0);
}

TEST_F(ListGeoidFilesTest, AFileThatCannotBeOpenedIsNeverListed) {
  marvek::FaultInjectingFileOps ops;
  marvek::ScopedFileOps scoped(ops);
  ops.FailNth(marvek::FileOps::Call::kOpen, 1, EACCES);  // the first file in listing order
  List(u"e");
  ASSERT_EQ(files.GetSize(), 1);
  EXPECT_EQ(files[0], u"b_egm96.ggf");
}

}  // namespace
