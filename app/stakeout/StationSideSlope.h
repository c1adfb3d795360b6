#pragma once
// CGStationBasedSideSlope: the side-slope dialogs whose hinge lies on an alignment at a station
// (the alignment side slope, the roadway's slopes). In station mode the slope is staked at the
// chosen station; in nearest mode at the station of each position. For every position it works
// out where the position lies against the alignment (StationSlopeGuidance), the catch point and
// the guidance; the station is chosen through the stakeout services' station picker, stepped by
// the subclass, and advanced after a stake.
//
// User-interface thread only.

#include "app/stakeout/SideSlopeDlg.h"

class CAlignment;
class CFSMapCtrl;

class CGStationBasedSideSlope : public CFSStakeSideSlopeDlg {
 public:
  explicit CGStationBasedSideSlope(CWnd* parent = nullptr);
  ~CGStationBasedSideSlope() override;

  // In nearest mode the stake takes the position's station; a stake clears the search.
  bool StakeAndStore(const MEASURED_POSITION& record, const CLocation& measured, double station,
                     const CLocation& designLocation, const SlopeFeatureRecord& feature) override;
  // The rails at the catch point: off the staked station the operator is asked first (15097) and
  // the hinge moves to the measured station; a sharp outside vertex there is said (6752).
  bool StakeBatterRailAndStore(const MEASURED_POSITION& record, const CLocation& measured, double station,
                               const CLocation& designLocation, const SlopeFeatureRecord& feature) override;
  static constexpr UINT kOffStationCaption = 15097, kOffStationText = 130, kOffStationMore = 132;

  // The base's switch, then in station mode the chosen station again once a catch point was found.
  void SetIntervalMode(int mode) override;

  virtual bool IsCatchPointTarget() = 0;
  virtual bool IsOffsetTarget() { return false; }
  // Stores the station, offset, hinge location and interval; the slope plane follows the design,
  // a locked plan view is released, the caption shown again. True.
  virtual bool SetStation(double station, double offset, const CLocation& location, double interval);
  virtual bool AcceptStation(bool withInterval, double station, double offset) = 0;
  virtual void UpdatePlaneFromDesign(double station, double offset) {
    (void)station;
    (void)offset;
  }
  virtual bool StepStationForward() = 0;
  virtual bool StepStationBack() = 0;
  // The catch point and the guidance for the position (after ComputeReference).
  virtual void UpdateFromPosition(const CLocation& position);
  // Where the position lies against the alignment.
  virtual void ComputeReference(const CLocation& position);
  // The station picker (and the staking interval when asked); false when cancelled or refused.
  virtual bool SelectStation(bool withInterval);

  // The next station after a stake, then the operator's choice of it; when either fails the
  // dialog ends with OK and the result is false.
  bool AdvanceAndSelectStation(bool withInterval);
  void AddDirectionRay(CFSMapCtrl& map, const CLocation& start, COLORREF colour, double direction);

  bool IsStationMode() const { return GetIntervalMode() == 0; }
  double Station() const { return m_reference.station; }
  double StakeOffset() const { return m_reference.offset; }
  // The station text of the alignment, in the title format when the station format is 2.
  CString StationTitle(double station) const;

  marvek::stakeout::StationSlope m_reference;
  double m_stationInterval = kNullValue;
};
