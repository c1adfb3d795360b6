#include "platform/core/system/SingleInstance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/testing/TestSupport.h"

namespace marvek {
namespace {

namespace fs = std::filesystem;
using Result = InstanceGuard::Result;

// The helper program as a second process: its standard input and output are pipes to the test.
class Helper : public testing::ChildProcess {
 public:
  Helper(const std::string& folder, const std::string& name)
      : ChildProcess(MARVEK_TEST_INSTANCE_HELPER, {folder, name}) {}
};

class SingleInstanceTest : public ::testing::Test {
 protected:
  SingleInstanceTest() {
    m_options.folder = RuntimeFolder();
    m_options.raiseTimeoutMs = 10000;  // generous for loaded machines; an answer comes at once
  }

  std::unique_ptr<InstanceGuard> Acquire(const char* name, InstanceGuard::Outcome& outcome) {
    return InstanceGuard::Acquire(name, [this] { ++m_raised; }, outcome, m_options);
  }

  InstanceGuard::Options m_options;
  std::atomic<int> m_raised{0};
};

TEST_F(SingleInstanceTest, RuntimeFolderIsPrivateAndInTheTestHome) {
  const std::string folder = RuntimeFolder();
  EXPECT_EQ(fs::path(folder), fs::path(std::getenv("XDG_RUNTIME_DIR")) / "marvek");
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(SingleInstanceTest, RuntimeFolderRefusesALinkAndFallsBackToTemp) {
  const fs::path runtime = marvek::testing::MakeTempSubdir("linked-runtime");
  fs::create_directory_symlink(marvek::testing::MakeTempSubdir("elsewhere"), runtime / "marvek");
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  EXPECT_EQ(RuntimeFolder(), "");
  ::unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(fs::path(RuntimeFolder()), fs::path(std::getenv("TMPDIR")) / ("marvek-" + std::to_string(::geteuid())));
}

TEST_F(SingleInstanceTest, SecondGuardInTheSameProcessFindsAndRaisesTheFirst) {
  InstanceGuard::Outcome outcome;
  auto first = Acquire("Marvek is Running", outcome);
  ASSERT_EQ(outcome.result, Result::First) << outcome.error;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(fs::path(first->lockPath()).filename(), "Marvek_is_Running.lock");
  EXPECT_EQ(fs::path(first->socketPath()).filename(), "Marvek_is_Running.sock");
  EXPECT_TRUE(InstanceGuard::IsHeld("Marvek is Running", m_options));
  EXPECT_FALSE(InstanceGuard::IsHeld("Stavelo is Running", m_options));

  EXPECT_EQ(Acquire("Marvek is Running", outcome), nullptr);
  EXPECT_EQ(outcome.result, Result::AlreadyRunning);
  EXPECT_TRUE(outcome.raised);
  EXPECT_EQ(m_raised, 1);

  first.reset();
  EXPECT_FALSE(InstanceGuard::IsHeld("Marvek is Running", m_options));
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
  crashed.Kill();  // lock and socket files stay behind
  EXPECT_TRUE(fs::exists(fs::path(m_options.folder) / "Marvek_is_Running.sock"));
  InstanceGuard::Outcome outcome;
  auto guard = Acquire("Marvek is Running", outcome);
  ASSERT_NE(guard, nullptr) << outcome.error;
  Helper second(m_options.folder, "Marvek is Running");
  EXPECT_EQ(second.ReadLine(), "running raised");  // the new socket answers
}

TEST_F(SingleInstanceTest, UnusableFoldersAreErrors) {
  InstanceGuard::Outcome outcome;
  m_options.folder = (marvek::testing::TempDir() / std::string(120, 'x')).string();  // socket path too long
  EXPECT_EQ(Acquire("Marvek is Running", outcome), nullptr);
  EXPECT_EQ(outcome.result, Result::Error);
  EXPECT_NE(outcome.error.find("too long"), std::string::npos);
  m_options.folder = (marvek::testing::TempDir() / "absent").string();
  EXPECT_EQ(Acquire("Marvek is Running", outcome), nullptr);
  EXPECT_EQ(outcome.result, Result::Error);
  EXPECT_FALSE(outcome.error.empty());
}

}  // namespace
}  // namespace marvek
