// The roadway dialog's store key for a road feature: measure, report, store, log, move on.

#include <cmath>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/geometry/road/RoadXSection.h"
#include "app/modes/map/GlobalMap.h"
#include "app/roadstake/RoadwayStakeoutDlg.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/report/RecordFile.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/stakeout/RoadStakeReports.h"
#include "app/stakeout/StakeoutRoutines.h"

using namespace marvek::stakeout;

namespace {

// Measures a position, checks it against the design, has the operator confirm a report and only
// then stores the stake and moves on. OnOK measures, StakeAndStoreRoad picks the routine for
// m_stakeKind, and the feature and surface routines share one chain: report, top of stake,
// confirmation, stake event, stored point, record line, work report. A refusal before
// AddStakeDesignPoint returns with no point added. After the store, interval mode stays where it
// is, automatic advance goes through AdvanceAfterStore, and otherwise the operator steps to the
// next station or is asked for a slope or elevation.
constexpr UINT kTextStaked = 40509, kTextReportCaption = 6747, kTextSurfaceCaption = 6748;
// The record lines' descriptions: a road feature staked, a point of the road surface staked.
constexpr UINT kTextFeatureRecord = 6596, kTextSurfaceRecord = 6745;
constexpr UINT kTextMarkOffsetConflict = 6733, kTextSecondMarkOffsetConflict = 6746;
// Smallest station change that counts as a move: if the alignment answers 120.00005 from station
// 120, the difference of 0.00005 is below it and the advance stops.
constexpr double kSamePlace = 0.0001;

// With a feature vertical offset (and marks on the stake), each mark sits at the design raised by
// it: the mark must then need no cut or fill step of its own and lie on the working stake,
// else the offset conflicts with the stake (6733 for the feature's mark, 6746 for the second
// feature's) and nothing is stored.
bool MarksTakeTheFeatureOffset(const CStakeRoadFeatureReport& report, bool secondFeature) {
  // Zero, negative and NaN offsets all fail the > 0 test and so pass unchecked, as does vertical
  // staking method 2.
  if (!(gWorkOrder.Roadway.StakeFeatureVOffset > 0) || gAllSites.Stakeout.DefaultVertStakingMethod == 2) return true;
  const auto fits = [&](const StakeMarks& marks) {
    return marks.cutFill == 0.0 && IsValidValue(marks.distance) && report.IsMarkDistanceOnStake(marks.distance);
  };
  if (!fits(report.Marks())) {
    ShowMessageById(kTextMarkOffsetConflict, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (secondFeature && !fits(report.SecondMarks())) {
    ShowMessageById(kTextSecondMarkOffsetConflict, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

}  // namespace

// The base class OnOK isn't called, so the key stores a stake without this method closing the
// dialog. A failed save or measurement ends it before any report is made.
void CFSStakeoutRoadwayDlg::OnOK() {
  if (!SaveData()) return;
  MEASURED_POSITION record;
  InitMeasuredPosition(record);
  CLocation measured(0, 0, kNullValue);
  if (!MeasurePosition(record, measured)) return;
  StakeAndStoreRoad(measured, record);
}

void CFSStakeoutRoadwayDlg::StakeAndStoreRoad(const CLocation& measured, const MEASURED_POSITION& record) {
  PauseForAttention();
  if (m_stakeKind == kStakeRoadFeature) StakeRoadFeature(record, measured);
  if (m_stakeKind == kStakeBatterRail) StakeSideSlope(record, measured);
  if (m_stakeKind == kStakeRoadSurface) StakeRoadSurface(record, measured);
}

bool CFSStakeoutRoadwayDlg::ConfirmReport(CStakeReport& report, UINT caption) {
  return ConfirmStakeReport(report, caption, ToleranceKeyText(report));
}

// Builds the stake from the selected feature, its section and the measured point. False can also
// come after the point was stored, when the step to the next station fails or a feature is
// selected again, so it must not be read as nothing stored.
bool CFSStakeoutRoadwayDlg::StakeRoadFeature(const MEASURED_POSITION& record, const CLocation& measured) {
  MEASURED_POSITION copy = record;
  if (!m_featureSettings || !m_featureSettings->featureNode || !m_crossSection) return false;
  const CStakeoutFeatureSettingItems& r = *m_featureSettings;
  CLocation design;
  GetRoadDesignPosition(true, design);
  if (!IsPositionValidForStake(measured, design)) return false;
  const CRoadEngine* road = GetCurrentRoadEngine();
  const ZtRefPtr<CRoadingAlignment> alignment = GetRoadingAlignment();
  if (!road || !alignment) return false;
  double station = kNullValue, offset = kNullValue;
  // Only the offset is kept from this projection; the station is replaced by the reference
  // station, so the report names the station being staked and not one recomputed from the design
  // point.
  road->StationOffsetOfPoint(design, station, offset);
  station = m_reference.station;
  if (GetSafeHwnd()) RedrawMapViews();
  // The side of the measured point: the road's, else (station mode) its station-line point's.
  double positionStation = kNullValue, positionOffset = kNullValue;
  // A measured point the road can't project is still accepted in station mode if the station-line
  // point is valid and can be projected; in interval mode it ends the store.
  if (!road->StationOffsetOfPoint(measured, positionStation, positionOffset)) {
    if (GetIntervalMode() == 1 || !m_stationLinePoint.IsValid() ||
        !road->StationOffsetOfPoint(m_stationLinePoint, positionStation, positionOffset))
      return false;
  }
  CLocation section;
  // The staked node holds the measured point in section coordinates as well as world ones, so a
  // point with no valid section position can't be staked.
  m_crossSection->WorldToSection(section, measured, false);
  if (!section.IsValid()) return false;
  RoadFeatureStake stake;
  stake.mode = r.featureKind;
  stake.section = m_crossSection;
  stake.feature = r.featureNode;
  stake.alignment = ZtRefPtr<CAlignment>(alignment.Get());
  stake.design = design;
  stake.staked = new CRoadXSectionNode(-1, LoadResString(kTextStaked), CLocation(section.x, section.y), measured);
  stake.time = copy.stTime;
  stake.station = station;
  stake.offset = offset;
  // A kind other than kFeatureNode hands over its two segments, a node its projections. The second
  // feature counts only for a dual projection whose second position is valid; otherwise the stake
  // goes on with one feature.
  if (r.featureKind != kFeatureNode) {
    stake.segmentA = ZtRefPtr<CRoadXSectionSegment>(r.firstSegment.Get());
    stake.segmentB = ZtRefPtr<CRoadXSectionSegment>(r.secondSegment.Get());
  } else {
    stake.segmentA = ZtRefPtr<CRoadXSectionSegment>(r.firstProjection.Get());
    CLocation second;
    if (r.projectionType == kProjectDual) GetFeaturePosition(second, true, true);
    if (r.projectionType == kProjectDual && second.IsValid()) {
      stake.hasSecondFeature = true;
      stake.secondElevation = second.z;
      stake.segmentB = ZtRefPtr<CRoadXSectionSegment>(r.secondProjection.Get());
    }
  }
  CStakeRoadFeatureReport report;
  if (!report.Initialize(stake)) return false;
  if (!ConfirmTopOfStake(report)) return false;
  if (!MarksTakeTheFeatureOffset(report, stake.hasSecondFeature)) return false;
  if (!ConfirmReport(report, kTextReportCaption)) return false;
  if (!FireStakeEvent(report, copy)) return false;
  CPointRecord* point = AddStakeDesignPoint(design, measured, copy.rtkPosition);
  if (!point) return false;
  // Every stake of one feature carries the feature's name as its code.
  point->SetName(r.featureNode->name.Left(16).GetString());
  AppendStakeReportRecord(kTextFeatureRecord, *point, report, copy);
  const StakeMarks marks = report.Marks(), second = report.SecondMarks();
  // The work report's design and mark elevations, of the feature and of the second feature, as
  // the stake report showed them.
  const double heights[4] = {report.DesignElevation(), marks.elevation, report.SecondDesignElevation(),
                             second.elevation};
  ReportRoadFeatureStaked(report, StakeReportLine(*alignment), report.GetFeatureName(), r.featureNode->sectionPos.y,
                          stake.hasSecondFeature, heights, Distance2D(report.DesignPosition(), report.MeasuredPosition()));
  m_searchActive = 0;
  BusyCountScope busy(m_busyCount);
  if (GetIntervalMode() == 1) return true;
  if (gAllSites.Stakeout.DefaultAutoAdvanceOption != 0) return AdvanceAfterStore();
  // The next station as the operator confirms or changes it; the feature confirmed there.
  for (;;) {
    // A false from ReselectFeature steps on to the following station and asks again; the loop ends
    // when a feature is selected or no further step is made.
    if (!StepToNextStakeStation(false)) return true;
    if (ReselectFeature()) return false;
  }
}

// Unlike the feature routine, this one doesn't stop for a missing cross-section or alignment;
// without an alignment it just leaves out the work report.
bool CFSStakeoutRoadwayDlg::StakeRoadSurface(const MEASURED_POSITION& record, const CLocation& measured) {
  MEASURED_POSITION copy = record;
  CLocation design;
  GetRoadDesignPosition(true, design);
  if (!IsPositionValidForStake(measured, design)) return false;
  if (GetSafeHwnd()) RedrawMapViews();
  const ZtRefPtr<CRoadingAlignment> alignment = GetRoadingAlignment();
  CStakeRoadSurfaceReport report;
  report.SetAlignment(ZtRefPtr<CAlignment>(alignment.Get()));
  report.SetPositions(design, measured, copy.stTime);
  double station = m_reference.station, offset = m_reference.offset;
  // In interval mode the report's own station and offset of the design on the alignment.
  if (GetIntervalMode() == 1 && !report.GetStationOffset(station, offset)) station = offset = kNullValue;
  report.SetStationOffsetValues(station, offset);
  if (!ConfirmTopOfStake(report)) return false;
  if (!ConfirmReport(report, kTextSurfaceCaption)) return false;
  if (!FireStakeEvent(report, copy)) return false;
  CPointRecord* point = AddStakeDesignPoint(design, measured, copy.rtkPosition);
  if (!point) return false;
  AppendStakeReportRecord(kTextSurfaceRecord, *point, report, copy);
  if (alignment) ReportRoadSurfaceStaked(report, StakeReportLine(*alignment), design.z);
  m_searchActive = 0;
  if (GetIntervalMode() == 1) return false;
  if (gAllSites.Stakeout.DefaultAutoAdvanceOption != 0) return AdvanceAfterStore();
  if (!RoadHasCrossSections()) return RunSlopeOrElevationDialog(false, m_stakeKind);
  StepToNextStakeStation(true);
  return false;
}

// Moves to the alignment's next interval station with the offset unchanged, then checks that the
// stake kind can be placed there. True means the new station stands; if nothing could be placed,
// the saved station, offset and point are set again and the result is false.
bool CFSStakeoutRoadwayDlg::AdvanceAfterStore() {
  const double station = m_reference.station, offset = m_reference.offset;
  const CLocation point = m_targetPoint;
  const ZtRefPtr<CRoadingAlignment> alignment = GetRoadingAlignment();
  if (!alignment) return false;
  const double next = alignment->NextIntervalStation(station);
  if (!IsValidValue(next) || std::fabs(next - station) < kSamePlace) return false;
  CLocation at;
  alignment->PointAtStationOffset(at, next, 0.0, GetDocument(), nullptr);
  MoveToStation(next, offset, at, kNullValue);
  const bool sections = RoadHasCrossSections();
  bool placed = false;
  if (m_stakeKind == kStakeRoadFeature) {
    placed = ValidateFeatureSelection();
  } else if (m_stakeKind == kStakeBatterRail) {
    placed = !sections || m_crossSection;
    // ReselectCatchFeature also returns false when the operator picks another station, so it is
    // called again until it accepts one. Its confirm argument is false, so a tie found again isn't
    // put to the operator.
    if (sections && m_crossSection)
      while (!ReselectCatchFeature(kStakeBatterRail, false, false)) {
      }
  } else if (!sections) {
    RunSlopeOrElevationDialog(false, m_stakeKind);
    placed = true;
  } else if (m_crossSection) {
    UpdateSurfaceTarget(true, next, offset, true);
    placed = true;
  }
  if (placed) return true;
  MoveToStation(station, offset, point, kNullValue);
  return false;
}
