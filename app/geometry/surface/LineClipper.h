#pragma once
// Cuts break lines to the inside of a surface boundary. Where a line crosses the boundary its
// piece ends (or starts) a little inside: stepped from the crossing towards the inner point in
// steps of 0.005 m until it is more than 0.001 m from every boundary edge, with the boundary's
// elevation there. So no piece touches the boundary it lies in.

#include "app/geometry/surface/Surface.h"

inline constexpr double kClipStep = 0.005;          // step from the crossing inwards (m)
inline constexpr double kClipClearance = 0.001;     // distance kept from the boundary (m)
inline constexpr double kClipNearInner = 0.006;     // a crossing nearer the inner point fails (m)
inline constexpr int kClipMaxSteps = 1000;
inline constexpr double kVertexRuleTolerance = 0.001;  // in x and in y

class CFSLineClipper {
 public:
  // `boundary` is borrowed: it must outlive the clipper. Null: no boundary set.
  explicit CFSLineClipper(const CTriVertexArray* boundary);

  // Cuts the polyline to the inside of the boundary and stores the inside pieces in the piece
  // pool. False when no boundary is set or the polyline has fewer than two points; a polyline
  // that never enters stores nothing and answers true.
  bool Clip(const CTriVertexArray& polyline);

  const CFSPolylinePool& Pieces() const { return m_pieces; }
  CFSPolylinePool& Pieces() { return m_pieces; }

 private:
  bool IsInside(const CTriVertex& point) const;

  CFSPolylinePool m_pieces;
  CFSPolylinePool m_spare;  // kept empty
  const CTriVertexArray* m_boundary;
};

// Crossing-number test on y: an edge counts when the point's y is at or above one end and below
// the other and the crossing lies at a larger x. With the vertex rule a point within 0.001 in x
// and y of a polygon vertex is outside. The polygon is closed by its last-to-first edge.
bool PointInPolygon(const CTriVertex& point, const CTriVertexArray& polygon, bool vertexRule);

// False when the point lies nearer than `tolerance` to a polygon edge onto which it projects, or
// when an edge has no length; the closing edge counts unless the polygon is listed closed.
bool IsClearOfEdges(const CTriVertexArray& polygon, const CTriVertex& point, double tolerance);

// The point where the segment from `outer` to `inner` crosses the boundary, stepped inwards until
// clear of the boundary, with the boundary's elevation. False when the crossing lies within 0.006
// of `inner`, when stepping reaches past `inner` (or takes 1000 steps), or when the crossed edge
// is shorter than sqrt(0.001).
bool BoundaryCrossing(const CTriVertex& outer, const CTriVertex& inner, const CTriVertexArray& boundary,
                      CTriVertex& out);
