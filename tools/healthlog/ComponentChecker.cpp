#include "tools/healthlog/ComponentChecker.h"

#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/com/Activation.h"
#include "platform/core/settings/Registry.h"
#include "tools/healthlog/FileChecks.h"
#include "tools/healthlog/RegistryText.h"
#include "tools/healthlog/ReportLines.h"
#include "tools/healthlog/ReportProgress.h"
#include "tools/healthlog/VersionText.h"

namespace marvek::healthlog {
namespace {

constexpr DWORD kEveryContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER |
                                CLSCTX_REMOTE_SERVER;

bool IsUnregistered(HRESULT result) { return result == REGDB_E_CLASSNOTREG || result == CO_E_CLASSSTRING; }

// The long form of a registered path, or the path as registered when it has none.
CString LongPathOr(const CString& value, HRESULT& result) {
  std::vector<char16_t> buffer(PATH_MAX + 1, u'\0');
  result = GetLongPath(value, buffer.data(), buffer.size());
  return SUCCEEDED(result) ? CString(buffer.data()) : value;
}

CString QuotedKeyDetail(const char16_t* words, const CString& key) {
  CString detail;
  detail.Format(u"%s\"%s\"", words, key);
  return detail;
}

}  // namespace

CString FormatGuid(const GUID& guid) {
  CString text;
  text.Format(u"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned>(guid.Data1),
              static_cast<unsigned>(guid.Data2), static_cast<unsigned>(guid.Data3), guid.Data4[0], guid.Data4[1],
              guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
  return text;
}

CString CComponentChecker::CheckComponent(const char16_t* title, const char16_t* const* progIds,
                                          bool reportNotInstalled) {
  CString text;
  if (title) {
    m_result = S_OK;
    m_firstServerPath.Empty();
    text = title;
    text += u"\r\n";
  }
  int total = 0;
  int absent = 0;
  for (const char16_t* const* id = progIds; id && *id; ++id) {
    if (m_cancelled) break;
    if (FAILED(m_result) && !IsUnregistered(m_result)) break;
    CLSID clsid{};
    m_result = CLSIDFromProgID(*id, &clsid);
    if (SUCCEEDED(m_result)) {
      bool redirected = false;
      text += CheckInprocServer(FormatGuid(clsid), clsid, *id, redirected);
      if (redirected) ++absent;
    } else if (IsUnregistered(m_result)) {
      ++absent;
      CString line;
      line.Format(u" %s\r\n   is not registered\r\n", *id);
      text += line;
    } else {
      CString name;
      name.Format(u" %s", *id);
      text += NotInstalledCorrectly(name, u"Failed to find CLSID", m_result);
    }
    ++total;
  }
  if (total != absent) return text;
  if (reportNotInstalled && IsUnregistered(m_result)) {
    text = title ? title : u"";
    text += u"\r\n is not installed\r\n";
  }
  return text;
}

CString CComponentChecker::CheckComponentProgId(const char16_t* title, const char16_t* progId,
                                                bool reportNotInstalled) {
  const char16_t* const list[] = {progId, nullptr};
  return CheckComponent(title, list, reportNotInstalled);
}

bool CComponentChecker::TakeCancel(const char16_t* progId) {
  m_progress.SetDetail(kStatusSharedComponents, progId);
  m_cancelled = m_progress.Cancelled();
  return m_cancelled;
}

bool CComponentChecker::ReadServerPath(const CString& key, const CString& progIdLine, CString& value,
                                       CString& text) {
  HKEY open = nullptr;
  LONG error = RegOpenKeyExW(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &open);
  if (error != ERROR_SUCCESS) {
    m_result = HRESULT_FROM_WIN32(static_cast<std::uint32_t>(error));
    text += NotInstalledCorrectly(progIdLine, QuotedKeyDetail(u"Failed to open registry key ", key), m_result);
    return false;
  }
  error = ReadKeyText(open, nullptr, value);
  RegCloseKey(open);
  if (error != ERROR_SUCCESS) {
    m_result = HRESULT_FROM_WIN32(static_cast<std::uint32_t>(error));
    text += NotInstalledCorrectly(progIdLine, QuotedKeyDetail(u"Failed to read default value for registry key ", key),
                                  m_result);
    return false;
  }
  return true;
}

void CComponentChecker::TryCreate(const CLSID& clsid, const CString& progIdLine, const CString& createdLine,
                                  CString& text) {
  IUnknown* instance = nullptr;
  m_result = CoCreateInstance(clsid, nullptr, kEveryContext, IUnknown::iid, reinterpret_cast<void**>(&instance));
  if (FAILED(m_result)) {
    text += NotInstalledCorrectly(progIdLine, u"Failed to create CLSID", m_result);
    return;
  }
  if (instance) instance->Release();
  text += createdLine;
}

void CComponentChecker::RecordVersion(const char16_t* fileVersion) {
  // Major and minor are the numbers before the second dot; a shorter text leaves the version.
  const CString text(fileVersion);
  const int firstDot = text.Find(u'.');
  if (firstDot < 0 || text.Find(u'.', firstDot + 1) < 0) return;
  const std::string digits = text.ToUtf8();
  char* end = nullptr;
  const unsigned long major = std::strtoul(digits.c_str(), &end, 10);
  const unsigned long minor = std::strtoul(end + 1, nullptr, 10);
  m_version = RecordedVersion{static_cast<unsigned>(major), static_cast<unsigned>(minor)};
}

CString CComponentChecker::CheckInprocServer(const char16_t* clsidText, const CLSID& clsid, const char16_t* progId,
                                             bool& redirected) {
  if (TakeCancel(progId)) return CString();
  redirected = false;
  bool matched = false;
  CString progIdLine, key, text;
  progIdLine.Format(u" %s = %s\r\n", progId, clsidText);
  key.Format(u"CLSID\\%s\\InProcServer32", clsidText);

  CString value;
  if (!ReadServerPath(key, progIdLine, value, text)) return text;
  const CString serverPath = LongPathOr(value, m_result);

  for (const auto& [redirectedId, expected] : m_redirections) {
    if (redirectedId.Compare(progId) != 0) continue;
    matched = true;
    redirected = true;
    if (expected.CompareNoCase(serverPath) == 0) {
      if (m_detailed) {
        CString line;
        line.Format(u" %s Redirected to %s\r\n", progId, expected);
        text += line;
      }
    } else {
      text += UnexpectedFileName(progIdLine, expected, serverPath);
      redirected = false;
    }
  }

  if (!matched) {
    if (!m_firstServerPath.IsEmpty()) {
      if (m_firstServerPath.CompareNoCase(serverPath) != 0)
        text += UnexpectedFileName(progIdLine, m_firstServerPath, serverPath);
    } else {
      const FileVersions versions = ReadFileVersions(value);
      m_result = versions.result;
      if (FAILED(m_result)) {
        text += FormatVersionError(progIdLine, serverPath, m_result);
      } else {
        text += FormatVersionLine(serverPath, versions.file, versions.product);
        RecordVersion(versions.file);
      }
      m_firstServerPath = serverPath;
    }
    if (SUCCEEDED(m_result)) TryCreate(clsid, progIdLine, m_detailed ? progIdLine : CString(), text);
  }
  return text;
}

CString CComponentChecker::CheckLocalServer(const char16_t* title, const char16_t* progId) {
  CString text = title ? title : u"";
  text += u"\r\n";
  CString progIdLine;
  progIdLine.Format(u" %s", progId);
  m_result = S_OK;
  m_firstServerPath.Empty();
  if (TakeCancel(progId)) return text;

  CLSID clsid{};
  m_result = CLSIDFromProgID(progId, &clsid);
  if (IsUnregistered(m_result)) {
    text += u" is not installed\r\n";
    if (m_detailed) {
      text += progIdLine;
      text += u" is not a valid ProgId\r\n";
    }
    return text;
  }
  if (FAILED(m_result)) {
    text += NotInstalledCorrectly(progIdLine, u"Failed to find CLSID", m_result);
    return text;
  }
  const CString clsidText = FormatGuid(clsid);
  progIdLine.Format(u" %s = %s\r\n", progId, clsidText);
  CString key;
  key.Format(u"CLSID\\%s\\LocalServer32", clsidText);

  CString value;
  if (!ReadServerPath(key, progIdLine, value, text)) return text;
  const CString serverPath = LongPathOr(value, m_result);
  const FileVersions versions = ReadFileVersions(value);
  m_result = versions.result;
  if (FAILED(m_result)) {
    text += FormatVersionError(progIdLine, serverPath, m_result);
    return text;
  }
  text += FormatVersionLine(serverPath, versions.file, versions.product, m_detailed ? progIdLine.GetString() : nullptr);
  m_firstServerPath = serverPath;
  TryCreate(clsid, progIdLine, CString(), text);
  return text;
}

void CComponentChecker::AddRedirection(const char16_t* progId, const char16_t* expectedPath) {
  m_redirections.emplace_back(CString(progId), CString(expectedPath));
}

void CComponentChecker::AddRedirection(const char16_t* progId, unsigned expectedPathId) {
  CString path;
  path.LoadString(expectedPathId);
  AddRedirection(progId, path.GetString());
}

}  // namespace marvek::healthlog
