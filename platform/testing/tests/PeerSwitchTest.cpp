// MARVEK_REQUIRE_PEERS turns a skip for an absent peer or absent test data into a failure with the
// same message; a skip for what the machine may lawfully lack stays a skip.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/testing/TestSupport.h"

namespace {

struct Outcome {
  int exitCode = -1;
  std::string output;
};

// Runs one case of the probe program with the switch set or unset.
Outcome RunProbe(const std::string& testCase, bool required) {
  const std::string command = std::string(required ? "env MARVEK_REQUIRE_PEERS=1" : "env -u MARVEK_REQUIRE_PEERS") +
                              " MARVEK_TESTDATA=/nonexistent/marvek-testdata '" + MARVEK_ABSENT_PEER_PROBE +
                              "' --gtest_filter=AbsentPeer." + testCase + " 2>&1";
  Outcome outcome;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
  if (!pipe) return outcome;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) outcome.output.append(buffer, n);
  const int status = pclose(pipe.release());
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(PeerSwitch, SkipBecomesAFailureWithTheSameMessage) {
  struct Case {
    const char* testCase;
    const char* message;
  };
  const Case cases[] = {
      {"Program", "marvek-absent-peer is not installed"},
      {"PythonModule", "/usr/bin/python3 with marvek_absent_module is absent"},
      {"TestData", "shared test data folder (../shared/testdata) is absent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.testCase);
    const Outcome skipped = RunProbe(c.testCase, false);
    EXPECT_EQ(skipped.exitCode, 0) << skipped.output;
    EXPECT_TRUE(Contains(skipped.output, "[  SKIPPED ] AbsentPeer.")) << skipped.output;
    EXPECT_TRUE(Contains(skipped.output, c.message)) << skipped.output;

    const Outcome failed = RunProbe(c.testCase, true);
    EXPECT_NE(failed.exitCode, 0) << failed.output;
    EXPECT_TRUE(Contains(failed.output, "[  FAILED  ] AbsentPeer.")) << failed.output;
    EXPECT_FALSE(Contains(failed.output, "[  SKIPPED ]")) << failed.output;
    EXPECT_TRUE(Contains(failed.output, c.message)) << failed.output;
  }
}

TEST(PeerSwitch, WhatTheMachineMayLackStaysASkip) {
  for (bool required : {false, true}) {
    const Outcome outcome = RunProbe("KernelDevice", required);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_TRUE(Contains(outcome.output, "[  SKIPPED ] AbsentPeer.KernelDevice")) << outcome.output;
    EXPECT_TRUE(Contains(outcome.output, "/dev/marvek-absent is not available")) << outcome.output;
  }
}

TEST(PeerSwitch, FindsProgramsOnThePath) {
  EXPECT_FALSE(marvek::testing::FindProgram("sh").empty());
  EXPECT_TRUE(marvek::testing::FindProgram("marvek-absent-peer").empty());
}

}  // namespace
