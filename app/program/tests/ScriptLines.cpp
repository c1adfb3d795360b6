/*
 * Runs the tests' Python scripts through a shell and turns a non-zero exit status into a test
 * failure that shows the script's output.
 */
#include "app/program/tests/ScriptLines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/testing/TestSupport.h"

std::vector<std::string> ScriptLines(const std::string& script) {
  const std::string path = (marvek::testing::SourceDir() / "app/program/tests" / script).string();
  const std::string folder = (marvek::testing::SourceDir() / "scripts").string();
  int status = 0;
  // Error output is joined to the normal output so that a traceback appears in the failure
  // message; on success anything written there becomes lines of the result too.
  const std::string output = marvek::testing::RunCommand("/usr/bin/python3 '" + path + "' '" + folder + "' 2>&1", status);
  EXPECT_EQ(status, 0) << output;
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool WriteDemoSite() {
  const std::filesystem::path root = marvek::testing::TempDir() / "data";
  // Removed first, so that files of an earlier run cannot remain in the new site.
  std::filesystem::remove_all(root / "Demo");
  const std::string demo = (marvek::testing::SourceDir() / "scripts/demo_site.py").string();
  int status = 0;
  const std::string output = marvek::testing::RunCommand("/usr/bin/python3 '" + demo + "' '" + root.string() + "' 2>&1", status);
  EXPECT_EQ(status, 0) << output;
  return status == 0;
}
