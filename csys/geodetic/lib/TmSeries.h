#pragma once
// Internal to the geodetic library: the transverse Mercator's forward series and the meridian arc
// beneath it, written once for V, one point (double) or several side by side in the compiler's
// vector types: Pair, two, the baseline x86-64's SSE2 register; Quad, four, AVX's 256-bit one,
// where the including file is compiled for it (TmSeriesAvx2.cpp alone). A vector's arithmetic
// takes the same operators as a double's, lane by lane, each lane rounding as the double would;
// a comparison gives a mask of lanes, which `?:` selects by. Everything here has internal linkage,
// so that the file compiled for AVX2 shares no function with the rest of the library.

#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "csys/geodetic/lib/ProjectionPools.h"

namespace geodetic {
namespace {

inline constexpr double kSeriesHalfPi = 1.5707963267948966;

#if defined(__SSE2__)
using Pair = __m128d;
inline Pair Sqrt(Pair x) { return _mm_sqrt_pd(x); }
#else
using Pair = double __attribute__((vector_size(16)));
inline Pair Sqrt(Pair x) { return Pair{std::sqrt(x[0]), std::sqrt(x[1])}; }
#endif
#if defined(__AVX__)
using Quad = __m256d;
inline Quad Sqrt(Quad x) { return _mm256_sqrt_pd(x); }
#endif
inline double Sqrt(double x) { return std::sqrt(x); }

template <class V>
V Load(const double* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class V>
void Store(double* p, V v) {
  std::memcpy(p, &v, sizeof v);
}

// Estrin's scheme: the powers' products are formed side by side rather than one after another.
template <class V>
V Powers7(const double* p, V x) {
  const V x2 = x * x, x4 = x2 * x2;
  return ((p[0] + p[1] * x) + x2 * (p[2] + p[3] * x)) + x4 * ((p[4] + p[5] * x) + x2 * p[6]);
}

// J(beta) from sin 2 beta and cos 2 beta.
template <class V>
V ArcJ(const TransverseMercatorSlot& t, V beta, V sin2, V cos2) {
  const V c2 = 2.0 * cos2;
  V y1{}, y2{};
  for (int j = 5; j >= 1; --j) {
    const V y0 = t.arcB[j] + c2 * y1 - y2;
    y2 = y1;
    y1 = y0;
  }
  return t.arcA0 * (kSeriesHalfPi - beta) - y1 * sin2;
}

// J of the reduced latitude of phi, from phi's sine and cosine and 1 / (1 - e2 sin^2 phi): the
// reduced latitude by its series in n where the slot has it (else atan2, one point at a time),
// its double angle from (a cos phi, b sin phi), whose length squared is a^2 (1 - e2 sin^2 phi).
template <class V>
V ArcJOfLatitude(const TransverseMercatorSlot& t, V phi, V s, V c, V invW) {
  const double ba = t.b * t.invA;
  V beta;
  if constexpr (std::is_same_v<V, double>) {
    beta = t.latitudeSeries ? phi + Powers7(t.reducedP, (c - s) * (c + s)) * (2.0 * s * c) : std::atan2(t.b * s, t.a * c);
  } else {
    beta = phi + Powers7(t.reducedP, (c - s) * (c + s)) * (2.0 * s * c);
  }
  return ArcJ(t, beta, 2.0 * ba * s * c * invW, (c * c - ba * ba * s * s) * invW);
}

// The series in the longitude difference dl, with u = (dl cos phi)^2: east = nu dl c (1 + u (E3 +
// u (E5 + u E7))) and north = nu s c dl^2 (1/2 + u (N4 + u (N6 + u N8))) + the arc, each term's
// polynomial in tan^2 phi and h = ep2 cos^2 phi by Horner's rule in h (coefficients in tan^2).
// From phi's sine s and cosine c; the same operations in the same order for every V.
template <class V>
void TmSeries(const TransverseMercatorSlot& tm, V phi, V dl, V s, V c, V& north, V& east) {
  const V t = s / c;
  const V t2 = t * t;
  const V h = tm.ep2 * c * c;
  const V invW = 1.0 / (1.0 - tm.e2 * s * s);
  const V nu = tm.a * Sqrt(invW);
  const V u = dl * dl * c * c;

  const V e3 = (1 - t2 + h) * (1.0 / 6);
  const V e5 = (1.0 / 120) * ((5 + t2 * (-18 + t2)) +
                              h * ((14 - 58 * t2) + h * ((13 - 64 * t2) + h * (4 - 24 * t2))));
  const V e7 =
      (1.0 / 5040) *
      ((61 + t2 * (-479 + t2 * (179 - t2))) +
       h * ((331 + t2 * (-3298 + 1771 * t2)) +
            h * ((715 + t2 * (-8655 + 6080 * t2)) +
                 h * ((769 + t2 * (-10964 + 9480 * t2)) +
                      h * ((412 + t2 * (-6760 + 6912 * t2)) + h * (88 + t2 * (-1632 + 1920 * t2)))))));
  const V n4 = (1.0 / 24) * ((5 - t2) + h * (9 + 4 * h));
  const V n6 = (1.0 / 720) * ((61 + t2 * (-58 + t2)) +
                              h * ((270 - 330 * t2) +
                                   h * ((445 - 680 * t2) + h * ((324 - 600 * t2) + h * (88 - 192 * t2)))));
  const V n8 =
      (1.0 / 40320) *
      ((1385 + t2 * (-3111 + t2 * (543 - t2))) +
       h * ((10899 + t2 * (-32802 + 9219 * t2)) +
            h * ((34419 + t2 * (-129087 + 49644 * t2)) +
                 h * ((56385 + t2 * (-252084 + 121800 * t2)) +
                      h * ((50856 + t2 * (-263088 + 151872 * t2)) +
                           h * ((24048 + t2 * (-140928 + 94080 * t2)) + h * (4672 + t2 * (-30528 + 23040 * t2))))))));
  const V arc = tm.b * (tm.j0 - ArcJOfLatitude(tm, phi, s, c, invW));
  east = tm.k0 * nu * dl * c * (1 + u * (e3 + u * (e5 + u * e7)));
  north = tm.k0 * (nu * s * c * dl * dl * (0.5 + u * (n4 + u * (n6 + u * n8))) + arc);
}

// sin x and cos x for |x| <= pi, to 1 ulp against the correctly rounded values (the tests measure
// it), without a call: x less the nearest multiple k of pi/2 (pi/2 in three parts, the first two
// of 33 bits, so that k times them is exact), the remainder's Taylor series to the 17th power for
// the sine and the 16th for the cosine (the next terms stay below 1e-19 within pi/4), and the
// quadrant's exchange and signs chosen without a branch.
template <class V>
void SinCos(V x, V& sine, V& cosine) {
  constexpr double kTwoOverPi = 0.6366197723675814;
  constexpr double kHalfPi1 = 0x1.921fb544p+0, kHalfPi2 = 0x1.0b4611a6p-34, kHalfPi3 = 0x1.3198a2e037073p-69;
  constexpr double kRound = 0x1.8p52;  // added and taken off again: rounds to the nearest integer
  const V k = (x * kTwoOverPi + kRound) - kRound;
  const V r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
  const V z = r * r;
  const V sr =
      r + r * z *
              (-1.0 / 6 +
               z * (1.0 / 120 +
                    z * (-1.0 / 5040 +
                         z * (1.0 / 362880 +
                              z * (-1.0 / 39916800 +
                                   z * (1.0 / 6227020800 + z * (-1.0 / 1307674368000 + z * (1.0 / 355687428096000))))))));
  const V cr =
      1.0 + z * (-0.5 +
                 z * (1.0 / 24 +
                      z * (-1.0 / 720 +
                           z * (1.0 / 40320 +
                                z * (-1.0 / 3628800 +
                                     z * (1.0 / 479001600 + z * (-1.0 / 87178291200 + z * (1.0 / 20922789888000))))))));
  // k is -2 .. 2: sin(r + k pi/2) is sin r, cos r, -sin r, -cos r for k = 0, 1, +-2, -1.
  const auto odd = k == 1.0 || k == -1.0;
  sine = odd ? (k > 0.0 ? cr : -cr) : (k == 0.0 ? sr : -sr);
  cosine = odd ? (k > 0.0 ? -sr : sr) : (k == 0.0 ? cr : -cr);
}

// The series over count points (a multiple of V's lanes): phi and dl (the longitude less
// lambda0) in, north and east out.
template <class V>
void TmSeriesLanes(const TransverseMercatorSlot& slot, const double* phi, const double* dl, size_t count, double* north,
                   double* east) {
  // A copy of the slot's values, which no store of the loop can reach: they stay in registers
  // instead of being read again after every store.
  const TransverseMercatorSlot tm = slot;
  for (size_t i = 0; i < count; i += sizeof(V) / sizeof(double)) {
    const V p = Load<V>(phi + i), d = Load<V>(dl + i);
    V s, c, y, x;
    SinCos(p, s, c);
    TmSeries(tm, p, d, s, c, y, x);
    Store(north + i, y);
    Store(east + i, x);
  }
}

template <class V>
void SinCosLanes(const double* x, size_t count, double* sine, double* cosine) {
  for (size_t i = 0; i < count; i += sizeof(V) / sizeof(double)) {
    V s, c;
    SinCos(Load<V>(x + i), s, c);
    Store(sine + i, s);
    Store(cosine + i, c);
  }
}

}  // namespace

// Four lanes at a time, from TmSeriesAvx2.cpp: TmSeriesLanes and SinCosLanes with Quad there, to
// be called only where TmFourLanesBuilt() and the processor has AVX2 and FMA.
bool TmFourLanesBuilt();
void TmSeriesFour(const TransverseMercatorSlot& slot, const double* phi, const double* dl, size_t count, double* north,
                  double* east);
void TmSinCosFour(const double* x, size_t count, double* sine, double* cosine);

}  // namespace geodetic
