/*
 * Writes and extracts zip archives through minizip, with a ZipHandle whose `kind` separates the
 * two uses: 2 for writing, 1 for reading. A writer goes from ZipCreate through ZipAdd to ZipClose,
 * filling a replacement file that takes the archive's name only at the end. A reader goes from
 * OpenZip through GetZipItem or UnzipItem, both by index, to CloseZip. Result codes pass through
 * Keep, which also stores them for ZipLastResult; the device name set beforehand goes into the
 * archive comment when a writer closes.
 */
#include "app/foundation/files/ZipArchive.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <filesystem>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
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

// One value for the whole process, not one per handle or thread: it holds the code of whichever
// call finished last.
std::atomic<int> g_lastResult{kZipOk};
std::mutex g_nameLock;
CString g_deviceName;

// The file a writer fills, and its replacement of the archive's name.
struct ZipOutput {
  marvek::FileReplacement replacement;
  marvek::File file;
};

int Keep(int code) {
  g_lastResult = code;
  return code;
}

// A single pass over the input, so the ampersands of the entities it writes are not escaped a
// second time.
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

// The first call measures, the second fills. The length is passed explicitly, so the count has no
// terminator in it; a failed conversion gives an empty string.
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
  auto output = std::make_unique<ZipOutput>();
  if (!output->replacement.Begin(marvek::NativePath(path.view()), output->file)) {
    Keep(ZIP_ERRNO);
    return nullptr;
  }
  // minizip opens the replacement file itself, by path, so `output` has to live until the writer
  // is closed; the handle carries it to ZipClose.
  zipFile writer = zipOpen64(output->file.Path().c_str(), APPEND_STATUS_CREATE);
  if (writer == nullptr) {
    output->replacement.Finish(output->file, false);
    Keep(ZIP_ERRNO);
    return nullptr;
  }
  Keep(kZipOk);
  auto* handle = new ZipHandle;
  handle->writer = writer;
  handle->output = output.release();
  return handle;
}

// The entry is marked zip64 from 4,294,967,295 bytes on; one byte less still uses the plain 32-bit
// fields. The choice has to be made before the first block, since the entry's header is written
// when it is opened.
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
  // The entry is closed even after a failed read or write, so that the writer is not left inside
  // an open entry. The earlier error wins over the result of closing.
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
  // zipClose writes the central directory and the comment, so it must come before Finish puts the
  // file in place. The handle is gone afterwards whatever the result, and any failure is reported
  // as kZipFinishFailed.
  const int rc = zipClose(handle->writer, comment.c_str());
  std::unique_ptr<ZipOutput> output(static_cast<ZipOutput*>(handle->output));
  delete handle;
  const bool placed = output != nullptr && output->replacement.Finish(output->file, rc == ZIP_OK);
  return Keep(rc == ZIP_OK && placed ? kZipOk : kZipFinishFailed);
}

int ZipLastResult() { return g_lastResult; }

// UnzipItem joins the name to the base folder: an absolute right-hand path would replace that
// folder, and ".." would climb out of it. Whole segments are compared, so "a/../b" is refused and
// "a..b" passes.
bool IsSafeZipName(const CString& name) {
  if (name.IsEmpty() || name[0] == u'/' || name[0] == u'\\') return false;
  if (name.GetLength() >= 2 && name[1] == u':') return false;
  int start = 0;
  // Running up to the length itself, one past the last character, also tests the final segment, as
  // in "a/..".
  for (int i = 0; i <= name.GetLength(); ++i) {
    if (i == name.GetLength() || name[i] == u'/' || name[i] == u'\\') {
      if (name.Mid(start, i - start) == u"..") return false;
      start = i + 1;
    }
  }
  return true;
}

ZipHandle* OpenZip(const CString& path, const CString& baseFolder) {
  unzFile reader = unzOpen64(path.ToUtf8().c_str());
  if (reader == nullptr) {
    Keep(ZIP_ERRNO);
    return nullptr;
  }
  unz_global_info64 info{};
  if (unzGetGlobalInfo64(reader, &info) != UNZ_OK) {
    unzClose(reader);
    Keep(ZIP_ERRNO);
    return nullptr;
  }
  Keep(kZipOk);
  auto* handle = new ZipHandle;
  handle->kind = 1;
  handle->reader = reader;
  handle->baseFolder = baseFolder;
  handle->count = static_cast<int>(info.number_entry);
  return handle;
}

namespace {

// Entries are reached by stepping from the first one, so index 3 takes three steps and the cost
// grows with the index. On kZipOk the reader stands on the item, which UnzipItem needs before
// opening it.
int GoToItem(ZipHandle* handle, int index, unz_file_info64& info, std::string& name) {
  if (index < 0 || index >= handle->count) return kZipBadIndex;
  if (unzGoToFirstFile(handle->reader) != UNZ_OK) return ZIP_ERRNO;
  for (int i = 0; i < index; ++i)
    if (unzGoToNextFile(handle->reader) != UNZ_OK) return kZipBadIndex;
  char buffer[4096];
  if (unzGetCurrentFileInfo64(handle->reader, &info, buffer, sizeof buffer, nullptr, 0, nullptr, 0) != UNZ_OK)
    return ZIP_ERRNO;
  // `size_filename` is the stored length, which may exceed the buffer: a name of 5000 bytes is cut
  // to 4095.
  name.assign(buffer, std::min<std::size_t>(info.size_filename, sizeof buffer - 1));
  return kZipOk;
}

// A stored name as text: UTF-8 when the archive says so (bit 11), else the ANSI code page.
CString StoredName(const unz_file_info64& info, const std::string& name) {
  if ((info.flag & (1 << 11)) != 0) return CString::FromUtf8(name);
  CString text;
  // Fallback when the code page conversion yields nothing: each byte becomes the character of the
  // same value. Unsigned matters, as a signed 0xE9 would widen to 0xFFE9 instead of 0x00E9.
  for (unsigned char c : name) text.AppendChar(static_cast<char16_t>(c));
  const int n = MultiByteToWideChar(CP_THREAD_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
  if (n <= 0) return text;
  std::u16string wide(static_cast<std::size_t>(n), u'\0');
  MultiByteToWideChar(CP_THREAD_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), n);
  return CString(wide);
}

}  // namespace

int GetZipItem(ZipHandle* handle, int index, ZipEntry& entry) {
  if (handle == nullptr) return Keep(kZipNoHandle);
  if (handle->kind != 1) return Keep(kZipWrongHandle);
  // Index -1 asks for the number of items: with three entries `entry.index` becomes 3, while name
  // and size are left alone.
  if (index == -1) {
    entry.index = handle->count;
    return Keep(kZipOk);
  }
  unz_file_info64 info{};
  std::string name;
  const int rc = GoToItem(handle, index, info, name);
  if (rc != kZipOk) return Keep(rc);
  entry.index = index;
  entry.name = StoredName(info, name);
  entry.size = info.uncompressed_size;
  return Keep(kZipOk);
}

int UnzipItem(ZipHandle* handle, int index, const CString& fileName) {
  if (handle == nullptr) return Keep(kZipNoHandle);
  if (handle->kind != 1) return Keep(kZipWrongHandle);
  if (!IsSafeZipName(fileName)) return Keep(kZipUnsafeName);
  unz_file_info64 info{};
  std::string name;
  int rc = GoToItem(handle, index, info, name);
  if (rc != kZipOk) return Keep(rc);
  const std::filesystem::path target =
      marvek::NativePath(handle->baseFolder.view()) / marvek::NativePath(fileName.view());
  std::error_code error;
  // A name ending in a separator stands for a folder: it is created and no data is read.
  if (fileName.Right(1) == u"/" || fileName.Right(1) == u"\\") {
    std::filesystem::create_directories(target, error);
    return Keep(error ? ZIP_ERRNO : kZipOk);
  }
  std::filesystem::create_directories(target.parent_path(), error);
  if (unzOpenCurrentFile(handle->reader) != UNZ_OK) return Keep(kZipExtractFailed);
  marvek::File out;
  marvek::FileReplacement replacement;
  bool ok = replacement.Begin(target, out, 0600);
  std::vector<char> block(kZipBlockSize);
  while (ok) {
    const int got = unzReadCurrentFile(handle->reader, block.data(), static_cast<unsigned>(block.size()));
    if (got < 0) ok = false;
    if (got <= 0) break;
    ok = out.Write(block.data(), static_cast<std::size_t>(got));
  }
  // The CRC is checked when the item is closed after its last byte.
  if (unzCloseCurrentFile(handle->reader) != UNZ_OK) ok = false;
  // Begin failed, so there is no replacement to finish.
  if (!replacement.Active()) return Keep(kZipExtractFailed);
  return Keep(replacement.Finish(out, ok) && ok ? kZipOk : kZipExtractFailed);
}

int CloseZip(ZipHandle* handle) {
  if (handle == nullptr) return Keep(kZipNoHandle);
  if (handle->kind == 2) return ZipClose(handle);
  const int rc = unzClose(handle->reader);
  // The handle is freed even when unzClose reports an error, so it must not be used again.
  delete handle;
  return Keep(rc == UNZ_OK ? kZipOk : ZIP_ERRNO);
}
