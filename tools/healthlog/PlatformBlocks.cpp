#include "tools/healthlog/PlatformBlocks.h"

#include <string_view>

#include "platform/core/settings/Registry.h"
#include "tools/healthlog/FileChecks.h"
#include "tools/healthlog/ReportLines.h"
#include "tools/healthlog/VersionText.h"

namespace marvek::healthlog {
namespace {

struct Release {
  const char16_t* version;
  const char16_t* name;
};

constexpr Release kReleases[] = {
    {u"1155", u"3.0 "},
    {u"1158", u"3.0 (OSR2) "},
    {u"1215", u"3.01 "},
    {u"1300", u"3.02 "},
    {u"4.71.554", u"4.0 Platform Preview 1.0 "},
    {u"4.71.1008.3", u"4.0 Platform Preview 2.0 "},
    {u"4.71.1712.6", u"4.0 "},
    {u"4.72.2106.8", u"4.01 "},
    {u"4.72.3110.8", u"4.01 Service Pack 1 "},
    {u"4.72.3612.1713", u"4.01 Service Pack 2 "},
    {u"5.00.0518.10", u"5.0 Developer Preview (Beta 1) "},
    {u"5.00.0910.1309", u"5.0 Beta 2 "},
    {u"5.00.2014.0216", u"5.0 "},
    {u"5.00.2314.1003", u"5.0 Office 2000 "},
    {u"5.00.2614.3500", u"5.0 Windows 98 Second Edition "},
    {u"5.00.2516.1900", u"5.01 Windows 2000 Beta 3 (build 5.00.2031) "},
    {u"5.00.2919.800", u"5.01 Windows 2000, Release Candidate 1 (build 5.00.2072) "},
    {u"5.00.2919.3800", u"5.01 Windows 2000 Release Candidate 2 (build 5.00.2128) "},
    {u"5.00.2919.6307", u"5.01 "},
    {u"5.00.2920.0000", u"5.01 Windows 2000 (build 5.00.2195) "},
    {u"5.00.3103.1000", u"5.01 Service Pack 1 (Windows 2000) "},
    {u"5.00.3105.0106", u"5.01 Service Pack 1 (Windows 95/98 and Windows NT 4.0) "},
    {u"5.00.3314.2101", u"5.01 Service Pack 2 (Windows 95/98/ME and Windows NT 4.0) "},
    {u"5.00.3315.1000", u"5.01 Service Pack 2 (Windows 2000) "},
    {u"5.50.3825.1300", u"5.5 Developer Preview (Beta) "},
    {u"5.50.4030.2400", u"5.5 and Internet Tools (Beta) "},
    {u"5.50.4134.0100", u"Windows Me (4.90.3000) "},
    {u"5.50.4134.0600", u"5.5 "},
    {u"5.50.4308.2900", u"5.5 Advanced Security Privacy (Beta) "},
    {u"5.50.4522.1800", u"5.5 Service Pack 1 "},
    {u"6.00.2462.0000", u"6 Public Preview (Beta) "},
};

constexpr char16_t kReadFailed[] = u"- Failed to read version from registry\r\n";
constexpr DWORD kValueBytes = 520;
constexpr LONG kWrongType = 13;  // ERROR_INVALID_DATA

// Reads a string value into the block's 520-byte buffer; any other type is a failed read.
LONG ReadStringValue(HKEY key, const char16_t* name, CString& value) {
  char16_t buffer[kValueBytes / sizeof(char16_t) + 1] = {};
  DWORD type = REG_NONE;
  DWORD size = kValueBytes;
  const LONG result = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  if (result != ERROR_SUCCESS) return result;
  if (type != REG_SZ) return kWrongType;
  value = buffer;
  return ERROR_SUCCESS;
}

}  // namespace

CString InternetExplorerRelease(const char16_t* version) {
  const std::u16string_view text = version ? version : u"";
  for (const Release& release : kReleases)
    if (text == release.version) return release.name;
  return CString();
}

CString InternetExplorerBlock() {
  CString text = u"\r\nInternet Explorer ";
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Internet Explorer", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return text + u"is not installed\r\n";
  CString version;
  const LONG result = ReadStringValue(key, u"Version", version);
  if (result == ERROR_SUCCESS) {
    text += InternetExplorerRelease(version) + u"Version = " + version + u"\r\n";
  } else if (result != ERROR_FILE_NOT_FOUND) {
    text += kReadFailed;
  } else if (ReadStringValue(key, u"IVer", version) != ERROR_SUCCESS) {
    text += kReadFailed;
  } else if (version == u"100") {
    text += u"1.0\r\n";
  } else if (version == u"101") {
    text += u"2.0 Windows NT 4.0\r\n";
  } else if (version == u"102") {
    text += u"2.0\r\n";
  } else if (version == u"103") {
    CString build;
    if (ReadStringValue(key, u"Build", build) != ERROR_SUCCESS)
      text += kReadFailed;
    else
      text += InternetExplorerRelease(build) + u"Version = 4.70." + build + u"\r\n";
  } else {
    text += u"Version = " + version + u"\r\n";
  }
  RegCloseKey(key);
  return text;
}

CString ActiveSyncBlock() {
  CString text = u"\r\nActiveSync\r\n";
  const CString path = ReadAppPath(u"CeAppMgr.EXE", nullptr);
  if (path.IsEmpty()) return text + u" is not installed\r\n";
  const FileVersions versions = ReadFileVersions(path);
  if (SUCCEEDED(versions.result)) return text + FormatVersionLine(path, versions.file, versions.product);
  if (IsMissingFileResult(versions.result)) return text + u" is not installed\r\n";
  return text + FormatVersionError(u"", path, versions.result);
}

CString DcomBlock() {
  CString text = u"\r\nDCOM for Windows 95/98 ";
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                    u"Software\\Classes\\CLSID\\{bdc67890-4fc0-11d0-a805-00aa006d2ea4}\\InstalledVersion", 0, KEY_READ,
                    &key) != ERROR_SUCCESS)
    return text + u"is not installed\r\n";
  CString version;
  if (ReadStringValue(key, nullptr, version) == ERROR_SUCCESS)
    text += u"Version = " + version + u"\r\n";
  else
    text += kReadFailed;
  RegCloseKey(key);
  return text;
}

CString AdministratorBlock(bool administrator, const std::optional<std::u16string>& userName) {
  CString text;
  if (!userName) {
    text.Format(u"\r\nGetUserName() failed, error = %s\n", GetErrorText(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)));
    return text;
  }
  text.Format(administrator ? u"\r\nUser \"%s\" is an administrator\r\n" : u"\r\nUser \"%s\" is NOT an administrator\r\n",
              userName->c_str());
  return text;
}

}  // namespace marvek::healthlog
