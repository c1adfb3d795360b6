#pragma once
// The synchronisation commands of the sync menu: the pickers that list what the web file service
// holds (work orders and designs of the open site, or sites) and let the operator choose one, and
// the synchronisation of a scope (a work order, a design, a site, or everything): analysis on a
// worker, the operator's choices, the transfers and the report, with the open site emptied and the
// installation's settings file closed for the run and both opened again afterwards.
//
// Every command checks the cloud settings first (asking for a log-in that is missing or not kept)
// and brings up the internet connection; a connection it dialled is hung up after the run, or
// after a picker's choice (a cancelled picker leaves it up). Each command runs inside one pause
// of the GNSS position updates. User-interface thread only.

#include <vector>

#include "app/foundation/settings/AccountSettings.h"
#include "platform/core/CString.h"
#include "platform/core/PlatformNames.h"

namespace marvek::comms {

// Fills `runSettings` from the shared settings, the device's name from "SyncConfig.xml" when the
// settings have none, asks the cloud settings dialog when the log-in is incomplete or not kept,
// and makes sure the server can be reached; `dialled` tells whether a line was dialled for it.
// False, without a message of its own, when there is no server, the dialog was cancelled or there
// is no connection.
bool PrepareSyncSettings(CWnd* parent, ZtVLTSettings& runSettings, bool& dialled);

// Synchronises the scope (empty: everything of the device; else a site's name, optionally
// followed by "\Work Orders\" or "\Designs\" and a name). False when the preparation failed.
bool SyncWithWebService(CWnd* parent, const CString& scope);
void RunSynchronisation(ZtVLTSettings& runSettings, CWnd* parent, const CString& scope);

// The pickers; true with the chosen name.
bool ChooseRemoteWorkOrder(CWnd* parent, CString& chosen);
bool ChooseRemoteDesign(CWnd* parent, CString& chosen);
bool ChooseRemoteProject(CWnd* parent, CString& chosen);

// The listings on a worker under the progress dialog; true when the service answered.
bool ListRemoteWorkOrders(ZtVLTSettings& runSettings, std::vector<CString>& names);
bool ListRemoteDesigns(ZtVLTSettings& runSettings, std::vector<CString>& names);
bool ListRemoteProjects(ZtVLTSettings& runSettings, std::vector<CString>& names);

// The scopes of the sync menu's first three items for the open site and a chosen name.
CString WorkOrderSyncScope(const CString& site, const CString& workOrder);
CString DesignSyncScope(const CString& site, const CString& design);

}  // namespace marvek::comms
