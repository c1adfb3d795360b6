#pragma once
// A grid of positions over a projection's area, projected by the system under test and by
// PROJ's cct, compared, and carried back through the inverse.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "csys/geodetic/lib/tests/PeerTools.h"
#include "csys/geodetic/lib/tests/ProjectionHarness.h"

namespace projtest {

struct Sweep {
  double lat0, lon0;          // centre of the area, degrees
  double halfLat, halfLon;    // half extent, degrees
  std::string proj;           // cct arguments; the ellipsoid included
  double gridTolerance;       // metres
  double closureTolerance;    // metres (over the latitude; longitude likewise)
  bool swapped = false;       // PROJ's x is our north
  double northOffset = 0, eastOffset = 0;  // false values PROJ adds
  double height = 0;          // ellipsoidal height of every position (marked valid)
  bool upFromPeer = false;    // the inverse takes PROJ's third value as the orthometric height
  double peerInverseTolerance = 0;  // metres; when set, PROJ's grid values go back through the inverse too
};

struct SweepResult {
  double grid = 0;     // largest grid difference from PROJ, metres
  double closure = 0;  // largest forward-inverse difference, metres (roughly)
  double peerInverse = 0;  // largest difference of the inverse of PROJ's grid values, metres (roughly)
};

// Compares forward results with PROJ and checks forward-inverse closure; returns the largest
// differences seen, for the record of the measured tolerances.
inline SweepResult RunSweep(Harness& h, const Sweep& s) {
  constexpr double kMetresPerDegree = 111000.0;
  std::string input;
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j) {
      const double lat = s.lat0 - s.halfLat + s.halfLat * i / 4, lon = s.lon0 - s.halfLon + s.halfLon * j / 4;
      points.push_back({lat, lon});
      input += Num(lon) + " " + Num(lat) + " " + Num(s.height) + " 0\n";
    }
  auto out = peer::Run("cct -d 10 " + s.proj, input);
  EXPECT_EQ(out.size(), points.size()) << (out.empty() ? "" : out[0]);
  SweepResult worst;
  if (out.size() != points.size()) return worst;
  for (size_t i = 0; i < points.size(); ++i) {
    auto ref = peer::Numbers(out[i]);
    const GeodeticPosition p{points[i].first * kDeg, points[i].second * kDeg, s.height, s.height, 1, 1};
    GridPosition g{};
    EXPECT_EQ(h.Ops().forward(h.Slot(), &p, &g), 0);
    const double n = g.north, e = g.east;
    const double refEast = (s.swapped ? ref[1] : ref[0]) - s.eastOffset;
    const double refNorth = (s.swapped ? ref[0] : ref[1]) - s.northOffset;
    worst.grid = std::max({worst.grid, std::fabs(e - refEast), std::fabs(n - refNorth)});
    EXPECT_NEAR(e, refEast, s.gridTolerance) << out[i];
    EXPECT_NEAR(n, refNorth, s.gridTolerance) << out[i];
    if (s.upFromPeer) g.orthometricHeight = ref[2];
    GeodeticPosition back{};
    EXPECT_EQ(h.Ops().inverse(h.Slot(), &g, &back), 0);
    const double lat = back.latitude / kDeg, lon = back.longitude / kDeg;
    EXPECT_NEAR(lat, points[i].first, s.closureTolerance / kMetresPerDegree);
    EXPECT_NEAR(lon, points[i].second, s.closureTolerance / kMetresPerDegree);
    worst.closure = std::max({worst.closure, std::fabs(lat - points[i].first) * kMetresPerDegree,
                              std::fabs(lon - points[i].second) * kMetresPerDegree});
    if (s.peerInverseTolerance > 0) {
      GridPosition peerGrid = g;
      peerGrid.north = refNorth;
      peerGrid.east = refEast;
      EXPECT_EQ(h.Ops().inverse(h.Slot(), &peerGrid, &back), 0);
      const double dLat = (back.latitude / kDeg - points[i].first) * kMetresPerDegree;
      const double dLon = (back.longitude / kDeg - points[i].second) * kMetresPerDegree * std::cos(p.latitude);
      EXPECT_NEAR(dLat, 0, s.peerInverseTolerance) << out[i];
      EXPECT_NEAR(dLon, 0, s.peerInverseTolerance) << out[i];
      worst.peerInverse = std::max({worst.peerInverse, std::fabs(dLat), std::fabs(dLon)});
    }
  }
  return worst;
}

}  // namespace projtest
