#include "tools/healthlog/FileChecks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/com/Shell.h"
#include "platform/core/files/Paths.h"
#include "tools/healthlog/LocalFileTime.h"
#include "tools/healthlog/RegistryText.h"
#include "tools/healthlog/ReportLines.h"
#include "tools/healthlog/ReportProgress.h"
#include "tools/healthlog/ShellText.h"
#include "tools/healthlog/VersionText.h"

namespace marvek::healthlog {
namespace {

constexpr char16_t kFileTableHeader[] =
    u"File                  Version         Date (DD/MM/YYYY)    Size        Allowed Access\r\n";
constexpr char16_t kCurrentVersionKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion";
constexpr char16_t kMakerFolder[] = u"Corvane/";

const char16_t* OrEmpty(const char16_t* text) { return text ? text : u""; }

bool EndsWithSeparator(const CString& path) {
  const int length = path.GetLength();
  return length > 0 && (path[length - 1] == u'/' || path[length - 1] == u'\\');
}

// Whether the effective user may `mode` the path; -1 with errno when the check itself fails.
int MayAccess(const std::string& path, int mode) {
  if (faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0) return 1;
  if (errno == EACCES || errno == EROFS || errno == EPERM || errno == ETXTBSY) return 0;
  return -1;
}

CString AccessCheckFailed() {
  CString text;
  text.Format(u"  - ERROR: AccessCheck() failed, error = %s", GetErrorText(ResultFromErrno(errno)));
  return text;
}

// The permission part of DescribeAccess.
CString DescribePermission(const std::string& path, bool verbose, bool folder) {
  const int read = MayAccess(path, folder ? R_OK | X_OK : R_OK);
  if (read < 0) return AccessCheckFailed();
  CString text;
  if (read == 0) {
    const CString denied = GetErrorText(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
    text.Format(verbose ? u"  Permission Denied - %s" : u"  Denied - %s", denied);
    return text;
  }
  // Linux has no append right of its own: one write check answers both of the report's.
  const int write = MayAccess(path, folder ? W_OK | X_OK : W_OK);
  if (write < 0) return AccessCheckFailed();
  const char16_t* words = nullptr;
  if (write == 0)
    words = folder ? u"LIST FOLDER ONLY" : u"READ ONLY";
  else
    words = folder ? u"LIST FOLDER/CREATE FILES/CREATE SUB-FOLDERS" : u"READ/WRITE/APPEND";
  if (verbose)
    text.Format(u"  Permission = %s,", words);
  else
    text = words;
  return text;
}

// Reads the folder of the shell's special folder `csidl` into `folder`; false when it has none.
bool ShellFolder(int csidl, CString& folder) {
  if (!ShellAllocator::Acquire()) return false;
  IMalloc* allocator = ShellAllocator::Get();
  bool found = false;
  LPITEMIDLIST list = nullptr;
  if (SUCCEEDED(SHGetSpecialFolderLocation(csidl, &list))) {
    STRRET name{};
    if (SUCCEEDED(SHGetDisplayNameForParsing(list, &name))) {
      std::size_t length = 0;
      if (name.uType == STRRET_WSTR && name.pOleStr)
        while (name.pOleStr[length]) ++length;
      else
        length = sizeof name.cStr;
      std::vector<char16_t> buffer(length + 2, u'\0');
      if (SUCCEEDED(StrRetToText(name, list, buffer.data(), buffer.size()))) {
        folder = buffer.data();
        found = !folder.IsEmpty();
      }
      if (name.uType == STRRET_WSTR) allocator->Free(name.pOleStr);
    }
    allocator->Free(list);
  }
  ShellAllocator::Release();
  return found;
}

// The shell's folder, else the CurrentVersion value, then the maker's folder below it.
CString InstallFolder(int csidl, const char16_t* valueName, const char16_t* failure, CString& folder) {
  folder.Empty();
  if (!ShellFolder(csidl, folder) &&
      ReadRegistryText(HKEY_LOCAL_MACHINE, kCurrentVersionKey, valueName, folder) != ERROR_SUCCESS)
    folder.Empty();
  if (folder.IsEmpty()) return failure;
  if (!EndsWithSeparator(folder)) folder += u'/';
  folder += kMakerFolder;
  return CString();
}

// One number of a version: its digits without leading zeros.
std::u16string_view Significant(std::u16string_view digits) {
  const std::size_t first = digits.find_first_not_of(u'0');
  return first == std::u16string_view::npos ? std::u16string_view() : digits.substr(first);
}

int CompareNumbers(std::u16string_view a, std::u16string_view b) {
  a = Significant(a);
  b = Significant(b);
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int order = a.compare(b);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Whether the version consists of numbers joined by single separators.
bool IsWellFormed(std::u16string_view version, char16_t separator) {
  if (version.empty() || version.front() == separator) return false;
  char16_t previous = 0;
  for (char16_t c : version) {
    if (!IsDigit(c) && c != separator) return false;
    if (c == separator && previous == separator) return false;
    previous = c;
  }
  return true;
}

// The next number of a version from `at` on ("0" once it has run out).
std::u16string_view NextNumber(std::u16string_view version, char16_t separator, std::size_t& at) {
  if (at >= version.size()) return u"0";
  const std::size_t end = version.find(separator, at);
  const std::u16string_view number = version.substr(at, end == std::u16string_view::npos ? end : end - at);
  at = end == std::u16string_view::npos ? version.size() : end + 1;
  return number;
}

}  // namespace

CString FormatVersionLine(const char16_t* path, const char16_t* fileVersion, const char16_t* productVersion,
                          const char16_t* extra) {
  CString text;
  text.Format(u" File: %s\r\n Version: %s   (Product Version: %s)\r\n", OrEmpty(path), OrEmpty(fileVersion),
              OrEmpty(productVersion));
  if (extra) text += extra;
  return text;
}

CString FormatVersionError(const char16_t* leading, const char16_t* path, HRESULT code) {
  CString text;
  text.Format(u"%s File: %s\r\n Failed to extract version info from file\r\n  - Win32 Error = \"%s\"\r\n",
              OrEmpty(leading), OrEmpty(path), GetErrorText(code));
  return text;
}

CString FormatVersionError(unsigned leadingId, const char16_t* path, HRESULT code) {
  CString leading;
  leading.LoadString(leadingId);
  return FormatVersionError(leading.GetString(), path, code);
}

CString FormatFileTime(const FILETIME& utc) {
  SYSTEMTIME local{};
  if (!UtcFileTimeToLocalSystemTime(utc, local)) return u"Invalid Date/Time  ";
  CString text;
  text.Format(u"%02d/%02d/%04d %02d:%02d:%02d", local.wDay, local.wMonth, local.wYear, local.wHour, local.wMinute,
              local.wSecond);
  return text;
}

CString ListFolderFiles(const CString& folder, ReportProgress& progress, bool& cancelled, bool rowFlag) {
  CString text;
  text.Format(u"\r\n[%s]\r\n", folder);
  text += DescribeAccess(folder, true, true);
  CString base = folder;
  if (!EndsWithSeparator(base)) base += u'/';

  // A folder that cannot be read gives its lines and no rows, as one that cannot be opened.
  int error = 0;
  const std::vector<FolderEntry> entries =
      ListFolder(NativePath(base.ToUtf8()), "*", kListFiles | kListFolders | kListHidden, &error);
  std::vector<CString> subfolders;
  bool header = false;
  for (const FolderEntry& entry : entries) {
    const CString name = CString::FromUtf8(entry.name);
    const bool followable = entry.isFolder && !entry.isLink;
    if (followable) {
      if (!entry.name.empty() && entry.name[0] != '.') subfolders.push_back(base + name + u"/");
      continue;
    }
    if (!header) {
      text += kFileTableHeader;
      header = true;
    }
    progress.SetDetail(rowFlag ? kStatusListedFile : kStatusOtherFile, name);
    cancelled = progress.Cancelled();
    if (cancelled) break;
    const CString path = base + name;
    // A link to a folder is listed with its date and size; it has no version.
    const FileVersions versions = entry.isFolder ? FileVersions{} : ReadFileVersions(path);
    CString row;
    row.Format(u"%-20s  %-14s  %-18s  %-10lld  ", name, versions.file, FormatFileTime(FileTimeFromUnixNs(entry.modifiedNs)),
               static_cast<long long>(entry.size));
    text += row;
    text += DescribeAccess(path, false, entry.isFolder);
    text += u"\r\n";
  }
  for (const CString& subfolder : subfolders) {
    if (cancelled) break;
    text += ListFolderFiles(subfolder, progress, cancelled, rowFlag);
  }
  return text;
}

CString GetCommonFilesFolder(CString& folder) {
  constexpr char16_t kFailure[] = u" Failed to find location of Corvane Common Files\r\n";
  folder.Empty();
  // A location given in the shared settings wins, even an empty one.
  if (ReadRegistryText(HKEY_LOCAL_MACHINE, u"Software\\Corvane\\Share", u"SharedFilesLocation", folder) ==
      ERROR_SUCCESS) {
    if (folder.IsEmpty()) return kFailure;
    if (!EndsWithSeparator(folder)) folder += u'/';
    return CString();
  }
  return InstallFolder(CSIDL_PROGRAM_FILES_COMMON, u"CommonFilesDir", kFailure, folder);
}

CString GetProgramFilesFolder(CString& folder) {
  return InstallFolder(CSIDL_PROGRAM_FILES, u"ProgramFilesDir",
                       u" Failed to find location of Corvane Program Files\r\n", folder);
}

CString ReadAppPath(const char16_t* program, const char16_t* valueName) {
  CString key = u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
  key += OrEmpty(program);
  CString value;
  if (ReadRegistryText(HKEY_LOCAL_MACHINE, key, valueName, value) != ERROR_SUCCESS) value.Empty();
  return value;
}

CString DescribeAccess(const char16_t* path, bool verbose, bool folder) {
  const std::string native = NativePath(CString(OrEmpty(path)).ToUtf8()).string();
  struct stat attributes {};
  CString text;
  if (::stat(native.c_str(), &attributes) != 0) {
    text.Format(u" - ERROR: Cannot read file attributes for file \"%s\"\r\n  - Win32 Error = \"%s\"", OrEmpty(path),
                GetErrorText(ResultFromErrno(errno)));
    if (verbose) text += u"\r\n";
    return text;
  }
  text = DescribePermission(native, verbose, folder);
  if ((attributes.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    text += u"  Attributes = READ ONLY";
  else if (verbose)
    text += u"  Attributes = READ/WRITE";
  if (verbose) text += u"\r\n";
  return text;
}

int CompareVersions(const char16_t* first, const char16_t* firstSeparator, const char16_t* second,
                    const char16_t* secondSeparator) {
  const std::u16string_view a = OrEmpty(first), b = OrEmpty(second);
  const std::u16string_view sepA = OrEmpty(firstSeparator), sepB = OrEmpty(secondSeparator);
  if (sepA.size() != 1 || sepB.size() != 1 || IsDigit(sepA[0]) || IsDigit(sepB[0])) return 2;
  if (!IsWellFormed(a, sepA[0]) || !IsWellFormed(b, sepB[0])) return 2;
  std::size_t atA = 0, atB = 0;
  int order = 0;
  do {
    order = CompareNumbers(NextNumber(a, sepA[0], atA), NextNumber(b, sepB[0], atB));
  } while (order == 0 && (atA < a.size() || atB < b.size()));
  return order;
}

}  // namespace marvek::healthlog
