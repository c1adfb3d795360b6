#include "platform/core/system/Help.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/TestSupport.h"

namespace marvek {
namespace {

namespace fs = std::filesystem;

TEST(HelpLauncherTest, OpensTheTargetAsOneArgument) {
  const fs::path dir = marvek::testing::MakeTempSubdir("opener");
  const fs::path opened = dir / "opened";
  const fs::path script = marvek::testing::WriteFile(
      dir / "opener", "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + opened.string() + "'\n");
  ::chmod(script.c_str(), 0755);
  XdgOpenLauncher launcher(script.string());
  const std::string targets[] = {
      "file:///opt/marvek/Help/cpro1.htm#setup",
      "file:///opt/marvek/Help/a b;touch x $(id) 'q\".htm",  // no shell sees it
  };
  for (const std::string& target : targets) EXPECT_TRUE(launcher.Open(target)) << target;
  launcher.WaitForOpeners();
  // The openers run side by side, so their lines may come in either order.
  std::vector<std::string> lines;
  std::istringstream written(marvek::testing::ReadFile(opened));
  for (std::string line; std::getline(written, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  std::vector<std::string> expected = {"1|" + targets[0], "1|" + targets[1]};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(lines, expected);
  EXPECT_FALSE(fs::exists(dir / "x"));
}

TEST(HelpLauncherTest, RefusesWhatCannotBeOpened) {
  XdgOpenLauncher missing((marvek::testing::TempDir() / "no-such-opener").string());
  EXPECT_FALSE(missing.Open("file:///help.htm"));
  XdgOpenLauncher launcher("true");
  EXPECT_FALSE(launcher.Open(""));
  EXPECT_FALSE(launcher.Open("--help"));  // would be read as an option
  EXPECT_TRUE(launcher.Open("file:///help.htm"));
}

std::size_t ThreadCount() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// Openers that stay open (each waits for the end of a pipe the test holds) are reaped by one
// thread of the launcher, however many there are.
TEST(HelpLauncherTest, ManyOpenersShareOneReaper) {
  int pipeFds[2];
  ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
  ASSERT_EQ(::fcntl(pipeFds[0], F_SETFD, 0), 0);  // the openers inherit the reading end only
  const fs::path dir = marvek::testing::MakeTempSubdir("waiting-opener");
  const fs::path script = marvek::testing::WriteFile(
      dir / "opener", "#!/bin/sh\nexec cat /dev/fd/" + std::to_string(pipeFds[0]) + " >/dev/null\n");
  ::chmod(script.c_str(), 0755);
  {
    XdgOpenLauncher launcher(script.string());
    const std::size_t before = ThreadCount();
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(launcher.Open("file:///help" + std::to_string(i) + ".htm"));
    EXPECT_LE(ThreadCount(), before + 1);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);  // every opener reads the end and ends
    launcher.WaitForOpeners();
  }
}

TEST(HelpLauncherTest, InstalledLauncherServesTheProgram) {
  auto recording = std::make_unique<RecordingHelpLauncher>();
  RecordingHelpLauncher* launcher = recording.get();
  SetHelpLauncher(std::move(recording));
  EXPECT_TRUE(Help().Open("file:///a.htm"));
  launcher->succeed = false;
  EXPECT_FALSE(Help().Open("file:///b.htm"));
  EXPECT_EQ(launcher->opened, (std::vector<std::string>{"file:///a.htm", "file:///b.htm"}));
  EXPECT_NE(SetHelpLauncher(nullptr), nullptr);
}

}  // namespace
}  // namespace marvek
