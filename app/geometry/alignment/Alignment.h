#pragma once
// Alignments: the common interface through which stakeout, navigation, computations and the map
// work with a line-like design - a line of the site data or a DXF drawing (PolyAlignment.h) or
// the centreline of the current road. An alignment answers stations and offsets, points at a
// station and offset, its ends, the next and previous station to stake and the corners of a
// horizontally offset line; it keeps its key points (start, vertices, end) and the map objects
// that draw it.
//
// Directions are radians counter-clockwise from +x; offsets are positive to the right of the
// direction of increasing station. Alignments are reference counted: created with `new`, held
// through ZtRefPtr, deleted by the last release (on whichever thread that happens).
//
// Threads: an alignment is used on the user-interface thread. The alignment layer's worker draws
// from the copies GetDisplayData hands out, which stay drawable after the alignment is gone.

#include <memory>
#include <vector>

#include "app/foundation/values/Location.h"
#include "common/values/RefCount.h"
#include "platform/core/PlatformNames.h"  // CString

class CDxf2dEntity;
class CFSDocument;
class CIniFile;
class CMapObject;
class CPolyRecord;

// A key point, or any station point passed in or out of an alignment: x, y, z and station. A
// station of null means "none".
struct CKeyPoint {
  double x = kNullValue;
  double y = kNullValue;
  double z = kNullValue;
  double station = kNullValue;

  CLocation Location() const noexcept { return CLocation(x, y, z); }
  bool HasStation() const noexcept { return IsValidValue(station); }
  static CKeyPoint At(const CLocation& point, double station) noexcept {
    return CKeyPoint{point.x, point.y, point.z, station};
  }
};

// Key and interval stations closer than this to a given station are that station.
inline constexpr double kKeyStationTolerance = 0.005;
// Stations closer than this are the same station.
inline constexpr double kStationMatchTolerance = 0.0001;
// A staking interval below this (or null) means "no interval stations".
inline constexpr double kMinimumStakingInterval = 0.0001;

// True when `interval` gives interval stations: set and not below 0.0001.
bool HasStakingInterval(double interval) noexcept;

// The colour of an alignment's line and markers on the map.
inline constexpr unsigned kAlignmentMapColour = 0x00000080;  // RGB(128, 0, 0)

class CAlignment : public ZtRefCount {
 public:
  CAlignment();
  ~CAlignment() override;
  CAlignment(const CAlignment&) = delete;
  CAlignment& operator=(const CAlignment&) = delete;

  // --- The operations every alignment answers, in this order ---
  virtual void GetName(CString& name) const = 0;
  virtual bool IsPolyAlignment() const { return false; }
  // The next (previous) station to stake after (before) `from`: an interval station or a key
  // point, corner points as the four flags ask. False, and `out` without station, when none.
  virtual bool NextStakePoint(CKeyPoint& out, const CKeyPoint& from, bool oneCorners, bool twoCorners,
                              bool refineOneCorners, bool testTurn) const = 0;
  virtual bool PreviousStakePoint(CKeyPoint& out, const CKeyPoint& from, bool oneCorners, bool twoCorners,
                                  bool refineOneCorners, bool testTurn) const = 0;
  // True when a key point lies within 0.005 of `station` (never for a null station).
  virtual bool IsKeyStation(double station) const;
  // The corner of the horizontally offset line at the key point of `station`: the two normal
  // directions, with points (and elevations) when asked, and the number of offset points (2 on
  // the outside of the turn, 1 inside).
  virtual bool GetCornerOffsetPoints(double station, bool computePoints, bool computeElevations,
                                     double& direction1, double& direction2, CLocation& point1, CLocation& point2,
                                     int& count) const = 0;
  virtual bool GetCornerBisector(double station, double& direction1, double& direction2, double& bisector,
                                 int& count) const = 0;
  virtual bool GetCornerDirections(double station, double& direction1, double& direction2, int& count) const = 0;
  virtual bool GetCornerPoints(double station, bool computePoints, CLocation& point1, CLocation& point2,
                               int& count) const = 0;
  // The number of offset points of the corner at `station` (GetCornerPoints without points).
  virtual bool GetCornerKind(double station, int& count) const;
  virtual double GetStartStation() const = 0;
  virtual double GetEndStation() const = 0;
  virtual double GetStakeStation() const = 0;
  virtual double GetStakeOffset() const = 0;
  virtual void SetStakeStationOffset(double station, double offset) = 0;
  virtual void GetStartPoint(CLocation& point) const = 0;
  virtual void GetEndPoint(CLocation& point) const = 0;
  // The start (end) point with the start (end) station.
  virtual void GetStartKeyPoint(CKeyPoint& keyPoint) const;
  virtual void GetEndKeyPoint(CKeyPoint& keyPoint) const;
  virtual bool IsClosed() const = 0;
  virtual void PointAtStationOffsetOnOffsetLine(CLocation& out, const CLocation& reference, double station,
                                                double offset, CFSDocument* document, int flags) const = 0;
  // `direction`, when given, receives the right-hand normal's direction there.
  virtual void PointAtStationOffset(CLocation& out, double station, double offset, CFSDocument* document,
                                    double* direction) const = 0;
  virtual void FootPoint(CLocation& out, const CLocation& point, CFSDocument* document, int flags) const = 0;
  virtual bool StationOffsetOfPoint(const CLocation& point, double& station, double& offset,
                                    bool beyondEnds) const = 0;
  virtual bool FootPointWithElevation(const CLocation& point, CLocation& foot) const = 0;
  virtual void CollectStakePoints(std::vector<CLocation>& points) const = 0;
  virtual bool GetStakeVertices() const = 0;
  virtual bool Save(CIniFile& file, const CString& section) = 0;
  virtual bool Load(CIniFile& file, const CString& section, bool recompute) = 0;
  virtual bool HasMissingElevations() const = 0;
  virtual int GetElevType() const = 0;
  // Fills `line` with the alignment as drawn; false when there is nothing to draw.
  virtual bool BuildDisplayLine(CPolyRecord& line) = 0;
  virtual void FormatStation(CString& text, double station, int decimals) const = 0;
  virtual bool ParseStation(const CString& text, double& station) const = 0;
  // 0 (left) when the point's offset (beyond the ends allowed) is negative, else 2 (right).
  virtual bool SideOfPoint(const CLocation& point, int& side) const;

  // --- Key points, map objects and the display line ---
  void AddKeyPoint(double station, const CLocation& point);
  void ClearKeyPoints();
  const std::vector<CKeyPoint>& GetKeyPoints() const noexcept { return m_keyPoints; }
  // Releases the map objects, rebuilds the display line (BuildDisplayLine) with its poly object
  // and adds the key point markers.
  void RebuildMapObjects();
  // A marker for every key point and two more at a corner whose directions differ by more than
  // 30 degrees.
  void AddKeyPointMarkers();
  // Copies of the map objects (one reference added per object) and of the display line, for
  // drawing on another thread. `objects` is emptied first.
  void GetDisplayData(ZtRefPtrArray<CMapObject>& objects, CPolyRecord& line) const;
  // The display line made of every vertex of the 2-D DXF entities, as one poly object.
  void SetDisplayFromEntities(const std::vector<const CDxf2dEntity*>& entities);
  const ZtRefPtrArray<CMapObject>& GetMapObjects() const noexcept { return m_mapObjects; }
  const CPolyRecord& GetDisplayLine() const noexcept { return *m_displayLine; }

  // The first key point after `from` to stake, corner points as the flags ask; false when none.
  bool FindNextKeyPoint(CKeyPoint& out, const CKeyPoint& from, bool oneCorners, bool twoCorners,
                        bool refineOneCorners, bool testTurn) const;
  bool FindPreviousKeyPoint(CKeyPoint& out, const CKeyPoint& from, bool oneCorners, bool twoCorners,
                            bool refineOneCorners, bool testTurn) const;

  double GetStakingInterval() const noexcept { return m_stakingInterval; }
  void SetStakingInterval(double interval) noexcept { m_stakingInterval = interval; }
  int GetOption() const noexcept { return m_option; }
  void SetOption(int option) noexcept { m_option = option; }

 protected:
  // The point to stake at a two-point (one-point, refined) corner at `vertex` after (before)
  // `from`; false when the corner gives none there. The base has no corners.
  virtual bool NextCornerPoint(const CKeyPoint& vertex, const CKeyPoint& from, bool testTurn, CKeyPoint& out) const;
  virtual bool PreviousCornerPoint(const CKeyPoint& vertex, const CKeyPoint& from, bool testTurn,
                                   CKeyPoint& out) const;
  virtual bool NextInsideCornerPoint(const CKeyPoint& vertex, const CKeyPoint& from, bool testTurn,
                                     CKeyPoint& out) const;
  virtual bool PreviousInsideCornerPoint(const CKeyPoint& vertex, const CKeyPoint& from, bool testTurn,
                                         CKeyPoint& out) const;

 private:
  void ClearDisplay();

  double m_stakingInterval = 0.0;
  int m_option = 1;  // kept and copied for the callers that set it; nothing here reads it
  std::vector<CKeyPoint> m_keyPoints;
  ZtRefPtrArray<CMapObject> m_mapObjects;
  std::unique_ptr<CPolyRecord> m_displayLine;
};
