#pragma once
// Small accessors and records that the set-up dialogs of other areas share: server records built
// from "host" or "host:port" texts, copies of the dial-up and cell-modem connection texts, and the
// job record of one cloud synchronisation run.

#include <cstdint>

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

// One run of the cloud synchronisation, handed to the job's runner. The runner refreshes the
// progress window before the run and reads the status the job reports (-1 until it does).
struct VLTSyncJob {
  VLTSyncJob(ZtVLTSyncEngine* engine, ZtVLTSettings* settings, HWND progressWindow, HANDLE event,
             CString* resultText, const CString& path, std::uint32_t value);

  ZtVLTSyncEngine* engine;   // the caller's engine for this run
  ZtVLTSettings* settings;   // the settings object that runs the job
  HWND progressWindow;       // the window of the run's cancel dialog
  HANDLE event;              // manual-reset, created unsignalled by the caller
  CString* resultText;       // the caller's text, empty at the start
  CString path;              // a path under the data root, the job's own copy
  std::uint32_t reserved;    // left to the runner (0 at construction)
  std::uint32_t value;
  int status;
};
