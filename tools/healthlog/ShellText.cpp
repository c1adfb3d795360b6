#include "tools/healthlog/ShellText.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string_view>

#include "platform/core/codepage/CodePages.h"

namespace marvek::healthlog {
namespace {

struct SharedAllocator {
  std::mutex lock;
  IMalloc* allocator = nullptr;
  int users = 0;
};

SharedAllocator& Shared() {
  static SharedAllocator shared;
  return shared;
}

// The bytes of an item list up to and including its terminating zero size; 0 when null.
std::size_t ItemListBytes(LPCITEMIDLIST item) {
  if (!item) return 0;
  const auto* bytes = reinterpret_cast<const BYTE*>(item);
  std::size_t at = 0;
  for (;;) {
    USHORT cb;
    std::memcpy(&cb, bytes + at, sizeof cb);
    if (cb == 0) return at + sizeof cb;
    at += cb;
  }
}

// Converts an 8-bit text of the system code page into the buffer when it fits as the Part's
// rule has it: its converted length with the zero must be smaller than the size.
HRESULT ConvertAnsi(std::string_view text, char16_t* buffer, std::size_t size) {
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (length < 0 || static_cast<std::size_t>(length) + 1 >= size) return E_OUTOFMEMORY;
  if (length > 0 &&
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), buffer, length) != length)
    return E_OUTOFMEMORY;
  buffer[length] = 0;
  return S_OK;
}

}  // namespace

bool ShellAllocator::Acquire() {
  SharedAllocator& shared = Shared();
  std::lock_guard<std::mutex> hold(shared.lock);
  if (!shared.allocator && FAILED(SHGetMalloc(&shared.allocator))) {
    shared.allocator = nullptr;
    return false;
  }
  ++shared.users;
  return true;
}

void ShellAllocator::Release() {
  SharedAllocator& shared = Shared();
  std::lock_guard<std::mutex> hold(shared.lock);
  if (!shared.allocator) return;
  if (--shared.users == 0) {
    shared.allocator->Release();
    shared.allocator = nullptr;
  }
}

IMalloc* ShellAllocator::Get() {
  SharedAllocator& shared = Shared();
  std::lock_guard<std::mutex> hold(shared.lock);
  return shared.allocator;
}

HRESULT StrRetToText(const STRRET& result, LPCITEMIDLIST item, char16_t* buffer, std::size_t size) {
  switch (result.uType) {
    case STRRET_WSTR: {
      const std::u16string_view text = result.pOleStr ? std::u16string_view(result.pOleStr) : std::u16string_view();
      if (text.size() >= size) return E_OUTOFMEMORY;
      std::copy(text.begin(), text.end(), buffer);
      buffer[text.size()] = 0;
      return S_OK;
    }
    case STRRET_OFFSET: {
      // The text must end inside the item list it points into.
      const std::size_t bytes = ItemListBytes(item);
      if (result.uOffset >= bytes) return E_INVALIDARG;
      const std::string_view rest(reinterpret_cast<const char*>(item) + result.uOffset, bytes - result.uOffset);
      const std::size_t zero = rest.find('\0');
      if (zero == std::string_view::npos) return E_INVALIDARG;
      return ConvertAnsi(rest.substr(0, zero), buffer, size);
    }
    case STRRET_CSTR: {
      const std::string_view inline_(result.cStr, sizeof result.cStr);
      return ConvertAnsi(inline_.substr(0, inline_.find('\0')), buffer, size);
    }
    default:
      return E_OUTOFMEMORY;
  }
}

}  // namespace marvek::healthlog
