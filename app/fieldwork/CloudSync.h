#pragma once
// The paths of the synchronisation with the web file service: the configuration file beside the
// data root, and where a file to be synchronised lies in the service. Text only: nothing is
// looked for, created or opened.

#include "platform/core/CString.h"

class SyncFile;

namespace marvek::fieldwork {

// The sync folder relative to the data root, and the configuration file's name.
extern const CString kSyncFolder;      // "../CorvaneSync/"
extern const CString kSyncConfigName;  // "SyncConfig.xml"

// The data root (as the application holds it, ending in a separator) + the sync folder + the
// file's name, the ".." left as it stands; the two texts alone with an empty data root.
CString GetSyncConfigPath();
CString GetSyncConfigPath(const CString& dataRoot);

// The file's remote folder: its local folder with a leading geodata folder replaced by
// `geoDataRemote` (tested first), else with a leading data root replaced by `dataRootRemote`
// (both compared without regard to case), else unchanged; every backslash then a forward slash.
CString GetSyncFileRemoteFolder(const SyncFile& file, const CString& dataRootRemote, const CString& geoDataRemote);
CString GetSyncFileRemoteFolder(const SyncFile& file, const CString& dataRootRemote, const CString& geoDataRemote,
                                const CString& dataRoot, const CString& geoDataFolder);
// The remote folder followed by the file's name, unchanged.
CString GetSyncFileRemotePath(const SyncFile& file, const CString& dataRootRemote, const CString& geoDataRemote);

}  // namespace marvek::fieldwork
