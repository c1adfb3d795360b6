#pragma once
// The shell's memory allocator and the shell's item lists and display-name results, as the
// programs that ask the shell for folders use them.
//
// The allocator is one process-wide object that is never destroyed (its counts are kept for the
// callers' sake); blocks come from and go back to the C heap, as CoTaskMemAlloc's do.

#include <cstddef>

#include "platform/com/ComBase.h"

// One item of an item list: its size in bytes (this field included) and its data; a size of 0
// ends the list.
struct SHITEMID {
  USHORT cb;
  BYTE abID[1];
};
struct ITEMIDLIST {
  SHITEMID mkid;
};
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;

// A display-name result: a wide text the receiver frees with the task allocator, an offset of an
// 8-bit text inside the item list it belongs to, or an 8-bit text held inline.
inline constexpr UINT STRRET_WSTR = 0;
inline constexpr UINT STRRET_OFFSET = 1;
inline constexpr UINT STRRET_CSTR = 2;
struct STRRET {
  UINT uType;
  union {
    char16_t* pOleStr;
    UINT uOffset;
    char cStr[260];
  };
};

struct IMalloc : IUnknown {
  static constexpr IID iid = MakeGuid("00000002-0000-0000-C000-000000000046");
  virtual void* Alloc(std::size_t size) = 0;
  virtual void* Realloc(void* block, std::size_t size) = 0;
  virtual void Free(void* block) = 0;
  // The size of a block of this allocator; (size_t)-1 for null.
  virtual std::size_t GetSize(void* block) = 0;
  // 1 when the block is this allocator's, 0 when not, -1 when it cannot tell (always here).
  virtual int DidAlloc(void* block) = 0;
  virtual void HeapMinimize() = 0;
};

inline namespace marvek_platform {

// The shell's allocator with one reference added.
HRESULT SHGetMalloc(IMalloc** allocator);
void* CoTaskMemAlloc(std::size_t size);
void CoTaskMemFree(void* block);

}  // inline namespace marvek_platform
