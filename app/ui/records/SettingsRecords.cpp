#include "app/ui/records/SettingsRecords.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"

CServerRecord MakeServerRecord(const char16_t* text, int defaultPort) {
  CServerRecord record;
  // A record whose host stays empty still carries a defined port.
  record.port = defaultPort;
  StoreServerAndPort(CString(text), defaultPort, record);
  return record;
}

CString GetDefaultDialupConnection() { return gAllSites.VRS.DefaultDialupConnection; }

CString GetZorlApn() { return gSite.ZORL.APN; }

CString GetZorlUsername() { return gSite.ZORL.Username; }

CString GetZorlPassword() { return gAllSites.ZORL.Password; }

VLTSyncJob::VLTSyncJob(ZtVLTSyncEngine* engine_, ZtVLTSettings* settings_, HWND progressWindow_, HANDLE event_,
                       const CString* scope_, const CString& path_, std::vector<CString>* names_)
    : engine(engine_),
      settings(settings_),
      progressWindow(progressWindow_),
      event(event_),
      scope(scope_),
      path(path_),
      reserved(0),
      names(names_),
      status(-1) {}
