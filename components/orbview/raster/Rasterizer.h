#pragma once
// The globe's rasteriser: scanline fill of the visible parts of polygon rings (the parts behind
// the rim closed along the rim), and lines to one of the segment targets: the 8-bit globe image,
// the paint surface, or only the extent of the segments.
//
// Work is in view coordinates (components/orbview/projection/Projection.h) of the view state it
// is given. Non-finite positions, and pixels or step counts beyond 32 bits, are no input that
// reaches memory: such an edge, segment or line draws nothing, and finite pixels far outside the
// image are clamped before they become integers.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "components/orbview/map/ShapeTable.h"
#include "components/orbview/projection/Projection.h"

namespace marvek::orbview {

// The class of a pixel of the globe image before shading.
enum ColorClass : std::uint8_t {
  ccWater = 0,
  ccLand = 1,
  ccGrid = 2,
  ccNationalBorder = 3,
  ccStateBorder = 4,
};

// Where segments go. None: nowhere (between paints). Bounds mode takes precedence over the mode.
enum class SegmentTarget { None, Image, Paint };

struct SegmentBounds {
  int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
  bool Touched() const { return minX != INT_MAX && minY != INT_MAX && maxX != INT_MIN && maxY != INT_MIN; }
};

struct HorizonCrossing {
  bool leaving = false;
  double x = 0.0, y = 0.0;
  double angle = 0.0;
};

class Rasterizer {
 public:
  // Allocates a zero-filled image of the view's size (rows of a stride rounded up to four bytes)
  // and its row lists; false when memory is short (nothing is kept then). Needs W, H >= 1.
  bool Allocate(const ViewState& view);
  void ReleaseRows();
  void SetView(const ViewState& view) { m_view = view; }
  const ViewState& View() const { return m_view; }

  std::uint8_t* Image() { return m_image.data(); }
  const std::vector<std::uint8_t>& ImageBytes() const { return m_image; }
  std::size_t Stride() const { return m_stride; }
  std::uint8_t Pixel(int x, int y) const { return m_image[static_cast<std::size_t>(y) * m_stride + x]; }

  std::uint8_t colorClass = ccWater;
  SegmentTarget target = SegmentTarget::None;
  bool boundsMode = false;
  SegmentBounds bounds;
  // Paint mode: a line on the paint surface from the first pixel to the second.
  std::function<void(int, int, int, int)> paintLine;
  // Points projected by the table drawing and the stepped lines since the object was made (a
  // measure for tests).
  std::size_t projected = 0;

  void DrawPolygonTable(const ShapeTable& table);
  void DrawPolylineTable(const ShapeTable& table);
  // One edge of a path between two projected points: drawn whole, clipped at the rim, or not.
  void DrawPathEdge(const ViewPoint& previous, const ViewPoint& current);
  void ClipLineAtHorizon(const ViewPoint& a, const ViewPoint& b, bool leaving);
  void DrawSegment(double x0, double y0, double x1, double y1);
  void RasterizeLine(long long x0, long long y0, long long x1, long long y1);

  // The pieces of the fill, public for the tests.
  void BeginRing();
  void AddFillEdge(double x0, double y0, double x1, double y1);
  void AddHorizonCrossing(const ViewPoint& a, const ViewPoint& b, bool leaving);
  void CloseRimArcs();
  void AddRimArc(double sx, double sy, double a0, double ex, double ey, double a1);
  void FillSpans();
  int MinRow() const { return m_minRow; }
  int MaxRow() const { return m_maxRow; }

  double zoom = 1.0;  // the ZoomFactor of the build, for the rim arc's step

 private:
  void Set(long long x, long long y) { m_image[static_cast<std::size_t>(y) * m_stride + x] = colorClass; }

  ViewState m_view;
  std::vector<std::uint8_t> m_image;
  std::size_t m_stride = 0;
  std::vector<std::vector<double>> m_rows;
  std::vector<HorizonCrossing> m_crossings;
  int m_minRow = 0, m_maxRow = -1;
};

}  // namespace marvek::orbview
