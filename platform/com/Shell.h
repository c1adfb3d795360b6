#pragma once
// The shell's memory allocator and the shell's item lists and display-name results, as the
// programs that ask the shell for folders use them.
//
// The allocator is one process-wide object that is never destroyed (its counts are kept for the
// callers' sake); blocks come from and go back to the C heap, as CoTaskMemAlloc's do.

#include <cstddef>
#include <string>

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

// Special folders: the program files folder and the common program files folder.
inline constexpr int CSIDL_PROGRAM_FILES = 0x26;
inline constexpr int CSIDL_PROGRAM_FILES_COMMON = 0x2B;

// The item list of a special folder, allocated with the shell's allocator (the caller frees it
// there). E_INVALIDARG for a folder the shell does not know or has no path for; E_POINTER for a
// null `list`.
HRESULT SHGetSpecialFolderLocation(int folder, LPITEMIDLIST* list);
// The desktop folder's display name for parsing of an item list made above: its path as a wide
// text allocated with the shell's allocator (STRRET_WSTR), the caller's to free.
HRESULT SHGetDisplayNameForParsing(LPCITEMIDLIST list, STRRET* name);

}  // inline namespace marvek_platform

namespace marvek::com {

// The path the shell gives for a special folder: /opt for the program files, /usr/share for the
// common program files. An empty path makes the shell answer that it has none (for tests).
void SetSpecialFolderPath(int folder, const std::string& path);
// Puts the folders above back to their defaults.
void ResetSpecialFolderPaths();

}  // namespace marvek::com
