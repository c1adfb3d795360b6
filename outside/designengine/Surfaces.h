#pragma once
// Isopachs, volumes, slope areas and merges of terrain-model networks. The overlay of two
// networks is made in Surfaces.cpp, the only file besides Network.cpp that sees the
// triangulation library.

#include <array>
#include <vector>

namespace marvek::designengine {

class Context;
class Outline;
struct Network;
enum class Result : int;

// A difference surface: own minus other, triangle by triangle of the overlay of both networks
// (every edge of either is an edge of the overlay, so both are planar on each triangle).
struct Isopach {
  std::vector<double> x, y, d;                // vertices: plan position and difference
  std::vector<std::array<int, 3>> triangles;  // counter-clockwise
  double lowest = 0, highest = 0;             // of the differences (0 when there are no triangles)
};

// `own` minus `other`, or minus the plane at `elevation` when `other` is null, where both have a
// triangle (corners with elevations) and, with a boundary, inside or on it.
Isopach ComputeIsopach(const Network& own, const Network* other, double elevation, const Outline* boundary);

struct Volumes {
  double above = 0, below = 0;          // where the difference is positive, negative: both positive
  double planAbove = 0, planBelow = 0;  // plan areas of the same
  double plan = 0;                      // plan area of the whole isopach
};
Volumes VolumesOf(const Isopach& isopach);
// The area of the surface itself (its slope area).
double SlopeAreaOf(const Isopach& isopach);
double SlopeAreaOf(const Network& network);

// Merges into `result` the own layer's surface inside its boundary and the source network's
// outside it (Merge.cpp): point and set records as written in DesignEngine.h.
Result MergeSurfaces(Context& context, int own, const Network& ownNetwork, const Outline& boundary,
                     const Network& source, int result);

}  // namespace marvek::designengine
