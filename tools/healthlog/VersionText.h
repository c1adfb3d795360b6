#pragma once
// Version texts of files and the long form of a path, as the report's file and component checks
// show them. Results are HRESULTs: 0 on success, the Win32 facility for system errors.

#include <cstddef>

#include "platform/com/ComBase.h"
#include "platform/core/WinTypes.h"

namespace marvek::healthlog {

// The file and product versions of a program or shared library as "a.b.c.d". A module of ours
// gives its version entry ("a.b Build c" is a.b.c.0 for both); another shared library the numbers
// after ".so." in its real name (libz.so.1.2.13 is 1.2.13.0). A file without a version gives
// 0x80070714, a missing file 0x80070002, a missing folder 0x80070003. The product version is
// written first; the file version only when that succeeded. Sizes are in characters.
HRESULT GetFileVersionText(const char16_t* path, char16_t* fileVersion, std::size_t fileVersionSize,
                           char16_t* productVersion, std::size_t productVersionSize);

// Writes a.b.c.d from the two halves of a version (a is the high 16 bits of `mostSignificant`).
// A size of 0 writes nothing and succeeds; a text that does not fit with its terminating zero is
// E_INVALIDARG, the buffer untouched.
HRESULT FormatVersionQuad(DWORD mostSignificant, DWORD leastSignificant, std::size_t size, char16_t* buffer);

// The report's version buffers: a file and a product version text of up to 15 characters.
inline constexpr std::size_t kVersionTextChars = 16;
struct FileVersions {
  HRESULT result = S_OK;
  char16_t file[kVersionTextChars] = {};
  char16_t product[kVersionTextChars] = {};
};
// Both versions of `path` through GetFileVersionText; the texts stay empty when it fails.
FileVersions ReadFileVersions(const char16_t* path);
// Whether a version result says that the file or its folder is missing.
bool IsMissingFileResult(HRESULT result);

// The canonical form of a path ("\" read as "/"): absolute, links and "." and ".." resolved.
// A path that does not exist gives 0x80070002 or 0x80070003; one that does not fit `size`
// characters with its terminating zero E_INVALIDARG. `destination` is written only on success.
HRESULT GetLongPath(const char16_t* source, char16_t* destination, std::size_t size);

// The HRESULT form of an errno value from a file call.
HRESULT ResultFromErrno(int error);

}  // namespace marvek::healthlog
