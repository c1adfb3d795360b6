#pragma once
// The map dialogs for the lines that shape a site surface:
// - CFSDefineSurfaceLineDlg: a new boundary, inner boundary or break line from job points tapped
//   on the plan. Edges that cross each other or cross the job's other surface lines are refused;
//   OK stores the line in the document and notes it in the work report.
// - CFSSelectBoundaryDlg: one or more of the job's boundary lines chosen by taps; the stockpile
//   pickers build on it.
// And the plan crossing test of a new edge against an existing one, which other code uses to check
// new line edges too.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/foundation/values/Location.h"
#include "app/modes/map/MapDlg.h"
#include "app/ui/bars/TitleBars.h"
#include "app/ui/bars/Toolbar.h"
#include "platform/core/Collections.h"

class CDxfFile;
class CPointRecord;
class CPolyRecord;

// The new edge `newStart`-`newEnd` crosses the existing edge `edgeStart`-`edgeEnd` in plan: their
// boxes meet (touching counts), they are not parallel, the crossing lies within both, and no end
// of one is exactly an end of the other (edges that only share a vertex do not cross). Collinear
// edges never cross. (The five-argument SegmentsIntersect of the foundation is another test.)
bool SegmentsIntersect(const CLocation& edgeStart, const CLocation& newStart, const CLocation& newEnd,
                       const CLocation& edgeEnd);
// The edge from the last vertex to `next` crosses one of the vertices' other edges (those between
// vertices 0 to count - 2); false below three vertices.
bool IsSelfIntersectingEdge(const std::vector<CLocation>& vertices, const CLocation& next);
// The same for a line: a closed line is taken without its repeated last vertex.
bool IsSelfIntersectingEdge(const CPolyRecord& line, const CLocation& next);
// The segment from the end of `line` to `next` crosses (as SegmentsIntersect) a segment of one of
// the open work order's boundaries, inner boundaries or break lines, open or closed; false
// without a document.
bool SegmentCrossesSurfaceLines(const CPolyRecord& line, const CLocation& next);
// The same for the segment `from`-`to`.
bool SegmentCrossesSurfaceLines(const CLocation& from, const CLocation& to);

// The title of the surface-line dialog: one text across the bar (6332 for a break line, else
// 5655).
class CFSDefineBoundaryBar : public CFSTitleBar {
 public:
  explicit CFSDefineBoundaryBar(int kind);
  ~CFSDefineBoundaryBar() override;
  void SetTitleText(CString text) override;

  CFSTextItem m_textItem;
};

class CFSDefineSurfaceLineDlg : public CFSMapDlg {
 public:
  static constexpr UINT kCmdUndo = 17185;

  // `kind`: 1 boundary, 2 inner boundary or 8 break line; the new line gets `name`.
  CFSDefineSurfaceLineDlg(int kind, const CString& name, CWnd* parent = nullptr);
  ~CFSDefineSurfaceLineDlg() override;

  // The line OK stored (the document's); null before.
  CPolyRecord* GetCreatedLine() const { return m_createdLine; }
  const CArray<CPointRecord*, CPointRecord*>& GetPickedPoints() const { return m_picked; }
  bool IsUndoEnabled() const { return m_undoButton.m_enabled != FALSE; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void ClearPlanMapObjects() override;
  bool OnMapTap(UINT flags, const CLocation& world) override;
  // The tap's work once the point under it is known.
  void TapPoint(CPointRecord* point);

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;

 private:
  bool IsClosedKind() const { return (m_kind & 3) != 0; }
  bool IsPicked(const CPointRecord* point) const;
  // The edge from the last picked point to `next` crosses a segment of the job's lines (survey
  // lines aside); the message is shown and true returned at the first one.
  bool CrossesExistingLine(const CLocation& next, UINT textId, UINT captionId);
  std::vector<CLocation> PickedPositions() const;
  void OnUndo();
  void UpdateUndoButton();

  int m_kind;
  CString m_name;
  CArray<CPointRecord*, CPointRecord*> m_picked;
  CFSDefineBoundaryBar m_titleBar;
  CFSBitmapButton m_undoButton;
  CPolyRecord* m_createdLine = nullptr;
  int m_previousCoverageKind = 0;
  bool m_coverageSwitched = false;
};

class CFSSelectBoundaryDlg : public CFSMapDlg {
 public:
  using LineArray = CArray<CPolyRecord*, CPolyRecord*>;

  explicit CFSSelectBoundaryDlg(CWnd* parent = nullptr);
  ~CFSSelectBoundaryDlg() override;

  const LineArray& GetSelectedLines() const { return m_selected; }
  // The line kinds offered (3: boundaries and inner boundaries).
  std::uint32_t m_kindMask = 3;

  BOOL OnInitDialog() override;
  bool SaveData() override;
  bool OnKey(unsigned key, unsigned repeat, unsigned flags) override;
  void ClearPlanMapObjects() override;
  bool OnMapTap(UINT flags, const CLocation& world) override;
  void FillOptionMenu(std::vector<CFSCorvaneMenuItem>& items) override;

 protected:
  void OnDestroy() override;

  CFSMapTitleBar m_titleBar;

 private:
  // The job's lines of the kinds the map shows among the mask.
  void CollectOfferedLines(std::vector<CPolyRecord*>& out) const;
  void GenerateContours();

  LineArray m_selected;
  // The measured surface's contours the map shows while the dialog is open.
  std::unique_ptr<CDxfFile> m_measuredContours;
  bool m_contoursShownBefore = false;
  bool m_contoursChanged = false;
};
