#pragma once
// The settings of total-station measuring, each in a small dialog that reads its values when it
// is built and writes them back on OK: the reflectorless settings with the reflectorless target
// height, the station set-up tolerances, the turn in three dimensions when aiming at a point, the
// corrections of measured distances (confirmed once per site) and the averaging of repeated
// shots. Lengths are metres, angles radians.
//
// User-interface thread only.

#include "app/ui/dialogs/FSDialog.h"

class CFSTsDRSettings : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20649;
  explicit CFSTsDRSettings(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;
  bool LoadData(bool forward) override;
  bool SaveData() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  int m_weakSignal;
  double m_minimum, m_maximum, m_stdDev, m_targetHeight;
  double m_openingMinimum, m_openingMaximum;

 private:
  // Buttons 1005 and 1006: the instrument's range opened to 2 ... 5000 m, one shot, its reduced
  // slope distance as the minimum or the maximum.
  void MeasureLimit(bool minimum);
};

class CFSTsSetupTolerancesDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20656;
  explicit CFSTsSetupTolerancesDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;
  bool SaveData() override;

  double m_horizontal, m_vertical, m_angleOffset;
};

class CFSTsAutoAimOptionsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20211;
  explicit CFSTsAutoAimOptionsDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;
  bool SaveData() override;

  int m_choice;  // 0 turns in three dimensions, 1 horizontally only
};

class CFSDistanceCorrectionOptsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14342;
  explicit CFSDistanceCorrectionOptsDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;
  bool LoadData(bool forward) override;
  bool SaveData() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  int m_curvature, m_seaLevel, m_scaleOn;
  double m_scaleFactor;

 private:
  int m_openingSeaLevel, m_openingScaleOn;
  int m_openingCurvature;
  double m_openingScaleFactor;
};

class CFSTsAveragingSettingsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14480;
  // `noTenacor`: the caller measures without the lock on the prism.
  explicit CFSTsAveragingSettingsDlg(bool noTenacor = false, CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;
  bool LoadData(bool forward) override;
  bool SaveData() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  int m_sets;
  double m_angleTolerance, m_distanceTolerance;
  int m_tenacor;

 private:
  bool m_noTenacor;
};

// The averaging's angle tolerance where the site has none: 5 seconds of arc in a degree project,
// 0.0015 gon in a gon project.
double DefaultAveragingAngleTolerance();

// The tolerance of an angle: 1 second to 5 minutes of arc in a degree project, 0.0003 to
// 0.0925 gon in a gon project.
void DDX_AngleTolerance(CDataExchange* dx, int control, double& value);
