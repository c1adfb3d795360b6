#pragma once
// Small accessors and records that the set-up dialogs of other areas share: server records built
// from "host" or "host:port" texts, copies of the dial-up and cell-modem connection texts, and the
// job record of one cloud synchronisation run.

#include <cstdint>
#include <vector>

#include "app/foundation/util/HostNames.h"
#include "platform/core/CString.h"
#include "platform/core/Sync.h"
#include "platform/ui/WinDef.h"

class ZtVLTSettings;
class ZtVLTSyncEngine;

// The server record of "host" or "host:port"; without a port the port is `defaultPort`. A text
// that is not a valid server text leaves the host empty, with `defaultPort` as its port.
CServerRecord MakeServerRecord(const char16_t* text, int defaultPort);

// Copies of the current settings: the dial-up connection the internet connection uses (empty:
// none), and the cell modem's access point, user name and password.
CString GetDefaultDialupConnection();
CString GetZorlApn();
CString GetZorlUsername();
CString GetZorlPassword();

namespace marvek {

// What the synchronisation choices need of the cloud synchronisation engine: the remote folder
// that mirrors the data root and the one that mirrors the geodata folder. The engine implements it.
class SyncEngineFolders {
 public:
  virtual ~SyncEngineFolders() = default;
  virtual CString GetRemoteDataFolder() const = 0;
  virtual CString GetRemoteGeoDataFolder() const = 0;
};

}  // namespace marvek

// One run of the cloud synchronisation, handed to the job's runner (the record 18.142's commands
// build, also known as SYNC_RUN_CONTEXT). The caller owns it and keeps it alive until the worker
// has ended; the worker writes the status (-1 until the engine sets one) and the name list, which
// the caller reads only then.
struct VLTSyncJob {
  VLTSyncJob(ZtVLTSyncEngine* engine, ZtVLTSettings* settings, HWND progressWindow, HANDLE event,
             const CString* scope, const CString& path, std::vector<CString>* names);

  ZtVLTSyncEngine* engine;      // the caller's engine for this run (opaque here)
  ZtVLTSettings* settings;      // the settings of this run, a copy the caller owns
  HWND progressWindow;          // the window of the run's progress dialog, once it exists
  HANDLE event;                 // the cancel event: manual-reset, created unsignalled by the caller
  const CString* scope;         // what to work on: empty, a site's name, or the sync menu's scope
  CString path;                 // the path of "SyncConfig.xml", the job's own copy
  std::uint32_t reserved;       // unused (0)
  std::vector<CString>* names;  // filled by the listing runs (may be null)
  int status;
};
using SYNC_RUN_CONTEXT = VLTSyncJob;