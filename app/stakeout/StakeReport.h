#pragma once
// CStakeReport: the record of one staked position - the design position, the measured one and
// its time, and what follows from them: the cut or fill, the horizontal miss, the station and
// offset on an alignment, and the stake marks (where on the stake a mark goes and what is
// written beside it). A stake routine builds one on the stack, sets its positions (the marks
// are computed then, and again when the top of the stake is confirmed), shows it in the report
// dialog and hands it to the record file, the work report and extension modules through the
// site data's `StakeReportSource`.
//
// The stake settings are read from "AllSites.ini" "Stakeout" as they are stored; an unset
// length counts as 0 and an interval that is unset, zero, negative or below 0.0001 puts the mark
// on the design elevation, so no mark value is ever a number made of the null value.
//
// CStakePointReport, CStakeoutLineReport and CStakeoutSurfaceReport are the reports of the plain
// stakeout functions; each fills the report box and the diagram its own way.
//
// User-interface thread only.

#include <array>

#include "app/foundation/values/Location.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/sitedata/report/StakeReport.h"
#include "common/values/RefCount.h"
#include "platform/core/CString.h"
#include "platform/core/Time.h"

class CCustomStaticBitmap;
class CItemTextBox;

// The stake marks computed from a design and a ground elevation and the top of the stake.
struct StakeMarks {
  double cutFill;    // absolute cut or fill from the mark to the design (a multiple of the interval)
  double distance;   // from the top of the stake down to the mark, or the mark's height above the ground
  bool isCut;        // the mark lies above the design: the figure written at it is a cut
  double elevation;  // where the mark is drawn
};

// The mark text ("Cut 0.60", "Fill 0.40" or the on-grade text) and the distance text of given
// marks; false when marks are off (vertical method 2) or either value is unset.
bool FormatStakeMarkTexts(bool isCut, double cutFill, double distance, CString& markText, CString& distanceText);
// The decimals the cut/fill interval shows with (0 when it is unset).
int StakeIntervalDecimals();

class CStakeReport : public marvek::sitedata::StakeReportSource {
 public:
  static constexpr int kLabelCount = 6;

  CStakeReport();
  CStakeReport(const CStakeReport& other);
  CStakeReport& operator=(const CStakeReport& other);
  ~CStakeReport() override;

  // ---- the report's own operations ----
  virtual void SetStakeElevation(double topOfStake);
  // Fills the report box and the diagram; the base adds nothing.
  virtual bool FillReport(CItemTextBox& box, CCustomStaticBitmap& diagram);
  virtual int GetDiagramId() const { return 14179; }
  // The picture the report dialog can open on its own, -1 for none, and its caption.
  virtual int GetHelpDiagramId() const { return -1; }
  virtual CString GetHelpDiagramCaption() const { return CString(); }
  // The slope display settings; true when closed with OK (the dialog then fills the report again).
  virtual bool EditSlopeDisplaySettings();
  virtual void ComputeStakeMarks(double designElevation, double groundElevation, double& cutFill,
                                 double& distance, bool& isCut, double& elevation);

  void SetPositions(const CLocation& design, const CLocation& measured, const SYSTEMTIME& time);
  void SetAlignment(const ZtRefPtr<CAlignment>& alignment) { m_alignment = alignment; }
  ZtRefPtr<CAlignment> GetAlignment() const { return m_alignment; }
  void SetStationOffsetValues(double station, double offset);
  bool IsMarkDistanceOnStake(double distance) const;
  bool GetStakeMarkTexts(CString& markText, CString& distanceText) const;
  CString GetStakeMarkLine() const;
  void SetDiagram(CCustomStaticBitmap& diagram, int id);
  void SetDiagramLabel(int index, const CString& text);
  CString GetDiagramLabel(int index) const;
  int DiagramId() const { return m_diagramId; }
  void FillStakeMarks(CCustomStaticBitmap& diagram, CItemTextBox& box, int group, bool addElevationRows,
                      bool addMeasuredElevation);

  double TopOfStake() const { return m_topOfStake; }
  StakeMarks Marks() const { return {m_markCutFill, m_markDistance, m_markIsCut, m_markElevation}; }
  bool NeedsMarkRoom() const { return m_needsMarkRoom; }

  // ---- what the record file, the work report and extension modules read ----
  CLocation DesignPosition() const override { return m_design; }
  CLocation MeasuredPosition() const override { return m_measured; }
  SYSTEMTIME MeasurementTime() const override { return m_time; }
  CString GetPointName() const override { return CString(); }
  CString GetPointCode() const override { return CString(); }
  bool HasAlignment() const override { return m_alignment.Get() != nullptr; }
  // Empty for the road's alignment, which has no name of its own.
  CString AlignmentName() const override;
  double DesignStation() const override { return m_station; }
  double DesignOffset() const override { return m_offset; }
  // The measured position's station and offset on the alignment; false (both null) without one.
  bool GetStationOffset(double& station, double& offset) const override;
  void GetLineStationOffset(double& station, double& offset) const override;
  bool IsWithinHorzTolerance() const override;
  CString GetMarkText() const override { return GetStakeMarkLine(); }

 protected:
  CLocation m_design;
  CLocation m_measured;
  SYSTEMTIME m_time{};
  ZtRefPtr<CAlignment> m_alignment;
  double m_station, m_offset;
  double m_topOfStake;
  double m_markCutFill, m_markDistance, m_markElevation;
  bool m_markIsCut = false;
  bool m_needsMarkRoom = true;
  int m_diagramId = -1;
  std::array<CString, kLabelCount> m_labels;
};

// ---- the report box's rows, values without a unit, an unset value "---" ----

void AddTitleLine(CItemTextBox& box, const CString& title, const CString& value);
void AddTitledGroup(CItemTextBox& box, UINT titleId, const CString& value, int kind);
int AddTitledGroupWithId(CItemTextBox& box, UINT titleId, const CString& value, int kind);
// An untitled group of plain lines.
int AddPlainGroup(CItemTextBox& box);
void AddTextRow(CItemTextBox& box, int group, const CString& label, const CString& value);
void AddTextRowById(CItemTextBox& box, int group, UINT labelId, const CString& value);
void AddDistanceRow(CItemTextBox& box, int group, const CString& label, double value);
void AddDistanceRowById(CItemTextBox& box, int group, UINT labelId, double value);
void AddHeightRow(CItemTextBox& box, int group, UINT labelId, double value);
void AddElevationRow(CItemTextBox& box, int group, const CString& label, double value);
void AddElevationRowById(CItemTextBox& box, int group, UINT labelId, double value);
void AddCoordinateRow(CItemTextBox& box, int group, UINT labelId, double value);
void AddSlopeRow(CItemTextBox& box, int group, UINT labelId, double value);
// "Station" with the alignment's own station text (its equations and format).
void AddStationRow(CItemTextBox& box, int group, const CAlignment* alignment, double station);

class CStakePointReport : public CStakeReport {
 public:
  void SetPoint(const CString& name, const CString& code) {
    m_pointName = name;
    m_pointCode = code;
  }
  CString GetPointName() const override { return m_pointName; }
  CString GetPointCode() const override { return m_pointCode; }
  bool FillReport(CItemTextBox& box, CCustomStaticBitmap& diagram) override;

 private:
  CString m_pointName, m_pointCode;
};

class CStakeoutLineReport : public CStakeReport {
 public:
  // Staked along the line: the stored station and offset are the measured position's.
  void SetRelativeToLine(bool relative) { m_relativeToLine = relative; }
  bool RelativeToLine() const { return m_relativeToLine; }
  bool FillReport(CItemTextBox& box, CCustomStaticBitmap& diagram) override;
  PlanTarget GetPlanTarget() const override {
    return m_relativeToLine ? PlanTarget::kAlongLine : PlanTarget::kPosition;
  }

 private:
  bool m_relativeToLine = false;
};

// The design surface's or the plane's stake: the design under the rover.
class CStakeoutSurfaceReport : public CStakeReport {
 public:
  bool FillReport(CItemTextBox& box, CCustomStaticBitmap& diagram) override;
  PlanTarget GetPlanTarget() const override { return PlanTarget::kUnderRover; }
};
