#pragma once
// The receiver's status dialogs: the small one that shows one text (the battery tap of the
// status items), and the receiver status (model, firmware, solution and correction source,
// precisions, satellites, correction age), read again once a second while it is open.
//
// User-interface thread only.

#include "app/ui/dialogs/FSDialog.h"
#include "platform/core/CString.h"

class CFSSimpleStatusDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14153;
  CFSSimpleStatusDlg();
  BOOL OnInitDialog() override;

  // Set before the dialog runs.
  CString m_text;
};

class CFSReceiverStatusDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14396;
  static constexpr UINT_PTR kRefreshTimer = 1;
  static constexpr UINT kRefreshMs = 1000;

  CFSReceiverStatusDlg();
  BOOL OnInitDialog() override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;

  // Reads the receiver and shows its values (the timer's work).
  void Refresh();
  // The values shown, by row: model, firmware, solution, precisions, satellites, correction age.
  static constexpr int kRows = 6;
  CString m_values[kRows];
  int m_refreshCount = 0;
};

namespace marvek::gnss {
// The receiver's small status dialog with one text (InstrumentHooks::ShowSimpleStatus).
void ShowSimpleStatus(const CString& text);
}  // namespace marvek::gnss
