#pragma once
// The instrument's name and firmware with its signal volume and reticle illumination, each
// applied to the instrument as soon as it changes and remembered in "AllSites.ini"
// ("TotalStation" / "SignalVolume", "ReticleIllumination"); the newer instruments' variant has
// no volume and edits the instrument's id name instead.
//
// User-interface thread only.

#include "app/ui/controls/ScrollControl.h"
#include "app/ui/dialogs/FSDialog.h"

// The instrument's reticle level (0 ... 15) of an illumination of 0 ... 100 %.
int ReticleLevelOfIllumination(int percent);

class CFSTSInstrumentSettingsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20655;
  explicit CFSTSInstrumentSettingsDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  CString m_name, m_firmware;
  CFSScrollControl m_volume, m_reticle;

 protected:
  CFSTSInstrumentSettingsDlg(UINT templateId, CWnd* parent);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The values read, sent to the instrument and stored; nothing without an instrument.
  virtual void ApplyValues();
  void ApplyReticle();
  bool m_hasVolume = true;
};

class CFSTSInstrumentSettingsForNerixDlg : public CFSTSInstrumentSettingsDlg {
 public:
  static constexpr UINT kTemplateId = 14336;
  static constexpr int kMaxIdLength = 29;
  explicit CFSTSInstrumentSettingsForNerixDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

  CString m_id;

 protected:
  void ApplyValues() override;
};
