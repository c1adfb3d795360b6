/*
 * Carries out the operator's web service commands: a whole synchronisation, or the choice of a
 * remote work order, design or project. Each command pauses the GNSS updates, prepares its own
 * copy of the settings with a connection, and then runs thread procedures through a context. That
 * context points to the engine, settings, scope and names held by the calling function, so these
 * must live until the step is over. A synchronisation closes the open site first, then goes
 * through analysis, choices, transfer and report on one engine, and opens the site again at the
 * end.
 */
#include "app/comms/sync/SyncCommands.h"

#include <memory>

#include "app/comms/sync/SyncChoices.h"
#include "app/comms/sync/SyncEngine.h"
#include "app/comms/sync/SyncSettings.h"
#include "app/comms/sync/SyncWorker.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/gnss/InternetLink.h"
#include "app/dialogs/SiteLists.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "platform/core/Sync.h"

namespace marvek::comms {

namespace {

constexpr int kTextWaitTitle = 13000, kTextApplying = 42530;

// One pause of the GNSS position updates around a whole command.
class GpsUpdatePause {
 public:
  // Begin and end are tied to the object's life, so each early return ends the pause too. Copying
  // is ruled out because a copy would end it a second time.
  GpsUpdatePause() { DocumentServicesInUse().BeginGpsUpdatePause(); }
  ~GpsUpdatePause() { DocumentServicesInUse().EndGpsUpdatePause(); }
  GpsUpdatePause(const GpsUpdatePause&) = delete;
  GpsUpdatePause& operator=(const GpsUpdatePause&) = delete;
};

// A manual-reset cancel event, not set, closed with the run.
class CancelEvent {
 public:
  // Manual reset keeps the event signalled once it is set, so every later check of the run sees
  // the cancel.
  CancelEvent() : m_handle(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}
  ~CancelEvent() {
    if (m_handle) CloseHandle(m_handle);
  }
  CancelEvent(const CancelEvent&) = delete;
  CancelEvent& operator=(const CancelEvent&) = delete;
  HANDLE Get() const { return m_handle; }

 private:
  HANDLE m_handle;
};

CString ConfigPath() { return CString::FromUtf8(SyncConfigFilePath().string()); }

CString OpenSiteName() {
  const CFSDocument* document = GetDocument();
  return document ? document->GetSiteName() : CString();
}

// One listing step with an engine, progress window and cancel event of its own. The names are
// gathered in the caller's vector, and the progress window is removed whether or not the step
// succeeded.
bool ListRemote(ZtVLTSettings& runSettings, std::vector<CString>& names, const CString& scope,
                const SyncThreadProc& proc) {
  ZtVLTSyncEngine engine;
  CFSVLTSyncCancelDlg progress;
  CancelEvent cancel;
  SYNC_RUN_CONTEXT context(&engine, &runSettings, nullptr, cancel.Get(), &scope, ConfigPath(), &names);
  const bool listed = RunSyncStep(cancel.Get(), context, proc, runSettings, progress);
  progress.DestroyWindow();
  return listed;
}

// The common course of the three pickers, which differ only in the dialog and the listing function
// passed in. `chosen` is written only after OK.
bool ChooseRemote(CWnd* parent, CString& chosen, CSelectVLTListDlg& picker,
                  bool (*list)(ZtVLTSettings&, std::vector<CString>&)) {
  GpsUpdatePause pause;
  ZtVLTSettings runSettings;
  bool dialled = false;
  if (!PrepareSyncSettings(parent, runSettings, dialled)) return false;
  std::vector<CString> names;
  if (!list(runSettings, names)) return false;
  CStringArray webNames;
  for (const CString& name : names) webNames.Add(name);
  picker.SetWebServiceNames(webNames);
  picker.m_site = OpenSiteName();
  if (picker.DoModal() != IDOK) return false;  // a line dialled here stays up
  chosen = picker.m_selected;
  // Hangs up only a line that was dialled for this command; a connection that was already up
  // stays.
  if (dialled) marvek::gnss::HangUpInternetConnection();
  return true;
}

}  // namespace

// Fills the run's settings and makes the connection. `dialled` is cleared first, so the caller can
// rely on it after any return, and it tells the caller whether there is a line to hang up.
bool PrepareSyncSettings(CWnd* parent, ZtVLTSettings& runSettings, bool& dialled) {
  dialled = false;
  const ZtRefPtr<ZtVLTSettings> shared = GetCloudSettings();
  // A copy, so the device name filled in below belongs to this run and leaves the shared settings
  // as they are.
  runSettings = *shared;
  // Without a server address and a port of at least 1 the command ends here, and no dialog is
  // shown.
  if (runSettings.serverAddress.IsEmpty() || runSettings.serverPort < 1) return false;
  CString device = runSettings.GetDeviceName();
  // Trimmed only for the test, so that a name made of blanks counts as missing.
  device.Trim();
  if (device.IsEmpty()) {
    CString read;
    ReadSyncConfigDeviceName(read);
    runSettings.SetDeviceName(read);
  }
  CString named = runSettings.GetDeviceName();
  named.Trim();
  // The operator is asked when anything needed is missing, and also whenever the password is not
  // to be saved, even if one is present.
  if (runSettings.userName.IsEmpty() || runSettings.password.IsEmpty() || runSettings.organization.IsEmpty() ||
      !runSettings.savePassword || named.IsEmpty()) {
    CFSVLTSettingsDlg dialog(parent);
    if (dialog.DoModal() != IDOK) return false;
    runSettings = *dialog.GetSettings();
  }
  return marvek::gnss::EnsureInternetConnection(shared->serverAddress, dialled, true, true, true);
}

// All steps share one engine: the analysis fills its results, the choices change them, the
// transfer works through them and the report reads them. A failed analysis or a cancelled choice
// returns before anything is applied.
void RunSynchronisation(ZtVLTSettings& runSettings, CWnd* parent, const CString& scope) {
  ZtVLTSyncEngine engine;
  CancelEvent cancel;
  CFSVLTSyncCancelDlg progress;
  std::vector<CString> names;
  SYNC_RUN_CONTEXT context(&engine, &runSettings, nullptr, cancel.Get(), &scope, ConfigPath(), &names);
  const bool analysed = RunSyncStep(cancel.Get(), context, AnalyseThreadProc, runSettings, progress);
  progress.DestroyWindow();
  if (!analysed) return;
  {
    CFSVLTChoicesDlg choices(engine);
    if (choices.DoModal() != IDOK) return;
  }
  progress.m_cycle = false;
  progress.CreateById(kTextWaitTitle, kTextApplying, true, 0, 100);
  // The progress window was destroyed after the analysis and created anew, so the context needs
  // the new handle before the worker starts.
  context.progressWindow = progress.GetSafeHwnd();
  RunSyncWorker(ApplyThreadProc, progress, context, cancel.Get());  // the report shows what was done
  progress.DestroyWindow();
  CFSVLTReportDlg report(parent, engine);
  report.DoModal();
}

bool SyncWithWebService(CWnd* parent, const CString& scope) {
  // Declared first and so destroyed last: the updates resume only after the site is open again.
  GpsUpdatePause pause;
  ZtVLTSettings runSettings;
  bool dialled = false;
  if (!PrepareSyncSettings(parent, runSettings, dialled)) return false;
  CFSDocument* document = GetDocument();
  CString site, workOrder, design, secondDesign;
  if (document) {
    // The names are read before DeleteContents empties the document, because OpenSite needs them
    // at the end.
    site = document->GetSiteName();
    workOrder = document->GetWorkOrderName();
    design = document->GetDesignName();
    secondDesign = document->GetSecondDesignName();
    document->DeleteContents();
  }
  CloseAllSitesFile();
  RunSynchronisation(runSettings, parent, scope);
  if (dialled) marvek::gnss::HangUpInternetConnection();
  // Reached also when the operator cancelled or the analysis failed, so the program returns to the
  // site it had open. Without an open site only the all-sites file is reopened.
  ReopenAllSitesFile();
  if (document && !site.IsEmpty()) document->OpenSite(site, design, secondDesign, workOrder, true);
  // Says that the run was started, not that files were transferred; RunSynchronisation returns no
  // result.
  return true;
}

bool ListRemoteWorkOrders(ZtVLTSettings& runSettings, std::vector<CString>& names) {
  // The temporary site name lives until ListRemote returns, which covers the context's pointer to
  // it.
  return ListRemote(runSettings, names, OpenSiteName(), ListWorkOrdersThreadProc);
}
bool ListRemoteDesigns(ZtVLTSettings& runSettings, std::vector<CString>& names) {
  return ListRemote(runSettings, names, OpenSiteName(), ListDesignsThreadProc);
}
bool ListRemoteProjects(ZtVLTSettings& runSettings, std::vector<CString>& names) {
  // Projects are not listed within a site, so the scope is empty.
  return ListRemote(runSettings, names, CString(), ListProjectsThreadProc);
}

bool ChooseRemoteWorkOrder(CWnd* parent, CString& chosen) {
  CSelectVLTWorkOrderDlg picker(parent);
  return ChooseRemote(parent, chosen, picker, &ListRemoteWorkOrders);
}
bool ChooseRemoteDesign(CWnd* parent, CString& chosen) {
  CSelectVLTDesignDlg picker(parent);
  return ChooseRemote(parent, chosen, picker, &ListRemoteDesigns);
}
bool ChooseRemoteProject(CWnd* parent, CString& chosen) {
  CSelectVLTProjectDlg picker(parent);
  return ChooseRemote(parent, chosen, picker, &ListRemoteProjects);
}

// The path of one work order below its site: site "North" and work order "W7" give North\Work
// Orders\W7.
CString WorkOrderSyncScope(const CString& site, const CString& workOrder) {
  return site + u"\\Work Orders\\" + workOrder;
}
CString DesignSyncScope(const CString& site, const CString& design) { return site + u"\\Designs\\" + design; }

}  // namespace marvek::comms
