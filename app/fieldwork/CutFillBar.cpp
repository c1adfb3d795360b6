/*
 * Displays the height difference between a position and a reference surface, with its colour, and
 * beside it the reference elevation with an arrow for the offset. CFSCutFillBar::SetValues()
 * passes new figures to both items, which cache their formatted text and repaint. The kinds select
 * surface, label and tolerance, so a change of kind formats the text again as well.
 */
#include "app/fieldwork/CutFillBar.h"

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/NumberText.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/document/GradeClassification.h"
#include "app/ui/SharedImages.h"
#include "app/ui/ScreenGeometry.h"
#include "common/values/NullValue.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"

namespace {

constexpr unsigned kCutText = 5301, kFillText = 5302, kNoCutFillText = 5303;
constexpr int kItemHeight = 24;
constexpr int kTextInset = 2;

const char16_t* SuffixOfKind(int kind) {
  switch (kind) {
    case 2: return u" 1";
    case 3: return u" 2";
    case 5: return u" 1-2";
    default: return u"";
  }
}

// Kinds 3 and 4 share a label; they differ in that kind 4 has no arrow.
unsigned GradeLabelOfKind(int kind) {
  switch (kind) {
    case 1: return 5304;
    case 2: return 6164;
    case 3:
    case 4: return 7144;
    default: return 5200;
  }
}

}  // namespace

// ---- CFSCutFillItem ----

CFSCutFillItem::CFSCutFillItem() : CFSTextItem(LogicalScreenWidth() / 2), m_value(kNullValue) {
  m_relayoutOnSet = FALSE;
  m_text = FormatText();
}

void CFSCutFillItem::GetSize(SIZE* size) { *size = SIZE{m_width, kItemHeight}; }

// Draw() paints the cached m_text but works out the colour anew, so text and value have to be
// updated together.
void CFSCutFillItem::SetValue(double value) {
  m_value = value;
  m_text = FormatText();
  Invalidate();
}

// Only the wording and colour follow the new kind. The value stays, so before SetFromPosition()
// the kind must already be set, as it picks the surface.
void CFSCutFillItem::SetKind(int kind) {
  m_kind = kind;
  m_text = FormatText();
  Invalidate();
}

void CFSCutFillItem::SetFromPosition(const CLocation& position) {
  double value = kNullValue;
  CFSDocument* document = GetDocument();
  if (document && position.IsValid3D()) {
    const double reference = m_kind == 1 ? GetSubgradeElevationAt(position, *document, true)
                                         : GetDesignElevationAt(position, *document);
    value = SubtractOrUnset(reference, position.z);
  }
  SetValue(value);
}

COLORREF CFSCutFillItem::GetColour() const {
  // The null value is caught first, so it is never classified as a huge cut or fill.
  if (!IsValidValue(m_value)) return kNoValue;
  const int grade = m_kind == 1 ? ClassifyThickness(m_value) : ClassifyGrade(m_value);
  return grade > 0 ? kAbove : grade < 0 ? kBelow : kOnGrade;
}

CString CFSCutFillItem::FormatText() const {
  if (!IsValidValue(m_value)) return LoadResString(kNoCutFillText);
  CString text;
  const CString suffix = SuffixOfKind(m_kind);
  // The sign is expressed by the word: -0.025 is shown as a fill of 0.025. Exactly zero takes the
  // cut text.
  if (m_value < 0.0)
    text.Format(LoadResString(kFillText), suffix, FormatHeight(-m_value));
  else
    text.Format(LoadResString(kCutText), suffix, FormatHeight(m_value));
  return text;
}

void CFSCutFillItem::Draw(CDC* dc) {
  const COLORREF colour = GetColour();
  dc->FillSolidRect(&m_rect, colour);
  // Black on the white of a missing value, white on the other colours; a frame replaces either
  // with its own colour.
  COLORREF textColour = colour == kNoValue ? 0 : 0xffffff;
  if (m_frame) {
    CPen pen;
    pen.CreatePen(PS_SOLID, 2, m_frameColour);
    CPen* penBefore = dc->SelectObject(&pen);
    // The null brush keeps Rectangle() from painting over the background just filled.
    HGDIOBJ brushBefore = dc->SelectObject(::GetStockObject(NULL_BRUSH));
    dc->Rectangle(&m_rect);
    // The old objects return to the device context before the local pen is destroyed, since GDI
    // cannot delete a pen that is still selected.
    dc->SelectObject(brushBefore);
    dc->SelectObject(penBefore);
    textColour = m_frameColour;
  }
  const int modeBefore = dc->SetBkMode(TRANSPARENT);
  const COLORREF colourBefore = dc->SetTextColor(textColour);
  const int x = m_rect.left + kTextInset;
  DrawItemText(dc, m_text, x, TRUE, m_rect.right - x - 1, m_rect.top, m_rect.bottom - m_rect.top, nullptr);
  dc->SetTextColor(colourBefore);
  dc->SetBkMode(modeBefore);
}

// ---- CFSGradeItem ----

CFSGradeItem::CFSGradeItem() : CFSTextItem(LogicalScreenWidth() / 2), m_value(kNullValue), m_offset(kNullValue) {
  m_relayoutOnSet = FALSE;
  UpdateText();
}

// Changes the text without repainting; callers invalidate the item afterwards.
void CFSGradeItem::UpdateText() {
  CString text;
  text.Format(LoadResString(GradeLabelOfKind(m_kind)), FormatHeight(m_value));
  m_text = text;
}

void CFSGradeItem::SetArrowFromOffset(double offset) {
  CBitmap* arrow = nullptr;
  const bool arrowKind = m_kind != 1 && m_kind != 2 && m_kind != 4;
  if (arrowKind && IsValidValue(offset) && offset != 0.0)
    arrow = marvek::ui::SharedBitmap(offset > 0.0 ? kArrowUp : kArrowDown);
  SetBitmap(arrow);  // repaints only when the bitmap changes
}

void CFSGradeItem::ClearArrow() { SetBitmap(nullptr); }

// ---- CFSCutFillBar ----

CFSCutFillBar::CFSCutFillBar() {
  AddItem(&m_gradeItem, 0);
  AddItem(&m_cutFillItem, 0);
}

CFSCutFillBar::~CFSCutFillBar() {
  // The window is destroyed before the items leave the bar, and they leave it before they are
  // destroyed as members.
  if (GetSafeHwnd()) DestroyWindow();
  RemoveAllItems();
}

void CFSCutFillBar::SetValues(double cutFill, double elevation, double offset) {
  m_gradeItem.SetArrowFromOffset(offset);
  m_cutFillItem.SetValue(cutFill);
  m_gradeItem.m_value = elevation;
  m_gradeItem.m_offset = offset;
  m_gradeItem.UpdateText();
  m_gradeItem.Invalidate();
}

void CFSCutFillBar::SetCutFillKind(int kind) { m_cutFillItem.SetKind(kind); }

void CFSCutFillBar::SetGradeKind(int kind) {
  m_gradeItem.m_kind = kind;
  // These kinds have no arrow, so one left from the previous kind is removed at once. For other
  // kinds the arrow is next decided in SetValues().
  if (kind == 1 || kind == 2 || kind == 4) m_gradeItem.ClearArrow();
  m_gradeItem.UpdateText();
  m_gradeItem.Invalidate();
}
