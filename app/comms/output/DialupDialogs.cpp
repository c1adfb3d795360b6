#include "app/comms/output/DialupDialogs.h"

#include "app/comms/output/Dialup.h"
#include "app/foundation/util/AppBasics.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

constexpr int kUserNameEdit = 2559, kPasswordEdit = 2560, kDomainEdit = 2561;

struct StateText {
  int state;
  int text;
};
constexpr StateText kStateTexts[] = {
    {marvek::comms::kDialOpeningPort, 6246},  {marvek::comms::kDialConnectingDevice, 6247},
    {marvek::comms::kDialAuthenticating, 6248}, {marvek::comms::kDialAuthenticated, 6249},
    {marvek::comms::kDialDisconnected, 6250},
};

}  // namespace

CDialupConnectStatusDlg::CDialupConnectStatusDlg() = default;

void CDialupConnectStatusDlg::OnDialEvent(int state, int error) {
  if (error != 0) {
    m_error = error;
    PostMessage(WM_CLOSE, 0, 0);
    return;
  }
  if (state == marvek::comms::kDialConnected) {
    m_error = 0;
    m_connected = true;
    ShowWindow(SW_HIDE);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    DestroyWindow();
    return;
  }
  for (const StateText& entry : kStateTexts)
    if (entry.state == state) {
      SetMessage(LoadResString(entry.text));
      return;
    }
}

LRESULT CDialupConnectStatusDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == marvek::comms::DialEventMessage()) {
    OnDialEvent(static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
  }
  return CCancelDialog::WindowProc(message, wParam, lParam);
}

CFSRasLoginDlg::CFSRasLoginDlg(CWnd* parent) : CFSDialog(kTemplateId, parent) {}

void CFSRasLoginDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_Text(dx, kUserNameEdit, m_userName);
  DDX_Text(dx, kPasswordEdit, m_password);
  DDX_Text(dx, kDomainEdit, m_domain);
}
