// The engine's calls on its polylines ("sarnics") and on the records made from them.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "outside/designengine/Alignments.h"
#include "outside/designengine/CallSupport.h"
#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/EngineModel.h"
#include "outside/sarnic/Chain.h"

using namespace marvek::designengine;
using namespace marvek::designengine::calls;
using marvek::sarnic::Chain;

namespace {

// Gives callers polylines by integer handle and lets them build, query, cross and convert them.
// Each call enters the current context first and takes the chains' lock second, most of them
// through WithSarnic, and then works on the Chain behind the handle. New chains reach the context
// through Adopt, which applies the size limit. Crossing two polylines and finding the nearest
// point both rest on PiecesOf, which turns curves into straight pieces. Node numbers at this
// interface count from 1, with 0 for no node.
constexpr double kStationSlack = 0.0001;

// Runs `work` on a polyline of the current context, under the engine's and the chains' locks.
template <class Work>
int WithSarnic(int handle, Work&& work) {
  // The context is entered before the chains are locked, and the other calls here keep the same
  // order; taking the two the other way round in one place could deadlock. The lock lasts until
  // `work` returns, so its Chain reference must not be kept.
  return InContext([&](Context& c) {
    auto lock = marvek::sarnic::Lock();
    Chain* chain = c.GetSarnic(handle);
    return chain == nullptr ? Result::NotFound : work(c, *chain);
  });
}

// A new polyline of the current context from `chain`.
Result Adopt(Context& c, std::unique_ptr<Chain> chain, int* handle) {
  if (handle == nullptr) return Result::Argument;
  // The size is checked before the chain is handed over, so an oversized one is simply destroyed
  // with its unique_ptr. The handle is written only on success, and 0 from NewSarnic means that
  // none was made.
  if (chain->Nodes().size() > static_cast<std::size_t>(c.GetLimits().third)) return Result::Limit;
  const int made = c.NewSarnic(std::move(chain));
  if (made == 0) return Result::Limit;
  *handle = made;
  return Result::Ok;
}

// Positive when b points to the left of a, negative to the right and 0 when they are parallel: (1,
// 0) with (0, 1) gives 1.
double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// The chain's segments as straight pieces (arcs and spirals followed within 1e-7): per piece its
// segment, its two ends and its length along the segment from the segment's start.
struct Piece {
  // Index of the node the segment arrives at, counted from 0, so its start is the node before and
  // the first segment is 1.
  std::size_t segment;
  std::array<double, 2> a, b;
  double along;  // from the segment's start to a
};

std::vector<Piece> PiecesOf(const Chain& chain) {
  std::vector<Piece> pieces;
  for (std::size_t i = 1; i < chain.Nodes().size(); ++i) {
    const auto points = chain.Follow(i);
    double along = 0;
    const std::size_t first = pieces.size();
    for (std::size_t j = 1; j < points.size(); ++j) {
      pieces.push_back({i, points[j - 1], points[j], along});
      along += std::hypot(points[j][0] - points[j - 1][0], points[j][1] - points[j - 1][1]);
    }
    // Chord lengths scaled to the segment's own length, so stations stay true on curves.
    const double scale = along > 0 ? chain.Nodes()[i].length / along : 1.0;
    // Only this segment's pieces are scaled, from `first` on. Two chords of 4.9 on an arc of
    // length 10 put the second piece at 4.9 * 10 / 9.8 = 5.0 along the arc.
    for (std::size_t j = first; j < pieces.size(); ++j) pieces[j].along *= scale;
  }
  return pieces;
}

// The largest coordinate in size, but at least 1, so a tolerance made from it does not shrink to
// nothing near the origin.
double Magnitude(const std::vector<Piece>& pieces) {
  double m = 1;
  for (const Piece& p : pieces) m = std::max({m, std::fabs(p.a[0]), std::fabs(p.a[1]), std::fabs(p.b[0]), std::fabs(p.b[1])});
  return m;
}

// Where pieces p and q meet, as parameters along q (0 at q.a, 1 at q.b): none, one, or for a
// common stretch its two ends.
std::vector<double> Meeting(const Piece& p, const Piece& q, double near) {
  const double rx = p.b[0] - p.a[0], ry = p.b[1] - p.a[1], sx = q.b[0] - q.a[0], sy = q.b[1] - q.a[1];
  const double rl = std::hypot(rx, ry), sl = std::hypot(sx, sy);
  // Cheap rejection first: pieces whose bounding boxes lie more than `near` apart on either axis
  // cannot meet.
  if (std::max(p.a[0], p.b[0]) + near < std::min(q.a[0], q.b[0]) || std::min(p.a[0], p.b[0]) - near > std::max(q.a[0], q.b[0]) ||
      std::max(p.a[1], p.b[1]) + near < std::min(q.a[1], q.b[1]) || std::min(p.a[1], p.b[1]) - near > std::max(q.a[1], q.b[1]))
    return {};
  const double qpx = q.a[0] - p.a[0], qpy = q.a[1] - p.a[1];
  const double denominator = Cross(rx, ry, sx, sy);
  // A piece without length has no direction, and the divisions by rl and sl below would fail on
  // it.
  if (rl == 0 || sl == 0) return {};
  // Dividing out both lengths leaves the sine of the angle between the pieces, so the test for
  // parallel does not depend on how long they are.
  if (std::fabs(denominator) > 1e-12 * rl * sl) {
    // t runs along p and u along q. For p from (0, 0) to (10, 0) and q from (5, -5) to (5, 5) the
    // denominator is 100, and both come to 50 / 100 = 0.5.
    const double t = Cross(qpx, qpy, sx, sy) / denominator, u = Cross(qpx, qpy, rx, ry) / denominator;
    // Dividing `near` by each length turns the distance into a parameter, so both pieces get the
    // same slack in drawing units at their ends.
    if (t < -near / rl || t > 1 + near / rl || u < -near / sl || u > 1 + near / sl) return {};
    return {std::clamp(u, 0.0, 1.0)};
  }
  if (std::fabs(Cross(rx, ry, qpx, qpy)) / rl > near) return {};  // parallel, apart
  // Along one line: the common stretch, as parameters along q.
  const double t0 = (p.a[0] - q.a[0]) * sx / (sl * sl) + (p.a[1] - q.a[1]) * sy / (sl * sl);
  // With p from (0, 0) to (10, 0) and q from (4, 0) to (14, 0), t0 is -0.4 and t1 is 0.6, so the
  // common stretch runs from 0 to 0.6 along q.
  const double t1 = (p.b[0] - q.a[0]) * sx / (sl * sl) + (p.b[1] - q.a[1]) * sy / (sl * sl);
  const double from = std::max(0.0, std::min(t0, t1)), to = std::min(1.0, std::max(t0, t1));
  if (from > to + near / sl) return {};
  // Pieces that only touch end to end share one point, not a stretch, and so give one parameter.
  return from >= to ? std::vector<double>{std::clamp(from, 0.0, 1.0)} : std::vector<double>{from, to};
}

}  // namespace

int GM_NewSarnic(int* sarnic) {
  return InContext([&](Context& c) {
    auto lock = marvek::sarnic::Lock();
    return Adopt(c, std::make_unique<Chain>(), sarnic);
  });
}

int GM_DeleteSarnic(int sarnic) {
  return InContext([&](Context& c) {
    auto lock = marvek::sarnic::Lock();
    return c.DeleteSarnic(sarnic);
  });
}

int GM_CopySarnic(int sarnic, int* copy) {
  return WithSarnic(sarnic, [&](Context& c, Chain& chain) { return Adopt(c, std::make_unique<Chain>(chain), copy); });
}

int GM_AddLine2Sarnic(int sarnic, int /*value1*/, int /*value2*/, double fromX, double fromY, double fromZ, double toX,
                      double toY, double toZ) {
  return WithSarnic(sarnic, [&](Context&, Chain& chain) {
    return FromStatus(chain.AppendLine(fromX, fromY, fromZ, toX, toY, toZ));
  });
}

int GM_IsSarnicClosed(int sarnic, int* closed) {
  return WithSarnic(sarnic, [&](Context&, Chain& chain) {
    Put(closed, chain.IsClosed() ? 1 : 0);
    return Result::Ok;
  });
}

int GM_PointInSarnic(int sarnic, double x, double y, int* where) {
  return WithSarnic(sarnic, [&](Context&, Chain& chain) {
    // Inside and outside have a meaning only for a closed polyline, so an open one is refused here
    // before Locate runs.
    if (!chain.IsClosed() || !std::isfinite(x) || !std::isfinite(y)) return Result::Argument;
    Put(where, chain.Locate(x, y));
    return Result::Ok;
  });
}

int GM_GetHeaderSarnic(int sarnic, double* start, double* end, double* length, int* closed, int* segments,
                       int* firstNode, int* nodes, double* minX, double* minY, double* maxX, double* maxY) {
  return WithSarnic(sarnic, [&](Context&, Chain& chain) {
    // An empty polyline is accepted and reports 0 segments and first node 0. Otherwise there is
    // one segment fewer than nodes: 4 nodes give 3.
    const auto count = static_cast<int>(chain.Nodes().size());
    const marvek::sarnic::Box box = chain.Extents();
    Put(start, chain.StartStation());
    Put(end, chain.StartStation() + chain.Length());
    Put(length, chain.Length());
    Put(closed, chain.IsClosed() ? 1 : 0);
    Put(segments, std::max(0, count - 1));
    Put(firstNode, count > 0 ? 1 : 0);
    Put(nodes, count);
    Put(minX, box.minX);
    Put(minY, box.minY);
    Put(maxX, box.maxX);
    Put(maxY, box.maxY);
    return Result::Ok;
  });
}

int GM_SarnicHead(int sarnic, int* firstNode, int* lastNode, int* count) {
  return WithSarnic(sarnic, [&](Context&, Chain& chain) {
    const auto n = static_cast<int>(chain.Nodes().size());
    Put(firstNode, n > 0 ? 1 : 0);
    Put(lastNode, n);
    Put(count, n);
    return Result::Ok;
  });
}

int GM_SarnicNode(int sarnic, int node, double* x, double* y, double* z, double* station, int* kind, int* next) {
  return WithSarnic(sarnic, [&](Context&, Chain& chain) {
    const auto n = static_cast<int>(chain.Nodes().size());
    if (node < 1 || node > n) return Result::NotFound;
    // The caller's node 1 is element 0 of the vector. The last node reports 0 as its next, also on
    // a closed polyline, so a walk along `next` comes to an end.
    const marvek::sarnic::Node& v = chain.Nodes()[node - 1];
    Put(x, v.x);
    Put(y, v.y);
    Put(z, v.z);
    Put(station, v.station);
    Put(kind, static_cast<int>(v.arriving));
    Put(next, node < n ? node + 1 : 0);
    return Result::Ok;
  });
}

int GM_StationSarnic(double station, int sarnic, double* along) {
  return WithSarnic(sarnic, [&](Context&, Chain& chain) {
    if (chain.Nodes().empty() || !IsSetValue(station)) return Result::Argument;
    // Turns a station into a distance from the start. With a start station of 100 and a length of
    // 50, station 120 gives 20, station 150.00005 is within the slack and is clamped to 50, and
    // 150.1 is refused.
    const double offset = station - chain.StartStation();
    if (offset < -kStationSlack || offset > chain.Length() + kStationSlack) return Result::Argument;
    Put(along, std::clamp(offset, 0.0, chain.Length()));
    return Result::Ok;
  });
}

int GM_LocateStationOnSarnic(int sarnic, double length, double* x, double* y, double* station, double* dx, double* dy) {
  return WithSarnic(sarnic, [&](Context&, Chain& chain) {
    if (chain.Nodes().size() < 2 || !IsSetValue(length)) return Result::Argument;
    // `length` is read as a station, since the start station is taken off it. The station handed
    // back is the clamped one, which can differ from the request by up to the slack.
    const double offset = length - chain.StartStation();
    if (offset < -kStationSlack || offset > chain.Length() + kStationSlack) return Result::Argument;
    const double along = std::clamp(offset, 0.0, chain.Length());
    const marvek::sarnic::Place place = chain.At(along);
    Put(x, place.x);
    Put(y, place.y);
    Put(station, chain.StartStation() + along);
    // The normal to the right of the forward tangent.
    Put(dx, place.dy);
    // Travel along (0, 1) gives the normal (1, 0).
    Put(dy, -place.dx);
    return Result::Ok;
  });
}

int GM_LinearizeSarnic(const int* values, int maxChords, int sarnic) {
  return WithSarnic(sarnic, [&](Context&, Chain& chain) {
    if (values == nullptr || maxChords < 1) return Result::Argument;
    // The caller's array must hold at least 8 integers. Elements 3 to 7 must all be positive,
    // although only 3 and 4 go on to Linearize, divided by 1000, so 50 becomes 0.05.
    for (int i = 3; i < 8; ++i)
      if (values[i] <= 0) return Result::Argument;
    return FromStatus(chain.Linearize(values[3] / 1000.0, values[4] / 1000.0, maxChords));
  });
}

int GM_GetSarnicExtents(int sarnic, double* minX, double* minY, double* maxX, double* maxY) {
  return WithSarnic(sarnic, [&](Context&, Chain& chain) {
    if (chain.Nodes().empty()) return Result::Argument;
    const marvek::sarnic::Box box = chain.Extents();
    Put(minX, box.minX);
    Put(minY, box.minY);
    Put(maxX, box.maxX);
    Put(maxY, box.maxY);
    return Result::Ok;
  });
}

int GM_ComputeSarnicRec(int record, int mode, double offset, double* start, double* end, int* sarnic) {
  return InContext([&](Context& c) {
    if ((mode != 0 && mode != 1) || offset != 0.0 || sarnic == nullptr) return Result::Argument;
    auto lock = marvek::sarnic::Lock();
    std::unique_ptr<Chain> chain;
    if (Result r = ChainOfRecord(c, record, chain); r != Result::Ok) return r;
    // `start` works both ways: a set value coming in becomes the new polyline's start station, and
    // the station in force is written back. A null or unset one keeps the start station the
    // record's chain came with.
    if (start != nullptr && IsSetValue(*start)) chain->SetStartStation(*start);
    // Both stations are read before Adopt, because the chain has been moved away afterwards.
    const double first = chain->StartStation(), last = first + chain->Length();
    if (Result r = Adopt(c, std::move(chain), sarnic); r != Result::Ok) return r;
    Put(start, first);
    Put(end, last);
    return Result::Ok;
  });
}

int GM_SarnicToRec(int sarnic, int /*value1*/, int /*value2*/, int /*value3*/, int value, int replacing, int kind,
                   int /*value4*/, int layer, int /*value5*/, int /*value6*/, int* record) {
  return WithSarnic(sarnic, [&](Context& c, Chain& chain) {
    if (kind != 3 || record == nullptr) return Result::Argument;
    int replace = 0;
    // `value` counts only when replacing: it is then a horizontal alignment's index, and the
    // record stored for that alignment is passed on. Otherwise the record to replace stays 0.
    if (replacing != 0) {
      const StoredAlignment* alignment = c.GetAlignment(AlignmentStore::Horizontal, value);
      if (alignment == nullptr) return Result::NotFound;
      replace = alignment->record;
    }
    return c.SarnicToRecord(chain, layer, replace, *record);
  });
}

int GM_InsertPointSarnic(double x, double y, double z, int sarnic, int /*first*/, int /*kind*/, int /*value1*/,
                         int /*value2*/, int /*value3*/, int /*value4*/, int /*value5*/, void* /*work*/, int* node,
                         int* limited) {
  return WithSarnic(sarnic, [&](Context&, Chain& chain) {
    // The point goes on the end, so its node number is the new count. `limited` is written
    // whatever the outcome, `node` only on success.
    const Result r = FromStatus(chain.AppendPoint(x, y, z));
    Put(limited, r == Result::Limit ? 1 : 0);
    if (r == Result::Ok) Put(node, static_cast<int>(chain.Nodes().size()));
    return r;
  });
}

int GM_EditPointSarnic(double x, double y, double z, int sarnic, int /*first*/, int /*kind*/, int /*value1*/,
                       int /*value2*/, int /*value3*/, int /*value4*/, int /*value5*/, int /*value6*/, void* /*work*/,
                       int* node) {
  return WithSarnic(sarnic, [&](Context&, Chain& chain) {
    const auto& nodes = chain.Nodes();
    if (nodes.empty() || nodes.size() > 2 || (nodes.size() == 2 && nodes[1].arriving != marvek::sarnic::Segment::Line))
      return Result::Argument;
    // The first node is kept and the given point becomes the second, whether or not there was one.
    // The work is done on a new chain that takes over the node limit and start station, so a
    // refused point leaves the polyline untouched.
    Chain edited;
    edited.SetNodeLimit(chain.NodeLimit());
    edited.SetStartStation(chain.StartStation());
    if (Result r = FromStatus(edited.AppendPoint(nodes[0].x, nodes[0].y, nodes[0].z)); r != Result::Ok) return r;
    if (Result r = FromStatus(edited.AppendPoint(x, y, z)); r != Result::Ok) return r;
    chain = std::move(edited);
    Put(node, 2);
    return Result::Ok;
  });
}

int GM_SarnicXSarnic(int first, int second, int result) {
  return InContext([&](Context& c) {
    auto lock = marvek::sarnic::Lock();
    const Chain* one = c.GetSarnic(first);
    const Chain* two = c.GetSarnic(second);
    Chain* out = c.GetSarnic(result);
    if (one == nullptr || two == nullptr || out == nullptr) return Result::NotFound;
    // The pieces are copies, so `result` may be the same polyline as `first` or `second`.
    const std::vector<Piece> ones = PiecesOf(*one), twos = PiecesOf(*two);
    // The tolerance grows with the coordinates, as their rounding error does: at 500000 it is
    // 0.0005, near the origin 1e-9.
    const double near = 1e-9 * std::max(Magnitude(ones), Magnitude(twos));
    std::vector<std::tuple<std::size_t, double, double, double>> places;  // piece of two, along it, x, y
    for (std::size_t j = 0; j < twos.size(); ++j) {
      const Piece& q = twos[j];
      for (const Piece& p : ones)
        for (double u : Meeting(p, q, near))
          places.emplace_back(j, u, q.a[0] + u * (q.b[0] - q.a[0]), q.a[1] + u * (q.b[1] - q.a[1]));
    }
    // Tuples compare by piece and then by parameter, so the meeting points come out in order along
    // the second polyline, whichever piece of the first they lie on.
    std::sort(places.begin(), places.end());
    Chain met;
    met.SetNodeLimit(out->NodeLimit());
    for (const auto& [piece, u, x, y] : places) {
      // A crossing at a joint is found twice, as u = 1 on one piece and u = 0 on the next. Sorting
      // has made the two neighbours, so comparing with the last kept point is enough.
      if (!met.Nodes().empty() && std::hypot(x - met.Nodes().back().x, y - met.Nodes().back().y) <= near) continue;
      if (Result r = FromStatus(met.AppendPoint(x, y, kEngineNull)); r != Result::Ok) return r;
    }
    *out = std::move(met);
    return Result::Ok;
  });
}

int GM_LocatePointFromSarnic(int sarnic, double x, double y, int* node, double* station, double* offset) {
  return WithSarnic(sarnic, [&](Context&, Chain& chain) {
    if (chain.Nodes().size() < 2 || !IsSetValue(x) || !IsSetValue(y)) return Result::Argument;
    double best = -1, bestStation = 0, bestOffset = 0;
    int bestNode = 0;
    for (const Piece& p : PiecesOf(chain)) {
      const double ex = p.b[0] - p.a[0], ey = p.b[1] - p.a[1], squared = ex * ex + ey * ey;
      // The foot of the perpendicular, clamped to the piece; beyond an end, the end itself is the
      // nearest point. A piece without length uses its start.
      const double t = squared > 0 ? std::clamp(((x - p.a[0]) * ex + (y - p.a[1]) * ey) / squared, 0.0, 1.0) : 0;
      const double fx = p.a[0] + t * ex, fy = p.a[1] + t * ey;
      const double distance = std::hypot(x - fx, y - fy);
      // Strictly nearer wins, so of equally near pieces the earliest along the polyline is kept.
      if (best >= 0 && distance >= best) continue;
      const auto& segment = chain.Nodes()[p.segment];
      best = distance;
      // The segment's index from 0 names its arriving node, which makes it the number from 1 of
      // the node it starts at.
      bestNode = static_cast<int>(p.segment);
      // `along` is scaled to the true length but the part within the piece is a plain chord, so
      // the sum is capped to keep the station from passing the segment's end.
      bestStation = chain.Nodes()[p.segment - 1].station + std::min(segment.length, p.along + t * std::sqrt(squared));
      // Offsets are positive to the right of travel. On a piece along (1, 0), a point 2 above it
      // has a positive cross product and gives -2.
      bestOffset = Cross(ex, ey, x - fx, y - fy) > 0 ? -distance : distance;
    }
    Put(node, bestNode);
    Put(station, bestStation);
    Put(offset, bestOffset);
    return Result::Ok;
  });
}
