#pragma once
// Resources of modules: the texts, dialog layouts and bitmaps a program or library carries, by
// number or name, in the language file format (platform/core/lang/LanguageFile.h).
//
// A program's resources are its language file (the current one, CurrentLanguageFile()); the
// module handle null stands for it. A shared library of ours carries its own language file inside
// it, as the exported data "MarvekResources" that the build joins from its sources
// (marvek_module_resources(), cmake/README.md). LoadLibraryEx with LOAD_LIBRARY_AS_DATAFILE opens
// such a library for its resources alone: the file is read, never loaded, so none of its code
// runs. LoadBitmap and LoadIcon then take a picture by number (MAKEINTRESOURCE) or by name.

#include <memory>

#include "platform/ui/WinUser.h"

namespace marvek {
class LanguageFile;
}

constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;
constexpr DWORD LOAD_LIBRARY_AS_IMAGE_RESOURCE = 0x00000020;

// A resource named by number rather than by text.
inline LPCWSTR MAKEINTRESOURCE(UINT id) {
  return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(id)));
}
inline bool IS_INTRESOURCE(LPCWSTR name) { return (reinterpret_cast<ULONG_PTR>(name) >> 16) == 0; }

inline namespace marvek_platform {

// Opens the library file `path` for its resources. Only LOAD_LIBRARY_AS_DATAFILE and
// LOAD_LIBRARY_AS_IMAGE_RESOURCE are taken (other flags: ERROR_INVALID_PARAMETER; running a
// library's code is marvek::Module's). Null with the last error set when the file is missing
// (ERROR_FILE_NOT_FOUND), is no library (ERROR_BAD_EXE_FORMAT) or carries no resources
// (ERROR_RESOURCE_DATA_NOT_FOUND, also for resources that do not read as a language file).
HMODULE LoadLibraryEx(LPCWSTR path, void* file, DWORD flags);  // `file` unused, null
// Closes a handle of LoadLibraryEx; FALSE for any other.
BOOL FreeLibrary(HMODULE module);

// The bitmap (or icon) `name` of the module's resources, null when it has none
// (ERROR_RESOURCE_NAME_NOT_FOUND) or the handle is not open (ERROR_INVALID_HANDLE).
HBITMAP LoadBitmap(HINSTANCE instance, LPCWSTR name);
HICON LoadIcon(HINSTANCE instance, LPCWSTR name);

}  // inline namespace marvek_platform

namespace marvek::ui {

// The resources of a module: the current language file for null, the library's for a handle of
// LoadLibraryEx; null otherwise.
std::shared_ptr<const LanguageFile> ModuleResources(HINSTANCE instance);

}  // namespace marvek::ui
