#pragma once
// The grade and thickness checks: measure-surface dialogs that store every check point on the
// layer "Surface" with its check values in the record file, and report how much of the site's
// surface points lie within tolerance. The grade check compares the measured elevation with the
// design surface or road (cut/fill against the grade tolerances), the thickness check the
// measured layer with the reference (sub-grade) surface below it (against the desired thickness).
//
// User-interface thread only.

#include <functional>
#include <memory>
#include <vector>

#include "app/fieldwork/MeasureSurfaceDlg.h"

class CFSCutFillItem;
class CFSDialog;
class CFSOffsets;
class CFSDocument;
class CFSValueItem;

namespace marvek::fieldwork {

// The thickness terms at a point: the target elevation (the reference surface raised by the
// desired thickness), the measured thickness (z above the reference surface, square to it under
// offset type 1) and the deviation (z minus the target); null where they do not answer.
struct ThicknessTerms {
  double target = kNullValue;
  double measured = kNullValue;
  double deviation = kNullValue;
};
ThicknessTerms ThicknessTermsAt(const CLocation& point, CFSDocument& document);

// One checked point: the statistic value (grade: cut/fill; thickness: measured thickness), the
// value compared for the largest above and below (grade: cut/fill; thickness: deviation) and its
// class (-1 below, 0 within, +1 above).
struct CheckSample {
  double value;
  double extreme;
  int classification;
};

struct CheckStatistics {
  int count = 0;
  int within = 0, withinPercent = 100;
  int above = 0, below = 0;
  int abovePercent = 100, belowPercent = 100;
  double largestAbove = 0.0, largestBelow = 0.0;
  double meanAbsolute = 0.0;
  double standardDeviation = 0.0;  // population form, about the signed mean
  double surfaceOffset = kNullValue;
};
// The statistics of the samples; percentages rounded to the nearest integer, 100 without samples.
CheckStatistics SummariseChecks(const std::vector<CheckSample>& samples);

// The samples of every point of the layer "Surface" (a wait dialog with progress every
// count / 20 + 1 points when `parent` is given); points without a value are left out.
std::vector<CheckSample> CollectCheckSamples(CFSDocument& document, bool thickness, CWnd* parent);

// The report's lines, each from its format text.
std::vector<CString> CheckReportLines(const CheckStatistics& statistics, bool thickness, bool roadObject,
                                      double roadOffset);

// The first page of the grade check's settings wizard: the surface offset page on the work
// order's grade offsets, which stakeout provides (none until it is installed: the wizard then has
// the tolerance page only). Returns the previous factory.
using GradeOffsetPageFactory = std::function<std::unique_ptr<CFSDialog>(CFSOffsets& offsets, CWnd* parent)>;
GradeOffsetPageFactory SetGradeOffsetPageFactory(GradeOffsetPageFactory factory);
// The factory in use (empty: none).
GradeOffsetPageFactory& GradeOffsetPages();

}  // namespace marvek::fieldwork

class CFSMeasureCheckBaseDlg : public CFSMeasureSurfaceBaseDlg {
 public:
  CFSMeasureCheckBaseDlg(bool thickness, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void UpdateTitle() override;
  void OnTitleButton() override;
  int OptionCount() override { return 7; }
  unsigned OptionText(int option) override;
  bool IsOptionEnabled(int option) override;
  void RunOption(int option) override;
  void OnPointStored(CPointRecord& point, const MEASURED_POSITION& measured) override;
  void OnLinePointStored(CPolyRecord& line, CPointRecord& point, const MEASURED_POSITION& measured) override;

  bool IsThicknessCheck() const { return m_thickness; }
  // The statistics of the site's surface points, written to the work report and shown.
  marvek::fieldwork::CheckStatistics BuildStatistics();
  void ShowStatisticsReport();

 protected:
  void OnDestroy() override;
  // The check settings wizard (grade: the surface offset page, then the tolerances; thickness:
  // its settings page); on Finish the settings go to the work report, the check's offsets are
  // saved and the bars are set up again.
  void RunCheckSettings();
  void WriteSettingsReport();

 private:
  void WriteCheckRecord(CPointRecord& point, const MEASURED_POSITION& measured, const CPolyRecord* line);
  bool m_thickness;
};

class CFSMeasureCheckGradeDlg : public CFSMeasureCheckBaseDlg {
 public:
  explicit CFSMeasureCheckGradeDlg(CWnd* parent = nullptr);
  ~CFSMeasureCheckGradeDlg() override;
  INT_PTR DoModal() override;
};

class CFSMeasureCheckThicknessDlg : public CFSMeasureCheckBaseDlg {
 public:
  // Children 0, 1, 3, 4, 5, 7, 8 and 10 are never shown.
  static constexpr int kHiddenBars = 1467;

  explicit CFSMeasureCheckThicknessDlg(CWnd* parent = nullptr);
  ~CFSMeasureCheckThicknessDlg() override;
  INT_PTR DoModal() override;
  void OnPositionChanged(const void* record, const CLocation& position, bool changed) override;
  // The reference elevation of the record is the target elevation, its difference the deviation.
  bool ConfirmMeasuredPoint(MEASURED_POINT& point) override;
};

// The check of stored points by a tap: the nearest point's station and offset, cut/fill (or
// thickness deviation) and design elevation (or measured thickness).
class CFSOnScreenCheckDlg : public CFSMapDlg {
 public:
  CFSOnScreenCheckDlg(bool grade, CWnd* parent = nullptr);
  ~CFSOnScreenCheckDlg() override;
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  bool OnMapTap(UINT flags, const CLocation& world) override;
  void ClearPlanMapObjects() override;

  // Shows the point's values (none: "---").
  void SelectPoint(CPointRecord* point);
  CPointRecord* SelectedPoint() const { return m_selected; }
  // The value item's text and the cut/fill item's value.
  const CString& ValueText() const { return m_valueText; }
  double CutFillValue() const { return m_cutFill; }

 protected:
  void OnDestroy() override;

 private:
  bool m_grade;
  CPointRecord* m_selected = nullptr;
  CString m_valueText;
  double m_cutFill = kNullValue;
  ZtRefPtr<ZtRefCount> m_road;
  std::unique_ptr<CFSToolbar> m_bar;
  std::unique_ptr<CFSCutFillItem> m_cutFillItem;
  std::unique_ptr<CFSValueItem> m_valueItem;
};
