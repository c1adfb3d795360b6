#pragma once
// Keeping a road feature selection meaningful beyond the cross-section it was made on: its
// persistent part written to the work order ("Roadway"), a freshly picked node feature completed
// from what was stored, the selection found again on a recomputed cross-section, and the
// intersection or segment feature computed from its segments. All of them work on a selection
// mode's record, cross-section and node list. User-interface thread only.

#include "app/roadstake/RoadFeatureBaseMode.h"

// A vertical offset and its type as a segment applies it to its own nodes.
struct SegmentOffset {
  double offset = 0.0;
  int type = 0;
};

// An offset is applied only when it is a value other than 0: an unset (empty) stored value is no
// offset.
bool IsOffsetApplied(double offset);
// The segment takes the offset when it is applied; false when it is not.
bool ApplySegmentOffset(CRoadXSectionOrigAndOffsetSegment* segment, const SegmentOffset& offset,
                        const CRoadXSection* section);
SegmentOffset OffsetOf(const CRoadXSectionOrigAndOffsetSegment* segment);

// 1 when both end nodes of the segment lie on the tie's first tie segment, 2 on its second, else
// 0 (and 0 without a tie; with `tieSegmentsOnly` also 0 for a segment not flagged a tie segment).
int TieUseOf(const CRoadTie* tie, const CRoadXSectionSegment* segment, bool tieSegmentsOnly);
// 1 when the far end of the projection segment (the end not at the feature node) lies at a larger
// offset than the feature node, else -1.
int ProjectionSideOf(const CRoadXSectionNode& feature, const CRoadXSectionSegment& segment);

// The selection's persistent part to the work order's "Roadway" keys. The stake offset location
// mode (`offsetModeOnly`) writes the offset and the node feature's projection only, and counts
// tie uses of any segment.
void PersistSelection(const CStakeoutFeatureSettingItems& selection, bool offsetModeOnly);

// A node feature's projection is complete: a first projection segment, and a second one for the
// dual projection. Other kinds are complete.
bool IsProjectionComplete(const CStakeoutFeatureSettingItems& selection);
// The node feature's projection rebuilt from the stored keys; true when complete afterwards.
bool RestoreStoredProjection(CFSSelectRoadFeatureBaseMode& mode);

// The selection found again on the mode's cross-section and node list: the override tie moved
// with its hinge node, the nodes found by index (or by position and name), the segments rebuilt.
// `customOffset`: the vertical offset the mode's third bar gives a custom feature's first segment.
// Answers false when a custom segment lost its first segment altogether.
bool ReresolveSelection(CFSSelectRoadFeatureBaseMode& mode, bool byPosition, const SegmentOffset& customOffset);

// The intersection (kind 1) or the first node of the segment (kind 2) as the feature node; a base
// node that followed the feature follows it again, any other is found again. False when a kind 2
// selection has no first segment.
bool RecomputeCustomFeature(CFSSelectRoadFeatureBaseMode& mode);

// The node again in the mode's node list (a copy): by section position and name when asked or
// when its index is negative, else by index; failing that the tie's node when `tieFallback`.
ZtRefPtr<CRoadXSectionNode> FindNodeAgain(CFSSelectRoadFeatureBaseMode& mode, const CRoadXSectionNode& node,
                                          bool byPosition, bool tieFallback);

// The "Define Segment" through the feature node at the selection's slope, the selection's kinds
// kept and the old projection's vertical offset carried over.
bool RebuildDefineSegment(CFSSelectRoadFeatureBaseMode& mode);
