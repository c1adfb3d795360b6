#pragma once
// The alignment of a line: a line record of the site data, a list of points, a DXF polyline or a
// DXF arc. Stations run along the line from a chosen start station; offsets are signed, positive
// to the right. A horizontal offset shifts the staked line sideways (through a child alignment
// over the offset copy of the line), a vertical offset raises every design elevation, and the
// elevation type says where design elevations come from:
//   0 none, 1 the entered elevation, 2 the design surface (at the offset point or on the line),
//   3 the line's own elevation; each plus the vertical offset. Until the operator has chosen the
//   elevation options a point keeps its own z.
//
// Interval stations are multiples of the staking interval counted from station 0. An interval
// that is null, 0 or below 0.0001 gives no interval stations anywhere (NextStakePoint,
// PreviousStakePoint, CollectStakePoints), so no interval loop can run without end.

#include <initializer_list>
#include <memory>
#include <vector>

#include "app/geometry/alignment/Alignment.h"
#include "app/geometry/alignment/SegmentBoxIndex.h"
#include "platform/core/CString.h"

class CDxfArc;
class CDxfPLine;
class CSegment;

// Elevation types.
enum AlignmentElevType : int {
  kElevNone = 0,
  kElevEntered = 1,
  kElevDesignSurface = 2,
  kElevLine = 3,
};

// DXF types: what the alignment was made from.
enum : int { kAlignmentFromLine = 0, kAlignmentFromDxfPolyline = 2, kAlignmentFromDxfArc = 6 };

// The design surface that elevation type 2 reads. The surfaces install theirs; without one the
// design elevation is null.
class CDesignElevationSource {
 public:
  virtual ~CDesignElevationSource() = default;
  // The design elevation at (x, y); null where the surface has none.
  virtual double DesignElevationAt(double x, double y) const = 0;
};
// Installs `source` (null removes it) and returns the one installed before.
const CDesignElevationSource* SetDesignElevationSource(const CDesignElevationSource* source) noexcept;

class CPolyAlignment : public CAlignment {
 public:
  CPolyAlignment();
  ~CPolyAlignment() override;

  // --- Giving the alignment its line; each clears first and leaves Update to the caller ---
  // An own copy of the record (coordinates, no links).
  void SetPolyRecord(const CPolyRecord& line);
  // Needs two points or more; when any lacks x, y or z every vertex gets an unset elevation.
  void SetFromPoints(const std::vector<CLocation>& points);
  void SetFromTwoPoints(const CLocation& a, const CLocation& b);
  // Nothing for fewer than two vertices, nor for a polyline with its own extrusion direction and
  // a bulge. Vertices are converted from drawing units to metres.
  void SetFromDxfPolyline(const CDxfPLine& polyline);
  void SetFromDxfArc(const CDxfArc& arc);
  // A new alignment with this one's settings and line (a reference for the caller).
  ZtRefPtr<CPolyAlignment> Clone() const;
  // Stores the offsets, start station and tangent-points flag and recomputes; a staking
  // station is raised to at least the new start station.
  void SetOffsets(double horizontalOffset, double verticalOffset, double startStation, bool tangentPoints);
  // Recomputes stations, key points, the offset alignment and the map objects.
  void Update();
  // Deletes the line and the offset alignment, empties the key points and the description.
  void Clear();

  // --- The alignment interface ---
  void GetName(CString& name) const override;
  bool IsPolyAlignment() const override { return true; }
  bool NextStakePoint(CKeyPoint& out, const CKeyPoint& from, bool oneCorners, bool twoCorners, bool refineOneCorners,
                      bool testTurn) const override;
  bool PreviousStakePoint(CKeyPoint& out, const CKeyPoint& from, bool oneCorners, bool twoCorners,
                          bool refineOneCorners, bool testTurn) const override;
  bool GetCornerOffsetPoints(double station, bool computePoints, bool computeElevations, double& direction1,
                             double& direction2, CLocation& point1, CLocation& point2, int& count) const override;
  bool GetCornerBisector(double station, double& direction1, double& direction2, double& bisector,
                         int& count) const override;
  bool GetCornerDirections(double station, double& direction1, double& direction2, int& count) const override;
  bool GetCornerPoints(double station, bool computePoints, CLocation& point1, CLocation& point2,
                       int& count) const override;
  double GetStartStation() const override { return m_startStation; }
  double GetEndStation() const override;
  double GetStakeStation() const override;
  double GetStakeOffset() const override;
  void SetStakeStationOffset(double station, double offset) override;
  void GetStartPoint(CLocation& point) const override;
  void GetEndPoint(CLocation& point) const override;
  bool IsClosed() const override;
  void PointAtStationOffsetOnOffsetLine(CLocation& out, const CLocation& reference, double station, double offset,
                                        CFSDocument* document, int flags) const override;
  void PointAtStationOffset(CLocation& out, double station, double offset, CFSDocument* document,
                            double* direction) const override;
  void FootPoint(CLocation& out, const CLocation& point, CFSDocument* document, int flags) const override;
  bool StationOffsetOfPoint(const CLocation& point, double& station, double& offset, bool beyondEnds) const override;
  bool FootPointWithElevation(const CLocation& point, CLocation& foot) const override;
  void CollectStakePoints(std::vector<CLocation>& points) const override;
  bool GetStakeVertices() const override { return m_tangentPoints; }
  bool Save(CIniFile& file, const CString& section) override;
  bool Load(CIniFile& file, const CString& section, bool recompute) override;
  bool HasMissingElevations() const override;
  int GetElevType() const override { return m_elevType; }
  bool BuildDisplayLine(CPolyRecord& line) override;
  void FormatStation(CString& text, double station, int decimals) const override;
  bool ParseStation(const CString& text, double& station) const override;

  // --- Added operations ---
  virtual void AddCornerPoints(std::vector<CLocation>& points) const;
  virtual double GetElevation() const { return m_elevation; }
  virtual void SetElevation(double elevation) { m_elevation = elevation; }
  virtual void SetElevType(int type) { m_elevType = type; }

  // The design elevation of `point` by the elevation type (`onLine`: the corresponding point on
  // the line, for the design surface read on the line).
  double GetElevationAt(const CLocation& point, const CLocation& onLine) const;
  // Sum of the horizontal segment lengths.
  double GetTotalLength() const;
  // True when the design surface gives an elevation at every vertex.
  bool IsCoveredByDesignSurface() const;
  // The same line the other way round, the name kept.
  void Reverse();
  // The part of the line from a's station to b's; false (nothing changed) when b does not lie
  // beyond a or a spiral would have to be cut inside.
  bool TrimToPoints(const CLocation& a, const CLocation& b);

  const CPolyRecord* GetLine() const noexcept { return m_line.get(); }
  const CPolyAlignment* GetOffsetAlignment() const noexcept { return m_offsetAlignment.Get(); }
  double GetHorizontalOffset() const noexcept { return m_horizontalOffset; }
  double GetVerticalOffset() const noexcept { return m_verticalOffset; }
  bool GetTangentPoints() const noexcept { return m_tangentPoints; }
  bool HasChosenElevOptions() const noexcept { return m_elevOptionsChosen; }
  void SetElevOptionsChosen(bool chosen) noexcept { m_elevOptionsChosen = chosen; }
  bool GetDesignElevAtOffsetLocation() const noexcept { return m_designElevAtOffset; }
  void SetDesignElevAtOffsetLocation(bool atOffset) noexcept { m_designElevAtOffset = atOffset; }
  int GetDxfType() const noexcept { return m_dxfType; }
  const CString& GetDescription() const noexcept { return m_description; }

  // A measured station and offset: on a segment (kind 1) or at a vertex (kind 2).
  struct Measure {
    int kind = 0;
    double station = kNullValue;
    double offset = kNullValue;
    CLocation foot{kNullValue, kNullValue};
    int vertex = -1;  // the vertex index for kind 2
  };

 protected:
  bool NextCornerPoint(const CKeyPoint& vertex, const CKeyPoint& from, bool testTurn, CKeyPoint& out) const override;
  bool PreviousCornerPoint(const CKeyPoint& vertex, const CKeyPoint& from, bool testTurn,
                           CKeyPoint& out) const override;
  bool NextInsideCornerPoint(const CKeyPoint& vertex, const CKeyPoint& from, bool testTurn,
                             CKeyPoint& out) const override;
  bool PreviousInsideCornerPoint(const CKeyPoint& vertex, const CKeyPoint& from, bool testTurn,
                                 CKeyPoint& out) const override;

 private:
  bool HasLine() const;
  void StartLine();
  bool PointAtStationBeyondEnds(double station, double offset, CLocation& point, double& travel) const;
  bool StationOffsetOnLine(const CLocation& point, bool beyondEnds, Measure& result) const;
  bool MayLieBeyondEnds(const CLocation& point) const;
  bool WithExtension(const CLocation& point, bool beyondEnds, bool found, Measure& result) const;
  CLocation VertexPoint(int vertex, double* station) const;
  void VertexMeasure(const CLocation& point, int vertex, Measure& result) const;
  bool NearestVertex(const CLocation& point, Measure& result) const;
  // The segment or vertex result of this line alone.
  bool MeasureOnLine(const CLocation& point, bool beyondEnds, Measure& result) const;
  bool MeasurePoint(const CLocation& point, bool beyondEnds, Measure& result) const;
  bool MapOffsetStation(double offsetStation, double& station) const;
  bool IntervalStation(double from, bool forward, CKeyPoint& out) const;
  bool StakePoint(CKeyPoint& out, const CKeyPoint& from, bool forward, bool oneCorners, bool twoCorners,
                  bool refine, bool testTurn) const;
  struct StakeCornerData {
    CLocation vertexPoint;
    CLocation point1;
    CLocation point2;
    double direction1 = 0.0;
    double direction2 = 0.0;
    int count = 0;
  };
  // The vertex point, and the corner of the offset line when there is one.
  bool StakeCorner(const CKeyPoint& vertex, StakeCornerData& corner) const;
  bool TakeCornerPoint(const CKeyPoint& vertex, const CKeyPoint& from, const CLocation& point, bool isVertexPoint,
                       CKeyPoint& out) const;
  bool AtSeam(const CKeyPoint& vertex, bool forward) const;
  void AdjustOffsetStations(const CKeyPoint& vertex, std::initializer_list<double*> stations) const;
  bool CornerPoint(const CKeyPoint& vertex, const CKeyPoint& from, bool forward, bool testTurn,
                   CKeyPoint& out) const;
  bool InsideCornerPoint(const CKeyPoint& vertex, const CKeyPoint& from, bool forward, bool testTurn,
                         CKeyPoint& out) const;
  // The two segments meeting at the key point of `station`; false when that is no corner.
  bool CornerSegments(double station, const CSegment*& incoming, const CSegment*& outgoing,
                      CLocation& vertex) const;
  double OffsetLineStation(const CLocation& point) const;
  void CopySettingsTo(CPolyAlignment& other) const;

  std::unique_ptr<CPolyRecord> m_line;
  CSegmentBoxIndex m_index;  // of m_line's segments, built by Update
  ZtRefPtr<CPolyAlignment> m_offsetAlignment;
  const CPolyAlignment* m_parent = nullptr;
  double m_horizontalOffset = 0.0;
  double m_verticalOffset = 0.0;
  double m_startStation = 0.0;
  bool m_tangentPoints = true;
  double m_stakeStation = kNullValue;
  double m_stakeOffset = kNullValue;
  int m_elevType = kElevLine;
  double m_elevation = 0.0;
  bool m_elevOptionsChosen = false;
  bool m_designElevAtOffset = true;
  int m_dxfType = kAlignmentFromLine;
  CString m_description;
};
