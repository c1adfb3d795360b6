#pragma once
// The small dialogs of the measuring and checking settings: the grade tolerances with the cut/fill
// display, the desired thickness with the thickness tolerances, the coverage grid's cell size and
// the recording intervals of continuous measuring. Lengths are metres; each dialog writes its keys
// to the work order and the defaults (site, AllSites) on OK, and the coverage layer is rebuilt
// after every change of tolerances, thickness or grid.

#include "app/ui/controls/BaseControls.h"
#include "app/ui/dialogs/FSDialog.h"

class CGradeTolerancesDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20540;
  static constexpr int kHighEdit = 2454, kLowEdit = 2455, kBeepBox = 1069, kDisplayModeBox = 1799;
  static constexpr int kDefaultsButton = 2468;
  static constexpr double kLargest = 0.5;

  explicit CGradeTolerancesDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  // Both tolerances to the defaults: 0.01 m, or a thirty-sixth of the project's foot.
  void SetDefaults();

  double m_high;
  double m_low;
};

class CFSThicknessOptsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20567;
  static constexpr int kThicknessEdit = 1000, kHighEdit = 1002, kLowEdit = 1003;
  static constexpr int kVerticalRadio = 1032, kSquareRadio = 1035;

  explicit CFSThicknessOptsDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Also the page's save in a wizard.
  bool SaveData() override;

  double m_thickness;
  double m_high;
  double m_low;
};

class CToleranceGridSize : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20541;
  static constexpr int kSizeEdit = 1026, kPicture = 2459;
  static constexpr UINT kPictureBitmap = 20577;

  explicit CToleranceGridSize(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

  double m_size;
  bool m_edited = false;
  bool m_noCancelKey = false;  // shown without its Cancel key

 private:
  bool m_exchanging = false;
};

class CGpsDistRecordFreq : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20550;
  static constexpr int kHorizontalEdit = 1000, kVerticalEdit = 1001;

  explicit CGpsDistRecordFreq(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

  double m_horizontal;
  double m_vertical;
  bool m_noCancelKey = false;  // shown without its Cancel key
};

namespace marvek::fieldwork {
// The coverage grid's dialog when forced or when the work order has no cell size; false on Cancel.
bool EnsureCoverageSize(bool force, CWnd* parent);
// The coverage size first (forced alike), then the intervals' dialog when forced, when the work
// order has no horizontal interval or when the interval follows an edited grid; OK clears that
// mark. False on Cancel.
bool EnsureDistanceRecordInterval(bool force, CWnd* parent);
}  // namespace marvek::fieldwork
