#include "app/foundation/files/ZipArchive.h"

#include <minizip/zip.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/codepage/CodePages.h"
#include "platform/core/files/File.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"

namespace {

// The smallest entry whose sizes the 32-bit fields cannot hold (0xFFFFFFFF marks zip64 there).
constexpr std::uint64_t kZip64EntrySize = 0xFFFFFFFFu;
constexpr std::size_t kZipBlockSize = 1 << 20;

std::atomic<int> g_lastResult{kZipOk};
std::mutex g_nameLock;
CString g_deviceName;

int Keep(int code) {
  g_lastResult = code;
  return code;
}

CString EscapeXml(const CString& text) {
  CString out;
  for (char16_t c : text.view()) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"': out += u"&quot;"; break;
      case u'\'': out += u"&apos;"; break;
      default: out.AppendChar(c);
    }
  }
  return out;
}

std::string ToAnsiBytes(const CString& text) {
  if (text.IsEmpty()) return std::string();
  const int n = WideCharToMultiByte(CP_THREAD_ACP, 0, text.GetString(), text.GetLength(), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_THREAD_ACP, 0, text.GetString(), text.GetLength(), bytes.data(), n, nullptr, nullptr);
  return bytes;
}

}  // namespace

void SetArchiveDeviceName(const CString& name) {
  std::lock_guard<std::mutex> lock(g_nameLock);
  g_deviceName = name;
}

CString BuildArchiveComment(const CString& deviceName) {
  return CString(u"<Marvek><CommentVersion>1.0</CommentVersion><DeviceName>") + EscapeXml(deviceName) +
         u"</DeviceName></Marvek>";
}

ZipHandle* ZipCreate(const CString& path) {
  zipFile writer = zipOpen64(path.ToUtf8().c_str(), APPEND_STATUS_CREATE);
  if (writer == nullptr) {
    Keep(ZIP_ERRNO);
    return nullptr;
  }
  Keep(kZipOk);
  auto* handle = new ZipHandle;
  handle->writer = writer;
  return handle;
}

int ZipAdd(ZipHandle* handle, const CString& entryName, const CString& sourcePath) {
  if (handle == nullptr) return Keep(kZipNoHandle);
  if (handle->kind != 2) return Keep(kZipWrongHandle);
  marvek::File in;
  marvek::FileStat stat;
  if (!in.Open(marvek::NativePath(sourcePath.view()), marvek::File::kRead) || !in.Stat(stat)) return Keep(ZIP_ERRNO);
  // Sizes of 4 GiB and more need the zip64 fields; so does a source whose size is not known before
  // it ends (a pipe), which may grow that large.
  const bool zip64 = !stat.isRegular || static_cast<std::uint64_t>(stat.size) >= kZip64EntrySize;
  zip_fileinfo info{};
  // Entry names in UTF-8, with the language-encoding flag (bit 11) so that readers know it.
  int rc = zipOpenNewFileInZip4_64(handle->writer, entryName.ToUtf8().c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                   Z_DEFAULT_STRATEGY, nullptr, 0, 0, 1 << 11, zip64 ? 1 : 0);
  if (rc != ZIP_OK) return Keep(rc);
  // The file is streamed through in blocks, never held whole.
  std::vector<char> block(kZipBlockSize);
  for (;;) {
    std::size_t got = 0;
    if (!in.Read(block.data(), block.size(), got)) {
      rc = ZIP_ERRNO;
      break;
    }
    if (got == 0) break;
    rc = zipWriteInFileInZip(handle->writer, block.data(), static_cast<unsigned>(got));
    if (rc != ZIP_OK) break;
  }
  const int closed = zipCloseFileInZip(handle->writer);
  return Keep(rc != ZIP_OK ? rc : closed);
}

int ZipClose(ZipHandle* handle) {
  if (handle == nullptr) return Keep(kZipNoHandle);
  if (handle->kind != 2) return Keep(kZipWrongHandle);
  CString name;
  {
    std::lock_guard<std::mutex> lock(g_nameLock);
    name = g_deviceName;
  }
  const std::string comment = ToAnsiBytes(BuildArchiveComment(name));
  const int rc = zipClose(handle->writer, comment.c_str());
  delete handle;
  return Keep(rc == ZIP_OK ? kZipOk : kZipFinishFailed);
}

int ZipLastResult() { return g_lastResult; }
