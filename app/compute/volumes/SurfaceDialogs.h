#pragma once
// The contour interval dialogs: an interval of at least a minimum the caller gives (the surface's
// default interval), a little below it (up to 0.001) taken as it is typed, anything lower refused
// with the minimum offered again. The generating dialog only answers the interval; the settings
// dialog keeps it as the site's contour interval too. The surface viewer: the field-work map on
// the current position against the design surface, opened only once a position source is there.
//
// User-interface thread only.

#include "app/fieldwork/FieldWorkDlg.h"
#include "app/ui/bars/TitleBars.h"
#include "app/ui/controls/EditControls.h"
#include "app/ui/dialogs/FSDialog.h"
#include "app/ui/dialogs/TextViewers.h"
#include "common/values/NullValue.h"

namespace marvek::compute {

// The interval the dialogs start from: the site's contour interval when it is set and positive,
// else `fallback`.
double StartingContourInterval(double fallback);

class CFSGenContourSettingsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20603;
  static constexpr int kPrompt = 1007, kIntervalEdit = 2494;

  explicit CFSGenContourSettingsDlg(double minimum, CWnd* parent = nullptr);
  INT_PTR DoModal() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

  double m_interval;  // metres
  double m_minimum;
  CString m_prompt;

 private:
  CFSUnitValueEdit m_edit;
};

class CFSContourSettingsDlg : public CFSEnterItemDlg {
 public:
  static constexpr UINT kTemplateId = 50000;
  static constexpr int kIntervalEdit = 2530;

  explicit CFSContourSettingsDlg(double minimum, CWnd* parent = nullptr);
  INT_PTR DoModal() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Keeps the interval as the site's "ContourDistInterval".
  void OnOK() override;

  double m_interval;
  double m_minimum;

 private:
  CFSUnitValueEdit m_edit;
};

class CFSViewSurfaceDlg : public CFSFieldWorkDlg {
 public:
  explicit CFSViewSurfaceDlg(CWnd* parent = nullptr);
  // 2 (cancelled) without showing when no position source can be had.
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;

 private:
  CFSMapTitleBar m_titleBar;
};

// The map's contour interval question in the settings dialog: it starts from the site's interval,
// or from `interval` while the site has none, and offers nothing below `minimum`; false when
// cancelled.
bool RunContourSettings(double& interval, double minimum);
// The same in the generating dialog, which leaves the setting alone.
bool RunGenerateContourSettings(double& interval, double minimum);

}  // namespace marvek::compute
