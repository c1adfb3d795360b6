/*
 * Describes the way from one grid point to another in words and tests a position against the stake
 * tolerance. The functions check their points first and answer invalid ones with a placeholder, an
 * empty text or null values, so callers need no check of their own.
 */
#include "app/gnss/PointTexts.h"

#include <cmath>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/ui/SharedResources.h"

namespace marvek::gnss {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kNorth = 0, kEast = 2, kSouth = 4, kWest = 6;

CString Format(unsigned id, const CString& a, const CString& b) {
  CString text;
  text.Format(LoadResString(id).GetString(), a.GetString(), b.GetString());
  return text;
}

}  // namespace

CString FormatBearingText(const CLocation& from, const CLocation& to) {
  if (!from.IsValid() || !to.IsValid()) return Format(IDS_BEARING_FORMAT, CString(u"---"), CString());
  double direction = 0.0;
  const double distance = Inverse2D(to, from, direction);
  if (distance == 0.0) return Format(IDS_BEARING_FORMAT, CString(u"---"), FormatDistance(0.0, true));
  // fmod keeps the sign, so a negative angle gets a full turn added: a displayed direction of 180
  // degrees gives -90, then 270, which is sector 6, west.
  double azimuth = std::fmod(kPi / 2 - AzimuthToDisplay(direction), 2 * kPi);
  if (azimuth < 0) azimuth += 2 * kPi;
  // Adding half a sector centres each sector on its compass point: 350 degrees becomes 372.5,
  // wraps to 12.5 and gives 0, north. The min keeps rounding near a full turn from giving 8.
  const int sector = std::min(7, static_cast<int>(std::fmod(azimuth + kPi / 8, 2 * kPi) / (kPi / 4)));
  return Format(IDS_BEARING_FORMAT, ui::GetCompassPointText(sector), FormatDistance(distance, true));
}

CString FormatDifferenceText(const CLocation& from, const CLocation& to) {
  if (!from.IsValid() || !to.IsValid()) return CString();
  double north = to.y - from.y, east = to.x - from.x;
  const int grid = GetCurrentUnitContext().GetGridDirection();
  // Direction 2 turns both differences. With direction 3, 5 to the east reads as 5 to the west.
  if (grid == 2 || grid == 4) north = -north;
  if (grid == 2 || grid == 3) east = -east;
  CString text;
  text.Format(LoadResString(IDS_DIFFERENCE_FORMAT).GetString(),
              ui::GetCompassPointText(north >= 0 ? kNorth : kSouth).GetString(),
              FormatDistance(std::fabs(north), true).GetString(),
              ui::GetCompassPointText(east >= 0 ? kEast : kWest).GetString(),
              FormatDistance(std::fabs(east), true).GetString());
  return text;
}

bool IsWithinHorizontalTolerance(const CLocation& target, const CLocation& position, double* horizontal,
                                 double* vertical) {
  if (!target.IsValid() || !position.IsValid()) {
    if (horizontal) *horizontal = kNullValue;
    if (vertical) *vertical = kNullValue;
    return false;
  }
  const double distance = Distance2D(target, position);
  double height = kNullValue;
  // A failed height difference is reported as null; the height never affects the result.
  if (position.IsValid3D() && target.IsValid3D() && !HeightDifference(target, position, height)) height = kNullValue;
  if (horizontal) *horizontal = distance;
  if (vertical) *vertical = height;
  // Strict: with a tolerance of 0.05, a distance of exactly 0.05 is outside.
  return distance < gAllSites.Stakeout.HorzTolerance;
}

}  // namespace marvek::gnss
