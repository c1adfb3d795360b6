// Merging two surfaces into a new layer: the own surface inside its boundary, the source outside.

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "outside/designengine/EngineModel.h"
#include "outside/designengine/Network.h"
#include "outside/designengine/Region.h"
#include "outside/designengine/Surfaces.h"

namespace marvek::designengine {

namespace {

struct Planned {
  std::vector<std::array<double, 3>> points;  // the new point records
  std::vector<std::vector<int>> sets;         // the new set records, by planned point
};

double Side(double ax, double ay, double bx, double by, double px, double py) {
  return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// Whether the segment from a to b meets an edge of the outline.
bool CrossesOutline(const Outline& outline, double ax, double ay, double bx, double by) {
  for (const auto& e : outline.Edges()) {
    if (std::max(ax, bx) < std::min(e[0], e[2]) || std::min(ax, bx) > std::max(e[0], e[2]) ||
        std::max(ay, by) < std::min(e[1], e[3]) || std::min(ay, by) > std::max(e[1], e[3]))
      continue;
    const double s1 = Side(ax, ay, bx, by, e[0], e[1]), s2 = Side(ax, ay, bx, by, e[2], e[3]);
    const double s3 = Side(e[0], e[1], e[2], e[3], ax, ay), s4 = Side(e[0], e[1], e[2], e[3], bx, by);
    if ((s1 <= 0 || s2 <= 0) && (s1 >= 0 || s2 >= 0) && (s3 <= 0 || s4 <= 0) && (s3 >= 0 || s4 >= 0)) return true;
  }
  return false;
}

// The set records of `layer` as runs of consecutive members that `plannedOf` maps (and whose
// pieces `keep` accepts), each run of two or more a new set.
template <class Keep>
void PlanSets(const Context& context, int layer, const std::map<int, int>& plannedOf, Keep&& keep, Planned& plan) {
  for (int r = 1; r <= context.RecordCount(); ++r) {
    const Record* record = context.GetRecord(r);
    if (record == nullptr || record->layer != layer || record->kind != RecordKind::Set) continue;
    std::vector<int> run;
    auto flush = [&] {
      if (run.size() >= 2) plan.sets.push_back(run);
      run.clear();
    };
    for (int member : record->line->members) {
      auto found = plannedOf.find(member);
      if (found == plannedOf.end()) {
        flush();
        continue;
      }
      if (!run.empty() && (run.back() == found->second || !keep(run.back(), found->second))) flush();
      run.push_back(found->second);
    }
    flush();
  }
}

}  // namespace

Result MergeSurfaces(Context& context, int own, const Network& ownNetwork, const Outline& boundary,
                     const Network& source, int result) {
  Planned plan;
  std::map<int, int> ownPlanned, sourcePlanned;  // point record -> planned point
  // The own surface's linked points inside or on its boundary, with their elevations.
  for (std::size_t i = 0; i < ownNetwork.points.size(); ++i) {
    if (boundary.Locate(ownNetwork.x[i], ownNetwork.y[i]) < 0) continue;
    ownPlanned[context.PointRecordOfNumber(ownNetwork.points[i])] = static_cast<int>(plan.points.size());
    plan.points.push_back({ownNetwork.x[i], ownNetwork.y[i], ownNetwork.z[i]});
  }
  // The boundary as a break line, its corners at the own surface's elevation (the source's where
  // the own surface has none); a corner on an own point is that point.
  std::vector<int> ring;
  int start = 0;
  for (const auto& e : boundary.Edges()) {
    int planned = -1;
    double z = kEngineNull;
    const NetworkHit hit = LocateInNetwork(ownNetwork, start, e[0], e[1]);
    if (hit.found) {
      start = hit.a;
      z = ElevationIn(ownNetwork, hit, e[0], e[1]);
      for (int corner : {hit.a, hit.b, hit.c}) {
        auto found = ownPlanned.find(context.PointRecordOfNumber(ownNetwork.points[corner]));
        if (found != ownPlanned.end() &&
            std::hypot(ownNetwork.x[corner] - e[0], ownNetwork.y[corner] - e[1]) <= boundary.Near())
          planned = found->second;
      }
    }
    if (planned < 0) {
      if (z == kEngineNull) {
        const NetworkHit other = LocateInNetwork(source, 0, e[0], e[1]);
        if (other.found) z = ElevationIn(source, other, e[0], e[1]);
      }
      planned = static_cast<int>(plan.points.size());
      plan.points.push_back({e[0], e[1], z});
    }
    if (ring.empty() || ring.back() != planned) ring.push_back(planned);
  }
  if (ring.size() >= 2 && ring.front() != ring.back()) ring.push_back(ring.front());
  if (ring.size() >= 3) plan.sets.push_back(ring);
  // The source's linked points strictly outside the boundary.
  for (std::size_t i = 0; i < source.points.size(); ++i) {
    if (boundary.Locate(source.x[i], source.y[i]) >= 0) continue;
    sourcePlanned[context.PointRecordOfNumber(source.points[i])] = static_cast<int>(plan.points.size());
    plan.points.push_back({source.x[i], source.y[i], source.z[i]});
  }
  PlanSets(context, own, ownPlanned, [](int, int) { return true; }, plan);
  PlanSets(context, source.layer, sourcePlanned, [&](int a, int b) {
    return !CrossesOutline(boundary, plan.points[a][0], plan.points[a][1], plan.points[b][0], plan.points[b][1]);
  }, plan);

  // Room for all of it first, so that a merge is made whole or not at all.
  if (context.GetLayer(result) == nullptr) return Result::NotFound;
  if (context.LivePoints() + static_cast<long long>(plan.points.size()) > context.GetLimits().points ||
      context.LiveOthers() + static_cast<long long>(plan.sets.size()) > context.GetLimits().others)
    return Result::Limit;
  std::vector<int> records(plan.points.size());
  for (std::size_t i = 0; i < plan.points.size(); ++i)
    if (Result r = context.NewPoint(result, 0, plan.points[i][0], plan.points[i][1], plan.points[i][2], records[i]);
        r != Result::Ok)
      return r;
  for (const auto& set : plan.sets) {
    std::vector<int> members;
    for (int p : set) members.push_back(records[p]);
    int record = 0;
    if (Result r = context.NewSet(result, 0, members.data(), static_cast<int>(members.size()), record); r != Result::Ok)
      return r;
  }
  return Result::Ok;
}

}  // namespace marvek::designengine
