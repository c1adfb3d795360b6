#pragma once
// The point-creation modes that make one point from a line at a distance along it and out from
// it, stored under the name as typed, each name kept for undo:
// - CFSSelectStartEndPtMode (4152): the line as two picked points (taps alternate between start
//   and end); on leaving, its line becomes the program's current line, which hands it over;
// - CFSDownOutPointMode (4136): a point down the line from its start and out at right angles;
// - CFSLineStationOffsetMode (4141): a point at a station and offset of a temporary line (typed,
//   or from a tap); at a vertex the corner of the offset line is chosen by the corner's kind and
//   the offset's sign.
//
// User-interface thread only.

#include <memory>

#include "app/compute/cogo/ComputeModes.h"
#include "app/compute/creation/PointCreation.h"
#include "app/modes/pickers/SelectionComponents.h"
#include "common/values/RefCount.h"

class CFSModeCompoundToolBarForVDistEdit;
class CFSModeToolBarWithHOffsetEdit;
class CPolyAlignment;

namespace marvek::compute {

// The new point at `station` and `offset` of the line: at a vertex the corner rule (the second
// corner point for an inside corner with a negative offset or an outside corner with an offset
// of 0 or more, else the first; an inside corner's point then put at the offset's distance from
// the vertex), elsewhere the line's own point.
CLocation StationOffsetPoint(const CPolyAlignment& line, double station, double offset);

class CFSSelectStartEndPtMode : public CFSPointCreationBaseMode {
 public:
  static constexpr int kModeId = 4152;

  CFSSelectStartEndPtMode();
  ~CFSSelectStartEndPtMode() override;
  bool Create() override;
  bool Exit() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Deactivate() override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  CString GetPromptText() override;
  void ResetSelection() override;
  void UndoLast() override { UndoLastCreatedPoint(); }
  bool OnMapTap(const CLocation& world) override;
  void SetActivePoint(int index);

  int ActivePoint() const { return m_active; }
  const CLocation& PointAt(int index) const { return m_ends[index]; }
  const CPolyAlignment* Line() const { return m_line.Get(); }
  CFSDownOutBar& Bar() { return m_bar; }

 private:
  void Refresh();

  CFSDownOutBar m_bar;
  ZtRefPtr<CPolyAlignment> m_line;
  CLocation m_ends[2];
  int m_active = -1;
  CFSSelectPointComponent m_picker;
};

class CFSDownOutPointMode : public CFSPointCreationBaseMode {
 public:
  static constexpr int kModeId = 4136;

  CFSDownOutPointMode();
  ~CFSDownOutPointMode() override;
  bool Create() override;
  bool Exit() override;
  bool Enter(CFSBaseMode* previous) override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  CString GetPromptText() override;
  void UndoLast() override { UndoLastCreatedPoint(); }
  bool OnMapTap(const CLocation& world) override;
  bool StoreResult() override;
  bool ReadEdits() override;
  // The vertical-distance bar shows its plan-only child while points get no elevation and the
  // line misses one, else its chosen input.
  void OnElevationChoiceChanged() override;
  virtual void RefreshPreview();
  // Sets the values as if typed (down or station; out or offset as the operator types it).
  void SetValues(double down, double out);
  // The height difference added to a stored point; null for the road's own elevation bar.
  CFSModeCompoundToolBarForVDistEdit* VerticalDistanceBar() const { return m_vdistBar.get(); }

  const CPolyAlignment* Line() const { return m_line.Get(); }
  const CLocation& NewPoint() const { return m_newPoint; }
  const CLocation& LinePoint() const { return m_linePoint; }

 protected:
  virtual unsigned LineSelectionMode() const { return CFSSelectStartEndPtMode::kModeId; }
  CFSModeToolbarWithPromptAndEdit* PromptBar() const;
  void ShowValues();

  ZtRefPtr<CPolyAlignment> m_line;
  double m_down = 0, m_out = 0;
  CLocation m_linePoint{0, 0, kNullValue}, m_newPoint{0, 0, kNullValue};
  std::unique_ptr<CFSModeToolBarWithHOffsetEdit> m_offsetBar;
  std::unique_ptr<CFSModeCompoundToolBarForVDistEdit> m_vdistBar;
};

class CFSLineStationOffsetMode : public CFSDownOutPointMode {
 public:
  static constexpr int kModeId = 4141;

  bool Create() override;
  bool Enter(CFSBaseMode* previous) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  CString GetPromptText() override;
  bool OnMapTap(const CLocation& world) override;
  bool StoreResult() override;
  void RefreshPreview() override;

 protected:
  unsigned LineSelectionMode() const override;
};

}  // namespace marvek::compute
