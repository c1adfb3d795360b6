#pragma once
// Helpers shared by the test programs.
//
// TestMain gives each test program's process a fresh temporary folder that is also HOME, TMPDIR
// and the XDG folders, removed again when the program ends. CTest runs a program's cases in one
// process, in a shuffled order, so each case leaves behind no file, setting, registration or
// environment variable that another case could meet: it removes or restores what it changes.

#include <filesystem>
#include <string>
#include <vector>

namespace marvek::testing {

// The per-process temporary folder (HOME). Created before the first test runs.
const std::filesystem::path& TempDir();

// A fresh, empty sub-folder of TempDir() named after `name`.
std::filesystem::path MakeTempSubdir(const std::string& name);

// The project's source folder and build folder.
std::filesystem::path SourceDir();
std::filesystem::path BinaryDir();

// The folder of public drawings and receiver captures: $MARVEK_TESTDATA, else shared/testdata
// beside the checkout or beside one of its parent folders; an empty path when it is absent. Tests
// that need it begin with MARVEK_REQUIRE_TESTDATA().
std::filesystem::path TestDataDir();

// True when MARVEK_REQUIRE_PEERS=1 (scripts/test sets it). The peer programs that scripts/setup
// installs must then be there: a test that would skip for their absence fails with the same
// message instead.
bool PeersRequired();

// True when MARVEK_REQUIRE_TESTDATA=1. The shared test data lies outside the checkout and is not
// installed by scripts/setup, so a clone without it skips those tests unless this is set.
bool TestDataRequired();

// The full path of `program` on PATH; empty when it is not there.
std::string FindProgram(const std::string& program);

// True when Debian's Python (/usr/bin/python3) runs and imports `module` (none when empty).
bool HavePythonModule(const std::string& module = std::string());

// Writes `bytes` to `path`, creating parent folders. Returns the path.
std::filesystem::path WriteFile(const std::filesystem::path& path, const std::string& bytes);

// Reads a whole file as bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// Runs a shell command and returns its output, standard error included; `status` receives its
// wait status (-1 when it could not be started).
std::string RunCommand(const std::string& command, int& status);

// Whether users other than the owner may reach `path`: every folder above it lets them through
// (others may search it). A checkout in a private folder (mode 0700) is out of their reach.
bool OthersCanReach(const std::filesystem::path& path);

// For running a built program as another user where its folder is out of that user's reach: a
// copy of `program` in `folder` with the libraries of its own folder that it loads, and `files`
// of that folder (named; components are copied with the libraries they load). Returns the copy's
// path; empty when a file could not be copied, with `error` saying which.
std::filesystem::path CopyProgramBeside(const std::filesystem::path& program, const std::filesystem::path& folder,
                                        const std::vector<std::string>& files = {}, std::string* error = nullptr);

// A second program started by a test, its standard input and output piped to the test. It is
// killed and waited for when the object goes.
class ChildProcess {
 public:
  // Starts `program` with `arguments` (the program's name is added as argument 0) and the test's
  // environment.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return m_pid > 0; }
  // The next line it prints, without the line end; empty when it ends or says nothing within
  // 20 s of real time (a hang).
  std::string ReadLine();
  // Sends one line to its input; false when it cannot be written whole.
  bool Send(const std::string& line);
  // Closes its input and waits for it: its exit status, or -1 when it did not exit normally.
  int Finish();
  // Kills it (SIGKILL) and waits for it.
  void Kill();

 private:
  int Wait();
  int m_pid = -1;
  int m_in = -1;
  int m_out = -1;
};

}  // namespace marvek::testing

// Ends the test because a peer program or the test data is absent: a skip that says what is
// absent or, when peers are required, a failure with the same message. What a machine may
// lawfully lack (a kernel device, the right to make a network namespace) is a plain GTEST_SKIP()
// that names it.
#define MARVEK_ABSENT_UNLESS(required, what) \
  do {                                       \
    if (required)                            \
      GTEST_FAIL() << what;                  \
    else                                     \
      GTEST_SKIP() << what;                  \
  } while (0)

#define MARVEK_PEER_ABSENT(what) MARVEK_ABSENT_UNLESS(::marvek::testing::PeersRequired(), what)

#define MARVEK_REQUIRE_PEER(present, what)     \
  do {                                         \
    if (!(present)) MARVEK_PEER_ABSENT(what);  \
  } while (0)

#define MARVEK_REQUIRE_TESTDATA()                                                                      \
  do {                                                                                                 \
    if (::marvek::testing::TestDataDir().empty())                                                      \
      MARVEK_ABSENT_UNLESS(::marvek::testing::TestDataRequired(),                                      \
                           "shared test data folder (../shared/testdata) is absent");                  \
  } while (0)
