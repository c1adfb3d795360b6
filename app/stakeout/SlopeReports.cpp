/*
 * Turns the results held by a slope stake's report into rows and a picture for the screen, and
 * into an entry for the work report. Each fill starts with BeginFill, which empties the box and
 * opens the first group, and then adds its further rows and groups in sequence. For the work
 * report, MakeSlopeStakeReport gathers the common values, a Write function adds its own and
 * WriteEntry attaches the alignment before sending. The stakeout settings are read at each fill or
 * write and are not kept in the report.
 */
#include "app/stakeout/SlopeReports.h"

#include <cmath>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/geometry/road/RoadTie.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/sitedata/report/WorkReport.h"
#include "app/stakeout/RoadStakeReports.h"
#include "app/stakeout/StakeoutRoutines.h"
#include "app/ui/controls/ItemTextBox.h"
#include "app/ui/controls/StaticBitmaps.h"

namespace {

constexpr UINT kWithinToleranceTitle = 5686, kOutsideToleranceTitle = 5687;
constexpr UINT kFeatureRow = 6619, kBearingRow = 6605, kAzimuthRow = 6606;
constexpr UINT kOffsetRow = 5570, kVerticalOffsetRow = 5571, kSlopeRow = 5755, kSlopeDistanceRow = 6583;
constexpr UINT kDesignElevationRow = 6587, kCutRow = 12007, kFillRow = 12008;
constexpr UINT kHorizontalTitle = 6604, kHorizontalDistanceRow = 6608;
constexpr UINT kCutSlopeRow = 6627, kFillSlopeRow = 6628;
constexpr UINT kNailElevationRow = 15503, kNailRow = 38, kAboveText = 12021;
constexpr UINT kCatchGeometryTitle = 6625;
// The language file's 6591 reads "Rail width" and 6615 "Inner stake offset" (the work report's
// labels), so each row takes the number of its own label.
constexpr UINT kRailRow = 6614, kInnerStakeRow = 6615, kSightDistanceRow = 6607, kRailWidthRow = 6591;
constexpr UINT kToCatchPointTitle = 6736;
constexpr int kNailFromTopPicture = 14523, kNailFromGroundPicture = 14522;
constexpr int kQuadrantBearings = 1;
constexpr double kNailOffsetLimit = 0.0001;
// Coordinates at or below this count as unset. It equals CFSSlopePlane::kValidCoordinate, so the
// reports and the plane agree on which coordinates are usable.
constexpr double kValidCoordinate = -9.99e7;
const char16_t kNoValue[] = u"---";

void Begin(CItemTextBox& box, CCustomStaticBitmap& diagram) {
  box.Clear();
  diagram.ClearTexts();
}

void AddToleranceTitle(CItemTextBox& box, bool within) {
  AddTitleLine(box, LoadResString(within ? kWithinToleranceTitle : kOutsideToleranceTitle), CString());
}

// Checks the elevation too, since a difference taken with a null elevation would give a number
// that looks set.
bool Valid3D(const CLocation& p) { return p.x > kValidCoordinate && p.y > kValidCoordinate && p.z > kValidCoordinate; }

double PlanDistance(const CLocation& a, const CLocation& b) {
  return a.IsValid() && b.IsValid() ? Distance2D(a, b) : kNullValue;
}

int VerticalMethod() { return gAllSites.Stakeout.DefaultVertStakingMethod; }

}  // namespace

// The sign is free: -0.5 counts as an offset, 0.00005 does not. The nail rows on the screen and
// the nail elevations in the work report both go through this test.
bool IsNailOffsetSet(double offset) {
  return IsValidValue(offset) && offset != 0.0 && std::fabs(offset) >= kNailOffsetLimit;
}

// ---- CStakeSlopeReport ----

CStakeSlopeReport::CStakeSlopeReport() = default;
CStakeSlopeReport::CStakeSlopeReport(const CStakeSlopeReport& other) = default;
CStakeSlopeReport& CStakeSlopeReport::operator=(const CStakeSlopeReport& other) = default;
CStakeSlopeReport::~CStakeSlopeReport() { m_feature.name.Empty(); }

// The cut flag does more than choose the label: SetRailPicture and the diagram numbers of the
// inner and outer rail reports read it too, so the slope has to be set before a fill.
void CStakeSlopeReport::SetSlope(bool cutSlope, double gradient, bool inUse) {
  m_cutSlope = cutSlope;
  m_slope = gradient;
  m_slopeInUse = inUse;
}

// Answers false before adding anything when the record has no name, so the caller can put station
// rows into the same group instead.
bool CStakeSlopeReport::AddFeatureRows(CItemTextBox& box, int group) const {
  if (m_feature.name.IsEmpty()) return false;
  AddTextRowById(box, group, kFeatureRow, m_feature.name);
  const double direction = m_feature.direction;
  if (gWorkOrder.Stakeout.StakeoutCatchPtAngleUnits == kQuadrantBearings)
    AddTextRowById(box, group, kBearingRow,
                   IsValidValue(direction) ? FormatQuadrantBearing(AzimuthToDisplay(direction)) : CString(kNoValue));
  else
    AddTextRowById(box, group, kAzimuthRow,
                   IsValidValue(direction) ? FormatAzimuth(AzimuthToDisplay(direction)) : CString(kNoValue));
  // One set offset is enough to show both rows, the other row then receiving null. The report's
  // own offset stands in only when both are null.
  if (IsValidValue(m_feature.horizontalOffset) || IsValidValue(m_feature.verticalOffset)) {
    AddDistanceRowById(box, group, kOffsetRow, m_feature.horizontalOffset);
    AddHeightRow(box, group, kVerticalOffsetRow, m_feature.verticalOffset);
  } else if (IsValidValue(m_offset)) {
    AddDistanceRowById(box, group, kOffsetRow, m_offset);
  }
  return true;
}

// The resource text is used as the format string, so it must keep its single %s. The gradient
// becomes part of the label and the value column stays empty.
void CStakeSlopeReport::AddSlopeLabelRow(CItemTextBox& box, int group) const {
  CString label;
  const CString slope = IsValidValue(m_slope) ? FormatSlopeBySetting(m_slope) : CString(kNoValue);
  label.Format(LoadResString(m_cutSlope ? kCutSlopeRow : kFillSlopeRow), slope.GetString());
  AddTextRow(box, group, label, CString());
}

// Has to run before any other row is added, since Begin wipes what the box holds. The rows that
// follow go into the group number it returns.
int CStakeSlopeReport::BeginFill(CItemTextBox& box, CCustomStaticBitmap& diagram) const {
  Begin(box, diagram);
  AddToleranceTitle(box, IsWithinHorzTolerance());
  return AddPlainGroup(box);
}

// Station and offset rows are the fallback for a slope without a named feature. Groups are
// addressed by number, so the stake marks can still go into the first group after the second has
// been opened.
bool CStakeSlopeReport::FillReport(CItemTextBox& box, CCustomStaticBitmap& diagram) {
  const int a = BeginFill(box, diagram);
  if (!AddFeatureRows(box, a)) {
    AddStationRow(box, a, m_alignment.Get(), m_station);
    if (!m_hingeStaked)
      AddDistanceRowById(box, a, kOffsetRow, IsValidValue(m_offset) ? AngleToDisplaySense(m_offset) : kNullValue);
  }
  AddSlopeRow(box, a, kSlopeRow, m_slope);
  const int b = AddPlainGroup(box);
  AddElevationRowById(box, b, kDesignElevationRow, m_design.z);
  FillStakeMarks(diagram, box, a, true, true);
  const bool elevations = IsValidValue(m_measured.z) && IsValidValue(m_design.z);
  // Measured minus design: 101.2 against 100 is a cut of 1.2, and 99.5 a fill of 0.5. Equal
  // elevations show a fill of 0, and a missing elevation leaves the fill row with null.
  const double dz = elevations ? m_measured.z - m_design.z : kNullValue;
  AddHeightRow(box, b, elevations && dz > 0.0 ? kCutRow : kFillRow, elevations ? std::fabs(dz) : kNullValue);
  const int horizontal = AddTitledGroupWithId(box, kHorizontalTitle, CString(), CTextItem::kLeft);
  AddDistanceRowById(box, horizontal, kHorizontalDistanceRow, PlanDistance(m_measured, m_design));
  return true;
}

// ---- CStakeCatchPointReport ----

CStakeCatchPointReport::CStakeCatchPointReport() { m_needsMarkRoom = false; }
CStakeCatchPointReport::CStakeCatchPointReport(const CStakeCatchPointReport& other) = default;
CStakeCatchPointReport& CStakeCatchPointReport::operator=(const CStakeCatchPointReport& other) = default;
CStakeCatchPointReport::~CStakeCatchPointReport() = default;

// Only the points are stored; GetCatchDistances works out the distances from them at each call.
// The design location is kept apart from the inherited m_design, to which the horizontal miss is
// measured.
void CStakeCatchPointReport::SetCatchGeometry(double sectionDirection, bool sectionReversed, const CLocation& hinge,
                                              const CLocation& designLocation, const CLocation& catchPoint) {
  m_sectionDirection = sectionDirection;
  m_sectionReversed = sectionReversed;
  m_hinge = hinge;
  m_designLocation = designLocation;
  m_catchPoint = catchPoint;
}

// The report holds a reference to the tie, not a copy, so the tie stays alive while the report
// keeps it.
void CStakeCatchPointReport::SetTie(const ZtRefPtr<CRoadTie>& tie, bool tieSide) {
  m_tie = tie;
  m_tieSide = tieSide;
}

// Each output stands alone: points without elevations can still give a horizontal distance while
// the vertical one stays null. With the hinge at 100, a catch point at 103 gives a vertical of -3
// and one at 97 gives 3.
void CStakeCatchPointReport::GetCatchDistances(double& horizontal, double& vertical, double& slopeDistance) const {
  horizontal = vertical = slopeDistance = kNullValue;
  horizontal = PlanDistance(m_hinge, m_catchPoint);
  if (Valid3D(m_hinge) && Valid3D(m_catchPoint)) vertical = m_hinge.z - m_catchPoint.z;
  // A local takes the result, so a failed call cannot leave a partial value in the output.
  double d = kNullValue;
  if (SlopeDistance(m_hinge, m_catchPoint, d)) slopeDistance = d;
}

// Does nothing, so the reference arguments keep the values the caller gave them.
void CStakeCatchPointReport::ComputeStakeMarks(double, double, double&, double&, bool&, double&) {}

void CStakeCatchPointReport::AddFeatureOrStationRows(CItemTextBox& box, int group) const {
  if (AddFeatureRows(box, group)) return;
  // The measured position's station goes into a local copy, leaving the stored station unset. The
  // offset that comes with it is dropped.
  double station = m_station;
  if (!IsValidValue(station)) {
    double offset = kNullValue;
    GetStationOffset(station, offset);
  }
  AddStationRow(box, group, m_alignment.Get(), station);
}

// The catch point's elevation serves as the nail's. The nail offset setting decides whether the
// callers show these rows, but it is not added to the elevation here.
void CStakeCatchPointReport::AddNailRows(CItemTextBox& box, CCustomStaticBitmap& diagram, int group) {
  const double nail = m_catchPoint.z;
  AddElevationRowById(box, group, kNailElevationRow, nail);
  // Method 1 relates the nail to the top of the stake, the other methods to the measured ground.
  // The picture is chosen in the same branch as the row, so both use the same reference.
  if (VerticalMethod() == 1) {
    SetDiagram(diagram, kNailFromTopPicture);
    const double d = IsValidValue(nail) && IsValidValue(m_topOfStake) ? nail - m_topOfStake : kNullValue;
    if (IsValidValue(d) && d < 0.0)
      AddTextRowById(box, group, kNailRow, LoadResString(kAboveText) + u" " + FormatElevation(-d));
    else
      AddElevationRowById(box, group, kNailRow, d);
  } else {
    SetDiagram(diagram, kNailFromGroundPicture);
    AddElevationRowById(box, group, kNailRow, SubtractOrUnset(m_measured.z, nail));
  }
}

void CStakeCatchPointReport::AddGeometryListing(CItemTextBox& box) const {
  // A road alignment lists the road's cross-section instead.
  if (m_alignment && !m_alignment->IsPolyAlignment()) {
    AddCatchPointRoadListing(*this, box);
    return;
  }
  // Reached on a polyline alignment and also with no alignment at all. Distances that cannot be
  // worked out go to their rows as null.
  double horizontal = kNullValue, vertical = kNullValue, slope = kNullValue;
  GetCatchDistances(horizontal, vertical, slope);
  const int group = AddTitledGroupWithId(box, kCatchGeometryTitle, CString(), CTextItem::kLeft);
  AddDistanceRowById(box, group, kOffsetRow, horizontal);
  AddHeightRow(box, group, kVerticalOffsetRow, vertical);
  AddDistanceRowById(box, group, kSlopeDistanceRow, slope);
}

void CStakeCatchPointReport::AddHorizontalMissGroup(CItemTextBox& box) const {
  const int group = AddTitledGroupWithId(box, kHorizontalTitle, CString(), CTextItem::kLeft);
  AddDistanceRowById(box, group, kHorizontalDistanceRow, PlanDistance(m_measured, m_design));
}

bool CStakeCatchPointReport::FillReport(CItemTextBox& box, CCustomStaticBitmap& diagram) {
  return FillCatchPoint(box, diagram);
}

// Batter-rail reports without a fill of their own inherit this one through FillReport.
bool CStakeCatchPointReport::FillCatchPoint(CItemTextBox& box, CCustomStaticBitmap& diagram) {
  const int a = BeginFill(box, diagram);
  AddSlopeLabelRow(box, a);
  AddFeatureOrStationRows(box, a);
  FillStakeMarks(diagram, box, a, true, true);
  const auto& settings = gAllSites.Stakeout;
  const int method = settings.CatchPointMethod;
  // Each catch-point method has its own nail offset setting: 1 reads the dual-stake one, 0 the
  // single-stake one. Any other method shows no nail rows.
  if ((method == 1 && IsNailOffsetSet(settings.DualStakeVerticalOffsetToNail)) ||
      (method == 0 && IsNailOffsetSet(settings.SingleStakeVerticalOffsetToNail)))
    AddNailRows(box, diagram, a);
  AddGeometryListing(box);
  return true;
}

// ---- the rail and dual-stake reports ----

int RailPictureForCode(int code) {
  // The code is a sum of independent parts: 1 for vertical method 1, 16 for the outer rail and 256
  // for a fill slope. The picture numbers do not follow the codes in order (256 gives 14188 but
  // 257 gives 14187), so they have to be looked up. The diagram numbers of the inner and outer
  // rail reports match the pictures for vertical method 1.
  switch (code) {
    case 0: return 14170;
    case 1: return 14173;
    case 16: return 14171;
    case 17: return 14172;
    case 256: return 14188;
    case 257: return 14187;
    case 272: return 14189;
    case 273: return 14190;
    default: return 0;
  }
}

double GetDualStakeLateralOffset() { return gAllSites.Stakeout.DualStakeLateralOffset; }

// The order of the three values matters: WriteBatterRailStake sends the first two to the work
// report as rail heights. The rail point's elevation is what the rail mark is worked out from.
void CStakeBatterRailReport::SetRail(double value1, double value2, double value3, double innerStakeDistance,
                                     double railWidth, const CLocation& railPoint) {
  m_railValues[0] = value1;
  m_railValues[1] = value2;
  m_railValues[2] = value3;
  m_innerStakeDistance = innerStakeDistance;
  m_railWidth = railWidth;
  m_railPoint = railPoint;
}

// The choice depends on whether a top of stake is set, not on the vertical method. SubtractOrUnset
// takes the value to subtract first: a rail at 101.2 under a top at 102 gives 0.8, and over ground
// at 100 it gives 1.2.
double CStakeBatterRailReport::GetRailMark() const {
  if (IsValidValue(m_topOfStake)) return SubtractOrUnset(m_railPoint.z, m_topOfStake);
  return SubtractOrUnset(m_measured.z, m_railPoint.z);
}

void CStakeBatterRailReport::AddRailRow(CItemTextBox& box, int group, bool asDistance) const {
  const double d = GetRailMark();
  // A rail at 102.3 over a top of stake at 102 has the mark -0.3, shown under method 1 as the text
  // followed by 0.3. Under other methods a negative mark keeps its sign. The asDistance flag
  // matters only in this branch; the plain row is always a distance.
  if (VerticalMethod() == 1 && IsValidValue(d) && d < 0.0)
    AddTextRowById(box, group, kRailRow,
                   LoadResString(kAboveText) + u" " + (asDistance ? FormatDistance(-d) : FormatElevation(-d)));
  else
    AddDistanceRowById(box, group, kRailRow, d);
}

void CStakeBatterRailReport::SetRailPicture(CCustomStaticBitmap& diagram, bool outer) {
  const int method = VerticalMethod();
  if (method == 2) return;
  // The outer rail on a fill slope under method 1 gives 16 + 256 + 1 = 273, which is picture
  // 14190. The sum can only produce codes that RailPictureForCode knows.
  const int code = (outer ? 16 : 0) + (m_cutSlope ? 0 : 256) + (method == 1 ? 1 : 0);
  SetDiagram(diagram, RailPictureForCode(code));
}

// The picture is set last, after the callers have passed the diagram to FillStakeMarks, so the
// rail's picture is the one that stands.
void CStakeBatterRailReport::FinishRailFill(CItemTextBox& box, CCustomStaticBitmap& diagram, bool outer) {
  AddHorizontalMissGroup(box);
  AddGeometryListing(box);
  SetRailPicture(diagram, outer);
}

// The slope and the rail mark fill the first group; where the stake belongs and its distances
// follow in the second.
bool CStakeInnerBatterRailReport::FillReport(CItemTextBox& box, CCustomStaticBitmap& diagram) {
  const int a = BeginFill(box, diagram);
  AddSlopeLabelRow(box, a);
  AddRailRow(box, a, false);
  const int b = AddPlainGroup(box);
  AddFeatureOrStationRows(box, b);
  AddDistanceRowById(box, b, kInnerStakeRow, m_innerStakeDistance);
  AddDistanceRowById(box, b, kSightDistanceRow, m_sightDistance);
  FillStakeMarks(diagram, box, b, true, true);
  FinishRailFill(box, diagram, false);
  return true;
}

// Shows the rail width in place of the slope label, the feature or station rows and the inner
// stake's distances.
bool CStakeOuterBatterRailReport::FillReport(CItemTextBox& box, CCustomStaticBitmap& diagram) {
  const int a = BeginFill(box, diagram);
  AddRailRow(box, a, true);
  const int b = AddPlainGroup(box);
  AddDistanceRowById(box, b, kRailWidthRow, m_railWidth);
  FillStakeMarks(diagram, box, b, true, true);
  FinishRailFill(box, diagram, true);
  return true;
}

bool CStakeDualRailReport::FillReport(CItemTextBox& box, CCustomStaticBitmap& diagram) {
  const int a = BeginFill(box, diagram);
  AddSlopeLabelRow(box, a);
  AddFeatureOrStationRows(box, a);
  FillStakeMarks(diagram, box, a, true, true);
  // Tests the dual-stake offset whatever the catch-point method is, unlike FillCatchPoint.
  if (IsNailOffsetSet(gAllSites.Stakeout.DualStakeVerticalOffsetToNail)) AddNailRows(box, diagram, a);
  const int group = AddTitledGroupWithId(box, kToCatchPointTitle, CString(), CTextItem::kLeft);
  AddDistanceRowById(box, group, kOffsetRow, PlanDistance(m_catchPoint, m_measured));
  // Catch point minus measured position: a catch point at 101.5 seen from a stake at 100 gives
  // 1.5. The hinge distances in the geometry listing use the opposite sense, start minus catch
  // point.
  AddHeightRow(box, group, kVerticalOffsetRow,
               Valid3D(m_catchPoint) && Valid3D(m_measured) ? m_catchPoint.z - m_measured.z : kNullValue);
  double slope = kNullValue;
  // Set back to null on failure, so that nothing the call may have written reaches the row.
  if (!SlopeDistance(m_catchPoint, m_measured, slope)) slope = kNullValue;
  AddDistanceRowById(box, group, kSlopeDistanceRow, slope);
  AddGeometryListing(box);
  return true;
}

// ---- the work report's entries ----

marvek::sitedata::SlopeStakeReport MakeSlopeStakeReport(const CStakeCatchPointReport& report, double nailOffset) {
  marvek::sitedata::SlopeStakeReport entry;
  const ZtRefPtr<CAlignment> alignment = report.GetAlignment();
  // False on a road and also when the report has no alignment.
  entry.alignmentOfKind = alignment && alignment->IsPolyAlignment();
  entry.time = report.MeasurementTime();
  const SlopeFeatureRecord& feature = report.GetFeature();
  entry.catchPoint = feature.name;
  entry.catchDistance = feature.horizontalOffset;
  entry.catchHeight = feature.verticalOffset;
  entry.direction = IsValidValue(feature.direction) ? AzimuthToDisplay(feature.direction) : kNullValue;
  entry.designStation = report.DesignStation();
  // The design station is the stored one, while this one is worked out from the measured position;
  // the offset that comes with it is not written.
  double station = kNullValue, offset = kNullValue;
  report.GetStationOffset(station, offset);
  entry.measuredStation = station;
  // The entry holds percent, so a gradient of 0.25 becomes 25.
  entry.slope = IsValidValue(report.GetSlope()) ? report.GetSlope() * 100.0 : 0.0;
  entry.side = !report.IsSectionReversed();
  double horizontal = kNullValue, vertical = kNullValue, slope = kNullValue;
  report.GetCatchDistances(horizontal, vertical, slope);
  // The entry's slopeDistance receives the horizontal distance from hinge to catch point; the
  // distance along the slope is not written.
  entry.slopeDistance = horizontal;
  entry.slopeHeight = vertical;
  const double nail = report.GetCatchPoint().z;
  // A catch point at 101 with an offset of 0.5 gives 101.5 and 101. If either value is null, both
  // fields keep their defaults, so without a nail offset the catch point's elevation is left out
  // as well.
  if (IsValidValue(nail) && IsValidValue(nailOffset)) {
    entry.elevation1 = nail + nailOffset;
    entry.elevation2 = nail;
  }
  return entry;
}

namespace {

// Writes the entry with the report's alignment for its stations.
template <class Write>
ReportFlush WriteEntry(const CStakeCatchPointReport& report, marvek::sitedata::SlopeStakeReport entry, Write write) {
  // The entry points at a line object that lives only in this function, so the write has to finish
  // before it returns. Taking the entry by value keeps that pointer out of the caller's copy.
  const ZtRefPtr<CAlignment> alignment = report.GetAlignment();
  if (!alignment) return write(entry);
  const marvek::stakeout::StakeReportLine line(*alignment);
  entry.alignment = &line;
  return write(entry);
}

}  // namespace

// An offset that does not count is passed on as null, which keeps the nail elevations out of the
// entry.
ReportFlush WriteCatchPointStake(const CStakeCatchPointReport& report) {
  const double offset = gAllSites.Stakeout.SingleStakeVerticalOffsetToNail;
  return WriteEntry(report, MakeSlopeStakeReport(report, IsNailOffsetSet(offset) ? offset : kNullValue),
                    [](const marvek::sitedata::SlopeStakeReport& e) { return ReportCatchPointStaked(e); });
}

ReportFlush WriteDualStake(const CStakeDualRailReport& report) {
  const double offset = gAllSites.Stakeout.DualStakeVerticalOffsetToNail;
  marvek::sitedata::SlopeStakeReport entry = MakeSlopeStakeReport(report, IsNailOffsetSet(offset) ? offset : kNullValue);
  // The lateral offset comes from the setting in force at the time of writing, not from the
  // measured position.
  entry.sideSlopeDistance = GetDualStakeLateralOffset();
  return WriteEntry(report, entry, [](const marvek::sitedata::SlopeStakeReport& e) { return ReportSideSlopeStaked(e); });
}

ReportFlush WriteBatterRailStake(const CStakeBatterRailReport& report) {
  // A rail stake has no nail, so the null offset leaves both nail elevations at their defaults.
  // The rail values can be null too, when SetRail has not been called.
  marvek::sitedata::SlopeStakeReport entry = MakeSlopeStakeReport(report, kNullValue);
  entry.railWidth = report.GetRailWidth();
  entry.railOffset = report.GetInnerStakeDistance();
  entry.railHeight1 = report.GetRailValue(0);
  entry.railHeight2 = report.GetRailValue(1);
  return WriteEntry(report, entry, [](const marvek::sitedata::SlopeStakeReport& e) { return ReportBatterRailStaked(e); });
}
