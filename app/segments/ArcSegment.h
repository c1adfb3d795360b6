#pragma once
// A circular arc about its centre from its start to its end point, turning left
// (counter-clockwise) or right.

#include <cstdint>

#include "app/segments/Segment.h"

// The two curve values kept with an arc (and stored with it in the job file): bits 8-11 of the
// definition code select the first value, bits 12-15 the second.
enum : std::uint32_t {
  kArcFirstRadius = 0x100,
  kArcFirstCentralAngle = 0x200,
  kArcFirstDegreeOfCurveArc = 0x300,
  kArcFirstDegreeOfCurveChord = 0x400,
  kArcSecondNone = 0x0000,
  kArcSecondCentralAngle = 0x1000,
  kArcSecondArcLength = 0x2000,
  kArcSecondChord = 0x3000,
  kArcSecondTangent = 0x4000,
  kArcSecondMidOrdinate = 0x5000,
  kArcSecondExternal = 0x6000,
  kArcDefinitionOwnDefault = 0x1100,  // radius and central angle
  kArcDefinitionLinkedDefault = 0x100,
};

class CArcSegment : public CSegment {
 public:
  // Own coordinates: radius = plan distance from the centre to the start.
  CArcSegment(const CLocation& start, const CLocation& end, const CLocation& centre, bool counterClockwise,
              bool tangent, double startStation, double endStation);
  // Linked: radius from the start record's position.
  CArcSegment(CPointRecord* start, CPointRecord* end, const CLocation& centre, bool counterClockwise,
              double startStation, double endStation);

  double StartDirection() const override;
  double EndDirection() const override;
  double GetLength() const override;
  bool PointAtStation(double station, CLocation& point, double& nx, double& ny) const override;
  bool StationOffsetOfPoint(const CLocation& point, double& station, double& offset, CLocation& foot) const override;
  void Translate(double angle, double distance) override;
  void MoveStartTo(const CLocation& point) override;
  void FollowSegment(const CSegment& previous) override;
  std::unique_ptr<CSegment> CreateOffset(double distance, CString& errorText) const override;
  std::unique_ptr<CSegment> SplitAt(double fraction) override;

  const CLocation& GetCenter() const noexcept { return m_centre; }
  double GetRadius() const noexcept { return m_dRadius; }
  bool IsCounterClockwise() const noexcept { return m_bCounterClockwise != 0; }
  // The central angle (rad) from start to end: the smaller of the two for a minor arc, the
  // larger for a major one.
  double GetSweepAngle() const;
  // True when the arc turns through more than half a circle.
  bool IsMajorArc() const;
  // The point at `fraction` of the arc (the start's height); false for radius 0.
  bool PointAtFraction(double fraction, CLocation& point) const;
  // The right-hand unit normal at a point of the arc; false at the centre.
  bool NormalAtPoint(const CLocation& point, double& nx, double& ny) const;
  // True when `point` can be projected onto the arc; `opposite` when it lies in the sector
  // vertically opposite the arc's (its foot then lies through the centre).
  bool ClassifyPoint(const CLocation& point, bool& opposite) const;
  // North, east, south and west points of the circle.
  void GetCardinalPoints(CLocation points[4]) const;

  std::uint32_t GetDefinition() const noexcept { return m_nDefinition; }
  double GetDefinitionValue1() const noexcept { return m_dDefinition1; }
  double GetDefinitionValue2() const noexcept { return m_dDefinition2; }
  // Stores `code` (0: the default for the arc) and computes the two values it names from the
  // radius and central angle. A degenerate arc keeps its previous values.
  void SetDefinition(std::uint32_t code);
  void SetDefinitionValues(double first, double second) noexcept {
    m_dDefinition1 = first;
    m_dDefinition2 = second;
  }

 private:
  // The angle (0..pi) at the centre between two points; 0 when either lies on the centre.
  double CentreAngle(const CLocation& a, const CLocation& b) const;
  // Re-shapes the arc to start at `point` heading in `direction`, keeping radius and sweep.
  void PlaceStart(const CLocation& point, double direction, double sweep);

  unsigned char m_bCounterClockwise = 0;
  double m_dRadius = 0.0;
  CLocation m_centre;
  std::uint32_t m_nDefinition = 0;
  double m_dDefinition1 = 0.0;
  double m_dDefinition2 = 0.0;
};
