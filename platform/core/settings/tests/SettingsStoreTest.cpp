/*
 * Drives SettingsKey against real hive files: values are written through one key object and read
 * back through another, or compared with the bytes on disk. Some cases put a file there by hand,
 * damaged or changed in place, and some install file operations that fail at a chosen call, to see
 * what a key reports and what stays on disk. Two processes write one hive in the last case. The
 * cases share one settings folder, which the fixture clears before and after each, so none may
 * rely on what another stored.
 */
#include "platform/core/settings/SettingsStore.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/files/File.h"

#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"
#include "platform/core/settings/tests/FreshSettingsStore.h"
#include "platform/testing/ScopedEnv.h"
#include "platform/testing/TestSupport.h"

namespace marvek {
namespace {

namespace fs = std::filesystem;

constexpr char16_t kProgramKey[] = u"Software\\Corvane\\Marvek\\Folders";
constexpr char16_t kRadioKey[] = u"SOFTWARE\\Corvane\\RadioLinkLayerSettings";

class SettingsStore : public marvek::testing::FreshSettingsStore {};

// Gives the permission bits without the file type. A file that cannot be examined gives 0, which
// matches neither of the modes expected below, so a missing file fails the check.
unsigned Mode(const fs::path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

TEST_F(SettingsStore, RoundTripOfEveryType) {
  auto key = SettingsKey::Open(SettingsHive::kCurrentUser, kProgramKey, /*create=*/true);
  ASSERT_TRUE(key.has_value());
  // Backslash, tab and line end have a meaning in the hive file, where tabs part the fields and a
  // line holds one value, so they must be escaped and restored. The last character needs two
  // UTF-16 units.
  const std::u16string tricky = u"C:\\Data\tRoot\nline two = ü 測 \U0001F600";
  const std::vector<std::uint8_t> blob{0x00, 0xFF, 0x10, 0x0A};
  ASSERT_TRUE(key->SetString(u"DataRoot", tricky));
  ASSERT_TRUE(key->SetDword(u"HopPattern", 0xFFFFFFFFu));
  ASSERT_TRUE(key->SetBinary(u"Blob", blob));
  // An empty block is a value: it must come back as an empty vector, not as nullopt, which stands
  // for a missing name.
  ASSERT_TRUE(key->SetBinary(u"Empty", {}));

  // A new open reads the file again, as another process would.
  auto again = SettingsKey::Open(SettingsHive::kCurrentUser, u"software/corvane/MARVEK/folders");
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->GetString(u"dataroot"), tricky);
  EXPECT_EQ(again->GetDword(u"HOPPATTERN"), 0xFFFFFFFFu);
  EXPECT_EQ(again->GetBinary(u"Blob"), blob);
  EXPECT_EQ(again->GetBinary(u"Empty"), std::vector<std::uint8_t>{});
  // Asking for another type, or a missing name, gives nothing.
  EXPECT_EQ(again->GetDword(u"DataRoot"), std::nullopt);
  EXPECT_EQ(again->GetString(u"Missing"), std::nullopt);
  // A value changes type and keeps its stored spelling.
  ASSERT_TRUE(again->SetDword(u"DATAROOT", 7));
  ASSERT_EQ(again->Values().size(), 4u);
  EXPECT_EQ(again->Values()[0].name, u"DataRoot");
  EXPECT_EQ(again->GetDword(u"DataRoot"), 7u);
  EXPECT_TRUE(again->DeleteValue(u"blob"));
  EXPECT_FALSE(again->DeleteValue(u"blob"));
  EXPECT_EQ(again->Values().size(), 3u);

  // The hives are separate files.
  EXPECT_FALSE(SettingsKey::Open(SettingsHive::kLocalMachine, kProgramKey).has_value());
}

TEST_F(SettingsStore, OpenWithoutCreate) {
  int error = 0;
  // The radio settings belong to another program: opened for writing only when present.
  EXPECT_FALSE(SettingsKey::Open(SettingsHive::kCurrentUser, kRadioKey, false, &error).has_value());
  EXPECT_EQ(error, ENOENT);
  // An open that finds nothing leaves no trace on disk: the hive file appears with the first
  // change.
  EXPECT_FALSE(fs::exists(SettingsHiveFile(SettingsHive::kCurrentUser)));
  ASSERT_TRUE(SettingsKey::Open(SettingsHive::kCurrentUser, kRadioKey, true).has_value());
  auto radio = SettingsKey::Open(SettingsHive::kCurrentUser, kRadioKey);
  ASSERT_TRUE(radio.has_value());
  EXPECT_TRUE(radio->SetDword(u"HopPattern", 12));
  EXPECT_TRUE(radio->SetDword(u"Key", 4660));
  // Parents exist and list their sub-keys.
  auto corvane = SettingsKey::Open(SettingsHive::kCurrentUser, u"Software\\Corvane");
  ASSERT_TRUE(corvane.has_value());
  EXPECT_EQ(corvane->SubkeyNames(), std::vector<std::u16string>{u"RadioLinkLayerSettings"});
  // A key deleted meanwhile refuses writes.
  ASSERT_TRUE(SettingsKey::Delete(SettingsHive::kCurrentUser, u"software\\corvane"));
  EXPECT_FALSE(radio->SetDword(u"HopPattern", 13, &error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(SettingsKey::Open(SettingsHive::kCurrentUser, kRadioKey).has_value());
  EXPECT_TRUE(SettingsKey::Open(SettingsHive::kCurrentUser, u"Software").has_value());
  // A path of separators alone names no key. With create it is still refused, as a bad argument
  // and not as a missing key.
  EXPECT_FALSE(SettingsKey::Open(SettingsHive::kCurrentUser, u"\\", true, &error).has_value());
  EXPECT_EQ(error, EINVAL);
}

// The variable is read when a path is asked for, so a key opened now lands in the new folder.
// Store and folder do not exist yet, so the modes checked are those the store gives when it makes
// them.
TEST_F(SettingsStore, FilesAreOwnerOnlyAndFollowTheConfigFolder) {
  const fs::path own = testing::TempDir() / "own-config";
  const testing::ScopedEnv config("MARVEK_CONFIG_DIR", own.c_str());
  EXPECT_EQ(SettingsStoreFolder(), own / "settings");
  auto key = SettingsKey::Open(SettingsHive::kLocalMachine, u"Software\\Secret", true);
  ASSERT_TRUE(key.has_value());
  ASSERT_TRUE(key->SetString(u"Password", u"not for others"));
  EXPECT_EQ(Mode(SettingsHiveFile(SettingsHive::kLocalMachine)), 0600u);
  EXPECT_EQ(Mode(SettingsStoreFolder()), 0700u);
}

TEST_F(SettingsStore, FailedWriteKeepsTheStoredValues) {
  auto key = SettingsKey::Open(SettingsHive::kCurrentUser, kProgramKey, true);
  ASSERT_TRUE(key.has_value());
  ASSERT_TRUE(key->SetString(u"DataRoot", u"/data/old"));
  const std::string before = testing::ReadFile(SettingsHiveFile(SettingsHive::kCurrentUser));
  {
    FaultInjectingFileOps faults;
    ScopedFileOps installed(faults);
    // The first write of the change fails as on a full disk. The hive's bytes must be the same
    // afterwards, which holds because new contents replace the file only once they are written
    // whole.
    faults.FailNth(FileOps::Call::kWrite, 1, ENOSPC);
    int error = 0;
    EXPECT_FALSE(key->SetString(u"DataRoot", u"/data/new", &error));
    EXPECT_EQ(error, ENOSPC);
  }
  EXPECT_EQ(testing::ReadFile(SettingsHiveFile(SettingsHive::kCurrentUser)), before);
  EXPECT_EQ(key->GetString(u"DataRoot"), u"/data/old");
}

TEST_F(SettingsStore, FolderThatCannotBeMadeIsReported) {
  FaultInjectingFileOps faults;
  ScopedFileOps installed(faults);
  // The failure is sticky: it stays on for later calls as well until Clear, so a second try at
  // making the folder cannot hide it.
  faults.FailNth(FileOps::Call::kMakeFolder, 1, EACCES, /*sticky=*/true);
  int error = 0;
  EXPECT_FALSE(SettingsKey::Open(SettingsHive::kCurrentUser, kProgramKey, /*create=*/true, &error).has_value());
  EXPECT_EQ(error, EACCES) << "the open fails with the folder's error, not as a missing key";
  EXPECT_FALSE(fs::exists(SettingsStoreFolder()));

  // A key opened before the folder went away refuses writes the same way.
  faults.Clear();
  auto key = SettingsKey::Open(SettingsHive::kCurrentUser, kProgramKey, true);
  ASSERT_TRUE(key.has_value());
  // With the folder gone, the next write has to make it again, and that is the call set to fail.
  ASSERT_TRUE(DeleteTree(SettingsStoreFolder()));
  faults.FailNth(FileOps::Call::kMakeFolder, 1, EACCES, true);
  // Reset, so that the EACCES left from the first half cannot satisfy the check below.
  error = 0;
  EXPECT_FALSE(key->SetString(u"DataRoot", u"/data", &error));
  EXPECT_EQ(error, EACCES);
  EXPECT_EQ(key->GetString(u"DataRoot"), std::nullopt);
}

TEST_F(SettingsStore, DamagedFileIsKeptAside) {
  const fs::path file = SettingsHiveFile(SettingsHive::kCurrentUser);
  // A hive begins with its format line, then has a key in brackets with backslashes doubled, then
  // values as type, name and data parted by tabs. "five" is no number and the last line is no
  // value, yet the good line between them must still be read.
  testing::WriteFile(file,
                     "MARVEK-SETTINGS 1\n[Software\\\\A]\ndword\tGood\t5\ndword\tBad\tfive\nbogus line\n");
  auto key = SettingsKey::Open(SettingsHive::kCurrentUser, u"Software\\A");
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->GetDword(u"Good"), 5u);
  EXPECT_EQ(key->GetDword(u"Bad"), std::nullopt);
  ASSERT_TRUE(key->SetDword(u"Other", 6));
  EXPECT_TRUE(fs::exists(file.string() + ".damaged.1"));
  EXPECT_EQ(key->GetDword(u"Good"), 5u);
  EXPECT_EQ(key->GetDword(u"Other"), 6u);
  // A file of another format is not read as settings, and not lost either.
  testing::WriteFile(file, "something else\n");
  // Without the format line nothing is taken from the file, so the key counts as missing. Creating
  // a key is a change, so the foreign bytes are copied aside before the file is replaced.
  EXPECT_FALSE(SettingsKey::Open(SettingsHive::kCurrentUser, u"Software\\A").has_value());
  ASSERT_TRUE(SettingsKey::Open(SettingsHive::kCurrentUser, u"Software\\B", true).has_value());
  EXPECT_EQ(testing::ReadFile(file.string() + ".damaged.1"), "something else\n");
}

// A damaged hive whose rewrite fails (the card full, the rename refused, the copy of the damaged
// file not written) stays in place: every value that could be read still reads, and the next
// change succeeds. Each damage found keeps its own numbered copy, the last three.
TEST_F(SettingsStore, FailedRewriteOfADamagedHiveLosesNothing) {
  const fs::path file = SettingsHiveFile(SettingsHive::kCurrentUser);
  const std::string damaged = "MARVEK-SETTINGS 1\n[Software\\\\A]\ndword\tGood\t5\nbogus line\n";
  struct Case {
    const char* what;
    FileOps::Call call;
    int nth;
    int error;
  };
  // The numbers follow the order of a rewrite: the first write makes the copy of the damaged file,
  // the second the new hive, and the rename puts the hive in place. Changing that order in the
  // store means changing this table.
  const Case cases[] = {
      {"the copy of the damaged file not written", FileOps::Call::kWrite, 1, ENOSPC},
      {"the new hive not written", FileOps::Call::kWrite, 2, ENOSPC},
      {"the new hive not renamed into place", FileOps::Call::kRename, 1, EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::WriteFile(file, damaged);
    {
      FaultInjectingFileOps faults;
      ScopedFileOps installed(faults);
      faults.FailNth(c.call, c.nth, c.error);
      auto key = SettingsKey::Open(SettingsHive::kCurrentUser, u"Software\\A");
      ASSERT_TRUE(key.has_value());
      EXPECT_FALSE(key->SetDword(u"Other", 6));
      // Shows that the fault was really met; otherwise a write refused for another reason would
      // pass as the case meant here.
      EXPECT_EQ(faults.FailureCount(c.call), 1);
      EXPECT_EQ(key->GetDword(u"Good"), 5u);
    }
    EXPECT_EQ(testing::ReadFile(file), damaged);
    auto key = SettingsKey::Open(SettingsHive::kCurrentUser, u"Software\\A");
    ASSERT_TRUE(key.has_value());
    ASSERT_TRUE(key->SetDword(u"Other", 6));
    EXPECT_EQ(key->GetDword(u"Good"), 5u);
    EXPECT_EQ(key->GetDword(u"Other"), 6u);
    EXPECT_EQ(testing::ReadFile(file.string() + ".damaged.1"), damaged);
  }
  // Damages one after another: the newest copy is ".1", three are kept.
  for (int i = 1; i <= 4; ++i) {
    testing::WriteFile(file, damaged + "damage " + std::to_string(i) + "\n");
    ASSERT_TRUE(SettingsKey::Open(SettingsHive::kCurrentUser, u"Software\\A", true)->SetDword(u"N", i));
  }
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(testing::ReadFile(file.string() + ".damaged." + std::to_string(n)),
              damaged + "damage " + std::to_string(5 - n) + "\n");
  }
  EXPECT_FALSE(fs::exists(file.string() + ".damaged.4"));
  EXPECT_FALSE(fs::exists(file.string() + "~tmp"));
}

// Two processes writing to the same hive lose none of each other's values.
TEST_F(SettingsStore, AFileChangedInPlaceIsReadAgain) {
  // The key stays open across the outside change. Length and file remain the same, so neither the
  // size nor the file's identity can tell that the contents are new, and a stale answer would be
  // "aaaa".
  auto key = SettingsKey::Open(SettingsHive::kCurrentUser, kProgramKey, true);
  ASSERT_TRUE(key.has_value());
  ASSERT_TRUE(key->SetString(u"Mode", u"aaaa"));
  ASSERT_EQ(key->GetString(u"Mode"), u"aaaa");
  // Another program rewrites the file where it lies, to the same length.
  const fs::path file = SettingsHiveFile(SettingsHive::kCurrentUser);
  std::string text;
  ASSERT_TRUE(ReadWholeFile(file, text));
  const std::size_t at = text.find("aaaa");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 4, "bbbb");
  {
    // Opening for input as well as output keeps the existing contents instead of truncating them.
    // The block closes the stream, which brings the bytes to the file before the next read.
    std::ofstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  EXPECT_EQ(key->GetString(u"Mode"), u"bbbb");
  EXPECT_EQ(key->Values().size(), 1u);
}

TEST_F(SettingsStore, ConcurrentProcessesKeepEveryValue) {
  ASSERT_TRUE(SettingsKey::Open(SettingsHive::kCurrentUser, kProgramKey, true).has_value());
  constexpr int kEach = 15;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // From here both processes run the same code, each with its own copy of the variables; the
  // prefix keeps their names apart, "ca" to "co" in the child and "pa" to "po" in the parent.
  const char16_t prefix = child == 0 ? u'c' : u'p';
  auto key = SettingsKey::Open(SettingsHive::kCurrentUser, kProgramKey);
  bool ok = key.has_value();
  for (int i = 0; i < kEach && ok; ++i) {
    ok = key->SetDword(std::u16string(1, prefix) + std::u16string(1, static_cast<char16_t>(u'a' + i)), i);
  }
  // The child must end here: returning from the test would run the fixture's clean-up while the
  // parent may still be writing.
  if (child == 0) _exit(ok ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(ok);
  // Counted after the child has ended, through the parent's key: 2 * 15 = 30 values, its own and
  // those the other process wrote.
  EXPECT_EQ(key->Values().size(), 2u * kEach);
}

}  // namespace
}  // namespace marvek
