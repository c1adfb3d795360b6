/*
 * Checks that system programs are looked up in fixed folders instead of through PATH, and that a
 * signal sent by pidfd reaches the child it was opened for. The fixture plants an executable named
 * "true" that creates a mark file when it runs. The tests look that name up, or hand it to the
 * help opener and the sound sink, wait for those to finish and then require that the mark is
 * absent.
 */
#include "platform/core/system/SystemPrograms.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/system/Help.h"
#include "platform/core/system/Sound.h"
#include "platform/testing/TestSupport.h"

namespace marvek {
namespace {

namespace fs = std::filesystem;

// A folder holding a planted "true" that leaves a mark when it runs, made the working folder,
// with PATH = "." so that a search through PATH would find the planted program first.
class PlantedProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path script =
        marvek::testing::WriteFile(m_dir / "true", "#!/bin/sh\n: > '" + Mark().string() + "'\n");
    ::chmod(script.c_str(), 0755);
    // Copied into a string before setenv replaces the value, because the pointer from getenv may
    // not outlive that call.
    m_oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    m_oldFolder = fs::current_path();
    fs::current_path(m_dir);
    ::setenv("PATH", ".", 1);
  }
  void TearDown() override {
    ::setenv("PATH", m_oldPath.c_str(), 1);
    // The working folder belongs to the whole process, so later tests would otherwise start inside
    // the planted folder.
    fs::current_path(m_oldFolder);
  }
  fs::path Mark() const { return m_dir / "planted-ran"; }

  fs::path m_dir = marvek::testing::MakeTempSubdir("planted");
  std::string m_oldPath;
  fs::path m_oldFolder;
};

TEST_F(PlantedProgramTest, ProgramsAreFoundInTheSystemFoldersOnly) {
  const std::string found = FindSystemProgram("true");
  EXPECT_TRUE(found == "/usr/local/bin/true" || found == "/usr/bin/true" || found == "/bin/true") << found;
  EXPECT_EQ(FindSystemProgram("no-such-program-here"), "");
  EXPECT_EQ(FindSystemProgram(""), "");
  // A name with a folder names its program itself.
  EXPECT_EQ(FindSystemProgram((m_dir / "true").string()), (m_dir / "true").string());
  EXPECT_EQ(FindSystemProgram("./true"), "./true");
  EXPECT_EQ(FindSystemProgram(m_dir.string()), "");  // a folder is no program
}

TEST_F(PlantedProgramTest, TheHelpOpenerDoesNotRunAPlantedProgram) {
  {
    XdgOpenLauncher launcher("true");
    EXPECT_TRUE(launcher.Open("file:///help.htm"));
    // Without this wait the mark could be missing just because the opened program had not run yet.
    launcher.WaitForOpeners();
  }
  EXPECT_FALSE(fs::exists(Mark()));
}

TEST_F(PlantedProgramTest, TheSoundPlayerDoesNotRunAPlantedProgram) {
  const std::vector<std::uint8_t> bytes = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                           16,  0,   0,   0,   1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0,
                                           2,   0,   16,  0,   'd', 'a', 't', 'a', 0, 0, 0, 0};
  const auto clip = SoundClip::FromBytes(bytes);
  // Stops the test here if the bytes are refused, since the clip is dereferenced below.
  ASSERT_TRUE(clip.has_value());
  {
    AplaySoundSink sink("true");
    sink.Play(std::make_shared<const SoundClip>(*clip), SoundLoop::Once);
    sink.WaitUntilDone();
  }
  EXPECT_FALSE(fs::exists(Mark()));
}

TEST(PidfdTest, SignalsReachTheChildAndNothingOnceItIsReaped) {
  // The child sleeps in pause, so SIGTERM's default action ends it and waitpid reports a signal
  // instead of exit code 0.
  const pid_t child = ::fork();
  if (child == 0) {
    ::pause();
    ::_exit(0);
  }
  // Also stops on a failed fork, where child is -1 and waitpid would take that as "any child".
  ASSERT_GT(child, 0);
  const int pidfd = OpenPidfd(child);
  ASSERT_GE(pidfd, 0);
  EXPECT_TRUE(SignalPidfd(pidfd, SIGTERM));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_FALSE(SignalPidfd(pidfd, SIGTERM));  // reaped: the number is free, the pidfd names no one
  ::close(pidfd);
  EXPECT_FALSE(SignalPidfd(-1, SIGTERM));
}

}  // namespace
}  // namespace marvek
