#include "app/comms/sync/SyncSettings.h"

#include <unistd.h>

#include <system_error>

#include "app/comms/sync/SyncStateFile.h"
#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/files/ZipArchive.h"
#include "app/foundation/util/AppBasics.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/File.h"
#include "platform/core/files/Paths.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "app/ui/dialogs/NameExchange.h"

namespace marvek::comms {

namespace {

constexpr unsigned kTextDeviceNameMissing = 62, kTextLoginMissing = 63, kTextConfigFailed = 65,
                   kTextWorkgroupChange = 113, kTextWorkgroupChangeTitle = 114, kTextDeviceLabel = 120,
                   kTextBadName = 5789;

CString Trimmed(CString text) {
  text.Trim();
  return text;
}

}  // namespace

std::filesystem::path SyncConfigFilePath(const CString& dataRoot) {
  return SyncStateFilePath(dataRoot).parent_path() / "SyncConfig.xml";
}

std::filesystem::path SyncConfigFilePath() { return SyncConfigFilePath(PublishedDataRootFolder()); }

std::string SyncConfigText(const CString& deviceName) {
  std::string text = "<?xml version=\"1.0\"?>\r\n";
  text += "<DeviceConfig xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\r\n";
  text += "\t<DeviceName>" + deviceName.ToAnsi() + "</DeviceName>\r\n";
  text += "\t<Applications>\r\n\t\t<Application>\r\n";
  text += "\t\t\t<ID>";
  text += kSyncApplicationId;
  text += "</ID>\r\n";
  text += "\t\t\t<Name>Marvek</Name>\r\n\t\t\t<Version>0</Version>\r\n";
  text += "\t\t</Application>\r\n\t</Applications>\r\n</DeviceConfig>\r\n";
  return text;
}

bool WriteSyncConfig(const std::filesystem::path& file, const CString& deviceName) {
  if (file.empty() || FileExists(file)) return false;  // an existing file is never replaced
  if (!CreateFolders(file.parent_path())) return false;
  const std::string text = SyncConfigText(deviceName);
  return ReplaceFileAtomicallyWith(file, [&](File& out) { return out.Write(text); });
}

bool WriteSyncConfig(const CString& deviceName) { return WriteSyncConfig(SyncConfigFilePath(), deviceName); }

bool ReadSyncConfigDeviceName(const std::filesystem::path& file, CString& name) {
  if (file.empty() || !FileExists(file)) return false;
  name.Empty();
  std::string bytes;
  if (!ReadWholeFile(file, bytes)) return false;
  static constexpr std::string_view kOpen = "<DeviceName>", kClose = "</DeviceName>";
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = end + 1;
    const std::size_t open = line.find(kOpen);
    if (open == std::string_view::npos) continue;
    const std::size_t close = line.find(kClose);
    if (close == std::string_view::npos || close < open + kOpen.size()) return false;
    name = CString::FromAnsi(line.substr(open + kOpen.size(), close - open - kOpen.size()));
    return true;
  }
  return false;
}

bool ReadSyncConfigDeviceName(CString& name) { return ReadSyncConfigDeviceName(SyncConfigFilePath(), name); }

void DeleteSyncStateFile() {
  const CString root = PublishedDataRootFolder();
  if (root.IsEmpty()) return;
  std::error_code ignored;
  std::filesystem::remove(SyncStateFilePath(root), ignored);
}

// ---- the settings dialog -------------------------------------------------------------------------

CFSVLTSettingsDlg::CFSVLTSettingsDlg(CWnd* parent) : CFSDialog(kTemplateId, parent), m_shared(GetCloudSettings()) {
  if (m_shared) {
    m_organisation = m_shared->organization;
    m_userName = m_shared->userName;
    m_password = m_shared->password;
    m_savePassword = m_shared->savePassword;
    m_deviceName = m_shared->GetDeviceName();
    m_workgroup = m_shared->workgroup;
  }
  if (Trimmed(m_deviceName).IsEmpty()) ReadSyncConfigDeviceName(m_deviceName);
}

BOOL CFSVLTSettingsDlg::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  SetDlgItemText(kDeviceLabel, LoadResString(kTextDeviceLabel) + m_deviceName);
  return result;
}

void CFSVLTSettingsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_Text(dx, kOrganisationEdit, m_organisation);
  if (dx->m_bSaveAndValidate) m_organisation.Trim();
  DDX_Text(dx, kUserNameEdit, m_userName);
  DDX_Text(dx, kPasswordEdit, m_password);
  int save = m_savePassword ? 1 : 0;
  DDX_Check(dx, kSavePasswordCheck, save);
  m_savePassword = save != 0;
  DDX_Text(dx, kWorkgroupEdit, m_workgroup);
}

CString CFSVLTSettingsDlg::StoredWorkgroup() const {
  CString folder = m_workgroup;
  if (folder.Left(1) == u"/") folder = folder.Mid(1);
  return CString(u"/") + folder;
}

ZtRefPtr<ZtVLTSettings> CFSVLTSettingsDlg::GetSettings() const {
  ZtRefPtr<ZtVLTSettings> settings(new ZtVLTSettings);
  if (m_shared) {
    settings->serverAddress = m_shared->serverAddress;
    settings->serverPort = m_shared->serverPort;
    settings->workgroupGiven = m_shared->workgroupGiven;
  }
  settings->organization = m_organisation;
  settings->userName = m_userName;
  settings->password = m_password;
  settings->savePassword = m_savePassword;
  settings->workgroup = StoredWorkgroup();
  settings->SetDeviceName(Trimmed(m_deviceName));
  return settings;
}

void CFSVLTSettingsDlg::OnOK() {
  if (!UpdateData(TRUE) || m_organisation.IsEmpty() || m_userName.IsEmpty() || m_password.IsEmpty()) {
    ShowMessageById(kTextLoginMissing, MB_OK | MB_ICONSTOP);
    return;
  }
  const CString folder = StoredWorkgroup().Mid(1);
  if (!folder.IsEmpty() && !IsValidFileName(folder)) {
    ShowMessageById(kTextBadName, MB_OK | MB_ICONSTOP);
    return;
  }
  if (!m_shared) m_shared = ZtRefPtr<ZtVLTSettings>(new ZtVLTSettings);
  if (StoredWorkgroup().CompareNoCase(m_shared->workgroup) != 0) {
    if (m_shared->workgroupGiven &&
        ShowMessageByIds(kTextWorkgroupChange, kTextWorkgroupChangeTitle, MB_YESNO | MB_ICONQUESTION) != IDYES) {
      m_workgroup = m_shared->workgroup;
      SetDlgItemText(kWorkgroupEdit, m_workgroup);
      return;
    }
    DeleteSyncStateFile();
  }
  m_shared->workgroupGiven = true;
  ZtRefPtr<ZtVLTSettings> settings = GetSettings();
  settings->workgroupGiven = true;
  if (Trimmed(m_deviceName).IsEmpty()) {
    CString name;
    if (ReadSyncConfigDeviceName(name) && !Trimmed(name).IsEmpty()) {
      m_deviceName = name;
    } else {
      // A device named anew starts its synchronisation afresh.
      DeleteSyncStateFile();
      CFSVLTDeviceNameDlg naming(this);
      if (naming.DoModal() != IDOK) return;
      if (!WriteSyncConfig(naming.m_name)) {
        ShowMessageById(kTextConfigFailed, MB_OK | MB_ICONSTOP);
        return;
      }
      m_deviceName = naming.m_name;
    }
    settings->SetDeviceName(m_deviceName);
    SetDlgItemText(kDeviceLabel, LoadResString(kTextDeviceLabel) + m_deviceName);
  }
  SetCloudSettings(settings);
  SetArchiveDeviceName(settings->GetDeviceName());
  m_shared = settings;
  EndDialog(IDOK);
}

// ---- the device-name dialog ----------------------------------------------------------------------

CFSVLTDeviceNameDlg::CFSVLTDeviceNameDlg(CWnd* parent) : CFSDialog(kTemplateId, parent) {}

CString CFSVLTDeviceNameDlg::DefaultName() {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) return CString();
  const CString raw = CString::FromUtf8(host);
  CString name;
  for (int i = 0; i < raw.GetLength() && name.GetLength() < kMaxNameLength; ++i) {
    const CString one(raw.Mid(i, 1));
    if (IsValidFileName(one)) name += one;
  }
  return name;
}

BOOL CFSVLTDeviceNameDlg::OnInitDialog() {
  if (m_name.IsEmpty()) m_name = DefaultName();
  return CFSDialog::OnInitDialog();
}

void CFSVLTDeviceNameDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_Text(dx, kNameEdit, m_name);
  DDV_MaxLength(dx, kMaxNameLength, m_name);
}

void CFSVLTDeviceNameDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_name.Trim();
  if (m_name.IsEmpty()) {
    ShowMessageById(kTextDeviceNameMissing, MB_OK | MB_ICONSTOP);
    return;
  }
  if (!IsValidFileName(m_name)) {
    ShowMessageById(kTextBadName, MB_OK | MB_ICONSTOP);
    return;
  }
  EndDialog(IDOK);
}

}  // namespace marvek::comms
