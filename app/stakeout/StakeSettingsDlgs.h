#pragma once
// The stake settings: how close a stake must come to its design position and how the vertical
// staking method marks it, the grade marks on a stake, how catch points are marked (single
// stake, dual stake or batter rail, each with its own settings) and the vertical offset of road
// feature marks. Every dialog copies the settings when made, shows them (an unset value as its
// unit's default: it reaches the file only on OK), validates every field on OK and then writes
// each value through its setter, in the order listed; Cancel writes nothing.
//
// User-interface thread only.

#include <memory>
#include <vector>

#include "app/ui/controls/BaseControls.h"
#include "app/ui/dialogs/FSDialog.h"
#include "app/ui/dialogs/Wizard.h"

class CFSDiagramDlg;

// The stake placement ("HorzTolerance", "DefaultVertStakingMethod") has not been chosen yet.
bool IsStakePlacementUnset();
// One of the four grade-marking values has not been chosen yet.
bool IsGradeMarkingUnset();

class CFSStakePlacementSettingsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20563;
  CFSStakePlacementSettingsDlg();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  bool SaveData() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  double m_tolerance;
  int m_method;

 private:
  CBaseComboBox m_methods;
};

// Pictures of the three vertical staking methods, starting at the one given.
class CFSStkMethodsExampleWizard : public CFSWizard {
 public:
  CFSStkMethodsExampleWizard(CWnd* parent, int startMethod);
  ~CFSStkMethodsExampleWizard() override;

  // The pictures of the pages in their order.
  std::vector<UINT> PagePictures() const;

 private:
  std::vector<std::unique_ptr<CFSDiagramDlg>> m_pages;
};

class CFSStakeGradeMarkingDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20740;
  CFSStakeGradeMarkingDlg();
  void DoDataExchange(CDataExchange* dx) override;
  bool SaveData() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  double m_workingStakeLength, m_stakeMarkHeight, m_topOfStakeSpacing, m_cutFillInterval;
};

class CFSCatchPtStakeMrkDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20728;
  CFSCatchPtStakeMrkDlg();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  bool SaveData() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  int m_method;

 private:
  CBaseComboBox m_methods;
};

// The settings of a catch-point method, run modally: 0 the single stake's, 1 the dual stake's, 2
// the batter rail wizard; nothing for another method.
void EditCatchPointMethodSettings(int method);

class CFSDualCatchPtSettingsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20741;
  CFSDualCatchPtSettingsDlg();
  void DoDataExchange(CDataExchange* dx) override;
  bool SaveData() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  double m_lateralOffset, m_verticalOffsetToNail;
};

class CFSSingleCatchPtSettingsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20783;
  CFSSingleCatchPtSettingsDlg();
  void DoDataExchange(CDataExchange* dx) override;
  bool SaveData() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  double m_verticalOffsetToNail;
};

class CFSStakeFeatureMarkDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20739;
  CFSStakeFeatureMarkDlg();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  bool SaveData() override;

  double m_verticalOffset;
};

// The batter rail of a catch point: the cut rail's and the fill rail's geometry on two pages.
// Finish writes the pages that were shown, cut before fill; a page that fails there writes none
// of its own values, the other still writes its own.
class CFSCutRailBatterSettingDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20729;
  CFSCutRailBatterSettingDlg();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Run by the wizard's Finish: validates the page, then writes its values.
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  double m_width, m_innerStakeOffset;
};

class CFSFillRailBatterSettingDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20731;
  CFSFillRailBatterSettingDlg();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The picture of the traveler: 20709, or 15693 when its length type is 0.
  UINT TravelerPicture() const;

  double m_width, m_innerStakeOffset, m_travelerLength;
  int m_travelerLengthType;
};

class CFSBatterRailWizard : public CFSWizard {
 public:
  CFSBatterRailWizard();

  CFSCutRailBatterSettingDlg m_cutPage;
  CFSFillRailBatterSettingDlg m_fillPage;
};
