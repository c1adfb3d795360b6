/*
 * Checks measured points against a design surface or a required layer thickness, and shows, logs
 * and summarises the differences. The free functions turn the document's points into samples, the
 * samples into statistics and the statistics into report lines. The measuring dialogs share one
 * base whose thickness flag selects offsets, tolerances, texts and record kinds, while the two
 * derived dialogs add the checks to pass before measuring starts. A separate map dialog shows the
 * same figures for a tapped point. Tolerances and offsets come from the work order, and file-level
 * variables carry toolbar and coverage choices from one dialog to the next.
 */
#include "app/fieldwork/CheckDlgs.h"

#include <cmath>

#include "app/fieldwork/CutFillBar.h"
#include "app/fieldwork/MeasureServices.h"
#include "app/fieldwork/SettingsDialogs.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/geometry/planes/Offsets.h"
#include "app/gnss/Acquisition.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/view/MapObjects.h"
#include "app/shell/menus/MenuServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/document/GradeClassification.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/sitedata/report/RecordFile.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/bars/Toolbar.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "app/ui/dialogs/TextViewers.h"
#include "app/ui/dialogs/Wizard.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"

namespace marvek::fieldwork {
namespace {

// The statistics report's format texts.
constexpr unsigned kCountText = 5602, kWithinText = 5603, kAboveText = 5604, kLargestAboveText = 5605,
                   kBelowText = 5606, kLargestBelowText = 5607, kMeanText = 5608, kDeviationText = 5609,
                   kThicknessWithinText = 5610, kThicknessMeanText = 5611, kThicknessDeviationText = 5612,
                   kRoadOffsetText = 6789, kSurfaceOffsetText = 6697;
constexpr unsigned kWaitText = 6624;
// Offsets smaller than this in either direction get no line in the statistics report.
constexpr double kSmallestOffset = 0.0001;

// A count of zero gives 100, which also avoids dividing by zero. Shares are rounded one by one, so
// they need not add up to 100: three classes with 1 of 3 points each give 33, 33 and 33.
int Percent(int part, int count) {
  return count == 0 ? 100 : static_cast<int>(std::lround(100.0 * part / count));
}

// The text resource must hold exactly one string placeholder, because the value is passed as a
// character pointer. Numbers are therefore turned into text before they come here.
CString Formatted(unsigned textId, const CString& value) {
  CString line;
  line.Format(LoadResString(textId).GetString(), value.GetString());
  return line;
}

// For texts with two integer placeholders, filled in the order count, then percentage.
CString Formatted(unsigned textId, int first, int second) {
  CString line;
  line.Format(LoadResString(textId).GetString(), first, second);
  return line;
}

}  // namespace

// The function-local static is built on first use, so a factory can be installed during start-up
// whatever the order in which other globals are initialised.
GradeOffsetPageFactory& GradeOffsetPages() {
  static GradeOffsetPageFactory factory;
  return factory;
}

// Returns the factory that was in place, so a caller can put it back later. The old one is moved
// out before the new one is assigned; the other order would lose it.
GradeOffsetPageFactory SetGradeOffsetPageFactory(GradeOffsetPageFactory factory) {
  GradeOffsetPageFactory previous = std::move(GradeOffsetPages());
  GradeOffsetPages() = std::move(factory);
  return previous;
}

// The deviation is the target elevation minus the point's height, so it is positive when the point
// lies too low: target 10.25 and height 10.20 give 0.05. The measured thickness needs a valid
// height and stays unset without one.
ThicknessTerms ThicknessTermsAt(const CLocation& point, CFSDocument& document) {
  ThicknessTerms terms;
  terms.target = ::GetSubgradeElevationAt(point, document, true);
  terms.measured = point.IsValid3D() ? document.GetSubgradeHeightAbove(point) : kNullValue;
  terms.deviation = SubtractOrUnset(terms.target, point.z);
  return terms;
}

// Works in two passes, because the deviation needs the signed mean first. The mean shown is of
// absolute values, while the standard deviation uses signed values and divides by the full count.
// Values 0.02 and -0.04 give a mean absolute of 0.03, a signed mean of -0.01 and a deviation of
// 0.03.
CheckStatistics SummariseChecks(const std::vector<CheckSample>& samples) {
  CheckStatistics s;
  double sum = 0.0, sumAbsolute = 0.0;
  for (const CheckSample& sample : samples) {
    ++s.count;
    sum += sample.value;
    sumAbsolute += std::fabs(sample.value);
    // The classification alone picks the group; the sign of the extreme is not looked at, and its
    // size is kept. A point classed below with -0.06 raises largestBelow to 0.06. An unset extreme
    // still counts the point but cannot become the largest.
    if (sample.classification > 0) {
      ++s.above;
      if (IsValidValue(sample.extreme)) s.largestAbove = std::max(s.largestAbove, std::fabs(sample.extreme));
    } else if (sample.classification < 0) {
      ++s.below;
      if (IsValidValue(sample.extreme)) s.largestBelow = std::max(s.largestBelow, std::fabs(sample.extreme));
    } else {
      ++s.within;
    }
  }
  s.withinPercent = Percent(s.within, s.count);
  s.abovePercent = Percent(s.above, s.count);
  s.belowPercent = Percent(s.below, s.count);
  // With no samples the mean and deviation keep their initial values, and no division by zero
  // takes place.
  if (s.count > 0) {
    s.meanAbsolute = sumAbsolute / s.count;
    const double mean = sum / s.count;
    double squares = 0.0;
    for (const CheckSample& sample : samples) squares += (sample.value - mean) * (sample.value - mean);
    s.standardDeviation = std::sqrt(squares / s.count);
  }
  return s;
}

// Points for which no comparison value can be found are skipped, so the statistics count can be
// lower than the number of surface points. Passing a null parent runs the collection without a
// progress window.
std::vector<CheckSample> CollectCheckSamples(CFSDocument& document, bool thickness, CWnd* parent) {
  CPointArray points;
  document.CollectPoints(kPointsSurface, points);
  const int count = points.GetSize();
  CCancelDialog wait(parent);
  const bool shown = parent && wait.CreateById(0, static_cast<int>(kWaitText), true, 0, count);
  // Limits progress updates to 20 at most: 100 points give a step of 6 and 17 updates. Adding 1
  // keeps the step from being zero for fewer than 20 points, which the modulo below could not
  // take.
  const int step = count / 20 + 1;
  std::vector<CheckSample> samples;
  samples.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    if (shown && i % step == 0) {
      wait.SetProgress(i);
      wait.CheckCancel();
    }
    const CLocation& at = points[i]->GetPosition();
    // In thickness mode the averages are taken over the measured thickness, while the extremes and
    // the class come from the deviation from target. In grade mode the cut/fill value serves for
    // all three.
    if (thickness) {
      const ThicknessTerms terms = ThicknessTermsAt(at, document);
      if (!IsValidValue(terms.measured)) continue;
      samples.push_back({terms.measured, terms.deviation, ClassifyThickness(terms.deviation)});
    } else {
      const double cutFill = SubtractOrUnset(::GetDesignElevationAt(at, document), at.z);
      if (!IsValidValue(cutFill)) continue;
      samples.push_back({cutFill, cutFill, ClassifyGrade(cutFill)});
    }
  }
  if (shown) wait.DestroyWindow();
  return samples;
}

// The first eight lines are common to both checks and differ only in some texts. An offset line
// follows for grade checks only, taken from roadOffset for a road and from the statistics' surface
// offset otherwise. An offset of 0.00005 is left out, 0.02 is printed.
std::vector<CString> CheckReportLines(const CheckStatistics& s, bool thickness, bool roadObject, double roadOffset) {
  CString count;
  count.Format(u"%d", s.count);
  CString within;
  within.Format(u"%d", s.withinPercent);
  std::vector<CString> lines = {
      Formatted(kCountText, count),
      Formatted(thickness ? kThicknessWithinText : kWithinText, within),
      Formatted(kAboveText, s.above, s.abovePercent),
      Formatted(kLargestAboveText, FormatHeight(s.largestAbove, true)),
      Formatted(kBelowText, s.below, s.belowPercent),
      Formatted(kLargestBelowText, FormatHeight(s.largestBelow, true)),
      Formatted(thickness ? kThicknessMeanText : kMeanText, FormatHeight(s.meanAbsolute, true)),
      Formatted(thickness ? kThicknessDeviationText : kDeviationText, FormatHeight(s.standardDeviation, true)),
  };
  if (thickness) return lines;
  if (roadObject) {
    if (IsValidValue(roadOffset) && std::fabs(roadOffset) >= kSmallestOffset)
      lines.push_back(Formatted(kRoadOffsetText, FormatHeight(roadOffset, true)));
  } else if (IsValidValue(s.surfaceOffset) && std::fabs(s.surfaceOffset) >= kSmallestOffset) {
    lines.push_back(Formatted(kSurfaceOffsetText, FormatHeight(s.surfaceOffset, true)));
  }
  return lines;
}

}  // namespace marvek::fieldwork

namespace {

using marvek::fieldwork::MeasureServicesInUse;

constexpr unsigned kCheckTitle = 5176;
constexpr unsigned kGradeSettingsItem = 5099, kRoadSettingsItem = 6698, kThicknessSettingsItem = 6325;
constexpr unsigned kGradeStatisticsItem = 5101, kThicknessStatisticsItem = 5146;
constexpr unsigned kGradeOnScreenItem = 5102, kThicknessOnScreenItem = 5147;
constexpr unsigned kGradeRecordKind = 5631, kThicknessRecordKind = 5632;
constexpr unsigned kPointRecord = 12013, kInnerBoundaryRecord = 5629, kBoundaryRecord = 5630, kBreaklineRecord = 7009;
// The statistics' titles (the grade report's number is the surface measurement's title here).
constexpr unsigned kGradeReportTitle = 31708, kThicknessReportTitle = 5554, kCloseText = 5027;
constexpr unsigned kThicknessHelpText = 5547, kNoRoadDesignText = 7120;
constexpr unsigned kOnScreenTitle = 5616, kDesignLabel = 5615, kThicknessLabel = 5014;
constexpr int kPointKindMask = 8;
constexpr COLORREF kSelectedColour = 128;

// These outlive the dialogs, so the next check of the same type opens with the coverage kind and
// toolbar entries last used.
int g_gradeCoverageKind = 1, g_thicknessCoverageKind = 3;
// A value of -1 means nothing has been remembered yet; the constructors then leave the toolbar's
// own entry in place.
int g_gradeBars[2] = {-1, -1}, g_thicknessBars[2] = {-1, -1};

}  // namespace

// ---- CFSMeasureCheckBaseDlg ----

CFSMeasureCheckBaseDlg::CFSMeasureCheckBaseDlg(bool thickness, CWnd* parent)
    : CFSMeasureSurfaceBaseDlg(parent), m_thickness(thickness) {
  if (m_thickness) {
    FirstToolbar().SetCutFillItemKind(1);
    SecondToolbar().SetCutFillItemKind(1);
  } else {
    SetGradeCheckStyle();
  }
}

// The settings are written after the base dialog has been set up, and RunCheckSettings writes them
// again whenever they are changed.
BOOL CFSMeasureCheckBaseDlg::OnInitDialog() {
  const BOOL result = CFSMeasureSurfaceBaseDlg::OnInitDialog();
  WriteSettingsReport();
  return result;
}

// The selection belongs to the document, which is separate from the dialog, so it has to be
// cleared here or it would remain after the window is gone.
void CFSMeasureCheckBaseDlg::OnDestroy() {
  if (CFSDocument* document = GetDocument()) document->SetSelectedObject(nullptr);
  CFSMeasureSurfaceBaseDlg::OnDestroy();
}

// Only line mode 0 gets the check title; in the other modes the title set by the base class stays.
void CFSMeasureCheckBaseDlg::UpdateTitle() {
  CFSMeasureSurfaceBaseDlg::UpdateTitle();
  if (GetLineMode() == 0) TitleBar().SetTitleText(LoadResString(kCheckTitle));
}

// Thickness checks report the second design's name, grade checks the first. Without a document the
// name and vertical offset keep the report's defaults, but the offset type is still filled in from
// the work order.
void CFSMeasureCheckBaseDlg::WriteSettingsReport() {
  marvek::sitedata::CheckSettingsReport report;
  if (CFSDocument* document = GetDocument()) {
    report.design = m_thickness ? document->GetSecondDesignName() : document->GetDesignName();
    report.verticalOffset = document->GetVerticalOffset();
  }
  // The cast gives both branches the common base type, so the expression refers to the work
  // order's own offsets object.
  report.offsetTypeSet = (m_thickness ? static_cast<CFSOffsets&>(marvek::geometry::WorkOrderThicknessOffsets())
                                       : marvek::geometry::WorkOrderGradeOffsets())
                              .GetType() == 1;
  if (m_thickness)
    ReportThicknessCheckSettings(report);
  else
    ReportGradeCheckSettings(report);
}

// Recording is paused while the menu and the chosen option run, then resumed if it was on before.
// The window handle is tested because the option may have closed the dialog, and recording must
// not restart then.
void CFSMeasureCheckBaseDlg::OnTitleButton() {
  const bool recording = IsRecording();
  StopRecording();
  const int chosen = ShowSurfaceLineMenu();
  if (chosen >= 1) RunLineOption(chosen);
  if (recording && GetSafeHwnd()) StartRecording(true);
}

// Options 4 to 7 are this dialog's own, and option 4 borrows the shared text number 7. The other
// numbers go to the shared texts. IsOptionEnabled and RunOption use the same numbering, so a
// change here must be made in all three.
unsigned CFSMeasureCheckBaseDlg::OptionText(int option) {
  switch (option) {
    case 4: return SharedOptionText(7);
    case 5: return m_thickness ? kThicknessSettingsItem : IsRoadObject() ? kRoadSettingsItem : kGradeSettingsItem;
    case 6: return m_thickness ? kThicknessStatisticsItem : kGradeStatisticsItem;
    case 7: return m_thickness ? kThicknessOnScreenItem : kGradeOnScreenItem;
    default: return SharedOptionText(option);
  }
}

bool CFSMeasureCheckBaseDlg::IsOptionEnabled(int option) {
  CFSDocument* document = GetDocument();
  switch (option) {
    case 4: return CFSMeasureSurfaceBaseDlg::IsOptionEnabled(7);
    case 5:
      // Thickness settings can be opened even without a document. Grade settings need a loaded
      // road, or, when the object is not a road, either a loaded road or a design surface.
      if (m_thickness) return true;
      if (!document) return false;
      return IsRoadObject() ? document->IsRoadLoaded() : document->IsRoadLoaded() || document->HasDesignSurface();
    case 6:
    case 7: return true;
    default: return CFSMeasureSurfaceBaseDlg::IsOptionEnabled(option);
  }
}

// Options not handled here go to the base class with their number unchanged.
void CFSMeasureCheckBaseDlg::RunOption(int option) {
  switch (option) {
    case 4: ChooseDesignObject(); break;
    case 5: RunCheckSettings(); break;
    case 6: ShowStatisticsReport(); break;
    case 7: {
      CFSOnScreenCheckDlg check(!m_thickness, this);
      check.DoModal();
      break;
    }
    default: CFSMeasureSurfaceBaseDlg::RunOption(option); break;
  }
}

// The thickness wizard has one page. The grade wizard has the tolerances page, preceded by an
// offset page if a factory is installed and returns one. Leaving with anything but OK skips the
// report, the saving and the refresh.
void CFSMeasureCheckBaseDlg::RunCheckSettings() {
  CFSWizard wizard(this);
  CFSOffsets& offsets = m_thickness ? static_cast<CFSOffsets&>(marvek::geometry::WorkOrderThicknessOffsets())
                                    : marvek::geometry::WorkOrderGradeOffsets();
  // The wizard is given plain pointers, so these owners must live until DoModal has returned.
  // Being declared after the wizard, they are destroyed before it.
  std::unique_ptr<CFSDialog> offsetPage;
  std::unique_ptr<CFSDialog> settingsPage;
  if (m_thickness) {
    settingsPage = std::make_unique<CFSThicknessOptsDlg>(&wizard);
  } else {
    if (const marvek::fieldwork::GradeOffsetPageFactory& pages = marvek::fieldwork::GradeOffsetPages())
      offsetPage = pages(offsets, &wizard);
    if (offsetPage) wizard.AddPage(offsetPage.get());
    settingsPage = std::make_unique<CGradeTolerancesDlg>(&wizard);
  }
  wizard.AddPage(settingsPage.get());
  if (wizard.DoModal() != IDOK) return;
  WriteSettingsReport();
  offsets.Save(CString(m_thickness ? u"Thickness" : u"Grade"));
  // Field work is set up again so that it uses the new settings. The cast yields null when the
  // current object is not an alignment, and the layer object is then set to null.
  SetAlignmentLayerObject(ZtRefPtr<CAlignment>(dynamic_cast<CAlignment*>(GetCurrentObject().Get())), false, false);
  InitFieldWork();
}

// Samples are collected afresh on each call, so the result includes points stored since the last
// report. The surface offset is set for grade checks only.
marvek::fieldwork::CheckStatistics CFSMeasureCheckBaseDlg::BuildStatistics() {
  CFSDocument* document = GetDocument();
  if (!document) return {};
  marvek::fieldwork::CheckStatistics statistics =
      marvek::fieldwork::SummariseChecks(marvek::fieldwork::CollectCheckSamples(*document, m_thickness, this));
  if (!m_thickness) statistics.surfaceOffset = marvek::geometry::WorkOrderGradeOffsets().GetValue();
  return statistics;
}

// One set of statistics feeds both the written summary and the text on screen, so the two agree
// even if points are added later. The summary is written before the viewer opens and does not
// depend on how it is closed.
void CFSMeasureCheckBaseDlg::ShowStatisticsReport() {
  const marvek::fieldwork::CheckStatistics s = BuildStatistics();
  marvek::sitedata::MeasureSummaryReport report;
  report.count5520 = static_cast<unsigned>(s.count);
  report.count5521 = static_cast<unsigned>(s.within);
  report.percent = static_cast<unsigned>(s.withinPercent);
  report.count5523 = static_cast<unsigned>(s.above);
  report.height5524 = s.largestAbove;
  report.count5525 = static_cast<unsigned>(s.below);
  report.heights[0] = s.largestBelow;
  report.heights[1] = s.meanAbsolute;
  report.heights[2] = s.standardDeviation;
  report.surfaceOffset = s.surfaceOffset;
  if (m_thickness)
    ReportCheckSummary(report);
  else
    ReportSurfaceMeasureSummary(report);
  CString text;
  // Without a document the vertical offset is passed as unset, and a road then gets no offset
  // line.
  for (const CString& line : marvek::fieldwork::CheckReportLines(s, m_thickness, IsRoadObject(),
                                                                 GetDocument() ? GetDocument()->GetVerticalOffset()
                                                                               : kNullValue))
    text += line + u"\r\n";
  CFSHelpTextDlg viewer;
  viewer.m_caption = LoadResString(m_thickness ? kThicknessReportTitle : kGradeReportTitle);
  viewer.m_text = text;
  viewer.DoModal();
}

// Shared by single points and line vertices; a null line marks a single point. The class comes
// from the second value: a design elevation of 12.50 at a point 12.45 high gives 0.05, which is
// then classified. Without a document nothing is logged.
void CFSMeasureCheckBaseDlg::WriteCheckRecord(CPointRecord& point, const MEASURED_POSITION& measured,
                                              const CPolyRecord* line) {
  CFSDocument* document = GetDocument();
  if (!document) return;
  const CLocation& at = point.GetPosition();
  // Both start as unset, so the record never carries uninitialised numbers if no station is found.
  double station = kNullValue, offset = kNullValue;
  StationOffsetOn(at, station, offset);
  double first = kNullValue, second = kNullValue, high = kNullValue, low = kNullValue;
  int classification = 0;
  if (m_thickness) {
    const marvek::fieldwork::ThicknessTerms terms = marvek::fieldwork::ThicknessTermsAt(at, *document);
    // A single point carries the target elevation, a line vertex the measured thickness.
    first = line ? terms.measured : terms.target;
    second = terms.deviation;
    high = gWorkOrder.Thickness.HighTolerance;
    low = gWorkOrder.Thickness.LowTolerance;
    classification = ClassifyThickness(second);
  } else {
    first = GetDesignElevation(at);
    second = SubtractOrUnset(first, at.z);
    GetGradeTolerances(high, low);
    classification = ClassifyGrade(second);
  }
  // A vertex record also carries the name of its line.
  const CMeasureRecord record =
      line ? MakeCheckRecordNamed(measured, station, offset, point, first, second, high, low, classification,
                                  CString(line->GetName()))
           : MakeCheckRecord(measured, station, offset, point, first, second, high, low, classification);
  const unsigned kind = m_thickness ? kThicknessRecordKind : kGradeRecordKind;
  // The null test on the line comes first, so a single point is described as a point whatever the
  // line mode. For vertices, mode 3 means an inner boundary, mode 4 a boundary, and other modes
  // fall back to a breakline.
  const unsigned description = !line                 ? kPointRecord
                               : GetLineMode() == 3 ? kInnerBoundaryRecord
                               : GetLineMode() == 4 ? kBoundaryRecord
                                                    : kBreaklineRecord;
  LogMeasureRecord(record, kind, description);
}

void CFSMeasureCheckBaseDlg::OnPointStored(CPointRecord& point, const MEASURED_POSITION& measured) {
  WriteCheckRecord(point, measured, nullptr);
}

// Passing the line makes the record use the vertex form, with the line's name and a description
// chosen by line mode.
void CFSMeasureCheckBaseDlg::OnLinePointStored(CPolyRecord& line, CPointRecord& point,
                                               const MEASURED_POSITION& measured) {
  WriteCheckRecord(point, measured, &line);
}

// ---- CFSMeasureCheckGradeDlg ----

CFSMeasureCheckGradeDlg::CFSMeasureCheckGradeDlg(CWnd* parent) : CFSMeasureCheckBaseDlg(false, parent) {
  m_requireDesignElevation = true;
  if (g_gradeBars[0] >= 0) FirstToolbar().ShowEntry(g_gradeBars[0]);
  if (g_gradeBars[1] >= 0) SecondToolbar().ShowEntry(g_gradeBars[1]);
}

// Runs before the base class parts are destroyed, so the toolbars can still be asked for their
// current entries.
CFSMeasureCheckGradeDlg::~CFSMeasureCheckGradeDlg() {
  g_gradeBars[0] = FirstToolbar().GetCurrentEntry();
  g_gradeBars[1] = SecondToolbar().GetCurrentEntry();
}

// Each step must succeed before the measuring dialog opens, and the first refusal returns
// IDCANCEL. The position obtained is not used further; getting one is simply a condition for going
// on.
INT_PTR CFSMeasureCheckGradeDlg::DoModal() {
  MEASURED_POSITION measured;
  CLocation grid;
  if (!MeasureServicesInUse().AcquirePosition(measured, grid, this, false, false)) return IDCANCEL;
  if (!marvek::shell::MenuServicesInUse().Run(marvek::shell::MenuOperation::EnsureDesignSurface, this)) return IDCANCEL;
  CFSDocument* document = GetDocument();
  // With a road loaded, a road must be selected and its alignment made current before the object
  // is tested. A road without a usable object ends here with a message.
  if (document && document->IsRoadLoaded()) {
    if (!EnsureRoadSelected()) return IDCANCEL;
    UseRoadAlignment();
    if (!GetCurrentObject()) {
      ShowMessageById(kNoRoadDesignText, MB_OK | MB_ICONSTOP);
      return IDCANCEL;
    }
  }
  SetAlignmentLayerObject(ZtRefPtr<CAlignment>(dynamic_cast<CAlignment*>(GetCurrentObject().Get())), false, false);
  if (!marvek::gnss::AskSurfaceOffsetOnce(this)) return IDCANCEL;
  // Tolerances are asked for only while the high tolerance is unset; later checks reuse the stored
  // ones.
  if (!IsValidValue(gWorkOrder.Grade.HighTolerance)) {
    CGradeTolerancesDlg tolerances(this);
    if (tolerances.DoModal() != IDOK) return IDCANCEL;
  }
  // The remembered coverage kind is put on the shared map before the dialog runs and read back
  // afterwards, so a change made during the check is kept for the next one.
  GetGlobalMap().SetCoverageSurfaceKind(g_gradeCoverageKind);
  const INT_PTR result = CFSMeasureSurfaceBaseDlg::DoModal();
  g_gradeCoverageKind = GetGlobalMap().GetCoverageSurfaceKind();
  return result;
}

// ---- CFSMeasureCheckThicknessDlg ----

CFSMeasureCheckThicknessDlg::CFSMeasureCheckThicknessDlg(CWnd* parent) : CFSMeasureCheckBaseDlg(true, parent) {
  m_requireReferenceElevation = true;
  m_helpTopic = LoadResString(kThicknessHelpText);
  FirstToolbar().SetExtraExclusionMask(kHiddenBars);
  SecondToolbar().SetExtraExclusionMask(kHiddenBars);
  if (g_thicknessBars[0] >= 0) FirstToolbar().ShowEntry(g_thicknessBars[0]);
  if (g_thicknessBars[1] >= 0) SecondToolbar().ShowEntry(g_thicknessBars[1]);
}

// Stores the entries apart from those of the grade check, so the two checks do not overwrite each
// other's toolbar choice.
CFSMeasureCheckThicknessDlg::~CFSMeasureCheckThicknessDlg() {
  g_thicknessBars[0] = FirstToolbar().GetCurrentEntry();
  g_thicknessBars[1] = SecondToolbar().GetCurrentEntry();
}

// Here the road is settled before the position is acquired, and a reference surface is required as
// well. As in the grade check, any refusal returns IDCANCEL before the measuring dialog opens.
INT_PTR CFSMeasureCheckThicknessDlg::DoModal() {
  if (IsRoadObject() && !EnsureRoadSelected()) return IDCANCEL;
  MEASURED_POSITION measured;
  CLocation grid;
  if (!MeasureServicesInUse().AcquirePosition(measured, grid, this, false, false)) return IDCANCEL;
  if (!MeasureServicesInUse().EnsureReferenceSurface(this)) return IDCANCEL;
  // Settings are asked for when the tolerance is unset or the thickness is not above zero: 0.25
  // with a tolerance set goes straight on, 0.0 opens the page. The negated comparison also catches
  // a value that is not a number.
  if (!IsValidValue(gWorkOrder.Thickness.HighTolerance) || !(marvek::geometry::WorkOrderThicknessOffsets().GetValue() > 0.0)) {
    CFSThicknessOptsDlg settings(this);
    if (settings.DoModal() != IDOK) return IDCANCEL;
  }
  GetGlobalMap().SetCoverageSurfaceKind(g_thicknessCoverageKind);
  const INT_PTR result = CFSMeasureSurfaceBaseDlg::DoModal();
  g_thicknessCoverageKind = GetGlobalMap().GetCoverageSurfaceKind();
  return result;
}

// The thickness figures are written after the base class has run, so they are the ones that
// remain. The two reference values are set to unset. Nothing is recalculated when the position has
// not changed.
void CFSMeasureCheckThicknessDlg::OnPositionChanged(const void* record, const CLocation& position, bool changed) {
  CFSMeasureCheckBaseDlg::OnPositionChanged(record, position, changed);
  CFSDocument* document = GetDocument();
  if (!changed || !document) return;
  const marvek::fieldwork::ThicknessTerms terms = marvek::fieldwork::ThicknessTermsAt(position, *document);
  CFieldWorkValues& values = Values();
  values.SetCutFill(terms.deviation);
  values.SetComparisonElevation(terms.measured);
  values.SetDesignElevation(terms.target);
  values.SetMeasuredElevation(position.z);
  values.SetReferenceCutFill(kNullValue);
  values.SetReferenceSurfaceElevation(kNullValue);
}

// The target and deviation are put into the point before the base class confirms it, so that the
// confirmation already sees the thickness figures.
bool CFSMeasureCheckThicknessDlg::ConfirmMeasuredPoint(MEASURED_POINT& point) {
  if (CFSDocument* document = GetDocument()) {
    const marvek::fieldwork::ThicknessTerms terms =
        marvek::fieldwork::ThicknessTermsAt(CLocation(point.x, point.y, point.z), *document);
    point.referenceElevation = terms.target;
    point.referenceCutFill = terms.deviation;
  }
  return CFSMeasureCheckBaseDlg::ConfirmMeasuredPoint(point);
}

// ---- CFSOnScreenCheckDlg ----

CFSOnScreenCheckDlg::CFSOnScreenCheckDlg(bool grade, CWnd* parent) : CFSMapDlg(parent), m_grade(grade) {
  SetTitleById(kOnScreenTitle);
  if (CFSDocument* document = GetDocument(); document && document->IsRoadLoaded()) m_road = GetRoadingAlignment();
  m_valueText = u"---";
}

CFSOnScreenCheckDlg::~CFSOnScreenCheckDlg() = default;

INT_PTR CFSOnScreenCheckDlg::DoModal() {
  if (m_road && !EnsureRoadSelected()) return IDCANCEL;
  return CFSMapDlg::DoModal();
}

// The bar and its items are built and added before the base class initialises the dialog. The
// dialog keeps ownership, as the bar receives plain pointers, so the items must stay alive while
// it is in use.
BOOL CFSOnScreenCheckDlg::OnInitDialog() {
  m_bar = std::make_unique<CFSToolbar>();
  m_cutFillItem = std::make_unique<CFSCutFillItem>();
  m_cutFillItem->SetKind(m_grade ? 2 : 1);
  m_bar->AddItem(m_cutFillItem.get(), 0);
  m_valueItem = std::make_unique<CFSValueItem>(LoadResString(m_grade ? kDesignLabel : kThicknessLabel), 160);
  m_bar->AddItem(m_valueItem.get(), 0);
  AddTopBar(m_bar.get());
  const BOOL result = CFSMapDlg::OnInitDialog();
  if (GetKeyBar()) GetKeyBar()->m_pCancelKey->SetTextById(kCloseText, FALSE);
  // In thickness mode the document itself becomes the selected object; OnDestroy clears this
  // again.
  if (!m_grade)
    if (CFSDocument* document = GetDocument()) document->SetSelectedObject(document);
  // Selecting nothing brings both items to their empty state before the first tap.
  SelectPoint(nullptr);
  return result;
}

void CFSOnScreenCheckDlg::OnDestroy() {
  if (CFSDocument* document = GetDocument()) document->SetSelectedObject(nullptr);
  CFSMapDlg::OnDestroy();
}

// The base class may use the tap first. Otherwise the tap counts as handled even when no point is
// hit, and a null hit clears the earlier selection.
bool CFSOnScreenCheckDlg::OnMapTap(UINT flags, const CLocation& world) {
  if (CFSMapDlg::OnMapTap(flags, world)) return true;
  SelectPoint(GetGlobalMap().HitTest(world, -1.0, kPointKindMask));
  return true;
}

// Grade mode shows the design elevation and its difference from the point: design 12.50 at height
// 12.45 shows 12.50 with 0.05 cut/fill. Thickness mode shows the measured thickness and the
// deviation from target. Both values start as unset, so nothing from the previous point remains.
void CFSOnScreenCheckDlg::SelectPoint(CPointRecord* point) {
  m_selected = point;
  CFSDocument* document = GetDocument();
  double value = kNullValue;
  m_cutFill = kNullValue;
  if (point && document) {
    const CLocation& at = point->GetPosition();
    if (m_grade) {
      value = ::GetDesignElevationAt(at, *document);
      m_cutFill = SubtractOrUnset(value, at.z);
    } else {
      const marvek::fieldwork::ThicknessTerms terms = marvek::fieldwork::ThicknessTermsAt(at, *document);
      value = terms.measured;
      m_cutFill = terms.deviation;
    }
  }
  m_valueText = IsValidValue(value) ? FormatHeight(value, true) : CString(u"---");
  // The items and the window are tested because they exist only once OnInitDialog has created
  // them.
  if (m_cutFillItem) m_cutFillItem->SetValue(m_cutFill);
  if (m_valueItem) {
    if (IsValidValue(value))
      m_valueItem->SetValue(m_valueText.GetString());
    else
      m_valueItem->SetNoValue();
  }
  if (GetSafeHwnd()) RedrawMapViews();
}

// Sets the mark again after the base class has cleared the plan, since the clearing would
// otherwise remove it while the point is still selected.
void CFSOnScreenCheckDlg::ClearPlanMapObjects() {
  CFSMapDlg::ClearPlanMapObjects();
  if (!m_selected) return;
  ZtRefPtr<CMapPointObj> mark(new CMapPointObj(m_selected->GetPosition()));
  mark->radius = 10;
  mark->color = kSelectedColour;
  CMapObjectList objects;
  objects.Add(mark);
  GetPlanControl().SetObjects(&objects);
}
