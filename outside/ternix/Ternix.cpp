#include "outside/ternix/Ternix.h"

#include <cmath>

double GEO_AngleBetweenAzimuths(int /*reserved*/, const double* first, const double* second) {
  double angle = std::fmod(*second - *first, 360.0);
  if (angle < 0) angle += 360.0;
  return angle >= 360.0 ? 0.0 : angle;
}
