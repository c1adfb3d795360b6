/*
 * Fills the message text through data exchange and renames the OK key once the base dialog is set
 * up.
 */
#include "app/coordsys/dialogs/CalibrationContinueDlg.h"

#include "platform/ui/dialogs/DataExchange.h"

namespace {
constexpr UINT kNextText = 5031;
}  // namespace

CFSCalibrationContinueDlg::CFSCalibrationContinueDlg(const CString& message, CWnd* parent)
    : CFSDialog(kTemplateId, parent), m_message(message) {}

void CFSCalibrationContinueDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_Text(dx, kMessageId, m_message);
}

BOOL CFSCalibrationContinueDlg::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  // The key bar is optional: without one the dialog still opens, with its OK text left alone.
  if (CKeyBar* keys = GetKeyBar()) keys->m_pOkKey->SetTextById(kNextText, TRUE);
  return result;
}
