/*
 * Builds the path of the synchronisation configuration file and maps a file's local folder to its
 * remote one by swapping a leading folder prefix. The overloads without folder arguments read the
 * application's current folders and pass them to the ones that do the text work.
 */
#include "app/fieldwork/CloudSync.h"

#include "app/foundation/values/SyncFile.h"
#include "app/shell/folders/DataRoot.h"
#include "app/shell/services/FSApp.h"

namespace marvek::fieldwork {

namespace {

CString ApplicationDataRoot() {
  const CFSApp* app = GetFSApp();
  // Without an application object the root is empty, which leaves the configuration path relative.
  return app ? app->GetDataRootFolder() : CString();
}

// The first characters of `text`, as many as `prefix` has, equal it without regard to case.
bool StartsWithNoCase(const CString& text, const CString& prefix) {
  return text.GetLength() >= prefix.GetLength() && text.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}

}  // namespace

const CString kSyncFolder = u"../CorvaneSync/";
const CString kSyncConfigName = u"SyncConfig.xml";

CString GetSyncConfigPath() { return GetSyncConfigPath(ApplicationDataRoot()); }

CString GetSyncConfigPath(const CString& dataRoot) { return dataRoot + kSyncFolder + kSyncConfigName; }

CString GetSyncFileRemoteFolder(const SyncFile& file, const CString& dataRootRemote, const CString& geoDataRemote,
                                const CString& dataRoot, const CString& geoDataFolder) {
  const CString& local = file.GetLocalFolder();
  CString folder;
  if (StartsWithNoCase(local, geoDataFolder))
    folder = geoDataRemote + local.Mid(geoDataFolder.GetLength());
  else if (StartsWithNoCase(local, dataRoot))
    folder = dataRootRemote + local.Mid(dataRoot.GetLength());
  else
    folder = local;
  // Runs after the prefix tests, which therefore compare separators exactly as stored.
  folder.Replace(u'\\', u'/');
  return folder;
}

CString GetSyncFileRemoteFolder(const SyncFile& file, const CString& dataRootRemote, const CString& geoDataRemote) {
  return GetSyncFileRemoteFolder(file, dataRootRemote, geoDataRemote, ApplicationDataRoot(), GetGeoDataFolder());
}

CString GetSyncFileRemotePath(const SyncFile& file, const CString& dataRootRemote, const CString& geoDataRemote) {
  // No separator is inserted, so the folder must already end in one.
  return GetSyncFileRemoteFolder(file, dataRootRemote, geoDataRemote) + file.GetName();
}

}  // namespace marvek::fieldwork
