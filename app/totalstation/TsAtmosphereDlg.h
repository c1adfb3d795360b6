#pragma once
// The atmospheric correction of the instrument's distances, in parts per million: computed by
// the instrument's library from air pressure and temperature (pressure typed, or read from an
// instrument that reports it), or typed directly. On OK the values are stored ("TotalStation"
// / "Pressure", "Temperature", "CustomPPM", "CalculatedPPM", "IsCustomPPM", and the units) and
// the correction is sent to the instrument. Pressures are millimetres of mercury, temperatures
// degrees Celsius, in whatever unit they are shown.
//
// CFSEnterHADlg: one horizontal angle typed in the project's angle unit.
//
// User-interface thread only; opened while an instrument is connected.

#include "app/ui/controls/BaseControls.h"
#include "app/ui/dialogs/FSDialog.h"
#include "app/ui/dialogs/TextViewers.h"

// The pressure and temperature unit buttons: white, a black triangle pointing right.
class CFSUnitButton : public CBaseButton {
 public:
  void DrawItem(LPDRAWITEMSTRUCT item) override;
};

class CFSTSAtmosphereCorrectionsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20626;
  static constexpr double kMillibarsPerMmHg = 1013.0 / 760.0;
  static constexpr double kLowestPressure = 375.0, kHighestPressure = 901.0;  // mmHg
  static constexpr double kLowestTemperature = -50.0, kHighestTemperature = 70.0;
  static constexpr int kLargestCorrection = 1000;
  explicit CFSTSAtmosphereCorrectionsDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  bool SaveData() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  double m_pressure, m_temperature;
  bool m_custom;
  int m_correction;
  int m_pressureUnit, m_temperatureUnit;
  int m_showAtStartup, m_readPressure;

 private:
  void ComputeCorrection();
  // Pressure and temperature read from their fields without a message; false when either does
  // not read.
  bool SaveValuesQuietly();
  void SetKindLabel();
  void SetFieldText(int id, const CString& text);
  void ShowPressure();
  void ShowTemperature();
  void ReadPressureFromInstrument();
  void ChooseUnit(bool pressure);

  bool m_updating = false;
  CFSUnitButton m_pressureButton, m_temperatureButton;
};

class CFSEnterHADlg : public CFSEnterItemDlg {
 public:
  explicit CFSEnterHADlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  double m_horizontal = 0.0;  // radians
};
