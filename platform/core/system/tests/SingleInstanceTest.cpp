#include "platform/core/system/SingleInstance.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/testing/TestSupport.h"

extern char** environ;

namespace marvek {
namespace {

namespace fs = std::filesystem;
using Result = InstanceGuard::Result;

// The helper program as a second process: its standard input and output are pipes to the test.
class Helper {
 public:
  Helper(const std::string& folder, const std::string& name) {
    int in[2], out[2];
    EXPECT_EQ(::pipe(in), 0);
    EXPECT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = MARVEK_TEST_INSTANCE_HELPER, f = folder, n = name;
    char* argv[] = {program.data(), f.data(), n.data(), nullptr};
    EXPECT_EQ(::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    m_in = in[1];
    m_out = out[0];
  }
  ~Helper() {
    if (m_in >= 0) ::close(m_in);
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      Wait();
    }
    ::close(m_out);
  }

  // The next line the helper prints; empty when it ends or says nothing within 20 s (a hang).
  std::string ReadLine() {
    std::string line;
    char c;
    pollfd fd{m_out, POLLIN, 0};
    while (::poll(&fd, 1, 20000) == 1 && ::read(m_out, &c, 1) == 1) {
      if (c == '\n') return line;
      line.push_back(c);
    }
    return line;
  }
  // Closes its input, so that a first instance ends; returns its exit status.
  int Finish() {
    ::close(m_in);
    m_in = -1;
    return Wait();
  }
  void Kill() {
    ::kill(m_pid, SIGKILL);
    Wait();
  }

 private:
  int Wait() {
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  pid_t m_pid = 0;
  int m_in = -1;
  int m_out = -1;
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
