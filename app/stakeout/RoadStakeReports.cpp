#include "app/stakeout/RoadStakeReports.h"

#include <cmath>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/PlaneGeometry.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/geometry/road/RoadTie.h"
#include "app/geometry/road/RoadwayXSection.h"
#include "app/geometry/road/SectionLine.h"
#include "app/stakeout/SlopeReports.h"
#include "app/ui/controls/ItemTextBox.h"
#include "app/ui/controls/StaticBitmaps.h"
#include "common/values/NullValue.h"

namespace {

constexpr UINT kWithinToleranceTitle = 5686, kOutsideToleranceTitle = 5687;
constexpr UINT kHelpCaption = 7430;
// Rows of the header and the modes.
constexpr UINT kLateralOffsetRow = 19173, kVerticalOffsetRow = 6581, kSubgradeRow = 6574;
constexpr UINT kMeasuredElevationRow = 6649, kTopOfStakeRow = 6640;
constexpr UINT kFeatureRow = 6597, kSlopeDistanceRow = 6583, kSlopeARow = 6669, kFeatureElevationRow = 6586;
constexpr UINT kDesignElevationRow = 19174, kMarkElevationRow = 19175, kCutRow = 12007, kFillRow = 12008;
constexpr UINT kFirstFeatureRow = 6658, kFirstSlopeRow = 6660, kFirstElevationRow = 6661;
constexpr UINT kFirstDesignRow = 19176, kFirstMarkRow = 19177, kFirstCutRow = 6664, kFirstFillRow = 6665;
constexpr UINT kSecondFeatureRow = 6657, kSecondSlopeRow = 6656, kSecondElevationRow = 6650;
constexpr UINT kSecondDesignRow = 19178, kSecondMarkRow = 19179, kSecondCutRow = 6653, kSecondFillRow = 6654;
constexpr UINT kSlopeBRow = 47, kFirstNodeRow = 48, kLastNodeRow = 49, kOffsetBRow = 50, kOffsetARow = 51;
// The listings.
constexpr UINT kCentreTitle = 6738, kFromToTitle = 6821, kCentreLineName = 7303;
constexpr UINT kFirstWalkTitle = 138, kSecondWalkTitle = 139;
constexpr UINT kHorizontalRow = 19180, kHeightRow = 19181, kSlopeRow = 5755;
// The surface report.
constexpr UINT kOffsetRow = 5570, kElevationRow = 6587, kHorizontalTitle = 6668, kDistanceRow = 6608;
constexpr UINT kCutFillUnknownRow = 5507;
// Pictures.
constexpr int kTwoMarkPicture = 14178;
constexpr int kTopMethodPictures[4] = {14243, 14244, 14245, 14246};  // both cut, first, second, neither
constexpr int kGroundMethodPictures[4] = {14239, 14240, 14241, 14242};

constexpr double kOnCentre = 0.0001;
constexpr double kSmallestRun = 0.00001;
const char16_t kNoValue[] = u"---";

CString NameOf(const ZtRefPtr<CRoadXSectionNode>& node) {
  if (!node || node->openEnd || node->name.IsEmpty()) return CString(kNoValue);
  return node->name;
}

// The grade of the segment from `first` to `second` as the section shows it.
double SectionSlope(const CLocation& first, const CLocation& second) {
  double right = kNullValue;
  return XSectionSlopeAt(first.x, first, second, right);
}

bool TwoNodes(const ZtRefPtr<CRoadXSectionSegment>& segment) { return segment && segment->GetNodeCount() == 2; }

double SegmentSlope(const CRoadXSectionSegment& segment) {
  return SectionSlope(segment.GetNode(0)->sectionPos, segment.GetNode(1)->sectionPos);
}

double OffsetDistance(const ZtRefPtr<CRoadXSectionSegment>& segment) {
  const auto* offset = dynamic_cast<const CRoadXSectionOrigAndOffsetSegment*>(segment.Get());
  return offset ? offset->offsetDistance : 0.0;
}

// An elevation raised by the stake offset (an unset offset counts as 0).
double WithOffset(double z, double offset) {
  return IsValidValue(z) ? z + (IsValidValue(offset) ? offset : 0.0) : kNullValue;
}

double Difference(double a, double b) { return IsValidValue(a) && IsValidValue(b) ? a - b : kNullValue; }

double HorizontalSectionDistance(const CLocation& a, const CLocation& b) {
  return IsValidValue(a.x) && IsValidValue(b.x) ? std::fabs(a.x - b.x) : kNullValue;
}

double SlopeDistance(const CLocation& a, const CLocation& b) {
  if (!a.IsValid() || !b.IsValid()) return kNullValue;
  return std::hypot(a.x - b.x, a.y - b.y);
}

void AddCutFill(CItemTextBox& box, int group, UINT cutRow, UINT fillRow, double measured, double design) {
  const double dz = Difference(measured, design);
  AddHeightRow(box, group, IsValidValue(dz) && dz > 0.0 ? cutRow : fillRow, IsValidValue(dz) ? std::fabs(dz) : kNullValue);
}

// A listing group titled "<from> to <to>" (text 6821).
int AddFromToGroup(CItemTextBox& box, const CString& from, const CString& to) {
  CString title;
  title.Format(LoadResString(kFromToTitle), static_cast<const char16_t*>(from), static_cast<const char16_t*>(to));
  AddTitleLine(box, title, CString());
  return AddPlainGroup(box);
}

CString Indented(UINT labelId) { return CString(u" ") + LoadResString(labelId); }

// The four rows from one section position to another: horizontal distance, height difference
// (both elevations known), slope and slope distance.
void AddNodePairRows(CItemTextBox& box, int group, const CLocation& a, const CLocation& b) {
  AddDistanceRow(box, group, Indented(kHorizontalRow), HorizontalSectionDistance(a, b));
  if (IsValidValue(a.y) && IsValidValue(b.y)) AddDistanceRow(box, group, Indented(kHeightRow), b.y - a.y);
  const double slope = SectionSlope(a, b);
  box.AddItem(group, Indented(kSlopeRow), IsValidValue(slope) ? FormatSlopeBySetting(slope) : CString(kNoValue));
  AddDistanceRow(box, group, Indented(kSlopeDistanceRow), SlopeDistance(a, b));
}

}  // namespace

// ---- CStakeRoadFeatureReport ----

CStakeRoadFeatureReport::CStakeRoadFeatureReport()
    : m_lateralOffset(gWorkOrder.Roadway.StakeFeatureLatPos),
      m_verticalOffset(gWorkOrder.Roadway.StakeFeatureVOffset),
      m_horizontalOffsetType(gWorkOrder.Roadway.StakeFeatureHorizontalOffsetType),
      m_projectionType(gWorkOrder.Roadway.StakeFeatureProjectionType),
      m_slopeA(kNullValue),
      m_secondDesignElevation(kNullValue),
      m_secondMarkElevation(kNullValue),
      m_secondCutFill(kNullValue),
      m_secondDistance(kNullValue),
      m_slopeB(kNullValue) {}

CStakeRoadFeatureReport::~CStakeRoadFeatureReport() = default;

CString CStakeRoadFeatureReport::GetHelpDiagramCaption() const { return LoadResString(kHelpCaption); }

void CStakeRoadFeatureReport::Clear() {
  m_section = nullptr;
  m_staked = m_feature = m_secondNode = nullptr;
  m_segmentA = m_segmentB = nullptr;
}

bool CStakeRoadFeatureReport::Initialize(const RoadFeatureStake& stake) {
  if (!stake.section || !stake.feature || !stake.staked) {
    Clear();
    return false;
  }
  m_mode = stake.mode;
  m_section = stake.section;
  m_feature = stake.feature;
  m_staked = stake.staked;
  m_featureName = NameOf(m_feature);
  SetAlignment(stake.alignment);
  SetPositions(stake.design, m_staked->worldPos, stake.time);
  SetStationOffsetValues(stake.station, stake.offset);
  ComputeStakeMarks(WithOffset(m_design.z, m_verticalOffset), m_measured.z, m_markCutFill, m_markDistance,
                    m_markIsCut, m_markElevation);
  if (!TwoNodes(stake.segmentA)) return false;
  const double slope = SegmentSlope(*stake.segmentA);
  if (!IsValidValue(slope)) return false;
  if (m_mode == kBetweenSegmentsMode) {
    m_slopeB = slope;
    m_segmentB = stake.segmentA;
  } else {
    m_slopeA = slope;
    m_segmentA = stake.segmentA;
  }
  if (m_mode == kNodeMode && m_projectionType == 1)
    return stake.hasSecondFeature && stake.segmentB &&
           SetSecondFeature(stake.segmentB, true, stake.secondElevation);
  if (m_mode == kBetweenSegmentsMode) return stake.segmentB && SetSecondFeature(stake.segmentB, false, kNullValue);
  return true;
}

bool CStakeRoadFeatureReport::SetSecondFeature(const ZtRefPtr<CRoadXSectionSegment>& segment, bool withElevation,
                                               double elevation) {
  if (!TwoNodes(segment)) return false;
  const CLocation& at = m_feature->sectionPos;
  const double toFirst = SlopeDistance(at, segment->GetNode(0)->sectionPos);
  const double toLast = SlopeDistance(at, segment->GetNode(1)->sectionPos);
  // The far node, taken from the nodes before the segment was offset when it was.
  const auto* offset = dynamic_cast<const CRoadXSectionOrigAndOffsetSegment*>(segment.Get());
  const ZtRefPtrArray<CRoadXSectionNode>& nodes =
      offset && !offset->sourceNodes.IsEmpty() ? offset->sourceNodes : segment->nodes;
  m_secondNode = toLast < toFirst ? nodes[0] : nodes[nodes.GetSize() - 1];
  m_secondName = NameOf(m_secondNode);
  if (withElevation) m_secondDesignElevation = elevation;
  const double slope = SegmentSlope(*segment);
  if (!IsValidValue(slope)) return false;
  m_slopeB = slope;
  if (m_mode == kBetweenSegmentsMode) {
    m_slopeA = slope;
    m_segmentA = segment;
  } else {
    m_segmentB = segment;
  }
  if (withElevation)
    ComputeStakeMarks(WithOffset(m_secondDesignElevation, m_verticalOffset), m_measured.z, m_secondCutFill,
                      m_secondDistance, m_secondIsCut, m_secondMarkElevation);
  return true;
}

void CStakeRoadFeatureReport::SetStakeElevation(double topOfStake) {
  m_topOfStake = topOfStake;
  ComputeStakeMarks(WithOffset(m_design.z, m_verticalOffset), m_measured.z, m_markCutFill, m_markDistance, m_markIsCut,
                    m_markElevation);
  if (m_mode == kNodeMode && m_projectionType == 1)
    ComputeStakeMarks(WithOffset(m_secondDesignElevation, m_verticalOffset), m_measured.z, m_secondCutFill,
                      m_secondDistance, m_secondIsCut, m_secondMarkElevation);
}

bool CStakeRoadFeatureReport::FillReport(CItemTextBox& box, CCustomStaticBitmap& diagram) {
  box.Clear();
  diagram.ClearTexts();
  for (int i = 0; i < kLabelCount; ++i) SetDiagramLabel(i, CString());
  AddTitleLine(box, LoadResString(IsWithinHorzTolerance() ? kWithinToleranceTitle : kOutsideToleranceTitle),
               CString());
  const int header = AddPlainGroup(box);
  AddStationRow(box, header, m_alignment.Get(), m_station);
  if (m_lateralOffset != 0.0 && IsValidValue(m_lateralOffset)) {
    const bool onCentre = m_feature && std::fabs(m_feature->sectionPos.x) < kOnCentre;
    AddElevationRowById(box, header, kLateralOffsetRow, onCentre ? AngleToDisplaySense(m_lateralOffset) : m_lateralOffset);
  }
  if (m_verticalOffset != 0.0 && IsValidValue(m_verticalOffset))
    AddElevationRowById(box, header, kVerticalOffsetRow, m_verticalOffset);
  const auto& roadway = gWorkOrder.Roadway;
  if (IsValidValue(roadway.Subgrade) && roadway.Subgrade != 0.0)
    AddElevationRowById(box, header, kSubgradeRow, roadway.OffsetDirection != 0 ? -roadway.Subgrade : roadway.Subgrade);
  AddElevationRowById(box, header, kMeasuredElevationRow, m_measured.z);
  if (gAllSites.Stakeout.DefaultVertStakingMethod == 1) AddElevationRowById(box, header, kTopOfStakeRow, m_topOfStake);
  if (m_mode != kNodeMode && m_mode != kBetweenSegmentsMode && m_mode != kSegmentMode) return false;
  FillModeRows(box);
  if (m_mode == kNodeMode && m_projectionType == 1)
    FillTwoMarkDiagram(diagram);
  else
    FillStakeMarks(diagram, box, header, false, true);
  FillNodeListing(box);
  return true;
}

double CStakeRoadFeatureReport::DesignElevation() const { return WithOffset(m_design.z, m_verticalOffset); }

double CStakeRoadFeatureReport::SecondDesignElevation() const {
  return WithOffset(m_secondDesignElevation, m_verticalOffset);
}

void CStakeRoadFeatureReport::FillModeRows(CItemTextBox& box) {
  const bool marks = gAllSites.Stakeout.DefaultVertStakingMethod != 2;
  const bool lateral = m_lateralOffset != 0.0 && IsValidValue(m_lateralOffset);
  const double designElevation = DesignElevation();
  const double featureElevation = m_feature ? m_feature->worldPos.z : kNullValue;
  const int group = AddPlainGroup(box);
  if (m_mode == kNodeMode && m_projectionType == 1) {
    AddTextRowById(box, group, kFirstFeatureRow, m_featureName);
    if (lateral) AddSlopeRow(box, group, kFirstSlopeRow, m_slopeA);
    AddElevationRowById(box, group, kFirstElevationRow, featureElevation);
    AddElevationRowById(box, group, kFirstDesignRow, designElevation);
    if (marks) AddElevationRowById(box, group, kFirstMarkRow, m_markElevation);
    AddCutFill(box, group, kFirstCutRow, kFirstFillRow, m_measured.z, designElevation);
    const int second = AddPlainGroup(box);
    const double secondDesign = SecondDesignElevation();
    AddTextRowById(box, second, kSecondFeatureRow, m_secondName);
    AddSlopeRow(box, second, kSecondSlopeRow, m_slopeB);
    AddElevationRowById(box, second, kSecondElevationRow,
                        m_secondNode && !m_secondNode->openEnd ? m_secondNode->worldPos.z : kNullValue);
    AddElevationRowById(box, second, kSecondDesignRow, secondDesign);
    if (marks) AddElevationRowById(box, second, kSecondMarkRow, m_secondMarkElevation);
    AddCutFill(box, second, kSecondCutRow, kSecondFillRow, m_measured.z, secondDesign);
    return;
  }
  AddTextRowById(box, group, kFeatureRow, m_featureName);
  if (m_mode == kNodeMode) {
    if (lateral) {
      AddDistanceRowById(box, group, kSlopeDistanceRow, SlopeDistance(m_feature->worldPos, m_design));
      AddSlopeRow(box, group, kSlopeARow, m_slopeA);
    }
  } else {
    if (m_mode == kSegmentMode) {
      if (TwoNodes(m_segmentA)) {
        AddTextRowById(box, group, kFirstNodeRow, NameOf(m_segmentA->GetNode(0)));
        AddTextRowById(box, group, kLastNodeRow, NameOf(m_segmentA->GetNode(1)));
      }
      AddSlopeRow(box, group, kSlopeARow, m_slopeA);
      if (TwoNodes(m_segmentA) && OffsetDistance(m_segmentA) != 0.0)
        AddElevationRowById(box, group, kOffsetARow, OffsetDistance(m_segmentA));
    } else {
      AddSlopeRow(box, group, kSlopeARow, m_slopeB);
      AddSlopeRow(box, group, kSlopeBRow, m_slopeA);
      if (TwoNodes(m_segmentB) && OffsetDistance(m_segmentB) != 0.0)
        AddElevationRowById(box, group, kOffsetBRow, OffsetDistance(m_segmentB));
    }
    if (lateral) AddDistanceRowById(box, group, kSlopeDistanceRow, SlopeDistance(m_feature->worldPos, m_design));
  }
  AddElevationRowById(box, group, kFeatureElevationRow, featureElevation);
  AddElevationRowById(box, group, kDesignElevationRow, designElevation);
  if (marks) AddElevationRowById(box, group, kMarkElevationRow, m_markElevation);
  AddCutFill(box, group, kCutRow, kFillRow, m_measured.z, designElevation);
}

void CStakeRoadFeatureReport::FillTwoMarkDiagram(CCustomStaticBitmap& diagram) {
  const int method = gAllSites.Stakeout.DefaultVertStakingMethod;
  if (method == 2) return;
  SetDiagram(diagram, kTwoMarkPicture);
  const int c = method == 1 ? 2 : 1;
  if (!IsValidValue(m_design.z) || !IsValidValue(m_measured.z) || !IsValidValue(m_secondDesignElevation)) {
    for (int label : {0, c, 3, 4}) SetDiagramLabel(label, CString(kNoValue));
    return;
  }
  CString mark, distance;
  if (!GetStakeMarkTexts(mark, distance)) return;
  const int index = m_markIsCut ? (m_secondIsCut ? 0 : 1) : (m_secondIsCut ? 2 : 3);
  SetDiagram(diagram, method == 1 ? kTopMethodPictures[index] : kGroundMethodPictures[index]);
  SetDiagramLabel(0, mark);
  SetDiagramLabel(c, distance);
  CString secondMark, secondDistance;
  if (FormatStakeMarkTexts(m_secondIsCut, m_secondCutFill, m_secondDistance, secondMark, secondDistance)) {
    SetDiagramLabel(3, secondMark);
    SetDiagramLabel(4, secondDistance);
  }
}

void CStakeRoadFeatureReport::FillNodeListing(CItemTextBox& box) {
  if (!m_section || !m_feature) return;
  if (m_mode == kNodeMode) {
    FillWalk(box, true);
    FillWalk(box, false);
  } else {
    FillCentreListing(box);
  }
}

void CStakeRoadFeatureReport::FillCentreListing(CItemTextBox& box) {
  CLocation world, section;
  if (!m_section->GetCentreNode(world, section) || !IsValidValue(section.x) || !IsValidValue(section.y)) return;
  AddTitledGroup(box, kCentreTitle, CString(), CTextItem::kLeft);
  const int group = AddFromToGroup(box, m_featureName, LoadResString(kCentreLineName));
  const CLocation& feature = m_feature->sectionPos;
  AddDistanceRow(box, group, Indented(kHorizontalRow), HorizontalSectionDistance(section, feature));
  if (feature.IsValid() && section.IsValid())
    AddDistanceRow(box, group, Indented(kHeightRow), feature.y - section.y);
  double run = feature.x < 0.0 ? feature.x - section.x : section.x - feature.x;
  if (std::fabs(run) < kSmallestRun) run = kSmallestRun;
  const double slope = feature.IsValid() && section.IsValid() ? (feature.y - section.y) / run : kNullValue;
  box.AddItem(group, Indented(kSlopeRow), IsValidValue(slope) ? FormatSlopeBySetting(slope) : CString(kNoValue));
}

void CStakeRoadFeatureReport::FillWalk(CItemTextBox& box, bool moving) {
  ZtRefPtrArray<CRoadXSectionNode> nodes;
  if (!m_section->GetNodes(nodes, false) || nodes.IsEmpty()) return;
  const bool left = m_feature->sectionPos.x < 0.0;
  ZtRefPtr<CRoadXSectionNode> from = m_feature;
  CString fromName = m_featureName;
  bool titled = false;
  const int count = static_cast<int>(nodes.GetSize());
  for (int step = 0; step < count; ++step) {
    const ZtRefPtr<CRoadXSectionNode>& node = nodes[left ? step : count - 1 - step];
    const double x = node->sectionPos.x, fromX = from->sectionPos.x;
    // Past the centre line: the walk ends there.
    if (left ? x > kOnCentre : x < -kOnCentre) break;
    if (node->IsSamePosition(*from) || std::fabs(x - fromX) < kOnCentre) continue;
    // Outside the from-node (farther from the centre line than it).
    if (left ? x < fromX : x > fromX) continue;
    if (!titled) {
      AddTitledGroup(box, moving ? kFirstWalkTitle : kSecondWalkTitle, CString(), CTextItem::kLeft);
      titled = true;
    }
    const bool onCentre = std::fabs(x) < kOnCentre;
    const CString name = onCentre ? LoadResString(kCentreLineName) : NameOf(node);
    AddNodePairRows(box, AddFromToGroup(box, fromName, name), from->sectionPos, node->sectionPos);
    if (moving) {
      from = node;
      fromName = name;
    }
  }
}

// ---- CStakeRoadSurfaceReport ----

bool CStakeRoadSurfaceReport::FillReport(CItemTextBox& box, CCustomStaticBitmap& diagram) {
  box.Clear();
  diagram.ClearTexts();
  AddTitleLine(box, LoadResString(IsWithinHorzTolerance() ? kWithinToleranceTitle : kOutsideToleranceTitle),
               CString());
  const int a = AddPlainGroup(box);
  AddStationRow(box, a, m_alignment.Get(), m_station);
  AddDistanceRowById(box, a, kOffsetRow, IsValidValue(m_offset) ? AngleToDisplaySense(m_offset) : kNullValue);
  const int b = AddPlainGroup(box);
  AddElevationRowById(box, b, kElevationRow, m_design.z);
  FillStakeMarks(diagram, box, a, true, true);
  const double dz = Difference(m_measured.z, m_design.z);
  if (IsValidValue(dz))
    AddHeightRow(box, b, dz > 0.0 ? kCutRow : kFillRow, std::fabs(dz));
  else
    AddTextRowById(box, b, kCutFillUnknownRow, CString(kNoValue));
  const int c = AddTitledGroupWithId(box, kHorizontalTitle, CString(), CTextItem::kLeft);
  AddDistanceRowById(box, c, kDistanceRow,
                     m_measured.IsValid() && m_design.IsValid() ? Distance2D(m_measured, m_design) : kNullValue);
  return true;
}

// ---- the catch-point report's road listing ----

namespace {

constexpr UINT kCatchPointName = 6622, kHingeName = 6769;

struct RoadListing {
  ZtRefPtr<CRoadXSection> section;
  ZtRefPtr<CRoadXSectionTieSegment> tieSegment;
  bool left = true;
  CLocation hinge, catchPoint;  // section positions on the report's section line
};

// A node's name, else the name of the section's segment that holds its position, else "---".
CString ListedName(const CRoadXSection& section, const ZtRefPtr<CRoadXSectionNode>& node) {
  if (!node->name.IsEmpty()) return NameOf(node);
  ZtRefPtrArray<CRoadwayXSection> roadways;
  section.CollectRoadways(roadways);
  for (int r = 0; r < roadways.GetSize(); ++r) {
    ZtRefPtrArray<CRoadXSectionSegment> segments;
    roadways[r]->CollectSegments(segments, false, false);
    for (int i = 0; i < segments.GetSize(); ++i)
      if (!segments[i]->name.IsEmpty() && segments[i]->ContainsSamePosition(*node)) return segments[i]->name;
  }
  return CString(kNoValue);
}

// One walk: from `from`, over the tie segment's nodes and then the section's second list, towards
// the centre line; `moving` steps the from-node to each listed node.
void ListRoadWalk(CItemTextBox& box, const RoadListing& listing, ZtRefPtr<CRoadXSectionNode> from, CString fromName,
                  bool moving) {
  const bool left = listing.left;
  const double hingeX = listing.hinge.x;
  ZtRefPtr<CRoadXSectionNode> lastTieNode = from;
  const auto visit = [&](const ZtRefPtr<CRoadXSectionNode>& node, bool inTie) -> bool {
    const double x = node->sectionPos.x;
    if (left ? x > kOnCentre : x < -kOnCentre) return false;  // past the centre line: the walk ends
    if (node->IsSamePosition(*from)) return true;
    if (left ? x < hingeX : x > hingeX) return true;  // outside the hinge
    if (std::fabs(x - hingeX) < kOnCentre) return true;
    if (!inTie && lastTieNode) {
      const double lastX = lastTieNode->sectionPos.x;
      if (node->IsSamePosition(*lastTieNode) || (left ? x < lastX : x > lastX) || std::fabs(x - lastX) < kOnCentre)
        return true;
    }
    const CString name = ListedName(*listing.section, node);
    AddNodePairRows(box, AddFromToGroup(box, fromName, name), from->sectionPos, node->sectionPos);
    if (inTie) lastTieNode = node;
    if (moving) {
      from = node;
      fromName = name;
    }
    return true;
  };
  if (listing.tieSegment) {
    const int count = listing.tieSegment->GetNodeCount();
    for (int step = 0; step < count; ++step) {
      const int i = left ? step : count - 1 - step;
      const ZtRefPtr<CRoadXSectionNode> node = listing.tieSegment->GetNode(i);
      // The tie's outer end, when it is an open end.
      if (node->openEnd && i == (left ? 0 : count - 1)) continue;
      if (!visit(node, true)) return;
    }
  }
  ZtRefPtrArray<CRoadXSectionNode> nodes;
  if (!listing.section->GetSecondNodes(nodes, false)) return;
  const int count = static_cast<int>(nodes.GetSize());
  for (int step = 0; step < count; ++step)
    if (!visit(nodes[left ? step : count - 1 - step], false)) return;
}

}  // namespace

void AddCatchPointRoadListing(const CStakeCatchPointReport& report, CItemTextBox& box) {
  const CRoadEngine* road = GetCurrentRoadEngine();
  const ZtRefPtr<CRoadCrossSection> any = road ? road->GetCrossSectionAt(report.DesignStation()) : nullptr;
  RoadListing listing;
  listing.section = ZtRefPtr<CRoadXSection>(dynamic_cast<CRoadXSection*>(any.Get()));
  CLocation centreWorld = report.GetDesignLocation(), centreSection;
  if (listing.section) {
    if (!listing.section->GetCentreNode(centreWorld, centreSection)) return;
  } else if (!IsValidValue(centreWorld.z)) {
    return;
  }
  CSectionLine line;
  line.Set(report.GetSectionDirection(), report.IsSectionReversed(), report.GetDesignLocation());
  CLocation centre, hinge, catchPoint;
  line.WorldToSection(centreWorld, centre);
  line.WorldToSection(report.GetHinge(), hinge);
  line.WorldToSection(report.GetCatchPoint(), catchPoint);
  listing.hinge = hinge;
  listing.catchPoint = catchPoint;

  // The catch point to the centre point.
  const int first = AddFromToGroup(box, LoadResString(kCentreLineName), LoadResString(kCatchPointName));
  const bool complete = centre.IsValid() && IsValidValue(centre.y) && catchPoint.IsValid() && IsValidValue(catchPoint.y);
  AddDistanceRow(box, first, Indented(kHorizontalRow),
                 centre.IsValid() ? HorizontalSectionDistance(catchPoint, centre) : std::fabs(catchPoint.x));
  AddDistanceRow(box, first, Indented(kHeightRow), complete ? catchPoint.y - centre.y : kNullValue);
  double slope = kNullValue;
  if (complete) {
    double run = catchPoint.x - centre.x;
    if (std::fabs(run) < kSmallestRun) run = run < 0.0 ? -kSmallestRun : kSmallestRun;
    slope = (catchPoint.y - centre.y) / run;
    if (IsValidValue(hinge.x) && hinge.x < 0.0) slope = -slope;
  }
  box.AddItem(first, Indented(kSlopeRow), IsValidValue(slope) ? FormatSlopeBySetting(slope) : CString(kNoValue));
  AddDistanceRow(box, first, Indented(kSlopeDistanceRow), complete ? SlopeDistance(catchPoint, centre) : kNullValue);

  const ZtRefPtr<CRoadTie> tie = report.GetTie();
  if (tie) {
    listing.tieSegment = report.GetTieSide() ? tie->GetFirstLink() : tie->GetSecondLink();
    listing.left = tie->side == 0;
  }
  for (bool moving : {true, false}) {
    AddTitledGroup(box, moving ? kFirstWalkTitle : kSecondWalkTitle, CString(), CTextItem::kLeft);
    if (Distance2D(report.GetDesignLocation(), report.GetHinge()) >= kOnCentre)
      AddNodePairRows(box, AddFromToGroup(box, LoadResString(kCatchPointName), LoadResString(kHingeName)), catchPoint,
                      hinge);
    if (!listing.section || !tie) continue;
    ZtRefPtr<CRoadXSectionNode> from;
    CString fromName;
    if (moving) {
      if (listing.tieSegment)
        for (int i = 0; i < listing.tieSegment->GetNodeCount() && !from; ++i)
          if (listing.tieSegment->GetNode(i)->IsAtPosition(hinge)) from = listing.tieSegment->GetNode(i);
      if (!from) continue;  // the tie has no node at the hinge
      fromName = LoadResString(kHingeName);
    } else {
      CLocation world;
      listing.section->SectionToWorld(world, catchPoint);
      from = ZtRefPtr<CRoadXSectionNode>(new CRoadXSectionNode(LoadResString(kCatchPointName), catchPoint, world));
      fromName = LoadResString(kCatchPointName);
    }
    ListRoadWalk(box, listing, from, fromName, moving);
  }
}
