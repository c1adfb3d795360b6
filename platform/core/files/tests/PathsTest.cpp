/*
 * Exercises path text, case-insensitive names, folder and file operations, standard folders and
 * removable media, mostly against real files in temporary folders. The SiteTree fixture builds the
 * same small tree before each of its tests, so one test may extend or delete it without disturbing
 * the next. Tests that count or break file system calls install a FaultInjectingFileOps through
 * ScopedFileOps, and the calls under test go through it until that scope ends. The removable media
 * test changes a configuration that outlives it and therefore puts the default back as its last
 * step.
 */
#include "platform/core/files/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "platform/core/CString.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/RemovableMedia.h"
#include "platform/testing/ScopedEnv.h"
#include "platform/testing/TestSupport.h"

namespace marvek {
namespace {

namespace fs = std::filesystem;
using testing::MakeTempSubdir;
using testing::TempDir;
using testing::WriteFile;

// Keeps the order of the listing, so a comparison with an expected vector checks the sorting as
// well as the content.
std::vector<std::string> Names(const std::vector<FolderEntry>& entries) {
  std::vector<std::string> names;
  for (const FolderEntry& e : entries) names.push_back(e.name);
  return names;
}

TEST(PathText, AcceptsBothSeparators) {
  EXPECT_EQ(NativePath(u"C:\\sites\\North/Control.csv"), fs::path("C:/sites/North/Control.csv"));
  EXPECT_EQ(NativePath(std::string_view("a\\b")), fs::path("a/b"));
  // Both kinds of separator count and the last one wins: in a\b/c the backslash is at index 1 and
  // the slash at 3. Without a separator the result is npos.
  EXPECT_EQ(FindLastSeparator(u"a\\b/c"), 3u);
  EXPECT_EQ(FindLastSeparator(std::string_view("a\\b")), 1u);
  EXPECT_EQ(FindLastSeparator(u"abc"), std::u16string_view::npos);
  EXPECT_EQ(PathToUtf16(fs::path("/data/Baustelle Süd")), u"/data/Baustelle Süd");
  EXPECT_EQ(NativePath(CString(u"Site\\Designs\\Süd.dxf")), fs::path("Site/Designs/Süd.dxf"));
  EXPECT_TRUE(PathToCString(fs::path("/a/b")) == CString(u"/a/b"));
}

TEST(Names, CompareIgnoringCase) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  // A sign of 0 means equal ignoring case, and the folding reaches accented, Greek and Cyrillic
  // letters too. A prefix sorts before the longer name, so "ab" against "A" gives 1. The two
  // symbols beyond U+FFFF differ in nothing but their last UTF-8 byte and must still compare as
  // different.
  const Case cases[] = {
      {"Control.csv", "CONTROL.CSV", 0}, {"Straße", "STRAßE", 0},  {"Übersicht", "übersicht", 0},
      {"ΑΒΓ", "αβγ", 0},                 {"Жук", "жУК", 0},         {"a", "B", -1},
      {"b", "A", 1},                     {"ab", "A", 1},            {"", "a", -1},
      {"\U0001D11Ex", "\U0001D11EX", 0},  {"\U0001D11E", "\U0001D11F", -1},
      // ASCII beside other letters, and bytes that are no UTF-8, compared by bytes.
      {"Z", "é", -1},                    {"é", "F", 1},             {"aÉb", "Aéb", 0},
      {"a\xfe", "A", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const int r = CompareNamesNoCase(c.a, c.b);
    // Reduces the result to -1, 0 or 1, because the table fixes its sign and not its size: 32
    // becomes 1 - 0 = 1.
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
    // The UTF-16 form agrees on equality.
    EXPECT_EQ(NamesEqualNoCase(Utf8ToUtf16(c.a), Utf8ToUtf16(c.b)), c.sign == 0);
  }
}

TEST(Names, Wildcards) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  // A final ".*" also matches a name without a dot, as "noext" and "Codes" show. A question mark
  // stands for one character, not one byte: it takes the two bytes of "ü", and also a lone byte
  // that is no UTF-8. The literal "S\xff" "d.txt" is split because the hex escape would otherwise
  // swallow the "d" as a further digit.
  const Case cases[] = {
      {"plan.DXF", "*.dxf", true},   {"plan.dxf.bak", "*.dxf", false}, {"noext", "*.*", true},
      {"a.b.c", "*.*", true},        {"Design.Surface.dxf", "*.surface.dxf", true},
      {"x.txt", "?.txt", true},      {"xy.txt", "?.txt", false},       {"Codes", "Codes.*", true},
      {"temp12", "temp*", true},     {"atemp", "temp*", false},        {"Ärger.csv", "ä*.CSV", true},
      {"Süd.DXF", "s?d.dxf", true},  {"Sud.dxf", "s?d.*", true},       {"S\xff" "d.txt", "s?d.TXT", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " ~ " + c.pattern);
    EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.matches);
  }
}

class SiteTree : public ::testing::Test {
 protected:
  // File contents are one byte long, which the size checks rely on. The spellings mix upper and
  // lower case, one file is hidden, and "Work Orders" stays empty; the expected lists and lookups
  // below depend on these exact names.
  void SetUp() override {
    root_ = MakeTempSubdir("site");
    WriteFile(root_ / "control.CSV", "c");
    WriteFile(root_ / "Beta.csv", "b");
    WriteFile(root_ / "alpha.csv", "a");
    WriteFile(root_ / ".hidden.csv", "h");
    WriteFile(root_ / "Designs" / "Road 1" / "Plan.dxf", "p");
    WriteFile(root_ / "Designs" / "Road 1" / "plan.surface.dxf", "s");
    fs::create_directories(root_ / "Work Orders");
  }
  fs::path root_;
};

TEST_F(SiteTree, ListingsAreSortedIgnoringCase) {
  // By plain byte values "Beta.csv" would come before "alpha.csv"; folding the case puts it
  // second. The hidden file is left out unless kListHidden is given.
  EXPECT_EQ(Names(ListFolder(root_)),
            (std::vector<std::string>{"alpha.csv", "Beta.csv", "control.CSV", "Designs", "Work Orders"}));
  EXPECT_EQ(Names(ListFolder(root_, "*.csv", kListFiles)),
            (std::vector<std::string>{"alpha.csv", "Beta.csv", "control.CSV"}));
  EXPECT_EQ(Names(ListFolder(root_, "*", kListFolders)), (std::vector<std::string>{"Designs", "Work Orders"}));
  EXPECT_EQ(Names(ListFolder(root_, "*.csv", kListFiles | kListHidden)),
            (std::vector<std::string>{".hidden.csv", "alpha.csv", "Beta.csv", "control.CSV"}));
  const std::vector<FolderEntry> files = ListFolder(root_, "alpha.csv");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].size, 1);
  EXPECT_FALSE(files[0].isFolder);
  int error = 0;
  // An empty result alone could also mean an empty folder, so the error number is what tells a
  // missing one apart.
  EXPECT_TRUE(ListFolder(root_ / "missing", "*", kListFiles, &error).empty());
  EXPECT_EQ(error, ENOENT);
}

TEST_F(SiteTree, MixedNamesAreSortedByTheirFoldedLetters) {
  const fs::path folder = MakeTempSubdir("mixed-names");
  // Pairs such as "A.txt" and "a.txt" must be two files, so this needs a case-sensitive file
  // system that also accepts names that are not UTF-8. Between "É" and "é" the second byte
  // decides, 0x89 before 0xA9, and the name starting with 0xFF comes last.
  for (const char* name : {"é.txt", "b.txt", "Z.txt", "a.txt", "É.txt", "A.txt", "E.txt", "\xff.txt"})
    WriteFile(folder / name, "x");
  // Equal ignoring case: by their bytes.
  EXPECT_EQ(Names(ListFolder(folder)), (std::vector<std::string>{"A.txt", "a.txt", "b.txt", "E.txt", "Z.txt", "É.txt",
                                                                  "é.txt", "\xff.txt"}));
}

// Names only: the same entries and kinds as the full listing, without sizes or times, and only
// links looked up; a listing of one kind looks no entry of the other kind up.
TEST_F(SiteTree, ListingsLookUpOnlyWhatTheyNeed) {
  fs::create_directory_symlink(root_ / "Designs", root_ / "Designs link");
  fs::create_symlink(root_ / "alpha.csv", root_ / "alpha link.csv");
  // Taken before the counting operations are installed, so its lookups are not part of the counts
  // below.
  const std::vector<FolderEntry> full = ListFolder(root_);
  FaultInjectingFileOps counting;
  ScopedFileOps installed(counting);
  const std::vector<FolderEntry> names = ListFolder(root_, "*", kListFiles | kListFolders | kListNamesOnly);
  // Two links at two lookups each make 4; the plain files and folders add none.
  EXPECT_EQ(counting.CallCount(FileOps::Call::kLookup), 4) << "each link, and what it points at";
  // This has to stop the test on a mismatch, because the loop indexes both lists with the same i.
  ASSERT_EQ(Names(names), Names(full));
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i].name);
    EXPECT_EQ(names[i].isFolder, full[i].isFolder);
    EXPECT_EQ(names[i].isLink, full[i].isLink);
    EXPECT_EQ(names[i].size, 0);
    EXPECT_EQ(names[i].modifiedNs, 0);
  }
  // A space (0x20) sorts before a point (0x2E), so "alpha link.csv" precedes "alpha.csv" and
  // "Designs link" lands at index 5.
  EXPECT_EQ(full[0].name, "alpha link.csv");
  EXPECT_TRUE(full[0].isLink);
  // The size is that of the file the link points at, one byte, and not the length of the link
  // itself.
  EXPECT_EQ(full[0].size, 1);
  EXPECT_TRUE(full[5].isFolder && full[5].isLink) << full[5].name;
  counting.Clear();
  EXPECT_EQ(Names(ListFolder(root_, "*", kListFolders)), (std::vector<std::string>{"Designs", "Designs link", "Work Orders"}));
  // Links are looked up even when they point at a file, since their kind is unknown until then: 4
  // for the two links plus 2 for "Designs" and "Work Orders" makes 6.
  EXPECT_EQ(counting.CallCount(FileOps::Call::kLookup), 2 * 2 + 2) << "the links twice, the folders once";
  counting.Clear();
  EXPECT_EQ(Names(ListFolder(root_, "*", kListFiles)),
            (std::vector<std::string>{"alpha link.csv", "alpha.csv", "Beta.csv", "control.CSV"}));
  // 4 for the links plus 3 for the visible files makes 7; a lookup of the hidden file would show
  // up as an eighth.
  EXPECT_EQ(counting.CallCount(FileOps::Call::kLookup), 2 * 2 + 3) << "the links twice, the files once";
}

TEST_F(SiteTree, LooksUpNamesIgnoringCase) {
  // The result carries the spelling stored on disk, not the one asked for.
  EXPECT_EQ(FindNoCase(root_, "Control.csv"), root_ / "control.CSV");
  EXPECT_EQ(FindNoCase(root_, "DESIGNS"), root_ / "Designs");
  EXPECT_EQ(FindNoCase(root_, "Beta.csv"), root_ / "Beta.csv");
  EXPECT_EQ(FindNoCase(root_, "gamma.csv"), std::nullopt);
  // Each part below the root is matched ignoring case; one part without a match, such as "Road 2",
  // makes the whole result empty.
  EXPECT_EQ(ResolveNoCase(root_ / "designs" / "ROAD 1" / "plan.DXF"), root_ / "Designs" / "Road 1" / "Plan.dxf");
  EXPECT_EQ(ResolveNoCase(root_ / "designs" / "Road 2"), std::nullopt);
  // With two names that differ only in case, the exact one wins, else the first listed.
  WriteFile(root_ / "TWIN.txt", "1");
  WriteFile(root_ / "twin.txt", "2");
  EXPECT_EQ(FindNoCase(root_, "twin.txt"), root_ / "twin.txt");
  // No exact match exists here, so the listing order decides: "TWIN.txt" and "twin.txt" fold
  // alike, and "W" (0x57) comes before "w" (0x77).
  EXPECT_EQ(FindNoCase(root_, "Twin.txt"), root_ / "TWIN.txt");
}

TEST_F(SiteTree, DeleteTreeNeverFollowsLinks) {
  const fs::path outside = MakeTempSubdir("outside");
  WriteFile(outside / "keep.txt", "keep");
  fs::create_directory_symlink(outside, root_ / "Designs" / "link-to-outside");
  fs::create_symlink(outside / "keep.txt", root_ / "file-link");
  // Starts at a value that is not success, so the check for 0 proves that a successful deletion
  // writes the error too.
  int error = -1;
  EXPECT_TRUE(DeleteTree(root_, &error));
  EXPECT_EQ(error, 0);
  EXPECT_FALSE(fs::exists(root_));
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));
  // A link itself is deleted as a file.
  fs::create_directory_symlink(outside, TempDir() / "lonely-link");
  EXPECT_TRUE(DeleteTree(TempDir() / "lonely-link"));
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));
  EXPECT_FALSE(DeleteTree(TempDir() / "missing", &error));
  EXPECT_EQ(error, ENOENT);
}

// A folder call that fails is reported with its error; nothing is taken for done that was not.
TEST_F(SiteTree, FailedFolderCallsAreReported) {
  using Call = FileOps::Call;
  struct Case {
    const char* what;
    Call call;
    // Which call of that kind fails, counted from 1 after the faults are installed.
    int nth;
    int error;
    std::function<bool(const fs::path&, int*)> run;  // true: reported success
  };
  const auto listing = [](const fs::path& root, int* error) { return !ListFolder(root, "*", kListFiles, error).empty(); };
  const auto lookup = [](const fs::path& root, int* error) {
    return FindNoCase(root / "Designs", "ROAD 1", error).has_value();
  };
  const auto create = [](const fs::path& root, int* error) { return CreateFolders(root / "New" / "Sub", error); };
  const auto remove = [](const fs::path& root, int* error) { return DeleteTree(root / "Designs", error); };
  // The cases share one tree and run in this order. The EROFS case has to come before the EBUSY
  // one: reaching the removal of a folder means its files are already gone, and then there would
  // be no file left whose deletion could fail.
  const Case cases[] = {
      {"listing cannot read the folder", Call::kListFolder, 1, EIO, listing},
      {"listing cannot look an entry up", Call::kLookup, 2, EACCES, listing},
      {"case-insensitive lookup cannot list", Call::kListFolder, 1, EIO, lookup},
      {"case-insensitive lookup cannot look the exact name up", Call::kLookup, 1, EIO, lookup},
      {"the parent folder cannot be made", Call::kMakeFolder, 1, EACCES, create},
      {"the folder itself cannot be made", Call::kMakeFolder, 2, ENOSPC, create},
      {"the existing part cannot be looked up", Call::kLookup, 1, EIO, create},
      {"a folder to delete cannot be listed", Call::kListFolder, 2, EIO, remove},
      {"a folder to delete cannot be opened", Call::kOpen, 2, EACCES, remove},
      {"a file cannot be deleted", Call::kUnlink, 1, EROFS, remove},
      {"an emptied folder cannot be removed", Call::kRemoveFolder, 1, EBUSY, remove},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new object for every case starts the call count at zero. It is declared before the scope
    // that installs it, so it is destroyed after that scope has ended.
    FaultInjectingFileOps faults;
    ScopedFileOps installed(faults);
    faults.FailNth(c.call, c.nth, c.error);
    int error = 0;
    EXPECT_FALSE(c.run(root_, &error));
    EXPECT_EQ(error, c.error);
    // Exactly one injected failure shows that the planned call was reached and that the error came
    // from it.
    EXPECT_EQ(faults.FailureCount(c.call), 1);
  }
  // The failed deletions left what they could not delete, the failed creations no folder.
  EXPECT_TRUE(fs::exists(root_ / "Designs" / "Road 1"));
  EXPECT_FALSE(fs::exists(root_ / "New" / "Sub"));
  // Without faults the same calls succeed.
  using Run = std::function<bool(const fs::path&, int*)>;
  // Each lambda has a type of its own, so the list needs them wrapped in one common type. The
  // removal runs last because it deletes the "Designs" folder in which the lookup searches.
  for (const Run& run : {Run(listing), Run(lookup), Run(create), Run(remove)}) {
    int error = -1;
    EXPECT_TRUE(run(root_, &error));
    EXPECT_EQ(error, 0);
  }
}

TEST(Folders, ProgramAndUserFolders) {
  // This is the name of the test executable; renaming the build target means changing it here.
  EXPECT_EQ(ProgramPath().filename(), "platform_core_tests");
  EXPECT_TRUE(FolderExists(ProgramFolder()));
  // The test main gives every case its own HOME and XDG folders.
  EXPECT_EQ(UserConfigFolder(), fs::path(std::getenv("XDG_CONFIG_HOME")) / "marvek");
  EXPECT_EQ(UserDataFolder(), fs::path(std::getenv("XDG_DATA_HOME")) / "marvek");
  EXPECT_EQ(TempFolder(), fs::path(std::getenv("TMPDIR")));
  EXPECT_EQ(DocumentsFolder(), HomeFolder() / "Documents");
  WriteFile(fs::path(std::getenv("XDG_CONFIG_HOME")) / "user-dirs.dirs",
            "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  // The file was written after the first call, so the answer must not be cached, and $HOME inside
  // the quotes has to be expanded.
  EXPECT_EQ(DocumentsFolder(), HomeFolder() / "Dokumente");
  const marvek::testing::ScopedEnv own("MARVEK_CONFIG_DIR", (TempDir() / "own-config").c_str());
  // The variable wins over XDG_CONFIG_HOME and is used as it stands, without "marvek" appended.
  EXPECT_EQ(UserConfigFolder(), TempDir() / "own-config");
}

TEST(Folders, DiskSpaceAndExistence) {
  DiskSpace space;
  ASSERT_TRUE(GetDiskSpace(TempDir(), space));
  EXPECT_GT(space.total, 0u);
  // A file system may keep some free blocks back from ordinary users, so the two figures can
  // differ in this direction.
  EXPECT_LE(space.freeForUser, space.free);
  EXPECT_LE(space.free, space.total);
  EXPECT_FALSE(GetDiskSpace(TempDir() / "missing", space));
  EXPECT_TRUE(FolderExists(TempDir()));
  EXPECT_FALSE(FileExists(TempDir()));
  EXPECT_FALSE(FileExists(""));
  EXPECT_TRUE(CreateFolders(TempDir() / "a" / "b" / "c"));
  EXPECT_TRUE(CreateFolders(TempDir() / "a" / "b" / "c"));  // existing is fine
  WriteFile(TempDir() / "plain", "x");
  int error = 0;
  // "plain" is a file and cannot hold a folder. The test asks for some error, not for a certain
  // number.
  EXPECT_FALSE(CreateFolders(TempDir() / "plain" / "sub", &error));
  EXPECT_NE(error, 0);
}

TEST(FileTimes, CopyAndCompareLastWriteTimes) {
  const fs::path a = WriteFile(TempDir() / "drawing.dxf", "a");
  const fs::path b = WriteFile(TempDir() / "model.gxr", "b");
  // Nanoseconds, with a part below one second that a file system with coarser time stamps would
  // lose. The access time is set 1000 ns earlier so that swapped arguments would be noticed.
  const std::int64_t when = INT64_C(1600000000123456789);
  ASSERT_TRUE(SetFileTimes(a, when, when - 1000));
  EXPECT_FALSE(LastWriteTimesEqual(a, b));
  // The target comes first: b takes over the times of a.
  ASSERT_TRUE(CopyFileTimes(b, a));
  EXPECT_TRUE(LastWriteTimesEqual(a, b));
  std::int64_t modified = 0, accessed = 0;
  ASSERT_TRUE(GetFileTimes(b, &modified, &accessed));
  EXPECT_EQ(modified, when);
  EXPECT_EQ(accessed, when - 1000);
  // One nanosecond is enough to make the times unequal, so the comparison must not round.
  ASSERT_TRUE(SetLastWriteTime(b, when + 1));
  EXPECT_FALSE(LastWriteTimesEqual(a, b));
  EXPECT_FALSE(LastWriteTimesEqual(a, TempDir() / "missing"));
  EXPECT_FALSE(CopyFileTimes(TempDir() / "missing", a));
}

TEST(RemovableMedia, MountPointsBelowTheRootsAndTheCardFolder) {
  // The fifth column is the mount point, where a space is written as the octal escape \040:
  // "CARD\0401" is "CARD", a space and "1". "/mnt/other" lies outside the roots and "/media" is a
  // root itself, so neither is expected.
  const fs::path table = WriteFile(TempDir() / "mountinfo",
                                   "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
                                   "40 22 179:1 / /media/op/CARD\\0401 rw - vfat /dev/mmcblk0p1 rw\n"
                                   "41 22 8:17 / /run/media/op/USB rw - vfat /dev/sdb1 rw\n"
                                   "42 22 0:5 / /mnt/other rw - tmpfs tmpfs rw\n"
                                   "43 22 0:6 / /media rw - tmpfs tmpfs rw\n");
  const fs::path cards = MakeTempSubdir("cards");
  fs::create_directories(cards / "SD");
  WriteFile(cards / "not-a-card.txt", "x");
  RemovableMediaConfig config;
  // One root ends in a slash and the other does not; both forms must work.
  config.roots = {"/media", "/run/media/"};
  config.mountTable = table;
  config.cardFolder = cards;
  SetRemovableMediaConfig(config);
  std::vector<fs::path> expected{cards / "SD", "/media/op/CARD 1", "/run/media/op/USB"};
  // The place of the temporary folder varies from machine to machine, so the expected order is
  // computed rather than written down.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ListRemovableMedia(), expected);
  SetRemovableMediaConfig(RemovableMediaConfig{});
  EXPECT_TRUE(ListRemovableMedia().empty());
  // The checks above do not end the test when they fail, so this line is still reached and later
  // tests see the default again.
  SetRemovableMediaConfig(DefaultRemovableMediaConfig());
}

}  // namespace
}  // namespace marvek
