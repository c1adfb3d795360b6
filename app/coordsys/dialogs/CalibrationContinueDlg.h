#pragma once
// The screen a multi-point calibration shows while it still lacks points: how many horizontal
// and vertical points it holds and how many more it needs. OK ("Next") goes on measuring; Cancel
// leads to the stop menu.
//
// User-interface thread only.

#include "app/ui/dialogs/FSDialog.h"

class CFSCalibrationContinueDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20701;
  static constexpr int kMessageId = 1118;

  explicit CFSCalibrationContinueDlg(const CString& message, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  CString m_message;
};
