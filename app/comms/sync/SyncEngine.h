#pragma once
// The synchronisation of the device's site data with its folder in the web file service: one
// engine per operation, run on the sync worker with a SYNC_RUN_CONTEXT. It logs in, keeps the
// device's layout in the service, lists both sides, decides per file what brings them together
// (Analyse), carries that out (Apply) and rewrites the sync state file from what was achieved.
//
// The service holds, in the file space "CorvaneSynchronizerData" of the organisation:
//   [/workgroup]/<device>/               the device root
//   [/workgroup]/<device>/Config.xml     the device configuration (uploaded once, never replaced)
//   [/workgroup]/<device>/<data root's name>/...  the data root's folders one to one
//   [/workgroup]/<device>/Corvane GeoData/...     the geodata folder's
//
// Device paths are native ("/"); a "\" in a scope text is read as a separator as well. Names the
// service lists are outside input that becomes device paths: a listing holding a "." or ".."
// part, a "\" or a name cut at the record's room fails the analysis, and the list operations
// leave out names that are not valid file names.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "app/comms/sync/SyncStateFile.h"
#include "app/comms/sync/VLTHTTPClient.h"
#include "app/ui/records/SettingsRecords.h"
#include "platform/core/CString.h"

class ZtVLTSyncEngine : public marvek::comms::CVLTHTTPClient, public marvek::SyncEngineFolders {
 public:
  using SyncFileList = marvek::comms::SyncFileList;

  // Progress codes posted with message 0x509 (the dialog's texts go with them).
  enum ProgressCode : int {
    kProgressListingFolder = 3,
    kProgressReadingService = 4,
    kProgressLoggingIn = 5,
    kProgressDownload = 6,
    kProgressUpload = 7,
    kProgressDelete = 8,
    kProgressFolder = 10,
    kProgressMerging = 11,
    kProgressComparing = 12,
    kProgressPreparing = 13,
    kProgressApplying = 14,
  };
  static constexpr int kStatusAnalysed = 1;
  static constexpr int kStatusApplied = 9;
  static constexpr int kStatusLoginFailed = 1001;

  // The device's folders default to the published data root and the geodata folder beside it.
  explicit ZtVLTSyncEngine(const marvek::Module* module = marvek::comms::CloudlinkModule());
  ~ZtVLTSyncEngine() override;
  void SetLocalRoots(const CString& dataRoot, const CString& geoDataFolder);
  const CString& DataRoot() const { return m_dataRoot; }
  const CString& GeoDataFolder() const { return m_geoDataFolder; }

  // The device's places in the service for the settings' workgroup and device name.
  struct RemoteLayout {
    CString workgroup;   // the workgroup folder without its "/" and trimmed (empty for none)
    CString base;        // "" or "/" + workgroup
    CString device;      // the device name
    CString dataName;    // the last part of the data root (empty: no data root)
    CString DeviceRoot() const { return base + u"/" + device + u"/"; }
    CString DataRemoteRoot() const { return DeviceRoot() + dataName + u"/"; }
  };
  RemoteLayout Layout(const ZtVLTSettings& settings) const;

  bool Connect(SYNC_RUN_CONTEXT& context, bool keepAlive);
  bool EnsureRemoteFolders(SYNC_RUN_CONTEXT& context);
  bool EnsureRemoteConfig(SYNC_RUN_CONTEXT& context, const CString& deviceRoot);
  bool EnsureProjectFolder(const CString& scope);
  bool EnsureScopeFolders(const CString& scope);

  // The service folders of the data root and the geodata folder, ending in "/" (the analysis and
  // the list operations set them from the layout).
  void SetRemoteRoots(const CString& dataRemoteRoot, const CString& geoRemoteRoot) {
    m_dataRemoteRoot = dataRemoteRoot;
    m_geoRemoteRoot = geoRemoteRoot;
  }
  CString LocalToRemoteFolder(const CString& path) const;
  CString GetSyncFileRemotePath(const SyncFile& entry) const;
  CString RemoteToLocalFolder(const CString& folder) const;

  bool ListProjects(SYNC_RUN_CONTEXT& context);
  bool ListWorkOrders(SYNC_RUN_CONTEXT& context);
  bool ListDesigns(SYNC_RUN_CONTEXT& context);
  bool ListFolderNames(const CString& folder, std::vector<CString>& names, bool recursive, bool foldersOnly);

  static bool IsSyncCancelled(HANDLE event);
  static void PostSyncProgress(HWND window, int code, int position, int first, int second, const CString& text);

  // The first half: the decisions land in Results(); status 1 after success.
  bool Analyse(SYNC_RUN_CONTEXT& context);
  bool ListLocalFolder(const CString& folder, SyncFileList& entries, HWND window);
  bool ListRemoteFolder(const CString& folder, bool alsoGeodata);
  // The entries of one listing of `folder` (ending in "/") appended to `entries`; false for a
  // name that could lead outside the folder or was cut.
  bool AppendRemoteEntries(const CString& folder, const VLT_DIRENTRY* records, int count, SyncFileList& entries) const;
  static void CompareLists(SyncFileList& remoteEntries, SyncFileList& localEntries, SyncFileList& results);
  static FILESYNC_ACTION DecideSyncAction(const SyncFile& device, const SyncFile& service);

  // The second half, on the same logged-in engine; status 9 after a run with file actions.
  bool Apply(SYNC_RUN_CONTEXT& context);
  static void CountPendingActions(const SyncFileList& results, int& folderActions, int& fileActions);
  bool PerformActions(SyncFileList& results, HWND window, HANDLE cancelEvent, int folderActions, int fileActions);

  SyncFileList& LocalEntries() { return m_localEntries; }
  SyncFileList& RemoteEntries() { return m_remoteEntries; }
  SyncFileList& Results() { return m_results; }
  SyncFileList& Records() { return m_records; }
  // The state file the runs read and rewrite (default: beside the data root).
  void SetStateFile(const std::filesystem::path& path) { m_stateFile = path; }
  const std::filesystem::path& StateFile() const { return m_stateFile; }

  CString GetRemoteDataFolder() const override { return m_dataRemoteRoot; }
  CString GetRemoteGeoDataFolder() const override { return m_geoRemoteRoot; }

 private:
  bool EnsureFolder(const CString& checkPath, const CString& makePath, HANDLE cancel);
  bool ListNames(SYNC_RUN_CONTEXT& context, const CString& folderBelowData);
  bool DownloadFile(SyncFile& entry);
  bool UploadFile(SyncFile& entry);
  // A settings file whose secrets stay on the device ("AllSites.ini" of the data root, any
  // "Site.ini").
  bool IsSettingsFile(const CString& folder, const CString& name) const;

  SyncFileList m_localEntries;
  SyncFileList m_remoteEntries;
  SyncFileList m_results;
  SyncFileList m_records;
  CString m_dataRemoteRoot;
  CString m_geoRemoteRoot;
  CString m_dataRoot;
  CString m_geoDataFolder;
  std::filesystem::path m_stateFile;
};
