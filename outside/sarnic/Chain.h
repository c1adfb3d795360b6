#pragma once
// A polyline of line, arc and spiral segments: the object behind a "sarnic" handle, shared by
// the polyline-segment calls (Sarnic.h) and the design-model engine's polyline calls.
//
// Plan coordinates: x east, y north, in one length unit. Azimuths in degrees clockwise from grid
// north (+y). Turn +1 is a clockwise curve, -1 a counter-clockwise one. A radius of 0 is
// infinite. A node's station is the chain's start station plus the plan length along the chain
// to it; elevations ride along and are the engine's null where none was given.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace marvek::sarnic {

inline constexpr double kNull = -9.99e29;

enum class Segment : int { Start = 0, Line = 1, Arc = 2, Spiral = 3 };

struct Node {
  double x = 0, y = 0, z = kNull;
  double station = 0;
  Segment arriving = Segment::Start;  // the segment from the previous node to this one
  double cx = 0, cy = 0;              // arc: centre
  int turn = 0;                       // arc, spiral: +1 clockwise, -1 counter-clockwise
  double azimuth = 0;                 // spiral: azimuth at its start, degrees
  double k1 = 0, k2 = 0;              // spiral: curvature at its start and end (not negative)
  double length = 0;                  // plan length of the arriving segment
  int key = 0;                        // the node's own number in its chain, kept by copies (from 1)
  int flags = 0;                      // kept as given
  std::string label;                  // a name of at most 256 bytes, kept as given
};

// A place on the chain: its position, the unit forward tangent (east, north) and the signed
// curvature (positive turning clockwise).
struct Place {
  double x = 0, y = 0, dx = 0, dy = 0, curvature = 0;
};

struct Box {
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

enum class Status { Ok, Invalid, Limit };

// Where a point lies against a closed chain.
inline constexpr int kInside = 1, kOnOutline = 0, kOutside = -1;

class Chain {
 public:
  const std::vector<Node>& Nodes() const { return m_nodes; }
  double StartStation() const { return m_startStation; }
  void SetStartStation(double station);
  double Length() const { return m_nodes.empty() ? 0 : m_nodes.back().station - m_startStation; }
  int NodeLimit() const { return m_nodeLimit; }
  void SetNodeLimit(int limit) { m_nodeLimit = limit; }

  // The first node, or a line from the last node to (x, y); it takes the next key.
  Status AppendPoint(double x, double y, double z);
  // A line from node `after` (0-based) to (x, y), the nodes after it following on; the new node
  // takes the next key, `label` and `flags`.
  Status InsertAfter(std::size_t after, double x, double y, std::string label, int flags);
  // Drops node `index` (not the first); the node after it, if any, is then reached by a line.
  Status DeleteNode(std::size_t index);
  // The node of that key; nothing for none.
  std::optional<std::size_t> NodeOfKey(int key) const;
  Node& MutableNode(std::size_t index) { return m_nodes[index]; }
  // Six values of the polyline's header, kept as given.
  const std::array<int, 6>& Header() const { return m_header; }
  void SetHeader(const std::array<int, 6>& header) { m_header = header; }
  // A line from the last node; `fromX`/`fromY` must be the last node (within 1e-6), or, on an
  // empty chain, become its first node.
  Status AppendLine(double fromX, double fromY, double fromZ, double toX, double toY, double toZ);
  // An arc from the last node around the centre to (endX, endY), which must lie on its circle
  // (within 1e-6) and away from its start.
  Status AppendArc(double centreX, double centreY, double endX, double endY, int turn);
  // Turns the last segment, a line, into a spiral from its start node to its end node: the start
  // tangent runs to the intersection point (piX, piY), the curvature changes linearly from
  // 1/startRadius to 1/endRadius over `length`, which must bring it to the end node (within 1e-6).
  Status FormSpiral(int turn, double piX, double piY, double startRadius, double endRadius, double length);

  // Replaces the nodes by `nodes` as they stand, as a chain read back from a file: the first node
  // a start, each later one a line (its length its chord's), an arc (its end on its circle, turn
  // +-1) or a spiral (curvatures not below 0, turn +-1, turning at most 1000 rad, its end where its
  // curvatures bring it, within 1e-6), every value finite and the stations rising (a linearised
  // chain keeps its curves' stations, so they need not add up to its chords). Invalid (changing nothing) otherwise, Limit past the node
  // limit.
  Status Restore(std::vector<Node> nodes, double startStation);

  // The place at `along` (0 to Length()) from the start; the place on segment i (arriving at
  // node i) at `s` from that segment's start.
  Place At(double along) const;
  Place OnSegment(std::size_t i, double s) const;

  bool IsClosed() const;
  // kInside, kOnOutline (within 1e-9 of the outline) or kOutside of a closed chain by the
  // non-zero winding rule: a point on an edge or a vertex counts as on the outline.
  int Locate(double x, double y) const;
  Box Extents() const;
  // Points along segment i (arriving at node i) from node i - 1 to node i: the two ends of a
  // line, chords that stay within 1e-7 of an arc or a spiral (at most 10,000).
  std::vector<std::array<double, 2>> Follow(std::size_t i) const;

  // Replaces every arc and spiral by chords that stray from it by at most `arcDeviation` or
  // `spiralDeviation`, at most `maxChords` per segment; the new nodes keep the stations and
  // elevations of their places on the curve. Fails (changing nothing) past the node limit.
  Status Linearize(double arcDeviation, double spiralDeviation, int maxChords);

 private:
  double SegmentZ(std::size_t i, double s) const;
  Status Room(std::size_t more) const;
  std::vector<Node> m_nodes;
  double m_startStation = 0;
  int m_nodeLimit = 100000;
  int m_nextKey = 1;
  std::array<int, 6> m_header{};
};

// Chains live behind 32-bit handles of the process's handle table. All use holds Lock().
std::unique_lock<std::mutex> Lock();
int NewChain(std::unique_ptr<Chain> chain);
Chain* FindChain(int handle);
bool DeleteChain(int handle);

}  // namespace marvek::sarnic
