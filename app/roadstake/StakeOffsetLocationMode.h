#pragma once
// The stake offset location mode (4173): where, relative to the chosen road feature node, the
// stake goes: a fixed horizontal offset from a base node or a random one, carried along a line
// through the node at a slope, along the adjacent segment or onto a second segment, with the
// segments' vertical offset. Pushed by the road feature mode (the record goes back through its
// Enter) or opened as the first mode of its own dialog (the shared selection is replaced on OK).
// OK stores the offset and the projection in the work order. User-interface thread only.

#include "app/roadstake/RoadFeatureBars.h"
#include "app/roadstake/RoadFeatureBaseMode.h"
#include "app/roadstake/RoadFeatureResolve.h"
#include "app/roadstake/RoadOffsetBars.h"

class CFSSelectRoadStakeOffsetLocationMode : public CFSSelectRoadFeatureBaseMode {
 public:
  static constexpr int kModeId = 4173;

  CFSSelectRoadStakeOffsetLocationMode();
  ~CFSSelectRoadStakeOffsetLocationMode() override;

  bool Create() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Deactivate() override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override { return new CFSSelectRoadStakeOffsetLocationTopbar; }
  bool OnSectionTap(const CLocation& point) override { return OnMapTap(point); }
  bool OnAccept() override;
  bool OnTitleButton() override;
  bool OnEditComplete() override;
  bool Redraw() override;
  void DrawFeature() override;
  bool NeedsOffsetBar() override;
  void ShowOffsetBar(bool show) override;
  bool IsPickingNode() override { return IsBaseNodePicking(); }
  bool IsPickingSegment() override;
  bool SelectPreviousFeature() override { return StepFeature(false); }
  bool SelectNextFeature() override { return StepFeature(true); }

  virtual bool OnMapTap(const CLocation& point);
  void CancelSelection();
  void ShowHorizontalOffsetTypeMenu();
  void ApplyHorizontalOffsetType(int type);
  void ShowProjectionTypeMenu();
  // After the projection bar showed another kind: the slope and both segments cleared, the kind's
  // projection begun.
  void ChangeProjectionKind();
  void ToggleBaseNodePick();
  void EditSegmentVerticalOffset();
  void SelectFirstSegmentStep() { SelectSegmentStep(true); }
  void SelectSecondSegmentStep() { SelectSegmentStep(false); }
  // The segment beside the node on that side: the design's, then the tie's of uses 1 to 3 in
  // turn (the current projection segment passed over while it is being chosen again).
  ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> FindLeftProjectionCandidate(const CRoadXSectionNode* node) {
    return FindProjectionCandidate(node, true);
  }
  ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> FindRightProjectionCandidate(const CRoadXSectionNode* node) {
    return FindProjectionCandidate(node, false);
  }
  void OnSegmentButton(bool left);
  // The one vertical offset both segments of a dual projection carry; false when there is none.
  bool GetDualVerticalOffset(SegmentOffset& offset) const;

  bool IsBaseNodePicking() const;
  bool EnteredFromSelectMode() const { return m_fromSelectMode; }
  CFSSelectRoadStakeOffsetLocationTopbar* Topbar() const {
    return static_cast<CFSSelectRoadStakeOffsetLocationTopbar*>(Toolbar());
  }
  CFSModeCompoundToolBarForRoadFeatureHorizontalOffset& OffsetBar() { return m_offsetBar; }
  CFSModeCompoundToolBarForRoadFeatureOffsetProjection& ProjectionBar() { return m_projectionBar; }

 protected:
  // The segment vertical offset dialog (a seam for tests): true on OK with its values.
  virtual bool RunVerticalOffsetDialog(SegmentOffset& offset);

 private:
  static void EditComplete(void* context);
  bool StepFeature(bool next);
  void SelectSegmentStep(bool first);
  void TakeDefaultAdjacentSegment();
  ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> FindProjectionCandidate(const CRoadXSectionNode* node, bool left);
  // The segment's end nodes lie at distinct offsets; 7428 otherwise.
  bool CheckSlopeDefined(const CRoadXSectionSegment& segment);
  void GiveDualOffset(CRoadXSectionOrigAndOffsetSegment& segment);
  void RepaintTopbar();

  CFSModeCompoundToolBarForRoadFeatureHorizontalOffset m_offsetBar;
  CFSModeCompoundToolBarForRoadFeatureOffsetProjection m_projectionBar;
  bool m_fromSelectMode = false;
  bool m_handlerRegistered = false;
  int m_candidate = 0;
};
