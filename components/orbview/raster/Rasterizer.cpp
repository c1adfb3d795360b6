/*
 * Turns tables of polygons and polylines into pixels of the globe image, lines on a paint surface
 * or an extent, for the view held in m_view. A ring's edges leave the x of their row crossings in
 * m_rows, its horizon crossings gather in m_crossings and are joined along the rim, and the sorted
 * rows are then filled pairwise. Polylines bypass the rows and go through DrawSegment, which picks
 * the destination. Allocate must come before any filling; after ReleaseRows fill edges draw
 * nothing, while lines still work.
 */
#include "components/orbview/raster/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

namespace marvek::orbview {
namespace {

bool Finite(double a, double b, double c, double d) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// A finite pixel coordinate held within the 32-bit range.
int ClampToInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

}  // namespace

bool Rasterizer::Allocate(const ViewState& view) {
  m_view = view;
  // Width 5 gives (5 + 3) / 4 * 4 = 8 bytes a row; width 8 stays 8.
  const std::size_t stride = (static_cast<std::size_t>(view.width) + 3) / 4 * 4;
  try {
    std::vector<std::uint8_t> image(stride * static_cast<std::size_t>(view.height), 0);
    std::vector<std::vector<double>> rows(static_cast<std::size_t>(view.height));
    // Both buffers exist before either member changes, so an image is not left paired with rows of
    // another size.
    m_image.swap(image);
    m_rows.swap(rows);
  } catch (const std::bad_alloc&) {
    m_image.clear();
    m_rows.clear();
    return false;
  }
  m_stride = stride;
  return true;
}

// Swapping with an empty vector gives the memory back, which clear() would not promise.
void Rasterizer::ReleaseRows() { std::vector<std::vector<double>>().swap(m_rows); }

void Rasterizer::BeginRing() {
  // An empty range: unless an edge reaches a row of the image, m_maxRow stays below m_minRow and
  // nothing is filled.
  m_minRow = m_view.height;
  m_maxRow = -1;
}

void Rasterizer::DrawPolygonTable(const ShapeTable& table) {
  table.ForEachPolygon([&](const ShapeRecord& ring) {
    BeginRing();
    // Starting from the last vertex makes the first step the closing edge; over the full circuit,
    // leaving and entering crossings come in equal numbers.
    ViewPoint previous = GeoToView(m_view, ring.Vertex(ring.count - 1));
    ++projected;
    for (int k = 0; k < ring.count; ++k) {
      const ViewPoint current = GeoToView(m_view, ring.Vertex(k));
      ++projected;
      if (previous.Visible() && current.Visible())
        AddFillEdge(previous.x, previous.y, current.x, current.y);
      else if (previous.Visible())
        AddHorizonCrossing(previous, current, true);
      else if (current.Visible())
        AddHorizonCrossing(previous, current, false);
      previous = current;
    }
    // Adds edges of its own from the ring's complete crossings, so it runs after the loop and
    // before the fill.
    CloseRimArcs();
    if (m_maxRow >= m_minRow) FillSpans();
  });
}

void Rasterizer::AddFillEdge(double x0, double y0, double x1, double y1) {
  const PixelPoint p0 = ToPixel(m_view, x0, y0), p1 = ToPixel(m_view, x1, y1);
  if (!Finite(p0.x, p0.y, p1.x, p1.y) || m_rows.empty()) return;
  const double top = std::min(p0.y, p1.y), bottom = std::max(p0.y, p1.y);
  // Rows count by their centre line: y from 1.2 to 4.5 gives first = ceil(0.7) = 1 and last = 4,
  // lowered to 3. Row 4 falls to the edge that goes on down from 4.5, so a shared vertex is not
  // counted twice. A horizontal edge ends with first > last and returns before the slope could
  // divide by zero.
  double first = std::ceil(top - 0.5);
  double last = std::floor(bottom - 0.5);
  if (bottom - 0.5 == last) last -= 1.0;  // a row belongs when its centre line lies in [top, bottom)
  first = std::max(first, 0.0);
  last = std::min(last, static_cast<double>(m_view.height - 1));
  if (first > last) return;
  const int firstRow = static_cast<int>(first), lastRow = static_cast<int>(last);
  m_minRow = std::min(m_minRow, firstRow);
  m_maxRow = std::max(m_maxRow, lastRow);
  const double slope = (p1.x - p0.x) / (p1.y - p0.y);
  double x = p0.x + (firstRow + 0.5 - p0.y) * slope;
  for (int row = firstRow; row <= lastRow; ++row) {
    m_rows[row].push_back(x);
    x += slope;
  }
}

void Rasterizer::AddHorizonCrossing(const ViewPoint& a, const ViewPoint& b, bool leaving) {
  const PixelPoint h = HorizonPoint(a, b);
  m_crossings.push_back({leaving, h.x, h.y, std::atan2(h.y, h.x)});
  if (leaving)
    AddFillEdge(a.x, a.y, h.x, h.y);
  else
    AddFillEdge(h.x, h.y, b.x, b.y);
}

void Rasterizer::CloseRimArcs() {
  const std::size_t n = m_crossings.size(), m = n / 2;
  if (m > 0) {
    std::sort(m_crossings.begin(), m_crossings.end(),
              [](const HorizonCrossing& a, const HorizonCrossing& b) { return a.angle < b.angle; });
    const auto join = [&](const HorizonCrossing& s, const HorizonCrossing& e, double turn) {
      AddRimArc(s.x, s.y, s.angle, e.x, e.y, e.angle + turn);
    };
    // Arcs run by rising angle from a leaving crossing to the next one, and the first crossing
    // decides the pairing. If it leaves, the pairs are 0-1 and 2-3; if it enters, four crossings
    // give 3-0 and 1-2, where 3-0 passes the angle pi and so ends a full turn higher.
    if (m_crossings[0].leaving) {
      for (std::size_t i = 0; i < m; ++i) join(m_crossings[2 * i], m_crossings[2 * i + 1], 0.0);
    } else {
      join(m_crossings[n - 1], m_crossings[0], 2.0 * std::numbers::pi);
      for (std::size_t i = 1; i < m; ++i) join(m_crossings[2 * i - 1], m_crossings[2 * i], 0.0);
    }
  }
  m_crossings.clear();
}

void Rasterizer::AddRimArc(double sx, double sy, double a0, double ex, double ey, double a1) {
  // At zoom 1 with a longer side of 200 the product is 1000, so the cap of 0.05 radians holds:
  // about 126 edges for a full turn.
  const double step = std::min(5.0 * zoom * std::max(m_view.width, m_view.height), 0.05);
  // Written as a negation so that a NaN step is turned away too.
  if (!(step > 0.0) || !Finite(a0, a1, sx, ex)) return;
  const double k0 = std::ceil(a0 / step), k1 = std::ceil(a1 / step);
  // A step only a zoom far below the control's least could make: no arc of millions of edges.
  if (k1 - k0 > 1.0e6) return;
  double px = sx, py = sy;
  for (double k = k0; k <= k1; k += 1.0) {
    const double x = std::cos(k * step), y = std::sin(k * step);
    AddFillEdge(px, py, x, y);
    px = x;
    py = y;
  }
  AddFillEdge(px, py, ex, ey);
}

void Rasterizer::FillSpans() {
  const double right = static_cast<double>(m_view.width - 1);
  for (int row = m_minRow; row <= m_maxRow; ++row) {
    std::vector<double>& xs = m_rows[row];
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
      const double first = std::max(std::ceil(xs[i] - 0.5), 0.0);
      // The span keeps pixels by their centres: crossings 2.3 and 5.7 give pixels 2 to 5.
      const double last = std::min(std::floor(xs[i + 1] - 0.5), right);
      if (!(first < last)) continue;  // a span of one pixel stays unfilled
      for (int x = static_cast<int>(first); x <= static_cast<int>(last); ++x) Set(x, row);
    }
    // The next ring needs empty lists, and BeginRing resets only the row range.
    xs.clear();
  }
}

void Rasterizer::DrawPolylineTable(const ShapeTable& table) {
  table.ForEachPolyline([&](const ShapeRecord& line) {
    ViewPoint previous = GeoToView(m_view, line.Vertex(0));
    ++projected;
    for (int k = 1; k < line.count; ++k) {
      const ViewPoint current = GeoToView(m_view, line.Vertex(k));
      ++projected;
      DrawPathEdge(previous, current);
      previous = current;
    }
  });
}

void Rasterizer::DrawPathEdge(const ViewPoint& previous, const ViewPoint& current) {
  if (previous.Visible() && current.Visible())
    DrawSegment(previous.x, previous.y, current.x, current.y);
  else if (previous.Visible())
    ClipLineAtHorizon(previous, current, true);
  else if (current.Visible())
    ClipLineAtHorizon(previous, current, false);
}

void Rasterizer::ClipLineAtHorizon(const ViewPoint& a, const ViewPoint& b, bool leaving) {
  const PixelPoint h = HorizonPoint(a, b);
  if (leaving)
    DrawSegment(a.x, a.y, h.x, h.y);
  else
    DrawSegment(h.x, h.y, b.x, b.y);
}

void Rasterizer::DrawSegment(double x0, double y0, double x1, double y1) {
  const PixelPoint p0 = ToPixel(m_view, x0, y0), p1 = ToPixel(m_view, x1, y1);
  if (!Finite(p0.x, p0.y, p1.x, p1.y)) return;
  const IntPixel a = ToRoundedPixel(m_view, x0, y0), b = ToRoundedPixel(m_view, x1, y1);
  if (boundsMode) {
    // Only the first end counts: the last point of a line is never measured.
    bounds.minX = std::min(bounds.minX, ClampToInt(a.x));
    bounds.minY = std::min(bounds.minY, ClampToInt(a.y));
    bounds.maxX = std::max(bounds.maxX, ClampToInt(a.x));
    bounds.maxY = std::max(bounds.maxY, ClampToInt(a.y));
    return;
  }
  switch (target) {
    case SegmentTarget::Paint:
      if (paintLine) paintLine(ClampToInt(a.x), ClampToInt(a.y), ClampToInt(b.x), ClampToInt(b.y));
      break;
    case SegmentTarget::Image:
      RasterizeLine(a.x, a.y, b.x, b.y);
      break;
    case SegmentTarget::None:
      break;
  }
}

void Rasterizer::RasterizeLine(long long x0, long long y0, long long x1, long long y1) {
  if (m_image.empty() || m_view.width < 1 || m_view.height < 1) return;
  const long long right = m_view.width - 1, bottom = m_view.height - 1;
  long long x = std::clamp(x0, 0LL, right), y = std::clamp(y0, 0LL, bottom);
  x1 = std::clamp(x1, 0LL, right);
  y1 = std::clamp(y1, 0LL, bottom);
  const long long dx = x1 - x, dy = y1 - y;
  const long long ax = 2 * std::llabs(dx), ay = 2 * std::llabs(dy);
  const long long sx = dx >= 0 ? 1 : -1, sy = dy >= 0 ? 1 : -1;
  if (ax > ay) {
    long long d = ay - ax / 2;
    while (x != x1) {
      Set(x, y);
      // A tie steps early only in the positive direction, so a line covers the same pixels drawn
      // either way: (0,0) to (4,2) and its reverse both give (0,0), (1,1), (2,1), (3,2), (4,2).
      if (d > 0 || (d == 0 && sx == 1)) {
        y += sy;
        d -= ax;
      }
      x += sx;
      d += ay;
    }
  } else {
    long long d = ax - ay / 2;
    while (y != y1) {
      Set(x, y);
      if (d > 0 || (d == 0 && sy == 1)) {
        x += sx;
        d -= ay;
      }
      y += sy;
      d += ax;
    }
  }
  // The loops stop short of the end pixel; this sets it, and it is all that a line with equal ends
  // draws.
  Set(x, y);
}

}  // namespace marvek::orbview
