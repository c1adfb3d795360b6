#pragma once
// The DXF output options: whether measured data is written as DXF, whether surface faces go with
// it, and the decimals of exported elevations. OK writes the four "Output" settings of
// "AllSites.ini" ("RawData" with its current value).

#include "app/ui/controls/BaseControls.h"
#include "app/ui/dialogs/FSDialog.h"

class CFSDataOutputOptsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20566;
  CFSDataOutputOptsDlg();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

  int m_dxfMeasurements = 0;
  int m_threeDFaces = 0;
  bool m_rawData = true;
  int m_precision = 2;  // decimals - 1

 private:
  CBaseComboBox m_precisionList;
};
