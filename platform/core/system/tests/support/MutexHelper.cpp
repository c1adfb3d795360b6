// A second process for the mutex tests: mutex_helper <name> <command>, one line out per step.
//   handle  - creates the mutex (not owned), prints "open", keeps it until its input ends
//   hold    - creates and acquires it, prints "held <wait result>"; a line "release" releases
//             it (prints "released"); the end of input ends the process without releasing
//   wait0   - opens it and prints the result of a zero wait in hex, or "error <last error>"

#include <cstdio>
#include <iostream>
#include <string>

#include "platform/core/CString.h"
#include "platform/core/Sync.h"
#include "platform/core/WinErrors.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::u16string name = marvek::Utf8ToUtf16(argv[1]);
  const std::string command = argv[2];
  std::string line;
  if (command == "wait0") {
    HANDLE mutex = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, name.c_str());
    if (!mutex) {
      std::printf("error %u\n", static_cast<unsigned>(GetLastError()));
      return 0;
    }
    const DWORD result = WaitForSingleObject(mutex, 0);
    std::printf("%X\n", static_cast<unsigned>(result));
    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED_0) ReleaseMutex(mutex);
    CloseHandle(mutex);
    return 0;
  }
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  if (!mutex) return 1;
  if (command == "handle") {
    std::printf("open\n");
    std::fflush(stdout);
    while (std::getline(std::cin, line)) {
    }
    CloseHandle(mutex);
    return 0;
  }
  if (command == "hold") {
    std::printf("held %X\n", static_cast<unsigned>(WaitForSingleObject(mutex, INFINITE)));
    std::fflush(stdout);
    while (std::getline(std::cin, line)) {
      if (line == "release") {
        std::printf(ReleaseMutex(mutex) ? "released\n" : "not released\n");
        std::fflush(stdout);
      }
    }
    return 0;
  }
  return 2;
}
