// The reports of point, line and surface stakeout: their lines in the report box, and the
// diagram and its labels through the base's stake marks.

#include <cmath>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/stakeout/StakeReport.h"
#include "app/ui/controls/ItemTextBox.h"
#include "app/ui/controls/StaticBitmaps.h"
#include "common/values/NullValue.h"

namespace {

constexpr UINT kWithinToleranceTitle = 5686, kOutsideToleranceTitle = 5687;
constexpr UINT kPointTitle = 6666, kHorizontalTitle = 6668, kSlopeTitle = 6667, kSlopeUnknown = 5697;
constexpr UINT kDesignElevationRow = 6587, kHorizontalDistanceRow = 6608, kOffsetRow = 5570;
constexpr UINT kCutRow = 12007, kFillRow = 12008, kCutFillUnknownRow = 5507;
constexpr UINT kNorthingRow = 6555, kEastingRow = 6556, kElevationRow = 6557;

void Begin(CItemTextBox& box, CCustomStaticBitmap& diagram) {
  box.Clear();
  diagram.ClearTexts();
}

double Dz(const CLocation& measured, const CLocation& design) {
  return IsValidValue(measured.z) && IsValidValue(design.z) ? measured.z - design.z : kNullValue;
}

// "Cut" or "Fill" with the size of the difference, or "Cut/fill" with "---" when unknown.
void AddCutFillRow(CItemTextBox& box, int group, double dz) {
  if (IsValidValue(dz))
    AddHeightRow(box, group, dz > 0.0 ? kCutRow : kFillRow, std::fabs(dz));
  else
    AddTextRowById(box, group, kCutFillUnknownRow, CString(u"---"));
}

void AddToleranceTitle(CItemTextBox& box, bool within) {
  AddTitleLine(box, LoadResString(within ? kWithinToleranceTitle : kOutsideToleranceTitle), CString());
}

// The miss on the ground, under its heading; returns the group.
int AddHorizontalGroup(CItemTextBox& box, const CLocation& measured, const CLocation& design) {
  const double horizontal = measured.IsValid() && design.IsValid() ? Distance2D(measured, design) : kNullValue;
  const int group = AddTitledGroupWithId(box, kHorizontalTitle, CString(), CTextItem::kLeft);
  AddDistanceRowById(box, group, kHorizontalDistanceRow, horizontal);
  return group;
}

void AddSlopeGroup(CItemTextBox& box, const CLocation& measured, const CLocation& design) {
  const double dz = Dz(measured, design);
  CString slope = LoadResString(kSlopeUnknown);
  if (IsValidValue(dz)) {
    const double horizontal = Distance2D(measured, design);
    const double g = horizontal == 0.0 || horizontal < 0.0001 ? 0.0 : -dz / horizontal;
    slope = FormatSlopeBySetting(g);
  }
  AddTitledGroup(box, kSlopeTitle, slope, CTextItem::kLabelAndValue);
}

}  // namespace

bool CStakePointReport::FillReport(CItemTextBox& box, CCustomStaticBitmap& diagram) {
  Begin(box, diagram);
  AddToleranceTitle(box, IsWithinHorzTolerance());
  AddTitledGroup(box, kPointTitle, m_pointName, CTextItem::kLabelAndValue);
  const int a = AddPlainGroup(box);
  AddElevationRowById(box, a, kDesignElevationRow, m_design.z);
  FillStakeMarks(diagram, box, a, true, true);
  AddCutFillRow(box, AddHorizontalGroup(box, m_measured, m_design), Dz(m_measured, m_design));
  AddSlopeGroup(box, m_measured, m_design);
  return true;
}

bool CStakeoutLineReport::FillReport(CItemTextBox& box, CCustomStaticBitmap& diagram) {
  Begin(box, diagram);
  if (!m_relativeToLine) AddToleranceTitle(box, IsWithinHorzTolerance());
  const int a = AddPlainGroup(box);
  AddStationRow(box, a, m_alignment.Get(), m_station);
  if (m_relativeToLine || (IsValidValue(m_offset) && std::fabs(m_offset) >= 0.0001))
    AddDistanceRowById(box, a, kOffsetRow, IsValidValue(m_offset) ? AngleToDisplaySense(m_offset) : kNullValue);
  FillStakeMarks(diagram, box, a, true, true);
  const int b = AddPlainGroup(box);
  AddElevationRowById(box, b, kDesignElevationRow, m_design.z);
  AddCutFillRow(box, b, Dz(m_measured, m_design));
  AddHorizontalGroup(box, m_measured, m_design);
  AddSlopeGroup(box, m_measured, m_design);
  return true;
}

bool CStakeoutSurfaceReport::FillReport(CItemTextBox& box, CCustomStaticBitmap& diagram) {
  Begin(box, diagram);
  const int a = AddPlainGroup(box);
  AddCoordinateRow(box, a, kNorthingRow, m_measured.y);
  AddCoordinateRow(box, a, kEastingRow, m_measured.x);
  AddElevationRowById(box, a, kElevationRow, m_measured.z);
  double station = kNullValue, offset = kNullValue;
  GetStationOffset(station, offset);
  if (IsValidValue(station)) {  // the measured position's, not the stored values
    const int b = AddPlainGroup(box);
    AddStationRow(box, b, m_alignment.Get(), station);
    AddDistanceRowById(box, b, kOffsetRow, IsValidValue(offset) ? AngleToDisplaySense(offset) : kNullValue);
  }
  const int c = AddPlainGroup(box);
  AddElevationRowById(box, c, kDesignElevationRow, m_design.z);
  FillStakeMarks(diagram, box, a, true, false);
  const double dz = Dz(m_measured, m_design);
  if (IsValidValue(dz) && dz > 0.0)
    AddHeightRow(box, c, kCutRow, std::fabs(dz));
  else
    AddHeightRow(box, c, kFillRow, IsValidValue(dz) ? std::fabs(dz) : kNullValue);
  return true;
}
