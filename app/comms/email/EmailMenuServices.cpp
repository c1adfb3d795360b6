/*
 * Turns a menu operation into the wizard or inbox that carries it out and reports the outcome as 1
 * or 0, handing operations without a case here to ChainedMenuServices.
 */
#include "app/comms/email/EmailMenuServices.h"

#include "app/comms/email/EmailInbox.h"
#include "app/comms/email/EmailSendWizard.h"
#include "app/comms/email/EmailSetupWizard.h"
#include "app/comms/monitoring/MonitoringWizard.h"

namespace marvek::comms {

int EmailMenuServices::Run(shell::MenuOperation operation, CWnd* parent, int argument) {
  switch (operation) {
    case shell::MenuOperation::SendEmail: return SendEmailWithWizard(parent, nullptr) ? 1 : 0;
    case shell::MenuOperation::EmailInbox: return ReceiveEmail(parent) ? 1 : 0;
    case shell::MenuOperation::EmailSettings: return RunEmailSetupWizard(parent) ? 1 : 0;
    case shell::MenuOperation::PointMonitoring: {
      CFSPointMonitoringWizard wizard(parent);
      wizard.DoModal();
      // The wizard's own result is not looked at, so leaving it with Cancel gives 1 too.
      return 1;
    }
    default: return ChainedMenuServices::Run(operation, parent, argument);
  }
}

}  // namespace marvek::comms
