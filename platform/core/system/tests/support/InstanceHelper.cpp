// Takes the single-instance guard named on its command line and reports on standard output:
// "first" or "running raised|silent" or "error <text>"; as the first instance it prints
// "raised" each time a second start asks it to come to the front, and ends when its standard
// input closes.
//
//   platform_core_instance_helper <runtime folder> <guard name>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/core/system/SingleInstance.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  marvek::InstanceGuard::Options options;
  options.folder = argv[1];
  options.raiseTimeoutMs = 10000;
  marvek::InstanceGuard::Outcome outcome;
  auto guard = marvek::InstanceGuard::Acquire(
      argv[2],
      [] {
        std::fputs("raised\n", stdout);
        std::fflush(stdout);
      },
      outcome, options);
  using Result = marvek::InstanceGuard::Result;
  if (outcome.result == Result::Error) {
    std::printf("error %s\n", outcome.error.c_str());
    return 1;
  }
  if (outcome.result == Result::AlreadyRunning) {
    std::printf("running %s\n", outcome.raised ? "raised" : "silent");
    return 0;
  }
  std::fputs("first\n", stdout);
  std::fflush(stdout);
  char c;
  while (::read(0, &c, 1) > 0) {
  }
  return 0;
}
