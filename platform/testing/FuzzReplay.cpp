// Replays the seed corpus of a fuzz target through its entry point under the normal test build,
// so that every seed is checked with the sanitizers on each test run.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "platform/testing/TestSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// The folder of the target's seeds, defined by the build beside each replay program.
extern const char kFuzzCorpusDir[];

TEST(FuzzCorpusReplay, EverySeedRunsCleanly) {
  namespace fs = std::filesystem;
  const fs::path corpus(kFuzzCorpusDir);
  ASSERT_TRUE(fs::is_directory(corpus)) << "missing seed corpus " << corpus;
  int seeds = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    const std::string bytes = marvek::testing::ReadFile(entry.path());
    SCOPED_TRACE(entry.path().filename().string());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++seeds;
  }
  EXPECT_GT(seeds, 0) << "the seed corpus is empty";
}
