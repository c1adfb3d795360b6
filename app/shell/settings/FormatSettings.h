#pragma once
// The format and display settings dialogs: the units and format page (the open site's values
// with the installation defaults, or in defaults mode the defaults alone), the slope display
// dialog and the X/Y axis dialog. Values are written only by OK, each through its setter, which
// writes a key only when its text changes; Cancel writes nothing.

#include "app/ui/controls/BaseControls.h"
#include "app/ui/controls/SlopeEditControls.h"
#include "app/ui/dialogs/FSDialog.h"

namespace marvek::shell {

class CFSFormatSettings : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20561;
  CFSFormatSettings(CWnd* parent, bool defaultsMode);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Unchanged: closes writing nothing. A site with data, a projection or two or more work
  // orders refuses a change (help text 5659/5660, the page stays). Otherwise the site values
  // (not in defaults mode, with a site open) and then the installation defaults are written.
  void OnOK() override;

  // The selected indexes, public for a wizard that holds the page.
  int m_distance = 0, m_angle = 0, m_stationFormat = 0, m_coordinateOrder = 0, m_gridDirection = 0, m_azimuth = 0;

 private:
  bool SiteOpen() const;

  CBaseComboBox m_lists[6];
  int m_initial[6] = {};
  BYTE m_distanceReplaced = 0;
  BYTE m_defaultsMode = 0;
};

class CFSDefineSlopeDisplaySettingsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 15690;
  CFSDefineSlopeDisplaySettingsDlg();
  ~CFSDefineSlopeDisplaySettingsDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

  // 0 always percent, 1 always ratio, 2 percent up to the tolerance.
  int m_method = 0;
  CFSSlopeEditControl m_tolerance;
  CFSSlopeRatioEditControl m_ratioForm;

 private:
  void ApplyEnabledStates();

  CBaseComboBox m_methodList;
};

class CFSXYSettingsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 15697;
  CFSXYSettingsDlg();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

  int m_xIsNorthing = 0;  // the radio group from control 1032
};

}  // namespace marvek::shell
