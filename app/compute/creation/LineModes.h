#pragma once
// The point-creation modes that store points of lines: the end points and vertices (4146) and the
// middle (4148) of lines and arcs the operator taps, a line record of the site or a polyline or
// arc of the design drawings. The scope says what a tap takes: the segment under it between its
// key points (0) or the whole line (1). A line equal to one taken already is not taken again.
//
// User-interface thread only.

#include <memory>
#include <utility>
#include <vector>

#include "app/compute/creation/PointCreation.h"
#include "common/values/RefCount.h"

class CFSEditBoxGroup;
class CFSModeCompoundToolBarForVDistEdit;
class CFSModeToolBarWithHOffsetEdit;
class CPolyAlignment;

namespace marvek::compute {

class CFSEndMidPointSelectionBaseMode : public CFSPointCreationBaseMode {
 public:
  static constexpr unsigned kCommandList = 12931, kCommandKeyIn = 17186, kCommandScope = 20481;

  CFSEndMidPointSelectionBaseMode();
  ~CFSEndMidPointSelectionBaseMode() override;
  bool Create() override;
  bool Exit() override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  void ResetSelection() override;
  void UndoLast() override;
  bool OnMapTap(const CLocation& world) override { return PickLineAtTap(world); }

  virtual void RefreshPreview() {}
  virtual void UpdateResults() {}
  virtual void RemoveSelectionAt(int index);

  // The line under the tap (by the scope) appended to the selection unless an equal one is
  // there; true when a line is selected now.
  bool PickLineAtTap(const CLocation& world);
  // 0: the segment under a tap, 1: the whole line.
  void SetSelectionScope(int scope);
  // The scope menu: 1 the whole line, 2 one segment; no choice changes nothing.
  void RunScopeMenu();
  // The list of named lines (whole lines only): the selected ones checked; unchecking removes,
  // checking adds the whole line unless an equal one is selected.
  void LineListSelection();
  // A line keyed in point by point, appended.
  void KeyInLine();

  int SelectionScope() const { return m_scope; }
  const std::vector<ZtRefPtr<CPolyAlignment>>& Selection() const { return m_selection; }
  const CString& ResultsText() const { return m_text.GetText(); }

 protected:
  // The preview of the selected lines: green lines, their key points (the last of a closed line
  // left out) in red with the icon kind.
  void DrawSelection(int keyPointIcon);

  CFSToolbar m_resultsBar;
  CFSTextItem m_text;
  CFSModeBitmapButton* m_scopeButton = nullptr;
  CFSModeBitmapButton* m_keyInButton = nullptr;
  CFSModeBitmapButton* m_listButton = nullptr;
  std::vector<ZtRefPtr<CPolyAlignment>> m_selection;
  int m_scope = 0;
};

class CFSEndPointsLineArcMode : public CFSEndMidPointSelectionBaseMode {
 public:
  static constexpr int kModeId = 4146;
  bool Create() override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  CString GetPromptText() override;
  // The key points of every line, each location once; missing elevations by the chosen method.
  bool StoreResult() override;
  void RefreshPreview() override;
};

class CFSMidPointLineArcMode : public CFSEndMidPointSelectionBaseMode {
 public:
  static constexpr int kModeId = 4148;
  bool Create() override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  CString GetPromptText() override;
  void ResetSelection() override;
  void UndoLast() override;
  bool OnMapTap(const CLocation& world) override;
  bool StoreResult() override;
  void RefreshPreview() override;
  void UpdateResults() override;
  void RemoveSelectionAt(int index) override;

  const std::vector<CLocation>& MidPoints() const { return m_midPoints; }

 private:
  std::vector<CLocation> m_midPoints;
};

// What the operator changed in the line list of the lines held.
struct LineListChoice {
  // Held lines whose entry was unchecked, by name and origin (true: the design).
  std::vector<std::pair<CString, bool>> unchecked;
  // Entries newly checked, as whole lines with key points at their vertices.
  std::vector<ZtRefPtr<CPolyAlignment>> checked;
  // Some entry was newly checked (also one whose line could not be built).
  bool anyChecked = false;
};
// The line came from the list entry of that name (any case) and origin.
bool IsListedAs(const CPolyAlignment& line, const CString& name, bool design);
// The list of named lines (design lines while the foreground is drawn, the site's lines with
// segments) with the held lines' entries checked, in the stored sort; false when cancelled.
bool RunLineList(const std::vector<ZtRefPtr<CPolyAlignment>>& held, LineListChoice& choice);

// The key points at the line's vertices on or off, the line recomputed.
void SetKeyPointsAtVertices(CPolyAlignment& line, bool on);
// The line cut to the part between the key points at or before and after the tap's station;
// false when the tap has no station or a key point is missing or the cut fails.
bool CutToSegmentAt(CPolyAlignment& line, const CLocation& world);
// The line's point at the station and offset (null when it has none).
CLocation LinePointAt(const CPolyAlignment& line, double station, double offset);
// A horizontal distance typed, or of two point names; false when the text does not read.
bool ReadHorizontalDistance(const CString& text, double& metres);
// The offset entry bar of the modes (prompt 5570, 110 wide).
std::unique_ptr<CFSModeToolBarWithHOffsetEdit> MakeOffsetToolbar();
// The vertical-distance bar of the single-point modes, its boxes in the group, a vertical
// distance of 0 shown.
std::unique_ptr<CFSModeCompoundToolBarForVDistEdit> MakeVerticalDistanceBar(CFSEditBoxGroup& boxes);
// The bar's plan-only child while the elevation method is none and the line misses an
// elevation, else its chosen input; nothing without a bar.
void ShowVerticalDistanceInput(CFSModeCompoundToolBarForVDistEdit* bar, bool lineMissesElevation);
// The point with the bar's height difference for the horizontal distance added to a valid
// elevation (a null difference leaves it); the point itself without a bar.
CLocation WithVerticalDistance(CFSModeCompoundToolBarForVDistEdit* bar, CLocation point, double horizontalDistance);
// The point at half the line's length.
CLocation MiddleOfLine(const CPolyAlignment& line);
// The line's key points, the last of a closed line left out.
std::vector<CLocation> LineKeyLocations(const CPolyAlignment& line);

}  // namespace marvek::compute
