#pragma once
// The stake reports of road stakeout. CStakeRoadFeatureReport reports a staked feature of the
// road's cross-section: a node (mode 0, with a second feature over a two-node segment when the
// projection type is 1), a node between two segments (mode 1, both slopes) or a segment (mode 2,
// its two end nodes); the lateral and vertical stake offsets of the work order's "Roadway"
// settings (copied when the report is made), one or two sets of stake marks, and the distances
// and slopes from the feature to the nodes towards the centre line (mode 0) or to the centre point
// (modes 1 and 2). CStakeRoadSurfaceReport reports a position on the road surface.
//
// User-interface thread only.

#include "app/geometry/road/RoadXSection.h"
#include "app/geometry/road/RoadXSectionSegment.h"
#include "app/stakeout/StakeReport.h"

// What road stakeout hands over for a staked feature.
struct RoadFeatureStake {
  int mode = 0;
  ZtRefPtr<CRoadXSection> section;
  ZtRefPtr<CRoadXSectionNode> feature;
  ZtRefPtr<CAlignment> alignment;
  CLocation design;
  ZtRefPtr<CRoadXSectionNode> staked;
  SYSTEMTIME time{};
  double station = kNullValue, offset = kNullValue;
  ZtRefPtr<CRoadXSectionSegment> segmentA;
  // The second feature (mode 0 with projection type 1): its design elevation; null without one.
  bool hasSecondFeature = false;
  double secondElevation = kNullValue;
  ZtRefPtr<CRoadXSectionSegment> segmentB;
};

class CStakeRoadFeatureReport : public CStakeReport {
 public:
  static constexpr int kNodeMode = 0, kBetweenSegmentsMode = 1, kSegmentMode = 2;

  CStakeRoadFeatureReport();
  ~CStakeRoadFeatureReport() override;

  void SetStakeElevation(double topOfStake) override;
  bool FillReport(CItemTextBox& box, CCustomStaticBitmap& diagram) override;
  int GetHelpDiagramId() const override { return 15545; }
  CString GetHelpDiagramCaption() const override;
  // False, keeping nothing, when an object is missing, a segment has not exactly two nodes or a
  // slope cannot be formed.
  virtual bool Initialize(const RoadFeatureStake& stake);

  const ZtRefPtr<CRoadXSectionNode>& GetFeature() const { return m_feature; }
  // "---" for a node without a name or an open end.
  const CString& GetFeatureName() const { return m_featureName; }
  const ZtRefPtr<CRoadXSectionNode>& GetSecondNode() const { return m_secondNode; }
  const CString& GetSecondName() const { return m_secondName; }
  const ZtRefPtr<CRoadXSection>& GetSection() const { return m_section; }
  const ZtRefPtr<CRoadXSectionNode>& GetStakedNode() const { return m_staked; }
  int GetMode() const { return m_mode; }
  void SetModeForTesting(int mode) { m_mode = mode; }
  double GetSlopeA() const { return m_slopeA; }
  double GetSlopeB() const { return m_slopeB; }
  StakeMarks SecondMarks() const { return {m_secondCutFill, m_secondDistance, m_secondIsCut, m_secondMarkElevation}; }
  double LateralOffset() const { return m_lateralOffset; }
  double VerticalOffset() const { return m_verticalOffset; }
  // The design elevations the report shows: the feature's design position and the second
  // feature's, each with the vertical stake offset; null where there is none.
  double DesignElevation() const;
  double SecondDesignElevation() const;

 private:
  bool SetSecondFeature(const ZtRefPtr<CRoadXSectionSegment>& segment, bool withElevation, double elevation);
  void FillModeRows(CItemTextBox& box);
  void FillTwoMarkDiagram(CCustomStaticBitmap& diagram);
  void FillNodeListing(CItemTextBox& box);
  void FillCentreListing(CItemTextBox& box);
  void FillWalk(CItemTextBox& box, bool moving);
  void Clear();

  ZtRefPtr<CRoadXSection> m_section;
  double m_lateralOffset, m_verticalOffset;
  int m_mode = 0;
  [[maybe_unused]] int m_horizontalOffsetType;  // the work order's setting, kept with the report
  int m_projectionType;
  ZtRefPtr<CRoadXSectionNode> m_staked, m_feature;
  ZtRefPtr<CRoadXSectionSegment> m_segmentA;
  CString m_featureName;
  double m_slopeA;
  ZtRefPtr<CRoadXSectionNode> m_secondNode;
  ZtRefPtr<CRoadXSectionSegment> m_segmentB;
  CString m_secondName;
  bool m_secondIsCut = false;
  double m_secondDesignElevation, m_secondMarkElevation, m_secondCutFill, m_secondDistance;
  double m_slopeB;
};

class CStakeRoadSurfaceReport : public CStakeReport {
 public:
  bool FillReport(CItemTextBox& box, CCustomStaticBitmap& diagram) override;
};

class CStakeCatchPointReport;

// The road listing of a catch-point report on a road: the catch point to the centre point, then
// two walks towards the centre line over the nodes of the report's tie segment and of the
// road's cross-section at the report's station (node to node from the hinge, then each from the
// catch point). Nothing without a centre point.
void AddCatchPointRoadListing(const CStakeCatchPointReport& report, CItemTextBox& box);
