// A host program with a GetTickCount of its own, exported to the libraries it loads. It sets the
// platform's clock to 5000 ms, loads the probe library given as its argument and prints the tick
// count the probe reads: the platform's count, never the host's.

#include <dlfcn.h>

#include <cstdio>

#include "platform/core/Clock.h"

// The host's own function of the platform's name, declared as a host of its own would.
unsigned int GetTickCount() { return 0xC0FFEEu; }

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  marvek::TestClock clock(marvek::TestClock::kDefaultUtcStart, 5000);
  marvek::ScopedClock use(clock);
  void* probe = ::dlopen(argv[1], RTLD_NOW);
  if (probe == nullptr) {
    std::printf("%s\n", ::dlerror());
    return 1;
  }
  auto* read = reinterpret_cast<unsigned (*)()>(::dlsym(probe, "ProbeTickCount"));
  if (read == nullptr) return 1;
  std::printf("%u\n", read());
  return 0;
}
