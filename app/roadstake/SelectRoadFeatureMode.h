#pragma once
// The road feature mode (4171): on the cross-section of the current station the operator picks
// what to stake: a node (kind 0), the intersection of a design segment with a line through two
// nodes (kind 1), or a segment between two nodes (kind 2). The mode works on a copy of the shared
// selection; OK stores its persistent part in the work order and copies it back, Cancel leaves the
// shared selection as it was. A node feature's stake location is defined in the stake offset
// location mode (4173), pushed on top. User-interface thread only.

#include "app/roadstake/RoadFeatureBars.h"
#include "app/roadstake/RoadFeatureBaseMode.h"
#include "app/roadstake/RoadFeatureResolve.h"

class CFSSelectRoadFeatureMode : public CFSSelectRoadFeatureBaseMode {
 public:
  static constexpr int kModeId = 4171;
  static constexpr unsigned kItemLog = 12317, kItemSettings = 12318, kItemSubgrade = 12319, kItemTie = 12321;

  CFSSelectRoadFeatureMode();
  ~CFSSelectRoadFeatureMode() override;

  bool Create() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Deactivate() override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override { return new CFSSelectRoadFeatureTopbar; }
  bool OnSectionTap(const CLocation& point) override { return OnMapTap(point); }
  bool OnAccept() override;
  bool OnTitleButton() override;
  bool OnEditComplete() override;
  bool Redraw() override;
  void DrawFeature() override;
  bool NeedsOffsetBar() override;
  void ShowOffsetBar(bool show) override;
  bool IsPickingNode() override;
  bool IsPickingSegment() override;
  bool SelectPreviousFeature() override { return StepFeature(false); }
  bool SelectNextFeature() override { return StepFeature(true); }
  // An operator's tie goes from the list by its shape; otherwise the chosen tie is reverted.
  void RemoveOverrideTie(const CRoadTie* tie) override;

  bool OnOptionCommand(unsigned item);
  virtual bool OnMapTap(const CLocation& point);
  void CancelSelection();
  void ShowFeatureKindMenu();
  // The kind menu's effect: another kind clears the feature but keeps offsets, types and tie.
  void ChangeFeatureKind(int kind);
  void ShowVerticalOffsetTypeMenu();
  void OpenStakeOffsetLocation();
  void SelectSegmentStep() { SelectStep(CFSSelectRoadFeatureSecondbar::kCmdSegment); }
  void SelectFirstNodeStep() { SelectStep(CFSSelectRoadFeatureSecondbar::kCmdFirstNode); }
  void SelectSecondNodeStep() { SelectStep(CFSSelectRoadFeatureSecondbar::kCmdSecondNode); }
  // The record's tie marked in the tie list as the tie mode's choice (an operator's tie inserted
  // by its hinge).
  void MarkRecordTie();

  unsigned Step() const { return m_step; }
  CFSSelectRoadFeatureTopbar* Topbar() const { return static_cast<CFSSelectRoadFeatureTopbar*>(Toolbar()); }
  CFSSelectRoadFeatureSecondbar& SecondBar() { return m_secondBar; }
  CFSSelectRoadFeatureThirdbar& ThirdBar() { return m_thirdBar; }
  ZtRefPtr<CRoadTie> SavedTie() const { return m_savedTie; }
  // The third bar's vertical offset and type.
  SegmentOffset CustomOffset();

 protected:
  // The dialogs the options open (seams for tests): IDOK or IDCANCEL.
  virtual int RunSubgradeDialog();
  virtual int RunTieDialog();
  virtual void ShowFieldLog();
  virtual void RunStakeoutSettings();

 private:
  static void EditComplete(void* context);
  void SelectStep(unsigned step);
  bool StepFeature(bool next);
  // The feature node chosen (the base node too unless fixed); a projection that is not complete
  // and cannot be restored sends the operator to the stake offset location (7427).
  bool TakeNodeFeature(const ZtRefPtr<CRoadXSectionNode>& node, bool checkProjection);
  void PlaceCustomNode(const CRoadXSectionNode& node);
  void Reresolve(bool byPosition);
  void RecomputeFeature();
  void RefillNodes();
  void RefreshAfterSectionChange(bool byPosition);
  ZtRefPtr<CRoadXSectionOrigAndOffsetSegment>& EditedSegment();
  void GiveFirstSegmentOffset(const SegmentOffset& offset);

  CFSSelectRoadFeatureSecondbar m_secondBar;
  CFSSelectRoadFeatureThirdbar m_thirdBar;
  ZtRefPtr<CRoadTie> m_savedTie;
  unsigned m_step = 0;
  bool m_handlerRegistered = false;
};

// Refills a mode's node list from its cross-section, the chosen tie's nodes after them.
void FillSelectionNodes(CFSSelectRoadFeatureBaseMode& mode);
// A node's marker labelled with its name.
void AddNodeMarker(CMapObjectList& list, const CRoadXSectionNode& node, COLORREF colour, bool selected);
// The custom feature's stake location: the fixed horizontal offset from the base node (the
// feature node without one) carried onto the segment `along`, with the line from the feature.
void DrawCustomStakeLocation(CMapObjectList& list, const CStakeoutFeatureSettingItems& selection,
                             const CRoadXSectionOrigAndOffsetSegment* along);
// The intersection's lines to the nearer end of the first segment and to the second segment.
void DrawCustomExtensions(CMapObjectList& list, const CStakeoutFeatureSettingItems& selection);
