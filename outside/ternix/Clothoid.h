#pragma once
// The clothoid and its Fresnel integrals, for the spiral functions of this library and for the
// polyline segments that carry spirals.
//
// Fresnel integrals in the normalised form C(t) = integral from 0 to t of cos(pi u^2 / 2) du and
// S(t) = the same of sin(pi u^2 / 2): a power series summed in long double until its terms no
// longer change the sum for |t| <= 3, above that the continued fraction of the complementary
// error function, iterated until its factors are 1 to within 1e-17 (C + iS = (1 + i)/2 erf(z),
// z = (1 - i) sqrt(pi) t / 2). The tests hold them to 1e-9 relative against scipy's values.

namespace marvek::ternix {

struct FresnelValues {
  double c = 0, s = 0;
};
FresnelValues Fresnel(double t);

// A point of a spiral in its own frame: the spiral starts at the origin heading along +x and
// turns toward +y, its curvature (1/m, not negative) rising or falling linearly from `k1` at the
// start to `k2` at `length` (m > 0). `at` is the distance along it (m). The heading is in radians
// counter-clockwise from +x. Equal curvatures give an arc or a straight line. Curvatures that
// differ make a stretch of a clothoid, evaluated from its Fresnel integrals; where that stretch
// lies so far out on its clothoid that the integrals would lose digits (beyond t = 50) it is
// integrated directly (Gauss-Legendre, at most 0.25 rad of turning per step).
struct SpiralPoint {
  double x = 0, y = 0, heading = 0;
};
SpiralPoint SpiralLocal(double k1, double k2, double length, double at);

}  // namespace marvek::ternix
