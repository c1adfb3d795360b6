// The roadway dialog's map objects: the plan's station line, cross-section and target, and the
// road feature's projection in the cross-section view.

#include <cmath>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/util/AppBasics.h"
#include "app/geometry/road/RoadTie.h"
#include "app/geometry/road/RoadXSection.h"
#include "app/geometry/road/RoadXSectionSegment.h"
#include "app/geometry/road/RoadwayXSection.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/roadstake/RoadwayStakeoutDlg.h"

namespace {

// COLORREF keeps red in the lowest byte and blue in the third, so 255 is red and 0xFF0000 is blue.
constexpr COLORREF kRed = 255, kBlue = 0xFF0000, kGreen = 0x00FF00, kGrey = 0x808080, kPurple = 0x800080, kBlack = 0;
constexpr int kMarkerShape = 10, kNodeShape = 1;
// Two section positions closer than this count as the same node when the tie's hinge is looked
// for.
constexpr double kSamePlace = 0.0001;

// A span's end nearer the point.
const CLocation& NearerEnd(const CRoadXSectionSegment& s, const CLocation& point) {
  // With ends at x = 2 and x = 6 on a level span, a point at x = 5 gives the second. At equal
  // distance the first wins. The span must have at least one node.
  const CLocation& a = s.nodes[0]->sectionPos;
  const CLocation& b = s.nodes[s.GetNodeCount() - 1]->sectionPos;
  return Distance2D(point, b) < Distance2D(point, a) ? b : a;
}

// Joins neighbouring nodes, so three nodes give two lines and a single node gives none.
void DrawSpan(CFSMapCtrl& view, const CRoadXSectionSegment& s, COLORREF colour) {
  for (int i = 0; i + 1 < s.GetNodeCount(); ++i)
    view.AddMapLine(s.nodes[i]->sectionPos, s.nodes[i + 1]->sectionPos, colour, 0, false, false);
}

}  // namespace

// Direction of the plan's station line: the offset direction, turned by half a circle when the tie
// or the position lies on the other side. If from or the current position is invalid, it stays
// unturned.
double CFSStakeoutRoadwayDlg::StationLineDirection(const CLocation& from) const {
  double direction = m_offsetDirection;
  if (m_stakeKind == kStakeBatterRail) {
    // Towards the chosen tie's side.
    int tieSide = 0;
    if (GetTieSide(tieSide) && tieSide != m_slope.side) direction = NormalizeAngle(direction + kPi);
    return direction;
  }
  // Towards the position's side of the station line.
  const CLocation& current = GetGlobalMap().GetCurrentPosition();
  if (from.IsValid() && current.IsValid()) {
    // The remainder brings the difference into the range from -pi to pi before it is compared.
    // Bearing 6.2 against direction 0.1 differs by 6.1, which becomes about -0.18, so the line is
    // not turned although the raw difference is large.
    const double bearing = std::atan2(current.y - from.y, current.x - from.x);
    if (std::fabs(std::remainder(bearing - direction, 2 * kPi)) > kPi / 2) direction = NormalizeAngle(direction + kPi);
  }
  return direction;
}

// Calls the base version first and then adds this dialog's plan objects. There are three cases in
// order: a valid map target while the extent is not fixed, the batter rail, and the feature or
// surface kinds.
void CFSStakeoutRoadwayDlg::ClearPlanMapObjects() {
  CGStationBasedSideSlope::ClearPlanMapObjects();
  CFSMapCtrl& plan = GetPlanControl();
  const CLocation& current = GetGlobalMap().GetCurrentPosition();
  const CLocation& target = GetGlobalMap().GetTargetPosition();
  if (target.IsValid() && !plan.IsFixedExtent()) {
    const CLocation reference = m_stakeKind == kStakeBatterRail ? m_tieHinge : m_targetPoint;
    if (reference.IsValid()) plan.AddMapRay(reference, StationLineDirection(reference), kGrey, 0);
    DrawCrossSectionOnPlan(m_crossSection.Get());
    plan.AddMapPoint(target, kGreen, true, kMarkerShape);
    // With this offset type the feature's own node gets a red mark besides the green target.
    if (m_stakeKind == kStakeRoadFeature && gWorkOrder.Roadway.StakeFeatureHorizontalOffsetType == 1 &&
        m_featureSettings && m_featureSettings->featureNode)
      plan.AddMapPoint(m_featureSettings->featureNode->worldPos, kRed, true, 2);
    return;
  }
  if (m_stakeKind == kStakeBatterRail) {
    // The hinge is the reference only if it is valid and apart from the target point. When the two
    // coincide, the target point serves instead.
    const bool hinged = m_tieHinge.IsValid() && !(m_targetPoint.IsValid() && Distance2D(m_tieHinge, m_targetPoint) < 1e-9);
    const CLocation reference = hinged ? m_tieHinge : m_targetPoint;
    if (reference.IsValid()) plan.AddMapRay(reference, StationLineDirection(reference), kGrey, 0);
    DrawCrossSectionOnPlan(m_crossSection.Get());
    // The way to the catch point is drawn only while the position is less than 4.0 ahead of or
    // behind the station.
    if (m_catchPoint.IsValid() && reference.IsValid() && std::fabs(m_aheadBack) < 4.0) {
      // Red means the position is higher than the reference. A missing elevation on either side
      // falls to blue.
      const bool above = IsValidValue(current.z) && IsValidValue(reference.z) && current.z > reference.z;
      plan.AddMapLine(reference, m_catchPoint, above ? kRed : kBlue, 0, false, false);
      if (ZtRefPtr<CMapPointObj> marker = plan.AddMapPoint(m_catchPoint, kGreen, true, kMarkerShape))
        marker->label = LoadResString(kCatchLabelText);
    }
    return;
  }
  if (!plan.IsFixedExtent() && m_targetPoint.IsValid() && current.IsValid()) {
    // Interval mode 0 draws an open ray from the target point towards the position, other modes a
    // line that ends at the position.
    if (GetIntervalMode() == 0)
      plan.AddMapRay(m_targetPoint, std::atan2(current.y - m_targetPoint.y, current.x - m_targetPoint.x), kGrey, 0);
    else
      plan.AddMapLine(m_targetPoint, current, kGrey, 0, false, false);
    DrawCrossSectionOnPlan(m_crossSection.Get());
  }
  if (GetIntervalMode() != 0) return;
  if (plan.IsFixedExtent()) {
    CLocation design;
    // With a fixed extent the design position is taken afresh and its marker shows the remaining
    // distance. Otherwise the stored stake target is marked.
    GetRoadDesignPosition(true, design);
    if (ZtRefPtr<CMapPointObj> marker = plan.AddMapPoint(design, kGreen, true, kMarkerShape); marker && current.IsValid())
      marker->label = FormatDistance(Distance2D(design, current), true, true);
  } else if (m_stakeTarget.IsValid()) {
    plan.AddMapPoint(m_stakeTarget, kGreen, true, kMarkerShape);
  }
}

// Draws the section's nodes and lines at their world positions. Without a section, only the batter
// rail has something to show: the hinge and its line to the target point.
void CFSStakeoutRoadwayDlg::DrawCrossSectionOnPlan(const CRoadXSection* section) {
  CFSMapCtrl& plan = GetPlanControl();
  if (!section) {
    if (m_stakeKind == kStakeBatterRail && m_tieHinge.IsValid()) {
      plan.AddMapPoint(m_tieHinge, kPurple, true, kNodeShape);
      if (m_targetPoint.IsValid()) plan.AddMapLine(m_tieHinge, m_targetPoint, kPurple, 0, false, false);
    }
    return;
  }
  if (plan.IsFixedExtent()) return;
  const bool withTie = m_stakeKind == kStakeBatterRail && m_tie;
  // Stays null without a tie. It is not read then, because each roadway takes the first branch
  // below.
  const CLocation hinge = withTie ? m_tie->GetHinge() : CLocation(kNullValue, kNullValue);
  ZtRefPtrArray<CRoadwayXSection> roadways;
  section->CollectRoadways(roadways);
  for (std::intptr_t r = 0; r < roadways.GetSize(); ++r) {
    ZtRefPtrArray<CRoadXSectionNode> nodes;
    roadways[r]->CollectNodes(nodes, false, true);
    const int count = static_cast<int>(nodes.GetSize());
    // Roadways the tie does not belong to are drawn whole. Open end nodes get no mark, and lines
    // join only two nodes that are not open.
    if (!withTie || m_tie->roadwayIndex != roadways[r]->roadwayIndex) {
      for (int i = 0; i < count; ++i) {
        if (!nodes[i]->openEnd) plan.AddMapPoint(nodes[i]->worldPos, kPurple, true, kNodeShape);
        if (i > 0 && !nodes[i]->openEnd && !nodes[i - 1]->openEnd)
          plan.AddMapLine(nodes[i - 1]->worldPos, nodes[i]->worldPos, kPurple, 0, false, false);
      }
      continue;
    }
    // The part of the chosen tie: its nodes on the road's side of the hinge, and a line from the
    // hinge to the part's far end.
    int at = -1;
    for (int i = 0; i < count && at < 0; ++i)
      if (Distance2D(nodes[i]->sectionPos, hinge) < kSamePlace) at = i;
    if (at < 0) continue;
    const ZtRefPtr<CRoadXSectionNode> hingeNode = m_tie->GetHingeNode();
    // For side 1 the road lies among the nodes before the hinge, for the other side among those
    // after it.
    if (m_tie->side == 1) {
      for (int i = 0; i < at; ++i)
        if (!nodes[i]->openEnd) plan.AddMapPoint(nodes[i]->worldPos, kPurple, true, kNodeShape);
      plan.AddMapPoint(nodes[at]->worldPos, kPurple, true, kNodeShape);
      // An open end node is passed over for its neighbour, unless it is the only one.
      const CRoadXSectionNode& end = !nodes[0]->openEnd || count < 2 ? *nodes[0] : *nodes[1];
      if (hingeNode) plan.AddMapLine(hingeNode->worldPos, end.worldPos, kPurple, 0, false, false);
    } else {
      plan.AddMapPoint(nodes[at]->worldPos, kPurple, true, kNodeShape);
      for (int i = at + 1; i < count; ++i)
        if (!nodes[i]->openEnd) plan.AddMapPoint(nodes[i]->worldPos, kPurple, true, kNodeShape);
      // The mirrored case: of six nodes with the last one open, the line ends at index 4.
      const CRoadXSectionNode& end = !nodes[count - 1]->openEnd || count < 2 ? *nodes[count - 1] : *nodes[count - 2];
      if (hingeNode) plan.AddMapLine(hingeNode->worldPos, end.worldPos, kPurple, 0, false, false);
    }
  }
}

// In interval mode 1 the target is marked at any distance, otherwise only within 4.0 of the
// station.
bool CFSStakeoutRoadwayDlg::IsTargetMarked() const { return GetIntervalMode() == 1 || std::fabs(m_aheadBack) < 4.0; }

// Calls the base version first and then adds the section view's objects for the stake kind. The
// zoom comes last, so that it follows everything drawn here.
void CFSStakeoutRoadwayDlg::ClearSectionMapObjects() {
  CGStationBasedSideSlope::ClearSectionMapObjects();
  const bool sections = RoadHasCrossSections();
  if (m_stakeKind == kStakeRoadSurface) DrawSurfaceSection(GetGlobalMap().GetCurrentPosition());
  if (m_stakeKind == kStakeBatterRail && !sections) {
    CLocation surface;
    GetAlignmentSurfacePosition(surface);
    // Section coordinates hold the offset in x and the elevation in y, here and in the other
    // section drawings.
    DrawAlignmentSlope(CLocation(m_reference.offset, surface.z), true);
  }
  // The same limit as in IsTargetMarked, but without its exception for interval mode 1.
  if (std::fabs(m_aheadBack) < 4.0) {
    if (m_stakeKind == kStakeRoadFeature) DrawFeatureProjection();
    else DrawSectionObjects(true);
  }
  if (m_sectionZoomPending) {
    // Cleared before the zoom, so a redraw during that call would not ask for it again.
    m_sectionZoomPending = false;
    GetSectionControl().OnZoomExtents();
  }
}

// Shows the surface target and how far the position is above or below the design surface. A road
// without cross-sections gets the alignment slope instead, once the target has all three
// coordinates.
void CFSStakeoutRoadwayDlg::DrawSurfaceSection(const CLocation& position) {
  if (!IsCrossSectionShown()) return;
  CFSMapCtrl& view = GetSectionControl();
  if (!RoadHasCrossSections()) {
    if (m_stakeTarget.IsValid3D()) DrawAlignmentSlope(CLocation(m_reference.offset, m_stakeTarget.z), false);
    return;
  }
  const CLocation target(m_reference.offset, m_stakeTarget.z);
  const bool targetKnown = IsValidValue(target.x) && IsValidValue(target.y);
  // In interval mode 0 the target does not depend on the position, so it is marked before the
  // position is checked.
  if (GetIntervalMode() == 0 && IsTargetMarked() && targetKnown) view.AddMapPoint(target, kGreen, true, kMarkerShape);
  if (!m_crossSection || !position.IsValid()) return;
  const CLocation p = view.ToSectionCoordinates(position);
  CLocation before, after;
  // The two nodes around the position's offset bound the span drawn in red. A position beyond the
  // section draws nothing more.
  if (!IsValidValue(p.x) || !m_crossSection->GetNodesAround(p.x, before, after, 0)) return;
  const double elevation = m_crossSection->GetElevationAtOffset(p.x);
  if (!IsValidValue(elevation)) return;
  // In interval mode 1 the target is marked only once the position is known to lie over the
  // section.
  if (GetIntervalMode() == 1 && targetKnown) view.AddMapPoint(target, kGreen, true, kMarkerShape);
  view.AddMapLine(before, after, kRed, 0, false, false);
  // An upright line at the position's offset, from its elevation to that of the section.
  if (IsValidValue(p.y)) view.AddMapLine(p, CLocation(p.x, elevation), kGreen, 0, false, false);
}

// Draws how the target's elevation follows from the alignment: level for type 1, by a vertical
// step for type 2, by a slope for type 3. The elevation at offset 0 also goes to the section
// label, even when it is null.
void CFSStakeoutRoadwayDlg::DrawAlignmentSlope(const CLocation& target, bool withSlopeLine) {
  CFSMapCtrl& view = GetSectionControl();
  const bool marked = IsTargetMarked() && IsValidValue(target.x) && IsValidValue(target.y);
  if (marked) view.AddMapPoint(target, kGreen, true, kMarkerShape);
  const auto& roadway = gWorkOrder.Roadway;
  double depth = IsValidValue(roadway.Subgrade) ? roadway.Subgrade : 0.0;
  // OffsetDirection turns the depth downwards. With a target point at 100.0 and a sub-grade of 0.3
  // the starting elevation is 99.7 when it is set and 100.3 when not.
  if (depth != 0.0 && roadway.OffsetDirection) depth = -depth;
  double h = IsValidValue(m_targetPoint.z) ? m_targetPoint.z + depth : kNullValue;
  const int type = roadway.HALVALElevationType;
  if (type == 1) {
    // Type 1 takes the target's own elevation at the alignment, so the line is level.
    h = target.y;
    if (marked) view.AddMapLine(CLocation(0, h), target, kRed, 0, false, false);
  } else if (type == 2 && marked && IsValidValue(h) && IsValidValue(roadway.HALVALDefinedVD)) {
    // From 100.0 with a vertical distance of 0.5, the first line rises to 100.5 at offset 0 and
    // the second runs from there to the target.
    const CLocation step(0, h + roadway.HALVALDefinedVD);
    view.AddMapLine(CLocation(0, h), step, kRed, 0, false, false);
    view.AddMapLine(step, target, kRed, 0, false, false);
  } else if (type == 3 && withSlopeLine && roadway.HALVALDefinedSlope.use && marked && IsValidValue(h)) {
    view.AddMapLine(CLocation(0, h), target, roadway.HALVALDefinedSlope.slope > 0 ? kRed : kBlue, 0, false, false);
  }
  if (type >= 1 && type <= 3 && IsValidValue(h)) view.AddMapPoint(CLocation(0, h), kRed, false, kMarkerShape);
  view.SetSectionLabelElevation(h);
}

// Draws the slopes from the hinge, the measured profile and, with withPosition, the way to the
// catch point. Without a valid hinge nothing is drawn.
void CFSStakeoutRoadwayDlg::DrawSectionObjects(bool withPosition) {
  if (!m_slope.hinge.IsValid()) return;
  CFSMapCtrl& view = GetSectionControl();
  const CLocation hinge = view.ToSectionCoordinates(m_slope.hinge);
  const bool sections = RoadHasCrossSections();
  if (m_stakeKind == kStakeRoadSurface) {
    // The defined slope of an alignment-only road, from its hinge to the target.
    if (!sections && gWorkOrder.Roadway.HALVALDefinedSlope.use && m_stakeTarget.IsValid3D() && IsTargetMarked() &&
        (m_slope.useCutSlope || m_slope.useFillSlope))
      view.AddMapLine(hinge, CLocation(m_reference.offset, m_stakeTarget.z), m_slope.useCutSlope ? kRed : kBlue, 0,
                      false, false);
    return;
  }
  view.AddMapPoint(hinge, kRed, true, kMarkerShape);
  if (sections) {
    if (m_tie) DrawTieSlopes(*m_tie);
  } else {
    // Without cross-sections the slopes are open rays, one for each slope in use. With them the
    // tie's own links are drawn.
    if (m_slope.useCutSlope) view.AddMapRay(hinge, m_slope.GetCutSlopeAngle(), kRed, 0);
    if (m_slope.useFillSlope) view.AddMapRay(hinge, m_slope.GetFillSlopeAngle(), kBlue, 0);
  }
  for (const CLocation& point : m_profile.Points()) view.AddMapPoint(point, kBlack, false, kMarkerShape);
  if (withPosition) DrawWayToCatchPoint(true, kMarkerShape);
}

// Draws both links of a tie, the first in red and the second in blue. The outermost span becomes a
// ray because the slope runs on beyond its last node.
void CFSStakeoutRoadwayDlg::DrawTieSlopes(const CRoadTie& tie) {
  CFSMapCtrl& view = GetSectionControl();
  const auto draw = [&](const CRoadXSectionTieSegment* link, COLORREF colour) {
    if (!link || link->GetNodeCount() < 2) return;
    // Index of the last span: four nodes have spans 0 to 2. The outermost is span 0 on side 0 and
    // the last one otherwise.
    const int last = link->GetNodeCount() - 2;
    const int outermost = tie.side == 0 ? 0 : last;
    for (int i = 0; i <= last; ++i) {
      const CLocation& a = link->nodes[i]->sectionPos;
      const CLocation& b = link->nodes[i + 1]->sectionPos;
      if (i != outermost) {
        view.AddMapLine(a, b, colour, 0, false, false);
        continue;
      }
      // The open span: from its inner node out through its outer one.
      const CLocation& inner = tie.side == 0 ? b : a;
      const CLocation& outer = tie.side == 0 ? a : b;
      // Swapping the ends by side makes the ray point away from the road on both sides.
      view.AddMapRay(inner, std::atan2(outer.y - inner.y, outer.x - inner.x), colour, 0);
    }
  };
  draw(tie.GetFirstLink().Get(), kRed);
  draw(tie.GetSecondLink().Get(), kBlue);
}

// Shows how the feature's position comes about in the section: by projection from a node or by the
// intersection of two segments. It needs a section, a chosen node and a valid feature position.
void CFSStakeoutRoadwayDlg::DrawFeatureProjection() {
  if (!m_crossSection || !m_featureSettings || !m_featureSettings->featureNode) return;
  const CStakeoutFeatureSettingItems& r = *m_featureSettings;
  CLocation feature;
  GetFeaturePosition(feature, false, false);
  if (!feature.IsValid()) return;
  CFSMapCtrl& view = GetSectionControl();
  const auto projection = [&](const CRoadXSectionOrigAndOffsetSegment* s, const CLocation& point, COLORREF colour) {
    // Only a segment with exactly two nodes is drawn. The result tells the caller whether anything
    // was drawn.
    if (!s || s->GetNodeCount() != 2) return false;
    DrawSpan(view, *s, colour);
    // Joins the point to the nearer end of the segment, so a point off the span stays visibly
    // connected to it.
    view.AddMapLine(point, NearerEnd(*s, point), colour, 0, false, false);
    return true;
  };
  if (r.featureKind == kFeatureNode) {
    // A defined projection has no segment of its own to show, so a straight line runs from the
    // feature to its node.
    if (r.projectionType == kProjectDefined)
      view.AddMapLine(feature, r.featureNode->sectionPos, kRed, 0, false, false);
    else
      projection(r.firstProjection.Get(), feature, kRed);
    if (r.projectionType == kProjectDual) {
      CLocation reference;
      GetFeaturePosition(reference, false, true);
      // The reference point gets its mark only when the second projection was really drawn.
      if (reference.IsValid() && projection(r.secondProjection.Get(), reference, kBlue))
        view.AddMapPoint(reference, kBlue, false, kMarkerShape);
    }
    return;
  }
  if (r.featureKind == kFeatureIntersection) {
    const CLocation& node = r.featureNode->sectionPos;
    // Both segments are tied to the same intersection node, the first in blue and the second in
    // red.
    if (r.firstSegment && r.firstSegment->GetNodeCount() == 2) projection(r.firstSegment.Get(), node, kBlue);
    if (r.secondSegment && r.secondSegment->GetNodeCount() == 2) projection(r.secondSegment.Get(), node, kRed);
  }
}
