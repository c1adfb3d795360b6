/*
 * Two displays are fed by the field-work values: each registers a static callback, and an event
 * makes it pull the current numbers into its items. The light bar runs as a loop between painting
 * and timers: OnPaint classifies the cut/fill value and sets the blink state, and OnTimer reads
 * that state to flip the phase, ask for a repaint and request a sound. Its shapes are computed in
 * OnSize, so painting relies on a size having arrived first. The text display has no timers; it
 * lays out three rows and paints them through a memory bitmap. A file-level pointer to the active
 * bar lets outside code mute it.
 */
#include "app/fieldwork/LaserDisplays.h"

#include <cmath>

#include "app/fieldwork/FieldWorkValues.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/modes/map/MapPopup.h"
#include "app/shell/services/ShellHooks.h"
#include "app/sitedata/document/CutFillModeTolerances.h"
#include "app/sitedata/document/GradeClassification.h"
#include "app/ui/SharedFonts.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"

namespace {

constexpr unsigned kFontSpec = 14026;
constexpr unsigned kFillLabel = 6271, kCutLabel = 6272;
constexpr unsigned kDesignLabel = 6275, kElevationLabel = 6276, kOffsetFormat = 6783;
constexpr unsigned kNoCutFill = 5303, kCutText = 12007, kFillText = 12008;
constexpr COLORREF kWhite = 0xffffff, kBlack = 0;
constexpr COLORREF kLitBelow = 0xff0000, kLitOnGrade = 0x00ff00, kLitAbove = 255;
constexpr int kLabelInset = 15, kValueGap = 50;
constexpr int kTextRows[3][2] = {{20, 65}, {65, 110}, {110, 155}};
constexpr int kTextDisplayRightGap = 4;
constexpr double kSmallestOffset = 0.0001;

// The light bar's sounds: below grade (the 200 ms beat), above grade (500 ms), the looping on-grade
// tone and its stop.
enum SoundType : int { kSoundBelow = 9, kSoundAbove = 10, kSoundOnGrade = 11, kSoundStop = 12 };

// A stored coordinate: truncated toward zero (a rounding error just below a whole pixel does
// not lose the pixel).
LONG Pixel(double v) { return static_cast<LONG>(std::trunc(v + (v >= 0 ? 1e-9 : -1e-9))); }

// The x of the straight line through (x0, y0) and (x1, y1) at height y.
double XOnLine(double x0, double y0, double x1, double y1, double y) { return x0 + (x1 - x0) * (y - y0) / (y1 - y0); }

// One arrow's shapes: sides from (left, start) and (right, start) to (apex x, apexY); bands at
// the band centres with half thickness t; the head's base at `baseY`.
void Arrow(double left, double right, double apexX, double start, double apexY, const double (&centres)[4], double t,
           double baseY, std::array<LightBarShapes::Quad, 4>& bands, LightBarShapes::Triangle& head) {
  // The row is truncated first and the x values are then taken at that whole row, so the corners
  // lie on the arrow's edge where it is really drawn. With left 5 at row 17 and apex 50 at row 60,
  // row 23 gives 5 + 45 * 6 / 43 = 11.28, stored as 11.
  auto corners = [&](double y, POINT& l, POINT& r) {
    const LONG py = Pixel(y);
    l = POINT{Pixel(XOnLine(left, start, apexX, apexY, py)), py};
    r = POINT{Pixel(XOnLine(right, start, apexX, apexY, py)), py};
  };
  for (int i = 0; i < 4; ++i) {
    LightBarShapes::Quad& q = bands[static_cast<std::size_t>(i)];
    // The sign follows the arrow's direction: in a downward arrow the edge nearer the start is the
    // smaller y, in an upward one the larger. Both arrows can therefore share this loop.
    const double nearStart = centres[i] + (apexY > start ? -t : t);
    const double nearApex = centres[i] + (apexY > start ? t : -t);
    corners(nearStart, q[0], q[1]);
    // The apex side is stored right before left so that the four points run round the outline. In
    // left, right, left, right order Polygon would draw two crossed triangles.
    corners(nearApex, q[3], q[2]);
  }
  corners(baseY, head[0], head[1]);
  head[2] = POINT{Pixel(apexX), Pixel(apexY)};
}

// The null check comes first because a null value has no class; it gets white, while valid values
// take the shared above, below and on-grade colours.
COLORREF ClassColour(double value) {
  if (!IsValidValue(value)) return kWhite;
  const int grade = ClassifyGrade(value);
  return grade > 0 ? CFSCutFillItem::kAbove : grade < 0 ? CFSCutFillItem::kBelow : CFSCutFillItem::kOnGrade;
}

// "<label>" from the left inset and "<value>" right-aligned 50 pixels further, ending 15 from the
// right edge, on one line in `r`.
void DrawLabelAndValue(CDC* dc, const RECT& r, const CString& label, const CString& value, COLORREF background,
                       COLORREF text) {
  dc->FillSolidRect(&r, background);
  // Transparent mode keeps the text from painting its own background box over the fill. The old
  // mode and text colour go back at the end, since the caller draws other items with the same dc.
  const int modeBefore = dc->SetBkMode(TRANSPARENT);
  const COLORREF before = dc->SetTextColor(text);
  RECT labelRect{r.left + kLabelInset, r.top, r.right - kLabelInset, r.bottom};
  dc->DrawText(label, &labelRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  RECT valueRect{r.left + kLabelInset + kValueGap, r.top, r.right - kLabelInset, r.bottom};
  dc->DrawText(value, &valueRect, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  dc->SetTextColor(before);
  dc->SetBkMode(modeBefore);
}

// The sign is dropped because the label beside the number already tells the side: -0.25 is shown
// as the fill label with 0.25.
CString HeightOrNone(double value) { return IsValidValue(value) ? FormatHeight(std::fabs(value)) : CString(u"---"); }

}  // namespace

// ---- items ----

void CGLaserCutFillItem::Draw(CDC* dc) {
  const double value = GetValue();
  // The sign alone picks the label, with no regard to tolerance. Zero and a null value both take
  // the cut label, the null one with dashes as its number.
  DrawLabelAndValue(dc, m_rect, LoadResString(IsValidValue(value) && value < 0.0 ? kFillLabel : kCutLabel),
                    HeightOrNone(value), m_backgroundColour, m_textColour);
}

CString CGLaserCutFillItemText::SideText() const {
  const double value = GetValue();
  // A null value is tested before the sign, so it gets a text of its own; zero counts as cut.
  if (!IsValidValue(value)) return LoadResString(kNoCutFill);
  return LoadResString(value < 0.0 ? kFillText : kCutText);
}

void CGLaserCutFillItemText::Draw(CDC* dc) {
  dc->FillSolidRect(&m_rect, m_backgroundColour);
  const COLORREF before = dc->SetTextColor(m_textColour);
  const int x = m_rect.left + 2;
  DrawItemText(dc, SideText(), x, TRUE, m_rect.right - x, m_rect.top, m_rect.bottom - m_rect.top, nullptr);
  dc->SetTextColor(before);
}

void CGLaserGradeItem::Draw(CDC* dc) {
  // The second line needs one of two kinds and a valid offset of at least 0.0001 in size, so a
  // zero offset takes no space. The text display gives its measured item kind 2, which keeps that
  // item to one line although it receives the offset too.
  const bool offsetLine = (m_kind == 0 || m_kind == 3) && IsValidValue(m_offset) && std::fabs(m_offset) >= kSmallestOffset;
  RECT first = m_rect;
  // Integer halving leaves an odd pixel to the second line: a row from 110 to 155 splits into 110
  // to 132 and 132 to 155.
  if (offsetLine) first.bottom = m_rect.top + (m_rect.bottom - m_rect.top) / 2;
  // Unlike cut/fill, the height keeps its sign, because nothing else on the line would show that
  // it is negative.
  DrawLabelAndValue(dc, first, LoadResString(m_kind == 0 ? kDesignLabel : kElevationLabel),
                    IsValidValue(m_value) ? FormatHeight(m_value) : CString(u"---"), m_backgroundColour, m_textColour);
  if (!offsetLine) return;
  CString text;
  text.Format(LoadResString(kOffsetFormat), FormatLength(m_offset, true));
  RECT second{m_rect.left, first.bottom, m_rect.right, m_rect.bottom};
  DrawLabelAndValue(dc, second, text, CString(), m_backgroundColour, m_textColour);
}

// ---- light-bar geometry ----

LightBarShapes ComputeLightBarShapes(int width, int height) {
  LightBarShapes s;
  const double w = width, h = height;
  // The shapes span the middle nine tenths of the width: a width of 100 gives a = 50, b = 45 and
  // edges at 5 and 95.
  const double a = w / 2, b = 0.9 * a, left = a - b, right = a + b;
  // The height is divided into fourteen units u, seven on each side of the centre, and t is half a
  // bar's thickness. A height of 140 gives m = 70, u = 10, t = 3, so the top bar covers 7 to 13
  // and the centre bar 67 to 73.
  const double m = h / 2, u = m / 7, t = 0.3 * u;
  auto bar = [&](double centre) { return RECT{Pixel(left), Pixel(centre - t), Pixel(right), Pixel(centre + t)}; };
  s.topBar = bar(u);
  s.centreBar = bar(m);
  s.bottomBar = bar(h - u);
  const double cutCentres[4] = {2 * u, 3 * u, 4 * u, 5 * u};
  // The arrow starts at the first band's outer edge and ends one unit short of the centre bar's
  // middle. At height 140 the bands are centred on 20, 30, 40 and 50, and the head runs from 57 to
  // its tip at 60.
  Arrow(left, right, a, 2 * u - t, 6 * u, cutCentres, t, 6 * u - t, s.cutBands, s.cutHead);
  // This is the cut arrow mirrored about the centre: at height 140 the bands are centred on 120,
  // 110, 100 and 90, with the tip at 80.
  const double fillCentres[4] = {h - 2 * u, h - 3 * u, h - 4 * u, h - 5 * u};
  Arrow(left, right, a, h - 2 * u + t, h - 6 * u, fillCentres, t, h - 6 * u + t, s.fillBands, s.fillHead);
  return s;
}

// ---- FSLaserCutFillBar ----

FSLaserCutFillBar::FSLaserCutFillBar(BOOL textDisplayInUse)
    : m_font(std::make_unique<CFont>()), m_textDisplayInUse(textDisplayInUse) {
  m_sideText.SetKind(4);
  AddItem(&m_cutFillItem, 0);
}

// The global pointer is cleared first, and only if it is this bar, so a later mute cannot reach a
// destroyed object and another bar's registration survives. The window is destroyed here while the
// derived overrides still apply, and the items are removed before the members they point to go
// away.
FSLaserCutFillBar::~FSLaserCutFillBar() {
  if (marvek::fieldwork::ActiveLaserBar() == this) marvek::fieldwork::SetActiveLaserBar(nullptr);
  PlayNotifySound(kSoundStop);
  if (GetSafeHwnd()) DestroyWindow();
  RemoveAllItems();
}

// A null argument only clears the pointer, after which OnOwnerEvent ignores whatever still
// arrives.
void FSLaserCutFillBar::AttachValues(CFieldWorkValues* values) {
  m_values = values;
  if (values) values->SetLaserBarOwner(this, &FSLaserCutFillBar::OnOwnerEvent);
}

// The event carries no number, so the value is read from the attached values. The owner pointer is
// the one given at registration and must be a bar of this class.
void FSLaserCutFillBar::OnOwnerEvent(UINT event, void* owner) {
  auto* bar = static_cast<FSLaserCutFillBar*>(owner);
  if (event != marvek::fieldwork::kEventLaserBar || !bar || !bar->m_values) return;
  bar->m_cutFillItem.SetValue(bar->m_values->GetCutFill());
}

void FSLaserCutFillBar::Mute() {
  if (m_mute) return;
  PlayNotifySound(kSoundStop);
  m_soundRequested = false;
  m_mute = TRUE;
  // Dropping the state stops the blinking until the next paint finds it again. From then on the
  // bar may blink while muted, but IsSilent holds back the sound.
  m_blinkState = kNoBlink;
}

void FSLaserCutFillBar::Unmute() {
  m_mute = FALSE;
  // The next paint finds the blink state again; the next tick may sound.
  if (GetSafeHwnd()) Invalidate(FALSE);
}

int FSLaserCutFillBar::OnCreate(CREATESTRUCT* cs) {
  if (CFSToolbar::OnCreate(cs) == -1) return -1;
  marvek::ui::CreateFontFromTextId(kFontSpec, -10, 700, false, m_font.get());
  // The timers run for the life of the window and OnTimer ignores those that don't match the
  // state. A change of state therefore needs no timer to be stopped or started.
  SetTimer(kBelowTimer, 200);
  SetTimer(kAboveTimer, 500);
  SetTimer(kOnGradeTimer, 1000);
  SetTimer(kIdleTimer, 500);
  return 0;
}

void FSLaserCutFillBar::OnSize(UINT type, int cx, int cy) {
  CFSToolbar::OnSize(type, cx, cy);
  // The shapes depend on the client size alone, so they are cached here and each paint just reuses
  // them.
  m_shapes = ComputeLightBarShapes(cx, cy);
}

void FSLaserCutFillBar::OnPaint() {
  CPaintDC dc(this);
  RECT client{};
  GetClientRect(&client);
  dc.FillSolidRect(&client, kWhite);

  const double value = m_cutFillItem.GetValue();
  // A null value also yields grade 0, the same as on grade, so each test for a lit shape below
  // must check validity as well.
  const int grade = IsValidValue(value) ? ClassifyGrade(value) : 0;
  COLORREF lit = kWhite;
  // A set phase is the dark half of the blink: the shapes keep their black outlines but are filled
  // with white.
  if (IsValidValue(value) && !m_blinkPhase) lit = grade < 0 ? kLitBelow : grade > 0 ? kLitAbove : kLitOnGrade;

  CPen black;
  black.CreatePen(PS_SOLID, 1, kBlack);
  CPen* penBefore = dc.SelectObject(&black);
  CBrush white, colour;
  white.CreateSolidBrush(kWhite);
  colour.CreateSolidBrush(lit);
  CBrush* brushBefore = dc.SelectObject(&white);
  auto brushFor = [&](bool on) { dc.SelectObject(on ? &colour : &white); };
  const bool valued = IsValidValue(value);
  auto drawArrow = [&](const RECT& bar, const std::array<LightBarShapes::Quad, 4>& bands,
                       const LightBarShapes::Triangle& head, bool on) {
    brushFor(on);
    dc.Rectangle(&bar);
    for (const auto& band : bands) dc.Polygon(band.data(), 4);
    dc.Polygon(head.data(), 3);
  };
  drawArrow(m_shapes.topBar, m_shapes.cutBands, m_shapes.cutHead, valued && grade > 0);
  drawArrow(m_shapes.bottomBar, m_shapes.fillBands, m_shapes.fillHead, valued && grade < 0);
  brushFor(valued && grade == 0);
  dc.Rectangle(&m_shapes.centreBar);

  // The blink state follows the value at every paint.
  m_blinkState = kNoBlink;
  if (valued) {
    double high = 0, low = 0;
    GetGradeTolerances(high, low);
    const double tolerance = value < 0.0 ? low : high;
    // With a high tolerance of 0.02, a value of 0.25 above grade blinks because 0.02 + 0.3 exceeds
    // it. A value of 0.4 does not, and its arrow stays lit without sound.
    if (tolerance + kBlinkBand > std::fabs(value)) m_blinkState = grade < 0 ? kBelow : grade > 0 ? kAbove : kOnGrade;
  }
  m_cutFillItem.m_backgroundColour = m_sideText.m_backgroundColour = ClassColour(value);
  m_sideText.SetValue(value);

  // The items hold the value and draw nothing.
  m_cutFillItem.m_rect = m_sideText.m_rect = RECT{};
  // With a null brush the rectangle draws just the border, leaving the finished bar inside it
  // untouched.
  dc.SelectObject(::GetStockObject(NULL_BRUSH));
  dc.Rectangle(&client);
  // The earlier brush and pen must be selected again before the local ones are destroyed, as GDI
  // will not delete an object that is still selected.
  dc.SelectObject(brushBefore);
  dc.SelectObject(penBefore);
}

bool FSLaserCutFillBar::IsSilent() const { return !CutFillModeTolerances().GetModeBeep() || m_mute; }

void FSLaserCutFillBar::RequestSound(int type) {
  if (IsSilent()) return;
  // A robotic instrument that has lost the prism does not beep.
  marvek::shell::ShellHooks& hooks = marvek::shell::ShellHooksInUse();
  if (hooks.HasTsConnection() && hooks.TsServoMode() && !hooks.TsIsTargetLocked()) return;
  PlayNotifySound(type);
  // This remembers that there is something to stop, so OnTimer sends the stop sound once and not
  // on every idle tick.
  m_soundRequested = true;
}

void FSLaserCutFillBar::OnTimer(UINT_PTR id) {
  if (id == kBelowTimer && m_blinkState == kBelow) {
    // Each tick flips between lit and dark, so a full blink takes two ticks: 400 ms below grade
    // and 1 second above it.
    m_blinkPhase = static_cast<short>(!m_blinkPhase);
    Invalidate(FALSE);
    RequestSound(kSoundBelow);
  } else if (id == kAboveTimer && m_blinkState == kAbove) {
    m_blinkPhase = static_cast<short>(!m_blinkPhase);
    Invalidate(FALSE);
    RequestSound(kSoundAbove);
  } else if (id == kOnGradeTimer && m_blinkState == kOnGrade) {
    // On grade the bar stays lit. The phase may still be dark from a blinking side, and clearing
    // it keeps the centre bar from being painted white.
    m_blinkPhase = 0;
    Invalidate(FALSE);
    RequestSound(kSoundOnGrade);
  }
  // This runs on a tick of any timer; the idle timer has no branch of its own and serves only this
  // one. The phase is tested before it is cleared, so a repaint happens only when the bar was left
  // dark.
  if (m_blinkState == kNoBlink) {
    if (m_blinkPhase) Invalidate(FALSE);
    m_blinkPhase = 0;
    if (!IsSilent() && m_soundRequested) {
      PlayNotifySound(kSoundStop);
      m_soundRequested = false;
    }
  }
}

// ---- the active laser bar ----

namespace {
// The pointer does not own the bar; the bar's destructor resets it.
FSLaserCutFillBar* g_activeLaserBar = nullptr;
}  // namespace

namespace marvek::fieldwork {
void SetActiveLaserBar(FSLaserCutFillBar* bar) { g_activeLaserBar = bar; }
FSLaserCutFillBar* ActiveLaserBar() { return g_activeLaserBar; }
void MuteActiveLaserBar() {
  if (g_activeLaserBar) g_activeLaserBar->Mute();
}
void UnmuteActiveLaserBar() {
  if (g_activeLaserBar) g_activeLaserBar->Unmute();
}
}  // namespace marvek::fieldwork

// ---- CGLaserCutFillTextDisplay ----

CGLaserCutFillTextDisplay::CGLaserCutFillTextDisplay() : m_font(std::make_unique<CFont>()) {
  m_cutFillItem.SetKind(4);
  m_measuredItem.m_kind = 2;
  m_designItem.m_kind = 0;
}

CGLaserCutFillTextDisplay::~CGLaserCutFillTextDisplay() {
  if (GetSafeHwnd()) DestroyWindow();
}

void CGLaserCutFillTextDisplay::AttachValues(CFieldWorkValues* values) {
  m_values = values;
  if (values) values->SetLaserTextOwner(this, &CGLaserCutFillTextDisplay::OnOwnerEvent);
}

void CGLaserCutFillTextDisplay::OnOwnerEvent(UINT event, void* owner) {
  auto* display = static_cast<CGLaserCutFillTextDisplay*>(owner);
  if (event != marvek::fieldwork::kEventLaserText || !display || !display->m_values) return;
  CFieldWorkValues& v = *display->m_values;
  display->SetValues(v.GetCutFill(), v.GetDesignElevation(), v.GetMeasuredElevation(), v.GetVerticalOffset());
}

void CGLaserCutFillTextDisplay::SetValues(double cutFill, double designElevation, double measuredElevation,
                                          double offset) {
  m_cutFillItem.SetValue(cutFill);
  m_designItem.m_value = designElevation;
  m_designItem.m_offset = offset;
  m_designItem.UpdateText();
  m_measuredItem.m_value = measuredElevation;
  m_measuredItem.m_offset = offset;
  m_measuredItem.UpdateText();
  // The numbers are stored even without a window, and the first paint then shows them. No erase is
  // asked for because OnPaint covers the whole client area.
  if (GetSafeHwnd()) Invalidate(FALSE);
}

int CGLaserCutFillTextDisplay::OnCreate(CREATESTRUCT* cs) {
  if (CFSToolbar::OnCreate(cs) == -1) return -1;
  marvek::ui::CreateFontFromTextId(kFontSpec, -15, 700, false, m_font.get());
  return 0;
}

void CGLaserCutFillTextDisplay::OnPaint() {
  CPaintDC paint(this);
  RECT client{};
  GetClientRect(&client);
  // Drawn off-screen, then copied.
  CDC dc;
  dc.CreateCompatibleDC(&paint);
  CBitmap buffer;
  // The bitmap is made to match the window's dc, since a new memory dc holds a monochrome bitmap
  // and would give a black and white buffer.
  buffer.CreateCompatibleBitmap(&paint, client.right, client.bottom);
  CBitmap* bitmapBefore = dc.SelectObject(&buffer);
  dc.FillSolidRect(&client, kWhite);
  // If the display's own font could not be created, the shared application font is used instead.
  CFont* fontBefore = dc.SelectObject(m_font->GetSafeHandle() ? m_font.get() : marvek::ui::AppFont(1));
  CFSTextItem* items[3] = {&m_cutFillItem, &m_measuredItem, &m_designItem};
  for (int i = 0; i < 3; ++i) {
    items[i]->m_rect = RECT{0, kTextRows[i][0], client.right - kTextDisplayRightGap, kTextRows[i][1]};
  }
  m_cutFillItem.m_backgroundColour = kWhite;
  m_cutFillItem.m_textColour = ClassColour(m_cutFillItem.GetValue());
  for (CFSTextItem* item : items) item->Draw(&dc);
  // The message is drawn last so that it lies over the rows; OnLButtonDown tests taps against the
  // same rectangle.
  DrawMapPopup(&dc, nullptr, &m_popupRect, 0, 0, client.right, client.bottom);
  paint.BitBlt(0, 0, client.right, client.bottom, &dc, 0, 0, SRCCOPY);
  // Font and bitmap are put back before the locals are destroyed, since the buffer goes before its
  // dc and must not be selected then.
  dc.SelectObject(fontBefore);
  dc.SelectObject(bitmapBefore);
}

void CGLaserCutFillTextDisplay::OnLButtonDown(UINT flags, CPoint point) {
  // A tap on a shown message is the message's; other taps go to the bar.
  if (!GetMapPopupText().IsEmpty() && ::PtInRect(&m_popupRect, point)) {
    OnPopupTap(PopupHasAction());
    return;
  }
  CFSToolbar::OnLButtonDown(flags, point);
}
