#pragma once
// Internal: the per-kind slot pools of datums, geoids and site adjustments.

#include <cstdint>

inline constexpr int kKindSlots = 5;
inline constexpr int kSiteTransformationSlots = 10;

// A 3 x 3 rotation in the coordinate-frame sense, R = Rz(rz) Ry(ry) Rx(rx), and its transpose.
struct Rotation {
  double r[3][3];
  double t[3][3];
};

struct MolodenskySlot {
  int16_t inUse;
  double dx, dy, dz;
  double da, df;
  double a, b, f, e2;
  // Products the shifts multiply by: a (1 - e2), a / b, b / a and da e2.
  double aOneMinusE2, aOverB, bOverA, daE2;
};

struct RegressionTerms {
  int16_t count;
  double* coefficients;
  int16_t* uPowers;
  int16_t* vPowers;
};

struct RegressionSlot {
  int16_t inUse;
  uint8_t external;
  uint8_t namedOnly;  // the file was named, not read (GeodeticLibSetNamesOnly)
  char* name;
  double k, phi0, lambda0;
  RegressionTerms lists[3];  // latitude, longitude, height
};

struct HelmertSlot {
  int16_t inUse;
  double dx, dy, dz, rx, ry, rz, s;
  double a, b;
  Rotation rotation;
};

struct GridPairSlot {
  int16_t inUse;
  int16_t latitudeGrid, longitudeGrid;
};

struct GridGeoidSlot {
  int16_t inUse;
  int16_t grid;
};

struct SiteGeoidSlot {
  int16_t inUse;
  double p[7];
  double east[3], north[3], up[3], normal[3];
};

struct ConstantGeoidSlot {
  int16_t inUse;
  double separation;
};

struct HorizontalAdjustmentSlot {
  int16_t inUse;
  double n0, e0, tn, te, r, k;
  double falseNorthing, falseEasting;
  double sinMinusR, cosMinusR, sinR, cosR, inverseK;
  double reverseEast, reverseNorth;
};

struct VerticalAdjustmentSlot {
  int16_t inUse;
  double n0, e0, c, slopeNorth, slopeEast;
  double falseNorthing, falseEasting;
};

struct HelmertSet {
  double dx, dy, dz, rx, ry, rz, s;
  Rotation rotation;
};

struct SiteTransformationSlot {
  int16_t inUse;
  double a, b;
  HelmertSet positions, heights;
};

struct KindPools {
  MolodenskySlot molodensky[kKindSlots];
  RegressionSlot regression[kKindSlots];
  HelmertSlot helmert[kKindSlots];
  GridPairSlot gridPair[kKindSlots];
  GridGeoidSlot gridGeoid[kKindSlots];
  SiteGeoidSlot siteGeoid[kKindSlots];
  ConstantGeoidSlot constantGeoid[kKindSlots];
  HorizontalAdjustmentSlot horizontal[kKindSlots];
  VerticalAdjustmentSlot vertical[kKindSlots];
  SiteTransformationSlot siteTransformation[kSiteTransformationSlots];
};

namespace geodetic {

KindPools& Pools();

// Builds R and its transpose from the three angles.
Rotation MakeRotation(double rx, double ry, double rz);
// out = m * v
void Multiply(const double m[3][3], const double v[3], double out[3]);

// True when two successive values of an iteration agree to `tolerance`, or differ by no more
// than a few units in the last place of the larger of them and `magnitude` (the value they are
// applied to, in the same unit). Stopping tests finer than the resolution of the position
// itself would otherwise report failure where only its last bits oscillate.
bool Settled(double now, double previous, double tolerance, double magnitude = 0.0);

// 0 for a slot number of the pool that is in use, else rangeCode or unusedCode.
template <typename Slot, int N>
int16_t CheckSlot(Slot (&pool)[N], int16_t slot, int16_t rangeCode, int16_t unusedCode) {
  if (slot < 0 || slot >= N) return rangeCode;
  if (!pool[slot].inUse) return unusedCode;
  return 0;
}

// The lowest free slot of a pool, or -1.
template <typename Slot, int N>
int16_t FreeSlot(Slot (&pool)[N]) {
  for (int16_t i = 0; i < N; ++i)
    if (!pool[i].inUse) return i;
  return -1;
}

}  // namespace geodetic
