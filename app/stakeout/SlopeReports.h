#pragma once
// The reports of positions staked on a side slope: CStakeSlopeReport (a point on the slope, with
// the slope and the point it was defined from), CStakeCatchPointReport (where the slope meets the
// ground, with the hinge, the catch point and the cross-section line; no stake marks) and the
// batter-rail and dual-stake reports built on it for each stake set off a catch point.
//
// User-interface thread only.

#include "app/stakeout/SlopePlane.h"
#include "app/stakeout/StakeReport.h"

class CRoadTie;

class CStakeSlopeReport : public CStakeReport {
 public:
  CStakeSlopeReport();
  CStakeSlopeReport(const CStakeSlopeReport& other);
  CStakeSlopeReport& operator=(const CStakeSlopeReport& other);
  ~CStakeSlopeReport() override;

  // The slope in use: the cut or the fill slope, its gradient (rise over run) and its use flag.
  void SetSlope(bool cutSlope, double gradient, bool inUse);
  void SetFeature(const SlopeFeatureRecord& feature) { m_feature = feature; }
  // Set when the hinge itself was staked: the report leaves out its offset row.
  void SetHingeStaked(bool staked) { m_hingeStaked = staked; }
  bool FillReport(CItemTextBox& box, CCustomStaticBitmap& diagram) override;

  double GetSlope() const { return m_slope; }
  bool IsSlopeInUse() const { return m_slopeInUse; }
  bool IsCutSlope() const { return m_cutSlope; }
  bool IsHingeStaked() const { return m_hingeStaked; }
  const SlopeFeatureRecord& GetFeature() const { return m_feature; }

 protected:
  // The point the slope was defined from: its name, direction (6605 as a quadrant bearing under
  // "StakeoutCatchPtAngleUnits" 1, else 6606) and offsets when any is set; false without a name.
  bool AddFeatureRows(CItemTextBox& box, int group) const;
  // The slope as "Cut slope %s" (6627) or "Fill slope %s" (6628).
  void AddSlopeLabelRow(CItemTextBox& box, int group) const;
  // Empties the box and the diagram's labels, adds the tolerance title and answers a new plain group.
  int BeginFill(CItemTextBox& box, CCustomStaticBitmap& diagram) const;

  double m_slope = kNullValue;
  bool m_slopeInUse = false;
  bool m_cutSlope = false;
  bool m_hingeStaked = false;
  SlopeFeatureRecord m_feature;
};

class CStakeCatchPointReport : public CStakeSlopeReport {
 public:
  CStakeCatchPointReport();
  CStakeCatchPointReport(const CStakeCatchPointReport& other);
  CStakeCatchPointReport& operator=(const CStakeCatchPointReport& other);
  ~CStakeCatchPointReport() override;

  void SetCatchGeometry(double sectionDirection, bool sectionReversed, const CLocation& hinge,
                        const CLocation& designLocation, const CLocation& catchPoint);
  void SetTie(const ZtRefPtr<CRoadTie>& tie, bool tieSide);
  // Hinge to catch point: horizontal distance, hinge minus catch elevation (with all six
  // coordinates valid) and slope distance; null where unknown.
  void GetCatchDistances(double& horizontal, double& vertical, double& slopeDistance) const;
  // Catch points draw no stake marks.
  void ComputeStakeMarks(double designElevation, double groundElevation, double& cutFill, double& distance,
                         bool& isCut, double& elevation) override;
  bool FillReport(CItemTextBox& box, CCustomStaticBitmap& diagram) override;

  const CLocation& GetHinge() const { return m_hinge; }
  const CLocation& GetCatchPoint() const { return m_catchPoint; }
  const CLocation& GetDesignLocation() const { return m_designLocation; }
  double GetSectionDirection() const { return m_sectionDirection; }
  bool IsSectionReversed() const { return m_sectionReversed; }
  bool GetTieSide() const { return m_tieSide; }
  ZtRefPtr<CRoadTie> GetTie() const { return m_tie; }

 protected:
  // The feature rows, else the stored station (or the measured position's when none is stored).
  void AddFeatureOrStationRows(CItemTextBox& box, int group) const;
  // The nail's elevation and its distance (row 38) with its picture (14523 under vertical method
  // 1, else 14522).
  void AddNailRows(CItemTextBox& box, CCustomStaticBitmap& diagram, int group);
  // Group 6625 with the catch distances on a polyline alignment; on a road the road listing
  // (AddCatchPointRoadListing, RoadStakeReports.h).
  void AddGeometryListing(CItemTextBox& box) const;
  void AddHorizontalMissGroup(CItemTextBox& box) const;
  // The catch-point fill, which the batter-rail report shares.
  bool FillCatchPoint(CItemTextBox& box, CCustomStaticBitmap& diagram);

  CLocation m_hinge{kNullValue, kNullValue, kNullValue};
  CLocation m_catchPoint{kNullValue, kNullValue, kNullValue};
  CLocation m_designLocation{0.0, 0.0, kNullValue};
  double m_sectionDirection = kNullValue;
  bool m_sectionReversed = false;
  bool m_tieSide = false;
  ZtRefPtr<CRoadTie> m_tie;
};

// Whether a nail offset setting counts: not 0 and at least 0.0001 in magnitude.
bool IsNailOffsetSet(double offset);

// The stakes a batter-rail or dual stakeout sets off a catch point. They draw no stake marks of
// their own; the rail reports set the picture of their rail and slope (none under vertical method
// 2) and show the rail mark: how far below the top of the stake the rail goes, or, without a top
// of stake, how high above the ground.
class CStakeBatterRailReport : public CStakeCatchPointReport {
 public:
  void SetRail(double value1, double value2, double value3, double innerStakeDistance, double railWidth,
               const CLocation& railPoint);
  // Top of stake minus the rail elevation, or the rail elevation minus the measured one.
  double GetRailMark() const;
  int GetDiagramId() const override { return 14179; }

  double GetInnerStakeDistance() const { return m_innerStakeDistance; }
  double GetRailWidth() const { return m_railWidth; }
  const CLocation& GetRailPoint() const { return m_railPoint; }
  double GetRailValue(int index) const { return index >= 0 && index < 3 ? m_railValues[index] : kNullValue; }

 protected:
  // The rail row 6614; under vertical method 1 a negative mark shows 12021 with its size, as an
  // elevation or (`asDistance`) a distance.
  void AddRailRow(CItemTextBox& box, int group, bool asDistance) const;
  // The picture of the inner or outer rail on the cut or fill slope; none under vertical method 2.
  void SetRailPicture(CCustomStaticBitmap& diagram, bool outer);
  // The miss on the ground, the geometry listing and the rail's picture.
  void FinishRailFill(CItemTextBox& box, CCustomStaticBitmap& diagram, bool outer);

  double m_railValues[3] = {kNullValue, kNullValue, kNullValue};
  double m_innerStakeDistance = kNullValue;
  double m_railWidth = kNullValue;
  CLocation m_railPoint{kNullValue, kNullValue, kNullValue};
};

class CStakeDualRailReport : public CStakeCatchPointReport {
 public:
  bool FillReport(CItemTextBox& box, CCustomStaticBitmap& diagram) override;
  int GetDiagramId() const override { return 14179; }
};

class CStakeInnerBatterRailReport : public CStakeBatterRailReport {
 public:
  void SetSightDistance(double distance) { m_sightDistance = distance; }
  double GetSightDistance() const { return m_sightDistance; }
  bool FillReport(CItemTextBox& box, CCustomStaticBitmap& diagram) override;
  int GetDiagramId() const override { return m_cutSlope ? 14173 : 14187; }

 private:
  double m_sightDistance = kNullValue;
};

class CStakeOuterBatterRailReport : public CStakeBatterRailReport {
 public:
  bool FillReport(CItemTextBox& box, CCustomStaticBitmap& diagram) override;
  int GetDiagramId() const override { return m_cutSlope ? 14172 : 14190; }
};

// The picture of a rail code (inner 0 or 256, outer 16 or 272 for the cut or fill slope, plus 1
// under vertical method 1); 0 for any other code.
int RailPictureForCode(int code);
// The "DualStakeLateralOffset" setting the work report prints for dual stakes.
double GetDualStakeLateralOffset();

namespace marvek::sitedata {
struct SlopeStakeReport;
enum class ReportFlush;
}  // namespace marvek::sitedata

// What the work report's slope entries print of a catch-point report: the point the slope was
// defined from or the stations, the slope in percent on its side, the hinge-to-catch distances and
// the nail (the catch point's elevation raised by the method's nail offset).
marvek::sitedata::SlopeStakeReport MakeSlopeStakeReport(const CStakeCatchPointReport& report, double nailOffset);
// The work report's entries of a single catch-point stake, a dual stake (its lateral offset and
// nail) and a rail stake (its width, inner stake distance and the first two rail values).
marvek::sitedata::ReportFlush WriteCatchPointStake(const CStakeCatchPointReport& report);
marvek::sitedata::ReportFlush WriteDualStake(const CStakeDualRailReport& report);
marvek::sitedata::ReportFlush WriteBatterRailStake(const CStakeBatterRailReport& report);
