/*
 * Finds where a side slope meets the ground by working in the vertical section through its hinge.
 * ComputeCatchPoint projects the position into that section, picks the cut or fill slope from its
 * height against the hinge, intersects the slope's line with the ground's and converts the
 * crossing back to world coordinates. It leaves isCut behind for IsValid, whose answer therefore
 * depends on the last computation. The free functions at the end serve feature records and grid
 * tables.
 */
#include "app/stakeout/SlopePlane.h"

#include <cmath>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/PlaneGeometry.h"
#include "app/geometry/road/SectionLine.h"
#include "app/modes/grids/MapGridTable.h"

namespace {

double ReduceAngle(double angle) {
  double reduced = std::fmod(angle, kTwoPi);
  if (reduced < 0.0) reduced += kTwoPi;
  return reduced;
}

// The angle of a gradient's line; a vertical line for the null gradient.
double GradientAngle(double gradient) { return IsValidValue(gradient) ? std::atan(gradient) : kHalfPi; }

CLocation NullLocation() { return CLocation(kNullValue, kNullValue, kNullValue); }

}  // namespace

bool CFSSlopePlane::WorldToSection(const CLocation& world, CLocation& section) const {
  CSectionLine line;
  line.Set(direction, side == 0, hinge);
  return line.WorldToSection(world, section);
}

bool CFSSlopePlane::SectionToWorld(const CLocation& section, CLocation& world) const {
  CSectionLine line;
  line.Set(direction, side == 0, hinge);
  return line.SectionToWorld(section, world);
}

// A left slope is mirrored about the vertical: gradient 0.25 gives 0.245 on the right and 2.897 on
// the left.
double CFSSlopePlane::GetCutSlopeAngle() const {
  const double a = GradientAngle(cutSlope);
  return side != 0 ? a : ReduceAngle(kPi - a);
}

double CFSSlopePlane::GetFillSlopeAngle() const {
  const double a = GradientAngle(fillSlope);
  return side != 0 ? ReduceAngle(-a) : ReduceAngle(a - kPi);
}

bool CFSSlopePlane::IsValid() {
  if (!(hinge.x > kValidCoordinate && hinge.y > kValidCoordinate) || !IsValidValue(direction)) return false;
  return isCut ? (useCutSlope || useFillSlope) : useFillSlope;
}

bool CFSSlopePlane::ComputeCatchPoint(const CLocation& position, double groundAngle, CLocation& catchPoint,
                                      double& slopeElevation) {
  onDisabledSide = false;
  if (!(hinge.x > kValidCoordinate && hinge.y > kValidCoordinate && hinge.z > kValidCoordinate) ||
      !IsValidValue(direction))
    return false;
  CLocation section;
  if (!WorldToSection(position, section)) return false;
  const double d = section.x;
  const double z = section.y;
  catchPoint = NullLocation();
  slopeElevation = kNullValue;
  if ((side == 0 && d > 0.0) || (side == 2 && d < 0.0)) return false;

  // A position level with the hinge counts as fill. With just one slope in use, that slope is kept
  // even for a position at the other slope's height, so its elevation is still reported though no
  // catch point is.
  const bool above = hinge.z < z;
  bool slopeInUse = true;
  if (useCutSlope && useFillSlope) {
    isCut = above;
  } else {
    isCut = useCutSlope;
    if ((above && !useCutSlope) || (!above && !useFillSlope)) {
      onDisabledSide = true;
      slopeInUse = false;
    }
  }
  const double angle = isCut ? GetCutSlopeAngle() : GetFillSlopeAngle();
  // Section points hold the offset in x and the elevation in y. With the hinge at 100, a cut slope
  // of 0.25 on the right and a position at offset 8, elevation 103, the slope is at 102 there and
  // meets level ground at offset 12.
  const CLocation origin(0.0, hinge.z);
  const CLocation at(d, z);
  CLocation crossing;
  if (std::fabs(d) >= kNearHinge && IntersectRays(origin, at, angle, kHalfPi, crossing)) slopeElevation = crossing.y;
  if (!slopeInUse) return true;

  bool found = IntersectRays(origin, at, angle, groundAngle, crossing);
  // Sloping ground that misses the slope is replaced by level ground at the position's elevation;
  // for angle 0 this would only repeat the first test.
  if (!found && groundAngle != 0.0) found = IntersectRays(origin, at, angle, 0.0, crossing);
  // A slope that never reaches the ground (a zero gradient against level ground) has no catch
  // point on either side.
  if (!found) return false;
  if ((crossing.x < 0.0 && d > 0.0) || (crossing.x > 0.0 && d < 0.0)) return false;
  SectionToWorld(CLocation(crossing.x, crossing.y), catchPoint);
  return true;
}

SlopeFeatureRecord BuildFeatureRecord(const CString& name, double direction, double horizontalOffset,
                                      double verticalOffset, const CLocation& position) {
  SlopeFeatureRecord record;
  record.name = name;
  record.direction = direction;
  record.horizontalOffset = horizontalOffset;
  record.verticalOffset = verticalOffset;
  record.position = position;
  return record;
}

int GridBlockSize(CMapGridTable& table) {
  const CMapGridTableBuilder builder = table.GetBuilder();
  return table.IsColumnStrips() ? builder.rows : builder.columns;
}

int GridBlockIndex(CMapGridTable& table, int index) {
  const int size = GridBlockSize(table);
  // Cell 23 in strips of 10 lies in strip 2; a strip size of 0 answers 0 instead of dividing by
  // it.
  return size > 0 ? index / size : 0;
}
