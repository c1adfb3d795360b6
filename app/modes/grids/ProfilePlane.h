#pragma once
// Vertical profile planes: the vertical plane through a horizontal line, with coordinates of its
// own - along the line, height, and across (the horizontal distance from the plane, growing to
// the left of the along direction). Plane points are held in a CLocation as (x along, y height,
// z across).
//
// A bent baseline is unfolded into one straight plane; its station planes fold plane points back
// onto the bent line, turning them about each bend in station order.

#include <memory>
#include <vector>

#include "app/foundation/values/Location.h"
#include "common/values/RefCount.h"

// Two points closer than this in plan give no direction (and no plane).
inline constexpr double kPlaneMinimumLength = 0.0001;

// (to.y - from.y) / d and (to.x - from.x) / d, d the horizontal distance; 0 and 1 when d is 0 or
// below 0.0001.
double DirectionSine(const CLocation& from, const CLocation& to) noexcept;
double DirectionCosine(const CLocation& from, const CLocation& to) noexcept;

class CFSVProfilePlane : public ZtRefCount {
 public:
  // The plane through the line from A to B with C on its right-hand side (or on the line): the
  // along direction runs from A to B, or from B to A when C lies on the left of A->B. False (the
  // plane undefined) when A and B are less than 0.0001 apart in plan.
  bool Define(const CLocation& a, const CLocation& b, const CLocation& c) noexcept;
  bool IsDefined() const noexcept { return m_defined; }

  // (along, height, across) of a world point; false, `plane` untouched, while undefined.
  bool WorldToPlane(const CLocation& world, CLocation& plane) const noexcept;
  // The world point of (along, height, across); false, `world` untouched, while undefined.
  bool PlaneToWorld(const CLocation& plane, CLocation& world) const noexcept;
  // The across value of A; null while undefined.
  double GetAcrossOffset() const noexcept;
  // Where the 3-D line through p and q meets the plane; false when it runs parallel to the plane
  // (across values within 0.0001) or the plane is undefined. A z stays null unless every z used
  // is set.
  bool IntersectLine(const CLocation& p, const CLocation& q, CLocation& crossing) const noexcept;

  double GetSine() const noexcept { return m_sine; }
  double GetCosine() const noexcept { return m_cosine; }
  const CLocation& GetPointA() const noexcept { return m_a; }
  const CLocation& GetPointB() const noexcept { return m_b; }
  const CLocation& GetPointC() const noexcept { return m_c; }

 private:
  CLocation m_a{0.0, 0.0, kNullValue};
  CLocation m_b{0.0, 0.0, kNullValue};
  CLocation m_c{0.0, 0.0, kNullValue};
  double m_sine = 0.0;
  double m_cosine = 1.0;
  bool m_defined = false;
};

// One bend of an unfolded baseline: the stations it covers, the plane of the segment after it,
// and the turn about the bend's pivot that folds the straight plane onto the bent line.
struct StationVProfilePlane {
  ZtRefPtr<CFSVProfilePlane> plane;
  CLocation pivot;
  double rotationSine = 0.0;
  double rotationCosine = 1.0;
  double startStation = 0.0;
  double endStation = 0.0;
};

class StationVProfilePlanes {
 public:
  StationVProfilePlanes() = default;
  StationVProfilePlanes(const StationVProfilePlanes&) = delete;
  StationVProfilePlanes& operator=(const StationVProfilePlanes&) = delete;

  void SetBasePlane(ZtRefPtr<CFSVProfilePlane> plane) { m_base = std::move(plane); }
  const ZtRefPtr<CFSVProfilePlane>& GetBasePlane() const noexcept { return m_base; }
  // Entries are added in station order.
  void AddEntry(const CLocation& pivot, ZtRefPtr<CFSVProfilePlane> plane, double rotationSine,
                double rotationCosine, double startStation, double endStation);
  void DeleteEntries() { m_entries.clear(); }
  int GetEntryCount() const noexcept { return static_cast<int>(m_entries.size()); }
  const StationVProfilePlane& GetEntry(int index) const { return *m_entries.at(static_cast<std::size_t>(index)); }

  // The first entry whose range holds the station; else the last one when the station lies at or
  // beyond its end; else -1 (and for no entries).
  int FindEntry(double station) const noexcept;
  // The plane of the entry found for the station, else the base plane.
  ZtRefPtr<CFSVProfilePlane> GetPlaneAt(double station) const;
  // The base plane's world point of `plane`, turned about the pivot of every entry up to the one
  // found for the station. False when the base plane cannot convert (none, or undefined).
  bool PlaneToWorldAlongStations(double station, const CLocation& plane, CLocation& world) const;

 private:
  ZtRefPtr<CFSVProfilePlane> m_base;
  std::vector<std::unique_ptr<StationVProfilePlane>> m_entries;
};
