#include "platform/core/system/Help.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
