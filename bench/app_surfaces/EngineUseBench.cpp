// The design-model engine's use by the site data, whole operations once each:
// - a survey-data surface drawing of 100,000 points and 500 break lines of 200 vertices converted
//   into a terrain-model file in the engine (context, surface, triangulation, file);
// - a drawing of 200,000 3-D faces converted by the own triangulation;
// - the measured data of a work order of 100,000 "Surface" points inside a boundary written as a
//   drawing with its terrain model as faces.
// "seconds" is the wall time of the operation.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <unistd.h>

#include "app/formats/dxf/DxfModel.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/sitedata/document/FieldDocument.h"
#include "platform/core/files/FileOps.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/surfaces/DesignSurfaces.h"
#include "app/surfaces/MeasuredDataExport.h"
#include "platform/core/files/Paths.h"

namespace {

namespace fs = std::filesystem;

double Ground(double x, double y) { return 100 + 0.02 * x + 0.01 * y + 0.5 * std::sin(x / 37.0) * std::cos(y / 23.0); }

const fs::path& Folder() {
  static const fs::path folder = [] {
    fs::path path = fs::temp_directory_path() / ("marvek-engine-bench-" + std::to_string(::getpid()));
    fs::create_directories(path);
    return path;
  }();
  return folder;
}

template <class Entity>
Entity* Add(CDxfFile& drawing, CDxfLayer* layer) {
  auto entity = std::make_unique<Entity>();
  Entity* raw = entity.get();
  raw->SetLayer(layer);
  drawing.ModelSpace().AddEntity(std::move(entity));
  return raw;
}

template <class Operation>
void Once(benchmark::State& state, Operation operation) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const bool done = operation();
    state.counters["seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!done) state.SkipWithError("the operation failed");
  }
}

void BM_ConvertSurveyDrawing(benchmark::State& state) {
  CDxfFile drawing;
  CDxfLayer* layer = drawing.FindOrAddLayer(CString(u"Surface-Data"));
  std::mt19937 random(5);
  std::uniform_real_distribution<double> coordinate(0, 1000);
  for (int k = 0; k < 100000; ++k) {
    const double x = coordinate(random), y = coordinate(random);
    Add<CDxfPoint>(drawing, layer)->m_location = CLocation(x, y, Ground(x, y));
  }
  for (int line = 0; line < 500; ++line) {
    std::vector<CLocation> vertices;
    const double y = 1 + 2.0 * line;
    for (int v = 0; v < 200; ++v) vertices.emplace_back(2.5 + 5.0 * v, y, Ground(2.5 + 5.0 * v, y));
    Add<CDxfPLine>(drawing, layer)->SetVertices(vertices);
  }
  const CString model = marvek::PathToCString(Folder() / "survey.surface.gxr");
  Once(state, [&] { return marvek::ConvertDrawingToSurface(nullptr, drawing, model); });
}

void BM_ConvertFaceDrawing(benchmark::State& state) {
  CDxfFile drawing;
  CDxfLayer* layer = drawing.FindOrAddLayer(CString(u"TIN"));
  constexpr int kCells = 316;  // 2 x 316 x 316 = 199,712 faces
  const auto corner = [](int i, int j) { return CLocation(2.0 * i, 2.0 * j, Ground(2.0 * i, 2.0 * j)); };
  for (int i = 0; i < kCells; ++i) {
    for (int j = 0; j < kCells; ++j) {
      CDxf3dFace* a = Add<CDxf3dFace>(drawing, layer);
      a->m_corners[0] = corner(i, j), a->m_corners[1] = corner(i + 1, j), a->m_corners[2] = corner(i + 1, j + 1);
      CDxf3dFace* b = Add<CDxf3dFace>(drawing, layer);
      b->m_corners[0] = corner(i, j), b->m_corners[1] = corner(i + 1, j + 1), b->m_corners[2] = corner(i, j + 1);
    }
  }
  const CString model = marvek::PathToCString(Folder() / "faces.surface.gxr");
  Once(state, [&] { return marvek::ConvertDrawingToSurface(nullptr, drawing, model); });
}

class BenchServices : public marvek::SurfaceDocumentServices {
 public:
  CString GetDataRootFolder() override { return marvek::PathToCString(Folder() / "data") + u"/"; }
};

void BM_ExportMeasured100k(benchmark::State& state) {
  BenchServices services;
  marvek::DocumentServices* previous = marvek::SetDocumentServices(&services);
  fs::create_directories(Folder() / "data" / "North" / "Work Orders" / "Day1");
  std::ofstream(Folder() / "data" / "North" / "Site.ini") << "[Units]\r\n";
  {
    CFSDocument document;
    if (!document.OpenSite(CString(u"North"), CString(), CString(), CString(u"Day1"), false)) {
      state.SkipWithError("the work order did not open");
      marvek::SetDocumentServices(previous);
      return;
    }
    {
      // The job is made without a sync per point, and its points are named here: making it is
      // not what is measured, and a point added without a name walks the job's names from the
      // first for a free one.
      marvek::NoSyncFileOps noSync;
      marvek::ScopedFileOps installed(noSync);
      int32_t surface = -1;
      document.GetSurfaceLayerId(true, surface);
      std::mt19937 random(9);
      std::uniform_real_distribution<double> coordinate(1, 999);
      for (int k = 0; k < 100000; ++k) {
        const double x = coordinate(random), y = coordinate(random);
        CString name;
        name.Format(u"%d", k + 1);
        document.AddPoint(surface, CLocation(x, y, Ground(x, y)), name, CString());
      }
      CPolyRecord* boundary = document.NewLine(kLinesBoundary);
      for (const auto& [x, y] : {std::pair{0.0, 0.0}, {1000.0, 0.0}, {1000.0, 1000.0}, {0.0, 1000.0}})
        AppendPointToLine(document.AddPoint(boundary->GetLayerId(), CLocation(x, y, Ground(x, y)), CString(), CString()),
                          boundary, document);
      CloseLine(boundary);
      document.FlushCommitQueue();
    }
    gAllSites.Output.DxfMeasurements = true;
    gAllSites.Output.ThreeDFaces = true;
    Once(state, [&] { return document.SaveMeasuredDataDxf(); });
    document.DeleteContents();
  }
  marvek::SetDocumentServices(previous);
}

BENCHMARK(BM_ConvertSurveyDrawing)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertFaceDrawing)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportMeasured100k)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
