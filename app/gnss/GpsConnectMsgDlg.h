#pragma once
// The GNSS connection message: a message box with one text and OK, shown modally by the position
// service's connection timer after the warning sound.

#include "app/ui/dialogs/MessageDlg.h"

class CFSGpsConnectMsgDlg : public CFSMessageDlg {
 public:
  explicit CFSGpsConnectMsgDlg(const CString& text);
};
