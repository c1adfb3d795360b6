#pragma once
// The external battery that powers the instrument: a type of the battery list (the three
// standard ones, then the operator's own, which may be added, changed and deleted), whether to
// ask at every connection, and on OK the chosen type stored ("TsExBatteryTypes" /
// "SelectedType", "SelectExBatteryAtStartUp") and its voltage limits sent to the instrument.
// Voltages are volts, 6.5 to 16.0 each.
//
// User-interface thread only.

#include <vector>

#include "app/totalstation/TsTargets.h"
#include "app/ui/controls/StaticBitmaps.h"
#include "app/ui/dialogs/FSDialog.h"

class CFSTsSelectExBatteryTypeDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14270;
  static constexpr double kLowestVoltage = 6.5, kHighestVoltage = 16.0;
  explicit CFSTsSelectExBatteryTypeDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;
  bool LoadData(bool forward) override;
  bool SaveData() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CString m_typeName;
  double m_nominalVoltage = 16.0, m_cutoffVoltage = 6.5;
  int m_selectAtStartup = 1;

 private:
  // The list refilled from the battery types, the new-type entry last.
  void FillList();
  // The row whose type is `name` (ignoring case), else the first row.
  void SelectType(const CString& name);
  // The type of the selected row; null for the new-type entry.
  const EXTERNAL_BATTERY_TYPE* SelectedType() const;
  void ShowSelected();
  bool AddType();
  bool SaveChanges();
  void DeleteType();
  void RestoreDefaults();
  // Refuses an empty name and the new-type entry's own text.
  bool NameUsable();

  std::vector<EXTERNAL_BATTERY_TYPE> m_types;  // in list order
  CStaticBitmap m_picture;
};
