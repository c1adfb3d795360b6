#include "libs/stationlink/sim/Targets.h"

#include <cmath>

namespace stationlink {

namespace {

// The prism constants of the fixed types (metres), by type; the program adds them to a shot.
constexpr double kConstants[] = {0.002, 0.002, 0,      0,     0, 0, 0.002, 0.002,
                                 0,     -0.035, 0.01,  0.042, -0.0175, 0.002, -0.035, 0};

// The 360 degree prisms' optical centre at raw zenith v: across the line of sight (less the
// constant) and along the vertical, as the program's model takes them off.
double Across(double v, double constant) {
  return 0.0171017019896531 * v - 0.00544364081387558 * v * v - 0.013424821050095 - constant;
}
double Up(double v) { return 0.0286590444629203 - 0.0182449143622567 * v; }

}  // namespace

bool IsMeasuredTargetType(int type) {
  return (type >= 0 && type <= 4) || (type >= 6 && type <= 9) || (type >= 12 && type <= 14);
}

void MeasureTarget(int type, double zenith, double distance, double* rawZenith, double* rawDistance) {
  const double constant = IsMeasuredTargetType(type) ? kConstants[type] : 0;
  if (type != 6 && type != 7) {
    *rawZenith = zenith;
    *rawDistance = distance - constant;
    return;
  }
  // The model maps the raw reading (v, s) to the centre: s sin v - Across(v) = horizontal,
  // s cos v - Up(v) = vertical. Its terms are centimetres, so the raw zenith follows by
  // substitution in a few steps.
  const double horizontal = distance * std::sin(zenith), vertical = distance * std::cos(zenith);
  double v = zenith;
  for (int i = 0; i < 20; ++i) {
    const double next = std::atan2(horizontal + Across(v, constant), vertical + Up(v));
    const bool settled = std::fabs(next - v) < 1e-15;
    v = next;
    if (settled) break;
  }
  *rawZenith = v;
  *rawDistance = std::hypot(horizontal + Across(v, constant), vertical + Up(v));
}

}  // namespace stationlink
