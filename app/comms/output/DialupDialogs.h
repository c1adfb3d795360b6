#pragma once
// The dial-up's two dialogs: the status of a dial under way (a cancel dialog that follows the
// dial-event messages, shows each state's text, keeps the error of a failed dial and closes, and
// destroys itself once connected) and the log-in of an entry (user name, password, domain).
//
// User-interface thread only.

#include "app/ui/dialogs/BusyDialogs.h"
#include "app/ui/dialogs/FSDialog.h"

class CDialupConnectStatusDlg : public CCancelDialog {
 public:
  CDialupConnectStatusDlg();

  // The state of the dial (the dial-event message's first parameter) and its error (second).
  void OnDialEvent(int state, int error);

  int m_error = 0;
  bool m_connected = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CFSRasLoginDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20724;
  explicit CFSRasLoginDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;

  CString m_userName;
  CString m_password;
  CString m_domain;
};
