// The engine's calls on terrain-model networks.

#include "outside/designengine/CallSupport.h"
#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/EngineModel.h"
#include "outside/designengine/Network.h"

using namespace marvek::designengine;
using namespace marvek::designengine::calls;

namespace {

// Runs `work` on the network of a live point.
template <class Work>
int WithNetworkPoint(int point, Work&& work) {
  return InContext([&](Context& c) {
    // A point number without a live record ends the call here. A live point that no network holds
    // can still reach `work`, with a null network and no usable `local`, so each caller decides
    // what that means.
    if (c.PointRecordOfNumber(point) == 0) return Result::NotFound;
    int local = -1;
    const Network* network = c.NetworkOfPoint(point, local);
    return work(network, local);
  });
}

}  // namespace

int GM_DtmLink(int layer, int* network) {
  return InContext([&](Context& c) {
    if (network == nullptr) return Result::Argument;
    const Result r = c.DtmLink(layer, *network);
    if (r == Result::Ok) c.SetLinkedLast(layer);
    return r;
  });
}

int GM_ValidPoint(int network) {
  return InContext([&](Context& c) {
    const Network* n = c.NetworkByHandle(network);
    return n != nullptr && !n->points.empty() ? Result::Ok : Result::NotFound;
  });
}

int GM_NumLinksAtPnt(int point, int* count) {
  return WithNetworkPoint(point, [&](const Network* network, int local) {
    // A point in no network counts zero links. An inner point's fan repeats its first link at the
    // end, so six neighbours count as 7, while an outline point with three neighbours counts 3.
    Put(count, network ? network->fanEnd[local] - network->fanStart[local] : 0);
    return Result::Ok;
  });
}

int GM_LinkPnt(int point, int k, int* linked) {
  return WithNetworkPoint(point, [&](const Network* network, int local) {
    // The null test must come first, because `local` indexes the fans only when there is a
    // network. `k` counts from 1: for a fan of 7 links, 1 to 7 pass and 0 or 8 is an Argument
    // error.
    if (network == nullptr || k < 1 || k > network->fanEnd[local] - network->fanStart[local])
      return Result::Argument;
    // Links are local indices, so `points` turns the one found into a point number. For a fan that
    // starts at 12, k = 3 reads links[14].
    Put(linked, network->points[network->links[network->fanStart[local] + k - 1]]);
    return Result::Ok;
  });
}

int GM_IsEdgePnt(int point, int* edge) {
  return WithNetworkPoint(point, [&](const Network* network, int local) {
    if (network == nullptr) return Result::NotFound;
    Put(edge, static_cast<int>(network->hull[local]));
    return Result::Ok;
  });
}

int GM_PtNum2PtRec(int point, int* record) {
  return InContext([&](Context& c) {
    const int r = c.PointRecordOfNumber(point);
    if (r == 0) return Result::NotFound;
    Put(record, r);
    return Result::Ok;
  });
}

int GM_PtRec2PtNum(int record, int* point) {
  return InContext([&](Context& c) {
    const Record* r = c.GetPoint(record);
    if (r == nullptr) return Result::NotFound;
    Put(point, r->number);
    return Result::Ok;
  });
}

int GM_SetPntRefPnt(int point, int reference) {
  return InContext([&](Context& c) { return c.SetPointRef(point, reference); });
}

int GM_GetPntRefPnt(int point, int* reference) {
  return InContext([&](Context& c) {
    int ref = 0;
    Result r = c.GetPointRef(point, ref);
    if (r == Result::Ok) Put(reference, ref);
    return r;
  });
}

int GM_GetDtmElevation(int start, double x, double y, int* point1, int* point2, int* point3, double* z, int* found,
                       int* steps) {
  return InContext([&](Context& c) {
    if (!IsSetValue(x) || !IsSetValue(y)) return Result::Argument;
    int local = 0;
    const Network* network = c.NetworkByHandle(start);
    if (network == nullptr) {
      // `start` is tried as a network handle first, and the walk then begins at local point 0.
      // Failing that it is a point number, and the walk begins at that point.
      if (c.PointRecordOfNumber(start) == 0 || (network = c.NetworkOfPoint(start, local)) == nullptr)
        return Result::NotFound;
    }
    const NetworkHit hit = LocateInNetwork(*network, local, x, y);
    Put(found, hit.found ? 1 : 0);
    Put(steps, hit.steps);
    if (!hit.found) {
      // A position outside the network is still an Ok call: `found` and the three points are 0 and
      // the elevation is the engine's null.
      Put(point1, 0), Put(point2, 0), Put(point3, 0), Put(z, kEngineNull);
      return Result::Ok;
    }
    Put(point1, network->points[hit.a]);
    Put(point2, network->points[hit.b]);
    Put(point3, network->points[hit.c]);
    Put(z, ElevationIn(*network, hit, x, y));
    return Result::Ok;
  });
}
