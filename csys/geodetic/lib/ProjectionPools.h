#pragma once
// Internal: the per-type slot pools of the projections.

#include <cstdint>

inline constexpr int kProjectionSlots = 5;

// Transverse Mercator (type 14) and the meridian-arc constants derived at read_block.
struct TransverseMercatorSlot {
  int16_t inUse;
  double phi0, lambda0, falseNorthing, falseEasting, k0;  // parameters 0..4
  double a, b;
  double e2, ep2;                // first and second eccentricity squared
  double arcA0, arcB[6];         // J(beta) = A0 (pi/2 - beta) - sum B[j] sin(2 j beta), j = 1..5
  double j0;                     // J(beta0)
  // The same sum of B[j] sin(2 j beta) as sin 2 beta times a polynomial in cos 2 beta (powers 0..4).
  double arcP[5];
  // phi - beta = sum n^k / k sin(2 k beta), k = 1..7, n = (a - b) / (a + b), as sin 2 beta times a
  // polynomial in cos 2 beta (powers 0..6); latitudeSeries is false where atan2 is used instead.
  bool latitudeSeries;
  double latitudeP[7];
  double reducedP[7];  // the reduced latitude's series from the latitude, as latitudeP the other way
  // The footpoint latitude from the rectifying latitude mu = mu0 + north * muPerMetre (north
  // divided by k0): phi - mu = sin 2 mu times a polynomial in cos 2 mu (powers 0..6), fitted to
  // the solved arc when the slot is filled; footSeries is false where the footpoint is solved per
  // point instead.
  bool footSeries;
  double mu0, muPerMetre;
  double footP[7];
  // Reciprocals the inverse multiplies by: 1/k0, 1/a, 1/b, 1/A0 and 1/(a^2 (1 - e2)).
  double invK0, invA, invB, invA0, invA2E;
};

struct UkGridSlot {
  int16_t inUse;
  int16_t northGrid, eastGrid;
};

// Denmark: the region's conversion tables, laid out as the region definitions give them.
inline constexpr int kDenmarkTableSize = 159;
struct DenmarkSlot {
  int16_t inUse;
  uint8_t region;
  uint8_t tablesMissing;  // named only: the tables were not read (GeodeticLibSetNamesOnly)
  int16_t tmSlot;
  double toRegional[kDenmarkTableSize];  // table A
  double toUtm[kDenmarkTableSize];       // table B
};

struct AlbersSlot {
  int16_t inUse;
  double phi0, lambda0, falseNorthing, falseEasting, scale, phi1, phi2;
  double a, e, e2;
  double n, c, rho0;
};

struct LambertSlot {
  int16_t inUse;
  uint8_t variant;
  double phi0, lambda0, falseNorthing, falseEasting, k0, phi1, phi2;
  double a, b, e;
  double n, f, rho0;
};

struct MercatorSlot {
  int16_t inUse;
  double phi0, lambda0, falseNorthing, falseEasting, k0;
  double a, e;
};

struct ObliqueMercatorSlot {
  int16_t inUse;
  uint8_t variant, rectify, origin;
  double phi0, lambdac, falseNorthing, falseEasting, k0, alpha, phi1, lambda1, phi2, lambda2;
  double a, e, e2;
  double aa, b, ee, d;  // A, B, E and D of the set-up
  double alphac, uc, gamma0, lambda0;
};

struct StereographicSlot {
  int16_t inUse;
  double phi0, lambda0, falseNorthing, falseEasting, k0;
  double a, e, e2;
  double chi0, sinChi0, cosChi0, m0;
  double radius;  // 2 a k0 m0 / cos(chi0), its limit at a pole
};

struct PolarStereographicSlot {
  int16_t inUse;
  double phi0, lambda0, falseNorthing, falseEasting, k0;  // phi0: latitude of true scale or the pole
  double phiC, lambdaC;                                   // folded for the south pole
  double a, e, e2;
  uint8_t south;
};

struct DoubleStereographicSlot {
  int16_t inUse;
  double phi0, lambda0, falseNorthing, falseEasting, k0;
  double a, e, e2;
  double n, c, r, chi0, nLambda0, sinChi0, cosChi0;
};

// Cassini-Soldner (type 2).
struct CassiniSlot {
  int16_t inUse;
  double phi0, lambda0, falseNorthing, falseEasting, k0;
  double a, b, e2;
  double arcScale;         // the meridian arc's length per radian of rectifying latitude
  double toRectifying[6];  // sine-series coefficients, latitude to rectifying latitude
  double fromRectifying[6];
  double m0;  // meridian distance of the origin
};

// Oblique conformal cylindrical (type 7): the Gauss sphere of the origin and its constants.
struct ObliqueCylindricalSlot {
  int16_t inUse;
  double phi0, lambda0, falseNorthing, falseEasting, k0;
  double a, e, e2;
  double alpha, b0, r, k;
};

// Hungarian EOV (type 17): the slots only carry the fixed values.
struct EovSlot {
  int16_t inUse;
  double values[5];
};

// The plane at an origin (type 10).
struct PlaneSlot {
  int16_t inUse;
  double phi0, lambda0, originNorth, originEast, s, theta, h0, elevation0;
  double a, b, e2;
  double sinPhi0, cosPhi0, cosLambda0, sinLambda0;
  double cosMinusTheta, sinMinusTheta, cosTheta, sinTheta;
  double x0, y0, z0;
};

// The local Cartesian plane (type 13). `values` in block order: origin X, Y, Z, east, north and
// up offsets, the rotation angles omega, phi and kappa, and the scale.
struct LocalCartesianSlot {
  int16_t inUse;
  double latitude, longitude;  // of the origin, computed
  double zeros[2];             // parameters 2 and 3
  double values[10];
  double r[3][3], rt[3][3];    // rotation and its transpose
  double toLocal[3][3];        // geocentric differences to east, north, up
  double fromLocal[3][3];      // its inverse
};

// The shared values of the types with fixed constants (Krovak, New Zealand Map Grid, RD),
// filled on first use; callers may change them through parameter_address.
struct FixedProjectionValues {
  bool ready;
  double krovak[5];
  double newZealand[5];
  double rd[5];
};

struct ProjectionPools {
  TransverseMercatorSlot transverseMercator[kProjectionSlots];
  int16_t ukGridTmSlot;  // the transverse Mercator set shared by the UK grid records, -1 none
  bool ukGridTmHeld;
  UkGridSlot ukGrid[kProjectionSlots];
  DenmarkSlot denmark[kProjectionSlots];
  AlbersSlot albers[kProjectionSlots];
  LambertSlot lambert[kProjectionSlots];
  MercatorSlot mercator[kProjectionSlots];
  ObliqueMercatorSlot obliqueMercator[kProjectionSlots];
  StereographicSlot obliqueStereographic[kProjectionSlots];
  PolarStereographicSlot polarStereographic[kProjectionSlots];
  DoubleStereographicSlot doubleStereographic[kProjectionSlots];
  CassiniSlot cassini[kProjectionSlots];
  ObliqueCylindricalSlot obliqueCylindrical[kProjectionSlots];
  EovSlot eov[kProjectionSlots];
  PlaneSlot plane[kProjectionSlots];
  LocalCartesianSlot localCartesian[kProjectionSlots];
  FixedProjectionValues fixed;
};
