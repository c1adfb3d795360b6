// The dedicated rows of the shared components section: the shell extensions of the maker's job
// files, the coordinate-system components, the data-exchange program and the partner's
// communications component.
#include <algorithm>

#include "platform/com/Activation.h"
#include "platform/core/files/Paths.h"
#include "tools/healthlog/ComponentChecker.h"
#include "tools/healthlog/FileChecks.h"
#include "tools/healthlog/LocalFileTime.h"
#include "tools/healthlog/ReportCatalogue.h"
#include "tools/healthlog/ReportLines.h"
#include "tools/healthlog/ReportProgress.h"
#include "tools/healthlog/VersionText.h"

namespace marvek::healthlog {
namespace {

HRESULT FromWin32(LONG error) { return HRESULT_FROM_WIN32(static_cast<std::uint32_t>(error)); }

// The position of a path's last separator, -1 without one.
int LastSeparator(const CString& path) { return std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\')); }

CString Quoted(const char16_t* words, const CString& path) {
  CString line;
  line.Format(u"%s\"%s\"\r\n", words, path);
  return line;
}

}  // namespace

CString CComponentChecker::CheckShellExtension(const ShellExtension& extension, const char16_t* const* handlerKeys,
                                               bool checkFileClass) {
  m_firstServerPath.Empty();
  CString text = extension.title;
  HKEY key = nullptr;
  const LONG error = RegOpenKeyExW(HKEY_CLASSES_ROOT, extension.progId, 0, KEY_READ, &key);
  if (error == ERROR_FILE_NOT_FOUND) {
    text += u"\r\n is not installed\r\n";
  } else if (error != ERROR_SUCCESS) {
    CString block;
    block.Format(u"\r\n is not installed correctly\r\n  Failed to open registry key \"%s\"\r\n  - Win32 Error =  \"%s\"\r\n",
                 extension.progId, GetErrorText(FromWin32(error)));
    text += block;
  } else {
    text += u"\r\n";
    CLSID clsid{};
    CLSIDFromString(extension.clsid, &clsid);
    bool redirected = false;
    text += CheckInprocServer(extension.clsid, clsid, extension.progId, redirected);
    if (!FAILED(m_result)) {
      text += CheckClassesRootKey(CString(handlerKeys[0]) + extension.clsid, m_detailed);
      if (checkFileClass) text += CheckClassesRootValue(u".DC", nullptr, u"dcfile", m_detailed);
      text += CheckClassesRootKey(CString(handlerKeys[1]) + extension.clsid, m_detailed);
    }
    RegCloseKey(key);
  }
  text += u"\r\n";
  return text;
}

CString CComponentChecker::CheckPropertySheetExtension() {
  const char16_t* const keys[] = {u"Corvane.DataCollectorFile.1\\ShellEx\\PropertySheetHandlers\\",
                                  u"dcfile\\ShellEx\\PropertySheetHandlers\\"};
  return CheckShellExtension(kPropertySheetExtension, keys, true);
}

CString CComponentChecker::CheckContextMenuExtension() {
  const char16_t* const keys[] = {u"Corvane.W7ZFileContextMenu.1\\ContextMenuHandlers\\",
                                  u".W7Z\\ShellEx\\ContextMenuHandlers\\"};
  return CheckShellExtension(kContextMenuExtension, keys, false);
}

CString CComponentChecker::CheckCoordinateSystemComponents() {
  CString text = CheckComponentProgId(u"Coordinate System Selection Dialogs (KDV v2.x)", u"Corvane.KARTDB");
  if (!m_cancelled) {
    text += u"\r\n";
    text += CheckComponentProgId(u"Coordinate System Selection Dialogs (KDV v2.4 and later)", u"Corvane.Selvik.Select");
  }
  if (!m_cancelled) {
    text += u"\r\n";
    text += CheckLocalServer(u"Kartdb Manager (v2.x)", u"Corvane.KARTDBEditor.2");
  }
  if (FAILED(m_result) || m_cancelled) return text + u"\r\n";

  char16_t folder[kRegistryTextChars] = {};
  char16_t database[kRegistryTextChars] = {};
  CString folderError, databaseError;
  const LONG folderResult = ReadSharedSetting(u"CurrentGeoDataDirectory", folder, folderError);
  const LONG databaseResult = ReadSharedSetting(u"CurrentKartDBFile", database, databaseError);

  CString databasePath;
  if (databaseResult == ERROR_SUCCESS)
    databasePath = database;
  else if (databaseResult == ERROR_FILE_NOT_FOUND && folderResult == ERROR_SUCCESS)
    databasePath = CString(folder) + u"/current.csd";
  if (!databasePath.IsEmpty()) {
    CString line;
    line.Format(u" Current Coordinate System Database = %s\r\n", databasePath);
    text += line;
    text += DescribeAccess(databasePath, true, false);
  } else if (databaseResult == ERROR_FILE_NOT_FOUND) {
    text += u" Current Coordinate System Database is not defined\r\n";
  } else {
    text += databaseError;
  }

  if (folderResult == ERROR_FILE_NOT_FOUND) return text + u" GeoData file location is not defined\r\n\r\n";
  if (folderResult != ERROR_SUCCESS) return text + folderError + u"\r\n";
  CString line;
  line.Format(u" GeoData file location = %s\r\n", folder);
  text += line;
  text += DescribeAccess(CString(folder) + u"/", true, true);

  if (m_detailed) {
    int error = 0;
    const auto entries = ListFolder(NativePath(std::u16string_view(folder)), "*", kListFiles | kListHidden, &error);
    if (error != 0) {
      CString block;
      block.Format(u" ERROR: Cannot find files: \"%s/*\"\r\n  - Win32 Error = \"%s\"\r\n", folder,
                   GetErrorText(ResultFromErrno(error)));
      text += block;
    } else {
      text += u"  File                  Date (DD/MM/YYYY)    Size        Allowed Access\r\n";
      for (const FolderEntry& entry : entries) {
        if (entry.isFolder) continue;
        const CString name = CString::FromUtf8(entry.name);
        if (TakeCancel(name)) break;
        CString row;
        row.Format(u"  %-20s  %-18s  %-10lld  ", name, FormatFileTime(FileTimeFromUnixNs(entry.modifiedNs)),
                   static_cast<long long>(entry.size));
        text += row;
        text += DescribeAccess(CString(folder) + u"/" + name, false, false);
        text += u"\r\n";
      }
    }
  }
  return text + u"\r\n";
}

CString CComponentChecker::CheckSelectionRegistration(const char16_t* progId, const char16_t* valueName,
                                                      bool detailed) {
  CLSID clsid{};
  if (FAILED(CLSIDFromProgID(progId, &clsid))) return CString();
  return CheckRegistryValue(HKEY_LOCAL_MACHINE, u"Software\\Corvane\\Ferrant\\Selection", valueName,
                            FormatGuid(clsid), detailed);
}

CString CComponentChecker::CheckDataExchangeProgram() {
  CString text = u"Ferrant\r\n";
  bool found = false;
  CString components = CheckComponentProgId(u"Ferrant (Survey) (v1.x)", u"Corvane.Ferrant.SurveySelect");
  if (!FAILED(m_result)) {
    found = true;
    components += CheckSelectionRegistration(u"Corvane.Ferrant.SurveySelect", u"Survey Selection", m_detailed);
  }
  components += CheckComponentProgId(u"Ferrant (GIS) (v1.x)", u"Corvane.Ferrant.GISSelect");
  if (!FAILED(m_result)) {
    found = true;
    components += CheckSelectionRegistration(u"Corvane.Ferrant.GISSelect", u"GIS Selection", m_detailed);
  }
  const CString shownComponents = found ? components : CString();

  CString program = ReadAppPath(u"Ferrapp.exe", nullptr);
  if (program.IsEmpty()) {
    if (!m_firstServerPath.IsEmpty()) {
      program = m_firstServerPath.Left(std::max(LastSeparator(m_firstServerPath), 0)) + u"/Ferrapp.exe";
    } else {
      CString common;
      const CString failure = GetCommonFilesFolder(common);
      if (!failure.IsEmpty())
        text += failure;
      else
        program = common + u"Ferrant/Ferrapp.exe";
    }
  }
  if (program.IsEmpty()) return text + shownComponents + u"\r\n";

  const FileVersions versions = ReadFileVersions(program);
  m_result = versions.result;
  if (SUCCEEDED(m_result)) {
    text += FormatVersionLine(program, versions.file, versions.product);
    if (m_detailed) text += Quoted(u" App Path = ", ReadAppPath(u"Ferrapp.exe", u"Path"));
    const int separator = LastSeparator(program);
    if (separator > 0) {
      const CString library = program.Left(separator + 1) + u"Ferrtext.dll";
      if (!FileExists(NativePath(std::u16string_view(library)))) {
        text += Quoted(u" cannot find ", library);
      } else {
        const FileVersions libraryVersions = ReadFileVersions(library);
        text += FAILED(libraryVersions.result)
                    ? FormatVersionError(u"", library, libraryVersions.result)
                    : FormatVersionLine(library, libraryVersions.file, libraryVersions.product);
      }
    } else {
      text += Quoted(u" Invalid File Path: ", program);
    }
    text += shownComponents;
  } else if (!IsMissingFileResult(m_result)) {
    text += FormatVersionError(u"", program, m_result);
    text += shownComponents;
  } else if (found) {
    text += Quoted(u" cannot find ", program);
    text += shownComponents;
  } else {
    text += u" is not installed\r\n";
  }
  return text + u"\r\n";
}

CString CComponentChecker::CheckPartnerComms() {
  CString text = CheckLocalServer(kPartnerCommsTitle, kPartnerComms[0]);
  for (const char16_t* const* id = kPartnerComms + 1; *id; ++id) text += CheckLocalServer(u"", *id);
  return text + u"\r\n";
}

}  // namespace marvek::healthlog
