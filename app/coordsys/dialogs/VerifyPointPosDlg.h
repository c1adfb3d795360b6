#pragma once
// The position check on a control point: the rover stands on a known control point, the point is
// picked on the map, and the measured grid position is compared with the point's coordinates
// against the calibration tolerances (the installation's pair in RTK, the site's GNSS pair, chosen
// for the class first, otherwise). The result is shown and written to the work report; out of
// tolerance the operator may pick another point or stop with a hint about calibrating again.
//
// User-interface thread only.

#include "app/modes/pickers/PointPickers.h"

// Message 5184 and false without the GNSS position service; otherwise the standing antenna height
// is made current and the check runs; true when it ended with OK.
bool ShowVerifyPointPosDlg();
// The hint about calibrating again (5186, title 5187).
void ShowCalibrationHelpMessage();

class CFSVerifyPointPosDlg : public CFSSelectPointDlg {
 public:
  static constexpr COLORREF kSelectedColour = 0xFF0000;

  explicit CFSVerifyPointPosDlg(CWnd* parent = nullptr, marvek::modes::CPickSource* source = nullptr);
  // Puts the measurement mode back.
  ~CFSVerifyPointPosDlg() override;

  BOOL OnInitDialog() override;
  // The check.
  void OnOK() override;
  // With a point chosen the choice is cleared; without one the dialog is cancelled.
  void OnCancel() override;
  // A new position redraws the map when it has north and east or a fix kind (PositionStatus);
  // else the connection message 5402 a moment later.
  void OnPositionChanged(const void* record, const CLocation& position, bool changed) override;
  void ClearPlanMapObjects() override;

 private:
  // Continue (text 5060) on the key bar: the check, as the OK key.
  CFSTextButtonItem m_continueButton;
  int m_savedMeasurementMode;
  bool m_firstOccupation = true;
};
