#pragma once
// The shell's allocator shared by the report's folder lookups, and the text of a shell
// display-name result.

#include <cstddef>

#include "platform/com/Shell.h"

namespace marvek::healthlog {

// The one shell allocator of the process, held while it has users. Item lists obtained from the
// shell are freed through it by their holders.
class ShellAllocator {
 public:
  // Makes the allocator available and counts one user; false when the shell gives none.
  static bool Acquire();
  // Counts one user less; the last one lets the allocator go.
  static void Release();
  // The allocator while it has users, else null.
  static IMalloc* Get();
};

// Copies the text of a display-name result into `buffer` (`size` characters): a wide text (a null
// one is an empty text), or an 8-bit text in the system code page at an offset inside `item` or
// inline. E_OUTOFMEMORY when it does not fit or the kind is unknown, E_INVALIDARG when an offset
// text does not end inside the item list. The buffer is written only on success; a wide text
// stays the caller's to free.
HRESULT StrRetToText(const STRRET& result, LPCITEMIDLIST item, char16_t* buffer, std::size_t size);

}  // namespace marvek::healthlog
