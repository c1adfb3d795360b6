#pragma once
// The GNSS precision criteria: the horizontal and vertical limits of RTK positions, and the
// low-accuracy pair with its switch, from "AllSites.ini" "GPS" and stored there on OK, the
// current solution's criteria applied again.
//
// User-interface thread only.

#include "app/ui/dialogs/FSDialog.h"

// A precision limit in metres (shown in the site's unit), 0.001 to 99 m.
void DDX_GnssPrecision(CDataExchange* dx, int control, double& value);

class CFSGPSPrecisionDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14395;
  explicit CFSGPSPrecisionDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;
  bool SaveData() override;

  double m_horizontal, m_vertical;
  int m_useLowAccuracy;
  double m_lowHorizontal, m_lowVertical;
};
