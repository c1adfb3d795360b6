// The roadway dialog's flow of positions: the position against the road and the target, and the
// values it shows for a road feature or the road surface.

#include <cmath>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Extents2D.h"
#include "app/foundation/values/PlaneGeometry.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/geometry/road/RoadXSection.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/roadstake/RoadwayStakeoutDlg.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/bars/KeyBar.h"

namespace {

// Points closer than this count as one place in ComputeInOut, and an offset smaller than this
// counts as lying on the alignment in DefineSlopeAtStation.
constexpr double kSamePlace = 0.0001;
// kNearBox is a little more than kNearTarget, so a position that has just come within 2.0 of the
// target still lies inside the box of 2.2 to each side that the plan view is fixed to. kOwnSection
// is the ahead or back distance below which the position is treated as being on the target's own
// cross-section.
constexpr double kNearTarget = 2.0, kNearBox = 2.2, kOwnSection = 4.0;
const CLocation kNoPoint(kNullValue, kNullValue, kNullValue);

// Null when either value is null, so the null marker never enters the subtraction and turns up as
// a cut or fill.
double Difference(double a, double b) { return IsValidValue(a) && IsValidValue(b) ? a - b : kNullValue; }

}  // namespace

// The size is the distance from the position to stationLinePoint; the sign tells on which side of
// the line through linePoint the position lies. If the line runs along x (dx 100, dy 0) and the
// position is 3 higher in y and 3 from stationLinePoint, cross is 100 * 3 = 300 and the result is
// 3, or -3 when reversed.
double ComputeAheadBack(const CLocation& position, double direction, const CLocation& linePoint,
                        const CLocation& stationLinePoint, bool reversed) {
  if (!position.IsValid() || !stationLinePoint.IsValid() || !linePoint.IsValid() || !IsValidValue(direction))
    return kNullValue;
  const double distance = Distance2D(position, stationLinePoint);
  // Only the sign of the cross product is used, so the length of 100.0 merely gives the line a
  // second point and does not scale the result.
  const CLocation along = PolarPoint(direction, 100.0, linePoint);
  const double cross = (along.x - linePoint.x) * (position.y - linePoint.y) - (along.y - linePoint.y) * (position.x - linePoint.x);
  if (cross == 0.0 || distance == 0.0) return 0.0;
  const double signedDistance = cross > 0 ? distance : -distance;
  // ComputeStationOffset turns the direction by half a turn for side 0, which swaps the sign of
  // the cross product. Swapping it back here keeps ahead and back the same way along the road on
  // both sides.
  return reversed ? -signedDistance : signedDistance;
}

// Compares the three distances between points taken to lie on one line. The result is negative
// when the way to the stake starts towards target. With target at 0 and the stake at 10, a
// position at 3 gives 7 (b 10 > a 3), one at 12 gives -2, and one at -3 gives -(3 + 10) = -13,
// because c is then the longest.
double ComputeInOut(const CLocation& target, const CLocation& stationLinePoint, const CLocation& stake) {
  if (!target.IsValid() || !stationLinePoint.IsValid() || !stake.IsValid()) return kNullValue;
  const double a = Distance2D(stationLinePoint, target), b = Distance2D(stake, target),
               c = Distance2D(stationLinePoint, stake);
  if (c < kSamePlace) return 0.0;
  if (c > a && c > b) return -(a + b);
  if (b > a) return c;
  return -c;
}

// Finds the station and offset of the position and the line on which in and out are measured. In
// interval mode the target point moves to the road's point at the position's station; otherwise
// m_targetPoint stays as it was and the road only supplies the direction at the reference station.
// It reads m_slope.side, so BeginPositionUpdate must have run before it.
void CFSStakeoutRoadwayDlg::ComputeStationOffset(const CLocation& position) {
  m_offsetDirection = 0.0;
  // Cleared first because the result of StationOffsetOfPoint is not tested; later code asks
  // whether these values are valid instead.
  m_positionStation = m_positionOffset = kNullValue;
  const CRoadEngine* road = GetCurrentRoadEngine();
  if (road) road->StationOffsetOfPoint(position, m_positionStation, m_positionOffset);
  CLocation centre;
  double direction = kNullValue;
  if (GetIntervalMode() == 1) {
    m_targetPoint = kNoPoint;
    m_displayStation = m_positionStation;
    // A batter rail keeps its chosen offset while only the station follows the position.
    m_displayOffset = m_stakeKind == kStakeBatterRail ? m_reference.offset : m_positionOffset;
    if (road && IsValidValue(m_positionStation) && road->PointAtStation(m_positionStation, centre, direction)) {
      m_targetPoint = centre;
      m_offsetDirection = direction;
    }
  } else {
    m_displayStation = m_reference.station;
    m_displayOffset = m_reference.offset;
    if (road && IsValidValue(m_reference.station) && road->PointAtStation(m_reference.station, centre, direction))
      m_offsetDirection = direction;
  }
  // Side 0 is the left, where offsets are negative, so the direction is turned to point away from
  // the road on that side too.
  if (m_slope.side == 0) m_offsetDirection = NormalizeAngle(m_offsetDirection + kPi);
  m_stationLinePoint = kNoPoint;
  if (m_targetPoint.IsValid() && position.IsValid()) {
    CLocation meet;
    // The second line is at right angles to the first, so the meeting point is the position
    // projected onto the line through the target point.
    if (IntersectRays(m_targetPoint, position, m_offsetDirection, m_offsetDirection + kPi / 2, meet)) m_stationLinePoint = meet;
  }
  // In interval mode the target has the position's own station, so nothing is left to go ahead or
  // back.
  m_aheadBack = 0.0;
  if (GetIntervalMode() == 0) {
    const double aheadBack = ComputeAheadBack(position, m_offsetDirection, m_targetPoint, m_stationLinePoint, m_slope.side == 0);
    // Null becomes 0.0 because the display methods compare the size of m_aheadBack with limits
    // without testing it for null.
    m_aheadBack = IsValidValue(aheadBack) ? aheadBack : 0.0;
  }
}

// Drops the catch point and hinge of the last position and settles the side of the slope, which
// ComputeStationOffset needs for its direction.
void CFSStakeoutRoadwayDlg::BeginPositionUpdate(const CLocation& position) {
  m_catchPoint = kNoPoint;
  m_slope.hinge = kNoPoint;
  m_slope.direction = kNullValue;
  const CRoadEngine* road = GetCurrentRoadEngine();
  // The side follows the position only for a road surface in interval mode and for a feature with
  // horizontal offset type 1; otherwise the side already set is kept.
  if ((GetIntervalMode() == 1 && m_stakeKind == kStakeRoadSurface) ||
      (m_stakeKind == kStakeRoadFeature && gWorkOrder.Roadway.StakeFeatureHorizontalOffsetType == 1)) {
    double station = kNullValue, offset = kNullValue;
    // An offset of exactly 0 counts as side 2. If the road gives no station here, the earlier side
    // stays.
    if (road && road->StationOffsetOfPoint(position, station, offset)) m_slope.side = offset < 0 ? 0 : 2;
  }
}

void CFSStakeoutRoadwayDlg::DefineAlignmentSlopeAtTarget() {
  if (RoadHasCrossSections()) return;
  if (m_stakeKind == kStakeBatterRail) DefineSlopeAtStation(m_displayStation, m_displayOffset);
  if (m_stakeKind == kStakeRoadSurface && gWorkOrder.Roadway.HALVALElevationType == 3 &&
      gWorkOrder.Roadway.HALVALDefinedSlope.use) {
    DefineSlopeAtStation(m_displayStation, m_displayOffset);
    CLocation surface;
    GetAlignmentSurfacePosition(surface);
    // Only the elevation is taken from the alignment's surface; the target keeps its place in
    // plan.
    m_stakeTarget.z = surface.z;
  }
}

// Runs for a new position and after each change of station, feature or slope. The order matters:
// side, then station and direction, then the move and the search for the feature or tie, then the
// surface elevation, and the display last, since each step reads what the earlier ones left in the
// members.
void CFSStakeoutRoadwayDlg::UpdateFromPosition(const CLocation& position) {
  const bool interval = GetIntervalMode() == 1;
  const bool sections = RoadHasCrossSections();
  BeginPositionUpdate(position);
  // Read before ComputeStationOffset overwrites it; the test for a new station needs the old
  // value.
  const double oldStation = m_positionStation;
  ComputeStationOffset(position);
  if (interval && IsValidValue(m_positionStation)) {
    // A copy, so a change to m_targetPoint during the move cannot alter the argument.
    const CLocation target = m_targetPoint;
    MoveToStation(m_positionStation, m_stakeKind == kStakeBatterRail ? m_displayOffset : m_positionOffset, target,
                  kNullValue);
    // A new station within the road: the feature found again on its cross-section.
    const ZtRefPtr<CRoadingAlignment> alignment = GetRoadingAlignment();
    // Both limits are strict: a position exactly at the start or end station does not start a new
    // search, which could put questions to the operator.
    const bool newStation = alignment && m_positionStation != oldStation &&
                            m_positionStation > alignment->GetStartStation() &&
                            m_positionStation < alignment->GetEndStation();
    if (m_stakeKind == kStakeRoadFeature && newStation) {
      BusyCountScope busy(m_busyCount);
      ValidateFeatureSelection(true);
    }
    // ... and the side slope's tie, asked again until the operator settles it.
    bool found = false;
    if (m_stakeKind == kStakeBatterRail && newStation && sections && UpdateCrossSectionAtStation(found)) {
      BusyCountScope busy(m_busyCount);
      while (!ReselectCatchFeature(kStakeBatterRail, false, false)) {
      }
      // The flag is read at the end of this method, where it makes ShowBatterRailValues get a null
      // point instead of the position.
      if (RematchSelectedTie()) m_flags &= ~kNoTarget;
      else m_flags |= kNoTarget;
    }
  }
  // The surface under the position, once the target has moved to the position's station.
  if (interval && m_stakeKind == kStakeRoadSurface) {
    // The target is the position itself, and only its elevation is then replaced by that of the
    // design.
    m_stakeTarget = position;
    CFSDocument* document = GetDocument();
    if (sections && document) {
      m_stakeTarget.z = GetDesignElevationAt(position, *document);
    } else {
      CLocation surface;
      GetAlignmentSurfacePosition(surface);
      m_stakeTarget.z = surface.z;
    }
  }
  DefineAlignmentSlopeAtTarget();
  UpdateCrossSectionView(position);
  if (m_stakeKind == kStakeRoadFeature || (m_stakeKind == kStakeRoadSurface && !interval)) ShowRoadFeatureValues(position);
  else if (m_stakeKind == kStakeRoadSurface) ShowRoadSurfaceValues(position);
  else ShowBatterRailValues(m_flags & kNoTarget ? kNoPoint : position);
}

// Sets the hinge and direction of the side slope. Where the road has a cross-section at the
// station, the hinge comes from the selected tie, and without a tie the slope is left alone.
// Otherwise, for a batter rail on a road without cross-sections, the hinge is a point of the
// alignment's surface and the cut and fill slopes are those the operator set.
void CFSStakeoutRoadwayDlg::DefineSlopeAtStation(double station, double offset) {
  const CRoadEngine* road = GetCurrentRoadEngine();
  const ZtRefPtr<CRoadXSection> section =
      road && IsValidValue(station)
          ? ZtRefPtr<CRoadXSection>(dynamic_cast<CRoadXSection*>(road->GetCrossSectionAt(station).Get()))
          : nullptr;
  if (section) {
    if (!m_tie) return;
    GetTieHingePoint(m_tieHinge, *m_tie, *section);
    m_slope.hinge = m_tieHinge;
    m_slope.direction = m_offsetDirection;
    return;
  }
  if (m_stakeKind != kStakeBatterRail || RoadHasCrossSections()) return;
  GetAlignmentSurfacePosition(m_slope.hinge);
  m_tieHinge = m_slope.hinge;
  // So near the alignment the sign of the offset says nothing about the side, so m_slopeOnLeft
  // decides. An offset of -0.00005 takes the side from there, while -3.5 gives side 0.
  const bool onAlignment = !IsValidValue(offset) || std::fabs(offset) < kSamePlace;
  m_slope.side = onAlignment ? (m_slopeOnLeft ? 0 : 2) : (offset < 0 ? 0 : 2);
  m_slope.direction = m_offsetDirection;
  m_slope.cutSlope = m_cutSlope.slope;
  m_slope.useCutSlope = m_cutSlope.use;
  m_slope.fillSlope = m_fillSlope.slope;
  m_slope.useFillSlope = m_fillSlope.use;
}

// Roads without cross-sections use the base class. Otherwise the position is carried into the
// plane of the section, the tie finds the catch point there, and the result is carried back to
// world coordinates.
bool CFSStakeoutRoadwayDlg::FindCatchPoint(const CLocation& position, CLocation& catchPoint, double& slopeElevation) {
  if (!RoadHasCrossSections()) return CGStationBasedSideSlope::FindCatchPoint(position, catchPoint, slopeElevation);
  // Both results are made null first, so each failing return below leaves no value from an earlier
  // position.
  catchPoint = kNoPoint;
  slopeElevation = kNullValue;
  if (!m_tie || !m_crossSection) return false;
  CLocation ground;
  m_crossSection->WorldToSection(ground, position, false);
  if (!ground.IsValid()) return false;
  CLocation found;
  double tieElevation = kNullValue, slope = kNullValue;
  if (!m_tie->ComputeCatchPoint(CLocation(ground.x, ground.y), found, tieElevation, slope) || !found.IsValid()) return false;
  m_crossSection->SectionToWorld(catchPoint, CLocation(found.x, found.y));
  // In the section's plane y is the elevation, so it becomes z in the world.
  catchPoint.z = found.y;
  slopeElevation = tieElevation;
  return catchPoint.IsValid();
}

// Looks for the catch point only when the position is outward of the hinge and near the section,
// then picks what to navigate to: the hinge, the station line or the catch point.
void CFSStakeoutRoadwayDlg::ShowBatterRailValues(const CLocation& position) {
  m_catchPoint = kNoPoint;
  // Roads with cross-sections get their hinge here, as DefineAlignmentSlopeAtTarget leaves them
  // out.
  DefineSlopeAtStation(m_displayStation, m_displayOffset);
  double direction = m_offsetDirection;
  int tieSide = 0;
  // Only the local direction is turned when the tie lies on the other side; m_offsetDirection
  // stays as the cross-section view uses it.
  if (GetTieSide(tieSide) && tieSide != m_slope.side) direction = NormalizeAngle(direction + kPi);
  CFieldWorkValues& values = Values();
  CFSMap& map = GetGlobalMap();
  const bool sections = RoadHasCrossSections();
  // Without a tie or section there is nothing to stake, so target, cut and fill are blanked, while
  // the measured elevation and the station still show.
  if ((!m_tie || !m_crossSection) && sections) {
    m_shownInOut = m_shownCutFill = m_shownDesignElevation = kNullValue;
    m_stationLinePoint = kNoPoint;
    map.SetMapTargetPosition(kNoPoint);
    values.SetNavigation(false, position, kNoPoint);
    values.SetAheadBackInOut(kNullValue, kNullValue);
    values.SetCutFill(kNullValue);
    values.SetDesignElevation(kNullValue);
    values.SetMeasuredElevation(position.z);
    values.SetStationOffset(ZtRefPtr<CAlignment>(GetRoadingAlignment().Get()), m_positionStation, m_positionOffset);
    return;
  }
  const CLocation hinge = m_slope.hinge;
  // Within a quarter turn of the slope's direction, seen from the hinge.
  bool outward = false;
  if (hinge.IsValid() && m_stationLinePoint.IsValid()) {
    const double b = std::atan2(m_stationLinePoint.y - hinge.y, m_stationLinePoint.x - hinge.x);
    // The two bounds are half a turn apart, counted in whole turns, and ceil equals floor only if
    // a whole number lies between them, so angles need no normalizing. With direction 0, b = 0
    // gives -0.25 and 0.25, both 0: outward. b = pi gives -0.75 and -0.25, so 0 against -1: not
    // outward.
    outward = std::ceil((direction - kPi / 2 - b) / (2 * kPi)) == std::floor((direction + kPi / 2 - b) / (2 * kPi));
  }
  double design = kNullValue;
  if (outward && std::fabs(m_aheadBack) < kOwnSection && position.IsValid3D()) {
    CLocation raised = position;
    // The nail offset goes into a copy, for the search alone; cut and fill below use the measured
    // elevation.
    raised.z += NailOffset();
    CLocation found;
    double elevation = kNullValue;
    if (FindCatchPoint(raised, found, elevation)) {
      m_catchPoint = found;
      // Set only when a catch point is found. Otherwise design stays null, which blanks cut and
      // fill and hides the OK key.
      m_stakeTarget = found;
      design = elevation;
    }
  }
  const double cutFill = Difference(position.z, design);
  const double inOut = ComputeInOut(m_targetPoint, m_stationLinePoint, m_stakeTarget);
  double aheadBack = m_aheadBack;
  CLocation target = m_stakeTarget;
  // With 12 ahead and 30 from the hinge the target is the hinge; with 12 ahead and 20 from it, the
  // station line; with 3 ahead, outward and a valid in/out, the catch point.
  if (!outward || (std::fabs(m_aheadBack) > 10.0 && hinge.IsValid() && Distance2D(position, hinge) > 25.0)) {
    target = hinge;
    aheadBack = kNullValue;
    map.SetMapTargetPosition(hinge);
  } else if (!IsValidValue(inOut) || std::fabs(m_aheadBack) >= kOwnSection) {
    target = m_stationLinePoint;
    map.SetMapTargetPosition(m_stationLinePoint);
  } else {
    // Within 2.0 of the stake the map's target is taken away.
    map.SetMapTargetPosition(Distance2D(position, m_stakeTarget) < kNearTarget ? kNoPoint : m_stakeTarget);
  }
  values.SetNavigation(true, position, target);
  values.SetAheadBackInOut(aheadBack, inOut);
  values.SetCutFill(cutFill);
  values.SetDesignElevation(design);
  values.SetMeasuredElevation(position.z);
  values.SetStationOffset(ZtRefPtr<CAlignment>(GetRoadingAlignment().Get()), m_positionStation, m_positionOffset);
  CFSDocument* document = GetDocument();
  values.SetVerticalOffset(!sections && document ? document->GetVerticalOffset() : kNullValue, !sections);
  if (CKeyBar* keys = GetKeyBar()) IsValidValue(design) && position.IsValid() ? keys->ShowOkKey() : keys->HideOkKey();
  m_shownInOut = inOut;
  m_shownCutFill = cutFill;
  m_shownDesignElevation = design;
  if (GetSafeHwnd()) RedrawMapViews();
}

// Shows the target's own section, or in station mode, once the position is 4.0 or more ahead or
// back, the section at the position's station.
void CFSStakeoutRoadwayDlg::UpdateCrossSectionView(const CLocation& position) {
  if (!GetSafeHwnd()) return;
  CLocation origin = m_targetPoint;
  double direction = m_offsetDirection;
  ZtRefPtr<CRoadXSection> section = m_crossSection;
  const bool sections = RoadHasCrossSections();
  const bool noElevation = gWorkOrder.Roadway.HALVALElevationType == 0;
  // Nothing can be drawn when a road with cross-sections has none here, or a road without them has
  // elevation type 0.
  if (GetIntervalMode() == 1 && ((!section && sections) || (!sections && noElevation))) {
    CloseCrossSectionView();
    return;
  }
  const bool own = GetIntervalMode() == 0 && std::fabs(m_aheadBack) < kOwnSection;
  if (GetIntervalMode() == 0 && !own) {
    const CRoadEngine* road = GetCurrentRoadEngine();
    section = road && IsValidValue(m_positionStation)
                  ? ZtRefPtr<CRoadXSection>(dynamic_cast<CRoadXSection*>(road->GetCrossSectionAt(m_positionStation).Get()))
                  : nullptr;
    // Without a section, the last test of the other branch also fills origin and direction from
    // the alignment, so it must stay last.
    if (section) {
      origin = section->GetOrigin();
      direction = section->GetDirection();
    } else if (sections || noElevation || !road || !IsValidValue(m_positionStation) ||
               !road->PointAtStation(m_positionStation, origin, direction)) {
      CloseCrossSectionView();
      return;
    }
    // This direction was just read from the road, so it needs the turn for side 0 that
    // m_offsetDirection already has.
    if (origin.IsValid() && m_slope.side == 0) direction = NormalizeAngle(direction + kPi);
  }
  (void)position;
  if (!origin.IsValid()) {
    CloseCrossSectionView();
    return;
  }
  ShowCrossSection(origin, m_slope.side == 0, ZtRefPtr<CMapCrossSection>(dynamic_cast<CMapCrossSection*>(section.Get())),
                   direction, own);
}

// Serves road features in both modes, and the road surface at a chosen station.
void CFSStakeoutRoadwayDlg::ShowRoadFeatureValues(const CLocation& position) {
  CLocation target;
  GetRoadDesignPosition(true, target);
  m_stakeTarget = target;
  CFSMap& map = GetGlobalMap();
  map.SetMapTargetPosition(target);
  const bool interval = GetIntervalMode() == 1;
  const double design = target.IsValid() && (!interval || IsValidValue(m_positionStation)) ? target.z : kNullValue;
  const double cutFill = Difference(position.z, design);
  const double inOut = ComputeInOut(m_targetPoint, m_stationLinePoint, target);
  CFSDocument* document = GetDocument();
  const double verticalOffset = document ? document->GetVerticalOffset() : kNullValue;
  // Must follow the earlier call that set the target, which it withdraws when the position has no
  // station on the road.
  if (interval && !IsValidValue(m_positionStation)) map.SetMapTargetPosition(kNoPoint);
  // Read before the plan view is fixed or released below, so navigation gets the state left by the
  // previous update.
  const bool fixed = GetSafeHwnd() && GetPlanControl().IsFixedExtent();
  CFieldWorkValues& values = Values();
  values.SetNavigation(fixed, position, target);
  values.SetAheadBackInOut(m_aheadBack, inOut);
  values.SetCutFill(cutFill);
  values.SetDesignElevation(design);
  values.SetMeasuredElevation(position.z);
  values.SetVerticalOffset(verticalOffset, true);
  values.SetStationOffset(ZtRefPtr<CAlignment>(GetRoadingAlignment().Get()), m_positionStation, m_positionOffset);
  // A dual projection has a second elevation, so cut and fill are shown against that reference as
  // well.
  if (m_stakeKind == kStakeRoadFeature && m_featureSettings && m_featureSettings->projectionType == kProjectDual) {
    CLocation reference;
    GetFeaturePosition(reference, true, true);
    values.SetReferenceCutFill(Difference(position.z, reference.z));
    values.SetReferenceSurfaceElevation(reference.z);
  }
  const bool ready = target.IsValid() && position.IsValid();
  if (CKeyBar* keys = GetKeyBar()) ready ? keys->ShowOkKey() : keys->HideOkKey();
  m_shownInOut = kNullValue;
  m_shownCutFill = cutFill;
  m_shownDesignElevation = design;
  if (GetSafeHwnd()) {
    CFSMapCtrl& plan = GetPlanControl();
    const bool near = ready && Distance2D(target, position) < kNearTarget && !interval &&
                      (gWorkOrder.Roadway.StakeFeatureHorizontalOffsetType != 1 || m_stakeKind != kStakeRoadFeature);
    if (near) {
      Extents2D box;
      // The y limits come first, then the x limits. A target at x 100, y 50 gives 52.2, 47.8, 97.8
      // and 102.2.
      box.Set(target.y + kNearBox, target.y - kNearBox, target.x - kNearBox, target.x + kNearBox);
      plan.SetFixedExtent(box);
    } else if (plan.IsFixedExtent()) {
      // A toggle, so it is called only while the extent is fixed; otherwise it would fix it.
      plan.ToggleFixedExtent();
    }
    RedrawMapViews();
  }
}

// In interval mode the design lies straight under the position, so the map target, ahead/back and
// in/out are blank. OnKey also calls this with a null position, which leaves cut and fill null.
void CFSStakeoutRoadwayDlg::ShowRoadSurfaceValues(const CLocation& position) {
  if (GetIntervalMode() == 0) {
    ShowRoadFeatureValues(position);
    return;
  }
  GetGlobalMap().SetMapTargetPosition(kNoPoint);
  CFSDocument* document = GetDocument();
  const bool sections = RoadHasCrossSections();
  // Without cross-sections this relies on the elevation that UpdateFromPosition left in
  // m_stakeTarget.
  const double design = sections && document ? GetDesignElevationAt(position, *document) : m_stakeTarget.z;
  const double cutFill = Difference(position.z, design);
  CFieldWorkValues& values = Values();
  values.SetNavigation(false, position, CLocation(position.x, position.y, design));
  values.SetAheadBackInOut(kNullValue, kNullValue);
  values.SetCutFill(cutFill);
  values.SetDesignElevation(design);
  values.SetMeasuredElevation(position.z);
  values.SetVerticalOffset(document ? document->GetVerticalOffset() : kNullValue, true);
  values.SetStationOffset(ZtRefPtr<CAlignment>(GetRoadingAlignment().Get()), m_positionStation, m_positionOffset);
  const bool ready = IsValidValue(m_positionStation) && !(sections && !m_crossSection);
  if (CKeyBar* keys = GetKeyBar()) ready ? keys->ShowOkKey() : keys->HideOkKey();
  m_shownInOut = kNullValue;
  m_shownCutFill = cutFill;
  m_shownDesignElevation = design;
  if (GetSafeHwnd()) RedrawMapViews();
}
