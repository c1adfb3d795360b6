/*
 * Draws the overlays of a map view into the caller's device context and tells the label drawing
 * which areas they take. DrawOverlays picks what shows and sets the order. For the guide arrow and
 * the scale bar a helper settles visibility or layout, and both the drawing function and the
 * matching area function go through it. Positions, angles and sizes are worked out from the map
 * again at each call. What is stored is the scale bar's value, which DrawScaleBar puts into the
 * map at its end.
 */
#include "app/modes/map/MapOverlays.h"

#include <algorithm>
#include <cmath>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapGnss.h"
#include "app/modes/map/MapPopup.h"
#include "app/view/MapDrawing.h"
#include "app/view/MapObjects.h"
#include "app/view/ViewTransform.h"
#include "app/ui/InstrumentHooks.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"

namespace {

constexpr double kTwoPi = 2.0 * 3.14159265358979323846;
constexpr COLORREF kTargetLineColour = 0x00FF00;

// The corners turned by `angle` about (0, 0), counter-clockwise in these coordinates (clockwise on
// the screen, whose y axis points down), and moved to (cx, cy), truncated.
template <std::size_t N>
void TurnPolygon(const POINT (&shape)[N], double angle, double cx, double cy, POINT (&out)[N]) {
  const double c = std::cos(angle), s = std::sin(angle);
  for (std::size_t i = 0; i < N; ++i) {
    // With y pointing down, a tip at (0, -32) turned by a quarter turn lands at about (32, 0), so
    // it goes from up to right.
    const double x = shape[i].x * c - shape[i].y * s, y = shape[i].x * s + shape[i].y * c;
    out[i] = POINT{static_cast<LONG>(x + cx), static_cast<LONG>(y + cy)};
  }
}

// Pen and brush selected for a scope and put back at its end.
class PenAndBrush {
 public:
  // The members keep what was selected before, as the select calls return it. Each constructor
  // fills one of the two brush members and leaves the other null, so the destructor puts back one
  // brush.
  PenAndBrush(CDC* dc, CPen* pen, CBrush* brush) : m_dc(dc), m_pen(dc->SelectObject(pen)), m_brush(dc->SelectObject(brush)) {}
  PenAndBrush(CDC* dc, CPen* pen, int stockBrush)
      : m_dc(dc), m_pen(dc->SelectObject(pen)), m_stockBrush(dc->SelectStockObject(stockBrush)) {}
  ~PenAndBrush() {
    if (m_pen != nullptr) m_dc->SelectObject(m_pen);
    if (m_brush != nullptr) m_dc->SelectObject(m_brush);
    if (m_stockBrush != nullptr) m_dc->SelectObject(static_cast<HGDIOBJ>(m_stockBrush->m_hObject));
  }
  // A copy would put the old objects back a second time, at the end of its own life.
  PenAndBrush(const PenAndBrush&) = delete;
  PenAndBrush& operator=(const PenAndBrush&) = delete;

 private:
  CDC* m_dc;
  CPen* m_pen;
  CBrush* m_brush = nullptr;
  CGdiObject* m_stockBrush = nullptr;
};

}  // namespace

// Later overlays cover earlier ones, so the scale bar lies on top. It depends on neither the flags
// nor the view type.
void DrawOverlays(CFSMap& map, unsigned flags, CDC* dc, int viewType, bool ignoreBars, int leftOffset) {
  const bool none = (flags & kOverlayNone) != 0;
  if (viewType == kPlanView && (flags & kOverlayTargetLine) && !none) DrawTargetLine(map, dc);
  if ((flags & kOverlayGuideArrow) && !none) DrawGuideArrow(map, viewType, dc, true);
  if (viewType == kPlanView && map.GetOrientationMode() != kNorthUp) DrawNorthArrow(map, dc, leftOffset);
  DrawScaleBar(map, map.GetViewConverter(viewType), dc, viewType, ignoreBars);
}

void DrawTargetLine(CFSMap& map, CDC* dc) {
  const CLocation& from = map.GetCurrentPosition();
  const CLocation& to = map.GetTargetPosition();
  // The check asks for x and y, not for the height; the guide arrow asks IsValid() of both
  // positions instead.
  if (!IsValidValue(from.x) || !IsValidValue(from.y) || !IsValidValue(to.x) || !IsValidValue(to.y)) return;
  // A position on its way to the handlers may move the current position under the line.
  if (MapGnssInUse().IsDispatchingPosition()) return;
  ZtRefPtr<CMapLineObj> line(new CMapLineObj(from, to));
  line->color = kTargetLineColour;
  line->selected = true;
  line->arrow = true;
  // The pen is declared before the scope object and so outlives it: the old pen is back in the
  // device context before this one is deleted, since GDI does not delete a pen that is still
  // selected.
  CPen pen(PS_SOLID, 1, kTargetLineColour);
  PenAndBrush scope(dc, &pen, BLACK_BRUSH);
  DrawMapObject(*dc, map.GetViewConverter(kPlanView), *line);
}

namespace {

// Whether the guide arrow shows, and the centre it turns about (in the view's upper right).
bool GuideArrowShows(CFSMap& map) {
  // GuideArrowArea and DrawGuideArrow both ask here, so labels keep out of the area under the same
  // conditions as the arrow is drawn. A new condition belongs here, not in one of the two.
  if (!gSite.Display.DrawGuideArrow) return false;
  if (marvek::ui::InstrumentHooksInUse().HasTsConnection() || MapGnssInUse().IsDispatchingPosition()) return false;
  return map.GetCurrentPosition().IsValid() && map.GetTargetPosition().IsValid();
}

POINT GuideArrowCentre(CFSMap& map, int viewType) {
  const RECT& view = map.GetViewRect(viewType);
  const int w = view.right - view.left, h = view.bottom - view.top;
  // Each quarter and half is divided as an integer. A view of 400 by 300 pixels gives (100 + 200 +
  // 26, 75 + 4) = (326, 79).
  return POINT{w / 4 + w / 2 + 26, h / 4 + 4};
}

constexpr int kGuideArrowReach = 32;  // the arrow's tip and tail from its centre, in pixels

}  // namespace

RECT GuideArrowArea(CFSMap& map, int viewType) {
  if (!GuideArrowShows(map)) return RECT{};
  // The arrow turns: the square it can reach, its 3-pixel outline included.
  const POINT c = GuideArrowCentre(map, viewType);
  // The 2 makes room for the half of the 3-pixel outline that lies outside the shape. Right and
  // bottom of a RECT are exclusive, hence the 1 added to them below: centre (326, 79) gives 292,
  // 45, 361, 114.
  const int reach = kGuideArrowReach + 2;
  return RECT{c.x - reach, c.y - reach, c.x + reach + 1, c.y + reach + 1};
}

void DrawGuideArrow(CFSMap& map, int viewType, CDC* dc, bool hollow) {
  if (!GuideArrowShows(map)) return;
  const double angle = map.GetTargetDirectionAngle();
  // At angle 0 the tip points up. The angle goes to sine and cosine as it is, so it is in radians
  // and turns the tip clockwise on the screen.
  static constexpr POINT kArrow[] = {{0, -kGuideArrowReach}, {15, -10}, {6, -10}, {6, kGuideArrowReach},
                                     {-6, kGuideArrowReach}, {-6, -10}, {-15, -10}, {0, -kGuideArrowReach}};
  const POINT centre = GuideArrowCentre(map, viewType);
  POINT corners[std::size(kArrow)];
  TurnPolygon(kArrow, angle, centre.x, centre.y, corners);
  CPen pen(PS_SOLID, 3, RGB(0, 0, 0));
  PenAndBrush scope(dc, &pen, hollow ? HOLLOW_BRUSH : WHITE_BRUSH);
  dc->Polygon(corners, static_cast<int>(std::size(corners)));
}

void DrawNorthArrow(CFSMap& map, CDC* dc, int leftOffset) {
  // While the rotation is suspended the map still points where it was turned to.
  const double azimuth =
      map.IsRotationSuspended() && IsValidValue(map.GetSavedAzimuth()) ? map.GetSavedAzimuth() : map.GetAzimuth();
  // The two kinds of axes turn the arrow in opposite senses. An azimuth of pi gives about 2 pi in
  // both cases, which is straight up; pi / 2 gives 3 pi / 2 (left) for axes 3 and 4, and 5 pi / 2
  // (right) for the others.
  const double b = azimuth - 3.1415926535;
  const int axes = GetCurrentUnitContext().GetGridDirection();
  const double turn = axes == 3 || axes == 4 ? b + kTwoPi : kTwoPi - b;
  static constexpr POINT kArrow[] = {{0, -16}, {4, 16}, {0, 8}, {-4, 16}, {0, -16}};
  POINT corners[std::size(kArrow)];
  TurnPolygon(kArrow, turn, leftOffset + 32, 32, corners);
  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  PenAndBrush scope(dc, &pen, WHITE_BRUSH);
  dc->Polygon(corners, static_cast<int>(std::size(corners)));
  // The circle is filled white over the middle of the arrow, so the letter stands on a clear
  // ground. The letter is drawn from fixed offsets and stays upright while the arrow turns.
  const int g = leftOffset + 32;
  dc->Ellipse(g - 8, 32 - 8, g + 8, 32 + 8);
  dc->MoveTo(g - 4, 35);
  dc->LineTo(g - 4, 29);
  dc->MoveTo(g - 4, 29);
  dc->LineTo(g + 4, 35);
  dc->MoveTo(g + 4, 35);
  dc->LineTo(g + 4, 29);
}

namespace {

// Where the scale bar goes in the view: its bar, its value and its label.
struct ScaleBarLayout {
  RECT bar{};
  double value = 0;
  CString label;
};

ScaleBarLayout LayOutScaleBar(CFSMap& map, CViewTransform transform, int viewType, bool ignoreBars) {
  // Without rotation the world x runs along the view's width, so the difference of two x values
  // measures it. The transform is this function's own copy, and the view's rotation stays as it
  // is.
  transform.SetRotates(false);
  const RECT& view = map.GetViewRect(viewType);
  const CLocation origin = transform.ScreenToWorld(0, 0);
  const double dx = transform.ScreenToWorld(view.right, view.bottom).x - origin.x;
  const bool mirrored = dx < 0;
  double d = ToProjectUnits(std::fabs(dx) / 4.0);
  int decimals = 0;
  // Rounding down keeps the first digit: 375 becomes 300 and 47.3 becomes 40. Below 1 the value
  // itself is not rounded, just its label, which gets two decimals.
  if (d >= 1000)
    d = std::floor(d / 1000) * 1000;
  else if (d >= 100)
    d = std::floor(d / 100) * 100;
  else if (d >= 10)
    d = std::floor(d / 10) * 10;
  else if (d >= 1)
    d = std::floor(d);
  else
    decimals = 2;
  // The bar's length must follow the rounded value, not the quarter of the width. If 400 pixels
  // show 1500 units, the quarter is 375, the label says 300 and the bar is 80 pixels long.
  const double metres = FromProjectUnits(d);
  // The origin is the world point at pixel 0, so the end's x is already the length. In a mirrored
  // view the world x falls towards the right, and subtracting keeps the length positive.
  const POINT end = transform.WorldToScreen(origin.x + (mirrored ? -metres : metres), origin.y);
  const int length = end.x;

  RECT moved{view.left + 4, view.top - 4, view.right + 4, view.bottom - 4};
  const RECT& bars = map.GetBarsRect();
  // Bars at least as tall as the view less 15 pixels push the scale bar right by their width plus
  // 4. In a view 300 pixels high, bars of 290 by 40 move it by 44.
  if (!ignoreBars && bars.bottom - bars.top >= (view.bottom - view.top) - 15) {
    const int shift = (bars.right - bars.left) + 4;
    moved = RECT{view.left + shift, view.top - 4, view.right + shift, view.bottom - 4};
  }
  ScaleBarLayout layout;
  layout.bar = RECT{moved.left, moved.bottom - 8, moved.left + length, moved.bottom};
  // A message along the bottom edge would cover the bar, so both edges go up by the height
  // DrawMapPopup stored when it last drew a message.
  if (IsMapPopupAtBottom() && !GetMapPopupText().IsEmpty()) {
    layout.bar.top -= GetMapPopupHeight();
    layout.bar.bottom -= GetMapPopupHeight();
  }
  layout.value = d;
  layout.label = FormatNumber(d, decimals) + GetDistanceUnitSuffix();
  return layout;
}

}  // namespace

RECT ScaleBarArea(CFSMap& map, CDC* dc, int viewType) {
  const ScaleBarLayout layout = LayOutScaleBar(map, map.GetViewConverter(viewType), viewType, false);
  CFont* font = map.GetScaleBarFont();
  CFont* oldFont = font != nullptr ? dc->SelectObject(font) : nullptr;
  // Measured in the font DrawScaleBar writes with, or the area would not fit the label. A text 14
  // pixels high reaches above the 8-pixel bar, so the area's top is then the text's. The gap of 4
  // and the base line must match the TextOut call there.
  const CSize size = dc->GetTextExtent(layout.label);
  if (oldFont != nullptr) dc->SelectObject(oldFont);
  // The label stands on the bar's base line, one pixel below it.
  return RECT{layout.bar.left, std::min<LONG>(layout.bar.top, layout.bar.bottom + 1 - size.cy),
              layout.bar.right + 4 + size.cx, layout.bar.bottom + 1};
}

double DrawScaleBar(CFSMap& map, CViewTransform transform, CDC* dc, int viewType, bool ignoreBars) {
  const ScaleBarLayout layout = LayOutScaleBar(map, transform, viewType, ignoreBars);
  RECT bar = layout.bar;
  {
    CBrush* brush = map.GetScaleBarBrush();
    CBrush* oldBrush = brush != nullptr ? dc->SelectObject(brush) : nullptr;
    dc->Rectangle(&bar);
    if (oldBrush != nullptr) dc->SelectObject(oldBrush);
  }
  CFont* font = map.GetScaleBarFont();
  CFont* oldFont = font != nullptr ? dc->SelectObject(font) : nullptr;
  const COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
  const COLORREF oldBack = dc->SetBkColor(RGB(255, 255, 255));
  const int oldMode = dc->SetBkMode(OPAQUE);
  // With this alignment the y given to TextOut is the bottom of the text, one pixel below the bar.
  // The white opaque ground keeps the label readable over the map.
  const UINT oldAlign = dc->SetTextAlign(TA_LEFT | TA_BOTTOM);
  dc->TextOut(bar.right + 4, bar.bottom + 1, layout.label);
  dc->SetTextAlign(oldAlign);
  dc->SetBkMode(oldMode);
  dc->SetBkColor(oldBack);
  dc->SetTextColor(oldText);
  if (oldFont != nullptr) dc->SelectObject(oldFont);
  map.SetScaleBarValue(layout.value);
  return layout.value;
}
