#pragma once
// The fuzz targets whose seed corpora the replay program runs: each target's entry point (its
// LLVMFuzzerTestOneInput, renamed by the build so that the targets link into one program), the
// folder of its seeds and the count of inputs that passed its format's first checks.

#include <cstddef>
#include <cstdint>

namespace marvek::testing {

struct FuzzReplayTarget {
  const char* name;
  int (*entry)(const uint8_t* data, size_t size);
  const char* corpus;
  // How many inputs so far passed the target's first checks (fuzz/FuzzSupport.h's Reached()).
  int (*reached)();
};

// Every fuzz target of the build, written by the build beside the replay program.
extern const FuzzReplayTarget kFuzzReplayTargets[];
extern const size_t kFuzzReplayTargetCount;

}  // namespace marvek::testing
