// The built KartdbEdit program over a copy of the system database, headless through its demo
// script: it shows every tab, duplicates a coordinate-system group and, told not to save,
// leaves the file as it was; the screenshots stay in the build folder for a look. A bad command
// line and a missing file end as they should.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>

#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using marvek::testing::MakeTempSubdir;
using marvek::testing::ReadFile;
using marvek::testing::RunCommand;

std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// The program's command with the database and grid components registered in a configuration folder of
// the test's own.
class KartdbEditProgramTest : public ::testing::Test {
 protected:
  KartdbEditProgramTest() : folder(MakeTempSubdir("kartdb-edit")), bin(fs::path(MARVEK_KARTDB_EDIT).parent_path()) {
    const std::string env = "MARVEK_CONFIG_DIR=" + Quote(folder / "config") + " ASAN_OPTIONS=detect_leaks=0";
    int status = 0;
    const std::string output =
        RunCommand("env " + env + " " + Quote(bin / "ComRegister") + " " + Quote(bin / "liboutside_csdb.so") + " " +
                       Quote(bin / "liboutside_grids.so"),
                   status);
    EXPECT_EQ(ExitCode(status), 0) << output;
    // Started in its own folder, where its system database "template.cst" lies.
    command = "cd " + Quote(bin) + " && env MARVEK_CONFIG_DIR=" + Quote(folder / "config") + " " + Quote(MARVEK_KARTDB_EDIT);
  }

  fs::path folder;
  fs::path bin;
  std::string command;
};

TEST_F(KartdbEditProgramTest, TheDemoScriptRunsOverACopyOfTheSystemDatabase) {
  const fs::path database = folder / "demo.cst";
  fs::copy_file(bin / "template.cst", database);
  const fs::path shots = marvek::testing::BinaryDir() / "kartdb-edit-screenshots";
  std::error_code error;
  fs::remove_all(shots, error);
  fs::create_directories(shots);
  const fs::path script = marvek::testing::SourceDir() / "resources/demo/kartdb-edit-script.txt";
  int status = 0;
  // With a resource directory of its own the program starts on its lists, not on the options.
  fs::create_directories(folder / "geodata");
  const std::string output = RunCommand(command + " " + Quote(database) + " /DATA=" + Quote(folder / "geodata") +
                                            " --headless --script " + Quote(script) +
                                            " --screenshots " + Quote(shots),
                                        status);
  EXPECT_EQ(ExitCode(status), 0) << output;
  for (const char* name : {"ellipsoids", "lock-indicators", "toolbar-tip", "menu-edit", "about", "options-directory", "options-units", "ellipsoid-properties", "new-ellipsoid", "datum-transformations", "datum-properties", "new-datum", "geoid-models", "coordinate-systems",
                           "coordinate-system-shift-grid", "new-coordinate-system", "new-coordinate-system-wizard", "duplicate-record", "duplicated", "pasted", "dragging", "dropped", "export", "sites", "new-site", "new-site-datum", "new-site-geoid", "save-question"})
    EXPECT_TRUE(fs::exists(shots / (std::string(name) + ".png"))) << name;
  EXPECT_EQ(ReadFile(database), ReadFile(bin / "template.cst")) << "the change was not to be saved";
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

TEST_F(KartdbEditProgramTest, ASetupRunWritesANewDatabaseWithoutAWindow) {
  const fs::path target = folder / "new.csd";
  int status = 0;
  const std::string output =
      RunCommand(command + " /SETUP " + Quote(target) + " --headless --screenshots " + Quote(folder / "none") + " 2>&1", status);
  EXPECT_EQ(ExitCode(status), 0) << output;
  EXPECT_TRUE(fs::exists(target));
  EXPECT_GT(fs::file_size(target), 0u);
}

}  // namespace
