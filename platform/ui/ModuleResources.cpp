/*
 * Reads the resources out of ELF library files and hands them out by handle. LoadLibraryEx parses
 * the exported text into a LanguageFile and stores it under a fresh number in one process-wide
 * table; FreeLibrary erases that entry. LoadBitmap and LoadIcon go through FindPicture, which asks
 * ModuleResources for the file and looks the picture up in it. The table's mutex guards each
 * access, and shared ownership lets a lookup finish on a file that another thread closes
 * meanwhile.
 */
#include "platform/ui/ModuleResources.h"

#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/core/CString.h"
#include "platform/core/WinErrors.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/core/system/ElfSymbol.h"
#include "platform/ui/Images.h"

namespace {

// The exported data that carries a library's resources, and the most of it that is read.
constexpr char kResourcesSymbol[] = "MarvekResources";
constexpr std::uint64_t kMaxResourceBytes = 64u << 20;
// Handles of opened libraries: numbers from here on, never reused.
constexpr std::uintptr_t kFirstHandle = 0x52450000;

struct Table {
  std::mutex mutex;
  std::uintptr_t next = kFirstHandle;
  std::map<std::uintptr_t, std::shared_ptr<const marvek::LanguageFile>> open;
};

Table& Modules() {
  static Table* table = new Table;  // lives to the end of the process
  return *table;
}

// The picture returned belongs to the language file, so `holder` must outlive its use: it keeps
// the file alive even if FreeLibrary drops the table's share.
const marvek::BitmapResource* FindPicture(HINSTANCE instance, LPCWSTR name,
                                          std::shared_ptr<const marvek::LanguageFile>& holder) {
  holder = marvek::ui::ModuleResources(instance);
  if (!holder) {
    SetLastError(instance ? ERROR_INVALID_HANDLE : ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  // MAKEINTRESOURCE(130) is the pointer value 130, with nothing above its low 16 bits, so it is
  // looked up as a number; a real string pointer is converted to UTF-8 and looked up as text.
  const marvek::BitmapResource* picture =
      IS_INTRESOURCE(name) ? holder->FindBitmap(static_cast<std::uint32_t>(reinterpret_cast<ULONG_PTR>(name)))
      : name              ? holder->FindBitmap(marvek::Utf16ToUtf8(name))
                          : nullptr;
  if (!picture) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return picture;
}

}  // namespace

inline namespace marvek_platform {

HMODULE LoadLibraryEx(LPCWSTR path, void*, DWORD flags) {
  // At least one of the two flags must be set and no other bit: 0x22 passes, while 0x3 leaves 0x1
  // after the mask and fails.
  if (!path || (flags & ~(LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) != 0 || flags == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const marvek::ElfSymbolData data =
      marvek::ReadElfSymbol(std::filesystem::path(marvek::Utf16ToUtf8(path)), kResourcesSymbol, kMaxResourceBytes);
  if (data.error != 0) {
    SetLastError(data.error == ENOENT || data.error == ENOTDIR ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    return nullptr;
  }
  if (!data.isElf) {
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  std::string error;
  std::shared_ptr<const marvek::LanguageFile> resources;
  if (data.bytes) {
    std::string_view text(reinterpret_cast<const char*>(data.bytes->data()), data.bytes->size());
    // The text ends at the first NUL; without one, find gives npos and substr keeps it all.
    text = text.substr(0, text.find('\0'));
    resources = marvek::LanguageFile::Parse(text, error);
  }
  if (!resources) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  Table& table = Modules();
  // Locked only after the file is read and parsed, so a slow load does not hold up other threads.
  std::lock_guard<std::mutex> lock(table.mutex);
  const std::uintptr_t handle = table.next++;
  table.open.emplace(handle, std::move(resources));
  return reinterpret_cast<HMODULE>(handle);
}

BOOL FreeLibrary(HMODULE module) {
  Table& table = Modules();
  std::lock_guard<std::mutex> lock(table.mutex);
  // Null, an unknown number and a handle closed before all erase nothing.
  if (table.open.erase(reinterpret_cast<std::uintptr_t>(module)) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

HBITMAP LoadBitmap(HINSTANCE instance, LPCWSTR name) {
  std::shared_ptr<const marvek::LanguageFile> holder;
  const marvek::BitmapResource* picture = FindPicture(instance, name, holder);
  return picture ? marvek::ui::LoadBitmapFromImage(picture->bytes.data(), picture->bytes.size()) : nullptr;
}

HICON LoadIcon(HINSTANCE instance, LPCWSTR name) {
  std::shared_ptr<const marvek::LanguageFile> holder;
  const marvek::BitmapResource* picture = FindPicture(instance, name, holder);
  return picture ? marvek::ui::LoadIconFromImage(picture->bytes.data(), picture->bytes.size()) : nullptr;
}

}  // inline namespace marvek_platform

namespace marvek::ui {

std::shared_ptr<const LanguageFile> ModuleResources(HINSTANCE instance) {
  if (!instance) return CurrentLanguageFile();
  Table& table = Modules();
  std::lock_guard<std::mutex> lock(table.mutex);
  const auto found = table.open.find(reinterpret_cast<std::uintptr_t>(instance));
  return found == table.open.end() ? nullptr : found->second;
}

}  // namespace marvek::ui
