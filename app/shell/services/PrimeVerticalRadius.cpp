/*
 * Divides the semi-major axis by a root that is 1 at the equator, so sine 0 gives 6378137.
 */
#include "app/shell/services/PrimeVerticalRadius.h"

#include <cmath>

double PrimeVerticalRadius(double sinLatitude) {
  return 6378137.0 / std::sqrt(1.0 - 0.006694380004260835 * sinLatitude * sinLatitude);
}
