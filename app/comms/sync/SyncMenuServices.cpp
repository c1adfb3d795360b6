#include "app/comms/sync/SyncMenuServices.h"

#include "app/comms/sync/SyncCommands.h"
#include "app/comms/sync/SyncSettings.h"
#include "app/sitedata/document/FieldDocument.h"

namespace marvek::comms {

namespace {

constexpr int kEverythingItem = 4;

CString OpenSite() {
  const CFSDocument* document = GetDocument();
  return document ? document->GetSiteName() : CString();
}

}  // namespace

int SyncMenuServices::Run(shell::MenuOperation operation, CWnd* parent, int argument) {
  using Op = shell::MenuOperation;
  CString chosen;
  switch (operation) {
    case Op::CloudSettings: {
      CFSVLTSettingsDlg dialog(parent);
      return dialog.DoModal() == IDOK ? 1 : 0;
    }
    case Op::ChooseSyncWorkOrder:
      m_scope.Empty();
      if (!ChooseRemoteWorkOrder(parent, chosen)) return 0;
      m_scope = WorkOrderSyncScope(OpenSite(), chosen);
      return 1;
    case Op::ChooseSyncDesign:
      m_scope.Empty();
      if (!ChooseRemoteDesign(parent, chosen)) return 0;
      m_scope = DesignSyncScope(OpenSite(), chosen);
      return 1;
    case Op::ChooseSyncFolder:
      m_scope.Empty();
      if (!ChooseRemoteProject(parent, chosen)) return 0;
      m_scope = chosen;
      return 1;
    case Op::SyncFolder: {
      const CString scope = argument == kEverythingItem ? CString() : m_scope;
      m_scope.Empty();
      // Without a choice only the everything item may synchronise: an empty scope is everything.
      if (argument != kEverythingItem && scope.IsEmpty()) return 0;
      return SyncWithWebService(parent, scope) ? 1 : 0;
    }
    default: return ChainedMenuServices::Run(operation, parent, argument);
  }
}

}  // namespace marvek::comms
