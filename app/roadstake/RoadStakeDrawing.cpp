// The roadway dialog's map objects: the plan's station line, cross-section and target, and the
// road feature's projection in the cross-section view.

#include <cmath>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/NumberText.h"
#include "app/geometry/road/RoadXSection.h"
#include "app/geometry/road/RoadwayXSection.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/roadstake/RoadwayStakeoutDlg.h"

namespace {

constexpr COLORREF kRed = 255, kBlue = 0xFF0000, kGreen = 0x00FF00, kGrey = 0x808080, kPurple = 0x800080;
constexpr int kMarkerShape = 10, kNodeShape = 1;

// A span's end nearer the point.
const CLocation& NearerEnd(const CRoadXSectionSegment& s, const CLocation& point) {
  const CLocation& a = s.nodes[0]->sectionPos;
  const CLocation& b = s.nodes[s.GetNodeCount() - 1]->sectionPos;
  return Distance2D(point, b) < Distance2D(point, a) ? b : a;
}

void DrawSpan(CFSMapCtrl& view, const CRoadXSectionSegment& s, COLORREF colour) {
  for (int i = 0; i + 1 < s.GetNodeCount(); ++i)
    view.AddMapLine(s.nodes[i]->sectionPos, s.nodes[i + 1]->sectionPos, colour, 0, false, false);
}

}  // namespace

void CFSStakeoutRoadwayDlg::ClearPlanMapObjects() {
  CGStationBasedSideSlope::ClearPlanMapObjects();
  if (m_stakeKind == kStakeBatterRail) return;
  CFSMapCtrl& plan = GetPlanControl();
  const CLocation& current = GetGlobalMap().GetCurrentPosition();
  const CLocation& target = GetGlobalMap().GetTargetPosition();
  if (target.IsValid() && !plan.IsFixedExtent()) {
    // The station line towards the position's side of it.
    double direction = m_offsetDirection;
    if (m_targetPoint.IsValid() && current.IsValid()) {
      const double bearing = std::atan2(current.y - m_targetPoint.y, current.x - m_targetPoint.x);
      const double turn = std::remainder(bearing - direction, 2 * kPi);
      if (std::fabs(turn) > kPi / 2) direction = NormalizeAngle(direction + kPi);
    }
    if (m_targetPoint.IsValid()) plan.AddMapRay(m_targetPoint, direction, kGrey, 0);
    DrawCrossSectionOnPlan(m_crossSection.Get());
    plan.AddMapPoint(target, kGreen, true, kMarkerShape);
    if (m_stakeKind == kStakeRoadFeature && gWorkOrder.Roadway.StakeFeatureHorizontalOffsetType == 1 &&
        m_featureSettings && m_featureSettings->featureNode)
      plan.AddMapPoint(m_featureSettings->featureNode->worldPos, kRed, true, 2);
    return;
  }
  if (!plan.IsFixedExtent() && m_targetPoint.IsValid() && current.IsValid()) {
    if (GetIntervalMode() == 0)
      plan.AddMapRay(m_targetPoint, std::atan2(current.y - m_targetPoint.y, current.x - m_targetPoint.x), kGrey, 0);
    else
      plan.AddMapLine(m_targetPoint, current, kGrey, 0, false, false);
    DrawCrossSectionOnPlan(m_crossSection.Get());
  }
  if (GetIntervalMode() != 0) return;
  if (plan.IsFixedExtent()) {
    CLocation design;
    GetRoadDesignPosition(true, design);
    if (ZtRefPtr<CMapPointObj> marker = plan.AddMapPoint(design, kGreen, true, kMarkerShape); marker && current.IsValid())
      marker->label = FormatDistance(Distance2D(design, current), true, true);
  } else if (m_stakeTarget.IsValid()) {
    plan.AddMapPoint(m_stakeTarget, kGreen, true, kMarkerShape);
  }
}

void CFSStakeoutRoadwayDlg::DrawCrossSectionOnPlan(const CRoadXSection* section) {
  if (!section || GetPlanControl().IsFixedExtent()) return;
  CFSMapCtrl& plan = GetPlanControl();
  ZtRefPtrArray<CRoadwayXSection> roadways;
  section->CollectRoadways(roadways);
  for (std::intptr_t r = 0; r < roadways.GetSize(); ++r) {
    const auto& segments = roadways[r]->segments;
    for (std::intptr_t s = 0; s < segments.GetSize(); ++s) {
      const CRoadXSectionSegment& segment = *segments[s];
      for (int i = 0; i < segment.GetNodeCount(); ++i) {
        const CRoadXSectionNode& node = *segment.nodes[i];
        if (!node.openEnd) plan.AddMapPoint(node.worldPos, kPurple, true, kNodeShape);
        if (i > 0 && !node.openEnd && !segment.nodes[i - 1]->openEnd)
          plan.AddMapLine(segment.nodes[i - 1]->worldPos, node.worldPos, kPurple, 0, false, false);
      }
    }
  }
}

void CFSStakeoutRoadwayDlg::ClearSectionMapObjects() {
  CGStationBasedSideSlope::ClearSectionMapObjects();
  if (std::fabs(m_aheadBack) >= 4.0) return;
  if (m_stakeKind == kStakeRoadFeature) DrawFeatureProjection();
  if (m_stakeKind == kStakeRoadSurface && IsValidValue(m_stakeTarget.z) && IsValidValue(m_reference.offset))
    GetSectionControl().AddMapPoint(CLocation(m_reference.offset, m_stakeTarget.z), kGreen, true, kMarkerShape);
}

void CFSStakeoutRoadwayDlg::DrawFeatureProjection() {
  if (!m_crossSection || !m_featureSettings || !m_featureSettings->featureNode) return;
  const CStakeoutFeatureSettingItems& r = *m_featureSettings;
  CLocation feature;
  GetFeaturePosition(feature, false, false);
  if (!feature.IsValid()) return;
  CFSMapCtrl& view = GetSectionControl();
  const auto projection = [&](const CRoadXSectionOrigAndOffsetSegment* s, const CLocation& point, COLORREF colour) {
    if (!s || s->GetNodeCount() != 2) return false;
    DrawSpan(view, *s, colour);
    view.AddMapLine(point, NearerEnd(*s, point), colour, 0, false, false);
    return true;
  };
  if (r.featureKind == kFeatureNode) {
    if (r.projectionType == kProjectDefined)
      view.AddMapLine(feature, r.featureNode->sectionPos, kRed, 0, false, false);
    else
      projection(r.firstProjection.Get(), feature, kRed);
    if (r.projectionType == kProjectDual) {
      CLocation reference;
      GetFeaturePosition(reference, false, true);
      if (reference.IsValid() && projection(r.secondProjection.Get(), reference, kBlue))
        view.AddMapPoint(reference, kBlue, false, kMarkerShape);
    }
    return;
  }
  if (r.featureKind == kFeatureIntersection) {
    const CLocation& node = r.featureNode->sectionPos;
    if (r.firstSegment && r.firstSegment->GetNodeCount() == 2) projection(r.firstSegment.Get(), node, kBlue);
    if (r.secondSegment && r.secondSegment->GetNodeCount() == 2) projection(r.secondSegment.Get(), node, kRed);
  }
}
