#include "platform/control/Streams.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/com/ComObject.h"

namespace marvek::control {
namespace {

// Streams are addressed by 32-bit counts per call; the buffer itself stays below this size.
constexpr uint64_t kMaxStreamSize = uint64_t{1} << 31;

class MemoryStream : public IStream {
 public:
  explicit MemoryStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
  void* InterfaceFor(REFIID riid) {
    if (riid == IStream::iid || riid == ISequentialStream::iid) return static_cast<IStream*>(this);
    return nullptr;
  }

  HRESULT Read(void* data, ULONG count, ULONG* read) override {
    if (!data && count) return STG_E_INVALIDPOINTER;
    const uint64_t left = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
    const ULONG n = static_cast<ULONG>(std::min<uint64_t>(count, left));
    if (n) std::memcpy(data, m_bytes.data() + m_position, n);
    m_position += n;
    if (read) *read = n;
    return S_OK;
  }
  HRESULT Write(const void* data, ULONG count, ULONG* written) override {
    if (written) *written = 0;
    if (!data && count) return STG_E_INVALIDPOINTER;
    const uint64_t end = m_position + count;
    if (end > kMaxStreamSize) return STG_E_MEDIUMFULL;
    if (end > m_bytes.size()) m_bytes.resize(end);
    if (count) std::memcpy(m_bytes.data() + m_position, data, count);
    m_position = end;
    if (written) *written = count;
    return S_OK;
  }
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
    int64_t base = 0;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<int64_t>(m_position); break;
      case STREAM_SEEK_END: base = static_cast<int64_t>(m_bytes.size()); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    const int64_t target = base + move.QuadPart;
    if (target < 0 || static_cast<uint64_t>(target) > kMaxStreamSize) return STG_E_INVALIDFUNCTION;
    m_position = static_cast<uint64_t>(target);
    if (position) position->QuadPart = m_position;
    return S_OK;
  }
  HRESULT SetSize(ULARGE_INTEGER size) override {
    if (size.QuadPart > kMaxStreamSize) return STG_E_MEDIUMFULL;
    m_bytes.resize(size.QuadPart);
    return S_OK;
  }
  HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT Stat(STATSTG* stat, DWORD) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = m_bytes.size();
    return S_OK;
  }
  HRESULT Clone(IStream** copy) override {
    if (!copy) return STG_E_INVALIDPOINTER;
    const HRESULT hr = CreateMemoryStream(copy, m_bytes);
    if (SUCCEEDED(hr)) {
      LARGE_INTEGER at{static_cast<int64_t>(m_position)};
      (*copy)->Seek(at, STREAM_SEEK_SET, nullptr);
    }
    return hr;
  }

 private:
  std::vector<uint8_t> m_bytes;
  uint64_t m_position = 0;
};

}  // namespace

HRESULT CreateMemoryStream(IStream** stream, std::vector<uint8_t> bytes) {
  return com::CreateComObject<MemoryStream>(nullptr, IStream::iid, reinterpret_cast<void**>(stream), std::move(bytes));
}

std::vector<uint8_t> StreamBytes(IStream* stream) {
  std::vector<uint8_t> bytes;
  if (!stream || FAILED(stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr))) return bytes;
  uint8_t chunk[4096];
  ULONG read = 0;
  while (SUCCEEDED(stream->Read(chunk, sizeof chunk, &read)) && read > 0) bytes.insert(bytes.end(), chunk, chunk + read);
  return bytes;
}

HRESULT ReadExactly(IStream* stream, void* data, ULONG count) {
  ULONG read = 0;
  const HRESULT hr = stream->Read(data, count, &read);
  if (FAILED(hr)) return hr;
  return read == count ? S_OK : STG_E_READFAULT;
}

HRESULT WriteExactly(IStream* stream, const void* data, ULONG count) {
  ULONG written = 0;
  const HRESULT hr = stream->Write(data, count, &written);
  if (FAILED(hr)) return hr;
  return written == count ? S_OK : STG_E_MEDIUMFULL;
}

}  // namespace marvek::control

#include <map>
#include <string>

#include "platform/com/Automation.h"

namespace marvek::control {
namespace {

class MemoryStorage : public IStorage {
 public:
  void* InterfaceFor(REFIID riid) { return riid == IStorage::iid ? static_cast<IStorage*>(this) : nullptr; }
  HRESULT CreateStream(const OLECHAR* name, DWORD mode, DWORD, DWORD, IStream** stream) override {
    if (!name || !stream) return STG_E_INVALIDPOINTER;
    *stream = nullptr;
    const std::u16string key(name);
    if (m_streams.contains(key) && !(mode & STGM_CREATE)) return STG_E_FILEALREADYEXISTS;
    com::ComPtr<IStream> created;
    const HRESULT hr = CreateMemoryStream(created.Put());
    if (FAILED(hr)) return hr;
    m_streams[key] = created;
    *stream = created.Detach();
    return S_OK;
  }
  HRESULT OpenStream(const OLECHAR* name, void*, DWORD, DWORD, IStream** stream) override {
    if (!name || !stream) return STG_E_INVALIDPOINTER;
    *stream = nullptr;
    auto found = m_streams.find(name);
    if (found == m_streams.end()) return STG_E_FILENOTFOUND;
    found->second->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    found->second->AddRef();
    *stream = found->second.Get();
    return S_OK;
  }
  HRESULT CreateStorage(const OLECHAR*, DWORD, DWORD, DWORD, IStorage**) override { return E_NOTIMPL; }
  HRESULT OpenStorage(const OLECHAR*, IStorage*, DWORD, void*, DWORD, IStorage**) override { return E_NOTIMPL; }
  HRESULT CopyTo(DWORD, const IID*, void*, IStorage*) override { return E_NOTIMPL; }
  HRESULT MoveElementTo(const OLECHAR*, IStorage*, const OLECHAR*, DWORD) override { return E_NOTIMPL; }
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT EnumElements(DWORD, void*, DWORD, IEnumSTATSTG**) override { return E_NOTIMPL; }
  HRESULT DestroyElement(const OLECHAR* name) override {
    if (!name) return STG_E_INVALIDPOINTER;
    return m_streams.erase(name) ? S_OK : STG_E_FILENOTFOUND;
  }
  HRESULT RenameElement(const OLECHAR*, const OLECHAR*) override { return E_NOTIMPL; }
  HRESULT SetElementTimes(const OLECHAR*, const void*, const void*, const void*) override { return E_NOTIMPL; }
  HRESULT SetClass(REFCLSID clsid) override {
    m_clsid = clsid;
    return S_OK;
  }
  HRESULT SetStateBits(DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT Stat(STATSTG* stat, DWORD) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    stat->type = 1;  // STGTY_STORAGE
    stat->clsid = m_clsid;
    return S_OK;
  }

 private:
  std::map<std::u16string, com::ComPtr<IStream>, std::less<>> m_streams;
  CLSID m_clsid{};
};

class MemoryPropertyBag : public IPropertyBag {
 public:
  void* InterfaceFor(REFIID riid) { return riid == IPropertyBag::iid ? static_cast<IPropertyBag*>(this) : nullptr; }
  HRESULT Read(const OLECHAR* name, VARIANT* value, IErrorLog*) override {
    if (!name || !value) return E_POINTER;
    auto found = m_values.find(name);
    if (found == m_values.end()) return E_INVALIDARG;
    const VARTYPE wanted = value->vt;
    VariantClear(value);
    if (wanted == VT_EMPTY || wanted == found->second.vt) return VariantCopy(value, &found->second);
    return VariantChangeType(value, &found->second, 0, wanted);
  }
  HRESULT Write(const OLECHAR* name, VARIANT* value) override {
    if (!name || !value) return E_POINTER;
    com::Variant copy;
    const HRESULT hr = VariantCopyInd(&copy, value);
    if (FAILED(hr)) return hr;
    m_values[name] = copy;
    return S_OK;
  }

 private:
  std::map<std::u16string, com::Variant, std::less<>> m_values;
};

}  // namespace

HRESULT CreateMemoryStorage(IStorage** storage) {
  return com::CreateComObject<MemoryStorage>(nullptr, IStorage::iid, reinterpret_cast<void**>(storage));
}

HRESULT CreateMemoryPropertyBag(IPropertyBag** bag) {
  return com::CreateComObject<MemoryPropertyBag>(nullptr, IPropertyBag::iid, reinterpret_cast<void**>(bag));
}

}  // namespace marvek::control

#include <cerrno>

#include "platform/core/files/File.h"

namespace marvek::control {
namespace {

// The result of a failed file call: never a success, even when the file gave no error number.
HRESULT FileFailure(int error) { return error == 0 ? STG_E_READFAULT : HRESULT_FROM_WIN32(static_cast<uint32_t>(error)); }

class FileStream : public IStream {
 public:
  void* InterfaceFor(REFIID riid) {
    if (riid == IStream::iid || riid == ISequentialStream::iid) return static_cast<IStream*>(this);
    return nullptr;
  }
  File file;

  HRESULT Read(void* data, ULONG count, ULONG* read) override {
    if (read) *read = 0;
    if (!data && count) return STG_E_INVALIDPOINTER;
    size_t got = 0;
    if (!file.Read(data, count, got)) return STG_E_READFAULT;
    if (read) *read = static_cast<ULONG>(got);
    return S_OK;
  }
  HRESULT Write(const void* data, ULONG count, ULONG* written) override {
    if (written) *written = 0;
    if (!data && count) return STG_E_INVALIDPOINTER;
    if (!file.Write(data, count)) return file.LastError() == ENOSPC ? STG_E_MEDIUMFULL : FileFailure(file.LastError());
    if (written) *written = count;
    return S_OK;
  }
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
    File::Origin from = File::Origin::kBegin;
    if (origin == STREAM_SEEK_CUR) {
      from = File::Origin::kCurrent;
    } else if (origin == STREAM_SEEK_END) {
      from = File::Origin::kEnd;
    } else if (origin != STREAM_SEEK_SET) {
      return STG_E_INVALIDFUNCTION;
    }
    const int64_t at = file.Seek(move.QuadPart, from);
    if (at < 0) return STG_E_INVALIDFUNCTION;
    if (position) position->QuadPart = static_cast<uint64_t>(at);
    return S_OK;
  }
  HRESULT SetSize(ULARGE_INTEGER size) override {
    return file.SetSize(static_cast<int64_t>(size.QuadPart)) ? S_OK : STG_E_MEDIUMFULL;
  }
  HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT Commit(DWORD) override { return file.Flush() ? S_OK : STG_E_MEDIUMFULL; }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT Stat(STATSTG* stat, DWORD) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    const int64_t size = file.Size();
    stat->cbSize.QuadPart = size < 0 ? 0 : static_cast<uint64_t>(size);
    return S_OK;
  }
  HRESULT Clone(IStream**) override { return E_NOTIMPL; }
};

}  // namespace

HRESULT CreateFileStream(const std::filesystem::path& path, DWORD mode, IStream** stream) {
  if (!stream) return STG_E_INVALIDPOINTER;
  *stream = nullptr;
  com::ComPtr<IStream> made;
  HRESULT hr = com::CreateComObject<FileStream>(nullptr, IStream::iid, made.PutVoid());
  if (FAILED(hr)) return hr;
  unsigned flags = File::kBinary;
  const DWORD access = mode & 0x3;
  flags |= access == STGM_READ ? File::kRead : access == STGM_WRITE ? File::kWrite : File::kReadWrite;
  if (mode & STGM_CREATE) flags |= File::kCreate;
  File& file = static_cast<FileStream*>(made.Get())->file;
  if (!file.Open(path, flags)) return file.LastError() == ENOENT ? STG_E_FILENOTFOUND : FileFailure(file.LastError());
  *stream = made.Detach();
  return S_OK;
}

}  // namespace marvek::control
