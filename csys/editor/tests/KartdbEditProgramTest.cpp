// The built KartdbEdit program over a copy of the system database, headless through its demo
// script: it shows every tab, duplicates a coordinate-system group and, told not to save,
// leaves the file as it was; the screenshots stay in the build folder for a look. A bad command
// line and a missing file end as they should.

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "csys/editor/tests/EditorTestSupport.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using marvek::testing::MakeTempSubdir;
using marvek::testing::ReadFile;
using kartdb_editor_test::ExitCode;
using kartdb_editor_test::Quote;
using marvek::testing::RunCommand;

// The program's command with a configuration folder of the test's own.
class KartdbEditProgramTest : public ::testing::Test {
 protected:
  KartdbEditProgramTest()
      : folder(MakeTempSubdir("kartdb-edit")),
        bin(fs::path(MARVEK_KARTDB_EDIT).parent_path()),
        // Started in its own folder, where its system database "template.cst" lies.
        command(kartdb_editor_test::ProgramCommand(MARVEK_KARTDB_EDIT, folder)) {}

  fs::path folder;
  fs::path bin;
  std::string command;
};

TEST_F(KartdbEditProgramTest, TheDemoScriptRunsOverACopyOfTheSystemDatabase) {
  const fs::path database = folder / "demo.cst";
  fs::copy_file(bin / "template.cst", database);
  const kartdb_editor_test::ProgramScreenshots pictures(folder, "kartdb-edit-screenshots");
  const fs::path& shots = pictures.Folder();
  const fs::path script = marvek::testing::SourceDir() / "resources/demo/kartdb-edit-script.txt";
  int status = 0;
  // With a resource directory of its own the program starts on its lists, not on the options.
  fs::create_directories(folder / "geodata");
  const std::string output = RunCommand(command + " " + Quote(database) + " /DATA=" + Quote(folder / "geodata") +
                                            " --headless --script " + Quote(script) +
                                            " --screenshots " + Quote(shots),
                                        status);
  EXPECT_EQ(ExitCode(status), 0) << output;
  // Every step reached the screen it was written for: a tap that missed its tab or button
  // leaves an "until" waiting for a window that never came.
  EXPECT_EQ(output.find("KartdbEdit: line "), std::string::npos) << output;
  for (const char* name : {"ellipsoids", "lock-indicators", "toolbar-tip", "menu-edit", "menu-edit-datum", "menu-file", "about", "options-directory", "options-browse", "options-units", "ellipsoid-properties", "new-ellipsoid", "datum-transformations", "datum-properties", "new-datum", "geoid-models", "coordinate-systems",
                           "coordinate-system-shift-grid", "new-coordinate-system", "new-coordinate-system-wizard", "new-coordinate-system-geoid", "new-coordinate-system-projection", "duplicate-record", "duplicated", "pasted", "dragging", "dropped", "export", "sites", "new-site", "new-site-datum", "new-site-geoid", "save-question"})
    EXPECT_TRUE(fs::exists(shots / (std::string(name) + ".png"))) << name;
  EXPECT_EQ(ReadFile(database), ReadFile(bin / "template.cst")) << "the change was not to be saved";
  pictures.KeepForALook();
}

// `cmake --install` into a prefix: the installed program, started from its folder with a fresh
// HOME and nothing registered, makes a database through the database component its installation's
// component list names; without that list it cannot, and says so by its exit code.
TEST_F(KartdbEditProgramTest, AnInstalledSetFindsItsComponentsBesideItsPrograms) {
  const fs::path prefix = folder / "prefix";
  int status = 0;
  std::string output = RunCommand(Quote(MARVEK_CMAKE_COMMAND) + " --install " + Quote(MARVEK_BUILD_FOLDER) +
                                      " --prefix " + Quote(prefix),
                                  status);
  ASSERT_EQ(ExitCode(status), 0) << output;
  const fs::path installed = prefix / "lib/marvek";
  ASSERT_TRUE(fs::is_symlink(prefix / "bin/KartdbEdit"));
  EXPECT_EQ(fs::canonical(prefix / "bin/KartdbEdit"), fs::canonical(installed / "KartdbEdit"));
  EXPECT_EQ(ReadFile(installed / "components.settings").find(installed.string()), std::string::npos)
      << "the list names its folder as $ORIGIN";
  const fs::path home = folder / "home";
  fs::create_directories(home);
  const std::string run = "cd " + Quote(installed) + " && env -u MARVEK_COMPONENT_LIST -u MARVEK_CONFIG_DIR -u XDG_CONFIG_HOME HOME=" +
                          Quote(home) + " " + Quote(prefix / "bin/KartdbEdit") + " /SETUP ";
  output = RunCommand(run + Quote(folder / "made.csd") + " --headless", status);
  EXPECT_EQ(ExitCode(status), 0) << output;
  EXPECT_TRUE(fs::exists(folder / "made.csd"));
  const fs::path machine = home / ".config/marvek/settings/local-machine.settings";
  EXPECT_EQ(fs::exists(machine) ? ReadFile(machine).find("liboutside_csdb.so") : std::string::npos, std::string::npos)
      << "no component was registered in the settings store";
  fs::remove(installed / "components.settings");
  output = RunCommand(run + Quote(folder / "unmade.csd") + " --headless", status);
  EXPECT_EQ(ExitCode(status), 3) << output;
}

// The first start takes the set's own resource directory, "GeoData" beside the program, and opens
// on its lists: the options, opened from the toolbar, show that folder, and the user's settings
// keep it. A program without that folder beside it asks for a directory first, in the options.
TEST_F(KartdbEditProgramTest, TheFirstStartTakesTheSetsOwnResourceDirectory) {
  const fs::path database = folder / "first.cst";
  fs::copy_file(bin / "template.cst", database);
  const fs::path own = fs::canonical(bin / "GeoData");
  const fs::path script = marvek::testing::WriteFile(
      folder / "first-start.txt", "until Ellipsoids\ntap 828 86\nuntil " + own.string() + "\nkey ESC\nquit\n");
  int status = 0;
  std::string output = RunCommand(command + " " + Quote(database) + " --headless --script " + Quote(script) + " 2>&1", status);
  EXPECT_EQ(ExitCode(status), 0) << output;
  EXPECT_EQ(output.find("KartdbEdit: line "), std::string::npos) << output;
  const std::string settings = ReadFile(folder / "config/settings/current-user.settings");
  EXPECT_NE(settings.find("CurrentGeoDataDirectory\t" + own.string() + "\n"), std::string::npos) << settings;

  std::string error;
  const fs::path lone = marvek::testing::CopyProgramBeside(
      MARVEK_KARTDB_EDIT, folder / "lone",
      {"components.settings", "liboutside_csdb.so", "liboutside_grids.so", "Kartdb_PC.ltk", "template.cst", "cp1252.txt"},
      &error);
  ASSERT_FALSE(lone.empty()) << error;
  const fs::path asking = marvek::testing::WriteFile(
      folder / "asking.txt", "until Coordinate system resource directory\nkey ESC\nquit\n");
  output = RunCommand(kartdb_editor_test::ProgramCommand(lone, folder / "lone-config") + " " + Quote(database) +
                          " --headless --script " + Quote(asking) + " 2>&1",
                      status);
  EXPECT_EQ(ExitCode(status), 0) << output;
  EXPECT_EQ(output.find("KartdbEdit: line "), std::string::npos) << output;
}

TEST_F(KartdbEditProgramTest, CommandLineFaults) {
  struct Case {
    const char* name;
    std::string arguments;
    int exitCode;
  };
  const fs::path quit = marvek::testing::WriteFile(folder / "quit.txt", "key ENTER\nkey ESC\nquit\n");
  const Case cases[] = {
      {"two files", "a.cst b.cst --headless", 2},
      {"an unknown option", "--frobnicate", 2},
      {"a resource directory that does not exist", "/DATA=" + Quote(folder / "nowhere") + " --headless --script " + Quote(quit), 2},
      {"a resource directory that is a file", "/DATA=" + Quote(quit) + " --headless --script " + Quote(quit), 20},
      // A file that cannot be read is said so, and the window opens empty.
      {"a missing file", Quote(folder / "missing.cst") + " --headless --script " + Quote(quit), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int status = 0;
    const std::string output = RunCommand(command + " " + c.arguments + " 2>&1", status);
    EXPECT_EQ(ExitCode(status), c.exitCode) << output;
  }
}

// The provenance rows of a database file as Python's own SQLite reader sees them, one
// "key<TAB>value" line each in the file's order.
std::string ProvenanceOf(const fs::path& file) {
  int status = 0;
  const std::string output = RunCommand(
      "/usr/bin/python3 -c 'import sqlite3, sys\n"
      "for k, v in sqlite3.connect(sys.argv[1]).execute(\"SELECT key, value FROM provenance ORDER BY rowid\"):"
      " print(k + chr(9) + v)' " +
          Quote(file) + " 2>&1",
      status);
  EXPECT_EQ(ExitCode(status), 0) << output;
  return output;
}

// A database written by /SETUP or /UPGRADE keeps where the records came from (the system
// database's provenance), and its mode: a new file as the umask makes it, a replaced one as it
// was, so that a database shared on one disk stays readable to the others.
TEST_F(KartdbEditProgramTest, SetupAndUpgradeKeepTheProvenanceAndTheFilesMode) {
  const std::string seeded = ProvenanceOf(bin / "template.cst");
  ASSERT_NE(seeded.find("Attribution\t"), std::string::npos) << seeded;
  const fs::path shared = folder / "shared.cst";
  fs::copy_file(bin / "template.cst", shared);
  fs::permissions(shared, fs::perms(0664));
  struct Case {
    const char* what;
    std::string arguments;
    fs::path file;
    fs::perms mode;
  };
  const Case cases[] = {
      {"setup, umask 027", "/SETUP " + Quote(folder / "new.csd"), folder / "new.csd", fs::perms(0640)},
      {"upgrade of a shared file, umask 077", "/UPGRADE " + Quote(shared), shared, fs::perms(0664)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int status = 0;
    const std::string umask = c.mode == fs::perms(0640) ? "027" : "077";
    const std::string output = RunCommand("umask " + umask + " && " + command + " " + c.arguments + " --headless 2>&1", status);
    ASSERT_EQ(ExitCode(status), 0) << output;
    EXPECT_EQ(fs::status(c.file).permissions(), c.mode);
    EXPECT_EQ(ProvenanceOf(c.file), seeded);
  }
}

// What a database file holds as Python's own SQLite reader sees it: its count of records, of
// attached records (those written for references to records it does not list) and of attached
// records that repeat a listed one, then a line for each zone: its group, its name and the
// datum it refers to, with that datum's attached flag.
std::string StructureOf(const fs::path& file, const fs::path& folder) {
  const fs::path script = marvek::testing::WriteFile(folder / "structure.py", R"(import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
one = lambda q: c.execute(q).fetchone()[0]
print("records", one("SELECT count(*) FROM records"))
print("attached", one("SELECT count(*) FROM records WHERE attached"))
print("copies", one("SELECT count(*) FROM records a JOIN records l ON a.attached AND NOT l.attached"
                    " AND a.class_word = l.class_word AND a.name = l.name AND a.export_name = l.export_name"))
for row in c.execute("SELECT g.name, z.name, d.name, d.attached FROM records z"
                     " JOIN record_references rg ON rg.record_id = z.id AND rg.role = 'ZoneGroup'"
                     " JOIN records g ON g.id = rg.target_id"
                     " JOIN record_references rd ON rd.record_id = z.id AND rd.role = 'Datum'"
                     " JOIN records d ON d.id = rd.target_id ORDER BY 1, 2"):
    print("zone", *row, sep="\t")
)");
  int status = 0;
  const std::string output = RunCommand("/usr/bin/python3 " + Quote(script) + " " + Quote(file) + " 2>&1", status);
  EXPECT_EQ(ExitCode(status), 0) << output;
  return output;
}

// Empty when both texts are the same, else where they first differ, line by line.
std::string FirstDifference(const std::string& actual, const std::string& expected) {
  std::istringstream a(actual), e(expected);
  std::string la, le;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(a, la)), moreE = static_cast<bool>(std::getline(e, le));
    if (!moreA && !moreE) return {};
    if (!moreA || !moreE || la != le)
      return "line " + std::to_string(line) + ": \"" + (moreA ? la : "(end)") + "\", expected \"" +
             (moreE ? le : "(end)") + "\"";
  }
}

// A save keeps the records as they were read: an upgrade of the system database writes the same
// records, every zone referring to its listed datum (none copied beside the database as an
// attached record), and an edit adds only what it made: the duplicated group and its zones, on
// the same listed datum.
TEST_F(KartdbEditProgramTest, ASaveKeepsEachRecordAsItWasRead) {
  const std::string seeded = StructureOf(bin / "template.cst", folder);
  ASSERT_NE(seeded.find("\nattached 0\n"), std::string::npos) << seeded.substr(0, 200);
  const fs::path upgraded = folder / "upgraded.cst";
  fs::copy_file(bin / "template.cst", upgraded);
  int status = 0;
  std::string output = RunCommand(command + " /UPGRADE " + Quote(upgraded) + " --headless 2>&1", status);
  ASSERT_EQ(ExitCode(status), 0) << output;
  EXPECT_EQ(FirstDifference(StructureOf(upgraded, folder), seeded), "");

  // The group "Adindan" duplicated as "Adindan copy" and the database saved at the close.
  const fs::path edited = folder / "edited.cst";
  fs::copy_file(bin / "template.cst", edited);
  const fs::path script = marvek::testing::WriteFile(folder / "duplicate.txt",
                                                     "tap 372 87\n"   // Coordinate Systems
                                                     "tap 58 145\n"   // the group "Adindan"
                                                     "tap 242 721\n"  // Duplicate
                                                     "until Duplicate Record\n"
                                                     "text Adindan copy\n"
                                                     "key ENTER\n"
                                                     "tap 973 721\n"  // Close: save the change (Yes)
                                                     "until Save the changes to\n"
                                                     "key ENTER\n");
  fs::create_directories(folder / "geodata");
  output = RunCommand(command + " " + Quote(edited) + " /DATA=" + Quote(folder / "geodata") + " --headless --script " +
                          Quote(script) + " 2>&1",
                      status);
  ASSERT_EQ(ExitCode(status), 0) << output;
  EXPECT_EQ(output.find("KartdbEdit: line "), std::string::npos) << output;
  // Expected: the seeded file's lines, the group's zones once more under the copy's name.
  std::istringstream lines(seeded);
  std::vector<std::string> zones;
  int records = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("records ", 0) == 0) records = std::stoi(line.substr(8));
    if (line.rfind("zone\t", 0) == 0) zones.push_back(line);
  }
  int added = 1;  // the group
  for (std::size_t i = 0, n = zones.size(); i < n; ++i)
    if (zones[i].rfind("zone\tAdindan\t", 0) == 0) {
      zones.push_back("zone\tAdindan copy\t" + zones[i].substr(13));
      ++added;
    }
  ASSERT_GT(added, 1) << "the seeded group has zones";
  std::sort(zones.begin(), zones.end());
  std::string expected = "records " + std::to_string(records + added) + "\nattached 0\ncopies 0\n";
  for (const std::string& zone : zones) expected += zone + "\n";
  EXPECT_EQ(FirstDifference(StructureOf(edited, folder), expected), "");
}

// A database that cannot be read (cut short) is said so, and the window then holds a new
// database of no name with nothing to save: it closes without asking.
TEST_F(KartdbEditProgramTest, AFileThatCannotBeReadLeavesAnUntitledDatabaseWithNothingToSave) {
  const std::string whole = ReadFile(bin / "template.cst");
  const fs::path cut = marvek::testing::WriteFile(folder / "cut.cst", whole.substr(0, whole.size() / 2));
  const fs::path script = marvek::testing::WriteFile(folder / "close.txt",
                                                     "key ENTER\n"
                                                     "until Untitled - Coordinate System Database\n"
                                                     "key ALT+F4\n"
                                                     "until a question that a database with nothing to save never asks\n");
  // With a resource directory of its own the program starts on its lists, not on the options.
  fs::create_directories(folder / "geodata");
  int status = 0;
  const std::string output = RunCommand(command + " " + Quote(cut) + " /DATA=" + Quote(folder / "geodata") +
                                            " --headless --script " + Quote(script) + " 2>&1",
                                        status);
  EXPECT_EQ(ExitCode(status), 0) << output;
  EXPECT_EQ(output.find("KartdbEdit: line "), std::string::npos) << output;
  EXPECT_EQ(ReadFile(cut), whole.substr(0, whole.size() / 2));
}

TEST_F(KartdbEditProgramTest, ASetupRunWritesANewDatabaseWithoutAWindow) {
  const fs::path target = folder / "new.csd";
  int status = 0;
  const std::string output =
      RunCommand(command + " /SETUP " + Quote(target) + " --headless --screenshots " + Quote(folder / "none") + " 2>&1", status);
  EXPECT_EQ(ExitCode(status), 0) << output;
  EXPECT_TRUE(fs::exists(target));
  EXPECT_GT(fs::file_size(target), 0u);
}

// A folder the program may not write into: SETUP makes no file there and UPGRADE's save fails,
// the file left byte for byte (exit 3 both), while the same runs in a folder open to the same
// user succeed. A folder's mode does not stop root, so under root the program runs as the
// unprivileged user "nobody" (the configuration folder handed to it) in a folder root owns, from
// a copy that nobody can reach where the build folder is closed to others.
TEST_F(KartdbEditProgramTest, SetupAndUpgradeInAFolderThatCannotBeWrittenEndWithExitThree) {
  const fs::path locked = folder / "locked", open = folder / "open";
  fs::create_directories(locked);
  fs::create_directories(open);
  fs::permissions(open, fs::perms::all);
  // The file itself may be written by anyone: only its folder refuses the save's new file.
  fs::copy_file(bin / "template.cst", locked / "old.cst");
  fs::permissions(locked / "old.cst", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                          fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
  fs::copy_file(locked / "old.cst", open / "old.cst");
  const std::string before = ReadFile(locked / "old.cst");
  std::string run = command;
  std::vector<std::pair<fs::path, fs::perms>> opened;  // folders opened to others, closed at the end
  if (::geteuid() == 0) {
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody || !fs::exists("/usr/bin/setpriv"))
      GTEST_SKIP() << "as root, a read-only folder needs the user nobody and /usr/bin/setpriv to stop the program";
    // Where the build folder is out of nobody's reach (a checkout in a private folder), a copy of
    // the program in the test's folder runs, with the set's component list, which names the
    // components beside it there.
    fs::path program = MARVEK_KARTDB_EDIT;
    if (!marvek::testing::OthersCanReach(program)) {
      std::string error;
      program = marvek::testing::CopyProgramBeside(program, folder / "program",
                                                   {"components.settings", "liboutside_csdb.so", "liboutside_grids.so",
                                                    "Kartdb_PC.ltk", "template.cst", "wgs84.csd", "cp1252.txt"},
                                                   &error);
      ASSERT_FALSE(program.empty()) << error;
      fs::permissions(program.parent_path(), fs::perms(0755));
    }
    for (fs::path at = folder; !at.empty() && at != at.root_path(); at = at.parent_path()) {
      const fs::perms perms = fs::status(at).permissions();
      if ((perms & fs::perms::others_exec) != fs::perms::none) continue;
      opened.emplace_back(at, perms);
      fs::permissions(at, fs::perms::others_exec, fs::perm_options::add);
    }
    fs::create_directories(folder / "config");
    for (const auto& entry : fs::recursive_directory_iterator(folder / "config"))
      ASSERT_EQ(::chown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::chown((folder / "config").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    fs::permissions(locked, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    run = "cd " + Quote(program.parent_path()) + " && /usr/bin/setpriv --reuid=" + std::to_string(nobody->pw_uid) +
          " --regid=" + std::to_string(nobody->pw_gid) + " --clear-groups env -u MARVEK_COMPONENT_LIST HOME=" + Quote(folder / "config") +
          " MARVEK_CONFIG_DIR=" + Quote(folder / "config") + " " + Quote(program);
  } else {
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  }
  struct Case {
    const char* what;
    std::string arguments;
    int exitCode;
  } cases[] = {
      {"setup", "/SETUP " + Quote(locked / "new.csd"), 3},
      {"upgrade", "/UPGRADE " + Quote(locked / "old.cst"), 3},
      {"setup where the same user may write", "/SETUP " + Quote(open / "new.csd"), 0},
      {"upgrade where the same user may write", "/UPGRADE " + Quote(open / "old.cst"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int status = 0;
    const std::string output = RunCommand(run + " " + c.arguments + " --headless 2>&1", status);
    EXPECT_EQ(ExitCode(status), c.exitCode) << output;
  }
  EXPECT_TRUE(fs::exists(open / "new.csd"));
  EXPECT_EQ(ReadFile(locked / "old.cst"), before);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(locked)) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"old.cst"}) << "nothing made, nothing half written";
  fs::permissions(locked, fs::perms::owner_all);
  for (const auto& [at, perms] : opened) fs::permissions(at, perms);
}

}  // namespace
