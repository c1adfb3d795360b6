#include "app/totalstation/TsConnectionLostDlg.h"

#include "app/foundation/util/AppBasics.h"
#include "app/ui/bars/KeyBar.h"

namespace {

constexpr int kMessageStatic = 2543;
constexpr unsigned kReconnectText = 5201, kCancelText = 5064;

CTSConnectionLostDlg* g_showing = nullptr;

}  // namespace

CTSConnectionLostDlg::CTSConnectionLostDlg(const CString& message, CWnd* parent)
    : CFSDialog(kTemplateId, parent), m_message(message) {}

CTSConnectionLostDlg::~CTSConnectionLostDlg() {
  if (g_showing == this) g_showing = nullptr;
}

CTSConnectionLostDlg* CTSConnectionLostDlg::Showing() { return g_showing; }

BOOL CTSConnectionLostDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  SetDlgItemText(kMessageStatic, m_message);
  if (CKeyBar* keys = GetKeyBar()) {
    CKeyBar::SetOkKeyText(keys, LoadResString(kReconnectText), false);
    if (keys->m_pCancelKey) keys->m_pCancelKey->SetTextById(kCancelText, FALSE);
  }
  g_showing = this;
  return TRUE;
}

void CTSConnectionLostDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  g_showing = nullptr;
  EndDialog(kReconnect);
}

void CTSConnectionLostDlg::OnCancel() {
  if (!UpdateData(TRUE)) return;
  g_showing = nullptr;
  EndDialog(kGiveUp);
}
