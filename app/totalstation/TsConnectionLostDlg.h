#pragma once
// The prompt of a lost instrument link (layout 20696): the message, the OK key "Reconnect"
// (result 4) and the Cancel key (result 5). The manager shows one at a time; when the link comes
// back while it shows, the manager closes it (result 5).

#include "app/ui/dialogs/FSDialog.h"

class CTSConnectionLostDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20696;
  static constexpr int kReconnect = 4;
  static constexpr int kGiveUp = 5;

  explicit CTSConnectionLostDlg(const CString& message, CWnd* parent = nullptr);
  ~CTSConnectionLostDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  const CString& Message() const { return m_message; }

  // The one showing (null when none).
  static CTSConnectionLostDlg* Showing();

 private:
  CString m_message;
};
