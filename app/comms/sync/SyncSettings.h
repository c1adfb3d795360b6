#pragma once
// The cloud synchronisation's settings: the device configuration file "SyncConfig.xml" beside the
// data root (the device's name for the service, written once and never replaced), the cloud
// settings dialog (log-in, workgroup folder, the device's name) and the device-name dialog.
//
// The settings dialog's OK checks the log-in and the workgroup folder (one name, with or without
// a leading "/"), asks before a configured workgroup changes, starts the state afresh when the
// workgroup changes or the device is named anew, and stores the shared settings.

#include <filesystem>
#include <string>

#include "app/foundation/settings/AccountSettings.h"
#include "app/ui/dialogs/FSDialog.h"
#include "common/values/RefCount.h"
#include "platform/core/CString.h"

namespace marvek::comms {

inline constexpr char kSyncApplicationId[] = "3f1e0a52-6c9d-4e28-a1f3-5b07c4e6d2a9";

// "CorvaneSync/SyncConfig.xml" beside the data root folder (the published one without argument).
std::filesystem::path SyncConfigFilePath(const CString& dataRoot);
std::filesystem::path SyncConfigFilePath();

// The file's eleven CR LF lines, the name written as it is.
std::string SyncConfigText(const CString& deviceName);
// Writes the file only when it does not exist (false when it does): its folder made, the text
// put in place whole or not at all, so a failed write leaves no file and the next one can try.
bool WriteSyncConfig(const std::filesystem::path& file, const CString& deviceName);
bool WriteSyncConfig(const CString& deviceName);
// The text between "<DeviceName>" and "</DeviceName>" of the first line holding the opening tag,
// untrimmed; false (the name left as it was when the file is missing, else emptied) without one.
bool ReadSyncConfigDeviceName(const std::filesystem::path& file, CString& name);
bool ReadSyncConfigDeviceName(CString& name);

// The synchronisation starts afresh: the sync state file goes.
void DeleteSyncStateFile();

class CFSVLTSettingsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20785;
  static constexpr int kUserNameEdit = 2559, kPasswordEdit = 2560, kOrganisationEdit = 2561, kDeviceLabel = 2562,
                       kWorkgroupEdit = 2563, kSavePasswordCheck = 2760;

  explicit CFSVLTSettingsDlg(CWnd* parent = nullptr);

  // The edited settings over the shared server, port and workgroup flag.
  ZtRefPtr<ZtVLTSettings> GetSettings() const;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

  CString m_organisation, m_userName, m_password, m_workgroup, m_deviceName;
  bool m_savePassword = true;

 private:
  // The workgroup folder as the settings keep it: "/" + the name.
  CString StoredWorkgroup() const;
  ZtRefPtr<ZtVLTSettings> m_shared;
};

class CFSVLTDeviceNameDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20786;
  static constexpr int kNameEdit = 2562;
  static constexpr int kMaxNameLength = 200;

  explicit CFSVLTDeviceNameDlg(CWnd* parent = nullptr);

  // The machine's host name, cut to the limit and cleared of what a file name may not hold.
  static CString DefaultName();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

  CString m_name;
};

}  // namespace marvek::comms
