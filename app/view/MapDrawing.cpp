/*
 * Draws map objects into a device context with the pen the caller selected there. DrawMapObject
 * hands the object's colour and selection to DrawObject, which picks the routine by kind; a
 * polyline sends elements that are not plain lines back through DrawObject. World positions become
 * pixels through the view transform, and lines are clipped to the view first, so arrow sizes and
 * text heights follow the part that shows. Pens for selected objects and wide lines copy the
 * colour of the current pen, which is why the caller's pen must already have the object's colour.
 */
#include "app/view/MapDrawing.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "app/foundation/util/TextLayout.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/ArcClip.h"
#include "app/foundation/values/ArcPoints.h"
#include "app/foundation/values/Units.h"
#include "app/view/MapFonts.h"
#include "app/view/MapObjects.h"
#include "app/view/MapRotation.h"
#include "app/view/ViewTransform.h"
#include "platform/ui/Dc.h"

namespace {

// Views wider or higher than this (world units) show plain markers as one pixel.
constexpr double kFullMarkerSpan = 150.0;
constexpr int kSelectedPenWidth = 3;
constexpr int kRingPenWidth = 2;
// The arrowhead's sides leave the tip at 135 degrees either side.
constexpr double kArrowSideAngle = 2.356194490125;
// How far an infinite line runs from its anchor.
constexpr double kInfiniteLength = 9999999999.99999;
constexpr int kInfiniteArrowSize = 8;
constexpr double kMapPi = 3.1415926535;
constexpr COLORREF kSegmentLabelColour = 0xA0A0A0;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr int kMinimumTextHeight = 7;
constexpr int kMaximumTextHeight = 14;

// Colour of the pen now selected in the context, or 0, black, when it cannot be read as a LOGPEN.
// The arrowhead's fill takes its colour from here too.
COLORREF CurrentPenColour(CDC& dc) {
  LOGPEN pen{};
  if (::GetObject(::GetCurrentObject(dc, OBJ_PEN), sizeof pen, &pen) == 0) return 0;
  return pen.lopnColor;
}

// Selects a pen for the time it lives and puts the previous one back.
class PenScope {
 public:
  PenScope(CDC& dc, int width, COLORREF colour) : m_dc(dc), m_pen(PS_SOLID, width, colour) {
    m_old = dc.SelectObject(&m_pen);
  }
  // The old pen goes back in the destructor's body, before m_pen is destroyed, because GDI does
  // not delete a pen that is still selected.
  ~PenScope() { m_dc.SelectObject(m_old); }
  PenScope(const PenScope&) = delete;
  PenScope& operator=(const PenScope&) = delete;

 private:
  CDC& m_dc;
  CPen m_pen;
  CPen* m_old;
};

int PixelLength(POINT a, POINT b) {
  return static_cast<int>(std::hypot(static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y)));
}

// Arrowhead size for a segment of `length` pixels: a tenth of the length held within 60..120.
int ArrowSize(int length) { return static_cast<int>(std::clamp(length, 60, 120) * 0.1); }

// An end point with an icon holds the arrowhead back 8 pixels, so that less of it falls on the
// icon; otherwise it is 2.
int BackOffset(const CMapLineObj& line) { return line.end->icon.Handle() ? 8 : 2; }

// A line's clipped pixels; false when nothing of it shows or an end is unset.
bool LinePixels(const CViewTransform& view, const CMapLineObj& line, POINT& a, POINT& b) {
  const CLocation& s = line.start->position;
  const CLocation& e = line.end->position;
  if (!s.IsValid() || !e.IsValid()) return false;
  return view.SegmentToScreen(s.x, s.y, e.x, e.y, true, a, b);
}

// Draws a clipped segment with the line pen rule: a 3-pixel pen when selected, a pen of
// `penWidth` when that is 1 or more, else the current pen. Then the arrowhead, when asked.
void DrawSegmentWithPen(CDC& dc, const CViewTransform& view, POINT a, POINT b, bool selected, int penWidth,
                        int arrowSize, int backOffset, double direction) {
  std::optional<PenScope> pen;
  // The colour is read while the caller's pen is still selected, since the argument is evaluated
  // before the new pen goes in. The pen stays until the function returns, so it also outlines the
  // arrowhead.
  if (selected || penWidth >= 1) pen.emplace(dc, selected ? kSelectedPenWidth : penWidth, CurrentPenColour(dc));
  dc.MoveTo(a);
  dc.LineTo(b);
  if (arrowSize > 0) DrawArrowHead(dc, arrowSize, b, backOffset, direction, view.GetRotationState());
}

void DrawLine(CDC& dc, const CViewTransform& view, const CMapLineObj& line, bool selected) {
  POINT a{}, b{};
  if (!LinePixels(view, line, a, b)) return;
  const int length = PixelLength(a, b);
  // Uses the visible length: under 20 pixels there is no head, 20 to 60 give size 6, 95 gives 9
  // and 120 or more give 12.
  const int arrowSize = line.arrow && length >= 20 ? ArrowSize(length) : 0;
  DrawSegmentWithPen(dc, view, a, b, selected, line.penWidth, arrowSize, BackOffset(line), line.GetDirection());
}

// Text along the pixel segment a-b in the direction `angle` (rad, screen), in `font` made here.
// `beside`: moved h pixels to the left of the segment's direction; `opaque`: on white.
void DrawTextAlong(CDC& dc, const CString& text, POINT a, POINT b, double angle, bool beside, bool opaque,
                   COLORREF colour) {
  if (text.IsEmpty()) return;
  // Three quarters of the width each character gets: 20 characters on 200 pixels give 7.5, cut to
  // 7, and are drawn, while on 180 pixels they give 6 and are left out. The test for empty text
  // above also keeps this from dividing by zero.
  int h = static_cast<int>(static_cast<double>(PixelLength(a, b)) / text.GetLength() * 0.75);
  if (h < kMinimumTextHeight) return;
  h = std::min(h, kMaximumTextHeight);
  CFont font;
  if (!CreateMapFont(font, kMapLineTextFont, h, static_cast<int>(angle * 180.0 / kMapPi * 10.0))) return;
  POINT at{(a.x + b.x) / 2, (a.y + b.y) / 2};
  // For angle 0 and h = 10 the sine is -1, so at.y grows by 10 and the text's middle lies below
  // the segment's midpoint on the screen.
  if (beside) {
    at.x += static_cast<LONG>(h * std::cos(angle - kHalfPi));
    at.y -= static_cast<LONG>(h * std::sin(angle - kHalfPi));
  }
  CFont* oldFont = dc.SelectObject(&font);
  const COLORREF oldColour = dc.SetTextColor(colour);
  const int oldMode = dc.SetBkMode(opaque ? OPAQUE : TRANSPARENT);
  const COLORREF oldBk = dc.SetBkColor(kWhite);
  DrawRotatedText(text, kRotatedCentre | kRotatedMiddle, at, angle, dc);
  dc.SetBkColor(oldBk);
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldColour);
  dc.SelectObject(oldFont);
}

// The screen angle of a text along start->end: mirrored under axis settings 3 and 4, turned half
// round when the line runs right to left so that the text reads from the left.
double TextAngle(const CViewTransform& view, const CLocation& s, const CLocation& e, double direction,
                 bool upright) {
  double a = direction;
  const int axes = GetCurrentUnitContext().GetGridDirection();
  if (axes == 3 || axes == 4) a = view.IsRotationActive() ? kPi - a : -a;
  // Left and right are judged by world x. A line running due left has direction pi and gets
  // another pi, which is the same as 0, so its text reads left to right. With `upright`, ends
  // whose x differs by less than 0.0001 give a quarter turn whether the line runs up or down.
  if (upright && std::fabs(s.x - e.x) < 0.0001)
    a = kHalfPi;
  else if (s.x > e.x)
    a += kPi;
  return NormalizeAngle(a);
}

void DrawLineText(CDC& dc, const CViewTransform& view, const CMapLineTextObj& line, bool selected) {
  if (!line.hideLine) DrawLine(dc, view, line, selected);
  POINT a{}, b{};
  if (line.label.IsEmpty() || !LinePixels(view, line, a, b)) return;
  const double angle = TextAngle(view, line.start->position, line.end->position, line.GetDirection(), line.opaqueText);
  DrawTextAlong(dc, line.label, a, b, angle, !line.opaqueText, line.opaqueText, line.textColor);
}

void DrawPoint(CDC& dc, const CViewTransform& view, const CMapPointObj& point, COLORREF colour, bool selected,
               const RECT* keepOut) {
  if (point.icon.Handle()) {
    const POINT p = view.WorldToScreen(point.position.x, point.position.y);
    point.icon.Draw(dc, p.x, p.y, true);
  } else {
    DrawPointSymbol(view, point.position, dc, colour, selected, point.keepFullSize, point.radius, point.ringGap);
  }
  if (point.label.IsEmpty() || !point.position.IsValid()) return;
  CFont font;
  if (!CreateMapFont(font, kMapLabelFont, 0, 0)) return;
  const POINT p = view.WorldToScreen(point.position.x, point.position.y);
  CFont* oldFont = dc.SelectObject(&font);
  const COLORREF oldColour = dc.SetTextColor(point.labelColor);
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  // Above the point at its right, else where the view shows it whole: below it, or at its left;
  // a label the view cannot show whole beside its point is left out (its point is at the edge).
  const CSize size = dc.GetTextExtent(point.label);
  const int w = size.cx, h = size.cy;
  RECT shown{};
  // A label must fit whole into the clip box. With the point at (100, 100) and a label of 40 x 12,
  // the first place tried covers x 110 to 150 and y 78 to 90.
  dc.GetClipBox(&shown);
  const RECT places[] = {{p.x + 10, p.y - 10 - h, p.x + 10 + w, p.y - 10},
                         {p.x + 10, p.y + 10, p.x + 10 + w, p.y + 10 + h},
                         {p.x - 10 - w, p.y - 10 - h, p.x - 10, p.y - 10},
                         {p.x - 10 - w, p.y + 10, p.x - 10, p.y + 10 + h}};
  for (const RECT& r : places) {
    if (r.left < shown.left || r.top < shown.top || r.right > shown.right || r.bottom > shown.bottom) continue;
    RECT under{};
    if (keepOut && IntersectRect(&under, &r, keepOut)) continue;
    // An empty rectangle at the place's lower left corner: DT_BOTTOM and DT_LEFT put the text's
    // corner there, and DT_NOCLIP lets the text run outside it.
    RECT at{r.left, r.bottom, r.left, r.bottom};
    dc.DrawText(point.label, &at, DT_SINGLELINE | DT_NOCLIP | DT_BOTTOM | DT_LEFT);
    break;
  }
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldColour);
  dc.SelectObject(oldFont);
}

void DrawArc(CDC& dc, const CViewTransform& view, const CMapArcObj& arc, bool selected) {
  const double radius = arc.GetRadius();
  const double start = arc.GetStartAngle();
  const double end = arc.GetEndAngle();
  if (radius == 0.0 || std::fabs(radius) < 0.0001 || !IsValidValue(start) || !IsValidValue(end)) return;
  const bool clockwise = !arc.counterClockwise;
  CArcClipRecord pieces;
  ClipArcToBox(pieces, arc.centre, radius, start, end, clockwise, view.GetVisibleExtents());
  std::optional<PenScope> pen;
  if (selected) pen.emplace(dc, kSelectedPenWidth, CurrentPenColour(dc));
  // Each visible piece is a polyline of its own: joining them would draw chords across parts of
  // the view the arc does not pass.
  std::vector<CLocation> points;
  std::vector<POINT> pixels;
  for (int i = 0; i < pieces.GetRangeCount(); ++i) {
    double from = 0.0, to = 0.0;
    pieces.GetAngleRange(i, from, to);
    points.clear();
    AppendCircleArcPoints(radius, from, to, arc.centre, clockwise, points);
    pixels.clear();
    for (const CLocation& p : points) pixels.push_back(view.WorldToScreen(p.x, p.y));
    // A piece that gives fewer than two points has no line to draw.
    if (pixels.size() >= 2) dc.Polyline(pixels.data(), static_cast<int>(pixels.size()));
  }
}

void DrawInfiniteLine(CDC& dc, const CViewTransform& view, const CMapInfiniteLineObj& line, bool selected) {
  if (!line.anchor.IsValid()) return;
  const CLocation far = PolarPoint(line.direction, kInfiniteLength, line.anchor);
  POINT a{}, b{};
  // The far end lies about 10 to the 10th units away, more than a 32-bit pixel coordinate holds at
  // one pixel per unit, so the line has to be clipped. The arrowhead then sits at the clipped end
  // b.
  if (!view.SegmentToScreen(line.anchor.x, line.anchor.y, far.x, far.y, true, a, b)) return;
  DrawSegmentWithPen(dc, view, a, b, selected, line.penWidth, line.arrow ? kInfiniteArrowSize : 0, 0, line.direction);
}

void DrawObject(CDC& dc, const CViewTransform& view, const CMapObject& object, COLORREF colour, bool selected,
                const RECT* keepOut);

void DrawPolyline(CDC& dc, const CViewTransform& view, const CMapPolyObj& poly, COLORREF colour, bool selected) {
  const std::intptr_t count = poly.elements.GetSize();
  // A polyline with a single point has its first vertex but no line yet, and draws nothing.
  if (count == 0 || (count == 1 && poly.elements[0]->GetKind() == kMapPoint)) return;
  std::optional<PenScope> pen;
  if (selected) pen.emplace(dc, kSelectedPenWidth, CurrentPenColour(dc));
  for (std::intptr_t i = 0; i < count; ++i) {
    const CMapObject& element = *poly.elements[i];
    if (element.GetKind() != kMapLine) {
      // The polyline's colour and selection replace the element's own, and the null keepOut means
      // that labels of its points avoid no area.
      DrawObject(dc, view, element, colour, selected, nullptr);
      continue;
    }
    const auto& line = static_cast<const CMapLineObj&>(element);
    POINT a{}, b{};
    if (!LinePixels(view, line, a, b)) continue;
    dc.MoveTo(a);
    dc.LineTo(b);
    // Only the last element can carry the arrow, and only if it is a plain line. There is no
    // 20-pixel minimum here, so a short last line still gets a head of size 6.
    if (poly.arrow && i == count - 1)
      DrawArrowHead(dc, ArrowSize(PixelLength(a, b)), b, BackOffset(line), line.GetDirection(),
                    view.GetRotationState());
  }
}

void DrawObject(CDC& dc, const CViewTransform& view, const CMapObject& object, COLORREF colour, bool selected,
                const RECT* keepOut) {
  // The casts rely on GetKind naming the object's real class, so a new class needs a kind and a
  // case of its own. Kinds without a case draw nothing.
  switch (object.GetKind()) {
    case kMapPoint: DrawPoint(dc, view, static_cast<const CMapPointObj&>(object), colour, selected, keepOut); break;
    case kMapLine: DrawLine(dc, view, static_cast<const CMapLineObj&>(object), selected); break;
    case kMapLineText: DrawLineText(dc, view, static_cast<const CMapLineTextObj&>(object), selected); break;
    case kMapPolyline: DrawPolyline(dc, view, static_cast<const CMapPolyObj&>(object), colour, selected); break;
    case kMapArc: DrawArc(dc, view, static_cast<const CMapArcObj&>(object), selected); break;
    case kMapInfiniteLine:
      DrawInfiniteLine(dc, view, static_cast<const CMapInfiniteLineObj&>(object), selected);
      break;
    default: break;
  }
}

}  // namespace

void DrawMapObject(CDC& dc, const CViewTransform& view, const CMapObject& object, const RECT* keepOut) {
  DrawObject(dc, view, object, object.color, object.selected, keepOut);
}

bool DrawPointSymbol(const CViewTransform& view, const CLocation& position, CDC& dc, COLORREF colour, bool ring,
                     bool keepFullSize, int radius, int ringGap) {
  const Extents2D& visible = view.GetVisibleExtents();
  if (!visible.ContainsPoint(position)) return false;
  const POINT p = view.WorldToScreen(position.x, position.y);
  // Exceeding the span in one direction is enough: a view 200 wide and 100 high shows single
  // pixels, one of 150 by 150 shows full markers.
  if (!keepFullSize && (visible.right - visible.left > kFullMarkerSpan || visible.top - visible.bottom > kFullMarkerSpan)) {
    // LineTo leaves out its end point, so with a 1-pixel pen this sets the pixel p alone.
    dc.MoveTo(p);
    dc.LineTo(p.x + 1, p.y);
    return true;
  }
  CBrush white(kWhite);
  CBrush* oldBrush = radius > 2 ? dc.SelectObject(&white) : nullptr;
  dc.Ellipse(p.x - radius, p.y - radius, p.x + radius, p.y + radius);
  if (oldBrush) dc.SelectObject(oldBrush);
  if (ring) {
    PenScope pen(dc, kRingPenWidth, colour);
    // The hollow brush keeps the ring from painting over the marker inside it. With radius 4 and
    // ringGap 10 the ring is drawn at 14 pixels.
    CGdiObject* hollow = dc.SelectStockObject(NULL_BRUSH);
    const int r = radius + ringGap;
    dc.Ellipse(p.x - r, p.y - r, p.x + r, p.y + r);
    if (hollow) dc.SelectObject(static_cast<HGDIOBJ>(hollow->m_hObject));
  }
  return true;
}

void DrawArrowHead(CDC& dc, int size, POINT tip, int backOffset, double direction, const CMapRotation* rotation) {
  double d = direction;
  // An azimuth of pi leaves the direction as it is; any other turns the head by its difference
  // from pi.
  if (rotation && rotation->IsActive()) d += rotation->GetAzimuth() - kPi;
  d = NormalizeAngle(AzimuthToDisplay(d));
  const double c = std::cos(d);
  const double s = std::sin(d);
  auto corner = [&](double x, double y) {
    // Turned by the display angle; screen y grows downward.
    const double vx = x * c - y * s;
    const double vy = x * s + y * c;
    return POINT{static_cast<LONG>(tip.x + vx), static_cast<LONG>(tip.y - vy)};
  };
  auto side = [&](double a) {
    return corner(size * std::cos(a) - backOffset, size * std::sin(a));
  };
  // In the line's own frame, with size 10 and backOffset 2, the head's point lies at x = -2 and
  // its rear corners at about (-9.1, 7.1) and (-9.1, -7.1).
  const POINT triangle[3] = {side(kArrowSideAngle), corner(-backOffset, 0.0), side(-kArrowSideAngle)};
  CBrush fill(CurrentPenColour(dc));
  CBrush* oldBrush = dc.SelectObject(&fill);
  dc.Polygon(triangle, 3);
  dc.SelectObject(oldBrush);
}

void DrawSegmentLabel(const CViewTransform& view, CDC& dc, const CString& text, const CLocation& start,
                      const CLocation& end) {
  if (text.IsEmpty() || !start.IsValid() || !end.IsValid()) return;
  POINT a{}, b{};
  if (!view.SegmentToScreen(start.x, start.y, end.x, end.y, true, a, b)) return;
  // The angle comes from the unclipped ends, while a and b are clipped, so the label centres on
  // the visible part of the segment.
  const double angle = TextAngle(view, start, end, MapLineDirection(start, end), false);
  DrawTextAlong(dc, text, a, b, angle, true, false, kSegmentLabelColour);
}
