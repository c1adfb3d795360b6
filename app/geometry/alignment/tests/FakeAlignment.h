/*
 * Gives tests an alignment whose geometry is plain arithmetic, so that what they observe comes
 * from the base class. The constructor stores the key points; the stake point overrides start the
 * inherited walk, and the corner getters and hooks answer it from the public `corners` map. The
 * corner getters all end in GetCornerOffsetPoints, and the positions on the line come from Point.
 * Tests fill `corners` after construction and before the walk or rebuild that is to see them.
 */
#pragma once
// A straight alignment along +x for tests of what alignments share: station = x - startX,
// offset = -y (right of the direction of travel), key points and corners set by the test.

#include <cmath>
#include <map>
#include <vector>

#include "app/geometry/alignment/Alignment.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/CString.h"

namespace marvek::testing {

class FakeAlignment : public CAlignment {
 public:
  // The difference of the two directions is the corner's turn. `count` is how many offset points
  // the corner reports, 1 or 2 in the tests; both points are stored either way.
  struct Corner {
    double direction1 = 0.0;
    double direction2 = 0.0;
    CLocation point1;
    CLocation point2;
    int count = 1;
  };

  // The line from (startX, 0) to (startX + length, 0), key points at its ends and at `vertices`
  // (stations), the display line built from the same points unless `displayBuilds` is false.
  explicit FakeAlignment(double length = 100.0, std::vector<double> vertices = {}, bool displayBuilds = true)
      : m_length(length), m_displayBuilds(displayBuilds) {
    // The member initialisers have run by now, so Point sees startX as 0. Key points are added in
    // the order start, vertices, end, so pass the vertices in rising order between 0 and `length`.
    AddKeyPoint(0.0, Point(0.0));
    for (double station : vertices) AddKeyPoint(station, Point(station));
    AddKeyPoint(length, Point(length));
  }

  // A positive offset goes to negative y: with startX 0, Point(40, 3) is (40, -3). The elevation
  // is fixed at 10.
  CLocation Point(double station, double offset = 0.0) const { return CLocation(startX + station, -offset, 10.0); }

  // Corners by the station of their key point.
  std::map<double, Corner> corners;
  // Setting this after construction moves the answers of Point and the station calculation, but
  // not the key points already stored.
  double startX = 0.0;
  // What the corner hooks answer, and how often they were asked.
  mutable int cornerCalls = 0;
  // Mutable because the hooks that count are const.
  mutable int insideCornerCalls = 0;

  void GetName(CString& name) const override { name = u"fake"; }
  // Goes straight to the inherited key point walk, so no interval stations are ever offered.
  bool NextStakePoint(CKeyPoint& out, const CKeyPoint& from, bool one, bool two, bool refine,
                      bool turn) const override {
    return FindNextKeyPoint(out, from, one, two, refine, turn);
  }
  bool PreviousStakePoint(CKeyPoint& out, const CKeyPoint& from, bool one, bool two, bool refine,
                          bool turn) const override {
    return FindPreviousKeyPoint(out, from, one, two, refine, turn);
  }
  // Returns false and leaves the outputs alone when no corner is set at the station. With
  // `computePoints` false the two points keep their old values while the directions and the count
  // are still written.
  bool GetCornerOffsetPoints(double station, bool computePoints, bool, double& direction1, double& direction2,
                             CLocation& point1, CLocation& point2, int& count) const override {
    const Corner* corner = Find(station);
    if (!corner) return false;
    direction1 = corner->direction1;
    direction2 = corner->direction2;
    if (computePoints) {
      point1 = corner->point1;
      point2 = corner->point2;
    }
    count = corner->count;
    return true;
  }
  bool GetCornerBisector(double station, double& direction1, double& direction2, double& bisector,
                         int& count) const override {
    if (!GetCornerDirections(station, direction1, direction2, count)) return false;
    bisector = (direction1 + direction2) / 2.0;
    return true;
  }
  // Asks for no points, so the two locals only fill the parameter list.
  bool GetCornerDirections(double station, double& direction1, double& direction2, int& count) const override {
    CLocation p1;
    CLocation p2;
    return GetCornerOffsetPoints(station, false, false, direction1, direction2, p1, p2, count);
  }
  bool GetCornerPoints(double station, bool computePoints, CLocation& point1, CLocation& point2,
                       int& count) const override {
    double d1 = 0.0;
    double d2 = 0.0;
    return GetCornerOffsetPoints(station, computePoints, false, d1, d2, point1, point2, count);
  }
  double GetStartStation() const override { return 0.0; }
  double GetEndStation() const override { return m_length; }
  double GetStakeStation() const override { return m_stakeStation; }
  double GetStakeOffset() const override { return m_stakeOffset; }
  void SetStakeStationOffset(double station, double offset) override {
    m_stakeStation = station;
    m_stakeOffset = offset;
  }
  void GetStartPoint(CLocation& point) const override { point = Point(0.0); }
  void GetEndPoint(CLocation& point) const override { point = Point(m_length); }
  bool IsClosed() const override { return false; }
  void PointAtStationOffsetOnOffsetLine(CLocation& out, const CLocation&, double station, double offset,
                                        CFSDocument* document, int) const override {
    PointAtStationOffset(out, station, offset, document, nullptr);
  }
  void PointAtStationOffset(CLocation& out, double station, double offset, CFSDocument*,
                            double* direction) const override {
    out = Point(station, offset);
    // The angle points along -y, the way positive offsets go, and is the same at every station of
    // this straight line.
    if (direction) *direction = 3.0 * M_PI / 2.0;
  }
  void FootPoint(CLocation& out, const CLocation& point, CFSDocument*, int) const override {
    out = Point(point.x - startX);
  }
  // A point beyond an end still gets its station and offset written when the answer is false. On a
  // 100 m line, (150, 2) gives station 150 and offset -2, and the result is simply `beyondEnds`.
  // An invalid point leaves both outputs alone.
  bool StationOffsetOfPoint(const CLocation& point, double& station, double& offset,
                            bool beyondEnds) const override {
    if (!point.IsValid()) return false;
    station = point.x - startX;
    offset = -point.y;
    return beyondEnds || (station >= 0.0 && station <= m_length);
  }
  bool FootPointWithElevation(const CLocation& point, CLocation& foot) const override {
    foot = Point(point.x - startX);
    return true;
  }
  void CollectStakePoints(std::vector<CLocation>&) const override {}
  bool GetStakeVertices() const override { return true; }
  bool Save(CIniFile&, const CString&) override { return true; }
  bool Load(CIniFile&, const CString&, bool) override { return true; }
  bool HasMissingElevations() const override { return false; }
  int GetElevType() const override { return 3; }
  // One position per key point: vertices {40} on 100 m give three positions and two segments. A
  // refusal comes before the line is touched.
  bool BuildDisplayLine(CPolyRecord& line) override {
    if (!m_displayBuilds) return false;
    for (const CKeyPoint& key : GetKeyPoints()) line.AppendPosition(key.Location());
    return true;
  }
  void FormatStation(CString& text, double station, int) const override { text.Format(u"%.3f", station); }
  bool ParseStation(const CString&, double&) const override { return false; }

 protected:
  // Corner hooks: the corner's first point at the vertex station, marked by its offset point.
  bool NextCornerPoint(const CKeyPoint& vertex, const CKeyPoint&, bool, CKeyPoint& out) const override {
    ++cornerCalls;
    out = CKeyPoint::At(Find(vertex.station)->point1, vertex.station);
    return true;
  }
  // Forwards to the other direction, so `cornerCalls` counts both.
  bool PreviousCornerPoint(const CKeyPoint& vertex, const CKeyPoint& from, bool turn,
                           CKeyPoint& out) const override {
    return NextCornerPoint(vertex, from, turn, out);
  }
  bool NextInsideCornerPoint(const CKeyPoint& vertex, const CKeyPoint&, bool, CKeyPoint& out) const override {
    ++insideCornerCalls;
    out = CKeyPoint::At(Find(vertex.station)->point2, vertex.station);
    return true;
  }
  bool PreviousInsideCornerPoint(const CKeyPoint& vertex, const CKeyPoint& from, bool turn,
                                 CKeyPoint& out) const override {
    return NextInsideCornerPoint(vertex, from, turn, out);
  }

 private:
  // Matches within the key station tolerance rather than by exact key, so a station that went
  // through arithmetic still finds its corner. The pointer refers into `corners` and lasts as long
  // as that entry.
  const Corner* Find(double station) const {
    for (const auto& [at, corner] : corners)
      if (std::fabs(at - station) < kKeyStationTolerance) return &corner;
    return nullptr;
  }

  double m_length;
  bool m_displayBuilds;
  // Both stay null until SetStakeStationOffset is called.
  double m_stakeStation = kNullValue;
  double m_stakeOffset = kNullValue;
};

}  // namespace marvek::testing
