// The side slope's store on a road with cross-sections: the catch point on the chosen tie, the
// batter rails' station check, and the move to the next station after a store.

#include <cmath>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/geometry/road/RoadTie.h"
#include "app/geometry/road/RoadXSection.h"
#include "app/modes/map/GlobalMap.h"
#include "app/roadstake/RoadwayStakeoutDlg.h"
#include "app/stakeout/SlopeReports.h"
#include "app/stakeout/StakeoutRoutines.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/dialogs/MessageDlg.h"

using namespace marvek::stakeout;

namespace {

// Offsets or stations that differ by less than this count as the same.
constexpr double kSamePlace = 0.0001;

}  // namespace

// Compares distances from the alignment regardless of side: offsets -5.2 and 5.0 give 0.2, so a is
// farther. Equal distances answer false, and so does a point whose station and offset cannot be
// found.
bool CFSStakeoutRoadwayDlg::IsFartherFromAlignment(const CLocation& a, const CLocation& b) const {
  const CRoadEngine* road = GetCurrentRoadEngine();
  double station = kNullValue, offsetA = kNullValue, offsetB = kNullValue;
  if (!road || !road->StationOffsetOfPoint(a, station, offsetA) || !road->StationOffsetOfPoint(b, station, offsetB))
    return false;
  return std::fabs(offsetA) - std::fabs(offsetB) >= kSamePlace;
}

// Works in the cross-section's plane, where x runs across the road and y is elevation: the
// measured point is converted to the section, the tie computes the catch point there, and the
// result is converted back to world coordinates. Needs a chosen tie and cross-section.
// m_catchPoint is set along the way and stays changed even when a later check answers false.
bool CFSStakeoutRoadwayDlg::FillCatchPointReport(CStakeCatchPointReport& report, const CLocation& measured,
                                                 const MEASURED_POSITION& record, const CLocation& designLocation,
                                                 const SlopeFeatureRecord& feature, double station, CLocation& found) {
  if (!RoadHasCrossSections())
    return CGStationBasedSideSlope::FillCatchPointReport(report, measured, record, designLocation, feature, station,
                                                         found);
  found = CLocation(kNullValue, kNullValue, kNullValue);
  const CRoadEngine* road = GetCurrentRoadEngine();
  if (!road || !m_tie || !m_crossSection) return false;
  // The side of the measured point: the road's, else (station mode) its station-line point's.
  double positionStation = kNullValue, positionOffset = kNullValue;
  // Interval mode 1 has no station-line point to fall back on, so there a measured point the road
  // cannot place ends the attempt.
  if (!road->StationOffsetOfPoint(measured, positionStation, positionOffset) &&
      (GetIntervalMode() == 1 || !m_stationLinePoint.IsValid() ||
       !road->StationOffsetOfPoint(m_stationLinePoint, positionStation, positionOffset)))
    return false;
  const double nail = NailOffset();
  CLocation lifted = measured;
  if (IsValidValue(lifted.z)) lifted.z += nail;
  CLocation ground;
  m_crossSection->WorldToSection(ground, lifted, false);
  if (!ground.IsValid()) return false;
  // The section's own y is replaced by the measured elevation plus nail offset, so the tie is
  // intersected from the lifted height.
  ground.y = lifted.z;
  CLocation sectionCatch;
  double tieElevation = kNullValue, slope = kNullValue;
  if (!m_tie->ComputeCatchPoint(CLocation(ground.x, ground.y), sectionCatch, tieElevation, slope) ||
      !sectionCatch.IsValid())
    return false;
  m_crossSection->SectionToWorld(found, CLocation(sectionCatch.x, sectionCatch.y));
  if (!found.IsValid()) return false;
  found.z = sectionCatch.y;
  m_catchPoint = measured;
  // With a nail offset set, the catch point keeps the measured horizontal position but takes the
  // tie's elevation.
  if (IsNailOffsetSet(nail)) m_catchPoint.z = tieElevation;
  if (!IsPositionValidForStake(measured, m_catchPoint)) return false;
  // Cut above the hinge (its first segment), fill at or below it (its second).
  const CLocation hinge = m_tie->GetHinge();
  // The comparison uses the measured elevation without the nail offset. With the hinge at 100.0, a
  // point at 100.3 is cut and one at 100.0 is fill; a point without elevation also counts as fill.
  const bool cut = IsValidValue(measured.z) && hinge.y < measured.z;
  if (!(cut ? m_tie->GetFirstLink() : m_tie->GetSecondLink())) return false;
  const ZtRefPtr<CRoadXSectionNode> slopeNode = m_tie->GetNodeForPoint(cut, CLocation(sectionCatch.x, sectionCatch.y));
  if (!slopeNode) return false;
  const int tieSide = m_tie->side;
  // The sign depends on both tie side and cut or fill: a slope of 0.5 becomes -0.5 for cut on side
  // 0 or fill on side 1, and stays 0.5 in the other two cases.
  if (IsValidValue(slope) && ((tieSide == 0 && cut) || (tieSide == 1 && !cut))) slope = -slope;
  double direction = m_directionAngle;
  int side = m_slope.side;
  // When the slope's side and the tie's side disagree, the direction is turned by half a circle.
  // Only the local copy is turned, so m_directionAngle is the same for the next report.
  if ((side == 0 && tieSide == 1) || (side == 2 && tieSide == 0)) {
    direction = NormalizeAngle(direction + kPi);
    side = 0;
  }
  (void)side;
  report.SetAlignment(GetDesignLine());
  report.SetTie(m_tie, tieSide != 0);
  report.SetPositions(found, measured, record.stTime);
  report.SetStationOffsetValues(station, kNullValue);
  report.SetSlope(cut, slope, true);
  report.SetCatchGeometry(direction, tieSide == 0, slopeNode->worldPos, designLocation, m_catchPoint);
  report.SetFeature(feature);
  return true;
}

// Fills the report for the staked station first, so a point without a catch point is refused
// before the operator is asked anything. If the point is off that station, everything is moved to
// the measured station and the report is filled again before the rails are staked.
bool CFSStakeoutRoadwayDlg::StakeBatterRailAndStore(const MEASURED_POSITION& record, const CLocation& measured,
                                                    double station, const CLocation& designLocation,
                                                    const SlopeFeatureRecord& feature) {
  BusyCountScope busy(m_busyCount);
  CStakeCatchPointReport report;
  CLocation found;
  if (!FillCatchPointReport(report, measured, record, designLocation, feature, station, found)) return false;
  const bool sections = RoadHasCrossSections();
  const double tolerance = gAllSites.Stakeout.HorzTolerance;
  // Interval mode 1 always counts as on station. Otherwise the distance must be strictly below the
  // tolerance: with 0.05, a point exactly 0.05 away is off station. An unknown measured station or
  // tolerance also counts as off station.
  const bool onStation = GetIntervalMode() == 1 ||
                         (m_stationLinePoint.IsValid() && IsValidValue(m_positionStation) && IsValidValue(tolerance) &&
                          Distance2D(measured, m_stationLinePoint) < tolerance);
  CLocation hinge = designLocation;
  if (!onStation) {
    // Off the staked station: the rails go to the measured station, once the operator agrees.
    if (!ConfirmOffStation(IsValidValue(m_positionStation))) return false;
    if (!IsValidValue(m_positionStation)) return false;
    const CRoadEngine* road = GetCurrentRoadEngine();
    CLocation point;
    double normal = kNullValue;
    if (!road || !road->PointAtStation(m_positionStation, point, normal)) return false;
    // Kept in a local so that the check after the reselection compares with the station that was
    // asked for, whatever the move does to the member.
    const double measuredStation = m_positionStation;
    MoveToStation(measuredStation, m_reference.offset, point, kNullValue);
    if (sections) {
      while (!ReselectCatchFeature(kStakeBatterRail, false, false)) {
      }
      // The reselection may end at another station; rails for a station other than the measured
      // one are refused.
      if (!IsValidValue(m_reference.station) || std::fabs(m_reference.station - measuredStation) >= kSamePlace)
        return false;
      if (RematchSelectedTie()) m_flags &= ~kNoTarget;
      else m_flags |= kNoTarget;
    } else {
      ChooseSideSlope(kStakeBatterRail, false);
    }
    DefineSlopeAtStation(m_reference.station, m_reference.offset);
    hinge = m_slope.hinge;
    // Rails are never set closer to the road than the hinge.
    if (IsFartherFromAlignment(m_slope.hinge, measured)) return false;
    // The first report describes the station just left, so it is discarded and filled again with
    // the new hinge and station.
    report = CStakeCatchPointReport();
    if (!FillCatchPointReport(report, measured, record, hinge, feature, m_reference.station, found)) return false;
  }
  return StakeRailsAndStore(report, record, measured, found, hinge);
}

// With an unknown station the message is only a notice with an OK button, and the answer is false
// even after OK.
bool CFSStakeoutRoadwayDlg::ConfirmOffStation(bool stationKnown) {
  CString question = LoadResString(kOffStationCaption) + u"\n" + LoadResString(kOffStationText);
  if (stationKnown) question += u" " + LoadResString(kOffStationMore);
  return ShowMessage(question.GetString(), stationKnown ? MB_OKCANCEL : MB_OK) == IDOK && stationKnown;
}

// Moves to the next interval station if there is one, then lets SelectStakeStation settle the
// station to stake. When it answers false the dialog has already been told to close, so the caller
// must stop working on the selection.
bool CFSStakeoutRoadwayDlg::StepToNextStakeStation(bool slopeOrElevation) {
  const ZtRefPtr<CRoadingAlignment> alignment = GetRoadingAlignment();
  if (alignment) {
    const double next = alignment->NextIntervalStation(m_reference.station);
    // At the end of the alignment the next station may be missing or equal to the current one; no
    // move is made then.
    if (IsValidValue(next) && std::fabs(next - m_reference.station) >= kSamePlace) {
      CLocation at;
      alignment->PointAtStationOffset(at, next, 0.0, GetDocument(), nullptr);
      MoveToStation(next, m_reference.offset, at, kNullValue);
    }
  }
  if (SelectStakeStation(m_stakeKind, slopeOrElevation)) return true;
  // No further station: the stakeout ends with what was stored.
  if (GetSafeHwnd()) EndDialog(IDOK);
  return false;
}

void CFSStakeoutRoadwayDlg::StakeSideSlope(const MEASURED_POSITION& record, const CLocation& measured) {
  const bool stored =
      CGStationBasedSideSlope::StakeAndStore(record, measured, m_reference.station, m_slope.hinge, SlopeFeatureRecord{});
  // Without a successful store the station stays put, so the same point can be measured again.
  // Interval mode 1 does not advance by station.
  if (!stored || GetIntervalMode() == 1) return;
  const bool sections = RoadHasCrossSections();
  const bool autoAdvance = gAllSites.Stakeout.DefaultAutoAdvanceOption != 0;
  // Exactly one kind of advance takes place: this step when automatic advance is off,
  // AdvanceAfterStore when it is on.
  if (!autoAdvance && !StepToNextStakeStation(!sections)) {
    ReleaseFeatureSelection();
    return;
  }
  BusyCountScope busy(m_busyCount);
  if (autoAdvance) AdvanceAfterStore();
  if (sections) {
    // A station may have no matching feature on its cross-section, so further stations are tried
    // until one does. When none is left, the selection is released and the dialog closes with
    // IDOK, keeping what was stored.
    while (!ReselectCatchFeature(kStakeBatterRail, true, true)) {
      if (!SelectStakeStation(m_stakeKind, false)) {
        ReleaseFeatureSelection();
        if (GetSafeHwnd()) EndDialog(IDOK);
        return;
      }
    }
    // The new cross-section has its own ties, so the selected one is matched again; if that fails,
    // kNoTarget marks that there is nothing to stake to.
    if (RematchSelectedTie()) m_flags &= ~kNoTarget;
    else m_flags |= kNoTarget;
  } else {
    // Without cross-sections there is no tie to find again; the slope is simply defined anew at
    // the station reached.
    DefineSlopeAtStation(m_reference.station, m_reference.offset);
  }
}
