#pragma once
// The common base of the road feature selection modes: the operator picks a node, a span or a
// tie of one road cross-section in the cross-section view (taps, the arrow keys stepping through
// the features left to right, a list by name), and the base draws the selection there. What a
// tap picks and what OK does are the concrete modes'. User-interface thread only.

#include <memory>

#include "app/modes/framework/MapMode.h"
#include "app/modes/framework/ModeBars.h"
#include "app/roadstake/FeatureSelection.h"
#include "app/ui/bars/EditBox.h"

// A road feature: a node of the cross-section and the grade of the span next to it (rise over
// run, null when none).
struct ListRoadFeature {
  double grade = kNullValue;
  ZtRefPtr<CRoadXSectionNode> node;
};

class CFSSelectRoadFeatureBaseMode : public CFSMapMode {
 public:
  static constexpr unsigned kCmdMirror = 25089, kCmdUnmirror = 25090, kCmdRedraw = 20523;
  static constexpr unsigned kBitmapMirror = 14504, kBitmapUnmirror = 14505;
  static constexpr int kModeGroup = 6;
  static constexpr int kFeatureMenu = 8199;
  static constexpr int kPickPixels = 24;

  CFSSelectRoadFeatureBaseMode();
  ~CFSSelectRoadFeatureBaseMode() override;

  // The key bar's Cancel (2) and Done (1) keys and the mirror button that matches the view.
  bool Create() override;
  // Takes the shared cross-section when the mode holds none (false without one), then fits the
  // cross-section view to it, the map's own grade labels off.
  bool Enter(CFSBaseMode* previous) override;
  // Menu 8199 only.
  CFSModeMenu* CreateModeMenu(int menuId) override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeGroup() override { return kModeGroup; }

  virtual CString GetText() { return CString(); }
  // The selection's graphics emptied and published, the map tool at rest.
  virtual void ClearSelectionObjects();
  virtual bool OnSectionTap(const CLocation& point) {
    (void)point;
    return true;
  }
  virtual bool OnAccept() { return true; }
  // Arrows by the view's mirror and the grid direction, then the edit boxes, then stepping; the
  // number keys 1 to 4 choose the option menu's items.
  virtual bool OnKey(unsigned key);
  virtual bool OnTitleButton() { return true; }
  virtual bool OnEditComplete() { return true; }
  // Grade labels of the finished surface and the section's position on the plan map.
  virtual bool Redraw();
  // Where the offset point lands on the projection segments.
  virtual void DrawProjection();
  virtual void DrawFeature() {}
  virtual bool NeedsOffsetBar() { return false; }
  virtual void ShowOffsetBar(bool show) { (void)show; }
  // A copy of the node nearest the point within twice the pick distance; null when none.
  virtual ZtRefPtr<CRoadXSectionNode> FindNearestNode(const CLocation& point);
  // "Left Segment" (the neighbour before, then the node) or "Right Segment" (the node, then the
  // neighbour after), when a roadway joins them; null otherwise.
  virtual ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> GetLeftSegment(const CRoadXSectionNode* node, bool byPosition);
  virtual ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> GetRightSegment(const CRoadXSectionNode* node, bool byPosition);
  virtual bool IsPickingNode() = 0;
  virtual bool IsPickingSegment() = 0;
  virtual bool OnMirrorButton();
  virtual bool OnUnmirrorButton();
  virtual bool SelectPreviousFeature() = 0;
  virtual bool SelectNextFeature() = 0;
  // The road feature list from the features; a copy of the node chosen, null when cancelled.
  virtual ZtRefPtr<CRoadXSectionNode> ChooseNodeFromList(const CRoadXSectionNode* current, bool skipAdded,
                                                         bool skipCentreLine);
  virtual bool IsSelectionComplete();
  // A tie of the list goes from it; otherwise the current tie gets its designed segments back.
  virtual void RemoveOverrideTie(const CRoadTie* tie);

  // ---- for the concrete modes ----
  void BuildFeatureList();
  ZtRefPtr<CRoadXSectionNode> FindPreviousFeature(const CRoadXSectionNode* current, bool skipAdded) const;
  ZtRefPtr<CRoadXSectionNode> FindNextFeature(const CRoadXSectionNode* current, bool skipAdded) const;
  // The span nearest the point within half the pick distance, as a two-node segment.
  ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> HitTestSpan(const CLocation& point, const CString& name);
  void BackupTie();
  void RestoreTie(const CRoadTie* pendingTie);
  // The "Define Segment" projection through the feature node at the selection's slope.
  bool DefineSegmentThroughNode();
  bool IsPlainNodeSelection() const;
  ZtRefPtr<CRoadXSection> GetCrossSection() const { return m_crossSection; }
  void SetCrossSection(ZtRefPtr<CRoadXSection> section) { m_crossSection = std::move(section); }
  void ShowMirrorButton(bool mirrored);
  // The sub-grade ties, the chosen tie and its nodes.
  void DrawTieLines();

  const std::vector<ListRoadFeature>& Features() const { return m_features; }
  const CMapObjectList& SectionObjects() const { return m_sectionObjects; }
  ZtRefPtrArray<CRoadXSectionNode>& NodeList() { return m_nodes; }
  CFSEditBoxGroup& EditGroup() { return m_editGroup; }

  ZtRefPtr<CStakeoutFeatureSettingItems> m_selection;
  bool m_baseNodeFixed = false;
  ZtRefPtrArray<CRoadTie>* m_ties = nullptr;  // borrowed
  int m_currentTie = -1;

 protected:
  // The cross-section view's pick distance (24 pixels) in section units.
  virtual double GetPickDistance() const;
  // The grid direction reverses the horizontal sense (settings 3 and 4).
  static bool IsGridReversed();
  // The grade of node `i` of a node list with its neighbour on the centre-line side, rising away
  // from the centre line; null on the centre line and without that neighbour.
  static double NodeListGrade(const ZtRefPtrArray<CRoadXSectionNode>& nodes, std::intptr_t i);
  // The cross-section's position on the host's plan map; false when it has none.
  bool ShowSectionPosition();
  bool IsTieChosen() const { return m_selection && m_selection->tie; }
  // Grade labels along the spans of the segments, in the default colour.
  void LabelGrades(const ZtRefPtrArray<CRoadXSectionSegment>& segments);
  void PublishSectionObjects();

  CFSEditBoxGroup m_editGroup;
  ZtRefPtr<CRoadTie> m_backupTie;
  ZtRefPtr<CRoadXSectionTieSegment> m_backupFirst, m_backupSecond;
  int m_backupIndex = -1;
  CMapObjectList m_sectionObjects;
  ZtRefPtr<CRoadXSection> m_crossSection;
  ZtRefPtrArray<CRoadXSectionNode> m_nodes;
  CFSModeBitmapButton* m_mirrorButton = nullptr;    // owned by m_items
  CFSModeBitmapButton* m_unmirrorButton = nullptr;  // owned by m_items
  std::vector<ListRoadFeature> m_features;

 private:
  int FindFeature(const CRoadXSectionNode& node) const;
  bool SwapMirrorButton(bool toMirrored);
};
