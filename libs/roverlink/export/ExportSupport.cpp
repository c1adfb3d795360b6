/*
 * Provides one process-wide recursive mutex, created on first use, and bounded UTF-16 copies. The
 * fixed-field form measures the field first, so a full field needs no terminator, then hands over
 * to the other.
 */
#include "libs/roverlink/export/ExportSupport.h"

#include <algorithm>

namespace roverlink {

std::recursive_mutex& LibraryLock() {
  static std::recursive_mutex lock;
  return lock;
}

void CopyOut(char16_t* buffer, int capacity, const CString& text) {
  if (buffer == nullptr || capacity <= 0) return;
  // With a capacity of 4, "ABCDE" becomes "ABC" and a terminator.
  const int n = std::min(text.GetLength(), capacity - 1);
  std::copy_n(text.GetString(), n, buffer);
  buffer[n] = u'\0';
}

void CopyOut(char16_t* buffer, int capacity, const char16_t* field, int fieldCapacity) {
  int length = 0;
  while (length < fieldCapacity && field[length] != u'\0') ++length;
  CopyOut(buffer, capacity, CString(field, length));
}

}  // namespace roverlink
