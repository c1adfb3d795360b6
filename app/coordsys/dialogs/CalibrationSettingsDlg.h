#pragma once
// The calibration settings: the tolerances a site calibration is judged by, the number of
// vertical points from which an inclined plane is fitted and, installation-wide, whether the
// horizontal scale is held at 1. The RTK variant edits the installation's "HorzTolerance",
// "VertTolerance", "NumPtTiltPlane" and "FixedScale"; the GNSS variant the site's GNSS tolerances
// of the current correction mode's calibration type (also kept as the installation's defaults for
// that type). Every value is written through the settings store on OK, in a fixed order.

#include "app/ui/controls/BaseControls.h"
#include "app/ui/controls/EditControls.h"
#include "app/ui/dialogs/FSDialog.h"

// Texts of the calibration settings.
enum : unsigned {
  IDS_TILT_PLANE_OFF = 6977,
  IDS_CALIBRATION_SETTINGS_GNSS = 7304,
  IDS_CALIBRATION_SETTINGS_RTK = 7305,
  IDS_TILT_PLANE_RTK_ONLY = 8030,
};

class CFSCalibrationSettingsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14294;
  // Control ids.
  static constexpr int kTiltCombo = 1799, kHorizontalEdit = 1002, kVerticalEdit = 1003, kFixedScaleCheck = 2781,
                       kTiltLabel = 2765;

  explicit CFSCalibrationSettingsDlg(bool gnssVariant, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

  // The tolerances of the GNSS variant for a calibration type: the site's pair once it has one,
  // else the installation's when it was set for this type, else the type's defaults; a type above
  // 10 leaves them.
  void ApplyCalibrationDefaults(int calibrationType);

  // The tilt-plane point count of a combo item and the item of a count (0, 3, 4, 10; any other 5).
  static int TiltCountOfItem(int item);
  static int ItemOfTiltCount(int count);

  CBaseComboBox m_tiltCombo;
  CFSUnitValueEdit m_horizontalEdit;
  CFSUnitValueEdit m_verticalEdit;
  int m_tiltPointCount = 5;
  int m_fixedScale = 0;
  double m_horizontalTolerance;
  double m_verticalTolerance;
  bool m_gnssVariant;
  int m_calibrationType = 0;

 private:
  // The vertical tolerance is edited (GNSS variant: types other than 5 and up to 6).
  bool HasVerticalTolerance() const;
  int m_tiltItem = 3;
};
