#include "outside/ternix/Clothoid.h"

#include <array>
#include <cmath>
#include <complex>
#include <numbers>

namespace marvek::ternix {

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;

// The power series of the integral of exp(i pi u^2 / 2) from 0 to t, summed in long double:
// the k-th term is (i pi t^2 / 2)^k t / (k! (2k + 1)).
FresnelValues Series(double t) {
  const long double x = static_cast<long double>(t);
  const long double q = kPi * x * x / 2;
  long double power = x;  // (pi t^2 / 2)^k t / k!
  long double c = 0, s = 0;
  for (int k = 0; k < 400; ++k) {
    if (k > 0) power *= q / k;
    const long double term = power / (2 * k + 1);
    switch (k % 4) {
      case 0: c += term; break;
      case 1: s += term; break;
      case 2: c -= term; break;
      default: s -= term; break;
    }
    if (k > q && term <= 1e-21L * (std::fabs(c) + std::fabs(s))) break;
  }
  return {static_cast<double>(c), static_cast<double>(s)};
}

// For t > 3: C + iS = (1 + i)/2 (1 - erfc(z)), z = (1 - i) sqrt(pi) t / 2, with
// erfc(z) = exp(-z^2) / sqrt(pi) / (z + (1/2) / (z + (2/2) / (z + (3/2) / (z + ...)))) evaluated
// by the modified Lentz method. exp(-z^2) = exp(i pi t^2 / 2).
FresnelValues ContinuedFraction(double t) {
  using C = std::complex<long double>;
  const long double x = static_cast<long double>(t);
  const C z = C(1, -1) * (std::sqrt(kPi) * x / 2);
  constexpr long double kTiny = 1e-300L;
  C f = z, lower = z, upper = 0;  // Lentz's C and D
  for (int n = 1; n < 100000; ++n) {
    const long double a = n / 2.0L;
    upper = z + a * upper;
    if (std::abs(upper) < kTiny) upper = kTiny;
    upper = C(1) / upper;
    lower = z + a / lower;
    if (std::abs(lower) < kTiny) lower = kTiny;
    const C delta = lower * upper;
    f *= delta;
    if (std::abs(delta - C(1)) < 1e-17L) break;
  }
  const long double phase = kPi * x * x / 2;
  const C erfc = C(std::cos(phase), std::sin(phase)) / (std::sqrt(kPi) * f);
  const C value = C(0.5L, 0.5L) * (C(1) - erfc);
  return {static_cast<double>(value.real()), static_cast<double>(value.imag())};
}

// Nodes and weights of 10-point Gauss-Legendre quadrature on [-1, 1], found by Newton's method on
// the Legendre polynomial.
struct GaussLegendre {
  static constexpr int kPoints = 10;
  std::array<double, kPoints> nodes{}, weights{};
  GaussLegendre() {
    for (int i = 0; i < kPoints; ++i) {
      double x = std::cos(std::numbers::pi * (i + 0.75) / (kPoints + 0.5));
      double derivative = 1;
      for (int iteration = 0; iteration < 100; ++iteration) {
        double p0 = 1, p1 = x;
        for (int n = 2; n <= kPoints; ++n) {
          const double p2 = ((2 * n - 1) * x * p1 - (n - 1) * p0) / n;
          p0 = p1;
          p1 = p2;
        }
        derivative = kPoints * (x * p1 - p0) / (x * x - 1);
        const double step = p1 / derivative;
        x -= step;
        if (std::fabs(step) < 1e-16) break;
      }
      nodes[i] = x;
      weights[i] = 2 / ((1 - x * x) * derivative * derivative);
    }
  }
};

// The integral of exp(i phi(u)) from 0 to `at`, phi(u) = k1 u + rate u^2 / 2.
std::complex<double> Integrate(double k1, double rate, double at) {
  static const GaussLegendre rule;
  const double turning = std::fabs(k1 * at + rate * at * at / 2);
  const int steps = std::max(1, static_cast<int>(std::ceil(turning / 0.25)));
  const double h = at / steps;
  std::complex<double> sum = 0;
  for (int step = 0; step < steps; ++step) {
    const double middle = (step + 0.5) * h;
    for (int i = 0; i < GaussLegendre::kPoints; ++i) {
      const double u = middle + rule.nodes[i] * h / 2;
      const double phi = k1 * u + rate * u * u / 2;
      sum += rule.weights[i] * std::complex<double>(std::cos(phi), std::sin(phi));
    }
  }
  return sum * (h / 2);
}

}  // namespace

FresnelValues Fresnel(double t) {
  if (t < 0) {
    const FresnelValues v = Fresnel(-t);
    return {-v.c, -v.s};
  }
  return t <= 3 ? Series(t) : ContinuedFraction(t);
}

SpiralPoint SpiralLocal(double k1, double k2, double length, double at) {
  const double rate = (k2 - k1) / length;  // change of curvature per metre
  const double heading = k1 * at + rate * at * at / 2;
  if (rate == 0) {
    if (k1 == 0) return {at, 0, 0};
    return {std::sin(k1 * at) / k1, (1 - std::cos(k1 * at)) / k1, heading};
  }
  // On the clothoid of parameter a (a^2 = 1/|rate|) the spiral runs from sigma0 = k1 / rate to
  // sigma0 + at; phi(u) = rate (u + sigma0)^2 / 2 - k1 sigma0 / 2.
  const double a = 1 / std::sqrt(std::fabs(rate));
  const double sigma0 = k1 / rate;
  const double scale = a * std::sqrt(std::numbers::pi);
  const double va = sigma0 / scale, vb = (sigma0 + at) / scale;
  std::complex<double> point;
  if (std::max(std::fabs(va), std::fabs(vb)) <= 50) {
    const FresnelValues fa = Fresnel(va), fb = Fresnel(vb);
    std::complex<double> span(fb.c - fa.c, fb.s - fa.s);
    if (rate < 0) span = std::conj(span);
    const double offset = -k1 * sigma0 / 2;
    point = scale * span * std::complex<double>(std::cos(offset), std::sin(offset));
  } else {
    point = Integrate(k1, rate, at);
  }
  return {point.real(), point.imag(), heading};
}

}  // namespace marvek::ternix
