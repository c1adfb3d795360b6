// A tap choosing a road in the select road dialog, which the operator waits for: 50 roads 2 m
// apart, every road made current in turn to locate the tap. Goal: under 200 ms a tap (release
// build).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/formats/dxf/DxfModel.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/modes/pickers/RoadProject.h"
#include "app/modes/pickers/RoadSelectionComponent.h"
#include "app/modes/pickers/tests/FakePickSource.h"

namespace {

constexpr int kRoads = 50, kVertices = 400;

// East-running roads 2 m apart, each on its own alignment.
class Roads : public marvek::modes::CRoadProject {
 public:
  int GetRoadCount() const override { return kRoads; }
  bool OpenRoad(int index) override {
    open = index;
    return index >= 0 && index < kRoads;
  }
  void CloseRoad() override { open = -1; }
  bool GetOpenRoadIndex(int& index) const override {
    index = open;
    return open >= 0;
  }
  bool GetRoadName(int index, CString& name) const override {
    name = CString(u"Road ") + CString(std::to_string(index).c_str());
    return true;
  }
  bool GetAlignmentHandle(std::uintptr_t& handle) const override {
    handle = static_cast<std::uintptr_t>(open + 1);
    return open >= 0;
  }
  bool GetStationOffset(const CLocation& p, double& station, double& offset) const override {
    if (open < 0 || p.x < 0 || p.x > kVertices) return false;
    station = p.x;
    offset = open * 2.0 - p.y;
    return true;
  }
  void GetPlanEntities(std::vector<std::unique_ptr<CDxf2dEntity>>& entities, int index) override {
    auto line = std::make_unique<CDxfPLine>();
    for (int k = 0; k < kVertices; ++k) line->AddVertex(k, index * 2.0, 0.0, 0.0);
    entities.push_back(std::move(line));
  }
  double GetStartStation() const override { return 0.0; }
  ZtRefPtr<CRoadCrossSection> GetCrossSectionAt(double) const override { return nullptr; }
  int GetLastErrorTextId() const override { return 0; }
  int open = -1;
};

void BM_TapAmongFiftyRoads(benchmark::State& state) {
  Roads roads;
  marvek::modes::CRoadProject* before = marvek::modes::SetCurrentRoadProject(&roads);
  marvek::testing::FakePickSource source;
  CFSSelectRoadComponent component(&source);
  for (auto _ : state) benchmark::DoNotOptimize(component.PickRoadAt(CLocation(200.0, 61.0)));
  marvek::modes::SetCurrentRoadProject(before);
}
BENCHMARK(BM_TapAmongFiftyRoads)->Unit(benchmark::kMillisecond);

}  // namespace
