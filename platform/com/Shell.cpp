#include "platform/com/Shell.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/core/CString.h"

namespace {

class TaskAllocator final : public IMalloc {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IUnknown::iid || riid == IMalloc::iid) {
      *object = static_cast<IMalloc*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_references; }
  ULONG Release() override { return --m_references; }
  void* Alloc(std::size_t size) override { return std::malloc(size); }
  void* Realloc(void* block, std::size_t size) override { return std::realloc(block, size); }
  void Free(void* block) override { std::free(block); }
  std::size_t GetSize(void* block) override { return block ? malloc_usable_size(block) : static_cast<std::size_t>(-1); }
  int DidAlloc(void*) override { return -1; }
  void HeapMinimize() override {}

 private:
  std::atomic<ULONG> m_references{1};
};

TaskAllocator& TheAllocator() {
  static TaskAllocator allocator;
  return allocator;
}

struct SpecialFolders {
  std::mutex lock;
  std::map<int, std::string> paths;
};

std::map<int, std::string> DefaultSpecialFolders() {
  return {{CSIDL_PROGRAM_FILES, "/opt"}, {CSIDL_PROGRAM_FILES_COMMON, "/usr/share"}};
}

SpecialFolders& TheSpecialFolders() {
  static SpecialFolders folders{{}, DefaultSpecialFolders()};
  return folders;
}

// An item list of this shell is one item holding the folder's UTF-8 path with its zero, then the
// terminating zero size.
constexpr std::size_t kItemHeader = sizeof(USHORT);

}  // namespace

inline namespace marvek_platform {

HRESULT SHGetMalloc(IMalloc** allocator) {
  if (!allocator) return E_POINTER;
  *allocator = &TheAllocator();
  (*allocator)->AddRef();
  return S_OK;
}

void* CoTaskMemAlloc(std::size_t size) { return TheAllocator().Alloc(size); }
void CoTaskMemFree(void* block) { TheAllocator().Free(block); }

HRESULT SHGetSpecialFolderLocation(int folder, LPITEMIDLIST* list) {
  if (!list) return E_POINTER;
  *list = nullptr;
  std::string path;
  {
    SpecialFolders& folders = TheSpecialFolders();
    std::lock_guard<std::mutex> hold(folders.lock);
    const auto found = folders.paths.find(folder);
    if (found == folders.paths.end()) return E_INVALIDARG;
    path = found->second;
  }
  if (path.empty() || path.size() + 1 + kItemHeader > 0xFFFF) return E_INVALIDARG;
  const auto cb = static_cast<USHORT>(kItemHeader + path.size() + 1);
  auto* bytes = static_cast<BYTE*>(TheAllocator().Alloc(cb + kItemHeader));
  if (!bytes) return E_OUTOFMEMORY;
  std::memcpy(bytes, &cb, sizeof cb);
  std::memcpy(bytes + kItemHeader, path.c_str(), path.size() + 1);
  const USHORT end = 0;
  std::memcpy(bytes + cb, &end, sizeof end);
  *list = reinterpret_cast<LPITEMIDLIST>(bytes);
  return S_OK;
}

HRESULT SHGetDisplayNameForParsing(LPCITEMIDLIST list, STRRET* name) {
  if (!list || !name) return E_POINTER;
  USHORT cb = 0;
  std::memcpy(&cb, list, sizeof cb);
  if (cb <= kItemHeader) return E_INVALIDARG;
  const auto* text = reinterpret_cast<const char*>(list) + kItemHeader;
  const std::u16string wide = marvek::Utf8ToUtf16(std::string_view(text, strnlen(text, cb - kItemHeader)));
  auto* copy = static_cast<char16_t*>(TheAllocator().Alloc((wide.size() + 1) * sizeof(char16_t)));
  if (!copy) return E_OUTOFMEMORY;
  std::memcpy(copy, wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
  name->uType = STRRET_WSTR;
  name->pOleStr = copy;
  return S_OK;
}

}  // inline namespace marvek_platform

namespace marvek::com {

void SetSpecialFolderPath(int folder, const std::string& path) {
  SpecialFolders& folders = TheSpecialFolders();
  std::lock_guard<std::mutex> hold(folders.lock);
  folders.paths[folder] = path;
}

void ResetSpecialFolderPaths() {
  SpecialFolders& folders = TheSpecialFolders();
  std::lock_guard<std::mutex> hold(folders.lock);
  folders.paths = DefaultSpecialFolders();
}

}  // namespace marvek::com
