#pragma once
// The tie mode (4172): the operator chooses the tie of a road cross-section whose slopes are
// used, edits its cut and fill slopes in two tie-slope bars, or adds a tie of their own at a
// node (an override tie). The choice is an index into the tie slope dialog's tie list, which the
// shared override-tie settings carry; OK keeps the list as edited, Cancel puts it back as it was.
// User-interface thread only.

#include "app/road/RoadCompoundBars.h"
#include "app/roadstake/RoadFeatureBars.h"
#include "app/roadstake/RoadFeatureBaseMode.h"

class CFSSelectRoadFeatureOrTieMode : public CFSSelectRoadFeatureBaseMode {
 public:
  static constexpr int kModeId = 4172;
  static constexpr unsigned kCmdNodeList = 20493, kCmdClearObjects = 20522;

  CFSSelectRoadFeatureOrTieMode();
  ~CFSSelectRoadFeatureOrTieMode() override;

  // The tie list prepared for editing (override ties removed, edited ties reverted, both backed
  // up), the shared tie index as the current tie, the two tie-slope bars.
  bool Create() override;
  bool Enter(CFSBaseMode* previous) override;
  // The current tie becomes the shared tie index.
  bool Deactivate() override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override { return new CFSOverrideTieTitleBar; }
  void OnPublishSectionObjects() override { DrawTies(); }
  void ClearSelectionObjects() override;
  // With every box valid and a tie chosen: the override tie finished, the choice shared, OK.
  bool OnAccept() override;
  bool OnKey(unsigned key) override;
  // The hinge nodes' list; a chosen node acts as a tap on it.
  bool OnTitleButton() override;
  bool OnEditComplete() override;
  bool Redraw() override;
  bool IsPickingNode() override { return true; }
  bool IsPickingSegment() override { return false; }
  bool SelectPreviousFeature() override { return false; }
  bool SelectNextFeature() override { return false; }
  ZtRefPtr<CRoadXSectionNode> ChooseNodeFromList(const CRoadXSectionNode* current, bool skipAdded,
                                                 bool skipCentreLine) override;
  // The tie hinged at or holding the tapped node, an override tie made there, or the tie whose
  // slope passes nearest on its open side; false while a box holds a rejected value.
  virtual bool OnTap(const CLocation& point);

  void ResetTiesForEditing();
  int FindTieAtHinge(const CRoadXSectionNode& node) const;
  int FindTieContainingNode(const CRoadXSectionNode& node) const;
  int FindTieRightOf(double offset) const;
  int FindNearestTie(const CLocation& point);
  void FinishTie();
  // The ties' spans in the section view, the current tie's hinge marked.
  void DrawTies();

  CRoadTie* CurrentTie() const;
  ZtRefPtr<CRoadTie> PendingTie() const { return m_pendingTie; }
  CFSModeCompoundToolBarForTieSlopes& FirstSlopeBar() { return m_firstSlopes; }
  CFSModeCompoundToolBarForTieSlopes& SecondSlopeBar() { return m_secondSlopes; }

 private:
  static void EditComplete(void* context);
  void ShowTieInBars();

  ZtRefPtr<CRoadTie> m_pendingTie;
  CFSModeCompoundToolBarForTieSlopes m_firstSlopes;   // the cut (first) tie segment
  CFSModeCompoundToolBarForTieSlopes m_secondSlopes;  // the fill (second) tie segment
};

namespace marvek::roadstake {

// The road stakeout's modes in the mode factory (the program's assembly registers them).
void RegisterRoadStakeModes();
void RemoveRoadStakeModes();

}  // namespace marvek::roadstake
