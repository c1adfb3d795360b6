#pragma once
// CFSDisplayOptionsDlg: what the map draws, opened from the zoom bar. Four pages as tabs:
// display (the site data and the map layers as two check lists), the layers of the design
// drawings, the map orientation and, only with a road, the cross-section grade labels. OK stores,
// in order, the display switches (with the coverage, contour and cross-section layers they
// need), the orientation, the layers and the grade labels; a dialog that a step opens and the
// user cancels keeps this dialog open and nothing of the later steps is stored.

#include <memory>
#include <vector>

#include "app/ui/controls/ListControls.h"
#include "app/ui/dialogs/FSDialog.h"

// The dialog's layout and its controls.
inline constexpr UINT kDisplayOptionsTemplate = 14335;
enum : UINT {
  IDC_DISPLAY_TABS = 1066,
  IDC_DISPLAY_LIST = 2195,
  IDC_LAYER_SWITCH_LIST = 2196,
  IDC_LAYER_LIST = 2197,
  IDC_ALL_LAYERS = 1455,
  IDC_NO_LAYERS_TEXT = 2757,
  IDC_ORIENT_NORTH = 1033,
  IDC_ORIENT_TRAVEL = 1034,
  IDC_ORIENT_DESIGN = 1035,
  IDC_ORIENT_DESIGN_A = 1036,
  IDC_ORIENT_DESIGN_B = 1037,
  IDC_ORIENT_TEXT = 2754,
  IDC_GRADE_LABELS = 2779,
};

class CFSDisplayOptionsDlg : public CFSDialog {
 public:
  // One layer of the design drawings.
  class CFSLayerInfo {
   public:
    virtual ~CFSLayerInfo() = default;
    CString name;
    BYTE visible = 1;
    int entityCount = 0;
  };

  CFSDisplayOptionsDlg(bool coverageNeedsGrid, bool secondSurface, bool road, CWnd* parent = nullptr);
  ~CFSDisplayOptionsDlg() override;

  virtual void ShowPage(int page);

  BOOL OnInitDialog() override;
  void OnOK() override;

  // The orientation choice (0 north up, 1 travel, 2 design) and its sub-choice.
  int GetOrientationChoice() const { return m_orientation; }
  int GetRotationSubChoice() const { return m_rotationSub; }
  const std::vector<CFSLayerInfo>& GetLayers() const { return m_layers; }

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  bool ApplyDisplay(bool& redrawAll);
  void ApplyOrientation();
  void ApplyLayers();

 private:
  // One check item of the display page: its setting, list, text and whether it is listed.
  struct Option {
    BYTE value = 0;
    UINT list = 0;
    UINT textId = 0;
    bool listed = true;
    int item = -1;  // its row in its list
  };
  enum OptionIndex {
    kPointNames,
    kPointDescs,
    kPointElevations,
    kPointCutFills,
    kSurfaceData,
    kSurveyData,
    kCoverageFirst,
    kCoverageSecond,
    kControlPoints,
    kStakeoutPoints,
    kBackground,
    kStakeoutFlags,
    kForeground,
    kGuideArrow,
    kRoadway,
    kRoadwayXSections,
    kContours,
    kOptionCount,
  };

  void FillDisplayLists();
  void FillLayers();
  void ReadControls();
  void UpdateLayerSwitch();
  void EnableSubChoice();
  COptionListCtrl& ListOf(UINT id);

  Option m_options[kOptionCount];
  int m_orientation = 0;
  int m_rotationSub = 0;
  BYTE m_gradeLabels = 0;
  bool m_coverageNeedsGrid;
  bool m_secondSurface;
  bool m_road;
  bool m_allLayers = false;
  bool m_noLayers = false;
  bool m_foregroundChecked = false;
  bool m_filling = false;
  int m_page = 0;
  std::vector<CFSLayerInfo> m_layers;
  CTabCtrl m_tabs;
  COptionListCtrl m_displayList;
  COptionListCtrl m_layerSwitchList;
  COptionListCtrl m_layerList;
};

// The name prefix of reference points (site setting "PointName"/"ReferencePoint").
CString GetReferencePointName();
