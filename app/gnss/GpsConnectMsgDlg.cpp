/*
 * Builds a message box from the caller's text and one IDOK button.
 */
#include "app/gnss/GpsConnectMsgDlg.h"

#include "platform/ui/WinUser.h"

namespace {
constexpr int kOkText = 5035;
}

CFSGpsConnectMsgDlg::CFSGpsConnectMsgDlg(const CString& text) {
  SetText(text);
  AddButtonById(EnterKeyImage(), kOkText, IDOK);
}
