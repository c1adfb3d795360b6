#include "app/comms/output/OutputMenuServices.h"

#include "app/comms/output/PositionOutputDlg.h"

namespace marvek::comms {

int OutputMenuServices::Run(shell::MenuOperation operation, CWnd* parent, int argument) {
  if (operation != shell::MenuOperation::SerialPositionOutput)
    return ChainedMenuServices::Run(operation, parent, argument);
  CFSCOMPortDataOutputOptDlg dialog(parent);
  return static_cast<int>(dialog.DoModal());
}

}  // namespace marvek::comms
