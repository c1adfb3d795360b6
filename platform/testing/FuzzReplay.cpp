// Replays the seed corpus of every fuzz target through its entry point under the normal test
// build, so that every seed is checked with the sanitizers on each test run, and passes the
// format's first checks (but a seed named "refused-..." that shows a refusal). One case per
// target: FuzzTargets/FuzzCorpusReplay.EverySeedRunsCleanly/<target>.

#include "platform/testing/FuzzReplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/testing/TestSupport.h"

namespace marvek::testing {

// A case's parameter in GoogleTest's output: the target's name.
void PrintTo(const FuzzReplayTarget* target, std::ostream* out) { *out << target->name; }

}  // namespace marvek::testing

namespace {

using marvek::testing::FuzzReplayTarget;

class FuzzCorpusReplay : public ::testing::TestWithParam<const FuzzReplayTarget*> {};

TEST_P(FuzzCorpusReplay, EverySeedRunsCleanly) {
  namespace fs = std::filesystem;
  const FuzzReplayTarget& target = *GetParam();
  const fs::path corpus(target.corpus);
  ASSERT_TRUE(fs::is_directory(corpus)) << "missing seed corpus " << corpus;
  int seeds = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    const std::string bytes = marvek::testing::ReadFile(entry.path());
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    const int before = target.reached();
    target.entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // A seed passes the format's first checks unless its name says that it shows a refusal.
    if (name.starts_with("refused-"))
      EXPECT_EQ(target.reached(), before) << "a seed named as refused passed the first checks";
    else
      EXPECT_GT(target.reached(), before) << "the first checks refused the seed: it reaches nothing behind them";
    ++seeds;
  }
  EXPECT_GT(seeds, 0) << "the seed corpus is empty";
}

std::vector<const FuzzReplayTarget*> Targets() {
  std::vector<const FuzzReplayTarget*> targets;
  for (size_t i = 0; i < marvek::testing::kFuzzReplayTargetCount; ++i) {
    targets.push_back(&marvek::testing::kFuzzReplayTargets[i]);
  }
  return targets;
}

INSTANTIATE_TEST_SUITE_P(FuzzTargets, FuzzCorpusReplay, ::testing::ValuesIn(Targets()),
                         [](const ::testing::TestParamInfo<const FuzzReplayTarget*>& info) {
                           return std::string(info.param->name);
                         });

}  // namespace
