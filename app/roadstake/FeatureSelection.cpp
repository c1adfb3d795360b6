/*
 * Keeps the record of what is picked to stake on a cross-section, with the one shared instance the
 * selection modes work on, and offers hit tests and drawing for ties and segments. Clearing runs
 * in nested steps, from the whole record down to the projection alone, and a copy clears its
 * target before filling it. The shared record is made and released by SharedSelectionLifetime; in
 * between, a reset empties it but leaves the same object in place.
 */
#include "app/roadstake/FeatureSelection.h"

#include <cmath>

#include "app/foundation/settings/WorkOrderSettings.h"

namespace {

template <class T>
ZtRefPtr<T> Copied(const ZtRefPtr<T>& source) {
  // A null reference stays null, so optional parts of a record can be copied without a test at
  // each call.
  return source ? ZtRefPtr<T>(new T(source)) : nullptr;
}

}  // namespace

void CStakeoutFeatureSettingItems::Clear() {
  projectionType = kProjectDefined;
  horizontalOffsetType = 0;
  featureKind = kFeatureNode;
  horizontalOffset = 0.0;
  tie = nullptr;
  ClearFeature();
}

void CStakeoutFeatureSettingItems::ClearFeature() {
  featureNode = nullptr;
  baseNode = nullptr;
  firstSegment = nullptr;
  secondSegment = nullptr;
  ClearProjection();
}

void CStakeoutFeatureSettingItems::ClearProjection() {
  slope = 0.0;
  firstProjection = nullptr;
  secondProjection = nullptr;
}

void CStakeoutFeatureSettingItems::CopyFrom(ZtRefPtr<CStakeoutFeatureSettingItems> source) {
  // Copying a record onto itself must stop here, because Clear would wipe the values about to be
  // read.
  if (source.Get() == this) return;
  Clear();
  if (!source) return;
  projectionType = source->projectionType;
  horizontalOffsetType = source->horizontalOffsetType;
  featureKind = source->featureKind;
  horizontalOffset = source->horizontalOffset;
  slope = source->slope;
  // A node held as both feature node and base node becomes two separate copies here.
  featureNode = Copied(source->featureNode);
  baseNode = Copied(source->baseNode);
  firstSegment = Copied(source->firstSegment);
  secondSegment = Copied(source->secondSegment);
  firstProjection = Copied(source->firstProjection);
  secondProjection = Copied(source->secondProjection);
  if (source->tie) {
    // The tie's segments are copied too, so that editing one record's tie leaves the other's.
    tie = new CRoadTie(*source->tie);
    source->tie->CopyTo(*tie);
  }
}

bool HasDualProjectionSegment2VOffset() {
  return gWorkOrder.Roadway.StakeFeatureOffsetDualProjectionSegment2VOffset != 0.0;
}

bool IsDualProjectionSegment2Defined() {
  const auto& r = gWorkOrder.Roadway;
  return IsValidValue(r.DualPoint1X) && IsValidValue(r.DualPoint1Y) && IsValidValue(r.DualPoint2X) &&
         IsValidValue(r.DualPoint2Y);
}

CString GetDualProjectionSegment2Point1Name() { return gWorkOrder.Roadway.DualPoint1Name; }
CString GetDualProjectionSegment2Point2Name() { return gWorkOrder.Roadway.DualPoint2Name; }

bool IsNodeNear(const CRoadXSectionNode* node, const CRoadXSectionNode* other, double tolerance) {
  if (node == nullptr || other == nullptr) return false;
  return std::hypot(node->sectionPos.x - other->sectionPos.x, node->sectionPos.y - other->sectionPos.y) <= tolerance;
}

ZtRefPtr<CMapPolyObj> DrawSegmentPolyline(CMapObjectList& list, const CRoadXSectionSegment& segment, COLORREF colour,
                                          int penWidth, bool selected, bool arrow) {
  if (segment.GetNodeCount() < 2) return nullptr;
  ZtRefPtr<CMapPolyObj> poly(new CMapPolyObj);
  for (std::intptr_t i = 0; i < segment.nodes.GetSize(); ++i) poly->AddVertex(segment.nodes[i]->sectionPos);
  poly->color = colour;
  poly->selected = selected;
  poly->arrow = arrow;
  // Colour goes on the elements too, and the pen width on line elements alone, so this loop has to
  // follow the last AddVertex.
  for (std::intptr_t i = 0; i < poly->elements.GetSize(); ++i) {
    poly->elements[i]->color = colour;
    if (auto* line = dynamic_cast<CMapLineObj*>(poly->elements[i])) line->penWidth = static_cast<std::int16_t>(penWidth);
  }
  list.Add(poly);
  return poly;
}

int FindNearestTieSlope(ZtRefPtrArray<CRoadTie>& ties, const CLocation& point, double tolerance) {
  // Larger than any real distance, so the first link within tolerance is taken; the strict
  // comparison below then keeps the earlier tie when distances are equal.
  double best = 9.99e100;
  int found = -1;
  for (std::intptr_t i = 0; i < ties.GetSize(); ++i) {
    CRoadTie& tie = *ties[i];
    const double hinge = tie.GetHinge().x;
    // With a tolerance of 0.2, a side-0 tie hinged at -5 takes points up to x = -4.8, and a side-1
    // tie hinged at 5 takes points beyond x = 4.8.
    const bool openSide = tie.side == 0 ? point.x <= hinge + tolerance : point.x > hinge - tolerance;
    if (!openSide) continue;
    for (const ZtRefPtr<CRoadXSectionTieSegment>& link : {tie.GetFirstLink(), tie.GetSecondLink()}) {
      if (!link || link->GetNodeCount() < 2) continue;
      const double d = link->GetMinLineDistance(point);
      if (d <= tolerance && d < best) {
        best = d;
        found = static_cast<int>(i);
      }
    }
  }
  return found;
}

void AddTieSpans(CMapObjectList& list, const CRoadTie& tie, bool highlight) {
  constexpr COLORREF kRed = 255, kBlue = 0xFF0000;
  for (const auto& [link, colour] : {std::pair{tie.GetFirstLink(), kRed}, std::pair{tie.GetSecondLink(), kBlue}}) {
    if (!link) continue;
    // A link with one node gives 0 spans and an empty one -1, so neither draws anything.
    const std::intptr_t spans = link->nodes.GetSize() - 1;
    for (std::intptr_t j = 0; j < spans; ++j) {
      const CLocation& a = link->nodes[j]->sectionPos;
      const CLocation& b = link->nodes[j + 1]->sectionPos;
      // On a link with a single span, j is 0 and spans - 1 at once, so that span is the ray on
      // side 0 and on side 1 alike.
      const bool outerLast = tie.side == 1 && j == spans - 1, outerFirst = tie.side == 0 && j == 0;
      if (outerLast || outerFirst) {
        const CLocation& inner = outerLast ? a : b;
        const CLocation& outer = outerLast ? b : a;
        if (auto ray = CreateMapInfiniteLineObj(list, colour, 0, highlight, MapLineDirection(inner, outer), inner))
          ray->arrow = false;
      } else {
        CreateMapLineObj(list, a, b, colour, 0, highlight, false);
      }
    }
  }
}

namespace marvek::roadstake {

SharedSelection& Shared() {
  static SharedSelection shared;
  return shared;
}

void ResetSharedSelection() {
  SharedSelection& s = Shared();
  // The record is cleared in place, not replaced, so references held elsewhere see it emptied.
  if (s.selection) s.selection->Clear();
  s.overrideTies = nullptr;
  s.tieIndex = -1;
  s.crossSection = nullptr;
}

SharedSelectionLifetime::SharedSelectionLifetime() {
  if (!Shared().selection) Shared().selection = new CStakeoutFeatureSettingItems;
}

SharedSelectionLifetime::~SharedSelectionLifetime() {
  // The reset comes first, while the record is still there to be cleared.
  ResetSharedSelection();
  Shared().selection = nullptr;
}

}  // namespace marvek::roadstake
