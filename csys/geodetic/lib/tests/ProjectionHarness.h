/*
 * Packs projection blocks byte by byte, sets one on a new geodetic system and calls that system's
 * forward, inverse and point-scale functions with angles in degrees. Make must come before the
 * other calls, since they find their operations and slot through system_, which starts at -1.
 */
#pragma once
// A system with one projection for the projection tests, and the blocks they read.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "csys/geodetic/lib/GeodeticContext.h"
#include "csys/geodetic/lib/GeodeticLib.h"

namespace projtest {

constexpr double kDeg = M_PI / 180.0;

// Plain decimals (GeographicLib's tools read "e" in "1e-9" as a hemisphere letter).
inline std::string Num(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.17f", v);
  return b;
}

// A projection block: the 50-byte head (bytes 40..49 `filler`), single bytes, then doubles.
inline std::vector<uint8_t> Block(std::initializer_list<double> head, std::vector<uint8_t> bytes = {},
                                  std::initializer_list<double> tail = {}, uint8_t filler = 0) {
  std::vector<uint8_t> b(50, filler);
  size_t i = 0;
  // Five doubles fill bytes 0..39. A sixth would overwrite filler and a seventh would run past the
  // 50 bytes.
  for (double v : head) std::memcpy(&b[8 * i++], &v, 8);
  b.insert(b.end(), bytes.begin(), bytes.end());
  for (double v : tail) {
    uint8_t d[8];
    std::memcpy(d, &v, 8);
    // Tail doubles follow unpadded: after one single byte the first occupies bytes 51..58.
    b.insert(b.end(), d, d + 8);
  }
  return b;
}

class Harness : public ::testing::Test {
 protected:
  void SetUp() override { GeodeticLibInit(); }
  void TearDown() override { GeodeticLibCleanup(); }

 public:
  int16_t Make(double a, double b, int16_t type, const std::vector<uint8_t>& block) {
    if (system_ >= 0) GeodeticLibCloseSystem(system_);
    system_ = GeodeticLibCreateSystem(0, a, b);
    // The member copy outlives a temporary argument, so tests can read the block again or compare
    // it with write_block's output.
    block_ = block;
    return GeodeticLibSetProjection(system_, type, block_.data(), block_.size());
  }
  const ProjectionOps& Ops() { return geodetic::Context().systems[system_].projectionOps; }
  int16_t Slot() { return geodetic::Context().systems[system_].projectionSlot; }
  // Results exclude the head's false values; tests add them, as in e + 400000.
  int16_t Forward(double latDeg, double lonDeg, double* north, double* east) {
    GeodeticPosition p{latDeg * kDeg, lonDeg * kDeg, 0, 0, 0, 0};
    GridPosition g{};
    int16_t code = Ops().forward(Slot(), &p, &g);
    *north = g.north;
    *east = g.east;
    // The outputs are written even when the code reports failure, so check it first.
    return code;
  }
  int16_t Inverse(double north, double east, double* latDeg, double* lonDeg) {
    GridPosition g{north, east, 0, 0, 0, 0, 0};
    GeodeticPosition p{};
    int16_t code = Ops().inverse(Slot(), &g, &p);
    *latDeg = p.latitude / kDeg;
    *lonDeg = p.longitude / kDeg;
    return code;
  }
  double Scale(double latDeg, double lonDeg, int16_t* code = nullptr) {
    GeodeticPosition p{latDeg * kDeg, lonDeg * kDeg, 0, 0, 0, 0};
    // Stays 0 if point_scale writes nothing.
    double k = 0;
    int16_t c = Ops().point_scale(Slot(), &p, &k);
    if (code) *code = c;
    return k;
  }

  int16_t system_ = -1;
  std::vector<uint8_t> block_;
};

}  // namespace projtest
