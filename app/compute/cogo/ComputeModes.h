#pragma once
// The compute screens: map dialogs whose modes let the operator pick points (on the map or from
// the point list) and compute from them. CFSComputeBaseMode holds what every compute mode shares:
// the clear, report, undo and point-list buttons, the results bar, the picked locations and the
// point picker. The modes: the start mode (4115), distance (4118, also built for 4105), area
// (4116) and the volume between the design and the second surface inside a picked boundary
// (4121). The two mode groups hold one of them at a time and a column of icons that switches
// between them: distance and area (4156 to 4160), review design features (4161 to 4166).
//
// A pick closer than 0.0001 m in plan to an earlier one counts as the same point; a free map
// position is named by its coordinates (text 6860).
//
// User-interface thread only.

#include <memory>
#include <vector>

#include "app/compute/cogo/DesignTests.h"
#include "app/foundation/values/Location.h"
#include "app/modes/framework/CompositeMode.h"
#include "common/values/RefCount.h"
#include "app/modes/framework/LeftIconBars.h"
#include "app/modes/framework/MapMode.h"
#include "app/modes/framework/ModeDlg.h"
#include "app/modes/pickers/SelectionComponents.h"
#include "app/ui/bars/Toolbar.h"

class CAlignment;
class CFSEditBox;
class CFSEditBoxGroup;
class CFSModeBitmapButton;

namespace marvek::compute {

// ---- the dialogs ----

class CFSCOGOBaseModeDlg : public CFSModeDlg {
 public:
  CFSCOGOBaseModeDlg(int firstModeId, int defaultModeId);
  // The compute map does not follow the instrument's position.
  void OnPositionChanged(const void* record, const CLocation& position, bool changed) override;
  // 1 ends with OK, anything else with Cancel.
  virtual void EndWithResult(int result);
  bool EndModes(int result) override;
};

class CFSComputeDistanceAndAreaModeDlg : public CFSCOGOBaseModeDlg {
 public:
  static constexpr int kFirstMode = 4156;
  CFSComputeDistanceAndAreaModeDlg() : CFSCOGOBaseModeDlg(kFirstMode, kFirstMode) {}
};

class CFSReviewDesignFeaturesModeDlg : public CFSCOGOBaseModeDlg {
 public:
  static constexpr int kFirstMode = 4161;
  CFSReviewDesignFeaturesModeDlg() : CFSCOGOBaseModeDlg(kFirstMode, kFirstMode) {}
};

// ---- the modes ----

class CFSComputeBaseMode : public CFSMapMode {
 public:
  static constexpr unsigned kCommandClear = 20487, kCommandReport = 20488, kCommandUndo = 17185,
                            kCommandPointList = 20493;

  CFSComputeBaseMode();
  ~CFSComputeBaseMode() override;

  bool Create() override;
  bool Exit() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Resume() override;
  bool Deactivate() override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;

  virtual void Reset();
  virtual void ShowReport() {}
  virtual void UndoLastPick() {}
  virtual bool PickAtPosition(const CLocation& world);
  virtual bool PickFromList();
  virtual bool OnPicked() { return true; }
  virtual void ShowPrompt();

  void ShowResult(const CString& text);
  void SetToolbarText(const CString& text);
  // The name of the point picked last; empty for a free map position.
  CString GetPickName() const;
  // The pick's name, or for a free position the name built from its coordinates.
  CString NameOfPick() const;
  // The world tap given with a tap code.
  static const CLocation* TapPosition(std::intptr_t argument);

  const std::vector<CLocation>& Picks() const { return m_picks; }
  const CString& ResultText() const { return m_results.GetText(); }
  CFSToolbar& ResultsBar() { return m_resultsBar; }
  CFSModeBitmapButton* ReportButton() const { return m_reportButton; }
  CFSModeBitmapButton* UndoButton() const { return m_undoButton; }
  CFSModeBitmapButton* ClearButton() const { return m_clearButton; }
  CFSModeBitmapButton* PointListButton() const { return m_pointListButton; }
  CFSSelectPointComponent& Picker() { return m_picker; }

 protected:
  // The report may be written only outside the basic mode's internal work order, or in the full
  // user mode.
  static bool ReportAllowed();
  // Adds the button to the key bar at placement 1 and lays the bar out.
  void AddKeyButton(CFSModeBitmapButton* button);

 public:
  // Enables or disables the button and repaints its bar.
  static void EnableButton(CFSModeBitmapButton* button, bool enable);

 protected:
  CFSToolbar m_resultsBar;
  ModeItems m_items;
  CFSModeBitmapButton* m_clearButton = nullptr;
  CFSModeBitmapButton* m_reportButton = nullptr;
  CFSModeBitmapButton* m_undoButton = nullptr;
  CFSModeBitmapButton* m_pointListButton = nullptr;
  std::vector<CLocation> m_picks;
  CString m_prompt;
  CFSTextItem m_results;
  CFSSelectPointComponent m_picker;
};

class CFSComputeInitialMode : public CFSComputeBaseMode {
 public:
  static constexpr int kModeId = 4115;
  bool Create() override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
};

class CFSComputeDistanceMode : public CFSComputeBaseMode {
 public:
  static constexpr int kModeId = 4118, kFactoryId = 4105;
  bool Create() override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  void Reset() override;
  void ShowReport() override;
  bool OnPicked() override;

  CString m_firstName, m_secondName;
  double m_horizontal = kNullValue, m_heightDifference = kNullValue, m_grade = kNullValue,
         m_direction = kNullValue;

 private:
  void RedrawPicks();
};

class CFSComputeTotalDistanceMode : public CFSComputeDistanceMode {
 public:
  static constexpr int kModeId = 4119;
  bool Create() override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  void Reset() override;
  void ShowReport() override;
  void UndoLastPick() override;
  bool OnPicked() override;
  void RedrawPolyline();
  // The sums along the chain; a total without a height for a segment stays null from there on.
  void ComputeTotals();

  double m_totalHorizontal = kNullValue, m_totalSlope = kNullValue, m_totalHeight = kNullValue;
};

class CFSComputeAngleMode : public CFSComputeBaseMode {
 public:
  static constexpr int kModeId = 4117;
  bool Create() override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  void Reset() override;
  void ShowReport() override;
  void UndoLastPick() override;
  bool OnPicked() override;

  double m_angle = kNullValue;  // radians, 0 to pi
  CString m_names[3];           // first, vertex, third

 private:
  void RedrawPicks();
};

// The top bar of the down-and-out screens: the text, and the start and end buttons.
class CFSDownOutBar : public CFSToolbar {
 public:
  static constexpr unsigned kCommandStart = 20489, kCommandEnd = 20490;
  CFSDownOutBar();
  ~CFSDownOutBar() override;
  void SetText(const CString& text);
  const CString& GetText() const { return m_text.GetText(); }

  CFSModeBitmapButton* m_startButton;
  CFSModeBitmapButton* m_endButton;

 private:
  ModeItems m_items;
  CFSTextItem m_text;
};

// The program-wide current line with a reference of its own; null when there is none.
ZtRefPtr<CAlignment> GetCurrentLine();

class CFSComputeDownOutMode : public CFSComputeBaseMode {
 public:
  static constexpr int kModeId = 4120;
  CFSComputeDownOutMode();
  ~CFSComputeDownOutMode() override;
  bool Create() override;
  bool Exit() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Resume() override;
  bool Deactivate() override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  void Reset() override;
  void ShowReport() override;
  bool OnPicked() override;
  void SetPickTarget(int target);

  int PickTarget() const { return m_target; }
  CFSDownOutBar& Bar() { return m_bar; }
  double m_down = kNullValue, m_out = kNullValue;
  CString m_startName, m_endName, m_pointName;

 private:
  void Redraw();

  CFSDownOutBar m_bar;
  ZtRefPtr<CAlignment> m_line;
  int m_target = -1;
};

class CFSComputeAreaMode : public CFSComputeBaseMode {
 public:
  static constexpr int kModeId = 4116;
  static constexpr unsigned kCommandClose = 10662;
  bool Create() override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  void Reset() override;
  void ShowReport() override;
  void UndoLastPick() override;
  bool PickAtPosition(const CLocation& world) override;
  bool PickFromList() override;
  bool OnPicked() override;
  virtual void RefreshArea();
  void CloseArea();

  CFSSelectAreaComponent& Area() { return m_area; }
  CFSModeBitmapButton* CloseButton() const { return m_closeButton; }

 protected:
  // The closed outline's vertices as surface vertices.
  CTriVertexArray BoundaryVertices() const;

  CFSSelectAreaComponent m_area;
  CFSModeBitmapButton* m_closeButton = nullptr;
};

class CFSComputeVolumeBetweenSurfacesMode : public CFSComputeAreaMode {
 public:
  static constexpr int kModeId = 4121;
  bool Create() override;
  bool Enter(CFSBaseMode* previous) override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  void RefreshArea() override;
  // The volume of the closed boundary and its report; Reset after the report's OK.
  void ComputeVolumeForBoundary();
};

class CFSComputeVolumeOfAreaThicknessMode : public CFSComputeAreaMode {
 public:
  static constexpr int kModeId = 4122;
  static constexpr unsigned kCommandThickness = 20510, kCommandBack = 20497;

  CFSComputeVolumeOfAreaThicknessMode();
  ~CFSComputeVolumeOfAreaThicknessMode() override;
  bool Create() override;
  bool Deactivate() override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  void ShowReport() override;
  bool PickAtPosition(const CLocation& world) override;
  void RefreshArea() override;
  void OnEditKey(unsigned key);
  // The thickness typed (a length, or two point names: the second's elevation less the first's).
  void ReadThickness();
  void EnterThicknessPhase();
  void BackToBoundaryPhase();

  int Phase() const { return m_phase; }
  double Thickness() const { return m_thickness; }
  double Volume() const { return m_volume; }
  CFSEditBox& ThicknessBox() { return *m_thicknessBox; }

 private:
  static void OnThicknessComplete(void* context);
  void ShowThicknessVolume();
  // Ends the keying as Enter does.
  void EndKeying();

  double m_thickness = 0, m_volume = 0;
  int m_phase = 0;  // 0 boundary, 1 thickness
  std::unique_ptr<CFSEditBox> m_thicknessBox;
  std::unique_ptr<CFSEditBoxGroup> m_group;
};

// ---- the groups ----

// The icon column of a group: the icons of its computations, the running one inverted.
class CFSComputeGroupOpBar : public CFSLeftMapBar {
 public:
  CFSComputeGroupOpBar();
  void SelectModeIcon(int value) override;
  void SetAllIconsInverted(BOOL inverted) override;
  // One icon per row: bitmap, group id, help text, in bar order.
  struct Icon {
    UINT bitmap;
    int groupId;
    UINT helpText;
  };
  void Fill(const std::vector<Icon>& icons);

 private:
  std::vector<std::unique_ptr<CFSModeIconButton>> m_owned;
};

class CFSComputeDistanceAndAreaOpBar : public CFSComputeGroupOpBar {};
class CFSReviewDesignFeaturesOpBar : public CFSComputeGroupOpBar {};

// A group: the inner computation of its id and the icon column that switches between them.
class CFSComputeModeGroup : public CFSBaseCompositeMode {
 public:
  explicit CFSComputeModeGroup(int groupId) : CFSBaseCompositeMode(groupId) {}
  // Fills the icon column, creates the inner mode and shows the running computation's icon.
  bool Create() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Resume() override;

  virtual CFSComputeGroupOpBar& OpBarOfGroup() = 0;
  virtual std::vector<CFSComputeGroupOpBar::Icon> Icons() const = 0;
};

class CFSComputeDistanceAndAreaMode : public CFSComputeModeGroup {
 public:
  explicit CFSComputeDistanceAndAreaMode(int groupId) : CFSComputeModeGroup(groupId) {}
  bool Create() override;
  int GetModeGroup() override { return 4; }
  std::intptr_t MapRequestArgument(std::intptr_t argument) override { return MapModeId(static_cast<int>(argument)); }
  std::unique_ptr<CFSBaseMode> CreateInner(int modeId) override { return CreateInnerMode(modeId); }
  CFSComputeGroupOpBar& OpBarOfGroup() override { return m_opBar; }
  std::vector<CFSComputeGroupOpBar::Icon> Icons() const override;
  static int MapModeId(int requested);
  static std::unique_ptr<CFSBaseMode> CreateInnerMode(int groupId);

  CFSComputeDistanceAndAreaOpBar& OpBar() { return m_opBar; }

 private:
  CFSComputeDistanceAndAreaOpBar m_opBar;
  ModeItems m_groupItems;
};

class CFSReviewDesignFeaturesMode : public CFSComputeModeGroup {
 public:
  explicit CFSReviewDesignFeaturesMode(int groupId) : CFSComputeModeGroup(groupId) {}
  int GetModeGroup() override { return 3; }
  std::intptr_t MapRequestArgument(std::intptr_t argument) override { return MapModeId(static_cast<int>(argument)); }
  std::unique_ptr<CFSBaseMode> CreateInner(int modeId) override { return CreateInnerMode(modeId); }
  CFSComputeGroupOpBar& OpBarOfGroup() override { return m_opBar; }
  std::vector<CFSComputeGroupOpBar::Icon> Icons() const override;
  static int MapModeId(int requested);
  static std::unique_ptr<CFSBaseMode> CreateInnerMode(int groupId);

  CFSReviewDesignFeaturesOpBar& OpBar() { return m_opBar; }

 private:
  CFSReviewDesignFeaturesOpBar m_opBar;
};

// The compute modes and groups with the mode factory; Remove takes them off again.
void RegisterComputeModes();
void RemoveComputeModes();

// The two compute screens of the field functions; the map's target is null before and after.
int RunDistanceAndArea();
int RunReviewDesignFeatures();

}  // namespace marvek::compute
