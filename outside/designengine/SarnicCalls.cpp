// The engine's calls on its polylines ("sarnics") and on the records made from them.

#include <algorithm>
#include <cmath>
#include <memory>

#include "outside/designengine/CallSupport.h"
#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/EngineModel.h"
#include "outside/sarnic/Chain.h"

using namespace marvek::designengine;
using namespace marvek::designengine::calls;
using marvek::sarnic::Chain;

namespace {

constexpr double kStationSlack = 0.0001;

Result FromStatus(marvek::sarnic::Status status) {
  switch (status) {
    case marvek::sarnic::Status::Ok: return Result::Ok;
    case marvek::sarnic::Status::Limit: return Result::Limit;
    default: return Result::Argument;
  }
}

// Runs `work` on a polyline of the current context, under the engine's and the chains' locks.
template <class Work>
int WithSarnic(int handle, Work&& work) {
  return InContext([&](Context& c) {
    auto lock = marvek::sarnic::Lock();
    Chain* chain = c.GetSarnic(handle);
    return chain == nullptr ? Result::NotFound : work(c, *chain);
  });
}

// A new polyline of the current context from `chain`.
Result Adopt(Context& c, std::unique_ptr<Chain> chain, int* handle) {
  if (handle == nullptr) return Result::Argument;
  if (chain->Nodes().size() > static_cast<std::size_t>(c.GetLimits().third)) return Result::Limit;
  const int made = c.NewSarnic(std::move(chain));
  if (made == 0) return Result::Limit;
  *handle = made;
  return Result::Ok;
}

// The chain of a record (GM_ComputeSarnicRec).
Result ChainOfRecord(const Context& c, int record, std::unique_ptr<Chain>& chain) {
  const Record* r = c.GetRecord(record);
  if (r == nullptr) return Result::NotFound;
  if (r->kind == RecordKind::Point) return Result::Argument;
  const LineData& line = *r->line;
  if (line.chain) {
    chain = std::make_unique<Chain>(*line.chain);
    return Result::Ok;
  }
  chain = std::make_unique<Chain>();
  chain->SetNodeLimit(c.GetLimits().third);
  if (r->kind == RecordKind::Set) {
    for (int member : line.members) {
      const Record* point = c.GetPoint(member);
      if (point == nullptr) return Result::NotFound;
      if (Result result = FromStatus(chain->AppendPoint(point->x, point->y, point->z)); result != Result::Ok) return result;
    }
    return Result::Ok;
  }
  const auto vertices = line.lineKind == LineKind::Vertical ? ProfilePoints(line) : line.vertices;
  for (const auto& vertex : vertices)
    if (Result result = FromStatus(chain->AppendPoint(vertex[0], vertex[1], kEngineNull)); result != Result::Ok)
      return result;
  chain->SetStartStation(line.lineKind == LineKind::Vertical ? line.vertices.front()[0] : line.header.start);
  return Result::Ok;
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
    if (!chain.IsClosed() || !std::isfinite(x) || !std::isfinite(y)) return Result::Argument;
    Put(where, chain.Locate(x, y));
    return Result::Ok;
  });
}

int GM_GetHeaderSarnic(int sarnic, double* start, double* end, double* length, int* closed, int* segments,
                       int* firstNode, int* nodes, double* minX, double* minY, double* maxX, double* maxY) {
  return WithSarnic(sarnic, [&](Context&, Chain& chain) {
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
    const double offset = station - chain.StartStation();
    if (offset < -kStationSlack || offset > chain.Length() + kStationSlack) return Result::Argument;
    Put(along, std::clamp(offset, 0.0, chain.Length()));
    return Result::Ok;
  });
}

int GM_LocateStationOnSarnic(int sarnic, double length, double* x, double* y, double* station, double* dx, double* dy) {
  return WithSarnic(sarnic, [&](Context&, Chain& chain) {
    if (chain.Nodes().size() < 2 || !IsSetValue(length)) return Result::Argument;
    if (length < -kStationSlack || length > chain.Length() + kStationSlack) return Result::Argument;
    const double along = std::clamp(length, 0.0, chain.Length());
    const marvek::sarnic::Place place = chain.At(along);
    Put(x, place.x);
    Put(y, place.y);
    Put(station, chain.StartStation() + along);
    Put(dx, place.dx);
    Put(dy, place.dy);
    return Result::Ok;
  });
}

int GM_LinearizeSarnic(const int* values, int maxChords, int sarnic) {
  return WithSarnic(sarnic, [&](Context&, Chain& chain) {
    if (values == nullptr || maxChords < 1) return Result::Argument;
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
    if (start != nullptr && IsSetValue(*start)) chain->SetStartStation(*start);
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
    if (replacing != 0) {
      const StoredAlignment* alignment = c.GetAlignment(AlignmentStore::Horizontal, value);
      if (alignment == nullptr) return Result::NotFound;
      replace = alignment->record;
    }
    return c.SarnicToRecord(chain, layer, replace, *record);
  });
}
