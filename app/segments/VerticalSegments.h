#pragma once
// The vertical elements of a line: grade lines and parabolic vertical curves. The z of their
// start and end points is the elevation (m); their start and end stations give the run.

#include "app/segments/Segment.h"

class CVerticalLineSegment : public CSegment {
 public:
  CVerticalLineSegment(const CLocation& start, const CLocation& end, double startStation, double endStation) noexcept;
  CVerticalLineSegment(CPointRecord* start, CPointRecord* end, double startStation, double endStation) noexcept;

  // The station span.
  double GetLength() const override;
  // Linear between the two elevations; the elevation reads as unset unless both are set (or
  // the station is exactly at the end whose elevation is set).
  bool ElevationAtStation(double station, double& elevation, double& grade) const override;
  void ShiftElevation(double dz) override;
  std::unique_ptr<CSegment> SplitAt(double fraction) override;
};

// A parabola from grade g1 at the start to grade g2 at the end (rise over run).
class CVerticalArcSegment : public CSegment {
 public:
  CVerticalArcSegment(const CLocation& start, const CLocation& end, double startGrade, double endGrade,
                      double startStation, double endStation) noexcept;
  CVerticalArcSegment(CPointRecord* start, CPointRecord* end, double startGrade, double endGrade,
                      double startStation, double endStation) noexcept;

  double GetLength() const override;
  bool ElevationAtStation(double station, double& elevation, double& grade) const override;
  void ShiftElevation(double dz) override;
  std::unique_ptr<CSegment> SplitAt(double fraction) override;

  double GetStartGrade() const noexcept { return m_dStartGrade; }
  double GetEndGrade() const noexcept { return m_dEndGrade; }

 private:
  double m_dStartGrade = 0.0;
  double m_dEndGrade = 0.0;
};
