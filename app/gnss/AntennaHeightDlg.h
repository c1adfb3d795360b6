#pragma once
// The measure of a target or antenna height: the operator keys in the height measured (metres,
// shown in the site's unit); the OK key reads text 5805.
//
// User-interface thread only.

#include "app/ui/dialogs/FSDialog.h"
#include "common/values/NullValue.h"

class CFSMeasureAntennaHeightDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14341;
  explicit CFSMeasureAntennaHeightDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  // The measured height after OK.
  double m_height = kNullValue;
};
