#pragma once
// The dialogs that guide the operator from a catch point to the stakes set off it: the inner and
// outer stakes of a batter rail (the rail's elevation on each, from the slope and the traveler)
// and the second stake of a dual stake. Each computes its target, steers to it (in/out and
// ahead/back against the offset line the owner gives), locks the plan map to a close-up box
// around the target, measures the stake on OK and confirms its report; the owner stores the
// staked point after the dialog ends with OK and reads the rail results.
//
// They are made from the catch-point stake's report (its alignment, station and offset, the hinge,
// the catch point, the slope's direction, cut or fill and gradient, the road tie), and each makes
// the report of its own stake from a copy of it.
//
// User-interface thread only.

#include <memory>

#include "app/stakeout/OffsetStakeGeometry.h"
#include "app/geometry/road/RoadTie.h"  // the catch-point report holds a road tie
#include "app/stakeout/SlopeReports.h"
#include "app/stakeout/StakeoutDlg.h"

class CFSStakeSideSlopeDlg;

// What the offset dialogs read of a catch-point report: the slope's geometry.
marvek::stakeout::CatchSlope CatchSlopeOf(const CStakeCatchPointReport& report);
// The report's road tie (the old one released, the new one held; null clears it) and its side; a
// new reference to the report's tie, null without one.
void SetCatchPointTie(CStakeCatchPointReport& report, const ZtRefPtr<CRoadTie>& tie, bool tieSide);
ZtRefPtr<CRoadTie> GetCatchPointTie(const CStakeCatchPointReport& report);

class CFSStakeoutOffsetDlg : public CFSStakeoutDlg {
 public:
  static constexpr UINT kOkKeyText = 5055;
  static constexpr COLORREF kRed = 255, kBlue = 0xFF0000, kGreen = 0xFF00;

  CFSStakeoutOffsetDlg(const CStakeCatchPointReport& report, CFSStakeSideSlopeDlg* owner, UINT caption);
  ~CFSStakeoutOffsetDlg() override;

  BOOL OnInitDialog() override;
  void OnPositionChanged(const void* record, const CLocation& position, bool changed) override;
  void ClearPlanMapObjects() override;
  // Measures the stake, works out its report, confirms it; the dialog ends with OK once stored.
  void OnOK() override;

  // The close-up box around the target (1.5 times its distance from the catch point each way,
  // at least 1).
  virtual void GetZoomBox(Extents2D& box);
  virtual void GetTargetPoint(CLocation& point) = 0;

  void SetOffsetLine(const CLocation& base, double direction, bool side);
  const marvek::stakeout::OffsetLine& GetOffsetLine() const { return m_line; }
  const CStakeCatchPointReport& Report() const { return m_report; }
  // The report of the stake confirmed with OK (null before).
  const CStakeReport* LastReport() const { return m_confirmed.get(); }
  const marvek::stakeout::CatchSlope& Slope() const { return m_slope; }
  UINT Caption() const { return m_caption; }

  CFSDirectionsBar m_directions;

 protected:
  void OnDestroy() override;
  // The dialog's own plan objects, drawn after the temporary objects were cleared.
  virtual void DrawPlanObjects() = 0;
  // The stake at the measured point: the targets worked out again where it was set; false when
  // they cannot be.
  virtual bool TakeStake(const CLocation& measured) = 0;
  // The report of the stake at the measured point (design: the target).
  virtual std::unique_ptr<CStakeReport> MakeReport(const MEASURED_POSITION& record, const CLocation& measured) = 0;
  // The report dialog's caption, and whether it shows the report's picture.
  virtual UINT ReportCaption() const = 0;
  virtual bool ShowReportPicture() const = 0;
  // The report was confirmed: the results the owner reads.
  virtual void KeepResults(const CStakeReport& report, const CLocation& measured) = 0;
  // The bar pages remembered for the next dialog of the kind (on OK for rails, always for dual).
  virtual void RememberPages() = 0;
  void ShowOkKey(bool show);
  void ShowPages(int first, int second);
  void AddCatchPointSymbol(const CLocation& at);

  // The new report as a copy of the catch point's, with the stake's positions.
  template <class Report>
  std::unique_ptr<CStakeReport> CopyReport(const MEASURED_POSITION& record, const CLocation& measured);

  CStakeCatchPointReport m_report;
  std::unique_ptr<CStakeReport> m_confirmed;
  marvek::stakeout::CatchSlope m_slope;
  marvek::stakeout::OffsetLine m_line;
  UINT m_caption;
};

class CFSStakeoutBatterRailDlg : public CFSStakeoutOffsetDlg {
 public:
  static constexpr UINT kNoRailText = 15095;
  CFSStakeoutBatterRailDlg(const CStakeCatchPointReport& report, CFSStakeSideSlopeDlg* owner, UINT caption);
  // A slope without rail solution is said, and the dialog ends with Cancel.
  BOOL OnInitDialog() override;

  // The rail stakes with the given inputs (unset: the slope direction and the settings); false
  // for a slope without rail solution.
  bool ComputeRailPoints(double direction, double distance, double width);

  const marvek::stakeout::RailPoints& Rails() const { return m_rails; }
  bool HasRails() const { return m_hasRails; }

  double m_railMark = kNullValue;
  double m_innerStakeDistance = kNullValue;
  double m_innerStakeDirection = kNullValue;
  double m_outerRailWidth = kNullValue;

 protected:
  bool ShowReportPicture() const override;
  void RememberPages() override;

  marvek::stakeout::RailSettings m_settings;
  marvek::stakeout::RailPoints m_rails;
  bool m_hasRails = false;
};

class CFSStakeoutInnerRailDlg : public CFSStakeoutBatterRailDlg {
 public:
  static constexpr UINT kCaptionText = 15058, kReportCaptionText = 6611;
  CFSStakeoutInnerRailDlg(const CStakeCatchPointReport& report, CFSStakeSideSlopeDlg* owner);
  void GetTargetPoint(CLocation& point) override { point = m_rails.inner; }

 protected:
  void DrawPlanObjects() override;
  bool TakeStake(const CLocation& measured) override;
  UINT ReportCaption() const override { return kReportCaptionText; }
  std::unique_ptr<CStakeReport> MakeReport(const MEASURED_POSITION& record, const CLocation& measured) override;
  void KeepResults(const CStakeReport& report, const CLocation& measured) override;

 private:
  double m_takenDistance = kNullValue, m_takenDirection = kNullValue;
};

class CFSStakeoutOuterRailDlg : public CFSStakeoutBatterRailDlg {
 public:
  static constexpr UINT kCaptionText = 15059, kReportCaptionText = 6636;
  CFSStakeoutOuterRailDlg(const CStakeCatchPointReport& report, CFSStakeSideSlopeDlg* owner, double innerDirection,
                          double innerDistance);
  void GetTargetPoint(CLocation& point) override { point = m_rails.outer; }

 protected:
  void DrawPlanObjects() override;
  bool TakeStake(const CLocation& measured) override;
  UINT ReportCaption() const override { return kReportCaptionText; }
  std::unique_ptr<CStakeReport> MakeReport(const MEASURED_POSITION& record, const CLocation& measured) override;
  void KeepResults(const CStakeReport& report, const CLocation& measured) override;

 private:
  double m_takenWidth = kNullValue;
};

class CFSStakeoutDualStakeDlg : public CFSStakeoutOffsetDlg {
 public:
  static constexpr UINT kCaptionText = 6828, kReportCaptionText = 6760;
  CFSStakeoutDualStakeDlg(const CStakeCatchPointReport& report, CFSStakeSideSlopeDlg* owner);
  ~CFSStakeoutDualStakeDlg() override;
  void GetTargetPoint(CLocation& point) override { point = m_secondStake; }

  CLocation m_secondStake{kNullValue, kNullValue, kNullValue};

 protected:
  void DrawPlanObjects() override;
  bool TakeStake(const CLocation& measured) override {
    (void)measured;
    return true;
  }
  UINT ReportCaption() const override { return kReportCaptionText; }
  std::unique_ptr<CStakeReport> MakeReport(const MEASURED_POSITION& record, const CLocation& measured) override;
  bool ShowReportPicture() const override;
  void KeepResults(const CStakeReport& report, const CLocation& measured) override {
    (void)report;
    (void)measured;
  }
  void RememberPages() override;
};
