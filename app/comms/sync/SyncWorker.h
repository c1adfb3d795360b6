#pragma once
// The sync engine's operations on a worker thread of their own while the user-interface thread
// shows a progress dialog with Cancel: the dialog follows the engine's messages 0x509 to 0x50B,
// RunSyncWorker waits for the worker in steps of a second (cycling the bar while the engine has
// no count to show, setting the cancel event when the operator cancels), and RunSyncStep reacts
// to the outcome, offering the cloud settings and trying again after a refused log-in.

#include <functional>

#include "app/comms/sync/SyncProgress.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "app/ui/records/SettingsRecords.h"

namespace marvek::comms {

class CFSVLTSyncCancelDlg : public CCancelDialog {
 public:
  bool m_cycle = false;  // the waiting loop moves the bar itself

  // The handlers of the three messages (also reached through the window).
  void OnSyncProgress(const SYNC_PROGRESS& record);
  void OnSyncPosition(const SYNC_PROGRESS& record);
  void OnSyncRange(int count);
  CString Heading() const { return m_heading; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CString m_heading;
};

// The heading and detail of a progress code; empty for a code without texts.
void GetSyncProgressTexts(const SYNC_PROGRESS& record, CString& heading, CString& detail);

// The work of a worker: 0 when the engine's operation succeeded, 1 otherwise.
using SyncThreadProc = std::function<int(SYNC_RUN_CONTEXT&)>;
int AnalyseThreadProc(SYNC_RUN_CONTEXT& context);
int ApplyThreadProc(SYNC_RUN_CONTEXT& context);
int ListProjectsThreadProc(SYNC_RUN_CONTEXT& context);
int ListWorkOrdersThreadProc(SYNC_RUN_CONTEXT& context);
int ListDesignsThreadProc(SYNC_RUN_CONTEXT& context);

// The value the bar cycles through (0 to 100 by 10, program-wide).
int& SyncCyclingValue();

// Runs `proc` on a worker and waits for it; the worker's exit code.
int RunSyncWorker(const SyncThreadProc& proc, CFSVLTSyncCancelDlg& dialog, SYNC_RUN_CONTEXT& context,
                  HANDLE cancelEvent);
// The worker with the progress dialog (its window made here, left for the caller to destroy);
// true when the worker succeeded. A refused log-in (1001) opens the cloud settings dialog and,
// after its OK, runs again with the settings it gave, copied into `runSettings`.
bool RunSyncStep(HANDLE cancelEvent, SYNC_RUN_CONTEXT& context, const SyncThreadProc& proc, ZtVLTSettings& runSettings,
                 CFSVLTSyncCancelDlg& dialog);

}  // namespace marvek::comms
