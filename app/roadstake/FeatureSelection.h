#pragma once
// What the operator picks to stake on a road cross-section, and the state the roadway stakeout
// dialog shares with the road feature selection modes while one of their dialogs is open.
//
// Section points: x the offset from the centre line (negative left), y the elevation.
// User-interface thread only.

#include "app/geometry/road/RoadTie.h"
#include "app/view/MapObjects.h"

// The feature kinds and projection types of a selection.
inline constexpr int kFeatureNode = 0, kFeatureIntersection = 1, kFeatureSegment = 2;
inline constexpr int kProjectDefined = 0, kProjectDual = 1, kProjectAdjacent = 2;

// A road feature selection: the feature to stake, the node it came from, the tie, the segments
// of an intersection or a segment, and the projection of an offset point. The record holds one
// reference to every object; a copy makes objects of its own.
class CStakeoutFeatureSettingItems : public ZtRefCount {
 public:
  CStakeoutFeatureSettingItems() = default;

  // Integers and doubles 0, every object released.
  void Clear();
  // The feature, its base node, its segments and the projection go; the kinds, the horizontal
  // offset and the tie stay (the feature kind changed).
  void ClearFeature();
  void ClearProjection();
  // This record becomes a deep copy of `source` (null: cleared).
  void CopyFrom(ZtRefPtr<CStakeoutFeatureSettingItems> source);

  int projectionType = kProjectDefined;
  int horizontalOffsetType = 0;  // 1: no fixed horizontal offset
  int featureKind = kFeatureNode;
  double horizontalOffset = 0.0;  // metres, positive away from the centre line
  ZtRefPtr<CRoadXSectionNode> featureNode;
  ZtRefPtr<CRoadXSectionNode> baseNode;
  ZtRefPtr<CRoadTie> tie;
  ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> firstSegment, secondSegment;
  double slope = 0.0;  // rise over run of the defined projection segment
  ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> firstProjection, secondProjection;
};

// The dual projection's second segment as the work order keeps it ("Roadway").
// Any value but 0 counts, an unset one too.
bool HasDualProjectionSegment2VOffset();
// Both points set.
bool IsDualProjectionSegment2Defined();
CString GetDualProjectionSegment2Point1Name();
CString GetDualProjectionSegment2Point2Name();

// Where the tie mode reaches the tie slope dialog's cross-section and its tie list (both
// borrowed).
class COverrideTieSettingItems : public ZtRefCount {
 public:
  ZtRefPtr<CRoadXSection>* crossSection = nullptr;
  ZtRefPtrArray<CRoadTie>* ties = nullptr;
};

// Within `tolerance` (2-D, section points) of `node`; false for a null node.
bool IsNodeNear(const CRoadXSectionNode* node, const CRoadXSectionNode* other, double tolerance);

// A polyline through the segment's section points, appended to `list`; null for a segment of
// fewer than two nodes.
ZtRefPtr<CMapPolyObj> DrawSegmentPolyline(CMapObjectList& list, const CRoadXSectionSegment& segment, COLORREF colour,
                                          int penWidth, bool selected, bool arrow);

// The index of the tie whose slope passes nearest the point within the tolerance, counting only
// ties whose open side of the hinge (within the tolerance) holds the point; the earlier of equal
// ties. -1 when none.
int FindNearestTieSlope(ZtRefPtrArray<CRoadTie>& ties, const CLocation& point, double tolerance);

// The tie's spans in the section view: its first tie segment red, its second blue, the outermost
// span (the first of a side-0 tie, the last of a side-1 tie) a ray from its inner node outward.
void AddTieSpans(CMapObjectList& list, const CRoadTie& tie, bool highlight);

namespace marvek::roadstake {

// The state shared while a selection mode dialog is open: the record the modes edit, the
// cross-section they work on, the override-tie settings and the tie chosen in the tie mode.
struct SharedSelection {
  ZtRefPtr<CStakeoutFeatureSettingItems> selection;
  ZtRefPtr<CRoadXSection> crossSection;
  ZtRefPtr<COverrideTieSettingItems> overrideTies;
  int tieIndex = -1;
};
SharedSelection& Shared();

// After a mode dialog: the record cleared, the override-tie settings and the tie index reset,
// the cross-section released.
void ResetSharedSelection();

// Holds the shared record from the program's start to its end (the program's assembly keeps one):
// at its end every shared object is released.
class SharedSelectionLifetime {
 public:
  SharedSelectionLifetime();
  ~SharedSelectionLifetime();
  SharedSelectionLifetime(const SharedSelectionLifetime&) = delete;
  SharedSelectionLifetime& operator=(const SharedSelectionLifetime&) = delete;
};

}  // namespace marvek::roadstake
