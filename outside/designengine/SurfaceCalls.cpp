// The engine's calls on surfaces: merges, isopachs, volumes and slope areas.

#include <cmath>
#include <memory>
#include <optional>

#include "outside/designengine/CallSupport.h"
#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/EngineModel.h"
#include "outside/designengine/Network.h"
#include "outside/designengine/Region.h"
#include "outside/designengine/Surfaces.h"

using namespace marvek::designengine;
using namespace marvek::designengine::calls;

namespace {

// The layer's network, linked afresh.
Result Linked(Context& c, int layer, const Network*& network) {
  int handle = 0;
  if (Result r = c.DtmLink(layer, handle); r != Result::Ok) return r;
  // Set only on success, so callers must test the result before using the pointer. The network
  // stays with the context.
  network = c.NetworkByHandle(handle);
  return Result::Ok;
}

// Layer -1 stands for the layer of the last isopach; other numbers pass through unchanged.
int IsopachLayer(const Context& c, int layer) { return layer == -1 ? c.LastIsopachLayer() : layer; }

}  // namespace

// Merges the source surface into the own surface within the own layer's boundary and puts the
// outcome on a third layer. The source must already be linked, as its network comes in by handle,
// while the own layer is linked here.
int GM_MergeDtm(int reserved, int own, int source, int result, int link) {
  return InContext([&](Context& c) {
    // The three layers must all differ, so the result cannot overwrite a surface that is still
    // being read.
    if (reserved != 0 || own == source || result == own || result == source) return Result::Argument;
    const Network* sourceNetwork = c.NetworkByHandle(link);
    if (c.GetLayer(own) == nullptr || c.GetLayer(source) == nullptr || c.GetLayer(result) == nullptr ||
        sourceNetwork == nullptr)
      return Result::NotFound;
    // The handle must belong to the named source layer; a network of another layer is refused.
    if (sourceNetwork->layer != source) return Result::Argument;
    const std::optional<Outline> boundary = BoundaryOf(c, own);
    if (!boundary) return Result::Argument;
    const Network* ownNetwork = nullptr;
    // Linking waits until the arguments and the boundary are accepted, so a call refused for those
    // does not relink the layer.
    if (Result r = Linked(c, own, ownNetwork); r != Result::Ok) return r;
    return MergeSurfaces(c, own, *ownNetwork, *boundary, *sourceNetwork, result);
  });
}

int GM_ComputeDtmIsopach(int /*reserved*/, int other, int own, int result, int boundary, int /*value6*/,
                         int /*value7*/, double elevation, double* lowest, double* highest) {
  return InContext([&](Context& c) {
    // An elevation counts only when there is no other layer, that is with other == -1; beside a
    // real layer it must be exactly 0.
    if (!IsSetValue(elevation) || (other != -1 && elevation != 0.0) || result < -1) return Result::Argument;
    if (c.GetLayer(own) == nullptr || (other != -1 && c.GetLayer(other) == nullptr)) return Result::NotFound;
    std::optional<Outline> outline;
    // A positive number names the record that bounds the comparison, while 0 and -1 both mean no
    // boundary and leave the outline empty.
    if (boundary > 0) {
      if (c.GetRecord(boundary) == nullptr) return Result::NotFound;
      if (!(outline = OutlineOfRecord(c, boundary))) return Result::Argument;
    } else if (boundary != 0 && boundary != -1) {
      return Result::Argument;
    }
    const Network* mine = nullptr;
    const Network* theirs = nullptr;
    if (Result r = Linked(c, own, mine); r != Result::Ok) return r;
    // Without another layer theirs stays null, and the own surface is compared with the elevation.
    if (other != -1)
      if (Result r = Linked(c, other, theirs); r != Result::Ok) return r;
    auto isopach = std::make_unique<Isopach>(ComputeIsopach(*mine, theirs, elevation, outline ? &*outline : nullptr));
    int layer = 0;
    // The target layer is settled only after the computation, so a failure to link leaves the
    // layers for results alone.
    if (Result r = c.LayerAt(result, layer); r != Result::Ok) return r;
    // Both extremes are read before the isopach is moved into the context, because the pointer is
    // null after the move.
    Put(lowest, isopach->lowest);
    Put(highest, isopach->highest);
    c.SetIsopach(layer, std::move(isopach));
    return Result::Ok;
  });
}

int GM_ComputeDtmVolumes(int /*reserved*/, int layer, int /*value3*/, int /*value4*/, double /*value5*/, double lowest,
                         double highest, double elevation, double /*value9*/, double* planAbove, double* planBelow,
                         double* above, double* below, double* plan) {
  return InContext([&](Context& c) {
    if (!std::isfinite(lowest) || !std::isfinite(highest) || !std::isfinite(elevation)) return Result::Argument;
    // The volumes come from a stored isopach, so GM_ComputeDtmIsopach must have run for this layer
    // first; -1 picks the latest one.
    const Isopach* isopach = c.IsopachOf(IsopachLayer(c, layer));
    if (isopach == nullptr) return Result::NotFound;
    const Volumes v = VolumesOf(*isopach);
    Put(planAbove, v.planAbove);
    Put(planBelow, v.planBelow);
    Put(above, v.above);
    Put(below, v.below);
    Put(plan, v.plan);
    return Result::Ok;
  });
}

int GM_DtmSlopeArea(double* area, int layer, int mode, void* /*work1*/, void* /*work2*/) {
  return InContext([&](Context& c) {
    if (mode != 1 || area == nullptr) return Result::Argument;
    const int which = IsopachLayer(c, layer);
    // An isopach on the layer takes precedence over the layer's own network. With layer -1 and the
    // last isopach on layer 7, the area is that of the isopach on 7.
    if (const Isopach* isopach = c.IsopachOf(which)) {
      *area = SlopeAreaOf(*isopach);
      return Result::Ok;
    }
    if (c.GetLayer(which) == nullptr) return Result::NotFound;
    // This call does not link the layer itself, so a layer without a network gives NotFound.
    const Network* network = c.NetworkOfLayer(which);
    if (network == nullptr) return Result::NotFound;
    *area = SlopeAreaOf(*network);
    return Result::Ok;
  });
}
