/*
 * Keeps one staked position and works out where its mark goes on the stake and what is written
 * beside it. SetPositions and SetStakeElevation both run ComputeStakeMarks, and the text and
 * diagram methods later read the results it stored. FillStakeMarks turns them into a picture,
 * labels and elevation rows according to the vertical method. The stake settings come from the
 * shared gAllSites at the moment of use, so a changed setting reaches the stored marks only when
 * they are computed again. The row functions at the end put numbers into the report box as text,
 * with "---" for an unset one.
 */
#include "app/stakeout/StakeReport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/shell/settings/FormatSettings.h"
#include "app/ui/controls/ItemTextBox.h"
#include "app/ui/controls/StaticBitmaps.h"
#include "common/values/NullValue.h"
#include "platform/core/locale/LocaleInfo.h"

namespace {

constexpr UINT kOnGradeText = 6603, kCutText = 6437, kFillText = 6438, kMarkLineText = 6342;
constexpr UINT kNoMarksNote = 6740;
constexpr UINT kGroundElevationRow = 6639, kMeasuredElevationRow = 6649, kTopOfStakeRow = 6640;
constexpr UINT kStationRow = 6599;
constexpr int kNoMarksPicture = 14225, kFromTopCutPicture = 14179, kFromTopFillPicture = 14233,
              kFromGroundCutPicture = 14056, kFromGroundFillPicture = 14227;
constexpr int kRoadPictureFirst = 20712, kRoadPictureLast = 20716, kRoadPictureShown = 14177;
// Below kCoincident the design and the ground count as the same height and no mark is computed.
// kNear is the slack at the edges of the on-grade zone and also the smallest interval that counts
// as one.
constexpr double kCoincident = 0.00001, kNear = 0.0001;
const char16_t kNoValue[] = u"---";

auto& Stakeout() { return gAllSites.Stakeout; }
int VerticalMethod() { return Stakeout().DefaultVertStakingMethod; }
// A stored length, 0 when unset.
double Length(double value) { return IsValidValue(value) ? value : 0.0; }
// The cut/fill interval, 0 when it cannot space marks.
double Interval() {
  const double s = Stakeout().DefaultCutFillInterval;
  // Anything under kNear becomes 0, which the step functions test for, so they do not divide by
  // zero or by a negative step.
  return IsValidValue(s) && s >= kNear ? s : 0.0;
}
// `r` intervals rounded down or up, 0 without an interval.
double FloorSteps(double length, double s) { return s > 0.0 ? std::floor(length / s) * s : 0.0; }
double CeilSteps(double length, double s) { return s > 0.0 ? std::ceil(length / s) * s : 0.0; }

CString OrNone(const CString& text) { return text.IsEmpty() ? CString(kNoValue) : text; }
// The null test comes first so that the null value is not printed as a number. Default arguments
// are lost in a call through a function pointer, so both flags are passed.
CString Checked(double value, CString (*format)(double, bool, bool)) {
  return IsValidValue(value) ? format(value, false, false) : CString(kNoValue);
}

}  // namespace

// ---- mark texts ----

int StakeIntervalDecimals() {
  const double s = Stakeout().DefaultCutFillInterval;
  if (!IsValidValue(s)) return 0;
  const CString text = FormatLength(s);
  const CString separator = GetLocaleString(LOCALE_SDECIMAL);
  const int at = separator.IsEmpty() ? -1 : text.Find(separator);
  // Counts the characters behind the separator: "0.25" with "." found at 1 gives 4 - 1 - 1 = 2.
  return at < 0 ? 0 : text.GetLength() - at - separator.GetLength();
}

bool FormatStakeMarkTexts(bool isCut, double cutFill, double distance, CString& markText, CString& distanceText) {
  markText.Empty();
  distanceText.Empty();
  if (VerticalMethod() == 2 || !IsValidValue(cutFill) || !IsValidValue(distance)) return false;
  // An exact comparison is enough, because an on-grade mark is given a literal 0.0. A mark
  // computed without a usable interval also has 0 here and gets the same text.
  if (cutFill == 0.0)
    markText = LoadResString(kOnGradeText);
  else
    markText = LoadResString(isCut ? kCutText : kFillText) + u" " +
               FormatNumber(ToProjectUnits(cutFill), StakeIntervalDecimals());
  distanceText = FormatHeight(distance);
  return true;
}

// ---- CStakeReport ----

CStakeReport::CStakeReport()
    : m_design(kNullValue, kNullValue, kNullValue),
      m_measured(kNullValue, kNullValue, kNullValue),
      m_station(kNullValue),
      m_offset(kNullValue),
      m_topOfStake(kNullValue),
      m_markCutFill(kNullValue),
      m_markDistance(kNullValue),
      m_markElevation(kNullValue) {}

CStakeReport::CStakeReport(const CStakeReport& other) = default;
CStakeReport& CStakeReport::operator=(const CStakeReport& other) = default;
CStakeReport::~CStakeReport() = default;

// The top is stored before the call because ComputeStakeMarks reads m_topOfStake instead of taking
// it as an argument. A null top makes it measure from the ground again.
void CStakeReport::SetStakeElevation(double topOfStake) {
  m_topOfStake = topOfStake;
  ComputeStakeMarks(m_design.z, m_measured.z, m_markCutFill, m_markDistance, m_markIsCut, m_markElevation);
}

bool CStakeReport::FillReport(CItemTextBox& box, CCustomStaticBitmap& diagram) {
  (void)box;
  (void)diagram;
  return true;
}

bool CStakeReport::EditSlopeDisplaySettings() {
  marvek::shell::CFSDefineSlopeDisplaySettingsDlg dialog;
  return dialog.DoModal() == IDOK;
}

// Marks at whole intervals from the design: a cut mark rounded up so that it stays at least the
// mark height above the ground (a multiple missed by less than the last shown digit counts as
// reached), a fill mark rounded down so that it stays the top spacing below the top of the stake.
void CStakeReport::ComputeStakeMarks(double a, double b, double& cutFill, double& distance, bool& isCut,
                                     double& elevation) {
  // Only the elevation is written with this method; the other outputs keep their values, and
  // FormatStakeMarkTexts refuses the method before it looks at them.
  if (VerticalMethod() == 2) {
    elevation = a;
    return;
  }
  const double s = Interval();
  const double wsl = Length(Stakeout().DefaultMinWorkingStakeLength);
  const double msh = Length(Stakeout().DefaultMinStakeMarkHeight);
  const double tss = Length(Stakeout().DefaultMinTopOfStakeSpacing);
  const bool topKnown = IsValidValue(m_topOfStake);
  const double T = m_topOfStake;
  if (!IsValidValue(a) || !IsValidValue(b) || std::fabs(b - a) < kCoincident) {
    cutFill = distance = elevation = kNullValue;
    return;
  }
  // A mark has room between these two heights. Without a confirmed top, the working length above
  // the ground stands in for it: ground 10.00 with lengths 0.80, 0.25 and 0.25 gives 10.25 to
  // 10.55.
  const double lowest = b + msh;                       // A
  const double highest = (topKnown ? T : b + wsl) - tss;  // o
  double m = 0.0;
  // Either the design is below the ground, or it is above but too low on the stake for a mark. In
  // both cases the mark has to go above the design, which makes it a cut.
  if (b - a > 0.0 || a < lowest) {
    const double B = lowest - a;
    const double F = FloorSteps(B, s);
    char printed[64];
    // F - B is how far the lower multiple falls short, judged at the display precision. With
    // design 10.00, ground 10.30, mark height 0.25 and interval 0.20, B is 0.55 and F is 0.40;
    // -0.15 does not print as zero at two decimals, so m becomes 0.60 and the mark lies at 10.60.
    std::snprintf(printed, sizeof printed, "%.*f", gDisplayPrecision.distance, F - B);
    m = std::strtod(printed, nullptr) == 0.0 ? F : CeilSteps(B, s);
    // A mark further below the top than the working length is raised. Continuing the example with
    // top 11.50 and working length 0.80, 11.50 - 0.60 - 10.00 = 0.90 is too far, so 0.70 is
    // rounded up to m = 0.80 and the distance becomes 0.70.
    if (topKnown && wsl < T - m - a) m = CeilSteps(T - wsl - a, s);
    isCut = true;
  } else {
    // A design height inside the usable range takes the mark itself, with no cut or fill. The two
    // kNear tests keep a design lying on an edge in the range despite floating-point error.
    const bool inZone = (lowest < a && a < highest) || std::fabs(a - lowest) <= kNear || std::fabs(a - highest) <= kNear;
    if (inZone) {
      const double onGrade = topKnown ? T - a : std::fabs(b - a);
      if (onGrade >= 0.0 || std::fabs(onGrade) <= kNear) {
        distance = onGrade;
        cutFill = 0.0;
        elevation = a;
        isCut = false;
        return;
      }
    }
    // The design is above the usable range, so m is negative. Design 11.00 with highest 10.55 and
    // interval 0.20 rounds -0.45 down to -0.60: the mark lies at 10.40 and reads as a fill of
    // 0.60.
    m = FloorSteps(highest - a, s);
    isCut = false;
  }
  elevation = a + m;
  distance = topKnown ? T - (a + m) : (a + m) - b;
  cutFill = std::fabs(m);
}

// A top of stake set earlier stays in force here, because only the positions and the time are
// replaced before the marks are computed.
void CStakeReport::SetPositions(const CLocation& design, const CLocation& measured, const SYSTEMTIME& time) {
  m_design = design;
  m_measured = measured;
  m_time = time;
  ComputeStakeMarks(m_design.z, m_measured.z, m_markCutFill, m_markDistance, m_markIsCut, m_markElevation);
}

void CStakeReport::SetStationOffsetValues(double station, double offset) {
  m_station = station;
  m_offset = offset;
}

bool CStakeReport::IsMarkDistanceOnStake(double distance) const {
  const double wsl = Length(Stakeout().DefaultMinWorkingStakeLength);
  const double msh = Length(Stakeout().DefaultMinStakeMarkHeight);
  const double tss = Length(Stakeout().DefaultMinTopOfStakeSpacing);
  // The limits swap with the end the distance is measured from. For working length 0.80, mark
  // height 0.30 and top spacing 0.20, a distance up from the ground may be 0.30 to 0.60, and one
  // down from the top 0.20 to 0.50.
  if (!IsValidValue(m_topOfStake)) return msh <= distance && distance <= wsl - tss;
  return tss <= distance && distance <= wsl - msh;
}

bool CStakeReport::GetStakeMarkTexts(CString& markText, CString& distanceText) const {
  return FormatStakeMarkTexts(m_markIsCut, m_markCutFill, m_markDistance, markText, distanceText);
}

CString CStakeReport::GetStakeMarkLine() const {
  CString mark, distance;
  if (!GetStakeMarkTexts(mark, distance)) return CString();
  CString line;
  // The distance is the first argument and the mark text the second, so the placeholders of the
  // resource text must keep that order.
  line.Format(LoadResString(kMarkLineText), distance.GetString(), mark.GetString());
  return line;
}

void CStakeReport::SetDiagram(CCustomStaticBitmap& diagram, int id) {
  m_diagramId = id;
  // The requested id is remembered even where another bitmap is shown, so 20714 displays 14177 but
  // DiagramId still returns 20714. An id of 0 or less is recorded without touching the bitmap.
  const int shown = id >= kRoadPictureFirst && id <= kRoadPictureLast ? kRoadPictureShown : id;
  if (shown > 0) diagram.SetBitmap(static_cast<UINT>(shown));
}

void CStakeReport::SetDiagramLabel(int index, const CString& text) {
  if (index >= 0 && index < kLabelCount) m_labels[static_cast<std::size_t>(index)] = text;
}

CString CStakeReport::GetDiagramLabel(int index) const {
  if (index < 0 || index >= kLabelCount) return CString(kNoValue);
  return OrNone(m_labels[static_cast<std::size_t>(index)]);
}

void CStakeReport::FillStakeMarks(CCustomStaticBitmap& diagram, CItemTextBox& box, int group, bool addElevationRows,
                                  bool addMeasuredElevation) {
  const bool elevations = IsValidValue(m_measured.z) && IsValidValue(m_design.z);
  const double dz = elevations ? m_measured.z - m_design.z : kNullValue;
  // Measured 10.30 over design 10.00 gives dz = 0.30, a cut. A dz of exactly 0 takes the fill
  // text.
  const bool groundInCut = elevations && dz > 0.0;
  const int method = VerticalMethod();
  if (method == 2) {
    SetDiagram(diagram, kNoMarksPicture);
    SetDiagramLabel(0, elevations ? LoadResString(groundInCut ? kCutText : kFillText) + u" " + FormatHeight(std::fabs(dz))
                                  : CString(kNoValue));
    SetDiagramLabel(5, LoadResString(kNoMarksNote));
    if (addElevationRows && addMeasuredElevation) AddElevationRowById(box, group, kGroundElevationRow, m_measured.z);
    return;
  }
  // Label 0 holds the cut or fill. The distance goes to label 1 when measured from the ground and
  // to label 2 in the pictures measured from the top.
  int distanceLabel = 1;
  if (method == 1) {
    SetDiagram(diagram, m_markIsCut ? kFromTopCutPicture : kFromTopFillPicture);
    if (addElevationRows) {
      if (addMeasuredElevation) AddElevationRowById(box, group, kMeasuredElevationRow, m_measured.z);
      AddElevationRowById(box, group, kTopOfStakeRow, m_topOfStake);
    }
    distanceLabel = 2;
  } else {
    SetDiagram(diagram, m_markIsCut ? kFromGroundCutPicture : kFromGroundFillPicture);
    if (addElevationRows && addMeasuredElevation) AddElevationRowById(box, group, kMeasuredElevationRow, m_measured.z);
  }
  if (!elevations) {
    SetDiagramLabel(0, CString(kNoValue));
    SetDiagramLabel(distanceLabel, CString(kNoValue));
    return;
  }
  CString mark, distance;
  if (GetStakeMarkTexts(mark, distance)) {
    SetDiagramLabel(0, mark);
    SetDiagramLabel(distanceLabel, distance);
  }
}

CString CStakeReport::AlignmentName() const {
  CString name;
  if (m_alignment && !dynamic_cast<const CRoadingAlignment*>(m_alignment.Get())) m_alignment->GetName(name);
  return name;
}

bool CStakeReport::GetStationOffset(double& station, double& offset) const {
  // Both outputs are null before the early return, so a caller without an alignment gets no
  // leftover numbers. The result is computed from the measured position, unlike
  // GetLineStationOffset, which hands back the stored pair.
  station = offset = kNullValue;
  if (!m_alignment) return false;
  return m_alignment->StationOffsetOfPoint(m_measured, station, offset, true);
}

void CStakeReport::GetLineStationOffset(double& station, double& offset) const {
  station = m_station;
  offset = m_offset;
}

bool CStakeReport::IsWithinHorzTolerance() const {
  const double tolerance = Stakeout().HorzTolerance;
  if (!IsValidValue(tolerance) || !m_measured.IsValid() || !m_design.IsValid()) return false;
  // The comparison is strict, so a miss equal to the tolerance is outside it; heights play no
  // part.
  return Distance2D(m_measured, m_design) < tolerance;
}

// ---- rows ----

void AddTitleLine(CItemTextBox& box, const CString& title, const CString& value) {
  box.AddGroup(title, value, CTextItem::kLeft, 0, 10);
}

void AddTitledGroup(CItemTextBox& box, UINT titleId, const CString& value, int kind) {
  AddTitledGroupWithId(box, titleId, value, kind);
}

int AddTitledGroupWithId(CItemTextBox& box, UINT titleId, const CString& value, int kind) {
  return box.AddGroup(LoadResString(titleId), value, kind, 0, 10);
}

int AddPlainGroup(CItemTextBox& box) { return box.AddGroup(CString(), CString(), CTextItem::kLeft, 0, 10); }

void AddTextRow(CItemTextBox& box, int group, const CString& label, const CString& value) {
  box.AddItem(group, label, value);
}

void AddTextRowById(CItemTextBox& box, int group, UINT labelId, const CString& value) {
  box.AddItem(group, LoadResString(labelId), value);
}

void AddDistanceRow(CItemTextBox& box, int group, const CString& label, double value) {
  box.AddItem(group, label, Checked(value, FormatDistance));
}

void AddDistanceRowById(CItemTextBox& box, int group, UINT labelId, double value) {
  AddDistanceRow(box, group, LoadResString(labelId), value);
}

void AddHeightRow(CItemTextBox& box, int group, UINT labelId, double value) {
  box.AddItem(group, LoadResString(labelId), Checked(value, FormatHeight));
}

void AddElevationRow(CItemTextBox& box, int group, const CString& label, double value) {
  box.AddItem(group, label, Checked(value, FormatElevation));
}

void AddElevationRowById(CItemTextBox& box, int group, UINT labelId, double value) {
  AddElevationRow(box, group, LoadResString(labelId), value);
}

void AddCoordinateRow(CItemTextBox& box, int group, UINT labelId, double value) {
  box.AddItem(group, LoadResString(labelId), Checked(value, FormatCoordinate));
}

void AddSlopeRow(CItemTextBox& box, int group, UINT labelId, double value) {
  box.AddItem(group, LoadResString(labelId), IsValidValue(value) ? FormatSlopeBySetting(value) : CString(kNoValue));
}

void AddStationRow(CItemTextBox& box, int group, const CAlignment* alignment, double station) {
  CString text(kNoValue);
  // The text starts as "---" and is replaced only when there is both an alignment and a valid
  // station.
  if (alignment && IsValidValue(station)) alignment->FormatStation(text, station, gDisplayPrecision.distance);
  box.AddItem(group, LoadResString(kStationRow), text);
}
