/*
 * Takes path text apart and rebuilds it, and asks the file system about files, folders and names
 * that may be created. The text functions rest on LastSeparator and SplitRaw; ReplacePathPart and
 * ReplaceFileName split, change a part and let JoinPath put separator and dot back. Functions that
 * touch the disk turn the text into a native path through Native, and FromNative brings results
 * back. No state is kept between calls; a failure shows as false, an empty text, a PathCode or an
 * unchanged path.
 */
#include "app/foundation/files/PathHelpers.h"

#include <dlfcn.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/core/Clock.h"
#include "platform/core/Collections.h"
#include "platform/core/Time.h"
#include "platform/core/WideChar.h"
#include "platform/core/files/File.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"
#include "platform/core/files/RemovableMedia.h"

namespace fs = std::filesystem;

namespace {

constexpr char16_t kSeparator = u'/';
// "*", "?" and "&" are absent here but present in kForbiddenNameChars, so the parts of "*.txt"
// give kPathOk while IsValidFileName refuses the same text.
constexpr char16_t kForbiddenPartChars[] = u"\"/\\:<>|";
constexpr char16_t kForbiddenNameChars[] = u"\"&*/:<>?\\|";

int LastSeparator(const CString& path) {
  const std::size_t at = marvek::FindLastSeparator(path.view());
  return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
}

bool EndsWithSeparator(const CString& text) {
  return !text.IsEmpty() && marvek::IsPathSeparator(text[text.GetLength() - 1]);
}

fs::path Native(const CString& path) { return marvek::NativePath(path.view()); }

CString FromNative(const fs::path& path) { return CString(marvek::PathToUtf16(path)); }

// An empty folder stays empty: a separator added to it would turn a relative "a.txt" into "/a.txt"
// at the root.
CString WithSeparator(CString folder) {
  if (!folder.IsEmpty() && !EndsWithSeparator(folder)) folder += kSeparator;
  return folder;
}

// The parts without their limits.
struct RawParts {
  CString folder, name, extension;
  bool doubleSeparator = false;
};

// Splits at the last separator, then looks for the last dot in the file part alone:
// "/a.b/c.tar.gz" gives folder "/a.b", name "c.tar" and extension "gz". For ".profile" the name is
// empty and the extension is "profile".
RawParts SplitRaw(const CString& path) {
  RawParts parts;
  const int slash = LastSeparator(path);
  CString file = path;
  if (slash >= 0) {
    parts.doubleSeparator = slash > 0 && marvek::IsPathSeparator(path[slash - 1]);
    // A file directly under the root keeps "/" as its folder; Left(0) would make "/a" look
    // relative.
    parts.folder = slash == 0 ? path.Left(1) : path.Left(slash);
    file = path.Mid(slash + 1);
  }
  const int dot = file.ReverseFind(u'.');
  parts.name = dot >= 0 ? file.Left(dot) : file;
  if (dot >= 0) parts.extension = file.Mid(dot + 1);
  return parts;
}

bool HasAny(const CString& text, const char16_t* set) { return text.FindOneOf(set) >= 0; }

}  // namespace

// ---- program and system folders -----------------------------------------------------------------

CString GetExeFolder() {
  CString path;
  if (GetModulePath(path) != kPathOk) return CString();
  return GetFolderPart(path.Left(kMaxPathLength));
}

int GetModulePath(CString& path, const void* module) {
  path.Empty();
  if (!module) {
    const fs::path program = marvek::ProgramPath();
    if (program.empty()) return kPathModuleFailed;
    path = FromNative(program);
    return kPathOk;
  }
  Dl_info info{};
  if (!dladdr(module, &info) || !info.dli_fname) return kPathModuleFailed;
  std::error_code error;
  const fs::path file = fs::canonical(info.dli_fname, error);
  path = FromNative(error ? fs::path(info.dli_fname) : file);
  return kPathOk;
}

CString GetSpecialFolder(int csidl) {
  switch (csidl) {
    case 0x05: return FromNative(marvek::DocumentsFolder());
    case 0x1A: return FromNative(marvek::UserConfigFolder());
    case 0x1C: return FromNative(marvek::UserDataFolder());
    default: return CString();
  }
}

// `folder` is filled in before the tests, so it may hold text even when the result is false. The
// longest accepted text is 259 characters, separator included.
bool GetTempFolder(CString& folder) {
  const fs::path temp = marvek::TempFolder();
  folder = WithSeparator(FromNative(temp));
  return !temp.empty() && folder.GetLength() < kMaxPathLength;
}

CString GetTempFolder() {
  CString folder;
  return GetTempFolder(folder) ? folder : CString(u"/");
}

bool GetDiskSpace(const char16_t* root, std::uint64_t& freeForCaller, std::uint64_t& total) {
  marvek::DiskSpace space;
  if (!marvek::GetDiskSpace(Native(CString(root)), space)) return false;
  freeForCaller = space.freeForUser;
  total = space.total;
  return true;
}

bool IsDriveReady(const CString& rootOrPath) {
  if (rootOrPath.IsEmpty()) return false;
  marvek::DiskSpace space;
  return marvek::GetDiskSpace(Native(rootOrPath), space);
}

// ---- tests ---------------------------------------------------------------------------------------

bool FileExists(const CString& path) { return !path.IsEmpty() && marvek::FileExists(Native(path)); }

bool FolderExists(const CString& path) { return !path.IsEmpty() && marvek::FolderExists(Native(path)); }

bool EndsWithNoCase(const CString& text, const CString& suffix) {
  if (suffix.GetLength() > text.GetLength()) return false;
  return text.Right(suffix.GetLength()).CompareNoCase(suffix) == 0;
}

// GetFolderPart returns a bare name whole, so "a.txt" reaches the last test and counts as
// relative, as does "C:a.txt", which has no separator after the colon. "C:\a.txt" gives "C:\" and
// is absolute.
bool IsRelativePath(const CString& path) {
  const CString folder = GetFolderPart(path);
  if (folder.IsEmpty()) return true;
  if (marvek::IsPathSeparator(folder[0])) return false;  // a root, or two backslashes of a UNC path
  return !(folder.GetLength() >= 3 && folder[1] == u':' && marvek::IsPathSeparator(folder[2]));
}

bool GetTextFileEncoding(const CString& path, int& kind) {
  kind = 0;
  marvek::File file;
  if (!file.Open(Native(path), marvek::File::kRead)) return false;
  unsigned char mark[3] = {};
  std::size_t got = 0;
  if (!file.Read(mark, 3, got)) return false;
  // `got` guards the comparison: two bytes are enough for the UTF-16LE mark, three are needed for
  // the UTF-8 one. Shorter or unmarked files stay at kind 0 and still return true.
  if (got >= 2 && mark[0] == 0xFF && mark[1] == 0xFE)
    kind = 2;
  else if (got == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF)
    kind = 1;
  return true;
}

// ---- names that can be created ------------------------------------------------------------------

bool CanCreateFile(const CString& path) {
  if (FileExists(path)) return true;
  const fs::path native = Native(path);
  marvek::File file;
  if (!file.Open(native, marvek::File::kReadWrite | marvek::File::kCreateNew)) return false;
  file.Close();
  marvek::CurrentFileOps().Unlink(native.string());
  return true;
}

// Probes a neighbour, not the name itself: "/a/b/" loses its separator and "/a/b.~~~" is tried.
// Without the cut the probe would lie inside the folder "b".
bool CanCreateFileName(const CString& path) {
  if (path.IsEmpty()) return false;
  CString probe = path;
  if (EndsWithSeparator(probe)) probe.Truncate(probe.GetLength() - 1);
  return CanCreateFile(probe + u".~~~");
}

bool IsValidFileName(const CString& name) {
  return !HasAny(name, kForbiddenNameChars) && CanCreateFileName(name);
}

// ---- building and splitting paths ---------------------------------------------------------------

CString GetFileNamePart(const CString& path) {
  const int slash = LastSeparator(path);
  return slash < 0 ? path : path.Mid(slash + 1);
}

// Without a separator the whole text comes back, where GetPathFolderPart gives an empty one.
CString GetFolderPart(const CString& path) {
  const int slash = LastSeparator(path);
  return slash < 0 ? path : path.Left(slash + 1);
}

CString GetFileExtension(const CString& path) {
  const int dot = path.ReverseFind(u'.');
  return dot < 0 ? CString() : path.Mid(dot + 1);
}

CString RemoveExtension(const CString& path) {
  const int dot = path.ReverseFind(u'.');
  return dot < 0 ? path : path.Left(dot);
}

void SetFileExtension(const CString& extension, CString& path) {
  if (extension.IsEmpty()) return;
  const int dot = path.ReverseFind(u'.');
  // Only an ending of exactly three characters is replaced: with extension "png", "a.txt" (length
  // 5, dot at 1) becomes "a.png", while "a.jpeg" (length 6, dot at 1) becomes "a.jpeg.png".
  if (dot >= 0 && dot == path.GetLength() - 4) path.Truncate(dot);
  if (extension[0] != u'.') path += u'.';
  path += extension;
}

// Parts over their limits are cut and the code is still kPathOk; GetPathNamePart and
// GetPathExtensionPart report such lengths. With kPathEmpty and kPathInvalid `parts` is left
// empty.
int SplitPath(const CString& path, PathParts& parts) {
  parts = PathParts();
  if (path.IsEmpty()) return kPathEmpty;
  const RawParts raw = SplitRaw(path);
  if (raw.doubleSeparator) return kPathInvalid;
  parts.folder = raw.folder.Left(PathParts::kMaxFolder);
  parts.name = raw.name.Left(PathParts::kMaxName);
  parts.extension = raw.extension.Left(PathParts::kMaxExtension);
  return kPathOk;
}

// `path` is assigned before `name` and `extension` are read, so neither may refer to the same
// string; `folder` may, as it is copied first.
int JoinPath(const CString& extension, const CString& folder, const CString& name, CString& path) {
  path = WithSeparator(folder);
  path += name;
  if (!extension.IsEmpty()) {
    if (extension[0] != u'.') path += u'.';
    path += extension;
  }
  return kPathOk;
}

void ReplacePathPart(int kind, const CString& text, CString& path) {
  PathParts parts;
  SplitPath(path, parts);
  switch (kind) {
    case kPartFolder: parts.folder = text; break;
    case kPartName: parts.name = text; break;
    // One character more than the limit leaves room for a leading dot, which JoinPath does not
    // double.
    case kPartExtension: parts.extension = text.Left(PathParts::kMaxExtension + 1); break;
    // The folder "/a/b" becomes "/a", "/a" becomes "/", and "a" becomes empty; the root stays the
    // root. Name and extension are kept.
    case kPartUp: {
      const int slash = LastSeparator(parts.folder);
      if (slash > 0)
        parts.folder = parts.folder.Left(slash);
      else if (slash == 0)
        parts.folder = parts.folder.Left(1);
      else
        parts.folder.Empty();
      break;
    }
    case kPartSubfolder: parts.folder = WithSeparator(parts.folder) + text; break;
    default: return;
  }
  JoinPath(parts.extension, parts.folder, parts.name, path);
}

// Length is judged before characters, so a name that fails both tests reports kPathNameTooLong.
// The cut name is returned whatever the code.
CString GetPathNamePart(const CString& path, int* code) {
  const RawParts raw = SplitRaw(path);
  if (code) {
    *code = raw.name.GetLength() > PathParts::kMaxName ? kPathNameTooLong
            : HasAny(raw.name, kForbiddenPartChars)    ? kPathInvalid
                                                       : kPathOk;
  }
  return raw.name.Left(PathParts::kMaxName);
}

CString GetPathExtensionPart(const CString& path, int* code) {
  const RawParts raw = SplitRaw(path);
  if (code) {
    *code = raw.extension.GetLength() > PathParts::kMaxExtension ? kPathExtensionTooLong
            : HasAny(raw.extension, kForbiddenPartChars)        ? kPathInvalid
                                                                : kPathOk;
  }
  return raw.extension.Left(PathParts::kMaxExtension);
}

CString GetPathFolderPart(const CString& path) { return SplitRaw(path).folder.Left(PathParts::kMaxFolder); }

CString GetFileNameWithExt(const CString& path) {
  int nameCode = 0;
  int extensionCode = 0;
  const CString name = GetPathNamePart(path, &nameCode);
  const CString extension = GetPathExtensionPart(path, &extensionCode);
  if (nameCode != kPathOk || extensionCode != kPathOk) return CString();
  // The dot is added even without an extension: "readme" gives "readme.". ReplaceFileName loses it
  // again, because JoinPath adds no dot for an empty extension.
  return name + u"." + extension;
}

int ReplaceFileName(CString& path, const CString& fileName) {
  const CString file = GetFileNameWithExt(fileName);
  const int dot = file.ReverseFind(u'.');
  const CString name = dot >= 0 ? file.Left(dot) : file;
  const CString extension = dot >= 0 ? file.Mid(dot + 1) : CString();
  return JoinPath(extension, GetPathFolderPart(path), name, path);
}

// Works on the text alone, so links are not resolved: "../x/./y" against "/data/in" gives
// "/data/x/y". A result of 260 characters or more is dropped and `path` stays relative.
void MakeFullPath(const char16_t* baseFolder, CString& path) {
  if (!IsRelativePath(path)) return;
  std::error_code error;
  const fs::path base = baseFolder ? Native(CString(baseFolder)) : fs::current_path(error);
  if (error) return;
  const CString full = FromNative((base / Native(path)).lexically_normal());
  if (full.GetLength() < kMaxPathLength) path = full;
}

// ---- files and folders ---------------------------------------------------------------------------

bool CreateFolderTree(const CString& path) {
  CString folder = path;
  if (EndsWithSeparator(folder)) folder.Truncate(folder.GetLength() - 1);
  const int slash = LastSeparator(folder);
  // The recursion can also end here: "/" without its separator is empty, and a bare name has no
  // parent to look for; both give false.
  if (slash < 0 || folder.IsEmpty()) return false;
  const CString parent = slash == 0 ? folder.Left(1) : folder.Left(slash);
  // Parents are made first, back to the nearest one that exists: for "/a/b/c" with "/a" present,
  // "/a/b" is made before "/a/b/c". Folders already made stay when a later step fails.
  if (!FolderExists(parent) && !CreateFolderTree(parent)) return false;
  return marvek::CurrentFileOps().MakeFolder(Native(folder).string(), 0777) == 0;
}

bool DeleteFolderTree(const CString& path) {
  if (path.IsEmpty()) return false;
  const fs::path native = Native(path);
  marvek::FileStat st;
  if (marvek::CurrentFileOps().Lookup(marvek::FileOps::kWorkingFolder, native.string(), st, false) != 0 ||
      !st.isFolder)
    return false;  // a link to a folder is no folder tree of ours
  return marvek::DeleteTree(native);
}

void ListSubfolders(const CString& folder, const CString& prefix, CStringArray& names) {
  names.RemoveAll();
  const std::string pattern = (prefix + u"*").ToUtf8();
  for (const auto& entry : marvek::ListFolder(Native(folder), pattern, marvek::kListFolders))
    names.Add(CString(entry.name));
}

void ListFiles(const CString& folder, const CString& pattern, CStringArray& paths) {
  paths.RemoveAll();
  const CString prefix = WithSeparator(folder);
  for (const auto& entry : marvek::ListFolder(Native(folder), pattern.ToUtf8(), marvek::kListFiles))
    paths.Add(prefix + CString(entry.name));
}

void ListRemovableDrives(CStringArray& roots) {
  roots.RemoveAll();
  for (const auto& root : marvek::ListRemovableMedia()) roots.Add(WithSeparator(FromNative(root)));
}

CString MakeTempFileName(const CString& folder) {
  const CString prefix = WithSeparator(folder);
  // The tick count names the file; a name taken moves on by one, so a clock that stands still
  // still finds a free name. The name is taken by creating the file under it (O_EXCL, never
  // through a link), so nothing planted under the name beforehand is opened.
  for (DWORD tick = GetTickCount();; ++tick) {
    CString path;
    path.Format(u"%stemp%u", prefix, tick);
    marvek::File file;
    if (file.Open(Native(path), marvek::File::kWrite | marvek::File::kCreateNew, 0600)) return path;
    // Only EEXIST is worth another number; in a folder that cannot be written the loop would
    // otherwise not end.
    if (file.LastError() != EEXIST) return CString();
  }
}

bool SetFileWriteTime(const CString& path, const FILETIME& time) {
  if (!FileExists(path)) return false;
  constexpr std::int64_t kUnixEpochTicks = 116444736000000000LL;  // 1970-01-01 in 100 ns since 1601
  // Both counts are in 100 ns steps, so the difference times 100 is nanoseconds since 1970:
  // 10,000,000 steps past the epoch give 1,000,000,000 ns, one second. Earlier times come out
  // negative.
  const std::int64_t ns = (marvek::FileTimeToTicks(time) - kUnixEpochTicks) * 100;
  return marvek::SetLastWriteTime(Native(path), ns);
}
