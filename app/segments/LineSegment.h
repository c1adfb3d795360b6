/*
 * Declares the straight-line segment, which holds either its own two points or links to two point
 * records, and overrides the base class's measuring, moving, offsetting and splitting operations.
 */
#pragma once
// A straight line from its start to its end point.

#include "app/segments/Segment.h"

class CLineSegment : public CSegment {
 public:
  // Both ends stay at x = y = 0 and both stations at 0 until they are set.
  CLineSegment() noexcept : CSegment(kSegmentLine) {}
  CLineSegment(const CLocation& start, const CLocation& end, bool tangent, double startStation,
               double endStation) noexcept;
  CLineSegment(CPointRecord* start, CPointRecord* end, double startStation, double endStation) noexcept;

  // The base StartDirection forwards here, so this one override serves both ends.
  double EndDirection() const override;
  double GetLength() const override;
  bool PointAtStation(double station, CLocation& point, double& nx, double& ny) const override;
  bool StationOffsetOfPoint(const CLocation& point, double& station, double& offset, CLocation& foot) const override;
  // False for a zero-length line.
  bool GetNormal(double& nx, double& ny) const override;
  void MoveStartTo(const CLocation& point) override;
  void FollowSegment(const CSegment& previous) override;
  std::unique_ptr<CSegment> CreateOffset(double distance, CString& errorText) const override;
  std::unique_ptr<CSegment> SplitAt(double fraction) override;
};
