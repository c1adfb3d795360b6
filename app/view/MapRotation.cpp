/*
 * Stores the map azimuth unreduced, beside the sine and cosine of its reduced turn.
 */
#include "app/view/MapRotation.h"

#include <cmath>

#include "app/foundation/values/Angles.h"

void CMapRotation::MakeFromAzimuth(double azimuth) noexcept {
  const double angle = NormalizeAngle(azimuth - kPi);
  m_azimuth = azimuth;
  m_sine = std::sin(angle);
  m_cosine = std::cos(angle);
}
