/*
 * Finds the two normals and the bisector of a side slope at a corner of a polyline alignment, and
 * answers the plan questions that build on them. VertexDirections does the checks and the case
 * work; the vertex tests and the gradient factor call it afresh, so no result is kept between
 * calls. The wedge and ray functions take the normals as plain arguments and need no alignment.
 */
#include "app/stakeout/StationSlopeGeometry.h"

#include <cmath>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/ArcPoints.h"
#include "app/foundation/values/PlaneGeometry.h"
#include "app/geometry/alignment/PolyAlignment.h"

namespace marvek::stakeout {

namespace {

// The turn the wedge test works in: a ten-digit two pi, as the stored directions were made with.
constexpr double kWedgeTurn = 6.283185307;

// Whole turns are added or taken until the angle lies in [0, kWedgeTurn); a full turn itself
// becomes 0.
double ShiftIntoTurn(double angle) {
  while (angle < 0.0) angle += kWedgeTurn;
  while (angle >= kWedgeTurn) angle -= kWedgeTurn;
  return angle;
}

double DirectionOrZero(const CLocation& from, const CLocation& to) {
  if (Distance2D(from, to) == 0.0) return 0.0;
  return NormalizeAngle(std::atan2(to.y - from.y, to.x - from.x));
}

}  // namespace

bool VertexDirections(const CAlignment& alignment, const CLocation& location, double station, VertexNormals& out) {
  double smaller = 0.0, larger = 0.0;
  int kind = 0;
  if (!alignment.GetCornerDirections(station, smaller, larger, kind)) return false;
  CLocation vertex;
  alignment.PointAtStationOffset(vertex, station, 0.0, nullptr, nullptr);
  if (!vertex.IsValid() || !location.IsValid() || !PointsCoincide(vertex, location)) return false;
  const auto* poly = alignment.IsPolyAlignment() ? dynamic_cast<const CPolyAlignment*>(&alignment) : nullptr;
  if (!poly) return false;
  const bool negative = poly->GetHorizontalOffset() < 0.0;
  const int slopeSide = alignment.GetOption();
  int side = 1;
  // The side stays 1 unless kind, offset sign and slope side agree: kind 1 with offset 3.0 gives 2
  // for option 0, but 1 for option 2.
  if (kind == 2 && ((negative && slopeSide == 0) || (!negative && slopeSide == 2))) side = 2;
  if (kind == 1 && ((negative && slopeSide == 2) || (!negative && slopeSide == 0))) side = 2;
  // The plain mean can point either way along the bisector. Normals at 10 and 350 degrees give
  // 180, which is 170 from the smaller: side 1 keeps it, side 2 turns it round to 0.
  double bisector = NormalizeAngle((smaller + larger) / 2.0);
  const double fromSmaller = AngleBetweenDirections(bisector, smaller);
  if ((side == 2 && fromSmaller >= kHalfPi) || (side == 1 && fromSmaller < kHalfPi))
    bisector = NormalizeAngle(bisector + kPi);
  out = VertexNormals{std::fmin(smaller, larger), std::fmax(smaller, larger), bisector, side};
  return true;
}

bool IsVertexStation(const CAlignment& alignment, const CLocation& location, double station) {
  VertexNormals normals;
  return VertexDirections(alignment, location, station, normals);
}

bool IsSharpOutsideVertex(const CAlignment& alignment, const CLocation& location, double station) {
  VertexNormals normals;
  return VertexDirections(alignment, location, station, normals) && normals.side == 2 &&
         AngleChangeOver30(normals.smaller, normals.larger);
}

bool IsOutsideWedge(double direction, double smaller, double larger) {
  const double a = ShiftIntoTurn(direction);
  const double u = ShiftIntoTurn(smaller);
  const double w = ShiftIntoTurn(larger);
  // The smaller arc may cross east. With 10 and 350 degrees the difference is 340, so the arc is
  // measured backwards from 10 and is 20 wide: direction 0 is 10 back and on it, 180 is 190 back
  // and outside.
  const bool onArc = w - u < kPi ? ShiftIntoTurn(a - u) <= ShiftIntoTurn(w - u)
                                 : ShiftIntoTurn(u - a) <= ShiftIntoTurn(u - w);
  return !onArc;
}

bool IsDirectionOf(const CLocation& from, const CLocation& to, double direction) {
  return AngleBetweenDirections(DirectionOrZero(from, to), NormalizeAngle(direction)) <= kOneArcSecond;
}

CLocation FootOnNormalRays(const CLocation& position, double smaller, double larger, const CLocation& vertex) {
  CLocation best = position;
  double bestDistance = -1.0;
  for (double normal : {smaller, larger}) {
    CLocation foot;
    if (!IntersectRays(vertex, position, normal, normal + kHalfPi, foot)) continue;
    // A foot behind the vertex lies in the opposite direction and is dropped.
    if (!IsDirectionOf(vertex, foot, normal)) continue;
    const double distance = Distance2D(foot, position);
    if (bestDistance < 0.0 || distance <= bestDistance) {
      best = foot;
      bestDistance = distance;
    }
  }
  return best;
}

double InsideBendGradientFactor(const CAlignment& alignment, const CLocation& location, double station) {
  VertexNormals normals;
  if (!VertexDirections(alignment, location, station, normals) || normals.side != 1) return 1.0;
  // Folded to at most pi, theta is the turn between the legs. Normals at 0 and 90 degrees give
  // sin(45) = 0.707; a turn near 0 gives almost 1.
  double theta = NormalizeAngle(normals.larger - normals.smaller);
  if (theta > kPi) theta = kTwoPi - theta;
  return std::sin((kPi - theta) / 2.0);
}

}  // namespace marvek::stakeout
