#pragma once
// A clothoid spiral: curvature changing linearly with length between 0 and 1/R.
//
// An entry spiral has curvature 0 at its start and 1/R at its end (the start is the
// tangent-to-spiral point); an exit spiral the other way round. The start direction D0 is always
// the direction of travel at the start. Local coordinates come from the clothoid series
// truncated after five terms (SpiralX, SpiralY), whose relative error stays below 1e-9 for
// spiral angles up to 0.5 rad.

#include "app/segments/Segment.h"

class CSpiralSegment : public CSegment {
 public:
  // Own coordinates: the end point and the tangent intersection follow from the start, D0,
  // L and R.
  CSpiralSegment(const CLocation& start, double startDirection, double length, double radius, bool entry, bool left,
                 double startStation, double endStation, bool tangent);
  // Linked: D0 and the tangent intersection follow from the chord between the two records.
  CSpiralSegment(CPointRecord* start, CPointRecord* end, double length, double radius, bool entry, bool left,
                 double startStation, double endStation);

  double StartDirection() const override { return m_dStartDirection; }
  // The direction from the tangent intersection to the end point.
  double EndDirection() const override;
  double GetLength() const override { return m_dLength; }
  bool PointAtStation(double station, CLocation& point, double& nx, double& ny) const override;
  // Searches the nearest station (FindNearestStation); fails unless the point lies on the
  // normal there (cosine of the angle to it above 0.99).
  bool StationOffsetOfPoint(const CLocation& point, double& station, double& offset, CLocation& foot) const override;
  void Translate(double angle, double distance) override;
  void MoveStartTo(const CLocation& point) override;
  void FollowSegment(const CSegment& previous) override;
  std::unique_ptr<CSegment> CreateOffset(double distance, CString& errorText) const override;

  bool IsLeft() const noexcept { return m_bLeft != 0; }
  bool IsEntry() const noexcept { return m_bEntry != 0; }
  double GetRadius() const noexcept { return m_dRadius; }
  const CLocation& GetTangentIntersection() const noexcept { return m_tangentIntersection; }
  // L / (2R): the total change of direction (rad).
  double GetSpiralAngle() const noexcept { return m_dSpiralAngle; }
  // Recomputes the tangent intersection from the start, the end, L, R and the flags; nothing
  // when L or R is below 0.0001.
  void ComputeTangentIntersection();
  // The station nearest `point`: 10 samples over the segment, then 24 passes of 10 samples
  // about the best so far, each with a fifth of the previous step (250 evaluations).
  double FindNearestStation(const CLocation& point) const;

 private:
  // D0 and the tangent distance from the chord direction.
  void FromChord(double chordDirection, double& startDirection, double& tangentDistance) const;

  unsigned char m_bLeft = 0;
  double m_dLength = 0.0;
  double m_dRadius = 0.0;
  unsigned char m_bEntry = 0;
  double m_dStartDirection = 0.0;  // D0, in [0, 2pi)
  CLocation m_tangentIntersection;
  double m_dSpiralAngle = 0.0;
};
