#pragma once
// Design planes: a level plane at one elevation, a sloping (dual-slope) plane given by an origin,
// a direction, a grade and two cross slopes, and the plane through three points. The work
// order's working plane is kept in "WorkOrder.ini" under the plane's name; a plane saved as a
// design of the site writes the plane design file (PlaneDesignFile.cpp) that machine-control
// systems read.
//
// Coordinates are site grid metres (x east, y north); directions are radians counter-clockwise
// from grid east; grades and cross slopes are rise over run. Each plane has an offsets record
// (Offsets.h): type 1 offsets the plane along its normal, any other type adds the offset to the
// elevation (a level plane always adds it).

#include <memory>

#include "app/foundation/values/Location.h"
#include "app/segments/DesignFileObject.h"
#include "app/geometry/planes/Offsets.h"
#include "platform/core/CString.h"

enum : int { kLevelPlane = 0, kSlopingPlane = 1, kThreePointPlane = 2 };

class FSPlane : public CDesignFileObject {
 public:
  ~FSPlane() override = default;

  // 0 level, 1 sloping, 2 three-point.
  virtual int GetPlaneType() const = 0;
  // "Level Plane", "Sloping Plane", "Three Point Plane": also the plane's section in the work
  // order's settings.
  virtual CString GetName() const = 0;
  // The plane's kind as the operator reads it.
  virtual CString GetDisplayName() const = 0;
  // Writes the plane and its offsets into its section; false when a write failed or no work
  // order is open.
  virtual bool SaveToWorkOrder() = 0;
  // Writes the plane design file into an open file; false when the file is not open, the plane
  // is incomplete or gives no plane, or a write failed.
  bool WriteDesignFile(RDXFile& file) override = 0;
  // Reads the plane and its offsets from the work order; true when the plane read is complete.
  virtual bool LoadFromWorkOrder() = 0;
  // Reads a plane design file as WriteDesignFile writes it (the writer's conversions undone);
  // false when the file is not open, holds another kind of plane or a value is missing.
  virtual bool ReadDesignFile(RDXFile& file) = 0;
  // Point elevation minus design elevation with the plane's own offset; null when either is
  // unknown.
  virtual double GetVerticalDistance(const CLocation& point) const = 0;
  // The design elevation at the point's x and y with the given offset type and value.
  virtual double GetElevationAt(const CLocation& point, int offsetType, double offset) const = 0;
  // One line for reports and the stake display.
  virtual CString GetDescription() const = 0;
  virtual CFSOffsets& GetOffsets() { return m_offsets; }
  const CFSOffsets& GetOffsets() const { return const_cast<FSPlane*>(this)->GetOffsets(); }

 protected:
  FSPlane() { m_offsets.SetType(0), m_offsets.SetValue(0.0); }
  // The plane's own offset value and type (a null value counts as 0).
  double OwnOffset() const;
  int OwnOffsetType() const { return GetOffsets().GetType(); }
  // Loads the offsets record from the plane's section; false when no work order is open.
  bool LoadOffsets() { return GetOffsets().Load(GetName()); }

 private:
  CFSOffsets m_offsets;
};

class FSLevelPlane : public FSPlane {
 public:
  int GetPlaneType() const override { return kLevelPlane; }
  CString GetName() const override { return u"Level Plane"; }
  CString GetDisplayName() const override;
  bool SaveToWorkOrder() override;
  bool WriteDesignFile(RDXFile& file) override;
  bool LoadFromWorkOrder() override;
  bool ReadDesignFile(RDXFile& file) override;
  double GetVerticalDistance(const CLocation& point) const override;
  // Elevation plus the offset value, wherever the point lies and whatever the type.
  double GetElevationAt(const CLocation& point, int offsetType, double offset) const override;
  CString GetDescription() const override;
  CFSOffsets& GetOffsets() override { return m_levelOffsets; }

  double GetElevation() const { return m_elevation; }
  void SetElevation(double elevation) { m_elevation = elevation; }

 private:
  double m_elevation = 0.0;
  FSLevelPlaneOffsets m_levelOffsets;
};

class FSSlopingPlane : public FSPlane {
 public:
  int GetPlaneType() const override { return kSlopingPlane; }
  CString GetName() const override { return u"Sloping Plane"; }
  CString GetDisplayName() const override;
  bool SaveToWorkOrder() override;
  bool WriteDesignFile(RDXFile& file) override;
  bool LoadFromWorkOrder() override;
  bool ReadDesignFile(RDXFile& file) override;
  // Both use the plane's own offset: the type and value passed to GetElevationAt are not used.
  double GetVerticalDistance(const CLocation& point) const override;
  double GetElevationAt(const CLocation& point, int offsetType, double offset) const override;
  CString GetDescription() const override;

  const CString& GetOriginName() const { return m_originName; }
  void SetOriginName(const CString& name) { m_originName = name; }
  const CString& GetTargetName() const { return m_targetName; }
  void SetTargetName(const CString& name) { m_targetName = name; }

  CLocation origin{kNullValue, kNullValue, kNullValue};
  // Kept for the definition dialogs; the geometry does not use it.
  CLocation target{kNullValue, kNullValue, kNullValue};
  double direction = 0.0;       // rad, counter-clockwise from grid east
  int slopeDisplayUnits = 0;    // 0 the direction shows as an azimuth, else as a quadrant bearing
  int gradeDisplayUnits = 1;    // the notation the grade was keyed in (2 and 3 take rise and run)
  double grade = 0.0;           // rise over run along the direction, positive uphill
  double leftCrossSlope = 0.0;  // rise over run, positive up away from the centre line
  double rightCrossSlope = 0.0;
  // The points the last evaluation used: one metre left, right and ahead of the origin.
  mutable CLocation leftPoint{0.0, 0.0}, rightPoint{0.0, 0.0}, aheadPoint{0.0, 0.0};

 private:
  double Elevation(const CLocation& point) const;

  CString m_originName;
  CString m_targetName;
};

class FSThreePointPlane : public FSPlane {
 public:
  int GetPlaneType() const override { return kThreePointPlane; }
  CString GetName() const override { return u"Three Point Plane"; }
  CString GetDisplayName() const override;
  bool SaveToWorkOrder() override;
  // Written as its equivalent sloping plane (ToSlopingPlane).
  bool WriteDesignFile(RDXFile& file) override;
  // Complete when x and y of A, B and C are set and the points give a plane.
  bool LoadFromWorkOrder() override;
  // Takes three points of the sloping plane read: its origin, one metre ahead and one metre to
  // the left; false when the two cross slopes do not form one plane.
  bool ReadDesignFile(RDXFile& file) override;
  double GetVerticalDistance(const CLocation& point) const override;
  double GetElevationAt(const CLocation& point, int offsetType, double offset) const override;
  CString GetDescription() const override;

  // Fills `sloping` with the same plane (origin A, the direction of steepest descent, a grade
  // that falls along it, no cross slopes; the offsets copied), from the points as they are
  // evaluated (after the coincidence shifts). A horizontal plane gets direction 0 and grade 0.
  // False, leaving `sloping` unchanged, when a point is unset or the points give no plane.
  bool ToSlopingPlane(FSSlopingPlane& sloping) const;

  CLocation a{kNullValue, kNullValue, kNullValue};
  CLocation b{kNullValue, kNullValue, kNullValue};
  CLocation c{kNullValue, kNullValue, kNullValue};
};

// The working plane of the open work order: 0 level, 1 sloping, 2 three-point. None when the
// kind is unknown or the work order holds no complete plane of the kind.
std::unique_ptr<FSPlane> CreateWorkingPlane(int planeType);
