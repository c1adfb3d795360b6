// The device-manager product of the shared components section: its server program and App Path,
// the two generations of its drivers, each driver's device types and property pages, and the
// support files some drivers need.
#include <algorithm>
#include <climits>
#include <vector>

#include "platform/com/Activation.h"
#include "platform/core/files/Paths.h"
#include "tools/healthlog/ComponentChecker.h"
#include "tools/healthlog/FileChecks.h"
#include "tools/healthlog/RegistryText.h"
#include "tools/healthlog/ReportCatalogue.h"
#include "tools/healthlog/ReportLines.h"
#include "tools/healthlog/VersionText.h"

namespace marvek::healthlog {
namespace {

constexpr char16_t kDataExchangeAppPaths[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Ferrapp.Exe";
constexpr char16_t kNotInstalled[] = u"\r\n is not installed\r\n";

HRESULT FromWin32(LONG error) { return HRESULT_FROM_WIN32(static_cast<std::uint32_t>(error)); }
bool IsUnregistered(HRESULT result) { return result == REGDB_E_CLASSNOTREG || result == CO_E_CLASSSTRING; }
int LastSeparator(const CString& path) { return std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\')); }
bool Exists(const CString& path) { return FileExists(NativePath(std::u16string_view(path))); }

CString Title(const char16_t* generation, const char16_t* description) {
  CString title;
  title.Format(u"%s %s (%s)", kDeviceManager.name, generation, description);
  return title;
}

CString CannotReadKey(const CString& key, LONG error) {
  CString line;
  line.Format(u" ERROR: Cannot read registry key \"%s\"\r\n  - Win32 Error = \"%s\"\r\n", key,
              GetErrorText(FromWin32(error)));
  return line;
}

CString CannotReadValue(const char16_t* value, const CString& key, LONG error) {
  CString line;
  line.Format(u" ERROR: Cannot read registry value: \"%s\" for key \"%s\"\r\n  - Win32 Error = \"%s\"\r\n", value, key,
              GetErrorText(FromWin32(error)));
  return line;
}

// Reads `value` of root\key; the report's line for the key or the value that cannot be read.
bool ReadSupportValue(HKEY root, const CString& key, const char16_t* value, CString& data, CString& text) {
  HKEY open = nullptr;
  LONG error = RegOpenKeyExW(root, key, 0, KEY_READ, &open);
  if (error != ERROR_SUCCESS) {
    text += CannotReadKey(key, error);
    return false;
  }
  error = ReadKeyText(open, value, data);
  RegCloseKey(open);
  if (error != ERROR_SUCCESS) {
    text += CannotReadValue(value, key, error);
    return false;
  }
  return true;
}

// The folder of `path` with its separator, or the invalid-path line (`blanks` before it).
bool DriverFolder(const CString& path, const char16_t* blanks, CString& folder, CString& text) {
  const int separator = LastSeparator(path);
  if (separator <= 0) {
    CString line;
    line.Format(u"%sInvalid File Path: \"%s\"\r\n", blanks, path);
    text += line;
    return false;
  }
  folder = path.Left(separator + 1);
  return true;
}

int Count(const char16_t* const* list) {
  int n = 0;
  while (list && list[n]) ++n;
  return n;
}

}  // namespace

CString CComponentChecker::CheckDeviceType(const char16_t* progId, const char16_t* deviceType) {
  CLSID clsid{};
  if (FAILED(CLSIDFromProgID(progId, &clsid))) return CString();
  return CheckClassesRootValue(CString(kDeviceManager.progId) + u"\\DeviceTypes", deviceType, FormatGuid(clsid),
                               m_detailed);
}

CString CComponentChecker::CheckGisDriverRegistrations() {
  CString text;
  for (const NamedDriver& pair : kGisDriverRegistrations) {
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(pair.progId, &clsid))) continue;
    text += CheckRegistryValue(HKEY_LOCAL_MACHINE, kDeviceManager.gisDriverKey, pair.name, FormatGuid(clsid), m_detailed);
  }
  return text;
}

CString CComponentChecker::CheckFirstGeneration(const char16_t* title, const char16_t* progId, bool& found) {
  found = false;
  const CString text = CheckComponentProgId(title, progId, true);
  if (m_cancelled) return CString();
  // The generations share the ProgID: a server whose file version is 2 or more is the second's.
  bool firstGeneration = !IsUnregistered(m_result);
  if (firstGeneration && !m_firstServerPath.IsEmpty()) {
    const FileVersions versions = ReadFileVersions(m_firstServerPath);
    const int order = SUCCEEDED(versions.result) ? CompareVersions(versions.file, u".", u"2", u".") : -1;
    if (order == 0 || order == 1) firstGeneration = false;
  }
  if (!firstGeneration) return CString(title) + kNotInstalled;
  found = true;
  return text;
}

CString CComponentChecker::CheckDeviceManager() {
  const DeviceManagerProduct& product = kDeviceManager;
  CString text;
  HKEY key = nullptr;
  const LONG error = RegOpenKeyExW(HKEY_CLASSES_ROOT, product.progId, 0, KEY_READ, &key);
  if (error == ERROR_FILE_NOT_FOUND) return text + product.name + kNotInstalled + u"\r\n";
  if (error != ERROR_SUCCESS) {
    CString block;
    block.Format(u"%s\r\n is not installed correctly\r\n  Failed to open registry key \"%s\"\r\n  - Win32 Error =  \"%s\"\r\n\r\n",
                 product.name, product.progId, GetErrorText(FromWin32(error)));
    return block;
  }
  RegCloseKey(key);

  text += CheckLocalServer(product.name, product.progId);
  if (!m_firstServerPath.IsEmpty()) {
    const CString server = m_firstServerPath;
    const CString program = server.Mid(LastSeparator(server) + 1);
    const CString appPath = ReadAppPath(program, nullptr);
    if (appPath.IsEmpty()) {
      text += u" App Path is not defined (OK if v2.1 or earlier)\r\n";
    } else {
      // The short form of a path is the path itself here: the canonical paths are compared.
      std::vector<char16_t> serverShort(PATH_MAX + 1, u'\0'), appShort(PATH_MAX + 1, u'\0');
      const bool serverFound = SUCCEEDED(GetLongPath(server, serverShort.data(), serverShort.size()));
      const bool appFound = SUCCEEDED(GetLongPath(appPath, appShort.data(), appShort.size()));
      CString lines;
      if (!serverFound) lines += u" GetShortPathName failed for \"" + server + u"\"\r\n";
      if (!appFound) lines += u" GetShortPathName failed for \"" + appPath + u"\"\r\n";
      if (serverFound && appFound) {
        if (CString(serverShort.data()).CompareNoCase(appShort.data()) != 0)
          lines += u" App Path does not match component registration\r\n  Expected: " + server + u"\r\n  Found: " +
                   appPath + u"\"\r\n";
        lines += u" App Path = \"" + ReadAppPath(program, u"Path") + u"\"\r\n";
      }
      text += lines;
    }
  }
  text += u"\r\n";

  bool firstController = false;
  if (!m_cancelled) text += CheckComponentProgId(Title(u"v1.x", kXModemDescription), kXModemDriver, true);
  if (!m_cancelled) {
    text += CheckFirstGeneration(Title(u"v1.x", kControllerDescription), kControllerDriver, firstController);
    if (firstController && !FAILED(m_result)) {
      text += CheckDeviceType(kControllerDriver, kControllerDeviceType);
      text += CheckDeviceType(kControllerCardDriver, kControllerCardDeviceType);
      text += CheckComponentProgId(nullptr, kControllerCardDriver, true);
    }
  }
  if (!m_cancelled) {
    bool firstSelection = false;
    text += CheckFirstGeneration(Title(u"v1.x", kSelectionDescription), kSelectionDialogs, firstSelection);
    if (firstSelection && !FAILED(m_result)) text += CheckComponentProgId(nullptr, kFileSelection, true);
    if (!m_cancelled) text += u"\r\n";
  }
  if (!m_cancelled) text += CheckComponent(Title(u"v2.x", kSelectionDescription), kSelectionClasses, true);

  text += u"\r\n  Land Survey Devices\r\n";
  const int rows = static_cast<int>(std::size(kLandSurveyDrivers));
  for (int i = 0; i < rows && !m_cancelled; ++i)
    text += CheckDriverRow(kLandSurveyDrivers[i], i == rows - 1 && firstController);

  text += u"\r\n  GIS Devices\r\n";
  if (!m_cancelled) text += CheckDriverRow(kGisLoggerDrivers, false);
  for (const NamedDriver& driver : kGisDirectoryDrivers) {
    if (m_cancelled) break;
    text += CheckComponentProgId(CString(driver.name) + u" Device Driver", driver.progId, false);
  }
  if (!m_cancelled) text += CheckGisDriverRegistrations();
  if (!m_cancelled) text += CheckDriverRow(kGisHandheldDrivers, false);
  return text + u"\r\n";
}

CString CComponentChecker::CheckDriverRow(const DriverRow& row, bool firstGeneration) {
  const CString title = Title(u"v2.x", row.description);
  if (firstGeneration) return title + kNotInstalled;
  CString text = Count(row.drivers) == 1 ? CheckComponentProgId(title, row.drivers[0], true)
                                         : CheckComponent(title, row.drivers, true);
  if (FAILED(m_result)) return text;
  if (!m_cancelled) {
    for (int i = 0; row.deviceTypes && row.drivers[i]; ++i) text += CheckDeviceType(row.drivers[i], row.deviceTypes[i]);
    if (row.properties)
      text += row.propertiesAsList ? CheckComponent(nullptr, row.properties, row.propertiesNotInstalled)
                                   : CheckComponentProgId(nullptr, row.properties[0], row.propertiesNotInstalled);
  }
  const bool resultGate = !FAILED(m_result);
  switch (row.support) {
    case DriverSupport::kNone:
      break;
    case DriverSupport::kCommsAndUsb:
      if (resultGate && !m_cancelled) text += CheckCommsLibrary() + CheckUsbDriver();
      break;
    case DriverSupport::kVendorApi:
      text += CheckVendorApi();
      break;
    case DriverSupport::kConverter:
      if (resultGate && !m_cancelled) text += CheckConverterLibrary();
      break;
    case DriverSupport::kKermitIfVersion:
      if (SUCCEEDED(ReadFileVersions(m_firstServerPath).result)) text += CheckKermitLibrary();
      break;
    case DriverSupport::kKermitIfResult:
      if (resultGate) text += CheckKermitLibrary();
      break;
  }
  return text;
}

CString CComponentChecker::CheckCommsLibrary() {
  CString text, value;
  if (!ReadSupportValue(HKEY_LOCAL_MACHINE, kDataExchangeAppPaths, u"Path", value, text)) return text;
  const int semicolon = value.Find(u';');
  if (semicolon <= 0) {
    CString line;
    line.Format(u" %s path from registry key: \"%s\" not found\r\n", kDeviceManager.commsWord, kDataExchangeAppPaths);
    return line;
  }
  const FileVersions versions = ReadFileVersions(m_firstServerPath);
  m_result = versions.result;
  if (FAILED(m_result)) return text;
  const bool newer = CompareVersions(versions.file, u".", u"1.0.0.17", u".") == 1;
  const CString library =
      value.Mid(semicolon + 1) + u"/" + (newer ? kDeviceManager.commsNewLibrary : kDeviceManager.commsOldLibrary);
  if (!Exists(library)) text += u" Cannot find file: \"" + library + u"\"\r\n";
  return text;
}

CString CComponentChecker::CheckUsbDriver() {
  CString folder;
  if (!GetCommonFilesFolder(folder).IsEmpty()) return CString();
  const CString file = folder + u"USBDriver/" + kDeviceManager.usbDriverFile;
  const FileVersions versions = ReadFileVersions(file);
  return SUCCEEDED(versions.result) ? FormatVersionLine(file, versions.file, versions.product) : CString();
}

CString CComponentChecker::CheckVendorApi() {
  CString text, folder;
  if (!DriverFolder(m_firstServerPath, u"  ", folder, text)) return text;
  const char16_t* name = kDeviceManager.vendorApiLibrary;
  const CString library = folder + name;
  if (!Exists(library)) return text + u"  Cannot find " + name + u": \"" + library + u"\"\r\n";
  const FileVersions versions = ReadFileVersions(library);
  if (SUCCEEDED(versions.result)) return text + FormatVersionLine(library, versions.file, versions.product);
  return text + u"  " + name + u" does not contain version information\r\n";
}

CString CComponentChecker::CheckConverterLibrary() {
  const FileVersions driver = ReadFileVersions(m_firstServerPath);
  m_result = driver.result;
  if (FAILED(m_result)) return CString();
  CString text, converter;
  if (CompareVersions(driver.file, u".", u"2.3", u".") == -1) {
    CString folder;
    if (!DriverFolder(m_firstServerPath, u" ", folder, text)) return text;
    converter = folder + kDeviceManager.converterLibrary;
  } else {
    CString directory;
    const CString key = CString(kDeviceManager.settingsKey) + kDeviceManager.converterKey;
    if (!ReadSupportValue(HKEY_LOCAL_MACHINE, key, u"Directory", directory, text)) return text;
    converter = directory + u"/" + kDeviceManager.converterLibrary;
  }
  if (!Exists(converter)) return text + u" Cannot find converter: \"" + converter + u"\"\r\n";
  const FileVersions versions = ReadFileVersions(converter);
  return text + (SUCCEEDED(versions.result) ? FormatVersionLine(converter, versions.file, versions.product)
                                            : FormatVersionError(u"", converter, versions.result));
}

CString CComponentChecker::CheckKermitLibrary() {
  const char16_t* name = kDeviceManager.kermitLibrary;
  CString text, library;
  CString ignored;  // a missing key or value falls back to the driver's folder silently
  if (!ReadSupportValue(HKEY_CURRENT_USER, CString(kDeviceManager.settingsKey) + kDeviceManager.kermitKey, u"DllPath",
                        library, ignored)) {
    CString folder;
    if (!DriverFolder(m_firstServerPath, u" ", folder, text)) return text;
    library = folder + name;
  }
  if (!Exists(library)) return text + u" Cannot find " + name + u": \"" + library + u"\"\r\n";
  const FileVersions versions = ReadFileVersions(library);
  if (SUCCEEDED(versions.result)) return text + FormatVersionLine(library, versions.file, versions.product);
  if (IsMissingFileResult(versions.result))
    return text + u"Error ** Could not check " + CString(name).MakeLower() + u" version information\r\n";
  return text + FormatVersionError(u"", library, versions.result);
}

}  // namespace marvek::healthlog
