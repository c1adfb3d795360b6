#pragma once
// The map dialogs that give a line to stake or measure along, as a CPolyAlignment:
// - CFSSelectAlignmentDlg: a job line or a design-drawing polyline or arc chosen by a tap, a typed
//   name (CFSSelectAlignBar's CFSAlignEditBox) or the line list; a new line defined point by
//   point; reversed. OK settles where the design elevation comes from and, when asked, shows the
//   alignment options. The map's alignment layer draws the chosen line while the dialog runs.
// - CFSSelectAlignmentForProfileScanDlg: the same whose define command measures the line through
//   a hook of the profile scan.
// - CFSDefineLineSegDlg: a temporary line from snapped taps on the plan.
// What they ask of the document goes to the document itself (GetDocument); the snapping of the
// line-segment dialog goes through the pick source (PickSource.h).

#include <cstdint>
#include <functional>
#include <vector>

#include "app/foundation/values/Location.h"
#include "app/modes/map/MapDlg.h"
#include "app/ui/bars/EditBox.h"
#include "app/ui/bars/TitleBars.h"
#include "app/ui/bars/Toolbar.h"
#include "common/values/RefCount.h"
#include "platform/core/Collections.h"

class CDxfEntity;
class CPolyAlignment;
class CPolyRecord;

namespace marvek::modes {
class CPickSource;
}

// A typed line name: a job line of the box's kinds, or while the map shows the design drawing a
// polyline or arc of it, carries the name (letter case aside); 5675 otherwise.
class CFSAlignEditBox : public CFSEditBox {
 public:
  CFSAlignEditBox();
  BOOL Validate(CString& text, LPCWSTR previousValue, BOOL showMessage) override;

  std::int32_t m_kindMask = -1;
};

namespace marvek::modes {

// What a tap near lines picks.
enum class LineTapResult {
  kNothing,    // no design line or job line within 24 pixels
  kChosen,     // `chosen` holds the new alignment
  kCancelled,  // the operator left the list of candidates
};
// The line at a tapped world position: design polylines and arcs within 24 pixels of the plan
// view (while the map draws the drawing) and the job lines of every kind near it. One hit of
// either alone is taken; otherwise the design line owning the nearest vertex, else the nearest
// job line, else the list of candidates (text 5259: the design hits as 6330, then the job lines
// by name, an unnamed one as 6306 numbered from 1).
LineTapResult PickLineAt(const CLocation& world, ZtRefPtr<CPolyAlignment>& chosen);
// A typed line name: the job line of the kinds in `kindMask` of that name (letter case aside),
// else, while the map draws the drawing, the design polyline, then the arc; null when none.
ZtRefPtr<CPolyAlignment> FindLineByName(const CString& name, std::int32_t kindMask);
// The line list (title 7435): the named design polylines and arcs (kind 5498) and the named,
// non-empty job lines by kind, `current` preselected, the sort kept in the settings; the chosen
// line as a new alignment, null when cancelled.
ZtRefPtr<CPolyAlignment> ChooseLineFromList(const CPolyAlignment* current);

}  // namespace marvek::modes

class CFSSelectAlignBar : public CFSTitleBar {
 public:
  static constexpr UINT kCmdDefine = 12918;
  static constexpr UINT kCmdReverse = 12919;
  static constexpr UINT kCmdList = 12931;

  CFSSelectAlignBar();
  ~CFSSelectAlignBar() override;
  void SetTitleText(CString text) override;
  // Keys go to the name box; Enter or Tab that it took applies the typed name.
  BOOL HandleKeyDown(UINT key, UINT repeat, UINT flags) override;
  // The line of the typed name becomes the dialog's alignment; false when none carries it.
  bool ApplyTypedName();

  CFSTextItem m_titleItem;
  CFSBitmapButton m_defineButton;
  CFSBlankItem m_gap1;
  CFSBitmapButton m_reverseButton;
  CFSBlankItem m_gap2;
  CFSBitmapButton m_listButton;
  CFSAlignEditBox m_editBox;
};

class CFSSelectAlignmentDlg : public CFSMapDlg {
 public:
  explicit CFSSelectAlignmentDlg(CWnd* parent = nullptr, bool showOptions = false);
  ~CFSSelectAlignmentDlg() override;

  // Takes its own reference (null clears); notes the line's tangent-points flag to restore and
  // hands the line to the alignment layer.
  void SetAlignment(CPolyAlignment* alignment);
  CPolyAlignment* GetAlignment() const { return m_alignment.Get(); }
  CFSSelectAlignBar& GetSelectBar() { return m_selectBar; }
  bool IsChanged() const { return m_changed; }

  bool m_mustSelect = true;
  bool m_offerSurfaceAtOffset = false;
  bool m_askOnlyWhenChanged = false;
  bool m_skipElevationQuestion = false;

  BOOL OnInitDialog() override;
  bool LoadData(bool forward) override;
  void OnOK() override;
  void ClearPlanMapObjects() override;
  bool OnMapTap(UINT flags, const CLocation& world) override;
  // A new alignment from a job line, or from a design polyline or arc, with its tangent points
  // off; null for another entity.
  static ZtRefPtr<CPolyAlignment> FromLine(const CPolyRecord& line);
  static ZtRefPtr<CPolyAlignment> FromDesignEntity(const CDxfEntity& entity);

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;
  // The define command: the line-segment dialog; the profile-scan picker measures instead.
  virtual void OnDefine();
  // Takes a newly built line: changed, the name shown, the views redrawn.
  void TakeNewAlignment(ZtRefPtr<CPolyAlignment> alignment);

  CFSSelectAlignBar m_selectBar;

 private:
  bool IsPanning() const;
  void OnReverse();
  void OnList();
  bool AskDesignElevation();
  void ApplyStakeSettings(CPolyAlignment& alignment) const;

  ZtRefPtr<CPolyAlignment> m_alignment;
  bool m_showOptions;
  bool m_changed = false;
  bool m_tangentPointsToRestore = true;
};

class CFSSelectAlignmentForProfileScanDlg : public CFSSelectAlignmentDlg {
 public:
  // The profile scan's line measurement: the name of the measured job line, or false.
  using MeasureLine = std::function<bool(CWnd* parent, CString& lineName)>;

  explicit CFSSelectAlignmentForProfileScanDlg(MeasureLine measure, CWnd* parent = nullptr);

 protected:
  void OnDefine() override;

 private:
  MeasureLine m_measure;
};

class CFSDefineLineSegDlg : public CFSMapDlg {
 public:
  static constexpr UINT kCmdRemoveLast = 17185;
  static constexpr UINT kCmdClear = 1188;

  explicit CFSDefineLineSegDlg(CWnd* parent = nullptr, marvek::modes::CPickSource* source = nullptr);
  ~CFSDefineLineSegDlg() override;

  // The line built at OK; null before.
  CPolyAlignment* GetAlignment() const { return m_alignment.Get(); }
  ZtRefPtr<CPolyAlignment> TakeAlignment() { return m_alignment; }
  const std::vector<CLocation>& GetPoints() const { return m_points; }
  bool IsRemoveLastEnabled() const { return m_removeLastButton.m_enabled != FALSE; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void ClearPlanMapObjects() override;
  bool OnMapTap(UINT flags, const CLocation& world) override;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;

 private:
  void UpdateRemoveLast();

  ZtRefPtr<CPolyAlignment> m_alignment;
  std::vector<CLocation> m_points;
  CFSBitmapButton m_removeLastButton;
  CFSBitmapButton m_clearButton;
  CFSMapTextOnlyTitleBar m_promptBar;
  marvek::modes::CPickSource* m_source;
};
