// The registration tool: runs the registration entry of in-process server libraries.
//
//   ComRegister [-u] library.so...
//
// Registers each library (DllRegisterServer), or with -u unregisters it (DllUnregisterServer).
// Prints one line per library and exits with 0 when every one succeeded, 1 otherwise, 2 for a
// wrong command line.

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/com/Activation.h"

int main(int argc, char** argv) {
  bool unregister = false;
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "-u") == 0) {
    unregister = true;
    first = 2;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: %s [-u] library.so...\n", argv[0]);
    return 2;
  }
  int failures = 0;
  for (int i = first; i < argc; ++i) {
    std::string error;
    const HRESULT hr = marvek::com::RegisterServerLibrary(argv[i], unregister, &error);
    if (SUCCEEDED(hr)) {
      std::printf("%s: %s\n", argv[i], unregister ? "unregistered" : "registered");
    } else {
      ++failures;
      std::printf("%s: failed with 0x%08X%s%s\n", argv[i], static_cast<unsigned>(hr), error.empty() ? "" : ": ",
                  error.c_str());
    }
  }
  return failures ? 1 : 0;
}
