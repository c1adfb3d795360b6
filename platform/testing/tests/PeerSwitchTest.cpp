// MARVEK_REQUIRE_PEERS turns a skip for an absent peer into a failure with the same message, and
// MARVEK_REQUIRE_TESTDATA does so for the absent test data; a skip for what the machine may
// lawfully lack stays a skip.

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

// Runs one case of the probe program with the switch `variable` set or unset (the other unset).
Outcome RunProbe(const std::string& testCase, bool required, const std::string& variable = "MARVEK_REQUIRE_PEERS") {
  const std::string command = std::string("env -u MARVEK_REQUIRE_PEERS -u MARVEK_REQUIRE_TESTDATA") +
                              (required ? " " + variable + "=1" : std::string()) +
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
    const char* variable;
  };
  const Case cases[] = {
      {"Program", "marvek-absent-peer is not installed", "MARVEK_REQUIRE_PEERS"},
      {"PythonModule", "/usr/bin/python3 with marvek_absent_module is absent", "MARVEK_REQUIRE_PEERS"},
      {"TestData", "shared test data folder (../shared/testdata) is absent", "MARVEK_REQUIRE_TESTDATA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.testCase);
    const Outcome skipped = RunProbe(c.testCase, false, c.variable);
    EXPECT_EQ(skipped.exitCode, 0) << skipped.output;
    EXPECT_TRUE(Contains(skipped.output, "[  SKIPPED ] AbsentPeer.")) << skipped.output;
    EXPECT_TRUE(Contains(skipped.output, c.message)) << skipped.output;

    const Outcome failed = RunProbe(c.testCase, true, c.variable);
    EXPECT_NE(failed.exitCode, 0) << failed.output;
    EXPECT_TRUE(Contains(failed.output, "[  FAILED  ] AbsentPeer.")) << failed.output;
    EXPECT_FALSE(Contains(failed.output, "[  SKIPPED ]")) << failed.output;
    EXPECT_TRUE(Contains(failed.output, c.message)) << failed.output;
  }
}

// The test data lies outside the checkout: requiring the peers does not require it.
TEST(PeerSwitch, AbsentTestDataStaysASkipWhenOnlyPeersAreRequired) {
  const Outcome outcome = RunProbe("TestData", true, "MARVEK_REQUIRE_PEERS");
  EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
  EXPECT_TRUE(Contains(outcome.output, "[  SKIPPED ] AbsentPeer.TestData")) << outcome.output;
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
