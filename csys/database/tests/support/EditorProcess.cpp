// The editor program's side of an edit that holds the caller's mutex, as a process of its own:
//   csys_database_editor_helper <mutex name>
// Opens the mutex by name and takes it without waiting, as the editor does before it opens the
// file. Refused: prints "refused <hex>" (GetLastError() | 0x10000000 when there is no such
// mutex, else the wait's result) and ends. Taken: prints "editing" and holds the mutex while
// "the file is open": until the line "close" or the end of its input; then releases it, prints
// "closed" and ends.

#include <cstdio>
#include <iostream>
#include <string>

#include "platform/core/CString.h"
#include "platform/core/Sync.h"
#include "platform/core/WinErrors.h"

namespace {

void Say(const char* text, unsigned value = 0) {
  std::printf(text, value);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::u16string name = marvek::Utf8ToUtf16(argv[1]);
  HANDLE mutex = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, name.c_str());
  if (!mutex) {
    Say("refused %X\n", static_cast<unsigned>(GetLastError() | 0x10000000u));
    return 0;
  }
  const DWORD wait = WaitForSingleObject(mutex, 0);
  if (wait != WAIT_OBJECT_0) {
    if (wait == WAIT_ABANDONED_0) ReleaseMutex(mutex);
    CloseHandle(mutex);
    Say("refused %X\n", static_cast<unsigned>(wait));
    return 0;
  }
  Say("editing\n");
  std::string line;
  while (std::getline(std::cin, line) && line != "close") {
  }
  ReleaseMutex(mutex);
  CloseHandle(mutex);
  Say("closed\n");
  return 0;
}
