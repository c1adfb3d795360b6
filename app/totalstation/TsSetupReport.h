#pragma once
// The last page of the known-point and resection set-ups: how well the shots agree against the
// set-up tolerances, and the choices of measuring more points, accepting, reviewing the shots in
// the calibration point list, or abandoning the set-up.
//
// User-interface thread only.

#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/ui/dialogs/TextViewers.h"
#include <optional>

#include "common/values/NullValue.h"

class CFSTsSetupWizard;

// The report's choices (title 5917): 1 measure more, 2 accept, 3 review, 4 abandon.
class CFSTsSetupShotOptsDlg : public CFSAutoMenuDlg {
 public:
  CFSTsSetupShotOptsDlg(bool withinTolerance, bool acceptable);
  BOOL OnInitDialog() override;
};

class CFSTsSetupShotReportDlg : public CFSHelpTextDlg {
 public:
  static constexpr BYTE kKnownPoint = 0, kResection = 1;
  CFSTsSetupShotReportDlg(CFSTsSetupWizard& owner, BYTE mode);

  // The residuals and coordinate values from the owner's set-up helper, checked and shown.
  bool LoadData(bool forward) override;
  // The choices until one ends the page: true lets the wizard close.
  bool Validate() override;

  // Sets the within-tolerance byte from the values held.
  void Check();
  CString ReportText() const;
  // One round of the choices with the given item chosen (1 to 4); the loop's answer, or none to
  // show the choices again.
  std::optional<bool> Choose(int item);

  BYTE m_mode;
  BYTE m_horizontalOnly = 0;
  BYTE m_within = 0;
  double m_angle = kNullValue, m_horizontal = kNullValue, m_vertical = kNullValue;
  double m_east = kNullValue, m_north = kNullValue, m_elevation = kNullValue;

 private:
  void ReadHelperValues(bool residualsToo);
  void ShowText();
  bool Acceptable() const;

  CFSTsSetupWizard& m_owner;
};
