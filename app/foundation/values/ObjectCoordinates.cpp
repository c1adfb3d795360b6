/*
 * Brings points and angles of drawing entities into world space in place, keeping nothing between
 * calls. ObjectToWorld derives a frame from the normal alone and applies it directly, while the
 * Matrix4 functions serve frames whose axes the caller supplies: Matrix4SetAxes fills the matrix
 * and Matrix4TransformPoint applies it.
 */
#include "app/foundation/values/ObjectCoordinates.h"

#include <cmath>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/PlaneGeometry.h"

namespace {

// The arbitrary-axis threshold of the DXF format.
constexpr double kArbitraryAxisLimit = 1.0 / 64.0;

}  // namespace

void ObjectToWorld(const CLocation& normal, CLocation& point) noexcept {
  if (IsNullValue(point.x) || IsNullValue(point.y) || IsNullValue(point.z)) return;
  if (normal.x == 0.0 && normal.y == 0.0 && normal.z == 1.0) return;
  // A zero normal has no plane; converting would collapse every point onto the origin.
  if (normal.x == 0.0 && normal.y == 0.0 && normal.z == 0.0) return;

  const bool nearZ = std::fabs(normal.x) < kArbitraryAxisLimit && std::fabs(normal.y) < kArbitraryAxisLimit;
  const CLocation w = nearZ ? CLocation(0, 1, 0) : CLocation(0, 0, 1);
  // For normal (0, 0, -1), w is y, ax becomes (-1, 0, 0) and ay (0, 1, 0), so the point (5, 2, 3)
  // turns into (-5, 2, -3).
  const CLocation ax = NormalizedVector3D(Cross3D(w, normal));
  const CLocation ay = NormalizedVector3D(Cross3D(normal, ax));
  // Each result coordinate needs all three old ones, so they are copied before the first is
  // overwritten.
  const CLocation p = point;
  point.x = p.x * ax.x + p.y * ay.x + p.z * normal.x;
  point.y = p.x * ax.y + p.y * ay.y + p.z * normal.y;
  point.z = p.x * ax.z + p.y * ay.z + p.z * normal.z;
}

void MirrorAngleForDownExtrusion(double nx, double ny, double nz, double& angle) noexcept {
  auto zeroish = [](double v) { return v == 0.0 || std::fabs(v) < kCoincidenceTolerance; };
  if (zeroish(nz + 1.0) && zeroish(nx) && zeroish(ny)) angle = NormalizeAngle(kTwoPi - angle);
}

void Matrix4SetIdentity(Matrix4& matrix) noexcept { matrix = Matrix4(); }

void Matrix4SetAxes(Matrix4& matrix, const CLocation& xAxis, const CLocation& yAxis, const CLocation& zAxis) noexcept {
  // The reset also clears the translation and the bottom row, so nothing from an earlier use of
  // the matrix survives.
  Matrix4SetIdentity(matrix);
  const CLocation* axes[3] = {&xAxis, &yAxis, &zAxis};
  for (int c = 0; c < 3; ++c) {
    matrix.m[c * 4 + 0] = axes[c]->x;
    matrix.m[c * 4 + 1] = axes[c]->y;
    matrix.m[c * 4 + 2] = axes[c]->z;
  }
}

void Matrix4TransformPoint(const Matrix4& matrix, CLocation& point) noexcept {
  const double* m = matrix.m;
  const CLocation p = point;
  // The bottom row (m[3], m[7], m[11], m[15]) is not read and there is no divide by w, so only
  // affine matrices are applied in full.
  point.x = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
  point.y = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
  point.z = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
}
