#pragma once
// A site for the map's tests: background drawings, listed points, survey lines, job points kept
// in name order on their job layers, and the design surfaces the coverage layer asks for.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/modes/map/MapSiteSource.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/Clock.h"

namespace marvek::testing {

// The site of the tests: one background drawing, control points, a survey line and job points
// kept in name order, each on a job layer. While `tick` is set every job point visited moves the
// test clock on by `msPerPoint`.
class FakeSite : public CMapSiteSource {
 public:
  explicit FakeSite(marvek::TestClock& clock) : m_clock(clock) {}

  bool HasDocument() const override { return true; }
  const CDxfFile* GetContourDrawing() override { return contours; }
  void GetBackgroundDrawings(std::vector<const CDxfFile*>& out) override {
    ++drawingAsks;
    out.assign(background.begin(), background.end());
  }
  void GetForegroundDrawings(std::vector<const CDxfFile*>& out) override { out.clear(); }
  void CollectPoints(std::uint32_t mask, std::vector<CPointRecord*>& out) override {
    out.clear();
    for (auto& [kind, point] : listed)
      if (kind & mask) out.push_back(point.get());
  }
  void CollectLines(std::uint32_t mask, std::vector<CPolyRecord*>& out) override {
    out.clear();
    if (mask & 4)
      for (auto& line : lines) out.push_back(line.get());
  }
  void WalkJobPoints(const CString& from, const std::function<bool(CPointRecord&)>& visit) override {
    for (auto it = jobPoints.lower_bound(from.str()); it != jobPoints.end(); ++it) {
      if (tick) m_clock.Advance(msPerPoint);
      if (!visit(*it->second.point)) return;
    }
  }
  JobPointLayer GetJobPointLayer(const CPointRecord& point) override {
    // By the record, so that a point taken out of the job keeps its layer.
    const auto it = layers.find(&point);
    return it != layers.end() ? it->second : JobPointLayer::kOther;
  }
  double GetDesignElevation(CPointRecord& point) override {
    ++designAsks;
    const auto it = designByName.find(point.GetPointName());
    return it != designByName.end() ? it->second : designElevation;
  }
  const CPointRecord* GetStakedFrom(const CPointRecord&) override { return nullptr; }
  double GetStakeTolerance() override { return kNullValue; }
  bool IsWithinStakeTolerance(const CPointRecord&, const CPointRecord&) override { return false; }
  bool HasDesignSurface() override { return hasDesign; }
  bool HasSecondSurfaceModel() override { return hasSubgrade; }
  bool HasSurfaceLayer() override { return hasSurfaceLayer; }
  double GetSubgradeElevation(const CLocation&) override { return subgradeElevation; }

  CPointRecord* AddJobPoint(const std::u16string& name, double x, double y, JobPointLayer layer = JobPointLayer::kOther,
                            double z = 10.0) {
    auto point = std::make_unique<CPointRecord>();
    point->SetPointName(name.c_str());
    point->SetPosition(x, y, z);
    CPointRecord* raw = point.get();
    layers[raw] = layer;
    jobPoints[name] = {std::move(point), layer};
    return raw;
  }
  CPointRecord* AddListed(std::uint32_t kind, const char16_t* name, double x, double y) {
    listed.push_back({kind, std::make_unique<CPointRecord>()});
    CPointRecord* point = listed.back().second.get();
    point->SetPointName(name);
    point->SetPosition(x, y, 20.0);
    return point;
  }

  struct JobPoint {
    std::unique_ptr<CPointRecord> point;
    JobPointLayer layer;
  };
  std::map<std::u16string, JobPoint> jobPoints;
  std::map<const CPointRecord*, JobPointLayer> layers;
  std::vector<std::pair<std::uint32_t, std::unique_ptr<CPointRecord>>> listed;
  std::vector<std::unique_ptr<CPolyRecord>> lines;
  std::vector<const CDxfFile*> background;
  const CDxfFile* contours = nullptr;
  double designElevation = kNullValue;
  // Design elevations of single points, by name (others: designElevation).
  std::map<std::u16string, double> designByName;
  int designAsks = 0;
  bool hasDesign = true;
  bool hasSubgrade = true;
  bool hasSurfaceLayer = true;
  double subgradeElevation = kNullValue;
  bool tick = false;
  std::uint64_t msPerPoint = 1;
  int drawingAsks = 0;

 private:
  marvek::TestClock& m_clock;
};

}  // namespace marvek::testing
