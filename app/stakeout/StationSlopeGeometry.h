#pragma once
// The plan geometry of a side slope hung off an alignment at a station: the two normals at a
// vertex of the alignment and the bisector the slope runs along there, whether the slope lies on
// the outside of a sharp bend (the wedge between the normals, where the slope turns with the
// position), the foot of a position on the normals' rays, and the gradients of a slope inside a
// bend, which steepen the slopes along the bisector so that each leg keeps its own.
//
// Directions are radians counter-clockwise from east. The side is the slope plane's: 0 left,
// 2 right. User-interface thread only.

#include "app/foundation/values/Location.h"

class CAlignment;

namespace marvek::stakeout {

// One arc-second: two directions closer than this are one direction.
inline constexpr double kOneArcSecond = 4.84813681109536e-6;

// The normals at a vertex of a polyline alignment: the smaller and the larger, their bisector on
// the slope's side and whether the slope lies inside (1) or outside (2) the bend.
struct VertexNormals {
  double smaller = kNullValue;
  double larger = kNullValue;
  double bisector = kNullValue;
  int side = 1;
};

// False unless `station` is a vertex of a polyline alignment and `location` its point (within
// 0.0001). The alignment's side attribute (its option) holds the slope's side, its horizontal
// offset the side its corners are worked out for.
bool VertexDirections(const CAlignment& alignment, const CLocation& location, double station, VertexNormals& out);
bool IsVertexStation(const CAlignment& alignment, const CLocation& location, double station);
// A vertex with the slope outside a bend that turns by more than 30 degrees.
bool IsSharpOutsideVertex(const CAlignment& alignment, const CLocation& location, double station);
// True when `direction` does not lie on the smaller arc between the two normals (ends on it).
bool IsOutsideWedge(double direction, double smaller, double larger);
// The foot of `position` on the outward ray from `vertex` along either normal, the nearer of two
// (on a tie the larger normal's); the position itself when it lies on neither ray.
CLocation FootOnNormalRays(const CLocation& position, double smaller, double larger, const CLocation& vertex);
// True when the direction from `from` to `to` is `direction` within one arc-second; points on
// each other count as direction 0.
bool IsDirectionOf(const CLocation& from, const CLocation& to, double direction);
// The factor by which a slope's gradients steepen at a vertex with the slope inside the bend: the
// sine of half the angle the legs make; 1 anywhere else.
double InsideBendGradientFactor(const CAlignment& alignment, const CLocation& location, double station);

}  // namespace marvek::stakeout
