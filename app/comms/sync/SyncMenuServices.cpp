#include "app/comms/sync/SyncMenuServices.h"

#include "app/comms/sync/SyncSettings.h"

namespace marvek::comms {

int SyncMenuServices::Run(shell::MenuOperation operation, CWnd* parent, int argument) {
  if (operation == shell::MenuOperation::CloudSettings) {
    CFSVLTSettingsDlg dialog(parent);
    return dialog.DoModal() == IDOK ? 1 : 0;
  }
  return ChainedMenuServices::Run(operation, parent, argument);
}

}  // namespace marvek::comms
