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
                       CString* resultText_, const CString& path_, std::uint32_t value_)
    : engine(engine_),
      settings(settings_),
      progressWindow(progressWindow_),
      event(event_),
      resultText(resultText_),
      path(path_),
      reserved(0),
      value(value_),
      status(-1) {}
