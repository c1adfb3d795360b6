#pragma once
// What the point and area selection components ask of the document, the map and the neighbouring
// subsystems, in one place: the program's answers (CProgramPickSource, over the document and the
// global map) or a test's.

#include <cstdint>
#include <vector>

#include "app/foundation/values/NamedLocation.h"

class CPointRecord;
class CPolyRecord;

namespace marvek::modes {

// A design-drawing line found near a tap.
struct PickedDesignLine {
  bool polyline = false;  // false: another entity (an arc) came first
  bool hasArcs = false;   // a vertex of the polyline has a bulge
  bool closed = false;
  std::vector<CLocation> vertices;  // metres, null elevations where the drawing has 0 or -999
};

// A line of the job found near a tap.
struct PickedSiteLine {
  bool closed = false;
  std::vector<NamedLocation> vertices;  // the vertex points' positions, names and codes
};

class CPickSource {
 public:
  virtual ~CPickSource();

  // The design surface's (the sub-grade surface's, without its thickness) elevation; null
  // where the surface gives none.
  virtual double DesignElevationAt(const CLocation& position) = 0;
  virtual double SubgradeElevationAt(const CLocation& position) = 0;
  // The world distance of `pixels` screen pixels in the plan view.
  virtual double PixelsToWorld(int pixels) = 0;
  // The points of the kinds in `kinds` closer than `tolerance`, in collection order.
  virtual void CollectPointsNear(const CLocation& position, double tolerance, std::uint32_t kinds,
                                 std::vector<CPointRecord*>& out) = 0;
  // The snapped location in the plan view by the stages asked (points of `kinds`, design
  // entities, design vertices): a point with its name and code, a design position without, or
  // a null location when nothing is near.
  virtual NamedLocation FindSnapLocation(const CLocation& position, bool points, bool entities, bool vertices,
                                         std::uint32_t kinds, double tolerance) = 0;
  // The point the map hits at the position with its default tolerance; null for none.
  virtual CPointRecord* HitPoint(const CLocation& position, std::uint32_t kinds) = 0;
  // The kinds of points the map shows (and so lets the operator pick).
  virtual std::uint32_t PickableKinds() = 0;
  // The line of `lines` nearest to the position among those within the map's default tolerance;
  // null when none is near.
  virtual CPolyRecord* PickLineAmong(const std::vector<CPolyRecord*>& lines, const CLocation& position) = 0;
  // The first point of the kinds carrying the name, letter case aside; null when none.
  virtual CPointRecord* FindPointByName(const CString& name, std::uint32_t kinds) = 0;
  // The point list of the kinds titled by text `titleId`; null when cancelled.
  virtual CPointRecord* SelectPointByKind(std::uint32_t kinds, unsigned titleId) = 0;
  // The coordinate entry prefilled with `position` (north y, east x, elevation z); false when
  // cancelled.
  virtual bool EnterCoordinates(CLocation& position) = 0;
  // The first design line in view within `tolerance` of the position while the map draws the
  // design drawing; false when none.
  virtual bool PickDesignLine(const CLocation& position, double tolerance, PickedDesignLine& out) = 0;
  // The nearest line of the kinds the map shows within `tolerance`; false when none.
  virtual bool PickSiteLine(const CLocation& position, double tolerance, PickedSiteLine& out) = 0;

  // ---- deleting points ----
  // True when a vertex of any line of the job carries the name.
  virtual bool IsLineVertex(const CString& name) = 0;
  // Takes the point out of the job and frees it; false (the point kept) when the document
  // refuses.
  virtual bool DeletePoint(CPointRecord* point) = 0;
  // Adds a deleted point back into the job's points, under the next free name when its own is
  // taken; false when refused.
  virtual bool AddPointBack(CPointRecord* point) = 0;
  // New copies of the stakeout points, the caller's to delete.
  virtual void CopyStakeoutPoints(std::vector<CPointRecord*>& out) = 0;
  virtual bool SaveStakeoutPoints(const std::vector<CPointRecord*>& points) = 0;
};

// The program's answers: the document (GetDocument) and the global map; the point list is
// PointListPick.h's. The coordinate entry belongs to a subsystem still to come; until then it
// answers cancelled.
class CProgramPickSource : public CPickSource {
 public:
  double DesignElevationAt(const CLocation& position) override;
  double SubgradeElevationAt(const CLocation& position) override;
  double PixelsToWorld(int pixels) override;
  void CollectPointsNear(const CLocation& position, double tolerance, std::uint32_t kinds,
                         std::vector<CPointRecord*>& out) override;
  NamedLocation FindSnapLocation(const CLocation& position, bool points, bool entities, bool vertices,
                                 std::uint32_t kinds, double tolerance) override;
  CPointRecord* HitPoint(const CLocation& position, std::uint32_t kinds) override;
  std::uint32_t PickableKinds() override;
  CPolyRecord* PickLineAmong(const std::vector<CPolyRecord*>& lines, const CLocation& position) override;
  CPointRecord* FindPointByName(const CString& name, std::uint32_t kinds) override;
  CPointRecord* SelectPointByKind(std::uint32_t kinds, unsigned titleId) override;
  bool EnterCoordinates(CLocation& position) override;
  bool PickDesignLine(const CLocation& position, double tolerance, PickedDesignLine& out) override;
  bool PickSiteLine(const CLocation& position, double tolerance, PickedSiteLine& out) override;
  bool IsLineVertex(const CString& name) override;
  bool DeletePoint(CPointRecord* point) override;
  bool AddPointBack(CPointRecord* point) override;
  void CopyStakeoutPoints(std::vector<CPointRecord*>& out) override;
  bool SaveStakeoutPoints(const std::vector<CPointRecord*>& points) override;
};

// The source the components use when given none (the program's unless a test installed one).
CPickSource& PickSourceInUse();
// Installs a source (not owned); null restores the program's. Returns the previous one.
CPickSource* SetPickSource(CPickSource* source);

}  // namespace marvek::modes
