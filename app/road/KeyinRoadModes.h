#pragma once
// The key-in road function: one map dialog hosting the key-in road modes, their common base and
// the icon bar they share (road creation and edit 4168, template positions 4170 and the two
// point-from-road modes 4142 and 4147), and the initial mode (4167), which shows the current
// road on the map and picks another one by a tap. User-interface thread only.

#include <memory>

#include "app/foundation/values/Extents2D.h"

#include "app/geometry/alignment/RoadAlignment.h"
#include "app/geometry/road/RoadXSection.h"
#include "app/modes/framework/BlankModes.h"
#include "app/modes/framework/EditBars.h"
#include "app/modes/framework/LeftIconBars.h"
#include "app/modes/framework/MapMode.h"
#include "app/modes/framework/ModeDlg.h"
#include "app/modes/pickers/RoadSelectionComponent.h"
#include "app/ui/bars/EditBox.h"
#include "app/ui/controls/ListControls.h"
#include "app/ui/dialogs/FSDialog.h"

inline constexpr int kKeyinRoadInitialMode = 4167, kKeyinRoadCreationEditMode = 4168,
                     kKeyinRoadEditTemplateMode = 4169, kKeyinRoadTemplatePositionsMode = 4170;
inline constexpr int kKeyinRoadModeGroup = 5;

// The map dialog of the key-in road modes: OK when the modes end with 1, else Cancel.
class FSKeyinRoadModeDlgs : public CFSModeDlg {
 public:
  FSKeyinRoadModeDlgs();
  bool EndModes(int result) override;
};

// The four icon buttons, each asking to switch to its mode.
class CFSKeyinRoadIconButtonSet : public CFSModeIconButtonSet {
 public:
  CFSKeyinRoadIconButtonSet();

 private:
  ModeItems m_items;
};

// The left map bar showing the set.
class CFSKeyinRoadOpBar1 : public CFSModeIconButtonLeftMapBar {
 public:
  void SetIconButtonSet(CFSModeIconButtonSet* set) override;
};

class CFSKeyinRoadBaseMode : public CFSMapMode {
 public:
  CFSKeyinRoadBaseMode();
  ~CFSKeyinRoadBaseMode() override;

  bool Create() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Exit() override;
  bool Deactivate() override;
  // 2 (Cancel) closes the dialog with Cancel; taps, command 20488 and keys reach the hooks below.
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeGroup() override { return kKeyinRoadModeGroup; }

  virtual CString GetTitle() { return CString(); }
  // The mode's map objects and the alignment layer's object dropped, the map tool to select.
  virtual void ResetDisplay();
  virtual void OnAuxCommand() {}
  virtual bool OnMapTap(const CLocation& point) {
    (void)point;
    return true;
  }
  virtual bool Save() { return true; }
  // Enter or Tab completed the boxes with every box valid.
  virtual bool OnInputComplete() { return true; }
  virtual bool OnKey(unsigned key, unsigned repeat, unsigned flags);

  CFSEditBoxGroup& EditBoxes() { return m_editBoxes; }
  ZtRefPtr<CRoadingAlignment> GetAlignment() const { return m_alignment; }

 protected:
  // The current road's alignment on the map's alignment layer; none without a road.
  void ShowRoadAlignment();
  // The key-in road's title bar with the mode's title.
  CFSModeToolBar* TitleToolbar();

  CFSKeyinRoadOpBar1 m_opBar;
  CFSEditBoxGroup m_editBoxes;
  ZtRefPtr<CRoadingAlignment> m_alignment;
  CFSSelectRoadComponent m_roadPicker;
  CFSKeyinRoadIconButtonSet m_iconButtons;

 private:
  static void InputComplete(void* context);
};

class CFSKeyinRoadInitialMode : public CFSKeyinRoadBaseMode {
 public:
  CFSKeyinRoadInitialMode();
  ~CFSKeyinRoadInitialMode() override;
  bool Create() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Resume() override;
  int GetModeId() override { return kKeyinRoadInitialMode; }
  CString GetTitle() override;
  CFSModeToolBar* CreateToolbar() override;
  bool OnMapTap(const CLocation& point) override;
  void OnPublishPlanObjects() override;
  // The current road selected (road 0 when none is), its roads loaded for picking, its alignment
  // shown; nothing shown without a road.
  void RefreshRoad();

 private:
  CFSToolbar m_promptBar;
  std::unique_ptr<CFSTextItem> m_prompt;
};

// Road creation and edit (4168): a new road keyed in through the road creation wizard (in the
// current road project when this program wrote it, else in a new design named after it), or the
// current road's alignments edited (its cross-section lines made again at every template);
// always ends in the initial mode. A road project with several roads has one chosen first (4104).
class CFSKeyinRoadCreationEditMode : public CFSBlankMode {
 public:
  static constexpr int kSelectRoadMode = 4104;
  CFSKeyinRoadCreationEditMode();
  ~CFSKeyinRoadCreationEditMode() override;
  bool Enter(CFSBaseMode* previous) override;
  int GetModeId() override { return kKeyinRoadCreationEditMode; }
  int GetModeGroup() override { return kKeyinRoadModeGroup; }
  // False when the road is not made (the road selected before is selected again).
  bool CreateNewRoad();
  bool EditRoad();
  ZtRefPtr<CRoadingAlignment> GetAlignment() const { return m_alignment; }

 private:
  bool ShowAlignment();
  void ShowOnAlignmentLayer();

  ZtRefPtr<CRoadingAlignment> m_alignment;
};

class CStationBoxAlignment;

// The road alignment's stations as a station box reads and writes them (its zone stations), the
// box's point at a station the road's point there.
ZtRefPtr<CStationBoxAlignment> MakeRoadStations(ZtRefPtr<CRoadingAlignment> road);

// Template positions (4170): a position along the road keyed in or tapped, the templates placed
// at it or around it, its cross-section, the previous and next template positions, deleting the
// template placed there and choosing another road of the project.
class CFSKeyinRoadViewPositionTemplate : public CFSKeyinRoadBaseMode {
 public:
  static constexpr unsigned kCmdTemplateList = 12931, kCmdNextTemplate = 24576, kCmdPreviousTemplate = 24577, kCmdEditTemplate = 24578,
                            kCmdDeleteTemplate = 24583, kCmdChooseRoad = 20493;

  CFSKeyinRoadViewPositionTemplate();
  ~CFSKeyinRoadViewPositionTemplate() override;
  bool Create() override;
  bool Exit() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Resume() override;
  bool Deactivate() override;
  // The plan shows the whole road.
  void AfterEnter() override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kKeyinRoadTemplatePositionsMode; }
  CString GetTitle() override;
  CFSModeToolBar* CreateToolbar() override;
  bool OnMapTap(const CLocation& point) override;
  bool OnInputComplete() override;
  void OnPublishPlanObjects() override;
  // The ties of the cross-section at the position.
  void OnPublishSectionObjects() override;
  virtual void ChooseRoad();
  virtual void DeleteTemplateAt();

  // The position shown: its label, neighbours, cross-section and map position; a null tolerance
  // snaps to a template within the road's own tolerance.
  void ShowPosition(double length, double tolerance = kNullValue);
  void ShowNextTemplate();
  void ShowPreviousTemplate();
  double GetLength() const { return m_length; }
  const CString& GetLabel() const { return m_positionText->GetText(); }
  ZtRefPtr<CRoadXSection> GetCrossSection() const { return m_crossSection; }

 private:
  // The mode cannot run on the current road: the message, then back to the initial mode.
  bool Refuse(unsigned text, unsigned second = 0);

  CFSToolbar m_topBar;
  std::unique_ptr<CFSTextItem> m_positionText;
  CFSModeToolBarWithTemplateStationEdit m_stationBar;
  ZtRefPtr<CStationBoxAlignment> m_stations;
  ZtRefPtr<CRoadXSection> m_crossSection;
  double m_length = kNullValue;
  double m_previousLength = kNullValue, m_nextLength = kNullValue;
  CString m_previousName, m_nextName, m_currentName;
  CLocation m_point{kNullValue, kNullValue, kNullValue};
  bool m_barsBuilt = false;
  // The plan and cross-section boxes when the mode was entered afresh (put back when it is left)
  // and when it was last left (put back when it resumes).
  Extents2D m_enteredPlanBox, m_enteredSectionBox, m_leftPlanBox, m_leftSectionBox;
};

class RoadTemplate;
class CFSCompoundToolbarForInsertRoadNode;
class CFSCompoundToolbarForKeyinRoadSlopes;

// Template editing (4169), pushed by the template positions mode for its position: the template
// in force there (a new one when none lies there) drawn in the cross-section view, one side at a
// time; nodes selected by a tap, inserted after the selected one, deleted; the side's cut and fill
// slopes; undo; saved into the road (and its template file) or abandoned. A template made on
// entering and not saved is taken out of the road again.
class CFSKeyinRoadEditTemplate : public CFSKeyinRoadBaseMode {
 public:
  static constexpr unsigned kCmdSave = 1, kCmdCancel = 2, kCmdUndo = 17185, kCmdInsertNode = 24579,
                            kCmdDeleteNode = 24580, kCmdSwitchSide = 24581, kCmdCopySide = 24582,
                            kCmdImport = 24584, kCmdExport = 24585;

  CFSKeyinRoadEditTemplate();
  ~CFSKeyinRoadEditTemplate() override;
  bool Create() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Exit() override;
  bool Deactivate() override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kKeyinRoadEditTemplateMode; }
  CString GetTitle() override;
  CFSModeToolBar* CreateToolbar() override;
  bool OnInputComplete() override;
  void OnPublishSectionObjects() override;

  double GetLength() const { return m_length; }
  bool SelectNodeAt(const CLocation& point);
  bool OnMapTap(const CLocation& point) override { return SelectNodeAt(point); }
  bool InsertNode();
  bool DeleteNode();
  void Undo();
  void SwitchSide();
  // Copies one side onto the other: onto the empty one, else onto the side the menu names (34
  // the right, 35 the left).
  void CopySide();
  void CopySideTo(int side);
  void ImportTemplate();
  void ExportTemplate();
  // The node code of the next node chosen from the site's code list (sorted, the bar's code
  // ticked).
  void ChooseNodeCode();
  // Saves the template under the name with its template file; a file of that name is overwritten
  // only on Yes (No asks for another name: the save dialog with `askAgain`, else the export
  // dialog). False when the operator gives up.
  bool SaveTemplateAs(CString name, bool askAgain);
  bool Save() override;
  void Cancel();
  bool Redraw();
  // The side as the operator sees it: -1 left, 0 right, exchanged under "GridDirection" 3 or 4.
  int GetSide() const;
  void SetSide(int side);
  // Cross-section node i as template node of side s; -1 when it is not on that side.
  int TemplateIndex(int node, int side) const;
  int GetSelectedNode() const { return m_selectedNode; }
  RoadTemplate* Template() const { return m_template.get(); }
  CFSCompoundToolbarForInsertRoadNode& InsertNodeBar() { return *m_insertNodeBar; }
  CFSCompoundToolbarForKeyinRoadSlopes& SlopesBar() { return *m_slopesBar; }

 private:
  bool LoadTemplate();
  void LoadCrossSection();
  void ShowSideSlopes();
  void StoreSideSlopes();
  // Takes a template made on entering and never saved out of the road again.
  void DropUnsavedTemplate();
  bool BelongsToSide(int node) const;
  void Leave(int result);

  std::unique_ptr<CFSCompoundToolbarForInsertRoadNode> m_insertNodeBar;
  std::unique_ptr<CFSCompoundToolbarForKeyinRoadSlopes> m_slopesBar;
  std::unique_ptr<RoadTemplate> m_template;
  ZtRefPtr<CRoadXSection> m_crossSection;
  ZtRefPtrArray<CRoadXSectionNode> m_nodes;
  double m_length = kNullValue;
  int m_selectedNode = -1;
  int m_side = 0;
  bool m_saved = false;
};

// The list of template positions (command 12931 of the template positions mode); nothing fills it.
class CFSRoadPositionTemplateListCtrl : public CEasyListCtrl {};

class CFSRoadPositionTemplateDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20757;
  static constexpr int kListId = 2798;
  CFSRoadPositionTemplateDlg();
  BOOL OnInitDialog() override;

  CFSRoadPositionTemplateListCtrl m_list;
};

namespace marvek::road {

void RegisterKeyinRoadModes();
void RemoveKeyinRoadModes();

}  // namespace marvek::road
