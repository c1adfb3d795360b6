#pragma once
// The terrain-model network of one layer: its points' links, made by a constrained Delaunay
// triangulation (Network.cpp, the only file that sees the triangulation library).

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace marvek::designengine {

class Context;
enum class Result : int;

struct TriangleIndex;  // the lazily built look-up grid of the triangles (Network.cpp)

// What a layer's network is made of: its points as linked (x, y, z and point number, in record
// order), its sets (record, member count, members) and its boundary's vertices. Two layers of
// equal sources link to the same network.
struct LinkSource {
  std::vector<double> points;
  std::vector<int> sets;
  std::vector<std::array<double, 2>> outline;
  bool operator==(const LinkSource&) const = default;
};

struct Network {
  Network();
  ~Network();
  Network(Network&&) noexcept;
  Network& operator=(Network&&) noexcept;
  int layer = -1;
  int handle = 0;
  std::vector<int> points;              // local index -> point number
  std::vector<double> x, y, z;          // per local index, project units
  std::vector<int> links;               // the fans: local indices, clockwise around their point
  std::vector<int> fanStart, fanEnd;    // local index -> its first link, one past its last
  std::vector<std::uint8_t> hull;       // per local index: on the network's outline
  mutable std::unique_ptr<TriangleIndex> index;
  // The source it was linked from; null when the link changed the layer (crossing constraints
  // made new points), so that linking again must look afresh.
  std::unique_ptr<const LinkSource> source;
};

// The source the layer would be linked from now.
LinkSource SourceOf(const Context& context, int layer);

// Links the layer (Network.cpp) from `source`, its `SourceOf` as it is now: its live point
// records inside the layer's boundary (its first closed kind 0 polyline, when it has one), of
// points that coincide in plan the first in record order; its set records as constraint edges.
// Where two constraint edges cross, the new point becomes a point record of the layer (its z the
// mean of the edges' elevations there) and both sets are split at it. Triangles outside the
// boundary are dropped. `network` receives the points and their clockwise fans, and `source` when
// no new point was made.
Result LinkLayer(Context& context, int layer, Network& network, std::unique_ptr<const LinkSource> source);

struct NetworkHit {
  bool found = false;
  int a = -1, b = -1, c = -1;  // local indices of the triangle's corners
  int steps = 0;
};

// The triangle of the network under (x, y), walking from the triangles of local point `start`;
// where the walk meets the network's outline it looks the position up in a grid of the
// triangles instead (built on first need).
NetworkHit LocateInNetwork(const Network& network, int start, double x, double y);

// The elevation of the plane through the hit triangle's corners at (x, y); the engine's null when
// a corner has none.
double ElevationIn(const Network& network, const NetworkHit& hit, double x, double y);

// The network's triangles, counter-clockwise, each once (local indices).
const std::vector<std::array<int, 3>>& TrianglesOf(const Network& network);

}  // namespace marvek::designengine
