// Record store at the size of a large job (100,000 points): adding points by name, looking them
// up, building the spatial index over an even and a clustered spread, and moving a point.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "app/sitedata/features/AttributeBuffer.h"
#include "app/sitedata/records/Layers.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/Record.h"
#include "app/sitedata/records/RecordOwner.h"
#include "app/sitedata/records/SpatialIndex.h"

namespace {

// Times adding, finding, indexing and moving points in databases that live only in memory. An
// owner class holds the four databases and answers their storage calls without storing. The names
// are made unique and shuffled, then given to new points, which are added to an owner. Only the
// adding benchmark makes its owner inside the timed loop; the others fill one before timing
// starts. Fixed random seeds give repeated runs of one build the same data.
constexpr int kPoints = 100000;

// A document that keeps everything in memory and writes nothing.
class MemoryOwner : public CRecordOwner {
 public:
  CRecordDatabase& GetRecordDatabase() override { return records; }
  CPointDatabase& GetPointDatabase() override { return points; }
  CLayerDatabase& GetLayerDatabase() override { return layers; }
  CMappingDatabase& GetMappingDatabase() override { return mapping; }
  // The storage calls report success, so a caller that checks the result carries on as if the
  // record had been saved.
  bool StoreNewRecord(CRecord&) override { return true; }
  bool UpdateRecord(CRecord&) override { return true; }
  bool QueueRecord(CRecord&) override { return true; }
  bool RemoveRecord(CRecord&) override { return true; }
  void SetModified(bool) override {}
  // False here, unlike the write calls: no attributes are kept, so there are none to read back.
  bool ReadAttributes(CRecord&, CAttributeBuffer&) override { return false; }
  bool WriteAttributes(CRecord&, const CAttributeBuffer*) override { return true; }
  void NoteFailedWrite(CRecord&) override {}
  bool SaveJobInfo() override { return true; }
  bool AcceptNewPoint(CPointRecord&) override { return true; }
  // Makes the next name without looking it up, so "P5" becomes "P5x".
  CString NextPointName(const CString& name) override { return name + u"x"; }
  void SetLastPointName(const CString&) override {}
  void AddDescription(const char16_t*) override {}
  double GetDesignElevationAt(double, double) override { return kNullValue; }
  bool DrawsStakeoutFlags() override { return false; }

  // Declaration order matters: these are built from layers down to records and destroyed in
  // reverse. Each gets the owner while the ones below it are not yet built.
  CLayerDatabase layers{this};
  CPointDatabase points{this};
  CMappingDatabase mapping{this};
  CRecordDatabase records{this};
};

// Even numbers stay plain and odd ones get a P (0, P1, 2, P3), so no name repeats. The fixed seed
// makes each call return the same order.
std::vector<CString> Names() {
  std::vector<CString> names;
  names.reserve(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    CString name;
    name.Format(i % 2 ? u"P%d" : u"%d", i);
    names.push_back(name);
  }
  std::shuffle(names.begin(), names.end(), std::mt19937(3));
  return names;
}

// Points spread evenly over 2 km by 2 km, or nine in ten in a 20 m square in one corner.
void Fill(MemoryOwner& doc, bool clustered) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> site(0.0, 2000.0);
  std::uniform_real_distribution<double> corner(0.0, 20.0);
  const std::vector<CString> names = Names();
  for (int i = 0; i < kPoints; ++i) {
    auto* p = new CPointRecord;
    p->SetPointName(names[i]);
    // When clustered, i = 0, 10, 20 and so on still fall anywhere on the site: 10,000 spread
    // points against 90,000 in the corner.
    const bool inCorner = clustered && i % 10 != 0;
    p->SetPosition(inCorner ? corner(random) : site(random), inCorner ? corner(random) : site(random), 0.0);
    doc.points.AddPoint(p, false, true);
  }
}

void BM_AddPointsByName(benchmark::State& state) {
  const std::vector<CString> names = Names();
  for (auto _ : state) {
    // A new owner per pass keeps the names from meeting themselves again; building and destroying
    // it is part of the measured time.
    auto doc = std::make_unique<MemoryOwner>();
    for (const CString& name : names) {
      auto* p = new CPointRecord;
      p->SetPointName(name);
      doc->points.AddPoint(p, true, false);
    }
    benchmark::DoNotOptimize(doc->points.GetCount());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_AddPointsByName)->Unit(benchmark::kMillisecond);

void BM_FindPointByName(benchmark::State& state) {
  MemoryOwner doc;
  Fill(doc, false);
  // The same names as Fill used, in the same order, so the lookups follow the order of insertion.
  std::vector<CString> lookups = Names();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(doc.points.FindPoint(lookups[i]));
    i = (i + 1) % lookups.size();
  }
}
BENCHMARK(BM_FindPointByName);

void BM_BuildSpatialIndex(benchmark::State& state) {
  MemoryOwner doc;
  Fill(doc, state.range(0) != 0);
  for (auto _ : state) {
    doc.mapping.BuildIndex();
    benchmark::DoNotOptimize(doc.mapping.GetPointList().GetEntryCount());
  }
  state.SetLabel(state.range(0) ? "clustered" : "even");
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_BuildSpatialIndex)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MovePointInIndex(benchmark::State& state) {
  MemoryOwner doc;
  Fill(doc, state.range(0) != 0);
  doc.mapping.BuildIndex();
  std::vector<CPointRecord*> points;
  // GetNext moves pos on, so the loop has no step of its own.
  for (auto pos = doc.points.GetHeadPosition(); pos != nullptr;) points.push_back(doc.points.GetNext(pos));
  std::mt19937 random(5);
  std::uniform_real_distribution<double> site(0.0, 2000.0);
  std::size_t i = 0;
  for (auto _ : state) {
    // New places are drawn from the whole site in both cases, so a clustered start spreads out as
    // the run goes on.
    points[i]->SetPosition(site(random), site(random), 0.0);
    // 7919 shares no factor with 100,000, so each point is moved once before one comes round
    // again; after 95,028 the index wraps to 2,947.
    i = (i + 7919) % points.size();
  }
  state.SetLabel(state.range(0) ? "clustered" : "even");
}
BENCHMARK(BM_MovePointInIndex)->Arg(0)->Arg(1);

}  // namespace
