/*
 * Keeps the side slope's hinge on an alignment, at the chosen station in station mode or at the
 * station of each position in nearest mode. For a position, ComputeReference has to run first: it
 * places the position against the line and copies the results into the dialog's fields.
 * UpdateFromPosition then builds the slope's hinge and direction from those fields, finds the
 * catch point and shows the guidance. The picker, the advance after a stake and a rail stake off
 * the station all change the station through SetStation. These steps share m_reference, which
 * holds both the chosen station and the results for the latest position.
 */
#include "app/stakeout/StationSideSlope.h"

#include "app/fieldwork/PickerSupport.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/stakeout/StakeoutRoutines.h"
#include "app/stakeout/StakeoutServices.h"
#include "platform/core/app/AppServices.h"

using namespace marvek::stakeout;
using marvek::fieldwork::ScopedCounterRelease;

CGStationBasedSideSlope::CGStationBasedSideSlope(CWnd* parent) : CFSStakeSideSlopeDlg(parent) {
  // All three coordinates start as null, so the design location does not pass for a real point
  // before a station is set.
  m_designLocation = CLocation(kNullValue, kNullValue, kNullValue);
}

CGStationBasedSideSlope::~CGStationBasedSideSlope() = default;

bool CGStationBasedSideSlope::SetStation(double station, double offset, const CLocation& location, double interval) {
  m_reference.station = station;
  m_reference.offset = offset;
  // Both copies are needed: ComputeReference later overwrites m_designLocation from the reference,
  // so a location stored only in the member would be lost at the next position.
  m_reference.designLocation = m_designLocation = location;
  m_stationInterval = interval;
  UpdatePlaneFromDesign(station, offset);
  // The station may be set before the dialog has a window. The values are then just stored, and
  // the view and caption work is skipped.
  if (GetSafeHwnd()) {
    if (GetPlanControl().IsFixedExtent()) GetPlanControl().ToggleFixedExtent();
    ShowIntervalCaption();
    RedrawMapViews();
  }
  return true;
}

void CGStationBasedSideSlope::SetIntervalMode(int mode) {
  CFSStakeSideSlopeDlg::SetIntervalMode(mode);
  // The values passed are those already stored, so the station does not move. The call is made for
  // its other effects: the plane update, the released plan extent and the redraw.
  if (IsStationMode() && m_reference.catchCopy.IsValid())
    SetStation(m_reference.station, m_reference.offset, m_reference.designLocation, m_stationInterval);
}

CString CGStationBasedSideSlope::StationTitle(double station) const {
  CString text;
  const ZtRefPtr<CAlignment> design = GetDesignLine();
  if (!design || !IsValidValue(station)) return text;
  design->FormatStation(text, station, 1);
  if (gSite.Units.StationFormat == 2) {
    CString formatted;
    // The station text is the only argument, so m_stationTitleFormat must hold exactly one string
    // placeholder.
    formatted.Format(m_stationTitleFormat.GetString(), text.GetString());
    return formatted;
  }
  return text;
}

void CGStationBasedSideSlope::ComputeReference(const CLocation& position) {
  const ZtRefPtr<CAlignment> design = GetDesignLine();
  if (!design) return;
  // Mode, target and side are inputs to the calculation and are refreshed each time, since they
  // can change between two positions.
  m_reference.stationMode = IsStationMode();
  m_reference.catchPointTarget = IsCatchPointTarget();
  m_reference.side = m_slope.side;
  ComputeStationReference(*design, position, m_reference);
  // In nearest mode the title follows the position. In station mode it is left alone here, as the
  // station is the chosen one.
  if (!IsStationMode() && GetTitleBar() && IsValidValue(m_reference.positionStation))
    GetTitleBar()->SetTitleText(StationTitle(m_reference.positionStation));
  m_designLocation = m_reference.designLocation;
  m_slopeDirection = m_reference.slopeDirection;
  m_lateralOffset = m_reference.lateralOffset;
  m_outsideWedge = m_reference.outsideWedge;
  m_vertexWedge = m_reference.wedge;
}

void CGStationBasedSideSlope::UpdateFromPosition(const CLocation& position) {
  // Cleared before the early return, so that without an alignment no catch point of an earlier
  // position remains.
  m_catchPoint = CLocation(kNullValue, kNullValue, kNullValue);
  const ZtRefPtr<CAlignment> design = GetDesignLine();
  if (!design) return;
  // Uses the station and offset to stake from the reference, not the chosen ones. A poly alignment
  // skips this refresh for each position.
  if (!design->IsPolyAlignment()) UpdatePlaneFromDesign(m_reference.stakeStation, m_reference.stakeOffset);
  // Set after the plane update, so the hinge and direction worked out for this position win over
  // any that the update left in the slope.
  m_slope.hinge = m_designLocation;
  m_slope.direction = m_slopeDirection;
  const SlopeGuidance guidance = UpdateStationSlope(position, m_slope.hinge, LiftedCatchFinder(), m_reference);
  m_catchPoint = m_reference.catchPoint;
  m_distanceToCatch = m_reference.distanceToCatch;
  m_cutFill = m_reference.cutFill;
  m_slopeElevation = m_reference.slopeElevation;
  // For an invalid position the station and offset are shown as null; otherwise the values in the
  // reference could be taken for current ones.
  const bool located = position.IsValid();
  Values().SetStationOffset(design, located ? m_reference.positionStation : kNullValue,
                            located ? m_reference.positionOffset : kNullValue);
  CFSDocument* document = GetDocument();
  const bool verticalOffset = design->GetElevType() == 2 && document;
  Values().SetVerticalOffset(verticalOffset ? document->GetVerticalOffset() : kNullValue, false);
  ShowGuidance(guidance);
  if (GetSafeHwnd()) RedrawMapViews();
}

bool CGStationBasedSideSlope::SelectStation(bool withInterval) {
  ScopedCounterRelease busy(m_busyCount);
  const ZtRefPtr<CAlignment> design = GetDesignLine();
  if (!design) return false;
  // The picker works on local copies, so a cancel leaves the current station and offset in place.
  double station = m_reference.station;
  double offset = m_reference.offset;
  StakeoutServices& services = StakeoutServicesInUse();
  CLocation stake(kNullValue, kNullValue, kNullValue), onLine(kNullValue, kNullValue, kNullValue);
  if (!services.SelectStationAndInterval(*design, station, offset, stake, onLine, m_keyPointOptionA != 0,
                                         m_keyPointOptionB != 0))
    return false;
  if (withInterval && !services.ChooseStakingInterval(*design)) return false;
  // The picker's stake point is preferred; the line's own point at the station serves when no
  // valid stake point came back.
  const CLocation location = stake.IsValid() ? stake : onLine;
  design->SetOption(m_slope.side);
  // The interval is read here, after the interval dialog, so a newly chosen one is used.
  // AcceptStation runs whatever SetStation returned, and the result needs both.
  const bool set = SetStation(station, offset, location, design->GetStakingInterval());
  return AcceptStation(withInterval, station, offset) && set;
}

bool CGStationBasedSideSlope::AdvanceAndSelectStation(bool withInterval) {
  double next = kNullValue;
  CLocation at;
  // The steps run in this order and stop at the first failure. SetStation comes before the picker
  // because SelectStation takes its defaults from m_reference: if the advance gives 120, the
  // picker opens at 120.
  if (AdvanceStation(m_reference.station, m_designLocation, next, at) &&
      SetStation(next, m_reference.offset, at, m_stationInterval) && SelectStation(withInterval))
    return true;
  EndDialog(IDOK);
  return false;
}

void CGStationBasedSideSlope::AddDirectionRay(CFSMapCtrl& map, const CLocation& start, COLORREF colour,
                                              double direction) {
  map.AddMapRay(start, direction, colour, 0);
}

bool CGStationBasedSideSlope::StakeAndStore(const MEASURED_POSITION& record, const CLocation& measured,
                                            double station, const CLocation& designLocation,
                                            const SlopeFeatureRecord& feature) {
  const double staked = IsStationMode() ? station : m_reference.positionStation;
  if (!CFSStakeSideSlopeDlg::StakeAndStore(record, measured, staked, designLocation, feature)) return false;
  // Reached only after a successful stake; a failed or cancelled one leaves the search state as it
  // was.
  m_searchActive = 0;
  return true;
}

bool CGStationBasedSideSlope::StakeBatterRailAndStore(const MEASURED_POSITION& record, const CLocation& measured,
                                                      double station, const CLocation& designLocation,
                                                      const SlopeFeatureRecord& feature) {
  ScopedCounterRelease busy(m_busyCount);
  const ZtRefPtr<CAlignment> design = GetDesignLine();
  if (!design) return false;
  // A working copy: the branches below either fill in its elevation or move it to the measured
  // station.
  CLocation hingeAt = designLocation;
  double measuredStation = kNullValue, measuredOffset = kNullValue;
  design->StationOffsetOfPoint(measured, measuredStation, measuredOffset, true);
  const double tolerance = gAllSites.Stakeout.HorzTolerance;
  double elevation = kNullValue;
  // On station means strictly less than the horizontal tolerance along the line. With 0.05 and
  // station 100.00, a measurement at 100.03 is staked directly, while one at 100.08 leads to the
  // question. A null station or tolerance also takes the second branch.
  if (IsValidValue(measuredStation) && IsValidValue(station) && IsValidValue(tolerance) &&
      std::fabs(measuredStation - station) < tolerance) {
    m_slope.ComputeCatchPoint(measured, m_groundAngle, m_catchPoint, elevation);
    if (!IsPositionValidForStake(measured, m_catchPoint)) return false;
    // A design location without elevation borrows the slope hinge's, so the report gets a complete
    // hinge point where one is known.
    if (!IsValidValue(hingeAt.z)) hingeAt.z = m_slope.hinge.z;
  } else {
    const CString question = LoadResString(kOffStationCaption) + u"\n" + LoadResString(kOffStationText) + u" " +
                             LoadResString(kOffStationMore);
    if (ShowMessage(question.GetString(), MB_OKCANCEL) != IDOK) return false;
    // A measurement with no station on the line also arrives here, and without a station there is
    // nowhere to move the hinge.
    if (!IsValidValue(measuredStation)) return false;
    double normal = 0.0;
    design->PointAtStationOffset(hingeAt, measuredStation, 0.0, nullptr, &normal);
    // A negative offset lies on the other side of the line, so the normal is turned by half a
    // circle: 0.5 becomes about 3.64 before it is normalized.
    if (measuredOffset < 0.0) normal = NormalizeAngle(normal + kPi);
    // Hinge and direction must be in the slope before ComputeCatchPoint, which receives only the
    // measured point and the ground angle and takes the rest from the slope.
    m_slope.hinge = hingeAt;
    m_slope.direction = normal;
    m_slope.ComputeCatchPoint(measured, m_groundAngle, m_catchPoint, elevation);
    // From here the measured station is the dialog's station, and it stays so even when one of the
    // checks below ends the store.
    SetStation(measuredStation, m_reference.offset, hingeAt, m_stationInterval);
    if (IsSharpOutsideVertex(*design, hingeAt, measuredStation)) {
      ShowMessageById(6752, MB_OK);
      return false;
    }
    if (!IsPositionValidForStake(measured, m_catchPoint)) return false;
  }
  // Cut when the hinge lies below the measured ground: hinge 10.0 and ground 12.5 is cut, ground
  // 8.0 is fill. Equal or unknown elevations count as fill, and the choice decides which slope and
  // flag the report receives.
  const bool cut = IsValidValue(m_slope.hinge.z) && IsValidValue(measured.z) && m_slope.hinge.z < measured.z;
  CStakeCatchPointReport report;
  report.SetAlignment(design);
  // The catch point is the design position of this report, not the hinge, so differences are
  // measured against where the slope meets the ground.
  report.SetPositions(m_catchPoint, measured, record.stTime);
  report.SetStationOffsetValues(station, kNullValue);
  report.SetSlope(cut, cut ? m_slope.cutSlope : m_slope.fillSlope, cut ? m_slope.useCutSlope : m_slope.useFillSlope);
  report.SetCatchGeometry(m_slope.direction, m_slope.side == 0, m_slope.hinge, hingeAt, measured);
  report.SetFeature(feature);
  return StakeRailsAndStore(report, record, measured, m_catchPoint, hingeAt);
}
