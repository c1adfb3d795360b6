/*
 * Sets up a report worker and gathers the sections that come from the library folder, the common
 * files folder and the registry. Each section builds its own text and shows the item at hand
 * through ShowAndTakeCancel or a helper given the same progress object and cancel flag. Failures
 * become lines of the text rather than ending the report. The registry dump walks its trees by
 * recursion, listing a key's values before its sub-keys.
 */
#include "tools/healthlog/ReportWorker.h"

#include <dlfcn.h>
#include <gnu/libc-version.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/files/Paths.h"
#include "tools/healthlog/FileChecks.h"
#include "tools/healthlog/LocalFileTime.h"
#include "tools/healthlog/ReportCatalogue.h"
#include "tools/healthlog/ReportLines.h"
#include "tools/healthlog/ReportProgress.h"
#include "tools/healthlog/VersionText.h"

namespace marvek::healthlog {
namespace {


// The libraries of the system the set loads, in the order the standard report lists them.
constexpr const char* kStandardLibraries[] = {
    "libc.so.6",         "libstdc++.so.6",     "libgcc_s.so.1",     "libm.so.6",        "libz.so.1",
    "libcairo.so.2",     "libfontconfig.so.1", "libfreetype.so.6",  "libSDL2-2.0.so.0", "libcurl.so.4",
};
// Also matches versioned names such as libz.so.1, since the pattern allows text after ".so".
constexpr const char* kEveryLibrary[] = {"*.so*"};

// The dump's fixed buffers: names of up to 1023 characters, data of up to 1024 bytes.
constexpr DWORD kNameChars = 1024;
constexpr DWORD kDataBytes = 1024;

// Stands in when no progress target is given: it drops every update and never reports a cancel, so
// such a run goes through to the end. It has no state, so all workers can share one instance.
class NoProgress final : public ReportProgress {
 public:
  void SetDetail(int, const CString&) override {}
  void Mark(int, bool) override {}
  bool Cancelled() const override { return false; }
};

NoProgress& TheNoProgress() {
  static NoProgress none;
  return none;
}

// Settings that may hold a secret are named so; their data never goes into the report.
bool IsSecretName(std::u16string_view name) {
  // The value's name alone decides, by substring and ignoring case: "ProxyPassword" and "DbPwdOld"
  // are both hidden, whatever their data.
  const CString lower = CString(std::u16string(name).c_str()).MakeLower();
  return lower.Find(u"password") >= 0 || lower.Find(u"pwd") >= 0 || lower.Find(u"secret") >= 0;
}

CString ErrorLine(const char16_t* words, const char16_t* path, LONG error) {
  CString line;
  // HRESULT_FROM_WIN32 gives the code the form GetErrorText takes: error 2 becomes 0x80070002.
  line.Format(u" ERROR: %s: \"%s\"\r\n  - Win32 Error = \"%s\"\r\n", words, path,
              GetErrorText(HRESULT_FROM_WIN32(static_cast<std::uint32_t>(error))));
  return line;
}

// The rendering of a value's data by its type.
CString ValueText(DWORD type, const BYTE* data, DWORD size) {
  CString text;
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
      // Registry text need not end with a zero, so the length comes from the data size; an odd
      // last byte is dropped.
      std::u16string value(size / sizeof(char16_t), u'\0');
      std::memcpy(value.data(), data, value.size() * sizeof(char16_t));
      // find returns npos when there is no zero, and min then keeps the whole text. Four
      // characters 'a', 'b', zero, 'c' give "ab".
      value.resize(std::min(value.size(), value.find(u'\0')));
      text.Format(u"\"%s\"\r\n", value.c_str());
      break;
    }
    case REG_DWORD: {
      std::int32_t value = 0;
      // Copies at most four bytes; shorter data leaves the remaining bytes zero. Data of four 0xff
      // bytes prints as 0xffffffff (-1).
      std::memcpy(&value, data, std::min<std::size_t>(size, sizeof value));
      text.Format(u"DWORD:0x%08x (%d)\r\n", static_cast<std::uint32_t>(value), value);
      break;
    }
    case REG_BINARY: {
      text = u"BINARY:\r\n";
      for (DWORD i = 0; i < size; ++i) {
        CString pair;
        pair.Format(u"%02x ", data[i]);
        text += pair;
        // Ten bytes to a line: twelve bytes give one line of ten and one of two.
        if (i % 10 == 9) text += u"\r\n";
      }
      text += u"\r\n";
      break;
    }
    default:
      text.Format(u"cannot display, value type - %d\r\n", static_cast<int>(type));
  }
  return text;
}

}  // namespace

CString SystemLibraryFolder() {
  // A function of the C library that no checking runtime intercepts: the address of an intercepted
  // one (fputs) lies in the program itself when that runtime is linked in statically.
  Dl_info info{};
  // Asks the loader which file holds this function. A path such as "/lib64/libc.so.6" yields
  // "/lib64/"; a failed lookup or a name without a separator yields an empty text, which
  // SystemDlls reports as a missing folder.
  if (dladdr(reinterpret_cast<void*>(&gnu_get_libc_version), &info) == 0 || !info.dli_fname) return CString();
  CString path = CString::FromUtf8(info.dli_fname);
  const int separator = path.ReverseFind(u'/');
  return separator < 0 ? CString() : path.Left(separator + 1);
}

CReportWorker::CReportWorker(ReportKind kind, ReportProgress* progress)
    : m_kind(kind),
      m_progress(progress ? progress : &TheNoProgress()),
      m_systemFolder(SystemLibraryFolder()),
      m_programPath(ProgramPath()) {}

bool CReportWorker::ShowAndTakeCancel(int control, const CString& text, bool& cancelled) const {
  m_progress->SetDetail(control, text);
  // Overwrites the caller's flag with the progress target's current answer rather than adding to
  // it.
  cancelled = m_progress->Cancelled();
  return cancelled;
}

CString CReportWorker::SystemDlls(bool& cancelled) {
  CString text = u"System DLLs\r\n==================\r\n\r\n";
  if (m_systemFolder.IsEmpty()) return text + u"Failed to find Windows System Directory\r\n";
  CString folder = m_systemFolder;
  // File names are appended directly to the folder, so it must end in a separator, also when it
  // came from SetSystemFolder.
  if (folder.Right(1) != u"/") folder += u'/';
  text += u"File                  Version         Date (DD/MM/YYYY)    Size\r\n";
  const auto native = NativePath(folder.ToUtf8());
  // The two arrays differ in length and thus in type; as spans, both branches have one type.
  for (const char* pattern : Detailed() ? std::span<const char* const>(kEveryLibrary)
                                        : std::span<const char* const>(kStandardLibraries)) {
    for (const FolderEntry& entry : ListFolder(native, pattern, kListFiles | kListHidden)) {
      const CString name = CString::FromUtf8(entry.name);
      // The check comes before the file is read, so a cancel leaves no half-written row.
      if (ShowAndTakeCancel(kStatusSystemFiles, name, cancelled)) break;
      const FileVersions versions = ReadFileVersions(folder + name);
      CString row;
      row.Format(u"%-20s  %-14s  %-18s  %lld\r\n", name, versions.file, FormatFileTime(FileTimeFromUnixNs(entry.modifiedNs)),
                 static_cast<long long>(entry.size));
      text += row;
    }
  }
  return text;
}

CString CReportWorker::CommonFiles(bool& cancelled) {
  CString text = u"\r\nCorvane Common Files\r\n====================\r\n";
  CString folder;
  const CString failure = GetCommonFilesFolder(folder);
  // The helper returns its failure as report lines; an empty text means that `folder` has been
  // filled.
  if (!failure.IsEmpty()) return text + failure;
  return text + ListFolderFiles(folder, *m_progress, cancelled, true);
}

CString CReportWorker::RegistryDump(bool& cancelled) {
  struct Root {
    HKEY root;
    const char16_t* prefix;
    const char16_t* path;
  };
  const Root roots[] = {
      {HKEY_LOCAL_MACHINE, u"HKLM\\", u"Software\\Corvane"},
      {HKEY_CURRENT_USER, u"HKCU\\", u"Software\\Corvane"},
      {HKEY_LOCAL_MACHINE, u"HKLM\\", kCatalogue.partnerOfficeSettings},
      {HKEY_CURRENT_USER, u"HKCU\\", kCatalogue.partnerOfficeSettings},
      {HKEY_LOCAL_MACHINE, u"HKLM\\", kCatalogue.partnerCommsSettings},
      {HKEY_CURRENT_USER, u"HKCU\\", kCatalogue.partnerCommsSettings},
  };
  CString text = u"\r\nRegistry Dump\r\n=============\r\n";
  for (const Root& r : roots) {
    if (cancelled) break;
    // A root that cannot be opened adds its error lines, and the loop goes on with the next one.
    text += DumpRegistryKey(r.root, r.prefix, r.path, cancelled);
  }
  return text;
}

CString CReportWorker::DumpRegistryKey(HKEY root, const char16_t* prefix, const char16_t* path, bool& cancelled) {
  HKEY key = nullptr;
  const LONG opened = RegOpenKeyExW(root, path, 0, KEY_READ, &key);
  // No handle is open yet, so this is the one return that skips RegCloseKey.
  if (opened != ERROR_SUCCESS) return ErrorLine(u"Cannot open registry key", path, opened);
  ShowAndTakeCancel(kStatusRegistry, path, cancelled);

  CString text;
  text.Format(u"\r\n[%s%s]\r\n", prefix, path);
  char16_t name[kNameChars];
  BYTE data[kDataBytes];
  LONG result = ERROR_SUCCESS;
  // The first value is listed even once cancelled: the key's header says where the dump stopped.
  for (DWORD index = 0;; ++index) {
    // RegEnumValueW overwrites both sizes with the lengths it found, so they are set to the full
    // buffers again on each pass.
    DWORD nameLength = kNameChars;
    DWORD size = kDataBytes;
    DWORD type = REG_NONE;
    result = RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data, &size);
    // Also ends the loop for a value too large for the buffers. The result is then not
    // ERROR_NO_MORE_ITEMS, so the sub-keys are skipped and an error line closes the key.
    if (result != ERROR_SUCCESS) break;
    const std::u16string_view valueName(name, nameLength);
    CString line;
    // An empty name is the key's default value, shown as "@".
    line.Format(u" \"%s\" = ", valueName.empty() ? u"@" : std::u16string(valueName).c_str());
    text += line;
    text += IsSecretName(valueName) ? CString(u"(hidden)\r\n") : ValueText(type, data, size);
    if (cancelled) break;
  }
  if (result == ERROR_NO_MORE_ITEMS && !cancelled) {
    const std::u16string_view parent(path);
    // Leaves space for path, backslash, child name and final zero within 1024 characters.
    // "Software\Corvane" has 16, so room is 1007: a child name of up to 1006 characters and its
    // zero. A path of 1023 or more gives 0, which is reported as ERROR_MORE_DATA. As each level
    // lengthens the path, this also bounds the recursion.
    const DWORD room = parent.size() + 1 < kNameChars ? kNameChars - static_cast<DWORD>(parent.size()) - 1 : 0;
    for (DWORD index = 0;; ++index) {
      DWORD nameLength = room;
      result = room > 0 ? RegEnumKeyExW(key, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr)
                        : ERROR_MORE_DATA;
      if (result != ERROR_SUCCESS) break;
      // The full path is copied out of `name` before the call; the recursion has buffers of its
      // own, while this key stays open to carry on at the next index.
      const CString child = CString(path) + u"\\" + std::u16string(name, nameLength).c_str();
      text += DumpRegistryKey(root, prefix, child, cancelled);
      if (cancelled) break;
    }
  }
  // After a cancel `result` may still be ERROR_SUCCESS, so the flag is tested first and no error
  // line is written for a dump that was merely stopped.
  if (!cancelled && result != ERROR_NO_MORE_ITEMS) text += ErrorLine(u"Cannot enumerate registry key", path, result);
  RegCloseKey(key);
  return text;
}

}  // namespace marvek::healthlog
