#include "app/foundation/util/GeneralUtilities.h"

#include <cstdint>

#include "app/foundation/util/AppBasics.h"
#include "platform/core/WideChar.h"
#include "platform/core/files/File.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"

namespace {

constexpr char16_t kAllowedNameChars[] = u"_ @%-";
constexpr unsigned kTextBlankName = 15480;
constexpr unsigned kTextUnderscoreName = 15481;
constexpr std::size_t kCopyBlock = 1000;

std::filesystem::path Native(const CString& path) { return marvek::NativePath(path.view()); }

struct OpenedFileInfo {
  bool ok = false;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
};

OpenedFileInfo InfoOf(const CString& path) {
  OpenedFileInfo info;
  marvek::File file;
  marvek::FileStat stat;
  if (!file.Open(Native(path), marvek::File::kRead) || !file.Stat(stat)) return info;
  info.ok = true;
  info.size = stat.size;
  info.modifiedNs = stat.modifiedNs;
  return info;
}

bool NameCharsValid(const CString& text, int maxLength, bool longName) {
  const int n = text.GetLength();
  if (n < 1 || n > maxLength) return false;
  for (int i = 0; i < n; ++i) {
    const char16_t ch = text[i];
    if (iswalnum(ch) || ch == u'_' || (longName && IsAllowedNameChar(ch))) continue;
    return false;
  }
  return true;
}

}  // namespace

bool CanOpenFile(const CString& path) {
  marvek::File file;
  return !path.IsEmpty() && marvek::FileExists(Native(path)) && file.Open(Native(path), marvek::File::kRead);
}

bool IsFileLocked(const CString& path) {
  marvek::File file;
  return !file.Open(Native(path), marvek::File::kWrite);
}

bool CopyFileKeepTime(const CString& source, const CString& destination) {
  const auto from = Native(source);
  marvek::File in;
  if (!in.Open(from, marvek::File::kRead | marvek::File::kShareDenyWrite)) return false;
  // The copy is made beside the destination and takes its place only when it is whole and on the
  // disk: a full or pulled card leaves the old destination as it was.
  return marvek::ReplaceFileAtomicallyWith(Native(destination), [&](marvek::File& out) {
    char block[kCopyBlock];
    for (;;) {
      std::size_t got = 0;
      if (!in.Read(block, sizeof(block), got)) return false;
      if (got == 0) break;
      if (!out.Write(block, got)) return false;
    }
    // The times go on the copy before it takes the destination's name.
    return marvek::CopyFileTimes(out.Path(), from);
  });
}

FileMoveResult MoveFileByCopy(const CString& source, const CString& destination) {
  if (!CopyFileKeepTime(source, destination)) return FileMoveResult::kNotCopied;
  if (marvek::CurrentFileOps().Unlink(Native(source).string()) < 0) return FileMoveResult::kSourceKept;
  return FileMoveResult::kMoved;
}

bool AreFilesSame(const CString& first, const CString& second) {
  const OpenedFileInfo a = InfoOf(first);
  const OpenedFileInfo b = InfoOf(second);
  const auto low = [](std::int64_t size) { return static_cast<std::uint32_t>(size); };
  return a.ok && b.ok && low(a.size) != 0 && low(a.size) == low(b.size) && a.modifiedNs == b.modifiedNs;
}

bool AreFilesSameSizeTime(const CString& first, const CString& second) {
  const OpenedFileInfo a = InfoOf(first);
  const OpenedFileInfo b = InfoOf(second);
  return a.ok && b.ok && a.size == b.size && a.modifiedNs == b.modifiedNs;
}

bool GetKeyValue(const CString& text, const CString& key, CString& value) {
  const CString pair = key + u"=";
  int at = text.Find(pair.GetString());
  if (at != 0) {
    at = text.Find((u";" + pair).GetString());
    if (at < 0) return false;
    ++at;
  }
  const int start = at + pair.GetLength();
  const int end = text.Find(u';', start);
  value = end < 0 ? text.Mid(start) : text.Mid(start, end - start);
  return true;
}

CString GetKeyValueOrEmpty(const CString& text, const CString& key) {
  CString value;
  return GetKeyValue(text, key, value) ? value : CString();
}

int GetPortFromConnectionText(const CString& text) {
  CString value;
  return GetKeyValue(text, u"Port", value) ? _wtoi(value.GetString()) : 0;
}

bool IsValidShortName(const CString& text) { return NameCharsValid(text, 8, false); }

bool IsValidLongName(const CString& text) { return NameCharsValid(text, 17, true); }

bool IsAllowedNameChar(char16_t ch) { return ch != 0 && std::char_traits<char16_t>::find(kAllowedNameChars, 5, ch); }

CString AllowedNameCharsText() {
  CString text;
  for (const char16_t* p = kAllowedNameChars; *p; ++p) {
    if (!text.IsEmpty()) text += u", ";
    if (*p == u' ')
      text += LoadResString(kTextBlankName);
    else if (*p == u'_')
      text += LoadResString(kTextUnderscoreName);
    else
      text += *p;
  }
  return text;
}
