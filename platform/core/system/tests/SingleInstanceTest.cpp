/*
 * Tests the guard that lets one instance of a program run per name and lets a later start raise
 * the first. A lock file settles who is first, and a socket beside it carries the raise request to
 * the holder. The guards meet within one process, across processes through a helper program, and
 * after a helper was killed. Other tests cover the choice of the private folder that holds both
 * files, since guards find each other only when they use the same one.
 */
#include "platform/core/system/SingleInstance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/testing/ScopedEnv.h"
#include "platform/testing/TestSupport.h"

namespace marvek {
namespace {

namespace fs = std::filesystem;
using Result = InstanceGuard::Result;

// The helper program as a second process: its standard input and output are pipes to the test.
class Helper : public testing::ChildProcess {
 public:
  // The helper reports in lines: "first" when it took the guard, "raised" when another start
  // reached it, "running raised" when it found a holder and raised it. Tests wait for "first"
  // before they go on, as the guard is not surely held earlier.
  Helper(const std::string& folder, const std::string& name)
      : ChildProcess(MARVEK_TEST_INSTANCE_HELPER, {folder, name}) {}
};

class SingleInstanceTest : public ::testing::Test {
 protected:
  SingleInstanceTest() {
    // The folder is fixed here so that the same path can be handed to the helper processes.
    m_options.folder = RuntimeFolder();
    m_options.raiseTimeoutMs = 10000;  // generous for loaded machines; an answer comes at once
  }

  // The callback refers to the fixture, so a guard must not outlive the test; the tests keep
  // theirs in locals or temporaries.
  std::unique_ptr<InstanceGuard> Acquire(const char* name, InstanceGuard::Outcome& outcome) {
    return InstanceGuard::Acquire(name, [this] { ++m_raised; }, outcome, m_options);
  }

  InstanceGuard::Options m_options;
  // Atomic because the callback can run while the test's own thread is still waiting inside a
  // second Acquire.
  std::atomic<int> m_raised{0};
};

TEST_F(SingleInstanceTest, RuntimeFolderIsPrivateAndInTheTestHome) {
  const std::string folder = RuntimeFolder();
  EXPECT_EQ(fs::path(folder), fs::path(std::getenv("XDG_RUNTIME_DIR")) / "marvek");
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

using testing::ScopedEnv;

// A link could lead to a folder of any owner and mode, so it is refused even though its target
// here is a usable folder.
TEST_F(SingleInstanceTest, RuntimeFolderRefusesALink) {
  const fs::path runtime = marvek::testing::MakeTempSubdir("linked-runtime");
  fs::create_directory_symlink(marvek::testing::MakeTempSubdir("elsewhere"), runtime / "marvek");
  ScopedEnv env("XDG_RUNTIME_DIR", runtime.c_str());
  EXPECT_EQ(RuntimeFolder(), "");
}

// Without XDG_RUNTIME_DIR the folder lies in the user's own home, whatever another user made in
// the shared temporary folder first; a home that is not the user's, or that others (the group
// among them) may write to, gives none: another could make the folder there first.
TEST_F(SingleInstanceTest, WithoutARuntimeFolderTheGuardLivesInTheUsersOwnHome) {
  // Any user number but our own will do; the user need not exist for chown.
  const uid_t other = ::geteuid() + 4242;
  struct Case {
    const char* what;
    bool homeOfAnother;
    fs::perms mode;
    // The modes differ in the write bits: 0755 lets group and others read and search, which is
    // accepted. 0730 gives the group write and search without read, so a check for full group
    // access would miss it, and 0757 opens the folder to others but not to the group.
    bool found;
  } const cases[] = {
      {"the temporary folder's name taken by another user", false, fs::perms(0755), true},
      {"a home that belongs to another user", true, fs::perms(0755), false},
      {"a home that the group may write to", false, fs::perms(0775), false},
      {"a home that the group may only write to", false, fs::perms(0730), false},
      {"a home that all may write to", false, fs::perms(0757), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path home = marvek::testing::MakeTempSubdir("home");
    // Set after creation, because the mode given to mkdir is cut down by the umask and the group's
    // write bit could be lost.
    fs::permissions(home, c.mode);
    const fs::path temp = marvek::testing::MakeTempSubdir("shared-temp");
    // Another user's folder where the shared folder's name would be, open to all.
    const fs::path taken = temp / ("marvek-" + std::to_string(::geteuid()));
    fs::create_directory(taken);
    fs::permissions(taken, fs::perms::all);
    // Giving files away takes root, and root could create a folder in any of these homes. A
    // refusal therefore has to come from the check of owner and mode, not from a failed mkdir.
    if (::chown(taken.c_str(), other, other) != 0 || (c.homeOfAnother && ::chown(home.c_str(), other, other) != 0))
      GTEST_SKIP() << "needs to give a folder to another user (root)";
    // A null value leaves the variable unset, which sends RuntimeFolder to the home folder.
    ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    ScopedEnv tmp("TMPDIR", temp.c_str());
    ScopedEnv ownHome("HOME", home.c_str());
    // A value that is neither empty nor a path shows that RuntimeFolder writes the result in both
    // outcomes: the refused home, or an empty string on success.
    std::string refused = "unset";
    const std::string folder = RuntimeFolder(&refused);
    if (!c.found) {
      EXPECT_EQ(folder, "");
      EXPECT_EQ(fs::path(refused), home) << "the folder refused is named";
      InstanceGuard::Outcome outcome;
      // No options are passed, so Acquire has to look for the folder itself and pass the refusal
      // on in its outcome.
      EXPECT_EQ(InstanceGuard::Acquire("Marvek is Running", [] {}, outcome), nullptr);
      EXPECT_EQ(outcome.result, Result::Error);
      EXPECT_EQ(fs::path(outcome.refused), home);
      continue;
    }
    EXPECT_EQ(refused, "");
    ASSERT_EQ(fs::path(folder), home / ".marvek-runtime");
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    InstanceGuard::Outcome outcome;
    InstanceGuard::Options options;
    options.raiseTimeoutMs = 10000;
    auto guard = InstanceGuard::Acquire("Marvek is Running", [] {}, outcome, options);
    ASSERT_NE(guard, nullptr) << outcome.error;
    EXPECT_EQ(outcome.result, Result::First);
    EXPECT_EQ(fs::path(guard->lockPath()).parent_path(), home / ".marvek-runtime");
  }
}

TEST_F(SingleInstanceTest, SecondGuardInTheSameProcessFindsAndRaisesTheFirst) {
  InstanceGuard::Outcome outcome;
  auto first = Acquire("Marvek is Running", outcome);
  ASSERT_EQ(outcome.result, Result::First) << outcome.error;
  ASSERT_NE(first, nullptr);
  // Spaces in the guard's name become underscores in both file names.
  EXPECT_EQ(fs::path(first->lockPath()).filename(), "Marvek_is_Running.lock");
  EXPECT_EQ(fs::path(first->socketPath()).filename(), "Marvek_is_Running.sock");
  EXPECT_TRUE(InstanceGuard::IsHeld("Marvek is Running", m_options));
  EXPECT_FALSE(InstanceGuard::IsHeld("Stavelo is Running", m_options));

  EXPECT_EQ(Acquire("Marvek is Running", outcome), nullptr);
  EXPECT_EQ(outcome.result, Result::AlreadyRunning);
  EXPECT_TRUE(outcome.raised);
  // Read right after Acquire returns, so the holder has to run its callback before it answers.
  EXPECT_EQ(m_raised, 1);

  first.reset();
  EXPECT_FALSE(InstanceGuard::IsHeld("Marvek is Running", m_options));
  // The guard returned here is a temporary and is released at the end of the statement.
  EXPECT_NE(Acquire("Marvek is Running", outcome), nullptr);
  EXPECT_EQ(outcome.result, Result::First);
}

TEST_F(SingleInstanceTest, SecondProcessFindsAndRaisesTheFirst) {
  Helper first(m_options.folder, "Marvek is Running");
  ASSERT_EQ(first.ReadLine(), "first");
  InstanceGuard::Outcome outcome;
  EXPECT_EQ(Acquire("Marvek is Running", outcome), nullptr);
  EXPECT_EQ(outcome.result, Result::AlreadyRunning);
  EXPECT_TRUE(outcome.raised);
  EXPECT_EQ(first.ReadLine(), "raised");
  // Waiting for the helper to end makes sure its guard is gone before the next Acquire.
  EXPECT_EQ(first.Finish(), 0);
  // Once the first has ended, the next start is the first again.
  EXPECT_NE(Acquire("Marvek is Running", outcome), nullptr);
  EXPECT_EQ(outcome.result, Result::First);
}

TEST_F(SingleInstanceTest, FirstProcessIsRaisedBySecondProcess) {
  InstanceGuard::Outcome outcome;
  auto guard = Acquire("Marvek is Running", outcome);
  ASSERT_NE(guard, nullptr) << outcome.error;
  Helper second(m_options.folder, "Marvek is Running");
  EXPECT_EQ(second.ReadLine(), "running raised");
  EXPECT_EQ(second.Finish(), 0);
  EXPECT_EQ(m_raised, 1);
}

TEST_F(SingleInstanceTest, OtherProgramsGuardIsSeenAndNotTaken) {
  Helper other(m_options.folder, "Stavelo is Running");
  ASSERT_EQ(other.ReadLine(), "first");
  EXPECT_TRUE(InstanceGuard::IsHeld("Stavelo is Running", m_options));
  EXPECT_FALSE(InstanceGuard::IsHeld("Marvek is Running", m_options));
  EXPECT_TRUE(InstanceGuard::IsHeld("Stavelo is Running", m_options));  // the test took nothing
  EXPECT_EQ(other.Finish(), 0);
  EXPECT_FALSE(InstanceGuard::IsHeld("Stavelo is Running", m_options));
}

TEST_F(SingleInstanceTest, CrashedInstanceLeavesNothingThatBlocks) {
  Helper crashed(m_options.folder, "Marvek is Running");
  ASSERT_EQ(crashed.ReadLine(), "first");
  // The kernel drops the lock of a killed process, but the files remain, so their mere existence
  // must not count as a running instance.
  crashed.Kill();  // lock and socket files stay behind
  EXPECT_TRUE(fs::exists(fs::path(m_options.folder) / "Marvek_is_Running.sock"));
  InstanceGuard::Outcome outcome;
  auto guard = Acquire("Marvek is Running", outcome);
  ASSERT_NE(guard, nullptr) << outcome.error;
  // Binding to an existing socket path fails, so the new guard has to clear the leftover file
  // first. An answer to this helper shows that it did.
  Helper second(m_options.folder, "Marvek is Running");
  EXPECT_EQ(second.ReadLine(), "running raised");  // the new socket answers
}

TEST_F(SingleInstanceTest, UnusableFoldersAreErrors) {
  InstanceGuard::Outcome outcome;
  // A Unix socket path has room for 108 bytes on Linux, which the 120 letters exceed before the
  // rest of the path is added.
  m_options.folder = (marvek::testing::TempDir() / std::string(120, 'x')).string();  // socket path too long
  EXPECT_EQ(Acquire("Marvek is Running", outcome), nullptr);
  EXPECT_EQ(outcome.result, Result::Error);
  EXPECT_NE(outcome.error.find("too long"), std::string::npos);
  // This path is short enough but the folder does not exist: Acquire reports an error and does not
  // create a folder it was given.
  m_options.folder = (marvek::testing::TempDir() / "absent").string();
  EXPECT_EQ(Acquire("Marvek is Running", outcome), nullptr);
  EXPECT_EQ(outcome.result, Result::Error);
  EXPECT_FALSE(outcome.error.empty());
}

}  // namespace
}  // namespace marvek
