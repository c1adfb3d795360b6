#pragma once
// The warning about a component whose firmware is older than the program needs: its text, and the
// dialog that shows it with the switch of the version warning ("VersionCheck" "ShowWarning").

#include "app/ui/dialogs/FSDialog.h"

namespace marvek::shell {

// The kind's text (6890 kind 0, 6891 kind 1, 6892 kind 2, 6893 kind 3, 6894 kinds 4 and 5), a
// blank, text 6888 with the required version, a blank and text 6889; empty for any other kind.
CString BuildVersionWarning(int kind, const CString& required);

// Shows the warning of `kind` in the version warning dialog; nothing when it is empty.
void ShowVersionWarningDialog(int kind, const CString& required);

}  // namespace marvek::shell

// Layout 14394: the message (static 1007) and the check box 1069, the inverse of "ShowWarning";
// the key bar without its Cancel key. OK writes the switch at once.
class CVersionWarningMsgDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14394;
  explicit CVersionWarningMsgDlg(CWnd* parent = nullptr);

  void SetMessage(const CString& text) { m_message = text; }

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

  CString m_message;
  int m_noWarning = 0;  // the check box: warnings switched off
};
