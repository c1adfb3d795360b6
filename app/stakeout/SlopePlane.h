#pragma once
// The geometry of one side slope: a hinge on the design's edge, the horizontal direction from it
// out to the slope, a cut slope rising from the hinge and a fill slope falling from it. Worked in
// the vertical section through the hinge along the direction (a CSectionLine built on the fly):
// section x is the signed horizontal distance from the hinge (reversed for a left slope, side 0,
// so that a left slope lies at negative offsets), y the elevation. Gradients are rise (fall) per
// unit of horizontal distance away from the hinge; the null gradient is a vertical slope.
//
// Also here: the feature record that a point side slope hands its reports, and the block size
// and index of a grid table's strips.

#include "app/foundation/values/Location.h"
#include "platform/core/CString.h"

class CMapGridTable;

class CFSSlopePlane {
 public:
  static constexpr double kNearHinge = 0.0001;
  static constexpr double kValidCoordinate = -9.99e7;

  CFSSlopePlane() = default;
  // A value type embedded by its owners; copies keep every field.
  CFSSlopePlane(const CFSSlopePlane&) = default;
  CFSSlopePlane& operator=(const CFSSlopePlane&) = default;

  // Where the chosen slope meets the ground through the position (`groundAngle` in the section
  // plane; 0 is level ground) and the slope's elevation at the position's offset. False with the
  // outputs untouched for an invalid hinge or direction or a position that cannot be projected;
  // false with null outputs for a position on the wrong side (sides 0 and 2), a catch point on
  // the other side of the hinge, or no intersection with the ground (the slope elevation kept).
  // True with a null catch point when the position lies where the slope in force is not in use
  // (`onDisabledSide`).
  virtual bool ComputeCatchPoint(const CLocation& position, double groundAngle, CLocation& catchPoint,
                                 double& slopeElevation);
  // Hinge x and y valid, a direction, and a slope for the side last computed (the fill slope in
  // use unless the cut slope was chosen; then either).
  virtual bool IsValid();

  bool WorldToSection(const CLocation& world, CLocation& section) const;
  bool SectionToWorld(const CLocation& section, CLocation& world) const;
  // The slope lines' angles leaving the hinge in the section plane, in [0, 2pi).
  double GetCutSlopeAngle() const;
  double GetFillSlopeAngle() const;

  double cutSlope = 0.25;
  bool useCutSlope = true;
  double fillSlope = 0.5;
  bool useFillSlope = true;
  // 0 the slope lies on the left, 2 on the right, 1 no side test.
  int side = 2;
  CLocation hinge{kNullValue, kNullValue, kNullValue};
  double direction = kNullValue;
  // Results of ComputeCatchPoint.
  bool isCut = false;
  bool onDisabledSide = false;
};

// The point a point side slope was defined from, as its stake reports carry it.
struct SlopeFeatureRecord {
  CString name;
  double direction = kNullValue;
  double horizontalOffset = kNullValue;
  double verticalOffset = kNullValue;
  CLocation position{0.0, 0.0, kNullValue};
};
SlopeFeatureRecord BuildFeatureRecord(const CString& name, double direction, double horizontalOffset,
                                      double verticalOffset, const CLocation& position);

// The cells in one strip of a grid table (its rows when the strips are columns, else its
// columns) and the strip a cell index lies in.
int GridBlockSize(CMapGridTable& table);
int GridBlockIndex(CMapGridTable& table, int index);
