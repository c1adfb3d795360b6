#include "platform/com/Shell.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>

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

}  // inline namespace marvek_platform
