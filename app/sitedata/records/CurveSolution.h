#pragma once
// The circular curve from any two of its classic elements: radius, central angle, arc length,
// chord, degree of curve (arc or chord definition), tangent length, external distance or middle
// ordinate. Solve finds the radius and the central angle and computes all the others, with the
// areas surveyors ask for. Lengths are metres, angles radians, areas square metres.

class CUnitContext;

struct CCurveSolution {
  // Which elements the caller gave (index into m_bGiven).
  enum Given {
    kRadius,
    kDelta,
    kArcLength,
    kChord,
    kDegreeArc,
    kDegreeChord,
    kTangent,
    kExternal,
    kMiddleOrdinate,
    kLargeArc,  // the central angle is the larger of the two angles of the chord
    kGivenCount
  };

  // The document whose distance unit turns 100 and 50 project units into metres for the degrees
  // of curve; null: the current one.
  const CUnitContext* m_pUnits = nullptr;
  double m_dRadius = 0.0;           // R
  double m_dDelta = 0.0;            // central angle
  double m_dArcLength = 0.0;        // L
  double m_dChord = 0.0;            // C
  double m_dDegreeArc = 0.0;        // Da: central angle of an arc 100 project units long
  double m_dDegreeChord = 0.0;      // Dc: twice the angle of a chord 50 project units long
  double m_dTangent = 0.0;          // T
  double m_dExternal = 0.0;         // E
  double m_dMiddleOrdinate = 0.0;   // M
  double m_dSegmentArea = 0.0;      // between the arc and its chord
  double m_dSectorArea = 0.0;       // the circular sector
  double m_dFilletArea = 0.0;       // between the two tangents and the arc
  unsigned char m_bGiven[kGivenCount] = {};

  CCurveSolution() noexcept = default;

  // Every value and flag 0, the units context as given.
  void Init(const CUnitContext* units) noexcept;
  void ClearGiven() noexcept;
  // Sets a value's flag; the caller writes the value itself.
  void SetGiven(Given which, bool given = true) noexcept { m_bGiven[which] = given ? 1 : 0; }
  bool IsGiven(Given which) const noexcept { return m_bGiven[which] != 0; }

  // Finds R and the central angle from the given elements and computes the rest; false when the
  // elements do not define a curve (too few, out of range, a zero angle or radius). The flags
  // are cleared afterwards whatever the result. Tangent, external and fillet area are null for
  // a half circle, the chord-defined degree of curve when 50 units exceed the radius.
  bool Solve() noexcept;
};

// The row-major rotation about the vertical axis [cos a, sin a, 0; -sin a, cos a, 0; 0, 0, 1].
void MakeRotationZ(double angle, double matrix[3][3]) noexcept;
// matrix * (x, y, z).
void RotateVector(double x, double y, double z, double out[3], const double matrix[3][3]) noexcept;
