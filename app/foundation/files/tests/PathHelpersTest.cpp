/*
 * Checks the functions that cut and join path texts, those that make, delete, list and test files
 * and folders, and the listing of memory cards. The text functions run from tables and mostly
 * touch no file; the others work on real trees in temporary folders. Paths come with forward
 * slashes and with backslashes, since both must be understood. Where a result depends on a system
 * error, the time or the card folder, the test installs its own file operations, clock or
 * configuration first.
 */
#include "app/foundation/files/PathHelpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/core/Clock.h"
#include "platform/core/Collections.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/RemovableMedia.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using marvek::testing::MakeTempSubdir;
using marvek::testing::TempDir;
using marvek::testing::WriteFile;

CString Text(const fs::path& path) { return CString(path.string()); }

TEST(PathText, PartsWithEitherSeparator) {
  // These are plain cuts of the text. The folder runs up to and including the last separator, and
  // a path without one comes back whole. The extension starts after the last dot anywhere in the
  // path, so "/a.d/b" is cut into "/a" and "d/b".
  struct Case {
    const char16_t* path;
    const char16_t* folder;
    const char16_t* file;
    const char16_t* withoutExtension;
    const char16_t* extension;
  } cases[] = {
      {u"C:\\a\\b.txt", u"C:\\a\\", u"b.txt", u"C:\\a\\b", u"txt"},
      {u"/a/b.txt", u"/a/", u"b.txt", u"/a/b", u"txt"},
      {u"/a.d/b", u"/a.d/", u"b", u"/a", u"d/b"},
      {u"name", u"name", u"name", u"name", u""},
  };
  for (const auto& c : cases) {
    const CString path(c.path);
    EXPECT_EQ(GetFolderPart(path), CString(c.folder)) << path;
    EXPECT_EQ(GetFileNamePart(path), CString(c.file)) << path;
    EXPECT_EQ(RemoveExtension(path), CString(c.withoutExtension)) << path;
    EXPECT_EQ(GetFileExtension(path), CString(c.extension)) << path;
  }
}

TEST(PathText, SetFileExtension) {
  // The three-letter extension is replaced, while the four-letter one stays as part of the name
  // and the new one is added after it. A dot given with the extension is not doubled, and an empty
  // extension leaves the path alone.
  struct Case {
    const char16_t* path;
    const char16_t* extension;
    const char16_t* result;
  } cases[] = {
      {u"/a/b.txt", u"csv", u"/a/b.csv"},
      {u"/a/b.jpeg", u"csv", u"/a/b.jpeg.csv"},
      {u"/a/b", u".csv", u"/a/b.csv"},
      {u"/a/b.txt", u"", u"/a/b.txt"},
  };
  for (const auto& c : cases) {
    CString path(c.path);
    SetFileExtension(c.extension, path);
    EXPECT_EQ(path, CString(c.result)) << CString(c.path);
  }
}

TEST(PathText, SplitPathCodesAndLimits) {
  // The folder comes back without its final separator, except for the root, which is nothing else.
  // A doubled separator makes the path invalid and all parts empty. Parts that are too long are
  // cut without an error: 160 characters of name become 150, and 40 of extension become 30.
  struct Case {
    CString path;
    int code;
    CString folder, name, extension;
  } cases[] = {
      {u"", kPathEmpty, u"", u"", u""},
      {u"\\\\name", kPathInvalid, u"", u"", u""},
      {u"/a//name", kPathInvalid, u"", u"", u""},
      {u"name.ext", kPathOk, u"", u"name", u"ext"},
      {u"\\name", kPathOk, u"\\", u"name", u""},
      {u"C:\\data\\site.ini", kPathOk, u"C:\\data", u"site", u"ini"},
      {u"/d/" + CString(u'n', 160) + u"." + CString(u'e', 40), kPathOk, u"/d", CString(u'n', 150), CString(u'e', 30)},
  };
  for (const auto& c : cases) {
    PathParts parts;
    EXPECT_EQ(SplitPath(c.path, parts), c.code) << c.path;
    EXPECT_EQ(parts.folder, c.folder) << c.path;
    EXPECT_EQ(parts.name, c.name) << c.path;
    EXPECT_EQ(parts.extension, c.extension) << c.path;
  }
}

TEST(PathText, PartCodes) {
  int code = -1;
  // One character over the limit of 150. Unlike SplitPath, the functions for single parts report
  // the cut in their code.
  EXPECT_EQ(GetPathNamePart(u"/d/" + CString(u'n', 151) + u".x", &code), CString(u'n', 150));
  EXPECT_EQ(code, kPathNameTooLong);
  GetPathNamePart(u"/d/a:b.x", &code);
  EXPECT_EQ(code, kPathInvalid);
  GetPathExtensionPart(u"/d/a." + CString(u'e', 31), &code);
  EXPECT_EQ(code, kPathExtensionTooLong);
  // The code still holds the error of the call before, so kPathOk shows that it is also written on
  // success. Having no extension is no error.
  GetPathExtensionPart(u"/d/a", &code);
  EXPECT_EQ(code, kPathOk);
  EXPECT_EQ(GetPathFolderPart(u"/d/e/a.x"), CString(u"/d/e"));
  // The dot is added even when there is no extension.
  EXPECT_EQ(GetFileNameWithExt(u"/d/report"), CString(u"report."));
  EXPECT_EQ(GetFileNameWithExt(u"C:\\d\\r.txt"), CString(u"r.txt"));
  // A character that is not allowed in names gives an empty text, not the name without it.
  EXPECT_EQ(GetFileNameWithExt(u"/d/a|b.txt"), CString());
}

TEST(PathText, JoinAndReplace) {
  CString path;
  // The arguments run extension, folder, name, result. Separator and dot are added only where they
  // are missing, and an empty folder or extension adds neither.
  EXPECT_EQ(JoinPath(u"ini", u"/data/site", u"Site", path), kPathOk);
  EXPECT_EQ(path, CString(u"/data/site/Site.ini"));
  JoinPath(u".ini", u"/data/", u"Site", path);
  EXPECT_EQ(path, CString(u"/data/Site.ini"));
  JoinPath(u"", u"", u"Site", path);
  EXPECT_EQ(path, CString(u"Site"));

  // kPartUp drops the last folder, so /a/x/b.txt becomes /a/b.txt, while kPartSubfolder adds one
  // below it. The other kinds replace their part and leave the rest.
  struct Case {
    int kind;
    const char16_t* text;
    const char16_t* result;
  } cases[] = {
      {kPartFolder, u"/other", u"/other/b.txt"},
      {kPartName, u"c", u"/a/x/c.txt"},
      {kPartExtension, u"LTK", u"/a/x/b.LTK"},
      {kPartUp, u"", u"/a/b.txt"},
      {kPartSubfolder, u"Output", u"/a/x/Output/b.txt"},
  };
  for (const auto& c : cases) {
    CString p(u"/a/x/b.txt");
    ReplacePathPart(c.kind, c.text, p);
    EXPECT_EQ(p, CString(c.result)) << c.kind;
  }
  CString program(u"/opt/marvek/Marvek.exe");
  // Only the file name of the second path is used; its folder is dropped and that of the program
  // stays.
  EXPECT_EQ(ReplaceFileName(program, u"C:\\x\\Marvek_Debug.ltk"), kPathOk);
  EXPECT_EQ(program, CString(u"/opt/marvek/Marvek_Debug.ltk"));
}

TEST(PathText, RelativePathsAndFullPaths) {
  struct Case {
    const char16_t* path;
    bool relative;
  } cases[] = {
      {u"a/b.txt", true},   {u"b.txt", true},     {u"/a/b.txt", false},
      {u"\\\\srv\\s\\f", false}, {u"C:\\a\\b", false}, {u"..\\a", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsRelativePath(c.path), c.relative) << CString(c.path);
  // The ".." is resolved as well: /base/dir/sub/../file.txt becomes /base/dir/file.txt. The test
  // creates none of these folders.
  CString path(u"sub/../file.txt");
  MakeFullPath(u"/base/dir", path);
  EXPECT_EQ(path, CString(u"/base/dir/file.txt"));
  CString absolute(u"/x/y");
  MakeFullPath(u"/base", absolute);
  EXPECT_EQ(absolute, CString(u"/x/y"));
  EXPECT_TRUE(EndsWithNoCase(u"Site.INI", u".ini"));
  // The text is shorter than the ending it is compared with, which must give false.
  EXPECT_FALSE(EndsWithNoCase(u"ini", u".ini"));
}

TEST(FolderTree, CreatesNestedFoldersAndRefusesAnExistingOne) {
  const fs::path root = MakeTempSubdir("tree");
  const CString deep = Text(root / "a" / "b" / "c") + u"/";
  EXPECT_TRUE(CreateFolderTree(deep));
  EXPECT_TRUE(FolderExists(Text(root / "a" / "b" / "c")));
  // False also means that the folder was there already, so a caller that only needs it to exist
  // has to ask FolderExists.
  EXPECT_FALSE(CreateFolderTree(deep));
  // Windows-shaped separators work too.
  EXPECT_TRUE(CreateFolderTree(Text(root) + u"\\w\\v"));
  EXPECT_TRUE(fs::is_directory(root / "w" / "v"));
  // A bare name without any separator is refused.
  EXPECT_FALSE(CreateFolderTree(u"nofolder"));
  // A folder the system refuses to make is no success.
  marvek::FaultInjectingFileOps faults;
  marvek::ScopedFileOps installed(faults);
  faults.FailNth(marvek::FileOps::Call::kMakeFolder, 1, EACCES);
  EXPECT_FALSE(CreateFolderTree(Text(root / "refused")));
  EXPECT_FALSE(fs::exists(root / "refused"));
}

TEST(FolderTree, DeleteNeverFollowsSymbolicLinks) {
  const fs::path root = MakeTempSubdir("del");
  const fs::path outside = MakeTempSubdir("outside");
  WriteFile(outside / "keep.txt", "keep");
  WriteFile(root / "site" / "Designs" / "d.dxf", "x");
  WriteFile(root / "site" / "Site.ini", "y");
  // The link leads out of the tree being deleted. Only the link itself may go; following it would
  // delete keep.txt in the other folder.
  fs::create_directory_symlink(outside, root / "site" / "link");
  EXPECT_TRUE(DeleteFolderTree(Text(root / "site")));
  EXPECT_FALSE(fs::exists(root / "site"));
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));
  EXPECT_FALSE(DeleteFolderTree(u""));
  EXPECT_FALSE(DeleteFolderTree(Text(root / "missing")));
}

TEST(FolderTree, ListsVisibleFoldersAndFiles) {
  const fs::path root = MakeTempSubdir("list");
  fs::create_directories(root / "Site B");
  fs::create_directories(root / "site a");
  fs::create_directories(root / "Other");
  fs::create_directories(root / ".hidden");
  WriteFile(root / "b.csv", "");
  WriteFile(root / "A.CSV", "");
  WriteFile(root / ".h.csv", "");
  WriteFile(root / "c.txt", "");
  CStringArray names;
  // The prefix is compared without regard to case, so both "Site B" and "site a" match. The order
  // ignores case too: by character codes "Site B" would come first. Only names are returned, while
  // ListFiles below gives full paths.
  ListSubfolders(Text(root) + u"/", u"site", names);
  ASSERT_EQ(names.GetSize(), 2);
  EXPECT_EQ(names[0], CString(u"site a"));
  EXPECT_EQ(names[1], CString(u"Site B"));
  CStringArray files;
  ListFiles(Text(root), u"*.csv", files);
  ASSERT_EQ(files.GetSize(), 2);
  EXPECT_EQ(files[0], Text(root / "A.CSV"));
  EXPECT_EQ(files[1], Text(root / "b.csv"));
}

TEST(FileTests, EncodingByMark) {
  // Kind 2 stands for the mark FF FE, 1 for EF BB BF and 0 for no mark. The first two bytes of the
  // three-byte mark alone count as no mark, and an empty file is no error.
  struct Case {
    std::string bytes;
    int kind;
  } cases[] = {{"x", 0}, {"", 0}, {"\xFF\xFE" "a\0", 2}, {"\xEF\xBB\xBF" "a", 1}, {"\xEF\xBB", 0}};
  for (const auto& c : cases) {
    const auto path = WriteFile(TempDir() / "enc.txt", c.bytes);
    int kind = -1;
    EXPECT_TRUE(GetTextFileEncoding(Text(path), kind));
    EXPECT_EQ(kind, c.kind) << c.bytes;
  }
  int kind = -1;
  EXPECT_FALSE(GetTextFileEncoding(Text(TempDir() / "none.txt"), kind));
}

TEST(FileTests, NamesThatCanBeCreated) {
  const CString folder = Text(MakeTempSubdir("names")) + u"/";
  EXPECT_TRUE(CanCreateFileName(folder + u"Site 1"));
  // The check must leave nothing behind, neither the name itself nor one with this ending.
  EXPECT_FALSE(fs::exists(fs::path(folder.ToUtf8()) / "Site 1.~~~"));
  EXPECT_FALSE(CanCreateFileName(u""));
  EXPECT_FALSE(CanCreateFileName(folder + u"missing/x"));
  EXPECT_TRUE(FileExists(Text(WriteFile(TempDir() / "f.txt", ""))));
  EXPECT_FALSE(FileExists(Text(TempDir())));
  EXPECT_TRUE(FolderExists(Text(TempDir())));
  // Valid names are bare names, checked in the current folder.
  fs::current_path(TempDir());
  EXPECT_TRUE(IsValidFileName(u"Site 1"));
  // Linux itself would accept these names, so the refusal has to come from the function's own
  // rule.
  for (const char16_t* bad : {u"a&b", u"a*b", u"a:b", u"a?b", u"a|b", u"a\"b", u"a<b"})
    EXPECT_FALSE(IsValidFileName(bad)) << CString(bad);
}

// A temporary name is taken by creating its file: names of files and of links (a dangling link
// planted where the next name would be included) are passed over, and nothing is written
// through a link.
TEST(FileTests, TempNamesSkipTakenNamesWhileTheClockStands) {
  // The standing clock gives temp5000 as the first name to try. That is a file and temp5001 a
  // link, so the search goes on to temp5002.
  marvek::TestClock clock(marvek::TestClock::kDefaultUtcStart, 5000);
  marvek::ScopedClock scope(clock);
  const fs::path folder = MakeTempSubdir("tmp");
  WriteFile(folder / "temp5000", "");
  const fs::path outside = TempDir() / "planted-link-target";
  fs::create_symlink(outside, folder / "temp5001");
  EXPECT_EQ(MakeTempFileName(Text(folder)), Text(folder / "temp5002"));
  // symlink_status does not follow links, so this is a real file and not something reached through
  // one.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "temp5002")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(outside)));
  // The clock still says 5000; the number moves on because the call before created temp5002.
  EXPECT_EQ(MakeTempFileName(Text(folder)), Text(folder / "temp5003"));
  // In a missing folder no number can ever work, so the search must end with an empty name.
  EXPECT_EQ(MakeTempFileName(Text(folder / "missing")), CString());
}

// Cards are listed as roots ending in a separator; a drive is ready while its free space can be
// read, so a card taken out (its mount point gone) is no longer ready.
TEST(Drives, CardsListedAndReadyUntilTakenOut) {
  const fs::path cards = MakeTempSubdir("cards");
  fs::create_directories(cards / "SD2" / "Jobs");
  fs::create_directories(cards / "SD1");
  WriteFile(cards / "not-a-card.txt", "x");
  marvek::RemovableMediaConfig config;
  // Each folder below this one counts as a card; the plain file beside them must not be listed.
  config.cardFolder = cards;
  marvek::SetRemovableMediaConfig(config);

  CStringArray roots;
  // An entry from before, to show that the list is emptied and not added to.
  roots.Add(u"left over");
  ListRemovableDrives(roots);
  ASSERT_EQ(roots.GetSize(), 2);
  EXPECT_EQ(roots[0], Text(cards / "SD1") + u"/");
  EXPECT_EQ(roots[1], Text(cards / "SD2") + u"/");

  struct Case {
    CString path;
    bool ready;
  } cases[] = {
      {u"/", true},
      {roots[0], true},
      {Text(cards / "SD2" / "Jobs"), true},
      {Text(cards / "SD3") + u"/", false},
      {u"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsDriveReady(c.path), c.ready) << c.path;

  fs::remove_all(cards / "SD2");
  EXPECT_FALSE(IsDriveReady(roots[1]));
  // The folder above the cards still exists and has free space, but a path on a removed card must
  // not be judged by it.
  EXPECT_FALSE(IsDriveReady(Text(cards / "SD2" / "Jobs")));
  ListRemovableDrives(roots);
  ASSERT_EQ(roots.GetSize(), 1);
  EXPECT_EQ(roots[0], Text(cards / "SD1") + u"/");
  // The configuration is shared by the process, so the default is put back for later tests.
  marvek::SetRemovableMediaConfig(marvek::DefaultRemovableMediaConfig());
}

}  // namespace
