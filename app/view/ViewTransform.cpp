/*
 * Maps world points to the pixels of one view and back, and cuts segments to the view's clip
 * rectangle. SetWindow derives scales, centres and clip rectangle, on which the conversions,
 * clipping and visibility tests rest. World to screen goes through ScaledOffset, and
 * ScreenToWorldExact undoes the same steps in reverse order. Sine and cosine are read from the
 * shared rotation at each call, but the visible extents are stored, so a changed rotation needs
 * UpdateVisibleExtents before IsBoxVisible is asked again.
 */
#include "app/view/ViewTransform.h"

#include <algorithm>
#include <cmath>

#include "app/foundation/values/Angles.h"
#include "app/view/MapRotation.h"

namespace {

constexpr double kMinimumSpan = 0.05;
constexpr double kMaximumSpan = 4e9;
// The pi of the view's turn angle, as the map has always written it.
constexpr double kMapPi = 3.1415926535;
// Rounded pixel offsets from the centre are held within this, so that a far point still gives an
// integer pixel (far outside every view) instead of an overflow.
constexpr double kMaxPixelOffset = 1e9;
// A segment is cut at most once per side of the clip rectangle and end; more means a value that
// is not a number slipped in.
constexpr int kMaxClipSteps = 8;

// Widens the pair a, b to span at least 0.05 and narrows it to at most 4e9, about its middle.
void WidenAndClamp(double& a, double& b) noexcept {
  // References to the caller's values keep their order: a descending pair stays descending, which
  // later gives its axis a negative scale. The pair 10, 10 becomes 9.975, 10.025.
  double& low = a <= b ? a : b;
  double& high = a <= b ? b : a;
  const double d = high - low;
  if (d < kMinimumSpan) {
    const double h = (kMinimumSpan - d) / 2.0;
    low -= h;
    high += h;
  }
  const double span = high - low;
  if (span > kMaximumSpan) {
    const double h = (span - kMaximumSpan) / 2.0;
    low += h;
    high -= h;
  }
}

LONG RoundedOffset(double pixels) noexcept {
  const double r = RoundToNearestInt(pixels);
  // The negated test also catches a value that is not a number, which must not reach the cast. A
  // billion leaves room in a LONG for adding the screen centre.
  if (!(r > -kMaxPixelOffset)) return static_cast<LONG>(-kMaxPixelOffset);
  if (r > kMaxPixelOffset) return static_cast<LONG>(kMaxPixelOffset);
  return static_cast<LONG>(r);
}

}  // namespace

CViewTransform::CViewTransform() noexcept = default;

void CViewTransform::SetWindow(double x1, double x2, double y1, double y2, bool rotates, const RECT& screenRect) {
  m_rotates = rotates;
  WidenAndClamp(x1, x2);
  WidenAndClamp(y1, y2);
  m_windowMinX = std::min(x1, x2);
  m_windowMaxX = std::max(x1, x2);
  m_windowMinY = std::min(y1, y2);
  m_windowMaxY = std::max(y1, y2);

  double width = screenRect.right - screenRect.left;
  double height = screenRect.bottom - screenRect.top;
  if (width == 0.0) width = 1.0;
  if (height == 0.0) height = 1.0;
  // Signed spans, unlike the sorted window members, so that each scale carries its axis direction.
  double dx = x2 - x1;
  double dy = y2 - y1;
  if (dx == 0.0) dx = dy;
  if (dy == 0.0) dy = dx;
  m_scaleX = width / dx;
  m_scaleY = height / dy;
  // The smaller magnitude wins and each axis keeps its sign. For x 0 to 100 and y 50 to 0 in 200
  // by 200 pixels the scales 2 and -4 become 2 and -2, and the window fills the middle 100 rows.
  if (std::fabs(m_scaleY) <= std::fabs(m_scaleX))
    m_scaleX = std::copysign(std::fabs(m_scaleY), m_scaleX);
  else
    m_scaleY = std::copysign(std::fabs(m_scaleX), m_scaleY);

  m_screenCentreX = (screenRect.left + screenRect.right) / 2;
  m_screenCentreY = (screenRect.top + screenRect.bottom) / 2;
  m_worldCentreX = (x1 + x2) / 2.0;
  m_worldCentreY = (y1 + y2) / 2.0;
  m_clipLeft = screenRect.left - kClipMargin;
  m_clipTop = screenRect.top - kClipMargin;
  m_clipRight = screenRect.right + kClipMargin;
  m_clipBottom = screenRect.bottom + kClipMargin;
  // Must follow the scales, centres and clip rectangle, which it reads through ScreenToWorld.
  UpdateVisibleExtents();
  m_valid = true;
  // The scales were just made afresh without mirroring, so flags set earlier are applied again
  // here.
  if (m_mirrorX) m_scaleX = -m_scaleX;
  if (m_mirrorY) m_scaleY = -m_scaleY;
}

bool CViewTransform::IsRotationActive() const noexcept { return m_rotates && m_rotation && m_rotation->IsActive(); }

double CViewTransform::GetRotation() const noexcept {
  // Not reduced to one turn: an azimuth below pi gives a negative angle.
  return IsRotationActive() ? m_rotation->GetAzimuth() - kMapPi : 0.0;
}

void CViewTransform::SetMirrorX(bool mirror) noexcept {
  // Without this return, setting the same flag twice would flip the scale back.
  if (mirror == m_mirrorX) return;
  m_mirrorX = mirror;
  m_scaleX = -m_scaleX;
}

void CViewTransform::SetMirrorY(bool mirror) noexcept {
  if (mirror == m_mirrorY) return;
  m_mirrorY = mirror;
  m_scaleY = -m_scaleY;
}

void CViewTransform::UpdateVisibleExtents() noexcept {
  const CLocation a = ScreenToWorld(m_clipLeft, m_clipBottom);
  const CLocation b = ScreenToWorld(m_clipRight, m_clipTop);
  if (!IsRotationActive()) {
    m_visibleExtents.Set(std::max(a.y, b.y), std::min(a.y, b.y), std::min(a.x, b.x), std::max(a.x, b.x));
    return;
  }
  const CLocation m = ScreenToWorld((m_clipLeft + m_clipRight) / 2, (m_clipTop + m_clipBottom) / 2);
  // Half the clip rectangle's diagonal reaches its corners at any turn: 80 by 60 metres gives 50.
  // The turn does not change the distance between the corners.
  const double r = Distance2D(a, b) / 2.0;
  m_visibleExtents.Set(m.y + r, m.y - r, m.x - r, m.x + r);
}

CLocation CViewTransform::ScreenToWorld(int px, int py) const noexcept {
  return ScreenToWorldExact(static_cast<double>(px), static_cast<double>(py));
}

CLocation CViewTransform::ScreenToWorldExact(double px, double py) const noexcept {
  double u = (px - m_screenCentreX) / m_scaleX;
  double v = (py - m_screenCentreY) / m_scaleY;
  if (IsRotationActive()) {
    const double s = m_rotation->GetSine();
    const double c = m_rotation->GetCosine();
    // Held apart because the next line still needs the unturned u.
    const double turnedU = u * c + v * s;
    v = v * c - u * s;
    u = turnedU;
  }
  return CLocation(u + m_worldCentreX, v + m_worldCentreY);
}

ScreenPointF CViewTransform::ScaledOffset(double x, double y) const noexcept {
  double dx = x - m_worldCentreX;
  double dy = y - m_worldCentreY;
  if (IsRotationActive()) {
    const double s = m_rotation->GetSine();
    const double c = m_rotation->GetCosine();
    // The turn is made in metres, before scaling, because the scales may differ in sign. With sine
    // 1 and cosine 0 the offset (1, 0) becomes (0, 1).
    const double turnedX = dx * c - dy * s;
    dy = dx * s + dy * c;
    dx = turnedX;
  }
  return {dx * m_scaleX, dy * m_scaleY};
}

ScreenPointF CViewTransform::WorldToScreenExact(double x, double y) const noexcept {
  const ScreenPointF d = ScaledOffset(x, y);
  return {d.x + m_screenCentreX, d.y + m_screenCentreY};
}

POINT CViewTransform::WorldToScreen(double x, double y) const noexcept {
  const ScreenPointF d = ScaledOffset(x, y);
  return {RoundedOffset(d.x) + m_screenCentreX, RoundedOffset(d.y) + m_screenCentreY};
}

int CViewTransform::WorldLengthToPixelsX(double length) const noexcept {
  // The absolute value drops the sign of the axis direction or mirror; a length under half a pixel
  // gives 0.
  return static_cast<int>(std::abs(RoundedOffset(length * m_scaleX)));
}

int CViewTransform::WorldLengthToPixelsY(double length) const noexcept {
  return static_cast<int>(std::abs(RoundedOffset(length * m_scaleY)));
}

int CViewTransform::GetOutcode(double px, double py) const noexcept {
  int code = 0;
  // Strict comparisons make the edges count as inside, so an end cut exactly onto an edge loses
  // that edge's bit.
  if (py > m_clipBottom)
    code |= kOutBelow;
  else if (py < m_clipTop)
    code |= kOutAbove;
  if (px > m_clipRight)
    code |= kOutRight;
  else if (px < m_clipLeft)
    code |= kOutLeft;
  return code;
}

bool CViewTransform::ClipLineSegment(double x1, double y1, double x2, double y2, ScreenPointF& a,
                                     ScreenPointF& b) const noexcept {
  ScreenPointF p1 = WorldToScreenExact(x1, y1);
  ScreenPointF p2 = WorldToScreenExact(x2, y2);
  // A value that is not a number fails every comparison in GetOutcode and would pass as inside.
  if (!std::isfinite(p1.x) || !std::isfinite(p1.y) || !std::isfinite(p2.x) || !std::isfinite(p2.y)) return false;
  int o1 = GetOutcode(p1.x, p1.y);
  int o2 = GetOutcode(p2.x, p2.y);
  // Each pass accepts, rejects or cuts one end. With a clip rectangle of 0 to 100 both ways, (-50,
  // 50)-(150, 50) is cut to x 0, then to x 100, and accepted on the third pass.
  for (int step = 0; step <= kMaxClipSteps; ++step) {
    if ((o1 | o2) == 0) {
      a = p1;
      b = p2;
      return true;
    }
    // Both ends lie beyond the same edge. Past this test the other end is not beyond the edge
    // being cut, so the divisors below are not zero.
    if ((o1 & o2) != 0) return false;
    const bool first = o1 != 0;
    const int o = first ? o1 : o2;
    ScreenPointF cut;
    if (o & kOutBelow) {
      cut.y = m_clipBottom;
      cut.x = p1.x + (cut.y - p1.y) * (p2.x - p1.x) / (p2.y - p1.y);
    } else if (o & kOutAbove) {
      cut.y = m_clipTop;
      cut.x = p1.x + (cut.y - p1.y) * (p2.x - p1.x) / (p2.y - p1.y);
    } else if (o & kOutRight) {
      cut.x = m_clipRight;
      cut.y = p1.y + (cut.x - p1.x) * (p2.y - p1.y) / (p2.x - p1.x);
    } else {
      cut.x = m_clipLeft;
      cut.y = p1.y + (cut.x - p1.x) * (p2.y - p1.y) / (p2.x - p1.x);
    }
    if (first) {
      p1 = cut;
      o1 = GetOutcode(p1.x, p1.y);
    } else {
      p2 = cut;
      o2 = GetOutcode(p2.x, p2.y);
    }
  }
  return false;
}

bool CViewTransform::ClipLineSegmentToWorld(double x1, double y1, double x2, double y2, CLocation& a,
                                            CLocation& b) const noexcept {
  ScreenPointF p1, p2;
  if (!ClipLineSegment(x1, y1, x2, y2, p1, p2)) return false;
  a = ScreenToWorldExact(p1.x, p1.y);
  b = ScreenToWorldExact(p2.x, p2.y);
  return true;
}

bool CViewTransform::SegmentToScreen(double x1, double y1, double x2, double y2, bool clip, POINT& a,
                                     POINT& b) const noexcept {
  if (!clip) {
    a = WorldToScreen(x1, y1);
    b = WorldToScreen(x2, y2);
    return true;
  }
  ScreenPointF p1, p2;
  if (!ClipLineSegment(x1, y1, x2, y2, p1, p2)) return false;
  // Clipped points lie within the clip rectangle, so they need no holding as in RoundedOffset.
  a = {static_cast<LONG>(RoundToNearestInt(p1.x)), static_cast<LONG>(RoundToNearestInt(p1.y))};
  b = {static_cast<LONG>(RoundToNearestInt(p2.x)), static_cast<LONG>(RoundToNearestInt(p2.y))};
  return true;
}

bool CViewTransform::IsPointNearView(double fraction, const CLocation& point) const noexcept {
  const POINT p = WorldToScreen(point.x, point.y);
  // A fraction of 0.5 on a clip rectangle 220 pixels wide allows 110 more on each side.
  const LONG dx = static_cast<LONG>(fraction * (m_clipRight - m_clipLeft));
  const LONG dy = static_cast<LONG>(fraction * (m_clipBottom - m_clipTop));
  return p.x >= m_clipLeft - dx && p.x <= m_clipRight + dx && p.y >= m_clipTop - dy && p.y <= m_clipBottom + dy;
}

bool CViewTransform::IsBoxVisible(const Extents2D& box) const noexcept {
  if (box.IsEmpty() || m_visibleExtents.IsEmpty()) return false;
  // World y grows upward, so top is the larger value. While the rotation is active the extents
  // exceed the turned screen, and a box beyond its corners may still pass.
  return box.left <= m_visibleExtents.right && box.right >= m_visibleExtents.left &&
         box.top >= m_visibleExtents.bottom && box.bottom <= m_visibleExtents.top;
}

double PixelsToWorldDistance(const CViewTransform& view, int pixels) noexcept {
  // The flag is changed on a copy, leaving the caller's view as it was. With the rotation on, a
  // quarter turn would make the x difference 0.
  CViewTransform flat = view;
  flat.SetRotates(false);
  if (pixels <= 0) pixels = 24;
  // The difference cancels the centres: at scale 2, 24 pixels give 12 metres.
  return std::fabs(flat.ScreenToWorld(pixels, 0).x - flat.ScreenToWorld(0, 0).x);
}
