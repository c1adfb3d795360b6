#pragma once
// The centreline of the current road of the loaded road design as an alignment. It keeps no
// geometry of its own: stations, offsets and points are asked of the current road through the
// road interface CRoadEngine, which the road design subsystem's road object implements. Stations
// are continuous internal stations; where the road has station equations they are shown and
// entered as "zone station:zone".
//
// One global instance serves the whole run (GetRoadingAlignment hands out references). Until
// the road design subsystem installs its current road (SetCurrentRoadEngine), there is no road:
// queries answer false or null.

#include <memory>
#include <vector>

#include "app/geometry/alignment/Alignment.h"
#include "platform/core/CString.h"

class CDxf2dEntity;

// A road's cross-section at a station. The count is a virtual base: the road design's section is
// also the map's section and holds one count for both.
class CRoadCrossSection : public virtual ZtRefCount {
 public:
  // The direction of the cross-section (rad), pointing to positive offsets.
  virtual double GetDirection() const = 0;
  virtual bool PointAtOffset(double offset, CLocation& point) const = 0;
};

// What the road alignment asks of a road. Stations are metres, continuous internal stations
// unless a zone is named.
class CRoadEngine {
 public:
  virtual ~CRoadEngine() = default;
  virtual double GetStartStation() const = 0;
  virtual double GetEndStation() const = 0;
  // False when the point cannot be located.
  virtual bool StationOffsetOfPoint(const CLocation& point, double& station, double& offset) const = 0;
  // The centreline point with the design elevation and the direction of positive offsets (the
  // alignment's normal to the right of travel); false off the road.
  virtual bool PointAtStation(double station, CLocation& point, double& direction) const = 0;
  // None where the road has no cross-section.
  virtual ZtRefPtr<CRoadCrossSection> GetCrossSectionAt(double station) const = 0;
  virtual bool HasStationEquations() const = 0;
  virtual int GetEquationCount() const = 0;
  // The stations back and ahead of equation `index` (zone stations).
  virtual bool GetEquation(int index, double& back, double& ahead) const = 0;
  virtual bool InternalToZoneStation(double station, double& zoneStation, int& zone) const = 0;
  virtual bool ZoneToInternalStation(double zoneStation, int zone, double& station) const = 0;
  // The horizontal alignment's entities in plan, the caller's to keep.
  virtual void GetHorizontalEntities(std::vector<std::unique_ptr<CDxf2dEntity>>& entities) const = 0;
  virtual void GetKeyPoints(std::vector<CKeyPoint>& keyPoints) const = 0;
  // False when no road is current.
  virtual bool GetCurrentRoadIndex(int& index) const = 0;
  virtual bool GetRoadName(int index, CString& name) const = 0;
  virtual CString GetCurrentRoadName() const = 0;
  // The start station of the horizontal alignment; null when it has none.
  virtual double GetHorizontalStartStation() const = 0;
  // The engine handle of the selected road's horizontal alignment; false when none is selected.
  virtual bool GetAlignmentHandle(int& handle) const = 0;
  // Where the selected road starts (metres along its alignment); the same as GetStartStation.
  virtual double GetStartLength() const = 0;
  // Drops the cross-sections kept for reuse, after the road's design changed.
  virtual void ClearCrossSectionCache() = 0;

  // Road stakeout runs on the road (its cross-sections classify their nodes for it).
  bool IsStakeout() const { return m_stakeout; }
  void SetStakeout(bool on) { m_stakeout = on; }

 private:
  bool m_stakeout = false;
};

// The current road; null while there is none. The road design subsystem installs it (tests
// install a fake); returns the one installed before.
CRoadEngine* SetCurrentRoadEngine(CRoadEngine* road) noexcept;
CRoadEngine* GetCurrentRoadEngine() noexcept;

class CRoadingAlignment : public CAlignment {
 public:
  // "---": the road alignment has no name of its own.
  void GetName(CString& name) const override;
  bool NextStakePoint(CKeyPoint& out, const CKeyPoint& from, bool oneCorners, bool twoCorners, bool refineOneCorners,
                      bool testTurn) const override;
  bool PreviousStakePoint(CKeyPoint& out, const CKeyPoint& from, bool oneCorners, bool twoCorners,
                          bool refineOneCorners, bool testTurn) const override;
  // Roads have no offset corners.
  bool GetCornerOffsetPoints(double, bool, bool, double&, double&, CLocation&, CLocation&, int&) const override {
    return false;
  }
  bool GetCornerBisector(double, double&, double&, double&, int&) const override { return false; }
  bool GetCornerDirections(double, double&, double&, int&) const override { return false; }
  bool GetCornerPoints(double, bool, CLocation&, CLocation&, int&) const override { return false; }
  double GetStartStation() const override;
  double GetEndStation() const override;
  double GetStakeStation() const override;
  double GetStakeOffset() const override;
  void SetStakeStationOffset(double station, double offset) override;
  void GetStartPoint(CLocation& point) const override;
  void GetEndPoint(CLocation& point) const override;
  bool IsClosed() const override { return false; }
  void PointAtStationOffsetOnOffsetLine(CLocation& out, const CLocation& reference, double station, double offset,
                                        CFSDocument* document, int flags) const override;
  void PointAtStationOffset(CLocation& out, double station, double offset, CFSDocument* document,
                            double* direction) const override;
  void FootPoint(CLocation& out, const CLocation& point, CFSDocument* document, int flags) const override;
  bool StationOffsetOfPoint(const CLocation& point, double& station, double& offset, bool beyondEnds) const override;
  bool FootPointWithElevation(const CLocation&, CLocation&) const override { return false; }
  void CollectStakePoints(std::vector<CLocation>&) const override {}
  bool GetStakeVertices() const override { return true; }
  // Nothing to keep: the road is the design's.
  bool Save(CIniFile&, const CString&) override { return true; }
  bool Load(CIniFile&, const CString&, bool) override { return true; }
  bool HasMissingElevations() const override { return false; }
  int GetElevType() const override { return 3; }
  bool BuildDisplayLine(CPolyRecord& line) override;
  // "zone station:zone" where the road has station equations.
  void FormatStation(CString& text, double station, int decimals) const override;
  bool ParseStation(const CString& text, double& station) const override;

  // The next (previous) interval station after (before) `station`, across equation gaps;
  // `station` itself when there is none.
  double NextIntervalStation(double station) const;
  double PreviousIntervalStation(double station) const;

 private:
  double NextKeyStation(double station, bool forward) const;
  double IntervalStation(double station, bool forward) const;
  bool StakePoint(CKeyPoint& out, const CKeyPoint& from, bool forward) const;

  double m_stakeStation = kNullValue;
  double m_stakeOffset = kNullValue;
};

// The program's one road alignment: a new reference, null before CreateRoadingAlignment and
// after ReleaseRoadingAlignment.
ZtRefPtr<CRoadingAlignment> GetRoadingAlignment();
void CreateRoadingAlignment();
void ReleaseRoadingAlignment();
void SetRoadingAlignment(ZtRefPtr<CRoadingAlignment> alignment);
// A road object for the road projects ("*.pro") of a design folder, made by the installed factory;
// none without one (the road design installs it in the program) or when the folder holds none.
std::unique_ptr<CRoadEngine> CreateRoadForProject(const CString& designFolder);
using RoadProjectFactory = std::unique_ptr<CRoadEngine> (*)(const CString& designFolder);
// Returns the factory installed before; null: none.
RoadProjectFactory SetRoadProjectFactory(RoadProjectFactory factory) noexcept;
// True when a road of the document's road design is current, or the operator chose one now in
// SelectRoad. False without a road design, when no road can be listed (with a message) and when
// the operator cancels.
bool EnsureRoadSelected();
// The road selection (the road stakeout's, through the alignment hooks) over the document's road
// design, listed under a cancel dialog (13000, 6526) with the current road marked. A chosen road
// has the map's cross-sections rebuilt, when the design has them (a layer that cannot be built
// switches "DrawRoadwayXSectionLines" off), and goes to the work report. A list that cannot be
// filled: text 6788 and false; otherwise true, also when the operator cancels (`chosen` tells).
bool SelectRoad(bool* chosen = nullptr);
