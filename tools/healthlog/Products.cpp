#include "tools/healthlog/Products.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/core/files/Paths.h"
#include "tools/healthlog/FileChecks.h"
#include "tools/healthlog/RegistryText.h"
#include "tools/healthlog/ReportLines.h"
#include "tools/healthlog/ReportProgress.h"
#include "tools/healthlog/ReportWorker.h"
#include "tools/healthlog/VersionText.h"

namespace marvek::healthlog {
namespace {

constexpr char16_t kNotInstalled[] = u" is not installed\r\n";
constexpr char16_t kMakerKey[] = u"Software\\Corvane\\";

bool IsAbsent(HRESULT result, bool noVersionIsAbsent) {
  return IsMissingFileResult(result) || (noVersionIsAbsent && result == HRESULT(0x80070714));
}

CString AppPathLine(const CString& path) {
  CString line;
  line.Format(u" App Path = \"%s\"\r\n", path);
  return line;
}

// The version lines of a program (and its App Path line), " is not installed" or the error.
CString ProgramOutcome(const CString& path, const CString* appPath, bool noVersionIsAbsent) {
  const FileVersions v = ReadFileVersions(path);
  if (SUCCEEDED(v.result)) {
    CString text = FormatVersionLine(path, v.file, v.product);
    if (appPath) text += AppPathLine(*appPath);
    return text;
  }
  if (IsAbsent(v.result, noVersionIsAbsent)) return kNotInstalled;
  return FormatVersionError(u"", path, v.result);
}

// The folder of a path through its last separator; empty when it has none.
CString FolderOf(const CString& path) {
  const int separator = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
  return separator < 0 ? CString() : path.Left(separator + 1);
}

}  // namespace

CString CheckAppPathProduct(const char16_t* program, const char16_t* fallbackPath, const char16_t* title) {
  CString text = title ? title : u"";
  CString path;
  CString appPath;
  bool registered = false;
  if (program) {
    path = ReadAppPath(program, nullptr);
    if (!path.IsEmpty()) {
      registered = true;
      appPath = ReadAppPath(program, u"Path");
    }
  }
  if (!registered) path = fallbackPath ? fallbackPath : u"";
  text += ProgramOutcome(path, registered ? &appPath : nullptr, true);
  text += u"\r\n";
  return text;
}

CString CheckCadAddInProduct(const CadAddInProduct& product) {
  CString text = product.title;
  const CString host = ReadAppPath(product.hostProgram, nullptr);
  // The host's folder: a path with a separator after its first character.
  const int separator = std::max(host.ReverseFind(u'/'), host.ReverseFind(u'\\'));
  if (separator < 1) {
    text += kNotInstalled;
  } else {
    text += ProgramOutcome(host.Left(separator + 1) + product.relativePath, nullptr, false);
  }
  text += u"\r\n";
  return text;
}

CString CheckProgramAndLinkProduct(const ProgramAndLinkProduct& product) {
  CString text = product.title;
  const CString path = ReadAppPath(product.program, nullptr);
  if (path.IsEmpty()) {
    text += kNotInstalled;
  } else {
    const CString appPath = ReadAppPath(product.program, u"Path");
    text += ProgramOutcome(path, &appPath, false);
    text += product.linkTitle;
    const CString folder = FolderOf(path);
    if (folder.IsEmpty())
      text += kNotInstalled;
    else
      text += ProgramOutcome(folder + product.library, nullptr, false);
  }
  text += u"\r\n";
  return text;
}

CString CheckVersionKeyProduct(const VersionKeyProduct& product) {
  CString text = product.title;
  CString version;
  if (ReadRegistryText(HKEY_LOCAL_MACHINE, CString(kMakerKey) + product.settingsKey, u"CurrentVersion", version) !=
      ERROR_SUCCESS)
    return text + kNotInstalled;
  const char16_t* program = product.program;
  CString path = ReadAppPath(program, nullptr);
  if (path.IsEmpty()) {
    program = product.secondProgram;
    path = ReadAppPath(program, nullptr);
  }
  if (path.IsEmpty()) return text + kNotInstalled;
  const CString appPath = ReadAppPath(program, u"Path");
  const FileVersions v = ReadFileVersions(path);
  if (SUCCEEDED(v.result)) {
    text += FormatVersionLine(path, v.file, v.product);
  } else if (IsAbsent(v.result, false)) {
    return text + kNotInstalled;
  } else {
    // The version the product recorded stands for the one its file cannot give.
    text += FormatVersionLine(path, version, version);
  }
  return text + AppPathLine(appPath);
}

CString CReportWorker::Products(bool& cancelled) {
  CString text = u"\r\nCorvane Products\r\n================\r\n";
  CString base;
  const CString failure = GetProgramFilesFolder(base);
  if (!failure.IsEmpty()) return text + failure;

  const ReportCatalogue& c = kCatalogue;
  const auto appPathRow = [&](const AppPathProduct& p) {
    return CheckAppPathProduct(p.program, base + p.relativePath, p.title);
  };
  text += appPathRow(c.fieldProgram);
  text += appPathRow(c.coordinateEditor);
  text += appPathRow(c.officeProgram);

  // The installation folders of the report program: the recorded one, then every other one
  // below the program-files folder whose name begins as the product's folders do.
  std::vector<CString> folders;
  const InstallFolderProduct& e = c.reportProgram;
  text += e.title;
  const CString key = CString(kMakerKey) + e.settingsKey;
  constexpr char16_t kValue[] = u"Last Full System directory";
  CString recorded;
  HKEY open = nullptr;
  LONG error = RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &open);
  if (error == ERROR_SUCCESS) {
    error = ReadKeyText(open, kValue, recorded);
    RegCloseKey(open);
    if (error != ERROR_SUCCESS) {
      CString line;
      line.Format(u" ERROR: Cannot read registry value: \"%s\" for key \"%s\"\r\n  - Win32 Error = \"%s\"\r\n", kValue,
                  key, GetErrorText(HRESULT_FROM_WIN32(static_cast<std::uint32_t>(error))));
      text += line;
    }
  }
  if (error != ERROR_SUCCESS) {
    text += kNotInstalled;
    text += u"\r\n";
  } else {
    if (recorded.IsEmpty() || (recorded.Right(1) != u"/" && recorded.Right(1) != u"\\")) recorded += u'/';
    folders.push_back(recorded);
    text += CheckAppPathProduct(e.program, recorded + e.program, u"");
    const std::u16string_view prefix(e.folderPrefix);
    for (const FolderEntry& entry : ListFolder(NativePath(base.ToUtf8()), "*", kListFolders | kListHidden)) {
      const CString name = CString::FromUtf8(entry.name);
      if (std::u16string_view(name.GetString(), name.GetLength()).substr(0, prefix.size()) != prefix) continue;
      const CString folder = base + name + u"/";
      if (folder + e.program == recorded + e.program) continue;
      folders.push_back(folder);
      text += CheckAppPathProduct(nullptr, folder + e.program, u"");
    }
  }

  text += appPathRow(c.designConverter);
  text += CheckCadAddInProduct(c.cadAddIn);
  text += CheckProgramAndLinkProduct(c.dataTransfer);
  text += CheckVersionKeyProduct(c.machineOffice);
  text += c.partnerHeading;
  text += appPathRow(c.partnerOffice);

  if (Detailed()) {
    text += u"\r\nCorvane Files\r\n=============\r\n";
    text += ListFolderFiles(base, Progress(), cancelled, false);
    for (const CString& folder : folders) {
      if (cancelled) break;
      text += ListFolderFiles(folder, Progress(), cancelled, false);
    }
  }
  return text;
}

}  // namespace marvek::healthlog
